// The pages of the product register that hang off the current product: the
// size grade ("Grade Tamanho"), the applications ("Tipo Aplicação"), the
// kit's components ("Kit Acessórios ") and the stock rows of every company.
// Each page shows the stored product the register is on; every change is one
// transaction committed at once.
#include "registers/products/screens/PaginasProduto.h"

#include "registers/products/screens/TFrmProdutos.h"

#include "registers/products/logic/AjudasProduto.h"
#include "registers/stock/logic/ControleEstoque.h"
#include "registers/products/logic/GradeProduto.h"
#include "registers/products/logic/KitProduto.h"
#include "registers/products/screens/TFrmPesquisaProduto.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/Sessao.h"
#include "core/Transaction.h"
#include "ui/FormHelpers.h"
#include "ui/Tela.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Read again at each use, so a page works with the company the session has at that moment. Text
// that is not a number gives 0.
int empresaDaSessao()
{
    return sessao().EditCoEmpresa.toInt();
}

// The view does not take ownership of the model; the caller gives it a parent. The titles are set
// once, here, which is why the pages empty their models with removeRows: clear() would drop the
// titles too.
QTableView *gradeSimples(const QString &nome, QStandardItemModel *modelo, const QStringList &titulos, QWidget *parent)
{
    QTableView *g = Form::gradeDeLeitura(nome, parent);
    modelo->setHorizontalHeaderLabels(titulos);
    g->setModel(modelo);
    g->horizontalHeader()->setStretchLastSection(true);
    Controles::setBloqueavel(g, false);
    return g;
}

QLineEdit *editDaPagina(const QString &nome, QWidget *parent)
{
    QLineEdit *e = Form::edit(nome, parent);
    Controles::setBloqueavel(e, false);
    return e;
}

