// The sale screen's saving and what goes with it: "&Gravar F2" (the save,
// its cash rows and the receivables that follow), the down payment beside
// the totals, the header discount with its limit, "&Excluir (F4)" (cancel
// an invoice or coupon, delete anything else with its stock given back),
// the instalment panel ("Parcela F7") and the down payment's receipt.
#include "sales/document/screens/TFrmOrcamento.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "core/ZelkLib.h"
#include "sales/document/logic/ConsultasVenda.h"
#include "sales/document/logic/DescontoVenda.h"
#include "sales/document/logic/EdicaoVenda.h"
#include "sales/receipts/logic/ReciboEntrada.h"
#include "sales/common/logic/SenhaVenda.h"
#include "sales/common/logic/ServicosFinanceiro.h"
#include "sales/common/screens/AberturasFinanceiro.h"
#include "sales/document/screens/TFrmQrpOrcamento.h"
#include "ui/CampoNumerico.h"
#include "ui/FormHelpers.h"
#include "ui/ListaConsulta.h"
#include "ui/TFrmListBox.h"
#include "ui/Tela.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <functional>

using namespace Venda;

namespace {

namespace Texto {
const QString ForaDeEdicao = QStringLiteral("Para Gravar, o usuário deve estar no modo de edição ou Insersão !");
const QString SemVenda = QStringLiteral("Não exite venda para  ser excluída!!");
const QString SemItensExcluido = QStringLiteral("Este Movimento não contém itens, no entanto deletado !!!");
const QString AvisoCupom = QStringLiteral("As Transações com Sigla: [CF] (CUPOM FISCAL)  \n"
                                          "não podem ser excluídas, realize procedimento:\n"
                                          "Escolhendo uma transação de devolução de cliente,\n"
                                          "no caso do Usuário optar por sim, será cancelada \n"
                                          "a venda no Sistema e a comissão do Vendedor.");
const QString AvisoNota = QStringLiteral("As Transações com Sigla: [NF] (NOTA FISCAL)  \n"
                                         "não podem ser excluídas, realize procedimento:\n"
                                         "Escolha uma transação de devolução de cliente, \n"
                                         "No caso do Usúario optar por sim, será cancelada \n"
                                         "a NF e comissão do Vendedor.");
const QString PerguntaExclusao = QStringLiteral("Deseja Excluir Este Registro?");
const QString TituloExclusao = QStringLiteral("Exclusão de Registros...");
const QString CaixaExcluido = QStringLiteral("Movimento do Caixa Excluído com sucesso !!!");
const QString NotaCancelada = QStringLiteral("A Nota Fiscal está Cancelada e excluíada do Caixa \n"
                                             "não esqueça de realizar uma transação de devolução.");
const QString CupomCancelado = QStringLiteral("A venda com Cupom Fiscal no Sistema está Cancelada e excluíada do Caixa \n"
                                              "não esqueça de realizar uma transação de devolução.");
const QString Excluida = QStringLiteral("Orçamento/Venda excluido com sucesso !!!");
const QString SemCliente = QStringLiteral("Você esqueceu de informar o nome do cliente!");
const QString PerguntaRecibo = QStringLiteral("Deseja Imprimir o Recibo?");
const QString TituloRecibo = QStringLiteral("Impressão...");
const QString DicaEntrada = QStringLiteral("Entrada em Dinheiro ou Cheque para abater do financiamento");
} // namespace Texto

// Runs `acao` when the watched label is clicked.
class Clique : public QObject {
public:
    Clique(QObject *pai, std::function<void()> acao) : QObject(pai), m_acao(std::move(acao)) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            m_acao();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_acao;
};

int usuarioDaSessao()
{
    return sessao().EditCodUSU.trimmed().toInt();
}

QString textoDe(const QVariant &v)
{
    return v.isNull() || !v.isValid() ? QString() : v.toString().trimmed();
}

} // namespace

