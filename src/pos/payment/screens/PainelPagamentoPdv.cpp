/*
 * Drives the payment panel of the sale screen: focus changes and keys on its fields become steps
 * of PagamentoPainelPdv, which holds the payment, and the answers are shown. The event filter
 * passes events to entrou, saiu or tecla, which run the field's step; the step calls the
 * controller, refreshes the texts and moves the focus on. m_movendo tells the panel's own focus
 * moves from the cashier's, and m_planoPendente keeps the plan's step from running twice.
 * BotConfirmaVendaClick has to open the payment before a step can run, and going back to item
 * entry closes it.
 */
#include "pos/payment/screens/PainelPagamentoPdv.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "pos/payment/logic/PagamentoPainelPdv.h"
#include "pos/sale/logic/VendaPdv.h"
#include "pos/sale/screens/PesquisasPdv.h"
#include "pos/tef/screens/TFrmBandeiraCartao.h"
#include "ui/FormHelpers.h"
#include "ui/Tela.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using Pdv::PagamentoPainelPdv;

namespace {

QLabel *rotuloPagamento(const QString &nome, const QString &texto, QWidget *pai)
{
    auto *l = new QLabel(texto, pai);
    l->setObjectName(nome);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QLineEdit *campoValorPagamento(const QString &nome, QWidget *pai)
{
    auto *e = new QLineEdit(QStringLiteral("R$ 0,00"), pai);
    e->setObjectName(nome);
    e->setAlignment(Qt::AlignRight);
    Form::amarelo(e);
    return e;
}

// Both entrou and saiu ask this, so the message box of a refusal does not run the step of the
// field behind it again.
bool focoDentroDaJanela(Qt::FocusReason r)
{
    // A message box or a list popping up takes the focus for a moment: no
    // field was entered or left.
    return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
}

} // namespace

PainelPagamentoPdv::PainelPagamentoPdv(Pdv::VendaPdv &venda, QWidget *parent)
    : QFrame(parent), m_venda(venda),
      m_ctl(std::make_unique<PagamentoPainelPdv>(venda, DM->IBDatabase1(), DM->IBDatabaseParametro()))
{
    setObjectName(QStringLiteral("PainelPagamento"));
    setFrameShape(QFrame::StyledPanel);
    // The controller asks for the card network through this callback and so needs no widget
    // itself. The window is activated again after the dialog so that the next focus move takes
    // effect in it.
    m_ctl->escolheBandeira = [this] {
        auto escolhida = TFrmBandeiraCartao::escolhe(window());
        window()->activateWindow();
        return escolhida;
    };

    DBComboBoxPLANOS = new QComboBox(this);
    DBComboBoxPLANOS->setObjectName(QStringLiteral("DBComboBoxPLANOS"));
    DBComboBoxPLANOS->setToolTip(QStringLiteral("Selecione o Tipo de Venda e Tecle Enter"));
    Form::amarelo(DBComboBoxPLANOS);
    {
        // A list that cannot be typed into paints its face with the button
        // colour.
        QPalette p = DBComboBoxPLANOS->palette();
        // All three groups are set, so the list stays yellow while habilita has it disabled.
        for (auto grupo : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            p.setColor(grupo, QPalette::Button, QColor(Qt::yellow));
        DBComboBoxPLANOS->setPalette(p);
    }
    DBLookupFuncionario = new QComboBox(this);
    DBLookupFuncionario->setObjectName(QStringLiteral("DBLookupFuncionario"));
    DBLookupFuncionario->setToolTip(
        QStringLiteral("Selecione o funcionário com setas para cima e para baixo ou digite o nome."));
    DBLookupCliente = new QComboBox(this);
    DBLookupCliente->setObjectName(QStringLiteral("DBLookupCliente"));
    DBLookupCliente->setToolTip(QStringLiteral("Digite F8 para localizar o cliente, para Cadastrar (F6)"));
    Label10 = rotuloPagamento(QStringLiteral("Label10"), QStringLiteral("Valor Recebido:"), this);
    Label12 = rotuloPagamento(QStringLiteral("Label12"), QStringLiteral("Troco:"), this);
    NumEdit4 = campoValorPagamento(QStringLiteral("NumEdit4"), this);
    NumEdit5 = campoValorPagamento(QStringLiteral("NumEdit5"), this);
    // Read-only and not disabled: the field must still take the focus, because entering it is what
    // runs NumEdit5Enter.
    NumEdit5->setReadOnly(true);
    BtnConcluir = new QPushButton(QStringLiteral("Concluir"), this);
    BtnConcluir->setObjectName(QStringLiteral("BtnConcluir"));
    // In a dialog an auto-default button would also be clicked by an Enter typed in another field;
    // here Enter reaches it only through tecla.
    BtnConcluir->setAutoDefault(false);
    connect(BtnConcluir, &QPushButton::clicked, this, &PainelPagamentoPdv::BtnConcluirClick);

    auto *grade = new QGridLayout;
    grade->addWidget(rotuloPagamento(QStringLiteral("LblPlano"), QStringLiteral("Tipo de Venda:"), this), 0, 0);
    grade->addWidget(DBComboBoxPLANOS, 0, 1);
    grade->addWidget(rotuloPagamento(QStringLiteral("LblVendedor"), QStringLiteral("Vendedor:"), this), 1, 0);
    grade->addWidget(DBLookupFuncionario, 1, 1);
    grade->addWidget(rotuloPagamento(QStringLiteral("LblCliente"), QStringLiteral("Cliente:"), this), 2, 0);
    grade->addWidget(DBLookupCliente, 2, 1);
    grade->addWidget(Label10, 3, 0);
    grade->addWidget(NumEdit4, 3, 1);
    grade->addWidget(Label12, 4, 0);
    grade->addWidget(NumEdit5, 4, 1);
    grade->addWidget(BtnConcluir, 5, 1, Qt::AlignRight);
    grade->setColumnStretch(1, 1);

    // The discount panel, shown while a discount can be given.
    PnlDesconto = new QFrame(this);
    PnlDesconto->setObjectName(QStringLiteral("PnlDesconto"));
    PnlDesconto->setFrameShape(QFrame::Box);
    EditValor = new QLineEdit(PnlDesconto);
    EditValor->setObjectName(QStringLiteral("EditValor"));
    EditValor->setReadOnly(true);
    // The two totals only display. Without a focus policy neither Tab nor a click stops on them,
    // so they need no step of their own.
    EditValor->setFocusPolicy(Qt::NoFocus);
    EditDesconto = new QLineEdit(PnlDesconto);
    EditDesconto->setObjectName(QStringLiteral("EditDesconto"));
    EditDesconto->setToolTip(QStringLiteral("DESCONTO EM PERCENTUAL %"));
    EditDescValor = new QLineEdit(PnlDesconto);
    EditDescValor->setObjectName(QStringLiteral("EditDescValor"));
    EditDescValor->setToolTip(QStringLiteral("DESCONTO EM VALOR R$"));
    EditTotal = new QLineEdit(PnlDesconto);
    EditTotal->setObjectName(QStringLiteral("EditTotal"));
    EditTotal->setReadOnly(true);
    EditTotal->setFocusPolicy(Qt::NoFocus);
    for (QLineEdit *e : {EditValor, EditDesconto, EditDescValor, EditTotal})
        e->setAlignment(Qt::AlignRight);
    // Applies the panel; Enter in the seller look-up clicks it.
    Button1 = new QPushButton(PnlDesconto);
    Button1->setObjectName(QStringLiteral("Button1"));
    // click() still fires on a hidden button, as Qt only asks that it be enabled, so this also
    // works while PnlDesconto itself is hidden.
    Button1->hide();
    connect(Button1, &QPushButton::clicked, this, &PainelPagamentoPdv::Button1Click);
    auto *desconto = new QGridLayout(PnlDesconto);
    desconto->addWidget(rotuloPagamento(QStringLiteral("LblValor"), QStringLiteral("Total Bruto :"), PnlDesconto), 0, 0);
    desconto->addWidget(EditValor, 0, 1);
    desconto->addWidget(rotuloPagamento(QStringLiteral("LblDesconto"), QStringLiteral("Desconto % :"), PnlDesconto), 0, 2);
    desconto->addWidget(EditDesconto, 0, 3);
    desconto->addWidget(rotuloPagamento(QStringLiteral("LblTotal"), QStringLiteral("Total Liquido:"), PnlDesconto), 1, 0);
    desconto->addWidget(EditTotal, 1, 1);
    desconto->addWidget(rotuloPagamento(QStringLiteral("LblDescValor"), QStringLiteral("Desconto R$ :"), PnlDesconto), 1, 2);
    desconto->addWidget(EditDescValor, 1, 3);
    PnlDesconto->hide();

    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(grade);
    raiz->addWidget(PnlDesconto);

    // The chain follows the steps of the payment, with the discount fields between plan and seller
    // although they are laid out below. tecla takes a plain Tab as Enter, so this order mainly
    // serves Shift+Tab.
    setTabOrder(DBComboBoxPLANOS, EditDesconto);
    setTabOrder(EditDesconto, EditDescValor);
    setTabOrder(EditDescValor, DBLookupFuncionario);
    setTabOrder(DBLookupFuncionario, DBLookupCliente);
    setTabOrder(DBLookupCliente, NumEdit4);
    setTabOrder(NumEdit4, NumEdit5);
    setTabOrder(NumEdit5, BtnConcluir);
    for (QWidget *w : std::initializer_list<QWidget *>{DBComboBoxPLANOS, DBLookupFuncionario, DBLookupCliente, NumEdit4,
                                                       NumEdit5, BtnConcluir, EditDesconto, EditDescValor})
        w->installEventFilter(this);
    habilita(false);

    // Item entry (the code field) locks the payment again: an item sold
    // meanwhile would leave the payment on an old total.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *agora) {
        // Only a widget of this same window outside the panel locks the payment. A dialog opened
        // by a step is a window of its own, and a null widget means the application lost the
        // focus; both leave the payment open.
        if (m_ctl->aberto() && agora && agora->window() == window() && !isAncestorOf(agora))
            trava();
    });
}

