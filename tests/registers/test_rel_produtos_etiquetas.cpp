// The label sheets of the product report screen: each layout's page size in
// the PDF, the start position that leaves a partly used sheet's first slots
// empty, the Code 39 bars read back from the printed page, and the fields of
// the clothes label ("4 X" a quarter of the price) and the price label.
#include "registers/RelProdutosFixture.h"

#include "registers/products/screens/ImpressaoProdutos.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <map>

namespace {

// The published Code 39 patterns (bar, space, bar... ; w wide) of the
// characters our bar codes use.
const std::map<QString, QChar> &padroesCode39()
{
    static const std::map<QString, QChar> t = {
        {QStringLiteral("nnnwwnwnn"), QLatin1Char('0')}, {QStringLiteral("wnnwnnnnw"), QLatin1Char('1')},
        {QStringLiteral("nnwwnnnnw"), QLatin1Char('2')}, {QStringLiteral("wnwwnnnnn"), QLatin1Char('3')},
        {QStringLiteral("nnnwwnnnw"), QLatin1Char('4')}, {QStringLiteral("wnnwwnnnn"), QLatin1Char('5')},
        {QStringLiteral("nnwwwnnnn"), QLatin1Char('6')}, {QStringLiteral("nnnwnnwnw"), QLatin1Char('7')},
        {QStringLiteral("wnnwnnwnn"), QLatin1Char('8')}, {QStringLiteral("nnwwnnwnn"), QLatin1Char('9')},
        {QStringLiteral("nwnnwnwnn"), QLatin1Char('*')},
    };
    return t;
}

// Reads the Code 39 characters printed across pixel row `y` between x0 and
// x1 of `img`.
QString leCode39(const QImage &img, int y, int x0, int x1)
{
    std::vector<int> corridas;
    int x = x0;
    while (x < x1 && qGray(img.pixel(x, y)) > 128)
        ++x;
    int fim = x1 - 1;
    while (fim > x && qGray(img.pixel(fim, y)) > 128)
        --fim;
    while (x <= fim) {
        const bool preto = qGray(img.pixel(x, y)) <= 128;
        int n = 0;
        for (; x <= fim && (qGray(img.pixel(x, y)) <= 128) == preto; ++x)
            ++n;
        corridas.push_back(n);
    }
    if (corridas.empty())
        return {};
    const int estreito = *std::min_element(corridas.begin(), corridas.end());
    QString lido;
    for (size_t i = 0; i + 9 <= corridas.size(); i += 10) {
        QString p;
        for (size_t k = i; k < i + 9; ++k)
            p += corridas[k] >= 2 * estreito ? QLatin1Char('w') : QLatin1Char('n');
        const auto it = padroesCode39().find(p);
        lido += it == padroesCode39().end() ? QLatin1Char('?') : it->second;
    }
    return lido;
}

bool dentro(const QRectF &slot, const QRectF &area)
{
    return slot.adjusted(-0.01, -0.01, 0.01, 0.01).contains(area.topLeft());
}

} // namespace

TEST_F(RelProdutosTest, EachLabelLayoutHasItsPageSizeInThePdf)
{
    struct Caso {
        const char *radio;
        double largura, altura; // mm
        int paginas;            // for the five products from slot 1
    };
    const Caso casos[] = {
        {"RB4", 210.0, 297.0, 1},   // A4, 3 across
        {"RB7", 215.9, 279.4, 1},   // Letter, 3 across
        {"RB8", 104.0, 20.0, 3},    // 2 across, one row
        {"RB9", 105.0, 180.0, 2},   // 1 across
        {"RB_1", 102.0, 79.0, 3},   // 2 across, one row
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.radio);
        auto form = abre<TFrmRelProdutos>();
        Ui::click(form.get(), QString::fromLatin1(c.radio));
        const QString pdf = folder() + QStringLiteral("/%1.pdf").arg(QString::fromLatin1(c.radio));
        const auto doc = visualiza(form.get(), true, pdf);
        ASSERT_TRUE(doc);
        ASSERT_TRUE(doc->completo) << doc->erro.toStdString();
        EXPECT_EQ(doc->numeroPaginas(), c.paginas);
        EXPECT_NEAR(doc->tamanho().width(), c.largura, 0.05);
        EXPECT_NEAR(doc->tamanho().height(), c.altura, 0.05);
        const QSizeF pontos = tamanhoNoPdf(pdf);
        EXPECT_NEAR(pontos.width(), c.largura * 72 / 25.4, 1);
        EXPECT_NEAR(pontos.height(), c.altura * 72 / 25.4, 1);
        // The first product is on the first label.
        const QStringList t = textos(*doc);
        EXPECT_TRUE(t.contains(QStringLiteral("7890000000011")) || t.contains(QStringLiteral("AGUA MINERAL")));
    }
}

