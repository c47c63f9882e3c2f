/*
 * Shows card messages in two ways. mostra opens a modal window that stays until the cashier
 * answers it, while avisoCartao puts up a passing notice that needs no answer and is held for a
 * given time.
 */
#include "pos/tef/screens/TFrmMenssagem.h"

#include "core/Clock.h"
#include "ui/AvisoPassageiro.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmMenssagem::TFrmMenssagem(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmMenssagem"));
    setWindowTitle(QStringLiteral("VENDRAL - Mensagem de retorno do TEF"));
    // No border icons: only OK closes it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *raiz = new QVBoxLayout(this);
    auto *Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto *painel = new QVBoxLayout(Panel1);
    Label1 = new QLabel(Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    // A long message wraps and makes the window taller instead of wider.
    Label1->setWordWrap(true);
    QFont f = Label1->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    Label1->setFont(f);
    Label1->setMinimumHeight(80);
    Label2 = new QLabel(QStringLiteral("Clique no Botão OK"), Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setWordWrap(true);
    painel->addWidget(Label1);
    painel->addWidget(Label2);
    raiz->addWidget(Panel1);
    BitBtn1 = new QPushButton(QStringLiteral("&OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Makes Enter press OK even when the button does not have the focus.
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    raiz->addWidget(BitBtn1, 0, Qt::AlignHCenter);
    setMinimumWidth(420);
}

// Blocks the caller until the window is closed and returns no result, so it suits messages that
// need no decision.
void TFrmMenssagem::mostra(QWidget *parent, const QString &mensagem)
{
    TFrmMenssagem janela(parent);
    janela.Label1->setText(mensagem);
    janela.BitBtn1->setFocus();
    janela.exec();
}

// The pause is handed over as the work during which the notice stays up, so the caller is held for
// about ms milliseconds.
void avisoCartao(const QString &texto, int ms)
{
    avisoPassageiro(texto, [ms] { Clock::pause(ms); }, QStringLiteral("AvisoCartao"));
}
