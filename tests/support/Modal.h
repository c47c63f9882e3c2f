#pragma once
// Drives a dialog that a click opens with exec(): `acao` runs on the modal
// dialog as soon as the nested event loop shows it. `acao` must close it.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace Ui {

inline void quandoModal(std::function<void(QWidget *)> acao, const char *classe = nullptr, int tentativas = 400)
{
    QTimer::singleShot(0, [acao = std::move(acao), classe, tentativas]() mutable {
        QWidget *m = QApplication::activeModalWidget();
        // Waits a little for the window to become active (keys and focus);
        // the offscreen platform does not activate a window shown again.
        if (m && m->isVisible() && (!classe || m->inherits(classe)) && (m->isActiveWindow() || tentativas < 300)) {
            if (!m->isActiveWindow())
                QApplication::setActiveWindow(m);
            acao(m);
            return;
        }
        if (tentativas > 0)
            quandoModal(std::move(acao), classe, tentativas - 1);
        else
            ADD_FAILURE() << "no modal dialog " << (classe ? classe : "") << " appeared";
    });
}

// For a click that should open nothing modal (a refused preview, say): a
// window other than `tela` that opens modally all the same is closed, so the
// test goes on, and the returned flag tells it opened.
inline std::shared_ptr<bool> fechaModalQueAbrir(QWidget *tela)
{
    auto aberta = std::make_shared<bool>(false);
    QTimer::singleShot(0, [aberta, tela] {
        if (QWidget *m = QApplication::activeModalWidget(); m && m != tela) {
            *aberta = true;
            m->close();
        }
    });
    return aberta;
}

} // namespace Ui
