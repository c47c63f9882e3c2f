/*
 * Lets the user tick criteria, pick a report kind and an order, and see the resulting sales or
 * purchases report in a print preview. The constructor builds the widgets and their reactions;
 * FormShow then puts in today's dates and fills the look-ups, which have nothing to offer before
 * it runs. When a report is asked for, filtro() turns the ticked boxes into a
 * RelatorioVendas::Filtro or into a refusal tied to a field. The kind found through m_tipos then
 * sends a selection to ImpressaoCompras or a query through ImpressaoVendas to the preview. The
 * yearly charts, the shortcuts to two other screens and the printout of a client's deleted orders
 * work without that filter.
 */
#include "sales/reports/screens/TFrmDataResumoVenda.h"

#include "finance/common/logic/GraficosFinanceiros.h"
#include "finance/titles/screens/CamposTitulo.h"
#include "inward/screens/ImpressaoCompras.h"
#include "registers/clients/screens/PesquisaCliente.h"
#include "sales/reports/screens/ImpressaoVendas.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "core/VerificaCaixa.h"
#include "reports/RelatorioPreview.h"
#include "ui/FormHelpers.h"
#include "ui/Marcado.h"
#include "ui/program/RegistroTelas.h"
#include "ui/search/ListaConsulta.h"
#include "ui/Tela.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

using RelatorioVendas::Ordem;
using RelatorioVendas::Tipo;

namespace {

const QString DicaF8 = QStringLiteral("Presione F8 para localizar");
// Handed to CamposTitulo::escolhe together with a client's code, because the client combo is not
// loaded with every client and needs the name of the one chosen.
const QString NomeCliente = QStringLiteral("SELECT NOME_CLI FROM CLIENTE WHERE COD_CLI = ?");

// The button is created without a parent; it gets one when it is added to the layout of its group
// box, which then owns it.
QRadioButton *radio(const char *nome, const QString &texto)
{
    auto *r = new QRadioButton(texto);
    r->setObjectName(QString::fromLatin1(nome));
    return r;
}

// The mask demands digits in the form dd/mm/yyyy and shows "_" for the missing ones. The slashes
// belong to the text, so a blank field reads as "//" and not as an empty string.
QLineEdit *campoDataResumo(const char *nome)
{
    QLineEdit *e = CamposTitulo::data(QString::fromLatin1(nome));
    e->setInputMask(QStringLiteral("99/99/9999;_"));
    return e;
}

// What this screen has always refused it shows as an error.
Recusa recusaDe(const QString &mensagem, const QWidget *campo)
{
    // The field travels as its object name, so a field without one could not be identified from
    // the refusal.
    return Recusa{mensagem, campo->objectName(), Dialogs::Kind::Error};
}

// Two tests are needed: the reader's own flag, and the validity of the QDate, which also turns
// away a value that was accepted but holds no date. Callers can therefore use the result as a real
// date without checking it again.
Resultado<QDate> leData(const QLineEdit *e)
{
    bool ok = false;
    const QVariant v = CamposTitulo::leData(e, &ok);
    if (!ok || !v.toDate().isValid())
        return recusaDe(QStringLiteral("Data inválida: \"%1\".").arg(e->text()), e);
    return v.toDate();
}

using Periodo = std::optional<std::pair<QDate, QDate>>;

// There are three outcomes: an empty optional when the box is unticked, a pair when both dates
// read well, and a refusal for the first date that does not. With the box unticked the fields are
// not read at all, so a half-typed date there does no harm.
Resultado<Periodo> periodo(const QCheckBox *ch, const QLineEdit *de, const QLineEdit *ate)
{
    if (!ch->isChecked())
        return Periodo();
    const Resultado<QDate> inicio = leData(de);
    if (!inicio)
        return inicio.recusa();
    const Resultado<QDate> fim = leData(ate);
    if (!fim)
        return fim.recusa();
    return Periodo(std::pair{*inicio, *fim});
}

// A ticked code: a whole number, or refused.
Resultado<std::optional<qlonglong>> codigo(const QCheckBox *ch, const QLineEdit *e, const QString &nome)
{
    if (!ch->isChecked())
        return std::optional<qlonglong>();
    // Blanks around the number are dropped, so " 123 " gives 123, while "12a" or a ticked but
    // blank field is refused. The message quotes the text just as it was typed.
    bool ok = false;
    const qlonglong v = e->text().trimmed().toLongLong(&ok);
    if (!ok)
        return recusaDe(QStringLiteral("%1 inválido: \"%2\".").arg(nome, e->text()), e);
    return std::optional<qlonglong>(v);
}

// A ticked look-up that must have a choice: its key, or refused as this
// screen refuses.
Resultado<std::optional<int>> escolhido(const QCheckBox *ch, const QComboBox *c)
{
    // The message of the shared check is kept, but the refusal is rebuilt so that it carries this
    // combo's name and the error kind used throughout this screen.
    Resultado<std::optional<int>> r = CamposTitulo::escolhidoNoFiltro(ch, c);
    if (!r)
        return recusaDe(r.recusa().mensagem, c);
    return r;
}

// A ticked look-up that may stand for "none": its key, or null.
std::optional<QVariant> chaveOuNenhum(const QCheckBox *ch, const QComboBox *c)
{
    // The two levels of emptiness mean different things: nullopt says the filter is off, while an
    // optional holding a null key says it is on with nothing chosen. Collapsing them would lose
    // the search for records that have no such key.
    if (!ch->isChecked())
        return std::nullopt;
    return CamposTitulo::codigo(c);
}

// The text is neither trimmed nor checked, so this reading cannot be refused. A ticked but blank
// field still gives a value, the empty string, which differs from no filter.
std::optional<QString> texto(const QCheckBox *ch, const QLineEdit *e)
{
    if (!ch->isChecked())
        return std::nullopt;
    return e->text();
}

} // namespace

