#include "sales/document/screens/TFrmOrcamento.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/Sessao.h"
#include "core/TextosPrincipal.h"
#include "finance/titles/screens/CamposTitulo.h"
#include "sales/document/logic/ConsultasVenda.h"
#include "sales/document/logic/EdicaoVenda.h"
#include "sales/document/logic/NumeracaoVenda.h"
#include "sales/document/screens/PainelCabecalhoVenda.h"
#include "sales/document/screens/PainelItensVenda.h"
#include "sales/document/screens/PainelTotaisVenda.h"
#include "sales/presale/logic/PreVenda.h"
#include "sales/common/logic/SenhaVenda.h"
#include "ui/FormHelpers.h"
#include "ui/ListaConsulta.h"
#include "ui/RegistroTelas.h"
#include "ui/Tela.h"
#include "ui/TFrmPesquisa.h"
#include "sales/document/screens/TextosTelaVenda.h"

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
using namespace TelaVenda;

namespace {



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
    // The header: its fields, their look-ups and their checks.
    CabecalhoVenda = new PainelCabecalhoVenda(*this);
    DBEdit2 = CabecalhoVenda->DBEdit2;
    DBEdit3 = CabecalhoVenda->DBEdit3;
    DBEditCli = CabecalhoVenda->DBEditCli;
    DBEditCodVendedor = CabecalhoVenda->DBEditCodVendedor;
    DBEdit5 = CabecalhoVenda->DBEdit5;
    DBEdit6 = CabecalhoVenda->DBEdit6;
    DBEdit11 = CabecalhoVenda->DBEdit11;
    DBEditCFOP = CabecalhoVenda->DBEditCFOP;
    DBEditEntradaSaida = CabecalhoVenda->DBEditEntradaSaida;
    DBEditVenc = CabecalhoVenda->DBEditVenc;
    DBEdit34 = CabecalhoVenda->DBEdit34;
    DBEdit39 = CabecalhoVenda->DBEdit39;
    DBEHora = CabecalhoVenda->DBEHora;
    DBEdit12 = CabecalhoVenda->DBEdit12;
    DBEdit33 = CabecalhoVenda->DBEdit33;
    DBLookupCliente = CabecalhoVenda->DBLookupCliente;
    DBLookupVendedor = CabecalhoVenda->DBLookupVendedor;
    DBLookupComboBox3 = CabecalhoVenda->DBLookupComboBox3;
    DBLookupComboBox4 = CabecalhoVenda->DBLookupComboBox4;
    DBLookupComboBox1 = CabecalhoVenda->DBLookupComboBox1;
    DBLookupFilial = CabecalhoVenda->DBLookupFilial;
    DBLookupComboBox5 = CabecalhoVenda->DBLookupComboBox5;
    DBLookupTransPortadora = CabecalhoVenda->DBLookupTransPortadora;
    DBComboBox1 = CabecalhoVenda->DBComboBox1;
    LblCliente = CabecalhoVenda->LblCliente;
    LblNomeCliente = CabecalhoVenda->LblNomeCliente;
    LblVendedor = CabecalhoVenda->LblVendedor;
    LblCodVendedor = CabecalhoVenda->LblCodVendedor;
    LblCFOP = CabecalhoVenda->LblCFOP;
    LblEntradaSaida = CabecalhoVenda->LblEntradaSaida;
    LblTransportadora = CabecalhoVenda->LblTransportadora;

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
    // The totals under the lines, with the instalment panel.
    Totais = new PainelTotaisVenda(*this, *m_edicao);
    DBEdit10 = Totais->DBEdit10;
    DBEdit25 = Totais->DBEdit25;
    DBEdit26 = Totais->DBEdit26;
    LabelDESC = Totais->LabelDESC;
    DBEdit35 = Totais->DBEdit35;
    Panel3 = Totais->Panel3;
    Label50 = Totais->Label50;
    Label19 = Totais->Label19;
    DBEdit17 = Totais->DBEdit17;
    DBEdit9 = Totais->DBEdit9;
    DBEdit23 = Totais->DBEdit23;
    DBEditEntrada = Totais->DBEditEntrada;
    DBEdit27 = Totais->DBEdit27;
    DBEdit36 = Totais->DBEdit36;
    DBEdit37 = Totais->DBEdit37;
    DBEdit38 = Totais->DBEdit38;
    DBLookupComboBox2 = Totais->DBLookupComboBox2;
    DBLookupComboBox6 = Totais->DBLookupComboBox6;
    DBLookupComboBox7 = Totais->DBLookupComboBox7;
    DBLookupComboBox8 = Totais->DBLookupComboBox8;
    BtnParcFechar = Totais->BtnParcFechar;
    BitBtn2 = Totais->BitBtn2;
    BitBtn5 = Totais->BitBtn5;
    BtnVisualizarParcela = Totais->BtnVisualizarParcela;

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
    esquerda->addWidget(CabecalhoVenda);
    esquerda->addWidget(Itens, 1);
    esquerda->addWidget(Totais);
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
    CabecalhoVenda->layoutEmitente();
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
    bool percentual = false;
    Tela::executa(this, [&] { percentual = m_edicao->descontoPorPercentual(); });
    DBEdit25->setToolTip(percentual
                             ? QStringLiteral("Desconto em %(Percentual): informe a %, e o mesmo transforma em R$")
                             : QStringLiteral("Desconto em R$(Valor): informe o R$, tomando como base a % do Parametro."));
    CabecalhoVenda->carregaListas();
    bloqueia();
    const QVariant inicial = property("CodOrcamentoInicial");
    std::optional<int> cod;
    try {
        cod = inicial.isValid() ? std::optional<int>(inicial.toInt()) : UltimaVenda(m_edicao->db());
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

TFrmOrcamento::~TFrmOrcamento()
{
    // The fields' handlers live in the view's parts: none of them runs on
    // the focus changes of the screen going away (its document is gone).
    const QList<QObject *> filhos = findChildren<QObject *>();
    for (QObject *parte : std::initializer_list<QObject *>{CabecalhoVenda, Itens, Totais})
        for (QObject *o : filhos)
            QObject::disconnect(o, nullptr, parte, nullptr);
}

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
    GrdItens->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    GrdItens->setColumnWidth(0, GrdItens->fontMetrics().horizontalAdvance(QStringLiteral("0000000000000")) + 16);
    for (auto [coluna, largura] : {std::pair{1, 80}, std::pair{3, 50}, std::pair{4, 45}, std::pair{5, 45},
                                   std::pair{6, 85}, std::pair{7, 90}, std::pair{8, 60}})
        GrdItens->setColumnWidth(coluna, largura);
    {
        const QSignalBlocker b(DBMemo1);
        DBMemo1->setPlainText(d.valor(Col::Obs).toString());
    }
    CabecalhoVenda->mostraCabecalho();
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
        const std::optional<Plano> p = lePlano(m_edicao->db(), documento().valor(Col::Plano).toInt());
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
        CabecalhoVenda->entra(w);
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

// The defaulters register, read-only, on the client's row.
void TFrmOrcamento::abreInadimplentes(int cliente)
{
    // The register shows only navigation, print and close, on the client's
    // first row.
    RegistroTelas::abre(QStringLiteral("TFrmInadiplentes"), this, false, [cliente](QWidget *f) {
        QMetaObject::invokeMethod(f, "mostraSomenteConsulta", Q_ARG(int, cliente));
    });
}

// ---- numbering --------------------------------------------------------------

Venda::DocumentoVenda TFrmOrcamento::venda() const
{
    Venda::DocumentoVenda v = deDocumento(documento());
    v.numeroProposto =
        m_inserindo && !NumeroNotaProposto.isEmpty() && v.cabecalho.numDoc.trimmed() == NumeroNotaProposto;
    return v;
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
        cod = LocalizaVenda(m_edicao->db(), static_cast<CampoPesquisa>(campo), texto);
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
            achou = LocalizaVenda(m_edicao->db(), CampoPesquisa::Controle, cod.toString());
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
    CabecalhoVenda->clienteSaiu();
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
        QSqlDatabase db = m_edicao->db();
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
    CabecalhoVenda->carregaListas();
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
