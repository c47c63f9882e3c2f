/*
 * Builds the cards of all clients in the constructor and previews them; exec shows the document's
 * error text instead when no page came out.
 */
#include "registers/clients/screens/TFrmQrpCadCli.h"

#include "registers/clients/screens/FichaCliente.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"

TFrmQrpCadCli::TFrmQrpCadCli(QWidget *parent)
    : RelatorioPreview(fichaCliente(DM->IBDatabase1(), std::nullopt), Relatorio::OpcoesPreview::paginaInteira(),
                       parent)
{
}

int TFrmQrpCadCli::exec()
{
    if (documento()->numeroPaginas() == 0) {
        Dialogs::error(documento()->erro, QString(), parentWidget());
        return Rejected;
    }
    return RelatorioPreview::exec();
}
