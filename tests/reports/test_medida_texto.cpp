#include "reports/MedidaTexto.h"
#include "reports/RelatorioPagina.h"

#include <QFontMetricsF>
#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>

using namespace Relatorio;

namespace {

// What the layout measured before it remembered anything: the font's
// metrics made afresh on a 1200 dpi device, in millimetres.
double medidaDireta(const QFont &f, const QString &texto)
{
    QImage dispositivo(1, 1, QImage::Format_RGB32);
    const int dpm = qRound(1200 / 0.0254);
    dispositivo.setDotsPerMeterX(dpm);
    dispositivo.setDotsPerMeterY(dpm);
    return QFontMetricsF(f, &dispositivo).horizontalAdvance(texto) * 25.4 / 1200.0;
}

const QStringList Textos = {QStringLiteral("CAMISA POLO AVENTURA"), QStringLiteral("WAVE TÊNIS VAT AV. TAVARES"),
                            QStringLiteral("1.234,56"), QStringLiteral("Preço Custo"),
                            QStringLiteral("AÇÚCAR CRISTAL ÇÃO fi fl ffi"), QStringLiteral("Ωmega ☺ 漢字"),
                            QStringLiteral("com\ttabulação"), QString(),
                            QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM")};

} // namespace

TEST(MedidaTexto, WidthsAreRememberedPerFontAndNeverMixed)
{
    // The same texts in fonts that set them at different widths, measured
    // in turns so that a width remembered for one font would show up in
    // another's answer.
    const std::vector<QFont> fontes = {fonte(8), fonte(8, true), fonte(12), fonteFixa(8), fonte(6)};
    for (int volta = 0; volta < 2; ++volta) {
        for (const QFont &f : fontes) {
            for (const QString &t : Textos) {
                SCOPED_TRACE(QStringLiteral("%1 %2pt bold=%3: %4").arg(f.family()).arg(f.pointSizeF()).arg(f.bold()).arg(t).toStdString());
                EXPECT_DOUBLE_EQ(larguraTexto(f, t), medidaDireta(f, t));
            }
        }
    }
    // Each pair of fonts sets some of the texts at different widths, or a
    // width remembered for the wrong one could not show above. A larger size
    // widens every text in any face; bold widens lower case (in the
    // Arial-metric faces capitals and digits keep their advance in bold).
    for (size_t i = 0; i < fontes.size(); ++i) {
        for (size_t j = i + 1; j < fontes.size(); ++j) {
            SCOPED_TRACE(QStringLiteral("fonts %1 and %2").arg(i).arg(j).toStdString());
            EXPECT_TRUE(std::any_of(Textos.begin(), Textos.end(), [&](const QString &t) {
                return medidaDireta(fontes[i], t) != medidaDireta(fontes[j], t);
            }));
        }
    }
    const QString t = QStringLiteral("preço de custo");
    EXPECT_LT(larguraTexto(fonte(8), t), larguraTexto(fonte(8, true), t));
    EXPECT_LT(larguraTexto(fonte(8), QStringLiteral("PRODUTO 123")), larguraTexto(fonte(12), QStringLiteral("PRODUTO 123")));
}

TEST(MedidaTexto, FitsExactlyWhenTheShapedTextFits)
{
    // Around each text's own width (just under, exactly, just over, far
    // over) "fits" must say what measuring the shaped text says, kerned
    // pairs and ligatures included.
    for (const QFont &f : {fonte(8), fonte(8, true), fonteFixa(8), fonte(12)}) {
        for (const QString &t : Textos) {
            const double w = medidaDireta(f, t);
            for (const double limite : {w - 0.01, w, w + 0.01, w * 1.02, w * 1.2 + 1, w / 2}) {
                SCOPED_TRACE(QStringLiteral("%1 limit %2 width %3").arg(t).arg(limite).arg(w).toStdString());
                EXPECT_EQ(medidaDaFonte(f).cabe(t, limite), w <= limite);
            }
        }
    }
}
