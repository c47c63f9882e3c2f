/*
 * Looks up a goods-inward note in two ways and leaves the value found in notaEncontrada for
 * whoever opened the dialog. The constructor builds the fields and ties each button to its
 * handler; BtnConfirmarClick searches by document number, supplier and type, BitBtn3Click by code,
 * and both run their query through Tela::executa. The close button accepts the dialog whether or
 * not a note was found, so the opener has to read notaEncontrada and not the dialog's result.
 * escolheCompra stands apart: a static helper that runs the general search dialog and touches none
 * of this state.
 */
#include "inward/screens/TFrmPesquisaNotaEntrada.h"
#include "ui/search/TFrmPesquisa.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Sql.h"
#include "inward/logic/EntradaMercadoria.h"
#include "ui/FormHelpers.h"
#include "ui/search/ListaConsulta.h"
#include "ui/Tela.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmPesquisaNotaEntrada::TFrmPesquisaNotaEntrada(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrmPesquisaNotaEntrada"));
    setWindowTitle(QStringLiteral("Pesquisa de Nota de Entrada"));
    auto *grupo = new QGroupBox(QStringLiteral("Pesquisa"), this);
    EditNumero = Form::edit(QStringLiteral("EditNumero"), grupo);
    EditNumero->setMaxLength(20);
    DBLookupComboBox1 = new QComboBox(grupo);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    ComboBox1 = new QComboBox(grupo);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(EntradaMercadoria::Tipos());
    Edit1 = Form::edit(QStringLiteral("Edit1"), grupo);
    BitBtn3 = Form::botao(QStringLiteral("BitBtn3"), QStringLiteral("<<"), 0, grupo);
    auto *codigo = new QWidget(grupo);
    auto *lc = new QHBoxLayout(codigo);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->addWidget(Edit1, 1);
    lc->addWidget(BitBtn3);
    Form::Campos campos(grupo, 1);
    campos.add(QStringLiteral("Numero Documento"), EditNumero);
    campos.add(QStringLiteral("Nome Fornecedor"), DBLookupComboBox1);
    campos.add(QStringLiteral("Tipo"), ComboBox1);
    campos.add(QStringLiteral("Código"), codigo);
    BtnConfirmar = Form::botao(QStringLiteral("BtnConfirmar"), QStringLiteral("&Confirmar"), 0, this);
    BtnFechar = Form::botao(QStringLiteral("BtnFechar"), QStringLiteral("&Fechar"), 0, this);
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {BtnConfirmar, BtnFechar}) {
        // Without auto-default a focused button lets Enter through to the dialog, where
        // keyPressEvent moves the focus on; with it, Enter would click the button.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    BitBtn3->setAutoDefault(false);
    auto *l = new QVBoxLayout(this);
    l->addWidget(grupo);
    l->addLayout(botoes);
    connect(BtnConfirmar, &QPushButton::clicked, this, [this] { BtnConfirmarClick(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::accept);

    ListaConsulta::liga(DBLookupComboBox1, Listas::fornecedores(Listas::NomeFornecedor::RazaoSocial),
                        {.atual = ListaConsulta::Atual::Nenhum});
    ListaConsulta::atualiza({DBLookupComboBox1}, this);
    resize(460, 220);
}

void TFrmPesquisaNotaEntrada::BtnConfirmarClick()
{
    std::optional<int> nota;
    // With no supplier selected (index -1) no query runs, nota stays empty and the user gets the
    // same message as for a note that does not exist.
    if (DBLookupComboBox1->currentIndex() >= 0) {
        // A false return ends the handler here, so a query that failed is not reported as a note
        // that is not registered.
        if (!Tela::executa(this, [&] {
            nota = EntradaMercadoria::LocalizaNota(DM->IBDatabase1(), EditNumero->text().trimmed(),
                                                   DBLookupComboBox1->currentData().toInt(), ComboBox1->currentText());
        }))
            return;
    }
    if (nota) {
        notaEncontrada = nota;
        Dialogs::show(QStringLiteral("NOTA Encontrada"), QString(), this);
    } else {
        Dialogs::show(QStringLiteral("Não existe nenhuma NOTA cadastrada com esse número para este fornecedor!!!"),
                      QString(), this);
    }
    BtnFechar->setFocus();
}

void TFrmPesquisaNotaEntrada::BitBtn3Click()
{
    bool ok = false;
    // Text that is not a whole number, such as "12a" or an empty field, leaves ok false: the query
    // is skipped and the outcome is "not found".
    const int cod = Edit1->text().trimmed().toInt(&ok);
    std::optional<int> nota;
    if (!Tela::executa(this, [&] {
        if (ok)
            nota = EntradaMercadoria::LocalizaNotaPorCodigo(DM->IBDatabase1(), cod);
    }))
        return;
    if (!nota) {
        Dialogs::show(QStringLiteral("Numero não encontrado!!"), QString(), this);
        return;
    }
    notaEncontrada = nota;
}

void TFrmPesquisaNotaEntrada::keyPressEvent(QKeyEvent *event)
{
    // Enter works like Tab in this dialog. It is not passed on to QDialog, whose own handling of
    // the key looks for a default button to click.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

std::optional<QVariant> TFrmPesquisaNotaEntrada::escolheCompra(QWidget *parent)
{
    TFrmPesquisa *p = FrmPesquisa();
    p->setChaves({QStringLiteral("Por Código Fornecedor"), QStringLiteral("Por Nome   Fornecedor"),
                  QStringLiteral("Número NF")},
                 QStringLiteral("Por Código Fornecedor"));
    p->setConsulta(ConsultaGerada(parent, EntradaMercadoria::ConsultaCompras,
                                  {{QStringLiteral("NUM_DOC"), QStringLiteral("NUM_DOC")},
                                   {QStringLiteral("EMPRESA"), QStringLiteral("EMPRESA")},
                                   {QStringLiteral("FANTASIA"), QStringLiteral("FANTASIA")},
                                   {QStringLiteral("DATA"), QStringLiteral("DATA")},
                                   {QStringLiteral("VALORINICIAL"), QStringLiteral("VALORINICIAL")}}));
    // An accepted dialog can still hold an empty result, so both are tested before the chosen
    // record is read.
    if (p->exec() != QDialog::Accepted || p->resultadoVazio())
        return std::nullopt;
    // CODENTRADA is not one of the five columns listed above, so ConsultaCompras has to keep
    // returning it for this lookup to work.
    return p->registroEscolhido().value(QStringLiteral("CODENTRADA"));
}
