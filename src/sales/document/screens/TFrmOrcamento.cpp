#include "sales/document/screens/TFrmOrcamento.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/TextosPrincipal.h"
#include "core/Transaction.h"
#include "finance/titles/screens/CamposTitulo.h"
#include "sales/document/logic/ConsultasVenda.h"
#include "sales/document/logic/EdicaoVenda.h"
#include "sales/document/logic/NumeracaoVenda.h"
#include "sales/document/screens/PainelItensVenda.h"
#include "sales/presale/logic/PreVenda.h"
#include "sales/common/logic/SenhaVenda.h"
#include "ui/FormHelpers.h"
#include "ui/ListaConsulta.h"
#include "ui/RegistroTelas.h"
#include "ui/Tela.h"
#include "ui/TFrmPesquisa.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlField>
#include <QSqlRecord>
#include <QTimer>
#include <QVBoxLayout>

using namespace Venda;

namespace {

const QString DicaCliente = QStringLiteral("Presione F8 para localizar o cliente");

// The columns of the header fields.
namespace Col {
const QString Codigo = QStringLiteral("CODORCAMENTO");
const QString Data = QStringLiteral("DATA");
const QString Cliente = QStringLiteral("CODCLIENTE");
const QString Fornecedor = QStringLiteral("CODFORNCEC");
const QString Vendedor = QStringLiteral("CODVENDEDOR");
const QString Transacao = QStringLiteral("CODDOCUMENTO");
const QString Plano = QStringLiteral("CODVENDA");
const QString NumDoc = QStringLiteral("NUM_DOC");
const QString PreVenda = QStringLiteral("PAF_DOC_PV");
const QString Cfop = QStringLiteral("CFOP");
const QString Obs = QStringLiteral("OBS");
const QString Empresa = QStringLiteral("CODEMPRESA");
const QString Transportadora = QStringLiteral("CODTRANSPORT");
const QString Status = QStringLiteral("STATUS");
const QString Vencimento = QStringLiteral("DTPRIPARCELA");
} // namespace Col

void selecionaDado(QComboBox *c, const QVariant &v)
{
    c->setCurrentIndex(v.isNull() || !v.isValid() ? -1 : c->findData(v.toString().trimmed()));
}

QString textoDoValor(const QVariant &v)
{
    return v.isNull() || !v.isValid() ? QString() : v.toString().trimmed();
}

} // namespace

TFrmOrcamento::TFrmOrcamento(QWidget *parent)
    : TFrmDocumentoBase({Venda::definicao(), CodigoTela, QStringLiteral("VENDRAL  -  Lançamento de Vendas")}, parent),
      m_edicao(std::make_unique<Venda::EdicaoVenda>(DM->IBDatabase1(), &Venda::ambienteDaSessao))
{
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
                   & ~(Qt::WindowContextHelpButtonHint | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint));
    montaTela();
    bloqueia();
}

