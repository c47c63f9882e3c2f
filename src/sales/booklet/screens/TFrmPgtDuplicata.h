#pragma once
// "Quitação de Duplicatas": receives the instalments of a sale's booklet.
// The client (code or F8), then one of the client's booklets with open
// instalments, then the instalment (Enter or double-click) prepares a
// payment with its late charges or early discount for the date typed; the
// value, the discount and the confirmation record it (one cash row, the
// instalment, the sale when nothing is left open) and add its receipt to
// the text shown by "&Imprimir". The payments grid's menu undoes a payment
// or changes the collector's commission.
#include "sales/booklet/logic/Carne.h"

#include <QDialog>
#include <QStringList>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;

class TFrmPgtDuplicata : public QDialog {
    Q_OBJECT
public:
    static constexpr int Tela = 30;
    explicit TFrmPgtDuplicata(QWidget *parent = nullptr);

    QPushButton *BtnSalvar, *BtnCancelar, *BtnLocalizar, *SpeedButton1, *SpeedButton2, *BtnFechar;
    QLineEdit *EdtNumPed, *EdtNomCli, *EdtCodCli;
    QComboBox *CboNumPed;
    QTableWidget *GrdNP;
    QTableWidget *GrdPgto;
    QMenu *PopupPagamentos;
    QLabel *LblValorPago, *LblValorDebito;
    QLineEdit *EdtDataPgto, *EdtValPgto, *EdtValJuros, *EdtValTot;

    // The receipts of every payment made since the screen opened.
    QStringList recibos() const { return m_recibos; }

    void BtnSalvarClick();
    void BtnCancelarClick();
    void BtnLocalizarClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void DesfazerPagamento1Click();
    void AlterarPagamento1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void clienteDigitado();
    bool mostraCliente(int cliente);
    void carneEscolhido();
    void mostraCarne(int carne, int numeroAtual = 0);
    void mostraParcelas(int numeroAtual);
    void mostraPagamentos();
    void preparaPagamento();
    bool dataDigitada();
    bool valorDigitado();
    bool descontoDigitado();
    void efetuaPagamento();
    void cancelaPagamento();
    void mostraComissao(int codCaixa);
    void parcelaEscolhida();
    std::optional<Carne::Parcela> parcelaAtual() const;
    int pagamentoAtual() const;

    Carne::Regras m_regras;
    int m_cliente = 0;
    QString m_nomeCliente;
    int m_carne = 0;
    QList<Carne::Parcela> m_parcelas;
    QList<Dinheiro> m_devidos; // as the grid shows them
    // The instalment being paid and what the screen showed of it.
    std::optional<Carne::Parcela> m_preparada;
    QList<Carne::Pagamento> m_pagamentos;
    Carne::Estado m_estado;
    Carne::Encargos m_encargos;
    QDate m_dataEncargos; // the payment date the charges shown are for
    QDate m_dataLiberada; // a date before today the supervisor released
    QStringList m_recibos;
};
