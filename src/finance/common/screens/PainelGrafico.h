#pragma once
// The yearly bar chart of the finance screens, shown over the screen that
// draws it: one bar per month with its value marked ("1.235"), the chart's
// title, "<<" and ">>" (the chart is one page, so they change nothing),
// "I&mprimir" (the chart on a landscape page, in the reports' preview, from
// which it is printed or saved) and "F&echar" (hides the panel and emits
// fechado(), so the screen shows its chart buttons again).
#include "finance/common/logic/GraficosFinanceiros.h"
#include "reports/RelatorioPagina.h"

#include <QWidget>

class QChart;
class QChartView;
class QPushButton;

class PainelGrafico : public QWidget {
    Q_OBJECT
public:
    explicit PainelGrafico(QWidget *parent = nullptr);

    // Draws `s` and shows the panel.
    void mostra(const GraficosFinanceiros::Serie &s);
    // Draws `s` over the whole of the parent screen, "F&echar" focused: what
    // lies behind takes no keys or clicks until the panel closes, and the
    // panel follows the screen's size.
    void cobre(const GraficosFinanceiros::Serie &s);

    const GraficosFinanceiros::Serie &serie() const { return m_serie; }
    QChart *grafico() const;
    // The value marks over the bars, January first, as the user reads them.
    QStringList rotulos() const;
    // The printed page of the chart shown (landscape).
    Relatorio::Definicao impressao() const;

    QChartView *DBChart1;
    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *Button3;
    QPushButton *Button4;

signals:
    void fechado();

public slots:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    GraficosFinanceiros::Serie m_serie;
    QList<QWidget *> m_desligados; // what cobre() disabled behind the panel
};