// Builds the layout from top to bottom: filters, report kinds beside the orders, chart box, footer
// buttons. No list is loaded from the database here; that waits for FormShow.
TFrmDataResumoVenda::TFrmDataResumoVenda(QWidget *parent) : TelaFiltroRelatorio(parent)
{
    setObjectName(QStringLiteral("FrmDataResumoVenda"));
    setWindowTitle(QStringLiteral("Relatório de Vendas, Compras e Duplicatas de Carnet"));
    setTag(this, 41);

    auto *raiz = new QVBoxLayout(this);
    raiz->setSpacing(4);

    Form::Filtros filtros = Form::Filtros::grupo(this, 2);
    auto lookup = [](const char *nome) { return CamposTitulo::combo(nome, nullptr); };
    // In these calls the field is assigned to its member while it is being passed on, and the tick
    // box that switches the filter on comes back. filtro() later reads the two as a pair, so a new
    // filter needs both this call and a line there.
    ChFilial = filtros.caixa("ChFilial", QStringLiteral("Filial :"), DBLookupFilial = lookup("DBLookupFilial"));
    ChCliente = filtros.caixa("ChCliente", QStringLiteral("(F8)Consulta Cliente:"), DBLookupCliente = lookup("DBLookupCliente"));
    ChDataVenda = filtros.caixa("ChDataVenda", QStringLiteral("Data Lançamento :"),
                        Form::periodo(Data1 = campoDataResumo("Data1"), Data2 = campoDataResumo("Data2")));
    ChVendedor = filtros.caixa("ChVendedor", QStringLiteral("Nome Vendedor :"), DBLookupVendedor = lookup("DBLookupVendedor"));
    CHCobrador = filtros.caixa("CHCobrador", QStringLiteral("Nome Cobrador :"), DBLookupCobrador = lookup("DBLookupCobrador"));
    ChVenda = filtros.caixa("ChVenda", QStringLiteral("Codigo Venda :"), EditCodigoVenda = Form::edit(QStringLiteral("EditCodigoVenda")));
    ChDocumento = filtros.caixa("ChDocumento", QStringLiteral("Número Nota :"), EditDocumento = Form::edit(QStringLiteral("EditDocumento")));
    ChTipoTransacao = filtros.caixa("ChTipoTransacao", QStringLiteral("Tipo Transação :"),
                            DBLookupTipoTransacao = lookup("DBLookupTipoTransacao"));
    ChTipoPagamento = filtros.caixa("ChTipoPagamento", QStringLiteral("Tipo Pagamento :"),
                            DBLookupTipoPagamento = lookup("DBLookupTipoPagamento"));
    ChOperadoraCartao = filtros.caixa("ChOperadoraCartao", QStringLiteral("Operadora Cartão :"),
                              DBLookupOperadoraCartao = lookup("DBLookupOperadoraCartao"));
    ChUsuario = filtros.caixa("ChUsuario", QStringLiteral("Usuário :"), DBLookupUsuario = lookup("DBLookupUsuario"));
    ChStatus = filtros.caixa("ChStatus", QStringLiteral("Situação :"), CBOStatus = lookup("CBOStatus"));
    // The item texts are themselves the values: filtro() copies the current one into the status
    // filter and the report prints it. Changing a shortened spelling such as "Contingenc" would
    // change what is searched for, not just the caption. The blank first item lets the user go
    // back to no status.
    CBOStatus->addItem(QString());
    CBOStatus->addItems({"Agendar", "Ag.Material", "Cancelada", "Romaneio", "Orcamento", "NotaFiscal", "Pendente",
                         "Pre Venda", "Reservado", "Servico", "Validada", "Contingenc", "Denegado"});
    ChDataVencimento = filtros.caixa("ChDataVencimento", QStringLiteral("Data Vencimento :"),
                             Form::periodo(Data3 = campoDataResumo("Data3"), Data4 = campoDataResumo("Data4")));
    ChTipoNota = filtros.caixa("ChTipoNota", QStringLiteral("Tipo :"), ComboBoxTipoNota = lookup("ComboBoxTipoNota"));
    // As with the status list, the chosen text goes into the filter unchanged, so these words are
    // data as well as captions.
    ComboBoxTipoNota->addItems({QString(), "ENTRADA", "SAIDA", "NF", "ORCAMEN", "TODOS"});
    ComboBoxTipoNota->setToolTip(
        QStringLiteral("Marque: Transação Tipo: Para Vendas: NF,NC - Para: Compras: ENTRADA,SAIDA,ORCAMEN"));
    ChFornecedor = filtros.caixa("ChFornecedor", QStringLiteral("Fornecedor :"), DBLookupFornecedor = lookup("DBLookupFornecedor"));
    ChTransportadora = filtros.caixa("ChTransportadora", QStringLiteral("Transportadora :"),
                             DBLookupTransPortadora = lookup("DBLookupTransPortadora"));
    filtros.grade()->setColumnStretch(1, 1);
    filtros.grade()->setColumnStretch(3, 1);
    raiz->addWidget(filtros.painel());

    // The report kinds and the orders.
    auto *meio = new QHBoxLayout;
    auto *tipos = new QGroupBox(QStringLiteral("Opções Listagem"), this);
    tipos->setObjectName(QStringLiteral("GroupTipos"));
    auto *gt = new QGridLayout(tipos);
    gt->setVerticalSpacing(1);
    auto *grupoTipos = new QButtonGroup(this);
    // One row holds everything a report kind needs on screen: the member to fill, the object name,
    // the caption and the kind. The loop below does the rest, so a new kind is added here and, if
    // its ticks differ, in aplicaPreset().
    const std::tuple<QRadioButton **, const char *, QString, Tipo> kinds[] = {
        {&RB2, "RB2", QStringLiteral("Vendas e Itens"), Tipo::VendasItens},
        {&RB3, "RB3", QStringLiteral("Compras "), Tipo::Compras},
        {&RB4, "RB4", QStringLiteral("Compras e Itens"), Tipo::ComprasItens},
        {&RB7, "RB7", QStringLiteral("Ordens de Vendas por Tipo de Pagamento"), Tipo::PorPlano},
        {&RB8, "RB8", QStringLiteral("Ordens de Vendas por Operadora de Cartão"), Tipo::PorOperadora},
        {&RB9, "RB9", QStringLiteral("Resumo Sintético Comissão de Funcionários"), Tipo::ComissaoSintetica},
        {&RB_Transacao, "RB_Transacao", QStringLiteral("Ordens de Vendas por Tipo de Transação"), Tipo::PorTransacao},
        {&RB_RESUMO_TRANSACAO, "RB_RESUMO_TRANSACAO", QStringLiteral("Resumo Sintético por Transação"), Tipo::ResumoTransacao},
        {&RB_RESUMO_PLANO, "RB_RESUMO_PLANO", QStringLiteral("Resumo Sintético por Tipo Pagamento"), Tipo::ResumoPlano},
        {&RB_Resumo_Vendedor, "RB_Resumo_Vendedor", QStringLiteral("Resumo Sintético de Vendas por Funcionários"),
         Tipo::ResumoVendedor},
        {&RB_VENDEDOR_ANALITICO, "RB_VENDEDOR_ANALITICO", QStringLiteral("Relatório Analítico Comissão de Funcionários"),
         Tipo::ComissaoAnalitica},
        {&RB_Mov_Produto, "RB_Mov_Produto", QStringLiteral("Movimento de Vendas por Produto"), Tipo::MovimentoProduto},
    };
    int i = 0;
    for (const auto &[rb, nome, rotulo, tipo] : kinds) {
        *rb = radio(nome, rotulo);
        grupoTipos->addButton(*rb);
        // Six buttons go down each column: index 5 (RB9) lands in row 5, column 0, and index 7
        // (RB_RESUMO_TRANSACAO) in row 1, column 1. The twelve rows of the table fill two columns
        // exactly.
        gt->addWidget(*rb, i % 6, i / 6, Qt::AlignLeft); // a click beside the caption chooses nothing
        // tipoEscolhido() searches this map, so a button left out of it would print the fallback
        // kind.
        m_tipos[*rb] = tipo;
        // The handler runs long after the local table is gone, so it captures a copy of the
        // button's pointer and not the loop's binding, which refers into that table.
        m_reacoes.aoEntrar({*rb}, [this, rb = *rb] { aplicaPreset(rb); });
        ++i;
    }
    // The starting choice agrees with the fallback in tipoEscolhido(); change the two together.
    RB_Transacao->setChecked(true);
    meio->addWidget(tipos, 1);

    auto *ordens = new QGroupBox(QStringLiteral("Ordenação"), this);
    ordens->setObjectName(QStringLiteral("GroupOrdem"));
    auto *go = new QVBoxLayout(ordens);
    go->setSpacing(1);
    auto *grupoOrdem = new QButtonGroup(this);
    RB10 = radio("RB10", QStringLiteral("Código Venda / Orcamento"));
    RB11 = radio("RB11", QStringLiteral("Data da  Venda / Orcamento"));
    RB12 = radio("RB12", QStringLiteral("Nome do Cliente/ Fornecedor"));
    for (QRadioButton *r : {RB10, RB11, RB12}) {
        grupoOrdem->addButton(r);
        go->addWidget(r, 0, Qt::AlignLeft);
    }
    go->addStretch();
    // RB10 stands for ordering by code, which ordemEscolhida() returns when neither of the other
    // two buttons is checked.
    RB10->setChecked(true);
    meio->addWidget(ordens);
    raiz->addLayout(meio);

    // The charts' base date and buttons.
    m_caixaGrafico = new QFrame(this);
    m_caixaGrafico->setObjectName(QStringLiteral("caixaBotoesGrafico"));
    auto *gg = new QHBoxLayout(m_caixaGrafico);
    gg->setContentsMargins(0, 0, 0, 0);
    LabelGrafico = new QLabel(QStringLiteral("Data Base Para Gerar Gráficos:"), m_caixaGrafico);
    LabelGrafico->setObjectName(QStringLiteral("LabelGrafico"));
    data_Grafico = campoDataResumo("data_Grafico");
    data_Grafico->setToolTip(
        QStringLiteral("Data Base para Gerar Grafico. Para Visualizar anos anteriores, modifique somente o ano."));
    LabelGrafico->setBuddy(data_Grafico);
    BitBtn5 = Form::botao(QStringLiteral("BitBtn5"), QStringLiteral("&Grafico Vendas"));
    BitBtn6 = Form::botao(QStringLiteral("BitBtn6"), QStringLiteral("&Grafico Entradas"));
    gg->addWidget(LabelGrafico);
    gg->addWidget(data_Grafico);
    gg->addWidget(BitBtn5);
    gg->addWidget(BitBtn6);
    gg->addStretch(1);
    raiz->addWidget(m_caixaGrafico);

    BitBtn1 = Form::botao(QStringLiteral("BitBtn1"), QStringLiteral("&Visualizar"));
    BitBtn3 = Form::botao(QStringLiteral("BitBtn3"), QStringLiteral("V&endas"));
    BitBtn4 = Form::botao(QStringLiteral("BitBtn4"), QStringLiteral("Entradas de &Mercadorias"));
    BitBtn2 = Form::botao(QStringLiteral("BitBtn2"), QStringLiteral("&Fechar"));
    // Push buttons in a QDialog are auto-default, so one with the focus can become the button that
    // Enter presses. Turning this off keeps the chart buttons out of that role.
    for (QPushButton *b : {BitBtn5, BitBtn6})
        b->setAutoDefault(false);
    rodape(raiz, {BitBtn1, BitBtn3, BitBtn4, BitBtn2});

    connect(BitBtn1, &QPushButton::clicked, this, &TFrmDataResumoVenda::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::close);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrmDataResumoVenda::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFrmDataResumoVenda::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TFrmDataResumoVenda::BitBtn5Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TFrmDataResumoVenda::BitBtn6Click);

    // F8 searches a client; the hint panel follows the focus.
    m_reacoes.aoEntrar({ChCliente}, [this] { PanelProcesso->setText(DicaF8); });
    // The key works from the tick box as well as from the combo. A search that returns no code
    // leaves the present client as it was. Choosing a client does not tick ChCliente, so the
    // filter stays off until the user ticks it.
    m_reacoes.naTecla({ChCliente, DBLookupCliente}, Qt::Key_F8, [this] {
        if (const std::optional<int> c = Clientes::pesquisaCliente(this))
            CamposTitulo::escolhe(DBLookupCliente, *c, NomeCliente);
    });
    m_reacoes.aoEntrar({BitBtn1}, [this] { PanelProcesso->clear(); });
    m_reacoes.aoEntrar({ChTipoNota}, [this] { ChTipoNota->setChecked(true); });
    resize(1000, 700);
}

