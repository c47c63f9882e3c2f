// The product reports and labels as the till has them: every listing kind
// exported to PDF with its totals equal to the database's own sums over the
// same products, the till's differences in the supplier list and the
// standard inventory, the kinds it lacks, and the label sheets' start cell.
#include "registers/RelProdutosFixture.h"

#include "pos/products/screens/RelatoriosProdutoPdv.h"

#include <QFileInfo>

namespace {

// Drives the till's report form through its own widgets and compares the result with figures
// reached another way. For listings that other way is soma(), which sums in SQL over the joined
// tables; for label sheets it is the cell geometry from RelatoriosProdutoPdv::etiquetas(). A test
// that prints opens the form, picks a kind by its radio button, sets filters or a start cell, and
// has visualiza() build the document whose texts, bands and areas are then examined. Changes to
// the products must be made before the document is built, so that both sides see the same rows.
class RelatoriosProdutoPdvTest : public RelProdutosTest {
protected:
    // A sum over the products of company 1 that have a category and a supplier.
    QString soma(const QString &expressao, const QString &condicao = QString(), bool moeda = true)
    {
        // The inner joins drop a product without a stock row, category or supplier. The condition
        // is pasted after WHERE 1 = 1, so it must bring its own AND. SUM over no rows is NULL,
        // which COALESCE turns into 0.
        const double v = scalar(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM PRODUTOS P "
                                               "JOIN ESTOQUE E ON E.EST_CODIGO_PRO = P.CODPRODUTO AND E.EST_CODFILIAL = 1 "
                                               "JOIN CATEG_PRODUTO CP ON CP.CTG_PRO_CODIGO = P.CODCATEGORIA "
                                               "JOIN TBFORNECEDOR F ON F.CONTROLE = P.CODFORNECEDOR WHERE 1 = 1 %2")
                                    .arg(expressao, condicao))
                             .toDouble();
        // The result is text, ready to compare with what is printed: money goes through brl(),
        // quantities become a rounded whole number without separators.
        return moeda ? brl(v) : QString::number(qRound(v));
    }
};

TEST_F(RelatoriosProdutoPdvTest, EachListingTotalsWhatTheDatabaseSums)
{
    const QString qtd = soma(QStringLiteral("E.EST_QUANTIDADE"), {}, false);
    const QString custo = soma(QStringLiteral("P.PRECOCUSTO * E.EST_QUANTIDADE"));
    const QString venda = soma(QStringLiteral("P.PRECOVENDA * E.EST_QUANTIDADE"));
    const QString lucro = soma(QStringLiteral("(P.PRECOVENDA - P.PRECOCUSTO) * E.EST_QUANTIDADE"));
    // Label and value in print order, because the summary band is compared as a whole list.
    const QStringList soQuantidade{QStringLiteral("Quantidade Total"), qtd};
    // resumo must equal the summary band exactly; tambem lists texts that must appear somewhere in
    // the document, ausentes texts that must not.
    struct Caso {
        const char *radio;
        QString titulo;
        QStringList resumo;
        QStringList tambem, ausentes;
    };
    const std::vector<Caso> casos = {
        {"RB1", QStringLiteral("Relatório Produtos Margem Bruta"),
         {QStringLiteral("Valor Total Preço de Venda X Quant. R$:"), venda,
          QStringLiteral("Valor Total Preço de Custo X Quant. R$:"), custo,
          QStringLiteral("Valor Total Lucro X Quantidade R$:"), lucro, QStringLiteral("Quantidade Total"), qtd},
         {},
         {}},
        {"RB2", QStringLiteral("Listagem Analítica de Produtos Agrupados por Categoria"), soQuantidade, {}, {}},
        // The supplier list prints the manufacturer (NCM).
        {"RBForneced", QStringLiteral("Relatório Produtos por Fornecedor"), soQuantidade, {QStringLiteral("NCM-1")},
         {QStringLiteral("LARG-1")}},
        {"RB3", QStringLiteral("Inventário por Categoria_: Estoque x Custo   para   conferência"),
         {QStringLiteral("Quantidade Total"), qtd, QStringLiteral("Valor Total Preço de Custo X Quant. R$:"), custo},
         {},
         {}},
        // The standard inventory's one code column is the bar code.
        {"RBInventario", QStringLiteral("Inventário_:  Estoque x Custo"),
         {QStringLiteral("Quantidade Agrupada :"), qtd, QStringLiteral("Total Preço de Custo X Quant. R$:"), custo,
          QStringLiteral("Quantidade Total"), qtd},
         {QStringLiteral("Código"), QStringLiteral("7890000000011")},
         {QStringLiteral("Barras/Ref.")}},
        {"RB5", QStringLiteral("Listagem Analítica de Produtos por Validade"), soQuantidade, {}, {}},
        {"RB6", QStringLiteral("Relatório com dados Fiscais por Categoria"), soQuantidade, {}, {}},
        {"RBGeral1", QStringLiteral("Relatório Geral para Conferência"), soQuantidade, {QStringLiteral("Preço Venda")},
         {}},
    };
    // Gives each product a recognisable manufacturer and width, so product 1 carries NCM-1 and
    // LARG-1 and the supplier list can be seen to print the first and not the second.
    exec("UPDATE PRODUTOS SET FABRICANTE = 'NCM-' || CODPRODUTO, LARGURA = 'LARG-' || CODPRODUTO");
    int n = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.radio);
        // A new form for each kind, so no choice carries over from the case before.
        auto form = abre<TFrmRelProdutosPdv>();
        Ui::click(form.get(), QString::fromLatin1(c.radio));
        // The counter gives every case its own file, so the size check below cannot be met by an
        // earlier case's PDF.
        const QString pdf = folder() + QStringLiteral("/pdv%1.pdf").arg(++n);
        const auto doc = visualiza(form.get(), true, pdf);
        ASSERT_TRUE(doc);
        ASSERT_TRUE(doc->completo) << doc->erro.toStdString();
        EXPECT_GT(QFileInfo(pdf).size(), 1000);
        const QStringList t = textos(*doc);
        // contains() on a string list matches whole entries, so a title has to be one complete
        // printed text, odd spacing included.
        for (const QString &s : QStringList{c.titulo} + c.tambem)
            EXPECT_TRUE(t.contains(s)) << s.toStdString();
        for (const QString &s : c.ausentes)
            EXPECT_FALSE(t.contains(s)) << s.toStdString();
        EXPECT_EQ(doc->textosDaBanda(QStringLiteral("Resumo")), c.resumo);
    }
}

