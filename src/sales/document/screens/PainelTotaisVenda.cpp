/*
 * Shows a sale's subtotal, discount, total and down payment as a row of fields, and lays the
 * instalment panel over the whole window on request. Both work on the one document held by the
 * screen: the panel's values are read from it, and changes go back through m_tela.define. The two
 * typed fields are judged when they are left, and a discount is turned into money before the
 * totals are recomputed. The panel is opened by abreParcelas and must be left through
 * BtnParcFecharClick, which gives back the controls hidden or disabled on opening and saves what
 * changed. The receipt, the printout and the receivables start from the panel's buttons and take
 * the same document or its number.
 */
#include "sales/document/screens/PainelTotaisVenda.h"

#include "sales/document/screens/FormularioVenda.h"
#include "sales/document/screens/TextosTelaVenda.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "core/ZelkLib.h"
#include "sales/common/logic/SenhaVenda.h"
#include "sales/common/logic/ServicosFinanceiro.h"
#include "sales/common/screens/AberturasFinanceiro.h"
#include "sales/document/logic/ConsultasVenda.h"
#include "sales/document/logic/DescontoVenda.h"
#include "sales/document/logic/EdicaoVenda.h"
#include "sales/document/screens/TFrmQrpOrcamento.h"
#include "sales/receipts/logic/ReciboEntrada.h"
#include "ui/CampoNumerico.h"
#include "ui/FormHelpers.h"
#include "ui/search/ListaConsulta.h"
#include "ui/Tela.h"
#include "ui/TFrmListBox.h"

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
using namespace TelaVenda;

namespace {



// Runs `acao` when the watched label is clicked.
class Clique : public QObject {
public:
    // The parent given here owns the filter, so it is destroyed with the label it watches.
    // Constructing it is not enough: the caller must also install it on the label.
    Clique(QObject *pai, std::function<void()> acao) : QObject(pai), m_acao(std::move(acao)) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A QLabel has no clicked signal, so the release of a mouse button stands for the click.
        // Returning true ends the event here, and everything else takes the normal path.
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
    // Text that is not a number gives 0, because toInt reports failure that way.
    return sessao().EditCodUSU.trimmed().toInt();
}

QString textoDe(const QVariant &v)
{
    // Null is tested before the conversion because a null QVariant of a numeric type would
    // otherwise read as "0" and show a code that does not exist. Trimming matters for the callers
    // that look the text up with findData, which needs an exact match.
    return v.isNull() || !v.isValid() ? QString() : v.toString().trimmed();
}

} // namespace

PainelTotaisVenda::PainelTotaisVenda(FormularioVenda &tela, EdicaoVenda &edicao)
    : QWidget(tela.janela()), m_tela(tela), m_edicao(edicao)
{
    setObjectName(QStringLiteral("PainelTotaisVenda"));
    // monta asks the screen for fields and for its window at once, so the screen must be able to
    // supply both before this object is constructed.
    monta();
}

