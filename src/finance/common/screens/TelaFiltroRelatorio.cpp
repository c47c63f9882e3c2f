/*
 * Runs a filter screen's set-up each time the program shows it, builds its foot, and swaps its
 * chart buttons for a chart panel until that panel closes.
 */
#include "finance/common/screens/TelaFiltroRelatorio.h"

#include "finance/common/screens/PainelGrafico.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TelaFiltroRelatorio::TelaFiltroRelatorio(QWidget *parent) : QDialog(parent) {}

void TelaFiltroRelatorio::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show, such as a restore from minimized, must not reset what the user has
    // already filled in.
    if (!event->spontaneous())
        FormShow();
}

void TelaFiltroRelatorio::rodape(QVBoxLayout *raiz, std::initializer_list<QPushButton *> botoes)
{
    auto *baixo = new QHBoxLayout;
    PanelProcesso = new QLabel(this);
    PanelProcesso->setObjectName(QStringLiteral("PanelProcesso"));
    PanelProcesso->setFrameShape(QFrame::StyledPanel);
    PanelProcesso->setMinimumHeight(24);
    baixo->addWidget(PanelProcesso, 1);
    for (QPushButton *b : botoes) {
        b->setAutoDefault(false);
        baixo->addWidget(b);
    }
    raiz->addLayout(baixo);
}

void TelaFiltroRelatorio::cobreComGrafico(const GraficosFinanceiros::Serie &s, QWidget *botoes, QWidget *foco)
{
    // The panel is built once and reused, so its close handler reads the members, which hold the
    // buttons and focus target of the latest call, not those of the first.
    if (!m_painelGrafico) {
        m_painelGrafico = new PainelGrafico(this);
        connect(m_painelGrafico, &PainelGrafico::fechado, this, [this] {
            if (m_botoesGrafico)
                m_botoesGrafico->show();
            if (m_focoGrafico)
                m_focoGrafico->setFocus();
        });
    }
    m_botoesGrafico = botoes;
    m_focoGrafico = foco;
    botoes->hide();
    m_painelGrafico->cobre(s);
}