void TFrmOrcamento::montaTela()
{
    auto edit = [this](const QString &coluna, const char *nome, const QString &rotulo, bool leitura = false) {
        Campo &c = campo(coluna, QString::fromLatin1(nome), rotulo);
        if (leitura)
            c.somenteLeitura();
        c.edit->installEventFilter(this);
        return c.edit;
    };
    DBEdit2 = edit(Col::Codigo, "DBEdit2", QStringLiteral("Controle"), true);
    DBEdit3 = edit(Col::Data, "DBEdit3", QStringLiteral("Data"));
    m_campoCliente = &campo(Col::Cliente, QStringLiteral("DBEditCli"), QStringLiteral("Código cliente"));
    DBEditCli = m_campoCliente->edit;
    DBEditCli->installEventFilter(this);
    DBEditCodVendedor = edit(Col::Vendedor, "DBEditCodVendedor", QStringLiteral("Cod. Vendedor"));
    DBEdit5 = edit(Col::Transacao, "DBEdit5", QStringLiteral("Transação"));
    DBEdit6 = edit(Col::Plano, "DBEdit6", QStringLiteral("Plano"));
    DBEdit11 = edit(Col::NumDoc, "DBEdit11", QStringLiteral("Documento"));
    DBEditCFOP = edit(Col::Cfop, "DBEditCFOP", QStringLiteral("CFOP"));
    DBEditEntradaSaida = edit(QStringLiteral("ENTRADA_SAIDA"), "DBEditEntradaSaida", QStringLiteral("Entrada/Saída"));
    DBEditVenc = edit(Col::Vencimento, "DBEditVenc", QStringLiteral("1º Vencimento"));
    DBEdit34 = edit(Col::PreVenda, "DBEdit34", QStringLiteral("Pré-Venda"), true);
    DBEdit39 = edit(QStringLiteral("PAF_CCF"), "DBEdit39", QStringLiteral("CCF"), true);
    DBEHora = edit(QStringLiteral("HORAVENDA"), "DBEHora", QStringLiteral("Hora"), true);
    DBEdit12 = edit(QStringLiteral("TAXAJUROS"), "DBEdit12", QStringLiteral("Juros %"));
    DBEdit10 = campo(QStringLiteral("VALORINICIAL"), QStringLiteral("DBEdit10"), QStringLiteral("Sub-Total"))
                   .somenteLeitura()
                   .decimais(2)
                   .edit;
    DBEdit25 = campo(QStringLiteral("DESCONTO"), QStringLiteral("DBEdit25"), QStringLiteral("Desconto")).decimais(2).edit;
    DBEdit26 = campo(QStringLiteral("VALORTOTAL"), QStringLiteral("DBEdit26"), QStringLiteral("Total"))
                   .somenteLeitura()
                   .decimais(2)
                   .edit;
    DBEdit11->setMaxLength(10);
    DBEdit3->setMaxLength(10);
    DBEditVenc->hide();
    DBEdit12->hide();
    DBEdit2->setToolTip(QStringLiteral("Controle Automático"));
    DBEdit33 = Form::edit(QStringLiteral("DBEdit33"), this);
    DBEdit33->setReadOnly(true);
    DBLookupCliente = Form::edit(QStringLiteral("DBLookupCliente"), this);
    DBLookupCliente->setReadOnly(true);
    DBLookupCliente->setToolTip(DicaCliente);
    DBLookupCliente->installEventFilter(this);

    auto combo = [this](const char *nome) {
        auto *c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(nome));
        c->setMinimumContentsLength(3);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->installEventFilter(this);
        return c;
    };
    DBLookupVendedor = combo("DBLookupVendedor");
    DBLookupComboBox3 = combo("DBLookupComboBox3");
    DBLookupComboBox4 = combo("DBLookupComboBox4");
    DBLookupComboBox1 = combo("DBLookupComboBox1");
    DBLookupFilial = combo("DBLookupFilial");
    DBLookupComboBox5 = combo("DBLookupComboBox5");
    DBLookupTransPortadora = combo("DBLookupTransPortadora");
    DBComboBox1 = combo("DBComboBox1");
    DBComboBox1->setEnabled(false);

    connect(DBLookupVendedor, &QComboBox::activated, this, [this] {
        define(Col::Vendedor, DBLookupVendedor->currentData().toInt());
    });
    connect(DBLookupComboBox3, &QComboBox::activated, this,
            [this] { transacaoSaiu(DBLookupComboBox3->currentData().toString()); });
    connect(DBLookupComboBox4, &QComboBox::activated, this, [this] {
        define(Col::Plano, DBLookupComboBox4->currentData().toInt());
        planoSaiu();
    });
    connect(DBLookupComboBox1, &QComboBox::activated, this, [this] {
        define(Col::Cfop, DBLookupComboBox1->currentData().toString());
        cfopEscolhido();
    });
    connect(DBLookupFilial, &QComboBox::activated, this, [this] {
        define(Col::Empresa, DBLookupFilial->currentData().toInt());
        foca(DBEdit5);
    });
    connect(DBLookupComboBox5, &QComboBox::activated, this, [this] {
        define(Col::Fornecedor, DBLookupComboBox5->currentData().toInt());
        if (EmitenteTransacao == QLatin1String("FORNECEDOR"))
            DBEditCli->setText(DBLookupComboBox5->currentData().toString());
    });
    connect(DBLookupTransPortadora, &QComboBox::activated, this,
            [this] { define(Col::Transportadora, DBLookupTransPortadora->currentData().toInt()); });

    // Checks as each field is left (after the base stored what was typed).
    connect(DBEdit3, &QLineEdit::editingFinished, this, [this] { dataSaiu(); });
    connect(DBEdit5, &QLineEdit::editingFinished, this, [this] { transacaoSaiu(DBEdit5->text().trimmed()); });
    connect(DBEdit6, &QLineEdit::editingFinished, this, [this] { planoSaiu(); });
    connect(DBEditCli, &QLineEdit::editingFinished, this, [this] { clienteSaiu(); });
    connect(DBEditCodVendedor, &QLineEdit::editingFinished, this, [this] { vendedorSaiu(); });
    connect(DBEditCFOP, &QLineEdit::editingFinished, this, [this] { cfopSaiu(); });
    connect(DBEdit11, &QLineEdit::editingFinished, this, [this] { numeroSaiu(); });

    // The lines: the line being entered and the grid of the stored lines.
    Itens = new PainelItensVenda(*this, *m_edicao);
    GroupBox2 = Itens->GroupBox2;
    BtnLancaItem = Itens->BtnLancaItem;
    BtnDevolveItem = Itens->BtnDevolveItem;
    BtnLancaItens = Itens->BtnLancaItens;
    DBEdit19 = Itens->DBEdit19;
    DBEdit18 = Itens->DBEdit18;
    DBEdit20 = Itens->DBEdit20;
    DBEdit21 = Itens->DBEdit21;
    DBEdit22 = Itens->DBEdit22;
    DBEdit1 = Itens->DBEdit1;
    DBEdit30 = Itens->DBEdit30;
    DBEditCFOPITEM = Itens->DBEditCFOPITEM;
    DBEdit31 = Itens->DBEdit31;
    DBEdit32 = Itens->DBEdit32;
    DBComboBoxCor = Itens->DBComboBoxCor;
    ExcluirItem = Itens->ExcluirItem;

    // The base's buttons under this screen's captions and keys.
    for (QPushButton *b : {BtnNovo, BtnGravar, BtnFechar, BtnIncluirItem, BtnExcluirItem})
        b->disconnect(this);
    BtnIncluirItem->hide();
    BtnExcluirItem->hide();
    BtnNovo->setText(QStringLiteral("&Novo F12"));
    setTag(BtnNovo, 2);
    BtnGravar->setText(QStringLiteral("&Gravar F2"));
    setTag(BtnGravar, 3);
    BtnFechar->setText(QStringLiteral("&Fechar F9"));
    connect(BtnNovo, &QPushButton::clicked, this, [this] { BtnNovoClick(); });
    connect(BtnGravar, &QPushButton::clicked, this, [this] { BtnGravarClick(); });
    connect(BtnFechar, &QPushButton::clicked, this, [this] { BtnFecharClick(); });

    auto botao = [this](const char *nome, const QString &texto, int tag, std::function<void()> acao) {
        QPushButton *b = Form::botao(QString::fromLatin1(nome), texto, tag, this);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, std::move(acao));
        return b;
    };
    BtnEditar = botao("BtnEditar", QStringLiteral("E&ditar"), 4, [this] { BtnEditarClick(); });
    BtnExcluir = botao("BtnExcluir", QStringLiteral("&Excluir (F4)"), 7, [this] { BtnExcluirClick(); });
    BtnImprimir = botao("BtnImprimir", QStringLiteral("&Imprimir F5"), 8, [this] { BtnImprimirClick(); });
    BtnImprimir->setToolTip(QStringLiteral("Imprime somente transações NF por formulário contínuo"));
    BitBtn12 = botao("BitBtn12", QStringLiteral("Lista por Controle F3"), 6, [this] { BitBtn12Click(); });
    BitBtn11 = botao("BitBtn11", QStringLiteral("Lista Documento F6"), 6, [this] { BitBtn11Click(); });
    BTNPREVENDA = botao("BTNPREVENDA", QStringLiteral("Lista Pré Venda  F11"), 6, [this] { BTNPREVENDAClick(); });
    BtnGerarParc = botao("BtnGerarParc", QStringLiteral("Parcela F7"), 10, [this] { BtnGerarParcClick(); });
    BtnVenda = botao("BtnVenda", QStringLiteral("Funcionários"), 11,
                     [this] { abreCadastro(QStringLiteral("TFrmFuncionarios"), 0, true); });
    BtnCliente = botao("BtnCliente", QStringLiteral("Cliente"), 12,
                       [this] { abreCadastro(QStringLiteral("TFrmCadCliente"), 12, true); });
    BtnLocalizaVendasNaoPaga = botao("BtnLocalizaVendasNaoPaga", QStringLiteral("Lista Situação Não PG."), 13,
                                     [this] { PesquisaVendasNaoPagas(); });
    BtnOBS = botao("BtnOBS", QStringLiteral("Observações"), 14, [this] { BtnOBSClick(); });
    BtnProdutos = botao("BtnProdutos", QStringLiteral("Produtos"), 15,
                        [this] { abreCadastro(QStringLiteral("TFrmProdutos"), 15, false); });
    BtnProposta = botao("BtnProposta", QStringLiteral("&Proposta"), 16, [this] { BtnPropostaClick(); });
    ImageNFETXT = botao("ImageNFETXT", QStringLiteral("NF-e &TXT"), 0, [this] { ImageNFETXTClick(); });
    ImageNFETXT->setToolTip(QStringLiteral("Nota Fiscal Eletrônica modelo 55 Série 1"));
    LblEmissaoNota = new QLabel(QStringLiteral("Emissão Nota Fiscal"), this);
    LblEmissaoNota->setAlignment(Qt::AlignHCenter);
    const Form::Navegacao nav = Form::navegacao(this, [this](QPushButton *b) { navega(b); });
    BarraNavegacao = nav.barra;
    BtnPrimeiro = nav.primeiro;
    BtnAnterior = nav.anterior;
    BtnProximo = nav.proximo;
    BtnUltimo = nav.ultimo;

    PanelMensagem = Form::painelMensagem(QStringLiteral("PanelMensagem"), this);

    const Form::Observacoes obs = Form::observacoes(
        QStringLiteral("BitBtn14"), this, QStringLiteral("ORCAMENTO"), Col::Obs,
        [this](const QString &t) { define(Col::Obs, t); }, BtnGravar);
    GroupBoxObs = obs.grupo;
    DBMemo1 = obs.memo;
    BitBtn14 = obs.fechar;

    // ---- layout
    LblCliente = Form::rotulo(QStringLiteral("Código cliente"), Cabecalho, QStringLiteral("LblCliente"));
    LblNomeCliente = Form::rotulo(QStringLiteral("Nome cliente"), Cabecalho, QStringLiteral("LblNomeCliente"));
    LblCodVendedor = Form::rotulo(QStringLiteral("Cod. Vendedor"), Cabecalho, QStringLiteral("LblCodVendedor"));
    LblVendedor = Form::rotulo(QStringLiteral("Vendedor"), Cabecalho, QStringLiteral("LblVendedor"));
    LblCFOP = Form::rotulo(QStringLiteral("CFOP"), Cabecalho, QStringLiteral("LblCFOP"));
    LblEntradaSaida = Form::rotulo(QStringLiteral("Entrada/Saída"), Cabecalho, QStringLiteral("LblEntradaSaida"));
    LblTransportadora =
        Form::rotulo(QStringLiteral("Transportadora"), Cabecalho, QStringLiteral("LblTransportadora"));
    auto *g = new QGridLayout(Cabecalho);
    g->setContentsMargins(0, 0, 0, 0);
    auto par = [this](QWidget *a, QWidget *b) {
        auto *w = new QWidget(Cabecalho);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(3);
        h->addWidget(a);
        h->addWidget(b, 1);
        return w;
    };
    auto rot = [this](const QString &t) { return Form::rotulo(t, Cabecalho); };
    // The code and number fields keep the width of what they hold: the
    // look-ups beside them give way when the screen is narrow.
    auto largura = [](QLineEdit *e, const char *modelo) {
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString::fromLatin1(modelo)) + 12);
    };
    for (QLineEdit *e : {DBEdit2, DBEditCli, DBEdit5, DBEdit34})
        largura(e, "0000000");
    for (QLineEdit *e : {DBEditCodVendedor, DBEdit6, DBEditCFOP})
        largura(e, "00000");
    largura(DBEdit39, "000000");
    largura(DBEdit11, "000000000");
    largura(DBEHora, "00:00:00");
    for (QLineEdit *e : {DBEdit3, DBEditEntradaSaida})
        largura(e, "00/00/0000");
    largura(DBEdit33, "0,00000");
    DBLookupCliente->setMinimumWidth(80);
    // Row 0: control, date, time, company, situation.
    g->addWidget(rot(QStringLiteral("Controle")), 0, 0);
    g->addWidget(DBEdit2, 0, 1);
    g->addWidget(rot(QStringLiteral("Data")), 0, 2);
    g->addWidget(par(DBEdit3, DBEHora), 0, 3);
    g->addWidget(rot(QStringLiteral("Empresa")), 0, 4);
    g->addWidget(DBLookupFilial, 0, 5);
    g->addWidget(rot(QStringLiteral("Situação")), 0, 6);
    g->addWidget(DBComboBox1, 0, 7);
    // Row 1: client (or supplier) and seller (or entry date and carrier).
    g->addWidget(LblCliente, 1, 0);
    g->addWidget(DBEditCli, 1, 1);
    g->addWidget(LblNomeCliente, 1, 2);
    g->addWidget(par(DBLookupCliente, DBLookupComboBox5), 1, 3, 1, 3);
    g->addWidget(LblCodVendedor, 1, 6);
    g->addWidget(par(DBEditCodVendedor, DBEditEntradaSaida), 1, 7);
    g->addWidget(LblVendedor, 2, 6);
    g->addWidget(par(DBLookupVendedor, DBLookupTransPortadora), 2, 7);
    g->addWidget(LblEntradaSaida, 1, 6);
    g->addWidget(LblTransportadora, 2, 6);
    // Row 2: transaction and plan.
    g->addWidget(rot(QStringLiteral("Transação")), 2, 0);
    g->addWidget(DBEdit5, 2, 1);
    g->addWidget(DBLookupComboBox3, 2, 2, 1, 2);
    g->addWidget(rot(QStringLiteral("Plano")), 2, 4);
    g->addWidget(par(DBEdit6, DBLookupComboBox4), 2, 5);
    // Row 3: number, pre-sale, coupon, factor, CFOP.
    g->addWidget(rot(QStringLiteral("Documento")), 3, 0);
    g->addWidget(DBEdit11, 3, 1);
    g->addWidget(rot(QStringLiteral("PV / CCF")), 3, 2);
    g->addWidget(par(DBEdit34, DBEdit39), 3, 3);
    g->addWidget(rot(QStringLiteral("Fator Index")), 3, 4);
    g->addWidget(DBEdit33, 3, 5, Qt::AlignLeft);
    g->addWidget(LblCFOP, 3, 6);
    g->addWidget(par(DBEditCFOP, DBLookupComboBox1), 3, 7);
    g->setHorizontalSpacing(3);
    g->setColumnStretch(3, 2);
    g->setColumnStretch(5, 1);
    g->setColumnStretch(7, 2);
    auto *grupo = new QGroupBox(QStringLiteral("Venda"), this);
    grupo->setObjectName(QStringLiteral("GroupBox1"));
    Cabecalho->setParent(grupo);
    auto *lg = new QVBoxLayout(grupo);
    lg->setContentsMargins(4, 4, 4, 4);
    lg->addWidget(Cabecalho);

    auto *totais = new QWidget(this);
    auto *lt = new QHBoxLayout(totais);
    lt->setContentsMargins(0, 0, 0, 0);
    LabelDESC = new QLabel(QStringLiteral("%"), totais);
    LabelDESC->setObjectName(QStringLiteral("LabelDESC"));
    lt->addStretch(1);
    for (auto [r, e] : {std::pair{QStringLiteral("Sub-Total"), DBEdit10}, std::pair{QStringLiteral("Desconto"), DBEdit25}}) {
        lt->addWidget(Form::rotulo(r, totais));
        largura(e, "000.000.000,00");
        lt->addWidget(e);
    }
    lt->addWidget(LabelDESC);
    lt->addWidget(Form::rotulo(QStringLiteral("Total"), totais));
    largura(DBEdit26, "000.000.000,00");
    lt->addWidget(DBEdit26);
    montaGravacao(lt);

    auto *botoes = Form::painelBotoes(QStringLiteral("PanelBotoes"), true,
                                      {BtnNovo, BtnGravar, BtnEditar, BtnExcluir, BtnImprimir, BitBtn12, BitBtn11,
                                       BTNPREVENDA, BtnGerarParc, BtnLocalizaVendasNaoPaga, BtnOBS, BtnProposta,
                                       BtnCliente, BtnProdutos, BtnVenda, BtnFechar},
                                      this);
    botoes->setMaximumWidth(150);
    GroupBoxObs->setMaximumWidth(150);
    LblEmissaoNota->setMaximumWidth(150);
    ImageNFETXT->setMaximumWidth(150);
    auto *direita = new QVBoxLayout;
    direita->addWidget(BarraNavegacao);
    direita->addWidget(botoes, 1);
    direita->addWidget(LblEmissaoNota);
    direita->addWidget(ImageNFETXT);
    direita->addWidget(GroupBoxObs, 1);

    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(grupo);
    esquerda->addWidget(Itens, 1);
    esquerda->addWidget(totais);
    auto *meio = new QHBoxLayout;
    meio->addLayout(esquerda, 1);
    meio->addLayout(direita);
    // Everything but the instalment panel, which covers it (and locks it)
    // while it is open.
    Conteudo = new QWidget(this);
    Conteudo->setObjectName(QStringLiteral("Conteudo"));
    auto *principal = new QVBoxLayout(Conteudo);
    principal->setContentsMargins(6, 6, 6, 6);
    principal->addLayout(meio, 1);
    ProgressBar1 = new QProgressBar(Conteudo);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 17);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setMaximumWidth(150);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(PanelMensagem, 1);
    rodape->addWidget(ProgressBar1);
    principal->addLayout(rodape);
    auto *tela = new QVBoxLayout(this);
    tela->setContentsMargins(0, 0, 0, 0);
    tela->addWidget(Conteudo);

    // The header in the order the fields lead to each other: the date, the
    // company, the transaction, its number, the client (or supplier), the
    // seller, the CFOP and last the plan, whose lookup sends the focus to the
    // bar code; then the line, the discount and the down payment.
    QWidget *ordem[] = {DBEdit3,           DBLookupFilial,    DBEdit5,          DBLookupComboBox3,
                        DBEdit11,          DBEditCli,         DBLookupComboBox5, DBEditCodVendedor,
                        DBEditEntradaSaida, DBLookupVendedor, DBLookupTransPortadora, DBEditCFOP,
                        DBLookupComboBox1, DBEdit6,           DBLookupComboBox4, DBEdit19,
                        DBEdit18,          DBEdit20,          DBEdit1,          DBEdit30,
                        DBEditCFOPITEM,    DBEdit21,          BtnLancaItens,    DBEdit25,
                        DBEdit35};
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit2, DBEdit33, DBEdit34, DBEdit39, DBEHora, DBEdit10,
                                                        DBEdit26, DBLookupCliente})
        w->setFocusPolicy(Qt::NoFocus);
    // Read-only fields look it: their face is the window's, not the white of
    // a field to type in (kept as their state changes).
    for (QLineEdit *e : findChildren<QLineEdit *>()) {
        e->installEventFilter(this);
        aparenciaLeitura(e);
    }
    layoutEmitente();
    resize(1010, 700);
}

