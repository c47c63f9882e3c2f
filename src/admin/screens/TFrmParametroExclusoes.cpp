/*
 * Deletes the tills' sales in progress or all commissions at the user's request. Both commands
 * follow the same path: stop when there are no rows, ask, delete inside a transaction of their
 * own, then refresh the grids concerned. True means the deletion was committed; false covers an
 * empty table, a refusal and an error alike.
 */
#include "admin/screens/TFrmParametro.h"

#include "admin/logic/ParametroSistema.h"
#include "admin/screens/CamposParametro.h"
#include "admin/screens/GradesParametro.h"
#include "admin/screens/TelaParametro.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Transaction.h"
#include "core/ZelkLib.h"
#include "ui/FormHelpers.h"
#include "ui/Tela.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace TelaParametro;

// The purges of the pop-up menu, which empty the tills' sale in progress
// and the commissions.


bool TFrmParametro::ExcluirAuxilioVendasClick()
{
    if (ParametroSistema::LinhasAuxilioVendas() == 0)
        return false;
    if (!Dialogs::ask(QStringLiteral("Excluir todo o auxilio de vendas?\n\n"
                                     "As vendas em andamento dos caixas (AUXILIO e AUXILIOVENDA) serão apagadas; "
                                     "use somente quando nenhum caixa estiver vendendo."),
                      QStringLiteral("Excluir todo o auxilio de vendas"), false, this))
        return false;
    // The transaction lives inside the lambda, so it is over before Tela::executa returns and the
    // grids are read again outside it.
    if (!Tela::executa(this, [&] {
        Transaction tx(DM->IBDatabase1());
        ParametroSistema::ExcluiAuxilioVendas(tx);
        tx.commit();
    }))
        return false;
    // Reached only after the commit, so the grids never reflect a deletion that failed.
    m_grades->releAuxilio();
    return true;
}

bool TFrmParametro::ExcluirComissoesClick()
{
    if (ParametroSistema::LinhasComissoes() == 0)
        return false;
    if (!Dialogs::ask(QStringLiteral("Excluir todas as comissões?\n\n"
                                     "Todas as linhas da tabela COMISSAO serão apagadas."),
                      QStringLiteral("Excluir todas as comissões"), false, this))
        return false;
    // Commit is the last step of the lambda; an exception thrown by the deletion leaves before
    // reaching it.
    if (!Tela::executa(this, [&] {
        Transaction tx(DM->IBDatabase1());
        ParametroSistema::ExcluiComissoes(tx);
        tx.commit();
    }))
        return false;
    m_grades->releComissoes();
    return true;
}
