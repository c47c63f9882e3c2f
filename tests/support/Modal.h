#pragma once
// Drives a dialog that a click opens with exec(): `acao` runs on the modal
// dialog as soon as the nested event loop shows it. `acao` must close it.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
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

} // namespace Ui
