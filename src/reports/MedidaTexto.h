#pragma once
// Measuring texts for the page reports. A long listing measures hundreds of
// thousands of cells in a handful of fonts, and shaping each text again is
// most of the layout's time; these keep each font's metrics on its device
// and the widths already measured, and answer "does it fit?" from the
// characters' own widths when the text is plainly narrower than its room
// (their sum and a twentieth more; shaping only pulls Latin pairs closer).
// Every width handed out is the one QFontMetricsF measures.
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <array>

class QPaintDevice;

namespace Relatorio {

class MedidaTexto {
public:
    // Widths come in the device's units times `escala` over `divisor` (25.4
    // over the dots per inch for millimetres, 1 over 1 for the page drawn).
    MedidaTexto(const QFont &fonte, const QPaintDevice *dispositivo, double escala = 1, double divisor = 1);

    const QFont &fonte() const { return m_fonte; }
    const QFontMetricsF &metricas() const { return m_fm; }
    // The width of `texto` on one line, in the caller's units.
    double largura(const QString &texto);
    // largura(texto) <= limite, without shaping the text when the sum of its
    // characters' widths already leaves room to spare.
    bool cabe(const QString &texto, double limite);

private:
    double avanco(char16_t c);

    QFont m_fonte; // as asked for (the key), not resolved to the device
    QFontMetricsF m_fm;
    double m_escala;
    double m_divisor;
    double m_avancoMaximoKerning;
    QHash<QString, double> m_larguras;  // device units
    std::array<double, 0x180> m_avancos; // < 0 = not measured yet
};

// The measures of `fonte` on the reports' measuring device (1200 dpi), in
// millimetres; kept per thread.
MedidaTexto &medidaDaFonte(const QFont &fonte);

} // namespace Relatorio
