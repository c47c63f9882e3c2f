/*
 * Runs the modal product picker: text typed under a chosen key narrows the list, a second page
 * shows the applications of the current product, and escolhe returns the chosen product with its
 * quantity. m_lista holds the result and the current row; two connections keep the grid's current
 * row equal to it, and produtoAtual reads from m_lista, not from the grid. Each new statement goes
 * through abre, which lays out the columns again and goes to the first row. setOpcoes fills the
 * key box and supplies the opener's search, so escolhe calls it before the dialog is shown.
 */
#include "registers/products/screens/TFrmPesquisaProduto.h"

#include "registers/products/screens/ColunaNumerica.h"
#include "registers/stock/logic/ControleEstoque.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "ui/FormHelpers.h"
#include "ui/search/ListaPesquisa.h"
#include "ui/Tela.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <tuple>

namespace {

// The grid's columns: field and title.
const std::pair<const char *, const char *> ColunasPesquisa[] = {
    {"CODBARRAS", "Cód. Barras"}, {"DESCRICAO", "Descrição"},     {"UNIDADE", "Und"},
    {"PRECOVENDA", "Preço Venda"}, {"LOCALIZACAO", "Localização"}, {"FORNECEDOR", "Fornecedor"},
    {"ESTOQUE", "Estoque"},
};

int empresaDaPesquisa()
{
    // Text that is not a number gives company 0.
    return sessao().EditCoEmpresa.toInt();
}

// A search grid that Tab leaves, rows one line high.
QTableView *gradePesquisa(const QString &nome, QWidget *parent)
{
    QTableView *g = Form::gradeDeLeitura(nome, parent);
    g->setTabKeyNavigation(false);
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    return g;
}

} // namespace

