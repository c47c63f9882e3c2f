/*
 * Reads and stores the data kept around a client: the eye prescription in OPTOMETRIA, the further
 * columns of CLIENTE, the credit position, and the lists of sales and deleted orders. Each of the
 * two editable pages has one column list, used both to build its SELECT and to check the keys
 * handed back for saving. Writes run in the caller's transaction, which the caller commits.
 * Refusals come back as a Recusa, and the two Sql... functions only return text with one
 * parameter, the client's code.
 */
#include "registers/clients/logic/HistoricoCliente.h"

#include "core/Mapeamento.h"
#include "core/Sql.h"
#include "core/ZelkLib.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace HistoricoCliente {

namespace {
// Combines 2 eyes, 2 distances and 6 measures into 24 column names, from "OD_LON_DIOP_ESF" to
// "OE_PER_DNP". The parts must match the table's column names exactly.
QStringList medidas()
{
    QStringList r;
    for (const char *olho : {"OD", "OE"})
        for (const char *distancia : {"LON", "PER"})
            for (const char *medida : {"DIOP_ESF", "DIOP_CIL", "EIXO", "PRISMA", "BASE", "DNP"})
                r << QStringLiteral("%1_%2_%3").arg(QLatin1String(olho), QLatin1String(distancia),
                                                    QLatin1String(medida));
    return r;
}

// An empty map means there is no such row; a row with empty columns still yields every key, with
// null values. `colunas` goes into the statement as it is, so only the fixed lists may be passed.
QVariantMap leColunas(QSqlDatabase db, const QString &tabela, const QString &chave, const QStringList &colunas,
                      int codigo)
{
    QSqlQuery q = Sql::consulta(db,
                                QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                    .arg(colunas.join(QStringLiteral(", ")), Sql::nome(tabela), Sql::nome(chave)),
                                {codigo});
    QVariantMap r;
    if (!q.next())
        return r;
    // Values are taken by position, which holds because the SELECT was joined from the same list
    // in the same order.
    for (int i = 0; i < colunas.size(); ++i)
        r.insert(colunas.at(i), q.value(i));
    return r;
}

// The pages have always shown what stops a save as an error.
Recusa recusa(const QString &mensagem)
{
    return Recusa{mensagem, QString(), Dialogs::Kind::Error};
}

// The keys of `valores` become part of the SQL text, so each must be in the fixed list. The
// comparison is case-sensitive and stops at the first unknown key.
Resultado<> confereColunas(const QVariantMap &valores, const QStringList &permitidas)
{
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        if (!permitidas.contains(it.key()))
            return recusa(QStringLiteral("Coluna desconhecida: %1").arg(it.key()));
    return {};
}
} // namespace

// Adding a name here makes the column both read and writable. CODIGO is left out, so `valores`
// cannot replace the client's key.
const QStringList &ColunasOptometria()
{
    static const QStringList c = medidas()
                                 + QStringList{"DP1", "DP2", "ALT_PELIC", "OBS", "DATA", "NOMETECNICO", "DOCUMENTO",
                                               "DATA_CAD", "DATA_ENTREGA", "HORA_ENTREGA", "LENTE", "COR", "VALOR",
                                               "ENTRADA", "ENTRADAPREVISTA", "PLANOPAGT"};
    return c;
}

QVariantMap LeOptometria(QSqlDatabase db, int cliente)
{
    return leColunas(db, QStringLiteral("OPTOMETRIA"), QStringLiteral("CODIGO"), ColunasOptometria(), cliente);
}