// The value keeps its own type in the display role, and text() gives it back as a string. The
// handlers rely on this when they read a code from column 0 with toInt.
QStandardItem *item(const QVariant &valor, bool numero = false)
{
    auto *i = new QStandardItem;
    i->setData(valor, Qt::DisplayRole);
    if (numero)
        i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

// Formats for the eye, in the default locale with two decimals: 1234.5 becomes "1.234,50" in a
// Brazilian one. The text is not meant to be parsed back; the total comes from the database
// instead.
QStandardItem *dinheiro(double v)
{
    auto *i = new QStandardItem(QLocale().toString(v, 'f', 2));
    i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

// Returns the same label, so that a call can wrap the creation of one.
QLabel *negrito(QLabel *l)
{
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

// Builds the four pages inside tab sheets that tela must already have, and reads no product yet.
// The data come later, through the two connections at the end of this constructor. The models are
// children of this object, the widgets of their sheets.
PaginasProduto::PaginasProduto(TFrmProdutos *tela) : QObject(tela), m_tela(tela)
{
    QWidget *TabSheet2 = tela->TabSheet2, *TabSheet3 = tela->TabSheet3, *TabSheet4 = tela->TabSheet4,
            *TabSheet5 = tela->TabSheet5;
    // ---- "Grade Tamanho"
    auto *grade = new QVBoxLayout(TabSheet2);
    auto *cabecalho = new QHBoxLayout;
    cabecalho->addWidget(Form::rotulo(QStringLiteral("Nome do Produto :"), TabSheet2));
    LblNomeGrade = negrito(Form::rotulo(QString(), TabSheet2, QStringLiteral("LblNomeGrade")));
    cabecalho->addWidget(LblNomeGrade, 1);
    cabecalho->addWidget(Form::rotulo(QStringLiteral("Referência :"), TabSheet2));
    LblReferenciaGrade = negrito(Form::rotulo(QString(), TabSheet2, QStringLiteral("LblReferenciaGrade")));
    cabecalho->addWidget(LblReferenciaGrade);
    grade->addLayout(cabecalho);

    auto *corpo = new QHBoxLayout;
    auto *esquerda = new QVBoxLayout;
    auto *unidade = new QGridLayout;
    DBEdit24 = editDaPagina(QStringLiteral("DBEdit24"), TabSheet2);
    // The code is never typed: it is filled from the chosen grid row and stays blank for a new
    // unit.
    DBEdit24->setReadOnly(true);
    Form::amarelo(DBEdit24);
    DBEdit25 = editDaPagina(QStringLiteral("DBEdit25"), TabSheet2);
    DBEdit25->setMaxLength(10);
    Form::maiusculas(DBEdit25);
    DBComboBoxTamanho = new QComboBox(TabSheet2);
    DBComboBoxTamanho->setObjectName(QStringLiteral("DBComboBoxTamanho"));
    DBComboBoxTamanho->addItems(GradeProduto::tamanhos());
    // This list has no blank item, so "no size" is index -1, here and wherever the page is
    // cleared.
    DBComboBoxTamanho->setCurrentIndex(-1);
    unidade->addWidget(Form::rotulo(QStringLiteral("Código"), TabSheet2), 0, 0);
    unidade->addWidget(Form::rotulo(QStringLiteral("Número"), TabSheet2), 0, 1);
    unidade->addWidget(Form::rotulo(QStringLiteral("Tamanho"), TabSheet2), 0, 2);
    unidade->addWidget(DBEdit24, 1, 0);
    unidade->addWidget(DBEdit25, 1, 1);
    unidade->addWidget(DBComboBoxTamanho, 1, 2);
    BtnNovo2 = Form::botao(QStringLiteral("BtnNovo2"), QStringLiteral("Novo"), 0, TabSheet2);
    BtnGrava2 = Form::botao(QStringLiteral("BtnGrava2"), QStringLiteral("Gravar"), 0, TabSheet2);
    BitBtn11 = Form::botao(QStringLiteral("BitBtn11"), QStringLiteral("Excluir"), 0, TabSheet2);
    unidade->addWidget(BtnNovo2, 1, 3);
    unidade->addWidget(BtnGrava2, 1, 4);
    unidade->addWidget(BitBtn11, 1, 5);
    unidade->setColumnStretch(1, 1);
    esquerda->addLayout(unidade);
    m_grade = new QStandardItemModel(this);
    DBGridGrade = gradeSimples(QStringLiteral("DBGridGrade"), m_grade,
                               {QStringLiteral("Código"), QStringLiteral("Número"), QStringLiteral("Tamanho")}, TabSheet2);
    esquerda->addWidget(DBGridGrade, 1);
    corpo->addLayout(esquerda, 1);

    auto *direita = new QVBoxLayout;
    auto *estoque = new QGroupBox(QStringLiteral("Estoque deste Produto"), TabSheet2);
    estoque->setObjectName(QStringLiteral("GrpEstoqueGrade"));
    auto *contagem = new QGridLayout(estoque);
    // The order must be that of the first four items of GradeProduto::tamanhos(), since each
    // label's caption and object name come from the size at the same index. The list must have at
    // least four sizes.
    QLabel **contadores[] = {&LblP, &LblM, &LblG, &LblGG};
    for (int i = 0; i < 4; ++i) {
        const QString t = GradeProduto::tamanhos().at(i);
        contagem->addWidget(Form::rotulo(t + QStringLiteral(" :"), estoque), i, 0);
        *contadores[i] = negrito(Form::rotulo(QStringLiteral("0"), estoque, QStringLiteral("Lbl") + t));
        contagem->addWidget(*contadores[i], i, 1);
    }
    contagem->setColumnStretch(1, 1);
    direita->addWidget(estoque);
    auto *sequencia = new QGroupBox(QStringLiteral("Gerar Sequencialmente"), TabSheet2);
    sequencia->setObjectName(QStringLiteral("GrpSequencia"));
    auto *seq = new QGridLayout(sequencia);
    ComboBox1 = new QComboBox(sequencia);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Unlike the unit's own list, this one starts with a blank item, so no size is chosen for the
    // batch until the user picks one.
    ComboBox1->addItems(QStringList{QString()} + GradeProduto::tamanhos());
    EditQtd = editDaPagina(QStringLiteral("EditQtd"), sequencia);
    EditQtd->setText(QStringLiteral("0"));
    // Four characters keep the quantity at 9999 or less.
    EditQtd->setMaxLength(4);
    EditQtd->setEnabled(false);
    EditNumero = editDaPagina(QStringLiteral("EditNumero"), sequencia);
    EditNumero->setMaxLength(10);
    Form::maiusculas(EditNumero);
    BitBtn8 = Form::botao(QStringLiteral("BitBtn8"), QStringLiteral("Confirmar"), 0, sequencia);
    seq->addWidget(Form::rotulo(QStringLiteral("Tamanho"), sequencia), 0, 0);
    seq->addWidget(ComboBox1, 0, 1);
    seq->addWidget(Form::rotulo(QStringLiteral("Quantidade"), sequencia), 1, 0);
    seq->addWidget(EditQtd, 1, 1);
    seq->addWidget(Form::rotulo(QStringLiteral("Número"), sequencia), 2, 0);
    seq->addWidget(EditNumero, 2, 1);
    seq->addWidget(BitBtn8, 3, 1);
    direita->addWidget(sequencia);
    direita->addStretch(1);
    corpo->addLayout(direita);
    grade->addLayout(corpo, 1);

    // ---- "Tipo Aplicação"
    auto *aplic = new QVBoxLayout(TabSheet3);
    LblProdutoAplicacao = Form::rotulo(QString(), TabSheet3, QStringLiteral("LblProdutoAplicacao"));
    LblProdutoAplicacao->setWordWrap(true);
    aplic->addWidget(LblProdutoAplicacao);
    m_aplicacoes = new QStandardItemModel(this);
    DBGrid2 = gradeSimples(QStringLiteral("DBGrid2"), m_aplicacoes, {QStringLiteral("Descrição do Tipo de Aplicação")},
                           TabSheet3);
    aplic->addWidget(DBGrid2, 1);
    auto *nova = new QHBoxLayout;
    nova->addWidget(Form::rotulo(QStringLiteral("Descrição da Aplicação Nova"), TabSheet3));
    DBEdit27 = editDaPagina(QStringLiteral("DBEdit27"), TabSheet3);
    DBEdit27->setMaxLength(AplicacoesProduto::TamanhoDescricao);
    Form::maiusculas(DBEdit27);
    // Open for typing only once there is something to write: a row chosen in the grid or a new
    // application started with BitBtn9.
    DBEdit27->setEnabled(false);
    nova->addWidget(DBEdit27, 1);
    BitBtn9 = Form::botao(QStringLiteral("BitBtn9"), QStringLiteral("Novo"), 0, TabSheet3);
    BitBtn10 = Form::botao(QStringLiteral("BitBtn10"), QStringLiteral("Gravar"), 0, TabSheet3);
    BitBtn12 = Form::botao(QStringLiteral("BitBtn12"), QStringLiteral("Excluir"), 0, TabSheet3);
    for (QPushButton *b : {BitBtn9, BitBtn10, BitBtn12})
        nova->addWidget(b);
    aplic->addLayout(nova);

    // ---- "Kit Acessórios "
    auto *kit = new QVBoxLayout(TabSheet4);
    LblProdutoKit = Form::rotulo(QString(), TabSheet4, QStringLiteral("LblProdutoKit"));
    LblProdutoKit->setWordWrap(true);
    kit->addWidget(LblProdutoKit);
    m_kit = new QStandardItemModel(this);
    DBGrid3 = gradeSimples(QStringLiteral("DBGrid3"), m_kit,
                           {QStringLiteral("Código"), QStringLiteral("Descrição do produto/ acessório"),
                            QStringLiteral("Unid."), QStringLiteral("Quantidade"), QStringLiteral("Preço"),
                            QStringLiteral("Total")},
                           TabSheet4);
    // Undoes what gradeSimples set, so the spare width goes to the description in column 1 and not
    // to the total.
    DBGrid3->horizontalHeader()->setStretchLastSection(false);
    DBGrid3->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    kit->addWidget(DBGrid3, 1);
    auto *rodape = new QHBoxLayout;
    BitBtn13 = Form::botao(QStringLiteral("BitBtn13"), QStringLiteral("Novo"), 0, TabSheet4);
    BitBtn15 = Form::botao(QStringLiteral("BitBtn15"), QStringLiteral("Excluir"), 0, TabSheet4);
    BitBtn16 = Form::botao(QStringLiteral("BitBtn16"), QStringLiteral("Calcular"), 0, TabSheet4);
    for (QPushButton *b : {BitBtn13, BitBtn15, BitBtn16})
        rodape->addWidget(b);
    rodape->addStretch(1);
    rodape->addWidget(Form::rotulo(QStringLiteral("Total_:"), TabSheet4));
    Label72 = negrito(Form::rotulo(QStringLiteral("0,00"), TabSheet4, QStringLiteral("Label72")));
    // Room for six digits before the comma, measured in the screen's font, so the buttons and the
    // caption do not shift as the total grows.
    Label72->setMinimumWidth(tela->fontMetrics().horizontalAdvance(QStringLiteral("000.000,00")));
    Label72->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rodape->addWidget(Label72);
    kit->addLayout(rodape);

    // ---- "Estoque Total por Empresa"
    TabSheet5->setObjectName(QStringLiteral("EstoqueTotalEmpresa"));
    auto *est = new QVBoxLayout(TabSheet5);
    LblProdutoEstoque = Form::rotulo(QString(), TabSheet5, QStringLiteral("LblProdutoEstoque"));
    LblProdutoEstoque->setWordWrap(true);
    est->addWidget(LblProdutoEstoque);
    m_estoques = new QStandardItemModel(this);
    DBGrid5 = gradeSimples(QStringLiteral("DBGrid5"), m_estoques,
                           {QStringLiteral("Código Filial"), QStringLiteral("Código Produto"),
                            QStringLiteral("Data Alteração"), QStringLiteral("Quantidade Estoque")},
                           TabSheet5);
    est->addWidget(DBGrid5, 1);

    // In a dialog, Enter pressed in an edit clicks an auto-default button; without this, typing a
    // number and pressing Enter could start or delete something.
    for (QPushButton *b : {BtnNovo2, BtnGrava2, BitBtn11, BitBtn8, BitBtn9, BitBtn10, BitBtn12, BitBtn13, BitBtn15,
                           BitBtn16})
        b->setAutoDefault(false);
    connect(BtnNovo2, &QPushButton::clicked, this, &PaginasProduto::BtnNovo2Click);
    connect(BtnGrava2, &QPushButton::clicked, this, &PaginasProduto::BtnGrava2Click);
    connect(BitBtn11, &QPushButton::clicked, this, &PaginasProduto::BitBtn11Click);
    connect(BitBtn8, &QPushButton::clicked, this, &PaginasProduto::BitBtn8Click);
    connect(BitBtn13, &QPushButton::clicked, this, &PaginasProduto::BitBtn13Click);
    connect(BitBtn15, &QPushButton::clicked, this, &PaginasProduto::BitBtn15Click);
    connect(BitBtn16, &QPushButton::clicked, this, &PaginasProduto::BitBtn16Click);
    connect(BitBtn9, &QPushButton::clicked, this, &PaginasProduto::BitBtn9Click);
    connect(BitBtn10, &QPushButton::clicked, this, &PaginasProduto::BitBtn10Click);
    connect(BitBtn12, &QPushButton::clicked, this, &PaginasProduto::BitBtn12Click);
    // Choosing a size for the batch opens its quantity.
    connect(ComboBox1, &QComboBox::activated, this, [this] {
        EditQtd->setEnabled(true);
        EditQtd->setFocus();
        EditQtd->selectAll();
    });
    // A unit chosen in the grid is shown for changing.
    connect(DBGridGrade->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &atual) {
                // The index is invalid when the rows are removed or when BtnNovo2Click drops the
                // choice. Returning here keeps the flag that BtnNovo2Click has just set.
                if (!atual.isValid())
                    return;
                m_unidadeNova = false;
                DBEdit24->setText(m_grade->item(atual.row(), 0)->text());
                DBEdit25->setText(m_grade->item(atual.row(), 1)->text());
                // A stored size that is not in the list gives -1 and shows as no size.
                DBComboBoxTamanho->setCurrentIndex(DBComboBoxTamanho->findText(m_grade->item(atual.row(), 2)->text()));
            });
    connect(DBGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &atual) {
                if (!atual.isValid())
                    return;
                // Choosing a row abandons an application being typed: from here BitBtn10Click
                // changes the chosen row and does not include a new one.
                m_aplicacaoNova = false;
                DBEdit27->setText(m_aplicacoes->item(atual.row(), 0)->text());
                DBEdit27->setEnabled(true);
            });
    // Only the visible page is read. A hidden one may hold the rows of an earlier product until it
    // is opened, when this signal reads it afresh; the next connection covers a change of product
    // under an open page.
    connect(tela->PageControl1, &QTabWidget::currentChanged, this, [this] { mostraPagina(); });
    connect(&tela->tabela(), &TabelaDados::linhaMudou, this, [this] { mostraPagina(); });
}

// The code of the product the register is on, or 0 when the table is closed or empty. The methods
// below take 0 as "no product" and touch no database for it.
int PaginasProduto::produtoAtual() const
{
    const TabelaDados &t = m_tela->tabela();
    return t.aberta() && !t.vazia() ? t.valor(QStringLiteral("CODPRODUTO")).toInt() : 0;
}

// Reads the current row without checking that there is one, so callers test produtoAtual() first.
// The column name is plain Latin-1.
QString PaginasProduto::valor(const char *coluna) const
{
    return m_tela->tabela().valor(QString::fromLatin1(coluna)).toString();
}

// Joins the tag of the whole screen with the number of one button. The handlers pass 2 for the
// "Novo" of the kit and of the applications, 3 for the grade's "Gravar" and 7 for its "Excluir".
bool PaginasProduto::permitido(int tagBotao) const
{
    return VerificaPermissaoBotao(tagOf(m_tela), tagBotao);
}

// The current row of the grid, or -1. Handlers must test it before item(), which gives null for a
// row that does not exist.
int PaginasProduto::linhaEscolhida(QTableView *grade) const
{
    const QModelIndex i = grade->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// Runs on a change of tab and on a change of row, so it may be called at any time. A tab other
// than these four reads nothing.
void PaginasProduto::mostraPagina()
{
    // The page loaders reach the database through DM, so nothing is loaded while it is null.
    if (!DM)
        return;
    QWidget *p = m_tela->PageControl1->currentWidget();
    if (p == m_tela->TabSheet2)
        mostraGrade();
    else if (p == m_tela->TabSheet3)
        mostraAplicacoes();
    else if (p == m_tela->TabSheet4)
        mostraKit();
    else if (p == m_tela->TabSheet5)
        mostraEstoques();
}

// ---------------------------------------------------------------- grade

void PaginasProduto::mostraContagem(int p, int m, int g, int gg)
{
    LblP->setText(QString::number(p));
    LblM->setText(QString::number(m));
    LblG->setText(QString::number(g));
    LblGG->setText(QString::number(gg));
}

void PaginasProduto::mostraGrade()
{
    // Everything is emptied before the first return, so a product without a grade shows a blank
    // page and not the units of the one before it.
    const int produto = produtoAtual();
    LblNomeGrade->setText(produto ? valor("DESCRICAO") : QString());
    LblReferenciaGrade->setText(produto ? valor("CODBARRAS") : QString());
    m_grade->removeRows(0, m_grade->rowCount());
    DBEdit24->clear();
    DBEdit25->clear();
    DBComboBoxTamanho->setCurrentIndex(-1);
    // Cleared along with the fields: with no row chosen either, BtnGrava2Click then has nothing to
    // write.
    m_unidadeNova = false;
    mostraContagem(0, 0, 0, 0);
    if (!produto)
        return;
    try {
        // Neither early return, for no product or for one without a grade, emits estoqueRecontado.
        QSqlDatabase db = DM->IBDatabase1();
        if (!GradeProduto::ehGrade(db, produto))
            return;
        // The unsold units of the session company decide its stock quantity.
        GradeProduto::Contagem c;
        // The recount comes before the list and has a transaction of its own, so opening this page
        // is not a plain read. The four counters come from its result, not from counting the
        // grid's rows.
        emTransacao(db, [&](Transaction &tx) { c = GradeProduto::recontaEstoque(tx, produto, empresaDaSessao()); });
        mostraContagem(c.p, c.m, c.g, c.gg);
        for (const GradeProduto::Unidade &u : GradeProduto::unidades(db, produto, empresaDaSessao()))
            m_grade->appendRow({item(u.codigo, true), item(u.numero), item(u.tamanho)});
        DBGridGrade->resizeColumnsToContents();
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), m_tela);
    }
    emit estoqueRecontado();
}

