/*
 * Lets the user filter, order and pick a kind of product report, preview it, or raise prices for
 * the same selection. The constructor builds the widgets and then wires them, because the wiring
 * needs every widget to exist. On a press of the main button the checkboxes and edits are read
 * into a Filtros value, which feeds first the grid query and then the report query, so an empty
 * grid stops the report. The price increase takes its own path through a permission check, an
 * index check and a transaction. The signals that tick and untick boxes rely on the difference
 * between user clicks and changes made by code.
 */
#include "registers/products/screens/TFrmRelProdutos.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/ZelkLib.h"
#include "registers/products/logic/MajoraPrecos.h"
#include "registers/products/screens/ImpressaoProdutos.h"
#include "registers/products/screens/TFrmPesquisaProduto.h"
#include "reports/RelatorioPreview.h"
#include "ui/FormHelpers.h"
#include "ui/Marcado.h"
#include "ui/search/ListaConsulta.h"
#include "ui/search/TFrmPesquisa.h"
#include "ui/Tela.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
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
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using namespace RelatorioProdutos;

namespace {

// Shown by abreGrade when the query ran but gave no rows; the price increase has its own text for
// an empty selection.
const QString SemResultado = QStringLiteral("Pesquisa não obteve resultado...");

// Returns the box without a parent. Ownership passes to the form once the box is added to a layout
// that is installed on a widget, so a box that is created but never laid out would leak.
QCheckBox *caixa(const QString &nome, const QString &texto)
{
    auto *c = new QCheckBox(texto);
    c->setObjectName(nome);
    return c;
}

// The fixed minimum of 12 characters, together with this size policy, keeps the width independent
// of the entries. With a policy that follows the contents, one long supplier name would widen the
// whole filter column.
QComboBox *lista(const QString &nome)
{
    auto *c = new QComboBox;
    c->setObjectName(nome);
    c->setMinimumContentsLength(12);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return c;
}

QRadioButton *opcao(const QString &nome, const QString &texto)
{
    auto *r = new QRadioButton(texto);
    r->setObjectName(nome);
    return r;
}

// The default width suits the short numbers typed beside the report kinds; the stock quantity
// passes 86 instead to get more room.
QLineEdit *editCurto(const QString &nome, const QString &texto, int largura = 42)
{
    QLineEdit *e = Form::edit(nome);
    e->setText(texto);
    e->setFixedWidth(largura);
    return e;
}

// The mask only shapes the typing. Whether the text is a real date is checked later, in filtros,
// when the matching box is ticked.
QLineEdit *editData(const QString &nome)
{
    QLineEdit *e = Form::edit(nome);
    e->setInputMask(Form::Mascara::Data);
    e->setFixedWidth(86);
    return e;
}

} // namespace

TFrmRelProdutos::TFrmRelProdutos(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmRelProdutos"));
    setWindowTitle(QStringLiteral("Vendral - Relatório de Produtos por Categoria e Fornecedor"));
    setProperty("Tag", 48);
    // Must run before ligaFiltros, which connects to the widgets and walks the buttons of m_tipos
    // that are created here.
    montaTela();
    ligaFiltros();
}

TFrmRelProdutos::~TFrmRelProdutos() = default;

