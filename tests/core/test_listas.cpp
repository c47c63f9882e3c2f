// The look-up statements: each one runs on a new shop database and gives the
// columns its screens read; the values are bound, the names checked.
#include "core/Listas.h"
#include "core/Sql.h"
#include "support/TestDb.h"

#include <QSqlRecord>

using Listas_ = DbTest;

TEST_F(Listas_, EveryLookUpRunsAndGivesItsColumns)
{
    using namespace Listas;
    exec("INSERT INTO MARCA (MAR_CODIGO, MAR_DESCRICAO) VALUES (1, 'ACME')");
    exec("INSERT INTO CIDADES (SEGUENCIA, CIDADE, CODIGOCID, CODUF) VALUES (1, 'RECIFE', '2611606', 'PE')");
    exec("INSERT INTO TIPO_TRIBUTO (TT_CODIGO_AUTO, TT_CODIGO, TT_COD_NF, TT_DESCRI_NF) "
         "VALUES ('1', 'T1', '000', 'TRIBUTADA')");
    exec("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, EMITENTE, ESTOQUE) VALUES (7, 'COMPRA', 'FORNECEDOR', 'ENTRADA')");
    exec("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, EMITENTE, ESTOQUE) VALUES (8, 'DEVOLUCAO', 'FORNECEDOR', 'SAIDA')");
    const struct {
        const char *nome;
        Consulta consulta;
        int colunas;
    } casos[] = {
        {"empresas", empresas(), 2},
        {"empresas por nome", empresas(Ordem::Nome), 2},
        {"e-mails das empresas", emailsDasEmpresas(), 2},
        {"mensagens", mensagensEmail(), 2},
        {"usuários", usuarios(), 2},
        {"nomes de usuários", nomesUsuarios(), 1},
        {"tipos de conta", tiposConta(), 2},
        {"espécies de conta", especiesConta(), 2},
        {"especificações", especificacoes(), 3},
        {"especificações de débito", especificacoes(1), 3},
        {"planos por código", tiposVenda(Ordem::Codigo), 2},
        {"planos por nome", tiposVenda(Ordem::Nome), 2},
        {"bancos", bancos(), 2},
        {"bancos com o 0", bancos(Zero::Lista), 2},
        {"fornecedores", fornecedores(NomeFornecedor::Fantasia), 2},
        {"fornecedores com o 0", fornecedores(NomeFornecedor::RazaoSocial, Zero::Lista), 2},
        {"transportadoras", transportadoras(), 2},
        {"funcionários", funcionarios(), 2},
        {"cidades", cidades(), 3},
        {"categorias de cliente", categoriasCliente(), 2},
        {"categorias de produto", categoriasProduto(), 2},
        {"subcategorias", subcategoriasProduto(), 2},
        {"marcas", marcas(), 2},
        {"cores", cores(), 2},
        {"nomes de produtos", nomesProdutos(), 1},
        {"produtos pelo início", produtosQueComecam("PARA"), 2},
        {"situações tributárias", situacoesTributarias(), 4},
        {"transações de entrada", transacoesDeEntrada(), 2},
        {"CFOP de entrada", cfops("E"), 2},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_NO_THROW(le(db(), c.consulta));
        EXPECT_EQ(Sql::consulta(db(), c.consulta.sql, c.consulta.valores).record().count(), c.colunas);
    }

    // What the rows hold: the key first, then the text, then the rest.
    EXPECT_EQ(le(db(), marcas()), (QList<QVariantList>{{1, "ACME"}}));
    EXPECT_EQ(le(db(), cidades()), (QList<QVariantList>{{"RECIFE", "2611606", "PE"}}));
    EXPECT_EQ(le(db(), situacoesTributarias()), (QList<QVariantList>{{"1", "TRIBUTADA", "000", "T1"}}));
    EXPECT_EQ(le(db(), transacoesDeEntrada()), (QList<QVariantList>{{7, "COMPRA"}}));
    // The placeholder rows 0 only where asked for.
    EXPECT_TRUE(le(db(), fornecedores(NomeFornecedor::Fantasia)).isEmpty());
    EXPECT_EQ(le(db(), fornecedores(NomeFornecedor::Fantasia, Zero::Lista)).size(), 1);
}

TEST_F(Listas_, ValuesAreBoundAndNamesChecked)
{
    using namespace Listas;
    exec("INSERT INTO PRODUTOS (CODPRODUTO, CODBARRAS, DESCRICAO) VALUES (1, '1', 'D''AGUA')");
    // A quote in the typed prefix is a value like any other.
    EXPECT_EQ(le(db(), produtosQueComecam("D'A")), (QList<QVariantList>{{1, "D'AGUA"}}));
    EXPECT_EQ(produtosQueComecam("D'A").valores, (QVariantList{"D'A"}));

    // A register's own look-up: names only, ordered by the shown column.
    EXPECT_EQ(daTabela("MARCA", "MAR_CODIGO", "MAR_DESCRICAO", {"MAR_CODIGO"}).sql,
              "SELECT MAR_CODIGO, MAR_DESCRICAO, MAR_CODIGO FROM MARCA ORDER BY 2");
    EXPECT_THROW(daTabela("MARCA; DROP TABLE MARCA", "MAR_CODIGO", "MAR_DESCRICAO"), DbError);
    EXPECT_THROW(daTabela("MARCA", "MAR_CODIGO", "MAR_DESCRICAO", {"1=1"}), DbError);

    // A statement that cannot run throws the database's text.
    EXPECT_THROW(le(db(), {"SELECT X FROM TABELA_QUE_NAO_EXISTE"}), DbError);
}
