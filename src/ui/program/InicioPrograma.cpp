#include "ui/program/InicioPrograma.h"

#include "core/AquecimentoBanco.h"
#include "core/AtualizacaoEsquema.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/EncerramentoPorSinal.h"
#include "ui/program/ProvedoresPadrao.h"

#include <QApplication>
#include <QLocale>

#include <QDebug>

namespace Ui {

void preparaAplicacao()
{
    QApplication::setApplicationName(QStringLiteral("VENDRAL"));
    instalaProvedoresPadrao();
    carregaTraducoesPadrao();
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

bool abreDataModuleComParametros(QObject *dono)
{
    // The engine's first attachment, when the program started it ahead.
    AquecimentoBanco::espera();
    DM = new TDM(dono);
    QString error;
    const bool conectado = DM->conectaParametro(&error);
    // The database client library has just put its signal handlers in place
    // of the program's: they go back before any box can show.
    EncerramentoPorSinal::reforca();
    if (!conectado) {
        // Also in the log: the box may be on a screen nobody looks at.
        qWarning().noquote() << error;
        Dialogs::error(error);
        return false;
    }
    const AtualizacaoEsquema::Resultado r = AtualizacaoEsquema::executa(DM->IBDatabaseParametro(), QStringLiteral("param"));
    if (!r.ok()) {
        qWarning().noquote() << AtualizacaoEsquema::mensagem(r);
        Dialogs::error(AtualizacaoEsquema::mensagem(r));
        return false;
    }
    if (!r.feitos.isEmpty())
        Dialogs::show(AtualizacaoEsquema::mensagem(r));
    return true;
}

} // namespace Ui