void TFrmOrcamento::aparenciaLeitura(QLineEdit *e)
{
    if (!e->isReadOnly()) {
        e->setPalette(QPalette());
        return;
    }
    QPalette p = e->palette();
    for (auto grupo : {QPalette::Active, QPalette::Inactive})
        p.setColor(grupo, QPalette::Base, p.color(grupo, QPalette::Window));
    e->setPalette(p);
}

void TFrmOrcamento::carregaListas()
{
    using ListaConsulta::liga;
    const ListaConsulta::Opcoes o{.chave = ListaConsulta::Chave::Texto};
    ListaConsulta::atualiza({liga(DBLookupFilial, Listas::empresas(), o),
                             liga(DBLookupVendedor, Listas::funcionarios(), o),
                             liga(DBLookupComboBox3, Listas::transacoesDeVenda(), o),
                             liga(DBLookupComboBox4, Listas::tiposVenda(Listas::Ordem::Codigo), o),
                             liga(DBLookupComboBox1, Listas::cfops(QStringLiteral("S")), o),
                             liga(DBLookupComboBox5, Listas::fornecedores(Listas::NomeFornecedor::RazaoSocial), o),
                             liga(DBLookupTransPortadora, Listas::transportadoras(), o)},
                            this);
}

void TFrmOrcamento::showEvent(QShowEvent *event)
{
    TFrmDocumentoBase::showEvent(event);
    if (m_mostrada)
        return;
    m_mostrada = true;
    LabelDESC->setText(QStringLiteral("%"));
    EstoqueTransacao.clear();
    EstoqueTransacaoAnterior.clear();
    CodTransacao.clear();
    CodTransacaoAnterior.clear();
    SiglaTransacao.clear();
    PrecoTransacao.clear();
    QtdItensTransacao = 0;
    FatorPlano = 1;
    FatorCabecalho = 0;
    FatorEscolhido = 0;
    NumeroPreVendaProposto.clear();
    NumeroNotaProposto.clear();
    DBEdit25->setToolTip(DM->parametro(QStringLiteral("NAOIMPRIMIR")).toString().trimmed() == QLatin1String("P")
                             ? QStringLiteral("Desconto em %(Percentual): informe a %, e o mesmo transforma em R$")
                             : QStringLiteral("Desconto em R$(Valor): informe o R$, tomando como base a % do Parametro."));
    carregaListas();
    bloqueia();
    const QVariant inicial = property("CodOrcamentoInicial");
    std::optional<int> cod;
    try {
        cod = inicial.isValid() ? std::optional<int>(inicial.toInt()) : UltimaVenda(DM->IBDatabase1());
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
    }
    if (cod)
        abreVenda(*cod);
    if (!inicial.isValid() && textosPrincipal().NovoRegistroAutomatico)
        QTimer::singleShot(0, this, [this] { BtnNovoClick(); });
}