// The names are checked before anything is written. Columns absent from `valores` keep what an
// existing row holds, while a null value present in it is written as null.
Resultado<> GravaOptometria(Transaction &tx, int cliente, const QVariantMap &valores)
{
    if (Resultado<> r = confereColunas(valores, ColunasOptometria()); !r)
        return r;
    // One statement whether the row is there or not: the first print of an
    // empty prescription creates it keyed by the client's code.
    QStringList colunas{QStringLiteral("CODIGO")};
    QStringList marcas{QStringLiteral("?")};
    QVariantList binds{cliente};
    for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
        colunas << Sql::nome(it.key());
        marcas << QStringLiteral("?");
        binds << it.value();
    }
    // MATCHING (CODIGO) makes the client's code decide between update and insert. With only OBS
    // given, the columns are CODIGO and OBS with two parameters; with nothing given, CODIGO alone.
    Sql::executa(tx,
                 QStringLiteral("UPDATE OR INSERT INTO OPTOMETRIA (%1) VALUES (%2) MATCHING (CODIGO)")
                     .arg(colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
                 binds);
    return {};
}

// The names go into the SQL as written, so spellings such as "BAIROCONJUGE" and "ADMISAOCONJUGE"
// have to stay as they are in the table.
const QStringList &ColunasOutrosDados()
{
    static const QStringList c = {
        "LOCALNASC",     "PAI",          "MAE",          "EMPRESATRAB",   "EMPADMISSAO",  "EMPENDERECO",
        "EMPBAIRRO",     "EMPCIDADE",    "EMPUF",        "EMPTELEFONE",   "RENDA",        "CTPS",
        "CARGO",         "CREDITO",      "NOMCONJUGE",   "NASCONJUGE",    "CPFCONJUGE",   "RGCONJUGE",
        "PAICONJUGE",    "MAECONJUGE",   "EMPCONJUGE",   "ADMISAOCONJUGE", "ENDCONJUGE",  "BAIROCONJUGE",
        "TELCONJUGE",    "RENDACONJUGE", "CIDADECONJUGE", "UFCONJUGE",    "CTPSCONJUGE",  "CARGOCONJUGE",
        "AVALISTA",      "CPFAVALISTA",  "RGAVALISTA",   "RENDAVALISTA",  "ENDAVALISTA",  "FONEAVALISTA",
        "REFCOMERCIO1",  "REFCOMERCIO2", "REFCOMERCIO3", "REFCOMERCIO4",  "CB_ENDERECO",  "CB_BAIRRO",
        "CB_CIDADE",     "CB_CEP",       "CB_UF",        "CB_TURNO",      "CB_HORA",      "CB_LOCALCOBRANCA",
        "CB_COMPLEMENTO"};
    return c;
}

QVariantMap LeOutrosDados(QSqlDatabase db, int cliente)
{
    return leColunas(db, QStringLiteral("CLIENTE"), QStringLiteral("COD_CLI"), ColunasOutrosDados(), cliente);
}

// Unlike GravaOptometria this only updates: a client that is not there is refused and never
// created.
Resultado<> GravaOutrosDados(Transaction &tx, int cliente, const QVariantMap &valores)
{
    if (Resultado<> r = confereColunas(valores, ColunasOutrosDados()); !r)
        return r;
    // Without columns the statement would read "SET WHERE", which is not valid SQL.
    if (valores.isEmpty())
        return {};
    QStringList sets;
    QVariantList binds;
    for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
        sets << Sql::nome(it.key()) + QStringLiteral(" = ?");
        binds << it.value();
    }
    // The code is bound last because its question mark stands after those of the SET list.
    binds << cliente;
    QSqlQuery q = Sql::executa(
        tx, QStringLiteral("UPDATE CLIENTE SET %1 WHERE COD_CLI = ?").arg(sets.join(QStringLiteral(", "))), binds);
    if (q.numRowsAffected() == 0)
        return recusa(QStringLiteral("Cliente não encontrado!"));
    return {};
}

// A text without any digit, such as an empty mask, counts as not filled and is accepted. Anything
// else must pass the check digits.
bool CPFAceito(const QString &texto)
{
    const QString d = SoNumeros(texto);
    return d.isEmpty() || ValidaCPFCNPJ(d);
}

