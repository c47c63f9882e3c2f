// The movement summary as the till has it: exits count only the lines whose
// transaction takes stock out and whose sale is not cancelled, while the
// grid lists them all; lines whose transaction is unknown are not listed;
// the most sold in their orders, without cost, over every company's sales.
#include "registers/Fixture.h"

#include "pos/products/screens/MovimentoProdutoPdvTela.h"
#include "reports/RelatorioPagina.h"
#include "reports/RelatorioSaida.h"
#include "support/InsereLinha.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>

namespace {

class MovimentoProdutoPdvTest : public RegistrosTest {
protected:
    void SetUp() override
    {
        RegistrosTest::SetUp();
        exec("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA, ESTOQUE) VALUES (7, 'VENDA', 'NF', 'SAIDA')");
        exec("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA, ESTOQUE) VALUES (8, 'SERVICO', 'NF', 'SERVICO')");
        exec("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA, ESTOQUE) VALUES (9, 'COMPRA', 'NF', 'ENTRADA')");
        exec("INSERT INTO TBFORNECEDOR (CONTROLE, CODIGO, EMPRESA) VALUES (1, '1', 'DISTRIBUIDORA NORTE')");
        produto(1, "7890000000011", "ARROZ");
        produto(2, "7890000000028", "FEIJAO");
        produto(3, "7890000000035", "CAFE");
        TestDb::insereLinha("ESTOQUE", {{"EST_CODIGO_PRO", 1}, {"EST_CODIGO", 1}, {"EST_CODFILIAL", 1},
                                        {"EST_QUANTIDADE", 10.0}, {"EST_DATA_ENTRADA", QDate(2026, 12, 5)}});
    }

    static void produto(int codigo, const char *barras, const char *nome)
    {
        TestDb::insereLinha("PRODUTOS", {{"CODPRODUTO", codigo}, {"CODBARRAS", barras}, {"DESCRICAO", nome},
                                         {"UNIDADE", "UN"}});
    }

    static void nota(int codigo, int documento, std::vector<std::pair<int, double>> linhas)
    {
        TestDb::insereLinha("ENTRADAMERCADORIA", {{"CODENTRADA", codigo}, {"DATA", QDate(2026, 12, 5)},
                                                  {"CODEMPRESA", 1}, {"STATUS", "ENTRADA"}, {"CODFORNCEC", 1},
                                                  {"NUM_DOC", QString::number(100 + codigo)}, {"CODDOCUMENTO", documento}});
        int id = 0;
        for (const auto &[produto, quantidade] : linhas)
            TestDb::insereLinha("ITENS_ENTRADA", {{"COD_ITE_EN", codigo}, {"COD_ITEM", produto},
                                                  {"COD_ID", codigo * 10 + ++id}, {"QUANTIDADE", quantidade},
                                                  {"PRECO_UNI", 2.0}});
    }

    static void venda(int codigo, int documento, const char *status, std::vector<std::tuple<int, double, double>> linhas,
                      const QDate &data = QDate(2026, 12, 6), int empresa = 1)
    {
        TestDb::insereLinha("ORCAMENTO", {{"CODORCAMENTO", codigo}, {"DATA", data}, {"CODEMPRESA", empresa},
                                          {"IMPRESSAO", "NF"}, {"QUITADO", "S"}, {"CODCLIENTE", 0},
                                          {"CODDOCUMENTO", documento}, {"STATUS", status},
                                          {"NUM_DOC", QString::number(500 + codigo)}});
        int id = 0;
        for (const auto &[produto, quantidade, preco] : linhas)
            TestDb::insereLinha("ITENS", {{"COD_ITE_OR", codigo}, {"COD_ITEM", produto}, {"COD_ID", codigo * 10 + ++id},
                                          {"QUANTIDADE", quantidade}, {"PRECO_UNI", preco}, {"CUSTO_UNI", 1.0}});
    }

