/*
 * Runs the collectors' commission screen: the checked filters become a query, its rows fill the
 * grid, and the same rows feed a printed report. The constructor builds the widgets and wires the
 * buttons, and showEvent readies them at each opening. From BitBtn1 the path is one way: lista()
 * checks the inputs, loads m_listagem and fills the grid, then relatorio() turns m_listagem into
 * the report that is previewed. m_listagem is the state those steps share, so lista() has to
 * succeed before relatorio() has current rows to print.
 */
#include "sales/booklet/screens/TFrmControleComisCobrador.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Dinheiro.h"
#include "core/Listas.h"
#include "core/Sql.h"
#include "reports/RelatorioPreview.h"
#include "sales/booklet/logic/Cobranca.h"
#include "sales/booklet/screens/GradeListagem.h"
#include "sales/booklet/screens/ImpressaoCobranca.h"
#include "ui/FormHelpers.h"
#include "ui/search/ListaConsulta.h"
#include "ui/Tela.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTableWidget>
#include <QVBoxLayout>
#include <tuple>

namespace {

// Both writes today into the date fields and parses them back in lista(). It has to agree with the
// input mask of those fields, or a date filled in by F1 would be refused as invalid.
const QString FormatoComissao = QStringLiteral("dd/MM/yyyy");

// Pairs each result field with its grid heading. The constructor and lista() both take this one
// table, so the headings and the cells keep the same column order. It is built on the first call
// and handed out by reference from then on.
const GradeListagem::Colunas &colunasComissao()
{
    static const GradeListagem::Colunas c{
        {QStringLiteral("CODORCAMENTO"), QStringLiteral("Código Venda")},
        {QStringLiteral("DATA"), QStringLiteral("Data Venda")},
        {QStringLiteral("VALORTOTAL"), QStringLiteral("Valor Venda")},
        {QStringLiteral("CODCLIENTE"), QStringLiteral("Código Cliente")},
        {QStringLiteral("CODCAIXA"), QStringLiteral("Código Lançamento")},
        {QStringLiteral("CODPARCELA"), QStringLiteral("Código Parcela")},
        {QStringLiteral("DATA1"), QStringLiteral("Data Pagamento")},
        {QStringLiteral("HORA"), QStringLiteral("Hora Pagamento")},
        {QStringLiteral("CCREDITO"), QStringLiteral("Valor Pago")},
        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição do pagamento")},
        {QStringLiteral("PORCENT_COBRADOR"), QStringLiteral("Taxa %")},
        {QStringLiteral("COMISSAO_COBRADOR"), QStringLiteral("Comissão para cobrador")},
    };
    return c;
}

} // namespace

TFrmControleComisCobrador::TFrmControleComisCobrador(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmControleComisCobrador"));
    setWindowTitle(QStringLiteral("Controle de Comissão para Cobrador"));
    setProperty("Tag", Tela);
    resize(1000, 640);
    auto *layout = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    auto *filtros = new QGroupBox(QStringLiteral("Opções"), this);
    auto *g = new QGridLayout(filtros);
    // Makes one date field. Installing the dialog as event filter is what lets F1 work there,
    // because eventFilter() sees the keys of filtered objects before they do.
    auto data = [&](const QString &nome) {
        QLineEdit *e = Form::edit(nome, filtros);
        e->setInputMask(Form::Mascara::Data);
        e->setMaximumWidth(90);
        e->setToolTip(QStringLiteral("F1: hoje"));
        e->installEventFilter(this);
        return e;
    };
    ChCobrador = new QCheckBox(QStringLiteral("Cobrador :"), filtros);
    ChCobrador->setObjectName(QStringLiteral("ChCobrador"));
    DBLookupCobrador = Form::lista(QStringLiteral("DBLookupCobrador"), 30, filtros);
    g->addWidget(ChCobrador, 0, 0);
    g->addWidget(DBLookupCobrador, 0, 1);
    ChDataVenda = new QCheckBox(QStringLiteral("Data Venda :"), filtros);
    ChDataVenda->setObjectName(QStringLiteral("ChDataVenda"));
    Data1 = data(QStringLiteral("Data1"));
    Data2 = data(QStringLiteral("Data2"));
    g->addWidget(ChDataVenda, 1, 0);
    g->addWidget(Form::periodo(Data1, Data2), 1, 1);
    ChDataPagamento = new QCheckBox(QStringLiteral("Data Pagamento :"), filtros);
    ChDataPagamento->setObjectName(QStringLiteral("ChDataPagamento"));
    Data3 = data(QStringLiteral("Data3"));
    Data4 = data(QStringLiteral("Data4"));
    g->addWidget(ChDataPagamento, 2, 0);
    g->addWidget(Form::periodo(Data3, Data4), 2, 1);
    // Column 3 holds no widget; giving it the stretch makes it take the spare width, so the boxes
    // and fields stay together on the left.
    g->setColumnStretch(3, 1);
    topo->addWidget(filtros, 3);
    auto *ordem = new QGroupBox(QStringLiteral("Ordenação"), this);
    auto *lo = new QVBoxLayout(ordem);
    RB1 = new QRadioButton(QStringLiteral("Código Venda"), ordem);
    RB1->setObjectName(QStringLiteral("RB1"));
    RB2 = new QRadioButton(QStringLiteral("Data Pagamento"), ordem);
    RB2->setObjectName(QStringLiteral("RB2"));
    // Radio buttons under one parent exclude each other, so with RB1 checked from the start one
    // order is always chosen and lista() needs to test RB2 alone.
    RB1->setChecked(true);
    lo->addWidget(RB1);
    lo->addWidget(RB2);
    topo->addWidget(ordem, 1);
    layout->addLayout(topo);

    BitBtn1 = Form::botao(QStringLiteral("BitBtn1"), QStringLiteral("&Visualizar"), 0, this);
    BitBtn2 = Form::botao(QStringLiteral("BitBtn2"), QStringLiteral("&Fechar"), 0, this);
    // An auto-default button answers Enter with a click. Switching that off leaves Enter to
    // keyPressEvent(), which moves the focus.
    for (QPushButton *b : {BitBtn1, BitBtn2})
        b->setAutoDefault(false);
    layout->addWidget(Form::painelBotoes(QStringLiteral("Panel1"), false, {BitBtn1, BitBtn2}));

    DBGrid1 = GradeListagem::cria(QStringLiteral("DBGrid1"), colunasComissao(), this);
    layout->addWidget(DBGrid1, 1);

    connect(BitBtn1, &QPushButton::clicked, this, &TFrmControleComisCobrador::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::close);
    ListaConsulta::liga(DBLookupCobrador, Listas::funcionarios(), {.vazio = true});
}