// A limit of 500 with unpaid instalments of 120 and 80 gives debito 200 and saldo 300; a debt
// above the limit makes saldo negative. Without unpaid instalments debito stays unset and counts
// as 0 in the balance.
Credito CreditoCliente(QSqlDatabase db, int cliente)
{
    Credito c;
    const QVariant limite = Sql::valor(db, QStringLiteral("SELECT CREDITO FROM CLIENTE WHERE COD_CLI = ?"), {cliente});
    c.limite = limite.isNull() ? 0 : limite.toDouble();
    // SUM over no rows returns null, which is how "no debt" is told apart. The inner joins count
    // only instalments whose sale exists and has its type in TIPOVENDA.
    const QVariant debito =
        Sql::valor(db,
                   QStringLiteral("SELECT SUM(C.VALOR_DEVI) FROM ORCAMENTO O "
                                  "JOIN CARNE C ON C.COD_CARNE = O.CODORCAMENTO "
                                  "JOIN TIPOVENDA V ON V.NUMERO = O.CODVENDA "
                                  "WHERE O.CODCLIENTE = ? AND C.SITUACAO = 'Nao Paga'"),
                   {cliente});
    if (!debito.isNull())
        c.debito = debito.toDouble();
    c.saldo = c.limite - c.debito.value_or(0);
    return c;
}

namespace {
// Both tables are read with the same columns, so the two lists have the same shape. An initial
// value of 100 with 20 paid down, 5 discount and 3 interest gives 100 - 20 - 5 + 3 = 78; without
// COALESCE one null part would make the whole total null.
QString sqlDocumentos(const char *tabela)
{
    return QStringLiteral("SELECT CODORCAMENTO, CODDOCUMENTO, CODVENDA, DATA, CODVENDEDOR, "
                          "COALESCE(VALORINICIAL, 0) - COALESCE(ENTRADA, 0) - COALESCE(DESCONTO, 0) "
                          "+ COALESCE(JUROS, 0) AS VALORTOTAL "
                          "FROM %1 WHERE CODCLIENTE = ? ORDER BY CODORCAMENTO")
        .arg(QLatin1String(tabela));
}
} // namespace

QString SqlCompras()
{
    return sqlDocumentos("ORCAMENTO");
}

QString SqlPedidosDeletados()
{
    return sqlDocumentos("ORCAMENTO_DELETADO");
}

// The order row goes first because its count tells whether the order is still there; the items are
// touched only after that.
Resultado<> ExcluiPedidoDeletado(Transaction &tx, const QString &codigo)
{
    QSqlQuery q = Sql::executa(tx, QStringLiteral("DELETE FROM ORCAMENTO_DELETADO WHERE CODORCAMENTO = ?"), {codigo});
    if (q.numRowsAffected() == 0)
        return recusa(QStringLiteral("O pedido %1 não está mais entre os deletados.").arg(codigo));
    Sql::executa(tx, QStringLiteral("DELETE FROM ITENS_DELETADO WHERE COD_ITE_OR = ?"), {codigo});
    return {};
}

// Looks up the fixed row with code 4; when it is missing the result is empty, which the caller has
// to handle.
std::optional<EspecieConta> EspecieContaCliente(QSqlDatabase db)
{
    QSqlQuery q = Sql::consulta(
        db, QStringLiteral("SELECT EC_CODIGO, EC_COD_TIPO_CONTA, EC_VINCULACAO FROM ESPECIE_CONTA WHERE EC_CODIGO = 4"));
    if (!q.next())
        return std::nullopt;
    static const Mapeamento::Coluna<EspecieConta> colunas[] = {
        {"EC_CODIGO", &EspecieConta::codigo},
        {"EC_COD_TIPO_CONTA", &EspecieConta::tipoConta},
        {"EC_VINCULACAO", &EspecieConta::vinculacao},
    };
    EspecieConta e = Mapeamento::daLinha<EspecieConta>(colunas, q);
    // Outer blanks are dropped so that the value can be compared as plain text.
    e.vinculacao = e.vinculacao.trimmed();
    return e;
}

} // namespace HistoricoCliente
