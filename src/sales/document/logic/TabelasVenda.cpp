#include "sales/document/logic/TabelasVenda.h"

#include "core/Sql.h"
#include "core/Transaction.h"

#include <QSqlQuery>
#include <QStringList>
#include <algorithm>

namespace Venda {
namespace {

QSqlQuery roda(Transaction &tx, const QString &sql, const QVariantList &valores)
{
    return Sql::executa(tx, sql, valores);
}

QSqlQuery roda(QSqlDatabase db, const QString &sql, const QVariantList &valores)
{
    return Sql::consulta(std::move(db), sql, valores);
}

QString textoTabela(const QSqlQuery &q, int i)
{
    return q.value(i).toString().trimmed();
}

const QString SqlTransacao = QStringLiteral(
    "SELECT CODIGO, DESCRICAO, TIPO_NOTA, ESTOQUE, EMITENTE, PRECO, QTD_ITENS, FORMAPAGAMENTO, DOC_CFOP, FISCAL "
    "FROM TIPODOCUMENTO WHERE CODIGO = ?");

template <class C>
std::optional<Transacao> transacao(C &&c, int codigo)
{
    QSqlQuery q = roda(c, SqlTransacao, {codigo});
    if (!q.next())
        return std::nullopt;
    Transacao t;
    t.codigo = q.value(0).toInt();
    t.descricao = textoTabela(q, 1);
    t.sigla = textoTabela(q, 2);
    t.estoque = textoTabela(q, 3);
    t.emitente = textoTabela(q, 4);
    t.preco = textoTabela(q, 5);
    t.qtdItens = q.value(6).toInt();
    t.formaPagamento = textoTabela(q, 7);
    t.docCfop = textoTabela(q, 8);
    t.fiscal = textoTabela(q, 9);
    return t;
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
    Plano p;
    p.numero = q.value(0).toInt();
    p.descricao = textoTabela(q, 1);
    p.enviaCaixa = textoTabela(q, 2) == QLatin1String("S");
    p.fator = q.value(3).isNull() ? 1.0 : q.value(3).toDouble();
    p.codFinalizadora = q.value(4).toInt();
    p.codEspecificacao = q.value(5).toInt();
    p.planoParcela = q.value(6).toInt();
    p.diaVencimento1 = q.value(7).toInt();
    p.planoDuplicata = textoTabela(q, 8) == QLatin1String("S");
    return p;
}

const QString SqlCliente =
    QStringLiteral("SELECT COD_CLI, NOME_CLI, UF, TIPO_CLIENTE, IDENTIDADE, CIDADE FROM CLIENTE WHERE COD_CLI = ?");

template <class C>
std::optional<Cliente> cliente(C &&c, int codigo)
{
    QSqlQuery q = roda(c, SqlCliente, {codigo});
    if (!q.next())
        return std::nullopt;
    Cliente cl;
    cl.codigo = q.value(0).toInt();
    cl.nome = textoTabela(q, 1);
    cl.uf = textoTabela(q, 2);
    cl.tipo = textoTabela(q, 3);
    cl.identidade = q.value(4).toString(); // its blanks matter (no registration)
    cl.cidade = textoTabela(q, 5);
    return cl;
}

const QString ColunasProduto = QStringLiteral(
    "CODPRODUTO, CODBARRAS, DESCRICAO, UNIDADE, SERIE, IPI, ALIQUOTA, CLAS_FISCAL, SIT_TRIBUTARIA, "
    "CODBARRA, PRECOCOMPRA, PRECOCUSTO, PRECOVENDA, PRECOATACADO, COMIISAO");
const QString SqlProduto = QStringLiteral("SELECT FIRST 1 ") + ColunasProduto + QStringLiteral(" FROM PRODUTOS WHERE %1 = ?");

std::optional<Produto> produto(QSqlQuery &q)
{
    if (!q.next())
        return std::nullopt;
    Produto p;
    p.codigo = q.value(0).toInt();
    p.codBarras = textoTabela(q, 1);
    p.descricao = q.value(2).toString();
    p.unidade = textoTabela(q, 3);
    p.serie = textoTabela(q, 4);
    p.ipi = textoTabela(q, 5);
    p.aliquota = textoTabela(q, 6);
    p.clasFiscal = textoTabela(q, 7);
    p.sitTributaria = textoTabela(q, 8);
    p.tipoTributo = textoTabela(q, 9);
    p.precoCompra = q.value(10).toDouble();
    p.precoCusto = q.value(11).toDouble();
    p.precoVenda = q.value(12).toDouble();
    p.precoAtacado = q.value(13).toDouble();
    p.comissao = q.value(14).toDouble();
    return p;
}

} // namespace

Parametros leParametros(const QVariantMap &v)
{
    Parametros p;
    p.transacaoPadrao = v.value(QStringLiteral("CONT")).toInt();
    const int plano = int(v.value(QStringLiteral("TAXAINSC")).toDouble());
    p.planoPadrao = plano != 0 ? plano : 1;
    p.numCaixa = v.value(QStringLiteral("R1_NUM_CAIXA")).toString().trimmed();
    p.taxaJuros = v.value(QStringLiteral("TAXA_JUROS")).toDouble();
    p.tipoEstabelecimento = v.value(QStringLiteral("TIPO_ESTABELECIMENTO")).toString().trimmed();
    p.ufEmpresa = v.value(QStringLiteral("CIDADE")).toString().trimmed();
    p.processo = v.value(QStringLiteral("INDICE")).toString().trimmed().toInt();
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
    return Sql::valor(db, QStringLiteral("SELECT 1 FROM CFOP WHERE CFO_CODI = ? AND CFO_TIPO = ?"), {cfop, tipo})
        .isValid();
}

QString descricaoCfop(QSqlDatabase db, const QString &cfop)
{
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

QHash<int, Produto> leProdutos(Transaction &tx, const QList<int> &codigos)
{
    QList<int> unicos = codigos;
    std::sort(unicos.begin(), unicos.end());
    unicos.erase(std::unique(unicos.begin(), unicos.end()), unicos.end());
    QHash<int, Produto> r;
    constexpr int Lote = 100;
    for (qsizetype i = 0; i < unicos.size(); i += Lote) {
        const QList<int> lote = unicos.mid(i, Lote);
        QVariantList valores;
        for (int c : lote)
            valores << c;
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
    QSqlQuery q = Sql::consulta(db, SqlProduto.arg(QStringLiteral("CODBARRAS")), {codBarras});
    return produto(q);
}

std::optional<TipoTributo> leTipoTributo(QSqlDatabase db, const QString &codigoAuto)
{
    if (codigoAuto.trimmed().isEmpty())
        return std::nullopt;
    QSqlQuery q = Sql::consulta(
        db, QStringLiteral("SELECT FIRST 1 TT_CFOP_NF, TT_COD_NF FROM TIPO_TRIBUTO WHERE TT_CODIGO_AUTO = ?"),
        {codigoAuto.trimmed()});
    if (!q.next())
        return std::nullopt;
    return TipoTributo{textoTabela(q, 0), textoTabela(q, 1)};
}

bool vendedorExiste(Transaction &tx, int codigo)
{
    return Sql::valor(tx, QStringLiteral("SELECT 1 FROM FUNCIONARIOS WHERE CODIGO = ?"), {codigo}).isValid();
}

bool clienteInadimplente(Transaction &tx, int codigo)
{
    return Sql::valor(tx, QStringLiteral("SELECT FIRST 1 1 FROM INADIPLENTES WHERE CODCLIENTE = ?"), {codigo}).isValid();
}

bool temParcelas(Transaction &tx, int codOrcamento)
{
    return Sql::valor(tx, QStringLiteral("SELECT FIRST 1 1 FROM CARNE WHERE COD_CARNE = ?"), {codOrcamento}).isValid();
}

} // namespace Venda