// The gate of the grade's four buttons. A failed reading gives false without a message from here;
// a product without a grade, or no product at all, gives false and shows NaoEhGrade.
bool PaginasProduto::gradeDoProduto()
{
    bool grade = false;
    if (!Tela::executa(m_tela, [&] {
        // With no product the && stops first and ehGrade is not asked.
        grade = produtoAtual() && GradeProduto::ehGrade(DM->IBDatabase1(), produtoAtual());
    }))
        return false;
    if (!grade)
        Dialogs::show(GradeProduto::NaoEhGrade, QString(), m_tela);
    return grade;
}

void PaginasProduto::BtnNovo2Click()
{
    if (!gradeDoProduto())
        return;
    // Stores nothing: it sets the flag that makes BtnGrava2Click include a unit instead of
    // changing one. The flag goes up before the grid loses its row, and that change leaves it
    // alone.
    m_unidadeNova = true;
    DBGridGrade->setCurrentIndex(QModelIndex());
    DBEdit24->clear();
    DBEdit25->clear();
    DBComboBoxTamanho->setCurrentIndex(-1);
    DBEdit25->setFocus();
}

void PaginasProduto::BtnGrava2Click()
{
    // The grade is tested first, so a product without one gets that message whatever the user's
    // permissions are.
    if (!gradeDoProduto() || !permitido(3))
        return;
    // Taken before the write, because mostraGrade removes the rows this index refers to.
    const int linha = linhaEscolhida(DBGridGrade);
    if (!m_unidadeNova && linha < 0)
        return; // nothing being written
    const int produto = produtoAtual();
    const QString numero = DBEdit25->text().trimmed();
    const QString tamanho = DBComboBoxTamanho->currentText();
    Resultado<> r;
    // Two different failures end here: executa gives false when the work could not run, and
    // confere judges the refusal that r carries. The || makes confere look at r only after the
    // transaction has run.
    if (!Tela::executa(m_tela, [&] {
            r = emTransacaoVerificada(DM->IBDatabase1(), [&](Transaction &tx) -> Resultado<> {
                if (!m_unidadeNova)
                    return GradeProduto::alteraUnidade(tx, m_grade->item(linha, 0)->text().toInt(), numero, tamanho);
                // novaUnidade answers with a typed result of which only the refusal matters here,
                // so it is repacked into the empty Resultado that both branches return.
                if (const auto nova = GradeProduto::novaUnidade(tx, produto, empresaDaSessao(), numero, tamanho); !nova)
                    return nova.recusa();
                return {};
            });
        })
        || !Tela::confere(r, m_tela))
        return;
    Dialogs::show(m_tela->definicao().mensagemGravado, QString(), m_tela);
    // Reloading also lowers m_unidadeNova and recounts the stock, which a new or changed unit may
    // alter. The focus then goes to "Novo", ready for the next unit.
    mostraGrade();
    BtnNovo2->setFocus();
}