TEST_F(RelProdutosTest, StartPositionFourOnTheA4SheetLeavesThreeBlanksAndTheBarsReadBack)
{
    auto form = abre<TFrmRelProdutos>();
    Ui::click(form.get(), QStringLiteral("RB4"));
    Ui::type(form.get(), QStringLiteral("EditComecoEtiqueta"), QStringLiteral("4"));
    const auto doc = visualiza(form.get());
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->numeroPaginas(), 1);
    const Relatorio::Etiquetas folha =
        ImpressaoProdutos::etiquetas(RelatorioProdutos::Tipo::EtiquetaVarejo, Relatorio::Dados(), 4);
    EXPECT_EQ(folha.colunas, 3);
    const auto &itens = doc->paginas[0].itens;
    ASSERT_FALSE(itens.empty());
    for (const auto &item : itens)
        for (int slot = 1; slot <= 3; ++slot)
            EXPECT_FALSE(folha.posicao(slot).intersects(item.area)) << "slot " << slot << ": " << item.texto.toStdString();
    // The five products in slots 4 to 8, in the order of category and name,
    // with the wholesale price, the supplier and the bar code.
    const char *ordem[] = {"AGUA MINERAL", "AGUA TONICA", "CERVEJA LATA", "DESINFETANTE", "DETERGENTE"};
    const auto colocados = doc->textos(1);
    for (int i = 0; i < 5; ++i) {
        bool achou = false;
        for (const auto &t : colocados)
            if (t.texto == QString::fromLatin1(ordem[i])) {
                achou = true;
                EXPECT_TRUE(dentro(folha.posicao(4 + i), t.area)) << ordem[i];
            }
        EXPECT_TRUE(achou) << ordem[i];
    }
    const QStringList t = textos(*doc);
    EXPECT_TRUE(t.contains(QStringLiteral("R$ 3,30")));
    EXPECT_TRUE(t.contains(QStringLiteral("FOR.:10")));
    EXPECT_TRUE(t.contains(QStringLiteral("FOR.:20")));
    QStringList codigos;
    for (const auto &item : itens)
        if (item.tipo == Relatorio::Elemento::Tipo::Desenho)
            codigos << doc->extras[size_t(item.extra)].valor.toString();
    EXPECT_EQ(codigos.size(), 5);
    EXPECT_EQ(codigos.value(0), QStringLiteral("*7890000000011*"));

    // The first label's bars, read from the printed page at 600 dpi, spell its code.
    const QImage pagina = Relatorio::imagemDaPagina(*doc, 0, 400);
    QRectF barras;
    for (const auto &item : itens)
        if (item.tipo == Relatorio::Elemento::Tipo::Desenho && dentro(folha.posicao(4), item.area))
            barras = item.area;
    ASSERT_FALSE(barras.isEmpty());
    const auto px = [](double mm) { return int(mm / 25.4 * 400); };
    EXPECT_EQ(leCode39(pagina, px(barras.center().y()), px(barras.left()) - 5, px(barras.right()) + 5),
              QStringLiteral("*7890000000011*"));
}