// Puts the date fields back to today and refreshes the look-ups each time it runs, so dates typed
// earlier are lost. The client combo is the exception: it is only given a blank entry when it has
// none, which leaves a client already chosen in place.
void TFrmDataResumoVenda::FormShow()
{
    // The format must match the fields' mask, two digits, two digits and four, or the text would
    // not fit its positions.
    const QString hoje = Clock::today().toString(QStringLiteral("dd/MM/yyyy"));
    for (QLineEdit *d : {Data1, Data2, Data3, Data4, data_Grafico})
        d->setText(hoje);
    ChTipoNota->setChecked(true);
    // With index -1 the current text is empty, so the ticked box hands an empty string to the
    // filter until a type is picked.
    ComboBoxTipoNota->setCurrentIndex(-1);
    using ListaConsulta::liga;
    const ListaConsulta::Opcoes o{.vazio = true};
    // Each call ties a combo to its source and returns it, so that one atualiza() call can then
    // serve the whole list. A look-up missing from here would stay empty.
    QList<QComboBox *> listas = {
        liga(DBLookupFilial, Listas::empresas(), o),
        liga(DBLookupVendedor, Listas::funcionarios(), o),
        liga(DBLookupCobrador, Listas::funcionarios(), o),
        liga(DBLookupTipoTransacao, Listas::daTabela(QStringLiteral("TIPODOCUMENTO"), QStringLiteral("CODIGO"),
                                                     QStringLiteral("DESCRICAO")), o),
        liga(DBLookupTipoPagamento, Listas::tiposVenda(Listas::Ordem::Nome), o),
        liga(DBLookupOperadoraCartao, Listas::daTabela(QStringLiteral("OPERADORA_CARTAO"), QStringLiteral("OC_CODIGO"),
                                                       QStringLiteral("OC_DESCRICAO")), o),
        liga(DBLookupUsuario, Listas::usuarios(), o),
        liga(DBLookupFornecedor, Listas::fornecedores(Listas::NomeFornecedor::Fantasia), o),
        liga(DBLookupTransPortadora, Listas::transportadoras(), o),
    };
    if (DBLookupCliente->count() == 0)
        DBLookupCliente->addItem(QString(), QVariant()); // clients are many: F8 chooses one
    ListaConsulta::atualiza(listas, this);
}

