/*
 * Checks a newly created database against the structure and base rows the program expects, by
 * asking Firebird's own system tables instead of reading the DDL. Two helpers turn those tables
 * into short texts, a column's type and a table's key, and the tests compare them with lists
 * written by hand, so a change to the structure has to be made in the lists too. The later tests
 * insert rows or read the ones a new database brings. Most checks use the main database; the
 * parameter tables are looked up through a second connection.
 */
#include "support/TestDb.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// The declared type of a column as DDL would write it ("VARCHAR(13)",
// "DOUBLE PRECISION", "BLOB SUB_TYPE 1", "DECIMAL(4,2)"...); empty when the
// column does not exist.
QString columnType(QSqlDatabase db, const QString &table, const QString &column)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "SELECT F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_PRECISION, F.RDB$FIELD_SCALE "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE RF.RDB$RELATION_NAME = ? AND RF.RDB$FIELD_NAME = ?"));
    // The values are bound in the order of the question marks, table first. The names must be in
    // capitals, as Firebird stores undelimited names.
    q.addBindValue(table);
    q.addBindValue(column);
    // A function that returns a value cannot use the ASSERT macros, so the failure is recorded
    // here and the empty text returned also fails the caller's comparison.
    if (!q.exec()) {
        ADD_FAILURE() << q.lastError().text().toStdString();
        return {};
    }
    if (!q.next())
        return {};
    // The indexes follow the order of the SELECT list. A NULL, such as the character length of a
    // number, reads as 0 through toInt().
    const int type = q.value(0).toInt();
    const int subType = q.value(1).toInt();
    const int length = q.value(2).toInt();
    const int precision = q.value(3).toInt();
    // Firebird keeps the scale as a negative power of ten: two decimals are stored as -2, and the
    // sign is turned to write them as 2.
    const int scale = -q.value(4).toInt();
    // This comes before the switch because fixed-point columns are stored in the same three
    // integer types and differ by their subtype. Subtype 2 with precision 4 and stored scale -2
    // gives DECIMAL(4,2); a plain INTEGER has subtype 0 and goes on to the switch.
    if ((type == 7 || type == 8 || type == 16) && subType != 0)
        return QStringLiteral("%1(%2,%3)").arg(subType == 1 ? QStringLiteral("NUMERIC") : QStringLiteral("DECIMAL")).arg(precision).arg(scale);
    switch (type) {
    case 7: return QStringLiteral("SMALLINT");
    case 8: return QStringLiteral("INTEGER");
    case 16: return QStringLiteral("BIGINT");
    case 10: return QStringLiteral("FLOAT");
    case 27: return QStringLiteral("DOUBLE PRECISION");
    case 12: return QStringLiteral("DATE");
    case 13: return QStringLiteral("TIME");
    case 35: return QStringLiteral("TIMESTAMP");
    // The length is counted in characters, not bytes, so the declared size comes out the same
    // whatever the character set of the column.
    case 14: return QStringLiteral("CHAR(%1)").arg(length);
    case 37: return QStringLiteral("VARCHAR(%1)").arg(length);
    // The subtype is part of the text because it tells the two uses apart: 0 holds binary data
    // such as CLIENTE.FOTO, 1 holds text such as EMAIL.TEXTO.
    case 261: return QStringLiteral("BLOB SUB_TYPE %1").arg(subType);
    // A type not listed above still gives a text with its number, so the failed comparison shows
    // what was found.
    default: return QStringLiteral("type %1").arg(type);
    }
}

// One expected column. The type must be spelled exactly as columnType builds it, with no space
// after the comma in DECIMAL(4,2), since the two are compared as plain text.
struct ColumnCase {
    const char *table;
    const char *column;
    const char *type;
};

// Looks up every case and goes on after a mismatch, so one run reports all the columns that differ
// in the list.
void checkColumns(QSqlDatabase db, std::initializer_list<ColumnCase> cases)
{
    for (const auto &c : cases) {
        // Adds TABLE.COLUMN to any failure of this turn, including one recorded inside columnType;
        // the compared types alone would not tell which column is wrong.
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        EXPECT_EQ(columnType(db, QString::fromLatin1(c.table), QString::fromLatin1(c.column)).toStdString(), std::string(c.type));
    }
}