void PaginasProduto::BitBtn11Click()
{
    if (!gradeDoProduto() || !permitido(7))
        return;
    const int linha = linhaEscolhida(DBGridGrade);
    if (linha < 0)
        return;
    // Asked only after the permission and the row are known, so the user does not confirm a
    // deletion that could not start.
    if (!Dialogs::ask(m_tela->definicao().perguntaExcluir, m_tela->definicao().tituloExcluir, true, m_tela))
        return;
    // Column 0 is where mostraGrade puts the unit's code; changing the order of the columns there
    // breaks this and BtnGrava2Click.
    const int codigo = m_grade->item(linha, 0)->text().toInt();
    Resultado<> r;
    if (!Tela::executa(m_tela, [&] {
            r = emTransacaoVerificada(DM->IBDatabase1(),
                                      [&](Transaction &tx) { return GradeProduto::excluiUnidade(tx, codigo); });
        })
        || !Tela::confere(r, m_tela))
        return;
    mostraGrade();
}

void PaginasProduto::BitBtn8Click()
{
    if (!gradeDoProduto())
        return;
    bool ok = false;
    // Only a whole number passes: "12" gives 12, while "" and "1,5" leave ok false. The initial
    // "0" passes too, and geraSequencia is the one to judge it.
    const int quantidade = EditQtd->text().trimmed().toInt(&ok);
    if (!ok) {
        Dialogs::show(GradeProduto::QuantidadeInvalida, QString(), m_tela);
        // A disabled edit cannot take the focus, and this one stays disabled until a size is
        // chosen, so it is enabled first.
        EditQtd->setEnabled(true);
        EditQtd->setFocus();
        return;
    }
    const int produto = produtoAtual();
    Resultado<> r;
    if (!Tela::executa(m_tela, [&] {
            r = emTransacaoVerificada(DM->IBDatabase1(), [&](Transaction &tx) -> Resultado<> {
                // The whole batch is made in one transaction. The size may be blank when none was
                // chosen; it is handed on as it is, and a refusal comes back through r.
                const auto geradas = GradeProduto::geraSequencia(tx, produto, empresaDaSessao(),
                                                                 ComboBox1->currentText(), quantidade,
                                                                 EditNumero->text().trimmed());
                if (!geradas)
                    return geradas.recusa();
                return {};
            });
        })
        || !Tela::confere(r, m_tela))
        return;
    mostraGrade();
}

