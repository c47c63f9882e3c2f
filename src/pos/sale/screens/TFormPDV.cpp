/*
 * Runs the till's sale screen: keys become calls on one Pdv::VendaPdv, and desenha() copies that
 * controller's state back into the labels, the coupon list and the quantity field. Keys typed in
 * the code field, the quantity field and the line grid pass through eventFilter() before the
 * widget sees them. Calls that can fail run inside Tela::executa, and a refusal they return is
 * shown afterwards. Modes such as the index price and the sale by value live in
 * Pdv::estadoVenda(), outside the form. The controller is made in the constructor but started only
 * at the first show.
 */
#include "pos/sale/screens/TFormPDV.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "pos/payment/screens/PainelPagamentoPdv.h"
#include "pos/presale/logic/ImportaPreVendaPdv.h"
#include "pos/presale/logic/JuntaPreVendasPdv.h"
#include "pos/presale/screens/TFrmListaPrevenda.h"
#include "pos/sale/logic/ImpressoraCaixa.h"
#include "pos/sale/logic/PesquisaPdv.h"
#include "pos/sale/logic/VendaPdv.h"
#include "pos/sale/screens/PainelConsultaPreco.h"
#include "pos/sale/screens/PesquisasPdv.h"
#include "pos/sale/screens/TFrmEscolhaGrade.h"
#include "pos/sale/screens/TFrmOpcoesPDV.h"
#include "ui/CampoNumerico.h"
#include "ui/FormHelpers.h"
#include "ui/Tela.h"
#include "ui/program/JanelasNaTela.h"

#include <QCloseEvent>
#include <algorithm>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QCoreApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

