#pragma once
// The stock screen's ranking page: the best or worst sellers of a period of
// the session company as a pie chart, between two dates ("Inicio", "Fim").
#include "registers/stock/logic/RankingVendas.h"

#include <QVector>
#include <QWidget>

class QChart;
class QChartView;
class QLineEdit;
class QPushButton;
class QRadioButton;

class PainelRankingEstoque : public QWidget {
    Q_OBJECT
public:
    explicit PainelRankingEstoque(QWidget *parent);

    QLineEdit *MskDatIni, *MskDatFim;
    QRadioButton *RB1, *RB2;
    QPushButton *BtnRanking, *BitBtn1;
    QChartView *DBChart1;

    // Today's ranking ("Gráfico"): both dates today.
    void abreHoje();
    // "&Confirmar": the ranking of the dates typed (an invalid date refused).
    void BtnRankingClick();
    // The slices of the last ranking and their chart.
    const QVector<RankingVendas::Linha> &ranking() const { return m_ranking; }
    QChart *grafico() const;

signals:
    // "F&echar": back to the stock rows.
    void fechado();

private:
    QVector<RankingVendas::Linha> m_ranking;
};
