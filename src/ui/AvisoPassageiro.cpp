/*
 * Builds the notice as a local window and runs the wait inside the call, so the caller resumes
 * only after the notice has closed.
 */
#include "ui/AvisoPassageiro.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

void avisoPassageiro(const QString &texto, const std::function<void()> &espera, const QString &nome)
{
    QFrame aviso(nullptr, Qt::Dialog | Qt::FramelessWindowHint);
    aviso.setObjectName(nome);
    aviso.setFrameStyle(QFrame::Panel | QFrame::Raised);
    aviso.setFixedSize(370, 129);
    auto *l = new QVBoxLayout(&aviso);
    auto *rotulo = new QLabel(texto, &aviso);
    rotulo->setObjectName(QStringLiteral("Panel1"));
    rotulo->setAlignment(Qt::AlignCenter);
    rotulo->setWordWrap(true);
    QFont f = rotulo->font();
    f.setPointSize(15);
    rotulo->setFont(f);
    l->addWidget(rotulo);
    if (const QScreen *tela = QApplication::primaryScreen())
        aviso.move(tela->geometry().center() - aviso.rect().center());
    aviso.show();
    // Paints at once, because the wait may hold the event loop and delay a queued paint.
    aviso.repaint();
    // Clicks and keys stay queued, so they cannot start another action from here.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (espera)
        espera();
    aviso.close();
    // The windows under it are painted again at once.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