void TFrmControleComisCobrador::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Done at each opening, unlike the dates below, which are filled once so that a period typed
    // earlier is still there when the same dialog is shown again.
    ListaConsulta::atualiza({DBLookupCobrador}, this);
    // The inputs stay between openings; the first opening starts on today.
    if (!m_mostrado) {
        for (QLineEdit *e : {Data1, Data2, Data3, Data4})
            e->setText(Clock::today().toString(FormatoComissao));
        m_mostrado = true;
    }
}

// Enter steps to the next field. Returning before the base class keeps QDialog from treating it as
// a press of the default button; other keys, such as Esc, still get their usual handling.
void TFrmControleComisCobrador::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFrmControleComisCobrador::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(evento)->key() == Qt::Key_F1)
        if (auto *e = qobject_cast<QLineEdit *>(objeto)) {
            e->setText(Clock::today().toString(FormatoComissao));
            // True ends the key's journey here, so the field does not also process F1.
            return true;
        }
    return QDialog::eventFilter(objeto, evento);
}

// Returns true only when the query ran and the grid was filled, even with zero rows. A checked
// filter without a usable value stops it before the database is touched, with the focus on the
// field to correct; an unchecked filter is left unset in f and its fields are not looked at.
bool TFrmControleComisCobrador::lista()
{
    Cobranca::FiltroComissao f;
    if (ChCobrador->isChecked()) {
        const QVariant k = DBLookupCobrador->currentData();
        // With no current item currentData() is an invalid QVariant. Without this test toInt()
        // would turn it into 0 and the listing would be filtered by collector 0.
        if (!k.isValid() || k.isNull()) {
            Dialogs::show(QStringLiteral("Escolha o cobrador."), QString(), this);
            DBLookupCobrador->setFocus();
            return false;
        }
        f.cobrador = k.toInt();
    }
    // Each tuple ties a check box to its two dates and to the member of f that receives the
    // period, so both periods go through the same checks.
    for (auto [ch, de, ate, destino] : {std::tuple{ChDataVenda, Data1, Data2, &f.dataVenda},
                                        std::tuple{ChDataPagamento, Data3, Data4, &f.pagamento}}) {
        if (!ch->isChecked())
            continue;
        const QDate a = QDate::fromString(de->text(), FormatoComissao);
        const QDate b = QDate::fromString(ate->text(), FormatoComissao);
        // The start is reported first when both dates are bad. With a start on 10 March and an end
        // on 31 February, a is valid and b is not, so the message quotes the end and the focus
        // goes to it.
        if (!a.isValid() || !b.isValid()) {
            Dialogs::show(QStringLiteral("Data inválida: \"%1\".").arg(a.isValid() ? ate->text() : de->text()), QString(),
                          this);
            (a.isValid() ? ate : de)->setFocus();
            return false;
        }
        *destino = Cobranca::Periodo(a, b);
    }
    if (!Tela::executa(this, [&] {
        m_listagem = Cobranca::le(DM->IBDatabase1(), Cobranca::listagemComissao(f, RB2->isChecked()
                                                                                      ? Cobranca::OrdemComissao::Pagamento
                                                                                      : Cobranca::OrdemComissao::Venda));
    }))
        return false;
    // Also reached with no rows, so the grid already shows the empty result when BitBtn1Click()
    // says there is nothing to print.
    GradeListagem::mostra(DBGrid1, colunasComissao(), m_listagem, {QStringLiteral("PORCENT_COBRADOR")});
    return true;
}

// The rows come from the last listing, but the collector's name is read from the widgets at the
// moment of the call. Call it right after lista(), as BitBtn1Click() does, so that the name and
// the rows belong together. An unchecked collector passes an empty name.
Relatorio::Definicao TFrmControleComisCobrador::relatorio() const
{
    return ImpressaoCobranca::comissoes(m_listagem.campos, m_listagem.linhas, ChCobrador->isChecked() ? DBLookupCobrador->currentText()
                                                                                     : QString());
}

void TFrmControleComisCobrador::BitBtn1Click()
{
    // For a refused filter lista() has already shown its message, so nothing more is said here.
    if (!lista())
        return;
    if (m_listagem.linhas.isEmpty()) {
        Dialogs::show(QStringLiteral("Consulta vasia..."), QString(), this);
        return;
    }
    RelatorioPreview::mostra(relatorio(), Relatorio::OpcoesPreview::percentual(100, true), this);
}
