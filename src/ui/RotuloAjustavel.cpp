/*
 * Measures and paints a plain-text label that may become narrower than its text. quebra turns the
 * text into lines for a given width and areaDoTexto gives the rectangle they go in; heightForWidth
 * and paintEvent both use the pair, so the height asked for matches what is drawn. textoSimples is
 * consulted first, and other content is left to QLabel.
 */
#include "ui/RotuloAjustavel.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <cmath>

namespace {

// A label's text as lines: "\r\n", "\r" and "\n" all end a line.
QStringList linhasDoTexto(const QString &texto)
{
    QString t = texto;
    // The pair goes first: replacing "\r" before it would turn "a\r\nb" into three lines, with an
    // empty one between.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

// Enough for a few letters and the "…".
constexpr int CaracteresMinimos = 4;

} // namespace

TRotuloAjustavel::TRotuloAjustavel(const QString &texto, QWidget *parent) : QLabel(texto, parent) {}

bool TRotuloAjustavel::textoSimples() const
{
    if (!pixmap().isNull())
        return false;
    switch (textFormat()) {
    case Qt::PlainText: return true;
    case Qt::AutoText: return !Qt::mightBeRichText(text());
    default: return false;
    }
}

QRect TRotuloAjustavel::areaDoTexto(const QRect &area) const
{
    const int m = margin();
    QRect r = area.adjusted(m, m, -m, -m);
    int recuo = indent();
    // A negative indent on a framed label means half an "x" less the margin: an "x" 8 wide and a
    // margin of 1 give 3.
    if (recuo < 0 && frameWidth() > 0)
        recuo = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - m;
    if (recuo > 0) {
        // The indent is taken from the edge the text is aligned to, so centred text loses nothing;
        // visualAlignment swaps left and right for right-to-left layouts.
        const Qt::Alignment a = QStyle::visualAlignment(layoutDirection(), alignment());
        if (a & Qt::AlignLeft)
            r.setLeft(r.left() + recuo);
        if (a & Qt::AlignRight)
            r.setRight(r.right() - recuo);
        if (a & Qt::AlignTop)
            r.setTop(r.top() + recuo);
        if (a & Qt::AlignBottom)
            r.setBottom(r.bottom() - recuo);
    }
    return r;
}

QStringList TRotuloAjustavel::quebra(int largura, int *altura) const
{
    const QFontMetrics fm = fontMetrics();
    QStringList linhas;
    if (!wordWrap()) {
        for (const QString &l : linhasDoTexto(text()))
            linhas << fm.elidedText(l, Qt::ElideRight, std::max(largura, 0));
        if (altura)
            *altura = int(linhas.size()) * fm.height();
        return linhas;
    }
    // Between words when a word fits the line, anywhere inside it when not.
    QTextOption opcao;
    opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    qreal y = 0;
    for (const QString &paragrafo : linhasDoTexto(text())) {
        QTextLayout layout(paragrafo, font());
        layout.setTextOption(opcao);
        layout.beginLayout();
        for (QTextLine linha = layout.createLine(); linha.isValid(); linha = layout.createLine()) {
            linha.setLineWidth(std::max(largura, 1));
            // The space at a break stays with its line and would push centred or right-aligned
            // text off its place, hence the trim.
            linhas << paragrafo.mid(linha.textStart(), linha.textLength()).trimmed();
            y += linha.height();
        }
        layout.endLayout();
    }
    if (altura)
        *altura = int(std::ceil(y));
    return linhas;
}

QSize TRotuloAjustavel::minimumSizeHint() const
{
    const QSize doRotulo = QLabel::minimumSizeHint();
    if (!textoSimples())
        return doRotulo;
    // For an empty rectangle areaDoTexto returns a negative width, the sum of what it takes off,
    // so subtracting it adds that back. A frame of 2, a margin of 3 and indent 0 give 4 - (-6) =
    // 10.
    const int bordas = width() - contentsRect().width() - areaDoTexto(QRect(0, 0, 0, 0)).width();
    // The smaller of the two, so a text shorter than the minimum does not ask for more than it
    // needs.
    const int largura = std::min(doRotulo.width(), bordas + CaracteresMinimos * fontMetrics().averageCharWidth());
    if (!wordWrap())
        return {largura, doRotulo.height()};
    // One line: the layout asks heightForWidth for the lines at the width given.
    const int uma = fontMetrics().height() + height() - contentsRect().height() - areaDoTexto(QRect(0, 0, 0, 0)).height();
    return {largura, uma};
}

QSize TRotuloAjustavel::sizeHint() const
{
    return QLabel::sizeHint().expandedTo(minimumSizeHint());
}

bool TRotuloAjustavel::hasHeightForWidth() const
{
    return textoSimples() ? wordWrap() : QLabel::hasHeightForWidth();
}

int TRotuloAjustavel::heightForWidth(int largura) const
{
    if (!textoSimples() || !wordWrap())
        return QLabel::heightForWidth(largura);
    // The frame's and the margins' share of the width and of the height.
    const int extraLargura = width() - contentsRect().width();
    const int extraAltura = height() - contentsRect().height();
    // The height starts at 0 and ends as minus the margins and indent; the return statement
    // subtracts it to add them. The text height there is at least one line.
    const QRect area = areaDoTexto(QRect(0, 0, largura - extraLargura, 0));
    int altura = 0;
    quebra(area.width(), &altura);
    return std::max(altura, fontMetrics().height()) - area.height() + extraAltura;
}

QStringList TRotuloAjustavel::linhasMostradas() const
{
    if (!textoSimples())
        return linhasDoTexto(text());
    return quebra(areaDoTexto(contentsRect()).width());
}

void TRotuloAjustavel::paintEvent(QPaintEvent *event)
{
    if (!textoSimples()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    drawFrame(&p);
    const QRect area = areaDoTexto(contentsRect());
    int altura = 0;
    const QStringList linhas = quebra(area.width(), &altura);
    const Qt::Alignment a = QStyle::visualAlignment(layoutDirection(), alignment());
    int y = area.top();
    // QRect's bottom is top + height - 1, hence the + 1. A text taller than the area starts above
    // it, and the clip below cuts it.
    if (a & Qt::AlignBottom)
        y = area.bottom() + 1 - altura;
    else if (a & Qt::AlignVCenter)
        y = area.top() + (area.height() - altura) / 2;
    // The lines share the height equally: 45 pixels for 3 lines give steps of 15.
    const int passo = linhas.isEmpty() ? 0 : altura / int(linhas.size());
    p.setClipRect(area);
    for (const QString &l : linhas) {
        const QRect faixa(area.left(), y, area.width(), passo);
        style()->drawItemText(&p, faixa, int(a & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, palette(), isEnabled(),
                              l, foregroundRole());
        y += passo;
    }
}
