// The benchmark data generator at the small scale, on real databases made
// from the schema: the same seed gives the same rows, every document number
// passes the system's own checks, and the rows hold together the way the
// screens and reports expect.
#include "Documentos.h"
#include "GeradorDados.h"
#include "core/DataModule.h"
#include "core/Dinheiro.h"
#include "core/ZelkBoleto.h"
#include "core/ZelkLib.h"
#include "support/TestDb.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace GeradorDados;

namespace {

// A second database of its own, filled with `semente`: the checksum of its rows.
QByteArray somaDeUmBancoNovo(const QString &pasta, std::uint64_t semente)
{
    TestDb::installTemplates(pasta);
    const QString conexao = QStringLiteral("dados-%1").arg(semente);
    QByteArray soma;
    {
        QString erro;
        QSqlDatabase db =
            TDM::openConnection(conexao, pasta + QStringLiteral("/C/VENDRAL2/VENDRAL.SQL"), &erro);
        EXPECT_TRUE(db.isOpen()) << erro.toStdString();
        gera(db, {Escala::Pequena, semente, {}});
        soma = somaDasTabelas(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(conexao);
    return soma;
}

// The EAN-13 check digit, computed here on its own: weights 1 and 3 from
// the left, the digit completes the sum to a multiple of ten.
bool ean13Valido(const QString &codigo)
{
    if (codigo.size() != 13)
        return false;
    int soma = 0;
    for (int i = 0; i < 13; ++i) {
        if (!codigo.at(i).isDigit())
            return false;
        soma += codigo.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    }
    return soma % 10 == 0;
}

enum class Numero { CpfCnpj, Inscricao, Ean };

class GeradorDadosTest : public DbTest {
protected:
    void gerado(std::uint64_t semente = 3)
    {
        ASSERT_NO_THROW(gera(db(), {Escala::Pequena, semente, {}}));
    }
    // Every row of `sql`; fails the test when the query fails.
    QList<QVariantList> linhas(const QString &sql)
    {
        QSqlQuery q(db());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        QList<QVariantList> r;
        while (q.next()) {
            QVariantList l;
            for (int i = 0; i < q.record().count(); ++i)
                l << q.value(i);
            r << l;
        }
        return r;
    }
};

TEST_F(GeradorDadosTest, AMesmaSementeDaAsMesmasLinhasEOutraSementeOutras)
{
    gerado(7);
    const QByteArray primeira = somaDasTabelas(db());
    EXPECT_EQ(somaDeUmBancoNovo(folder() + QStringLiteral("/outro"), 7), primeira);
    EXPECT_NE(somaDeUmBancoNovo(folder() + QStringLiteral("/semente8"), 8), primeira);

    // The counts of the scale, exactly.
    const Quantidades q = quantidades(Escala::Pequena);
    const struct {
        const char *sql;
        qint64 esperado;
    } contagens[] = {
        {"SELECT COUNT(*) FROM PRODUTOS", q.produtos},
        {"SELECT COUNT(*) FROM ESTOQUE", qint64(q.produtos) * Empresas},
        {"SELECT COUNT(*) FROM CLIENTE WHERE COD_CLI > 0", q.clientes},
        {"SELECT COUNT(*) FROM TBFORNECEDOR WHERE CONTROLE > 0", q.fornecedores},
        {"SELECT COUNT(*) FROM CIDADES", q.cidades},
        {"SELECT COUNT(*) FROM ENTRADAMERCADORIA", q.entradas},
        {"SELECT COUNT(*) FROM ITENS_ENTRADA", q.itensEntrada},
        {"SELECT COUNT(*) FROM ORCAMENTO WHERE CODORCAMENTO > 0", q.vendas},
        {"SELECT COUNT(*) FROM ITENS", q.itensVenda},
        {"SELECT COUNT(*) FROM CONTA WHERE CONT_CODIGO > 0", q.contas},
        {"SELECT COUNT(*) FROM CAIXA", q.caixa},
        {"SELECT COUNT(*) FROM EMPRESA", Empresas},
        {"SELECT COUNT(DISTINCT COD_CARNE) FROM CARNE", q.vendasCarne},
        {"SELECT COUNT(*) FROM CARNE", q.parcelasCarne},
        {"SELECT COUNT(*) FROM INADIPLENTES", q.inadimplentes},
        {"SELECT COUNT(*) FROM RECIBO", q.recibos},
        {"SELECT COUNT(*) FROM PROPOSTA", q.propostas},
        {"SELECT COUNT(*) FROM TCONTASP WHERE S60_REGISTRO = '60M'", qint64(Inicio.daysTo(Hoje) + 1) * Empresas},
    };
    for (const auto &c : contagens)
        EXPECT_EQ(scalar(QString::fromLatin1(c.sql)).toLongLong(), c.esperado) << c.sql;
}

TEST_F(GeradorDadosTest, DocumentosPassamNasValidacoesDoSistema)
{
    gerado();
    const struct {
        const char *sql;
        Numero tipo;
    } colunas[] = {
        {"SELECT CPF FROM CLIENTE WHERE COD_CLI > 0", Numero::CpfCnpj},
        {"SELECT CGC FROM TBFORNECEDOR WHERE CONTROLE > 0", Numero::CpfCnpj},
        {"SELECT CPF1 FROM TBFORNECEDOR WHERE CONTROLE > 0", Numero::CpfCnpj},
        {"SELECT CGC FROM TRANSPORTADORA WHERE CONTROLE > 0", Numero::CpfCnpj},
        {"SELECT CPF FROM FUNCIONARIOS WHERE CODIGO > 0", Numero::CpfCnpj},
        {"SELECT CNPJ FROM EMPRESA", Numero::CpfCnpj},
        {"SELECT IDENTIDADE, UF FROM CLIENTE WHERE TIPO_CLIENTE = 'J'", Numero::Inscricao},
        {"SELECT INSCRICAO, ESTADO FROM TBFORNECEDOR WHERE CONTROLE > 0", Numero::Inscricao},
        {"SELECT INSCRICAO, ESTADO FROM TRANSPORTADORA WHERE CONTROLE > 0", Numero::Inscricao},
        {"SELECT ISC_ESTADUAL, SIGLA_UF FROM EMPRESA", Numero::Inscricao},
        {"SELECT CODBARRAS FROM PRODUTOS", Numero::Ean},
    };
    for (const auto &c : colunas) {
        const auto rs = linhas(QString::fromLatin1(c.sql));
        EXPECT_FALSE(rs.isEmpty()) << c.sql;
        for (const QVariantList &l : rs) {
            const QString numero = l.at(0).toString();
            switch (c.tipo) {
            case Numero::CpfCnpj:
                EXPECT_TRUE(ValidaCPFCNPJ(numero)) << c.sql << ": " << numero.toStdString();
                break;
            case Numero::Inscricao:
                EXPECT_TRUE(ValidaInscricaoEstadual(numero, l.at(1).toString()))
                    << c.sql << ": " << numero.toStdString() << " " << l.at(1).toString().toStdString();
                break;
            case Numero::Ean:
                EXPECT_TRUE(ean13Valido(numero)) << numero.toStdString();
                break;
            }
        }
    }

    // Every state's rule, many times over: a town of the data may not have
    // drawn a company of each state.
    Aleatorio a(11, "teste");
    for (const QString &uf : unidadesFederativas()) {
        for (int i = 0; i < 300; ++i) {
            const QString ie = inscricaoEstadual(a, uf);
            ASSERT_FALSE(ie.isEmpty());
            ASSERT_EQ(SoNumeros(ie), ie) << uf.toStdString();
            ASSERT_TRUE(ValidaInscricaoEstadual(ie, uf)) << uf.toStdString() << " " << ie.toStdString();
        }
    }
}

TEST_F(GeradorDadosTest, LinhasFormamUmaLojaCoerente)
{
    gerado();
    // Each query counts the rows that break one rule: all must give 0.
    const char *const regras[] = {
        // placeholder rows of the schema are kept
        "SELECT 8 - (SELECT COUNT(*) FROM CLIENTE WHERE COD_CLI = 0 AND NOME_CLI = 'CONSUMIDOR FINAL') "
        "- (SELECT COUNT(*) FROM TBFORNECEDOR WHERE CONTROLE = 0) - (SELECT COUNT(*) FROM TRANSPORTADORA WHERE CONTROLE = 0) "
        "- (SELECT COUNT(*) FROM FUNCIONARIOS WHERE CODIGO = 0) - (SELECT COUNT(*) FROM ORCAMENTO WHERE CODORCAMENTO = 0) "
        "- (SELECT COUNT(*) FROM TBANCOS WHERE CONTROLE = 0) - (SELECT COUNT(*) FROM CONTA WHERE CONT_CODIGO = 0) "
        "- (SELECT COUNT(*) FROM ESPECIFICACAO_CONTA WHERE ESC_CODIGO = 0) FROM RDB$DATABASE",
        // registers the products point to
        "SELECT COUNT(*) FROM PRODUTOS P WHERE NOT EXISTS (SELECT 1 FROM CATEG_PRODUTO C WHERE C.CTG_PRO_CODIGO = P.CODCATEGORIA) "
        "OR NOT EXISTS (SELECT 1 FROM SUB_CATEG_PRODUTO S WHERE S.SUB_CTG_PRO_CODIGO = P.COD_SUBCATEGORIA) "
        "OR NOT EXISTS (SELECT 1 FROM MARCA M WHERE M.MAR_CODIGO = P.CODMARCA) "
        "OR NOT EXISTS (SELECT 1 FROM TBFORNECEDOR F WHERE F.CONTROLE = P.CODFORNECEDOR AND F.CONTROLE > 0) "
        "OR NOT EXISTS (SELECT 1 FROM TIPO_TRIBUTO T WHERE T.TT_CODIGO = P.SIT_TRIBUTARIA AND T.TT_CODIGO_AUTO = P.CODBARRA) "
        "OR NOT EXISTS (SELECT 1 FROM CFOP F WHERE F.CFO_CODI = CAST(P.CODUNIDADE AS VARCHAR(4))) "
        "OR NOT EXISTS (SELECT 1 FROM TIPO_PRODUTO T WHERE T.TP_CODIGO = P.COD_TIPO) "
        "OR (P.CODCOR IS NOT NULL AND NOT EXISTS (SELECT 1 FROM CORES C WHERE C.COR_CODIGO = P.CODCOR)) "
        "OR P.PRECOVENDA <= P.PRECOCUSTO OR ABS(P.MARLUCRO - (P.PRECOVENDA - P.PRECOCUSTO)) > 0.005",
        "SELECT COUNT(*) FROM PRODUTOS A JOIN PRODUTOS B ON B.CODBARRAS = A.CODBARRAS AND B.CODPRODUTO <> A.CODPRODUTO",
        // one stock row per product and company
        "SELECT COUNT(*) FROM PRODUTOS P JOIN EMPRESA E ON 1 = 1 WHERE (SELECT COUNT(*) FROM ESTOQUE S "
        "WHERE S.EST_CODIGO_PRO = P.CODPRODUTO AND S.EST_CODFILIAL = E.CODEMPRESA) <> 1",
        // addresses: the city and its state
        "SELECT COUNT(*) FROM CLIENTE C WHERE C.COD_CLI > 0 AND NOT EXISTS (SELECT 1 FROM CIDADES D "
        "WHERE D.CODIGOCID = C.CODCIDADE AND D.CIDADE = C.CIDADE AND D.CODUF = C.UF)",
        "SELECT COUNT(*) FROM TBFORNECEDOR F WHERE F.CONTROLE > 0 AND NOT EXISTS (SELECT 1 FROM CIDADES D "
        "WHERE D.CODIGOCID = F.F_CODCIDADE AND D.CIDADE = F.CIDADE AND D.CODUF = F.ESTADO)",
        "SELECT COUNT(*) FROM CIDADES A JOIN CIDADES B ON B.CODIGOCID = A.CODIGOCID AND B.SEGUENCIA <> A.SEGUENCIA",
        // goods inward: supplier, lines and totals
        "SELECT COUNT(*) FROM ENTRADAMERCADORIA E WHERE NOT EXISTS (SELECT 1 FROM TBFORNECEDOR F WHERE F.CONTROLE = E.CODFORNCEC) "
        "OR ABS(E.VALORINICIAL - (SELECT SUM(I.VALOR_TOTAL) FROM ITENS_ENTRADA I WHERE I.COD_ITE_EN = E.CODENTRADA)) > 0.005 "
        "OR CHAR_LENGTH(E.EM_CHAVEACESSO_NF) <> 44 OR E.ENTRADA_SAIDA < E.DATA",
        "SELECT COUNT(*) FROM ITENS_ENTRADA I LEFT JOIN PRODUTOS P ON P.CODPRODUTO = I.COD_ITEM "
        "WHERE P.CODBARRAS IS DISTINCT FROM I.CODBARRAS OR ABS(I.VALOR_TOTAL - I.QUANTIDADE * I.PRECO_UNI) > 0.005",
        // sales: parties, registers, lines and totals, dates
        "SELECT COUNT(*) FROM ORCAMENTO O WHERE O.CODORCAMENTO > 0 AND ("
        "NOT EXISTS (SELECT 1 FROM CLIENTE C WHERE C.COD_CLI = O.CODCLIENTE AND (C.COD_CLI = 0 OR C.DATA_CAD <= O.DATA)) "
        "OR NOT EXISTS (SELECT 1 FROM FUNCIONARIOS F WHERE F.CODIGO = O.CODVENDEDOR AND F.COD_CARGO = 1) "
        "OR NOT EXISTS (SELECT 1 FROM TIPOVENDA T WHERE T.NUMERO = O.CODVENDA) "
        "OR NOT EXISTS (SELECT 1 FROM TIPODOCUMENTO T WHERE T.CODIGO = O.CODDOCUMENTO) "
        "OR O.DATA < DATE '2024-12-14' OR O.DATA > DATE '2026-12-13' "
        "OR ABS(O.VALORINICIAL - (SELECT SUM(I.VALOR_TOTAL) FROM ITENS I WHERE I.COD_ITE_OR = O.CODORCAMENTO)) > 0.005 "
        "OR O.QTDE_ITENS <> (SELECT COUNT(*) FROM ITENS I WHERE I.COD_ITE_OR = O.CODORCAMENTO) "
        "OR ABS(O.VALORTOTAL - (O.VALORINICIAL - O.DESCONTO + O.JUROS)) > 0.005)",
        "SELECT COUNT(*) FROM ITENS I LEFT JOIN PRODUTOS P ON P.CODPRODUTO = I.COD_ITEM "
        "WHERE P.CODBARRAS IS DISTINCT FROM I.CODBARRAS OR ABS(I.VALOR_TOTAL - I.QUANTIDADE * I.PRECO_UNI) > 0.005 "
        "OR NOT EXISTS (SELECT 1 FROM ORCAMENTO O WHERE O.CODORCAMENTO = I.COD_ITE_OR)",
        // credit sales have a client and their receivables add up to what is
        // financed: titles for the plans that open them, booklet instalments
        // for the booklet plan, never both
        "SELECT COUNT(*) FROM ORCAMENTO O JOIN TIPOVENDA T ON T.NUMERO = O.CODVENDA "
        "WHERE T.COD_FINALIZADORA = 4 AND O.QUITADO = 'S' AND T.PLANO_DUPLICATA = 'S' AND (O.CODCLIENTE = 0 OR O.QTDPARCELAS <> "
        "(SELECT COUNT(*) FROM CONTA C WHERE C.CONT_CODVENDA = O.CODORCAMENTO) OR ABS(O.VALORTOTAL - O.ENTRADA - "
        "(SELECT SUM(C.CONT_VALOR) FROM CONTA C WHERE C.CONT_CODVENDA = O.CODORCAMENTO)) > 0.005 "
        "OR EXISTS (SELECT 1 FROM CARNE K WHERE K.COD_CARNE = O.CODORCAMENTO))",
        "SELECT COUNT(*) FROM ORCAMENTO O JOIN TIPOVENDA T ON T.NUMERO = O.CODVENDA "
        "WHERE T.COD_FINALIZADORA = 4 AND O.QUITADO = 'S' AND T.PLANO_DUPLICATA = 'N' AND (O.CODCLIENTE = 0 OR O.QTDPARCELAS <> "
        "(SELECT COUNT(*) FROM CARNE K WHERE K.COD_CARNE = O.CODORCAMENTO) OR ABS(O.VALORTOTAL - O.ENTRADA - "
        "(SELECT SUM(K.VALOR_PRES) FROM CARNE K WHERE K.COD_CARNE = O.CODORCAMENTO)) > 0.005 "
        "OR EXISTS (SELECT 1 FROM CONTA C WHERE C.CONT_CODVENDA = O.CODORCAMENTO))",
        // titles: no empty counterpart, parties exist, payables add up to their note
        "SELECT COUNT(*) FROM CONTA C WHERE C.CONT_CODIGO > 0 AND (C.CONT_CODFORNECEDOR IS NULL OR C.CONT_TRANSPORTRA IS NULL "
        "OR C.CONT_CODFUNCIONARIO IS NULL OR C.CONT_CODCLIENTE IS NULL OR C.CONT_CODVENDA IS NULL OR C.CONT_CODBANCO IS NULL "
        "OR C.CONT_ESPECIFICACAO IS NULL "
        "OR NOT EXISTS (SELECT 1 FROM CLIENTE X WHERE X.COD_CLI = C.CONT_CODCLIENTE) "
        "OR NOT EXISTS (SELECT 1 FROM TBFORNECEDOR X WHERE X.CONTROLE = C.CONT_CODFORNECEDOR) "
        "OR NOT EXISTS (SELECT 1 FROM ESPECIE_CONTA X WHERE X.EC_CODIGO = C.CONT_ESPECIECONTA AND X.EC_COD_TIPO_CONTA = C.CONT_TIPOCONTA) "
        "OR (C.CONT_SITUACAO = 'Paga') <> (C.CONT_DATAPAGA IS NOT NULL) OR C.CONT_DATAPAGA > DATE '2026-12-13' "
        "OR C.CONT_DATAVENCIMENTO <= C.CONT_DATAEMISSAO)",
        "SELECT COUNT(*) FROM ENTRADAMERCADORIA E WHERE ABS(E.VALORINICIAL - "
        "(SELECT SUM(C.CONT_VALOR) FROM CONTA C WHERE C.CONT_TIPOCONTA = 1 AND C.CONT_CODENTRADA = E.CODENTRADA)) > 0.005",
        // the cash book: each till day opens and closes once, and the closing takes the day's balance
        "SELECT COUNT(*) FROM (SELECT DATA, CODEMPRESA FROM CAIXA GROUP BY DATA, CODEMPRESA "
        "HAVING SUM(IIF(ABERTURA_FECH = 'A', 1, 0)) <> 1 OR SUM(IIF(ABERTURA_FECH = 'F', 1, 0)) <> 1 "
        "OR ABS(SUM(CCREDITO) - SUM(DEBITO)) > 0.005)",
        // cash rows name what they received: a booklet payment (no cash
        // account) its instalment, the others their account, title or sale
        "SELECT COUNT(*) FROM CAIXA X WHERE (X.CA_CODIGOCONTA IS NULL AND NOT EXISTS (SELECT 1 FROM CARNE K "
        "WHERE K.COD_CARNE = X.CODDOCUMENTO AND K.NUM_PRES = X.CODPARCELA AND K.SITUACAO = 'Paga' AND K.ULT_PAGAME = X.DATA "
        "AND ABS(K.VALOR_PAGO - X.CCREDITO) < 0.005 AND X.ABERTURA_FECH IS NULL)) "
        "OR (X.CA_CODIGOCONTA IS NOT NULL AND NOT EXISTS (SELECT 1 FROM ESPECIFICACAO_CONTA E WHERE E.ESC_CODIGO = X.CA_CODIGOCONTA)) "
        "OR (X.CA_CODIGOCONTA = 3 AND NOT EXISTS (SELECT 1 FROM CONTA C WHERE C.CONT_CODIGO = X.CODDOCUMENTO "
        "AND C.CONT_SITUACAO = 'Paga' AND C.CONT_DATAPAGA = X.DATA AND ABS(C.CONT_VALORJUROS - X.CCREDITO) < 0.005)) "
        "OR (X.CA_CODIGOCONTA = 1 AND NOT EXISTS (SELECT 1 FROM ORCAMENTO O WHERE O.CODORCAMENTO = X.CODDOCUMENTO "
        "AND O.DATA = X.DATA AND O.STATUS = 'Pago' AND ABS(O.VALORTOTAL - X.CCREDITO) < 0.005))",
        // counters past every key, indexes rebuilt, forced writes back on
        "SELECT IIF(N.CODORCARMENTO >= (SELECT MAX(CODORCAMENTO) FROM ORCAMENTO), 0, 1) "
        "+ IIF(N.ITEM > (SELECT MAX(COD_ID) FROM ITENS), 0, 1) "
        "+ IIF(N.CODENTRADA >= (SELECT MAX(CODENTRADA) FROM ENTRADAMERCADORIA), 0, 1) "
        "+ IIF(N.PEDIDO_CLIENTE >= (SELECT MAX(PAF_DOC_PV) FROM ORCAMENTO), 0, 1) "
        "+ IIF(N.CODIGODATA >= (SELECT MAX(CAST(NUM_DOC AS INTEGER)) FROM ORCAMENTO WHERE CODDOCUMENTO = 2), 0, 1) "
        "+ IIF(N.PRODUTOS >= (SELECT MAX(CODPRODUTO) FROM PRODUTOS), 0, 1) "
        "+ IIF(N.CLIENTE >= (SELECT MAX(COD_CLI) FROM CLIENTE), 0, 1) "
        "+ IIF(N.CONTA >= (SELECT MAX(CONT_CODIGO) FROM CONTA), 0, 1) "
        "+ IIF(N.CAIXA >= (SELECT MAX(CODCAIXA) FROM CAIXA), 0, 1) FROM NEXT N",
        "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_INACTIVE = 1",
        "SELECT IIF(MON$FORCED_WRITES = 1, 0, 1) FROM MON$DATABASE",
    };
    for (const char *regra : regras)
        EXPECT_EQ(scalar(QString::fromLatin1(regra)).toLongLong(), 0) << regra;
}

// Every reference of a generated row names a row that exists, and every
// counter of NEXT gives, as its next value, a key or number that no
// generated row uses or names yet: a new goods-inward note must not find
// titles already pointing at its number, a new slip must not repeat a
// generated "nosso número".
TEST_F(GeradorDadosTest, ReferenciasExistemEContadoresPassamDeTodas)
{
    gerado();
    const char *const referencias[] = {
        // a payable names its note, with the note's supplier and company
        "SELECT COUNT(*) FROM CONTA C WHERE C.CONT_CODIGO > 0 AND C.CONT_TIPOCONTA = 1 AND (C.CONT_CODVENDA <> 0 "
        "OR C.CONT_CODCLIENTE <> 0 OR NOT EXISTS (SELECT 1 FROM ENTRADAMERCADORIA E WHERE E.CODENTRADA = C.CONT_CODENTRADA "
        "AND E.CODFORNCEC = C.CONT_CODFORNECEDOR AND E.CODEMPRESA = C.CONT_CODEMPRESA))",
        // a receivable names its sale twice (the originating document and
        // the sale), with the sale's client and company
        "SELECT COUNT(*) FROM CONTA C WHERE C.CONT_CODIGO > 0 AND C.CONT_TIPOCONTA = 2 AND (C.CONT_CODFORNECEDOR <> 0 "
        "OR C.CONT_CODENTRADA IS DISTINCT FROM C.CONT_CODVENDA OR NOT EXISTS (SELECT 1 FROM ORCAMENTO O "
        "WHERE O.CODORCAMENTO = C.CONT_CODVENDA AND O.CODORCAMENTO > 0 AND O.CODCLIENTE = C.CONT_CODCLIENTE "
        "AND O.CODEMPRESA = C.CONT_CODEMPRESA))",
        "SELECT COUNT(*) FROM CONTA C WHERE C.CONT_CODIGO > 0 AND C.CONT_TIPOCONTA NOT IN (1, 2)",
        // lines name their document and product
        "SELECT COUNT(*) FROM ITENS_ENTRADA I WHERE NOT EXISTS (SELECT 1 FROM ENTRADAMERCADORIA E WHERE E.CODENTRADA = I.COD_ITE_EN) "
        "OR NOT EXISTS (SELECT 1 FROM PRODUTOS P WHERE P.CODPRODUTO = I.COD_ITEM)",
        "SELECT COUNT(*) FROM ESTOQUE S WHERE NOT EXISTS (SELECT 1 FROM PRODUTOS P WHERE P.CODPRODUTO = S.EST_CODIGO_PRO) "
        "OR NOT EXISTS (SELECT 1 FROM EMPRESA E WHERE E.CODEMPRESA = S.EST_CODFILIAL)",
    };
    for (const char *regra : referencias)
        EXPECT_EQ(scalar(QString::fromLatin1(regra)).toLongLong(), 0) << regra;

    // The next value of each counter and the largest key or number it must
    // pass. Counters hold the last value given, except ITEM, whose users take
    // its value as the new line's id and then increase it.
    const struct {
        const char *contador;
        const char *proximo;
        const char *maior;
    } contadores[] = {
        {"CODORCARMENTO", "CODORCARMENTO + 1", "SELECT MAX(CODORCAMENTO) FROM ORCAMENTO"},
        {"ITEM", "ITEM", "SELECT MAX(COD_ID) FROM ITENS"},
        {"CODENTRADA", "CODENTRADA + 1", "SELECT MAX(CODENTRADA) FROM ENTRADAMERCADORIA"},
        {"CODENTRADA", "CODENTRADA + 1", "SELECT MAX(CONT_CODENTRADA) FROM CONTA"},
        {"ITEM_ENTRADA", "ITEM_ENTRADA + 1", "SELECT MAX(COD_ID) FROM ITENS_ENTRADA"},
        {"CODIGODATA", "CODIGODATA + 1",
         "SELECT MAX(CAST(NUM_DOC AS INTEGER)) FROM ORCAMENTO WHERE CODDOCUMENTO = 2"},
        {"PEDIDO_CLIENTE", "PEDIDO_CLIENTE + 1", "SELECT MAX(PAF_DOC_PV) FROM ORCAMENTO"},
        {"PRODUTOS", "PRODUTOS + 1", "SELECT MAX(CODPRODUTO) FROM PRODUTOS"},
        {"ESTOQUE", "ESTOQUE + 1", "SELECT MAX(EST_CODIGO) FROM ESTOQUE"},
        {"CLIENTE", "CLIENTE + 1", "SELECT MAX(COD_CLI) FROM CLIENTE"},
        {"FORNECEDOR", "FORNECEDOR + 1", "SELECT MAX(CONTROLE) FROM TBFORNECEDOR"},
        {"CONTA", "CONTA + 1", "SELECT MAX(CONT_CODIGO) FROM CONTA"},
        {"CAIXA", "CAIXA + 1", "SELECT MAX(CODCAIXA) FROM CAIXA"},
        {"CATEGORIA_PRODUTO", "CATEGORIA_PRODUTO + 1", "SELECT MAX(CTG_PRO_CODIGO) FROM CATEG_PRODUTO"},
        {"SUB_CAT_PRODUTO", "SUB_CAT_PRODUTO + 1", "SELECT MAX(SUB_CTG_PRO_CODIGO) FROM SUB_CATEG_PRODUTO"},
        {"MARCA", "MARCA + 1", "SELECT MAX(MAR_CODIGO) FROM MARCA"},
        {"CORES", "CORES + 1", "SELECT MAX(COR_CODIGO) FROM CORES"},
        {"CARGOS", "CARGOS + 1", "SELECT MAX(C_CODIGO) FROM CARGOS"},
        {"CATEGORIA_CLIENTE", "CATEGORIA_CLIENTE + 1", "SELECT MAX(CTG_CLI_CODIGO) FROM CATEGORIA_CLIENTE"},
        {"FUNCIONARIOS", "FUNCIONARIOS + 1", "SELECT MAX(CODIGO) FROM FUNCIONARIOS"},
        {"TRANSPORTADORA", "TRANSPORTADORA + 1", "SELECT MAX(CONTROLE) FROM TRANSPORTADORA"},
        {"EMPRESA", "EMPRESA + 1", "SELECT MAX(CODEMPRESA) FROM EMPRESA"},
        {"BANCO", "BANCO + 1", "SELECT MAX(CONTROLE) FROM TBANCOS"},
        {"OPERADORA_CARTAO", "OPERADORA_CARTAO + 1", "SELECT MAX(OC_CODIGO) FROM OPERADORA_CARTAO"},
        {"TIPO_DOCUMENTO", "TIPO_DOCUMENTO + 1", "SELECT MAX(CODIGO) FROM TIPODOCUMENTO"},
        {"TIPO_VENDA", "TIPO_VENDA + 1", "SELECT MAX(NUMERO) FROM TIPOVENDA"},
        {"INADIPLENTES", "INADIPLENTES + 1", "SELECT MAX(CODIGO) FROM INADIPLENTES"},
        {"RECIBO", "RECIBO + 1", "SELECT MAX(R_CODIGO) FROM RECIBO"},
        {"PROPOSTA", "PROPOSTA + 1", "SELECT MAX(PR_CODIGO) FROM PROPOSTA"},
        {"CONTAS_P", "CONTAS_P + 1", "SELECT MAX(CONTROLE) FROM TCONTASP"},
        {"NOSSO_NUMERO", "CAST(NOSSO_NUMERO AS BIGINT) + 1",
         "SELECT MAX(CAST(RIGHT(TRIM(NOSSO_NUMERO), 13) AS BIGINT)) FROM CONTA WHERE CHAR_LENGTH(TRIM(NOSSO_NUMERO)) > 0"},
    };
    for (const auto &c : contadores) {
        const qint64 proximo =
            scalar(QStringLiteral("SELECT %1 FROM NEXT").arg(QString::fromLatin1(c.proximo))).toLongLong();
        const qint64 maior = scalar(QString::fromLatin1(c.maior)).toLongLong();
        EXPECT_GT(proximo, maior) << "NEXT." << c.contador << " dá " << proximo << ", já usado: " << c.maior;
    }
}

// The rows the sales screens work on: booklets, receivable titles with
// their slips, the tills' Z-reduction rows, defaulters, receipts and
// proposal letters, each adding up and pointing where it should.
TEST_F(GeradorDadosTest, LinhasDasVendasFecham)
{
    gerado();
    const char *const regras[] = {
        // booklets: each instalment belongs to a closed booklet-plan sale of
        // the same company, numbered 1..n, due monthly from 30 days after
        // the sale, in whole cents, all equal but the last, which takes the
        // cents left over (fewer than n)
        "SELECT COUNT(*) FROM CARNE K WHERE NOT EXISTS (SELECT 1 FROM ORCAMENTO O JOIN TIPOVENDA T ON T.NUMERO = O.CODVENDA "
        "WHERE O.CODORCAMENTO = K.COD_CARNE AND T.PLANO_DUPLICATA = 'N' AND T.COD_FINALIZADORA = 4 AND O.QUITADO = 'S' "
        "AND O.CODEMPRESA = K.CODEMPRESA AND O.QTDPARCELAS = K.TOTALPARCELAS AND K.DATA_EMISSAO = O.DATA "
        "AND K.DATA_VENC = DATEADD(K.NUM_PRES - 1 MONTH TO DATEADD(30 DAY TO O.DATA))) "
        "OR K.NUM_PRES < 1 OR K.NUM_PRES > K.TOTALPARCELAS",
        "SELECT COUNT(*) FROM CARNE K JOIN CARNE P ON P.COD_CARNE = K.COD_CARNE AND P.NUM_PRES = 1 "
        "WHERE K.VALOR_PRES <= 0 OR ABS(K.VALOR_PRES * 100 - ROUND(K.VALOR_PRES * 100)) > 0.0001 "
        "OR (K.NUM_PRES < K.TOTALPARCELAS AND ABS(K.VALOR_PRES - P.VALOR_PRES) > 0.001) "
        "OR (K.NUM_PRES = K.TOTALPARCELAS AND (K.VALOR_PRES < P.VALOR_PRES - 0.001 "
        "OR K.VALOR_PRES - P.VALOR_PRES > (K.TOTALPARCELAS - 1) * 0.01 + 0.001))",
        // a paid instalment owes nothing and was paid between the sale and
        // today with at least its value; an open one owes its value; a
        // booklet sale is paid when none is open
        "SELECT COUNT(*) FROM CARNE K JOIN ORCAMENTO O ON O.CODORCAMENTO = K.COD_CARNE WHERE K.SITUACAO NOT IN ('Paga', 'Nao Paga') "
        "OR (K.SITUACAO = 'Paga') <> (K.ULT_PAGAME IS NOT NULL) "
        "OR (K.SITUACAO = 'Paga' AND (K.DATA_PAG <> K.ULT_PAGAME OR K.VALOR_DEVI <> 0 OR K.VALOR_PAGO < K.VALOR_PRES - 0.005 "
        "OR K.ULT_PAGAME > DATE '2026-12-13' OR K.ULT_PAGAME < O.DATA)) "
        "OR (K.SITUACAO = 'Nao Paga' AND (ABS(K.VALOR_DEVI - K.VALOR_PRES) > 0.005 OR K.DATA_PAG IS NOT NULL))",
        "SELECT COUNT(*) FROM ORCAMENTO O WHERE EXISTS (SELECT 1 FROM CARNE K WHERE K.COD_CARNE = O.CODORCAMENTO) "
        "AND (O.STATUS = 'Pago') <> (NOT EXISTS (SELECT 1 FROM CARNE K WHERE K.COD_CARNE = O.CODORCAMENTO AND K.SITUACAO = 'Nao Paga'))",
        "SELECT COUNT(*) - COUNT(DISTINCT CODIGO_BARR) FROM CARNE",
        // receivable titles: numbered 1..n within their sale, in whole cents,
        // all equal but the last, which takes the cents left over
        "SELECT COUNT(*) FROM CONTA C JOIN CONTA P ON P.CONT_CODVENDA = C.CONT_CODVENDA AND P.CONT_TIPOCONTA = 2 "
        "AND P.CONT_TIPO = '1' WHERE C.CONT_TIPOCONTA = 2 AND (C.CONT_VALOR <= 0 "
        "OR ABS(C.CONT_VALOR * 100 - ROUND(C.CONT_VALOR * 100)) > 0.0001 "
        "OR CAST(C.CONT_TIPO AS INTEGER) NOT BETWEEN 1 AND C.CONT_CODDISPESAS "
        "OR (CAST(C.CONT_TIPO AS INTEGER) < C.CONT_CODDISPESAS AND ABS(C.CONT_VALOR - P.CONT_VALOR) > 0.001) "
        "OR (CAST(C.CONT_TIPO AS INTEGER) = C.CONT_CODDISPESAS AND (C.CONT_VALOR < P.CONT_VALOR - 0.001 "
        "OR C.CONT_VALOR - P.CONT_VALOR > (C.CONT_CODDISPESAS - 1) * 0.01 + 0.001)))",
        "SELECT COUNT(*) FROM ORCAMENTO O WHERE O.QTDPARCELAS > 0 AND EXISTS (SELECT 1 FROM CONTA C WHERE C.CONT_CODVENDA = "
        "O.CODORCAMENTO) AND O.QTDPARCELAS <> (SELECT COUNT(DISTINCT C.CONT_TIPO) FROM CONTA C WHERE C.CONT_CODVENDA = O.CODORCAMENTO "
        "AND C.CONT_CODDISPESAS = O.QTDPARCELAS)",
        // their slips: a bank number each, of the company's code at its bank
        "SELECT COUNT(*) FROM CONTA C JOIN EMPRESA E ON E.CODEMPRESA = C.CONT_CODEMPRESA WHERE C.CONT_TIPOCONTA = 2 "
        "AND (C.COD_BARRAS IS NULL OR E.CE_NUM_BANCO <> '104' OR SUBSTRING(C.COD_BARRAS FROM 21 FOR 6) <> E.CE_COD_EMP_BANCO "
        "OR C.NOSSO_NUMERO <> SUBSTRING(C.COD_BARRAS FROM 27 FOR 18))",
        "SELECT COUNT(*) - COUNT(DISTINCT NOSSO_NUMERO) FROM CONTA WHERE CONT_TIPOCONTA = 2",
        // Z reductions: one 60M row per day and till, the 60A rows of the
        // day add up to its gross sales, which are the day's coupons of that
        // company, their discounts the 60A discount
        "SELECT COUNT(*) FROM (SELECT EMISSAO, S60_NRCAIXA FROM TCONTASP WHERE S60_REGISTRO = '60M' "
        "GROUP BY EMISSAO, S60_NRCAIXA HAVING COUNT(*) <> 1)",
        "SELECT COUNT(*) FROM TCONTASP WHERE EMISSAO < DATE '2024-12-14' OR EMISSAO > DATE '2026-12-13' "
        "OR S60_REGISTRO NOT IN ('60M', '60A') OR S60_DATA <> LPAD(EXTRACT(DAY FROM EMISSAO), 2, '0') || "
        "LPAD(EXTRACT(MONTH FROM EMISSAO), 2, '0') || RIGHT(EXTRACT(YEAR FROM EMISSAO), 2)",
        "SELECT COUNT(*) FROM TCONTASP M WHERE M.S60_REGISTRO = '60M' AND ABS(M.S60_VENDABRUTA - COALESCE((SELECT "
        "SUM(COALESCE(A.S60_CANCEL, 0) + COALESCE(A.S60_DESCON, 0) + COALESCE(A.S60_SUBSTI, 0) + COALESCE(A.S60_ISENTO, 0) "
        "+ COALESCE(A.S60_NAOTRI, 0) + COALESCE(A.S60_01, 0) + COALESCE(A.S60_02, 0) + COALESCE(A.S60_03, 0) "
        "+ COALESCE(A.S60_04, 0)) FROM TCONTASP A WHERE A.S60_REGISTRO = '60A' AND A.EMISSAO = M.EMISSAO "
        "AND A.S60_SERIE = M.S60_SERIE), 0)) > 0.005",
        "SELECT COUNT(*) FROM TCONTASP M WHERE M.S60_REGISTRO = '60M' AND (ABS(M.S60_VENDABRUTA - COALESCE((SELECT "
        "SUM(O.VALORINICIAL) FROM ORCAMENTO O WHERE O.CODDOCUMENTO = 1 AND O.DATA = M.EMISSAO AND O.CODEMPRESA = "
        "CAST(M.S60_NRCAIXA AS INTEGER)), 0)) > 0.005 OR ABS(COALESCE((SELECT SUM(A.S60_DESCON) FROM TCONTASP A "
        "WHERE A.S60_REGISTRO = '60A' AND A.EMISSAO = M.EMISSAO AND A.S60_SERIE = M.S60_SERIE), 0) - COALESCE((SELECT "
        "SUM(O.DESCONTO) FROM ORCAMENTO O WHERE O.CODDOCUMENTO = 1 AND O.DATA = M.EMISSAO AND O.CODEMPRESA = "
        "CAST(M.S60_NRCAIXA AS INTEGER)), 0)) > 0.005 "
        "OR CAST(M.S60_R2_CVENDABRUTA AS BIGINT) <> ROUND(M.S60_VENDABRUTA * 100) OR M.S60_R2_CCOORZ <> M.S60_COOFINAL)",
        // a 60A row carries one positive amount, one row per totalizer and day
        "SELECT COUNT(*) FROM TCONTASP A WHERE A.S60_REGISTRO = '60A' AND (IIF(A.S60_CANCEL IS NULL, 0, 1) "
        "+ IIF(A.S60_DESCON IS NULL, 0, 1) + IIF(A.S60_SUBSTI IS NULL, 0, 1) + IIF(A.S60_ISENTO IS NULL, 0, 1) "
        "+ IIF(A.S60_NAOTRI IS NULL, 0, 1) + IIF(A.S60_01 IS NULL, 0, 1) + IIF(A.S60_02 IS NULL, 0, 1) "
        "+ IIF(A.S60_03 IS NULL, 0, 1) + IIF(A.S60_04 IS NULL, 0, 1) + IIF(A.S60_05 IS NULL, 0, 1) "
        "+ IIF(A.S60_ISS IS NULL, 0, 1) <> 1 OR COALESCE(A.S60_CANCEL, A.S60_DESCON, A.S60_SUBSTI, A.S60_ISENTO, "
        "A.S60_NAOTRI, A.S60_01, A.S60_02, A.S60_03, A.S60_04, A.S60_05, A.S60_ISS) <= 0 OR NOT EXISTS (SELECT 1 "
        "FROM TCONTASP M WHERE M.S60_REGISTRO = '60M' AND M.EMISSAO = A.EMISSAO AND M.S60_SERIE = A.S60_SERIE "
        "AND M.CONTROLE < A.CONTROLE))",
        "SELECT COUNT(*) FROM (SELECT EMISSAO, S60_SERIE FROM TCONTASP WHERE S60_REGISTRO = '60A' GROUP BY EMISSAO, S60_SERIE "
        "HAVING COUNT(*) <> COUNT(S60_01) + COUNT(S60_02) + COUNT(S60_03) + COUNT(S60_04) + COUNT(S60_SUBSTI) "
        "+ COUNT(S60_ISENTO) + COUNT(S60_NAOTRI) + COUNT(S60_DESCON) + COUNT(S60_CANCEL) OR COUNT(S60_01) > 1 "
        "OR COUNT(S60_02) > 1 OR COUNT(S60_03) > 1 OR COUNT(S60_SUBSTI) > 1 OR COUNT(S60_ISENTO) > 1 "
        "OR COUNT(S60_NAOTRI) > 1 OR COUNT(S60_DESCON) > 1)",
        // the printer's counters run on from one day to the next: the grand
        // total grows by the day's gross sales, the day's documents start
        // after the last Z reduction, one Z reduction a day; each coupon's
        // number lies among the day's documents
        "SELECT COUNT(*) FROM TCONTASP M JOIN TCONTASP P ON P.S60_REGISTRO = '60M' AND P.S60_SERIE = M.S60_SERIE "
        "AND P.EMISSAO = M.EMISSAO - 1 WHERE M.S60_REGISTRO = '60M' AND (ABS(M.S60_TOTALIZADOR - M.S60_VENDABRUTA - "
        "P.S60_TOTALIZADOR) > 0.005 OR CAST(M.S60_COOINICIAL AS INTEGER) <> CAST(P.S60_COOFINAL AS INTEGER) + 1 "
        "OR CAST(M.S60_CONTRED AS INTEGER) <> CAST(P.S60_CONTRED AS INTEGER) + 1)",
        "SELECT COUNT(*) FROM ORCAMENTO O WHERE O.CODDOCUMENTO = 1 AND NOT EXISTS (SELECT 1 FROM TCONTASP M "
        "WHERE M.S60_REGISTRO = '60M' AND M.EMISSAO = O.DATA AND CAST(M.S60_NRCAIXA AS INTEGER) = O.CODEMPRESA "
        "AND CAST(O.NRCUPOM AS INTEGER) BETWEEN CAST(M.S60_COOINICIAL AS INTEGER) AND CAST(M.S60_COOFINAL AS INTEGER) - 1)",
        // defaulters: registered clients listed after a debt of theirs fell
        // due unpaid, with no credit sale since, keyed in order of entry
        "SELECT COUNT(*) FROM INADIPLENTES I WHERE I.CODCLIENTE < 1 OR I.DATADAENTRADA > DATE '2026-12-13' "
        "OR CHAR_LENGTH(TRIM(I.MOTIVO)) = 0 "
        "OR NOT EXISTS (SELECT 1 FROM CLIENTE C WHERE C.COD_CLI = I.CODCLIENTE AND C.DATA_CAD <= I.DATADAENTRADA) "
        "OR NOT (EXISTS (SELECT 1 FROM CONTA T WHERE T.CONT_CODCLIENTE = I.CODCLIENTE AND T.CONT_TIPOCONTA = 2 "
        "AND T.CONT_SITUACAO = 'Nao Paga' AND T.CONT_DATAVENCIMENTO < I.DATADAENTRADA) "
        "OR EXISTS (SELECT 1 FROM CARNE K JOIN ORCAMENTO O ON O.CODORCAMENTO = K.COD_CARNE WHERE O.CODCLIENTE = I.CODCLIENTE "
        "AND K.SITUACAO = 'Nao Paga' AND K.DATA_VENC < I.DATADAENTRADA)) "
        "OR EXISTS (SELECT 1 FROM ORCAMENTO O JOIN TIPOVENDA T ON T.NUMERO = O.CODVENDA WHERE O.CODCLIENTE = I.CODCLIENTE "
        "AND T.COD_FINALIZADORA = 4 AND O.QUITADO = 'S' AND O.DATA >= I.DATADAENTRADA)",
        "SELECT COUNT(*) FROM INADIPLENTES A JOIN INADIPLENTES B ON B.CODIGO = A.CODIGO + 1 WHERE B.DATADAENTRADA < A.DATADAENTRADA",
        // receipts: numbered 1..n in date order, each for a payment received
        // from the client it names first
        "SELECT COUNT(*) - COUNT(DISTINCT R_CODIGO) + MAX(R_CODIGO) - COUNT(*) FROM RECIBO",
        "SELECT COUNT(*) FROM RECIBO A JOIN RECIBO B ON B.R_CODIGO = A.R_CODIGO + 1 WHERE B.R_DATA < A.R_DATA",
        "SELECT COUNT(*) FROM RECIBO R WHERE NOT EXISTS (SELECT 1 FROM CONTA T JOIN CLIENTE C ON C.COD_CLI = T.CONT_CODCLIENTE "
        "WHERE T.CONT_TIPOCONTA = 2 AND T.CONT_SITUACAO = 'Paga' AND T.CONT_DATAPAGA = R.R_DATA "
        "AND ABS(T.CONT_VALORJUROS - R.R_VALOR) < 0.005 AND R.R_CLIENTE STARTING WITH C.NOME_CLI) "
        "AND NOT EXISTS (SELECT 1 FROM CARNE K JOIN ORCAMENTO O ON O.CODORCAMENTO = K.COD_CARNE JOIN CLIENTE C "
        "ON C.COD_CLI = O.CODCLIENTE WHERE K.SITUACAO = 'Paga' AND K.ULT_PAGAME = R.R_DATA "
        "AND ABS(K.VALOR_PAGO - R.R_VALOR) < 0.005 AND R.R_CLIENTE STARTING WITH C.NOME_CLI)",
        // proposal letters: one per quotation of a registered client, to that client
        "SELECT COUNT(*) - COUNT(DISTINCT PR_CODORCAMENTO) + COUNT(*) - COUNT(DISTINCT PR_CODIGO) FROM PROPOSTA",
        "SELECT COUNT(*) FROM PROPOSTA P WHERE NOT EXISTS (SELECT 1 FROM ORCAMENTO O JOIN CLIENTE C ON C.COD_CLI = O.CODCLIENTE "
        "WHERE O.CODORCAMENTO = P.PR_CODORCAMENTO AND O.CODDOCUMENTO = 4 AND O.QUITADO = 'O' AND O.CODCLIENTE > 0 "
        "AND P.PR_LINHA2 = 'Sr.(a) ' || C.NOME_CLI)",
    };
    for (const char *regra : regras)
        EXPECT_EQ(scalar(QString::fromLatin1(regra)).toLongLong(), 0) << regra;

    // What the rules need to mean something: paid and open instalments,
    // booklet payments in the cash book, discounts on the tills.
    for (const char *existe : {"SELECT COUNT(*) FROM CARNE WHERE SITUACAO = 'Paga'",
                               "SELECT COUNT(*) FROM CARNE WHERE SITUACAO = 'Nao Paga'",
                               "SELECT COUNT(*) FROM CAIXA WHERE CA_CODIGOCONTA IS NULL",
                               "SELECT COUNT(*) FROM TCONTASP WHERE S60_DESCON > 0",
                               "SELECT COUNT(*) FROM CONTA WHERE CONT_TIPOCONTA = 2 AND CONT_VALOR <> "
                               "(SELECT C.CONT_VALOR FROM CONTA C WHERE C.CONT_CODVENDA = CONTA.CONT_CODVENDA AND C.CONT_TIPO = '1')"})
        EXPECT_GT(scalar(QString::fromLatin1(existe)).toLongLong(), 0) << existe;

    // Each slip as the bank reads it: the bar code's check digit, due-date
    // factor and amount, and the typeable line made from it.
    for (const QVariantList &l : linhas("SELECT COD_BARRAS, LINHA_DIG, CONT_VALOR, CONT_DATAVENCIMENTO FROM CONTA "
                                        "WHERE CONT_TIPOCONTA = 2")) {
        const QString barras = l.at(0).toString();
        ASSERT_EQ(barras.size(), 44) << barras.toStdString();
        const QString semDigito = barras.left(4) + barras.mid(5);
        const int resto = CalculaModulo11(semDigito, 9, true).toInt();
        const int digito = 11 - resto;
        EXPECT_EQ(barras.mid(4, 1), (digito == 0 || digito > 9) ? QStringLiteral("1") : QString::number(digito))
            << barras.toStdString();
        EXPECT_EQ(barras.mid(5, 4).toInt(), FatorVencimento(l.at(3).toDate()).toInt()) << barras.toStdString();
        EXPECT_EQ(barras.mid(9, 10).toLongLong(), Dinheiro::doBanco(l.at(2)).centavos()) << barras.toStdString();
        EXPECT_EQ(l.at(1).toString(), GeraLinhaDigitavel(barras));
    }
    // Each receipt's amount in words.
    for (const QVariantList &l : linhas("SELECT R_VALOR, R_VALOR_EXTENSO FROM RECIBO"))
        EXPECT_EQ(l.at(1).toString(), ValorPorExtenso(l.at(0).toDouble()));
}

} // namespace
