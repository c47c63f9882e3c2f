/*
 * Hands out the sale's numbers from counters. Document keys and pre-sale numbers are taken at once
 * over the contador connection, whereas an invoice number is first only proposed by
 * NumeroNotaProposto, and its counter moves when RegistraNumeroNota runs in the caller's
 * Transaction.
 */
#include "sales/logic/NumeracaoVenda.h"

#include "core/Chaves.h"
#include "core/DataModule.h"
#include "core/Sql.h"
#include "core/Transaction.h"

namespace Venda {

int NovaChaveOrcamento(Transaction &tx, QSqlDatabase contador)
{
    // The counter may lag behind the keys in ORCAMENTO, so a number already in use there is passed
    // over and the next one taken.
    for (;;) {
        const qint64 chave = Chaves::TomaContador(QStringLiteral("CODORCARMENTO"), contador).novo;
        if (!Sql::valor(tx, QStringLiteral("SELECT 1 FROM ORCAMENTO WHERE CODORCAMENTO = ?"), {chave}).isValid())
            return int(chave);
    }
}

int TomaNumeroPreVenda(QSqlDatabase contador)
{
    return int(Chaves::TomaContador(QStringLiteral("PEDIDO_CLIENTE"), contador).novo);
}

qint64 NumeroNotaProposto(QSqlDatabase contador)
{
    // 41 stored proposes 42; a NULL or missing value proposes 1. Nothing is reserved by asking.
    const QVariant v = Sql::valor(contador, QStringLiteral("SELECT CODIGODATA FROM NEXT"));
    return (v.isNull() ? 0 : v.toLongLong()) + 1;
}

void RegistraNumeroNota(Transaction &tx, qint64 numero, bool parametros)
{
    // The counter only goes up: with 50 stored, registering 45 leaves 50.
    Sql::executa(tx,
                 QStringLiteral("UPDATE NEXT SET CODIGODATA = CASE WHEN COALESCE(CODIGODATA, 0) < ? THEN ? "
                                "ELSE CODIGODATA END"),
                 {numero, numero});
    if (!parametros || !DM || !DM->parametroConectado())
        return;
    bool ok = false;
    const qint64 atual = DM->parametro(QStringLiteral("ULTMATRICULA")).toString().trimmed().toLongLong(&ok);
    // A parameter that is blank or not a number fails the conversion and is overwritten.
    if (ok && atual >= numero)
        return;
    QString erro;
    if (!DM->gravaParametro(QStringLiteral("ULTMATRICULA"), QString::number(numero), &erro))
        throw DbError(erro);
}

} // namespace Venda
