/*
 * Runs the counter dialog that collects booklet instalments: a client or booklet number fills the
 * grid of instalments, and choosing an open one prepares a payment. Enter then carries the payment
 * through date, value and discount, each step checking its field before the next, until a
 * confirmed request is recorded in one transaction. The steps share the prepared instalment, the
 * state read from its payments and the charges worked out for the date typed; cancelaPagamento
 * clears them together. The charging rules are loaded when the dialog is shown, so they must be
 * there before a booklet is drawn. Both grids are redrawn from the database after a change.
 */
#include "sales/booklet/screens/TFrmPgtDuplicata.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/NovoRegistro.h"
#include "core/Permissoes.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "finance/cash/logic/Caixa.h"
#include "sales/defaulters/logic/Inadiplentes.h"
#include "sales/common/logic/SenhaVenda.h"
#include "sales/booklet/screens/GradeListagem.h"
#include "registers/clients/screens/PesquisaCliente.h"
#include "sales/booklet/screens/TFrmComissaoCobrador.h"
#include "sales/booklet/screens/TFrmFechaParcela.h"
#include "ui/CampoNumerico.h"
#include "ui/FormHelpers.h"
#include "ui/TFrmListBox.h"
#include "ui/Tela.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// An invalid date becomes empty text, so an instalment without a last payment shows a blank cell.
QString dataDuplicata(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
QString moeda(Dinheiro d) { return QStringLiteral("R$ ") + d.texto(); }

QTableWidgetItem *celula(const QString &texto, Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter)
{
    // The flags leave out ItemIsEditable. Both grids use double click as a command, so a cell must
    // not open an editor under it.
    auto *i = new QTableWidgetItem(texto);
    i->setTextAlignment(alinhamento);
    i->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return i;
}

// Each column as wide as its contents and never narrower than its title,
// also while the grid is empty.
void ajustaColunas(QTableWidget *g)
{
    g->resizeColumnsToContents();
    QHeaderView *h = g->horizontalHeader();
    // Takes the larger of the present width and the title's hint: a column 40 wide under a title
    // that needs 65 ends at 65, and one 120 wide stays at 120.
    for (int c = 0; c < g->columnCount(); ++c)
        h->resizeSection(c, std::max(h->sectionSize(c), h->sectionSizeHint(c)));
}

// A grid of the screen: its titles, no fields (the screen fills it).
QTableWidget *grade(const QString &nome, const QStringList &titulos, QWidget *pai)
{
    // The field half of each pair stays empty because no query is bound to the grid;
    // mostraParcelas and mostraPagamentos write the cells by column position. The order of the
    // titles must therefore match the column numbers used there.
    GradeListagem::Colunas colunas;
    for (const QString &t : titulos)
        colunas << qMakePair(QString(), t);
    QTableWidget *g = GradeListagem::cria(nome, colunas, pai);
    g->horizontalHeader()->setStretchLastSection(true);
    ajustaColunas(g);
    return g;
}

constexpr auto Direita = Qt::AlignRight | Qt::AlignVCenter;

} // namespace