// Defined here, where PagamentoPainelPdv is a complete type, as the unique_ptr needs in order to
// delete it.
PainelPagamentoPdv::~PainelPagamentoPdv() = default;

// The discount fields are not in this list: they are shown or hidden with PnlDesconto instead.
void PainelPagamentoPdv::habilita(bool ligado)
{
    for (QWidget *w : std::initializer_list<QWidget *>{DBComboBoxPLANOS, DBLookupFuncionario, DBLookupCliente, NumEdit4,
                                                       NumEdit5, BtnConcluir})
        w->setEnabled(ligado);
}

// Qt delivers FocusOut and FocusIn inside setFocus, so m_movendo is raised around it and saiu
// skips the step of the field being left. It is a counter because entering a field can move the
// focus again: vaiPara(NumEdit5) runs NumEdit5Enter, which calls vaiPara(BtnConcluir), and the
// count goes 1, 2, 1, 0. A plain flag would be cleared by the inner move while the outer one is
// still running.
void PainelPagamentoPdv::vaiPara(QWidget *w)
{
    ++m_movendo;
    w->setFocus(Qt::OtherFocusReason);
    --m_movendo;
}

// The int is cast straight back to Foco, so pass only a value that came from one; another number
// moves nothing.
void PainelPagamentoPdv::focaPasso(int foco)
{
    switch (static_cast<PagamentoPainelPdv::Foco>(foco)) {
    case PagamentoPainelPdv::Foco::Plano: vaiPara(DBComboBoxPLANOS); break;
    case PagamentoPainelPdv::Foco::Desconto: vaiPara(EditDesconto); break;
    case PagamentoPainelPdv::Foco::DescontoValor: vaiPara(EditDescValor); break;
    case PagamentoPainelPdv::Foco::Vendedor: vaiPara(DBLookupFuncionario); break;
    case PagamentoPainelPdv::Foco::Cliente: vaiPara(DBLookupCliente); break;
    case PagamentoPainelPdv::Foco::Recebido: vaiPara(NumEdit4); break;
    case PagamentoPainelPdv::Foco::Concluir: vaiPara(BtnConcluir); break;
    }
}

