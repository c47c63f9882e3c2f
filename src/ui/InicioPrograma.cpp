/*
 * Creates the global DM, connects its parameter database and runs the schema update on it,
 * stopping with an error dialog at the first failure. DM stays assigned even when false is
 * returned.
 */
#include "ui/InicioPrograma.h"

#include "core/AtualizacaoEsquema.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"

namespace Ui {

bool abreDataModuleComParametros(QObject *dono)
{
    DM = new TDM(dono);
    QString error;
    if (!DM->conectaParametro(&error)) {
        Dialogs::error(error);
        return false;
    }
    const AtualizacaoEsquema::Resultado r = AtualizacaoEsquema::executa(DM->IBDatabaseParametro(), QStringLiteral("param"));
    if (!r.ok()) {
        Dialogs::error(AtualizacaoEsquema::mensagem(r));
        return false;
    }
    if (!r.feitos.isEmpty())
        Dialogs::show(AtualizacaoEsquema::mensagem(r));
    return true;
}

} // namespace Ui
