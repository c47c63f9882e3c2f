// The sales totals kept by the database (RESUMO_VENDAS) and the ranking read
// from them: after sales, edits, deletes, cancellations and returns the
// totals equal a count made afresh from the lines, and the ranking from the
// totals equals the ranking from the lines for every period and kind.
#include "registers/Fixture.h"
#include "registers/stock/logic/RankingVendas.h"
#include "core/AtualizacaoEsquema.h"

#include <QDate>
#include <QSqlQuery>

namespace {

using RankingVendas::Leitura;
using RankingVendas::Tipo;

// The totals as a fresh count from the lines would give them, and as kept.
const char *const Recontagem =
    "SELECT X.COD_ITEM, X.CODBARRAS, X.CODEMPRESA, COALESCE(SUM(X.QTD), 0), COUNT(*), COUNT(X.QTD), "
    "COALESCE(SUM(IIF(X.Q = 1, X.QTD, NULL)), 0), SUM(X.Q), SUM(IIF(X.Q = 1 AND X.QTD IS NOT NULL, 1, 0)), "
    "IIF(EXISTS (SELECT 1 FROM PRODUTOS P WHERE P.CODPRODUTO = X.COD_ITEM), 1, 0) "
    "FROM (SELECT I.COD_ITEM, I.CODBARRAS, O.CODEMPRESA, "
    "IIF(O.IMPRESSAO = 'NF' AND O.QUITADO = 'S' AND EXISTS (SELECT 1 FROM TIPODOCUMENTO TD "
    "WHERE TD.CODIGO = O.CODVENDA), 1, 0) AS Q, CASE "
    "WHEN I.QUANTIDADE - FLOOR(I.QUANTIDADE) = 0.5 THEN FLOOR(I.QUANTIDADE) + ABS(MOD(FLOOR(I.QUANTIDADE), 2)) "
    "ELSE ROUND(I.QUANTIDADE, 0) END AS QTD "
    "FROM ORCAMENTO O JOIN ITENS I ON I.COD_ITE_OR = O.CODORCAMENTO "
    "WHERE O.CODEMPRESA IS NOT NULL AND O.DATA IS NOT NULL AND I.CODBARRAS IS NOT NULL) X "
    "GROUP BY 1, 2, 3 ORDER BY 1, 2, 3";
// The totals and the rows appended to them, added up.
const char *const Somados =
    "SELECT X.COD_ITEM, X.CODBARRAS, X.CODEMPRESA, SUM(X.QUANTIDADE), SUM(X.LINHAS), SUM(X.INFORMADAS), "
    "SUM(X.QUANTIDADE_Q), SUM(X.LINHAS_Q), SUM(X.INFORMADAS_Q), "
    "IIF(EXISTS (SELECT 1 FROM PRODUTOS P WHERE P.CODPRODUTO = X.COD_ITEM), 1, 0) FROM ("
    "SELECT COD_ITEM, CODBARRAS, CODEMPRESA, QUANTIDADE, LINHAS, INFORMADAS, QUANTIDADE_Q, LINHAS_Q, INFORMADAS_Q "
    "FROM RESUMO_VENDAS UNION ALL "
    "SELECT COD_ITEM, CODBARRAS, CODEMPRESA, QUANTIDADE, LINHAS, INFORMADAS, QUANTIDADE_Q, LINHAS_Q, INFORMADAS_Q "
    "FROM RESUMO_VENDAS_MOVIMENTO) X GROUP BY 1, 2, 3 HAVING SUM(X.LINHAS) <> 0 ORDER BY 1, 2, 3";
// The totals alone, with their product's state as kept.
const char *const Guardados = "SELECT COD_ITEM, CODBARRAS, CODEMPRESA, QUANTIDADE, LINHAS, INFORMADAS, QUANTIDADE_Q, "
                              "LINHAS_Q, INFORMADAS_Q, REGISTRADO FROM RESUMO_VENDAS ORDER BY 1, 2, 3";

class RankingTotais : public RegistrosTest {
protected:
    void SetUp() override
    {
        RegistrosTest::SetUp();
        exec("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA) VALUES (1, 'VENDA', 'NF')");
        exec("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA) VALUES (2, 'DEVOLUCAO', 'NF')");
        exec("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA) VALUES (3, 'OUTRA', 'NF')");
        for (int p = 1; p <= 8; ++p)
            exec("INSERT INTO PRODUTOS (CODPRODUTO, CODBARRAS, DESCRICAO) VALUES (?, ?, ?)",
                 {p, QStringLiteral("789%1").arg(p), QStringLiteral("PRODUTO %1").arg(p)});
        // Product 9 sells under product 8's bar code.
        exec("INSERT INTO PRODUTOS (CODPRODUTO, CODBARRAS, DESCRICAO) VALUES (9, '7898', 'OUTRO 8')");
    }