// A refusal without a message has already been dealt with, as when the supervisor's password was
// not given, so only the focus goes to the named field. The counter is held during the message
// too, so the field left meanwhile does not run its step.
void PainelPagamentoPdv::mostra(const Recusa &r)
{
    ++m_movendo;
    if (!r.mensagem.isEmpty())
        Tela::mostra(r, window());
    else if (QWidget *w = window()->findChild<QWidget *>(r.campo))
        w->setFocus(Qt::OtherFocusReason);
    --m_movendo;
}

// Rebuilds the whole panel from the sale, whatever an earlier payment left in the fields. Returns
// true only with the payment open; on false the fields are untouched, and reabre then locks them.
bool PainelPagamentoPdv::BotConfirmaVendaClick()
{
    // Starts as a refusal, so only a call that ran to its end can turn it into a success. The exit
    // steps below do the same.
    Resultado<> r = Recusa{};
    if (!Tela::executa(window(), [&] { r = m_ctl->abre(); }))
        return false;
    if (!r.ok()) {
        mostra(r.recusa());
        return false;
    }
    // The code is kept as the row's data, which later steps read back with currentData(). findData
    // gives -1 for a code that is not listed; max turns that into row 0, so the first entry is
    // selected instead of none.
    const auto preenche = [](QComboBox *c, const auto &itens, int atual) {
        c->clear();
        for (const auto &i : itens)
            c->addItem(i.descricao(), i.codigo());
        c->setCurrentIndex(std::max(0, c->findData(atual)));
    };
    // Gives plans and people the same two accessors, so that one preenche can fill all three
    // lists.
    struct Item {
        QString d;
        int c;
        QString descricao() const { return d; }
        int codigo() const { return c; }
    };
    QList<Item> planos, vendedores, clientes;
    Tela::executa(window(), [&] {
        for (const auto &p : m_ctl->planos())
            planos.push_back({p.descricao, p.numero});
        for (const auto &p : m_ctl->vendedores())
            vendedores.push_back({p.nome, p.codigo});
        for (const auto &p : m_ctl->clientes())
            clientes.push_back({p.nome, p.codigo});
    });
    preenche(DBComboBoxPLANOS, planos, m_ctl->planoProposto());
    preenche(DBLookupFuncionario, vendedores, m_ctl->vendedor());
    preenche(DBLookupCliente, clientes, m_ctl->cliente());
    NumEdit4->setText(PagamentoPainelPdv::textoMoeda({}));
    NumEdit5->setText(QStringLiteral("R$ 0,00"));
    Label10->setText(QStringLiteral("Valor Recebido:"));
    Label12->setText(QStringLiteral("Troco:"));
    PnlDesconto->hide();
    // Has to come before the focus is moved below, since a disabled widget cannot take it.
    habilita(true);
    // The panel's callbacks may be unset, so each is tested before it is called.
    if (aoMudarTotal)
        aoMudarTotal(m_ctl->textoSubtotalMostrado());
    EditValor->setText(m_ctl->textoBruto());
    EditTotal->setText(m_ctl->textoBruto());
    // The plan is not confirmed yet: leaving the list by the mouse must still run its step.
    m_planoPendente = true;
    vaiPara(DBComboBoxPLANOS);
    return true;
}