// Builds the widgets and wires them. Nothing is read from the database here: the grids stay empty
// until a client or a booklet is given.
TFrmPgtDuplicata::TFrmPgtDuplicata(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmPgtDuplicata"));
    setWindowTitle(QStringLiteral("Quitação de Duplicatas"));
    // The same screen number goes to VerificaPermissaoBotao in the command handlers.
    setProperty("Tag", Tela);
    resize(1000, 700);

    auto *layout = new QVBoxLayout(this);

    // The numbers 3 and 4 given to the Gravar and Alterar buttons are also the ones BtnSalvarClick
    // and SpeedButton1Click pass to VerificaPermissaoBotao, so each pair has to change together.
    BtnSalvar = Form::botao(QStringLiteral("BtnSalvar"), QStringLiteral("F12 - Gravar"), 3, this);
    BtnCancelar = Form::botao(QStringLiteral("BtnCancelar"), QStringLiteral("Esc - Desistir"), 5, this);
    BtnLocalizar = Form::botao(QStringLiteral("BtnLocalizar"), QStringLiteral("F8 - Localizar"), 6, this);
    SpeedButton1 = Form::botao(QStringLiteral("SpeedButton1"), QStringLiteral("&Alterar"), 4, this);
    SpeedButton2 = Form::botao(QStringLiteral("SpeedButton2"), QStringLiteral("&Imprimir"), 8, this);
    BtnFechar = Form::botao(QStringLiteral("BtnFechar"), QStringLiteral("F9 - Fechar"), 0, this);
    layout->addWidget(Form::painelBotoes(QStringLiteral("Panel1"), false,
                                         {BtnSalvar, BtnCancelar, BtnLocalizar, SpeedButton1, SpeedButton2, BtnFechar}));
    for (QPushButton *b : {BtnSalvar, BtnCancelar, BtnLocalizar, SpeedButton1, SpeedButton2, BtnFechar}) {
        // The buttons never take the focus, so a click leaves it in the field being typed.
        // keyPressEvent decides what Enter does from the focused widget, and the BtnSalvar and
        // BtnLocalizar handlers rely on the same entry still being in place.
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }

    // The client and the booklet.
    auto *linha = new QHBoxLayout;
    auto *gCliente = new QGroupBox(QStringLiteral("Cliente"), this);
    auto *lc = new QHBoxLayout(gCliente);
    EdtNumPed = Form::edit(QStringLiteral("EdtNumPed"), gCliente);
    EdtNumPed->setMaxLength(9);
    EdtNumPed->setMaximumWidth(90);
    Form::amarelo(EdtNumPed);
    EdtCodCli = Form::edit(QStringLiteral("EdtCodCli"), gCliente);
    EdtCodCli->setReadOnly(true);
    EdtCodCli->setFocusPolicy(Qt::NoFocus);
    EdtCodCli->setMaximumWidth(70);
    EdtNomCli = Form::edit(QStringLiteral("EdtNomCli"), gCliente);
    EdtNomCli->setReadOnly(true);
    EdtNomCli->setFocusPolicy(Qt::NoFocus);
    lc->addWidget(Form::rotulo(QStringLiteral("Código:"), gCliente));
    lc->addWidget(EdtNumPed);
    lc->addWidget(EdtCodCli);
    lc->addWidget(EdtNomCli, 1);
    linha->addWidget(gCliente, 1);
    auto *gDoc = new QGroupBox(QStringLiteral("Código Documento"), this);
    gDoc->setObjectName(QStringLiteral("GroupBox5"));
    auto *ld = new QHBoxLayout(gDoc);
    CboNumPed = new QComboBox(gDoc);
    CboNumPed->setObjectName(QStringLiteral("CboNumPed"));
    // Any booklet number may be typed, even one of another client; carneEscolhido then switches
    // the client. NoInsert keeps such a number out of the list of this client's booklets.
    CboNumPed->setEditable(true);
    CboNumPed->setInsertPolicy(QComboBox::NoInsert);
    CboNumPed->setMinimumWidth(120);
    ld->addWidget(CboNumPed);
    linha->addWidget(gDoc);
    layout->addLayout(linha);

    // The instalments.
    auto *gParcelas = new QGroupBox(QStringLiteral("Duplicatas"), this);
    auto *lp = new QVBoxLayout(gParcelas);
    GrdNP = grade(QStringLiteral("GrdNP"),
                  {QStringLiteral("Número"), QStringLiteral("Juros"), QStringLiteral("Dias"),
                   QStringLiteral("Valor Parcela"), QStringLiteral("Valor Devido"), QStringLiteral("Data Vencim."),
                   QStringLiteral("Ultimo Pgto."), QStringLiteral("Situação")},
                  gParcelas);
    lp->addWidget(GrdNP);
    layout->addWidget(gParcelas, 3);

    // The payments of the instalment and the payment being entered.
    auto *baixo = new QHBoxLayout;
    auto *gPgto = new QGroupBox(QStringLiteral("Pagamentos"), this);
    auto *lpg = new QVBoxLayout(gPgto);
    GrdPgto = grade(QStringLiteral("GrdPgto"),
                    {QStringLiteral("Data Pagamento"), QStringLiteral("Valor a Pagar"), QStringLiteral("Desconto"),
                     QStringLiteral("Valor Total Pago")},
                    gPgto);
    GrdPgto->setContextMenuPolicy(Qt::CustomContextMenu);
    lpg->addWidget(GrdPgto);
    Form::Campos tot(new QWidget(gPgto), 2);
    LblValorPago = tot.add(QStringLiteral("Valor Pago"), Form::rotulo(QString(), gPgto, QStringLiteral("LblValorPago")));
    LblValorDebito =
        tot.add(QStringLiteral("Valor Débito"), Form::rotulo(QString(), gPgto, QStringLiteral("LblValorDebito")));
    lpg->addWidget(tot.area());
    baixo->addWidget(gPgto, 3);

    auto *gEntrada = new QGroupBox(QStringLiteral("Pagamento"), this);
    auto *le = new QVBoxLayout(gEntrada);
    Form::Campos ce(new QWidget(gEntrada));
    EdtDataPgto = ce.add(QStringLiteral("Data Pagamento"), Form::edit(QStringLiteral("EdtDataPgto"), gEntrada));
    EdtDataPgto->setInputMask(Form::Mascara::Data);
    EdtValPgto = ce.add(QStringLiteral("Valor"), Form::edit(QStringLiteral("EdtValPgto"), gEntrada));
    EdtValJuros = ce.add(QStringLiteral("Desconto"), Form::edit(QStringLiteral("EdtValJuros"), gEntrada));
    EdtValTot = ce.add(QStringLiteral("Valor Total"), Form::edit(QStringLiteral("EdtValTot"), gEntrada));
    // The total is only derived: dataDigitada and descontoDigitado write it as value minus
    // discount.
    EdtValTot->setReadOnly(true);
    for (QLineEdit *e : {EdtValPgto, EdtValJuros, EdtValTot})
        e->setAlignment(Qt::AlignRight);
    CampoNumerico::instala(EdtValPgto, Numero::valor(QStringLiteral("Valor")));
    CampoNumerico::instala(EdtValJuros, Numero::valor(QStringLiteral("Desconto")));
    le->addWidget(ce.area());
    le->addStretch();
    baixo->addWidget(gEntrada, 2);
    layout->addLayout(baixo, 2);

    PopupPagamentos = new QMenu(this);
    PopupPagamentos->setObjectName(QStringLiteral("PopupPagamentos"));
    QAction *desfazer = PopupPagamentos->addAction(QStringLiteral("Desfazer Pagamento"));
    desfazer->setObjectName(QStringLiteral("DesfazerPagamento1"));
    QAction *comissao = PopupPagamentos->addAction(QStringLiteral("Alterar Comissão Cobrador"));
    comissao->setObjectName(QStringLiteral("AlterarPagamento1"));
    QAction *fechar = PopupPagamentos->addAction(QStringLiteral("Fechar"));
    connect(desfazer, &QAction::triggered, this, &TFrmPgtDuplicata::DesfazerPagamento1Click);
    connect(comissao, &QAction::triggered, this, &TFrmPgtDuplicata::AlterarPagamento1Click);
    connect(fechar, &QAction::triggered, PopupPagamentos, &QMenu::close);
    // The point arrives in the coordinates of the grid's viewport, not of the grid with its
    // header, so it is the viewport that maps it to the screen.
    connect(GrdPgto, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupPagamentos->popup(GrdPgto->viewport()->mapToGlobal(p)); });
    connect(GrdPgto, &QTableWidget::doubleClicked, this, [this] { AlterarPagamento1Click(); });
    // A double click on an instalment does the same as Enter on it.
    connect(GrdNP, &QTableWidget::doubleClicked, this, [this] { preparaPagamento(); });
    // The payments, the amounts and the commands follow the instalment chosen
    // by click or by the arrow keys.
    connect(GrdNP, &QTableWidget::currentCellChanged, this, [this](int linha, int, int anterior, int) {
        // Moving sideways in a row also raises this signal. Only a change of row counts, which
        // spares a new reading of the payments for the same instalment.
        if (linha != anterior)
            parcelaEscolhida();
    });

    connect(BtnSalvar, &QPushButton::clicked, this, &TFrmPgtDuplicata::BtnSalvarClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &TFrmPgtDuplicata::BtnCancelarClick);
    connect(BtnLocalizar, &QPushButton::clicked, this, &TFrmPgtDuplicata::BtnLocalizarClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TFrmPgtDuplicata::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TFrmPgtDuplicata::SpeedButton2Click);
    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::close);

    // Tab follows the order in which a payment is entered: client, booklet, instalment, date,
    // value, discount, and the payments grid last.
    setTabOrder(EdtNumPed, CboNumPed);
    setTabOrder(CboNumPed, GrdNP);
    setTabOrder(GrdNP, EdtDataPgto);
    setTabOrder(EdtDataPgto, EdtValPgto);
    setTabOrder(EdtValPgto, EdtValJuros);
    setTabOrder(EdtValJuros, GrdPgto);
}

