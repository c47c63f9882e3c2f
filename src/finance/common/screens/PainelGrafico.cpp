/*
 * Draws a monthly series as a bar chart with a value mark over each bar, on the panel and on a
 * printed page. mostra() keeps the series and passes it to montaGrafico(), which fills the chart
 * and ends in posicionaRotulos(). cobre() first disables the widgets behind the panel, and
 * Button4Click() enables them again. The marks are plain text items that carry a tag and their
 * value, and they are matched to months by their order among the chart's children. impressao()
 * draws a second chart from a copy of the stored series, so printing leaves the one on screen
 * alone.
 */
#include "finance/common/screens/PainelGrafico.h"

#include "reports/RelatorioPreview.h"
#include "ui/FormHelpers.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QValueAxis>
#include <QVBoxLayout>
#include <cmath>

namespace {

using GraficosFinanceiros::Serie;

// Tag kept in data(0) of each mark. It tells the marks from the chart's other child items, which
// the loops over childItems() also meet.
const char *const NomeRotulo = "RotuloValor";

// `f` made `fator` times larger (fonts given in points or in pixels).
QFont escalada(QFont f, double fator)
{
    // A font set in pixels reports a point size of -1, so just one branch applies. The printed
    // chart's 13 pixels become 11 at 0.85 and 17 at 1.3.
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * fator);
    else if (f.pixelSize() > 0)
        f.setPixelSize(std::max(1, int(std::lround(f.pixelSize() * fator))));
    return f;
}

// Places each value mark just above its bar (inside the plot's top when the
// bar reaches it).
void posicionaRotulos(QChart *chart)
{
    // The panel connects this function before any chart is drawn, so a chart without a series is a
    // normal case here.
    const auto series = chart->series();
    if (series.isEmpty())
        return;
    QAbstractSeries *serie = series.first();
    const QRectF area = chart->plotArea();
    int mes = 0;
    for (QGraphicsItem *item : chart->childItems()) {
        auto *rotulo = dynamic_cast<QGraphicsSimpleTextItem *>(item);
        if (!rotulo || rotulo->data(0).toString() != QLatin1String(NomeRotulo))
            continue;
        const double valor = rotulo->data(1).toDouble();
        // A category axis centres its bars on whole numbers, January at 0 and December at 11, so
        // the month's index serves as the x value.
        const QPointF topo = chart->mapToPosition(QPointF(mes, valor), serie);
        const QRectF r = rotulo->boundingRect();
        double y = topo.y() - r.height() - 2;
        // With the plot's top at 40 and a mark 14 high, a bar ending at 100 puts the mark at 84;
        // one ending at 45 would give 29 and is held at 40, over the bar.
        y = std::max(y, area.top());
        rotulo->setPos(topo.x() - r.width() / 2, y);
        ++mes;
    }
}

