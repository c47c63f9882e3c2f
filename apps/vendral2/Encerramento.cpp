/*
 * Hands ownership of the main window to the shared end-of-program routine.
 */
#include "Encerramento.h"

#include "ui/program/EncerramentoPrograma.h"
#include "vendral2/TFrmPrincipal.h"

void encerraRetaguarda(std::unique_ptr<TFrmPrincipal> principal)
{
    encerraProgramaPrincipal(std::unique_ptr<QWidget>(principal.release()));
}