// Closes the payment and, with campos, disables the fields as well. Without it they stay enabled,
// and entering one makes entrou open the payment anew.
void PainelPagamentoPdv::trava(bool campos)
{
    m_ctl->volta();
    PnlDesconto->hide();
    if (campos)
        habilita(false);
    // The sale's own total again (not the one the discount left).
    if (aoMudarTotal)
        aoMudarTotal(m_venda.textoTotal());
}

// Locks the fields even when the payment is already closed, as after Esc. The total is then left
// alone, because trava put the sale's own total back when it closed the payment.
void PainelPagamentoPdv::travaCampos()
{
    if (m_ctl->aberto())
        return trava(true);
    PnlDesconto->hide();
    habilita(false);
}

void PainelPagamentoPdv::voltaEntrada(bool campos)
{
    // Closed before aoVoltar moves the focus, so that saiu and the focusChanged handler find no
    // open payment and run nothing on the way out.
    m_ctl->volta();
    // The focus leaves the panel before its fields are locked.
    if (aoVoltar)
        aoVoltar();
    trava(campos);
}

// Starts again from the plan when a field or the button is reached with the payment closed. A sale
// that no longer has anything to pay locks the fields instead.
void PainelPagamentoPdv::reabre()
{
    // The amounts of the payment left are not trusted: an item may have
    // been sold since.
    if (!BotConfirmaVendaClick())
        travaCampos();
}

