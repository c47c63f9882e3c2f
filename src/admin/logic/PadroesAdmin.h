#pragma once
// New-row defaults of the users' and grants' tables (core/NovoRegistro.h).
void declaraPadroesAdmin();