void PainelTotaisVenda::monta()
{
    // Subtotal and total are read-only because they are results: DBEdit25Exit writes them back
    // from totaliza. Of these three fields only the discount is typed.
    DBEdit10 = m_tela.campoDocumento(QStringLiteral("VALORINICIAL"), QStringLiteral("DBEdit10"), QStringLiteral("Sub-Total"))
                   .somenteLeitura()
                   .decimais(2)
                   .edit;
    DBEdit25 = m_tela.campoDocumento(QStringLiteral("DESCONTO"), QStringLiteral("DBEdit25"), QStringLiteral("Desconto")).decimais(2).edit;
    DBEdit26 = m_tela.campoDocumento(QStringLiteral("VALORTOTAL"), QStringLiteral("DBEdit26"), QStringLiteral("Total"))
                   .somenteLeitura()
                   .decimais(2)
                   .edit;
    // As wide as what they hold.
    auto largura = [](QLineEdit *e, const char *modelo) {
        // The width comes from a sample text measured in the field's own font, plus a small
        // margin, so it follows the font instead of being a fixed number of pixels.
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString::fromLatin1(modelo)) + 12);
    };
    auto *lt = new QHBoxLayout(this);
    lt->setContentsMargins(0, 0, 0, 0);
    LabelDESC = new QLabel(QStringLiteral("%"), this);
    LabelDESC->setObjectName(QStringLiteral("LabelDESC"));
    lt->addStretch(1);
    // LabelDESC is added right after this loop so that it stands beside the discount, whose
    // reading (percentage or amount) it tells.
    for (auto [r, e] : {std::pair{QStringLiteral("Sub-Total"), DBEdit10}, std::pair{QStringLiteral("Desconto"), DBEdit25}}) {
        lt->addWidget(Form::rotulo(r, this));
        largura(e, "000.000.000,00");
        lt->addWidget(e);
    }
    lt->addWidget(LabelDESC);
    lt->addWidget(Form::rotulo(QStringLiteral("Total"), this));
    largura(DBEdit26, "000.000.000,00");
    lt->addWidget(DBEdit26);

    DBEdit35 = m_tela.campoDocumento(QStringLiteral("ENTRADA"), QStringLiteral("DBEdit35"), QStringLiteral("Entrada")).decimais(2).edit;
    DBEdit35->setToolTip(Texto::DicaEntrada);
    DBEdit35->setFixedWidth(DBEdit35->fontMetrics().horizontalAdvance(QStringLiteral("000.000.000,00")) + 14);
    // The window sees this field's events before the field does, so the screen's own key handling
    // applies here too.
    DBEdit35->installEventFilter(m_tela.janela());
    auto *rotulo = Form::rotulo(QStringLiteral("Entrada"), DBEdit35->parentWidget());
    lt->addWidget(rotulo);
    lt->addWidget(DBEdit35);
    // editingFinished comes on Enter as well as on loss of focus, and it can come again when a
    // message box takes the focus. Both handlers therefore test and clear the field's modified
    // flag before doing anything else.
    connect(DBEdit35, &QLineEdit::editingFinished, this, [this] { DBEdit35Exit(); });
    connect(DBEdit25, &QLineEdit::editingFinished, this, [this] { DBEdit25Exit(); });

    // The instalment panel: a view of the saved document over the whole screen.
    Panel3 = new QGroupBox(QStringLiteral("Parcelamento"), m_tela.janela());
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setAutoFillBackground(true);
    Label50 = new QLabel(Panel3);
    Label50->setObjectName(QStringLiteral("Label50"));
    QFont negrito = Label50->font();
    negrito.setBold(true);
    Label50->setFont(negrito);
    // These fields only display. They are filled by setText in mostraPainel and are out of the Tab
    // order, so nothing typed can reach the document through them.
    auto leitura = [this](const char *nome) {
        QLineEdit *e = Form::edit(QString::fromLatin1(nome), Panel3);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    DBEdit17 = leitura("DBEdit17");
    // The exception to the rule in leitura: this field receives the focus when the panel opens and
    // is the first stop in the Tab order below.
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
    // The plan and seller lists only show the name behind the code. The plan is changed through
    // the instalment and factor lists, which stay enabled.
    DBLookupComboBox2->setEnabled(false);
    DBLookupComboBox6->setEnabled(false);
    // activated is emitted for a choice made by the user and not for setCurrentIndex. That lets
    // mostraPainel and planoDoPainel set the lists from code without calling this handler again.
    connect(DBLookupComboBox7, &QComboBox::activated, this, [this] { planoDoPainel(DBLookupComboBox7); });
    connect(DBLookupComboBox8, &QComboBox::activated, this, [this] { planoDoPainel(DBLookupComboBox8); });
    Label19 = Form::rotulo(QStringLiteral("Entrada"), Panel3, QStringLiteral("Label19"));
    Label19->setToolTip(QStringLiteral("Clique para limpar a quantidade de parcelas"));
    // A click on "Entrada" empties the number of instalments.
    Label19->installEventFilter(new Clique(Label19, [this] { m_tela.define(QStringLiteral("QTDPARCELAS"), QVariant()); }));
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
    // Lays one row: label, field and, when given, a second widget in the third column. A label
    // passed as r replaces the one made from texto, which is how the clickable Label19 gets into
    // row 5.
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
    // Spare width goes to the third column, where the lists with names are, and the code fields
    // keep their size.
    g->setColumnStretch(2, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    for (QPushButton *b : {BtnVisualizarParcela, BitBtn2, BitBtn5, BtnParcFechar})
        botoes->addWidget(b);
    // Tab goes round the panel: its fields, then its buttons.
    QWidget *ordem[] = {DBEdit17, DBLookupComboBox7, DBLookupComboBox8, BtnVisualizarParcela, BitBtn2, BitBtn5,
                        BtnParcFechar};
    // setTabOrder links two widgets at a time, so the loop chains each one to its predecessor:
    // seven widgets give six links.
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    auto *lp = new QVBoxLayout(Panel3);
    lp->addWidget(Label50);
    lp->addLayout(g);
    lp->addStretch(1);
    lp->addLayout(botoes);
    // Stays hidden until mostraPainel shows it.
    Panel3->hide();
}


void PainelTotaisVenda::DBEdit35Exit()
{
    if (!m_tela.editando())
        return;
    // Judged when the user typed in it: the focus passing through says
    // nothing new (the save checks it anyway).
    if (!DBEdit35->isModified())
        return;
    // Cleared before the check, so that a refusal message taking the focus does not have the same
    // value judged a second time.
    DBEdit35->setModified(false);
    // On a refusal the method stops after the message and leaves the typed value in place. Only an
    // accepted value moves the focus on to the save button.
    if (const Resultado<> r = EdicaoVenda::confereEntrada(m_tela.venda()); !r) {
        m_tela.mostraRecusa(r.recusa());
        return;
    }
    m_tela.foca(m_tela.botaoGravar());
}

// Leaving the discount: the number typed is a percentage or an amount by
// PARAMETROS.NAOIMPRIMIR; above the limit a user without TIPO gives the
// supervisor password, and without it no discount is applied.
void PainelTotaisVenda::DBEdit25Exit()
{
    // Only when the user typed in it: the focus passing through the field
    // changes nothing.
    if (!m_tela.editando() || !DBEdit25->isModified())
        return;
    // Cleared before any dialog opens: the warning and the password prompt both take the focus,
    // and a second editingFinished must end at the guard above.
    DBEdit25->setModified(false);
    LabelDESC->setText(QStringLiteral("%"));
    // DESCONTO is written first because m_tela.venda() is read right after it and the totals have
    // to include the new discount. totaliza works on a local copy, so its two results are then
    // copied back to the document one by one.
    auto aplica = [this](Dinheiro desconto) {
        m_tela.define(QStringLiteral("DESCONTO"), desconto.paraBanco());
        DocumentoVenda v = m_tela.venda();
        totaliza(v);
        m_tela.define(QStringLiteral("VALORINICIAL"), v.cabecalho.valorInicial.paraBanco());
        m_tela.define(QStringLiteral("VALORTOTAL"), v.cabecalho.valorTotal.paraBanco());
    };
    // The number is taken from the document and not parsed from the text. An emptied field counts
    // as no discount and still goes through aplica, so the total goes back up.
    const QVariant digitado = m_tela.documento().valor(QStringLiteral("DESCONTO"));
    if (DBEdit25->text().trimmed().isEmpty() || digitado.isNull()) {
        aplica(Dinheiro());
        m_tela.foca(m_tela.botaoGravar());
        return;
    }
    DocumentoVenda v = m_tela.venda();
    // The discount is measured against a freshly computed subtotal, not the one the header
    // happened to hold.
    totaliza(v);
    // With "P", 10 typed means ten percent; with another value it means an amount of 10. Either
    // way DESCONTO ends up holding money, because aplica(d->valor) replaces what was typed.
    const bool percentual = DM->parametro(QStringLiteral("NAOIMPRIMIR")).toString().trimmed() == QLatin1String("P");
    const int limite = DM->parametro(QStringLiteral("VALORDESCONTO")).toInt();
    const std::optional<Desconto> d = calculaDesconto(percentual, digitado.toDouble(), v.cabecalho.valorInicial, limite);
    // No result means the discount cannot be applied to this sale at all. It is zeroed without
    // offering the password, and the focus returns to the field.
    if (!d) {
        Dialogs::warning(MensagemDesconto::AcimaDaVenda, QString(), m_tela.janela());
        aplica(Dinheiro());
        m_tela.foca(DBEdit25);
        return;
    }
    LabelDESC->setText(d->rotulo);
    // The password is asked only when the limit is exceeded, since && stops at the first false.
    // Until it is accepted the document still holds the number as typed, so the refusal path must
    // call aplica to replace it.
    if (d->acimaDoLimite
        && !LiberaComSenha(m_edicao.db(), usuarioDaSessao(), MensagemDesconto::Titulo, MensagemDesconto::Pede,
                           MensagemDesconto::Errada, MensagemDesconto::Correta)) {
        aplica(Dinheiro());
        m_tela.foca(DBEdit25);
        return;
    }
    aplica(d->valor);
    m_tela.foca(m_tela.botaoGravar());
}

// "Parcela F7": the saved sale's instalment panel, for a client who is not
// a defaulter (in the back office a defaulter's register opens instead; the
// till has no such register and shows the panel all the same).
void PainelTotaisVenda::abreParcelas()
{
    if (!VerificaPermissaoBotao(FormularioVenda::CodigoTela, 10))
        return;
    // The panel shows a saved sale, so it is refused while one is being edited. A screen without a
    // saved sale is turned away just below, without a message.
    if (m_tela.recusaEmEdicao(m_tela.campoInicial()))
        return;
    if (m_tela.codOrcamento() <= 0)
        return;
    const int cliente = m_tela.documento().valor(QStringLiteral("CODCLIENTE")).toInt();
    if (cliente <= 0) {
        Dialogs::warning(Texto::SemCliente, QString(), m_tela.janela());
        return;
    }
    // Filled inside the lambda, and usable only when executa returns true. Leaving here on failure
    // is harmless to the screen because nothing has been hidden yet.
    EdicaoVenda::SituacaoCliente situacao;
    if (!Tela::executa(m_tela.janela(), [&] { situacao = m_edicao.situacaoCliente(cliente); }))
        return;
    // Two conditions together: the client is a defaulter and this screen is one that withholds the
    // panel from defaulters. With either one false, the panel opens.
    const bool inadimplente = situacao.inadimplente && m_tela.inadimplenteSemParcelas();
    const QString &nome = situacao.nome;
    Label50->setText(QString::number(cliente) + QStringLiteral(" ") + nome);
    // Hidden for both paths below. The defaulter path shows the searches again itself; for the
    // panel, BtnParcFecharClick does it.
    m_tela.pesquisasVisiveis(false);
    if (inadimplente) {
        // A defaulter: the defaulters register, read-only, instead of the panel.
        m_tela.navegacaoVisivel(false);
        m_tela.abreInadimplentes(cliente);
        m_tela.navegacaoVisivel(true);
        m_tela.pesquisasVisiveis(true);
        return;
    }
    mostraPainel();
}

void PainelTotaisVenda::mostraPainel()
{
    const Documento &d = m_tela.documento();
    // Formats a money column of the document for display. The texts are copies: a later change in
    // the document appears here only when the panel is filled again.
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
    // The lists have to be loaded before the findData calls below, which search their rows for the
    // document's codes.
    ListaConsulta::atualiza(
        {liga(DBLookupComboBox2, Listas::tiposVenda(Listas::Ordem::Codigo), o),
         liga(DBLookupComboBox6, Listas::funcionarios(), o),
         liga(DBLookupComboBox7, Listas::daTabela(QStringLiteral("TIPOVENDA"), QStringLiteral("NUMERO"),
                                                  QStringLiteral("PLANO_PARCELA")),
              o),
         liga(DBLookupComboBox8,
              Listas::daTabela(QStringLiteral("TIPOVENDA"), QStringLiteral("NUMERO"), QStringLiteral("FATOR")), o)},
        m_tela.janela());
    const QString plano = textoDe(d.valor(QStringLiteral("CODVENDA")));
    // The three lists are keyed by the plan's code, so one CODVENDA places them all. A code that
    // is not in a list gives -1, which leaves that list with no selection.
    for (QComboBox *c : {DBLookupComboBox2, DBLookupComboBox7, DBLookupComboBox8})
        c->setCurrentIndex(c->findData(plano));
    DBLookupComboBox6->setCurrentIndex(DBLookupComboBox6->findData(textoDe(d.valor(QStringLiteral("CODVENDEDOR")))));
    // Sized at each opening, because the window may have changed size since the last one.
    Panel3->setGeometry(m_tela.janela()->rect());
    // What lies under the panel is out of reach (Tab, mnemonics) until it closes.
    m_tela.conteudo()->setEnabled(false);
    Panel3->show();
    Panel3->raise();
    m_tela.foca(DBEdit17);
}

// A plan chosen on the panel by its instalments or its factor.
void PainelTotaisVenda::planoDoPainel(QComboBox *lista)
{
    const QString plano = lista->currentData().toString();
    // Changes the document in memory only. BtnParcFecharClick finds it through alterado() and
    // saves it.
    m_tela.define(QStringLiteral("CODVENDA"), plano.toInt());
    // The plan can be chosen in either of two lists, so the others are moved to the same plan to
    // keep the panel from showing two plans at once.
    for (QComboBox *c : {DBLookupComboBox2, DBLookupComboBox7, DBLookupComboBox8})
        c->setCurrentIndex(c->findData(plano));
    DBEdit37->setText(plano);
    // The call is evaluated before either assignment, so if fatorDoPlano throws, both factors keep
    // their previous values.
    Tela::executa(m_tela.janela(), [&] { m_tela.FatorPlano = m_tela.FatorEscolhido = m_edicao.fatorDoPlano(plano.toInt()); });
}

// "Fechar": what the panel changed (the plan, the number of instalments) is
// saved as "&Gravar F2" saves it (a new plan reprices the lines).
void PainelTotaisVenda::BtnParcFecharClick()
{
    Panel3->hide();
    // Must come before the foca call at the end, since a widget inside disabled content cannot
    // take the focus.
    m_tela.conteudo()->setEnabled(true);
    m_tela.bloqueia();
    m_tela.pesquisasVisiveis(true);
    const int cod = m_tela.codOrcamento();
    // Closing an untouched panel writes nothing and does not open the sale again.
    if (m_tela.documento().alterado() && cod > 0) {
        // A refusal is shown but does not end the method: abreVenda runs after it just as after a
        // successful save, so the screen is loaded from the sale again in both cases.
        if (const Resultado<ResultadoGravacao> r = m_edicao.grava(m_tela.venda(), false); !r)
            Dialogs::warning(r.recusa().mensagem, QString(), m_tela.janela());
        m_tela.abreVenda(cod);
    }
    m_tela.foca(m_tela.botaoNovo());
}

// "Financ&eiro": the receivables of the sale, with the account kind linked
// to clients in the main window's texts for the direct finance entry.
void PainelTotaisVenda::BitBtn5Click()
{
    const int cod = m_tela.codOrcamento();
    if (cod <= 0)
        return;
    // Starts as a refusal because the type needs a value before the lambda assigns the real one.
    Resultado<LancamentoDireto> l = Recusa{};
    // The order matters: confere looks at the result only if executa succeeded, and *l below is
    // reached only when both have passed.
    if (!Tela::executa(m_tela.janela(), [&] { l = preparaLancamentoDireto(m_edicao.db()); }) || !Tela::confere(l, m_tela.janela()))
        return;
    // The texts are set before the receivables open, so that a direct entry made from there finds
    // them.
    aplicaTextosConta(*l);
    abreDuplicatasCliente(m_tela.janela(), cod);
}

// "&Visualizar c/ parcela": the saved sale's page print with its instalments.
void PainelTotaisVenda::BtnVisualizarParcelaClick()
{
    const int cod = m_tela.codOrcamento();
    if (cod <= 0)
        return;
    if (!Dialogs::ask(QStringLiteral("Deseja Visualizar Documento?"), QString(), true, m_tela.janela()))
        return;
    TFrmQrpOrcamento::previaComParcelas(m_tela.janela(), m_edicao.db(), cod);
}

// Gathers the receipt's data from three places: the store's details from PARAMETROS, the date,
// amount and client code from the document on screen, and the client's name from the database.
// linhasReciboEntrada turns them into lines.
QStringList PainelTotaisVenda::MontaReciboEntrada()
{
    const Documento &d = m_tela.documento();
    DadosReciboEntrada r;
    auto parametro = [](const char *coluna) { return textoDe(DM->parametro(QString::fromLatin1(coluna))); };
    r.nome = parametro("NOME");
    r.endereco = parametro("ENDERECO");
    r.cnpj = parametro("CGC");
    r.ie = parametro("IE");
    r.telefone = parametro("TELEFONE");
    r.loja = parametro("NRLOJA");
    r.codOrcamento = m_tela.codOrcamento();
    r.data = d.valor(QStringLiteral("DATA")).toDate();
    r.entrada = Dinheiro::doBanco(d.valor(QStringLiteral("ENTRADA")));
    r.codCliente = d.valor(QStringLiteral("CODCLIENTE")).toInt();
    // A missing client or a database error does not stop the receipt. The error is shown and the
    // lines are built without the client's name.
    try {
        if (const std::optional<Cliente> c = leCliente(m_edicao.db(), r.codCliente))
            r.nomeCliente = c->nome;
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), m_tela.janela());
    }
    // Taken at each call, so a preview and the print that follows it carry their own times.
    r.emitido = Clock::now();
    return linhasReciboEntrada(r);
}

// "&Recibo Entrada": the page preview when the user wants it, then the
// printer of PARAMETROS.TIPOIMPRES: 11 raw to the matrix printer, 12 the
// text preview.
void PainelTotaisVenda::BitBtn2Click()
{
    // The answer decides only about the preview. Whether it is yes or no, the printer step below
    // still runs.
    if (Dialogs::ask(Texto::PerguntaRecibo, Texto::TituloRecibo, false, m_tela.janela())) {
        TFrmListBox previa(m_tela.janela());
        previa.setLinhas(MontaReciboEntrada());
        previa.BitBtn1Click();
    }
    const int tipo = DM->parametro(QStringLiteral("TIPOIMPRES")).toInt();
    // Types other than 11 and 12 produce nothing at this step. Type 11 receives one string with
    // the lines joined by line feeds, while type 12 gets the list itself.
    if (tipo == 11) {
        ImprimeLPT1(MontaReciboEntrada().join(QLatin1Char('\n')));
    } else if (tipo == 12) {
        TFrmListBox *texto = FrmListBox();
        texto->setLinhas(MontaReciboEntrada());
        texto->exec();
    }
}
