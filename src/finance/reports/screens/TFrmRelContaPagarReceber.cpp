/*
 * Builds the filter screen of the finance reports and turns its state into a preview or a chart.
 * The constructor lays out the filters, the report kinds, the orderings and the chart buttons, and
 * hooks the focus and F8 reactions; showing the form resets the dates and refills the look-ups. A
 * preview reads the widgets into a filter, then a condition, then a query, tests that the query
 * finds something and hands the layout over. Report kinds and charts are matched by position in
 * tables, so the order of those tables is part of the logic.
 */
#include "finance/reports/screens/TFrmRelContaPagarReceber.h"

#include "finance/reports/screens/ImpressaoFinanceiro.h"
#include "finance/titles/screens/CamposTitulo.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "registers/clients/screens/PesquisaCliente.h"
#include "reports/RelatorioPreview.h"
#include "ui/FormHelpers.h"
#include "ui/Marcado.h"
#include "ui/Tela.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <array>
#include <iterator>

using RelatorioFinanceiro::Ordem;
using RelatorioFinanceiro::Tipo;

namespace {

QComboBox *lookupRelatorio(const QString &nome)
{
    return Form::lista(nome, 12);
}

// The button is made without a parent: the layout it is added to gives it one, the group box,
// which then owns and deletes it.
QRadioButton *radio(const QString &nome, const QString &texto)
{
    auto *r = new QRadioButton(texto);
    r->setObjectName(nome);
    return r;
}

// Texts by code, for CamposTitulo::escolhe when F8 picks a party that the combo does not list. The
// client combo begins with just a blank item, so the first client picked always needs this query.
const QString NomeClienteRelatorio = QStringLiteral("SELECT NOME_CLI FROM CLIENTE WHERE COD_CLI = ?");
const QString NomeFornecedorRelatorio = QStringLiteral("SELECT FANTASIA FROM TBFORNECEDOR WHERE CONTROLE = ?");
const QString DicaF8 = QStringLiteral("Presione F8 para localizar");

} // namespace

