#pragma once
// The back office's end, once its message loop is over (closed by "Sair" or
// ended by a signal): see ui/program/EncerramentoPrograma.h.
#include <memory>

class TFrmPrincipal;

void encerraRetaguarda(std::unique_ptr<TFrmPrincipal> principal);
