/*
 * Lets the operator search the company's products and build this till's set of picked product
 * codes. Both search fields end in pesquisa, which fills the upper grid; a double click or Enter
 * there adds the code to the set, and the same in the lower grid takes it out. The set behind
 * Pdv::produtosSelecionados(m_caixa) is the one source of truth: the X marks and the lower grid
 * are drawn from it or changed right after it. Both grids share one column layout, so column 0
 * (code) and column 8 (mark) mean the same in both.
 */
#include "pos/fiscalfiles/screens/TFrmSelecionaProdutoEstoque.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/TamanhoTexto.h"
#include "pos/fiscalfiles/logic/EstoquePaf.h"
#include "ui/FormHelpers.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// linhaSelecao reads these nine columns by position, so their order is fixed: 0 is the code, 2 the
// description, 6 the minimum stock, 7 the tax situation. Whatever FROM is appended must use the
// aliases P and E.
const QString ColunasSelecao = QStringLiteral(
    "SELECT P.CODPRODUTO, P.CODBARRAS, P.DESCRICAO, P.UNIDADE, P.PRECOVENDA, E.EST_QUANTIDADE, P.ESTOQUEMIN, "
    "P.SIT_TRIBUTARIA, E.EST_DATA_ALTERACAO ");

// Ten columns for nine selected ones: "Selecionado" at 8 is filled by linhaSelecao, which pushes
// the date to 9. The model belongs to `pai` and is deleted with it.
QStandardItemModel *modeloSelecao(QObject *pai, const QString &tituloData)
{
    auto *m = new QStandardItemModel(0, 10, pai);
    m->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Barras"), QStringLiteral("Descrição"),
                                  QStringLiteral("Und"), QStringLiteral("Preço"), QStringLiteral("Estoque"),
                                  QStringLiteral("Est. Min"), QStringLiteral("TRIB."), QStringLiteral("Selecionado"),
                                  tituloData});
    return m;
}

// LIKE text that matches `t` literally.
QString literalLike(const QString &t)
{
    // The backslash is itself escaped, since the query names it as the ESCAPE character. For
    // example 50%_A becomes 50\%\_A, and a text can at most double in length.
    QString r;
    for (QChar c : t) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            r += QLatin1Char('\\');
        r += c;
    }
    return r;
}

// One grid row from the selection's columns, "X" under "Selecionado" when picked.
QList<QStandardItem *> linhaSelecao(const QSqlQuery &q, bool marcado)
{
    QList<QStandardItem *> linha;
    // Formats by the value's type: the double 1234.5 is shown as 1234,50 and a date as dd/MM/yyyy;
    // other types keep Qt's own text. The minimum stock (6) is aligned right even when it does not
    // arrive as a double.
    for (int i = 0; i < 9; ++i) {
        const QVariant v = q.value(i);
        QString t = v.toString();
        const bool numero = v.typeId() == QMetaType::Double || i == 6;
        if (v.typeId() == QMetaType::Double)
            t = QString::number(v.toDouble(), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
        else if (v.typeId() == QMetaType::QDate)
            t = v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        auto *item = new QStandardItem(t);
        // The raw value stays beside the shown text; the double-click handlers read the product
        // code from here, not from the formatted cell.
        item->setData(v, Qt::UserRole);
        if (numero)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        linha << item;
        // The mark goes in right after query column 7, so it lands in model column 8 and query
        // column 8 lands in model column 9, as the headers expect.
        if (i == 7)
            linha << new QStandardItem(marcado ? QStringLiteral("X") : QString());
    }
    return linha;
}

} // namespace

