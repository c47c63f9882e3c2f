/*
 * Builds the queries behind one product's movement at one company between two dates, and totals
 * that movement. The FROM and WHERE parts are shared constants, so the listings from saidas and
 * entradas and the sums in movimento read the same tables with the same four parameters. The
 * listings go back as SQL text plus values for the caller to run, while movimento runs its sums at
 * once on the database it is given.
 */
#include "pos/logic/MovimentoProdutoPdv.h"

#include "core/Sql.h"

#include <QSqlQuery>

namespace MovimentoProdutoPdv {
namespace {

// The placeholders are bound by position: product, company, first day, last day. CLIENTE is
// left-joined so that a sale without a customer row stays in, while a sale without a matching
// document type drops out.
const QString DeSaidas = QStringLiteral(
    " FROM ITENS I JOIN ORCAMENTO O ON O.CODORCAMENTO = I.COD_ITE_OR"
    " JOIN TIPODOCUMENTO TD ON TD.CODIGO = O.CODDOCUMENTO"
    " LEFT JOIN CLIENTE CL ON CL.COD_CLI = O.CODCLIENTE"
    " WHERE I.COD_ITEM = ? AND O.CODEMPRESA = ? AND O.IMPRESSAO = 'NF' AND O.DATA BETWEEN ? AND ?");

const QString DeEntradas = QStringLiteral(
    " FROM ITENS_ENTRADA IE JOIN ENTRADAMERCADORIA EM ON EM.CODENTRADA = IE.COD_ITE_EN"
    " JOIN TIPODOCUMENTO TD ON TD.CODIGO = EM.CODDOCUMENTO"
    " LEFT JOIN TBFORNECEDOR F ON F.CONTROLE = EM.CODFORNCEC"
    " LEFT JOIN TRANSPORTADORA T ON T.CONTROLE = EM.CODTRANSPORT"
    " WHERE IE.COD_ITEM = ? AND EM.CODEMPRESA = ? AND EM.STATUS = 'ENTRADA' AND EM.DATA BETWEEN ? AND ?");

// The exit lines that take stock out.
const QString SaidaQueConta =
    QStringLiteral(" AND TD.ESTOQUE = 'SAIDA' AND COALESCE(O.STATUS, '') <> 'Cancelada'");

} // namespace

// Cancelled sales and documents that take no stock out are listed too, because only movimento adds
// SaidaQueConta; the listed quantities can therefore differ from quantidadeSaida.
ResumoProduto::Consulta saidas(int produto, int empresa, const QDate &inicio, const QDate &fim)
{
    return {QStringLiteral("SELECT O.CODORCAMENTO AS COD_ITE_OR, O.NUM_DOC, O.DATA, CL.NOME_CLI, O.CODCLIENTE, "
                           "O.CODDOCUMENTO, TD.DESCRICAO AS TRANSACAO, TD.ESTOQUE AS ESTOQUE_TRANSACAO, O.STATUS, "
                           "I.CODBARRAS, I.DESCRICAO, I.UNIDADE, I.QUANTIDADE, I.PRECO_UNI, "
                           "I.QUANTIDADE * I.PRECO_UNI AS VALOR_TOTAL")
                + DeSaidas + QStringLiteral(" ORDER BY O.CODORCAMENTO, I.COD_ID"),
            {produto, empresa, inicio, fim}};
}

ResumoProduto::Consulta entradas(int produto, int empresa, const QDate &inicio, const QDate &fim)
{
    return {QStringLiteral("SELECT EM.CODENTRADA, IE.COD_ITE_EN, EM.NUM_DOC, EM.DATA, F.EMPRESA, EM.CFOP, EM.STATUS, "
                           "EM.CODDOCUMENTO, TD.DESCRICAO AS DOC_DESCRICAO, T.EMPRESA AS TRANSPORTADORA, EM.VALORFRETE, "
                           "IE.CODBARRAS, IE.DESCRICAO, IE.UNIDADE, IE.QUANTIDADE, IE.PRECO_UNI, "
                           "IE.QUANTIDADE * IE.PRECO_UNI AS VALOR_TOTAL")
                + DeEntradas + QStringLiteral(" ORDER BY EM.CODENTRADA, IE.COD_ID"),
            {produto, empresa, inicio, fim}};
}

ResumoProduto::Movimento movimento(QSqlDatabase db, int produto, int empresa, const QDate &inicio, const QDate &fim)
{
    ResumoProduto::Movimento m;
    const QVariantList v{produto, empresa, inicio, fim};
    {
        QSqlQuery q = Sql::consulta(
            db, QStringLiteral("SELECT COALESCE(SUM(IE.QUANTIDADE), 0), COALESCE(SUM(IE.QUANTIDADE * IE.PRECO_UNI), 0)")
                    + DeEntradas,
            v);
        // A SUM without GROUP BY gives one row even when no line matches, and COALESCE turns its
        // null into 0.
        if (q.next()) {
            m.quantidadeEntrada = q.value(0).toDouble();
            m.valorEntrada = q.value(1).toDouble();
        }
    }
    {
        QSqlQuery q = Sql::consulta(
            db, QStringLiteral("SELECT COALESCE(SUM(I.QUANTIDADE), 0), COALESCE(SUM(I.QUANTIDADE * I.PRECO_UNI), 0)")
                    + DeSaidas + SaidaQueConta,
            v);
        if (q.next()) {
            m.quantidadeSaida = q.value(0).toDouble();
            m.valorSaida = q.value(1).toDouble();
        }
    }
    {
        QSqlQuery q = Sql::consulta(db,
                                    QStringLiteral("SELECT FIRST 1 EST_QUANTIDADE, EST_DATA_ENTRADA FROM ESTOQUE "
                                                   "WHERE EST_CODIGO_PRO = ? AND EST_CODFILIAL = ? ORDER BY EST_CODIGO"),
                                    {produto, empresa});
        // temEstoque lets the caller tell a product without a stock row from one whose stock is
        // zero.
        if (q.next()) {
            m.temEstoque = true;
            m.estoqueAtual = q.value(0).toDouble();
            m.ultimaEntrada = q.value(1).toDate();
        }
    }
    // Works backwards from the current stock: with 10 now, 4 received and 6 sold in the period,
    // the earlier stock is 10 - 4 + 6 = 12.
    m.estoqueAnterior = m.estoqueAtual - m.quantidadeEntrada + m.quantidadeSaida;
    return m;
}

} // namespace MovimentoProdutoPdv