TFrmPesquisaProduto::TFrmPesquisaProduto(QWidget *parent)
    : QDialog(parent), m_lista(new ListaPesquisa(QString(), this)), IBQyAplicacao(new QSqlQueryModel(this))
{
    setObjectName(QStringLiteral("FrmPesquisaProduto"));
    setWindowTitle(QStringLiteral("Vendral_:  Pesquisa de Produtos"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    PageControl1 = Form::paginas(QStringLiteral("PageControl1"), this);
    TabSheet1 = Form::pagina(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("Pesquisa"));
    TabSheet2 = Form::pagina(PageControl1, QStringLiteral("TabSheet2"), QStringLiteral("Aplicação do Produto"));

    // ---- "Pesquisa"
    const Form::TopoPesquisa topo = Form::topoPesquisa(TabSheet1, PesquisaProdutos::TamanhoTexto);
    CboChave = topo.chave;
    CboChave->setMinimumContentsLength(26);
    EdtNome = topo.texto;
    // The filter sees the keys of this field before the field does; the grid, the quantity and the
    // price get it too. The handling of Enter and the arrows depends on it.
    EdtNome->installEventFilter(this);
    BotPesquisa = topo.pesquisa;

    GrdPesquisa = gradePesquisa(QStringLiteral("GrdPesquisa"), TabSheet1);
    GrdPesquisa->setModel(m_lista->modelo());
    GrdPesquisa->installEventFilter(this);
    // Rows of two lines: a long description, location or supplier wraps
    // instead of being cut, and every column stays in view at 1024 pixels.
    GrdPesquisa->setWordWrap(true);
    // Replaces the one-line height set by gradePesquisa: with a line spacing of 15 pixels a row is
    // 2 * 15 + 6 = 36 high.
    GrdPesquisa->verticalHeader()->setDefaultSectionSize(2 * GrdPesquisa->fontMetrics().lineSpacing() + 6);

    auto *Label2 = Form::rotulo(QStringLiteral("Quantidade para o PDV"), TabSheet1, QStringLiteral("Label2"));
    EditQtd = Form::edit(QStringLiteral("EditQtd"), TabSheet1);
    EditQtd->setText(QStringLiteral("1"));
    EditQtd->setMaximumWidth(110);
    EditQtd->installEventFilter(this);
    Label2->setBuddy(EditQtd);
    // Serve the point of sale only.
    LblPreco = Form::rotulo(QStringLiteral("Preço Unitário"), TabSheet1, QStringLiteral("LblPreco"));
    EditValor = Form::edit(QStringLiteral("EditValor"), TabSheet1);
    EditValor->setText(QStringLiteral("0"));
    EditValor->installEventFilter(this);
    CheckBox1 = new QCheckBox(QStringLiteral("Liberar Preço"), TabSheet1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    // Hidden from the start; the members are public, so an opener that builds the dialog itself
    // can show them.
    for (QWidget *w : {static_cast<QWidget *>(LblPreco), static_cast<QWidget *>(EditValor),
                       static_cast<QWidget *>(CheckBox1)})
        w->hide();

    std::tie(BotOk, BotCancelar) = Form::okCancelar(TabSheet1);
    BotOk->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    BotCancelar->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));

    QHBoxLayout *rodape = Form::rodapePesquisa({Label2, EditQtd, LblPreco, EditValor, CheckBox1}, BotOk, BotCancelar);

    Form::montaPesquisa(TabSheet1, topo, GrdPesquisa, rodape);

    // ---- "Aplicação do Produto"
    IBQyAplicacao->setObjectName(QStringLiteral("IBQyAplicacao"));
    DBGrid2 = gradePesquisa(QStringLiteral("DBGrid2"), TabSheet2);
    DBGrid2->setModel(IBQyAplicacao);
    auto *aplicacao = new QVBoxLayout(TabSheet2);
    aplicacao->addWidget(DBGrid2);

    auto *box = new QVBoxLayout(this);
    box->addWidget(PageControl1);

    Form::ordemPesquisa(topo, {GrdPesquisa, EditQtd, BotOk, BotCancelar});

    connect(EdtNome, &QLineEdit::textChanged, this, &TFrmPesquisaProduto::EdtNomeChange);
    connect(BotPesquisa, &QPushButton::clicked, this, &TFrmPesquisaProduto::BotPesquisaClick);
    connect(BotOk, &QPushButton::clicked, this, &TFrmPesquisaProduto::BotOkClick);
    connect(BotCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Carries a row change from the list to the grid, keeping the column the user was in, or
    // column 1 if there was none. The row comparison stops the echo, since setCurrentIndex leads
    // back to setLinha through the connection below.
    connect(m_lista, &ListaPesquisa::linhaMudou, this, [this](int linha) {
        if (linha >= 0 && GrdPesquisa->currentIndex().row() != linha)
            GrdPesquisa->setCurrentIndex(m_lista->modelo()->index(linha, GrdPesquisa->currentIndex().isValid()
                                                                             ? GrdPesquisa->currentIndex().column()
                                                                             : 1));
        atualizaAplicacoes();
    });
    // The selection model belongs to the model set above. Another setModel on the grid would
    // create a new one, and this connection would no longer follow the selection.
    connect(GrdPesquisa->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &atual) {
                if (atual.isValid())
                    m_lista->setLinha(atual.row());
            });
    // Needed because atualizaAplicacoes does nothing while its page is hidden: showing the page is
    // what starts the read.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { atualizaAplicacoes(); });
    resize(1000, 640);
}

TFrmPesquisaProduto::~TFrmPesquisaProduto() = default;

void TFrmPesquisaProduto::setOpcoes(const Opcoes &opcoes)
{
    m_opcoes = opcoes;
    CboChave->clear();
    CboChave->addItems(opcoes.chaves);
    // An index outside the list selects no key: with six texts, 5 picks the last and 6 gives -1.
    CboChave->setCurrentIndex(opcoes.chave >= 0 && opcoes.chave < CboChave->count() ? opcoes.chave : -1);
}

std::optional<ProdutoEscolhido> TFrmPesquisaProduto::escolhe(QWidget *parent, const Opcoes &opcoes)
{
    // The dialog lives only in this call, so the product and the quantity are read before it
    // returns.
    TFrmPesquisaProduto dlg(parent);
    dlg.setOpcoes(opcoes);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    auto p = dlg.produtoAtual();
    if (p) {
        // A text that cannot be read as a quantity leaves the default of 1.
        if (const auto q = ControleEstoque::leQuantidade(dlg.EditQtd->text()))
            p->quantidade = *q;
    }
    return p;
}

std::optional<ProdutoEscolhido> TFrmPesquisaProduto::produtoAtual() const
{
    if (m_lista->linhas() == 0)
        return std::nullopt;
    // Falls back to the first row when the list has rows but no current one.
    const int linha = m_lista->linha() >= 0 ? m_lista->linha() : 0;
    ProdutoEscolhido p;
    p.codigo = m_lista->valor(QStringLiteral("CODPRODUTO"), linha).toInt();
    p.codigoBarras = m_lista->valor(QStringLiteral("CODBARRAS"), linha).toString();
    p.descricao = m_lista->valor(QStringLiteral("DESCRICAO"), linha).toString();
    return p;
}

void TFrmPesquisaProduto::showEvent(QShowEvent *event)
{
    // Keeps the clearing from reaching EdtNomeChange; the full list is opened below instead.
    EdtNome->blockSignals(true);
    EdtNome->clear();
    EdtNome->blockSignals(false);
    // Each showing starts again from one unit, now written with three decimals, whatever was typed
    // before.
    EditQtd->setText(QStringLiteral("1,000"));
    PageControl1->setCurrentWidget(TabSheet1);
    abre(PesquisaProdutos::todos(empresaDaPesquisa()));
    QDialog::showEvent(event);
    EdtNome->setFocus();
}

void TFrmPesquisaProduto::abre(const ConsultaProdutos &c)
{
    // When the statement fails, the columns and the current row are left alone.
    if (!m_lista->executa(c.sql, c.valores))
        return;
    // Repeated for every statement, because the opener's search may return other columns, or the
    // same ones in another order.
    mostraColunas();
    if (m_lista->linhas() > 0)
        GrdPesquisa->setCurrentIndex(m_lista->modelo()->index(0, 1));
    // An empty result moves no row, so without this call the page would keep the applications of
    // the previous product.
    atualizaAplicacoes();
}

// Hides every column of the result, then shows those named in ColunasPesquisa, in that table's
// order. Fields such as CODPRODUTO stay hidden but can still be read through m_lista.
void TFrmPesquisaProduto::mostraColunas()
{
    QSqlQueryModel *m = m_lista->modelo();
    const QSqlRecord rec = m->record();
    QHeaderView *h = GrdPesquisa->horizontalHeader();
    for (int c = 0; c < rec.count(); ++c)
        GrdPesquisa->setColumnHidden(c, true);
    int visual = 0;
    for (const auto &[campo, titulo] : ColunasPesquisa) {
        const int c = rec.indexOf(QString::fromLatin1(campo));
        if (c < 0)
            continue;
        GrdPesquisa->setColumnHidden(c, false);
        m->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(titulo));
        // moveSection takes visual positions, hence the conversion of c. The counter moves only
        // for columns that were found: if DESCRICAO were missing, CODBARRAS would take position 0
        // and UNIDADE position 1.
        h->moveSection(h->visualIndex(c), visual++);
        const QString nome = QString::fromLatin1(campo);
        // A delegate stays with its column number, and that number may hold another field in the
        // next statement; the null at the end of this chain removes one left from before.
        if (nome == QLatin1String("PRECOVENDA"))
            GrdPesquisa->setItemDelegateForColumn(c, new ColunaNumerica(GrdPesquisa, QStringLiteral("R$ ")));
        else if (nome == QLatin1String("ESTOQUE"))
            GrdPesquisa->setItemDelegateForColumn(c, new ColunaNumerica(GrdPesquisa));
        else
            GrdPesquisa->setItemDelegateForColumn(c, nullptr);
        h->setSectionResizeMode(c, nome == QLatin1String("DESCRICAO") ? QHeaderView::Stretch
                                                                      : QHeaderView::Interactive);
    }
    const QFontMetrics fm = GrdPesquisa->fontMetrics();
    // Widths come from sample texts in the grid's own font plus 16 pixels, so they follow the font
    // size. DESCRICAO has no sample because it stretches over what is left.
    auto largura = [&](const char *campo, const char *amostra) {
        const int c = rec.indexOf(QString::fromLatin1(campo));
        if (c >= 0)
            GrdPesquisa->setColumnWidth(c, fm.horizontalAdvance(QString::fromUtf8(amostra)) + 16);
    };
    largura("CODBARRAS", "7890000000000");
    largura("UNIDADE", "Und");
    largura("PRECOVENDA", "R$ 10.000,00");
    largura("ESTOQUE", "10.000,00");
    // The longest location and half the longest supplier name on a line.
    largura("LOCALIZACAO", "CORREDOR 00 PRAT 00");
    largura("FORNECEDOR", "DISTRIBUIDORA DE FERRAGENS");
}