TFrmSelecionaProdutoEstoque::TFrmSelecionaProdutoEstoque(const QString &caixa, QWidget *parent)
    : QDialog(parent), m_caixa(caixa)
{
    setObjectName(QStringLiteral("FrmSelecionaProdutoEstoque"));
    setWindowTitle(QStringLiteral("Seleciona Produto Estoque"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *raiz = new QVBoxLayout(this);

    auto *topo = new QGridLayout;
    topo->addWidget(Form::rotulo(QStringLiteral("Consulta por Descrição, Por Trecho"), this), 0, 0);
    topo->addWidget(Form::rotulo(QStringLiteral("Cód.Ref. ou Barras"), this), 0, 1);
    Edit7 = Form::edit(QStringLiteral("Edit7"), this);
    Edit7->setToolTip(QStringLiteral("CONSULTA PRODUTO E O ESTOQUE POR QUALQUER PARTE DA DESCRIÇÃO."));
    Form::maiusculas(Edit7);
    Edit4 = Form::edit(QStringLiteral("Edit4"), this);
    Edit4->setToolTip(QStringLiteral("CONSULTA PRODUTO E O ESTOQUE POR CÓDIGO REFERENCIA OU BARRAS DO SISTEMA."));
    Form::maiusculas(Edit4);
    topo->addWidget(Edit7, 1, 0);
    topo->addWidget(Edit4, 1, 1);
    topo->setColumnStretch(0, 3);
    topo->setColumnStretch(1, 1);
    raiz->addLayout(topo);

    // Builds one titled group with its read-only grid; used for both lists so that they look and
    // react alike.
    auto grade = [this](const char *nome, const QString &titulo, QStandardItemModel *modelo) {
        auto *grupo = new QGroupBox(titulo, this);
        auto *l = new QVBoxLayout(grupo);
        QTableView *g = Form::gradeDeLeitura(QString::fromLatin1(nome), grupo);
        // The model has to be set before the header is adjusted: section 2 does not exist until
        // the view has columns.
        g->setModel(modelo);
        g->setToolTip(QStringLiteral("Escolha o produto na lista e click com o mouse para alterar os preços."));
        g->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        // Must follow the call for the whole header, which would otherwise overwrite the stretch
        // of the description column.
        g->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
        // Sends the grid's key presses through eventFilter, where Enter does the work of a double
        // click.
        g->installEventFilter(this);
        l->addWidget(g);
        return std::make_pair(grupo, g);
    };
    m_resultado = modeloSelecao(this, QStringLiteral("Data Alteração"));
    m_selecionados = modeloSelecao(this, QStringLiteral("Data"));
    auto [g1, t1] = grade("DBGrid1",
                          QStringLiteral("Lista de Produtos - Assione o click duplo do mouse para selecionar o produto"),
                          m_resultado);
    auto [g2, t2] = grade(
        "DBGrid2", QStringLiteral("Lista de Produtos Selecionados - Assione o click duplo do mouse para desmarcar o produto"),
        m_selecionados);
    DBGrid1 = t1;
    DBGrid2 = t2;
    raiz->addWidget(g1, 3);
    raiz->addWidget(g2, 2);

    auto *baixo = new QHBoxLayout;
    baixo->addStretch(1);
    BtnFechar = Form::botao(QStringLiteral("BtnFechar"), QStringLiteral("&Fechar"), 0, this);
    baixo->addWidget(BtnFechar);
    raiz->addLayout(baixo);

    connect(Edit7, &QLineEdit::textChanged, this, &TFrmSelecionaProdutoEstoque::Edit7Change);
    connect(Edit4, &QLineEdit::textChanged, this, &TFrmSelecionaProdutoEstoque::Edit4Change);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFrmSelecionaProdutoEstoque::DBGrid1DblClick);
    connect(DBGrid2, &QTableView::doubleClicked, this, &TFrmSelecionaProdutoEstoque::DBGrid2DblClick);
    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::accept);
    resize(1000, 700);
}

int TFrmSelecionaProdutoEstoque::empresa() const
{
    // The company is kept as text in the session; a text that is no number gives 0.
    return sessao().EditCoEmpresa.trimmed().toInt();
}

void TFrmSelecionaProdutoEstoque::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each showing starts a new pick of this till.
    Pdv::produtosSelecionados(m_caixa).clear();
    // Runs after the set is emptied, so the lower grid starts empty too.
    recarregaSelecionados();
    Edit7->setFocus();
}

