/*
 * Builds a two-page report window and fills it in steps started by its buttons. BotFiltrarClick
 * loads the day's rows into the grid and shows the opening value, BotSomarClick adds up the texts
 * standing in that grid, and BotClick copies the coupon's lines to the second page. The grid is
 * the only place where the amounts are kept between the steps, so a sum made before filtering
 * finds no sales. The callbacks in m_tela are called anew at each click, and either may be empty.
 */
#include "pos/day/screens/TFormFechamentoCaixa.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Transaction.h"
#include "pos/day/logic/FechamentoCaixa.h"
#include "ui/FormHelpers.h"
#include "ui/Tela.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Right alignment and a common minimum width keep the footer's amounts in one column.
QLabel *valor(const QString &nome, QWidget *pai)
{
    auto *l = new QLabel(pai);
    l->setObjectName(nome);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(120);
    return l;
}

} // namespace

// The form keeps its own copies of the callbacks, so whatever they capture must stay alive for as
// long as the buttons can be clicked.
TFormFechamentoCaixa::TFormFechamentoCaixa(TelaVenda tela, QWidget *parent)
    : QDialog(parent), m_tela(std::move(tela))
{
    setObjectName(QStringLiteral("FormFechamentoCaixa"));
    setWindowTitle(QStringLiteral("Sistema de Automação Comercial "));

    auto *titulo = new QLabel(QStringLiteral("Fechamento do Caixa"), this);
    QFont f = titulo->font();
    f.setBold(true);
    // The size follows the application's font: 9 points become 13.5.
    f.setPointSizeF(f.pointSizeF() * 1.5);
    titulo->setFont(f);
    titulo->setAlignment(Qt::AlignCenter);
    m_tituloDia = new QLabel(this);
    m_tituloDia->setObjectName(QStringLiteral("QRLabel2"));
    m_tituloDia->setAlignment(Qt::AlignCenter);

    m_data = new QDateEdit(this);
    m_data->setObjectName(QStringLiteral("DataVenda"));
    m_data->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_data->setCalendarPopup(true);
    m_data->setDate(Clock::today());
    auto *linhaData = new QHBoxLayout;
    linhaData->addWidget(Form::rotulo(QStringLiteral("Data:"), this));
    linhaData->addWidget(m_data);
    linhaData->addStretch();

    // The column numbers are a contract with the methods below: BotFiltrarClick fills 0 to 3 in
    // this order, and BotSomarClick adds up column 1.
    m_detalhe = new QTableWidget(0, 4, this);
    m_detalhe->setObjectName(QStringLiteral("Detalhe"));
    m_detalhe->setHorizontalHeaderLabels(
        {QStringLiteral("Cupom"), QStringLiteral("Valor Venda"), QStringLiteral("Tipo Venda"), QStringLiteral("Vendedor")});
    m_detalhe->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_detalhe->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_detalhe->verticalHeader()->hide();
    m_detalhe->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    m_detalhe->setColumnWidth(0, 110);
    m_detalhe->setColumnWidth(1, 120);
    m_detalhe->setColumnWidth(2, 140);

    auto *rodape = new QGridLayout;
    m_valorInicial = valor(QStringLiteral("ValorInicialCaixa"), this);
    m_totalVendas = valor(QStringLiteral("TotalVendas"), this);
    m_totalCaixa = valor(QStringLiteral("TotalCaixa"), this);
    rodape->addWidget(Form::rotulo(QStringLiteral("Valor Inicial caixa:"), this), 0, 1);
    rodape->addWidget(m_valorInicial, 0, 2);
    rodape->addWidget(Form::rotulo(QStringLiteral("Total das Vendas:"), this), 1, 1);
    rodape->addWidget(m_totalVendas, 1, 2);
    rodape->addWidget(Form::rotulo(QStringLiteral("Valor Total Caixa:"), this), 2, 1);
    rodape->addWidget(m_totalCaixa, 2, 2);
    // Column 0 holds nothing and takes the spare width, which pushes captions and amounts to the
    // right.
    rodape->setColumnStretch(0, 1);

    auto *pagina1 = new QWidget(this);
    // The widgets were created with the dialog as parent; this layout moves them under the page,
    // and Qt deletes them along with it.
    auto *l1 = new QVBoxLayout(pagina1);
    l1->addWidget(titulo);
    l1->addWidget(m_tituloDia);
    l1->addLayout(linhaData);
    l1->addWidget(m_detalhe, 1);
    l1->addLayout(rodape);

    m_pagina2 = new QTextEdit(this);
    m_pagina2->setObjectName(QStringLiteral("QRRichText1"));
    m_pagina2->setReadOnly(true);

    auto *paginas = new QTabWidget(this);
    paginas->addTab(pagina1, QStringLiteral("Página 1"));
    paginas->addTab(m_pagina2, QStringLiteral("Página 2"));

    auto *filtrar = Form::botao(QStringLiteral("BotFiltrar"), QStringLiteral("&Filtrar"), 0, this);
    auto *somar = Form::botao(QStringLiteral("BotSomar"), QStringLiteral("&Somar"), 0, this);
    auto *cupom = Form::botao(QStringLiteral("Bot"), QStringLiteral("&Cupom"), 0, this);
    connect(filtrar, &QPushButton::clicked, this, &TFormFechamentoCaixa::BotFiltrarClick);
    connect(somar, &QPushButton::clicked, this, &TFormFechamentoCaixa::BotSomarClick);
    connect(cupom, &QPushButton::clicked, this, &TFormFechamentoCaixa::BotClick);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(filtrar);
    botoes->addWidget(somar);
    botoes->addWidget(cupom);

    auto *l = new QVBoxLayout(this);
    l->addWidget(paginas, 1);
    l->addLayout(botoes);
    resize(760, 560);
}