// Columns of the primary key of a table, in key order, joined by commas.
QString primaryKey(QSqlDatabase db, const QString &table)
{
    // The constraint leads to its index, and the index to its segments. TRIM is needed because the
    // system tables pad names with blanks, which would end up inside the joined text. The segment
    // position gives the order within the key, which may differ from the order of the columns in
    // the table.
    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C "
        "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
        "WHERE C.RDB$RELATION_NAME = ? AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' ORDER BY S.RDB$FIELD_POSITION"));
    q.addBindValue(table);
    QStringList columns;
    if (q.exec())
        while (q.next())
            columns << q.value(0).toString();
    // A table without a primary key yields no rows and so an empty text; PRODUTOS yields
    // "CODPRODUTO,CODBARRAS".
    return columns.join(QLatin1Char(','));
}

} // namespace

using Schema = DbTest;

TEST_F(Schema, RegistersStockAndGoodsInwardHaveTheirColumns)
{
    // The names are the database's own, unusual spellings such as COMIISAO and CODEMRPRESA
    // included. Respelling one here alone would find no column, and the empty type would not
    // match.
    checkColumns(db(), {
        {"CATEG_PRODUTO", "COMISSAO", "DOUBLE PRECISION"},
        {"SUB_CATEG_PRODUTO", "SUB_CTG_PRO_DESCRICAO", "VARCHAR(70)"},
        {"TIPO_PRODUTO", "TP_DESCRICAO", "VARCHAR(50)"},
        {"CARGOS", "C_DESCRICAO", "VARCHAR(50)"},
        {"PRODUTOS", "CODBARRAS", "VARCHAR(13)"},
        {"PRODUTOS", "PORCENTAGEM", "DECIMAL(4,2)"},
        {"PRODUTOS", "COMIISAO", "DOUBLE PRECISION"},
        {"PRODUTOS", "VALIDADE", "DATE"},
        {"PRODUTOS", "SIT_TRIBUTARIA", "VARCHAR(3)"},
        {"PRODUTOS", "LOCALIZACAO", "VARCHAR(30)"},
        {"PRODUTOS", "PRODUTO_KIT", "VARCHAR(3)"},
        {"TIPO_TRIBUTO", "TT_CODIGO_AUTO", "VARCHAR(3)"},
        {"TIPO_TRIBUTO", "TT_PERC_AGREGAD", "DOUBLE PRECISION"},
        {"TIPO_APLICACAO", "TA_DESCRICAO", "VARCHAR(30)"},
        {"PRODUTO_KIT", "PK_COD_PRODUTO_FK", "INTEGER"},
        {"GRADE_TAMANHO", "GT_NUMERO_SERIE", "VARCHAR(45)"},
        {"SERIE", "SE_NUMERO_SERIE", "VARCHAR(45)"},
        {"CFOP", "CFO_DESC", "VARCHAR(190)"},
        {"ENTRADAMERCADORIA", "TAXAJUROS", "DECIMAL(4,2)"},
        {"ENTRADAMERCADORIA", "EM_MODELO_NF", "VARCHAR(2)"},
        {"ITENS_ENTRADA", "CODEMRPRESA", "INTEGER"},
        {"ESTOQUE", "EST_QUANTIDADE", "DOUBLE PRECISION"},
        {"ESTOQUE", "EST_DATA_DEVOLUCAO", "DATE"},
        {"RANKING", "CODIGO", "VARCHAR(13)"},
        {"CLIENTE", "CPF", "VARCHAR(18)"},
        {"CLIENTE", "TIPO_CLIENTE", "VARCHAR(1)"},
        {"CLIENTE", "CB_HORA", "TIME"},
        {"CLIENTE", "FOTO", "BLOB SUB_TYPE 0"},
        {"CLIENTE", "CLASSIFICAO", "VARCHAR(40)"},
        {"OPTOMETRIA", "OE_PER_DNP", "VARCHAR(10)"},
        {"TBFORNECEDOR", "F_CODCIDADE", "VARCHAR(7)"},
        {"TRANSPORTADORA", "INSCRICAO", "VARCHAR(30)"},
        {"FUNCIONARIOS", "OBS", "BLOB SUB_TYPE 1"},
        {"FUNCIONARIOS", "CART_MILI_SE", "VARCHAR(8)"},
        {"CIDADES", "SEGUENCIA", "INTEGER"},
        {"CIDADES", "NOMEUF", "VARCHAR(25)"},
        {"ITENS_DEVMERC", "I_NUMERO_SERIE", "VARCHAR(45)"},
        {"EMAIL", "TEXTO", "BLOB SUB_TYPE 1"},
    });
}

