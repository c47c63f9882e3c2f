/*
 * Reads the rows a sale depends on, such as its transaction, payment plan, client and products,
 * and turns them into structs. Several readers come in pairs, one inside the caller's Transaction
 * and one on a plain connection, and both share a template or helper so that they fill the same
 * fields. Fields that need their own conversion, or their blanks, are set by hand after the
 * mapping. A struct whose row is not found comes back as an empty optional, and the yes-or-no
 * functions test only whether a row exists. Nothing is written to the database here.
 */
#include "sales/document/logic/TabelasVenda.h"

#include "core/Mapeamento.h"
#include "core/Sql.h"
#include "core/Transaction.h"

#include <QSqlQuery>
#include <QStringList>
#include <algorithm>

namespace Venda {
namespace {

// The type of the first argument picks the overload, which lets one template below serve both a
// transaction and a connection.
QSqlQuery roda(Transaction &tx, const QString &sql, const QVariantList &valores)
{
    return Sql::executa(tx, sql, valores);
}

QSqlQuery roda(QSqlDatabase db, const QString &sql, const QVariantList &valores)
{
    return Sql::consulta(std::move(db), sql, valores);
}

// Columns are matched by name, so a field added here also needs its column in the select list of
// SqlTransacao. The other tables and their queries go together in the same way.
const Mapeamento::Coluna<Transacao> CamposTransacao[] = {
    {"CODIGO", &Transacao::codigo},
    {"DESCRICAO", &Transacao::descricao},
    {"TIPO_NOTA", &Transacao::sigla},
    {"ESTOQUE", &Transacao::estoque},
    {"EMITENTE", &Transacao::emitente},
    {"PRECO", &Transacao::preco},
    {"QTD_ITENS", &Transacao::qtdItens},
    {"FORMAPAGAMENTO", &Transacao::formaPagamento},
    {"DOC_CFOP", &Transacao::docCfop},
    {"FISCAL", &Transacao::fiscal},
};

const QString SqlTransacao = QStringLiteral(
    "SELECT CODIGO, DESCRICAO, TIPO_NOTA, ESTOQUE, EMITENTE, PRECO, QTD_ITENS, FORMAPAGAMENTO, DOC_CFOP, FISCAL "
    "FROM TIPODOCUMENTO WHERE CODIGO = ?");

template <class C>
std::optional<Transacao> transacao(C &&c, int codigo)
{
    QSqlQuery q = roda(c, SqlTransacao, {codigo});
    if (!q.next())
        return std::nullopt;
    return Mapeamento::daLinhaAparada<Transacao>(CamposTransacao, q);
}

// ENVIA_CAIXA, FATOR and PLANO_DUPLICATA are selected but not mapped, because plano() converts
// them itself.
const Mapeamento::Coluna<Plano> CamposPlano[] = {
    {"NUMERO", &Plano::numero},
    {"DESCRICAO", &Plano::descricao},
    {"COD_FINALIZADORA", &Plano::codFinalizadora},
    {"COD_ESPECIFICACAO", &Plano::codEspecificacao},
    {"PLANO_PARCELA", &Plano::planoParcela},
    {"DIA_VENCIMENTO1", &Plano::diaVencimento1},
};

// Only a capital S means yes; a null, an empty text or a small s means no.
bool marcaDoPlano(const QSqlQuery &q, const QString &coluna)
{
    return q.value(coluna).toString().trimmed() == QLatin1String("S");
}

const QString SqlPlano = QStringLiteral(
    "SELECT NUMERO, DESCRICAO, ENVIA_CAIXA, FATOR, COD_FINALIZADORA, COD_ESPECIFICACAO, PLANO_PARCELA, "
    "DIA_VENCIMENTO1, PLANO_DUPLICATA FROM TIPOVENDA WHERE NUMERO = ?");

template <class C>
std::optional<Plano> plano(C &&c, int numero)
{
    QSqlQuery q = roda(c, SqlPlano, {numero});
    if (!q.next())
        return std::nullopt;
    Plano p = Mapeamento::daLinhaAparada<Plano>(CamposPlano, q);
    p.enviaCaixa = marcaDoPlano(q, QStringLiteral("ENVIA_CAIXA"));
    // A null would convert to 0 and bring every price down to 0 in precoLinha; 1.0 leaves the
    // basis price unchanged.
    const QVariant fator = q.value(QStringLiteral("FATOR"));
    p.fator = fator.isNull() ? 1.0 : fator.toDouble();
    p.planoDuplicata = marcaDoPlano(q, QStringLiteral("PLANO_DUPLICATA"));
    return p;
}

// IDENTIDADE is left out on purpose and read raw in cliente(), since semInscricaoEstadual looks at
// its first six characters, blanks included.
const Mapeamento::Coluna<Cliente> CamposCliente[] = {
    {"COD_CLI", &Cliente::codigo},
    {"NOME_CLI", &Cliente::nome},
    {"UF", &Cliente::uf},
    {"TIPO_CLIENTE", &Cliente::tipo},
    {"CIDADE", &Cliente::cidade},
};

const QString SqlCliente =
    QStringLiteral("SELECT COD_CLI, NOME_CLI, UF, TIPO_CLIENTE, IDENTIDADE, CIDADE FROM CLIENTE WHERE COD_CLI = ?");

template <class C>
std::optional<Cliente> cliente(C &&c, int codigo)
{
    QSqlQuery q = roda(c, SqlCliente, {codigo});
    if (!q.next())
        return std::nullopt;
    Cliente cl = Mapeamento::daLinhaAparada<Cliente>(CamposCliente, q);
    cl.identidade = q.value(QStringLiteral("IDENTIDADE")).toString(); // its blanks matter (no registration)
    return cl;
}

// CODBARRAS is the bar code, while CODBARRA, one letter shorter, fills tipoTributo. COMIISAO must
// stay spelled as in the select list. DESCRICAO is missing here because produto() reads it
// untrimmed.
const Mapeamento::Coluna<Produto> CamposProduto[] = {
    {"CODPRODUTO", &Produto::codigo},
    {"CODBARRAS", &Produto::codBarras},
    {"UNIDADE", &Produto::unidade},
    {"SERIE", &Produto::serie},
    {"IPI", &Produto::ipi},
    {"ALIQUOTA", &Produto::aliquota},
    {"CLAS_FISCAL", &Produto::clasFiscal},
    {"SIT_TRIBUTARIA", &Produto::sitTributaria},
    {"CODBARRA", &Produto::tipoTributo},
    {"PRECOCOMPRA", &Produto::precoCompra},
    {"PRECOCUSTO", &Produto::precoCusto},
    {"PRECOVENDA", &Produto::precoVenda},
    {"PRECOATACADO", &Produto::precoAtacado},
    {"COMIISAO", &Produto::comissao},
};

// Shared by the single reads and the batch read, so each of them gives produto() the columns it
// needs. It must stay above SqlProduto, which is built from it: these constants are initialised in
// the order they are written.
const QString ColunasProduto = QStringLiteral(
    "CODPRODUTO, CODBARRAS, DESCRICAO, UNIDADE, SERIE, IPI, ALIQUOTA, CLAS_FISCAL, SIT_TRIBUTARIA, "
    "CODBARRA, PRECOCOMPRA, PRECOCUSTO, PRECOVENDA, PRECOATACADO, COMIISAO");
// %1 takes a column name fixed in this code; the value searched for is always bound to the
// placeholder.
const QString SqlProduto = QStringLiteral("SELECT FIRST 1 ") + ColunasProduto + QStringLiteral(" FROM PRODUTOS WHERE %1 = ?");

// Moves the query forward itself, so it must get one not yet placed on the row wanted. Each call
// uses up one row, and leProdutos relies on that to walk its result.
std::optional<Produto> produto(QSqlQuery &q)
{
    if (!q.next())
        return std::nullopt;
    Produto p = Mapeamento::daLinhaAparada<Produto>(CamposProduto, q);
    p.descricao = q.value(QStringLiteral("DESCRICAO")).toString(); // as stored
    return p;
}

} // namespace

Parametros leParametros(const QVariantMap &v)
{
    // A key missing from the map gives an invalid QVariant, which converts to 0 or an empty text,
    // so absent settings end up as 0, empty or false.
    Parametros p;
    p.transacaoPadrao = v.value(QStringLiteral("CONT")).toInt();
    // The number is cut to an integer before the test, so 3.7 gives plan 3, while 0.5, 0 and a
    // missing value give plan 1.
    const int plano = int(v.value(QStringLiteral("TAXAINSC")).toDouble());
    p.planoPadrao = plano != 0 ? plano : 1;
    p.numCaixa = v.value(QStringLiteral("R1_NUM_CAIXA")).toString().trimmed();
    p.taxaJuros = v.value(QStringLiteral("TAXA_JUROS")).toDouble();
    p.tipoEstabelecimento = v.value(QStringLiteral("TIPO_ESTABELECIMENTO")).toString().trimmed();
    p.ufEmpresa = v.value(QStringLiteral("CIDADE")).toString().trimmed();
    // Text that is not a whole number gives 0, as does an empty one.
    p.processo = v.value(QStringLiteral("INDICE")).toString().trimmed().toInt();
    // The sense is reversed: NAO turns the check on, and any other value, or none, leaves it off.
    p.confereEstoque = v.value(QStringLiteral("ESTOQUEN")).toString().trimmed() == QLatin1String("NAO");
    p.transacaoBaixa = v.value(QStringLiteral("NUMPROVAS")).toString().trimmed().toInt();
    p.modoDesconto = v.value(QStringLiteral("NAOIMPRIMIR")).toString().trimmed();
    p.codigoBarraCompleto = v.value(QStringLiteral("CODIGOBARRA")).toString().trimmed() == QLatin1String("SIM");
    p.corVenda = v.value(QStringLiteral("COR_VENDA")).toString().trimmed() == QLatin1String("SIM");
    p.limiteDesconto = int(v.value(QStringLiteral("VALORDESCONTO")).toDouble());
    return p;
}

std::optional<Transacao> leTransacao(Transaction &tx, int codigo) { return transacao(tx, codigo); }
std::optional<Transacao> leTransacao(QSqlDatabase db, int codigo) { return transacao(db, codigo); }
std::optional<Plano> lePlano(Transaction &tx, int numero) { return plano(tx, numero); }
std::optional<Plano> lePlano(QSqlDatabase db, int numero) { return plano(db, numero); }

bool cfopDoTipo(QSqlDatabase db, const QString &cfop, const QString &tipo)
{
    // Selecting the constant 1 makes the answer depend on the presence of a row and not on what a
    // column holds. The existence tests further down work the same way.
    return Sql::valor(db, QStringLiteral("SELECT 1 FROM CFOP WHERE CFO_CODI = ? AND CFO_TIPO = ?"), {cfop, tipo})
        .isValid();
}

QString descricaoCfop(QSqlDatabase db, const QString &cfop)
{
    // An unknown CFOP gives an empty text, the same as one stored without a description.
    return Sql::valor(db, QStringLiteral("SELECT CFO_DESC FROM CFOP WHERE CFO_CODI = ?"), {cfop}).toString().trimmed();
}
std::optional<Cliente> leCliente(Transaction &tx, int codigo) { return cliente(tx, codigo); }
std::optional<Cliente> leCliente(QSqlDatabase db, int codigo) { return cliente(db, codigo); }

std::optional<Produto> leProduto(Transaction &tx, int codigo)
{
    QSqlQuery q = Sql::executa(tx, SqlProduto.arg(QStringLiteral("CODPRODUTO")), {codigo});
    return produto(q);
}

std::optional<Produto> leProduto(QSqlDatabase db, int codigo)
{
    QSqlQuery q = Sql::consulta(db, SqlProduto.arg(QStringLiteral("CODPRODUTO")), {codigo});
    return produto(q);
}

// The result holds one entry for each distinct code found. A code without a product has no entry,
// so the caller must check before using it. An empty list runs no query and gives an empty hash.
QHash<int, Produto> leProdutos(Transaction &tx, const QList<int> &codigos)
{
    QList<int> unicos = codigos;
    // std::unique removes only neighbouring duplicates, so the list is sorted first.
    std::sort(unicos.begin(), unicos.end());
    unicos.erase(std::unique(unicos.begin(), unicos.end()), unicos.end());
    QHash<int, Produto> r;
    // Limits the length of each IN list: 250 distinct codes run as three queries of 100, 100 and
    // 50.
    constexpr int Lote = 100;
    for (qsizetype i = 0; i < unicos.size(); i += Lote) {
        const QList<int> lote = unicos.mid(i, Lote);
        QVariantList valores;
        for (int c : lote)
            valores << c;
        // One placeholder for each code of this batch, since the last batch may be shorter and the
        // count must match the bound values.
        QSqlQuery q = Sql::executa(tx,
                                   QStringLiteral("SELECT %1 FROM PRODUTOS WHERE CODPRODUTO IN (%2)")
                                       .arg(ColunasProduto, QStringList(lote.size(), QStringLiteral("?")).join(',')),
                                   valores);
        while (std::optional<Produto> p = produto(q))
            r.insert(p->codigo, *p);
    }
    return r;
}

std::optional<Produto> leProdutoPorCodBarras(QSqlDatabase db, const QString &codBarras)
{
    // FIRST 1 holds the result to one product even when several share the bar code. The text is
    // passed on untrimmed.
    QSqlQuery q = Sql::consulta(db, SqlProduto.arg(QStringLiteral("CODBARRAS")), {codBarras});
    return produto(q);
}

namespace {

const Mapeamento::Coluna<TipoTributo> CamposTipoTributo[] = {
    {"TT_CFOP_NF", &TipoTributo::cfopNf},
    {"TT_COD_NF", &TipoTributo::codNf},
};

} // namespace

std::optional<TipoTributo> leTipoTributo(QSqlDatabase db, const QString &codigoAuto)
{
    // A product without a tax type is answered without a query. No type is not the same as a type
    // with empty fields: codigosLinha gives 5102 and 000 only when it gets neither value.
    if (codigoAuto.trimmed().isEmpty())
        return std::nullopt;
    QSqlQuery q = Sql::consulta(
        db, QStringLiteral("SELECT FIRST 1 TT_CFOP_NF, TT_COD_NF FROM TIPO_TRIBUTO WHERE TT_CODIGO_AUTO = ?"),
        {codigoAuto.trimmed()});
    if (!q.next())
        return std::nullopt;
    return Mapeamento::daLinhaAparada<TipoTributo>(CamposTipoTributo, q);
}

bool vendedorExiste(Transaction &tx, int codigo)
{
    return Sql::valor(tx, QStringLiteral("SELECT 1 FROM FUNCIONARIOS WHERE CODIGO = ?"), {codigo}).isValid();
}

bool clienteInadimplente(Transaction &tx, int codigo)
{
    // One row is enough to restrict the client, however many there are.
    return Sql::valor(tx, QStringLiteral("SELECT FIRST 1 1 FROM INADIPLENTES WHERE CODCLIENTE = ?"), {codigo}).isValid();
}

bool temParcelas(Transaction &tx, int codOrcamento)
{
    // COD_CARNE is compared with the key of the sale document, so a single instalment row gives
    // true.
    return Sql::valor(tx, QStringLiteral("SELECT FIRST 1 1 FROM CARNE WHERE COD_CARNE = ?"), {codOrcamento}).isValid();
}

} // namespace Venda
