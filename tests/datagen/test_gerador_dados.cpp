// The benchmark data generator at the small scale, on real databases made
// from the schema: the same seed gives the same rows, every document number
// passes the system's own checks, and the rows hold together the way the
// screens and reports expect.
#include "Documentos.h"
#include "GeradorDados.h"
#include "core/DataModule.h"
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
        // credit sales have a client and their receivables add up to what is financed
        "SELECT COUNT(*) FROM ORCAMENTO O JOIN TIPOVENDA T ON T.NUMERO = O.CODVENDA "
        "WHERE T.COD_FINALIZADORA = 4 AND O.QUITADO = 'S' AND (O.CODCLIENTE = 0 OR O.QTDPARCELAS <> "
        "(SELECT COUNT(*) FROM CONTA C WHERE C.CONT_CODVENDA = O.CODORCAMENTO) OR ABS(O.VALORTOTAL - O.ENTRADA - "
        "(SELECT SUM(C.CONT_VALOR) FROM CONTA C WHERE C.CONT_CODVENDA = O.CODORCAMENTO)) > 0.005)",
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
        "SELECT COUNT(*) FROM CAIXA X WHERE NOT EXISTS (SELECT 1 FROM ESPECIFICACAO_CONTA E WHERE E.ESC_CODIGO = X.CA_CODIGOCONTA) "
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

} // namespace
