/*
 * Draws sale keys and pre-sale numbers from named counters, and proposes and records the invoice
 * number kept in NEXT. NumeroNotaProposto reserves nothing: it repeats its answer until a higher
 * number is recorded.
 */
#include "sales/document/logic/NumeracaoVenda.h"

#include "core/Chaves.h"
#include "core/DataModule.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "sale/Venda.h"

namespace Venda {

int NovaChaveOrcamento(Transaction &tx, QSqlDatabase contador)
{
    // Each turn advances the counter, so keys already in use are passed over: with 41 and 42
    // taken, 43 is returned.
    for (;;) {
        const qint64 chave = Chaves::TomaContador(QStringLiteral("CODORCARMENTO"), contador).novo;
        if (!existeVenda(tx, int(chave)))
            return int(chave);
    }
}

int TomaNumeroPreVenda(QSqlDatabase contador)
{
    return int(Chaves::TomaContador(QStringLiteral("PEDIDO_CLIENTE"), contador).novo);
}

qint64 NumeroNotaProposto(QSqlDatabase contador)
{
    const QVariant v = Sql::valor(contador, QStringLiteral("SELECT CODIGODATA FROM NEXT"));
    return (v.isNull() ? 0 : v.toLongLong()) + 1;
}

void RegistraNumeroNota(QSqlDatabase contador, qint64 numero, bool parametros)
{
    emTransacao(contador, [&](Transaction &tx) {
        // The WHERE keeps the stored number from going down when a lower one is recorded late.
        Sql::executa(tx, QStringLiteral("UPDATE NEXT SET CODIGODATA = ? WHERE COALESCE(CODIGODATA, 0) < ?"),
                     {numero, numero});
    });
    if (!parametros || !DM || !DM->parametroConectado())
        return;
    bool ok = false;
    const qint64 atual = DM->parametro(QStringLiteral("ULTMATRICULA")).toString().trimmed().toLongLong(&ok);
    // Text that is not a number leaves ok false and is overwritten.
    if (ok && atual >= numero)
        return;
    QString erro;
    if (!DM->gravaParametro(QStringLiteral("ULTMATRICULA"), QString::number(numero), &erro))
        throw DbError(erro);
}

} // namespace Venda
