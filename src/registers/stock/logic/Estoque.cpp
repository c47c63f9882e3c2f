/*
 * Reads and changes ESTOQUE rows inside the caller's transaction; one read also works on a plain
 * connection. A move first finds or creates its row, then changes the quantity with a single
 * UPDATE and reads the result back in the same transaction. Business refusals come back as Recusa
 * values, while database errors travel as exceptions, so a caller has to handle both. Nothing here
 * commits, so a row created ahead of a refused move stays pending until the caller rolls back.
 */
#include "registers/stock/logic/Estoque.h"

#include "core/Chaves.h"
#include "core/Clock.h"
#include "core/Numero.h"
#include "core/Sql.h"

#include <cmath>

namespace Estoque {
namespace {

const QString SemLinhaNaEmpresa = QStringLiteral("Produto sem estoque nesta empresa.");

QString colunaDoCarimbo(Carimbo c)
{
    switch (c) {
    case Carimbo::Entrada:
        return QStringLiteral("EST_DATA_ENTRADA");
    case Carimbo::Venda:
        return QStringLiteral("EST_DATA_VENDA");
    case Carimbo::Devolucao:
        return QStringLiteral("EST_DATA_DEVOLUCAO");
    case Carimbo::Nenhum:
        break;
    }
    return {};
}

// Keeps two cases apart: no row gives nullopt, while a row whose quantity is NULL counts as 0, the
// same reading as the COALESCE in movimenta.
std::optional<double> comoQuantidade(const QVariant &v, bool existe)
{
    if (!existe)
        return std::nullopt;
    return v.isNull() ? 0.0 : v.toDouble();
}

} // namespace

// Should several rows match, the lowest EST_CODIGO answers; quantidade uses the same order, so
// both speak of the same row.
std::optional<int> linha(Transaction &tx, int produto, int empresa)
{
    const QVariant v = Sql::valor(tx,
                                  QStringLiteral("SELECT EST_CODIGO FROM ESTOQUE WHERE EST_CODIGO_PRO = ? "
                                                 "AND EST_CODFILIAL = ? ORDER BY EST_CODIGO"),
                                  {produto, empresa});
    if (!v.isValid())
        return std::nullopt;
    return v.toInt();
}

std::optional<double> quantidade(Transaction &tx, int produto, int empresa)
{
    QSqlQuery q = Sql::executa(tx,
                               QStringLiteral("SELECT EST_QUANTIDADE FROM ESTOQUE WHERE EST_CODIGO_PRO = ? "
                                              "AND EST_CODFILIAL = ? ORDER BY EST_CODIGO"),
                               {produto, empresa});
    const bool existe = q.next();
    return comoQuantidade(existe ? q.value(0) : QVariant(), existe);
}

std::optional<double> quantidade(QSqlDatabase db, int produto, int empresa)
{
    QSqlQuery q = Sql::consulta(db,
                                QStringLiteral("SELECT EST_QUANTIDADE FROM ESTOQUE WHERE EST_CODIGO_PRO = ? "
                                               "AND EST_CODFILIAL = ? ORDER BY EST_CODIGO"),
                                {produto, empresa});
    const bool existe = q.next();
    return comoQuantidade(existe ? q.value(0) : QVariant(), existe);
}

int garanteLinha(Transaction &tx, int produto, int empresa, const QDate &criadaEm)
{
    if (const auto l = linha(tx, produto, empresa))
        return *l;
    const int codigo = Chaves::NovoRegistroCodigo(tx, QStringLiteral("ESTOQUE"), QStringLiteral("EST_CODIGO"));
    try {
        // Without a valid date a NULL typed as a date is bound, so the column stays empty.
        Sql::executa(tx,
                     QStringLiteral("INSERT INTO ESTOQUE (EST_CODIGO_PRO, EST_CODIGO, EST_CODFILIAL, EST_QUANTIDADE, "
                                    "EST_DATA_ALTERACAO) VALUES (?, ?, ?, 0, ?)"),
                     {produto, codigo, empresa,
                      criadaEm.isValid() ? QVariant(criadaEm) : QVariant(QMetaType(QMetaType::QDate))});
    } catch (const ConflitoConcorrente &) {
        // A conflict already has the type that makes the action run again, so it leaves before the
        // DbError handler can look at it.
        throw;
    } catch (const DbError &e) {
        // Another workstation created a row of this product with the same
        // number at the same moment: the action runs again and finds it.
        if (Chaves::ehViolacaoDeChave(e.text()))
            throw ConflitoConcorrente(e.text());
        throw;
    }
    return codigo;
}

// Recognised by its text alone, so movimenta must refuse with this very constant for callers to
// tell it from other refusals.
bool insuficiente(const Recusa &r)
{
    return r.mensagem == Insuficiente;
}

Resultado<double> movimenta(Transaction &tx, int produto, int empresa, double delta, const Movimento &m)
{
    // No stock holds more than the largest line quantity many times over; a
    // move that is not a finite number of that size is a fault upstream.
    if (!std::isfinite(delta) || std::fabs(delta) > Numero::MaximoValor)
        return Recusa{QStringLiteral("Quantidade inválida para o estoque: %1.").arg(delta)};
    // Settles the row's existence before the UPDATE, so that an exit matching no row further down
    // can be read as lack of stock.
    if (m.semLinha == SemLinha::Cria)
        garanteLinha(tx, produto, empresa, m.data.isValid() ? m.data : Clock::today());
    else if (!linha(tx, produto, empresa))
        return Recusa{SemLinhaNaEmpresa};

    // The move is bound as the column's own type: left to infer it from
    // "COALESCE(EST_QUANTIDADE, 0) + ?", the engine takes the integer 0's
    // type and a fraction or a quantity beyond 32 bits would be cut.
    QString sql = QStringLiteral(
        "UPDATE ESTOQUE SET EST_QUANTIDADE = COALESCE(EST_QUANTIDADE, 0) + CAST(? AS DOUBLE PRECISION)");
    // Values must follow the order of the question marks: delta, the stamp's date if any, product,
    // company, then delta again for the guard.
    QVariantList valores{delta};
    const QString coluna = colunaDoCarimbo(m.carimbo);
    if (!coluna.isEmpty()) {
        sql += QStringLiteral(", %1 = ?").arg(coluna);
        valores << (m.data.isValid() ? m.data : Clock::today());
    }
    sql += QStringLiteral(" WHERE EST_CODIGO_PRO = ? AND EST_CODFILIAL = ?");
    valores << produto << empresa;
    if (m.recusaNegativo && delta < 0) {
        // The guard sits in the UPDATE itself, so no other move can slip between test and change.
        // With 5 in stock, -5 leaves 0 and passes; -6 would give -1, so no row matches and
        // Insuficiente is returned.
        sql += QStringLiteral(" AND COALESCE(EST_QUANTIDADE, 0) + CAST(? AS DOUBLE PRECISION) >= 0");
        valores << delta;
    }
    QSqlQuery q = Sql::executa(tx, sql, valores);
    if (q.numRowsAffected() <= 0) {
        if (m.recusaNegativo && delta < 0)
            return Recusa{Insuficiente};
        return Recusa{SemLinhaNaEmpresa};
    }
    return quantidade(tx, produto, empresa).value_or(0.0);
}

// Overwrites instead of adding, so repeating it gives the same quantity; entry, sale and return
// dates stay as they were.
void defineQuantidade(Transaction &tx, int produto, int empresa, double q)
{
    garanteLinha(tx, produto, empresa, Clock::today());
    Sql::executa(tx,
                 QStringLiteral("UPDATE ESTOQUE SET EST_QUANTIDADE = ? WHERE EST_CODIGO_PRO = ? AND EST_CODFILIAL = ?"),
                 {q, produto, empresa});
}

void removeLinhasDoProduto(Transaction &tx, int produto)
{
    Sql::executa(tx, QStringLiteral("DELETE FROM ESTOQUE WHERE EST_CODIGO_PRO = ?"), {produto});
}

void removeLinha(Transaction &tx, int produto, int empresa)
{
    Sql::executa(tx, QStringLiteral("DELETE FROM ESTOQUE WHERE EST_CODIGO_PRO = ? AND EST_CODFILIAL = ?"),
                 {produto, empresa});
}

} // namespace Estoque