TFrmRelContaPagarReceber::TFrmRelContaPagarReceber(QWidget *parent) : TelaFiltroRelatorio(parent)
{
    setObjectName(QStringLiteral("FrmRelContaPagarReceber"));
    setWindowTitle(QStringLiteral("Relatório Financeiro"));
    setTag(this, 52);

    auto *raiz = new QVBoxLayout(this);
    raiz->setSpacing(4);

    // The filters, three to a line.
    Form::Filtros filtros = Form::Filtros::grupo(this, 3);
    using CamposTitulo::data;
    // One expression creates the combo, stores it in its member and hands it to caixa, which gives
    // back the tick box. The assignment is part of the argument, so the member is already set when
    // the call runs. The filters below follow the same pattern.
    ChTipoConta = filtros.caixa("ChTipoConta", QStringLiteral("Tipo de Conta :"), DBLookupTipoConta = lookupRelatorio(QStringLiteral("DBLookupTipoConta")));
    ChEspecieConta = filtros.caixa("ChEspecieConta", QStringLiteral("Especie da Conta :"),
                           DBLookupEspecieConta = lookupRelatorio(QStringLiteral("DBLookupEspecieConta")));
    ChCodigoConta = filtros.caixa("ChCodigoConta", QStringLiteral("Por Controle :"),
                          EditCodigoConta = Form::edit(QStringLiteral("EditCodigoConta")));
    ChFornecedor = filtros.caixa("ChFornecedor", QStringLiteral("Fornecedor (F8) :"),
                         DBLookupFornecedor = lookupRelatorio(QStringLiteral("DBLookupFornecedor")));
    ChTransportadora = filtros.caixa("ChTransportadora", QStringLiteral("Transportadora :"),
                             DBLookupTransportadora = lookupRelatorio(QStringLiteral("DBLookupTransportadora")));
    ChFuncionario = filtros.caixa("ChFuncionario", QStringLiteral("Funcionário :"),
                          DBLookupFuncionario = lookupRelatorio(QStringLiteral("DBLookupFuncionario")));
    ChCliente = filtros.caixa("ChCliente", QStringLiteral("Cliente (F8):"), DBLookupCliente = lookupRelatorio(QStringLiteral("DBLookupCliente")));
    ChBanco = filtros.caixa("ChBanco", QStringLiteral("Banco :"), DBLookupBanco = lookupRelatorio(QStringLiteral("DBLookupBanco")));
    ChAgencia = filtros.caixa("ChAgencia", QStringLiteral("Agência :"), EditAgencia = Form::edit(QStringLiteral("EditAgencia")));
    ChNConta = filtros.caixa("ChNConta", QStringLiteral("Nº da Conta :"), EditNConta = Form::edit(QStringLiteral("EditNConta")));
    ChNCheque = filtros.caixa("ChNCheque", QStringLiteral("Núm. Cheque :"), EditNCheque = Form::edit(QStringLiteral("EditNCheque")));
    ChCodigoBarras = filtros.caixa("ChCodigoBarras", QStringLiteral("Código de Barras :"),
                           EditCodigoBarras = Form::edit(QStringLiteral("EditCodigoBarras")));
    EditCodigoBarras->setToolTip(QStringLiteral("Código de Barras do Cheque"));
    ChTipoDoc = filtros.caixa("ChTipoDoc", QStringLiteral("Tipo Doc :"), ComboTipoDoc = lookupRelatorio(QStringLiteral("ComboTipoDoc")));
    ComboTipoDoc->addItems({"AT", "CO", "DP", "IM", "NC", "NF", "VE", "CF", "PV", "NC", "OE", "OR", "EF"});
    ChNumeroDoc = filtros.caixa("ChNumeroDoc", QStringLiteral("Documento:"), EditNumeroDoc = Form::edit(QStringLiteral("EditNumeroDoc")));
    CHNNUMERO = filtros.caixa("CHNNUMERO", QStringLiteral("Nosso Numero:"), EditNossoNumero = Form::edit(QStringLiteral("EditNossoNumero")));
    ChVenda = filtros.caixa("ChVenda", QStringLiteral("Código Venda :"), EditVenda = Form::edit(QStringLiteral("EditVenda")));
    ChDataVencimento = filtros.caixa("ChDataVencimento", QStringLiteral("Dt. Vencimento"),
                             Form::periodo(Data1 = data(QStringLiteral("Data1")), Data2 = data(QStringLiteral("Data2"))));
    ChDataPagamento = filtros.caixa("ChDataPagamento", QStringLiteral("Dt. Pagamento :"),
                            Form::periodo(Data3 = data(QStringLiteral("Data3")), Data4 = data(QStringLiteral("Data4"))));
    ChDataEmissao = filtros.caixa("ChDataEmissao", QStringLiteral("Dt. Emissão :"),
                          Form::periodo(Data5 = data(QStringLiteral("Data5")), Data6 = data(QStringLiteral("Data6"))));
    ChEspecificacao = filtros.caixa("ChEspecificacao", QStringLiteral("Especificação :"),
                            DBLookupEspecificacao = lookupRelatorio(QStringLiteral("DBLookupEspecificacao")));
    ChCobranca = filtros.caixa("ChCobranca", QStringLiteral("Cobrança :"), DBLookupCobranca = lookupRelatorio(QStringLiteral("DBLookupCobranca")));
    ChDataDeposito = filtros.caixa("ChDataDeposito", QStringLiteral("Dt. Deposito"),
                           Form::periodo(Data7 = data(QStringLiteral("Data7")), Data8 = data(QStringLiteral("Data8"))));
    ChEmpresa = filtros.caixa("ChEmpresa", QStringLiteral("Empresa/Filial :"),
                      DBLookupComboFilial = lookupRelatorio(QStringLiteral("DBLookupComboFilial")));
    ChSituacao = filtros.caixa("ChSituacao", QStringLiteral("Situação :"), ComboSituacao = lookupRelatorio(QStringLiteral("ComboSituacao")));
    ComboSituacao->addItems({"Nao Paga", "Paga", "Ativo", "Cancelada", ""});
    // Index 4 is the blank entry, the last of the five. filtro() passes the shown text on, so a
    // ticked situation with this entry asks for the open titles, while "Paga" asks for the settled
    // ones.
    ComboSituacao->setCurrentIndex(4);
    ComboSituacao->setToolTip(QStringLiteral("Consulta Padrão: movimento em aberto."));
    // With three filters to a line the spare width goes to columns 1, 3 and 5, so the even columns
    // keep their natural width when the window grows.
    for (int c : {1, 3, 5})
        filtros.grade()->setColumnStretch(c, 1);
    raiz->addWidget(filtros.painel());

    // The report kinds and the orderings.
    auto *meio = new QHBoxLayout;
    auto *tipos = new QGroupBox(QStringLiteral("Relatórios"), this);
    tipos->setObjectName(QStringLiteral("GroupTipos"));
    auto *gt = new QGridLayout(tipos);
    gt->setVerticalSpacing(1);
    auto *grupoTipos = new QButtonGroup(this);
    // The position in this table becomes the Tipo by a plain cast in the loop below. The rows must
    // therefore keep the order of that enum: a row inserted or moved gives another kind to the
    // rows after it. The first member of a row is the address of the form's pointer, which the
    // loop fills in.
    const std::pair<QRadioButton **, std::pair<const char *, QString>> kinds[] = {
        {&RB1, {"RB1", QStringLiteral("Relatório de Contas Pagar e Receber")}},
        {&RB2, {"RB2", QStringLiteral("Relatório de Contas Especie de Conta")}},
        {&RB3, {"RB3", QStringLiteral("Relatório de Contas por Fornecedor")}},
        {&RB4, {"RB4", QStringLiteral("Relatório de Contas por Transportadora")}},
        {&RB5, {"RB5", QStringLiteral("Relatório de Contas por Funcionários")}},
        {&RB6, {"RB6", QStringLiteral("Relatório de Contas a Receber por Cliente")}},
        {&RB7, {"RB7", QStringLiteral("Relatório de Contas a Pagar por Vencimento")}},
        {&RB8, {"RB8", QStringLiteral("Relatório de Contas por Cobrança")}},
        {&RB9, {"RB9", QStringLiteral("Relatório de Emissão de Duplicatas Banco")}},
        {&RB10, {"RB10", QStringLiteral("Relatório de Cheques de Clientes")}},
        {&RB11, {"RB11", QStringLiteral("Relatório de Especie de Conta e Especificação.")}},
        {&RBVencimento, {"RBVencimento", QStringLiteral("Relatório por Data de Vencimento")}},
        {&RBDupCarteira, {"RBDupCarteira", QStringLiteral("Relatório de Emissão de Duplicata Carteira")}},
        {&RBResumoEspecificacao, {"RBResumoEspecificacao", QStringLiteral("RESUMO por Conta e Especificação.")}},
    };
    int i = 0;
    for (const auto &[rb, dados] : kinds) {
        *rb = radio(QString::fromLatin1(dados.first), dados.second);
        grupoTipos->addButton(*rb);
        // Seven buttons to a column: the fourteen kinds fill rows 0 to 6 of two columns. RB10, at
        // position 9, lands in row 2 of column 1. Row 7 stays empty and takes the stretch, which
        // keeps the buttons together at the top.
        gt->addWidget(*rb, i % 7, i / 7);
        // tipoEscolhido() looks the ticked button up in this map, so a kind missing here could not
        // be previewed.
        m_tipos[*rb] = Tipo(i);
        // The kind is copied into the reaction because `i` moves on. The preset hangs on entering
        // the button, not on its being ticked.
        m_reacoes.aoEntrar({*rb}, [this, tipo = Tipo(i)] { aplicaPreset(tipo); });
        ++i;
    }
    // The cheques report has no layout: it stays off.
    gt->setRowStretch(7, 1);
    RB10->setEnabled(false);
    RB10->setToolTip(QStringLiteral("Relatório não disponível."));
    // Ticking by code does not move the focus, so no preset runs here; the ordering that goes with
    // it is ticked separately, further down.
    RBVencimento->setChecked(true);
    meio->addWidget(tipos, 1);

    auto *ordens = new QGroupBox(QStringLiteral("Ordenar por"), this);
    ordens->setObjectName(QStringLiteral("GroupOrdem"));
    auto *go = new QVBoxLayout(ordens);
    go->setSpacing(1);
    // A button group is exclusive by default: ticking one ordering unticks the other three, which
    // aplicaPreset and FormShow rely on when they tick a single button.
    auto *grupoOrdem = new QButtonGroup(this);
    RB30 = radio(QStringLiteral("RB30"), QStringLiteral("Controle"));
    RB31 = radio(QStringLiteral("RB31"), QStringLiteral("Data Cadastro"));
    RB32 = radio(QStringLiteral("RB32"), QStringLiteral("Data Pagamento"));
    RB33 = radio(QStringLiteral("RB33"), QStringLiteral("Data Vencimento"));
    for (QRadioButton *r : {RB30, RB31, RB32, RB33}) {
        grupoOrdem->addButton(r);
        go->addWidget(r);
    }
    go->addStretch();
    RB30->setChecked(true);
    meio->addWidget(ordens);
    raiz->addLayout(meio);

    // The chart buttons.
    caixaBotoesGrafico = new QFrame(this);
    caixaBotoesGrafico->setObjectName(QStringLiteral("caixaBotoesGrafico"));
    auto *gg = new QGridLayout(caixaBotoesGrafico);
    gg->setContentsMargins(0, 0, 0, 0);
    gg->setSpacing(4);
    // Same order as the table in mostraGrafico: the position here is the `qual` sent on the click.
    // BitBtn3, third in the table, sends 2 and so draws the open receivables. Changing one table
    // means changing the other.
    const std::pair<QPushButton **, std::array<QString, 3>> graficos[] = {
        {&BitBtn5,
         {QStringLiteral("BitBtn5"), QStringLiteral("Grafico Contas a &Receber"),
          QStringLiteral("Todas as Contas a Receber: Tanto em aberto como Pago por Data de Emissão")}},
        {&BitBtn1,
         {QStringLiteral("BitBtn1"), QStringLiteral("Grafico Contas a &Pagar"),
          QStringLiteral("Todas as Contas a Pagar: Tanto em aberto como Pago por Data de Emissão")}},
        {&BitBtn3,
         {QStringLiteral("BitBtn3"), QStringLiteral("Grafico Receber &Aberto"),
          QStringLiteral("Contas a Receber em Aberto por Data de Vencimento")}},
        {&BitBtn4,
         {QStringLiteral("BitBtn4"), QStringLiteral("Grafico Pa&gar Aberto"),
          QStringLiteral("Contas a Pagar em aberto por Data de Vencimento")}},
        {&BitBtn6,
         {QStringLiteral("BitBtn6"), QStringLiteral("Grafico Receber P&aga"),
          QStringLiteral("Contas Receber Pagas por Data de Pagamento")}},
        {&BitBtn7,
         {QStringLiteral("BitBtn7"), QStringLiteral("Grafic&o Contas Paga"),
          QStringLiteral("Contas Pagas por Data de Pagamento")}},
    };
    i = 0;
    for (const auto &[botao, t] : graficos) {
        *botao = Form::botao(t[0], t[1]);
        (*botao)->setToolTip(t[2]);
        (*botao)->setAutoDefault(false);
        gg->addWidget(*botao, 0, i);
        // A copy for the lambda: capturing the counter by reference would leave the slot reading a
        // local variable that is gone once the constructor returns.
        const int qual = i;
        connect(*botao, &QPushButton::clicked, this, [this, qual] { mostraGrafico(qual); });
        ++i;
    }
    raiz->addWidget(caixaBotoesGrafico);

    // The hint panel and the buttons.
    BtnVisualizar = Form::botao(QStringLiteral("BtnVisualizar"), QStringLiteral("&Visualizar"));
    BitBtn2 = Form::botao(QStringLiteral("BitBtn2"), QStringLiteral("&Fechar"));
    rodape(raiz, {BtnVisualizar, BitBtn2});
    connect(BtnVisualizar, &QPushButton::clicked, this, &TFrmRelContaPagarReceber::BtnVisualizarClick);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::close);

    // F8 searches and the hint panel follow the focus: the supplier and
    // client filters say F8 searches, the other filters (but the deposit
    // date) and "&Visualizar" clear the hint.
    const auto dica = [this] { PanelProcesso->setText(DicaF8); };
    const auto limpa = [this] { PanelProcesso->clear(); };
    // The search finds the tick boxes already placed under the form, so it has to come after the
    // filter panel joins the layout. A filter added later than this loop would leave the previous
    // hint standing when entered.
    for (QCheckBox *c : findChildren<QCheckBox *>()) {
        if (c == ChFornecedor || c == ChCliente)
            m_reacoes.aoEntrar({c}, dica);
        else if (c != ChDataDeposito)
            m_reacoes.aoEntrar({c}, limpa);
    }
    m_reacoes.aoEntrar({BtnVisualizar}, limpa);
    // F8 works both on the tick box and on its combo. The flag tells pesquisaParte which party to
    // search: true for the client, false for the supplier.
    m_reacoes.naTecla({ChCliente, DBLookupCliente}, Qt::Key_F8, [this] { pesquisaParte(true); });
    m_reacoes.naTecla({ChFornecedor, DBLookupFornecedor}, Qt::Key_F8, [this] { pesquisaParte(false); });
    resize(1000, 700);
}