void PainelPagamentoPdv::mostraDesconto()
{
    EditValor->setText(m_ctl->textoBruto());
    EditDesconto->setText(m_ctl->textoPercentual());
    EditDescValor->setText(m_ctl->textoDescontoValor());
    EditTotal->setText(m_ctl->textoLiquido());
}

// Writes back the amount as it was understood: with a net total of 42,30 in cash, a typed "50"
// becomes "R$ 50,00" and the change "R$ 7,70".
void PainelPagamentoPdv::mostraTroco()
{
    NumEdit4->setText(PagamentoPainelPdv::textoMoeda(m_ctl->recebido()));
    NumEdit5->setText(PagamentoPainelPdv::textoMoeda(m_ctl->trocoOuRestante()));
}

void PainelPagamentoPdv::DBComboBoxPLANOSExit()
{
    // Cleared before the controller is called, because the step may open the card-network dialog
    // and the focus events around it must not run the step a second time. A refusal sets it again,
    // so the next exit retries.
    m_planoPendente = false;
    Resultado<PagamentoPainelPdv::Foco> r = Recusa{};
    if (!Tela::executa(window(), [&] { r = m_ctl->escolhePlano(DBComboBoxPLANOS->currentData().toInt()); }))
        return vaiPara(DBComboBoxPLANOS);
    if (!r.ok()) {
        m_planoPendente = true;
        return mostra(r.recusa());
    }
    Label10->setText(m_ctl->rotuloRecebido());
    Label12->setText(m_ctl->rotuloTroco());
    // The lists must follow the controller here, since Button1Click and BtnConcluirClick read
    // seller and client back from them; a code changed only in the controller would be overwritten
    // by the row still selected.
    DBLookupFuncionario->setCurrentIndex(std::max(0, DBLookupFuncionario->findData(m_ctl->vendedor())));
    DBLookupCliente->setCurrentIndex(std::max(0, DBLookupCliente->findData(m_ctl->cliente())));
    if (m_ctl->painelDescontoVisivel()) {
        mostraDesconto();
        // Cheque and credit start with no discount value; cash and card
        // with the field empty.
        const auto f = m_ctl->finalizadora();
        // Replaces the text mostraDesconto has just written, so it has to come after that call.
        EditDescValor->setText(f == Pdv::Finalizadora::Cheque || f == Pdv::Finalizadora::Prazo ? QStringLiteral("0")
                                                                                                : QString());
        PnlDesconto->show();
    } else {
        PnlDesconto->hide();
        mostraDesconto();
    }
    focaPasso(int(*r));
}

void PainelPagamentoPdv::EditDescontoExit()
{
    Resultado<PagamentoPainelPdv::Foco> r = Recusa{};
    if (!Tela::executa(window(), [&] { r = m_ctl->descontoPercentual(EditDesconto->text()); }))
        return vaiPara(EditDesconto);
    if (!r.ok())
        return mostra(r.recusa());
    mostraDesconto();
    // The controller reads "0" and an empty field alike, so showing the zero does not change what
    // a second exit does.
    if (EditDesconto->text().isEmpty())
        EditDesconto->setText(QStringLiteral("0"));
    focaPasso(int(*r));
}

void PainelPagamentoPdv::EditDescValorExit()
{
    Resultado<PagamentoPainelPdv::Foco> r = Recusa{};
    if (!Tela::executa(window(), [&] { r = m_ctl->descontoValor(EditDescValor->text()); }))
        return vaiPara(EditDescValor);
    if (!r.ok())
        return mostra(r.recusa());
    mostraDesconto();
    // The controller decides whether the panel stays; accepting the value closes it.
    PnlDesconto->setVisible(m_ctl->painelDescontoVisivel());
    // From here the screen shows the net total, 190,00 for 200,00 less 10,00, until trava puts the
    // sale's own total back.
    if (aoMudarTotal)
        aoMudarTotal(PagamentoPainelPdv::textoMoeda(m_ctl->liquido()));
    focaPasso(int(*r));
}