    QStringList linhas(const char *sql)
    {
        QSqlQuery q(db());
        EXPECT_TRUE(q.exec(QString::fromLatin1(sql)));
        QStringList r;
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < 10; ++i)
                c << q.value(i).toString();
            r << c.join(QLatin1Char('|'));
        }
        return r;
    }

    void documento(int codigo, const QVariant &data, const QVariant &empresa, const QVariant &impressao,
                   const QVariant &quitado, const QVariant &transacao)
    {
        exec("INSERT INTO ORCAMENTO (CODORCAMENTO, DATA, CODEMPRESA, IMPRESSAO, QUITADO, CODVENDA) "
             "VALUES (?, ?, ?, ?, ?, ?)",
             {codigo, data, empresa, impressao, quitado, transacao});
    }
    void linha(int documento, int id, int produto, const QVariant &quantidade, const QVariant &barras = {})
    {
        exec("INSERT INTO ITENS (COD_ITE_OR, COD_ITEM, COD_ID, CODBARRAS, QUANTIDADE, DESCRICAO) "
             "VALUES (?, ?, ?, ?, ?, ?)",
             {documento, produto, id, barras.isValid() ? barras : QVariant(QStringLiteral("789%1").arg(produto)),
              quantidade, QStringLiteral("LINHA %1.%2").arg(documento).arg(id)});
    }

    // A shop's month: sales, quotations, returns, edits and deletes.
    void movimento()
    {
        const QDate d(2026, 3, 1);
        int id = 0;
        // Sales of company 1 over three months, settled.
        for (int i = 0; i < 12; ++i) {
            documento(10 + i, d.addDays(i * 7), 1, "NF", "S", 1);
            linha(10 + i, ++id, 1 + i % 8, 1.0 + i % 3);
            linha(10 + i, ++id, 1 + (i * 3) % 8, 0.5 + i);
            linha(10 + i, ++id, 9, 2.5);
        }
        documento(30, d.addDays(3), 1, "OR", "O", 1); // a quotation
        linha(30, ++id, 2, 40);
        linha(30, ++id, 3, QVariant());              // no quantity
        linha(30, ++id, 4, 1.0, QVariant(QMetaType(QMetaType::QString))); // no bar code
        documento(31, d.addDays(5), 1, "NF", "S", 2); // a return
        linha(31, ++id, 1, -3);
        documento(32, d.addDays(6), 2, "NF", "S", 1); // another company
        linha(32, ++id, 1, 50);
        documento(33, QVariant(QMetaType(QMetaType::QDate)), 1, "NF", "S", 1); // no date
        linha(33, ++id, 5, 9);
        documento(34, d.addDays(8), QVariant(QMetaType(QMetaType::Int)), "NF", "S", 1); // no company
        linha(34, ++id, 5, 9);
        documento(35, d.addDays(9), 1, "NF", "S", QVariant(QMetaType(QMetaType::Int))); // no transaction
        linha(35, ++id, 6, 11);
        documento(36, d.addDays(10), 1, "NF", "S", 3);
        linha(36, ++id, 7, 13);
        linha(99, ++id, 7, 100); // a line before its document
        documento(37, d.addDays(11), 1, "NF", "S", 4); // a transaction registered later
        linha(37, ++id, 8, 6);
        documento(38, d.addDays(12), 1, "NF", "S", 1); // a product registered later
        linha(38, ++id, 10, 4);
        linha(38, ++id, 7, 2);
        // Edits of lines: quantity, product, bar code, document.
        exec("UPDATE ITENS SET QUANTIDADE = 7.5 WHERE COD_ITE_OR = 12 AND COD_ITEM = 3");
        exec("UPDATE ITENS SET QUANTIDADE = NULL WHERE COD_ITE_OR = 13 AND COD_ITEM = 4");
        exec("UPDATE ITENS SET COD_ITEM = 2, CODBARRAS = '7892' WHERE COD_ITE_OR = 14 AND COD_ITEM = 9");
        exec("UPDATE ITENS SET COD_ITE_OR = 15 WHERE COD_ITE_OR = 16 AND COD_ITEM = 9");
        exec("UPDATE ITENS SET DESCRICAO = 'SO O TEXTO' WHERE COD_ITE_OR = 17");
        // Deletes: a line, a document with its lines, a document alone.
        exec("DELETE FROM ITENS WHERE COD_ITE_OR = 18 AND COD_ITEM = 9");
        exec("DELETE FROM ITENS WHERE COD_ITE_OR = 19");
        exec("DELETE FROM ORCAMENTO WHERE CODORCAMENTO = 19");
        exec("DELETE FROM ORCAMENTO WHERE CODORCAMENTO = 20");
        // The quotation closed, a sale cancelled, a sale reopened.
        exec("UPDATE ORCAMENTO SET IMPRESSAO = 'NF', QUITADO = 'S' WHERE CODORCAMENTO = 30");
        exec("UPDATE ORCAMENTO SET QUITADO = 'C' WHERE CODORCAMENTO = 11");
        exec("UPDATE ORCAMENTO SET QUITADO = 'N' WHERE CODORCAMENTO = 12");
        exec("UPDATE ORCAMENTO SET QUITADO = 'S' WHERE CODORCAMENTO = 12");
        // Date, company and transaction changed; a key changed; a date removed and given.
        exec("UPDATE ORCAMENTO SET DATA = ? WHERE CODORCAMENTO = 13", {QDate(2026, 1, 20)});
        exec("UPDATE ORCAMENTO SET CODEMPRESA = 2 WHERE CODORCAMENTO = 14");
        exec("UPDATE ORCAMENTO SET CODVENDA = 3 WHERE CODORCAMENTO = 15");
        exec("UPDATE ORCAMENTO SET CODORCAMENTO = 40 WHERE CODORCAMENTO = 21");
        exec("UPDATE ORCAMENTO SET DATA = NULL WHERE CODORCAMENTO = 17");
        exec("UPDATE ORCAMENTO SET DATA = ? WHERE CODORCAMENTO = 33", {QDate(2026, 4, 2)});
        documento(99, d.addDays(20), 1, "NF", "S", 1); // the line's document arrives
        // A product no longer registered, a transaction no longer there.
        exec("DELETE FROM PRODUTOS WHERE CODPRODUTO = 6");
        exec("DELETE FROM TIPODOCUMENTO WHERE CODIGO = 3");
        exec("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA) VALUES (4, 'NOVA', 'NF')");
        exec("INSERT INTO PRODUTOS (CODPRODUTO, CODBARRAS, DESCRICAO) VALUES (10, '78910', 'PRODUTO 10')");
        exec("UPDATE PRODUTOS SET CODPRODUTO = 11 WHERE CODPRODUTO = 1");
        exec("UPDATE PRODUTOS SET DESCRICAO = 'SO O NOME' WHERE CODPRODUTO = 2");
    }
};