// The bars of `s` on `chart`, with their marks.
void montaGrafico(QChart *chart, const Serie &s, const QFont &fonte)
{
    const QFont pequena = escalada(fonte, 0.85);
    // The series, axes and marks are made once and refilled by each chart,
    // so nothing of the previous chart stays on the panel.
    QBarSeries *serie = nullptr;
    QBarCategoryAxis *meses = nullptr;
    QValueAxis *valores = nullptr;
    // Having a series is the sign that the chart was already built; the other branch then picks up
    // the same objects instead of adding new ones.
    if (chart->series().isEmpty()) {
        QFont titulo = escalada(fonte, 1.3);
        titulo.setBold(true);
        chart->setTitleFont(titulo);
        chart->legend()->hide();
        chart->setBackgroundRoundness(0);
        // The value axis in the shop's numbers too ("1.000.000").
        chart->setLocalizeNumbers(true);
        chart->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));

        auto *barras = new QBarSet(QString());
        barras->setObjectName(QStringLiteral("Series1"));
        barras->setColor(QColor(30, 90, 170));
        barras->setBorderColor(QColor(20, 60, 120));
        serie = new QBarSeries(chart);
        serie->append(barras);
        serie->setBarWidth(0.7);
        chart->addSeries(serie);

        meses = new QBarCategoryAxis(chart);
        // Room for the longest month name under its bar.
        meses->setLabelsFont(escalada(fonte, 0.75));
        chart->addAxis(meses, Qt::AlignBottom);
        // A series can be attached to an axis only once both belong to the chart, hence
        // addSeries() and addAxis() first.
        serie->attachAxis(meses);

        valores = new QValueAxis(chart);
        valores->setLabelFormat(QStringLiteral("%.0f"));
        valores->setLabelsFont(pequena);
        chart->addAxis(valores, Qt::AlignLeft);
        serie->attachAxis(valores);

        for (int i = 0; i < 12; ++i) {
            // The chart is the parent and deletes the marks. They share one Z value, so
            // childItems() returns them in the order made here, which is what ties the first to
            // January.
            auto *rotulo = new QGraphicsSimpleTextItem(chart);
            rotulo->setData(0, QLatin1String(NomeRotulo));
            rotulo->setFont(pequena);
            rotulo->setZValue(10);
        }
    } else {
        serie = qobject_cast<QBarSeries *>(chart->series().constFirst());
        meses = qobject_cast<QBarCategoryAxis *>(chart->axes(Qt::Horizontal).constFirst());
        valores = qobject_cast<QValueAxis *>(chart->axes(Qt::Vertical).constFirst());
    }
    chart->setTitle(s.titulo);

    QBarSet *barras = serie->barSets().constFirst();
    barras->setLabel(s.titulo);
    // The old heights go first, as append() would otherwise put the new months after the previous
    // twelve.
    barras->remove(0, barras->count());
    QList<qreal> alturas;
    double maior = 0;
    for (qint64 c : s.centavos) {
        alturas << double(c) / 100.0;
        maior = std::max(maior, alturas.last());
    }
    barras->append(alturas);
    meses->setCategories(s.meses);
    // Room above the tallest bar for its mark.
    valores->setRange(0, maior > 0 ? maior * 1.12 : 1);
    valores->applyNiceNumbers();

    int mes = 0;
    for (QGraphicsItem *item : chart->childItems()) {
        if (item->data(0).toString() != QLatin1String(NomeRotulo))
            continue;
        auto *rotulo = static_cast<QGraphicsSimpleTextItem *>(item);
        // A month the series does not hold is marked as 0.
        const qint64 c = mes < s.centavos.size() ? s.centavos[mes] : 0;
        rotulo->setText(GraficosFinanceiros::rotulo(c));
        // posicionaRotulos() reads this value back, in reais like the bar heights: 123456 cents
        // are marked "1.235" but placed at 1234.56.
        rotulo->setData(1, double(c) / 100.0);
        ++mes;
    }
    // Needed even with the plotAreaChanged connection: new values can move the bars while the plot
    // area stays the same, and then no signal comes.
    posicionaRotulos(chart);
}

} // namespace

PainelGrafico::PainelGrafico(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PainelGrafico"));
    setAutoFillBackground(true);

    DBChart1 = new QChartView(this);
    DBChart1->setObjectName(QStringLiteral("DBChart1"));
    DBChart1->setRenderHint(QPainter::Antialiasing);
    QChart *chart = DBChart1->chart();
    // The marks are not part of the chart's layout, so they have to be moved whenever a resize or
    // new axis labels change the plot area.
    connect(chart, &QChart::plotAreaChanged, this, [chart] { posicionaRotulos(chart); });

    Button1 = Form::botao(QStringLiteral("Button1"), QStringLiteral("<<"), 0, this);
    Button2 = Form::botao(QStringLiteral("Button2"), QStringLiteral(">>"), 0, this);
    Button3 = Form::botao(QStringLiteral("Button3"), QStringLiteral("I&mprimir"), 0, this);
    Button4 = Form::botao(QStringLiteral("Button4"), QStringLiteral("F&echar"), 0, this);
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {Button1, Button2, Button3, Button4}) {
        // In a dialog, an auto-default button would be pressed by the Enter key.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    botoes->addStretch(1);

    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);
    box->addLayout(botoes);
    box->addWidget(DBChart1, 1);

    connect(Button1, &QPushButton::clicked, this, &PainelGrafico::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &PainelGrafico::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &PainelGrafico::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &PainelGrafico::Button4Click);
    hide();
}

QChart *PainelGrafico::grafico() const
{
    return DBChart1->chart();
}

void PainelGrafico::mostra(const GraficosFinanceiros::Serie &s)
{
    // Kept for impressao() and Button3Click(), which work from the series last shown.
    m_serie = s;
    montaGrafico(DBChart1->chart(), s, font());
    show();
    raise();
}