// Puts today in the eight date edits, the ordering back on "Controle" and the situation filter on.
// The other tick boxes, the report kind and the chosen situation are not touched here, so they
// stay as the last use left them.
void TFrmRelContaPagarReceber::FormShow()
{
    const QString hoje = Clock::today().toString(QStringLiteral("dd/MM/yyyy"));
    for (QLineEdit *d : {Data1, Data2, Data3, Data4, Data5, Data6, Data7, Data8})
        d->setText(hoje);
    RB30->setChecked(true);
    ChSituacao->setChecked(true);
    // The rows 0 are committed before the lists are loaded, so the look-ups read a database that
    // already holds them. Both steps run inside executa, and the commit is explicit.
    Tela::executa(this, [&] {
        // The titles' reports join every party table: the rows 0 must be there.
        Transaction tx(DM->IBDatabase1());
        RelatorioFinanceiro::garanteLinhasZero(tx);
        tx.commit();
        carregaListas();
    });
}

// Refills the look-ups shared with the other title filters plus the branch list, which is added
// here because it belongs to this screen's own filters. The lists are gathered first and refreshed
// in one call at the end.
void TFrmRelContaPagarReceber::carregaListas()
{
    QList<QComboBox *> listas = CamposTitulo::listasDoFiltro(*this);
    listas << ListaConsulta::liga(DBLookupComboFilial, Listas::empresas(), {.vazio = true});
    // The test keeps a second showing from adding another blank item and from dropping the clients
    // already brought in by F8.
    if (DBLookupCliente->count() == 0)
        DBLookupCliente->addItem(QString(), QVariant()); // clients are many: F8 chooses one
    ListaConsulta::atualiza(listas);
}

