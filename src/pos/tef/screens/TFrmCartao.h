#pragma once
// The card managers' administration: per manager, a button that asks it
// whether it runs and then for its administrative functions; the answer's
// receipt is printed as a management report and shown in the black memo.
// While a request runs the network buttons and "Confirmar" stay disabled;
// "Voltar" (Esc) stops the wait and closes the screen once the request has
// let go.
#include "pos/tef/logic/TefArquivos.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

class TFrmCartao : public QDialog {
    Q_OBJECT
public:
    static constexpr int CodigoTela = 64;

    explicit TFrmCartao(QWidget *parent = nullptr);

    // A new screen opened modally under the session user's grant.
    static void abre(QWidget *parent);

    QPushButton *BitBtn1 = nullptr; // TEF_DIAL
    QPushButton *BitBtn4 = nullptr; // CREDI_SHOP
    QPushButton *BitBtn2 = nullptr; // HIPER
    QPushButton *BitBtn3 = nullptr; // TECBAN
    QPushButton *BitBtn5 = nullptr; // "&Voltar"
    QPushButton *BtnImprimeGerencial = nullptr;
    QLabel *PnlMensagem = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QPlainTextEdit *MemoComprovante = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr; // the answer poll, every second

    // Whether a request is running.
    bool ocupada() const { return m_ocupada; }

public slots:
    void reject() override;

    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void rede(Tef::Rede r);
    void BtnImprimeGerencialClick();
    void Timer2Timer();
    void habilita(bool sim);
    void painel(const QString &texto);
    void termina(const QStringList &relatorio);
    void reabrePortaElgin();

    bool m_ocupada = false;
    bool m_desiste = false;
};