// Builds the form top down: filters, orderings, report kinds, buttons, grid and the wait panel.
// The row counters l and t are captured by reference in the small lambdas, so the order of the
// calls is the order on screen, and a row placed by hand has to advance the counter itself.
void TFrmRelProdutos::montaTela()
{
    // ---- filters
    GroupBox1 = new QGroupBox(QStringLiteral("Opções [F8] Consulta Produtos "));
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *gf = new QGridLayout(GroupBox1);
    gf->setVerticalSpacing(3);
    int l = 0;
    const auto linha = [&](QWidget *check, QWidget *controle) {
        gf->addWidget(check, l, 0, Qt::AlignLeft);
        if (controle)
            gf->addWidget(controle, l, 1, 1, 3);
        ++l;
    };
    CheckProduto = caixa(QStringLiteral("CheckProduto"), QStringLiteral("Produto"));
    ComboBoxProdutos = lista(QStringLiteral("ComboBoxProdutos"));
    // Editable with NoInsert: free text can be used as the filter, and pressing Enter does not add
    // that text to the list as a new entry.
    ComboBoxProdutos->setEditable(true);
    ComboBoxProdutos->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxProdutos->setCompleter(nullptr); // the filter takes what was typed
    Form::maiusculas(ComboBoxProdutos->lineEdit());
    linha(CheckProduto, ComboBoxProdutos);
    // A register's filter: "Check<X>" captioned X beside the look-up "DBLookup<X>".
    const auto porCadastro = [&](QCheckBox *&check, QComboBox *&lookup, const QString &cadastro) {
        check = caixa(QStringLiteral("Check") + cadastro, cadastro);
        lookup = lista(QStringLiteral("DBLookup") + cadastro);
        linha(check, lookup);
    };
    porCadastro(CheckFornecedor, DBLookupFornecedor, QStringLiteral("Fornecedor"));
    porCadastro(CheckCategoria, DBLookupCategoria, QStringLiteral("Categoria"));
    porCadastro(CheckSubCategoria, DBLookupSubCategoria, QStringLiteral("SubCategoria"));
    porCadastro(CheckMarca, DBLookupMarca, QStringLiteral("Marca"));
    porCadastro(CheckCor, DBLookupCor, QStringLiteral("Cor"));

    ChCodigoProduto = caixa(QStringLiteral("ChCodigoProduto"), QStringLiteral("Código Produto :"));
    EditCodigoProduto = Form::edit(QStringLiteral("EditCodigoProduto"));
    linha(ChCodigoProduto, EditCodigoProduto);
    ChCodigoBarras = caixa(QStringLiteral("ChCodigoBarras"), QStringLiteral("Barras :"));
    EditCodigoBarras = Form::edit(QStringLiteral("EditCodigoBarras"));
    linha(ChCodigoBarras, EditCodigoBarras);
    const auto datas = [&](QCheckBox *check, QLineEdit *de, QLineEdit *ate) {
        gf->addWidget(check, l, 0, Qt::AlignLeft);
        gf->addWidget(de, l, 1);
        gf->addWidget(new QLabel(QStringLiteral("a")), l, 2, Qt::AlignCenter);
        gf->addWidget(ate, l, 3);
        ++l;
    };
    ChDataValidade = caixa(QStringLiteral("ChDataValidade"), QStringLiteral("Data Validade :"));
    Data1 = editData(QStringLiteral("Data1"));
    Data2 = editData(QStringLiteral("Data2"));
    datas(ChDataValidade, Data1, Data2);
    ChDataAlteracao = caixa(QStringLiteral("ChDataAlteracao"), QStringLiteral("Data Alteração:"));
    data3 = editData(QStringLiteral("data3"));
    data4 = editData(QStringLiteral("data4"));
    datas(ChDataAlteracao, data3, data4);

    CheckBox1SALDOESTOQUE = caixa(QStringLiteral("CheckBox1SALDOESTOQUE"), QStringLiteral("Estoque Saldo : ->"));
    CheckBox1estoquenegativo = caixa(QStringLiteral("CheckBox1estoquenegativo"), QStringLiteral("Estoque Negativo: ->"));
    CheckBox1estoquezero = caixa(QStringLiteral("CheckBox1estoquezero"), QStringLiteral("Estoque Zero: ->"));
    // Shares its row with the next box: this call leaves l alone and the following one advances it
    // after use.
    gf->addWidget(CheckBox1SALDOESTOQUE, l, 0, Qt::AlignLeft);
    gf->addWidget(CheckBox1estoquenegativo, l++, 1, 1, 3, Qt::AlignLeft);
    gf->addWidget(CheckBox1estoquezero, l++, 0, Qt::AlignLeft);
    CheckBox1qunatestoque =
        caixa(QStringLiteral("CheckBox1qunatestoque"), QStringLiteral("Informe a Quantidade de Estoque: ->"));
    estoqueEdit1 = editCurto(QStringLiteral("estoqueEdit1"), QStringLiteral("0"), 86);
    gf->addWidget(CheckBox1qunatestoque, l, 0, 1, 3, Qt::AlignLeft);
    gf->addWidget(estoqueEdit1, l++, 3);
    CHMINIMO = caixa(QStringLiteral("CHMINIMO"), QStringLiteral("Opção para informar Situação do Estoque Mínimo ->"));
    gf->addWidget(CHMINIMO, l++, 0, 1, 4, Qt::AlignLeft);
    gf->setColumnStretch(3, 1);

    // ---- orderings
    auto *gbOrdem = new QGroupBox(QStringLiteral("Ordenação"));
    gbOrdem->setObjectName(QStringLiteral("RadioGroupOrdem"));
    auto *go = new QGridLayout(gbOrdem);
    go->setVerticalSpacing(2);
    RBORDEMFOR = opcao(QStringLiteral("RBORDEMFOR"), QStringLiteral("Nome de Fornecedor e Produto"));
    RB21 = opcao(QStringLiteral("RB21"), QStringLiteral("Nome do Produto"));
    RB22 = opcao(QStringLiteral("RB22"), QStringLiteral("Código de Barras"));
    RBLocalizacao = opcao(QStringLiteral("RBLocalizacao"), QStringLiteral("Localização"));
    RB20 = opcao(QStringLiteral("RB20"), QStringLiteral("Nome da Categoria e Produto"));
    RBCodigoProduto = opcao(QStringLiteral("RBCodigoProduto"), QStringLiteral("Código do Produto"));
    // The group holds the exclusivity of the orderings; it does not own the buttons, which belong
    // to the group box through its layout.
    m_ordens = new QButtonGroup(this);
    int i = 0;
    for (QRadioButton *r : {RBORDEMFOR, RB21, RB22, RBLocalizacao, RB20, RBCodigoProduto}) {
        m_ordens->addButton(r);
        // Fills column by column, three rows each. RB20 is fifth, so i is 4 and it lands in row 4
        // % 3 = 1, column 4 / 3 = 1.
        go->addWidget(r, i % 3, i / 3, Qt::AlignLeft);
        ++i;
    }
    RB20->setChecked(true);

    // ---- kinds
    auto *gbTipo = new QGroupBox(QStringLiteral("Tipo de Relatório"));
    gbTipo->setObjectName(QStringLiteral("RadioGroupTipo"));
    auto *gt = new QGridLayout(gbTipo);
    gt->setVerticalSpacing(2);
    m_tipos = new QButtonGroup(this);
    int t = 0;
    // Registers the button in m_tipos as well as placing it. A kind added to the layout alone
    // would miss the loop in ligaFiltros that connects the ordering presets.
    const auto tipoLinha = [&](QRadioButton *rb, QWidget *extra) {
        m_tipos->addButton(rb);
        if (extra) {
            gt->addWidget(rb, t, 0, Qt::AlignLeft);
            gt->addWidget(extra, t, 1, Qt::AlignLeft);
        } else {
            gt->addWidget(rb, t, 0, 1, 2, Qt::AlignLeft);
        }
        ++t;
    };
    RB1 = opcao(QStringLiteral("RB1"), QStringLiteral("Relatório Produtos Margem Bruta"));
    RB2 = opcao(QStringLiteral("RB2"), QStringLiteral("Relatório de Produtos por Categoria"));
    RB3 = opcao(QStringLiteral("RB3"), QStringLiteral("Inventário por Categoria para Conferência"));
    RB4 = opcao(QStringLiteral("RB4"), QStringLiteral("Código de Barras Varejo [ começo ] :"));
    EditComecoEtiqueta = editCurto(QStringLiteral("EditComecoEtiqueta"), QStringLiteral("1"));
    RB5 = opcao(QStringLiteral("RB5"), QStringLiteral("Relatório Produtos com Prazo de Validade"));
    RB6 = opcao(QStringLiteral("RB6"), QStringLiteral("Relatório com dados Fiscais por Categoria"));
    RB7 = opcao(QStringLiteral("RB7"), QStringLiteral("Etiquetas A4 3189 [ começo ] :"));
    EditEtiquetaVarejoAtacado = editCurto(QStringLiteral("EditEtiquetaVarejoAtacado"), QStringLiteral("1"));
    RB8 = opcao(QStringLiteral("RB8"), QStringLiteral("Etiquetas  Impressora Argox Bijoux:"));
    EditQtdA4_251 = editCurto(QStringLiteral("EditQtdA4_251"), QStringLiteral("1"));
    RB9 = opcao(QStringLiteral("RB9"), QStringLiteral("Etiquetas Preços Argox Sem Barras :"));
    RB9->setToolTip(QStringLiteral("Tem que colocar nas propriedades avançadas da impressora o valor de 150MM"));
    EditQtdA4_251SP = editCurto(QStringLiteral("EditQtdA4_251SP"), QStringLiteral("1"));
    RB9_SemBarras = caixa(QStringLiteral("RB9_SemBarras"), QStringLiteral("[Em Oferta]"));
    auto *rb9extra = new QWidget;
    auto *h9 = new QHBoxLayout(rb9extra);
    h9->setContentsMargins(0, 0, 0, 0);
    h9->addWidget(EditQtdA4_251SP);
    h9->addWidget(RB9_SemBarras);
    RB_1 = opcao(QStringLiteral("RB_1"), QStringLiteral("Etiquetas  Impressora Argox Roupas:"));
    EditRB_1 = editCurto(QStringLiteral("EditRB_1"), QStringLiteral("1"));
    RBForneced = opcao(QStringLiteral("RBForneced"), QStringLiteral("Relatório de Produtos por Fornecedor"));
    RBInventario = opcao(QStringLiteral("RBInventario"), QStringLiteral("Inventário Padrão: Estoque x Custo"));
    RBGeral1 = opcao(QStringLiteral("RBGeral1"), QStringLiteral("Relatório Geral para Conferência"));
    CBSemPreco = caixa(QStringLiteral("CBSemPreco"), QStringLiteral("Marca Rel. Sem Preço"));
    RBSimplesConferencia = opcao(QStringLiteral("RBSimplesConferencia"),
                                 QStringLiteral("Relatório Simples Conferência de Estoque e Estoque Mínimo"));
    RB_Majora = opcao(QStringLiteral("RB_Majora"), QStringLiteral("MAJORA PREÇO indice aplicado sobre o preço de compra:"));
    Edit_Majora = editCurto(QStringLiteral("Edit_Majora"), QStringLiteral("0"));
    Edit_Majora->installEventFilter(this);
    RB_Tabela_Preco = opcao(QStringLiteral("RB_Tabela_Preco"),
                            QStringLiteral("Tabela de Preço: Cód.Barras, Descrição, Unidade, Preço, Preço Index"));
    tipoLinha(RB1, nullptr);
    tipoLinha(RB2, nullptr);
    tipoLinha(RB3, nullptr);
    tipoLinha(RB4, EditComecoEtiqueta);
    tipoLinha(RB5, nullptr);
    tipoLinha(RB6, nullptr);
    tipoLinha(RB7, EditEtiquetaVarejoAtacado);
    tipoLinha(RB8, EditQtdA4_251);
    tipoLinha(RB9, rb9extra);
    tipoLinha(RB_1, EditRB_1);
    tipoLinha(RBForneced, nullptr);
    tipoLinha(RBInventario, nullptr);
    tipoLinha(RBGeral1, CBSemPreco);
    tipoLinha(RBSimplesConferencia, nullptr);
    {
        // The longest caption keeps its box right beside it, so that the
        // column of boxes stays narrow and the window fits 1024 pixels.
        auto *majora = new QWidget;
        auto *hm = new QHBoxLayout(majora);
        hm->setContentsMargins(0, 0, 0, 0);
        hm->addWidget(RB_Majora);
        hm->addWidget(Edit_Majora);
        // This button sits in its own container widget, so Qt's automatic exclusivity among
        // siblings would not reach it. Membership in m_tipos is what unticks the other kinds when
        // it is chosen. The row is placed by hand, hence the t++ in the next call.
        m_tipos->addButton(RB_Majora);
        gt->addWidget(majora, t++, 0, 1, 2, Qt::AlignLeft);
    }
    tipoLinha(RB_Tabela_Preco, nullptr);
    gt->setColumnStretch(1, 1);
    RB1->setChecked(true);

    // ---- buttons, grid, wait panel
    BitBtn1 = Form::botao(QStringLiteral("BitBtn1"), QStringLiteral("&Visualizar"));
    BitBtn3 = Form::botao(QStringLiteral("BitBtn3"), QStringLiteral("&Fechar"));
    BitBtn4 = Form::botao(QStringLiteral("BitBtn4"), QStringLiteral("Preencher campos vazios para Categoria e Fornecedor"));
    // With autoDefault off, QDialog does not turn a focused button into the default one, which
    // leaves Enter free to move the focus in keyPressEvent.
    for (QPushButton *b : {BitBtn1, BitBtn3, BitBtn4})
        b->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmRelProdutos::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::close);
    connect(BitBtn4, &QPushButton::clicked, this, &TFrmRelProdutos::BitBtn4Click);

    DBGrid1 = new QTableView;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_grade = new QSqlQueryModel(this);
    DBGrid1->setModel(m_grade);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->verticalHeader()->hide();
    {
        QPalette p = DBGrid1->palette();
        // Base and Text are set as a pair. If only the background were fixed, a dark desktop theme
        // could put its own light text on white rows.
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::AlternateBase, QApplication::palette().color(QPalette::ToolTipBase));
        p.setColor(QPalette::Text, Qt::black);
        DBGrid1->setPalette(p);
    }
    DBGrid1->setMinimumHeight(140);

    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(GroupBox1);
    esquerda->addWidget(gbOrdem);
    esquerda->addStretch();
    auto *topo = new QHBoxLayout;
    topo->addLayout(esquerda, 1);
    topo->addWidget(gbTipo, 1, Qt::AlignTop);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(BitBtn1);
    botoes->addWidget(BitBtn4);
    botoes->addStretch();
    botoes->addWidget(BitBtn3);
    auto *tudo = new QVBoxLayout(this);
    tudo->addLayout(topo);
    tudo->addLayout(botoes);
    tudo->addWidget(DBGrid1, 1);

    // A child of the dialog that is in no layout, so it can lie over the other widgets.
    // mostraAguarde gives it its size each time it is shown.
    Panel1 = new QLabel(QStringLiteral("Aguarde ..."), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAlignment(Qt::AlignCenter);
    QFont f = Panel1->font();
    f.setPointSize(24);
    f.setBold(true);
    Panel1->setFont(f);
    Panel1->setAutoFillBackground(true);
    Panel1->setStyleSheet(QStringLiteral("QLabel { color: black; background: palette(window); }"));
    Panel1->hide();
    // The wait panel blinks between red and black, once a second.
    z = new QTimer(this);
    z->setObjectName(QStringLiteral("z"));
    z->setInterval(1000);
    connect(z, &QTimer::timeout, this, [this] {
        if (!Panel1->isVisible())
            return;
        // The property is unset at first and reads as false, so the first tick with the panel
        // visible stores true and paints red, and the next one stores false and paints black.
        const bool vermelho = Panel1->property("vermelho").toBool();
        Panel1->setProperty("vermelho", !vermelho);
        Panel1->setStyleSheet(QStringLiteral("QLabel { color: %1; background: palette(window); }")
                                  .arg(vermelho ? QStringLiteral("black") : QStringLiteral("red")));
    });
    z->start();

    resize(1000, 700);
}