// Reads the ticked filters into `f`: the common ones first, then the branch. The reader `l`
// gathers what each step reports, so a refusal from either is tested once, after both have run,
// and the half-filled filter is then dropped.
Resultado<FiltroTitulos> TFrmRelContaPagarReceber::filtro() const
{
    FiltroTitulos f;
    CamposTitulo::LeituraFiltro l;
    l.le(CamposTitulo::leFiltroComum(*this, f));
    l.le(f.empresa, CamposTitulo::escolhidoNoFiltro(ChEmpresa, DBLookupComboFilial));
    if (const Resultado<> r = l.resultado(); !r)
        return r.recusa();
    // Unticked: every situation; ticked with nothing chosen: the open titles.
    f.situacao = ChSituacao->isChecked() ? ComboSituacao->currentText() : SituacaoFiltro::Todos;
    return f;
}

// The kind of the ticked button; with none ticked it falls back to the list by due date, the same
// kind the constructor ticks.
Tipo TFrmRelContaPagarReceber::tipoEscolhido() const
{
    return Form::marcado(m_tipos, Tipo::Vencimento);
}

// RB30 is not in the table because "Controle" is the fallback: it is returned both when RB30 is
// ticked and when none of the others is.
Ordem TFrmRelContaPagarReceber::ordemEscolhida() const
{
    return Form::marcado<Ordem>(
        {{RB31, Ordem::DataCadastro}, {RB32, Ordem::DataPagamento}, {RB33, Ordem::DataVencimento}}, Ordem::Controle);
}