int TFrmOrcamento::codOrcamento() const
{
    const QVariant c = documento().chave();
    return c.isNull() || !c.isValid() ? 0 : c.toInt();
}

TFrmOrcamento::~TFrmOrcamento() = default;

void TFrmOrcamento::BtnLancaItemClick()
{
    Itens->lanca();
}

void TFrmOrcamento::BtnDevolveItemClick()
{
    Itens->devolve();
}

void TFrmOrcamento::PesquisaProdutoVenda()
{
    Itens->PesquisaProdutoVenda();
}

// A refusal of the sale being edited: its message, then the focus on the
// field it names once the focus change in progress is over.
void TFrmOrcamento::mostraRecusa(const Recusa &r)
{
    Recusa mensagem = r;
    mensagem.campo.clear();
    Tela::mostra(mensagem, this);
    if (!r.campo.isEmpty())
        if (QWidget *w = findChild<QWidget *>(r.campo))
            foca(w);
}

bool TFrmOrcamento::linhaEmInsercao() const
{
    return m_edicao->emInsercao();
}

bool TFrmOrcamento::abreVenda(int codigo)
{
    m_edicao->esqueceLeituras();
    if (!abre(codigo))
        return false;
    m_inserindo = false;
    bloqueia();
    mostraVenda();
    return true;
}

void TFrmOrcamento::mostraVenda()
{
    const Documento &d = documento();
    selecionaDado(DBLookupFilial, d.valor(Col::Empresa));
    selecionaDado(DBLookupVendedor, d.valor(Col::Vendedor));
    selecionaDado(DBLookupComboBox3, d.valor(Col::Transacao));
    selecionaDado(DBLookupComboBox4, d.valor(Col::Plano));
    selecionaDado(DBLookupComboBox1, d.valor(Col::Cfop));
    selecionaDado(DBLookupComboBox5, d.valor(Col::Fornecedor));
    selecionaDado(DBLookupTransPortadora, d.valor(Col::Transportadora));
    DBComboBox1->clear();
    DBComboBox1->addItem(textoDoValor(d.valor(Col::Status)));
    GrdItens->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    GrdItens->setColumnWidth(0, GrdItens->fontMetrics().horizontalAdvance(QStringLiteral("0000000000000")) + 16);
    for (auto [coluna, largura] : {std::pair{1, 80}, std::pair{3, 50}, std::pair{4, 45}, std::pair{5, 45},
                                   std::pair{6, 85}, std::pair{7, 90}, std::pair{8, 60}})
        GrdItens->setColumnWidth(coluna, largura);
    {
        const QSignalBlocker b(DBMemo1);
        DBMemo1->setPlainText(d.valor(Col::Obs).toString());
    }
    try {
        const QSqlDatabase db = DM->IBDatabase1();
        const std::optional<Transacao> t = Venda::leTransacao(db, d.valor(Col::Transacao).toInt());
        leTransacao(t);
        const std::optional<Plano> p = lePlano(db, d.valor(Col::Plano).toInt());
        FatorPlano = p ? p->fator : 1;
        DBEdit33->setText(QLocale().toString(FatorPlano, 'f', 4));
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
    }
    mostraNomes();
}

void TFrmOrcamento::mostraNomes()
{
    const Documento &d = documento();
    QString nome;
    try {
        if (const auto c = leCliente(DM->IBDatabase1(), d.valor(Col::Cliente).toInt()))
            nome = c->nome;
    } catch (const DbError &) {
    }
    DBLookupCliente->setText(nome);
}