// Wires the boxes, look-ups and report kinds to one another. It depends on two Qt rules: activated
// and clicked come from the user, while setChecked and setCurrentIndex called by code emit only
// the change signals. Replacing clicked by toggled here would make the handlers set one another
// off.
void TFrmRelProdutos::ligaFiltros()
{
    // Picking a value ticks its box; unticking the box forgets the value.
    const auto liga = [this](QCheckBox *check, QComboBox *lookup) {
        // activated is emitted for a choice by the user only, so filling the list or resetting it
        // to -1 does not tick the box.
        connect(lookup, QOverload<int>::of(&QComboBox::activated), check, [check] { check->setChecked(true); });
        connect(check, &QCheckBox::toggled, lookup, [lookup](bool marcado) {
            if (!marcado)
                lookup->setCurrentIndex(-1);
        });
    };
    liga(CheckFornecedor, DBLookupFornecedor);
    liga(CheckCategoria, DBLookupCategoria);
    liga(CheckSubCategoria, DBLookupSubCategoria);
    liga(CheckMarca, DBLookupMarca);
    liga(CheckCor, DBLookupCor);
    // Every change of the text ticks the box, including changes made by code, so code that must
    // not tick it raises m_mudandoProduto around the change.
    connect(ComboBoxProdutos, &QComboBox::editTextChanged, this, [this] {
        if (!m_mudandoProduto)
            CheckProduto->setChecked(true);
    });
    // Picking the entry whose text is already in the edit changes nothing and emits no
    // editTextChanged, so this second signal is needed to tick the box.
    connect(ComboBoxProdutos, QOverload<int>::of(&QComboBox::activated), this,
            [this] { CheckProduto->setChecked(true); });
    connect(CheckProduto, &QCheckBox::toggled, this, [this](bool marcado) {
        if (marcado)
            return;
        // Clearing the text emits editTextChanged. Without the flag that handler would tick the
        // box again in the middle of its being unticked.
        m_mudandoProduto = true;
        ComboBoxProdutos->setEditText(QString());
        m_mudandoProduto = false;
    });
    // eventFilter reloads the product names whenever this box gains the focus.
    ComboBoxProdutos->installEventFilter(this);

    // The stock boxes exclude one another and the minimum-stock listing.
    for (QCheckBox *c : {CheckBox1SALDOESTOQUE, CheckBox1estoquenegativo, CheckBox1estoquezero, CheckBox1qunatestoque})
        connect(c, &QCheckBox::clicked, this, [this, c] { estoqueEscolhido(c); });
    // Lets eventFilter tick the quantity box as soon as the edit gains the focus.
    estoqueEdit1->installEventFilter(this);
    // Selecting RBSimplesConferencia by code emits no clicked, so tipoEscolhido does not run; it
    // would untick CHMINIMO at once. The handler runs on ticking and on unticking alike.
    connect(CHMINIMO, &QCheckBox::clicked, this, [this] {
        for (QCheckBox *c : {CheckBox1SALDOESTOQUE, CheckBox1estoquenegativo, CheckBox1estoquezero, CheckBox1qunatestoque})
            c->setChecked(false);
        estoqueEdit1->setText(QStringLiteral("0"));
        RBSimplesConferencia->setChecked(true);
    });

    // Choosing a kind presets its ordering.
    for (QAbstractButton *b : m_tipos->buttons())
        connect(b, &QAbstractButton::clicked, this, [this, b] { tipoEscolhido(static_cast<QRadioButton *>(b)); });
    // setChecked does not emit clicked, so tipoEscolhido stays out of it and cannot undo the tick
    // the user has just put on CBSemPreco. The same holds for RB9_SemBarras below.
    connect(CBSemPreco, &QCheckBox::clicked, this, [this] { RBGeral1->setChecked(true); });
    connect(RB9_SemBarras, &QCheckBox::clicked, this, [this] { RB9->setChecked(true); });
}