void TFrmPesquisaProduto::EdtNomeChange(const QString &texto)
{
    if (texto.isEmpty())
        return; // the last list stays
    // Runs at each change of the text, so the list narrows with every key typed.
    abreSeHouver(PesquisaProdutos::porChave(CboChave->currentIndex(), texto, empresaDaPesquisa()));
}

void TFrmPesquisaProduto::abreSeHouver(const ConsultaDigitada &c)
{
    // Three outcomes: a refusal is shown and stops here, an accepted result without a statement
    // leaves the list as it is, and a statement is opened. The two stars unwrap first the result,
    // then the optional.
    if (Tela::confere(c, this) && *c)
        abre(**c);
}

void TFrmPesquisaProduto::BotPesquisaClick()
{
    // An opener that gave no search leaves the button without effect.
    if (!m_opcoes.pesquisa)
        return;
    abreSeHouver(m_opcoes.pesquisa(CboChave->currentIndex(), EdtNome->text()));
}

void TFrmPesquisaProduto::BotOkClick()
{
    accept();
}

void TFrmPesquisaProduto::moveLinha(int passo)
{
    const int destino = m_lista->linha() + passo;
    // Rows arrive in blocks. With 50 loaded and row 49 current, Down asks for row 50, so more are
    // read before the range is tested again. If none come, or Up is pressed on row 0, the row
    // stays where it is.
    if (destino >= m_lista->linhas() && m_lista->temMais())
        m_lista->leMais();
    if (destino >= 0 && destino < m_lista->linhas())
        m_lista->setLinha(destino);
}

