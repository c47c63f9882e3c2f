/*
 * Runs the stock window, where search boxes, grid, price panel, listings and product actions share
 * the one result list held by m_lista. Typed text passes through consulta(), which builds the SQL,
 * and busca(), which runs it and lays out the grid; changes to stock or prices end in
 * atualizaLista(), which reads the same search again. SincronizaProduto() copies the current row's
 * code into m_codProdutoEscolhido, the product that the actions work on. Much of the behaviour
 * hangs on focus: eventFilter() clears searches when a box is entered and starts others when one
 * is left, so the order of focus changes matters. BtnFecharClick() stores the chosen row that
 * escolhe() returns to its caller.
 */
#include "registers/stock/screens/TFrmEstoque.h"
#include "registers/stock/screens/ImpressaoEstoque.h"

#include "registers/products/screens/ColunaNumerica.h"
#include "registers/stock/logic/Estoque.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "reports/RelatorioPreview.h"
#include "ui/CampoNumerico.h"
#include "ui/FormHelpers.h"
#include "ui/program/AbreTelaComPermissao.h"
#include "ui/program/RegistroTelas.h"
#include "ui/search/ListaPesquisa.h"
#include "ui/Tela.h"

#include <QApplication>
#include <QDebug>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using ControleEstoque::Busca;

namespace {
// Serves both as the form's tag and as the screen number in the calls to VerificaPermissaoBotao,
// so the two cannot drift apart.
constexpr int CodigoTela = 12;

// The grid's columns: field and title.
const std::pair<const char *, const char *> ColunasEstoque[] = {
    {"CODPRODUTO", "Código"},        {"CODBARRAS", "Barras"},         {"DESCRICAO", "Descrição"},
    {"UNIDADE", "Und"},              {"PRECOVENDA", "P. Venda"},      {"PRECOATACADO", "P.Index"},
    {"EST_QUANTIDADE", "Estoque"},   {"ESTOQUEMIN", "Est. Min"},      {"SIT_TRIBUTARIA", "TRIB."},
    {"CODFORNECEDOR", "Cod.For"},    {"FABRICANTE", "Fabric./NCM"},   {"PARCELA", "N.Original"},
    {"LOCALIZACAO", "Localização"},
};

QString textoPreco(const QVariant &v)
{
    // A null price gives an empty text, which is not the same as zero. Button1Click turns an empty
    // box back into null, so a price that was never set survives being opened and saved.
    if (v.isNull())
        return QString();
    const double d = v.toDouble();
    const QLocale l;
    // Two decimals when that is the whole price; every decimal it has otherwise.
    if (ControleEstoque::moeda(d) == std::round(d * 100.0) / 100.0)
        return l.toString(d, 'f', 2);
    return l.toString(d, 'f', QLocale::FloatingPointShortest);
}
} // namespace

// A search box: its search and whether it runs on every change or when left.
struct TFrmEstoque::CampoBusca {
    // Not owned: the box is a child of the form. The pointer is also the key by which the entry is
    // looked up.
    QLineEdit *campo;
    // May be replaced by defineBusca while the form lives, so it has to be read at the moment of
    // searching.
    Busca busca;
    // True for Edit4 and Edit6: they get no textChanged connection, and saiDaBusca starts their
    // search when the focus leaves.
    bool aoSair;
};