// ---------------------------------------------------------------- kit

void PaginasProduto::mostraKit()
{
    const int produto = produtoAtual();
    m_kit->removeRows(0, m_kit->rowCount());
    LblProdutoKit->clear();
    // Formatted by the locale like the final total, so an empty kit shows its zero in the same
    // way.
    Label72->setText(QLocale().toString(0.0, 'f', 2));
    if (!produto)
        return;
    // The code is filled in first, then the four texts in a single call. That call replaces its
    // markers in one pass, so a description that itself contains something like "%4" is not taken
    // for a marker.
    LblProdutoKit->setText(
        QStringLiteral("Código: %1    Referência: %2    %3\nPreço Atual_ : %4    Classificação Fiscal : %5    "
                       "TIPO EMPRESA: [S]Simples, [N]Normal")
            .arg(produto)
            .arg(valor("CODBARRAS"),
                 valor("DESCRICAO"),
                 QLocale().toString(m_tela->tabela().valor(QStringLiteral("PRECOVENDA")).toDouble(), 'f', 2),
                 valor("CLAS_FISCAL")));
    Tela::executa(m_tela, [&] {
        for (const KitProduto::Componente &c : KitProduto::componentes(DM->IBDatabase1(), produto))
            m_kit->appendRow({item(c.codigo, true), item(c.descricao), item(c.unidade), dinheiro(c.quantidade),
                              dinheiro(c.preco), dinheiro(c.total)});
    });
    DBGrid3->resizeColumnToContents(0);
    // The total is asked for again from KitProduto, the same way the "Calcular" button does it,
    // and is not added up from the rounded texts of the rows.
    BitBtn16Click();
}