// Goes from the widgets to the preview in three stages: condition from the filters, query for the
// kind and ordering, then headings and rates. Each stage can end the click, so the preview opens
// only for a query that was accepted and that finds at least one row.
void TFrmRelContaPagarReceber::BtnVisualizarClick()
{
    const Tipo tipo = tipoEscolhido();
    ParametrosRelatorioFinanceiro p;
    p.tipo = tipo;
    QSqlDatabase db = DM->IBDatabase1();
    const std::optional<CondicaoTitulos> c = CamposTitulo::condicaoDoFiltro(this, [this] { return filtro(); });
    if (!c)
        return;
    try {
        const Resultado<RelatorioFinanceiro::Consulta> consulta = RelatorioFinanceiro::consulta(tipo, *c, ordemEscolhida());
        if (!consulta)
            return Tela::mostra(consulta.recusa(), this);
        p.consulta = *consulta;
        // A separate existence query with the same bound values runs first, so an empty selection
        // ends in a message instead of a blank report. Database errors of this test and of
        // building the query are shown by the catch below; the preview itself runs outside that
        // try.
        QSqlQuery q = Sql::consulta(db, p.consulta.existe, p.consulta.valores);
        if (!q.next()) {
            Dialogs::show(QStringLiteral("Consulta vazia..."), QString(), this);
            return;
        }
    } catch (const DbError &e) {
        Dialogs::show(e.text(), QString(), this);
        return;
    }
    // The due-date tick goes along with the texts of Data1 and Data2, because those edits hold a
    // date even when the filter is off. The summary and the lists each have their own way of
    // wording the period.
    const bool vencimento = ChDataVencimento->isChecked();
    if (tipo == Tipo::ResumoEspecificacao) {
        p.periodo = RelatorioFinanceiro::periodoDoResumo(vencimento, Data1->text(), Data2->text());
        if (ChTipoConta->isChecked())
            p.tipoConta = DBLookupTipoConta->currentText();
        if (ChTipoDoc->isChecked())
            p.tipoDoc = ComboTipoDoc->currentText();
        if (ChEspecieConta->isChecked())
            p.especie = DBLookupEspecieConta->currentText();
    } else {
        p.periodo = RelatorioFinanceiro::periodoDaLista(vencimento, Data1->text(), Data2->text());
    }
    p.hoje = Clock::today();
    // A value that QVariant cannot read as a number becomes 0, the same as the struct's default.
    p.juroMensal = DM->parametro(QStringLiteral("JURO")).toDouble();
    p.multa = DM->parametro(QStringLiteral("MULTA")).toDouble();
    RelatorioPreview::mostra(relatorioFinanceiro(db, p), Relatorio::OpcoesPreview::percentual(80), this);
}

