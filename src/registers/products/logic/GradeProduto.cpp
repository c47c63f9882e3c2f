/*
 * Keeps the individual units of products sold by size and makes the stock quantity follow them.
 * Each write first checks its input and that the product is a grade product, then changes
 * GRADE_TAMANHO, and finally calls `recontaEstoque`, all in the caller's transaction, so that
 * units and stock are kept or undone together. Refusals are returned before any write. The stock
 * figure is recounted from the unsold rows each time, not adjusted by a difference.
 */
#include "registers/products/logic/GradeProduto.h"

#include "registers/stock/logic/Estoque.h"

#include "core/Chaves.h"
#include "core/Mapeamento.h"
#include "core/Sql.h"

namespace GradeProduto {
namespace {

// Shared by the overloads for a connection and for a transaction, so both read the same thing; the
// same goes for the count below.
const QString SqlEhGrade = QStringLiteral("SELECT GRADE FROM PRODUTOS WHERE CODPRODUTO = ?");
const QString SqlContagem = QStringLiteral(
    "SELECT GT_TAMANHO, COUNT(*) FROM GRADE_TAMANHO WHERE GT_COD_FILIAL = ? AND GT_CODPRODUTO = ? "
    "AND GT_VENDIDO = 'NAO' GROUP BY GT_TAMANHO");

// A size without unsold units has no row in the grouped result and keeps the 0 it starts with.
// Sizes other than the four are passed over, so they do not enter the total either.
Contagem somaContagem(QSqlQuery &q)
{
    Contagem c;
    while (q.next()) {
        // Trimmed so that blanks padding the stored size do not stop it from matching.
        const QString t = q.value(0).toString().trimmed();
        const int n = q.value(1).toInt();
        if (t == QLatin1String("P"))
            c.p = n;
        else if (t == QLatin1String("M"))
            c.m = n;
        else if (t == QLatin1String("G"))
            c.g = n;
        else if (t == QLatin1String("GG"))
            c.gg = n;
    }
    return c;
}

Recusa recusa(const QString &mensagem)
{
    return Recusa{mensagem, QString(), Dialogs::Kind::Info};
}

// Checks the typed values only, without touching the database. The size must match exactly, so a
// lower-case "p" is refused; an empty number is accepted, as only its length is limited.
Resultado<> confere(const QString &numero, const QString &tamanho)
{
    if (!tamanhos().contains(tamanho))
        return recusa(TamanhoInvalido);
    if (numero.size() > 10)
        return recusa(NumeroLongo);
    return {};
}

// Adds one row and nothing more: it neither checks the values nor updates the stock. Callers must
// run `ehGrade` and `confere` before it and `recontaEstoque` after it.
int insere(Transaction &tx, int produto, int empresa, const QString &numero, const QString &tamanho)
{
    const QVariant codigoBarras =
        Sql::valor(tx, QStringLiteral("SELECT CODBARRAS FROM PRODUTOS WHERE CODPRODUTO = ?"), {produto});
    const int codigo = int(Chaves::ProximoCodigoNext(tx, QStringLiteral("GRADE"), QStringLiteral("GT_CODIGO"),
                                                     QStringLiteral("GRADE_TAMANHO")));
    // The bar code is copied from the product at this moment and cut to 15 characters. 'NAO' is
    // what makes the new unit count as stock.
    Sql::executa(tx,
                 QStringLiteral("INSERT INTO GRADE_TAMANHO (GT_CODIGO, GT_CODPRODUTO, GT_COD_FILIAL, GT_TAMANHO, "
                                "GT_CODBARRAS, GT_NUMERO_SERIE, GT_NUMERO_DOC, GT_CODENTRADA, GT_CODFORNECEDOR, "
                                "GT_VENDIDO, GT_NUMERO) VALUES (?, ?, ?, ?, ?, '0', '0', 0, 0, 'NAO', ?)"),
                 {codigo, produto, empresa, tamanho, codigoBarras.toString().left(15), numero});
    return codigo;
}

} // namespace

const QStringList &tamanhos()
{
    static const QStringList t{QStringLiteral("P"), QStringLiteral("M"), QStringLiteral("G"), QStringLiteral("GG")};
    return t;
}

bool ehGrade(QSqlDatabase db, int produto)
{
    // A product that does not exist yields an empty text here, so it is treated as not being a
    // grade product.
    return Sql::valor(db, SqlEhGrade, {produto}).toString().trimmed() == QLatin1String("SIM");
}

bool ehGrade(Transaction &tx, int produto)
{
    return Sql::valor(tx, SqlEhGrade, {produto}).toString().trimmed() == QLatin1String("SIM");
}

Contagem contagem(QSqlDatabase db, int produto, int empresa)
{
    QSqlQuery q = Sql::consulta(db, SqlContagem, {empresa, produto});
    return somaContagem(q);
}

Contagem contagem(Transaction &tx, int produto, int empresa)
{
    // Counting through the transaction lets the result include rows that the same transaction has
    // just inserted, changed or deleted; `recontaEstoque` depends on this.
    QSqlQuery q = Sql::executa(tx, SqlContagem, {empresa, produto});
    return somaContagem(q);
}

QList<Unidade> unidades(QSqlDatabase db, int produto, int empresa)
{
    QSqlQuery q = Sql::consulta(db,
                                QStringLiteral("SELECT GT_CODIGO, GT_NUMERO, GT_TAMANHO FROM GRADE_TAMANHO "
                                               "WHERE GT_CODPRODUTO = ? AND GT_COD_FILIAL = ? AND GT_VENDIDO = 'NAO' "
                                               "ORDER BY GT_CODIGO"),
                                {produto, empresa});
    // Pairs each selected column with its field; a column added to the SELECT needs an entry here
    // to reach the struct.
    static const Mapeamento::Coluna<Unidade> colunas[] = {
        {"GT_CODIGO", &Unidade::codigo}, {"GT_NUMERO", &Unidade::numero}, {"GT_TAMANHO", &Unidade::tamanho}};
    return Mapeamento::linhas<Unidade>(colunas, q);
}

Contagem recontaEstoque(Transaction &tx, int produto, int empresa)
{
    // Must run after the change to the units, or the old count would be written back. With 2 P, 1
    // M and 3 GG unsold, the stock quantity becomes 6.
    const Contagem c = contagem(tx, produto, empresa);
    if (Estoque::linha(tx, produto, empresa))
        Estoque::defineQuantidade(tx, produto, empresa, c.total());
    return c;
}

Resultado<int> novaUnidade(Transaction &tx, int produto, int empresa, const QString &numero, const QString &tamanho)
{
    if (!ehGrade(tx, produto))
        return recusa(NaoEhGrade);
    if (const Resultado<> r = confere(numero, tamanho); !r)
        return r.recusa();
    // The code is kept aside because the recount must still run before returning.
    const int codigo = insere(tx, produto, empresa, numero, tamanho);
    recontaEstoque(tx, produto, empresa);
    return codigo;
}

Resultado<> alteraUnidade(Transaction &tx, int codigo, const QString &numero, const QString &tamanho)
{
    if (const Resultado<> r = confere(numero, tamanho); !r)
        return r;
    QSqlQuery q = Sql::executa(
        tx, QStringLiteral("SELECT GT_CODPRODUTO, GT_COD_FILIAL FROM GRADE_TAMANHO WHERE GT_CODIGO = ?"), {codigo});
    if (!q.next())
        return recusa(QStringLiteral("Unidade %1 não encontrada.").arg(codigo));
    // Product and company are taken from the unit's own row, not from the caller, so the recount
    // reaches the stock row this unit belongs to.
    const int produto = q.value(0).toInt();
    const int empresa = q.value(1).toInt();
    if (!ehGrade(tx, produto))
        return recusa(NaoEhGrade);
    Sql::executa(tx, QStringLiteral("UPDATE GRADE_TAMANHO SET GT_NUMERO = ?, GT_TAMANHO = ? WHERE GT_CODIGO = ?"),
                 {numero, tamanho, codigo});
    // Changing a size moves the unit from one count to another and leaves the total alone, but the
    // recount also brings a stock row that had drifted back into line.
    recontaEstoque(tx, produto, empresa);
    return {};
}

// The size comes before the number here, the reverse of `novaUnidade`; both are strings, so the
// compiler does not notice a swap.
Resultado<QList<int>> geraSequencia(Transaction &tx, int produto, int empresa, const QString &tamanho,
                                    int quantidade, const QString &numero)
{
    if (!ehGrade(tx, produto))
        return recusa(NaoEhGrade);
    if (const Resultado<> r = confere(numero, tamanho); !r)
        return r.recusa();
    if (quantidade < 1 || quantidade > MaximoSequencia)
        return recusa(QuantidadeInvalida);
    QList<int> codigos;
    // Every unit gets its own code but the same number. The recount waits until after the loop,
    // since one pass covers all the new rows.
    for (int i = 0; i < quantidade; ++i)
        codigos.append(insere(tx, produto, empresa, numero, tamanho));
    recontaEstoque(tx, produto, empresa);
    return codigos;
}

Resultado<> excluiUnidade(Transaction &tx, int codigo)
{
    QSqlQuery q = Sql::executa(
        tx, QStringLiteral("SELECT GT_CODPRODUTO, GT_COD_FILIAL FROM GRADE_TAMANHO WHERE GT_CODIGO = ?"), {codigo});
    if (!q.next())
        return {}; // already gone
    // Read before the DELETE, because afterwards the row can no longer tell whose stock to
    // recount.
    const int produto = q.value(0).toInt();
    const int empresa = q.value(1).toInt();
    if (!ehGrade(tx, produto))
        return recusa(NaoEhGrade);
    Sql::executa(tx, QStringLiteral("DELETE FROM GRADE_TAMANHO WHERE GT_CODIGO = ?"), {codigo});
    recontaEstoque(tx, produto, empresa);
    return {};
}

QList<LinhaEstoque> estoquesPorEmpresa(QSqlDatabase db, int produto)
{
    // Reads the stored quantities as they are, without recounting any units.
    QSqlQuery q = Sql::consulta(db,
                                QStringLiteral("SELECT EST_CODFILIAL, EST_CODIGO_PRO, EST_DATA_ALTERACAO, EST_QUANTIDADE "
                                               "FROM ESTOQUE WHERE EST_CODIGO_PRO = ? ORDER BY EST_CODFILIAL"),
                                {produto});
    static const Mapeamento::Coluna<LinhaEstoque> colunas[] = {
        {"EST_CODFILIAL", &LinhaEstoque::empresa},
        {"EST_CODIGO_PRO", &LinhaEstoque::produto},
        {"EST_DATA_ALTERACAO", &LinhaEstoque::alteracao},
        {"EST_QUANTIDADE", &LinhaEstoque::quantidade},
    };
    return Mapeamento::linhas<LinhaEstoque>(colunas, q);
}

} // namespace GradeProduto
