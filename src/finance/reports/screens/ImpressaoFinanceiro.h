#pragma once
// The printed layouts of the finance reports: the grouped title lists
// (value in red for a payable, blue otherwise), the lists with the charge
// columns of receivable titles and their totals, the summary by account
// heading, the bank-slip form and the duplicata form. Sums are kept in
// whole cents.
#include "finance/reports/logic/RelatorioFinanceiro.h"
#include "reports/RelatorioPagina.h"

#include <QDate>
#include <QSqlDatabase>

struct ParametrosRelatorioFinanceiro {
    RelatorioFinanceiro::Tipo tipo = RelatorioFinanceiro::Tipo::Vencimento;
    RelatorioFinanceiro::Consulta consulta;
    RelatorioFinanceiro::Periodo periodo;
    // The summary's header captions.
    QString tipoConta = QStringLiteral("TIPOS DE CONTA: A PAGAR E RECEBER");
    QString tipoDoc = QStringLiteral("Todos");
    QString especie = QStringLiteral("Todas as Espécie de Contas");
    // The charges: today, PARAMETROS.JURO (monthly %) and PARAMETROS.MULTA (%).
    QDate hoje;
    double juroMensal = 0;
    double multa = 0;
};

// The layout of `p.tipo` over the rows of `p.consulta` on `db`.
Relatorio::Definicao relatorioFinanceiro(QSqlDatabase db, const ParametrosRelatorioFinanceiro &p);
