/*
 * Asks how clients should be listed, then runs the query and previews the result. The constructor
 * builds the controls, showEvent loads the category combo before the dialog appears, and
 * BitBtn1Click hands the option, route text and category to ListagemRota. A refusal is shown in
 * place of the preview. Confirming does not close the dialog, so another listing can follow.
 */
#include "registers/clients/screens/TFrmListCliRota.h"

#include "registers/clients/screens/ImpressaoClientes.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Sql.h"
#include "reports/RelatorioPreview.h"
#include "ui/FormHelpers.h"
#include "ui/search/ListaConsulta.h"
#include "ui/Tela.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace RelatorioClientes;

TFrmListCliRota::TFrmListCliRota(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmListCliRota"));
    setWindowTitle(QStringLiteral("Listagem de Clientes"));
    // Opened under the grant of the client reports, like the other listings.
    setProperty("Tag", 31);
    // Customised hints with only the title leave out the system menu and its close button; the
    // user leaves through BitBtn2 or Escape.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *raiz = new QVBoxLayout(this);
    auto *grupo = new QGroupBox(QStringLiteral("Tipo de Pesquisa"), this);
    auto *vg = new QVBoxLayout(grupo);
    // Sharing grupo as parent makes the radio buttons mutually exclusive, so an order and a
    // selection cannot be combined.
    auto radio = [grupo, vg](const char *nome, const QString &texto) {
        auto *r = new QRadioButton(texto, grupo);
        r->setObjectName(QString::fromLatin1(nome));
        vg->addWidget(r);
        return r;
    };
    RadioButton1 = radio("RadioButton1", QStringLiteral("Ordem Alfabética"));
    RadioButton2 = radio("RadioButton2", QStringLiteral("Ordem de Código"));
    RadioButton3 = radio("RadioButton3", QStringLiteral("Selecionar Todos"));
    RadioButton4 = radio("RadioButton4", QStringLiteral("Selecionar por Rota"));
    RadioButton5 = radio("RadioButton5", QStringLiteral("Selecionar por Classificação"));
    RadioButton1->setChecked(true);
    raiz->addWidget(grupo);

    auto *campos = new QWidget(this);
    Form::Campos g(campos, 1);
    EditRota = g.add(QStringLiteral("Rota"), Form::edit(QStringLiteral("EditRota"), campos));
    Form::maiusculas(EditRota);
    EditRota->setMaxLength(35);
    DBLookupComboBox2 = new QComboBox(campos);
    DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
    DBLookupComboBox2->setMinimumWidth(220);
    g.add(QStringLiteral("Classificação"), DBLookupComboBox2);
    raiz->addWidget(campos);

    BitBtn1 = Form::botao(QStringLiteral("BitBtn1"), QStringLiteral("&Confirmar"), 0, this);
    BitBtn2 = Form::botao(QStringLiteral("BitBtn2"), QStringLiteral("&Fechar"), 0, this);
    auto *b = new QHBoxLayout;
    b->addStretch(1);
    for (QPushButton *x : {BitBtn1, BitBtn2}) {
        // With autoDefault on, Enter would click the focused button; off, the key can reach
        // keyPressEvent and move the focus.
        x->setAutoDefault(false);
        b->addWidget(x);
    }
    raiz->addLayout(b);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmListCliRota::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::accept);
}

void TFrmListCliRota::showEvent(QShowEvent *event)
{
    // The categories as they are now, the last one chosen.
    ListaConsulta::liga(DBLookupComboBox2, Listas::categoriasCliente(), {.atual = ListaConsulta::Atual::Ultimo});
    ListaConsulta::atualiza({DBLookupComboBox2}, this);
    QDialog::showEvent(event);
}

// RadioButton1 is not tested: alphabetical order is the fallback when none of the others is
// checked.
OpcaoRota TFrmListCliRota::opcao() const
{
    if (RadioButton2->isChecked())
        return OpcaoRota::OrdemCodigo;
    if (RadioButton3->isChecked())
        return OpcaoRota::Todos;
    if (RadioButton4->isChecked())
        return OpcaoRota::PorRota;
    if (RadioButton5->isChecked())
        return OpcaoRota::PorClassificacao;
    return OpcaoRota::OrdemAlfabetica;
}

void TFrmListCliRota::BitBtn1Click()
{
    // Stays empty when no row is selected or the row carries no data, which keeps "no category"
    // distinct from code 0.
    std::optional<int> categoria;
    if (DBLookupComboBox2->currentIndex() >= 0 && DBLookupComboBox2->currentData().isValid())
        categoria = DBLookupComboBox2->currentData().toInt();
    // Route and category go along whatever the option is; a route typed as " CENTRO " arrives as
    // "CENTRO".
    const Resultado<Consulta> c = ListagemRota(opcao(), EditRota->text().trimmed(), categoria);
    // Must return here, because *c below needs a successful result.
    if (!c)
        return Tela::mostra(c.recusa(), this);
    RelatorioPreview::mostra(ImpressaoClientes::listagemRota(DM->IBDatabase1(), *c),
                             Relatorio::OpcoesPreview::paginaInteira(), this);
}

void TFrmListCliRota::keyPressEvent(QKeyEvent *event)
{
    // Key_Enter is the keypad key. Returning early keeps QDialog from clicking a default button;
    // other keys, Escape included, still reach it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild(); // Enter moves to the next control
        return;
    }
    QDialog::keyPressEvent(event);
}