// ---- the controls -----------------------------------------------------------

void TFrmOrcamento::montaGravacao(QBoxLayout *totais)
{
    DBEdit35 = campo(QStringLiteral("ENTRADA"), QStringLiteral("DBEdit35"), QStringLiteral("Entrada")).decimais(2).edit;
    DBEdit35->setToolTip(Texto::DicaEntrada);
    DBEdit35->setFixedWidth(DBEdit35->fontMetrics().horizontalAdvance(QStringLiteral("000.000.000,00")) + 14);
    DBEdit35->installEventFilter(this);
    auto *rotulo = Form::rotulo(QStringLiteral("Entrada"), DBEdit35->parentWidget());
    totais->addWidget(rotulo);
    totais->addWidget(DBEdit35);
    connect(DBEdit35, &QLineEdit::editingFinished, this, [this] { DBEdit35Exit(); });
    connect(DBEdit25, &QLineEdit::editingFinished, this, [this] { DBEdit25Exit(); });

    // The instalment panel: a view of the saved document over the whole screen.
    Panel3 = new QGroupBox(QStringLiteral("Parcelamento"), this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setAutoFillBackground(true);
    Label50 = new QLabel(Panel3);
    Label50->setObjectName(QStringLiteral("Label50"));
    QFont negrito = Label50->font();
    negrito.setBold(true);
    Label50->setFont(negrito);
    auto leitura = [this](const char *nome) {
        QLineEdit *e = Form::edit(QString::fromLatin1(nome), Panel3);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    DBEdit17 = leitura("DBEdit17");
    DBEdit17->setFocusPolicy(Qt::StrongFocus);
    DBEdit9 = leitura("DBEdit9");
    DBEdit23 = leitura("DBEdit23");
    DBEditEntrada = leitura("DBEditEntrada");
    DBEdit27 = leitura("DBEdit27");
    DBEdit36 = leitura("DBEdit36");
    DBEdit37 = leitura("DBEdit37");
    DBEdit38 = leitura("DBEdit38");
    DBEdit37->setEnabled(false);
    DBEdit38->setEnabled(false);
    DBLookupComboBox2 = Form::lista(QStringLiteral("DBLookupComboBox2"), 200, Panel3);
    DBLookupComboBox6 = Form::lista(QStringLiteral("DBLookupComboBox6"), 200, Panel3);
    DBLookupComboBox7 = Form::lista(QStringLiteral("DBLookupComboBox7"), 80, Panel3);
    DBLookupComboBox8 = Form::lista(QStringLiteral("DBLookupComboBox8"), 80, Panel3);
    DBLookupComboBox2->setEnabled(false);
    DBLookupComboBox6->setEnabled(false);
    connect(DBLookupComboBox7, &QComboBox::activated, this, [this] { planoDoPainel(DBLookupComboBox7); });
    connect(DBLookupComboBox8, &QComboBox::activated, this, [this] { planoDoPainel(DBLookupComboBox8); });
    Label19 = Form::rotulo(QStringLiteral("Entrada"), Panel3, QStringLiteral("Label19"));
    Label19->setToolTip(QStringLiteral("Clique para limpar a quantidade de parcelas"));
    // A click on "Entrada" empties the number of instalments.
    Label19->installEventFilter(new Clique(Label19, [this] { define(QStringLiteral("QTDPARCELAS"), QVariant()); }));
    BtnParcFechar = Form::botao(QStringLiteral("BtnParcFechar"), QStringLiteral("Fechar"), 0, Panel3);
    BitBtn2 = Form::botao(QStringLiteral("BitBtn2"), QStringLiteral("&Recibo Entrada"), 0, Panel3);
    // Alt+A: Alt+E is "&Excluir (F4)"'s.
    BitBtn5 = Form::botao(QStringLiteral("BitBtn5"), QStringLiteral("Fin&anceiro"), 0, Panel3);
    // The sale's printout with its instalments, from the saved sale.
    BtnVisualizarParcela =
        Form::botao(QStringLiteral("BtnVisualizarParcela"), QStringLiteral("&Visualizar c/ parcela"), 0, Panel3);
    connect(BtnVisualizarParcela, &QPushButton::clicked, this, [this] { BtnVisualizarParcelaClick(); });
    connect(BtnParcFechar, &QPushButton::clicked, this, [this] { BtnParcFecharClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });

    auto *g = new QGridLayout;
    auto linha = [&](int l, const QString &texto, QWidget *a, QWidget *b = nullptr, QLabel *r = nullptr) {
        g->addWidget(r ? r : Form::rotulo(texto, Panel3), l, 0);
        g->addWidget(a, l, 1);
        if (b)
            g->addWidget(b, l, 2);
    };
    linha(0, QStringLiteral("Controle"), DBEdit27);
    linha(1, QStringLiteral("Documento"), DBEdit36);
    linha(2, QStringLiteral("Sub-Total"), DBEdit17);
    linha(3, QStringLiteral("Desconto"), DBEdit9);
    linha(4, QStringLiteral("Total"), DBEdit23);
    linha(5, QString(), DBEditEntrada, nullptr, Label19);
    linha(6, QStringLiteral("Plano"), DBEdit37, DBLookupComboBox2);
    linha(7, QStringLiteral("Vendedor"), DBEdit38, DBLookupComboBox6);
    linha(8, QStringLiteral("Parcelas"), DBLookupComboBox7);
    linha(9, QStringLiteral("Fator"), DBLookupComboBox8);
    g->setColumnStretch(2, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    for (QPushButton *b : {BtnVisualizarParcela, BitBtn2, BitBtn5, BtnParcFechar})
        botoes->addWidget(b);
    // Tab goes round the panel: its fields, then its buttons.
    QWidget *ordem[] = {DBEdit17, DBLookupComboBox7, DBLookupComboBox8, BtnVisualizarParcela, BitBtn2, BitBtn5,
                        BtnParcFechar};
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    auto *lp = new QVBoxLayout(Panel3);
    lp->addWidget(Label50);
    lp->addLayout(g);
    lp->addStretch(1);
    lp->addLayout(botoes);
    Panel3->hide();
}

void TFrmOrcamento::resizeEvent(QResizeEvent *event)
{
    TFrmDocumentoBase::resizeEvent(event);
    if (Panel3)
        Panel3->setGeometry(rect());
}

// ---- "&Gravar F2" -----------------------------------------------------------


// The whole save (header, lines, repricing, cash rows, counters) is one
// transaction: when any step fails nothing is stored and the reason is
// shown, the document staying on the screen to be corrected.
void TFrmOrcamento::BtnGravarClick()
{
    PanelMensagem->clear();
    EstoqueTransacaoAnterior.clear();
    CodTransacaoAnterior.clear();
    if (!editando()) {
        Dialogs::warning(Texto::ForaDeEdicao, QString(), this);
        foca(BtnFechar);
        return;
    }
    if (!VerificaPermissaoBotao(CodigoTela, 3))
        return;
    // A number refused (the discount, the down payment) stops the save: what
    // the screen shows is what is stored.
    if (!CampoNumerico::confereTodos(this))
        return;
    // The progress: the save's checks and writes, then the sale read back;
    // back to 0 when it is done or refused.
    ProgressBar1->setMaximum(17);
    ProgressBar1->setValue(1);
    auto fimProgresso = qScopeGuard([this] { ProgressBar1->setValue(0); });
    GrdItens->confirma();
    const DocumentoVenda v = venda();
    ProgressBar1->setValue(2);
    const Resultado<ResultadoGravacao> gravacao = m_edicao->grava(v, m_inserindo);
    if (!gravacao) {
        ProgressBar1->setValue(0);
        // The seller's field is locked with the header: it opens to be filled.
        if (gravacao.recusa().campo == Campos::Vendedor)
            libera();
        mostraRecusa(gravacao.recusa());
        return;
    }
    const ResultadoGravacao &r = *gravacao;
    ProgressBar1->setValue(4);
    m_inserindo = false;
    m_editando = false;
    if (r.excluidoSemItens) {
        Dialogs::warning(Mensagem::SemItens, QString(), this);
        m_fechando = true;
        close();
        return;
    }
    FatorCabecalho = 1;
    FatorEscolhido = 1;
    const Venda::Cabecalho &c = r.documento.cabecalho;
    abreVenda(c.codigo);
    ProgressBar1->setValue(17);
    LabelDESC->setText(QStringLiteral("%"));
    GroupBoxObs->hide();
    // A proposed invoice number another workstation saved meanwhile moved on.
    if (c.numDoc.trimmed() != v.cabecalho.numDoc.trimmed())
        Dialogs::show(Mensagem::NotaRenumerada.arg(v.cabecalho.numDoc.trimmed(), c.numDoc.trimmed()), QString(), this);

    // A term sale whose plan makes its receivables goes on to them.
    ProgressBar1->setValue(0);
    bool duplicatas = false;
    Tela::executa(this, [&] { duplicatas = m_edicao->fazDuplicatas(c); });
    if (duplicatas)
        BitBtn5Click();
    if (r.entrada.entrada == Entrada::JaNoCaixa)
        Dialogs::warning(Mensagem::JaNoCaixa, QString(), this);
    foca(BtnNovo);
}

// ---- the down payment and the header discount ---------------------------------

void TFrmOrcamento::DBEdit35Exit()
{
    if (!editando())
        return;
    // Judged when the user typed in it: the focus passing through says
    // nothing new (the save checks it anyway).
    if (!DBEdit35->isModified())
        return;
    DBEdit35->setModified(false);
    if (const Resultado<> r = EdicaoVenda::confereEntrada(venda()); !r) {
        mostraRecusa(r.recusa());
        return;
    }
    foca(BtnGravar);
}

// Leaving the discount: the number typed is a percentage or an amount by
// PARAMETROS.NAOIMPRIMIR; above the limit a user without TIPO gives the
// supervisor password, and without it no discount is applied.
void TFrmOrcamento::DBEdit25Exit()
{
    // Only when the user typed in it: the focus passing through the field
    // changes nothing.
    if (!editando() || !DBEdit25->isModified())
        return;
    DBEdit25->setModified(false);
    LabelDESC->setText(QStringLiteral("%"));
    auto aplica = [this](Dinheiro desconto) {
        define(QStringLiteral("DESCONTO"), desconto.paraBanco());
        DocumentoVenda v = venda();
        totaliza(v);
        define(QStringLiteral("VALORINICIAL"), v.cabecalho.valorInicial.paraBanco());
        define(QStringLiteral("VALORTOTAL"), v.cabecalho.valorTotal.paraBanco());
    };
    const QVariant digitado = documento().valor(QStringLiteral("DESCONTO"));
    if (DBEdit25->text().trimmed().isEmpty() || digitado.isNull()) {
        aplica(Dinheiro());
        foca(BtnGravar);
        return;
    }
    DocumentoVenda v = venda();
    totaliza(v);
    const bool percentual = DM->parametro(QStringLiteral("NAOIMPRIMIR")).toString().trimmed() == QLatin1String("P");
    const int limite = DM->parametro(QStringLiteral("VALORDESCONTO")).toInt();
    const std::optional<Desconto> d = calculaDesconto(percentual, digitado.toDouble(), v.cabecalho.valorInicial, limite);
    if (!d) {
        Dialogs::warning(MensagemDesconto::AcimaDaVenda, QString(), this);
        aplica(Dinheiro());
        foca(DBEdit25);
        return;
    }
    LabelDESC->setText(d->rotulo);
    if (d->acimaDoLimite
        && !LiberaComSenha(DM->IBDatabase1(), usuarioDaSessao(), MensagemDesconto::Titulo, MensagemDesconto::Pede,
                           MensagemDesconto::Errada, MensagemDesconto::Correta)) {
        aplica(Dinheiro());
        foca(DBEdit25);
        return;
    }
    aplica(d->valor);
    foca(BtnGravar);
}

// ---- "&Excluir (F4)" --------------------------------------------------------

void TFrmOrcamento::BtnExcluirClick()
{
    EstoqueTransacaoAnterior.clear();
    CodTransacaoAnterior.clear();
    LabelDESC->setText(QStringLiteral("%"));
    if (!VerificaPermissaoBotao(CodigoTela, 7))
        return;
    const int cod = codOrcamento();
    if (cod <= 0) {
        Dialogs::warning(Texto::SemVenda, QString(), this);
        return;
    }
    EdicaoVenda::ExclusaoPrevista prevista;
    if (!Tela::executa(this, [&] { prevista = m_edicao->preveExclusao(cod); }))
        return;
    const std::optional<DocumentoVenda> &gravado = prevista.documento;
    const QString &recusa = prevista.recusa;
    const std::optional<Transacao> &t = prevista.transacao;

    // Nothing stored, or no lines: the document goes and so does the screen.
    if (!gravado || gravado->linhas.isEmpty()) {
        Dialogs::warning(Texto::SemItensExcluido, QString(), this);
        if (gravado && !Tela::executa(this, [&] { m_edicao->excluiVenda(cod); }))
            return;
        m_inserindo = false;
        m_editando = false;
        m_fechando = true;
        close();
        return;
    }
    const QString sigla = t ? t->sigla : QString();
    if (sigla == Sigla::CupomFiscal)
        Dialogs::show(Texto::AvisoCupom, QString(), this);
    else if (sigla == Sigla::NotaFiscal)
        Dialogs::show(Texto::AvisoNota, QString(), this);
    if (!recusa.isEmpty()) {
        Dialogs::warning(recusa, QString(), this);
        return;
    }
    if (!Dialogs::ask(Texto::PerguntaExclusao, Texto::TituloExclusao, false, this))
        return;

    ResultadoExclusao r;
    try {
        r = m_edicao->excluiVenda(cod);
    } catch (const DbError &e) {
        Dialogs::warning(e.text(), QString(), this);
        if (e.text() == Mensagem::JaCancelada)
            foca(BitBtn12);
        return;
    }
    m_inserindo = false;
    m_editando = false;
    if (r.caixaExcluido)
        Dialogs::show(Texto::CaixaExcluido, QString(), this);
    if (r.exclusao == Exclusao::Cancelada) {
        abreVenda(cod);
        Dialogs::show(sigla == Sigla::CupomFiscal ? Texto::CupomCancelado : Texto::NotaCancelada, QString(), this);
        foca(BtnExcluir);
        return;
    }
    Dialogs::show(Texto::Excluida, QString(), this);
    std::optional<int> ultima;
    Tela::executa(this, [&] { ultima = m_edicao->ultimaVenda(); });
    if (!ultima || !abreVenda(*ultima)) {
        novo();
        bloqueia();
        mostraVenda();
    }
}

// ---- the instalment panel ---------------------------------------------------

void TFrmOrcamento::BtnGerarParcClick()
{
    if (!VerificaPermissaoBotao(CodigoTela, 10))
        return;
    if (recusaEmEdicao(DBEdit3))
        return;
    if (codOrcamento() <= 0)
        return;
    const int cliente = documento().valor(QStringLiteral("CODCLIENTE")).toInt();
    if (cliente <= 0) {
        Dialogs::warning(Texto::SemCliente, QString(), this);
        return;
    }
    EdicaoVenda::SituacaoCliente situacao;
    if (!Tela::executa(this, [&] { situacao = m_edicao->situacaoCliente(cliente); }))
        return;
    const bool inadimplente = situacao.inadimplente;
    const QString &nome = situacao.nome;
    Label50->setText(QString::number(cliente) + QStringLiteral(" ") + nome);
    comandosDoPainel(false);
    if (inadimplente) {
        // A defaulter: the defaulters register, read-only, instead of the panel.
        for (QWidget *w : {BtnPrimeiro, BtnAnterior, BtnProximo, BtnUltimo})
            w->hide();
        abreInadimplentes(cliente);
        for (QWidget *w : {BtnPrimeiro, BtnAnterior, BtnProximo, BtnUltimo})
            w->show();
        comandosDoPainel(true);
        return;
    }
    mostraPainel();
}

// "Lista por Controle F3", "Lista Documento F6" and the pre-sale number stay
// hidden while the panel is in use.
void TFrmOrcamento::comandosDoPainel(bool visiveis)
{
    for (QWidget *w : std::initializer_list<QWidget *>{BitBtn12, BitBtn11, DBEdit34})
        w->setVisible(visiveis);
}

void TFrmOrcamento::mostraPainel()
{
    const Documento &d = documento();
    auto dinheiro = [&](const char *coluna) {
        return Dinheiro::doBanco(d.valor(QString::fromLatin1(coluna))).texto();
    };
    DBEdit17->setText(dinheiro("VALORINICIAL"));
    DBEdit9->setText(dinheiro("DESCONTO"));
    DBEdit23->setText(dinheiro("VALORTOTAL"));
    DBEditEntrada->setText(dinheiro("ENTRADA"));
    DBEdit27->setText(textoDe(d.valor(QStringLiteral("CODORCAMENTO"))));
    DBEdit36->setText(textoDe(d.valor(QStringLiteral("NUM_DOC"))));
    DBEdit37->setText(textoDe(d.valor(QStringLiteral("CODVENDA"))));
    DBEdit38->setText(textoDe(d.valor(QStringLiteral("CODVENDEDOR"))));
    using ListaConsulta::liga;
    const ListaConsulta::Opcoes o{.chave = ListaConsulta::Chave::Texto};
    ListaConsulta::atualiza(
        {liga(DBLookupComboBox2, Listas::tiposVenda(Listas::Ordem::Codigo), o),
         liga(DBLookupComboBox6, Listas::funcionarios(), o),
         liga(DBLookupComboBox7, Listas::daTabela(QStringLiteral("TIPOVENDA"), QStringLiteral("NUMERO"),
                                                  QStringLiteral("PLANO_PARCELA")),
              o),
         liga(DBLookupComboBox8,
              Listas::daTabela(QStringLiteral("TIPOVENDA"), QStringLiteral("NUMERO"), QStringLiteral("FATOR")), o)},
        this);
    const QString plano = textoDe(d.valor(QStringLiteral("CODVENDA")));
    for (QComboBox *c : {DBLookupComboBox2, DBLookupComboBox7, DBLookupComboBox8})
        c->setCurrentIndex(c->findData(plano));
    DBLookupComboBox6->setCurrentIndex(DBLookupComboBox6->findData(textoDe(d.valor(QStringLiteral("CODVENDEDOR")))));
    Panel3->setGeometry(rect());
    // What lies under the panel is out of reach (Tab, mnemonics) until it closes.
    Conteudo->setEnabled(false);
    Panel3->show();
    Panel3->raise();
    foca(DBEdit17);
}

// A plan chosen on the panel by its instalments or its factor.
void TFrmOrcamento::planoDoPainel(QComboBox *lista)
{
    const QString plano = lista->currentData().toString();
    define(QStringLiteral("CODVENDA"), plano.toInt());
    for (QComboBox *c : {DBLookupComboBox2, DBLookupComboBox7, DBLookupComboBox8})
        c->setCurrentIndex(c->findData(plano));
    DBEdit37->setText(plano);
    Tela::executa(this, [&] { FatorPlano = FatorEscolhido = m_edicao->fatorDoPlano(plano.toInt()); });
}

// "Fechar": what the panel changed (the plan, the number of instalments) is
// saved as "&Gravar F2" saves it (a new plan reprices the lines).
void TFrmOrcamento::BtnParcFecharClick()
{
    Panel3->hide();
    Conteudo->setEnabled(true);
    bloqueia();
    comandosDoPainel(true);
    const int cod = codOrcamento();
    if (documento().alterado() && cod > 0) {
        if (const Resultado<ResultadoGravacao> r = m_edicao->grava(venda(), false); !r)
            Dialogs::warning(r.recusa().mensagem, QString(), this);
        abreVenda(cod);
    }
    foca(BtnNovo);
}

// "Financ&eiro": the receivables of the sale, with the account kind linked
// to clients in the main window's texts for the direct finance entry.
void TFrmOrcamento::BitBtn5Click()
{
    const int cod = codOrcamento();
    if (cod <= 0)
        return;
    try {
        aplicaTextosConta(preparaLancamentoDireto(DM->IBDatabase1()));
    } catch (const DbError &e) {
        Dialogs::warning(e.text(), QString(), this);
        return;
    }
    abreDuplicatasCliente(this, cod);
}

// "&Visualizar c/ parcela": the saved sale's page print with its instalments.
void TFrmOrcamento::BtnVisualizarParcelaClick()
{
    const int cod = codOrcamento();
    if (cod <= 0)
        return;
    if (!Dialogs::ask(QStringLiteral("Deseja Visualizar Documento?"), QString(), true, this))
        return;
    TFrmQrpOrcamento::previaComParcelas(this, DM->IBDatabase1(), cod);
}

// ---- the down payment's receipt ---------------------------------------------

QStringList TFrmOrcamento::MontaReciboEntrada()
{
    const Documento &d = documento();
    DadosReciboEntrada r;
    auto parametro = [](const char *coluna) { return textoDe(DM->parametro(QString::fromLatin1(coluna))); };
    r.nome = parametro("NOME");
    r.endereco = parametro("ENDERECO");
    r.cnpj = parametro("CGC");
    r.ie = parametro("IE");
    r.telefone = parametro("TELEFONE");
    r.loja = parametro("NRLOJA");
    r.codOrcamento = codOrcamento();
    r.data = d.valor(QStringLiteral("DATA")).toDate();
    r.entrada = Dinheiro::doBanco(d.valor(QStringLiteral("ENTRADA")));
    r.codCliente = d.valor(QStringLiteral("CODCLIENTE")).toInt();
    try {
        if (const std::optional<Cliente> c = leCliente(DM->IBDatabase1(), r.codCliente))
            r.nomeCliente = c->nome;
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
    }
    r.emitido = Clock::now();
    return linhasReciboEntrada(r);
}

// "&Recibo Entrada": the page preview when the user wants it, then the
// printer of PARAMETROS.TIPOIMPRES: 11 raw to the matrix printer, 12 the
// text preview.
void TFrmOrcamento::BitBtn2Click()
{
    if (Dialogs::ask(Texto::PerguntaRecibo, Texto::TituloRecibo, false, this)) {
        TFrmListBox previa(this);
        previa.setLinhas(MontaReciboEntrada());
        previa.BitBtn1Click();
    }
    const int tipo = DM->parametro(QStringLiteral("TIPOIMPRES")).toInt();
    if (tipo == 11) {
        ImprimeLPT1(MontaReciboEntrada().join(QLatin1Char('\n')));
    } else if (tipo == 12) {
        TFrmListBox *texto = FrmListBox();
        texto->setLinhas(MontaReciboEntrada());
        texto->exec();
    }
}
