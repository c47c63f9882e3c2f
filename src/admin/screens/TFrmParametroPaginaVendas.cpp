/*
 * Builds three pages of the parameter form and carries out the two purges that empty working
 * tables. The sales page is a master and detail pair: a change of row in the upper grid refreshes
 * the items below. The commission page also has a navigator that moves a bare row index,
 * m_linhaComissao, over m_comissao instead of moving a grid. Both purges count first, ask next,
 * delete inside one transaction and only then reload the models, so the pages have to be built
 * before a purge can refresh them.
 */
#include "admin/screens/TFrmParametro.h"
#include "admin/screens/TelaParametro.h"

#include "ui/FormHelpers.h"
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "ui/RegistroTelas.h"
#include "core/EscolhaArquivo.h"
#include "admin/logic/ParametroSistema.h"
#include "core/Permissoes.h"
#include "core/Transaction.h"
#include "ui/TabelaDados.h"
#include "core/ZelkLib.h"
#include "admin/logic/EnderecoLocal.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDataWidgetMapper>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include "core/PasswordHash.h"
#include "ui/Tela.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QHostInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace TelaParametro;

// The pages "Vendas", "Auxilio Vendas" and "Comissões", and the purges
// of the pop-up menu that empty the last two.

QWidget *TFrmParametro::montaPaginaVendas()
{
    // Both models are created empty and get no query here, so the grids stay blank until one is
    // set. They belong to the form, not to the page.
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
    // setModel gives the grid a new selection model, so the connection below has to come after it.
    // Setting another model later would lose the connection; running a new query on m_vendas does
    // not.
    DBGridVendas->setModel(m_vendas);
    DBGridItens->setModel(m_itens);
    // currentRowChanged fires when the current row changes, not when the cursor moves sideways
    // within a row, so the items are not queried again for each cell.
    connect(DBGridVendas->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { atualizaItens(); });
    return pagina;
}

QWidget *TFrmParametro::montaPaginaAuxilioVendas()
{
    // The grid gets no model at this point, which is why the purge below tests m_auxilioVenda
    // before it reloads.
    auto *pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("TabAuxilioVendas"));
    auto *coluna = new QVBoxLayout(pagina);
    DBGridAuxilioVenda = novaGrade(QStringLiteral("DBGridAuxilioVenda"), pagina, true);
    coluna->addWidget(DBGridAuxilioVenda, 1);
    coluna->addWidget(
        navegador(QStringLiteral("DBNavigator2"), [this](int a) { moveGrade(DBGridAuxilioVenda, a); }, pagina));
    return pagina;
}

QWidget *TFrmParametro::montaPaginaComissoes()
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
    // The page attaches this model to no view, so there is no selection to ask for the current
    // row; m_linhaComissao keeps the position instead.
    m_comissao = new QSqlQueryModel(this);
    auto *linhaComissao = new QHBoxLayout;
    linhaComissao->addWidget(new QLabel(QStringLiteral("Comissões:"), pagina));
    linhaComissao->addWidget(navegador(
        QStringLiteral("DBNavigator3"),
        [this](int a) {
            // A QSqlQueryModel may load its rows in batches, and rowCount then counts only those
            // loaded so far. Without this loop the move to the last row would stop at the end of
            // the first batch.
            while (m_comissao->canFetchMore())
                m_comissao->fetchMore();
            const int n = m_comissao->rowCount();
            if (n == 0)
                return;
            // The codes are 0 first, 1 previous, 2 next, and otherwise last, with the ends
            // clamped. With 3 rows and a start of -1, next gives min(2, 0) = 0; from row 2 it
            // stays on 2.
            m_linhaComissao = a == 0 ? 0 : a == 1 ? qMax(0, m_linhaComissao - 1)
                                       : a == 2 ? qMin(n - 1, m_linhaComissao + 1)
                                                : n - 1;
        },
        pagina), 1);
    coluna->addLayout(linhaComissao);
    return pagina;
}

// ---- purges

bool TFrmParametro::ExcluirAuxilioVendasClick()
{
    // Returns true only after a committed purge; an empty table, a declined question and a failure
    // all give false. The count comes first so that the user is not asked to confirm a purge of
    // nothing.
    if (ParametroSistema::LinhasAuxilioVendas() == 0)
        return false;
    if (!Dialogs::ask(QStringLiteral("Excluir todo o auxilio de vendas?\n\n"
                                     "As vendas em andamento dos caixas (AUXILIO e AUXILIOVENDA) serão apagadas; "
                                     "use somente quando nenhum caixa estiver vendendo."),
                      QStringLiteral("Excluir todo o auxilio de vendas"), false, this))
        return false;
    // The commit is the last step, so an exception from the deletion leaves the lambda before
    // anything is committed. The models are reloaded only on success.
    if (!Tela::executa(this, [&] {
        Transaction tx(DM->IBDatabase1());
        ParametroSistema::ExcluiAuxilioVendas(tx);
        tx.commit();
    }))
        return false;
    // Either model may still be null, so each is tested. Reloading both takes the purged rows off
    // the grids of two different pages.
    if (m_auxilioVenda)
        m_auxilioVenda->select();
    if (m_auxilio)
        m_auxilio->select();
    return true;
}

// Follows the same steps and return values as ExcluirAuxilioVendasClick, but needs
// montaPaginaComissoes to have run, since m_comissao is used without a null test.
bool TFrmParametro::ExcluirComissoesClick()
{
    if (ParametroSistema::LinhasComissoes() == 0)
        return false;
    if (!Dialogs::ask(QStringLiteral("Excluir todas as comissões?\n\n"
                                     "Todas as linhas da tabela COMISSAO serão apagadas."),
                      QStringLiteral("Excluir todas as comissões"), false, this))
        return false;
    if (!Tela::executa(this, [&] {
        Transaction tx(DM->IBDatabase1());
        ParametroSistema::ExcluiComissoes(tx);
        tx.commit();
    }))
        return false;
    // A QSqlQueryModel has no select to repeat, so the query is set again. The navigator then
    // finds no rows and leaves the index alone.
    m_comissao->setQuery(QStringLiteral("SELECT NRCUPOM FROM COMISSAO"), DM->IBDatabase1());
    // -1 stands before the first row, so once there are commissions again, next lands on row 0.
    m_linhaComissao = -1;
    return true;
}
