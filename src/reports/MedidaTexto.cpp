#include "reports/MedidaTexto.h"

#include <QImage>
#include <memory>
#include <vector>

namespace Relatorio {

namespace {
// Remembered widths per font; past this many the font starts afresh, so that
// a listing of unique descriptions does not hold them all.
constexpr int MaximoLarguras = 20000;
// Fonts remembered per thread (a report uses a handful; texts set smaller to
// fit make a few more).
constexpr size_t MaximoFontes = 64;
} // namespace

MedidaTexto::MedidaTexto(const QFont &fonte, const QPaintDevice *dispositivo, double escala, double divisor)
    : m_fonte(fonte), m_fm(fonte, dispositivo), m_escala(escala), m_divisor(divisor)
{
    m_avancos.fill(-1);
    // Shaping may pull pairs closer (kerning, ligatures) but an ordinary
    // Latin font never pushes them apart; a margin of one twentieth keeps the
    // shortcut on the safe side of any font that does a little.
    m_avancoMaximoKerning = 0.05;
}

double MedidaTexto::avanco(char16_t c)
{
    double &a = m_avancos[c];
    if (a < 0)
        a = m_fm.horizontalAdvance(QChar(c));
    return a;
}

double MedidaTexto::largura(const QString &texto)
{
    auto it = m_larguras.constFind(texto);
    if (it != m_larguras.constEnd())
        return it.value() * m_escala / m_divisor;
    if (m_larguras.size() >= MaximoLarguras)
        m_larguras.clear();
    const double w = m_fm.horizontalAdvance(texto);
    m_larguras.insert(texto, w);
    return w * m_escala / m_divisor;
}

bool MedidaTexto::cabe(const QString &texto, double limite)
{
    double soma = 0;
    bool simples = true;
    for (const QChar ch : texto) {
        const char16_t c = ch.unicode();
        if (c < 0x20 || c >= m_avancos.size()) {
            simples = false;
            break;
        }
        soma += avanco(c);
    }
    if (simples && soma * (1 + m_avancoMaximoKerning) * m_escala / m_divisor <= limite)
        return true;
    return largura(texto) <= limite;
}

MedidaTexto &medidaDaFonte(const QFont &fonte)
{
    // A fine device on which lengths are measured, so that the layout does
    // not depend on the screen.
    static const QImage dispositivo = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        const int dpm = qRound(1200 / 0.0254);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    // Never destroyed: fonts must not outlive the application's font
    // database at exit.
    thread_local auto *medidas = new std::vector<std::unique_ptr<MedidaTexto>>();
    thread_local MedidaTexto *ultima = nullptr;
    if (ultima && ultima->fonte() == fonte)
        return *ultima;
    for (const auto &m : *medidas) {
        if (m->fonte() == fonte) {
            ultima = m.get();
            return *ultima;
        }
    }
    if (medidas->size() >= MaximoFontes) {
        medidas->clear();
    }
    medidas->push_back(std::make_unique<MedidaTexto>(fonte, &dispositivo, 25.4, 1200.0));
    ultima = medidas->back().get();
    return *ultima;
}

} // namespace Relatorio