// Keeps at most one of the stock boxes ticked by unticking all but the one clicked, and drops the
// minimum-stock option. The setChecked calls emit no clicked, so this does not call itself. The
// quantity also goes back to 0, even when the quantity box is the one clicked; focusing the edit
// takes another route and keeps its text.
void TFrmRelProdutos::estoqueEscolhido(QCheckBox *marcado)
{
    for (QCheckBox *c : {CheckBox1SALDOESTOQUE, CheckBox1estoquenegativo, CheckBox1estoquezero, CheckBox1qunatestoque})
        if (c != marcado)
            c->setChecked(false);
    CHMINIMO->setChecked(false);
    if (marcado)
        estoqueEdit1->setText(QStringLiteral("0"));
}

// Runs on a user's click only. Each kind presets an ordering, which the user may still change
// afterwards. RB_Majora falls through all the branches and leaves the ordering as it was. Options
// that belong to a kind start unticked when that kind is clicked, for instance CBSemPreco on a
// click on RBGeral1.
void TFrmRelProdutos::tipoEscolhido(QRadioButton *rb)
{
    if (rb == RB1 || rb == RBInventario || rb == RBGeral1 || rb == RB_Tabela_Preco || rb == RBSimplesConferencia) {
        RB21->setChecked(true);
        if (rb == RBGeral1 || rb == RB_Tabela_Preco)
            CBSemPreco->setChecked(false);
        if (rb == RBSimplesConferencia)
            CHMINIMO->setChecked(false);
    } else if (rb == RBForneced) {
        RBORDEMFOR->setChecked(true);
    } else if (rb != RB_Majora) {
        RB20->setChecked(true);
        if (rb == RB9 || rb == RB_1)
            RB9_SemBarras->setChecked(false);
    }
}