// Serves both the button and mostraKit. With no product the database is not asked and the total
// stays at 0.
void PaginasProduto::BitBtn16Click()
{
    const int produto = produtoAtual();
    double total = 0;
    Tela::executa(m_tela, [&] {
        if (produto)
            total = KitProduto::total(DM->IBDatabase1(), produto);
    });
    Label72->setText(QLocale().toString(total, 'f', 2));
}

void PaginasProduto::BitBtn13Click()
{
    // The kit's code is taken before the dialog opens and used for the inclusion after it closes,
    // so the component goes to the kit the user started from.
    const int kit = produtoAtual();
    if (!kit || !permitido(2))
        return;
    // The product picker with the kit's keys, its quantity as the quantity
    // of the component in the kit.
    TFrmPesquisaProduto dlg(m_tela);
    TFrmPesquisaProduto::Opcoes o;
    o.chaves = AjudasProduto::chavesKit();
    o.chave = PesquisaProdutos::Nome;
    // Captures nothing and asks for the session's company at each search, so it does not depend on
    // this object.
    o.pesquisa = [](int chave, const QString &texto) {
        return AjudasProduto::consulta(chave, texto, empresaDaSessao());
    };
    dlg.setOpcoes(o);
    // Found by object name; if the dialog has no such label, the caption is simply left as it was.
    if (auto *rotulo = dlg.findChild<QLabel *>(QStringLiteral("Label2")))
        rotulo->setText(KitProduto::RotuloQuantidade);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // An accepted dialog may still have no current product, and then nothing is included. The
    // dialog lives until the end of this method, so its fields can be read after exec.
    const std::optional<ProdutoEscolhido> p = dlg.produtoAtual();
    if (!p)
        return;
    // No value means the text is not an acceptable quantity: the message is shown, nothing is
    // stored and the user starts again from "Novo".
    const std::optional<double> quantidade = ControleEstoque::leQuantidade(dlg.EditQtd->text());
    if (!quantidade) {
        Dialogs::show(KitProduto::QuantidadeInvalida, QString(), m_tela);
        return;
    }
    // Both a database failure and a refusal by inclui end here, before the message of success and
    // the reload.
    if (!Tela::executaVerificada(m_tela, [&] {
            return emTransacaoVerificada(DM->IBDatabase1(), [&](Transaction &tx) {
                return KitProduto::inclui(tx, kit, p->codigo, *quantidade);
            });
        }))
        return;
    Dialogs::show(KitProduto::Incluido, QString(), m_tela);
    mostraKit();
}