// The state texts of transaction `t` and the controls that depend on it.
void TFrmOrcamento::leTransacao(const std::optional<Transacao> &t)
{
    EstoqueTransacao = t ? t->estoque : QString();
    CodTransacao = t ? QString::number(t->codigo) : QString();
    SiglaTransacao = t ? t->sigla : QString();
    PrecoTransacao = t ? t->preco : QString();
    EmitenteTransacao = t ? t->emitente : QString();
    QtdItensTransacao = t ? t->qtdItens : 0;
    const bool nota = SiglaTransacao == Sigla::NotaFiscal;
    for (QWidget *w : std::initializer_list<QWidget *>{LblCFOP, DBEditCFOP, DBLookupComboBox1})
        w->setVisible(nota);
    layoutEmitente();
    Itens->mostraContagem();
}

// The supplier layout: a transaction of another effect than exit and
// quotation issued by the supplier shows the supplier, carrier and entry
// date in place of the client and seller.
void TFrmOrcamento::layoutEmitente()
{
    bool fornecedor;
    if (EstoqueTransacao == Efeito::Saida || EstoqueTransacao == Efeito::Orcamento || EstoqueTransacao.isEmpty())
        fornecedor = false;
    else if (EmitenteTransacao == QLatin1String("FORNECEDOR"))
        fornecedor = true;
    else
        return;
    DBLookupCliente->setVisible(!fornecedor);
    DBLookupVendedor->setVisible(!fornecedor);
    DBEditCodVendedor->setVisible(!fornecedor);
    LblCodVendedor->setVisible(!fornecedor);
    LblVendedor->setVisible(!fornecedor);
    DBLookupComboBox5->setVisible(fornecedor);
    DBLookupTransPortadora->setVisible(fornecedor);
    DBEditEntradaSaida->setVisible(fornecedor);
    LblEntradaSaida->setVisible(fornecedor);
    LblTransportadora->setVisible(fornecedor);
    LblCliente->setText(fornecedor ? QStringLiteral("Cód.For:") : QStringLiteral("Código cliente"));
    LblNomeCliente->setText(fornecedor ? QStringLiteral("Nome For:") : QStringLiteral("Nome cliente"));
    // The code field is bound to the supplier or to the client.
    DBEditCli->setProperty("Fornecedor", fornecedor);
    m_campoCliente->coluna = fornecedor ? Col::Fornecedor : Col::Cliente;
    DBEditCli->setText(textoDoValor(documento().valor(m_campoCliente->coluna)));
}

void TFrmOrcamento::define(const QString &coluna, const QVariant &valor)
{
    const QVariant atual = documento().valor(coluna);
    if (atual.isNull() == valor.isNull() && atual.toString() == valor.toString())
        return;
    doc().define(coluna, valor);
    mostraCampos();
}

void TFrmOrcamento::bloqueia()
{
    m_editando = false;
    for (QWidget *w : std::initializer_list<QWidget *>{
             DBEdit3, DBEditCli, DBEditCodVendedor, DBEdit5, DBEdit6, DBEdit11, DBEditCFOP, DBEditEntradaSaida,
             DBEdit25, DBLookupVendedor, DBLookupComboBox3, DBLookupComboBox4, DBLookupComboBox1, DBLookupFilial,
             DBLookupComboBox5, DBLookupTransPortadora, DBMemo1, BtnLancaItem, BtnDevolveItem, BtnLancaItens,
             DBEdit35})
        w->setEnabled(false);
    Itens->habilitaLinhas(false);
}

void TFrmOrcamento::libera()
{
    for (QWidget *w : std::initializer_list<QWidget *>{
             DBEdit3, DBEditCli, DBEditCodVendedor, DBEdit5, DBEdit6, DBEdit11, DBEditCFOP, DBEditEntradaSaida,
             DBEdit25, DBLookupVendedor, DBLookupComboBox3, DBLookupComboBox4, DBLookupComboBox1, DBLookupFilial,
             DBLookupComboBox5, DBLookupTransPortadora, DBMemo1, BtnLancaItem, BtnDevolveItem, BtnLancaItens,
             DBEdit35})
        w->setEnabled(true);
    GrdItens->setEnabled(true);
    Itens->habilitaLinhas(true);
}

void TFrmOrcamento::foca(QWidget *w)
{
    // After the focus change in progress. A field the focus comes back to
    // has its text selected, so what is typed (or scanned) next replaces it.
    QTimer::singleShot(0, w, [w] {
        w->setFocus(Qt::OtherFocusReason);
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->selectAll();
    });
}

bool TFrmOrcamento::recusaEmEdicao(QWidget *foco)
{
    if (!editando())
        return false;
    Dialogs::warning(GraveAntes, QString(), this);
    foca(foco);
    return true;
}

// ---- new document and editing ------------------------------------------------

Cabecalho TFrmOrcamento::cabecalhoNovo(int codigo, const Ambiente &a)
{
    return novoCabecalho(codigo, a);
}

bool TFrmOrcamento::aceitaTransacao(const Transacao &t)
{
    if (t.sigla != Sigla::CupomFiscal)
        return true;
    Dialogs::warning(QStringLiteral("As Transações com Sigla [CF] CUPOM FISCAL, \nnão pode ser Incluída, utilize "
                                    "módulo PDV. \nMude a Transação para outro documento !"),
                     QString(), this);
    return false;
}

void TFrmOrcamento::BtnNovoClick()
{
    NumeroPreVendaProposto.clear();
    NumeroNotaProposto.clear();
    EstoqueTransacaoAnterior.clear();
    CodTransacaoAnterior.clear();
    LabelDESC->setText(QStringLiteral("%"));
    if (recusaEmEdicao(DBEdit3))
        return;
    if (!VerificaPermissaoBotao(CodigoTela, 2))
        return;
    m_edicao->esqueceLeituras();
    if (!Tela::executa(this, [&] {
            const int chave = m_edicao->novaChave();
            m_novo = colunasCabecalho(cabecalhoNovo(chave, m_edicao->ambiente()));
        }))
        return;
    novo();
    m_novo.clear();
    m_inserindo = true;
    FatorCabecalho = 1;
    FatorEscolhido = 1;
    libera();
    mostraVenda();
    foca(DBEdit3);
}