void TFormFechamentoCaixa::BotFiltrarClick()
{
    // The field is set to today before it is read, so the query and the heading use the current
    // day whatever date was showing.
    m_data->setDate(Clock::today());
    const QDate dia = m_data->date();
    QVector<FechamentoCaixa::Linha> linhas;
    // The rows go into a local list first. If the query fails, the method returns here and the
    // grid, heading and opening value stay as they were.
    if (!Tela::executa(nullptr, [&] {
        linhas = FechamentoCaixa::vendasDoDia(DM->IBDatabase1(), dia);
    }))
        return;
    // Emptied before filling, so a second click replaces the rows instead of adding them again.
    m_detalhe->setRowCount(0);
    for (const auto &linha : linhas) {
        const int r = m_detalhe->rowCount();
        m_detalhe->insertRow(r);
        m_detalhe->setItem(r, 0, new QTableWidgetItem(linha.cupom));
        // BotSomarClick reads this text back as an amount, so its format has to stay one that
        // somaTextos understands.
        auto *v = new QTableWidgetItem(linha.valor.texto());
        v->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_detalhe->setItem(r, 1, v);
        m_detalhe->setItem(r, 2, new QTableWidgetItem(linha.tipoVenda));
        m_detalhe->setItem(r, 3, new QTableWidgetItem(linha.vendedor));
    }
    // Without a display callback the value is blank, which the sum counts as zero.
    m_valorInicial->setText(m_tela.visor ? m_tela.visor() : QString());
    m_tituloDia->setText(QStringLiteral("Do dia ") + dia.toString(QStringLiteral("dd/MM/yyyy")));
}

void TFormFechamentoCaixa::BotSomarClick()
{
    QStringList valores;
    for (int r = 0; r < m_detalhe->rowCount(); ++r) {
        // item() returns null for a cell that was never set; such a row is skipped.
        if (const QTableWidgetItem *it = m_detalhe->item(r, 1))
            valores << it->text();
    }
    // Rows of "1.200,00" and "34,50" give 1.234,50 of sales; with "100,00" on the display the cash
    // total below is 1.334,50.
    const Dinheiro soma = FechamentoCaixa::somaTextos(valores);
    // The opening value is taken from the display again and not from the label, so this total
    // follows what the display shows at the moment of the click.
    const Dinheiro inicial = FechamentoCaixa::somaTextos({m_tela.visor ? m_tela.visor() : QString()});
    m_totalVendas->setText(soma.texto());
    m_totalCaixa->setText((soma + inicial).texto());
}

void TFormFechamentoCaixa::BotClick()
{
    // Set as plain text, so a "<" in a coupon line is not taken for markup. Each click replaces
    // the page, and without a callback it is emptied.
    m_pagina2->setPlainText(m_tela.linhasCupom ? m_tela.linhasCupom().join(QLatin1Char('\n')) : QString());
}