// Readings that can be refused pass through the collector `l`, whose outcome is asked once at the
// end; the others are assigned directly. Criteria whose box is unticked are left without a value,
// which is how the query side can tell them from blank ones.
Resultado<RelatorioVendas::Filtro> TFrmDataResumoVenda::filtro() const
{
    RelatorioVendas::Filtro f;
    CamposTitulo::LeituraFiltro l;
    l.le(f.empresa, escolhido(ChFilial, DBLookupFilial));
    l.le(f.cliente, escolhido(ChCliente, DBLookupCliente));
    l.le(f.data, periodo(ChDataVenda, Data1, Data2));
    f.vendedor = chaveOuNenhum(ChVendedor, DBLookupVendedor);
    f.cobrador = chaveOuNenhum(CHCobrador, DBLookupCobrador);
    l.le(f.codigoVenda, codigo(ChVenda, EditCodigoVenda, QStringLiteral("Código de venda")));
    f.documento = texto(ChDocumento, EditDocumento);
    l.le(f.transacao, escolhido(ChTipoTransacao, DBLookupTipoTransacao));
    l.le(f.plano, escolhido(ChTipoPagamento, DBLookupTipoPagamento));
    f.operadora = chaveOuNenhum(ChOperadoraCartao, DBLookupOperadoraCartao);
    l.le(f.usuario, escolhido(ChUsuario, DBLookupUsuario));
    if (ChStatus->isChecked())
        f.status = CBOStatus->currentText();
    l.le(f.vencimento, periodo(ChDataVencimento, Data3, Data4));
    if (ChTipoNota->isChecked())
        f.tipoNota = ComboBoxTipoNota->currentText();
    f.fornecedor = chaveOuNenhum(ChFornecedor, DBLookupFornecedor);
    f.transportadora = chaveOuNenhum(ChTransportadora, DBLookupTransPortadora);
    // The outcome has to be tested before `f` is returned, since a refused field would otherwise
    // pass for one that was not ticked.
    if (const Resultado<> r = l.resultado(); !r)
        return r.recusa();
    return f;
}