TEST_F(Schema, SalesAndFinanceHaveTheirColumns)
{
    // A similar name does not promise the same type: CODORCAMENTO is an INTEGER in ORCAMENTO but a
    // VARCHAR(20) in ORCAMENTO_DELETADO, and HORA in CAIXA is text, not a TIME. Take the type from
    // the row, not from the name.
    checkColumns(db(), {
        {"ORCAMENTO", "CODORCAMENTO", "INTEGER"},
        {"ORCAMENTO", "TAXAJUROS", "DECIMAL(4,2)"},
        {"ORCAMENTO", "OBS", "VARCHAR(2002)"},
        {"ORCAMENTO", "PAF_DOC_PV", "INTEGER"},
        {"ORCAMENTO", "SM_CHAVEACESSO_NF", "VARCHAR(50)"},
        {"ITENS", "N_SERIE", "VARCHAR(45)"},
        {"ITENS", "CUSTO_UNI", "DOUBLE PRECISION"},
        {"ITENS", "I_COD_TRIB", "VARCHAR(3)"},
        {"ORCAMENTO_DELETADO", "CODORCAMENTO", "VARCHAR(20)"},
        {"ORCAMENTO_DELETADO", "PAF_DOC_PV", "INTEGER"},
        {"ITENS_DELETADO", "COD_ID", "VARCHAR(20)"},
        {"ITENS_DELETADO", "CODEMRPRESA", "INTEGER"},
        {"PROPOSTA", "PR_MEMO2", "VARCHAR(600)"},
        {"CARNE", "DISCONTO", "DOUBLE PRECISION"},
        {"CARNE", "RETORNO_COBRANCA", "DATE"},
        {"RECIBO", "R_REFERENTE", "BLOB SUB_TYPE 1"},
        {"INADIPLENTES", "MOTIVO", "VARCHAR(400)"},
        {"GRAFICO_CAIXA", "GC_MES_VIGENTE", "VARCHAR(20)"},
        {"CAIXA", "HORA", "VARCHAR(10)"},
        {"CAIXA", "ABERTURA_FECH", "VARCHAR(1)"},
        {"CONTA", "CONT_TRANSPORTRA", "INTEGER"},
        {"CONTA", "CONT_CODDISPESAS", "INTEGER"},
        {"CONTA", "NOSSO_NUMERO", "VARCHAR(20)"},
        {"TIPODOCUMENTO", "ESTOQUE", "VARCHAR(7)"},
        {"TIPOVENDA", "FATOR", "DOUBLE PRECISION"},
        {"ESPECIE_CONTA", "EC_VINCULACAO", "VARCHAR(40)"},
        {"OPERADORA_CARTAO", "OC_GRAVURA", "BLOB SUB_TYPE 0"},
        {"CAIXA", "DESCRICAO", "VARCHAR(102)"},
        {"CONTA", "CONT_DT_DEVOLUOCAO", "DATE"},
        {"CONTA", "CONT_DESCONTOJUROS", "DOUBLE PRECISION"},
        {"CONTA", "SITUACAO_COBRANCA", "VARCHAR(20)"},
        {"TIPODOCUMENTO", "FISCAL", "VARCHAR(1)"},
        {"TIPOVENDA", "PLANO_DUPLICATA", "VARCHAR(1)"},
        {"ESPECIFICACAO_CONTA", "ESC_CLASSIFIC_DESC", "VARCHAR(30)"},
        {"TBANCOS", "SUSPENSO", "DOUBLE PRECISION"},
        {"PAGAMENTOS", "R_NOSSO_NUMERO", "VARCHAR(20)"},
        {"PAGAMENTOS", "VOLORTOTALPAGO", "DOUBLE PRECISION"},
        {"ITEM_OS_PRADRAO", "NF_CNPJ_CPF", "VARCHAR(14)"},
        {"ITEM_OS", "IT_DESCRICAO", "VARCHAR(40)"},
        {"LANCACONTAS", "DATA", "DATE"},
        {"TCONTASP", "EMISSAO", "DATE"},
        {"TCONTASP", "S60_SERIE", "VARCHAR(25)"},
        {"TCONTASP", "S60_R2_CVENDABRUTA", "VARCHAR(14)"},
    });
}

