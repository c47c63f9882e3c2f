#pragma once
// The day-sales closing report of the till ("Fechamento do Caixa"): the
// day's sales documents, the cash's opening value and the totals, with the
// lines of the sale screen's coupon on a second page. The sale screen
// creates it; its three procedures run from its buttons.
#include <QDialog>
#include <QStringList>
#include <functional>

class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;
class QTextEdit;

class TFormFechamentoCaixa : public QDialog {
    Q_OBJECT
public:
    // What the report takes from the sale screen: the text of its price
    // display and the lines of its coupon list (nothing without one).
    struct TelaVenda {
        std::function<QString()> visor;
        std::function<QStringList()> linhasCupom;
    };

    explicit TFormFechamentoCaixa(TelaVenda tela = {}, QWidget *parent = nullptr);

    // Today's sales documents and the opening value.
    void BotFiltrarClick();
    // The total of the sales and the cash's total.
    void BotSomarClick();
    // The coupon's lines onto the second page.
    void BotClick();

    QDateEdit *dataVenda() const { return m_data; }
    QTableWidget *detalhe() const { return m_detalhe; }
    QLabel *tituloDia() const { return m_tituloDia; }
    QLabel *valorInicial() const { return m_valorInicial; }
    QLabel *totalVendas() const { return m_totalVendas; }
    QLabel *totalCaixa() const { return m_totalCaixa; }
    QTextEdit *segundaPagina() const { return m_pagina2; }

private:
    TelaVenda m_tela;
    QDateEdit *m_data = nullptr;
    QLabel *m_tituloDia = nullptr;
    QTableWidget *m_detalhe = nullptr;
    QLabel *m_valorInicial = nullptr;
    QLabel *m_totalVendas = nullptr;
    QLabel *m_totalCaixa = nullptr;
    QTextEdit *m_pagina2 = nullptr;
};
