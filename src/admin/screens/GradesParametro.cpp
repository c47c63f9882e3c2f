/*
 * Builds the tab pages that hold database grids and feeds them from queries and table models. The
 * page methods create the widgets and some of the models; abre then runs the queries and has to
 * come after them, since it fills grids that must exist by then. Choosing a sale reruns the query
 * for its lines, while the two auxiliary tables are edited in place and written back at each
 * change. The commission list has no grid, only a row number moved by its navigator.
 */
#include "admin/screens/GradesParametro.h"

#include "admin/screens/TelaParametro.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "sale/Venda.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace TelaParametro;

// Being a child of the window, this object is deleted with it, and so are the models, which are
// parented to this object.
GradesParametro::GradesParametro(QWidget *janela) : QObject(janela), m_janela(janela)
{
}

QWidget *GradesParametro::paginaVendas()
{
    auto *pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("TabVendas"));
    auto *coluna = new QVBoxLayout(pagina);
    DBGridVendas = novaGrade(QStringLiteral("DBGridVendas"), pagina, false);
    DBGridItens = novaGrade(QStringLiteral("DBGridItens"), pagina, false);
    coluna->addWidget(DBGridVendas, 3);
    coluna->addWidget(DBGridItens, 2);
    coluna->addWidget(navegador(QStringLiteral("DBNavigator1"), [this](int a) { moveGrade(DBGridVendas, a); }, pagina));
    m_vendas = new QSqlQueryModel(this);
    m_itens = new QSqlQueryModel(this);
    DBGridVendas->setModel(m_vendas);
    DBGridItens->setModel(m_itens);
    // The selection model to listen to is the one setModel creates, so the connection comes after
    // it. abre only changes the query inside the same model, which keeps this connection alive.
    connect(DBGridVendas->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { atualizaItens(); });
    return pagina;
}

QWidget *GradesParametro::paginaAuxilioVendas()
{
    auto *pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("TabAuxilioVendas"));
    auto *coluna = new QVBoxLayout(pagina);
    DBGridAuxilioVenda = novaGrade(QStringLiteral("DBGridAuxilioVenda"), pagina, true);
    coluna->addWidget(DBGridAuxilioVenda, 1);
    coluna->addWidget(
        navegador(QStringLiteral("DBNavigator2"), [this](int a) { moveGrade(DBGridAuxilioVenda, a); }, pagina));
    return pagina;
}

QWidget *GradesParametro::paginaComissoes()
{
    auto *pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("TabComissoes"));
    auto *coluna = new QVBoxLayout(pagina);
    auto *titulo = new QLabel(QStringLiteral("Tabela Auxilio"), pagina);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    coluna->addWidget(titulo);
    DBGridAuxilio = novaGrade(QStringLiteral("DBGridAuxilio"), pagina, true);
    coluna->addWidget(DBGridAuxilio, 1);
    m_comissao = new QSqlQueryModel(this);
    auto *linhaComissao = new QHBoxLayout;
    linhaComissao->addWidget(new QLabel(QStringLiteral("Comissões:"), pagina));
    linhaComissao->addWidget(navegador(
        QStringLiteral("DBNavigator3"),
        [this](int a) {
            // rowCount() counts only the rows fetched so far, and a driver may deliver them in
            // batches, so the rest is pulled in before the last row is worked out.
            while (m_comissao->canFetchMore())
                m_comissao->fetchMore();
            const int n = m_comissao->rowCount();
            if (n == 0)
                return;
            // Actions are 0 first, 1 previous, 2 next and 3 last, clamped to the list. With 10
            // rows and the position at 9, next gives min(9, 10) = 9.
            m_linhaComissao = a == 0 ? 0 : a == 1 ? qMax(0, m_linhaComissao - 1)
                                       : a == 2 ? qMin(n - 1, m_linhaComissao + 1)
                                                : n - 1;
        },
        pagina), 1);
    coluna->addLayout(linhaComissao);
    return pagina;
}

// Hands the new grid back through `grade`, which must not be null. The page has no parent yet, so
// the caller has to place it in one.
QWidget *GradesParametro::paginaGrade(QTableView **grade, const QString &nome)
{
    auto *pagina = new QWidget;
    auto *coluna = new QVBoxLayout(pagina);
    *grade = novaGrade(nome, pagina, false);
    coluna->addWidget(*grade);
    return pagina;
}