// Builds the widgets, connections and tab order, but reads no data; the first query waits for
// showEvent. Some steps depend on earlier ones: m_campos must be filled before its connections are
// made, the grid needs its model before its selection model is used, and the ranking panel must
// exist before its widgets are borrowed.
TFrmEstoque::TFrmEstoque(QWidget *parent)
    : QDialog(parent), m_lista(new ListaPesquisa(QString(), this))
{
    setObjectName(QStringLiteral("FrmEstoque"));
    setWindowTitle(QStringLiteral("VENDRAL  -  Controle de Estoque"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setTag(this, CodigoTela);

    LblFilial = Form::rotulo(QStringLiteral("Filial :"), this, QStringLiteral("LblFilial"));
    QFont negrito = LblFilial->font();
    negrito.setBold(true);
    LblFilial->setFont(negrito);

    // ---- search boxes
    auto caixa = [this](const char *nome, const char *dica, int largura) {
        QLineEdit *e = Form::edit(QString::fromLatin1(nome), this);
        e->setToolTip(QString::fromUtf8(dica));
        if (largura > 0)
            e->setMinimumWidth(largura);
        // The filter is what gives the box its Enter, F9 and Escape keys and the clearing or
        // searching on focus changes.
        e->installEventFilter(this);
        return e;
    };
    Edit2 = caixa("Edit2", "CONSULTA PRODUTO E O ESTOQUE POR DESCRIÇÃO.", 220);
    Edit3 = caixa("Edit3", "CONSULTA PRODUTO E O ESTOQUE POR CÓDIGO AUTOMÁTICO DO SISTEMA.", 80);
    Edit4 = caixa("Edit4", "CONSULTA PRODUTO E O ESTOQUE POR CÓDIGO REFERENCIA OU BARRAS DO SISTEMA.", 120);
    Edit5 = caixa("Edit5", "CONSULTA SITUAÇÃO TRIBUTÁRIA.", 70);
    Edit6 = caixa("Edit6", "CONSULTA POR CODIGO DO FORNECEDOR, escolha o código e tecle enter", 80);
    Edit7 = caixa("Edit7", "CONSULTA PRODUTO E O ESTOQUE POR QUALQUER PARTE DA DESCRIÇÃO.", 220);
    Edit8 = caixa("Edit8", "CONSULTE por N.Original", 120);
    for (QLineEdit *e : {Edit2, Edit4, Edit7, Edit8})
        Form::maiusculas(e);
    Edit2->setMaxLength(50);
    Edit7->setMaxLength(50);
    Edit3->setMaxLength(11);
    Edit4->setMaxLength(13);
    Edit5->setMaxLength(3);
    Edit6->setMaxLength(9);
    Edit8->setMaxLength(15);
    m_campos = {{Edit2, Busca::Descricao, false}, {Edit3, Busca::Codigo, false},     {Edit4, Busca::Barras, true},
                {Edit5, Busca::SitTributaria, false}, {Edit6, Busca::Fornecedor, true}, {Edit7, Busca::Trecho, false},
                {Edit8, Busca::Original, false}};
    for (const auto &[campo, titulo] : ColunasEstoque)
        m_colunas.append({QString::fromLatin1(campo), QString::fromUtf8(titulo)});
    for (const CampoBusca &c : m_campos)
        if (!c.aoSair)
            connect(c.campo, &QLineEdit::textChanged, this, [this, e = c.campo](const QString &t) {
                // The search is looked up by box when the text changes, not captured with the
                // connection. A capture would freeze the original search and make defineBusca
                // useless.
                for (const CampoBusca &b : m_campos)
                    if (b.campo == e)
                        busca(b.busca, t);
            });

    auto *buscas = new QGridLayout;
    auto poe = [&](QLineEdit *e, const char *rotulo, int linha, int coluna, int span = 1) {
        auto *r = Form::rotulo(QString::fromUtf8(rotulo), this);
        r->setBuddy(e);
        // A logical row takes two grid rows, the label above its box: Edit3, on row 1, has its
        // label in grid row 2 and its box in grid row 3.
        buscas->addWidget(r, linha * 2, coluna, 1, span);
        buscas->addWidget(e, linha * 2 + 1, coluna, 1, span);
    };
    poe(Edit2, "Consulta por Descrição, Por Inicias", 0, 0, 2);
    poe(Edit7, "Consulta por Descrição, Por Trecho", 0, 2, 2);
    poe(Edit3, "Cód.Sistema", 1, 0);
    poe(Edit4, "Cód.Ref. ou Barras", 1, 1);
    poe(Edit5, "Sit.Tributária", 1, 2);
    poe(Edit6, "Cod.Fornecedor", 1, 3);
    poe(Edit8, "Consulta por N.Original", 0, 4);
    for (int c = 0; c < 5; ++c)
        buscas->setColumnStretch(c, 1);

    // ---- the list
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setToolTip(QStringLiteral("Escolha o produto na lista e click com o mouse para alterar os preços."));
    // setModel gives the view a new selection model, so the currentRowChanged connection below has
    // to come after it.
    DBGrid1->setModel(m_lista->modelo());
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid for the next control instead of walking through its cells.
    DBGrid1->setTabKeyNavigation(false);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    DBGrid1->installEventFilter(this);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFrmEstoque::DBGrid1DblClick);
    // Grid and list keep each other's current row. This direction tells m_lista where the user
    // went; the invalid index that comes when the model is reset is ignored.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        if (i.isValid())
            m_lista->setLinha(i.row());
    });
    // The other direction: a row set in code moves the grid. The test for a different row ends the
    // round trip, since setCurrentIndex would otherwise report back through the connection above.
    connect(m_lista, &ListaPesquisa::linhaMudou, this, [this](int linha) {
        if (linha >= 0 && DBGrid1->currentIndex().row() != linha)
            DBGrid1->setCurrentIndex(m_lista->modelo()->index(linha, 2));
    });

    // ---- the price panel
    PNLMUDAPRECO = new QGroupBox(QStringLiteral("<ALTERAÇÃO PREÇOS>"), this);
    PNLMUDAPRECO->setObjectName(QStringLiteral("PNLMUDAPRECO"));
    Label24 = Form::rotulo(QString(), PNLMUDAPRECO, QStringLiteral("Label24"));
    Label11 = Form::rotulo(QString(), PNLMUDAPRECO, QStringLiteral("Label11"));
    Label11->setFont(negrito);
    DBEdit16 = Form::edit(QStringLiteral("DBEdit16"), PNLMUDAPRECO);
    DBEdit1 = Form::edit(QStringLiteral("DBEdit1"), PNLMUDAPRECO);
    DBEdit2 = Form::edit(QStringLiteral("DBEdit2"), PNLMUDAPRECO);
    DBEdit3 = Form::edit(QStringLiteral("DBEdit3"), PNLMUDAPRECO);
    Button1 = Form::botao(QStringLiteral("Button1"), QStringLiteral("<Grava>"), 0, PNLMUDAPRECO);
    Button5 = Form::botao(QStringLiteral("Button5"), QStringLiteral("<ESC> Volta"), 0, PNLMUDAPRECO);
    Button5->setToolTip(QStringLiteral("<ESC> Volta para o PDV"));
    auto *preco = new QGridLayout(PNLMUDAPRECO);
    preco->addWidget(Label24, 0, 0, 1, 2);
    preco->addWidget(Label11, 0, 2, 1, 4);
    int col = 0;
    for (auto [edit, rotulo] : {std::pair{DBEdit16, "Preço Compra"}, std::pair{DBEdit1, "Preço Custo"},
                                std::pair{DBEdit2, "Preço Venda"}, std::pair{DBEdit3, "Preço Indexado"}}) {
        auto *r = Form::rotulo(QString::fromUtf8(rotulo), PNLMUDAPRECO);
        r->setBuddy(edit);
        edit->setAlignment(Qt::AlignRight);
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00.000,000")) + 16);
        edit->installEventFilter(this);
        // The rule built from the label governs what can be typed as a price; Button1Click later
        // reads the number back through CampoNumerico::valor.
        CampoNumerico::instala(edit, ControleEstoque::regraPreco(QString::fromUtf8(rotulo)));
        preco->addWidget(r, 1, col);
        preco->addWidget(edit, 2, col++);
    }
    preco->addWidget(Button1, 2, 4);
    preco->addWidget(Button5, 2, 5);
    preco->setColumnStretch(6, 1);
    Button1->installEventFilter(this);
    Button5->installEventFilter(this);
    PNLMUDAPRECO->hide();
    connect(Button1, &QPushButton::clicked, this, &TFrmEstoque::Button1Click);
    connect(Button5, &QPushButton::clicked, this, &TFrmEstoque::Button5Click);

    // ---- the ranking page
    PanelRanking = new PainelRankingEstoque(this);
    // These are second pointers to the panel's own widgets, letting users of the form reach them
    // directly. The panel owns them.
    MskDatIni = PanelRanking->MskDatIni;
    MskDatFim = PanelRanking->MskDatFim;
    RB1 = PanelRanking->RB1;
    RB2 = PanelRanking->RB2;
    BtnRanking = PanelRanking->BtnRanking;
    BitBtn1 = PanelRanking->BitBtn1;
    DBChart1 = PanelRanking->DBChart1;
    connect(PanelRanking, &PainelRankingEstoque::fechado, this, &TFrmEstoque::BitBtn1Click);

    // The first page added becomes the current one, so the window opens on the grid.
    m_area = new QStackedWidget(this);
    m_area->addWidget(DBGrid1);
    m_area->addWidget(PanelRanking);

    // ---- buttons
    auto botao = [this](const char *nome, const char *texto, int tag, const char *dica, QStyle::StandardPixmap icone) {
        QPushButton *b = Form::botao(QString::fromLatin1(nome), QString::fromUtf8(texto), tag, this);
        if (dica)
            b->setToolTip(QString::fromUtf8(dica));
        b->setIcon(style()->standardIcon(icone));
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then
        // click one. Here Enter is meant to move the focus.
        b->setAutoDefault(false);
        b->setStyleSheet(QStringLiteral("text-align: left; padding: 3px 6px;"));
        return b;
    };
    // Tags 1 to 8 repeat the button numbers that the click handlers pass to
    // VerificaPermissaoBotao, from 1 here to 8 for BtnPreco. Change them together.
    b_new = botao("b_new", "Cadastro", 1, "Altera Cadastro de Produtos", QStyle::SP_FileDialogDetailedView);
    ExcluirItem = botao("ExcluirItem", "Excluir", 2, "Exclui dados do Estoque", QStyle::SP_TrashIcon);
    Devolucao = botao("Devolucao", "Entrada", 3, "Lançamento de Entrada  AVULSO", QStyle::SP_ArrowDown);
    Saida = botao("Saida", "  Saida", 4, "Saida de Produtos AVULSO", QStyle::SP_ArrowUp);
    Pesquisa = botao("Pesquisa", "Pesquisa", 5, "(F8) - Conulta de Produtos ", QStyle::SP_FileDialogContentsView);
    EstoqueBaixo = botao("EstoqueBaixo", "Estoque =", 6, "Procura estoque pela quantidade existente.",
                         QStyle::SP_FileDialogListView);
    Edit1 = Form::edit(QStringLiteral("Edit1"), this);
    Edit1->setToolTip(QStringLiteral("Informe a Quantidade do Estoque para filtrar"));
    Edit1->setText(QStringLiteral("0"));
    Edit1->setAlignment(Qt::AlignRight);
    Edit1->setMaximumWidth(80);
    Edit1->installEventFilter(this);
    ProdutosOrdemCodigo = botao("ProdutosOrdemCodigo", "Listagem de produtos / Ordem Codigo", 7, nullptr,
                                QStyle::SP_FileIcon);
    BtnPreco = botao("BtnPreco", "Listagem de produtos / Ordem descrição", 8, nullptr, QStyle::SP_FileIcon);
    BtnMovimento = botao("BtnMovimento", "Movimento", 0, nullptr, QStyle::SP_FileDialogInfoView);
    BitBtn2 = botao("BitBtn2", "Gráfico", 0, nullptr, QStyle::SP_DesktopIcon);
    BtnFechar = botao("BtnFechar", "&Fechar (F9)", 0, nullptr, QStyle::SP_DialogCloseButton);

    auto *painel = new QVBoxLayout;
    for (QPushButton *b : {b_new, ExcluirItem, Devolucao, Saida, Pesquisa})
        painel->addWidget(b);
    auto *estoqueIgual = new QHBoxLayout;
    estoqueIgual->addWidget(EstoqueBaixo, 1);
    estoqueIgual->addWidget(Edit1);
    painel->addLayout(estoqueIgual);
    for (QPushButton *b : {ProdutosOrdemCodigo, BtnPreco, BtnMovimento, BitBtn2})
        painel->addWidget(b);
    painel->addStretch(1);
    painel->addWidget(BtnFechar);

    connect(b_new, &QPushButton::clicked, this, &TFrmEstoque::b_newClick);
    connect(ExcluirItem, &QPushButton::clicked, this, &TFrmEstoque::ExcluirItemClick);
    connect(Devolucao, &QPushButton::clicked, this, &TFrmEstoque::DevolucaoClick);
    connect(Saida, &QPushButton::clicked, this, &TFrmEstoque::SaidaClick);
    connect(Pesquisa, &QPushButton::clicked, this, &TFrmEstoque::PesquisaClick);
    connect(EstoqueBaixo, &QPushButton::clicked, this, &TFrmEstoque::EstoqueBaixoClick);
    connect(ProdutosOrdemCodigo, &QPushButton::clicked, this, &TFrmEstoque::ProdutosOrdemCodigoClick);
    connect(BtnPreco, &QPushButton::clicked, this, &TFrmEstoque::BtnPrecoClick);
    connect(BtnMovimento, &QPushButton::clicked, this, &TFrmEstoque::BtnMovimentoClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmEstoque::BitBtn2Click);
    connect(BtnFechar, &QPushButton::clicked, this, &TFrmEstoque::BtnFecharClick);

    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(LblFilial);
    esquerda->addLayout(buscas);
    esquerda->addWidget(m_area, 1);
    esquerda->addWidget(PNLMUDAPRECO);
    auto *box = new QHBoxLayout(this);
    box->addLayout(esquerda, 1);
    box->addLayout(painel);

    // Enter follows this chain as well as Tab, through focusNextChild(). The place of Edit1 after
    // EstoqueBaixo matters: moving on from it lands on ProdutosOrdemCodigo, which counts as
    // leaving the box and starts the quantity listing.
    QWidget *ordem[] = {Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, DBGrid1, b_new, ExcluirItem, Devolucao,
                        Saida, Pesquisa, EstoqueBaixo, Edit1, ProdutosOrdemCodigo, BtnPreco, BtnMovimento, BitBtn2,
                        BtnFechar};
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    // The waiting notice over the whole form, blinking while shown.
    PanelAguarde = new QLabel(QStringLiteral("Aguarde ..."), this);
    PanelAguarde->setObjectName(QStringLiteral("PanelAguarde"));
    PanelAguarde->setAlignment(Qt::AlignCenter);
    QFont grande = PanelAguarde->font();
    grande.setPointSize(grande.pointSize() * 3);
    grande.setBold(true);
    PanelAguarde->setFont(grande);
    PanelAguarde->setAutoFillBackground(true);
    PanelAguarde->hide();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    // The timer runs for the whole life of the form and does nothing while the notice is hidden.
    // When it is visible, a tick each second swaps the text between red and black, provided events
    // are being processed.
    connect(Timer1, &QTimer::timeout, this, [this] {
        if (!PanelAguarde->isVisible())
            return;
        QPalette p = PanelAguarde->palette();
        p.setColor(QPalette::WindowText, p.color(QPalette::WindowText) == Qt::red ? Qt::black : Qt::red);
        PanelAguarde->setPalette(p);
    });
    Timer1->start();

    resize(1010, 700);
}

