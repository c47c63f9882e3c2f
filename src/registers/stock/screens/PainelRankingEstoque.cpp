/*
 * Shows the sales ranking of a period as a pie, computed again on demand from two typed dates and
 * a choice between best and worst sellers. abreHoje() and the confirm button both end in
 * BtnRankingClick(), which checks the dates, has RankingVendas::calcula fill m_ranking, and then
 * rebuilds the chart from it. A refused date or a failed query returns before the chart is
 * touched, so the previous pie stays on view. The close button only emits fechado(), leaving the
 * owner of the panel to switch pages.
 */
#include "registers/stock/screens/PainelRankingEstoque.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Sessao.h"
#include "ui/FormHelpers.h"
#include "ui/Tela.h"

#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

PainelRankingEstoque::PainelRankingEstoque(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PanelRanking"));
    MskDatIni = Form::edit(QStringLiteral("MskDatIni"), this);
    MskDatFim = Form::edit(QStringLiteral("MskDatFim"), this);
    for (QLineEdit *d : {MskDatIni, MskDatFim}) {
        d->setInputMask(Form::Mascara::Data);
        d->setFixedWidth(d->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16);
    }
    RB1 = new QRadioButton(QStringLiteral("Produtos +(MAIS) vendidos "), this);
    RB1->setObjectName(QStringLiteral("RB1"));
    // Radio buttons under one parent exclude each other, so one of the two stays chosen and
    // BtnRankingClick needs to test RB1 alone.
    RB1->setChecked(true);
    RB2 = new QRadioButton(QStringLiteral("Produtos -(MENOS) vendidos "), this);
    RB2->setObjectName(QStringLiteral("RB2"));
    BtnRanking = Form::botao(QStringLiteral("BtnRanking"), QStringLiteral("&Confirmar"), 0, this);
    BitBtn1 = Form::botao(QStringLiteral("BitBtn1"), QStringLiteral("F&echar"), 0, this);
    DBChart1 = new QChartView(this);
    DBChart1->setObjectName(QStringLiteral("DBChart1"));
    DBChart1->setRenderHint(QPainter::Antialiasing);
    DBChart1->chart()->legend()->setAlignment(Qt::AlignRight);
    auto *topoRanking = new QHBoxLayout;
    auto *lIni = Form::rotulo(QStringLiteral("Inicio"), this);
    lIni->setBuddy(MskDatIni);
    auto *lFim = Form::rotulo(QStringLiteral("Fim"), this);
    lFim->setBuddy(MskDatFim);
    topoRanking->addWidget(lIni);
    topoRanking->addWidget(MskDatIni);
    topoRanking->addWidget(lFim);
    topoRanking->addWidget(MskDatFim);
    topoRanking->addSpacing(12);
    auto *tipos = new QVBoxLayout;
    tipos->setSpacing(0);
    tipos->addWidget(RB1);
    tipos->addWidget(RB2);
    topoRanking->addLayout(tipos);
    topoRanking->addStretch(1);
    topoRanking->addWidget(BtnRanking);
    topoRanking->addWidget(BitBtn1);
    auto *ranking = new QVBoxLayout(this);
    ranking->setContentsMargins(0, 0, 0, 0);
    ranking->addLayout(topoRanking);
    ranking->addWidget(DBChart1, 1);
    connect(BtnRanking, &QPushButton::clicked, this, &PainelRankingEstoque::BtnRankingClick);
    connect(BitBtn1, &QPushButton::clicked, this, &PainelRankingEstoque::fechado);
}

QChart *PainelRankingEstoque::grafico() const
{
    return DBChart1->chart();
}

void PainelRankingEstoque::abreHoje()
{
    const QString hoje = Clock::today().toString(QStringLiteral("dd/MM/yyyy"));
    MskDatIni->setText(hoje);
    MskDatFim->setText(hoje);
    BtnRankingClick();
}

void PainelRankingEstoque::BtnRankingClick()
{
    const QDate inicio = QDate::fromString(MskDatIni->text(), QStringLiteral("dd/MM/yyyy"));
    const QDate fim = QDate::fromString(MskDatFim->text(), QStringLiteral("dd/MM/yyyy"));
    // The focus goes to the first date that failed: with a valid start the end must be the wrong
    // one, and with both wrong the start is corrected first.
    if (!inicio.isValid() || !fim.isValid()) {
        Dialogs::show(QStringLiteral("Data inválida! Informe as datas no formato dd/mm/aaaa."), QString(), window());
        (inicio.isValid() ? MskDatFim : MskDatIni)->setFocus();
        return;
    }
    if (!Tela::executa(window(), [&] {
        m_ranking = RankingVendas::calcula(DM->IBDatabase1(), sessao().EditCoEmpresa.toInt(), inicio, fim,
                                           RB1->isChecked() ? RankingVendas::Tipo::MaisVendidos
                                                            : RankingVendas::Tipo::MenosVendidos);
    }))
        return;
    QChart *chart = DBChart1->chart();
    // removeAllSeries also deletes the series it removes. Without it a second confirmation would
    // draw a new pie over the old one.
    chart->removeAllSeries();
    auto *Series1 = new QPieSeries(chart);
    Series1->setObjectName(QStringLiteral("Series1"));
    // A long description goes on up to three short lines beside its slice,
    // so that nine labels fit around a smaller pie whole; the labels say
    // everything, so the legend (which could only cut them) stays hidden.
    const auto rotulo = [](const QString &descricao, int quantidade) {
        // simplified() reduces runs of blanks to one space, so the split below gives no empty
        // words that would count towards a line's width.
        const QString texto = descricao.simplified() + QStringLiteral(" (") + QString::number(quantidade) + QLatin1Char(')');
        QStringList linhas;
        for (const QString &palavra : texto.split(QLatin1Char(' '))) {
            // A word opens a new line when the line would pass 22 characters, up to three lines;
            // the third takes whatever remains, however long. "REFRIGERANTE COLA LATA 350ML (12)"
            // fills the first line to exactly 22 with LATA, and 350ML, which would make 28, starts
            // the second: "350ML (12)".
            if (!linhas.isEmpty() && linhas.size() < 3 && linhas.last().size() + 1 + palavra.size() > 22)
                linhas << palavra;
            else if (linhas.isEmpty())
                linhas << palavra;
            else
                linhas.last() += QLatin1Char(' ') + palavra;
        }
        // Slice labels are rendered as rich text, hence a br tag and not a newline character.
        return linhas.join(QStringLiteral("<br>"));
    };
    for (const RankingVendas::Linha &l : m_ranking) {
        QPieSlice *fatia = Series1->append(rotulo(l.descricao, l.quantidade), double(l.quantidade));
        fatia->setLabelVisible(true);
    }
    chart->legend()->hide();
    Series1->setPieSize(0.5);
    // The chart takes ownership of the series here, which is what lets the next removeAllSeries
    // delete it.
    chart->addSeries(Series1);
    chart->setTitle(RankingVendas::titulo(MskDatIni->text(), MskDatFim->text()));
}