TEST_F(RankingTotais, TotalsStayEqualToACountFromTheLinesThroughEditsAndDeletes)
{
    movimento();
    const QStringList recontados = linhas(Recontagem);
    EXPECT_FALSE(recontados.isEmpty());
    EXPECT_EQ(linhas(Somados), recontados);
    // Carried into the totals, the appended rows go and the totals alone
    // say the same, with the products' state kept.
    EXPECT_TRUE(AtualizacaoEsquema::consolidaResumoVendas(db()));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM RESUMO_VENDAS_MOVIMENTO").toInt(), 0);
    EXPECT_EQ(linhas(Guardados), recontados);
    // A product deleted afterwards is marked in its totals.
    exec("DELETE FROM PRODUTOS WHERE CODPRODUTO = 2");
    EXPECT_EQ(linhas(Guardados), linhas(Recontagem));
    // A document deleted with its lines leaves nothing behind.
    exec("DELETE FROM ITENS");
    exec("DELETE FROM ORCAMENTO");
    exec("EXECUTE PROCEDURE RESUMO_VENDAS_CONSOLIDA");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM RESUMO_VENDAS").toInt(), 0);
}

TEST_F(RankingTotais, RankingFromTheTotalsEqualsTheRankingFromTheLines)
{
    movimento();
    struct Periodo {
        QDate inicio, fim;
    };
    const std::vector<Periodo> periodos{
        {QDate(2025, 1, 1), QDate(2027, 1, 1)},  // everything
        {QDate(2026, 3, 1), QDate(2026, 5, 31)}, // the sales' months
        {QDate(2026, 3, 8), QDate(2026, 4, 12)}, // days cut at both ends
        {QDate(2026, 3, 22), QDate(2026, 3, 22)}, // one day
        {QDate(2026, 1, 1), QDate(2026, 1, 31)}, // only the moved document
        {QDate(2024, 1, 1), QDate(2024, 12, 31)}, // nothing sold
    };
    for (const Periodo &p : periodos)
        for (int empresa : {1, 2})
            for (Tipo tipo : {Tipo::MaisVendidos, Tipo::MenosVendidos}) {
                auto texto = [&](Leitura l) {
                    QStringList r;
                    for (const auto &x : RankingVendas::calcula(db(), empresa, p.inicio, p.fim, tipo, 50, l))
                        r << QStringLiteral("%1 %2 %3 %4").arg(x.codigo, x.descricao).arg(x.quantidade).arg(
                            x.data.toString(Qt::ISODate));
                    return r;
                };
                const QStringList dasLinhas = texto(Leitura::Linhas);
                EXPECT_EQ(texto(Leitura::Totais), dasLinhas)
                    << p.inicio.toString(Qt::ISODate).toStdString() << " " << empresa << " " << int(tipo);
                EXPECT_EQ(texto(Leitura::Automatica), dasLinhas);
            }
    // The line posted before its document counts once the document came;
    // the date is its last sale in the period.
    const auto tudo = RankingVendas::calcula(db(), 1, QDate(2025, 1, 1), QDate(2027, 1, 1), Tipo::MaisVendidos, 3,
                                             Leitura::Totais);
    ASSERT_FALSE(tudo.isEmpty());
    EXPECT_EQ(tudo.front().codigo, QStringLiteral("7897"));
    EXPECT_EQ(tudo.front().data, QDate(2026, 4, 12));
}