// Defined here because CampoBusca is a complete type only in this file, and destroying m_campos
// needs it.
TFrmEstoque::~TFrmEstoque() = default;

// The session keeps the company as text; one that is not a number gives 0.
int TFrmEstoque::empresa() const
{
    return sessao().EditCoEmpresa.toInt();
}

// The form lives on the stack, so the choice is copied out before it is destroyed. The result is
// empty when AbreTelaComPermissao returns false, and also when the window was closed over an empty
// list.
std::optional<ProdutoEscolhido> TFrmEstoque::escolhe(QWidget *parent)
{
    TFrmEstoque f(parent);
    if (!AbreTelaComPermissao(&f))
        return std::nullopt;
    return f.escolhido();
}

void TFrmEstoque::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events also come later, for instance when the window is hidden and shown again. Once a
    // search has run, the rows and the typed texts are left alone.
    if (m_lista->executada())
        return;
    QString nome;
    try {
        nome = Sql::valor(DM->IBDatabase1(), QStringLiteral("SELECT NOME1 FROM EMPRESA WHERE CODEMPRESA = ?"),
                          {empresa()})
                   .toString();
    } catch (const DbError &e) {
        // The branch's name is only shown in the heading, as the window opens;
        // a message box inside the show event would come before the window.
        qWarning().noquote() << QStringLiteral("Nome da filial:") << e.text();
    }
    // Without a name, because the query failed or found none, the heading shows the code alone:
    // "Filial : 1" instead of "Filial : 1 - NAME".
    LblFilial->setText(QStringLiteral("Filial : ") + sessao().EditCoEmpresa
                       + (nome.isEmpty() ? QString() : QStringLiteral(" - ") + nome));
    // The two screens are opened by name through RegistroTelas, so their buttons stay disabled
    // when no screen is registered under that name.
    b_new->setEnabled(RegistroTelas::registrada(QStringLiteral("TFrmProdutos")));
    BtnMovimento->setEnabled(RegistroTelas::registrada(QStringLiteral("TFrmResumoProduto")));
    busca(Busca::Todos, QString());
    // Comes after the search. Entering Edit2 runs limpaBuscas, which finds the search boxes empty
    // and so does not query again, but it does clear the initial "0" of Edit1; EstoqueBaixoClick
    // puts that back.
    Edit2->setFocus();
}