// Maps the ticked button to its Tipo. A button added to montaTela needs an entry here too, since a
// button not in the table has no Tipo of its own and MargemBruta is handed over as the fallback.
Tipo TFrmRelProdutos::tipo() const
{
    const std::pair<QRadioButton *, Tipo> tipos[] = {
        {RB1, Tipo::MargemBruta},
        {RB2, Tipo::PorCategoria},
        {RB3, Tipo::InventarioCategoria},
        {RB4, Tipo::EtiquetaVarejo},
        {RB5, Tipo::Validade},
        {RB6, Tipo::Fiscal},
        {RB7, Tipo::EtiquetaA4},
        {RB8, Tipo::EtiquetaArgoxBijoux},
        {RB9, Tipo::EtiquetaPrecos},
        {RB_1, Tipo::EtiquetaRoupas},
        {RBForneced, Tipo::PorFornecedor},
        {RBInventario, Tipo::Inventario},
        {RBGeral1, Tipo::Geral},
        {RBSimplesConferencia, Tipo::SimplesConferencia},
        {RB_Majora, Tipo::MajoraPreco},
        {RB_Tabela_Preco, Tipo::TabelaPreco},
    };
    return Form::marcado(tipos, Tipo::MargemBruta);
}

Ordenacao TFrmRelProdutos::ordenacao() const
{
    if (RBORDEMFOR->isChecked())
        return Ordenacao::FornecedorProduto;
    if (RB21->isChecked())
        return Ordenacao::Produto;
    if (RB22->isChecked())
        return Ordenacao::CodigoBarras;
    if (RBLocalizacao->isChecked())
        return Ordenacao::Localizacao;
    if (RBCodigoProduto->isChecked())
        return Ordenacao::CodigoProduto;
    // Reached when RB20 is ticked, as it is the one ordering not tested above.
    return Ordenacao::CategoriaProduto;
}

// Reads the form into a Filtros and returns nullopt as soon as one ticked filter cannot be used,
// with the focus moved to the control at fault. Callers must then stop. Unticked filters leave
// their fields at the defaults, whatever text or choice their controls hold. The minimum-stock
// option is not read here; BitBtn1Click handles it.
std::optional<Filtros> TFrmRelProdutos::filtros()
{
    Filtros f;
    if (CheckProduto->isChecked())
        f.produto = ComboBoxProdutos->currentText();
    // Returns true for an unticked box as well, leaving destino empty; false means only that the
    // box is ticked but nothing is chosen. That happens when the user ticks the box by hand, since
    // its look-up is then still at index -1.
    const auto chave = [this](QCheckBox *check, QComboBox *lookup, std::optional<int> &destino) {
        if (!check->isChecked())
            return true;
        if (lookup->currentIndex() < 0) {
            Dialogs::show(QStringLiteral("Escolha um valor para o filtro marcado: ") + check->text(), QString(), this);
            lookup->setFocus();
            return false;
        }
        destino = lookup->currentData().toInt();
        return true;
    };
    // The || chain stops at the first refusal, so the user gets one message at a time, in the
    // order of the filters on the form.
    if (!chave(CheckFornecedor, DBLookupFornecedor, f.fornecedor) || !chave(CheckCategoria, DBLookupCategoria, f.categoria)
        || !chave(CheckSubCategoria, DBLookupSubCategoria, f.subcategoria) || !chave(CheckMarca, DBLookupMarca, f.marca)
        || !chave(CheckCor, DBLookupCor, f.cor))
        return std::nullopt;
    if (ChCodigoProduto->isChecked()) {
        bool ok = false;
        const int codigo = EditCodigoProduto->text().trimmed().toInt(&ok);
        // Empty text also fails toInt, so a ticked box with no code is refused and does not search
        // for code 0.
        if (!ok) {
            Dialogs::show(QStringLiteral("Código Produto inválido: ") + EditCodigoProduto->text(), QString(), this);
            EditCodigoProduto->setFocus();
            return std::nullopt;
        }
        f.codigoProduto = codigo;
    }
    if (ChCodigoBarras->isChecked())
        f.codigoBarras = EditCodigoBarras->text().trimmed();
    const auto periodo = [this](QCheckBox *check, QLineEdit *de, QLineEdit *ate,
                                std::optional<std::pair<QDate, QDate>> &destino) {
        if (!check->isChecked())
            return true;
        for (QLineEdit *e : {de, ate}) {
            // Both ends are checked before either is converted, so fromString below works on text
            // that DataValida has accepted. The format there must match the one FormShow writes.
            if (!DataValida(e->text())) {
                e->setFocus();
                return false;
            }
        }
        destino = std::make_pair(QDate::fromString(de->text(), QStringLiteral("dd/MM/yyyy")),
                                 QDate::fromString(ate->text(), QStringLiteral("dd/MM/yyyy")));
        return true;
    };
    if (!periodo(ChDataValidade, Data1, Data2, f.validade) || !periodo(ChDataAlteracao, data3, data4, f.alteracao))
        return std::nullopt;
    // The first ticked box wins. With none ticked, f.estoque keeps its default.
    if (CheckBox1SALDOESTOQUE->isChecked()) {
        f.estoque = FiltroEstoque::Saldo;
    } else if (CheckBox1estoquenegativo->isChecked()) {
        f.estoque = FiltroEstoque::Negativo;
    } else if (CheckBox1estoquezero->isChecked()) {
        f.estoque = FiltroEstoque::Zero;
    } else if (CheckBox1qunatestoque->isChecked()) {
        bool ok = false;
        const QString t = estoqueEdit1->text().trimmed();
        // Tries the default locale first, then the plain form with a decimal point. Where the
        // locale uses a decimal comma, "1,5" is read by the first call. Where it also groups
        // thousands with points, "1.500" is taken there as 1500 and never reaches the second.
        double q = QLocale().toDouble(t, &ok);
        if (!ok)
            q = t.toDouble(&ok);
        if (!ok) {
            Dialogs::show(QStringLiteral("Quantidade de Estoque inválida: ") + estoqueEdit1->text(), QString(), this);
            estoqueEdit1->setFocus();
            return std::nullopt;
        }
        f.estoque = FiltroEstoque::Igual;
        f.quantidade = q;
    }
    return f;
}