void TFrmPgtDuplicata::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Read again each time the dialog is shown, so changed parameters count from the next opening.
    // The charges, the request and the undo all use this one copy.
    m_regras = Carne::regrasDosParametros();
    EdtNumPed->setFocus();
}

// ---------------------------------------------------------------- keys

void TFrmPgtDuplicata::keyPressEvent(QKeyEvent *event)
{
    // Enter is a step forward whose meaning depends on the focused widget. The fields and grids
    // let the key through to the dialog, which makes this the single place where the entry
    // sequence is driven.
    QWidget *foco = focusWidget();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (foco == EdtNumPed)
            clienteDigitado();
        else if (foco == CboNumPed || (CboNumPed->lineEdit() && foco == CboNumPed->lineEdit()))
            carneEscolhido();
        else if (foco == GrdNP || (foco && GrdNP->isAncestorOf(foco)))
            preparaPagamento();
        else if (foco == EdtDataPgto)
            dataDigitada();
        else if (foco == EdtValPgto)
            valorDigitado();
        else if (foco == EdtValJuros)
            descontoDigitado();
        // Enter ends here even when no branch matched, so QDialog never sees it and cannot press a
        // default button.
        return;
    case Qt::Key_Escape:
        // Escape gives up the payment being typed and keeps the dialog open, where QDialog itself
        // would close it.
        BtnCancelarClick();
        return;
    case Qt::Key_F8:
        BtnLocalizarClick();
        return;
    case Qt::Key_F9:
        close();
        return;
    case Qt::Key_F12:
        BtnSalvarClick();
        return;
    case Qt::Key_Menu:
    case Qt::Key_F10:
        // The payments grid's menu by keyboard (the menu key or Shift+F10).
        if ((foco == GrdPgto || (foco && GrdPgto->isAncestorOf(foco)))
            && (event->key() == Qt::Key_Menu || event->modifiers() == Qt::ShiftModifier)) {
            // With no current row, currentRow gives -1 and row 0 is tried. In an empty grid that
            // index has no rectangle either, and the menu opens at the top left corner of the
            // viewport.
            const int linha = std::max(GrdPgto->currentRow(), 0);
            const QRect celula = GrdPgto->visualRect(GrdPgto->model()->index(linha, 0));
            PopupPagamentos->popup(GrdPgto->viewport()->mapToGlobal(celula.isValid() ? celula.center() : QPoint()));
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------- client and booklet

void TFrmPgtDuplicata::clienteDigitado()
{
    bool ok = false;
    // Text that is not a whole number, the empty field included, is answered like an unknown
    // client, and the text is selected for retyping.
    const int cliente = EdtNumPed->text().trimmed().toInt(&ok);
    if (!ok || !mostraCliente(cliente)) {
        Dialogs::show(QStringLiteral("Código não encontrado!"), QString(), this);
        EdtNumPed->selectAll();
        return;
    }
    CboNumPed->setFocus();
}

// Loads the client and the list of the client's booklets, without opening any of them. It returns
// false both for a client that does not exist and for a database error, which it has already
// reported.
bool TFrmPgtDuplicata::mostraCliente(int cliente)
{
    try {
        // An empty name alone does not prove that the client is missing, since the record may have
        // a blank name. Only then is the second query made, and no row from it means not found.
        // The fields are touched after this test, so an unknown code leaves the previous client on
        // screen.
        const QString nome = Inadiplentes::NomeCliente(DM->IBDatabase1(), cliente);
        if (nome.isEmpty()
            && !Sql::valor(DM->IBDatabase1(), QStringLiteral("SELECT 1 FROM CLIENTE WHERE COD_CLI = ?"), {cliente})
                    .isValid())
            return false;
        m_cliente = cliente;
        m_nomeCliente = nome;
        EdtNumPed->setText(QString::number(cliente));
        EdtCodCli->setText(QString::number(cliente));
        EdtNomCli->setText(nome);
        CboNumPed->clear();
        for (int carne : Carne::carnesDoCliente(DM->IBDatabase1(), cliente))
            CboNumPed->addItem(QString::number(carne));
        // An empty combo box selects the first item added to it. Clearing the index and the text
        // leaves the choice of booklet to the user.
        CboNumPed->setCurrentIndex(-1);
        CboNumPed->setEditText(QString());
        return true;
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return false;
    }
}

void TFrmPgtDuplicata::carneEscolhido()
{
    const QString texto = CboNumPed->currentText().trimmed();
    if (texto.isEmpty())
        return;
    bool ok = false;
    const int carne = texto.toInt(&ok);
    // Stays empty both when the text is not a number and when no client is found for the booklet,
    // so one message serves the two cases.
    std::optional<int> cliente;
    if (!Tela::executa(this, [&] {
        if (ok)
            cliente = Carne::clienteDoCarne(DM->IBDatabase1(), carne);
    }))
        return;
    if (!cliente) {
        Dialogs::show(QStringLiteral("Duplicata não contrada!!"), QString(), this);
        return;
    }
    // The booklet decides the client. mostraCliente empties the combo box on the way, which is why
    // the number is written back afterwards.
    if (*cliente != m_cliente)
        mostraCliente(*cliente);
    CboNumPed->setEditText(QString::number(carne));
    mostraCarne(carne);
    GrdNP->setFocus();
}

void TFrmPgtDuplicata::mostraCarne(int carne, int numeroAtual)
{
    // The prepared payment is dropped before the new list is drawn. mostraParcelas recognises it
    // by instalment number alone, so a payment prepared for instalment 3 of one booklet would
    // otherwise lend its charges to instalment 3 of the next.
    m_carne = carne;
    cancelaPagamento();
    try {
        m_parcelas = Carne::parcelas(DM->IBDatabase1(), carne);
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        // After a failed reading the grid is emptied, so the former booklet's instalments do not
        // stay on screen under the new number.
        m_parcelas.clear();
    }
    mostraParcelas(numeroAtual);
}

// The instalments: an open one shows its charges as of today (the one being
// paid, as of the date typed); a paid one shows what its payments left.
void TFrmPgtDuplicata::mostraParcelas(int numeroAtual)
{
    // The payments of the whole booklet come in one reading, grouped by instalment number. An
    // instalment with none gets an empty list from value().
    QHash<int, QList<Carne::Pagamento>> pagamentos;
    Tela::executa(this, [&] {
        pagamentos = Carne::pagamentosDoCarne(DM->IBDatabase1(), m_carne);
    });
    // Refilling and selecting would raise currentCellChanged and reach parcelaEscolhida, which can
    // cancel the payment and call this method again. As the signal is held back, mostraPagamentos
    // has to be called by hand at the end.
    const QSignalBlocker bloqueio(GrdNP);
    GrdNP->setRowCount(int(m_parcelas.size()));
    // Holds one amount per grid row, in the same order as m_parcelas. A paid instalment adds a
    // zero to keep the two in step: with rows paid, open, paid, the open one's amount is still at
    // index 1.
    m_devidos.clear();
    // The first row is selected when no instalment has the number asked for.
    int linhaAtual = 0;
    for (int i = 0; i < m_parcelas.size(); ++i) {
        const Carne::Parcela &p = m_parcelas[i];
        QString juros, dias, devido;
        if (p.paga()) {
            juros = p.juros.texto();
            dias = p.dias.toString();
            devido = p.devido.texto();
            m_devidos << Dinheiro();
        } else {
            // The prepared instalment shows m_encargos, worked out for the date typed, so the row
            // agrees with the payment fields. The other open ones are charged as of today.
            const bool preparada = m_preparada && m_preparada->numero == p.numero;
            const Carne::Estado e = Carne::estado(p, pagamentos.value(p.numero), m_regras);
            const Carne::Encargos c =
                preparada ? m_encargos : Carne::encargos(p, e, Clock::today(), m_regras);
            juros = c.total().texto();
            dias = QString::number(c.dias);
            devido = c.devido.texto();
            m_devidos << c.devido;
        }
        GrdNP->setItem(i, 0, celula(QString::number(p.numero), Direita));
        GrdNP->setItem(i, 1, celula(juros, Direita));
        GrdNP->setItem(i, 2, celula(dias, Direita));
        GrdNP->setItem(i, 3, celula(p.valor.texto(), Direita));
        GrdNP->setItem(i, 4, celula(devido, Direita));
        GrdNP->setItem(i, 5, celula(dataDuplicata(p.vencimento)));
        GrdNP->setItem(i, 6, celula(dataDuplicata(p.ultimoPagamento)));
        QTableWidgetItem *situacao = celula(p.situacao);
        // Red marks the situation of an instalment that is still open.
        if (!p.paga())
            situacao->setForeground(Qt::red);
        GrdNP->setItem(i, 7, situacao);
        if (p.numero == numeroAtual)
            linhaAtual = i;
    }
    ajustaColunas(GrdNP);
    if (!m_parcelas.isEmpty())
        GrdNP->selectRow(linhaAtual);
    mostraPagamentos();
}

// Fills the lower grid and the two totals for the current instalment. Without one, the grid is
// emptied, the total paid is zero and the amount due is left blank.
void TFrmPgtDuplicata::mostraPagamentos()
{
    const std::optional<Carne::Parcela> p = parcelaAtual();
    QList<Carne::Pagamento> lista;
    if (p) {
        Tela::executa(this, [&] {
            lista = Carne::pagamentos(DM->IBDatabase1(), p->carne, p->numero);
        });
    }
    GrdPgto->setRowCount(int(lista.size()));
    Dinheiro total;
    for (int i = 0; i < lista.size(); ++i) {
        const Carne::Pagamento &pg = lista[i];
        auto *data = celula(dataDuplicata(pg.data));
        // The date cell carries the payment's codCaixa and the instalment number out of sight.
        // pagamentoAtual, mostraComissao and the undo identify the payment by them, so this cell
        // must be filled for each row.
        data->setData(Qt::UserRole, pg.codCaixa);
        data->setData(Qt::UserRole + 1, p->numero);
        GrdPgto->setItem(i, 0, data);
        GrdPgto->setItem(i, 1, celula(pg.valor.texto(), Direita));
        GrdPgto->setItem(i, 2, celula(pg.desconto.texto(), Direita));
        GrdPgto->setItem(i, 3, celula(pg.credito.texto(), Direita));
        total += pg.credito;
    }
    ajustaColunas(GrdPgto);
    // The last payment in the list becomes the current one, ready for the menu commands.
    if (!lista.isEmpty())
        GrdPgto->selectRow(int(lista.size()) - 1);
    LblValorPago->setText(moeda(total));
    const int linha = GrdNP->currentRow();
    // The amount due comes from the list built by mostraParcelas, so it already includes the
    // charges. It is read by row, hence the check against the list's size.
    LblValorDebito->setText(p && linha < m_devidos.size() ? moeda(m_devidos[linha]) : QString());
}

// Gives a copy of the instalment on the current row, or nothing when no row is current. The copy
// stays valid after m_parcelas is read again, which several callers do before they use its number.
std::optional<Carne::Parcela> TFrmPgtDuplicata::parcelaAtual() const
{
    const int linha = GrdNP->currentRow();
    if (linha < 0 || linha >= m_parcelas.size())
        return std::nullopt;
    return m_parcelas[linha];
}

void TFrmPgtDuplicata::parcelaEscolhida()
{
    const std::optional<Carne::Parcela> p = parcelaAtual();
    // Staying on the prepared instalment keeps its payment. On leaving it the whole grid is
    // redrawn, because the row left behind must go back to the charges of today.
    if (m_preparada && (!p || p->numero != m_preparada->numero)) {
        // The payment being typed was for the instalment left.
        cancelaPagamento();
        mostraParcelas(p ? p->numero : 0);
        return;
    }
    mostraPagamentos();
}

// Returns the codCaixa stored in the current row, or -1 when no payment is selected; the commands
// take a negative result as nothing to do.
int TFrmPgtDuplicata::pagamentoAtual() const
{
    const int linha = GrdPgto->currentRow();
    if (linha < 0 || !GrdPgto->item(linha, 0))
        return -1;
    return GrdPgto->item(linha, 0)->data(Qt::UserRole).toInt();
}

// ---------------------------------------------------------------- the payment

void TFrmPgtDuplicata::preparaPagamento()
{
    // Starts the entry for the current instalment: reads its payments, works out its state and
    // offers the amount due today. An instalment already paid is refused with a message.
    const std::optional<Carne::Parcela> p = parcelaAtual();
    if (!p)
        return;
    mostraPagamentos();
    if (p->paga()) {
        Dialogs::show(QStringLiteral("Não há mais débido nesta parcela!"), QString(), this);
        return;
    }
    if (!Tela::executa(this, [&] {
        m_pagamentos = Carne::pagamentos(DM->IBDatabase1(), p->carne, p->numero);
    }))
        return;
    // Set only once the payments have been read, so a failed reading prepares nothing. It must
    // also come before dataDigitada, which returns at once while no instalment is prepared.
    m_preparada = p;
    m_estado = Carne::estado(*p, m_pagamentos, m_regras);
    EdtDataPgto->setText(dataDuplicata(Clock::today()));
    dataDigitada();
    // dataDigitada may have moved on to the value, as it does when Enter is pressed in the date.
    // The focus is brought back so that the entry starts at the date.
    EdtDataPgto->setFocus();
    EdtDataPgto->setCursorPosition(0);
}

// The charges are those of the date typed: a new date works them out again.
bool TFrmPgtDuplicata::dataDigitada()
{
    if (!m_preparada)
        return false;
    QDate data = QDate::fromString(EdtDataPgto->text(), QStringLiteral("dd/MM/yyyy"));
    if (const QString m = Carne::recusaData(data, m_estado, Clock::today()); !m.isEmpty()) {
        Dialogs::show(m, QString(), this);
        EdtDataPgto->setFocus();
        return false;
    }
    // A day before today waives charges: the supervisor releases it, else
    // the payment stays on today.
    bool liberada = true;
    // A release holds for one date only. Once yesterday is released, Enter on yesterday again asks
    // nothing, while the day before needs the password anew. Today never needs it.
    if (data < Clock::today() && data != m_dataLiberada) {
        liberada = Venda::LiberaComSenha(DM->IBDatabase1(), sessao().EditCodUSU.trimmed().toInt(),
                                         QStringLiteral("Senha Parâmetro, Data de Pagamento Anterior"),
                                         QStringLiteral("Digite Senha para pagamento com data anterior a hoje:"),
                                         QStringLiteral("Senha Administrador Errada"),
                                         QStringLiteral("Data de Pagamento Liberada"));
        if (liberada)
            m_dataLiberada = data;
        else
            data = Clock::today();
    }
    EdtDataPgto->setText(dataDuplicata(data));
    // Records which date the charges belong to. efetuaPagamento compares it with the field to
    // notice a date changed since.
    m_dataEncargos = data;
    m_encargos = Carne::encargos(*m_preparada, m_estado, data, m_regras);
    // Each new date overwrites value, discount and total with the proposal for that date, so
    // anything typed in them before is lost. With 100 due and an early discount of 5, the total
    // shown is 95.
    EdtValPgto->setText(moeda(m_encargos.devido));
    EdtValJuros->setText(moeda(m_encargos.descontoAntecipado));
    EdtValTot->setText(moeda(m_encargos.devido - m_encargos.descontoAntecipado));
    // Redraws the instalment's row with the new charges; m_encargos has to be set by then.
    mostraParcelas(m_preparada->numero);
    // After a refused release the fields already hold the charges of today, but the focus stays on
    // the date. A further Enter accepts today.
    if (!liberada) {
        EdtDataPgto->setFocus();
        return false;
    }
    if (focusWidget() == EdtDataPgto)
        EdtValPgto->setFocus();
    return true;
}

bool TFrmPgtDuplicata::valorDigitado()
{
    if (!m_preparada)
        return false;
    const QString texto = EdtValPgto->text().trimmed();
    // An empty value, the bare currency sign or zero means giving up the payment and is not
    // treated as an error, so it is tested before the refusals.
    const std::optional<Dinheiro> valor = Dinheiro::doTexto(texto, true);
    if (texto.isEmpty() || texto == QLatin1String("R$") || (valor && valor->zero())) {
        // Nothing to pay: back to the instalments.
        cancelaPagamento();
        GrdNP->setFocus();
        return false;
    }
    // Text that is not an amount and a negative amount are refused here; the rest is judged by
    // recusaValor against the amount due on the date typed.
    QString recusa;
    if (!valor)
        recusa = QStringLiteral("\"%1\" não é um valor válido.").arg(texto);
    else if (valor->negativo())
        recusa = QStringLiteral("O valor do pagamento não pode ser negativo.");
    else
        recusa = Carne::recusaValor(*valor, m_encargos.devido);
    if (const QString &m = recusa; !m.isEmpty()) {
        Dialogs::show(m, QString(), this);
        EdtValPgto->setFocus();
        EdtValPgto->selectAll();
        return false;
    }
    EdtValPgto->setText(moeda(*valor));
    EdtValJuros->setFocus();
    EdtValJuros->selectAll();
    return true;
}

bool TFrmPgtDuplicata::descontoDigitado()
{
    if (!m_preparada)
        return false;
    // The value may have been changed without Enter. If it no longer reads as an amount,
    // valorDigitado deals with it, by a message or by cancelling.
    const std::optional<Dinheiro> valor = Dinheiro::doTexto(EdtValPgto->text());
    if (!valor)
        return valorDigitado();
    const QString texto = EdtValJuros->text().trimmed();
    // An empty discount counts as zero, while text that cannot be read is refused.
    const std::optional<Dinheiro> desconto = texto.isEmpty() ? Dinheiro() : Dinheiro::doTexto(texto);
    const QString m =
        desconto ? Carne::recusaDesconto(*valor, *desconto) : QStringLiteral("Valor de desconto inválido.");
    if (!m.isEmpty()) {
        Dialogs::show(m, QString(), this);
        // The discount goes: the total shown is the value alone again.
        EdtValJuros->clear();
        EdtValTot->setText(moeda(*valor));
        EdtValPgto->setFocus();
        return false;
    }
    EdtValJuros->setText(moeda(*desconto));
    // With a value of 80 and a discount of 5 the total is 75. The confirmation question follows at
    // once, with this total on screen.
    EdtValTot->setText(moeda(*valor - *desconto));
    EdtValTot->setFocus();
    efetuaPagamento();
    return true;
}

// Last step of the entry: asks for confirmation, records the payment, keeps its receipt and
// redraws the booklet. It reads the amounts back from the fields, which descontoDigitado has just
// written.
void TFrmPgtDuplicata::efetuaPagamento()
{
    if (!m_preparada)
        return;
    const std::optional<Dinheiro> valor = Dinheiro::doTexto(EdtValPgto->text());
    const std::optional<Dinheiro> desconto = Dinheiro::doTexto(EdtValJuros->text());
    if (!valor || !desconto)
        return;
    // A date changed without Enter: its charges first.
    if (QDate::fromString(EdtDataPgto->text(), QStringLiteral("dd/MM/yyyy")) != m_dataEncargos) {
        // The new date changes the amounts, so nothing is recorded in this pass. The user sees the
        // new proposal and goes through value and discount again.
        EdtDataPgto->setFocus();
        dataDigitada();
        return;
    }
    if (!Dialogs::ask(QStringLiteral("Deseja efetuar pagamento?"), QStringLiteral("Confirmação"), false, this)) {
        cancelaPagamento();
        GrdNP->setFocus();
        return;
    }
    Carne::Pedido pedido;
    pedido.carne = m_preparada->carne;
    pedido.numero = m_preparada->numero;
    pedido.data = m_dataEncargos;
    // True only when the date sent is the one released by password, so a release given for another
    // day does not carry over.
    pedido.dataAnteriorLiberada = m_dataLiberada.isValid() && pedido.data == m_dataLiberada;
    pedido.valor = *valor;
    pedido.desconto = *desconto;
    // These two come from the state read in preparaPagamento, not from a new reading. They tell
    // registraPagamento which payments the figures on screen were based on.
    pedido.pagamentosVistos = m_estado.pagamentos;
    pedido.ultimoCaixaVisto = m_estado.ultimoCaixa;
    pedido.empresa = sessao().EditCoEmpresa.trimmed().toInt();
    pedido.processo = DM->parametro(QStringLiteral("INDICE")).toString().trimmed().toInt();
    pedido.usuario = sessao().EditCodUSU.trimmed().toInt();
    pedido.hora = NovoRegistro::horaTexto();
    pedido.regras = m_regras;
    pedido.hoje = Clock::today();
    std::optional<Carne::PagamentoRegistrado> registrado;
    // The result leaves the lambda through registrado, which is filled only on success. The code
    // after this block may therefore read it without a test.
    if (!Tela::executaVerificada(this, [&] {
            const Resultado<Carne::PagamentoRegistrado> r = emTransacaoVerificada(
                DM->IBDatabase1(), [&](Transaction &tx) { return Carne::registraPagamento(tx, pedido); });
            if (r)
                registrado = *r;
            return r;
        })) {
        // The number is copied first because cancelaPagamento empties m_preparada. The booklet is
        // then read again, so the screen shows what the database holds after the refusal.
        const int numero = m_preparada->numero;
        cancelaPagamento();
        mostraCarne(m_carne, numero);
        GrdNP->setFocus();
        return;
    }

    Carne::DadosRecibo d;
    d.nome = DM->parametro(QStringLiteral("NOME")).toString();
    d.endereco = DM->parametro(QStringLiteral("ENDERECO")).toString();
    d.cnpj = DM->parametro(QStringLiteral("CGC")).toString();
    d.ie = DM->parametro(QStringLiteral("IE")).toString();
    d.telefone = DM->parametro(QStringLiteral("TELEFONE")).toString();
    d.loja = DM->parametro(QStringLiteral("NRLOJA")).toString();
    d.carne = pedido.carne;
    d.numero = pedido.numero;
    // Client, charges and credit on the receipt come from what was recorded, while the due date
    // and the instalment's value come from the prepared copy. The receipt must be built before
    // cancelaPagamento clears that copy.
    const Carne::PagamentoRegistrado &r = *registrado;
    d.cliente = r.cliente;
    d.nomeCliente = r.nomeCliente;
    d.vencimento = m_preparada->vencimento;
    d.valorParcela = m_preparada->valor;
    d.encargos = r.encargos.total();
    d.desconto = pedido.desconto;
    d.credito = r.credito;
    d.emitido = Clock::now();
    m_recibos << Carne::recibo(d);

    const int numero = m_preparada->numero;
    cancelaPagamento();
    // The new payment must be in the grid before mostraComissao looks for its row.
    mostraCarne(m_carne, numero);
    // Case and outer spaces in the parameter do not matter: " sim " opens the commission dialog
    // just as "SIM" does.
    if (DM->parametro(QStringLiteral("COMISS_COBRADOR")).toString().trimmed().toUpper() == QLatin1String("SIM"))
        mostraComissao(r.codCaixa);
    GrdNP->setFocus();
}

// Puts the entry back to its empty state, the released date included, so the next payment needs
// its own release. The grids are not redrawn here: a caller that wants the row back at the charges
// of today calls mostraParcelas or mostraCarne afterwards.
void TFrmPgtDuplicata::cancelaPagamento()
{
    m_preparada.reset();
    m_pagamentos.clear();
    m_estado = {};
    m_encargos = {};
    m_dataEncargos = {};
    m_dataLiberada = {};
    for (QLineEdit *e : {EdtValPgto, EdtValJuros, EdtValTot})
        e->clear();
    EdtDataPgto->setText(QString());
}

void TFrmPgtDuplicata::mostraComissao(int codCaixa)
{
    // Marks the payment in the grid so the user sees which one the dialog is about. It is found by
    // the codCaixa kept in the date cell.
    for (int i = 0; i < GrdPgto->rowCount(); ++i)
        if (GrdPgto->item(i, 0) && GrdPgto->item(i, 0)->data(Qt::UserRole).toInt() == codCaixa)
            GrdPgto->selectRow(i);
    TFrmComissaoCobrador dlg(this);
    if (!dlg.prepara(codCaixa))
        return;
    dlg.exec();
    mostraPagamentos();
}

// ---------------------------------------------------------------- commands

void TFrmPgtDuplicata::BtnSalvarClick()
{
    // Stores the charges of the current instalment without recording any payment. It needs an open
    // instalment and permission 3.
    const std::optional<Carne::Parcela> p = parcelaAtual();
    if (!p || !VerificaPermissaoBotao(Tela, 3))
        return;
    if (p->paga()) {
        Dialogs::show(QStringLiteral("Não há mais débido nesta parcela!"), QString(), this);
        return;
    }
    Carne::Encargos c = m_encargos;
    // With a payment prepared for this instalment, the charges of the date typed are stored.
    // Otherwise its payments are read now and the charges are worked out as of today.
    if (!m_preparada || m_preparada->numero != p->numero) {
        if (!Tela::executa(this, [&] {
            const Carne::Estado e = Carne::estado(*p, Carne::pagamentos(DM->IBDatabase1(), p->carne, p->numero), m_regras);
            c = Carne::encargos(*p, e, Clock::today(), m_regras);
        }))
            return;
    }
    Tela::executaVerificada(this, [&] {
        return emTransacaoVerificada(DM->IBDatabase1(),
                                     [&](Transaction &tx) { return Carne::gravaEncargos(tx, p->carne, p->numero, c); });
    });
    const bool preparada = m_preparada.has_value();
    const std::optional<Carne::Parcela> antes = m_preparada;
    m_parcelas = Carne::parcelas(DM->IBDatabase1(), m_carne);
    if (preparada)
        m_preparada = antes;
    // Redraws directly and not through mostraCarne, which would cancel a payment still being
    // typed.
    mostraParcelas(p->numero);
}

void TFrmPgtDuplicata::BtnCancelarClick()
{
    // The instalment is noted so that the redraw can select it again.
    const std::optional<Carne::Parcela> p = parcelaAtual();
    cancelaPagamento();
    // Zero in m_carne counts as no booklet open, and then there is nothing to redraw.
    if (m_carne)
        mostraParcelas(p ? p->numero : 0);
    GrdNP->setFocus();
}

void TFrmPgtDuplicata::BtnLocalizarClick()
{
    // The search callback leaves its key and text here each time it runs, so after the search they
    // describe the query whose result was chosen.
    QString chave, texto; // of the last search run
    const std::optional<int> cliente = Clientes::pesquisa(
        Carne::ChavesPesquisa(), Carne::ChavePadrao,
        [&](const QString &k, const QString &t) {
            chave = k;
            texto = t;
            return Carne::ConsultaPesquisa(k, t);
        },
        {{QStringLiteral("COD_CLI"), QStringLiteral("Código")}, {QStringLiteral("NOME_CLI"), QStringLiteral("Nome")}},
        QStringLiteral("COD_CLI"));
    if (!cliente)
        return;
    if (!mostraCliente(*cliente)) {
        Dialogs::show(QStringLiteral("Cliente não encontrado!"), QString(), this);
        return;
    }
    // A booklet's key or a coupon's own number opens that booklet, on that
    // instalment.
    std::optional<Carne::Achado> achado;
    // Finding no booklet is a normal outcome, as in a search by another key: the client is shown
    // and the focus goes to the booklet field.
    Tela::executa(this, [&] {
        achado = Carne::achadoDaPesquisa(DM->IBDatabase1(), chave, texto);
    });
    if (achado) {
        // Written after mostraCliente, which clears the combo box.
        CboNumPed->setEditText(QString::number(achado->carne));
        mostraCarne(achado->carne, achado->numero);
        GrdNP->setFocus();
        return;
    }
    CboNumPed->setFocus();
}

void TFrmPgtDuplicata::SpeedButton1Click()
{
    const std::optional<Carne::Parcela> p = parcelaAtual();
    if (!p) {
        Dialogs::show(QStringLiteral("Duplicata não selecionada!"), QString(), this);
        return;
    }
    if (!VerificaPermissaoBotao(Tela, 4))
        return;
    // The dialog works on its own copy of the instalment. Whether it stored anything is not asked:
    // the booklet is read again either way, and a payment in progress is dropped because its
    // charges came from the former values.
    TFrmFechaParcela dlg(*p, this);
    dlg.exec();
    cancelaPagamento();
    mostraCarne(m_carne, p->numero);
}

void TFrmPgtDuplicata::SpeedButton2Click()
{
    // Shows the receipts that efetuaPagamento has gathered, one added for each payment recorded
    // here.
    TFrmListBox *lista = FrmListBox();
    lista->setLinhas(m_recibos);
    lista->exec();
}

void TFrmPgtDuplicata::DesfazerPagamento1Click()
{
    // Undoes the selected payment after checking the row, the permission and the user's answer, in
    // that order, so no question is asked for a command that cannot go on.
    const int codCaixa = pagamentoAtual();
    const std::optional<Carne::Parcela> p = parcelaAtual();
    if (codCaixa < 0 || !p)
        return;
    // The grid shows the current instalment's payments; a row of another
    // one (never expected) is not undone under this instalment's name.
    const int linha = GrdPgto->currentRow();
    if (GrdPgto->item(linha, 0)->data(Qt::UserRole + 1).toInt() != p->numero) {
        mostraPagamentos();
        return;
    }
    if (!VerificaPermissaoBotao(Tela, 5))
        return;
    // Both texts are taken from the grid, so the question repeats just what the user sees on the
    // row. Column 3 holds the credit without a currency sign, which the message adds.
    const QString data = GrdPgto->item(linha, 0)->text();
    const QString valor = GrdPgto->item(linha, 3)->text();
    if (!Dialogs::ask(QStringLiteral("Desfazer o pagamento de %1 (R$ %2) da parcela %3?").arg(data, valor).arg(p->numero),
                      QStringLiteral("Confirmação"), false, this))
        return;
    Tela::executaVerificada(this, [&] {
        return emTransacaoVerificada(DM->IBDatabase1(),
                                     [&](Transaction &tx) { return Carne::desfazPagamento(tx, codCaixa, m_regras); });
    });
    // The undo changes the payments a prepared entry was worked out from, so the entry is dropped
    // and the booklet read again.
    cancelaPagamento();
    mostraCarne(m_carne, p->numero);
}

void TFrmPgtDuplicata::AlterarPagamento1Click()
{
    // Reached from the menu and by a double click in the payments grid. With no payment selected
    // it ends before the permission is checked.
    const int codCaixa = pagamentoAtual();
    if (codCaixa < 0 || !VerificaPermissaoBotao(Tela, 4))
        return;
    mostraComissao(codCaixa);
}