void TFrmEstoque::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The notice is in no layout, so it has to follow the window's size by hand.
    PanelAguarde->setGeometry(rect());
}

// Builds the query for the session company without running it. An empty result means that
// Tela::confere did not accept it, and callers just stop.
std::optional<ControleEstoque::Consulta> TFrmEstoque::consulta(Busca b, const QString &texto)
{
    Resultado<ControleEstoque::Consulta> c = ControleEstoque::consulta(empresa(), b, texto);
    if (!Tela::confere(c, this))
        return std::nullopt;
    return std::move(c.valor());
}

// Runs a search and fits the grid to the fields it returned. When the query cannot be built or
// run, the grid's columns and current row are not touched.
void TFrmEstoque::busca(Busca b, const QString &texto)
{
    const std::optional<ControleEstoque::Consulta> c = consulta(b, texto);
    if (!c || !m_lista->executa(c->sql, c->valores))
        return;
    // Taken after the query has run, since searches may return different fields or another order.
    // Columns are therefore all hidden first, and those listed in m_colunas are shown again one by
    // one.
    const QSqlRecord rec = m_lista->modelo()->record();
    for (int i = 0; i < rec.count(); ++i)
        DBGrid1->setColumnHidden(i, true);
    QHeaderView *h = DBGrid1->horizontalHeader();
    int visual = 0;
    for (const auto &[nome, titulo] : m_colunas) {
        const int i = rec.indexOf(nome);
        // A field that the query lacks is skipped without advancing the visual position, so it
        // leaves no gap.
        if (i < 0)
            continue;
        DBGrid1->setColumnHidden(i, false);
        m_lista->modelo()->setHeaderData(i, Qt::Horizontal, titulo);
        // Moves the column to the next place in the order of m_colunas. The source position is
        // asked for again on each turn because earlier moves shift it: if CODPRODUTO is third in
        // the query it goes to place 0, and the two before it become 1 and 2.
        h->moveSection(h->visualIndex(i), visual++);
        if (nome == QLatin1String("PRECOVENDA") || nome == QLatin1String("PRECOATACADO")
            || nome == QLatin1String("EST_QUANTIDADE"))
            DBGrid1->setItemDelegateForColumn(i, new ColunaNumerica(DBGrid1));
        h->setSectionResizeMode(i, QHeaderView::Interactive);
    }
    const QFontMetrics fm = DBGrid1->fontMetrics();
    // Widths come from a sample text in the grid's font plus 14 pixels, so they follow the font
    // size. Fields absent from the query are ignored, and FABRICANTE, PARCELA and LOCALIZACAO keep
    // the default width.
    auto largura = [&](const char *campo, const char *amostra) {
        const int i = rec.indexOf(QString::fromLatin1(campo));
        if (i >= 0)
            DBGrid1->setColumnWidth(i, fm.horizontalAdvance(QString::fromUtf8(amostra)) + 14);
    };
    largura("CODPRODUTO", "Código0");
    largura("CODBARRAS", "7890000000000");
    largura("DESCRICAO", "DESCRIÇÃO DE UM PRODUTO COMPRIDA");
    largura("UNIDADE", "Und");
    largura("PRECOVENDA", "10.000,00");
    largura("PRECOATACADO", "10.000,00");
    largura("EST_QUANTIDADE", "10.000,00");
    largura("ESTOQUEMIN", "Est. Min");
    largura("SIT_TRIBUTARIA", "TRIB.");
    largura("CODFORNECEDOR", "Cod.For");
    // Selecting the first row also sets the row of m_lista through currentRowChanged. An empty
    // result has no row to select, which is why the handlers test linhas() before reading values.
    if (m_lista->linhas() > 0)
        DBGrid1->setCurrentIndex(m_lista->modelo()->index(0, rec.indexOf(QStringLiteral("DESCRICAO"))));
}