void TFrmPesquisaProduto::atualizaAplicacoes()
{
    if (PageControl1->currentWidget() != TabSheet2)
        return; // read when the page is shown
    // An empty list stands for product -1, which clears the page as long as no application row
    // carries that code.
    const int produto = m_lista->linhas() > 0 ? m_lista->valor(QStringLiteral("CODPRODUTO")).toInt() : -1;
    // Skips a repeated read for the same product. The test for an active query lets the very first
    // read through, since m_aplicacoesDe also starts at -1.
    if (produto == m_aplicacoesDe && IBQyAplicacao->query().isActive())
        return;
    m_aplicacoesDe = produto;
    QSqlQuery q(DM->IBDatabase1());
    q.prepare(QStringLiteral("SELECT TA_DESCRICAO FROM TIPO_APLICACAO WHERE TA_COD_PRODUTO = ? ORDER BY TA_CODIGO"));
    q.addBindValue(produto);
    q.exec();
    IBQyAplicacao->setQuery(std::move(q));
    // Set after setQuery: before the first result there is no column 0 to name or stretch.
    IBQyAplicacao->setHeaderData(0, Qt::Horizontal, QStringLiteral("Descrição do Tipo de Aplicação"));
    DBGrid2->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
}

// Lets the picker be used from the keyboard: the arrows in the text field move the list while the
// focus stays there, Enter in the text or the grid goes to the quantity, and Enter in the quantity
// or the price confirms. Returning true keeps the key from the field.
bool TFrmPesquisaProduto::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(evento)->key();
        const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
        if (objeto == EdtNome && (k == Qt::Key_Down || k == Qt::Key_Up)) {
            moveLinha(k == Qt::Key_Down ? 1 : -1);
            return true;
        }
        if (enter && (objeto == EdtNome || objeto == GrdPesquisa)) {
            EditQtd->setFocus();
            EditQtd->selectAll();
            return true;
        }
        if (enter && (objeto == EditQtd || objeto == EditValor)) {
            BotOk->click();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// Gets the keys that the focused control did not use. Esc goes through the cancel button, and
// Enter on the key box moves to the text.
void TFrmPesquisaProduto::keyPressEvent(QKeyEvent *event)
{
    const int k = event->key();
    if (k == Qt::Key_Escape) {
        BotCancelar->click();
        return;
    }
    if ((k == Qt::Key_Return || k == Qt::Key_Enter) && focusWidget() == CboChave) {
        EdtNome->setFocus();
        return;
    }
    if (k == Qt::Key_Return || k == Qt::Key_Enter)
        return; // never the dialog's default button
    QDialog::keyPressEvent(event);
}