TFormPDV::TFormPDV(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPDV"));
    setTag(this, 35);
    setWindowTitle(QStringLiteral("VENDRAL - Vendas"));
    setWindowFlag(Qt::FramelessWindowHint);

    Label14 = Form::rotuloGrande(QStringLiteral("Label14"),
                           QStringLiteral("Informe Código  ou   Qtde x Codigo              F1 (HELP)"), 1.1, this);
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setMaxLength(14);
    Form::maiusculas(Edit3);
    Form::amarelo(Edit3);
    Edit3->setToolTip(QStringLiteral("Digite F8 ou F10 para localizar o produto. Para Vender acima de 1(uma) qtde "
                                     "utilize o  *(mutiplicador)."));
    QFont grande = Edit3->font();
    grande.setPointSizeF(grande.pointSizeF() * 2);
    grande.setBold(true);
    Edit3->setFont(grande);
    Edit1 = new QLineEdit(QStringLiteral("01"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Wide enough for any quantity the multiplier brings from the code field
    // (never cut: a cut text would be another quantity).
    Edit1->setMaxLength(14);
    Edit1->setFont(grande);
    Edit1->setFixedWidth(110);
    CampoNumerico::instala(Edit1, Numero::quantidade(QStringLiteral("Qtde"), false));

    Label15 = Form::rotuloGrandeAjustavel(QStringLiteral("Label15"), QString(), 1.6, this);
    // A long description takes a second line instead of widening the screen,
    // broken inside a word longer than the line.
    Label15->setWordWrap(true);
    Label16 = Form::rotuloGrande(QStringLiteral("Label16"), QStringLiteral("R$ 0,00"), 2.2, this);
    LblQuantidade = Form::rotuloGrande(QStringLiteral("LblQuantidade"), QStringLiteral("0,000"), 1.6, this);
    LblUnidade = Form::rotuloGrande(QStringLiteral("LblUnidade"), QStringLiteral("UN"), 1.6, this);
    LblValorTotal = Form::rotuloGrande(QStringLiteral("LblValorTotal"), QStringLiteral("Valor Total:"), 1.6, this);
    Label17 = Form::rotuloGrande(QStringLiteral("Label17"), QStringLiteral("R$         0,00"), 3.0, this);
    Label17->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label16->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    DBListBox1 = new QListWidget(this);
    DBListBox1->setObjectName(QStringLiteral("DBListBox1"));
    DBListBox1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The coupon list never takes the focus, so a click on it does not pull the typing away from
    // the code field.
    DBListBox1->setFocusPolicy(Qt::NoFocus);
    DBListBox1->setMinimumWidth(440);
    // A line longer than the list wraps inside it: the screen never widens.
    DBListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DBListBox1->setWordWrap(true);
    DBListBox1->setResizeMode(QListView::Adjust);

    PnlMensagem = Form::rotuloGrandeAjustavel(QStringLiteral("PnlMensagem"), QString(), 1.4, this);
    PnlMensagem->setAlignment(Qt::AlignCenter);
    PnlMensagem->setAutoFillBackground(true);
    PnlMensagem->setStyleSheet(QStringLiteral("QLabel#PnlMensagem { background: #008000; color: white; }"));
    PnlMensagem->setMinimumHeight(48);
    PnlMensagem->setWordWrap(true);

    BotFechar = new QPushButton(QStringLiteral("Fechar (F9)"), this);
    BotFechar->setObjectName(QStringLiteral("BotFechar"));
    // Without focus the button cannot be pressed by a stray Enter or space; F9 reaches the same
    // method.
    BotFechar->setFocusPolicy(Qt::NoFocus);
    connect(BotFechar, &QPushButton::clicked, this, &TFormPDV::BotFecharClick);

    auto *entrada = new QGridLayout;
    entrada->addWidget(Label14, 0, 0, 1, 2);
    entrada->addWidget(Edit1, 1, 0);
    entrada->addWidget(Edit3, 1, 1);

    auto *produto = new QGridLayout;
    produto->addWidget(Label15, 0, 0, 1, 3);
    produto->addWidget(LblQuantidade, 1, 0);
    produto->addWidget(LblUnidade, 1, 1);
    produto->addWidget(Label16, 1, 2);
    produto->setColumnStretch(2, 1);

    auto *total = new QHBoxLayout;
    total->addWidget(LblValorTotal);
    total->addWidget(Label17, 1);

    auto *esquerda = new QVBoxLayout;
    esquerda->addLayout(entrada);
    esquerda->addSpacing(24);
    esquerda->addLayout(produto);
    esquerda->addStretch(1);
    // The payment fields, enabled by F2 (built below, with the sale).
    auto *pagamento = new QVBoxLayout;
    esquerda->addLayout(pagamento);
    esquerda->addLayout(total);
    auto *fechar = new QHBoxLayout;
    fechar->addStretch(1);
    fechar->addWidget(BotFechar);
    esquerda->addLayout(fechar);

    auto *meio = new QHBoxLayout;
    meio->addLayout(esquerda, 1);
    meio->addWidget(DBListBox1, 1);

    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(meio, 1);
    raiz->addWidget(PnlMensagem);

    // The lines to pick one to cancel (Delete), over the screen's left side.
    DBGridAuxilioVenda = new QTableWidget(0, 8, this);
    DBGridAuxilioVenda->setObjectName(QStringLiteral("DBGridAuxilioVenda"));
    DBGridAuxilioVenda->setHorizontalHeaderLabels({QStringLiteral("CODIGO"), QStringLiteral("COD_ID"),
                                                   QStringLiteral("NUMERO"), QStringLiteral("PRODUTO"),
                                                   QStringLiteral("QUANT"), QStringLiteral("CODIGOPROD"),
                                                   QStringLiteral("VALOR"), QStringLiteral("N_SERIE")});
    DBGridAuxilioVenda->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridAuxilioVenda->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridAuxilioVenda->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridAuxilioVenda->verticalHeader()->hide();
    // Every column in view: the description takes what the others leave.
    DBGridAuxilioVenda->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    DBGridAuxilioVenda->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    DBGridAuxilioVenda->horizontalHeader()->setStretchLastSection(false);
    DBGridAuxilioVenda->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DBGridAuxilioVenda->setTextElideMode(Qt::ElideRight);
    DBGridAuxilioVenda->setTabKeyNavigation(false);
    DBGridAuxilioVenda->hide();

    setTabOrder(Edit1, Edit3);
    // The three widgets share eventFilter(), which tells them apart by pointer. A new field that
    // needs the sale keys has to be registered here too.
    Edit3->installEventFilter(this);
    Edit1->installEventFilter(this);
    DBGridAuxilioVenda->installEventFilter(this);
    // textChanged also fires when the program sets the text, so every clear() and setText() on
    // Edit3 runs Edit3Change.
    connect(Edit3, &QLineEdit::textChanged, this, &TFormPDV::Edit3Change);
    auto *Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(1000);
    connect(Timer3, &QTimer::timeout, this, &TFormPDV::Timer3Timer);
    Timer3->start();

    // Made before the payment panel and the price query, because both are given a reference to it.
    m_venda = std::make_unique<Pdv::VendaPdv>(Pdv::impressorasDoCaixa(), DM->IBDatabase1(), DM->IBDatabaseParametro());
    // Only the message is refreshed when the controller reports a change; the coupon, the total
    // and the product labels wait for desenha().
    m_venda->aoMudar = [this] { PnlMensagem->setText(m_venda->painel()); };
    // The controller asks for a grid unit through this callback, so it needs to know nothing of
    // the dialog or its parent.
    m_venda->escolheGrade = [this](const QList<Pdv::UnidadeGrade> &unidades) {
        return TFrmEscolhaGrade::escolhe(unidades, this);
    };

    m_pagamento = new PainelPagamentoPdv(*m_venda, this);
    pagamento->addWidget(m_pagamento);
    m_pagamento->aoMudarTotal = [this](const QString &total) { Label17->setText(total); };
    // Leaving the payment resets the entry just as Esc does in FormKeyDown; the two places should
    // change together.
    m_pagamento->aoVoltar = [this] {
        resetEntrada();
        LblUnidade->clear();
        LblQuantidade->setText(QStringLiteral("0,000"));
    };
    // Passing F4 sends the panel's cancel down the same road as the key in the code field, ending
    // in teclaF4().
    m_pagamento->aoCancelarCupom = [this] { cancelaCupom(Qt::Key_F4); };
    // The closing of the sale is supplied from outside through m_fechaVenda. While none is set,
    // the payment is refused with a message tied to BtnConcluir instead of calling an empty
    // function.
    m_pagamento->aoConcluir = [this](const Pdv::PagamentoVenda &p) -> Resultado<> {
        if (!m_fechaVenda)
            return Recusa{QStringLiteral("Fechamento indisponível"), QStringLiteral("BtnConcluir")};
        return m_fechaVenda(*m_venda, p);
    };
    // The quantity field's F4, its checks passed: the coupon cancelled.
    BtnCancelarClick = [this] {
        // r begins as a refusal without text and the lambda overwrites it. When executa returns
        // false, r becomes an empty result, so no refusal is shown on top. The same pattern is
        // used by the other actions of this form.
        Resultado<> r = Recusa{};
        if (!Tela::executa(this, [&] { r = m_venda->cancelaCupom(); }))
            r = {};
        desenha();
        if (!r.ok() && !r.recusa().mensagem.isEmpty())
            Tela::mostra(r.recusa(), this);
        Edit3->setFocus();
    };
    PNLPROCURACODIGO = new PainelConsultaPreco(*m_venda, this);
    // Back from the price query, the code field is emptied so that nothing typed before F5 is sold
    // by the next Enter.
    connect(PNLPROCURACODIGO, &PainelConsultaPreco::voltou, this, [this] {
        Edit3->clear();
        Edit3->setFocus();
    });
}

// Defined here, where VendaPdv is a complete type: the smart pointer that owns the controller
// needs that to destroy it.
TFormPDV::~TFormPDV() = default;

// Places the window before it is shown and starts the sale after the first show. Hiding and
// showing it again places it anew but does not call FormShow() again.
void TFormPDV::setVisible(bool visivel)
{
    if (visivel && !isVisible())
        ocupaTela();
    // Worked out before the base call, while m_iniciada still tells whether the sale has been
    // started.
    const bool primeira = visivel && !m_iniciada;
    QDialog::setVisible(visivel);
    // The sale starts once the window is on the screen at its size: what it
    // says then (an open coupon taken back) shows over the whole window, not
    // over a window not yet placed.
    if (primeira && isVisible()) {
        // Set before FormShow(), so that a further setVisible() during the start cannot start the
        // sale twice.
        m_iniciada = true;
        FormShow();
    }
}

void TFormPDV::ocupaTela()
{
    // A keyboard user cannot move or size a borderless window: it takes the
    // screen of the window it opens over.
    JanelasNaTela::ocupaTela(this);
}

// Starts the controller first and draws afterwards, so whatever the start brought back is already
// on the screen when the code field takes the focus.
void TFormPDV::FormShow()
{
    Tela::executa(this, [&] { m_venda->inicia(); });
    desenha();
    Edit3->clear();
    Edit3->setFocus();
}

// Brings the whole screen in line with the controller. It is called after the actions that may
// change the sale, also when they were refused, as part of the work may have been done.
void TFormPDV::desenha()
{
    // The preview shows the coupon the controller holds, line for line:
    // the lines it shares with what is shown stay, the rest is drawn anew
    // (a new sale's header is the last one's, its lines are not).
    const QStringList &p = m_venda->preview();
    // Counts the equal lines at the top. With 5 lines shown and a new preview of 4 whose first 3
    // match, iguais is 3: two lines are removed and one is added.
    int iguais = 0;
    const int mostradas = DBListBox1->count();
    while (iguais < mostradas && iguais < p.size() && DBListBox1->item(iguais)->text() == p.at(iguais))
        ++iguais;
    // Removed from the end, so the matching lines above keep their rows. takeItem() hands the item
    // over to the caller, hence the delete.
    while (DBListBox1->count() > iguais)
        delete DBListBox1->takeItem(DBListBox1->count() - 1);
    for (qsizetype i = iguais; i < p.size(); ++i)
        DBListBox1->addItem(p.at(i));
    // Making the last line current scrolls the list to it, so the newest item is in view.
    if (DBListBox1->count() > 0)
        DBListBox1->setCurrentRow(DBListBox1->count() - 1);
    Label15->setText(m_venda->descricaoMostrada());
    // An empty text from the controller means nothing to show yet; the labels then fall back to
    // the same zero values they were built with.
    Label16->setText(m_venda->precoMostrado().isEmpty() ? QStringLiteral("R$ 0,00") : m_venda->precoMostrado());
    LblQuantidade->setText(m_venda->quantidadeMostrada().isEmpty() ? QStringLiteral("0,000")
                                                                    : m_venda->quantidadeMostrada());
    LblUnidade->setText(m_venda->unidadeMostrada().isEmpty() ? QStringLiteral("UN") : m_venda->unidadeMostrada());
    Label17->setText(m_venda->textoTotal());
    PnlMensagem->setText(m_venda->painel());
    // The quantity field is overwritten with the controller's value, so a quantity typed but not
    // yet passed to defineQuantidade() is lost here.
    Edit1->setText(m_venda->quantidade());
    // A sale with no line (a new one, a cancelled coupon) has nothing to pay.
    if (!m_venda->temLinhas())
        m_pagamento->travaCampos();
}

// Sells the code in Edit3 with the quantity in Edit1. Edit3KeyDown calls it on Enter in the code
// field; an empty or blank code does nothing. Whatever the result, it ends with the code field
// empty and focused, except when the quantity itself is refused, which leaves the code in place.
void TFormPDV::Edit1KeyPress()
{
    const QString codigo = Edit3->text();
    if (codigo.trimmed().isEmpty())
        return;
    // A quantity that is no number is refused in its field (zero gets the
    // sale's own message).
    const QString qtd = Edit1->text().trimmed();
    // Just "0" and "00" go past the field's check; any other text, "0,0" included, has to pass
    // CampoNumerico::confere first.
    if (qtd != QLatin1String("0") && qtd != QLatin1String("00") && !CampoNumerico::confere(Edit1))
        return;
    // codigo holds its own copy, so the field can be emptied before the sale runs. The second
    // clear at the end drops whatever reached the field meanwhile.
    Edit3->clear();
    // The quantity has to reach the controller before vende(), which is given only the code.
    m_venda->defineQuantidade(Edit1->text());
    Resultado<> r = Recusa{};
    if (!Tela::executa(this, [&] { r = m_venda->vende(codigo); }))
        r = {};
    // Drawn before the refusal is shown, so the cashier reads the message over the coupon as it
    // now stands.
    desenha();
    if (!r.ok() && !r.recusa().mensagem.isEmpty())
        Tela::mostra(r.recusa(), this);
    Edit3->clear();
    Edit3->setFocus();
}

// Leaves the screen by the button or F9. With lines in the sale it only tells the cashier to
// cancel them first; otherwise it asks, and a no changes nothing.
void TFormPDV::BotFecharClick()
{
    if (m_venda->temLinhas()) {
        Dialogs::show(QStringLiteral("Existem itens lançados é nescessário cancelar para sair!!"), QString(), this);
        Edit3->setFocus();
        return;
    }
    if (!Dialogs::ask(QStringLiteral("Você deseja sair da tela de vendas?"), QStringLiteral("Confirmação"), true, this))
        return;
    // This state lives outside the form, so without the reset the index price would still be on
    // when the screen is opened again.
    Pdv::estadoVenda().PrecoIndex = QStringLiteral("N");
    // Set before accept(), so that a closeEvent() coming from it does not call encerra() a second
    // time.
    m_saindo = true;
    m_venda->encerra();
    accept();
}

// Builds the text that F1 shows, one entry per line; the empty entry leaves a blank line before
// the support note. The keys themselves are handled in FormKeyDown, Edit3KeyDown and Edit3Change,
// so a key changed there has to be changed here by hand.
QString TFormPDV::textoAjuda()
{
    return QStringList{
        QStringLiteral("%1 - Frente de Caixa (PDV) %2").arg(QCoreApplication::applicationName(),
                                                            QCoreApplication::applicationVersion()),
        QStringLiteral("F1  - Help;  "),
        QStringLiteral("F2  - Iniciar Fechamento da Venda;"),
        QStringLiteral("F3  - Abre Gaveta. A gaveta deve está conectada a ECF;"),
        QStringLiteral("F4  - Cancela o Cupom atual.;"),
        QStringLiteral("F5  - Consulta por codigo de Barras;"),
        QStringLiteral("F6  - Consulta por Cliente;"),
        QStringLiteral("F7  - Funções Administrativas como: MENU FISCAL, TEF,  etc..;"),
        QStringLiteral("F8  - Consulta o cadastro de produtos;"),
        QStringLiteral("F9  - Sair do PDV, mas, não deve existir lançamentos;"),
        QStringLiteral("F10 - Consulta o Controle de estoque e recebe o código do produto;"),
        QStringLiteral("F11 - Importar Pré Venda;"),
        QStringLiteral("F12 - Cancela Cupom Pré Venda.;"),
        QStringLiteral("[Delete]- Tecla para cancelar itens da Venda;"),
        QStringLiteral("[tecla A]- Acessa o preço de Venda e a [Tecla I] o preço Index;"),
        QStringLiteral("[Para vender por várias quantidades] informe na barra de código o multiplicador: quantidade "
                       "* Codigo;"),
        QStringLiteral("[Para vender pelo total do item (valor)] digite o  valor e tecle V, depois informe o código do "
                       "produto"),
        QString(),
        QStringLiteral("Em caso de dúvida, procure o suporte técnico do Sistema Vendral."),
    }
        .join(QLatin1Char('\n'));
}

// Clears the product labels and hands over to the payment panel. When the panel answers false, the
// cashier goes back to an empty code field; when it answers true, the focus is left where the
// panel put it.
void TFormPDV::BotConfirmaVendaClick()
{
    Label15->clear();
    Label16->setText(QStringLiteral("R$0,00"));
    LblUnidade->setText(QStringLiteral("Un"));
    LblQuantidade->setText(QStringLiteral("0,000"));
    if (!m_pagamento->BotConfirmaVendaClick()) {
        Edit3->clear();
        Edit3->setFocus();
    }
}

void TFormPDV::Timer3Timer()
{
    // Black becomes red; any other colour (the white it starts with, red)
    // becomes black.
    m_corPainel = m_corPainel == QLatin1String("black") ? QStringLiteral("#ff0000") : QStringLiteral("black");
    // The new sheet replaces the old one whole, so the green background has to be repeated.
    // Changing it in the constructor alone would last until the first tick, one second later.
    PnlMensagem->setStyleSheet(
        QStringLiteral("QLabel#PnlMensagem { background: #008000; color: %1; }").arg(m_corPainel));
}

// Drops the entry being typed, not the sale: coupon lines and total stay as they are. The unit and
// quantity labels are left to the callers, which clear them right after.
void TFormPDV::resetEntrada()
{
    // The code goes, and with it the price the product search picked for it.
    m_venda->esquecePrecoEscolhido();
    Edit3->clear();
    Edit1->setText(QStringLiteral("01"));
    Label15->clear();
    Label16->setText(QStringLiteral("R$0,00"));
    m_venda->defineMensagem(QStringLiteral("C A I X A    A B E R T O"));
    Edit3->setFocus();
}

// Turns a single character in the code field into a sale mode. Each branch empties the field,
// which calls this method again with an empty text; that matches no branch, so it ends there.
void TFormPDV::Edit3Change(const QString &texto)
{
    // Only the field's whole text is a command: a letter after digits is
    // part of a code.
    Pdv::EstadoVenda &e = Pdv::estadoVenda();
    if (texto == QLatin1String("-")) {
        Edit3->clear();
        Label15->setText(QStringLiteral("Devolução"));
        // The return mode is kept by the controller, while the price choices below are kept in the
        // shared sale state.
        m_venda->defineDevolucao(true);
    } else if (texto == QLatin1String("C")) {
        Edit3->clear();
        Label15->setText(QStringLiteral("Consulta"));
        m_modoConsulta = true;
    } else if (texto.compare(QLatin1String("I"), Qt::CaseInsensitive) == 0) {
        Edit3->clear();
        Label15->setText(QStringLiteral("Preço Index"));
        // "S" turns the index price on; "A" sets it back to "N", and so does leaving through
        // BotFecharClick.
        e.PrecoIndex = QStringLiteral("S");
        m_modoConsulta = true;
    } else if (texto.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0) {
        Edit3->clear();
        Label15->setText(QStringLiteral("Preço Avista"));
        e.PrecoIndex = QStringLiteral("N");
        m_modoConsulta = true;
    } else if (texto == QLatin1String("*") || texto.compare(QLatin1String("V"), Qt::CaseInsensitive) == 0) {
        // A star with nothing before it multiplies nothing and is dropped. In "3*789" the text is
        // longer than a command, so it stays in the field and goes to vende() as typed.
        Edit3->clear();
    }
}

// Handles the keys that work wherever the focus is on the form and returns true when the key is
// used up. It is reached from eventFilter() for the watched fields and from keyPressEvent() for
// keys that other widgets let through.
bool TFormPDV::FormKeyDown(QKeyEvent *k)
{
    switch (k->key()) {
    case Qt::Key_F1:
        // The help message stands on the panel while the help is open and the usual one replaces
        // it afterwards.
        m_venda->defineMensagem(QStringLiteral("Help sobre as principais funções do PDV"));
        Dialogs::show(textoAjuda(), QString(), this);
        m_venda->defineMensagem(QStringLiteral("C A I X A    A B E R T O"));
        return true;
    // Returning true matters here: QDialog closes itself on Esc, which would leave the sale
    // without the checks of BotFecharClick.
    case Qt::Key_Escape:
        resetEntrada();
        LblUnidade->clear();
        LblQuantidade->setText(QStringLiteral("0,000"));
        return true;
    case Qt::Key_F3:
        Tela::executa(this, [&] { m_venda->abreGaveta(); });
        return true;
    case Qt::Key_F7: {
        // The menu is told whether the sale has lines at the moment it opens.
        TFrmOpcoesPDV menu(m_venda->temLinhas(), this);
        menu.exec();
        Pdv::EstadoVenda &e = Pdv::estadoVenda();
        // Whatever was done in the menu, a sale by value prepared before it is dropped, along with
        // its amount and divisor.
        e.VendaPorValor = QStringLiteral("N");
        e.ValorVendaPorValor = QStringLiteral("0");
        e.PrecoDivisor = QStringLiteral("0");
        Edit3->clear();
        activateWindow();
        Edit3->setFocus();
        return true;
    }
    case Qt::Key_F9:
        BotFecharClick();
        return true;
    default:
        return false;
    }
}

// Handles the keys of the code field that FormKeyDown did not take. True swallows the key; false
// lets the field treat it as ordinary typing, so digits and letters of a code pass through the
// default case.
bool TFormPDV::Edit3KeyDown(QKeyEvent *k)
{
    // Only the label is emptied, at each key that gets here. The controller keeps its message, and
    // the next desenha() puts it back.
    PnlMensagem->clear();
    Pdv::EstadoVenda &e = Pdv::estadoVenda();
    switch (k->key()) {
    case Qt::Key_F6:
        // The client goes on the coupon's opening: too late once it is open.
        if (m_venda->temLinhas()) {
            Dialogs::show(QStringLiteral("O cliente deve ser escolhido antes de abrir o Cupom Fiscal !"), QString(),
                          this);
            Edit3->setFocus();
            return true;
        }
        escolheCliente();
        return true;
    case Qt::Key_F8:
        PesquisaProdutoPDV();
        return true;
    case Qt::Key_F10:
        escolheNoEstoque();
        return true;
    case Qt::Key_F5:
        // The price query lies over this screen and returns through its voltou signal, so there is
        // no result to wait for here.
        PNLPROCURACODIGO->abre();
        return true;
    case Qt::Key_V: {
        // Read before anything is cleared: with "10" in the field, V passes "10" to the controller
        // as the amount to sell for.
        const QString valor = Edit3->text().trimmed();
        e.VendaPorValor = QStringLiteral("S");
        e.ValorVendaPorValor = QStringLiteral("0");
        e.PrecoDivisor = QStringLiteral("0");
        // V on an empty field only switches the mode on, with amount and divisor at "0".
        if (!valor.isEmpty()) {
            const Resultado<> r = m_venda->defineVendaPorValor(valor);
            if (!r.ok()) {
                Edit3->clear();
                Tela::mostra(r.recusa(), this);
                Edit3->setFocus();
                return true;
            }
            m_venda->defineMensagem(QStringLiteral("O valor informado para ser divido pelo Preço do item: ") +
                                    e.ValorVendaPorValor);
        }
        // Returning true keeps the letter V itself out of the field, which is now ready for the
        // product code.
        Edit3->clear();
        return true;
    }
    case Qt::Key_Asterisk:
        // Only the keypad's star moves the quantity at once. The star of the main keyboard returns
        // false and is typed into the field, to be part of a text such as "3*789".
        if (!(k->modifiers() & Qt::KeypadModifier))
            return false;
        // With "3" typed, the keypad star puts 3 in the quantity field, empties the code field and
        // shows "3 X " on the panel. The number is checked later, in Edit1KeyPress.
        Edit1->setText(Edit3->text());
        Edit3->clear();
        m_venda->defineMensagem(Edit1->text() + QStringLiteral(" X "));
        return true;
    case Qt::Key_F2:
        BotConfirmaVendaClick();
        return true;
    case Qt::Key_F4:
    case Qt::Key_F12:
        cancelaCupom(k->key());
        return true;
    case Qt::Key_F11:
        importaPreVenda();
        return true;
    case Qt::Key_Home:
        mesclaPreVendas();
        return true;
    case Qt::Key_Delete:
        // Delete cancels nothing yet: it opens the grid, where a second Delete picks the line. In
        // this field it therefore never erases a character.
        m_venda->defineMensagem(QStringLiteral("INFORME: o produto a ser cancelado !"));
        Edit3->clear();
        mostraGrade();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A lookup mode ends with the next code.
        m_modoConsulta = false;
        Edit1KeyPress();
        return true;
    default:
        return false;
    }
}

// Fills the grid from the controller's live lines each time it opens, so it holds a snapshot and
// not a view of the sale. With no line it still opens, empty, and Esc leaves it.
void TFormPDV::mostraGrade()
{
    const auto linhas = m_venda->linhasVivas();
    DBGridAuxilioVenda->setRowCount(int(linhas.size()));
    for (int i = 0; i < linhas.size(); ++i) {
        const auto &l = linhas.at(i);
        // The order must match the headers set in the constructor. Column 2, NUMERO, is the one
        // read back to say which line to cancel.
        const QStringList valores{QString::number(l.codigo), QString::number(l.codId), QString::number(l.numero),
                                  l.produto, l.quant, l.codigoProd, l.valor, l.serie};
        // The table owns its items and deletes the old one when a cell is set again, so refilling
        // leaks nothing.
        for (int c = 0; c < valores.size(); ++c)
            DBGridAuxilioVenda->setItem(i, c, new QTableWidgetItem(valores.at(c)));
    }
    // The grid is in no layout and is placed by hand from 70 pixels down. In a window 768 high
    // with a 48 high message panel it gets 768 - 70 - 48 - 12 = 638, and never less than 120, so
    // the message stays readable below it.
    DBGridAuxilioVenda->setGeometry(0, 70, width(), std::max(120, height() - 70 - PnlMensagem->height() - 12));
    DBGridAuxilioVenda->show();
    DBGridAuxilioVenda->raise();
    if (!linhas.isEmpty())
        DBGridAuxilioVenda->selectRow(0);
    // The focus decides who gets the keys: with it here, eventFilter() sends Esc and Delete to the
    // grid's own handler.
    DBGridAuxilioVenda->setFocus();
}

void TFormPDV::escondeGrade()
{
    DBGridAuxilioVenda->hide();
    Edit3->setFocus();
}

// Esc leaves the grid without touching the sale; Delete asks the controller to cancel the current
// line. eventFilter() passes on only these two keys.
void TFormPDV::DBGridAuxilioVendaKeyDown(QKeyEvent *k)
{
    if (k->key() == Qt::Key_Escape) {
        m_venda->defineMensagem(QStringLiteral("C A I X A   A B E R T O "));
        escondeGrade();
        return;
    }
    if (k->key() != Qt::Key_Delete)
        return;
    const int linha = DBGridAuxilioVenda->currentRow();
    // An empty grid has current row -1, so there is no item and the controller is asked to cancel
    // number -1.
    const QTableWidgetItem *numero = linha >= 0 ? DBGridAuxilioVenda->item(linha, 2) : nullptr;
    bool mantem = false;
    Resultado<> r = Recusa{};
    if (!Tela::executa(this, [&] { r = m_venda->pedeCancelamento(numero ? numero->text().toInt() : -1, mantem); }))
        r = {};
    // The controller can ask through mantem for the grid to stay open. Only the message is
    // refreshed then, and the cashier can pick again.
    if (mantem) {
        DBGridAuxilioVenda->setFocus();
        PnlMensagem->setText(m_venda->painel());
        return;
    }
    // The grid goes before the redraw and before any refusal, so neither is hidden behind it.
    escondeGrade();
    desenha();
    if (!r.ok() && !r.recusa().mensagem.isEmpty())
        Tela::mostra(r.recusa(), this);
    Edit3->setFocus();
}

// Lets the cashier pick a client and ties it to the sale. Edit3KeyDown calls it only while the
// sale has no lines.
void TFormPDV::escolheCliente()
{
    const auto codigo = Pdv::pesquisaClientePdv(this);
    // The search was a window of its own, so this one is made active again before the field takes
    // the focus. It is done before the early return, so giving up also ends in the code field.
    activateWindow();
    Edit3->setFocus();
    if (!codigo)
        return;
    Resultado<> r;
    if (Tela::executa(this, [&] { r = Pdv::defineClienteVenda(*m_venda, DM->IBDatabase1(), *codigo); }) && !r)
        Tela::mostra(r.recusa(), this);
}

// Puts the product found in the fields without selling it: the cashier still confirms with Enter.
// Giving up the search leaves code and quantity as they were.
void TFormPDV::PesquisaProdutoPDV()
{
    const auto p = Pdv::pesquisaProdutoPdv(this);
    activateWindow();
    Edit3->setFocus();
    if (!p)
        return;
    // Empty until the lambda has run, so it may be read only after executa has returned true.
    std::optional<Resultado<Pdv::ProdutoPesquisado>> r;
    if (!Tela::executa(this, [&] { r = Pdv::produtoPesquisado(DM->IBDatabase1(), p->codigo, p->quantidade); }))
        return;
    if (!r->ok()) {
        // The message is on the panel while the dialog is open; the usual one comes back when it
        // closes.
        m_venda->defineMensagem(QStringLiteral("PRODUTO NÃO ENCONTRADO !"));
        Dialogs::show(r->recusa().mensagem, QString(), this);
        m_venda->defineMensagem(QStringLiteral("C A I X A    A B E R T O"));
        return;
    }
    Edit3->setText((*r)->codBarras);
    Edit1->setText((*r)->quantidade);
    // The price goes to the controller together with the product's code, after both fields are
    // filled. resetEntrada() drops it again if the cashier gives up with Esc.
    m_venda->definePrecoEscolhido(p->codigo, (*r)->precoItem);
}

// Only the code comes back from the stock screen, so the quantity already in its field stays and
// applies to this product.
void TFormPDV::escolheNoEstoque()
{
    const auto codigo = Pdv::codigoDoEstoque(this);
    activateWindow();
    Edit3->setFocus();
    if (codigo)
        Edit3->setText(*codigo);
}

void TFormPDV::cancelaCupom(int tecla)
{
    // The coupon cancelled (F12: only a sale typed at the till, on the
    // printers that allow it there).
    Resultado<> r = Recusa{};
    // Any key other than F4 takes the F12 road, so a new caller has to pass Key_F4 explicitly to
    // cancel the current coupon.
    if (!Tela::executa(this, [&] { r = tecla == Qt::Key_F4 ? m_venda->teclaF4() : m_venda->teclaF12(); }))
        r = {};
    desenha();
    if (!r.ok() && !r.recusa().mensagem.isEmpty())
        Tela::mostra(r.recusa(), this);
    Edit3->setFocus();
}

// F4 pressed in the quantity field cancels the coupon after a password, unlike F4 in the code
// field, which goes straight to teclaF4(). The order is fixed: imported sales are turned away
// first, then the password is asked, and only then is the cancel run.
void TFormPDV::cancelaCupomPelaQuantidade()
{
    // A filled OrigemVenda marks a sale that was imported; such a sale is sent to F12.
    if (!Pdv::estadoVenda().OrigemVenda.isEmpty()) {
        Dialogs::show(QStringLiteral("Depois de Importado, não pode cancelar cumpo por esta função !!!\rUtilize a "
                                     "Tecla  <F12> Cancela Pré Venda "),
                      QString(), this);
        Edit3->setFocus();
        return;
    }
    bool liberado = false;
    // Stops on either ground, a call that did not complete or a password not accepted. liberado
    // starts as false, so a lambda cut short cannot let the cancel through.
    if (!Tela::executa(this,
                       [&] {
                           liberado = m_venda->liberaCancelamento(QStringLiteral("Digite Senha para Cancelar Venda:"),
                                                                  QStringLiteral("Senha Administrador Correta"));
                       })
        || !liberado) {
        Edit3->setFocus();
        return;
    }
    if (BtnCancelarClick)
        BtnCancelarClick();
}

// Common ending of the pre-sale actions: redraw, show the refusal if it has a text, then return to
// an empty code field. An ok result or a refusal without text shows no message.
void TFormPDV::mostraResultado(const Resultado<> &r)
{
    desenha();
    if (!r.ok() && !r.recusa().mensagem.isEmpty())
        Tela::mostra(r.recusa(), this);
    activateWindow();
    Edit3->clear();
    Edit3->setFocus();
}

void TFormPDV::importaPreVenda()
{
    Resultado<> r = Recusa{};
    if (!Tela::executa(this, [&] { r = Pdv::teclaF11(*m_venda); }))
        r = {};
    mostraResultado(r);
}

// Merges several open pre-sales into one and imports that one into the sale. The checks come
// before the list is opened, and each failed check leaves the sale as it was.
void TFormPDV::mesclaPreVendas()
{
    // On any other printer type the key does nothing and gives no message, though Edit3KeyDown
    // still uses it up.
    if (m_venda->tipoImpressora() != Pdv::ImpressoraBematech)
        return;
    if (m_venda->temLinhas()) {
        mostraResultado(Recusa{Pdv::ImportaJaTemMovimento, QStringLiteral("Edit3"), Dialogs::Kind::Info});
        return;
    }
    if (Pdv::preVendasParaMesclar(DM->IBDatabase1()).isEmpty()) {
        mostraResultado(Recusa{Pdv::NadaParaMesclar, QStringLiteral("Edit3"), Dialogs::Kind::Info});
        return;
    }
    Dialogs::show(QStringLiteral("Mesclagem de PV(Pré-Vendas \rMarque com <S> as pré vendas."), QString(), this);
    std::optional<int> mesclada;
    {
        // The block ends the dialog's life before the import starts; the merged number is copied
        // out first, as the dialog takes it along.
        TFrmListaPrevenda lista(m_venda->impressoras(), m_venda->banco(), m_venda->bancoParametros(), this);
        lista.exec();
        mesclada = lista.preVendaMesclada();
    }
    if (!mesclada) {
        // The list closed without a merge: the pre-sales are still open.
        m_venda->defineMensagem(QStringLiteral("Existe Pré Vendas em Aberto favor Cancelar ou Fechar !"));
        mostraResultado({});
        return;
    }
    m_venda->defineMensagem(QStringLiteral("Mesclagem de Pre venda !"));
    // The merged pre-sale goes in by its number as text, through the import function of the
    // pre-sale logic.
    Resultado<> r = Recusa{};
    if (!Tela::executa(this, [&] { r = Pdv::importaPreVenda(*m_venda, QString::number(*mesclada)); }))
        r = {};
    mostraResultado(r);
}

// Gets the keys that no watched field used up, for example from a payment field that ignores them.
// What the form does not handle goes on to QDialog.
void TFormPDV::keyPressEvent(QKeyEvent *event)
{
    if (!FormKeyDown(event))
        QDialog::keyPressEvent(event);
}

bool TFormPDV::eventFilter(QObject *objeto, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // The grid comes before the form keys: otherwise FormKeyDown would take Esc, reset the
        // entry and leave the grid open. Other keys, such as the arrows, go to the table itself.
        if (objeto == DBGridAuxilioVenda) {
            if (k->key() == Qt::Key_Escape || k->key() == Qt::Key_Delete) {
                DBGridAuxilioVendaKeyDown(k);
                return true;
            }
            return QDialog::eventFilter(objeto, event);
        }
        // The form sees every key first.
        if (FormKeyDown(k))
            return true;
        if (objeto == Edit3)
            return Edit3KeyDown(k);
        // This test comes before the Enter handling and only for the quantity field; F4 in the
        // code field has already been dealt with by Edit3KeyDown.
        if (objeto == Edit1 && k->key() == Qt::Key_F4) {
            cancelaCupomPelaQuantidade();
            return true;
        }
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (enter && objeto == Edit1) {
            // Enter moves on to the code only when the quantity is valid. The key is used up in
            // both cases, so it never reaches QDialog, which could press a default button with it.
            if (CampoNumerico::confere(Edit1))
                Edit3->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, event);
}

void TFormPDV::closeEvent(QCloseEvent *event)
{
    // The cashier leaves with "Fechar" (F9); a close from elsewhere (the
    // program ending) lets the printer's port go and keeps the sale in
    // progress for the next start.
    if (!m_saindo)
        m_venda->encerra();
    QDialog::closeEvent(event);
}