// Finds the checked button in m_tipos; the second argument is the answer if none is checked.
Tipo TFrmDataResumoVenda::tipoEscolhido() const
{
    return Form::marcado(m_tipos, Tipo::PorTransacao);
}

Ordem TFrmDataResumoVenda::ordemEscolhida() const
{
    return Form::marcado<Ordem>({{RB11, Ordem::Data}, {RB12, Ordem::Nome}}, Ordem::Codigo);
}

// Works in a fixed order: read and check the input, split off the purchases, build the query, test
// for an empty result, prepare the headings and open the preview. A refused input is shown and
// ends the method before any report query is run.
void TFrmDataResumoVenda::BitBtn1Click()
{
    const Tipo tipo = tipoEscolhido();
    QSqlDatabase db = DM->IBDatabase1();
    const QString d1 = Data1->text(), d2 = Data2->text();
    const Resultado<RelatorioVendas::Filtro> lido = filtro();
    if (!lido)
        return Tela::mostra(lido.recusa(), this);
    // This refers into `lido`, which must stay alive until the block below has run.
    const RelatorioVendas::Filtro &f = *lido;
    // The movement per product always covers the period typed.
    QDate inicio, fim;
    // These dates are read even when ChDataVenda is unticked, a case in which filtro() has not
    // checked them. For the other kinds `inicio` and `fim` stay null dates, although the query
    // builder still receives them.
    if (tipo == Tipo::MovimentoProduto) {
        const Resultado<QDate> de = leData(Data1);
        if (!de)
            return Tela::mostra(de.recusa(), this);
        const Resultado<QDate> ate = leData(Data2);
        if (!ate)
            return Tela::mostra(ate.recusa(), this);
        inicio = *de;
        fim = *ate;
    }
    Tela::executa(this, [&] {
        // Purchases are printed from a selection of their own, so they leave here and none of the
        // sales steps below apply to them. The return ends only the lambda, not the method.
        if (tipo == Tipo::Compras || tipo == Tipo::ComprasItens) {
            const auto s = RelatorioVendas::selecaoCompras(f, ordemEscolhida());
            if (tipo == Tipo::Compras)
                ImpressaoCompras::mostra(ImpressaoCompras::Layout::Compras, s,
                                         QStringLiteral("Relatório de Compra  ") + d1 + QStringLiteral(" a ") + d2, this);
            else
                ImpressaoCompras::mostra(ImpressaoCompras::Layout::ComprasEItens, s,
                                         QStringLiteral("Relatório de Compra ") + d1 + QStringLiteral(" a ") + d2, this);
            return;
        }
        const auto q = RelatorioVendas::consulta(tipo, f, ordemEscolhida(), inicio, fim);
        // The totals kinds give a few rows, worked out over the whole
        // period before the first one: read once, kept for the report.
        const bool totais = tipo == Tipo::ComissaoSintetica || tipo == Tipo::ResumoTransacao
            || tipo == Tipo::ResumoPlano || tipo == Tipo::ResumoVendedor;
        QStringList campos;
        QList<QVariantList> linhas;
        if (totais) {
            QSqlQuery todas = Sql::consulta(db, q.sql, q.valores);
            const QSqlRecord rec = todas.record();
            // Names and values are walked with the same index, so campos[i] names the i-th value
            // of each row. Three columns and two rows give three names and two lists of three
            // values. The names are filled in even when no row comes back.
            for (int i = 0; i < rec.count(); ++i)
                campos << rec.fieldName(i);
            while (todas.next()) {
                QVariantList v;
                for (int i = 0; i < rec.count(); ++i)
                    v << todas.value(i);
                linhas << v;
            }
        }
        // Kinds that give no warning go on to the preview even without rows.
        if (RelatorioVendas::avisaVazio(tipo)) {
            bool vazia = linhas.isEmpty();
            // The totals rows are already in memory and answer the question themselves. For the
            // other kinds the query is run here just to see whether a first row exists, and the
            // report gets its data separately.
            if (!totais) {
                QSqlQuery existe = Sql::consulta(db, q.sql, q.valores);
                vazia = !existe.next();
            }
            if (vazia) {
                Dialogs::show(QStringLiteral("Consulta vazia..."), QString(), this);
                return;
            }
        }
        ImpressaoVendas::Textos t;
        // The product movement takes the typed dates here too, because its query used them
        // whatever the tick box says.
        if (ChDataVenda->isChecked() || tipo == Tipo::MovimentoProduto) {
            t.periodoDe = d1;
            t.periodoAte = d2;
        } else {
            // These are labels only: the query was built above and is not narrowed by them. With
            // 31/12/2024 in Data2 they read 01/01/1990 and 31/12/2024.
            t.periodoDe = QStringLiteral("01/01/1990 ");
            t.periodoAte = d2;
        }
        // Without the date filter every date is listed: the heading names no period.
        t.periodoVendas = ChDataVenda->isChecked() ? QStringLiteral("Vendas de: ") + d1 + QStringLiteral(" a ") + d2
                                                   : QStringLiteral("Vendas de: todas as datas");
        if (ChOperadoraCartao->isChecked())
            t.periodoVendas += QStringLiteral("      Cartão  ") + DBLookupOperadoraCartao->currentText();
        t.situacao = CBOStatus->currentText();
        // The commission base is worked out from the current company's NFENUMERO, so that value
        // must be read first. The other kinds keep the default base set in Textos.
        if (tipo == Tipo::ComissaoSintetica) {
            t.nfeNumero = Sql::valor(db, QStringLiteral("SELECT NFENUMERO FROM EMPRESA WHERE CODEMPRESA = ?"),
                                     {sessao().EditCoEmpresa.toInt()})
                              .toString();
            t.base = RelatorioVendas::baseComissao(t.nfeNumero);
        }
        Relatorio::Definicao d = ImpressaoVendas::relatorio(db, tipo, q, t);
        // Replaces the report's data with the rows read above, which spares a second run of a
        // costly query and makes the preview show the same rows that were tested for emptiness. It
        // must come after relatorio(), which creates the definition.
        if (totais)
            d.dados = Relatorio::Dados::linhas(campos, linhas);
        RelatorioPreview::mostra(d, Relatorio::OpcoesPreview::paginaInteira(true), this);
    });
}

