#include "sales/reports/logic/RelatorioVendas.h"

#include "core/Calculos.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/Transaction.h"

namespace RelatorioVendas {

namespace {

// "= ?" with the chosen key, or "IS NULL" when the filter is ticked with
// nothing chosen.
void chaveOuNulo(Condicao &c, const char *coluna, const QVariant &valor)
{
    if (valor.isNull() || valor.toString().isEmpty()) {
        c.sql += QStringLiteral(" AND %1 IS NULL").arg(QLatin1String(coluna));
    } else {
        c.sql += QStringLiteral(" AND %1 = ?").arg(QLatin1String(coluna));
        c.valores << valor;
    }
}

void igual(Condicao &c, const char *coluna, const QVariant &valor)
{
    c.sql += QStringLiteral(" AND %1 = ?").arg(QLatin1String(coluna));
    c.valores << valor;
}

void entrePeriodo(Condicao &c, const char *coluna, const std::pair<QDate, QDate> &periodo)
{
    c.sql += QStringLiteral(" AND %1 BETWEEN ? AND ?").arg(QLatin1String(coluna));
    c.valores << periodo.first << periodo.second;
}

// What the transaction kind chosen asks of the sale documents' IMPRESSAO:
// no entry or "SAIDA" the closed documents ("NF"), "ORCAMEN" quotations
// and pre-sales ("OR"), "NF" the closed ones; "ENTRADA", "TODOS" and any
// other text nothing.
std::optional<QString> impressaoDoTipo(const QString &tipo)
{
    if (tipo.isEmpty() || tipo == QLatin1String("SAIDA") || tipo == QLatin1String("NF"))
        return QStringLiteral("NF");
    if (tipo == QLatin1String("ORCAMEN"))
        return QStringLiteral("OR");
    return std::nullopt;
}

QString sufixoOrdem(Ordem o)
{
    switch (o) {
    case Ordem::Data:
        return QStringLiteral(", O.DATA, O.CODORCAMENTO");
    case Ordem::Nome:
        return QStringLiteral(", CL.NOME_CLI, O.CODORCAMENTO");
    case Ordem::Codigo:
        break;
    }
    return QStringLiteral(", O.CODORCAMENTO");
}

// The columns of a sale document the listings print.
const QString ColunasVenda = QStringLiteral(
    "O.CODORCAMENTO, O.DATA, O.VALORINICIAL, O.DESCONTO, O.ENTRADA, O.JUROS, O.CODCLIENTE, O.CODVENDEDOR, "
    "O.CODDOCUMENTO, O.CODVENDA, O.COD_OPERADORA, O.NUM_DOC, O.NRCUPOM, O.QTDPARCELAS, O.CFOP, O.STATUS, "
    "CL.NOME_CLI, CL.APELIDO");

// The listings' joins: a document shows only when every row it names exists.
const QString JuncaoCliente = QStringLiteral(" FROM ORCAMENTO O JOIN CLIENTE CL ON CL.COD_CLI = O.CODCLIENTE");
const QString JuncaoPlano = QStringLiteral(" JOIN TIPOVENDA TV ON TV.NUMERO = O.CODVENDA");
const QString JuncaoTransacao = QStringLiteral(" JOIN TIPODOCUMENTO TD ON TD.CODIGO = O.CODDOCUMENTO");
const QString JuncaoUsuario = QStringLiteral(" JOIN USUARIO U ON U.CODUSUARIO = O.COD_USUARIO");
const QString JuncaoVendedor = QStringLiteral(" JOIN FUNCIONARIOS FUN ON FUN.CODIGO = O.CODVENDEDOR");

} // namespace

Condicao condicaoVendas(const Filtro &f)
{
    Condicao c;
    if (f.empresa)
        igual(c, "O.CODEMPRESA", *f.empresa);
    if (f.cliente)
        igual(c, "O.CODCLIENTE", *f.cliente);
    if (f.data)
        entrePeriodo(c, "O.DATA", *f.data);
    if (f.vendedor)
        chaveOuNulo(c, "O.CODVENDEDOR", *f.vendedor);
    if (f.cobrador)
        chaveOuNulo(c, "O.COD_COBRADOR", *f.cobrador);
    if (f.codigoVenda)
        igual(c, "O.CODORCAMENTO", *f.codigoVenda);
    if (f.documento)
        igual(c, "O.NUM_DOC", *f.documento);
    if (f.transacao)
        igual(c, "O.CODDOCUMENTO", *f.transacao);
    if (f.plano)
        igual(c, "O.CODVENDA", *f.plano);
    if (f.operadora)
        chaveOuNulo(c, "O.COD_OPERADORA", *f.operadora);
    if (f.usuario)
        igual(c, "O.COD_USUARIO", *f.usuario);
    if (f.status)
        igual(c, "O.STATUS", f.status->isEmpty() ? QStringLiteral("NotaFiscal") : *f.status);
    if (f.vencimento)
        entrePeriodo(c, "O.DTPRIPARCELA", *f.vencimento);
    if (f.tipoNota)
        if (const auto impressao = impressaoDoTipo(*f.tipoNota))
            igual(c, "O.IMPRESSAO", *impressao);
    return c;
}

ResumoProduto::SelecaoCompras selecaoCompras(const Filtro &f, Ordem ordem)
{
    Condicao c;
    if (f.empresa)
        igual(c, "EN.CODEMPRESA", *f.empresa);
    if (f.data)
        entrePeriodo(c, "EN.DATA", *f.data);
    if (f.fornecedor)
        chaveOuNulo(c, "EN.CODFORNCEC", *f.fornecedor);
    if (f.transportadora)
        chaveOuNulo(c, "EN.CODTRANSPORT", *f.transportadora);
    if (f.codigoVenda)
        igual(c, "EN.CODENTRADA", *f.codigoVenda);
    if (f.documento)
        igual(c, "EN.NUM_DOC", *f.documento);
    if (f.tipoNota)
        igual(c, "EN.STATUS", *f.tipoNota);
    if (f.transacao)
        igual(c, "EN.CODDOCUMENTO", *f.transacao);
    if (f.plano)
        igual(c, "EN.CODVENDA", *f.plano);
    ResumoProduto::SelecaoCompras s;
    s.filtro = c.sql;
    s.valores = c.valores;
    s.ordem = ordem == Ordem::Data   ? ResumoProduto::SelecaoCompras::Ordem::Data
              : ordem == Ordem::Nome ? ResumoProduto::SelecaoCompras::Ordem::Fornecedor
                                     : ResumoProduto::SelecaoCompras::Ordem::Codigo;
    return s;
}

bool soQuitadas(Tipo tipo)
{
    return tipo == Tipo::ComissaoSintetica || tipo == Tipo::ComissaoAnalitica || tipo == Tipo::ResumoVendedor
        || tipo == Tipo::MovimentoProduto;
}

bool avisaVazio(Tipo tipo)
{
    return tipo != Tipo::VendasItens && tipo != Tipo::Compras && tipo != Tipo::ComprasItens;
}

Consulta consulta(Tipo tipo, const Filtro &f, Ordem ordem, const QDate &inicio, const QDate &fim)
{
    Condicao c = condicaoVendas(f);
    if (soQuitadas(tipo))
        igual(c, "O.QUITADO", QStringLiteral("S"));
    const QString o = sufixoOrdem(ordem);
    Consulta q;
    switch (tipo) {
    case Tipo::VendasItens:
        // The sales (their code is unique: the order chosen changes nothing)
        // and, apart, the lines of a few of them at a time: the month's sales
        // are sorted, not every line with every sale's columns before the
        // first page shows. A sale without lines comes once.
        q.sql = QStringLiteral("SELECT ") + ColunasVenda
            + QStringLiteral(", TD.DESCRICAO AS TD_DESCRICAO, TV.DESCRICAO AS TV_DESCRICAO, FUN.NOME AS VENDEDOR, "
                             "U.NOME AS USUARIO")
            + JuncaoCliente + JuncaoTransacao + JuncaoPlano + JuncaoVendedor + JuncaoUsuario
            + QStringLiteral(" WHERE 1 = 1") + c.sql + QStringLiteral(" ORDER BY O.CODORCAMENTO");
        q.linhas = QStringLiteral("SELECT I.COD_ITE_OR, I.COD_ITEM, I.COD_ID, I.DESCRICAO AS ITEM_DESCRICAO, I.UNIDADE, "
                                  "I.PRECO_UNI, I.QUANTIDADE, I.CUSTO_UNI FROM ITENS I WHERE I.COD_ITE_OR IN (%1) "
                                  "ORDER BY I.COD_ITE_OR, I.COD_ITEM, I.COD_ID");
        q.grupo = QStringLiteral("CODORCAMENTO");
        break;
    case Tipo::PorPlano:
        q.sql = QStringLiteral("SELECT ") + ColunasVenda
            + QStringLiteral(", TV.DESCRICAO AS TV_DESCRICAO, U.NOME AS USUARIO") + JuncaoCliente + JuncaoPlano
            + JuncaoUsuario + QStringLiteral(" WHERE 1 = 1") + c.sql + QStringLiteral(" ORDER BY O.CODVENDA") + o;
        q.grupo = QStringLiteral("CODVENDA");
        break;
    case Tipo::PorOperadora:
        q.sql = QStringLiteral("SELECT ") + ColunasVenda
            + QStringLiteral(", OC.OC_DESCRICAO, OC.OC_GRAVURA, U.NOME AS USUARIO") + JuncaoCliente + JuncaoPlano
            + QStringLiteral(" JOIN OPERADORA_CARTAO OC ON OC.OC_CODIGO = O.COD_OPERADORA") + JuncaoUsuario
            + QStringLiteral(" WHERE 1 = 1") + c.sql + QStringLiteral(" ORDER BY O.COD_OPERADORA") + o;
        q.grupo = QStringLiteral("COD_OPERADORA");
        break;
    case Tipo::PorTransacao:
    case Tipo::ComissaoAnalitica:
        q.sql = QStringLiteral("SELECT ") + ColunasVenda
            + QStringLiteral(", TD.DESCRICAO AS TD_DESCRICAO, U.NOME AS USUARIO, FUN.NOME AS VENDEDOR, "
                             "FUN.COMISSAO AS PERC_VENDEDOR")
            + JuncaoCliente + JuncaoPlano + JuncaoTransacao + JuncaoUsuario + JuncaoVendedor
            + QStringLiteral(" WHERE 1 = 1") + c.sql
            + (tipo == Tipo::PorTransacao ? QStringLiteral(" ORDER BY O.CODDOCUMENTO") : QStringLiteral(" ORDER BY O.CODVENDEDOR"))
            + o;
        q.grupo = tipo == Tipo::PorTransacao ? QStringLiteral("CODDOCUMENTO") : QStringLiteral("CODVENDEDOR");
        if (tipo == Tipo::ComissaoAnalitica)
            // The same sales summed per seller, each sale's total to the cent
            // as the report prints it (a stored amount reads as its nearest
            // cent), so the sum is exact.
            q.totais = QStringLiteral("SELECT O.CODVENDEDOR, MAX(FUN.COMISSAO) AS PERC_VENDEDOR, "
                                      "SUM(CAST(ROUND(COALESCE(O.VALORINICIAL, 0) * 100, 0) AS BIGINT) "
                                      "- CAST(ROUND(COALESCE(O.DESCONTO, 0) * 100, 0) AS BIGINT)) AS LIQUIDO_CENTAVOS")
                + JuncaoCliente + JuncaoPlano + JuncaoTransacao + JuncaoUsuario + JuncaoVendedor
                + QStringLiteral(" WHERE 1 = 1") + c.sql
                + QStringLiteral(" GROUP BY O.CODVENDEDOR ORDER BY O.CODVENDEDOR");
        break;
    case Tipo::ComissaoSintetica: {
        // One row per seller with the sums of its sold lines (the lines'
        // arithmetic of the commission, unrounded: each total is rounded
        // once, when printed). Only what the totals need is read, and the
        // lines are grouped in the database by the seller's code alone (a
        // small sort key; the seller's name and rate are joined to the ten
        // or so sums afterwards), instead of every line's being sorted and
        // sent. "+ 0" keeps a key from serving as a way in: the sales of the
        // period are read first and their lines through the lines' key
        // (otherwise every line of the table was read, product by product),
        // and the products with their categories are read once, in storage
        // order, and matched to the lines in memory (looking each line's
        // product up by its key read the product pages over and over). The
        // same lines count as before: a line whose product, category or
        // seller is not registered is left out.
        const QString bruto = QStringLiteral("IIF(O.VALORINICIAL > 0, COALESCE(I.PRECO_UNI, 0) * COALESCE(I.QUANTIDADE, 0), 0)");
        const QString fator = QStringLiteral("IIF(O.DESCONTO > 0, 1 - O.DESCONTO / O.VALORINICIAL, 1)");
        q.sql = QStringLiteral("SELECT X.CODVENDEDOR, FUN.NOME AS VENDEDOR, FUN.COMISSAO AS PERC_VENDEDOR, X.BRUTO, "
                               "X.DESCONTO_LINHAS, X.LIQUIDO, X.COMISSAO_CATEGORIA FROM (SELECT O.CODVENDEDOR, "
                               "SUM(%1) AS BRUTO, SUM(%1 - %1 * %2) AS DESCONTO_LINHAS, SUM(%1 * %2) AS LIQUIDO, "
                               "SUM(%1 * %2 * COALESCE(CP.COMISSAO, 0) / 100) AS COMISSAO_CATEGORIA FROM ORCAMENTO O"
                               " JOIN ITENS I ON I.COD_ITE_OR = O.CODORCAMENTO + 0"
                               " JOIN PRODUTOS P ON P.CODPRODUTO + 0 = I.COD_ITEM + 0"
                               " JOIN CATEG_PRODUTO CP ON CP.CTG_PRO_CODIGO + 0 = P.CODCATEGORIA + 0 WHERE 1 = 1")
                    .arg(bruto, fator)
            + c.sql
            + QStringLiteral(" GROUP BY O.CODVENDEDOR) X JOIN FUNCIONARIOS FUN ON FUN.CODIGO = X.CODVENDEDOR "
                             "ORDER BY X.CODVENDEDOR");
        q.grupo = QStringLiteral("CODVENDEDOR");
        break;
    }
    case Tipo::ResumoTransacao:
    case Tipo::ResumoPlano:
    case Tipo::ResumoVendedor: {
        const char *chave = tipo == Tipo::ResumoTransacao ? "TD.CODIGO" : tipo == Tipo::ResumoPlano ? "TV.NUMERO" : "FUN.CODIGO";
        const char *nome = tipo == Tipo::ResumoTransacao ? "TD.DESCRICAO" : tipo == Tipo::ResumoPlano ? "TV.DESCRICAO" : "FUN.NOME";
        const QString juncoes = tipo == Tipo::ResumoVendedor ? JuncaoCliente + JuncaoTransacao + JuncaoUsuario + JuncaoVendedor
                                                             : JuncaoCliente + JuncaoPlano + JuncaoTransacao + JuncaoUsuario;
        q.sql = QStringLiteral("SELECT %1 AS CODIGO, %2 AS DESCRICAO, SUM(O.VALORINICIAL) AS TOTALVENDAS, "
                               "SUM(O.DESCONTO) AS TOTALDESCONTO, SUM(O.ENTRADA) AS TOTALENTRADAS, "
                               "COUNT(O.CODORCAMENTO) AS TOTAL_VENDAS")
                    .arg(QLatin1String(chave), QLatin1String(nome))
            + juncoes + QStringLiteral(" WHERE 1 = 1") + c.sql
            + QStringLiteral(" GROUP BY %1, %2 ORDER BY %1, %2").arg(QLatin1String(nome), QLatin1String(chave));
        break;
    }
    case Tipo::MovimentoProduto:
        q.sql = QStringLiteral("SELECT I.COD_ITEM, P.DESCRICAO, P.CODFORNECEDOR, P.UNIDADE, P.LOCALIZACAO, P.LARGURA, "
                               "SUM(I.QUANTIDADE) AS TOTALVENDAS, SUM(I.QUANTIDADE * I.CUSTO_UNI) AS TOTALDESCONTO, "
                               "SUM(I.QUANTIDADE * I.PRECO_UNI) AS TOTALENTRADAS, COUNT(O.CODORCAMENTO) AS TOTAL_VENDAS "
                               "FROM ORCAMENTO O JOIN ITENS I ON I.COD_ITE_OR = O.CODORCAMENTO + 0 "
                               "JOIN PRODUTOS P ON P.CODPRODUTO = I.COD_ITEM WHERE O.DATA BETWEEN ? AND ?")
            + c.sql
            + QStringLiteral(" GROUP BY I.COD_ITEM, P.DESCRICAO, P.CODFORNECEDOR, P.UNIDADE, P.LOCALIZACAO, P.LARGURA "
                             "ORDER BY I.COD_ITEM");
        c.valores.prepend(fim);
        c.valores.prepend(inicio);
        break;
    case Tipo::Compras:
    case Tipo::ComprasItens:
        // A guard: the screen lists purchases through selecaoCompras.
        throw DbError(QStringLiteral("As compras são listadas pelo relatório de compras."));
    }
    q.valores = c.valores;
    return q;
}

// ---------------------------------------------------------------- line arithmetic

namespace {
// A stored line as a message names it when its amount cannot be worked out.
QString textoLinha(double quantidade, double preco)
{
    return QStringLiteral("Quantidade %1 x preço %2").arg(QString::number(quantidade), QString::number(preco));
}
} // namespace

LinhaVendida linhaVendida(double valorInicial, double descontoVenda, double quantidade, double preco)
{
    LinhaVendida l;
    if (!(valorInicial > 0))
        return l;
    const auto arred = Dinheiro::Arredonda::MeioParaLonge;
    l.bruto = Dinheiro::doCalculo(Calculos::TotalLinha(quantidade, preco), textoLinha(quantidade, preco));
    l.liquido = l.bruto;
    if (descontoVenda > 0)
        l.liquido = Dinheiro::doCalculo(l.bruto.vezes(1.0 - descontoVenda / valorInicial, arred),
                                        QStringLiteral("Desconto de %1 sobre %2").arg(QString::number(descontoVenda),
                                                                                       QString::number(valorInicial)));
    l.desconto = l.bruto - l.liquido;
    return l;
}

Dinheiro lucroDaLinha(double valorInicial, double descontoVenda, double quantidade, double preco, double custo)
{
    const auto arred = Dinheiro::Arredonda::MeioParaLonge;
    // Without a positive sale value there is no discount to spread: the
    // line's own value counts.
    LinhaVendida l = linhaVendida(valorInicial, descontoVenda, quantidade, preco);
    if (!(valorInicial > 0))
        l.liquido = Dinheiro::doCalculo(Calculos::TotalLinha(quantidade, preco), textoLinha(quantidade, preco));
    return l.liquido - Dinheiro::doCalculo(Dinheiro::deReais(quantidade * custo, arred), textoLinha(quantidade, custo));
}

Dinheiro comissao(const LinhaVendida &linha, double percentual)
{
    return Dinheiro::doCalculo(linha.liquido.porcento(percentual, Dinheiro::Arredonda::MeioParaLonge),
                               QStringLiteral("Comissão de %1 % sobre %2").arg(QString::number(percentual),
                                                                               linha.liquido.texto()));
}

Dinheiro comissaoDoVendedor(Dinheiro liquido, double percentual)
{
    // Multiplied before it is divided: a whole-cent amount times a rate of
    // few decimals is exact, so a half cent is seen as one.
    return Dinheiro::doCalculo(Dinheiro::deCentavos(double(liquido.centavos()) * percentual / 100.0,
                                                    Dinheiro::Arredonda::MeioParaLonge),
                               QStringLiteral("Comissão de %1 % sobre %2").arg(QString::number(percentual),
                                                                               liquido.texto()));
}

BaseComissao baseComissao(const QString &nfeNumero)
{
    const QString v = nfeNumero.trimmed();
    if (v == QLatin1String("N"))
        return BaseComissao::Vendedor;
    if (v == QLatin1String("S"))
        return BaseComissao::Categoria;
    return BaseComissao::Nenhuma;
}

BaseComissao baseComissaoDaEmpresa(QSqlDatabase db)
{
    return baseComissao(Sql::valor(db, QStringLiteral("SELECT NFENUMERO FROM EMPRESA WHERE CODEMPRESA = ?"),
                                   {sessao().EditCoEmpresa.toInt()})
                            .toString());
}

// ---------------------------------------------------------------- deleted orders

ResumoProduto::Consulta pedidosExcluidos(int cliente)
{
    return {QStringLiteral("SELECT O.CODORCAMENTO, O.DATA, O.VALORINICIAL, O.DESCONTO, O.ENTRADA, O.JUROS, O.NUM_DOC, "
                           "O.DTPRIPARCELA, CL.NOME_CLI, CL.RUA, CL.BAIRRO, CL.CIDADE, CL.UF, CL.CEP, CL.TELEFONE1, "
                           "CL.CPF, CL.IDENTIDADE, TD.DESCRICAO AS TD_DESCRICAO, I.COD_ITEM, I.CODBARRAS, "
                           "I.DESCRICAO AS ITEM_DESCRICAO, I.UNIDADE, I.QUANTIDADE, I.PRECO_UNI, I.N_SERIE "
                           "FROM ORCAMENTO_DELETADO O JOIN CLIENTE CL ON CL.COD_CLI = O.CODCLIENTE "
                           "JOIN TIPODOCUMENTO TD ON TD.CODIGO = O.CODDOCUMENTO "
                           "LEFT JOIN ITENS_DELETADO I ON I.COD_ITE_OR = O.CODORCAMENTO "
                           "WHERE O.CODCLIENTE = ? ORDER BY O.CODORCAMENTO, I.COD_ID"),
            {cliente}};
}

} // namespace RelatorioVendas