// Runs on Enter in the seller field, with or without a discount panel, because aplicaDesconto is
// also what fills the amount. For 100,00 less 5,00, cash proposes R$ 95,00 in NumEdit4, to be
// accepted with Enter, while the other tenders start at R$ 0,00.
void PainelPagamentoPdv::Button1Click()
{
    m_ctl->defineVendedor(DBLookupFuncionario->currentData().toInt());
    const auto foco = m_ctl->aplicaDesconto();
    PnlDesconto->hide();
    mostraDesconto();
    NumEdit4->setText(PagamentoPainelPdv::textoMoeda(m_ctl->recebido()));
    if (aoMudarTotal)
        aoMudarTotal(PagamentoPainelPdv::textoMoeda(m_ctl->liquido()));
    focaPasso(int(foco));
}

// Only Enter comes through here and checks the client at once. Leaving the field by the mouse just
// stores the code in saiu, and conclui makes the check later.
void PainelPagamentoPdv::DBLookupClienteExit()
{
    m_ctl->defineCliente(DBLookupCliente->currentData().toInt());
    Resultado<> r = Recusa{};
    if (!Tela::executa(window(), [&] { r = m_ctl->confereCliente(); }))
        return vaiPara(DBLookupCliente);
    if (!r.ok())
        return mostra(r.recusa());
    vaiPara(NumEdit4);
}

void PainelPagamentoPdv::NumEdit4Exit()
{
    if (auto r = m_ctl->defineRecebido(NumEdit4->text()); !r.ok())
        return mostra(r.recusa());
    mostraTroco();
    // Entering NumEdit5 runs NumEdit5Enter through entrou, so one Enter in the amount checks the
    // change, runs the drawer step and ends on the button, or back on the amount when the change
    // is negative.
    vaiPara(NumEdit5);
}

// Net 50,00 with 40,00 tendered in cash gives -10,00, and so does a down payment of 60,00 on
// another tender; both are refused here, before the drawer step.
void PainelPagamentoPdv::NumEdit5Enter()
{
    if (auto r = m_ctl->entraTroco(); !r.ok()) {
        m_venda.defineMensagem(QStringLiteral("O valor do pagamento está incorreto !"));
        return mostra(r.recusa());
    }
    // Leaving the change field opens the drawer (cash).
    Tela::executa(window(), [&] { m_ctl->saiTroco(); });
    vaiPara(BtnConcluir);
}

void PainelPagamentoPdv::BtnConcluirClick()
{
    // habilita switches these fields together, so NumEdit4 stands for the whole panel: when it is
    // locked there is no payment to conclude, and the focus goes back to item entry.
    if (!NumEdit4->isEnabled()) {
        if (aoVoltar)
            aoVoltar();
        return;
    }
    // Fields enabled with the payment closed is the state Esc leaves. The button then starts the
    // payment over and concludes nothing.
    if (!m_ctl->aberto())
        return reabre();
    // What the fields hold now, however the cashier reached the button.
    if (auto r = m_ctl->defineRecebido(NumEdit4->text()); !r.ok())
        return mostra(r.recusa());
    mostraTroco();
    m_ctl->defineVendedor(DBLookupFuncionario->currentData().toInt());
    m_ctl->defineCliente(DBLookupCliente->currentData().toInt());
    Resultado<Pdv::PagamentoVenda> p = Recusa{};
    if (!Tela::executa(window(), [&] { p = m_ctl->conclui(); }))
        return;
    if (!p.ok()) {
        // A refusal that names NumEdit4 is about the amount, so the sale's message line says so
        // too.
        if (p.recusa().campo == QLatin1String("NumEdit4"))
            m_venda.defineMensagem(QStringLiteral("O valor do pagamento está incorreto !"));
        return mostra(p.recusa());
    }
    // Without aoConcluir this refusal stands and is shown, so the panel never treats a sale as
    // closed when nothing has closed it.
    Resultado<> f = Recusa{QStringLiteral("Fechamento indisponível"), QStringLiteral("BtnConcluir")};
    if (aoConcluir && !Tela::executa(window(), [&] { f = aoConcluir(*p); }))
        return;
    if (!f.ok())
        return mostra(f.recusa());
    // Reached only once the close was accepted. A refused or failed close has returned above with
    // the payment still open, so the cashier can conclude again.
    NumEdit5->setText(QStringLiteral("R$ 0,00"));
    voltaEntrada(true);
}