// Gives the edit with the starting position for a label kind. The default branch serves
// EtiquetaRoupas but would also answer for a kind that prints no labels, so ask ehEtiqueta first,
// as BitBtn1Click does.
QLineEdit *TFrmRelProdutos::caixaInicioEtiqueta(Tipo t) const
{
    switch (t) {
    case Tipo::EtiquetaVarejo: return EditComecoEtiqueta;
    case Tipo::EtiquetaA4: return EditEtiquetaVarejoAtacado;
    case Tipo::EtiquetaArgoxBijoux: return EditQtdA4_251;
    case Tipo::EtiquetaPrecos: return EditQtdA4_251SP;
    default: return EditRB_1;
    }
}

// Positions count from 1. Empty text, letters, "0" and "-3" are refused with a message and give
// nullopt; "5" gives 5. No upper limit is checked here.
std::optional<int> TFrmRelProdutos::inicioEtiqueta(QLineEdit *edit)
{
    bool ok = false;
    const int inicio = edit->text().trimmed().toInt(&ok);
    if (!ok || inicio < 1) {
        Dialogs::show(QStringLiteral("Posição inicial da etiqueta inválida: ") + edit->text(), QString(), this);
        edit->setFocus();
        return std::nullopt;
    }
    return inicio;
}

// Runs the query and shows it in the grid. It returns true only if there is at least one row; on
// an SQL error or an empty result the user has already been told, so the caller need not show
// anything more.
bool TFrmRelProdutos::abreGrade(const Consulta &c)
{
    QSqlQuery q(DM->IBDatabase1());
    if (!q.prepare(c.sql)) {
        Dialogs::error(q.lastError().text(), QString(), this);
        return false;
    }
    // The values are bound by position, so c.valores must be in the order of the question marks in
    // c.sql.
    for (const QVariant &v : c.valores)
        q.addBindValue(v);
    if (!q.exec()) {
        Dialogs::error(q.lastError().text(), QString(), this);
        return false;
    }
    m_grade->setQuery(std::move(q));
    const QStringList titulos = {QStringLiteral("Código"), QStringLiteral("Cod. Estoque"), QStringLiteral("Descrição"),
                                 QStringLiteral("Qtd"), QStringLiteral("Alteração"), QStringLiteral("PREÇO"),
                                 QStringLiteral("INDEX")};
    // The captions have to follow setQuery: the model refuses header data for columns it does not
    // have yet. They also go by position, so they must match the column order of the
    // Colunas::Grade query.
    for (int i = 0; i < titulos.size(); ++i)
        m_grade->setHeaderData(i, Qt::Horizontal, titulos.at(i));
    DBGrid1->setColumnWidth(0, 110);
    DBGrid1->setColumnWidth(1, 80);
    DBGrid1->setColumnWidth(2, 330);
    // The model may have fetched only the first block of a long result, but its count is 0 only
    // when there are no rows at all, so the test holds.
    if (m_grade->rowCount() == 0) {
        Dialogs::show(SemResultado, QString(), this);
        return false;
    }
    return true;
}

// Handles the main button. The price increase branches off first. For labels the starting position
// is checked before any query runs. The grid is then filled with the chosen filters, and only if
// it has rows is the report query run and previewed.
void TFrmRelProdutos::BitBtn1Click()
{
    const Tipo t = tipo();
    if (t == Tipo::MajoraPreco) {
        majoraPreco();
        return;
    }
    std::optional<int> inicio;
    if (ehEtiqueta(t)) {
        inicio = inicioEtiqueta(caixaInicioEtiqueta(t));
        if (!inicio)
            return;
    }
    Filtros f;
    // The minimum-stock listing goes out with f.minimo alone: the other filters are neither read
    // nor checked, even if their boxes are ticked.
    if (t == Tipo::SimplesConferencia && CHMINIMO->isChecked()) {
        f.minimo = true;
    } else {
        const auto lidos = filtros();
        if (!lidos)
            return;
        f = *lidos;
    }
    const int empresa = sessao().EditCoEmpresa.toInt();
    // Same filters, company and ordering as the report query below, but with the grid's columns
    // and the grouping of the kind. Changing the arguments of one call and not the other would let
    // the grid and the report show different products.
    if (!abreGrade(consulta(f, empresa, ordenacao(), agrupamento(t), Colunas::Grade)))
        return;
    const Consulta c = consulta(f, empresa, ordenacao(), t);
    const Relatorio::Dados dados = Relatorio::Dados::consulta(DM->IBDatabase1(), c.sql, c.valores);
    mostraAguarde(true);
    // inicio holds a value only for label kinds, so it also decides between printing labels and
    // printing a listing.
    if (inicio)
        RelatorioPreview::mostra(ImpressaoProdutos::etiquetas(t, dados, *inicio, RB9_SemBarras->isChecked()),
                                 Relatorio::OpcoesPreview::paginaInteira(), this);
    else
        RelatorioPreview::mostra(ImpressaoProdutos::listagem(t, dados, CBSemPreco->isChecked()), {}, this);
    mostraAguarde(false);
}

