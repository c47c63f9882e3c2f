#pragma once
// New-row defaults of the registers', stock and goods-inward tables
// (core/NovoRegistro.h).
void declaraPadroesCadastros();