void PaginasProduto::BitBtn15Click()
{
    const int linha = linhaEscolhida(DBGrid3);
    if (linha < 0)
        return;
    if (!Dialogs::ask(m_tela->definicao().perguntaExcluir, m_tela->definicao().tituloExcluir, true, m_tela))
        return;
    // The code in column 0, put there by mostraKit, is what exclui needs; the product of the kit
    // is not passed.
    const int codigo = m_kit->item(linha, 0)->text().toInt();
    try {
        // exclui returns no refusal to check, so only a DbError can stop it. The return after the
        // message leaves the grid as it was.
        emTransacao(DM->IBDatabase1(), [&](Transaction &tx) { KitProduto::exclui(tx, codigo); });
    } catch (const DbError &e) {
        Dialogs::show(e.text(), QString(), m_tela);
        return;
    }
    mostraKit();
}

// ---------------------------------------------------------------- applications

void PaginasProduto::mostraAplicacoes()
{
    // The page goes back to its resting state before reading: no text, the edit disabled and no
    // new application pending. BitBtn10Click counts on this after a write.
    const int produto = produtoAtual();
    m_aplicacoes->removeRows(0, m_aplicacoes->rowCount());
    DBEdit27->clear();
    DBEdit27->setEnabled(false);
    m_aplicacaoNova = false;
    LblProdutoAplicacao->clear();
    if (!produto)
        return;
    LblProdutoAplicacao->setText(
        QStringLiteral("Código: %1    Referência: %2    %3    Unidade: %4\nAplicação Principal: %5")
            .arg(produto)
            .arg(valor("CODBARRAS"),
                 valor("DESCRICAO"),
                 valor("UNIDADE"),
                 valor("CODBARRAREF")));
    Tela::executa(m_tela, [&] {
        for (const AplicacoesProduto::Aplicacao &a : AplicacoesProduto::aplicacoes(DM->IBDatabase1(), produto)) {
            QStandardItem *i = item(a.descricao);
            // This grid has a single visible column, so the code travels in the item's user role
            // instead of a column of its own. The change and the deletion read it from there.
            i->setData(a.codigo, Qt::UserRole);
            m_aplicacoes->appendRow(i);
        }
    });
}