// Changes what a box searches for from its next change or exit on; the current list is not
// searched again. A box not in m_campos changes nothing.
void TFrmEstoque::defineBusca(QLineEdit *campo, Busca b)
{
    for (CampoBusca &c : m_campos)
        if (c.campo == campo)
            c.busca = b;
}

// Repeats the last search as it was run, without reading the boxes again, since they may have been
// cleared in the meantime.
void TFrmEstoque::atualizaLista()
{
    m_lista->reexecuta(QStringLiteral("CODPRODUTO"));
}

void TFrmEstoque::limpaBuscas(QLineEdit *entrando)
{
    // A box searching as it changes that held text, the one entered included,
    // runs its search with nothing typed: the whole list. (The boxes that
    // search when left keep their result: it was asked for by leaving them.)
    std::optional<Busca> refaz;
    // Has to be decided before the texts are cleared below. Only the first match is kept, so one
    // query at most follows. Going from Edit2 with "ARROZ" to Edit3 runs the description search
    // with no text; going from a filled Edit4 to Edit5 runs none.
    for (const CampoBusca &c : m_campos)
        if (!c.aoSair && !c.campo->text().isEmpty() && !refaz)
            refaz = c.busca;
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8}) {
        if (e == entrando && e->text().isEmpty())
            continue;
        // Without the blocker, clearing a box would emit textChanged and start a search of its
        // own, before the single one at the end.
        const QSignalBlocker silencio(e);
        e->clear();
    }
    if (refaz)
        busca(*refaz, QString());
}

// Acts on leaving Edit4 or Edit6. The work is put off with a zero timer because the focus change
// is still going on, and setting the focus or refilling the grid inside it would interfere. The
// text is copied first: the box being entered may clear this one before the timer fires.
void TFrmEstoque::saiDaBusca(QLineEdit *campo)
{
    const QString texto = campo->text();
    if (campo == Edit4) {
        if (texto.isEmpty())
            QTimer::singleShot(0, this, [this] { Edit5->setFocus(); });
        else
            QTimer::singleShot(0, this, [this, texto] { busca(Busca::Barras, texto); });
    } else if (campo == Edit6) {
        // The focus ends in Edit2 whether or not a code was typed. The result stays in the grid,
        // because entering Edit2 repeats a search only for boxes that search as they change, and
        // those are empty by then.
        QTimer::singleShot(0, this, [this, texto] {
            if (!texto.isEmpty())
                busca(Busca::Fornecedor, texto);
            Edit2->setFocus();
        });
    }
}

