#pragma once
// New-row defaults of the sales tables (core/NovoRegistro.h).
void declaraPadroesVendas();