// Raises the prices of the filtered products. The checks run in the order permission, index,
// filters, and each one ends the method before anything is written. The update runs inside
// emTransacao, and the grid is refreshed only after that has returned without an error.
void TFrmRelProdutos::majoraPreco()
{
    const Sessao &s = sessao();
    MajoraPrecos::Permissao permissao;
    if (!Tela::executa(this, [&] {
        permissao = MajoraPrecos::permissao(DM->IBDatabase1(), s.EditCodUSU.toInt());
    }))
        return;
    if (permissao != MajoraPrecos::Permissao::Permitida) {
        Dialogs::show(MajoraPrecos::mensagem(permissao, s.EditNomeUSU), QString(), this);
        return;
    }
    // Checked again although leaving the edit already checks it, because saiMajora lets negative
    // numbers pass and leaves their refusal to this point.
    const MajoraPrecos::Indice indice = MajoraPrecos::indice(Edit_Majora->text());
    if (!indice.erro.isEmpty()) {
        Dialogs::show(indice.erro, QString(), this);
        Edit_Majora->setFocus();
        return;
    }
    const auto f = filtros();
    if (!f)
        return;
    const int empresa = s.EditCoEmpresa.toInt();
    MajoraPrecos::Resultado r;
    mostraAguarde(true);
    try {
        // r is filled through the reference capture and is read only after a normal return; the
        // catch below leaves the method before r is used.
        emTransacao(DM->IBDatabase1(), [&](Transaction &tx) { r = MajoraPrecos::majora(tx, *f, empresa, indice.valor); });
    } catch (const DbError &e) {
        // The panel covers the whole form, so it is taken down before the message on this path as
        // well as on the normal one.
        mostraAguarde(false);
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    mostraAguarde(false);
    if (r.listados == 0) {
        Dialogs::show(MajoraPrecos::SemResultado, QString(), this);
        return;
    }
    // The grid shows the raised products with their new prices.
    abreGrade(consulta(*f, empresa, ordenacao(), Agrupamento::Nenhum, Colunas::Grade));
    Dialogs::show(MajoraPrecos::mensagemConcluido(r.alterados), QString(), this);
}

// Runs when the focus leaves Edit_Majora. "10" selects RB_Majora and lets the user go on. Empty
// text or "0" selects it too, but returns the focus with a message. "abc" returns the focus
// without selecting the kind. "-5" passes in silence and does not select it.
void TFrmRelProdutos::saiMajora()
{
    const QString t = Edit_Majora->text().trimmed();
    bool numero = false;
    const int v = t.toInt(&numero);
    if (numero && v < 0)
        return; // refused when the increase runs
    if (t.isEmpty() || numero)
        RB_Majora->setChecked(true);
    if (numero && v > 0)
        return;
    // Empty, 0 or not a number: back to the edit with the reason.
    Edit_Majora->setFocus();
    Dialogs::show(MajoraPrecos::indice(t).erro, QString(), this);
}

// Fills the empty fields in one transaction. No filter is passed, so the boxes ticked on the form
// have no bearing on it, and the grid keeps the rows it was showing.
void TFrmRelProdutos::BitBtn4Click()
{
    mostraAguarde(true);
    try {
        emTransacao(DM->IBDatabase1(), [](Transaction &tx) { preencheCamposVazios(tx); });
    } catch (const DbError &e) {
        mostraAguarde(false);
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    mostraAguarde(false);
}

// Covers the form with the wait panel or uncovers it. Each call with true needs one with false on
// every way out, the error paths included, or the panel stays over the controls.
void TFrmRelProdutos::mostraAguarde(bool mostra)
{
    if (mostra) {
        // Set at each show because no layout resizes the panel when the dialog changes size.
        Panel1->setGeometry(rect());
        Panel1->raise();
        Panel1->show();
        // The work that follows blocks the event loop, so the panel has to be painted now. User
        // input is left out so that a second click cannot start the same work while this call is
        // running.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } else {
        Panel1->hide();
    }
}

// Loads the look-up lists and sets all four dates to today. It runs at each showing of the form by
// the program, so dates typed earlier are replaced.
void TFrmRelProdutos::FormShow()
{
    using ListaConsulta::liga;
    const ListaConsulta::Opcoes o{.atual = ListaConsulta::Atual::Nenhum};
    ListaConsulta::atualiza({liga(DBLookupFornecedor, Listas::fornecedores(Listas::NomeFornecedor::RazaoSocial), o),
                             liga(DBLookupCategoria, Listas::categoriasProduto(), o),
                             liga(DBLookupSubCategoria, Listas::subcategoriasProduto(), o),
                             liga(DBLookupMarca, Listas::marcas(), o), liga(DBLookupCor, Listas::cores(), o)},
                            nullptr);
    const QString hoje = Clock::today().toString(QStringLiteral("dd/MM/yyyy"));
    for (QLineEdit *e : {Data1, Data2, data3, data4})
        e->setText(hoje);
}

// Reloads the product names without losing what was typed. Filling the list can change the edit's
// text, so the text is saved first and put back afterwards. The flag stays up throughout, or
// merely entering the box would tick CheckProduto.
void TFrmRelProdutos::carregaProdutos()
{
    m_mudandoProduto = true;
    const QString texto = ComboBoxProdutos->currentText();
    ListaConsulta::liga(ComboBoxProdutos, Listas::nomesProdutos(),
                        {.atual = ListaConsulta::Atual::Livre, .chave = ListaConsulta::Chave::Nenhuma, .texto = 0});
    ListaConsulta::atualiza({ComboBoxProdutos}, this);
    ComboBoxProdutos->setEditText(texto);
    m_mudandoProduto = false;
}

void TFrmRelProdutos::PesquisaProduto()
{
    escolheProduto({QStringLiteral("Cód: Barras/REF."), QStringLiteral("Nome"), QStringLiteral("Preço Venda"),
                    QStringLiteral("Consulta Por Código do Fornecedor"), QStringLiteral("Consulta por Trecho"),
                    QStringLiteral("Consulta por Categoria"), QStringLiteral("Consulta por Fabricante"),
                    QStringLiteral("Consulta por N.Orginal")},
                   1);
}

// Opens the product picker and puts the chosen product's description in the filter. Cancelling
// leaves the filter untouched. The picker gives a code while the filter works on text, hence the
// extra query for DESCRICAO.
void TFrmRelProdutos::escolheProduto(const QStringList &chaves, int chave)
{
    TFrmPesquisaProduto::Opcoes o;
    o.chaves = chaves;
    o.chave = chave;
    // The picker searches as the user types; its search button does nothing more here.
    o.pesquisa = [](int, const QString &) -> ConsultaDigitada { return std::optional<ConsultaProdutos>(); };
    const auto escolhido = TFrmPesquisaProduto::escolhe(this, o);
    if (!escolhido)
        return;
    QVariant descricao;
    if (!Tela::executa(this, [&] {
        descricao = Sql::valor(DM->IBDatabase1(), QStringLiteral("SELECT DESCRICAO FROM PRODUTOS WHERE CODPRODUTO = ?"),
                               {escolhido->codigo});
    }))
        return;
    if (!descricao.isValid()) {
        Dialogs::show(QStringLiteral("Produto não encontrado!"), QString(), this);
        return;
    }
    ComboBoxProdutos->setEditText(descricao.toString());
    // Usually ticked already by the text change, but if the description equals the text in the
    // edit no signal is emitted, so the tick is also set here.
    CheckProduto->setChecked(true);
}

// Opens the supplier search and selects the result in DBLookupFornecedor. The filter works with
// entries of that look-up, so a supplier found by the search but absent from the list is reported
// as not found.
void TFrmRelProdutos::PesquisaFornecedor()
{
    const QStringList chaves = {QStringLiteral("Código"), QStringLiteral("Nome"),     QStringLiteral("TELEFONE"),
                                QStringLiteral("CIDADE"), QStringLiteral("UF"),       QStringLiteral("CPF/CNPJ"),
                                QStringLiteral("Consulta por Trecho")};
    TFrmPesquisa *dlg = FrmPesquisa();
    dlg->setChaves(chaves, QStringLiteral("Nome"));
    dlg->setConsulta([chaves](TFrmPesquisa &p) {
        const QString t = p.texto();
        const QString base = QStringLiteral("SELECT * FROM TBFORNECEDOR WHERE ");
        QString condicao;
        QVariant valor = t;
        // The case numbers are positions in chaves, so reordering that list means reordering the
        // cases. A key that is not in the list gives -1 and ends in the default branch.
        switch (chaves.indexOf(p.chave())) {
        // Compares the code as text, so typing letters finds nothing instead of failing to convert
        // to a number.
        case 0: condicao = QStringLiteral("CAST(CONTROLE AS VARCHAR(11)) = ?"); break;
        // Matches the beginning of the name only: "SIL" finds "SILVA" but not "DA SILVA", which
        // the search by fragment in case 6 does find.
        case 1: condicao = QStringLiteral("EMPRESA STARTING WITH ?"); break;
        case 2: condicao = QStringLiteral("TELEFONE = ?"); break;
        case 3: condicao = QStringLiteral("CIDADE = ?"); break;
        case 4: condicao = QStringLiteral("ESTADO = ?"); break;
        case 5: condicao = QStringLiteral("CGC = ?"); break;
        case 6: condicao = QStringLiteral("POSITION(? IN EMPRESA) > 0"); break;
        case 7: condicao = QStringLiteral("POSITION(? IN FANTASIA) > 0"); break;
        default:
            Dialogs::show(QStringLiteral("Você não selecionou chave de pesquisa"), QString(), &p);
            return;
        }
        // Only fixed text is joined into the SQL; what the user typed travels as a bound value.
        p.abreConsulta(base + condicao, {valor},
                       {{QStringLiteral("CONTROLE"), QStringLiteral("Código")},
                        {QStringLiteral("EMPRESA"), QStringLiteral("Nome")},
                        {QStringLiteral("TELEFONE"), QStringLiteral("Telefone")},
                        {QStringLiteral("CIDADE"), QStringLiteral("Cidade")},
                        {QStringLiteral("ESTADO"), QStringLiteral("UF")},
                        {QStringLiteral("CGC"), QStringLiteral("CPF/CNPJ")}});
    });
    if (dlg->exec() != QDialog::Accepted || dlg->resultadoVazio())
        return;
    const QVariant controle = dlg->registroEscolhido().value(QStringLiteral("CONTROLE"));
    const int i = DBLookupFornecedor->findData(controle.toInt());
    // The null test is needed besides the index, because a null CONTROLE converts to 0 and could
    // match an entry whose key is 0.
    if (controle.isNull() || i < 0) {
        Dialogs::show(QStringLiteral("Fornecedor não encontrado!"), QString(), this);
        return;
    }
    DBLookupFornecedor->setCurrentIndex(i);
}

void TFrmRelProdutos::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when the window is restored
    // after being minimised. Skipping them keeps the dates the user has typed.
    if (!event->spontaneous())
        FormShow();
}

// F8 opens a search only while the focus is on the product or supplier filter, whether on the box
// or on its list; elsewhere it gets the normal dialog handling. Enter acts like Tab except in the
// grid.
void TFrmRelProdutos::keyPressEvent(QKeyEvent *event)
{
    QWidget *foco = focusWidget();
    if (event->key() == Qt::Key_F8) {
        if (foco == CheckProduto || foco == ComboBoxProdutos || foco == ComboBoxProdutos->lineEdit()) {
            PesquisaProduto();
            return;
        }
        if (foco == CheckFornecedor || foco == DBLookupFornecedor) {
            PesquisaFornecedor();
            return;
        }
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && foco != DBGrid1) {
        focusNextChild(); // Enter moves to the next control
        return;
    }
    QDialog::keyPressEvent(event);
}

// Watches the focus of three controls and always ends in the base class, so the widgets still
// handle their own events.
bool TFrmRelProdutos::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::FocusOut && objeto == Edit_Majora) {
        // A context menu or a switch to another window also takes the focus away, but the user has
        // not left the field. Without this test the message box opened by saiMajora would itself
        // cause a focus loss and start the check again.
        const auto motivo = static_cast<QFocusEvent *>(evento)->reason();
        if (motivo != Qt::PopupFocusReason && motivo != Qt::ActiveWindowFocusReason)
            saiMajora();
    }
    if (evento->type() == QEvent::FocusIn) {
        if (objeto == ComboBoxProdutos
            && static_cast<QFocusEvent *>(evento)->reason() != Qt::PopupFocusReason
            && static_cast<QFocusEvent *>(evento)->reason() != Qt::ActiveWindowFocusReason) {
            // Closing the drop-down list gives the focus back with the popup reason. The test
            // above leaves that case out, so the names are not reloaded right after the user has
            // picked one.
            carregaProdutos();
        } else if (objeto == estoqueEdit1) {
            // Done with setChecked, which emits no clicked, so estoqueEscolhido does not run and
            // the quantity already in the edit is kept.
            CheckBox1qunatestoque->setChecked(true);
            for (QCheckBox *c : {CheckBox1SALDOESTOQUE, CheckBox1estoquenegativo, CheckBox1estoquezero})
                c->setChecked(false);
        }
    }
    return QDialog::eventFilter(objeto, evento);
}
