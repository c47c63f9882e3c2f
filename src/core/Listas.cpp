/*
 * Builds the SELECTs that fill lists and runs them. Apart from le(), each function only returns a
 * Consulta, the SQL text with the values for its "?" marks in order, and touches no database. le()
 * executes a Consulta and copies the whole result into memory. Its rows carry no column names, so
 * a field is known only by its position in the SELECT, and reordering the columns changes what a
 * reader of the rows gets.
 */
#include "core/Listas.h"

#include "core/Sql.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace Listas {

QList<QVariantList> le(QSqlDatabase db, const Consulta &consulta)
{
    QSqlQuery q = Sql::consulta(std::move(db), consulta.sql, consulta.valores);
    // The column count is the same for the whole result, so it is taken once, before the rows.
    const int colunas = q.record().count();
    QList<QVariantList> linhas;
    while (q.next()) {
        QVariantList linha;
        linha.reserve(colunas);
        // Values are appended in SELECT order; no row found gives an empty list.
        for (int i = 0; i < colunas; ++i)
            linha << q.value(i);
        linhas << linha;
    }
    return linhas;
}

// Key and text come first, in positions 0 and 1 of each row, and the extra columns follow from 2
// on. For MARCA with MAR_CODIGO and MAR_DESCRICAO the query selects those two columns and sorts by
// the second, the description. Names cannot be bound as values, so each passes through Sql::nome
// before it enters the text.
Consulta daTabela(const QString &tabela, const QString &chave, const QString &texto, const QStringList &outras)
{
    QStringList colunas{Sql::nome(chave), Sql::nome(texto)};
    for (const QString &c : outras)
        colunas << Sql::nome(c);
    // Ordered by position: the key may also be the shown column.
    return {QStringLiteral("SELECT %1 FROM %2 ORDER BY 2").arg(colunas.join(QStringLiteral(", ")), Sql::nome(tabela))};
}

Consulta empresas(Ordem ordem)
{
    return {ordem == Ordem::Codigo ? QStringLiteral("SELECT CODEMPRESA, NOME1 FROM EMPRESA ORDER BY CODEMPRESA")
                                   : QStringLiteral("SELECT CODEMPRESA, NOME1 FROM EMPRESA ORDER BY NOME1")};
}

Consulta emailsDasEmpresas()
{
    return {QStringLiteral("SELECT CODEMPRESA, EMAIL FROM EMPRESA ORDER BY CODEMPRESA")};
}

Consulta mensagensEmail()
{
    return {QStringLiteral("SELECT CODIGO_EMAIL, PARA FROM EMAIL ORDER BY CODIGO_EMAIL")};
}

Consulta usuarios()
{
    return {QStringLiteral("SELECT CODUSUARIO, NOME FROM USUARIO ORDER BY NOME")};
}

// Unlike usuarios(), the rows hold the name alone and follow the code, which is not among the
// columns.
Consulta nomesUsuarios()
{
    return {QStringLiteral("SELECT NOME FROM USUARIO ORDER BY CODUSUARIO")};
}

Consulta tiposConta()
{
    return {QStringLiteral("SELECT TC_CODIGO, TC_DESCRICAO FROM TIPO_CONTA ORDER BY TC_CODIGO")};
}

Consulta especiesConta()
{
    return {QStringLiteral("SELECT EC_CODIGO, EC_DESCRICAO FROM ESPECIE_CONTA ORDER BY EC_CODIGO")};
}

// A tipoConta of 0 means no filter by type; the entry with code 0 is left out either way. For
// tipoConta 3 the text gains "AND ESC_COD_TIPO_CONTA = ?" and 3 is the one bound value.
Consulta especificacoes(int tipoConta)
{
    Consulta c{QStringLiteral("SELECT ESC_CODIGO, ESC_DESCRICAO, ESC_COD_TIPO_CONTA FROM ESPECIFICACAO_CONTA "
                              "WHERE ESC_CODIGO <> 0")};
    if (tipoConta != 0) {
        c.sql += QStringLiteral(" AND ESC_COD_TIPO_CONTA = ?");
        c.valores << tipoConta;
    }
    // The sort is added last because SQL wants it after every condition.
    c.sql += QStringLiteral(" ORDER BY ESC_DESCRICAO");
    return c;
}

Consulta tiposVenda(Ordem ordem)
{
    return {ordem == Ordem::Codigo ? QStringLiteral("SELECT NUMERO, DESCRICAO FROM TIPOVENDA ORDER BY NUMERO")
                                   : QStringLiteral("SELECT NUMERO, DESCRICAO FROM TIPOVENDA ORDER BY DESCRICAO")};
}

Consulta bancos(Zero zero)
{
    return {zero == Zero::Omite ? QStringLiteral("SELECT CONTROLE, BANCO FROM TBANCOS WHERE CONTROLE <> 0 ORDER BY BANCO")
                                : QStringLiteral("SELECT CONTROLE, BANCO FROM TBANCOS ORDER BY BANCO")};
}

