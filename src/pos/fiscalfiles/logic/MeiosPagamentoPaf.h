#pragma once
// The payment-means report of the fiscal menu ("Meios de Pagamento "): for a
// period, this till's supplies, its fiscal sales per tender (cash, card,
// cheque, credit), the change it gave and their grand total, for the
// session's company. Printed as a management report on a Bematech or
// Daruma printer and listed on screen.
#include "core/Recusa.h"

#include <QDate>
#include <QSqlDatabase>
#include <QStringList>

namespace Pdv {

struct RelatorioMeiosPagamento {
    // Every line in order: the period, the supplies, one per tender, the
    // change, the grand total and the identification text.
    QStringList linhas;
    // How many of the first lines (period and supplies) only a printer
    // that prints the report lists.
    int soImpressas = 2;
};

// `inicio` and `fim` as typed in the menu's interval (ddmmyy). Refused when
// one is missing or not a date. `caixa` is the till's PAF number
// (R1_NUM_CAIXA), compared as a number. Throws DbError.
Resultado<RelatorioMeiosPagamento> relatorioMeiosPagamento(QSqlDatabase db, const QString &inicio,
                                                           const QString &fim, const QString &caixa, int empresa);

} // namespace Pdv
