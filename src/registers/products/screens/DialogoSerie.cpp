/*
 * Builds the dialog, walks it with Enter and saves a serial through a callback. The constructor
 * wires "&Confirmar" to BitBtn1Click(), which the derived dialog writes; that class can save with
 * gravaSerie() and then call proximaSerie() to take another serial without closing the window.
 */
#include "registers/products/screens/DialogoSerie.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Transaction.h"
#include "ui/FormHelpers.h"
#include "ui/Tela.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

DialogoSerie::DialogoSerie(const QString &nome, QWidget *parent) : QDialog(parent)
{
    setObjectName(nome);
    setWindowTitle(QStringLiteral("Número de Série"));
    auto *caixa = new QGroupBox(QStringLiteral("Número de Série"), this);
    DBEdit1 = Form::edit(QStringLiteral("DBEdit1"), caixa);
    DBEdit1->setMaxLength(45);
    Form::maiusculas(DBEdit1);
    auto *lc = new QVBoxLayout(caixa);
    lc->addWidget(DBEdit1);
    BitBtn1 = Form::botao(QStringLiteral("BitBtn1"), QStringLiteral("&Confirmar"), 0, this);
    BitBtn2 = Form::botao(QStringLiteral("BitBtn2"), QStringLiteral("Cancelar"), 0, this);
    BitBtn3 = Form::botao(QStringLiteral("BitBtn3"), QStringLiteral("&Fechar"), 0, this);
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3}) {
        // An auto-default button, Qt's setting inside a dialog, takes Enter itself. With it off
        // the key reaches keyPressEvent(), which decides between click and advance.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    m_layout = new QVBoxLayout(this);
    m_layout->addWidget(caixa);
    m_layout->addLayout(botoes);
    // The virtual call is resolved at the click, when the derived object is complete, so its own
    // version runs.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

void DialogoSerie::adicionaRodape(QWidget *w)
{
    m_layout->addWidget(w);
}

bool DialogoSerie::gravaSerie(const std::function<Resultado<>(Transaction &)> &grava)
{
    return Tela::executaVerificada(this, [&] { return emTransacaoVerificada(DM->IBDatabase1(), grava); });
}

void DialogoSerie::proximaSerie()
{
    DBEdit1->clear();
    DBEdit1->setFocus();
}

void DialogoSerie::keyPressEvent(QKeyEvent *event)
{
    // Return and the keypad's Enter are separate keys in Qt. Other keys go on to QDialog, which
    // keeps Esc closing the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter walks the dialog: from the serial to "&Confirmar", whose
        // Enter confirms it, as on every button.
        Form::clicaOuAvanca(this);
        return;
    }
    QDialog::keyPressEvent(event);
}
