/*
 * Builds the queries for one product's movement in a period. The two FROM blocks are shared:
 * saidas and entradas add columns and an order for the grids, while movimento passes the blocks on
 * for the figures, narrowing only the exits. The values are bound by position, so each block must
 * keep its placeholders as product, company, start and end.
 */
#include "pos/products/logic/MovimentoProdutoPdv.h"

namespace MovimentoProdutoPdv {
namespace {

// The left join keeps a sale without a client, its name being null. The aliases are used by the
// column list, the order and the extra filter. BETWEEN takes in both end dates.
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
    // The filter can be appended because the block ends inside its WHERE. COALESCE keeps a sale
    // with a null status in the count, where a bare <> would drop it.
    return ResumoProduto::movimento(db, produto, empresa, inicio, fim, DeEntradas, DeSaidas + SaidaQueConta);
}

} // namespace MovimentoProdutoPdv
