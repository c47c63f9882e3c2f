/*
 * Shows a borderless notice whose text is centred and cut to 200 characters. OK accepts the dialog
 * and releasing Escape rejects it; both hide it, and hiding empties the text. Because frmAviso
 * hands out one kept instance, the message has to be set again before each later showing.
 */
#include "ui/TfrmAviso.h"
#include "ui/program/FormularioUnico.h"

#include "ui/FormHelpers.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
constexpr int kMaximo = 200;
}

TfrmAviso::TfrmAviso(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAviso"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("TfrmAviso { border: 2px solid palette(dark); }"));

    msg = new QTextEdit(this);
    msg->setObjectName(QStringLiteral("msg"));
    msg->setReadOnly(true);
    msg->setFrameShape(QFrame::NoFrame);
    msg->viewport()->setAutoFillBackground(false);
    QFont f = msg->font();
    f.setPointSize(f.pointSize() + 3);
    f.setBold(true);
    msg->setFont(f);
    setMensagem(QStringLiteral("Agarde Lançando Registros!"));

    auto imagem = [this](const char *nome, QStyle::StandardPixmap px) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(nome));
        l->setPixmap(style()->standardIcon(px).pixmap(48, 48));
        return l;
    };
    Image1 = imagem("Image1", QStyle::SP_MessageBoxInformation);
    Image2 = imagem("Image2", QStyle::SP_BrowserReload);

    SpdbtOK = Form::botao(QStringLiteral("SpdbtOK"), QStringLiteral("&OK"), 0, this);
    SpdbtOK->setAutoDefault(false);
    connect(SpdbtOK, &QPushButton::clicked, this, &QDialog::accept);

    auto *linha = new QHBoxLayout;
    linha->addWidget(Image1, 0, Qt::AlignTop);
    linha->addWidget(msg, 1);
    linha->addWidget(Image2, 0, Qt::AlignTop);
    auto *box = new QVBoxLayout(this);
    box->addLayout(linha, 1);
    box->addWidget(SpdbtOK, 0, Qt::AlignHCenter);
    resize(420, 170);
}

void TfrmAviso::setMensagem(const QString &texto)
{
    msg->setPlainText(texto.left(kMaximo));
    // Alignment applies to the paragraphs in the selection, so everything is selected first;
    // otherwise a text of several lines would have just the cursor's paragraph centred.
    msg->selectAll();
    msg->setAlignment(Qt::AlignCenter);
    // textCursor returns a copy, so the cleared selection takes effect once the cursor is set
    // back.
    QTextCursor c = msg->textCursor();
    c.clearSelection();
    msg->setTextCursor(c);
}

QString TfrmAviso::mensagem() const
{
    return msg->toPlainText();
}

void TfrmAviso::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject on the press, and the later release could then reach the window
    // underneath.
    if (event->key() == Qt::Key_Escape)
        return; // closes on release
    QDialog::keyPressEvent(event);
}

void TfrmAviso::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyReleaseEvent(event);
}

void TfrmAviso::hideEvent(QHideEvent *event)
{
    // Runs for every way of closing, so no old text is left for the next showing.
    msg->clear();
    QDialog::hideEvent(event);
}

TfrmAviso *frmAviso()
{
    return formularioUnico<TfrmAviso>();
}