// Returns false on every path, as saiu does, so the widget still handles its own focus event.
bool PainelPagamentoPdv::entrou(QObject *objeto, QEvent *event)
{
    if (!focoDentroDaJanela(static_cast<QFocusEvent *>(event)->reason()))
        return false;
    // Only the cashier's own entry opens the payment again; a move made by the panel, with
    // m_movendo above 0, does not.
    if (!m_ctl->aberto()) {
        // Back into the fields that Esc left enabled.
        if (m_movendo == 0 && static_cast<QWidget *>(objeto)->isEnabled())
            reabre();
        return false;
    }
    // Judges the change by the text on the screen, not by the controller's value. A text that is
    // no amount counts as not negative.
    const auto trocoNegativo = [this] {
        const auto t = Dinheiro::doTexto(NumEdit5->text(), true);
        return t && *t < Dinheiro();
    };
    if (objeto == DBComboBoxPLANOS) {
        m_venda.defineMensagem(QStringLiteral("INFORME Finalizadoras: Dinheiro,Cartão,Cheque,Prazo."));
        // The plan decides whether a discount can be given, so going back to it puts the discount
        // panel away and makes the plan's step due again.
        PnlDesconto->hide();
        m_planoPendente = true;
    } else if (objeto == EditDesconto || objeto == EditDescValor) {
        m_venda.defineMensagem(QStringLiteral("INFORME: o desconto em valor ou percentual."));
    } else if (objeto == DBLookupFuncionario || objeto == DBLookupCliente) {
        m_venda.defineMensagem(objeto == DBLookupFuncionario
                                   ? QStringLiteral("INFORME: o Funcionário [Vendedor(a)]")
                                   : QStringLiteral("Informe_: Cliente (F8)Consulta, (F6)Cadastra"));
        // Coming back to the seller or client with the change still negative leads to the amount,
        // which has to be put right first.
        if (trocoNegativo()) {
            m_venda.defineMensagem(QStringLiteral("O valor do pagamento está incorreto !"));
            mostra(Recusa{QStringLiteral("O valor do pagamento está incorreto"), QStringLiteral("NumEdit4"),
                          Dialogs::Kind::Info});
        }
    } else if (objeto == NumEdit4) {
        m_venda.defineMensagem(m_ctl->avisoRecebido());
    } else if (objeto == NumEdit5) {
        NumEdit5Enter();
    } else if (objeto == BtnConcluir) {
        m_venda.defineMensagem(QStringLiteral("AGUARDE O PROCESSAMENTO !"));
    }
    return false;
}

bool PainelPagamentoPdv::saiu(QObject *objeto, QEvent *event)
{
    // With m_movendo above 0 the panel is moving on from a step that has already run; running it
    // again here would repeat its questions and messages.
    if (m_movendo > 0 || !m_ctl->aberto() || !focoDentroDaJanela(static_cast<QFocusEvent *>(event)->reason()))
        return false;
    // Out of the panel (back to item entry): the payment locks, no step runs.
    if (QWidget *novo = QApplication::focusWidget(); novo && novo->window() == window() && !isAncestorOf(novo))
        return false;
    // A field left by Tab or the mouse runs the same step as Enter there.
    if (objeto == DBComboBoxPLANOS && m_planoPendente && m_ctl->aberto())
        DBComboBoxPLANOSExit();
    else if (objeto == EditDesconto)
        EditDescontoExit();
    else if (objeto == EditDescValor)
        EditDescValorExit();
    else if (objeto == DBLookupFuncionario)
        m_ctl->defineVendedor(DBLookupFuncionario->currentData().toInt());
    else if (objeto == DBLookupCliente)
        m_ctl->defineCliente(DBLookupCliente->currentData().toInt());
    else if (objeto == NumEdit4) {
        // An amount that cannot be read is passed over on this way out; BtnConcluirClick reads the
        // field again and refuses it there.
        if (auto r = m_ctl->defineRecebido(NumEdit4->text()); r.ok())
            mostraTroco();
    } else if (objeto == BtnConcluir)
        m_venda.defineMensagem(QStringLiteral("AGUARDE O PROCESSAMENTO !!!"));
    return false;
}