// Can be called again: models made by the first call are kept and only their data is read anew.
// Without DM nothing is touched.
void GradesParametro::abre()
{
    if (!DM)
        return;
    QSqlDatabase db = DM->IBDatabase1();

    m_tipoDocumento = m_tipoDocumento ? m_tipoDocumento : new QSqlQueryModel(this);
    m_tipoDocumento->setQuery(QStringLiteral("SELECT CODIGO, DESCRICAO, TIPO_NOTA, ESTOQUE, EMITENTE, PRECO, QTD_ITENS "
                                             "FROM TIPODOCUMENTO WHERE EMITENTE<>'TODOS' ORDER BY CODIGO"),
                              db);
    m_tipoDocumento->setHeaderData(0, Qt::Horizontal, QStringLiteral("Código"));
    m_tipoDocumento->setHeaderData(1, Qt::Horizontal, QStringLiteral("Descrição"));
    DBGridTipoDocumento->setModel(m_tipoDocumento);
    DBGridTipoDocumento->resizeColumnsToContents();
    moveGrade(DBGridTipoDocumento, 3);

    m_tipoVenda = m_tipoVenda ? m_tipoVenda : new QSqlQueryModel(this);
    m_tipoVenda->setQuery(QStringLiteral("SELECT NUMERO, DESCRICAO, ENVIA_CAIXA, FATOR FROM TIPOVENDA ORDER BY NUMERO"),
                          db);
    m_tipoVenda->setHeaderData(0, Qt::Horizontal, QStringLiteral("Código"));
    m_tipoVenda->setHeaderData(1, Qt::Horizontal, QStringLiteral("Descrição"));
    m_tipoVenda->setHeaderData(2, Qt::Horizontal, QStringLiteral("Envia Caixa"));
    DBGridTipoVenda->setModel(m_tipoVenda);
    DBGridTipoVenda->resizeColumnsToContents();

    m_vendas->setQuery(Venda::todasAsVendas(db));
    DBGridVendas->resizeColumnsToContents();
    // A new query resets the model, which drops the current row without a currentRowChanged
    // signal, so the lines are refreshed by hand.
    atualizaItens();

    // Creates and connects the table model on the first call only; a second connection would save
    // each change twice. An empty `colunas` shows the whole table, otherwise the columns not
    // listed are hidden.
    auto editavel = [&](QSqlTableModel *&modelo, const QString &tabela, const QStringList &colunas,
                        QTableView *grade) {
        if (!modelo) {
            modelo = new QSqlTableModel(this, db);
            modelo->setTable(tabela);
            modelo->setEditStrategy(QSqlTableModel::OnManualSubmit);
            // `modelo` is captured by value: the reference parameter ends with this call, but the
            // handler lives as long as the model.
            connect(modelo, &QSqlTableModel::dataChanged, this, [this, modelo] {
                // Each change is saved as soon as it is made, or undone.
                if (!modelo->submitAll()) {
                    // The error text is taken before the revert, so it belongs to the failed save.
                    const QString erro = modelo->lastError().text();
                    modelo->revertAll();
                    Dialogs::error(erro, QString(), m_janela);
                }
            });
            grade->setModel(modelo);
        }
        modelo->select();
        const QSqlRecord rec = modelo->record();
        for (int i = 0; i < rec.count(); ++i)
            grade->setColumnHidden(i, !colunas.isEmpty() && !colunas.contains(rec.fieldName(i)));
        grade->resizeColumnsToContents();
    };
    editavel(m_auxilioVenda, QStringLiteral("AUXILIOVENDA"),
             {QStringLiteral("NUMERO"), QStringLiteral("PRODUTO"), QStringLiteral("QUANT"),
              QStringLiteral("CODIGOPROD"), QStringLiteral("VALOR")},
             DBGridAuxilioVenda);
    editavel(m_auxilio, QStringLiteral("AUXILIO"), {}, DBGridAuxilio);
    m_comissao->setQuery(QStringLiteral("SELECT NRCUPOM FROM COMISSAO"), db);
    m_linhaComissao = m_comissao->rowCount() > 0 ? 0 : -1;
}

void GradesParametro::atualizaItens()
{
    if (!DM || !m_vendas)
        return;
    const QModelIndex atual = DBGridVendas->currentIndex();
    const int coluna = m_vendas->record().indexOf(QStringLiteral("CODORCAMENTO"));
    // With no current sale, code -1 is asked for, so the previous sale's lines do not stay on
    // view.
    const QVariant codigo = atual.isValid() && coluna >= 0 ? m_vendas->index(atual.row(), coluna).data() : QVariant();
    m_itens->setQuery(Venda::linhasComoGravadas(DM->IBDatabase1(), codigo.isValid() ? codigo.toLongLong() : -1));
    DBGridItens->resizeColumnsToContents();
}


void GradesParametro::releAuxilio()
{
    // Both models are null until abre has run.
    if (m_auxilioVenda)
        m_auxilioVenda->select();
    if (m_auxilio)
        m_auxilio->select();
}

void GradesParametro::releComissoes()
{
    m_comissao->setQuery(QStringLiteral("SELECT NRCUPOM FROM COMISSAO"), DM->IBDatabase1());
    // No row is current after the reload. From -1, next gives min(n - 1, 0) = 0 and previous gives
    // max(0, -2) = 0, so either button lands on the first row.
    m_linhaComissao = -1;
}