// The registration test comes first, so the till's check is not run when the screen cannot be
// opened anyway.
void TFrmDataResumoVenda::BitBtn3Click()
{
    // As from the main menu: the till's check, then the screen's grant.
    if (!RegistroTelas::registrada(QStringLiteral("TFrmOrcamento")) || !VerificaCaixa(ChecagemCaixa::Venda))
        return;
    RegistroTelas::abre(QStringLiteral("TFrmOrcamento"), this, true);
}

void TFrmDataResumoVenda::BitBtn4Click()
{
    RegistroTelas::abre(QStringLiteral("TFrmEntradaMercadoria"), this, true);
}

void TFrmDataResumoVenda::BitBtn5Click()
{
    mostraGrafico(true);
}

void TFrmDataResumoVenda::BitBtn6Click()
{
    mostraGrafico(false);
}

// Only the year of the base date counts: 15/03/2023 and 31/12/2023 give the same chart. The whole
// date must still be valid, otherwise it is refused like any other date on this screen.
void TFrmDataResumoVenda::mostraGrafico(bool vendas)
{
    const Resultado<QDate> base = leData(data_Grafico);
    if (!base)
        return Tela::mostra(base.recusa(), this);
    GraficosFinanceiros::Serie s;
    // The series is filled inside the guarded call and used after it, so a false result has to
    // stop here, before an unfilled series is drawn.
    if (!Tela::executa(this, [&] {
        s = GraficosFinanceiros::calcula(DM->IBDatabase1(),
                                         vendas ? GraficosFinanceiros::Grafico::Vendas : GraficosFinanceiros::Grafico::Entradas,
                                         base->year());
    }))
        return;
    cobreComGrafico(s, m_caixaGrafico, BitBtn5);
}

