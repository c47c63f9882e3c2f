#pragma once
// The date-interval dialog: a period, the till and the company, proposed
// afresh (today, this workstation's till and company) every time it is shown.
#include <QDate>
#include <QDialog>
#include <QVariant>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

class TFrmInterValDatas : public QDialog {
    Q_OBJECT
public:
    explicit TFrmInterValDatas(QWidget *parent = nullptr);

    QDate dataInicial() const;
    QDate dataFinal() const;
    QString caixa() const;   // the till number as typed
    QVariant empresa() const; // CODEMPRESA of the chosen company (invalid when none)

    QDateEdit *DateTimePicker1;
    QDateEdit *DateTimePicker2;
    QLineEdit *EditCaixa;
    QComboBox *DBLookupComboEmpresa;
    QPushButton *BitBtn1;
    QPushButton *BtnCancelar;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void propoeValores();
};

// The one date-interval dialog of the program, created on first use and kept.
TFrmInterValDatas *FrmInterValDatas();
