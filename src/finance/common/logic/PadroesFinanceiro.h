#pragma once
// New-row defaults of the cash book's and the finance titles' tables
// (core/NovoRegistro.h).
void declaraPadroesFinanceiro();