bool TFrmSelecionaProdutoEstoque::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            // Returning true swallows the key. Passed on, Enter could reach the dialog, where it
            // presses a default button.
            if (objeto == DBGrid1) {
                DBGrid1DblClick();
                return true;
            }
            if (objeto == DBGrid2) {
                DBGrid2DblClick();
                return true;
            }
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TFrmSelecionaProdutoEstoque::pesquisa(const QString &sql, const QVariantList &valores)
{
    // The old hits go before the query runs, so a failed search leaves an empty or shortened list,
    // never the hits of another text.
    m_resultado->removeRows(0, m_resultado->rowCount());
    QSqlQuery q;
    try {
        q = Sql::consulta(DM->IBDatabase1(), sql, valores);
        // Products picked in earlier searches get their X again here, because the rows are built
        // anew at each search.
        const QSet<int> &escolhidos = Pdv::produtosSelecionados(m_caixa);
        while (Sql::proxima(q))
            m_resultado->appendRow(linhaSelecao(q, escolhidos.contains(q.value(0).toInt())));
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
    }
    // Makes the first hit the current row, so Enter in the grid has a product to act on without a
    // click.
    if (m_resultado->rowCount() > 0)
        DBGrid1->selectRow(0);
}

void TFrmSelecionaProdutoEstoque::Edit7Change()
{
    // A text longer than the description column is in no description; the
    // pattern (escaped, between the two %) may be longer than the column.
    const int tamanho = TamanhoTexto::caracteres(DM->IBDatabase1(), QStringLiteral("PRODUTOS"), QStringLiteral("DESCRICAO"));
    // A size of 0 switches this check off, and the query below then falls back to a base of 50
    // characters.
    if (tamanho > 0 && Edit7->text().size() > tamanho) {
        m_resultado->removeRows(0, m_resultado->rowCount());
        return;
    }
    // The cast leaves room for a fully escaped text and the two % signs: a column of 100 gives 100
    // * 2 + 2 = 202, and an unknown size gives 102. With an empty field the pattern is %%, which
    // lists the company's products that have a description.
    pesquisa(ColunasSelecao
                 + QStringLiteral("FROM PRODUTOS P JOIN ESTOQUE E ON E.EST_CODIGO_PRO = P.CODPRODUTO WHERE "
                                  "E.EST_CODFILIAL = ? AND P.DESCRICAO LIKE CAST(? AS VARCHAR(%1)) ESCAPE '\\' "
                                  "ORDER BY P.DESCRICAO")
                       .arg(std::max(tamanho, 50) * 2 + 2),
             {empresa(), QStringLiteral("%") + literalLike(Edit7->text()) + QStringLiteral("%")});
}

void TFrmSelecionaProdutoEstoque::Edit4Change()
{
    // STARTING WITH knows no wildcards, so the typed text needs no escaping here. These rows come
    // from P001 and E001, not from PRODUTOS and ESTOQUE, which is why DBGrid1DblClick looks the
    // product up again before picking it.
    pesquisa(ColunasSelecao
                 + QStringLiteral("FROM P001 P JOIN E001 E ON E.EST_CODIGO_PRO = P.CODPRODUTO WHERE "
                                  "E.EST_CODFILIAL = ? AND P.CODBARRAS STARTING WITH ? ORDER BY P.CODBARRAS"),
             {empresa(), Edit4->text()});
}

