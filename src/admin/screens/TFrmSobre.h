#pragma once
// "Sobre o Sistema Vendral": minimum equipment, the date of the program file,
// the last screen and button whose grant was checked, a clock in the status
// bar, and "Atualizar o Sistema" (the schema update of AtualizacaoSistema).
#include <QDialog>

class QLabel;
class QPushButton;
class QStatusBar;
class QTimer;

class TFrmSobre : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSobre(QWidget *parent = nullptr);

    QLabel *LabelDataAtualizacao;
    QLabel *DBText1; // last screen checked (DESCTELA)
    QLabel *DBText2; // last button checked (DESCBOTAO)
    QLabel *Label19; // "Atualizar o Sistema"
    QLabel *Label20; // "Atualizar Acessos do Sistema" (no action)
    QStatusBar *StatusBar1;
    QLabel *Painel[3]; // time, date, scrolling text
    QTimer *Timer1;
    QPushButton *BtnFechar;

public slots:
    void FormShow();
    void Timer1Timer();
    void Label19Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
