// Each listing of the product report screen, opened as the user opens it and
// exported to PDF: its title, column headings, group headers and footers,
// and totals equal to the sums of the fixture's products worked out here.
#include "registers/RelProdutosFixture.h"

namespace {

// Expected totals over a choice of products; venda, custo and lucro are already multiplied by the
// stock.
struct Somas {
    double venda = 0, custo = 0, lucro = 0, quantidade = 0, minimo = 0;
};

// Adds up the products with codes 1 to 5 that aceita lets through; the listings are expected to
// leave out 6 to 8.
template <class F>
Somas soma(F aceita)
{
    Somas s;
    for (const auto &p : produtosFixos()) {
        // The code is tested first, so the optional stock below is not read for the products left
        // out.
        if (p.codigo > 5 || !aceita(p))
            continue;
        const double q = *p.estoque;
        s.venda += p.venda * q;
        s.custo += p.custo * q;
        s.lucro += (p.venda - p.custo) * q;
        s.quantidade += q;
        // The minimum stock is a quantity of its own and is added as it is, not multiplied by the
        // stock.
        s.minimo += p.minimo;
    }
    return s;
}

// Quantity totals are printed without decimals; qRound takes 12.5 to 13.
QString inteiro(double v)
{
    return QString::number(qRound(v));
}

// One listing to open and what it must show. titulo, colunas and tambem may stand anywhere in the
// document, while grupos, rodape and resumo are the complete texts of their bands in printed
// order. The cases are filled by position, so a new field belongs at the end.
struct CasoRelatorio {
    const char *radio;
    QString titulo;
    QStringList colunas;
    // Group header texts; an empty list means that the band must print nothing, not that it goes
    // unchecked. The same holds for rodape and resumo.
    QStringList grupos;
    QStringList rodape;
    QStringList resumo;
    QStringList tambem;  // further texts the report shows
    // Texts that must not appear. Whole texts are compared, so "Quantidade" as absent does not
    // clash with "Quantidade Total".
    QStringList ausentes;
    // Ticks CBSemPreco before the run; the default lets the other cases leave it out.
    bool semPreco = false;
};

} // namespace