void TFrmSelecionaProdutoEstoque::DBGrid1DblClick()
{
    // Also reached by Enter, possibly on an empty grid; then there is no current row and nothing
    // happens.
    const QModelIndex atual = DBGrid1->currentIndex();
    if (!atual.isValid())
        return;
    const int codigo = m_resultado->item(atual.row(), 0)->data(Qt::UserRole).toInt();
    try {
        // A hit may come from P001 and no longer be in PRODUTOS. Such a code must not enter the
        // set, since the lower grid reads PRODUTOS and could not show it.
        if (!Sql::valor(DM->IBDatabase1(), QStringLiteral("SELECT FIRST 1 1 FROM PRODUTOS WHERE CODPRODUTO = ?"),
                        {codigo})
                 .isValid()) {
            Dialogs::show(QStringLiteral("Produto não encontrado!!"), QString(), this);
            return;
        }
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    // Picking a product twice changes nothing, because the picks are a set. The X is written after
    // the code is in, so a failed check leaves no mark.
    Pdv::produtosSelecionados(m_caixa).insert(codigo);
    m_resultado->item(atual.row(), 8)->setText(QStringLiteral("X"));
    recarregaSelecionados();
}

void TFrmSelecionaProdutoEstoque::DBGrid2DblClick()
{
    // The index is a plain value, so its row number is still usable after recarregaSelecionados
    // has emptied the model.
    const QModelIndex atual = DBGrid2->currentIndex();
    if (!atual.isValid())
        return;
    const int codigo = m_selecionados->item(atual.row(), 0)->data(Qt::UserRole).toInt();
    Pdv::produtosSelecionados(m_caixa).remove(codigo);
    // The product may not be among the current hits; the loop then finds nothing and only the
    // lower grid changes.
    for (int i = 0; i < m_resultado->rowCount(); ++i)
        if (m_resultado->item(i, 0)->data(Qt::UserRole).toInt() == codigo)
            m_resultado->item(i, 8)->setText(QString());
    recarregaSelecionados();
    // Keeps the selection at the same place for unpicking several in a row. With five rows and the
    // last (4) removed, four remain and min(4, 3) selects row 3.
    if (m_selecionados->rowCount() > 0)
        DBGrid2->selectRow(qMin(atual.row(), m_selecionados->rowCount() - 1));
}

void TFrmSelecionaProdutoEstoque::recarregaSelecionados()
{
    m_selecionados->removeRows(0, m_selecionados->rowCount());
    const QSet<int> &escolhidos = Pdv::produtosSelecionados(m_caixa);
    if (escolhidos.isEmpty())
        return;
    // A copy in code order, because a set has no order of its own and the slices below need
    // positions.
    QList<int> codigos(escolhidos.begin(), escolhidos.end());
    std::sort(codigos.begin(), codigos.end());
    QList<QList<QStandardItem *>> linhas;
    QList<QString> descricoes;
    try {
        // In slices, each code a bound value.
        for (qsizetype inicio = 0; inicio < codigos.size(); inicio += 500) {
            // With 1200 picks the slices hold 500, 500 and 200 codes. Firebird limits how many
            // values an IN list may have, so the slice size must stay below that limit.
            const QList<int> parte = codigos.mid(inicio, 500);
            QStringList marcas;
            // The company comes first because its placeholder stands before the IN list in the
            // statement.
            QVariantList valores{empresa()};
            for (int c : parte) {
                marcas << QStringLiteral("?");
                valores << c;
            }
            QSqlQuery q = Sql::consulta(
                DM->IBDatabase1(),
                ColunasSelecao
                    + QStringLiteral("FROM PRODUTOS P JOIN ESTOQUE E ON E.EST_CODIGO_PRO = P.CODPRODUTO WHERE "
                                     "E.EST_CODFILIAL = ? AND P.CODPRODUTO IN (%1)")
                          .arg(marcas.join(QLatin1Char(','))),
                valores);
            while (Sql::proxima(q)) {
                // `descricoes` and `linhas` grow together: the same index must mean the same
                // product in both, as the sort below relies on it.
                descricoes << q.value(2).toString();
                linhas << linhaSelecao(q, true);
            }
        }
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
    }
    // The slices arrive one after another, so no ORDER BY could sort the whole list. Positions are
    // sorted instead of rows, which keeps the two lists in step.
    QList<int> ordem;
    for (int i = 0; i < linhas.size(); ++i)
        ordem << i;
    // Compares character codes, not the language's alphabet: a description starting with Á comes
    // after one starting with Z.
    std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) { return descricoes[a] < descricoes[b]; });
    for (int i : ordem)
        m_selecionados->appendRow(linhas[i]);
}
