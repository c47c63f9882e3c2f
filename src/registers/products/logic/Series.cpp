/*
 * Records the serial numbers of received units, looks them up and assigns them to sale lines.
 * RegistraSerie and VendeSerie bring the typed number to the same form, trimmed and in upper case,
 * which is what lets a sale find what goods inward stored. One column table drives both the reads
 * and the insert, so its order matters to both. Refusals come back as results for the caller to
 * show, and nothing here commits or rolls back the caller's transaction.
 */
#include "registers/products/logic/Series.h"

#include "core/Chaves.h"
#include "core/Mapeamento.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "sale/Venda.h"

#include <QSqlQuery>

namespace Series {

namespace {

// The order of these pairs is also the order of the values RegistraSerie inserts. A column added
// or moved here needs the same change in that list of values, and an added one needs another
// placeholder.
const Mapeamento::Coluna<Serie> ColunasSerie[] = {
    {"SE_CODSERIE", &Serie::codigo},         {"SE_CODITEM_ID", &Serie::item},
    {"SE_CODPRODUTO", &Serie::produto},      {"SE_CODBARRAS", &Serie::codBarras},
    {"SE_NUMERO_SERIE", &Serie::numero},     {"SE_NUMERO_DOC", &Serie::numeroDoc},
    {"SE_CODENTRADA", &Serie::entrada},      {"SE_CODFORNECEDOR", &Serie::fornecedor},
};
// Built from ColunasSerie when the program starts, so it must stay below it.
const QString Colunas = Mapeamento::nomes<Serie>(ColunasSerie).join(QStringLiteral(", "));

// Expects a query that selected Colunas, as both lookups below do.
QList<Serie> le(QSqlQuery &q)
{
    return Mapeamento::linhas<Serie>(ColunasSerie, q);
}

} // namespace

namespace {

// Refusals name the serial's box, so the dialog selects it for another try.
Recusa recusa(const QString &mensagem)
{
    return Recusa{mensagem, QStringLiteral("DBEdit1")};
}

} // namespace

Resultado<int> RegistraSerie(Transaction &tx, int codItemId, const QString &digitado)
{
    // A typed " ab12 " becomes "AB12", so spaces and case cannot turn one serial into two. The
    // length is checked after the trim, so surrounding blanks do not count towards the 45.
    const QString numero = digitado.trimmed().toUpper();
    if (numero.isEmpty())
        return recusa(QStringLiteral("Número de série NÃO Informado!!"));
    if (numero.size() > 45)
        return recusa(QStringLiteral("Número de série: no máximo 45 caracteres."));
    // The inner join gives a row only when both the item and its inward note exist; if either is
    // absent the item is reported as not found.
    QSqlQuery q = Sql::executa(tx,
                               QStringLiteral("SELECT I.COD_ITEM, I.CODBARRAS, E.NUM_DOC, E.CODENTRADA, E.CODFORNCEC "
                                              "FROM ITENS_ENTRADA I JOIN ENTRADAMERCADORIA E "
                                              "ON E.CODENTRADA = I.COD_ITE_EN WHERE I.COD_ID = ?"),
                               {codItemId});
    if (!q.next())
        return recusa(QStringLiteral("Item %1 da entrada não encontrado.").arg(codItemId));
    const int produto = q.value(0).toInt();
    // A number is unique per product, not overall: the same number may be stored for another
    // product, which is why VendeSerie has to look at several rows.
    if (Sql::valor(tx, QStringLiteral("SELECT FIRST 1 1 FROM SERIE WHERE SE_NUMERO_SERIE = ? AND SE_CODPRODUTO = ?"),
                   {numero, produto})
            .isValid())
        return recusa(QStringLiteral("Número de série %1 já registrado para este produto!!").arg(numero));
    // The key is obtained before the insert because it is the row's first value and also what the
    // caller gets back.
    const int codigo = Chaves::NovoRegistroCodigo(tx, QStringLiteral("SERIE"), QStringLiteral("SE_CODSERIE"));
    Sql::executa(tx,
                 QStringLiteral("INSERT INTO SERIE (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?)").arg(Colunas),
                 {codigo, codItemId, produto, q.value(1), numero, q.value(2), q.value(3), q.value(4)});
    return codigo;
}

// Run in the transaction that registers the serials, it also counts those not yet committed.
int QuantidadeSeries(Transaction &tx, int codItemId)
{
    return Sql::valor(tx, QStringLiteral("SELECT COUNT(*) FROM SERIE WHERE SE_CODITEM_ID = ?"), {codItemId}).toInt();
}

int QuantidadeSeries(QSqlDatabase db, int codItemId)
{
    return Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM SERIE WHERE SE_CODITEM_ID = ?"), {codItemId}).toInt();
}

QList<Serie> SeriesDoItem(QSqlDatabase db, int codItemId)
{
    QSqlQuery q = Sql::consulta(
        db, QStringLiteral("SELECT %1 FROM SERIE WHERE SE_CODITEM_ID = ? ORDER BY SE_CODSERIE").arg(Colunas), {codItemId});
    return le(q);
}

// The number is compared as given, so the caller passes it trimmed and in upper case, as it is
// stored. Several rows can come back, one for each product that has the number.
QList<Serie> SeriesPorNumero(QSqlDatabase db, const QString &numero)
{
    QSqlQuery q = Sql::consulta(
        db, QStringLiteral("SELECT %1 FROM SERIE WHERE SE_NUMERO_SERIE = ? ORDER BY SE_CODSERIE").arg(Colunas),
        {numero});
    return le(q);
}

// Both the code and the product must match; when they do not, nothing is deleted and no refusal is
// given.
void ExcluiSerie(Transaction &tx, int codSerie, int produto)
{
    Sql::executa(tx, QStringLiteral("DELETE FROM SERIE WHERE SE_CODSERIE = ? AND SE_CODPRODUTO = ?"), {codSerie, produto});
}

Resultado<> VendeSerie(Transaction &tx, int produto, const QString &digitado, int codIdLinha)
{
    const QString numero = digitado.trimmed().toUpper();
    if (numero.isEmpty())
        return recusa(QStringLiteral("Número de série NÃO informado !!"));
    QSqlQuery q = Sql::executa(tx, QStringLiteral("SELECT SE_CODSERIE, SE_CODPRODUTO FROM SERIE WHERE SE_NUMERO_SERIE = ?"),
                               {numero});
    // Two flags separate a number that nobody has from one that belongs to another product. With
    // rows (7, product 10) and (9, product 20), a sale of product 20 takes code 9, while a sale of
    // product 30 finds the number but not the product.
    bool existe = false;
    bool doProduto = false;
    int codigo = 0;
    while (q.next()) {
        existe = true;
        if (q.value(1).toInt() == produto) {
            doProduto = true;
            codigo = q.value(0).toInt();
        }
    }
    if (!existe)
        return recusa(QStringLiteral("Número de série NÃO Cadastrado/Encontrado !!"));
    if (!doProduto)
        return recusa(QStringLiteral("Número de série NÃO pertence a este produto !!"));
    // Holds the serial's row for this transaction: another sale taking it now
    // gets an update conflict.
    Sql::executa(tx, QStringLiteral("UPDATE SERIE SET SE_NUMERO_SERIE = SE_NUMERO_SERIE "
                                    "WHERE SE_CODSERIE = ? AND SE_CODPRODUTO = ?"),
                 {codigo, produto});
    // Has to follow the UPDATE: checked before the row is held, two sales could both find the
    // serial unsold. A refusal from here on leaves the row held until the caller ends the
    // transaction.
    if (Venda::numeroSerieVendido(tx, produto, numero, codIdLinha))
        return recusa(QStringLiteral("Número de série já vendido !!"));
    if (!Venda::gravaNumeroSerie(tx, codIdLinha, produto, numero))
        return recusa(QStringLiteral("Item da venda não encontrado."));
    return {};
}

} // namespace Series
