#pragma once
// The till's cash entry form: the back office's form whose "Incluir" runs the
// day's fiscal steps on the till's printer (pos/day/logic/DiaFiscalPdv.h): the
// opening with its X reading, withdrawals and supplies printed, the closing
// with the Z reduction. InformacaoZ shows the printer's till number and the
// day flag; the hidden BTN_REDUCAO_Z_PENDENTE is the main window's pending-Z
// step, run before the cash manager opens.
#include "finance/cash/screens/TFrmLancaCaixa.h"

class QGroupBox;
class QLabel;
class QPushButton;

class TFrmLancaCaixaPdv : public TFrmLancaCaixa {
    Q_OBJECT
public:
    explicit TFrmLancaCaixaPdv(QWidget *parent = nullptr);

    QLabel *InformacaoZ;
    QPushButton *BTN_REDUCAO_Z_PENDENTE;
    // "Mensagens": the message box of the long steps, hidden between them.
    QGroupBox *GroupBox2Mensagem;
    QLabel *LabelMesagem_Z;

public slots:
    // The day operations refresh InformacaoZ first; the rest is the base's.
    void BitBtn1Click() override;
    void BTN_REDUCAO_Z_PENDENTEClick();

private:
    // The status labels (Label8, Label10) show their texts at once.
    void mostraStatus(const QString &label8, const QString &label10);
    // The message box shows `texto` at once; an empty text hides it.
    void mostraMensagem(const QString &texto);

protected:
    // The day operations go through the fiscal printer (DiaFiscalPdv::confirma);
    // an alteration is written as the back office writes it.
    std::optional<int> grava(const Caixa::Lancamento &l) override;
    void showEvent(QShowEvent *event) override;
    // Leaving the debit above the till's balance: "Saldo Insufiente !!!".
    bool eventFilter(QObject *objeto, QEvent *evento) override;
};
