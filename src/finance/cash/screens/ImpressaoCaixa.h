#pragma once
// The printed reports of the cash book: the summary by account heading
// (cash book and cash reports) and the analytical movement grouped by date
// with the sums of each date and of the whole report. Sums are kept in
// whole cents.
#include "finance/cash/logic/Caixa.h"
#include "reports/RelatorioPagina.h"

// `cabecalho` is the title's start; `periodo` the dates shown after it
// ("Todas" when the report is not limited by date).
Relatorio::Definicao resumoDoCaixa(const QString &cabecalho, const QString &subtitulo, const Caixa::Filtros &f,
                                   const QString &periodo, const QString &caixa, const QString &empresa);

Relatorio::Definicao analiticoDoCaixa(const Caixa::Filtros &f, const QString &periodo, const QString &caixa,
                                      const QString &empresa);
