#pragma once
// The printed list that the supplier and carrier registers share: key, name,
// phone, city, state, CNPJ/CPF and contact of every row but the placeholder 0.
#include "reports/RelatorioPagina.h"

Relatorio::Definicao listagemDeEmpresas(const QString &titulo, const QString &tabela);