void TFrmOrcamento::BtnEditarClick()
{
    if (!VerificaPermissaoBotao(CodigoTela, 4))
        return;
    LabelDESC->setText(QStringLiteral("%"));
    FatorCabecalho = FatorEscolhido = 1;
    EstoqueTransacaoAnterior.clear();
    CodTransacaoAnterior.clear();
    NumeroPreVendaProposto.clear();
    NumeroNotaProposto.clear();
    if (m_inserindo && SiglaTransacao == Sigla::NotaFiscal) {
        Dialogs::warning(QStringLiteral("As Transações com Sigla [NF] Nota Fiscal, \nnão podem ser Editadas, quando "
                                        "Inseridas."),
                         QString(), this);
        foca(BitBtn12);
        return;
    }
    if (SiglaTransacao == Sigla::NotaFiscal || SiglaTransacao == Sigla::CupomFiscal) {
        Dialogs::warning(
            QStringLiteral("As Transações com Sigla [NF] NOTA FISCAL, [CF] CUPOM FISCAL, \n"
                           "não podem ser editadas, em caso de NF Exclua ou realize      \n"
                           "procedimento de devolução de cliente. Para transação [CF],   \n"
                           "somente proceda com a transação devolução de cliente."),
            QString(), this);
        foca(BitBtn12);
        return;
    }
    if (codOrcamento() <= 0)
        return;
    try {
        const std::optional<Plano> p = lePlano(DM->IBDatabase1(), documento().valor(Col::Plano).toInt());
        FatorPlano = p ? p->fator : 1;
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    FatorCabecalho = FatorEscolhido = FatorPlano;
    define(QStringLiteral("QTDE_ITENS"), documento().linhas());
    libera();
    m_editando = true;
    foca(DBLookupFilial);
}

// ---- header fields ----------------------------------------------------------

bool TFrmOrcamento::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w)
        return TFrmDocumentoBase::eventFilter(watched, event);
    if (Itens && Itens->filtraLinha(w, event))
        return true;
    if (event->type() == QEvent::ReadOnlyChange) {
        if (auto *e = qobject_cast<QLineEdit *>(w))
            aparenciaLeitura(e);
    }
    if (auto *lista = qobject_cast<QComboBox *>(w)) {
        // A look-up with the focus shows it: its face turns light yellow.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            marcaFoco(lista, event->type() == QEvent::FocusIn);
        // Leaving the plan's lookup for the next field goes on to the bar code.
        if (event->type() == QEvent::FocusOut && w == DBLookupComboBox4
            && static_cast<QFocusEvent *>(event)->reason() == Qt::TabFocusReason && editando()
            && DBEdit19->isEnabled())
            foca(DBEdit19);
    }
    if (event->type() == QEvent::FocusIn) {
        entra(w);
    } else if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_F8 && (w == DBEditCli || w == DBLookupCliente)) {
            PesquisaCliente();
            return true;
        }
        if (k->key() == Qt::Key_F1 && w == DBEditVenc) {
            define(Col::Vencimento, Clock::today().addDays(30));
            return true;
        }
        // Enter moves on, in a field as in a closed look-up (never pressing a
        // button the focus is not on).
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            && (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w))) {
            focusNextChild();
            return true;
        }
    }
    return TFrmDocumentoBase::eventFilter(watched, event);
}

void TFrmOrcamento::entra(QWidget *w)
{
    if (w == DBEditCli || w == DBLookupCliente) {
        PanelMensagem->setText(DicaCliente);
    } else if (w == DBEdit5 || w == DBLookupComboBox3) {
        // The transaction in force when the field is entered.
        EstoqueTransacaoAnterior = EstoqueTransacao;
        CodTransacaoAnterior = CodTransacao;
    } else if (w == DBEditCFOP) {
        cfopEntrou();
    } else if (w == DBEdit11) {
        numeroEntrou();
    }
}

void TFrmOrcamento::dataSaiu()
{
    if (!editando())
        return;
    const QDate data = documento().valor(Col::Data).toDate();
    if (data.isValid())
        define(Col::Vencimento, data.addDays(30));
    FatorCabecalho = FatorPlano;
}