// Needs none of the filter fields, just the client's code. Both options are on unless the trimmed
// parameter equals one exact value: "NAO" hides the logo and "F" drops the signature. An empty
// parameter, or "nao" in small letters, therefore leaves the logo on. The preview gets this
// screen's parent as its own, not the screen itself.
void TFrmDataResumoVenda::imprimePedidosExcluidos(int cliente)
{
    const bool logo = DM->parametro(QStringLiteral("EXIBE_LOGOMARCA")).toString().trimmed() != QLatin1String("NAO");
    const bool assinatura = DM->parametro(QStringLiteral("TIPO_ESTABELECIMENTO")).toString().trimmed() != QLatin1String("F");
    RelatorioPreview::mostra(ImpressaoVendas::pedidosExcluidos(DM->IBDatabase1(), cliente, logo, assinatura),
                             Relatorio::OpcoesPreview::paginaInteira(true), parentWidget());
}

void TFrmDataResumoVenda::keyPressEvent(QKeyEvent *event)
{
    // The keys handled here return without reaching the base class, because QDialog's own handling
    // of Enter presses the default button. Any other key must be passed on, or the dialog would
    // lose its standard keys.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter moves on, as Tab does; it never presses a button.
        focusNextChild();
        return;
    case Qt::Key_F9:
        close();
        return;
    default:
        break;
    }
    TelaFiltroRelatorio::keyPressEvent(event);
}

// Sets the ticks that suit a report kind when its button is entered. The two purchases kinds
// filter by date without a note type; the others use both, so going from RB3 to RB2 ticks
// ChTipoNota again. The remaining filters are left alone. The user may change the ticks
// afterwards, but entering a kind's button again resets them.
void TFrmDataResumoVenda::aplicaPreset(QRadioButton *rb)
{
    if (rb == RB3 || rb == RB4) {
        ChDataVenda->setChecked(true);
        ChTipoNota->setChecked(false);
        return;
    }
    // Checking RB10 clears the other two orders, as they share an exclusive group. The order stays
    // on code when another kind is picked next, since no other preset touches it.
    if (rb == RB_VENDEDOR_ANALITICO)
        RB10->setChecked(true);
    ChDataVenda->setChecked(true);
    ChTipoNota->setChecked(true);
}
