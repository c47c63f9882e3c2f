/*
 * Shows how one product moved over a period for the session's company: entries, exits, stock
 * figures and money totals, plus six printable reports. The chosen product code sits in m_produto
 * and is set through escolheProduto(), whether it comes from typing in the lookup, from the
 * product search or from the stock screen. BitBtn1Click() needs that product and a valid period,
 * then fills both grids and the figures. BtnVisualizarClick() asks relatorio() for a definition
 * built from the checked radio button and previews it. The keys are handled in keyPressEvent(),
 * which the event filter also calls for the fields that hold the focus.
 */
#include "registers/stock/screens/TFrmResumoProduto.h"


#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/ZelkLib.h"
#include "registers/products/screens/TFrmPesquisaProduto.h"
#include "reports/RelatorioPreview.h"
#include "ui/FormHelpers.h"
#include "ui/program/RegistroTelas.h"
#include "ui/search/ListaConsulta.h"
#include "ui/Tela.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>

namespace {

const QString MsgEscolha = QStringLiteral("Escolha um produto para pesquisa!!");
const QString MascaraDinheiro = QStringLiteral("###,##0.00");

// Gives the widget its object name and returns the same pointer with its own type, so that
// creating, naming and assigning a member fit in one expression.
template <class T>
T *nomeado(T *w, const char *nome)
{
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

// Builds an empty read-only grid with one column per title, so nine titles give nine columns.
// preencheGrade() writes cells by position, so the order of the titles here has to match the order
// of the field names passed there.
QTableWidget *grade(const char *nome, const QStringList &titulos, QWidget *parent)
{
    auto *g = nomeado(new QTableWidget(0, int(titulos.size()), parent), nome);
    g->setHorizontalHeaderLabels(titulos);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->setVisible(false);
    g->verticalHeader()->setDefaultSectionSize(20);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Turns a database value into cell text by its type: null gives an empty cell, a date is written
// day first and a double takes the money mask, which also applies to quantities read as doubles.
// Other types, such as integers and text, use Qt's own conversion.
QString textoResumo(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.typeId() == QMetaType::Double)
        return Relatorio::formata(v, MascaraDinheiro);
    return v.toString();
}

// An invalid date gives an empty string here, which the report heading relies on when the product
// has no last entry date.
QString dataTexto(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

TFrmResumoProduto::TFrmResumoProduto(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmResumoProduto"));
    setWindowTitle(QStringLiteral("Resumo do Movimento por produto"));
    setTag(this, 42);

    auto *raiz = new QVBoxLayout(this);

    // Period and product.
    auto *topo = new QHBoxLayout;
    auto *lblIni = new QLabel(QStringLiteral("Inicio"), this);
    MskDatIni = nomeado(new QLineEdit(this), "MskDatIni");
    // With this mask an unfilled field still returns its slashes as text, so emptiness can't be
    // tested with isEmpty(); periodo() parses the whole date instead and treats a partial one as
    // invalid.
    MskDatIni->setInputMask(QStringLiteral("99/99/9999;_"));
    MskDatIni->setFixedWidth(90);
    lblIni->setBuddy(MskDatIni);
    auto *lblFim = new QLabel(QStringLiteral("Fim"), this);
    MskDatFim = nomeado(new QLineEdit(this), "MskDatFim");
    MskDatFim->setInputMask(QStringLiteral("99/99/9999;_"));
    MskDatFim->setFixedWidth(90);
    lblFim->setBuddy(MskDatFim);
    auto *lblProduto = new QLabel(QStringLiteral("Produto (Localizar F8) ou (F10)"), this);
    DBLookupComboBox1 = nomeado(new QComboBox(this), "DBLookupComboBox1");
    // Editable so that the start of a name can be typed. NoInsert keeps the typed text from
    // becoming an item of its own, which would have no product code as its data.
    DBLookupComboBox1->setEditable(true);
    DBLookupComboBox1->setInsertPolicy(QComboBox::NoInsert);
    DBLookupComboBox1->setMinimumWidth(320);
    lblProduto->setBuddy(DBLookupComboBox1);
    topo->addWidget(lblIni);
    topo->addWidget(MskDatIni);
    topo->addSpacing(8);
    topo->addWidget(lblFim);
    topo->addWidget(MskDatFim);
    topo->addSpacing(16);
    topo->addWidget(lblProduto);
    topo->addWidget(DBLookupComboBox1, 1);
    raiz->addLayout(topo);

    LblCodigoProduto = nomeado(new QLabel(QStringLiteral("Código Produto: "), this), "LblCodigoProduto");
    raiz->addWidget(LblCodigoProduto);

    // The figures.
    auto *figuras = new QGridLayout;
    // Makes one bold, right-aligned figure label. The text given here is just a placeholder, since
    // zeraFiguras() runs at the end of the constructor.
    auto valor = [this](const char *nome) {
        auto *l = nomeado(new QLabel(QStringLiteral("0.00"), this), nome);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(90);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    LblQtdEntrada = valor("LblQtdEntrada");
    LblQtdSaida = valor("LblQtdSaida");
    LblEstoqueAtual = valor("LblEstoqueAtual");
    LblEstoqueAnterior = valor("LblEstoqueAnterior");
    EditTotalEntradas = nomeado(new QLineEdit(this), "EditTotalEntradas");
    EditTotalSaidas = nomeado(new QLineEdit(this), "EditTotalSaidas");
    // These two boxes are display fields: read-only, and without a focus policy so that Tab and
    // mouse clicks pass them by.
    for (QLineEdit *e : {EditTotalEntradas, EditTotalSaidas}) {
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->setFocusPolicy(Qt::NoFocus);
        e->setMaximumWidth(160);
    }
    figuras->addWidget(new QLabel(QStringLiteral("(+) Quantidade ENTRADA:"), this), 0, 0);
    figuras->addWidget(LblQtdEntrada, 0, 1);
    figuras->addWidget(new QLabel(QStringLiteral("(-) Quantidade SAIDA:"), this), 1, 0);
    figuras->addWidget(LblQtdSaida, 1, 1);
    figuras->addWidget(new QLabel(QStringLiteral("Estoque Atual:"), this), 0, 3);
    figuras->addWidget(LblEstoqueAtual, 0, 4);
    figuras->addWidget(new QLabel(QStringLiteral("Estoque Anterior:"), this), 1, 3);
    figuras->addWidget(LblEstoqueAnterior, 1, 4);
    figuras->addWidget(new QLabel(QStringLiteral("Total das ENTRADAS R$"), this), 0, 6);
    figuras->addWidget(EditTotalEntradas, 0, 7);
    figuras->addWidget(new QLabel(QStringLiteral("Total das SAIDAS R$"), this), 1, 6);
    figuras->addWidget(EditTotalSaidas, 1, 7);
    figuras->setColumnMinimumWidth(2, 30);
    figuras->setColumnMinimumWidth(5, 30);
    figuras->setColumnStretch(8, 1);
    raiz->addLayout(figuras);

    // The exits and the entries.
    DBGrid4 = grade("DBGrid4",
                    {QStringLiteral("Controle"), QStringLiteral("DOC."), QStringLiteral("DATA"),
                     QStringLiteral("NOME CLIENTE"), QStringLiteral("QUANT."), QStringLiteral("Preço"),
                     QStringLiteral("Valor do Item"), QStringLiteral("TRANSACAO"), QStringLiteral("SITUAÇÃO")},
                    this);
    DBGrid1 = grade("DBGrid1",
                    {QStringLiteral("Controle"), QStringLiteral("DOC."), QStringLiteral("DATA"),
                     QStringLiteral("NOME FORNECEDOR"), QStringLiteral("QUANT."), QStringLiteral("Preço"),
                     QStringLiteral("Valor do Item"), QStringLiteral("TRANSACAO"), QStringLiteral("CFOP")},
                    this);
    // Both grids share these widths because their first eight columns hold the same kind of data.
    // The ninth has no width here, as grade() stretches the last section over the space that
    // remains.
    for (QTableWidget *g : {DBGrid4, DBGrid1}) {
        g->setColumnWidth(0, 70);
        g->setColumnWidth(1, 80);
        g->setColumnWidth(2, 80);
        g->setColumnWidth(3, 240);
        g->setColumnWidth(4, 70);
        g->setColumnWidth(5, 80);
        g->setColumnWidth(6, 100);
        g->setColumnWidth(7, 130);
    }
    auto *lblSaidas = new QLabel(QStringLiteral("SAIDAS"), this);
    auto *lblEntradas = new QLabel(QStringLiteral("ENTRADAS"), this);
    raiz->addWidget(lblSaidas);
    raiz->addWidget(DBGrid4, 1);
    raiz->addWidget(lblEntradas);
    raiz->addWidget(DBGrid1, 1);

    // Report options, order and buttons.
    auto *baixo = new QHBoxLayout;
    // The radio buttons take this box as parent, and Qt makes radio buttons exclusive among those
    // with the same parent. That keeps the choice of report independent of the choice of order in
    // GrpOrdenacao.
    GrpOpcoes = nomeado(new QGroupBox(QStringLiteral("Opções de Impressão"), this), "GrpOpcoes");
    auto *opcoes = new QGridLayout(GrpOpcoes);
    RB1 = nomeado(new QRadioButton(QStringLiteral("Relatorio Agrupando todos Produtos por Nota"), GrpOpcoes), "RB1");
    RB2 = nomeado(new QRadioButton(QStringLiteral("Relatorio de Saidas Agrupando um só Produto"), GrpOpcoes), "RB2");
    RB3 = nomeado(new QRadioButton(QStringLiteral("Relatório de Produtos Nunca Vendidos"), GrpOpcoes), "RB3");
    RB_04 = nomeado(new QRadioButton(QStringLiteral("Relatório de Produtos MAIS Vendidos em Ordenação ao Lado"), GrpOpcoes),
                    "RB_04");
    RBENTRADA = nomeado(new QRadioButton(QStringLiteral("Relatorio de Entradas Agrupando um só Produto"), GrpOpcoes),
                        "RBENTRADA");
    RBCategoria = nomeado(new QRadioButton(QStringLiteral("Relatório de Vendas por Categoria"), GrpOpcoes), "RBCategoria");
    // One option is checked from the start, so relatorio() has a report to build even if the user
    // touches nothing.
    RB1->setChecked(true);
    opcoes->addWidget(RB1, 0, 0);
    opcoes->addWidget(RB2, 1, 0);
    opcoes->addWidget(RBENTRADA, 2, 0);
    opcoes->addWidget(RB3, 0, 1);
    opcoes->addWidget(RB_04, 1, 1);
    opcoes->addWidget(RBCategoria, 2, 1);
    baixo->addWidget(GrpOpcoes, 1);

    // The order chosen here is read by the RB_04 report alone; the other reports ignore it. "Por
    // Totais" is also what relatorio() falls back to when none of the other three is checked.
    GrpOrdenacao = nomeado(new QGroupBox(QStringLiteral("Ordenação"), this), "GrpOrdenacao");
    auto *ordem = new QVBoxLayout(GrpOrdenacao);
    RB10 = nomeado(new QRadioButton(QStringLiteral("Por Totais"), GrpOrdenacao), "RB10");
    RB11 = nomeado(new QRadioButton(QStringLiteral("Por Código do Produto"), GrpOrdenacao), "RB11");
    RB12 = nomeado(new QRadioButton(QStringLiteral("Por Descrição do Produto"), GrpOrdenacao), "RB12");
    RB13 = nomeado(new QRadioButton(QStringLiteral("Por Rotatividade"), GrpOrdenacao), "RB13");
    RB10->setChecked(true);
    for (QRadioButton *r : {RB10, RB11, RB12, RB13})
        ordem->addWidget(r);
    baixo->addWidget(GrpOrdenacao);

    raiz->addLayout(baixo);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    BitBtn1 = nomeado(new QPushButton(QStringLiteral("2 - Movimento de ENTRADA e SAIDA"), this), "BitBtn1");
    BtnVisualizar = nomeado(new QPushButton(QStringLiteral("1 - Vi&sualizar Impressão"), this), "BtnVisualizar");
    BitBtn2 = nomeado(new QPushButton(QStringLiteral("F9 - &Fechar"), this), "BitBtn2");
    for (QPushButton *b : {BitBtn1, BtnVisualizar, BitBtn2}) {
        // A QDialog would otherwise take an auto-default button as the target of Enter. Enter has
        // its own meaning on this screen, handled in keyPressEvent() and eventFilter().
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);

    // Tab starts at the product and then goes through the period to the buttons, although the
    // dates come first in the layout.
    setTabOrder(DBLookupComboBox1, MskDatIni);
    setTabOrder(MskDatIni, MskDatFim);
    setTabOrder(MskDatFim, BitBtn1);
    setTabOrder(BitBtn1, BtnVisualizar);
    setTabOrder(BtnVisualizar, BitBtn2);

    connect(BitBtn1, &QPushButton::clicked, this, &TFrmResumoProduto::BitBtn1Click);
    connect(BtnVisualizar, &QPushButton::clicked, this, &TFrmResumoProduto::BtnVisualizarClick);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // Fires when the user picks an item of the list. The item's data is the product code, and an
    // item without data is passed over. No message is asked for, as the code comes from the list
    // itself.
    connect(DBLookupComboBox1, &QComboBox::activated, this, [this](int i) {
        const QVariant v = DBLookupComboBox1->itemData(i);
        if (v.isValid())
            escolheProduto(v.toInt(), false);
    });
    // Both the combo box and its inner line edit are watched, because eventFilter() treats either
    // one as the lookup.
    DBLookupComboBox1->installEventFilter(this);
    if (DBLookupComboBox1->lineEdit())
        DBLookupComboBox1->lineEdit()->installEventFilter(this);
    MskDatIni->installEventFilter(this);
    MskDatFim->installEventFilter(this);

    // The period starts as today to today, so a caller that runs mostraProduto() without changing
    // the dates gets the movement of the current day.
    const QString hoje = dataTexto(Clock::today());
    MskDatIni->setText(hoje);
    MskDatFim->setText(hoje);
    zeraFiguras();
    resize(1000, 700);
}

// The company code of the session as a number; text that isn't a number would give 0. It is read
// again at each use rather than kept in a member.
int TFrmResumoProduto::empresa() const
{
    return sessao().EditCoEmpresa.toInt();
}

void TFrmResumoProduto::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Qt sends a show event each time the dialog is shown again, for instance after being hidden,
    // so the flag limits FormShow() to the first one.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

// Puts the cursor in the lookup when there is no product yet. If mostraProduto() has set one
// before the dialog appears, the focus is left where it is.
void TFrmResumoProduto::FormShow()
{
    if (!m_produto)
        DBLookupComboBox1->setFocus();
}

// Puts the figures back to zero. BitBtn1Click() calls it before its checks, so a refused or failed
// run doesn't leave the previous product's figures on the screen.
void TFrmResumoProduto::zeraFiguras()
{
    for (QLabel *l : {LblQtdEntrada, LblQtdSaida, LblEstoqueAtual, LblEstoqueAnterior})
        l->setText(Relatorio::formata(0.0, QStringLiteral("0.00")));
    EditTotalEntradas->setText(QStringLiteral("R$ 0,00"));
    EditTotalSaidas->setText(QStringLiteral("R$ 0,00"));
}

// Reads both dates in order and stops at the first invalid one, putting the focus on that field.
// When it returns false, inicio may already be filled while fim is not, so callers must use
// neither.
bool TFrmResumoProduto::periodo(QDate &inicio, QDate &fim)
{
    for (QLineEdit *e : {MskDatIni, MskDatFim}) {
        const QDate d = QDate::fromString(e->text(), QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid()) {
            DataValida(e->text());
            e->setFocus();
            return false;
        }
        (e == MskDatIni ? inicio : fim) = d;
    }
    return true;
}

// Guard for the actions that work on a single product: it tells the user to choose one, moves to
// the lookup and returns false. A caller that gets true may dereference m_produto.
bool TFrmResumoProduto::exigeProduto()
{
    if (m_produto)
        return true;
    Dialogs::show(MsgEscolha, QString(), this);
    DBLookupComboBox1->setFocus();
    return false;
}

// Common end of the ways to choose a product. It reads the product by code, stores it in m_produto
// and shows it in the lookup and the code label. On false, whether for an unknown code or a
// database error, the earlier choice stays in place. avisa controls just the "not found" message;
// database errors are shown either way. The movement isn't recalculated here.
bool TFrmResumoProduto::escolheProduto(int codigo, bool avisa)
{
    try {
        QSqlQuery q = Sql::consulta(DM->IBDatabase1(),
                                    QStringLiteral("SELECT CODPRODUTO, CODBARRAS, DESCRICAO FROM PRODUTOS WHERE CODPRODUTO = ?"),
                                    {codigo});
        if (!q.next()) {
            if (avisa)
                Dialogs::show(QStringLiteral("Produto não encontrado!"), QString(), this);
            return false;
        }
        m_produto = codigo;
        // Moving the lookup from code must not be announced as a change to whoever listens to it;
        // the blocker lasts until the function returns.
        const QSignalBlocker bloqueio(DBLookupComboBox1);
        // The lookup may hold only the products of the last typed name. A product from elsewhere
        // is then missing from it, findData() gives -1, and the product is appended so that it can
        // be selected: in a list of 5 it becomes item 5, counted from 0.
        int i = DBLookupComboBox1->findData(codigo);
        if (i < 0) {
            DBLookupComboBox1->addItem(q.value(2).toString(), codigo);
            i = DBLookupComboBox1->count() - 1;
        }
        DBLookupComboBox1->setCurrentIndex(i);
        LblCodigoProduto->setText(QStringLiteral("Código Produto: ") + q.value(0).toString() + QStringLiteral("    ")
                                  + q.value(1).toString());
        return true;
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return false;
    }
}

// The lookup narrowed by what was typed: the products whose name starts
// with it; the first becomes the choice.
void TFrmResumoProduto::produtosPorNome(const QString &digitado)
{
    // The search text is in capitals, so "caf" looks for names starting with "CAF". The untrimmed
    // original is kept to compare with the current item and to put back in the box when nothing is
    // found.
    const QString t = digitado.trimmed().toUpper();
    const int atual = DBLookupComboBox1->currentIndex();
    // Nothing to do for an empty box, which leaves the current product chosen, or when the text is
    // already that of the current item. The second test also stops a repeat: once a search has
    // selected a product, the box shows its full name, and a further call with that text returns
    // here.
    if (t.isEmpty() || (atual >= 0 && DBLookupComboBox1->itemText(atual) == digitado))
        return;
    if (!Tela::executa(this, [&] {
        // The list is bound to the new prefix first and then refreshed, with the signals blocked
        // so that refilling it isn't taken for a change of selection.
        ListaConsulta::liga(DBLookupComboBox1, Listas::produtosQueComecam(t), {.atual = ListaConsulta::Atual::Livre});
        const QSignalBlocker bloqueio(DBLookupComboBox1);
        ListaConsulta::atualiza({DBLookupComboBox1});
    }))
        return;
    // The first match becomes the product straight away. With no match the old product must be
    // dropped, or the next movement or report would run for a product whose name is no longer in
    // the box.
    if (DBLookupComboBox1->count() > 0) {
        escolheProduto(DBLookupComboBox1->itemData(0).toInt(), false);
    } else {
        m_produto.reset();
        DBLookupComboBox1->setEditText(digitado);
        LblCodigoProduto->setText(QStringLiteral("Código Produto: "));
        Dialogs::show(QStringLiteral("Produto não encontrado!"), QString(), this);
    }
}

// Entry point for a caller that already knows the product: it chooses it and runs the movement for
// the period in the two date fields. If the product can't be chosen, the user is told and no
// movement is run.
void TFrmResumoProduto::mostraProduto(int codigo)
{
    if (escolheProduto(codigo, true))
        BitBtn1Click();
}

// Refills a grid from a query, taking the columns in the order of campos. Database errors are not
// caught here: they go up to the caller, which is why BitBtn1Click() runs this inside
// Tela::executa().
void TFrmResumoProduto::preencheGrade(QTableWidget *g, const ResumoProduto::Consulta &consulta, const QStringList &campos)
{
    g->setRowCount(0);
    QSqlQuery q = Sql::consulta(DM->IBDatabase1(), consulta.sql, consulta.valores);
    // The field positions are looked up once, before the loop, instead of by name for each row. A
    // name that the query doesn't return gets position -1, for which QSqlQuery::value() gives an
    // invalid value, so that column stays blank.
    const QSqlRecord r = q.record();
    QList<int> posicoes;
    for (const QString &c : campos)
        posicoes << r.indexOf(c);
    while (q.next()) {
        const int linha = g->rowCount();
        g->insertRow(linha);
        for (int c = 0; c < posicoes.size(); ++c) {
            const QVariant v = q.value(posicoes[c]);
            auto *item = new QTableWidgetItem(textoResumo(v));
            // Numbers go to the right so that their digits line up; dates and text, including
            // document numbers stored as text, keep the default alignment.
            if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item, and deletes it when setRowCount(0) clears the
            // grid on the next run.
            g->setItem(linha, c, item);
        }
    }
}

// Runs the movement of the chosen product. The old result is wiped first, then the product and the
// period are checked, then entries, exits and totals are read, and the labels are written last. If
// any of the reads fails, the labels therefore stay at zero.
void TFrmResumoProduto::BitBtn1Click()
{
    m_movimento = {};
    zeraFiguras();
    if (!exigeProduto())
        return;
    QDate inicio, fim;
    if (!periodo(inicio, fim))
        return;
    if (!Tela::executa(this, [&] {
        // The company is read once, so that both grids and the totals belong to the same one. The
        // field names that follow are in the order of the titles given to each grid in the
        // constructor: EMPRESA falls under the supplier's name in DBGrid1, NOME_CLI under the
        // customer's in DBGrid4.
        const int emp = empresa();
        preencheGrade(DBGrid1, consultaEntradas(*m_produto, emp, inicio, fim),
                      {QStringLiteral("COD_ITE_EN"), QStringLiteral("NUM_DOC"), QStringLiteral("DATA"),
                       QStringLiteral("EMPRESA"), QStringLiteral("QUANTIDADE"), QStringLiteral("PRECO_UNI"),
                       QStringLiteral("VALOR_TOTAL"), QStringLiteral("DOC_DESCRICAO"), QStringLiteral("CFOP")});
        preencheGrade(DBGrid4, consultaSaidas(*m_produto, emp, inicio, fim),
                      {QStringLiteral("COD_ITE_OR"), QStringLiteral("NUM_DOC"), QStringLiteral("DATA"),
                       QStringLiteral("NOME_CLI"), QStringLiteral("QUANTIDADE"), QStringLiteral("PRECO_UNI"),
                       QStringLiteral("VALOR_TOTAL"), QStringLiteral("TRANSACAO"), QStringLiteral("STATUS")});
        m_movimento = calculaMovimento(DM->IBDatabase1(), *m_produto, emp, inicio, fim);
    }))
        return;
    const QString q = QStringLiteral("0.00");
    LblQtdEntrada->setText(Relatorio::formata(m_movimento.quantidadeEntrada, q));
    LblQtdSaida->setText(Relatorio::formata(m_movimento.quantidadeSaida, q));
    LblEstoqueAtual->setText(Relatorio::formata(m_movimento.estoqueAtual, q));
    LblEstoqueAnterior->setText(Relatorio::formata(m_movimento.estoqueAnterior, q));
    EditTotalEntradas->setText(Relatorio::formata(m_movimento.valorEntrada, QStringLiteral("R$ ###,##0.00")));
    EditTotalSaidas->setText(Relatorio::formata(m_movimento.valorSaida, QStringLiteral("R$ ###,##0.00")));
}

// ---------------------------------------------------------------- reports

namespace {

using namespace Relatorio;

Elemento somaEm(const Definicao &d, const QString &coluna, const QString &nome, const QString &mascara)
{
    QRectF r = d.coluna(coluna);
    r.setHeight(0);
    return Elemento::soma(r.translated(0, 1), nome, mascara);
}

// A bold label that ends 2 units before a column starts, so that it reads as the caption of the
// sum under it. For a column starting at 150 and a width of 50, the label runs from 98 to 148.
Elemento rotuloAntes(const Definicao &d, const QString &coluna, double largura, const QString &texto)
{
    const QRectF r = d.coluna(coluna);
    return Elemento::rotulo(QRectF(r.left() - largura - 2, 1, largura, 0), texto, Qt::AlignRight).negrito();
}

// Closes the report's one group `g` with the sum of VALOR under "Total"
// (`rotuloGrupo` before it) and puts the same sum, ruled off, in the summary.
void totalizaGrupo(Definicao &d, Grupo g, const QString &rotuloGrupo, double h)
{
    // Needs a column titled "Total" and a sum named VALOR, so both callers fill d.colunas and
    // d.somas before calling.
    g.rodape.elementos = {rotuloAntes(d, QStringLiteral("Total"), 50, rotuloGrupo),
                          somaEm(d, QStringLiteral("Total"), QStringLiteral("VALOR"), QStringLiteral("R$ 0.00"))};
    g.rodape.altura = h + 2;
    d.grupos.push_back(std::move(g));
    // This replaces whatever the summary held. Further summary lines have to be pushed after this
    // call, as porDocumento() does with the quantity.
    d.resumo.elementos = {Elemento::traco(0.5, 0, d.larguraUtil()),
                          rotuloAntes(d, QStringLiteral("Total"), 50, QStringLiteral("Valor Total:")),
                          somaEm(d, QStringLiteral("Total"), QStringLiteral("VALOR"), QStringLiteral("R$ 0.00"))};
}

// The lines of one product, grouped by sale (exits) or by note (entries).
Definicao porDocumento(bool saidas, const ResumoProduto::Consulta &c, const QString &produto, const QString &periodo)
{
    // The query arrives ready from the caller; saidas has to agree with it, because it chooses the
    // title, the grouping field and the header fields, and these differ between exits and entries.
    Definicao d;
    d.titulo = saidas ? QStringLiteral("RESUMO DE SAIDAS POR PRODUTO") : QStringLiteral("RESUMO DE ENTRADAS POR PRODUTO");
    const double w = d.larguraUtil();
    const double h = alturaLinha(fonte(8));
    // Two lines above the columns, the product and then the period. Each line is h high, hence the
    // height of 2 * h plus 1 of space.
    d.cabecalho.elementos = {Elemento::rotulo(QRectF(0, 0, w, 0), produto).negrito(),
                             Elemento::rotulo(QRectF(0, h, w, 0), periodo)};
    d.cabecalho.altura = 2 * h + 1;
    d.colunas = {Coluna(QStringLiteral("Código"), QStringLiteral("CODBARRAS"), 28),
                 Coluna(QStringLiteral("Descrição"), QStringLiteral("DESCRICAO"), 80),
                 Coluna(QStringLiteral("Valor Unit"), QStringLiteral("PRECO_UNI"), 22, Qt::AlignRight, QStringLiteral("###,##0.00")),
                 Coluna(QStringLiteral("Quant"), QStringLiteral("QUANTIDADE"), 18, Qt::AlignRight, QStringLiteral("0.00")),
                 Coluna(QStringLiteral("Total"), QStringLiteral("VALOR_TOTAL"), 24, Qt::AlignRight, QStringLiteral("###,##0.00")),
                 Coluna(QStringLiteral("Unid."), QStringLiteral("UNIDADE"), 12)};
    d.dados = Dados::consulta(DM->IBDatabase1(), c.sql, c.valores);
    d.somas = {Soma(QStringLiteral("VALOR"), QStringLiteral("VALOR_TOTAL")),
               Soma(QStringLiteral("QUANT"), QStringLiteral("QUANTIDADE"))};

    Grupo g;
    g.campo = saidas ? QStringLiteral("COD_ITE_OR") : QStringLiteral("CODENTRADA");
    // A reference into g, so the header elements must all be added before g is moved into
    // totalizaGrupo() below.
    auto &e = g.cabecalho.elementos;
    auto campo = [](double x, double y, double l, const char *nome, const QString &prefixo, const QString &m = QString()) {
        return Elemento::campoLinha(QRectF(x, y, l, 0), QString::fromLatin1(nome), m).prefixo(prefixo);
    };
    // Prints two fields with a space between them. The names are captured as plain pointers, which
    // is sound because the callers pass string literals, and those outlive the report. A temporary
    // string's buffer would not do here.
    auto juntos = [](double x, double y, double l, const char *a, const char *b, const QString &prefixo) {
        return Elemento::calculado(QRectF(x, y, l, 0), [a, b](const Contexto &c) {
                   return c[QString::fromLatin1(a)].toString() + QLatin1Char(' ') + c[QString::fromLatin1(b)].toString();
               }).prefixo(prefixo);
    };
    if (saidas) {
        e.push_back(campo(0, 1, 30, "COD_ITE_OR", QStringLiteral("Código: ")).negrito());
        e.push_back(campo(32, 1, 30, "DATA", QStringLiteral("Data: ")));
        e.push_back(campo(64, 1, 40, "NUM_DOC", QStringLiteral("Numero Doc.: ")));
        e.push_back(juntos(106, 1, w - 106, "CODDOCUMENTO", "TRANSACAO", QStringLiteral("Transação: ")));
        e.push_back(campo(0, 1 + h, w, "NOME_CLI", QStringLiteral("Emitente: ")));
        // Room for two header lines, at 1 and 1 + h. The entries need three, because of the
        // freight line at 1 + 2 * h, so their height has one more h. Adding a line means raising
        // the height with it.
        g.cabecalho.altura = 1.5 + 2 * h;
    } else {
        e.push_back(campo(0, 1, 30, "COD_ITE_EN", QStringLiteral("Código: ")).negrito());
        e.push_back(campo(32, 1, 30, "DATA", QStringLiteral("Data: ")));
        e.push_back(campo(64, 1, w - 64, "EMPRESA", QStringLiteral("Emitente: ")));
        e.push_back(campo(0, 1 + h, 40, "NUM_DOC", QStringLiteral("Numero Doc. ")));
        e.push_back(campo(42, 1 + h, 25, "CFOP", QStringLiteral("CFOP_: ")));
        e.push_back(Elemento::calculado(QRectF(69, 1 + h, w - 69, 0), [](const Contexto &c) {
                        return c[QStringLiteral("STATUS")].toString() + QStringLiteral("  ")
                            + c[QStringLiteral("CODDOCUMENTO")].toString() + QLatin1Char(' ')
                            + c[QStringLiteral("DOC_DESCRICAO")].toString();
                    }).prefixo(QStringLiteral("TRANSAÇÃO: ")));
        e.push_back(campo(0, 1 + 2 * h, 90, "TRANSPORTADORA", QStringLiteral("Frete: ")));
        e.push_back(campo(92, 1 + 2 * h, 50, "VALORFRETE", QStringLiteral("Valor Frete: "), QStringLiteral("###,##0.00")));
        g.cabecalho.altura = 1.5 + 3 * h;
    }
    totalizaGrupo(d, std::move(g), QStringLiteral("Valor Total Agrupada :"), h);
    // The quantity goes one line below the total value. Starting 52 before the column with a width
    // of 50 gives the same place as rotuloAntes() with a width of 50, so the two captions line up.
    const QRectF total = d.coluna(QStringLiteral("Total"));
    d.resumo.elementos.push_back(Elemento::rotulo(QRectF(total.left() - 52, 1 + h, 50, 0),
                                                  saidas ? QStringLiteral("Quantidade Saida:")
                                                         : QStringLiteral("Quantidade de Entrada:"),
                                                  Qt::AlignRight)
                                     .negrito());
    d.resumo.elementos.push_back(
        Elemento::soma(QRectF(total.left(), 1 + h, total.width(), 0), QStringLiteral("QUANT"), QStringLiteral("0.00")));
    return d;
}

} // namespace

// Builds the report of the checked option for the period on the screen. An empty result means that
// there is nothing to preview and that the cause was already dealt with here: an invalid date, no
// product, an empty query or a database error. The caller therefore adds no message of its own.
std::optional<Relatorio::Definicao> TFrmResumoProduto::relatorio()
{
    using namespace Relatorio;
    QDate inicio, fim;
    if (!periodo(inicio, fim))
        return std::nullopt;
    const int emp = empresa();
    const QString ini = dataTexto(inicio);
    const QString fi = dataTexto(fim);
    QSqlDatabase db = DM->IBDatabase1();
    try {
        // These two options are about a single product, so they alone ask for one; the others
        // cover many products and run without a choice.
        if (RB2->isChecked() || RBENTRADA->isChecked()) {
            if (!exigeProduto())
                return std::nullopt;
            // The whole movement is calculated again for the sake of one value, the date of the
            // last entry, printed in the heading. It doesn't touch m_movimento or the figures on
            // the screen. Without a last entry the date prints as empty text.
            const ResumoProduto::Movimento m = calculaMovimento(db, *m_produto, emp, inicio, fim);
            const QString nome = DBLookupComboBox1->currentText();
            const QString periodoTexto = QStringLiteral("Período de ") + ini + QStringLiteral(" a ") + fi
                + QStringLiteral(" [ ultima compra dia :") + dataTexto(m.ultimaEntrada) + QStringLiteral(" ]");
            const bool saidas = RB2->isChecked();
            return porDocumento(saidas,
                                saidas ? consultaSaidas(*m_produto, emp, inicio, fim)
                                       : consultaEntradas(*m_produto, emp, inicio, fim),
                                nome, periodoTexto);
        }
        // One group per product, with its sales as lines. The product's code, name and stock stand
        // in the group header, so the columns are left for the data of each sale.
        if (RB1->isChecked()) {
            Definicao d;
            d.titulo = QStringLiteral("RESUMO DE VENDAS AGRUPANDO TODOS OS PRODUTOS");
            const double w = d.larguraUtil();
            const double h = alturaLinha(fonte(8));
            const ResumoProduto::Consulta c = ResumoProduto::vendasPorProduto(emp, inicio, fim);
            d.dados = Dados::consulta(db, c.sql, c.valores);
            d.colunas = {Coluna(QStringLiteral("Código Venda"), QStringLiteral("COD_ITE_OR"), 24),
                         Coluna(QStringLiteral("Data"), QStringLiteral("DATA"), 22),
                         Coluna(QStringLiteral("Unid."), QStringLiteral("UNIDADE"), 12),
                         Coluna(QStringLiteral("Valor Unit"), QStringLiteral("PRECO_UNI"), 24, Qt::AlignRight, MascaraDinheiro),
                         Coluna(QStringLiteral("Quant"), QStringLiteral("QUANTIDADE"), 20, Qt::AlignRight, QStringLiteral("0.00")),
                         Coluna(QStringLiteral("Total"), QStringLiteral("VALOR_TOTAL"), 26, Qt::AlignRight, MascaraDinheiro)};
            d.somas = {Soma(QStringLiteral("VALOR"), QStringLiteral("VALOR_TOTAL"))};
            Grupo g;
            g.campo = QStringLiteral("CODPRODUTO");
            g.cabecalho.elementos = {
                Elemento::campoLinha(QRectF(0, 1, 30, 0), QStringLiteral("CODBARRAS")).negrito(),
                Elemento::campoLinha(QRectF(32, 1, 110, 0), QStringLiteral("DESCRICAO")).negrito(),
                Elemento::campoLinha(QRectF(144, 1, w - 144, 0), QStringLiteral("EST_QUANTIDADE"), QStringLiteral("0.00"))
                    .prefixo(QStringLiteral("Estq. ")),
            };
            g.cabecalho.altura = h + 1.5;
            // Comes after the columns and the sums, which it looks up to place the total of each
            // product and the grand total.
            totalizaGrupo(d, std::move(g), QStringLiteral("Valor Total Produto :"), h);
            return d;
        }
        if (RB3->isChecked()) {
            // "Aguarde ..." over the form while every product is looked at.
            auto *aguarde = nomeado(new QLabel(QStringLiteral("Aguarde ..."), this), "PanelAguarde");
            aguarde->setAlignment(Qt::AlignCenter);
            aguarde->setFrameShape(QFrame::Panel);
            aguarde->setAutoFillBackground(true);
            QFont f = aguarde->font();
            f.setPointSize(16);
            f.setBold(true);
            aguarde->setFont(f);
            aguarde->setGeometry(width() / 2 - 120, height() / 2 - 30, 240, 60);
            // show() alone would wait for the event loop, which doesn't run during the query
            // below; repaint() draws the label at once. The geometry centres its 240 by 60 box: in
            // a form of 1000 by 700 it starts at 380, 320.
            aguarde->show();
            aguarde->repaint();
            // Takes the notice down on leaving this block, be it by the return or by a database
            // error. Deleting a child widget also removes it from its parent, so the form won't
            // delete it a second time.
            const std::unique_ptr<QLabel> some(aguarde);
            const auto produtos = ResumoProduto::nuncaVendidos(db, emp, inicio, fim);
            QList<QVariantList> linhas;
            // The values follow the order of the field names passed to Dados::linhas() below. A
            // product without a valid entry date gets an empty value instead of an invalid date.
            for (const auto &p : produtos)
                linhas.append(QVariantList{p.codigoBarras, p.descricao, p.quantidade,
                               p.dataEntrada.isValid() ? QVariant(p.dataEntrada) : QVariant()});
            Definicao d = listagemDeCadastro(
                QStringLiteral("Listagem de Produtos"),
                {Coluna(QStringLiteral("Código"), QStringLiteral("CODIGO"), 30),
                 Coluna(QStringLiteral("Nome"), QStringLiteral("DESCRICAO"), 100),
                 Coluna(QStringLiteral("Quantidade Estoque"), QStringLiteral("QUANTIDADE"), 30, Qt::AlignRight, QStringLiteral("0")),
                 Coluna(QStringLiteral("Data da Entrada"), QStringLiteral("DATA"), 26)},
                Dados::linhas({QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"), QStringLiteral("QUANTIDADE"),
                               QStringLiteral("DATA")},
                              linhas));
            d.somas = {Soma(QStringLiteral("QUANT"), QStringLiteral("QUANTIDADE"))};
            d.resumo.elementos = {Elemento::traco(0.5, 0, d.larguraUtil()),
                                  rotuloAntes(d, QStringLiteral("Quantidade Estoque"), 60, QStringLiteral("Quantidade Total Estoque")),
                                  somaEm(d, QStringLiteral("Quantidade Estoque"), QStringLiteral("QUANT"), QStringLiteral("0"))};
            return d;
        }
        if (RB_04->isChecked()) {
            // Takes the first checked order button; when none of these three is checked, the order
            // is by totals. The same value chooses the title, so the heading agrees with the order
            // of the rows.
            const ResumoProduto::OrdemAbc ordem = RB11->isChecked()   ? ResumoProduto::OrdemAbc::Codigo
                                                  : RB12->isChecked() ? ResumoProduto::OrdemAbc::Descricao
                                                  : RB13->isChecked() ? ResumoProduto::OrdemAbc::Rotatividade
                                                                      : ResumoProduto::OrdemAbc::Totais;
            const auto abc = ResumoProduto::curvaAbc(db, empresaAbc(emp), inicio, fim, ordem);
            // An empty result is reported here and ends the run, instead of opening a preview
            // without rows. The report by category does the same.
            if (abc.empty()) {
                Dialogs::show(QStringLiteral("Consulta vazia..."), QString(), this);
                return std::nullopt;
            }
            // Eight values per row, in the order of the field names given to d.dados. They are
            // matched by position: percentual lands in CAMPO4 and diferenca in VALOR_PORC, so a
            // value added here needs its name at the same place there.
            QList<QVariantList> linhas;
            for (const auto &l : abc)
                linhas.append(QVariantList{l.codigoBarras, l.descricao, l.quantidade, l.linhas, l.valor, l.percentual, l.custo,
                               l.diferenca});
            Definicao d;
            d.titulo = ResumoProduto::tituloAbc(ordem);
            d.subtitulo = QStringLiteral("Sistema Vendral");
            d.orientacao = QPageLayout::Landscape;
            const double w = d.larguraUtil();
            d.cabecalho.elementos = {Elemento::rotulo(QRectF(0, 0, w, 0), QStringLiteral("Período: ") + ini
                                                                              + QStringLiteral(" a ") + fi)};
            d.cabecalho.altura = alturaLinha(fonte(8)) + 1;
            d.colunas = {Coluna(QStringLiteral("Código"), QStringLiteral("CODIGO"), 30),
                         Coluna(QStringLiteral("Nome"), QStringLiteral("DESCRICAO"), 60),
                         Coluna(QStringLiteral("Qtd Venda"), QStringLiteral("CAMPO1"), 22, Qt::AlignRight, QStringLiteral("0.00")),
                         Coluna(QStringLiteral("Qtd por Nota"), QStringLiteral("CAMPO2"), 22, Qt::AlignRight, QStringLiteral("0")),
                         Coluna(QStringLiteral("Total Venda"), QStringLiteral("CAMPO3"), 28, Qt::AlignRight, MascaraDinheiro),
                         Coluna(QStringLiteral("Média Venda"), QStringLiteral("CAMPO4"), 22, Qt::AlignRight, QStringLiteral("0.00")),
                         Coluna(QStringLiteral("Total Custo"), QStringLiteral("VALOR_1"), 28, Qt::AlignRight, MascaraDinheiro),
                         Coluna(QStringLiteral("Diferença"), QStringLiteral("VALOR_PORC"), 28, Qt::AlignRight, MascaraDinheiro)};
            d.dados = Dados::linhas({QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"), QStringLiteral("CAMPO1"),
                                     QStringLiteral("CAMPO2"), QStringLiteral("CAMPO3"), QStringLiteral("CAMPO4"),
                                     QStringLiteral("VALOR_1"), QStringLiteral("VALOR_PORC")},
                                    linhas);
            // CAMPO4 has no sum, as it holds a percentage per product. The two cost sums must stay
            // last, because the block that removes the cost cuts two entries from the end.
            d.somas = {Soma(QStringLiteral("CAMPO1"), QStringLiteral("CAMPO1")),
                       Soma(QStringLiteral("CAMPO2"), QStringLiteral("CAMPO2")),
                       Soma(QStringLiteral("CAMPO3"), QStringLiteral("CAMPO3")),
                       Soma(QStringLiteral("VALOR_1"), QStringLiteral("VALOR_1")),
                       Soma(QStringLiteral("DIFERENCA"), QStringLiteral("VALOR_PORC"))};
            // The summary is the rule plus one sum for each entry of d.somas, placed by column
            // title. It is built while all the columns still exist, as somaEm() looks them up.
            d.resumo.elementos = {Elemento::traco(0.5, 0, w),
                                  somaEm(d, QStringLiteral("Qtd Venda"), QStringLiteral("CAMPO1"), QStringLiteral("0.00")),
                                  somaEm(d, QStringLiteral("Qtd por Nota"), QStringLiteral("CAMPO2"), QStringLiteral("0")),
                                  somaEm(d, QStringLiteral("Total Venda"), QStringLiteral("CAMPO3"), QStringLiteral("R$ 0.00")),
                                  somaEm(d, QStringLiteral("Total Custo"), QStringLiteral("VALOR_1"), QStringLiteral("R$ 0.00")),
                                  somaEm(d, QStringLiteral("Diferença"), QStringLiteral("DIFERENCA"), QStringLiteral("R$ 0.00"))};
            // Relies on cost and difference being the last two in each list: 8 columns become 6, 5
            // sums become 3 and 6 summary elements become 4. The rows keep their eight values, and
            // the last two are simply not shown. Anything added after the cost in one of these
            // lists would be cut in its place.
            if (!abcComCusto()) {
                // Without the cost: the last two columns, their sums and totals go.
                d.colunas.erase(d.colunas.end() - 2, d.colunas.end());
                d.somas.erase(d.somas.end() - 2, d.somas.end());
                d.resumo.elementos.erase(d.resumo.elementos.end() - 2, d.resumo.elementos.end());
            }
            return d;
        }
        if (RBCategoria->isChecked()) {
            const auto linhasCategoria = ResumoProduto::vendasPorCategoria(db, emp, inicio, fim);
            if (linhasCategoria.empty()) {
                Dialogs::show(QStringLiteral("Consulta vazia..."), QString(), this);
                return std::nullopt;
            }
            QList<QVariantList> linhas;
            // Each row carries the total before discount, the discount and the net value, in the
            // order of the field names in d.dados, which the sums T, D and L then refer to.
            for (const auto &l : linhasCategoria)
                linhas.append(QVariantList{l.categoria, l.descricao, l.valores.total, l.valores.desconto, l.valores.liquido});
            Definicao d;
            d.titulo = QStringLiteral("Resumo de Vendas por Categoria, Período de ") + ini + QStringLiteral(" A ") + fi;
            d.subtitulo = QStringLiteral("Vendral - Curva ABC - Vendas por Categoria");
            const double h = alturaLinha(fonte(8));
            d.dados = Dados::linhas({QStringLiteral("CTG_PRO_CODIGO"), QStringLiteral("CTG_PRO_DESCRICAO"),
                                     QStringLiteral("mtotdesc1"), QStringLiteral("vmdesconto"), QStringLiteral("mtotdesc2")},
                                    linhas);
            d.somas = {Soma(QStringLiteral("T"), QStringLiteral("mtotdesc1")),
                       Soma(QStringLiteral("D"), QStringLiteral("vmdesconto")),
                       Soma(QStringLiteral("L"), QStringLiteral("mtotdesc2"))};
            const QString m = QStringLiteral("R$ ,###.00");
            // The same four elements serve the footer of each category and the grand total, so
            // their amounts fall in the same places: 70, 110 and 150, each 35 wide. The headings
            // in the group header repeat these positions, since this report defines no columns,
            // and have to move along with them.
            auto totais = [&](const QString &rotulo) {
                return std::vector<Elemento>{Elemento::rotulo(QRectF(0, 1, 60, 0), rotulo).negrito(),
                                             Elemento::soma(QRectF(70, 1, 35, 0), QStringLiteral("T"), m),
                                             Elemento::soma(QRectF(110, 1, 35, 0), QStringLiteral("D"), m),
                                             Elemento::soma(QRectF(150, 1, 35, 0), QStringLiteral("L"), m)};
            };
            Grupo g;
            g.campo = QStringLiteral("CTG_PRO_CODIGO");
            g.cabecalho.elementos = {
                Elemento::calculado(QRectF(0, 1, 68, 0), [](const Contexto &c) {
                    return c[QStringLiteral("CTG_PRO_CODIGO")].toString() + QStringLiteral(" - ")
                        + c[QStringLiteral("CTG_PRO_DESCRICAO")].toString();
                }).prefixo(QStringLiteral("Categoria: ")).negrito(),
                Elemento::rotulo(QRectF(70, 1, 35, 0), QStringLiteral("Total"), Qt::AlignRight).negrito(),
                Elemento::rotulo(QRectF(110, 1, 35, 0), QStringLiteral("Desconto"), Qt::AlignRight).negrito(),
                Elemento::rotulo(QRectF(150, 1, 35, 0), QStringLiteral("Liquido"), Qt::AlignRight).negrito()};
            g.cabecalho.altura = h + 1.5;
            g.rodape.elementos = totais(QStringLiteral("Totais por Categoria :"));
            g.rodape.altura = h + 2.5;
            d.grupos.push_back(g);
            d.resumo.elementos = totais(QStringLiteral("Total Geral :"));
            d.resumo.elementos.push_back(Elemento::traco(0.5, 0, d.larguraUtil()));
            return d;
        }
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
    }
    return std::nullopt;
}

// An empty definition means that the user has already been told why or sent back to a field, so
// nothing more happens here.
void TFrmResumoProduto::BtnVisualizarClick()
{
    if (auto d = relatorio())
        RelatorioPreview::mostra(*d, Relatorio::OpcoesPreview{}, this);
}

// ---------------------------------------------------------------- product choice

void TFrmResumoProduto::pesquisaProduto()
{
    TFrmPesquisaProduto::Opcoes o;
    o.chaves = chavesPesquisa();
    // The search opens on key 1, the name. Keys are positions in the list of chavesPesquisa(),
    // counted from 0, and the cases below use the same numbers, so reordering that list means
    // renumbering them.
    o.chave = 1;
    // Turns the key and the typed text into a statement or a refusal with its message. The text is
    // passed as a parameter and isn't joined to the SQL, so quotes in a name do no harm. All
    // statements return the same five fields.
    o.pesquisa = [](int chave, const QString &texto) -> ConsultaDigitada {
        using Talvez = std::optional<ConsultaProdutos>;
        const QString campos = QStringLiteral("SELECT CODPRODUTO, CODBARRAS, DESCRICAO, UNIDADE, PRECOVENDA FROM PRODUTOS ");
        const QString t = texto.trimmed();
        switch (chave) {
        case 0:
            return Talvez(ConsultaProdutos{campos + QStringLiteral("WHERE CODBARRAS = ? ORDER BY CODPRODUTO"), {t}});
        case 1:
            // Finds names that start with the text, not those that contain it; the text is put in
            // capitals, as in produtosPorNome().
            return Talvez(ConsultaProdutos{
                campos + QStringLiteral("WHERE DESCRICAO STARTING WITH ? ORDER BY DESCRICAO"), {t.toUpper()}});
        case 2: {
            bool ok = false;
            // The price is read by the rules of the program's default locale: with a Brazilian
            // one, "12,50" becomes 12.5. Text that isn't a number is refused here rather than
            // searched as 0.
            const double preco = QLocale().toDouble(t, &ok);
            if (!ok)
                return PesquisaProdutos::recusa(QStringLiteral("Preço inválido: ") + t);
            return Talvez(ConsultaProdutos{campos + QStringLiteral("WHERE PRECOVENDA = ? ORDER BY DESCRICAO"), {preco}});
        }
        case 3: {
            bool ok = false;
            // The whole text has to be an integer: "12" is accepted, "12a" is refused before any
            // query runs.
            const int fornecedor = t.toInt(&ok);
            if (!ok)
                return PesquisaProdutos::recusa(QStringLiteral("Código do fornecedor inválido: ") + t);
            return Talvez(
                ConsultaProdutos{campos + QStringLiteral("WHERE CODFORNECEDOR = ? ORDER BY DESCRICAO"), {fornecedor}});
        }
        default:
            return PesquisaProdutos::recusa(QStringLiteral("Você não selecionou chave de pesquisa"));
        }
    };
    const std::optional<ProdutoEscolhido> p = TFrmPesquisaProduto::escolhe(this, o);
    if (!p)
        return;
    // The search returns the code; the product is read again from it, so that the lookup and the
    // label are filled the same way as for the other choices.
    escolheProduto(p->codigo, true);
}

// The button's movement and the single-product reports both go through this method and the two
// below, so a change made in them shows up on the screen and on paper alike.
ResumoProduto::Movimento TFrmResumoProduto::calculaMovimento(QSqlDatabase db, int produto, int empresa,
                                                            const QDate &inicio, const QDate &fim)
{
    return ResumoProduto::movimento(db, produto, empresa, inicio, fim);
}

ResumoProduto::Consulta TFrmResumoProduto::consultaSaidas(int produto, int empresa, const QDate &inicio, const QDate &fim)
{
    return ResumoProduto::saidas(produto, empresa, inicio, fim);
}

ResumoProduto::Consulta TFrmResumoProduto::consultaEntradas(int produto, int empresa, const QDate &inicio,
                                                            const QDate &fim)
{
    return ResumoProduto::entradas(produto, empresa, inicio, fim);
}

// The texts of the search keys. Their position is the key number that pesquisaProduto() gets back,
// so the order is part of the contract between the two.
QStringList TFrmResumoProduto::chavesPesquisa() const
{
    return {QStringLiteral("Código de Barras"), QStringLiteral("Nome"), QStringLiteral("PrecoVenda"),
            QStringLiteral("Consulta Por Código do Fornecedor"), QStringLiteral("Consulta por Trecho"),
            QStringLiteral("Consulta por Categoria")};
}

// Opens the stock screen as a picker through the registry, by name, so this code doesn't depend on
// its class. The product comes back in a property that is invalid when nothing was chosen there,
// in which case the current product is kept.
void TFrmResumoProduto::escolheNoEstoque()
{
    QVariant escolhido;
    RegistroTelas::abre(QStringLiteral("TFrmEstoque"), this, true, {},
                        [&escolhido](QWidget *w) { escolhido = w->property("CodigoEscolhido"); });
    if (escolhido.isValid())
        escolheProduto(escolhido.toInt(), true);
}

// ---------------------------------------------------------------- keys

void TFrmResumoProduto::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F9:
        reject();
        return;
    case Qt::Key_F8:
        pesquisaProduto();
        return;
    case Qt::Key_F10:
        escolheNoEstoque();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Form::clicaOuAvanca(this);
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

bool TFrmResumoProduto::eventFilter(QObject *objeto, QEvent *evento)
{
    // The combo box and its line edit count as one field here, whichever of them the event arrives
    // at.
    const bool lookup = objeto == DBLookupComboBox1 || objeto == DBLookupComboBox1->lineEdit();
    if (evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        const int key = k->key();
        // The function keys work the same from the filtered fields as from the rest of the form.
        // Returning true ends the event here, so the field doesn't get it and it can't climb to
        // the dialog and run the action twice.
        if (key == Qt::Key_F8 || key == Qt::Key_F9 || key == Qt::Key_F10) {
            keyPressEvent(k);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in the lookup first settles the product from the typed text and then moves on
            // to the start date, so the search is done before the user reaches the period.
            if (lookup) {
                produtosPorNome(DBLookupComboBox1->currentText());
                MskDatIni->setFocus();
                return true;
            }
            if (objeto == MskDatIni) {
                MskDatFim->setFocus();
                return true;
            }
            if (objeto == MskDatFim) {
                BitBtn1->setFocus(); // leaving "Fim" goes to the movement button
                return true;
            }
        }
    } else if (evento->type() == QEvent::FocusOut && objeto == DBLookupComboBox1->lineEdit()) {
        // While the drop-down list is open the user is still choosing, so the text in the box
        // isn't searched: that would refill the list during the choice and take its first match.
        if (!DBLookupComboBox1->view()->isVisible())
            produtosPorNome(DBLookupComboBox1->currentText());
    }
    return QDialog::eventFilter(objeto, evento);
}