TEST_F(RelProdutosTest, EachListingShowsItsHeadingsGroupsAndTotals)
{
    // The three sums behind the expected totals, taken from the fixture so that changing a product
    // there carries over to the listings.
    const Somas tudo = soma([](const ProdutoFixo &) { return true; });
    const Somas bebidas = soma([](const ProdutoFixo &p) { return p.categoria == 1; });
    const Somas limpeza = soma([](const ProdutoFixo &p) { return p.categoria == 2; });
    const QString qtd = inteiro(tudo.quantidade);
    const QStringList porCategoria = {QStringLiteral("BEBIDAS"), QStringLiteral("LIMPEZA")};
    // Label and value alternate in the order in which the groups print, BEBIDAS before LIMPEZA,
    // because the whole band is compared as one list.
    const QStringList qtdPorCategoria = {QStringLiteral("Quantidade Agrupada :"), inteiro(bebidas.quantidade),
                                         QStringLiteral("Quantidade Agrupada :"), inteiro(limpeza.quantidade)};
    const QStringList soQuantidade = {QStringLiteral("Quantidade Total"), qtd};
    // Shared by RB1 and RB2, which differ in title and grouping but not in columns.
    const QStringList colunasMargem = {QStringLiteral("Código"),        QStringLiteral("Nome"),
                                       QStringLiteral("Preço Custo"),   QStringLiteral("Preço Venda"),
                                       QStringLiteral("Quantidade"),    QStringLiteral("Marg.Bruta"),
                                       QStringLiteral("Custo x Quant"), QStringLiteral("Qtd. x Preço Venda")};
    // The columns common to both RBGeral1 cases. The last one depends on CBSemPreco: the sale
    // price without the tick, N.Original with it, and each case also checks that the other heading
    // is gone.
    const QStringList colunasGeral = {QStringLiteral("Barras"),   QStringLiteral("Nome"),   QStringLiteral("Unidade"),
                                      QStringLiteral("Quantidade"), QStringLiteral("Categoria"), QStringLiteral("C_ICMS"),
                                      QStringLiteral("NCM"),      QStringLiteral("Fornecedor"), QStringLiteral("Localização")};

    // Some labels do not follow the layout: RBInventario has no groups, yet its summary prints
    // "Quantidade Agrupada :" with the overall quantity, and RB_Tabela_Preco totals a quantity for
    // which it has no column. The minimum stock appears only in RBSimplesConferencia.
    const std::vector<CasoRelatorio> casos = {
        {"RB1", QStringLiteral("Relatório Produtos Margem Bruta"), colunasMargem, {}, {},
         {QStringLiteral("Valor Total Preço de Venda X Quant. R$:"), brl(tudo.venda),
          QStringLiteral("Valor Total Preço de Custo X Quant. R$:"), brl(tudo.custo),
          QStringLiteral("Valor Total Lucro X Quantidade R$:"), brl(tudo.lucro), QStringLiteral("Quantidade Total"), qtd},
         // Product 1: cost x stock 15,00, price x stock 30,00.
         {QStringLiteral("15,00"), QStringLiteral("30,00")}, {}},
        {"RB2", QStringLiteral("Listagem Analítica de Produtos Agrupados por Categoria"), colunasMargem, porCategoria,
         qtdPorCategoria, soQuantidade, {}, {}},
        {"RBForneced", QStringLiteral("Relatório Produtos por Fornecedor"),
         {QStringLiteral("Código"), QStringLiteral("Descrição do Produto"), QStringLiteral("Unidade"),
          QStringLiteral("Quantidade"), QStringLiteral("Categoria"), QStringLiteral("Localização"),
          QStringLiteral("Fabricante"), QStringLiteral("Preço"), QStringLiteral("Preço Index")},
         {QStringLiteral("ALFA DISTRIBUIDORA"), QStringLiteral("BETA COMERCIO")}, {}, soQuantidade, {}, {}},
        {"RB3", QStringLiteral("Inventário por Categoria_: Estoque x Custo   para   conferência"),
         {QStringLiteral("Código"), QStringLiteral("Descrição do Produto"), QStringLiteral("Preço Custo"),
          QStringLiteral("Quantidade"), QStringLiteral("R$ Qtd. x Custo"), QStringLiteral("Conferencia")},
         porCategoria,
         {QStringLiteral("Quantidade Agrupada :"), inteiro(bebidas.quantidade),
          QStringLiteral("Sub Total Preço de Custo X Quant. R$:"), brl(bebidas.custo),
          QStringLiteral("Quantidade Agrupada :"), inteiro(limpeza.quantidade),
          QStringLiteral("Sub Total Preço de Custo X Quant. R$:"), brl(limpeza.custo)},
         {QStringLiteral("Quantidade Total"), qtd, QStringLiteral("Valor Total Preço de Custo X Quant. R$:"),
          brl(tudo.custo)},
         {}, {}},
        {"RBInventario", QStringLiteral("Inventário_:  Estoque x Custo"),
         {QStringLiteral("Código"), QStringLiteral("Barras/Ref."), QStringLiteral("Descrição do Produto"),
          QStringLiteral("Unidade"), QStringLiteral("Preço Custo"), QStringLiteral("Quantidade"),
          QStringLiteral("R$ Qtd. x Custo")},
         {}, {},
         {QStringLiteral("Quantidade Agrupada :"), qtd, QStringLiteral("Total Preço de Custo X Quant. R$:"),
          brl(tudo.custo), QStringLiteral("Quantidade Total"), qtd},
         {}, {}},
        {"RB5", QStringLiteral("Listagem Analítica de Produtos por Validade"),
         {QStringLiteral("Código"), QStringLiteral("Descrição do Produto"), QStringLiteral("Preço Venda"),
          QStringLiteral("Validade"), QStringLiteral("Quant")},
         porCategoria, qtdPorCategoria, soQuantidade, {QStringLiteral("20/12/2026")}, {}},
        {"RB6", QStringLiteral("Relatório com dados Fiscais por Categoria"),
         {QStringLiteral("Código"), QStringLiteral("Descrição do Produto"), QStringLiteral("ICMS CRÉDITO %"),
          QStringLiteral("Preço Venda"), QStringLiteral("IPI COMPRA %"), QStringLiteral("ICMS DÉBITO %")},
         porCategoria, {}, soQuantidade, {QStringLiteral("12,00"), QStringLiteral("18")}, {}},
        {"RBGeral1", QStringLiteral("Relatório Geral para Conferência"), colunasGeral + QStringList{QStringLiteral("Preço Venda")},
         {}, {}, soQuantidade, {QStringLiteral("ALFA DISTRIBUIDORA")}, {QStringLiteral("N.Original")}},
        {"RBGeral1", QStringLiteral("Relatório Geral para Conferência"), colunasGeral + QStringList{QStringLiteral("N.Original")},
         {}, {}, soQuantidade, {}, {QStringLiteral("Preço Venda")}, true},
        {"RBSimplesConferencia", QStringLiteral("Relatório Simples Conferência de Estoque e Estoque Mínimo"),
         {QStringLiteral("Código"), QStringLiteral("Cod.Barras/Ref."), QStringLiteral("Descrição"), QStringLiteral("UND"),
          QStringLiteral("Fabricante"), QStringLiteral("N.Original"), QStringLiteral("Estoque"), QStringLiteral("Est.Minimo")},
         {}, {},
         {QStringLiteral("Quantidade Total Estoque:"), qtd, QStringLiteral("Quantidade Total Estoque Minimo:"),
          inteiro(tudo.minimo), QStringLiteral("Total de Produtos:"), QStringLiteral("5")},
         {}, {}},
        {"RB_Tabela_Preco", QStringLiteral("Tabela de Preço: Cód.Barras, Descrição, Unidade, Preço, Preço Index"),
         {QStringLiteral("Barras"), QStringLiteral("Nome"), QStringLiteral("Unidade"), QStringLiteral("Preço Venda")},
         {}, {}, soQuantidade, {}, {QStringLiteral("Quantidade"), QStringLiteral("Categoria")}},
    };
    // Numbers the PDF files; the radio button's name would not do, since RBGeral1 is run twice.
    int n = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.radio);
        // A new form for each case, so a ticked box or chosen listing does not carry over.
        auto form = abre<TFrmRelProdutos>();
        Ui::click(form.get(), QString::fromLatin1(c.radio));
        if (c.semPreco)
            Ui::click(form.get(), QStringLiteral("CBSemPreco"));
        const QString pdf = folder() + QStringLiteral("/relatorio%1.pdf").arg(++n);
        // Opens the preview through the screen, writes the PDF and returns the document, so the
        // texts and the paper size are checked on the same run.
        const auto doc = visualiza(form.get(), true, pdf);
        ASSERT_TRUE(doc);
        // An incomplete document could still hold some of the expected texts, so the case stops
        // here with the report's own error.
        ASSERT_TRUE(doc->completo) << doc->erro.toStdString();
        const QStringList t = textos(*doc);
        // The issue date is a constant, so this holds only while the test clock stands on that
        // day.
        for (const QString &s : QStringList{c.titulo, QStringLiteral("Sistema Vendral"), QStringLiteral("Pagina: 1"),
                                            QStringLiteral("Emitido em: 13/12/2026")} + c.colunas + c.tambem)
            EXPECT_TRUE(t.contains(s)) << s.toStdString();
        for (const QString &s : c.ausentes)
            EXPECT_FALSE(t.contains(s)) << s.toStdString();
        // Exact comparison: an extra group, a missing footer or a changed order fails, which a
        // search for single texts would not notice.
        EXPECT_EQ(doc->textosDaBanda(QStringLiteral("CabecalhoGrupo1")), c.grupos);
        EXPECT_EQ(doc->textosDaBanda(QStringLiteral("RodapeGrupo1")), c.rodape);
        EXPECT_EQ(doc->textosDaBanda(QStringLiteral("Resumo")), c.resumo);
        const QStringList detalhe = doc->textosDaBanda(QStringLiteral("Detalhe"));
        // Both sides are true or false: codes 1 to 5 must be listed and 6 to 8 must not. The index
        // codigo - 1 needs the fixture's products to be in code order from 1.
        for (int codigo = 1; codigo <= 8; ++codigo)
            EXPECT_EQ(detalhe.contains(QString::fromLatin1(produtosFixos()[size_t(codigo - 1)].descricao)), codigo <= 5)
                << codigo;
        // Letter portrait, in the document and in the PDF.
        EXPECT_NEAR(doc->tamanho().width(), 215.9, 0.1);
        EXPECT_NEAR(doc->tamanho().height(), 279.4, 0.1);
        const QSizeF pontos = tamanhoNoPdf(pdf);
        // PDF points are 1/72 inch: 8.5 x 72 = 612 wide and 11 x 72 = 792 high, matching 215.9 by
        // 279.4 mm.
        EXPECT_NEAR(pontos.width(), 612, 1);
        EXPECT_NEAR(pontos.height(), 792, 1);
    }
}