void PaginasProduto::BitBtn9Click()
{
    if (!produtoAtual() || !permitido(2))
        return;
    // Same order as in BtnNovo2Click: the flag first, then the grid's row dropped, which leaves
    // the flag up. The application exists only after "Gravar".
    m_aplicacaoNova = true;
    DBGrid2->setCurrentIndex(QModelIndex());
    DBEdit27->clear();
    DBEdit27->setEnabled(true);
    DBEdit27->setFocus();
}

void PaginasProduto::BitBtn10Click()
{
    const int produto = produtoAtual();
    const int linha = linhaEscolhida(DBGrid2);
    // Without a product, or with neither a new application nor a chosen row, there is nothing to
    // write.
    if (!produto || (!m_aplicacaoNova && linha < 0))
        return;
    const QString descricao = DBEdit27->text();
    // For a new application linha is -1 and has no item to read, so the condition must come first.
    // The 0 is not used: inclui receives the product instead.
    const int aplicacao = m_aplicacaoNova ? 0 : m_aplicacoes->item(linha, 0)->data(Qt::UserRole).toInt();
    if (!Tela::executaVerificada(m_tela, [&] {
            return emTransacaoVerificada(DM->IBDatabase1(), [&](Transaction &tx) -> Resultado<> {
                if (!m_aplicacaoNova)
                    return AplicacoesProduto::altera(tx, aplicacao, descricao);
                const Resultado<int> r = AplicacoesProduto::inclui(tx, produto, descricao);
                // The new code is not needed, because the reload reads it, so only success or the
                // refusal is passed on.
                return r ? Resultado<>() : Resultado<>(r.recusa());
            });
        })) {
        // The typed text and the flag are kept, so the user can correct the description and press
        // "Gravar" again.
        DBEdit27->setFocus();
        return;
    }
    Dialogs::show(m_tela->definicao().mensagemGravado, QString(), m_tela);
    mostraAplicacoes();
    // The reload has just disabled the edit, so the focus goes to "Novo".
    BitBtn9->setFocus();
}

void PaginasProduto::BitBtn12Click()
{
    const int linha = linhaEscolhida(DBGrid2);
    if (linha < 0)
        return;
    if (!Dialogs::ask(m_tela->definicao().perguntaExcluir, m_tela->definicao().tituloExcluir, true, m_tela))
        return;
    // Taken from the user role, where mostraAplicacoes keeps it, and before the reload destroys
    // the item.
    const int codigo = m_aplicacoes->item(linha, 0)->data(Qt::UserRole).toInt();
    try {
        emTransacao(DM->IBDatabase1(), [&](Transaction &tx) { AplicacoesProduto::exclui(tx, codigo); });
    } catch (const DbError &e) {
        Dialogs::show(e.text(), QString(), m_tela);
        return;
    }
    mostraAplicacoes();
}

// ---------------------------------------------------------------- stock of every company

void PaginasProduto::mostraEstoques()
{
    // A page for reading only: nothing here changes the stock, and it lists the product's rows
    // whichever company the session is in.
    const int produto = produtoAtual();
    m_estoques->removeRows(0, m_estoques->rowCount());
    LblProdutoEstoque->clear();
    if (!produto)
        return;
    // The three dates are copied from the labels of the main screen, so they are as fresh as those
    // labels are when the page is shown.
    LblProdutoEstoque->setText(QStringLiteral("Código: %1    Referência: %2    %3\nÚltima Alteração : %4    Última Venda "
                                              ": %5    Última Compra : %6")
                                   .arg(produto)
                                   .arg(valor("CODBARRAS"),
                                        valor("DESCRICAO"), m_tela->DBText1->text(),
                                        m_tela->DBText2->text(), m_tela->DBText3->text()));
    Tela::executa(m_tela, [&] {
        for (const GradeProduto::LinhaEstoque &l : GradeProduto::estoquesPorEmpresa(DM->IBDatabase1(), produto))
            m_estoques->appendRow({item(l.empresa, true), item(l.produto, true),
                                   item(l.alteracao.toString(QStringLiteral("dd/MM/yyyy"))),
                                   item(QLocale().toString(l.quantidade, 'f', 2), true)});
    });
    DBGrid5->resizeColumnsToContents();
}
