// Code 39 as the report layer draws it: the bars and spaces of a known code,
// read back from the picture, follow the published symbol table.
#include "reports/CodigoBarras.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Widths read from one pixel row: runs of black and white from the first
// black pixel to the last.
std::vector<int> corridas(const QImage &img, int y)
{
    std::vector<int> r;
    int x = 0;
    while (x < img.width() && qGray(img.pixel(x, y)) > 128)
        ++x;
    int fim = img.width() - 1;
    while (fim > x && qGray(img.pixel(fim, y)) > 128)
        --fim;
    while (x <= fim) {
        const bool preto = qGray(img.pixel(x, y)) <= 128;
        int n = 0;
        while (x <= fim && (qGray(img.pixel(x, y)) <= 128) == preto) {
            ++n;
            ++x;
        }
        r.push_back(n);
    }
    return r;
}

} // namespace

TEST(Code39, BarsOfAKnownCodeFollowTheSymbolTable)
{
    // The published patterns (n narrow, w wide; bar, space, bar...) of the
    // characters of "*A1-*", with a narrow space between characters.
    const QString esperado = QStringLiteral("nwnnwnwnn") + QLatin1Char('n') // *
        + QStringLiteral("wnnnnwnnw") + QLatin1Char('n')                     // A
        + QStringLiteral("wnnwnnnnw") + QLatin1Char('n')                     // 1
        + QStringLiteral("nwnnnnwnw") + QLatin1Char('n')                     // -
        + QStringLiteral("nwnnwnwnn");                                       // *
    const std::vector<bool> elementos = ElementosCode39(QStringLiteral("*A1-*"));
    QString lidos;
    for (const bool largo : elementos)
        lidos += largo ? QLatin1Char('w') : QLatin1Char('n');
    EXPECT_EQ(lidos, esperado);

    // Drawn 3 pixels a narrow element: wide ones are 9.
    int unidades = 0;
    for (const QChar c : esperado)
        unidades += c == QLatin1Char('w') ? 3 : 1;
    QImage img(unidades * 3 + 40, 30, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        ASSERT_TRUE(DesenhaCode39(QStringLiteral("*A1-*"), p, QRectF(20, 5, unidades * 3, 20)));
    }
    QString desenhados;
    for (const int w : corridas(img, 15))
        desenhados += w >= 6 ? QLatin1Char('w') : QLatin1Char('n');
    EXPECT_EQ(desenhados, esperado);
    // The bars fill the area's height and nothing outside it.
    EXPECT_TRUE(corridas(img, 2).empty());
    EXPECT_TRUE(corridas(img, 27).empty());
}

TEST(Code39, TextsOutsideTheTableDrawNothing)
{
    QImage img(200, 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    for (const QString &t : {QString(), QStringLiteral("*abc*"), QStringLiteral("*Ç*"), QStringLiteral("*1_2*")}) {
        EXPECT_TRUE(ElementosCode39(t).empty()) << t.toStdString();
        EXPECT_FALSE(DesenhaCode39(t, p, QRectF(0, 0, 200, 20))) << t.toStdString();
    }
    p.end();
    EXPECT_TRUE(corridas(img, 10).empty());
    // Every character of the table encodes to nine elements with three wide.
    const QString todos = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*");
    for (const QChar c : todos) {
        const auto e = ElementosCode39(QString(c));
        ASSERT_EQ(e.size(), 9u) << QString(c).toStdString();
        EXPECT_EQ(std::count(e.begin(), e.end(), true), 3) << QString(c).toStdString();
    }
}