TEST_F(Schema, PointOfSaleAndFiscalTablesHaveTheirColumns)
{
    // R004 repeats the widths listed for ORCAMENTO, such as VARCHAR(2002) for OBS, and P001 those
    // of PRODUTOS. A width changed in the source has to be changed in its mirror and in both rows
    // here.
    checkColumns(db(), {
        {"AUXILIO", "NUMERO_CUPOM", "VARCHAR(15)"},
        {"AUXILIO", "VALOR_VENDA", "DOUBLE PRECISION"},
        {"AUXILIO", "FINALIZADO", "VARCHAR(10)"},
        {"AUXILIO", "ORIGEM_VENDA", "VARCHAR(10)"},
        {"AUXILIO", "NUMERO_PREVENDA", "VARCHAR(20)"},
        {"AUXILIO", "COD_ORCAMENTO_PREVENDA", "VARCHAR(20)"},
        {"AUXILIO", "MOVIMENTA_ESTOQUE", "VARCHAR(1)"},
        {"AUXILIOVENDA", "QUANT", "VARCHAR(20)"},
        {"AUXILIOVENDA", "CODIGOPROD", "VARCHAR(13)"},
        {"AUXILIOVENDA", "SITUACAO_ITEM", "VARCHAR(1)"},
        {"CAIXA", "CX_PAF_COO", "VARCHAR(6)"},
        {"CAIXA", "CX_PAF_NUM_CAIXA", "VARCHAR(2)"},
        {"ORCAMENTO", "PAF_NUM_FABRI", "VARCHAR(30)"},
        {"ORCAMENTO", "PAF_GNF", "VARCHAR(10)"},
        {"ORCAMENTO", "NFE_COFINS", "DOUBLE PRECISION"},
        {"ITENS", "PAF_CCF", "VARCHAR(6)"},
        {"ITENS", "TOTAL_ITEM", "DOUBLE PRECISION"},
        {"ITENS", "ITENS_BASE_ICMS", "DOUBLE PRECISION"},
        {"PRODUTOS", "PRO_SELE", "VARCHAR(1)"},
        {"PRODUTOS", "PROD_PIS", "DOUBLE PRECISION"},
        {"SPED", "DESCRICAO", "VARCHAR(600)"},
        {"SPED", "NR_CAIXA_ECF", "INTEGER"},
        {"NEXT", "MD5_CBEMAMFD2_MP4000THFI_DLL", "VARCHAR(33)"},
        {"NEXT", "PAF_MD5", "VARCHAR(32)"},
        // Mirrors carry their source's columns with the same types.
        {"R002", "S60_R2_CHORAREDUCAO", "VARCHAR(8)"},
        {"R004", "OBS", "VARCHAR(2002)"},
        {"R004", "PAF_GNF", "VARCHAR(10)"},
        {"ITENS_R004", "SITUACAO_ITEM", "VARCHAR(1)"},
        {"P001", "PORCENTAGEM", "DECIMAL(4,2)"},
        {"P001", "PRO_SELE", "VARCHAR(1)"},
        {"P002", "P_SITUACAO_TRIBUTARIA", "VARCHAR(10)"},
        {"E001", "EST_DATA_DEVOLUCAO", "DATE"},
    });
    // These tables are in the parameter database, so the same helper gets the other connection.
    // The width of 18 is that of a punctuated CNPJ: 14 digits, two points, a slash and a hyphen.
    checkColumns(paramDb(), {
        {"R001", "CODPARAMETRO", "INTEGER"},
        {"R001", "R1_PAF_GT", "VARCHAR(100)"},
        {"R001", "ECF_NUMERO_FABRICACAO", "VARCHAR(150)"},
        {"R001", "TEXTOPROMOCIONAL", "BLOB SUB_TYPE 1"},
        // The developer's CNPJ is kept punctuated.
        {"R001", "R1_CNPJ_EMP_DESENVOLVEDORA", "VARCHAR(18)"},
        {"PARAMETROS", "R1_CNPJ_EMP_DESENVOLVEDORA", "VARCHAR(18)"},
    });
    // R001 mirrors PARAMETROS column for column.
    auto columnsOf = [this](const char *table) {
        QSqlQuery q(paramDb());
        // LIST joins the names in the order it receives them, so the inner query sorts them first.
        // With both lists in alphabetical order, a column added at a different position does not
        // count as a difference. Only names are compared here, not types.
        q.prepare(QStringLiteral("SELECT LIST(TRIM(RDB$FIELD_NAME), ',') FROM (SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS "
                                 "WHERE RDB$RELATION_NAME = ? ORDER BY RDB$FIELD_NAME)"));
        q.addBindValue(QString::fromLatin1(table));
        // A failed query gives an empty text, the same as a table with no columns.
        return q.exec() && q.next() ? q.value(0).toString() : QString();
    };
    // Two empty texts would be equal, so this check has to come first for the comparison below to
    // prove anything.
    EXPECT_FALSE(columnsOf("PARAMETROS").isEmpty());
    EXPECT_EQ(columnsOf("R001"), columnsOf("PARAMETROS"));
}