// Ticked filters narrow the listing exactly as the same conditions narrow
// the database's sums; a typed name with an apostrophe is just a name.
TEST_F(RelatoriosProdutoPdvTest, FiltersNarrowTheTotalsAsTheDatabaseDoes)
{
    // The doubled apostrophe is SQL quoting; the stored name is AGUA D'OESTE.
    exec("UPDATE PRODUTOS SET DESCRICAO = 'AGUA D''OESTE' WHERE CODPRODUTO = 5");
    auto form = abre<TFrmRelProdutosPdv>();
    Ui::click(form.get(), QStringLiteral("RB1"));
    form->CheckBox1SALDOESTOQUE->click();
    auto doc = visualiza(form.get());
    ASSERT_TRUE(doc);
    // The RB1 summary is four pairs of label and value, so index 1 is the sale value total.
    // value() gives an empty string when the band is shorter, which fails the comparison instead
    // of reading out of range.
    EXPECT_EQ(doc->textosDaBanda(QStringLiteral("Resumo")).value(1),
              soma(QStringLiteral("P.PRECOVENDA * E.EST_QUANTIDADE"), QStringLiteral("AND E.EST_QUANTIDADE > 0")));
    // This second click takes the positive stock filter off again; left on together with the
    // negative one, no quantity could meet both.
    form->CheckBox1SALDOESTOQUE->click();
    form->CheckBox1estoquenegativo->click();
    // Only the start of the name is typed, with a single apostrophe as a cashier would, and it has
    // to find the product by prefix.
    form->ComboBoxProdutos->setEditText(QStringLiteral("AGUA D'"));
    form->CheckProduto->setChecked(true);
    doc = visualiza(form.get());
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->textosDaBanda(QStringLiteral("Detalhe")).contains(QStringLiteral("AGUA D'OESTE")), true);
    // Index 7 is the value of the fourth pair, the total quantity, hence the false that asks
    // soma() for a whole number. In the SQL, 'AGUA D''' is the same prefix AGUA D' that was typed.
    EXPECT_EQ(doc->textosDaBanda(QStringLiteral("Resumo")).value(7),
              soma(QStringLiteral("E.EST_QUANTIDADE"),
                   QStringLiteral("AND E.EST_QUANTIDADE < 0 AND P.DESCRICAO STARTING WITH 'AGUA D''' "), false));
}

TEST_F(RelatoriosProdutoPdvTest, TheTillHasNoPriceIncreaseNorChecksOfItsOwn)
{
    auto form = abre<TFrmRelProdutosPdv>();
    // These widgets are still on the form and are looked up by object name; the test is that they
    // are hidden, not that they are gone.
    for (const char *nome : {"RB_Majora", "Edit_Majora", "RBSimplesConferencia", "RB_Tabela_Preco", "RBLocalizacao",
                             "CHMINIMO", "CBSemPreco", "RB9_SemBarras"})
        EXPECT_FALSE(Ui::findWidget(form.get(), QString::fromLatin1(nome))->isVisible()) << nome;
    EXPECT_EQ(form->RB9->text(), QStringLiteral("Cód.Barras A4 251 [ Sem Preço ] :"));
    EXPECT_EQ(form->RB_1->text(), QStringLiteral("Etiquetas  A4 3189 [Com Preço]:"));
}