// Works out the series for the current year and covers the button frame with the chart.
void TFrmRelContaPagarReceber::mostraGrafico(int qual)
{
    using G = GraficosFinanceiros::Grafico;
    static const G graficos[] = {G::ContasReceber, G::ContasPagar, G::ReceberAberto,
                                 G::PagarAberto,   G::ReceberPagas, G::ContasPagas};
    // The slot is public and `qual` indexes the table, so a number outside 0 to 5 is ignored
    // rather than read past its ends.
    if (qual < 0 || qual >= int(std::size(graficos)))
        return;
    GraficosFinanceiros::Serie s;
    // The series is computed inside executa; when that reports failure the method leaves before
    // drawing, since `s` would hold no complete data.
    if (!Tela::executa(this, [&] {
        s = GraficosFinanceiros::calcula(DM->IBDatabase1(), graficos[qual], Clock::today().year());
    }))
        return;
    cobreComGrafico(s, caixaBotoesGrafico, BitBtn5);
}

// Applies the ordering and account type that go with a kind. It runs whenever the focus enters the
// kind's button, so coming back to a kind overwrites an ordering or account type changed since.
// Those adjustments belong after the choice of kind.
void TFrmRelContaPagarReceber::aplicaPreset(Tipo tipo)
{
    const RelatorioFinanceiro::Preset p = RelatorioFinanceiro::preset(tipo);
    ChSituacao->setChecked(true);
    switch (p.ordem) {
    case Ordem::Controle:
        RB30->setChecked(true);
        break;
    case Ordem::DataCadastro:
        RB31->setChecked(true);
        break;
    case Ordem::DataPagamento:
        RB32->setChecked(true);
        break;
    case Ordem::DataVencimento:
        RB33->setChecked(true);
        break;
    }
    // The tick is set both ways: a kind without an account type of its own removes a tick the user
    // had placed. The combo is set along with it, so the two do not disagree.
    ChTipoConta->setChecked(p.marcaTipoConta);
    CamposTitulo::escolhe(DBLookupTipoConta, p.tipoConta);
    if (tipo == Tipo::EspecieConta)
        PanelProcesso->clear();
}

// Searches a client or a supplier and shows the one found in its combo. Giving up returns no code
// and leaves the previous choice alone. The filter's tick box is not changed here, so the choice
// narrows the report only when that box is ticked.
void TFrmRelContaPagarReceber::pesquisaParte(bool cliente)
{
    if (cliente) {
        if (const std::optional<int> c = Clientes::pesquisaClienteTitulo(this))
            CamposTitulo::escolhe(DBLookupCliente, *c, NomeClienteRelatorio);
    } else if (const std::optional<int> c = CamposTitulo::pesquisaFornecedor(this, true)) {
        CamposTitulo::escolhe(DBLookupFornecedor, *c, NomeFornecedorRelatorio);
    }
}
