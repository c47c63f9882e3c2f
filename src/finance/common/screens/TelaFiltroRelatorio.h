#pragma once
// The frame of a report's filter screen: the hint panel and the buttons at
// its foot, what the screen sets each time the program opens it (FormShow),
// and the yearly chart drawn over the whole screen in place of its chart
// buttons.
#include "finance/common/logic/GraficosFinanceiros.h"

#include <QDialog>
#include <initializer_list>

class PainelGrafico;
class QLabel;
class QPushButton;
class QVBoxLayout;

class TelaFiltroRelatorio : public QDialog {
    Q_OBJECT
public:
    explicit TelaFiltroRelatorio(QWidget *parent = nullptr);

    QLabel *PanelProcesso = nullptr; // the hint of the field with the focus
    // The chart's panel once a chart was drawn.
    PainelGrafico *painelGrafico() const { return m_painelGrafico; }

protected:
    // Today's dates, the lists and the default choices: each time the
    // program shows the screen (not when the window system shows it again).
    virtual void FormShow() = 0;
    void showEvent(QShowEvent *event) override;

    // The hint panel at the foot of `raiz` and `botoes` to its right, none
    // of them a default button that Enter would press.
    void rodape(QVBoxLayout *raiz, std::initializer_list<QPushButton *> botoes);

    // Chart `s` over the whole screen; `botoes` (the chart buttons' box) is
    // hidden while it is shown, and when it closes they are shown again and
    // `foco` takes the focus.
    void cobreComGrafico(const GraficosFinanceiros::Serie &s, QWidget *botoes, QWidget *foco);

private:
    PainelGrafico *m_painelGrafico = nullptr;
    QWidget *m_botoesGrafico = nullptr, *m_focoGrafico = nullptr;
};