    std::unique_ptr<TFrmResumoProdutoPdv> tela()
    {
        auto f = abre<TFrmResumoProdutoPdv>();
        f->MskDatIni->setText(QStringLiteral("01/12/2026"));
        f->MskDatFim->setText(QStringLiteral("13/12/2026"));
        return f;
    }
};

// 10 in stock, 4 entered and 3 sold in the period: the stock before it was
// 9. A service line and a cancelled sale are listed and count nothing; a
// sale and a note whose transaction is unknown are not even listed.
TEST_F(MovimentoProdutoPdvTest, ExitsCountOnlyWhatTakesStockOut)
{
    nota(1, 9, {{1, 4}});
    nota(2, 99, {{1, 50}});
    venda(1, 7, "NotaFiscal", {{1, 3, 5.0}});
    venda(2, 8, "NotaFiscal", {{1, 2, 5.0}});
    venda(3, 7, "Cancelada", {{1, 5, 5.0}});
    venda(4, 99, "NotaFiscal", {{1, 1, 5.0}});
    auto f = tela();
    f->mostraProduto(1);
    EXPECT_EQ(f->LblQtdEntrada->text(), QStringLiteral("4,00"));
    EXPECT_EQ(f->LblQtdSaida->text(), QStringLiteral("3,00"));
    EXPECT_EQ(f->LblEstoqueAtual->text(), QStringLiteral("10,00"));
    EXPECT_EQ(f->LblEstoqueAnterior->text(), QStringLiteral("9,00"));
    EXPECT_EQ(f->EditTotalSaidas->text(), QStringLiteral("R$ 15,00"));
    EXPECT_EQ(f->EditTotalEntradas->text(), QStringLiteral("R$ 8,00"));
    EXPECT_EQ(f->DBGrid4->rowCount(), 3);
    EXPECT_EQ(f->DBGrid1->rowCount(), 1);

    // The exits report lists the same lines and sums all of them.
    f->RB2->setChecked(true);
    const auto d = f->relatorio();
    ASSERT_TRUE(d);
    const auto doc = Relatorio::gera(*d);
    ASSERT_TRUE(doc->completo) << doc->erro.toStdString();
    EXPECT_EQ(doc->textosDaBanda(QStringLiteral("CabecalhoGrupo1")).filter(QStringLiteral("Código: ")).size(), 3);
}

// The most sold of the period: by share of the value, or by quantity, and
// no cost columns at the till; the shares are of the rows listed.
TEST_F(MovimentoProdutoPdvTest, MostSoldInTheirOrdersWithoutCost)
{
    // The second sale is another company's: the till ranks them all.
    venda(1, 7, "NotaFiscal", {{1, 1, 50.0}, {2, 10, 1.0}});
    venda(2, 7, "NotaFiscal", {{2, 10, 1.0}, {3, 2, 2.5}}, QDate(2026, 12, 6), 2);
    auto f = tela();
    f->RB_04->setChecked(true);
    struct Caso {
        QRadioButton *ordem;
        QStringList codigos;
    };
    const Caso casos[] = {
        {f->RB10, {"7890000000011", "7890000000028", "7890000000035"}},
        {f->RB13, {"7890000000028", "7890000000035", "7890000000011"}},
        {f->RB11, {"7890000000011", "7890000000028", "7890000000035"}},
        {f->RB12, {"7890000000011", "7890000000035", "7890000000028"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ordem->objectName().toStdString());
        c.ordem->setChecked(true);
        const auto d = f->relatorio();
        ASSERT_TRUE(d);
        const auto doc = Relatorio::gera(*d);
        ASSERT_TRUE(doc->completo) << doc->erro.toStdString();
        QStringList codigos;
        for (const QString &t : doc->textosDaBanda(QStringLiteral("Detalhe")))
            if (t.startsWith(QStringLiteral("789")))
                codigos << t;
        EXPECT_EQ(codigos, c.codigos);
        QStringList todos;
        for (const auto &t : doc->textos(1))
            todos << t.texto;
        EXPECT_FALSE(todos.contains(QStringLiteral("Total Custo")));
        EXPECT_FALSE(todos.contains(QStringLiteral("Diferença")));
        // Value 75,00: 50,00 is 66,67 %.
        EXPECT_TRUE(todos.contains(QStringLiteral("66,67"))) << todos.join('|').toStdString();
        EXPECT_TRUE(doc->textosDaBanda(QStringLiteral("Resumo")).contains(QStringLiteral("R$ 75,00")));
        const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
        if (!pasta.isEmpty() && c.ordem == f->RB10) {
            EXPECT_TRUE(Relatorio::imagemDaPagina(*doc, 0, 100).save(QDir(pasta).filePath("pdv_mais_vendidos.png")));
        }
    }
}

} // namespace
