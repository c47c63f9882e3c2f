#pragma once
// Free receipts (RECIBO), screen 27: a numbered receipt with its amount, the
// amount in words (filled when the value is left), the payer (typed, or
// built from a client found with "L&ocalizar F3"), the reason and the date
// (a double-click or Enter on the calendar). "&Imprimir" prints what the
// screen shows on a one-page receipt with the shop's letterhead, under the
// five print options; it needs no saved receipt.
#include "core/Dinheiro.h"
#include "reports/RelatorioPagina.h"
#include "ui/register/TFrmCadastroBase.h"

#include <optional>

class QCalendarWidget;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

class TFrmRecibo : public TFrmCadastroBase {
    Q_OBJECT
public:
    explicit TFrmRecibo(QWidget *parent = nullptr);

    // The receipt as "&Imprimir" prints it now.
    Relatorio::Definicao recibo() const;

    QLineEdit *DBEdit1, *DBEdit2;
    QPlainTextEdit *DBMemoRecebemos, *DBMemoValorExtenso, *DBMemoReferente;
    QCalendarWidget *MonthCalendar1;
    QCheckBox *ChValor, *ChDadosCliente, *ChImportanciaRecibo, *ChReferencia, *ChData;
    QLabel *NOME1, *NOME2, *NOME3, *NOME4, *NOME5;

public slots:
    void BtnImprimirClick();
    void MonthCalendar1DblClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool antesDeGravar() override;
    bool localizaEmEdicao() override { return true; }
    void localiza() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void DBEdit2Exit();
    void mostraLinha();
    // Puts the current receipt in edit (a locate or a new date edits it);
    // false when there is none.
    bool editaAtual();

    // The amount the words were last written for (the stored one while
    // browsing): a save writes the words again when the value differs.
    std::optional<qint64> m_centavosExtenso;
};