TEST_F(Schema, KeysAreTheOnesTheTablesName)
{
    // The key is written in key order, so swapping two columns counts as a change. An empty key
    // stands for a table that has no primary key.
    const struct {
        const char *table;
        const char *key;
    } cases[] = {
        {"PRODUTOS", "CODPRODUTO,CODBARRAS"},
        {"ITENS", "COD_ITE_OR,COD_ITEM,COD_ID"},
        {"ITENS_ENTRADA", "COD_ITE_EN,COD_ITEM,COD_ID"},
        {"ESTOQUE", "EST_CODIGO_PRO,EST_CODIGO"},
        {"SERIE", "SE_CODSERIE,SE_CODPRODUTO"},
        {"CARNE", "COD_CARNE,NUM_PRES"},
        {"CLIENTE", "COD_CLI"},
        {"ORCAMENTO", "CODORCAMENTO"},
        {"CAIXA", "CODCAIXA"},
        {"CONTA", "CONT_CODIGO"},
        {"RANKING", "CODIGO"},
        {"AUXILIOVENDA", "CODIGO,COD_ID,NUMERO"},
        {"ITEM_OS_PRADRAO", "IOP_CODIGO"},
        {"PAGAMENTOS", "CODPAGAMENTO"},
        // No key: rows may repeat or the table has no stored index.
        {"PROPOSTA", ""},
        {"RECIBO", ""},
        {"ORCAMENTO_DELETADO", ""},
        {"R004", ""},
        {"SPED", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(primaryKey(db(), QString::fromLatin1(c.table)).toStdString(), std::string(c.key)) << c.table;
}

// The return reader appends its rows without a key; the database numbers them.
TEST_F(Schema, BankReturnRowsGetTheirKeyFromTheDatabase)
{
    // CODPAGAMENTO is left out of both inserts on purpose: the value must come from the database.
    exec(QStringLiteral("INSERT INTO PAGAMENTOS (R_CODIGO, R_NOSSO_NUMERO) VALUES (1, '000000000000000001')"));
    exec(QStringLiteral("INSERT INTO PAGAMENTOS (R_CODIGO, R_NOSSO_NUMERO) VALUES (2, '000000000000000002')"));
    // A count of 2 means that both rows got a key and that the keys differ. The numbers themselves
    // are not fixed, so the test does not depend on where the numbering starts.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT CODPAGAMENTO) FROM PAGAMENTOS WHERE CODPAGAMENTO IS NOT NULL")).toInt(), 2);
}

// Titles carry 0 in the counterparts they do not use; with the placeholder
// rows a new database lists such a title in the inner joins of the reports.
TEST_F(Schema, TitleWithoutCounterpartsJoinsThePlaceholders)
{
    // Type 2 and kind 4 are real base rows, Crédito and the client titles; the counterparts are
    // all 0 and can only match placeholder rows.
    exec(QStringLiteral("INSERT INTO CONTA (CONT_CODIGO, CONT_TIPOCONTA, CONT_ESPECIECONTA, CONT_CODFORNECEDOR, CONT_TRANSPORTRA, "
                        "CONT_CODFUNCIONARIO, CONT_CODCLIENTE, CONT_CODVENDA, CONT_CODBANCO, CONT_ESPECIFICACAO, CONT_VALOR) "
                        "VALUES (1, 2, 4, 0, 0, 0, 0, 0, 0, 0, 10.5)"));
    // Each inner join must find exactly one row. A single missing placeholder would make the count
    // 0, and a repeated one would raise it above 1. The last condition keeps out the placeholder
    // title, which has code 0 itself.
    EXPECT_EQ(scalar(QStringLiteral(
                  "SELECT COUNT(*) FROM CONTA C, TIPO_CONTA TC, ESPECIE_CONTA EC, TBFORNECEDOR F, TRANSPORTADORA T, "
                  "FUNCIONARIOS FUN, CLIENTE CLI, TBANCOS B, ESPECIFICACAO_CONTA WHERE ESC_CODIGO=CONT_ESPECIFICACAO AND "
                  "TC.TC_CODIGO=C.CONT_TIPOCONTA AND EC.EC_CODIGO=C.CONT_ESPECIECONTA AND F.CONTROLE=C.CONT_CODFORNECEDOR AND "
                  "T.CONTROLE=C.CONT_TRANSPORTRA AND FUN.CODIGO=C.CONT_CODFUNCIONARIO AND CLI.COD_CLI=C.CONT_CODCLIENTE AND "
                  "B.CONTROLE=C.CONT_CODBANCO AND C.CONT_CODIGO = 1")).toInt(), 1);
}

TEST_F(Schema, NewDatabaseBringsTheBaseRows)
{
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME_CLI FROM CLIENTE WHERE COD_CLI = 0")).toString(), QStringLiteral("CONSUMIDOR FINAL"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT CODIGO FROM TBFORNECEDOR WHERE CONTROLE = 0")).toString(), QStringLiteral("0"));
    // Counting catches both a missing placeholder and a repeated one. The statement is printed on
    // failure because the six checks share one line.
    for (const char *sql : {"SELECT COUNT(*) FROM TRANSPORTADORA WHERE CONTROLE = 0",
                            "SELECT COUNT(*) FROM FUNCIONARIOS WHERE CODIGO = 0",
                            "SELECT COUNT(*) FROM ORCAMENTO WHERE CODORCAMENTO = 0",
                            "SELECT COUNT(*) FROM TBANCOS WHERE CONTROLE = 0",
                            "SELECT COUNT(*) FROM CONTA WHERE CONT_CODIGO = 0",
                            "SELECT COUNT(*) FROM ESPECIFICACAO_CONTA WHERE ESC_CODIGO = 0"})
        EXPECT_EQ(scalar(QString::fromLatin1(sql)).toInt(), 1) << sql;
    // Placeholders carry their key only, so they add nothing to any total.
    EXPECT_TRUE(scalar(QStringLiteral("SELECT VALORINICIAL FROM ORCAMENTO WHERE CODORCAMENTO = 0")).isNull());
    // The loop above has shown that the row exists, so a null here is a value left unfilled. SUM
    // skips a NULL, and a stored 0 would fail this check.
    EXPECT_TRUE(scalar(QStringLiteral("SELECT CONT_VALOR FROM CONTA WHERE CONT_CODIGO = 0")).isNull());

    // The whole table is read, so a third account type would fail the test as well as a changed
    // description.
    EXPECT_EQ(scalar(QStringLiteral("SELECT LIST(TC_CODIGO || '=' || TC_DESCRICAO, ';') FROM "
                                    "(SELECT TC_CODIGO, TC_DESCRICAO FROM TIPO_CONTA ORDER BY TC_CODIGO)")).toString(),
              QStringLiteral("1=Débito;2=Crédito"));
    // Account kinds that fixed code relies on: 1 supplier titles, 4 client titles.
    EXPECT_EQ(scalar(QStringLiteral("SELECT EC_COD_TIPO_CONTA || EC_VINCULACAO FROM ESPECIE_CONTA WHERE EC_CODIGO = 1")).toString(),
              QStringLiteral("1Fornecedor"));
    // The digit is the kind's account type and the rest its link: "2Cliente" is type 2, Crédito,
    // tied to clients, as "1Fornecedor" is type 1, Débito, tied to suppliers.
    EXPECT_EQ(scalar(QStringLiteral("SELECT EC_COD_TIPO_CONTA || EC_VINCULACAO FROM ESPECIE_CONTA WHERE EC_CODIGO = 4")).toString(),
              QStringLiteral("2Cliente"));
    // A month whose name is empty or NULL does not meet the condition and would bring the count
    // below 12.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM GRAFICO_CAIXA WHERE GC_CODIGO BETWEEN 1 AND 12 AND GC_MES_VIGENTE <> ''")).toInt(), 12);
}