TEST_F(RankingTotais, TheUpdateOfAnOlderDatabaseMakesAndFillsTheTotals)
{
    movimento();
    for (const char *sql :
         {"DROP TRIGGER RESUMO_VENDAS_ORCAMENTO", "DROP TRIGGER RESUMO_VENDAS_PRODUTO", "DROP TRIGGER RESUMO_VENDAS_TRANSACAO",
          "DROP TRIGGER RESUMO_VENDAS_ITENS", "DROP PROCEDURE RESUMO_VENDAS_LINHA", "DROP PROCEDURE RESUMO_VENDAS_DOCUMENTO",
          "DROP PROCEDURE RESUMO_VENDAS_QUITADA", "DROP PROCEDURE RESUMO_VENDAS_SOMA",
          "DROP PROCEDURE RESUMO_VENDAS_CONSOLIDA", "DROP TABLE RESUMO_VENDAS", "DROP TABLE RESUMO_VENDAS_MOVIMENTO",
          "DROP INDEX IX_ORCAMENTO_CODVENDA"})
        exec(sql);
    // Without the totals the ranking reads the lines.
    EXPECT_FALSE(RankingVendas::calcula(db(), 1, QDate(2025, 1, 1), QDate(2027, 1, 1), Tipo::MaisVendidos).isEmpty());
    exec("DELETE FROM ITENS WHERE COD_ITE_OR = 10"); // a change nobody counted

    const AtualizacaoEsquema::Resultado r = AtualizacaoEsquema::executa(db());
    ASSERT_TRUE(r.ok()) << r.erro.toStdString();
    EXPECT_TRUE(r.feitos.contains(QStringLiteral("Tabela RESUMO_VENDAS criada")));
    EXPECT_TRUE(r.feitos.contains(QStringLiteral("Gatilho RESUMO_VENDAS_ORCAMENTO criado")));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM RESUMO_VENDAS_MOVIMENTO").toInt(), 0);
    EXPECT_EQ(linhas(Guardados), linhas(Recontagem));
    // From then on the triggers keep them.
    exec("UPDATE ITENS SET QUANTIDADE = 30 WHERE COD_ITE_OR = 22");
    EXPECT_EQ(linhas(Somados), linhas(Recontagem));
    // A second run changes nothing.
    EXPECT_TRUE(AtualizacaoEsquema::executa(db()).feitos.isEmpty());
}

} // namespace
