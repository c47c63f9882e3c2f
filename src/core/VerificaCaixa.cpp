/*
 * Decides whether a screen that depends on today's till may open, and tells the user why when it
 * may not. VerificaCaixa gathers company and till number, situacaoCaixa reduces the matching rows
 * to one state, and mensagemCaixa words that state for the calling screen. No state is kept here
 * between checks.
 */
#include "core/VerificaCaixa.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Sessao.h"
#include "core/Sql.h"

#include <QSqlQuery>

SituacaoCaixa situacaoCaixa(const QDate &dia, int codEmpresa, int processo)
{
    QSqlQuery q = Sql::consulta(DM->IBDatabase1(),
                                QStringLiteral("SELECT ABERTURA_FECH FROM CAIXA WHERE DATA = ? AND CODEMPRESA = ? "
                                               "AND PROCESSO = ? AND ABERTURA_FECH IN ('A', 'F')"),
                                {dia, codEmpresa, processo});
    bool aberto = false;
    bool fechado = false;
    // The query sets no order, so both marks are gathered over all rows: F then A gives Encerrado,
    // just as A then F does.
    while (q.next()) {
        const QString marca = q.value(0).toString();
        aberto = aberto || marca == QLatin1String("A");
        fechado = fechado || marca == QLatin1String("F");
    }
    // Tested first, so a day with only an F row counts as NaoAberto.
    if (!aberto)
        return SituacaoCaixa::NaoAberto;
    return fechado ? SituacaoCaixa::Encerrado : SituacaoCaixa::Aberto;
}

// FechaNotas shares Venda's text for an unopened till and Quitacao's for a closed one.
QString mensagemCaixa(ChecagemCaixa checagem, SituacaoCaixa situacao)
{
    switch (situacao) {
    case SituacaoCaixa::Aberto:
        return {};
    case SituacaoCaixa::NaoAberto:
        return checagem == ChecagemCaixa::Quitacao ? QStringLiteral("Caixa não foi aberto ainda...")
                                                   : QStringLiteral("Realize a abertura do Caixa !");
    case SituacaoCaixa::Encerrado:
        return checagem == ChecagemCaixa::Venda ? QStringLiteral("Caixa Encerrado !")
                                                : QStringLiteral("Caixa já foi fechado...");
    }
    return {};
}

bool VerificaCaixa(ChecagemCaixa checagem)
{
    const QString indice = DM->parametro(QStringLiteral("INDICE")).toString().trimmed();
    bool ok = false;
    const int processo = indice.toInt(&ok);
    // toInt yields 0 for empty or non-numeric text; without this test till 0 would be queried.
    if (!ok) {
        Dialogs::warning(QStringLiteral("Número do caixa inválido nos parâmetros (INDICE): \"%1\".").arg(indice));
        return false;
    }
    // The session's company: the company table's current row moves with
    // other screens and must not decide which till is checked.
    const int empresa = sessao().EditCoEmpresa.trimmed().toInt();
    try {
        const SituacaoCaixa situacao = situacaoCaixa(Clock::today(), empresa, processo);
        if (situacao == SituacaoCaixa::Aberto)
            return true;
        Dialogs::show(mensagemCaixa(checagem, situacao));
    } catch (const DbError &e) {
        // A failed read also falls through to false, so an unknown state keeps the screen shut.
        Dialogs::error(e.text());
    }
    return false;
}