void PainelGrafico::cobre(const GraficosFinanceiros::Serie &s)
{
    QWidget *tela = parentWidget();
    // A non-empty list means the panel already covers the screen. Collecting again would replace
    // nothing and is skipped, so a second chart can be shown without closing the first.
    if (tela && m_desligados.isEmpty()) {
        // Only widgets that are enabled now are noted, so one the screen had disabled itself stays
        // disabled after closing. Direct children are enough, since disabling a widget disables
        // what is inside it.
        for (QWidget *w : tela->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (w != this && w->isEnabled() && !w->isWindow()) {
                w->setEnabled(false);
                m_desligados << w;
            }
        tela->installEventFilter(this);
    }
    if (tela)
        setGeometry(tela->rect());
    mostra(s);
    Button4->setFocus();
}

bool PainelGrafico::eventFilter(QObject *obj, QEvent *event)
{
    // The resize is watched, not consumed: the event still goes on to the parent screen.
    if (obj == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(obj, event);
}

QStringList PainelGrafico::rotulos() const
{
    // Empty until the first chart is drawn, because montaGrafico() creates the marks.
    QStringList r;
    for (QGraphicsItem *item : DBChart1->chart()->childItems())
        if (item->data(0).toString() == QLatin1String(NomeRotulo))
            r << static_cast<QGraphicsSimpleTextItem *>(item)->text();
    return r;
}

// The chart is drawn whole on one page: paging changes nothing.
void PainelGrafico::Button1Click() {}
void PainelGrafico::Button2Click() {}

Relatorio::Definicao PainelGrafico::impressao() const
{
    Relatorio::Definicao d;
    d.titulo = m_serie.titulo;
    d.papel = QPageSize(QPageSize::A4);
    d.orientacao = QPageLayout::Landscape;
    // One row, so the chart's band is placed once.
    d.dados = Relatorio::Dados::linhas({QStringLiteral("GRAFICO")}, {{1}});
    // The drawing function captures this copy by value, so it depends neither on the panel still
    // existing nor on the chart it shows later.
    const Serie serie = m_serie;
    const double largura = d.larguraUtil();
    const double altura = 150; // mm, under the letterhead of a landscape A4
    Relatorio::Banda banda;
    banda.altura = altura;
    banda.elementos.push_back(Relatorio::Elemento::desenhoCalculado(
        QRectF(0, 0, largura, altura), [](const Relatorio::Contexto &) { return QVariant(1); },
        [serie](QPainter &painter, const QRectF &area, const QVariant &) {
            // A chart of its own at screen size, laid out and then scaled
            // into the area (fonts and bars keep their proportions).
            QGraphicsScene cena;
            auto *chart = new QChart;
            cena.addItem(chart);
            // Same proportions as the area, so the scaling does not distort: 260 by 150 mm gives
            // 1300 by 750.
            const QSizeF tamanho(1300, 1300 * area.height() / std::max(1.0, area.width()));
            chart->setGeometry(QRectF(QPointF(0, 0), tamanho));
            QFont fonte = Relatorio::fonte(9);
            // A size in pixels ties the text to the 1300-wide scene instead of to the resolution
            // of a screen or printer.
            fonte.setPixelSize(13);
            Serie semTitulo = serie; // the page's title says it
            semTitulo.titulo.clear();
            montaGrafico(chart, semTitulo, fonte);
            // No event loop runs between building and rendering, so the layout is forced here. The
            // plot area then has its final size, and the marks, which no signal moves on this
            // chart, are placed again.
            if (chart->layout())
                chart->layout()->activate();
            posicionaRotulos(chart);
            cena.render(&painter, area, QRectF(QPointF(0, 0), tamanho));
        }));
    d.detalhe = banda;
    return d;
}

void PainelGrafico::Button3Click()
{
    // Nothing has been shown yet, so there is no chart to print.
    if (m_serie.centavos.isEmpty())
        return;
    RelatorioPreview::mostra(impressao(), Relatorio::OpcoesPreview::paginaInteira(), this);
}

void PainelGrafico::Button4Click()
{
    hide();
    for (QWidget *w : std::as_const(m_desligados))
        w->setEnabled(true);
    // Clearing the list lets the next cobre() collect the widgets afresh. After a plain mostra()
    // it is already empty, and removing a filter that was not installed does nothing.
    m_desligados.clear();
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    // Emitted last, so that receivers find the screen enabled again.
    emit fechado();
}