bool PainelPagamentoPdv::tecla(QObject *objeto, QKeyEvent *k)
{
    // Tab counts as Enter. Returning true for it also keeps Qt from moving the focus on top of the
    // step's own move.
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Tab;
    if (k->key() == Qt::Key_Escape) {
        // Back to item entry; the fields stay enabled until the sale is set
        // up anew, and entering one opens the payment again.
        voltaEntrada(false);
        return true;
    }
    if (objeto == DBComboBoxPLANOS) {
        // Only the plan keys reach the list; a digit picks the first plan
        // whose description starts with it.
        if (!k->text().isEmpty() && !PagamentoPainelPdv::teclaDoPlano(k->text().at(0)))
            return true;
        // Key 2 selects the first description that starts with "2", and with no match the
        // selection stays. The digit is taken either way, so the list's own keyboard search does
        // not run.
        if (!k->text().isEmpty() && k->text().at(0).isDigit()) {
            for (int i = 0; i < DBComboBoxPLANOS->count(); ++i)
                if (DBComboBoxPLANOS->itemText(i).trimmed().startsWith(k->text().at(0))) {
                    DBComboBoxPLANOS->setCurrentIndex(i);
                    break;
                }
            return true;
        }
        if (enter) {
            DBComboBoxPLANOSExit();
            return true;
        }
        // Keys without text, such as the arrows, go on to the list.
        return false;
    }
    if (objeto == BtnConcluir) {
        if (k->key() == Qt::Key_F4) {
            if (aoCancelarCupom)
                aoCancelarCupom();
            return true;
        }
        // Because the press is taken here, the button does not click itself when Space is
        // released, so one press concludes once.
        if (enter || k->key() == Qt::Key_F2 || k->key() == Qt::Key_Space) {
            BtnConcluirClick();
            return true;
        }
        return false;
    }
    if (objeto == DBLookupCliente && k->key() == Qt::Key_F8) {
        // The client search; the client chosen there is the sale's.
        if (const std::optional<int> codigo = Pdv::pesquisaClientePdv(this)) {
            int i = DBLookupCliente->findData(*codigo);
            // The client found may be missing from the list, for instance when registered after
            // the panel opened. A row showing just the code is added, because later steps take the
            // client from the selected row.
            if (i < 0) {
                DBLookupCliente->addItem(QString::number(*codigo), *codigo);
                i = DBLookupCliente->count() - 1;
            }
            DBLookupCliente->setCurrentIndex(i);
            m_ctl->defineCliente(*codigo);
        }
        window()->activateWindow();
        // The focus stays on the client, so the Enter that follows runs the check in
        // DBLookupClienteExit.
        vaiPara(DBLookupCliente);
        return true;
    }
    // Other keys are ordinary typing and go on to the field.
    if (!enter)
        return false;
    if (objeto == EditDesconto)
        EditDescontoExit();
    else if (objeto == EditDescValor)
        EditDescValorExit();
    else if (objeto == DBLookupFuncionario)
        Button1->click();
    else if (objeto == DBLookupCliente)
        DBLookupClienteExit();
    else if (objeto == NumEdit4)
        NumEdit4Exit();
    else if (objeto == NumEdit5)
        NumEdit5Enter();
    return true;
}

// Returning true keeps the event from the widget, which happens for the keys tecla has dealt with.
bool PainelPagamentoPdv::eventFilter(QObject *objeto, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        return entrou(objeto, event);
    case QEvent::FocusOut:
        return saiu(objeto, event);
    case QEvent::KeyPress:
        return tecla(objeto, static_cast<QKeyEvent *>(event)) || QFrame::eventFilter(objeto, event);
    default:
        return QFrame::eventFilter(objeto, event);
    }
}