// The chosen column serves both as the shown text and as the sort, hence %1 twice. Only the fixed
// names above enter the text, so nothing needs binding. Fantasia with Omite gives "SELECT
// CONTROLE, FANTASIA FROM TBFORNECEDOR WHERE CONTROLE <> 0 ORDER BY FANTASIA".
Consulta fornecedores(NomeFornecedor nome, Zero zero)
{
    const QString coluna = nome == NomeFornecedor::Fantasia ? QStringLiteral("FANTASIA") : QStringLiteral("EMPRESA");
    const QString filtro = zero == Zero::Omite ? QStringLiteral(" WHERE CONTROLE <> 0") : QString();
    return {QStringLiteral("SELECT CONTROLE, %1 FROM TBFORNECEDOR%2 ORDER BY %1").arg(coluna, filtro)};
}

Consulta transportadoras()
{
    return {QStringLiteral("SELECT CONTROLE, EMPRESA FROM TRANSPORTADORA WHERE CONTROLE <> 0 ORDER BY EMPRESA")};
}

Consulta funcionarios()
{
    return {QStringLiteral("SELECT CODIGO, NOME FROM FUNCIONARIOS WHERE CODIGO <> 0 ORDER BY NOME")};
}

// The name comes first here and the code second. CODUF in the sort gives cities of the same name
// in different states a fixed order.
Consulta cidades()
{
    return {QStringLiteral("SELECT CIDADE, CODIGOCID, CODUF FROM CIDADES ORDER BY CIDADE, CODUF")};
}

Consulta categoriasCliente()
{
    return {QStringLiteral("SELECT CTG_CLI_CODIGO, CTG_CLI_DESCRICAO FROM CATEGORIA_CLIENTE ORDER BY CTG_CLI_CODIGO")};
}

Consulta categoriasProduto()
{
    return daTabela(QStringLiteral("CATEG_PRODUTO"), QStringLiteral("CTG_PRO_CODIGO"), QStringLiteral("CTG_PRO_DESCRICAO"));
}

Consulta subcategoriasProduto()
{
    return daTabela(QStringLiteral("SUB_CATEG_PRODUTO"), QStringLiteral("SUB_CTG_PRO_CODIGO"),
                    QStringLiteral("SUB_CTG_PRO_DESCRICAO"));
}

Consulta marcas()
{
    return daTabela(QStringLiteral("MARCA"), QStringLiteral("MAR_CODIGO"), QStringLiteral("MAR_DESCRICAO"));
}

Consulta cores()
{
    return daTabela(QStringLiteral("CORES"), QStringLiteral("COR_CODIGO"), QStringLiteral("COR_DESCRICAO"));
}

Consulta nomesProdutos()
{
    return {QStringLiteral("SELECT DESCRICAO FROM PRODUTOS ORDER BY CODPRODUTO")};
}

// Only the column is put in upper case, so the caller must pass prefixo in upper case already:
// "ARR" finds "Arroz", "arr" does not. The limit of 50 applies after the sort, and CODPRODUTO
// settles which of several equal descriptions fall within it.
Consulta produtosQueComecam(const QString &prefixo)
{
    return {QStringLiteral("SELECT FIRST 50 CODPRODUTO, DESCRICAO FROM PRODUTOS "
                           "WHERE UPPER(DESCRICAO) STARTING WITH ? ORDER BY DESCRICAO, CODPRODUTO"),
            {prefixo}};
}

Consulta situacoesTributarias()
{
    return {QStringLiteral("SELECT TT_CODIGO_AUTO, TT_DESCRI_NF, TT_COD_NF, TT_CODIGO FROM TIPO_TRIBUTO ORDER BY 2")};
}

// A row whose ESTOQUE is null is left out as well, because comparing null with "<>" is not true in
// SQL.
Consulta transacoesDeEntrada()
{
    return {QStringLiteral("SELECT CODIGO, DESCRICAO FROM TIPODOCUMENTO WHERE EMITENTE = ? AND ESTOQUE <> ? "
                           "ORDER BY DESCRICAO"),
            {QStringLiteral("FORNECEDOR"), QStringLiteral("SAIDA")}};
}

// COALESCE turns a null EMITENTE into an empty text, so those rows stay in the list; a bare "<>"
// would drop them.
Consulta transacoesDeVenda()
{
    return {QStringLiteral("SELECT CODIGO, DESCRICAO FROM TIPODOCUMENTO WHERE COALESCE(EMITENTE, '') <> ? "
                           "ORDER BY DESCRICAO"),
            {QStringLiteral("TODOS")}};
}

// tipo is bound and compared as it comes, so it must match the stored CFO_TIPO.
Consulta cfops(const QString &tipo)
{
    return {QStringLiteral("SELECT CFO_CODI, CFO_DESR FROM CFOP WHERE CFO_TIPO = ? ORDER BY CFO_CODI"), {tipo}};
}

} // namespace Listas