TEST_F(RelProdutosTest, ClothesLabelShowsLogoCodeExchangeNoteAndAQuarterOfThePrice)
{
    QImage logo(60, 20, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    logo.save(&buf, "PNG");
    exec("UPDATE EMPRESA SET LOGOMARCA = ? WHERE CODEMPRESA = 1", {png});
    exec("UPDATE PRODUTOS SET PRECOVENDA = 10, DESCRICAO = 'AGUA MINERAL SEM GAS GARRAFA DE 1,5 LITROS' "
         "WHERE CODPRODUTO = 1");
    // A product without price gets a label without price.
    exec("UPDATE PRODUTOS SET PRECOVENDA = NULL WHERE CODPRODUTO = 4");

    auto form = abre<TFrmRelProdutos>();
    Ui::click(form.get(), QStringLiteral("RB_1"));
    const auto doc = visualiza(form.get());
    ASSERT_TRUE(doc);
    ASSERT_TRUE(doc->completo) << doc->erro.toStdString();
    const auto pagina1 = doc->textos(1);
    QStringList t;
    for (const auto &x : pagina1)
        t << x.texto;
    for (const QString &s : {QStringLiteral("AGUA MINERAL SEM GAS GARR"), QStringLiteral("Preço :"),
                             QStringLiteral("R$ 10,00"), QStringLiteral("Código :"), QStringLiteral("7890000000011"),
                             QStringLiteral("TROCA EM 10 DIAS COM ESTA ETIQUETA"), QStringLiteral("4 X R$ 2,50")})
        EXPECT_TRUE(t.contains(s)) << s.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("AGUA MINERAL SEM GAS GARRA")));
    int figuras = 0;
    for (const auto &item : doc->paginas[0].itens)
        figuras += item.tipo == Relatorio::Elemento::Tipo::Imagem;
    EXPECT_EQ(figuras, 2);
    // DESINFETANTE (no price) is the fourth label: page 2, right.
    QStringList pagina2;
    for (const auto &x : doc->textos(2))
        pagina2 << x.texto;
    EXPECT_TRUE(pagina2.contains(QStringLiteral("DESINFETANTE")));
    EXPECT_FALSE(pagina2.join(QLatin1Char('|')).contains(QStringLiteral("4 X R$ 0,00")));

    // The bars of the first label read back as its code.
    const QImage img = Relatorio::imagemDaPagina(*doc, 0, 600);
    QRectF barras;
    for (const auto &item : doc->paginas[0].itens)
        if (item.tipo == Relatorio::Elemento::Tipo::Desenho && barras.isEmpty())
            barras = item.area;
    ASSERT_FALSE(barras.isEmpty());
    const auto px = [](double mm) { return int(mm / 25.4 * 600); };
    EXPECT_EQ(leCode39(img, px(barras.center().y()), px(barras.left()) - 5, px(barras.right()) + 5),
              QStringLiteral("*7890000000011*"));
}

TEST_F(RelProdutosTest, PriceLabelPrintsOfferOnlyWhenTicked)
{
    exec("UPDATE PRODUTOS SET DESCRICAO = 'AGUA MINERAL SEM GAS GARRAFA DE 1,5 LITROS' WHERE CODPRODUTO = 1");
    for (const bool oferta : {false, true}) {
        SCOPED_TRACE(oferta);
        auto form = abre<TFrmRelProdutos>();
        Ui::click(form.get(), QStringLiteral("RB9"));
        if (oferta)
            Ui::click(form.get(), QStringLiteral("RB9_SemBarras"));
        EXPECT_TRUE(form->RB9->isChecked());
        const auto doc = visualiza(form.get());
        ASSERT_TRUE(doc);
        const QStringList t = textos(*doc);
        EXPECT_EQ(t.count(QStringLiteral("OFERTA:")), oferta ? 5 : 0);
        EXPECT_TRUE(t.contains(QStringLiteral("AGUA MINERAL SEM GAS GARRAFA D")));
        EXPECT_TRUE(t.contains(QStringLiteral("R$ 3,00")));
        EXPECT_TRUE(t.contains(QStringLiteral("7890000000011")));
    }
}

// The screen and a page of each label layout as pictures under
// $VENDRAL_GRAB_DIR (skipped when unset).
TEST_F(RelProdutosTest, Pictures)
{
    const QString pasta = qEnvironmentVariable("VENDRAL_GRAB_DIR");
    if (pasta.isEmpty())
        GTEST_SKIP() << "VENDRAL_GRAB_DIR not set";
    QDir().mkpath(pasta);
    auto form = abre<TFrmRelProdutos>();
    form->resize(1024, 768);
    QApplication::processEvents();
    Ui::grab(form.get(), pasta + QStringLiteral("/relprodutos.png"));
    for (const char *radio : {"RB4", "RB7", "RB8", "RB9", "RB_1", "RB3"}) {
        Ui::click(form.get(), QString::fromLatin1(radio));
        if (QString::fromLatin1(radio) == QStringLiteral("RB9"))
            Ui::click(form.get(), QStringLiteral("RB9_SemBarras"));
        const auto doc = visualiza(form.get());
        ASSERT_TRUE(doc);
        Relatorio::imagemDaPagina(*doc, 0, 150).save(pasta + QStringLiteral("/relprodutos-%1.png").arg(QString::fromLatin1(radio)));
    }
}