void TFrmOrcamento::transacaoSaiu(const QString &codigo)
{
    if (!editando() || m_saindo)
        return;
    std::optional<Transacao> t;
    try {
        bool ok = false;
        const int cod = codigo.toInt(&ok);
        if (ok)
            t = Venda::leTransacao(DM->IBDatabase1(), cod);
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    if (!t) {
        selecionaDado(DBLookupComboBox3, documento().valor(Col::Transacao));
        DBEdit5->setText(textoDoValor(documento().valor(Col::Transacao)));
        return;
    }
    if (QString::number(t->codigo) == CodTransacao && documento().valor(Col::Transacao).toInt() == t->codigo)
        return;
    // Lines whose stock moved by the previous effect keep their transaction.
    if (documento().linhas() > 0 && !CodTransacao.isEmpty() && t->estoque != EstoqueTransacao) {
        Dialogs::warning(Mensagem::TransacaoComItens, QString(), this);
        define(Col::Transacao, CodTransacao.toInt());
        selecionaDado(DBLookupComboBox3, CodTransacao);
        DBEdit5->setText(CodTransacao);
        foca(DBEdit5);
        return;
    }
    if (!aceitaTransacao(*t)) {
        define(Col::Transacao, CodTransacao.isEmpty() ? QVariant() : QVariant(CodTransacao.toInt()));
        selecionaDado(DBLookupComboBox3, CodTransacao);
        DBEdit5->setText(CodTransacao);
        foca(DBEdit5);
        return;
    }
    define(Col::Transacao, t->codigo);
    selecionaDado(DBLookupComboBox3, t->codigo);
    leTransacao(t);
    define(Col::Cfop, t->docCfop);
    aplicaCfopDoCliente();
    ListaConsulta::atualiza({ListaConsulta::liga(DBLookupComboBox1,
                                                 Listas::cfops(t->estoque == Efeito::Entrada ? QStringLiteral("E")
                                                                                             : QStringLiteral("S")),
                                                 {.chave = ListaConsulta::Chave::Texto})},
                            this);
    selecionaDado(DBLookupComboBox1, documento().valor(Col::Cfop));
    mostraNomes();
}

void TFrmOrcamento::planoSaiu()
{
    if (!editando())
        return;
    std::optional<Plano> p;
    try {
        p = lePlano(DM->IBDatabase1(), documento().valor(Col::Plano).toInt());
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    if (!p) {
        Dialogs::warning(QStringLiteral("Planos_: Código do Tipo de Venda não encontrado !"), QString(), this);
        foca(DBEdit6);
        return;
    }
    FatorPlano = FatorEscolhido = p->fator;
    DBEdit33->setText(QLocale().toString(FatorPlano, 'f', 4));
    selecionaDado(DBLookupComboBox4, p->numero);
}

void TFrmOrcamento::clienteSaiu()
{
    if (!editando())
        return;
    PanelMensagem->clear();
    if (DBEditCli->property("Fornecedor").toBool()) {
        // The supplier layout: the code field holds the supplier.
        selecionaDado(DBLookupComboBox5, documento().valor(Col::Fornecedor));
        return;
    }
    const int cliente = documento().valor(Col::Cliente).toInt();
    try {
        for (const QString &aviso : AvisosDebito(DM->IBDatabase1(), cliente))
            Dialogs::warning(aviso, QString(), this);
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
    }
    mostraNomes();
    if (!clientePrazo())
        return;
    aplicaCfopDoCliente();
}

// A term sale needs a client who is not a defaulter.
bool TFrmOrcamento::clientePrazo()
{
    const int cliente = documento().valor(Col::Cliente).toInt();
    try {
        QSqlDatabase db = DM->IBDatabase1();
        const std::optional<Transacao> t = Venda::leTransacao(db, documento().valor(Col::Transacao).toInt());
        if (!t || t->formaPagamento.trimmed() != QLatin1String("PRAZO"))
            return true;
        if (cliente <= 0) {
            Dialogs::warning(Mensagem::PrazoSemCliente, QString(), this);
            foca(DBEditCli);
            return false;
        }
        Transaction tx(db);
        if (clienteInadimplente(tx, cliente)) {
            tx.rollback();
            Dialogs::warning(Mensagem::ClienteComRestricao, QString(), this);
            abreInadimplentes(cliente);
            foca(DBEditCli);
            return false;
        }
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return false;
    }
    return true;
}

// The defaulters register, read-only, on the client's row.
void TFrmOrcamento::abreInadimplentes(int cliente)
{
    // The register shows only navigation, print and close, on the client's
    // first row.
    RegistroTelas::abre(QStringLiteral("TFrmInadiplentes"), this, false, [cliente](QWidget *f) {
        QMetaObject::invokeMethod(f, "mostraSomenteConsulta", Q_ARG(int, cliente));
    });
}

void TFrmOrcamento::vendedorSaiu()
{
    if (!editando())
        return;
    const QVariant v = documento().valor(Col::Vendedor);
    selecionaDado(DBLookupVendedor, v);
    if (v.isNull() || DBLookupVendedor->currentIndex() < 0) {
        Dialogs::warning(Mensagem::SemVendedor, QString(), this);
        foca(DBEditCodVendedor);
    }
}

// The document's CFOP from the transaction's, for a client of another state.
void TFrmOrcamento::aplicaCfopDoCliente()
{
    try {
        QSqlDatabase db = DM->IBDatabase1();
        const std::optional<Transacao> t = Venda::leTransacao(db, documento().valor(Col::Transacao).toInt());
        if (!t)
            return;
        const std::optional<Cliente> c = leCliente(db, documento().valor(Col::Cliente).toInt());
        const QString uf = DM->parametro(QStringLiteral("CIDADE")).toString().trimmed();
        define(Col::Cfop, cfopDocumento(t->docCfop, uf, c ? c->uf.trimmed() : QString(), t->estoque));
        selecionaDado(DBLookupComboBox1, documento().valor(Col::Cfop));
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
    }
}

void TFrmOrcamento::cfopEntrou()
{
    if (editando())
        aplicaCfopDoCliente();
}

void TFrmOrcamento::cfopSaiu()
{
    if (!editando())
        return;
    const QString cfop = textoDoValor(documento().valor(Col::Cfop));
    const QString tipo = EstoqueTransacao == Efeito::Entrada ? QStringLiteral("E") : QStringLiteral("S");
    QVariant achou;
    try {
        achou = Sql::valor(DM->IBDatabase1(), QStringLiteral("SELECT 1 FROM CFOP WHERE CFO_CODI = ? AND CFO_TIPO = ?"),
                           {cfop, tipo});
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    if (!achou.isValid()) {
        Dialogs::warning(QStringLiteral("CFOP Não Compatível com a Transação!!"), QString(), this);
        foca(DBEditCFOP);
        return;
    }
    selecionaDado(DBLookupComboBox1, cfop);
    cfopEscolhido();
}

// A CFOP of "other" operations (second digit 9) names itself in the
// observations.
void TFrmOrcamento::cfopEscolhido()
{
    const QString cfop = textoDoValor(documento().valor(Col::Cfop));
    if (!cfopSemIcms(cfop))
        return;
    try {
        const QString desc = Sql::valor(DM->IBDatabase1(), QStringLiteral("SELECT CFO_DESC FROM CFOP WHERE CFO_CODI = ?"),
                                        {cfop})
                                 .toString()
                                 .trimmed();
        define(Col::Obs, observacaoCfop(desc));
        const QSignalBlocker b(DBMemo1);
        DBMemo1->setPlainText(documento().valor(Col::Obs).toString());
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
    }
}

// ---- numbering --------------------------------------------------------------

Venda::DocumentoVenda TFrmOrcamento::venda() const
{
    Venda::DocumentoVenda v = deDocumento(documento());
    v.numeroProposto =
        m_inserindo && !NumeroNotaProposto.isEmpty() && v.cabecalho.numDoc.trimmed() == NumeroNotaProposto;
    return v;
}

void TFrmOrcamento::numeroEntrou()
{
    DBEdit11->setReadOnly(!m_inserindo && SiglaTransacao == Sigla::NotaFiscal);
    if (!m_inserindo)
        return;
    try {
        const Ambiente a = ambienteDaSessao();
        const std::optional<Transacao> t =
            Venda::leTransacao(DM->IBDatabase1(), documento().valor(Col::Transacao).toInt());
        if (!t)
            return;
        if (t->sigla == Sigla::PreVenda || t->sigla == Sigla::Orcamento) {
            const int n = TomaNumeroPreVenda(a.contador);
            NumeroPreVendaProposto = QString::number(n);
            Venda::Cabecalho c;
            numeraPreVenda(c, n);
            define(Col::PreVenda, n);
            define(Col::NumDoc, c.numDoc);
        } else if (t->sigla == Sigla::NotaFiscal) {
            NumeroNotaProposto = QString::number(Venda::NumeroNotaProposto(a.contador));
            define(Col::NumDoc, NumeroNotaProposto);
        }
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
    }
}

void TFrmOrcamento::numeroSaiu()
{
    if (!m_inserindo)
        return;
    const DocumentoVenda v = venda();
    try {
        QSqlDatabase db = DM->IBDatabase1();
        const std::optional<Transacao> t = Venda::leTransacao(db, v.cabecalho.transacao);
        if (!t || (t->sigla != Sigla::PreVenda && t->sigla != Sigla::NotaFiscal))
            return;
        Venda::Cabecalho c = v.cabecalho;
        if (c.empresa <= 0)
            c.empresa = sessao().EditCoEmpresa.trimmed().toInt();
        Transaction tx(db);
        ConfereNumero(tx, c, *t);
        tx.rollback();
        if (t->sigla == Sigla::NotaFiscal && !NumeroNotaProposto.isEmpty()) {
            const QString numero = ConfirmaNumeroNota(db, sessao().EditCodUSU.trimmed().toInt(), NumeroNotaProposto,
                                                      c.numDoc.trimmed());
            define(Col::NumDoc, numero);
            if (numero != c.numDoc.trimmed())
                foca(DBEdit5);
        }
    } catch (const DbError &e) {
        // A number in use: the field keeps the focus to be corrected.
        Dialogs::warning(e.text(), QString(), this);
        foca(DBEdit11);
    }
}

// ---- searches and navigation -------------------------------------------------

void TFrmOrcamento::pesquisaPorNumero(int campo, const QString &prompt, const QString &naoAchou)
{
    if (recusaEmEdicao(DBEdit3))
        return;
    if (!VerificaPermissaoBotao(CodigoTela, 6))
        return;
    QString texto;
    if (!Dialogs::askText(prompt, texto, QStringLiteral("Pesquisa"), false, this))
        return;
    std::optional<int> cod;
    try {
        cod = LocalizaVenda(DM->IBDatabase1(), static_cast<CampoPesquisa>(campo), texto);
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    if (!cod) {
        Dialogs::show(naoAchou, QString(), this);
        return;
    }
    abreVenda(*cod);
}

void TFrmOrcamento::BitBtn12Click()
{
    pesquisaPorNumero(int(CampoPesquisa::Controle), QStringLiteral("Código do Controle_: "),
                      QStringLiteral("Movimento não encontrado!!"));
}

void TFrmOrcamento::BitBtn11Click()
{
    pesquisaPorNumero(int(CampoPesquisa::Documento), QStringLiteral("Número Documento_: "),
                      QStringLiteral("Movimento não encontrado!!"));
}

void TFrmOrcamento::BTNPREVENDAClick()
{
    pesquisaPorNumero(int(CampoPesquisa::PreVenda), QStringLiteral("Número PRÉ VENDA_: "),
                      QStringLiteral("Movimento de PRÉ VENDA não encontrado!!"));
}

void TFrmOrcamento::PesquisaVendasNaoPagas()
{
    if (!VerificaPermissaoBotao(CodigoTela, 13))
        return;
    if (recusaEmEdicao(DBEdit3))
        return;
    TFrmPesquisa *dlg = FrmPesquisa();
    dlg->setChaves(ChavesPesquisaCliente(), QStringLiteral("Nome"));
    dlg->setConsulta([](TFrmPesquisa &d) {
        const std::optional<ConsultaVenda> c = ConsultaVendasNaoPagas(d.chave(), d.texto());
        if (!c) {
            if (d.chave().isEmpty())
                Dialogs::show(QStringLiteral("Você não selecionou chave de pesquisa"), QString(), &d);
            return;
        }
        d.abreConsulta(c->sql, c->valores,
                       {{QStringLiteral("NUM_DOC"), QStringLiteral("Documento")},
                        {QStringLiteral("NOME_CLI"), QStringLiteral("Nome")},
                        {QStringLiteral("VALORINICIAL"), QStringLiteral("Valor")},
                        {QStringLiteral("STATUS"), QStringLiteral("Situação")},
                        {QStringLiteral("DATA"), QStringLiteral("Data")}});
    });
    if (dlg->exec() != QDialog::Accepted || dlg->resultadoVazio())
        return;
    const QVariant cod = dlg->registroEscolhido().value(QStringLiteral("CODORCAMENTO"));
    std::optional<int> achou;
    try {
        if (cod.isValid() && !cod.isNull())
            achou = LocalizaVenda(DM->IBDatabase1(), CampoPesquisa::Controle, cod.toString());
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    if (!achou) {
        Dialogs::show(QStringLiteral("Cliente não encontrado!"), QString(), this);
        return;
    }
    abreVenda(*achou);
}

void TFrmOrcamento::PesquisaCliente()
{
    if (!VerificaPermissaoBotao(CodigoTela, 6))
        return;
    const std::optional<int> cod = CamposTitulo::pesquisaCliente(this);
    if (!cod || !editando())
        return;
    define(Col::Cliente, *cod);
    DBEditCli->setText(QString::number(*cod));
    clienteSaiu();
}

void TFrmOrcamento::navega(QPushButton *botao)
{
    LabelDESC->setText(QStringLiteral("%"));
    if (!VerificaPermissaoBotao(CodigoTela, 1))
        return;
    if (recusaEmEdicao(DBEdit3))
        return;
    std::optional<int> destino;
    try {
        QSqlDatabase db = DM->IBDatabase1();
        const int atual = codOrcamento();
        if (botao == BtnPrimeiro)
            destino = PrimeiraVenda(db);
        else if (botao == BtnUltimo)
            destino = UltimaVenda(db);
        else if (botao == BtnAnterior)
            destino = VendaAnterior(db, atual);
        else
            destino = ProximaVenda(db, atual);
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    if (destino)
        abreVenda(*destino);
}

// ---- the remaining commands -------------------------------------------------

void TFrmOrcamento::BtnOBSClick()
{
    if (!VerificaPermissaoBotao(CodigoTela, 14))
        return;
    GroupBoxObs->show();
    DBMemo1->setEnabled(true);
    DBMemo1->setReadOnly(!editando());
    DBMemo1->setFocus();
}

void TFrmOrcamento::BtnPropostaClick()
{
    if (recusaEmEdicao(DBEdit3))
        return;
    if (!VerificaPermissaoBotao(CodigoTela, 16))
        return;
    const int cod = codOrcamento();
    RegistroTelas::abre(QStringLiteral("TFrmQrpProposta"), this, false,
                        [cod](QWidget *f) { f->setProperty("CodOrcamento", cod); });
}

void TFrmOrcamento::abreCadastro(const QString &classe, int tag, bool comPermissao)
{
    if (tag > 0 && !VerificaPermissaoBotao(CodigoTela, tag))
        return;
    RegistroTelas::abre(classe, this, comPermissao);
    // What the register changed shows in the look-ups and names.
    carregaListas();
    mostraVenda();
}

// ---- keys and closing ---------------------------------------------------------

void TFrmOrcamento::marcaFoco(QComboBox *lista, bool comFoco)
{
    if (!comFoco) {
        lista->setPalette(QPalette());
        return;
    }
    QPalette p = lista->palette();
    for (auto grupo : {QPalette::Active, QPalette::Inactive})
        for (auto papel : {QPalette::Button, QPalette::Base})
            p.setColor(grupo, papel, QColor(255, 255, 190));
    lista->setPalette(p);
}

void TFrmOrcamento::keyPressEvent(QKeyEvent *event)
{
    // Enter that reaches the screen (from a field that let it through, or
    // after the message it confirmed) moves to the next field: it never
    // presses a button the focus is not on.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    // The instalment panel covers the screen: the commands under it wait.
    if (Panel3 && Panel3->isVisible()) {
        if (event->key() == Qt::Key_Escape)
            return;
        QDialog::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Insert:
        BtnEditarClick();
        if (BtnLancaItens->isEnabled())
            BtnLancaItemClick();
        return;
    case Qt::Key_F2: BtnGravarClick(); return;
    case Qt::Key_F3: BitBtn12Click(); return;
    case Qt::Key_F4: BtnExcluirClick(); return;
    case Qt::Key_F5: BtnImprimirClick(); return;
    case Qt::Key_F6: BitBtn11Click(); return;
    case Qt::Key_F7: BtnGerarParcClick(); return;
    case Qt::Key_F9: BtnFecharClick(); return;
    case Qt::Key_F11: BTNPREVENDAClick(); return;
    case Qt::Key_F12: BtnNovoClick(); return;
    case Qt::Key_Escape: return; // the screen closes by "&Fechar F9" only
    default: break;
    }
    TFrmDocumentoBase::keyPressEvent(event);
}

bool TFrmOrcamento::temAlteracoes() const
{
    // The lines of a new document are stored as they are posted (their stock
    // moved): the document itself is still to be saved.
    return editando() && documento().linhas() > 0 && (documento().alterado() || m_inserindo);
}

// A document without lines goes without a question (a new one has nothing
// stored but its key; a stored one is deleted). Unsaved changes: "Gravar
// alterações da nota?" - Yes saves (and stays when the save is refused), No
// leaves them unsaved; a new document whose lines were posted is then left
// stored as it is, never saved, and the user is told to delete it.
bool TFrmOrcamento::fecha()
{
    EstoqueTransacaoAnterior.clear();
    CodTransacaoAnterior.clear();
    LabelDESC->setText(QStringLiteral("%"));
    GrdItens->confirma();
    const int cod = codOrcamento();
    if (cod > 0 && documento().linhas() == 0) {
        try {
            m_edicao->excluiSeSemLinhas(cod);
        } catch (const DbError &e) {
            Dialogs::warning(e.text(), QString(), this);
        }
        return true;
    }
    if (temAlteracoes()) {
        if (Dialogs::ask(QStringLiteral("Gravar alterações da nota?"), QStringLiteral("Dados Alterados"), false, this)) {
            BtnGravarClick();
            return !editando();
        }
        if (m_inserindo && documento().linhas() > 0)
            Dialogs::warning(
                QStringLiteral("O usuário optou por abandonar este movimento,  \n"
                               "o mesmo deve exluir este lançamento.           \n"
                               "Se caso não possuir senha com permissão para exclui/Cancelar,\n"
                               "exclua os itens do movimento e depois click em Fechar(F9).\n"
                               "Em caso de (NFe), (NF)->nota fiscal e (CF)->cupom fiscal, \n"
                               "Deve-se realizar o cancelamento e depois realizar a devolução."),
                QString(), this);
    }
    return true;
}

void TFrmOrcamento::BtnFecharClick()
{
    if (!fecha())
        return;
    m_fechando = true;
    close();
}

void TFrmOrcamento::closeEvent(QCloseEvent *event)
{
    if (!m_fechando && !fecha()) {
        event->ignore();
        return;
    }
    m_fechando = false;
    m_inserindo = false;
    m_editando = false;
    m_mostrada = false;
    // A line being entered goes with the screen: its fields losing the focus
    // as the window hides check nothing.
    Itens->cancelaLinha();
    TFrmDocumentoBase::closeEvent(event);
}