// A start of 5 on a sheet of three columns leaves the first row and the
// first cell of the second empty, fixed texts included: the first product
// is in cell 5. Every sheet kind, and a start below 1 is cell 1.
TEST_F(RelatoriosProdutoPdvTest, LabelSheetsStartAtTheCellTyped)
{
    // inicio is the text typed into the field named by edit, and vazias is how many cells must
    // then stay blank: the start less one, or none for a start below 1.
    struct Caso {
        const char *radio, *inicio;
        RelatorioProdutos::Tipo tipo;
        const char *edit;
        int colunas;
        double largura, altura; // the paper, mm
        int vazias;
    };
    using RelatorioProdutos::Tipo;
    // With two columns, RB8 leaves its first two rows blank for a start of 5. The paper is Letter
    // except for RB9, which is A4. RB4 comes twice, the second time for the start of 0.
    const Caso casos[] = {
        {"RB4", "5", Tipo::EtiquetaVarejo, "EditComecoEtiqueta", 3, 215.9, 279.4, 4},
        {"RB7", "5", Tipo::EtiquetaA4, "EditEtiquetaVarejoAtacado", 3, 215.9, 279.4, 4},
        {"RB8", "5", Tipo::EtiquetaArgoxBijoux, "EditQtdA4_251", 2, 215.9, 279.4, 4},
        {"RB9", "5", Tipo::EtiquetaPrecos, "EditQtdA4_251SP", 3, 210.0, 297.0, 4},
        {"RB_1", "5", Tipo::EtiquetaRoupas, "EditRB_1", 3, 215.9, 279.4, 4},
        {"RB4", "0", Tipo::EtiquetaVarejo, "EditComecoEtiqueta", 3, 215.9, 279.4, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.radio) + " " + c.inicio);
        auto form = abre<TFrmRelProdutosPdv>();
        Ui::click(form.get(), QString::fromLatin1(c.radio));
        EXPECT_TRUE(form->RB20->isChecked());
        Ui::type(form.get(), QString::fromLatin1(c.edit), QString::fromLatin1(c.inicio));
        // The start is part of the name because RB4 is printed twice, and the radio alone would
        // make the second PDF overwrite the first.
        const QString pdf = folder() + QStringLiteral("/etiqueta_%1_%2.pdf").arg(QString::fromLatin1(c.radio),
                                                                                 QString::fromLatin1(c.inicio));
        const auto doc = visualiza(form.get(), true, pdf);
        ASSERT_TRUE(doc);
        ASSERT_TRUE(doc->completo) << doc->erro.toStdString();
        EXPECT_NEAR(doc->tamanho().width(), c.largura, 0.1);
        EXPECT_NEAR(doc->tamanho().height(), c.altura, 0.1);
        // Built without data, only for its cell positions; it needs the same type and start as the
        // printed sheet for the areas to be comparable.
        const Relatorio::Etiquetas folha =
            RelatoriosProdutoPdv::etiquetas(c.tipo, Relatorio::Dados(), std::atoi(c.inicio));
        EXPECT_EQ(folha.colunas, c.colunas);
        const auto &itens = doc->paginas[0].itens;
        ASSERT_FALSE(itens.empty());
        // Goes over every item on the page, not just texts, so a stray frame or fixed caption in a
        // blank cell fails too. With vazias at 0 the inner loop does not run.
        for (const auto &item : itens)
            for (int cell = 1; cell <= c.vazias; ++cell)
                EXPECT_FALSE(folha.posicao(cell).intersects(item.area))
                    << "cell " << cell << ": " << item.texto.toStdString();
        // The first product in the order of category and name: in the first cell used.
        bool achou = false;
        // Every text starting this way must have its top left corner in cell vazias + 1, which is
        // 5 for a start of 5 and 1 for a start of 0. The cell is widened by 0.01 on each side to
        // absorb rounding.
        for (const auto &t : doc->textos(1))
            if (t.texto.startsWith(QStringLiteral("AGUA MINERAL"))) {
                achou = true;
                EXPECT_TRUE(folha.posicao(c.vazias + 1).adjusted(-0.01, -0.01, 0.01, 0.01).contains(t.area.topLeft()));
            }
        // Without this, a sheet lacking the product would pass, as the loop would have checked
        // nothing.
        EXPECT_TRUE(achou);
        // One label per listed product.
        int descricoes = 0;
        // Each comparison adds 0 or 1, and only a text equal to the whole description counts;
        // printing every label twice would give 10.
        for (const auto &t : doc->textos(1))
            for (int p = 0; p < 5; ++p)
                descricoes += t.texto == QString::fromLatin1(produtosFixos()[size_t(p)].descricao);
        EXPECT_EQ(descricoes, 5);
    }
}

} // namespace