// Receives the events of the search boxes, the grid, Edit1 and the price panel before they do.
// Returning true ends the handling of a key here; focus events are observed and still passed on,
// as the widgets need them.
bool TFrmEstoque::eventFilter(QObject *objeto, QEvent *evento)
{
    auto *edit = qobject_cast<QLineEdit *>(objeto);
    const bool deBusca = edit && std::any_of(m_campos.begin(), m_campos.end(),
                                             [edit](const CampoBusca &c) { return c.campo == edit; });
    const bool doPreco = objeto == DBEdit16 || objeto == DBEdit1 || objeto == DBEdit2 || objeto == DBEdit3
                         || objeto == Button1 || objeto == Button5;
    switch (evento->type()) {
    case QEvent::FocusIn: {
        const auto razao = static_cast<QFocusEvent *>(evento)->reason();
        // Coming back from another window or closing a context menu also gives the box focus.
        // Those are not entries by the user, and treating them as such would wipe the search just
        // by switching windows.
        if (deBusca && razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason)
            limpaBuscas(edit);
        break;
    }
    case QEvent::FocusOut: {
        const auto razao = static_cast<QFocusEvent *>(evento)->reason();
        if (razao == Qt::ActiveWindowFocusReason || razao == Qt::PopupFocusReason)
            break;
        // Leaving Edit1 starts the quantity listing, except towards EstoqueBaixo, whose own click
        // will do it and would make it run twice, and except when the form is no longer visible.
        // Leaving DBEdit2 copies the sale price into DBEdit3, so an indexed price that differs
        // must be typed after the sale price.
        if (objeto == Edit4 || objeto == Edit6)
            saiDaBusca(edit);
        else if (objeto == Edit1 && QApplication::focusWidget() != EstoqueBaixo && isVisible())
            QTimer::singleShot(0, this, &TFrmEstoque::EstoqueBaixoClick);
        else if (objeto == DBEdit2)
            DBEdit3->setText(DBEdit2->text());
        break;
    }
    case QEvent::KeyPress: {
        const int k = static_cast<QKeyEvent *>(evento)->key();
        const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
        if (deBusca || objeto == DBGrid1) {
            if (k == Qt::Key_F9 || k == Qt::Key_Escape) {
                BtnFechar->click();
                return true;
            }
            // Moving on with Enter is also what starts the searches of Edit4 and Edit6, through
            // their FocusOut.
            if (enter) {
                focusNextChild();
                return true;
            }
        }
        if (objeto == Edit1 && enter) {
            focusNextChild();
            return true;
        }
        // Escape closes the panel rather than the screen. From the cost, sale or indexed price the
        // list is read again too; from the purchase price or the two buttons it is not.
        if (doPreco && k == Qt::Key_Escape) {
            fechaPainelPreco(objeto == DBEdit1 || objeto == DBEdit2 || objeto == DBEdit3);
            return true;
        }
        // Enter moves on from the price boxes only. On Button1 and Button5 it is left to the
        // button's own handling.
        if (doPreco && enter && qobject_cast<QLineEdit *>(objeto)) {
            focusNextChild();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(objeto, evento);
}

// Stops Enter as well as Escape: QDialog would press its default button on Enter and reject the
// dialog on Escape.
void TFrmEstoque::keyPressEvent(QKeyEvent *event)
{
    const int k = event->key();
    // Escape does not close the screen: only the search boxes and the grid
    // take it as "&Fechar (F9)".
    if (k == Qt::Key_Escape || k == Qt::Key_Return || k == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

// With no rows, or no current one, the earlier code stays in place, for example one chosen in
// PesquisaClick.
void TFrmEstoque::SincronizaProduto()
{
    if (m_lista->linhas() > 0 && m_lista->linha() >= 0)
        m_codProdutoEscolhido = m_lista->valor(QStringLiteral("CODPRODUTO")).toString();
}

// Second check, made after the button's own permission: the user needs access control rights in
// the database. A failed query and a missing right both give false, but only the missing right
// shows the message and moves the focus to Edit2.
bool TFrmEstoque::verificaAcesso()
{
    bool ok = false;
    if (!Tela::executa(this, [&] {
        ok = ControleEstoque::temControleDeAcesso(DM->IBDatabase1(), sessao().EditCodUSU);
    }))
        return false;
    if (!ok) {
        Dialogs::show(mensagemSemPermissao(sessao().EditNomeUSU), QString(), this);
        Edit2->setFocus();
    }
    return ok;
}

// Shared body of Entrada and Saida. The flag picks the permission (3 or 4), the texts and the sign
// of the quantity; questions, checks and writing are the same.
void TFrmEstoque::movimentoAvulso(bool entrada)
{
    if (!VerificaPermissaoBotao(CodigoTela, entrada ? 3 : 4) || !verificaAcesso())
        return;
    SincronizaProduto();
    const QString titulo = entrada ? QStringLiteral("Entrada do Produto ") : QStringLiteral("Saída de Peça");
    const QString cancelada = entrada ? QStringLiteral("Entrada avulsa cancelada !")
                                      : QStringLiteral("Devolução cancelada !");
    // The current product is offered as the answer. With an empty list nothing is offered, even if
    // an earlier code is still remembered.
    QString codigo = m_lista->linhas() > 0 ? m_codProdutoEscolhido : QString();
    if (!Dialogs::askText(entrada ? QStringLiteral("Código do produto para entrada avulsa:")
                                  : QStringLiteral("Referência da peça saída:"),
                          codigo, titulo, false, this)) {
        Dialogs::show(cancelada, QString(), this);
        return;
    }
    // Accepting this default unchanged counts as a cancellation, because a zero quantity is
    // refused below.
    QString qtd = QStringLiteral("0.00");
    if (!Dialogs::askText(entrada ? QStringLiteral("Quantidade da Entrada avulsa:")
                                  : QStringLiteral("Quantidade da saída:"),
                          qtd, titulo, false, this)) {
        Dialogs::show(cancelada, QString(), this);
        return;
    }
    // Text that cannot be read as a quantity gets its own message; a readable zero goes on and is
    // treated as cancelled.
    const auto quantidade = ControleEstoque::leQuantidade(qtd);
    if (!quantidade) {
        Dialogs::show(QStringLiteral("Quantidade inválida: ") + qtd, QString(), this);
        return;
    }
    bool ok = false;
    const int produto = codigo.trimmed().toInt(&ok);
    bool existe = false;
    // A code that is not a whole number, or does not fit an int, is not looked up: existe stays
    // false and the movement ends as cancelled.
    if (ok) {
        if (!Tela::executa(this, [&] {
            existe = ControleEstoque::produtoExiste(DM->IBDatabase1(), produto);
        }))
            return;
    }
    if (!existe || *quantidade == 0) {
        Dialogs::show(cancelada, QString(), this);
        return;
    }
    m_codProdutoEscolhido = QString::number(produto);
    // An entry of 5 is written as 5 and an exit of 5 as -5. The verified result travels from the
    // transaction up to Tela::executaVerificada; when it fails, the list is not read again.
    if (!Tela::executaVerificada(this, [&] {
            return emTransacaoVerificada(DM->IBDatabase1(), [&](Transaction &tx) {
                return ControleEstoque::movimentoAvulso(tx, produto, empresa(), entrada ? *quantidade : -*quantidade);
            });
        }))
        return;
    atualizaLista();
}

void TFrmEstoque::DevolucaoClick()
{
    movimentoAvulso(true);
}

void TFrmEstoque::SaidaClick()
{
    movimentoAvulso(false);
}

// Deletes the product's stock row for the session company, after a warning and a question.
void TFrmEstoque::ExcluirItemClick()
{
    if (!VerificaPermissaoBotao(CodigoTela, 2) || !verificaAcesso())
        return;
    if (m_lista->linhas() == 0 || m_lista->linha() < 0)
        return;
    SincronizaProduto();
    // Copied before the dialogs open, so that both messages and the removal speak of the same
    // product.
    const QString codigo = m_codProdutoEscolhido;
    Dialogs::warning(QStringLiteral("ATENÇÃO !!!! ") + QLatin1Char('\n') + QStringLiteral("Excluindo um item (") + codigo
                         + QStringLiteral(") do estoque, os valores deste estoque serão perdidos !!"),
                     QString(), this);
    if (Dialogs::ask(QStringLiteral("Deseja realmente excluir este item (") + codigo + QStringLiteral(") ???"),
                     QString(), false, this)) {
        // The commit is reached only if removeLinha returns normally; an exception skips it and is
        // handled by Tela::executa. The list is read again below in each case, even when the
        // answer was no.
        Tela::executa(this, [&] {
            Transaction tx(DM->IBDatabase1());
            Estoque::removeLinha(tx, codigo.toInt(), empresa());
            tx.commit();
        });
    }
    atualizaLista();
}

void TFrmEstoque::PesquisaClick()
{
    if (!VerificaPermissaoBotao(CodigoTela, 5))
        return;
    TFrmPesquisaProduto::Opcoes o;
    o.chaves = QStringList{QStringLiteral("Código de Barras"), QStringLiteral("Nome"), QStringLiteral("PrecoVenda"),
                           QStringLiteral("Consulta Por Código do Fornecedor"), QStringLiteral("Consulta por Trecho"),
                           QStringLiteral("Consulta por Categoria")};
    o.chave = 1;
    const auto p = TFrmPesquisaProduto::escolhe(this, o);
    if (!p)
        return;
    // The product chosen in the other window is looked up again before it is adopted, as it must
    // still exist for the stock actions.
    bool existe = false;
    if (!Tela::executa(this, [&] {
        existe = ControleEstoque::produtoExiste(DM->IBDatabase1(), p->codigo);
    }))
        return;
    if (!existe) {
        Dialogs::show(QStringLiteral("Produto não encontrado!"), QString(), this);
        return;
    }
    // Just the working code changes here. No search is run, so the grid keeps the rows it had.
    m_codProdutoEscolhido = QString::number(p->codigo);
    DBGrid1->setFocus();
}

// Covers the form while slow work blocks it. The pending paint has to be processed here, or the
// notice would not appear before that work starts; user input is held back so that a click cannot
// start another action in the middle.
void TFrmEstoque::mostraAguarde(bool mostra)
{
    if (mostra) {
        PanelAguarde->setGeometry(rect());
        PanelAguarde->raise();
        PanelAguarde->show();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } else {
        PanelAguarde->hide();
    }
}

// Totals of the last listing, queried again at each call, so they reflect the database as it is
// now. Before the first listing the values are the defaults. There is no Tela::executa around the
// query, so an exception reaches the caller.
ControleEstoque::Totais TFrmEstoque::ultimosTotais() const
{
    if (m_consultaListagem.sql.isEmpty())
        return {};
    return ControleEstoque::totaliza(DM->IBDatabase1(), m_consultaListagem);
}

// Common path of the three printed listings; tag is the button number whose permission is asked.
// The query is built first, so a refused text leaves both the grid and the previous listing as
// they were.
void TFrmEstoque::listagem(int tag, Busca b, const QString &texto)
{
    if (!VerificaPermissaoBotao(CodigoTela, tag))
        return;
    const std::optional<ControleEstoque::Consulta> c = consulta(b, texto);
    if (!c)
        return;
    busca(b, texto); // the grid shows the listed rows
    // Kept apart from the grid's search, so ultimosTotais still answers for this listing after the
    // user has searched for something else.
    m_consultaListagem = *c;
    m_listagem = ImpressaoEstoque::listagem(*c);
    mostraAguarde(true);
    RelatorioPreview::mostra(m_listagem, Relatorio::OpcoesPreview::paginaInteira(), this);
    mostraAguarde(false);
}

void TFrmEstoque::EstoqueBaixoClick()
{
    // Edit1 is emptied whenever a search box is entered, so an empty box is read as quantity 0 and
    // shown as such.
    if (Edit1->text().trimmed().isEmpty())
        Edit1->setText(QStringLiteral("0"));
    listagem(6, Busca::Quantidade, Edit1->text());
}

void TFrmEstoque::ProdutosOrdemCodigoClick()
{
    listagem(7, Busca::ListagemCodigo, QString());
}

void TFrmEstoque::BtnPrecoClick()
{
    listagem(8, Busca::ListagemDescricao, QString());
}

// Opens the product register on the current product and reads the list again afterwards.
void TFrmEstoque::b_newClick()
{
    if (!VerificaPermissaoBotao(CodigoTela, 1))
        return;
    SincronizaProduto();
    const QString codigo = m_codProdutoEscolhido;
    // The code is handed over as a property found by name. Qt accepts a name the screen does not
    // declare and merely stores it as a dynamic property, so a misspelling would go unnoticed.
    RegistroTelas::abre(QStringLiteral("TFrmProdutos"), this, true,
                        [codigo](QWidget *f) { f->setProperty("CodProdutoEscolhido", codigo); });
    atualizaLista(); // prices and names may have changed there
}

void TFrmEstoque::BtnMovimentoClick()
{
    SincronizaProduto();
    const QString codigo = m_codProdutoEscolhido;
    // The summary opens on the product the screen is working on.
    RegistroTelas::abre(QStringLiteral("TFrmResumoProduto"), this, true, [codigo](QWidget *f) {
        f->setProperty("CodProdutoEscolhido", codigo);
        bool ok = false;
        // mostraProduto is called by name and needs an int. A code that is empty or does not
        // convert leaves the summary open without a product being asked for.
        const int produto = codigo.toInt(&ok);
        if (ok)
            QMetaObject::invokeMethod(f, "mostraProduto", Q_ARG(int, produto));
    });
}

// Closes the screen with the current row as its result. The previous choice is dropped first, so
// that an empty list cannot return an old one.
void TFrmEstoque::BtnFecharClick()
{
    m_escolhido.reset();
    if (m_lista->linhas() > 0) {
        // Without a current row the first one is taken, so a list that has rows gives a choice.
        const int l = m_lista->linha() >= 0 ? m_lista->linha() : 0;
        ProdutoEscolhido p;
        p.codigo = m_lista->valor(QStringLiteral("CODPRODUTO"), l).toInt();
        p.codigoBarras = m_lista->valor(QStringLiteral("CODBARRAS"), l).toString();
        p.descricao = m_lista->valor(QStringLiteral("DESCRICAO"), l).toString();
        m_escolhido = p;
        // From here the field holds the bar code, not the product code that SincronizaProduto puts
        // there.
        m_codProdutoEscolhido = p.codigoBarras;
    }
    accept();
}

// ---------------------------------------------------------------- prices

void TFrmEstoque::DBGrid1DblClick()
{
    if (m_lista->linhas() == 0 || m_lista->linha() < 0)
        return;
    // Changing prices asks for button number 3, the same one that Entrada uses.
    if (!VerificaPermissaoBotao(CodigoTela, 3))
        return;
    Label24->clear();
    Label11->clear();
    const int produto = m_lista->valor(QStringLiteral("CODPRODUTO")).toInt();
    const QString barras = m_lista->valor(QStringLiteral("CODBARRAS")).toString();
    // Declared outside the lambda so that the prices outlive it. The lambda returns the result for
    // checking, and valor() is read only once that check has passed.
    std::optional<Resultado<ControleEstoque::Precos>> lidos;
    if (!Tela::executaVerificada(this, [&] {
            lidos.emplace(ControleEstoque::precos(DM->IBDatabase1(), produto, barras));
            return *lidos;
        }))
        return;
    const ControleEstoque::Precos &p = lidos->valor();
    Label24->setText(barras.trimmed() + QStringLiteral("   ") + QString::number(produto));
    Label11->setText(m_lista->valor(QStringLiteral("DESCRICAO")).toString());
    if (!verificaAcesso())
        return;
    // The panel remembers its product by itself. If the grid moves to another row while the panel
    // is open, saving still writes to the product whose prices are on view.
    m_precoProduto = produto;
    m_precoBarras = barras;
    DBEdit16->setText(textoPreco(p.compra));
    DBEdit1->setText(textoPreco(p.custo));
    DBEdit2->setText(textoPreco(p.venda));
    DBEdit3->setText(textoPreco(p.indexado));
    PNLMUDAPRECO->show();
    DBEdit16->setFocus();
    DBEdit16->selectAll();
}

void TFrmEstoque::Button1Click()
{
    // While the panel is hidden no product is loaded in it, and m_precoProduto is 0.
    if (!PNLMUDAPRECO->isVisible())
        return;
    ControleEstoque::Precos p;
    // The four prices are read before anything is written, so one invalid text stops the whole
    // saving and puts the focus in its box. An empty box is valid and becomes a null of type
    // double.
    for (auto [edit, destino, nome] : {std::tuple{DBEdit16, &p.compra, "Preço Compra"},
                                       std::tuple{DBEdit1, &p.custo, "Preço Custo"},
                                       std::tuple{DBEdit2, &p.venda, "Preço Venda"},
                                       std::tuple{DBEdit3, &p.indexado, "Preço Indexado"}}) {
        const QString t = edit->text().trimmed();
        if (t.isEmpty()) {
            *destino = QVariant(QMetaType(QMetaType::Double));
            continue;
        }
        const auto v = CampoNumerico::valor(edit);
        if (!v) {
            Dialogs::show(QString::fromUtf8(nome) + QStringLiteral(" inválido: ") + t, QString(), this);
            edit->setFocus();
            return;
        }
        *destino = *v;
    }
    // The four prices go in one transaction. On failure the panel stays open with what was typed,
    // ready for another try.
    if (!Tela::executaVerificada(this, [&] {
            return emTransacaoVerificada(DM->IBDatabase1(), [&](Transaction &tx) {
                return ControleEstoque::gravaPrecos(tx, m_precoProduto, m_precoBarras, p);
            });
        }))
        return;
    atualizaLista();
    // The list was just read again, so the product is looked for by its code. It may no longer be
    // among the rows, in which case the current row is left as it is.
    const int l = m_lista->procura(QStringLiteral("CODPRODUTO"), m_precoProduto);
    if (l >= 0)
        m_lista->setLinha(l);
    Dialogs::show(QStringLiteral("Preço Atualizado com Sucesso !"), QString(), this);
    DBEdit16->setFocus();
}

void TFrmEstoque::fechaPainelPreco(bool atualiza)
{
    // What was typed and not saved is dropped with the panel.
    if (atualiza)
        atualizaLista();
    // The boxes are emptied before the focus moves. If the focus is in DBEdit2, leaving it copies
    // its text to DBEdit3, and by then that text is empty.
    Label24->clear();
    Label11->clear();
    for (QLineEdit *e : {DBEdit16, DBEdit1, DBEdit2, DBEdit3})
        e->clear();
    // The grid takes the focus before the panel goes: hiding the panel with
    // the focus in it would hand the focus to the next control, a search
    // box, whose entry clears the searches and moves the list.
    DBGrid1->setFocus(Qt::OtherFocusReason);
    PNLMUDAPRECO->hide();
    // Forgets the product last, once the panel is hidden and Button1Click no longer acts.
    m_precoProduto = 0;
    m_precoBarras.clear();
}

void TFrmEstoque::Button5Click()
{
    // Going back with the button does not read the list again, as saving has already done so.
    fechaPainelPreco(false);
}

// ---------------------------------------------------------------- ranking

void TFrmEstoque::BitBtn2Click()
{
    // The page is brought up before the ranking is computed. Opening it puts both dates back to
    // today, whatever was typed on the last visit.
    m_area->setCurrentWidget(PanelRanking);
    PanelRanking->abreHoje();
}

void TFrmEstoque::BtnRankingClick()
{
    // Lets the ranking be started through the form; the checks and the drawing stay in the panel.
    PanelRanking->BtnRankingClick();
}

void TFrmEstoque::BitBtn1Click()
{
    // The grid returns as it was left, since the ranking does not use m_lista.
    m_area->setCurrentWidget(DBGrid1);
}
