#pragma once
// TFrmVerificaTela, the catalogue check (screen code 46): lists the catalogue
// screens and buttons that a user has no grant for and, with "Atualizar
// Cadastro" checked, adds them. It acts on the user it shows, fixed when it
// is opened (the session user, or the user register's current user).
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class TFrmVerificaTela : public QDialog {
    Q_OBJECT
public:
    explicit TFrmVerificaTela(QWidget *parent = nullptr);

    void setUsuario(int codUsuario);
    int usuario() const { return m_usuario; }
    bool verificando() const { return m_verificando; }

    QLabel *DBText3; // the user's name
    QProgressBar *ProgressBar1;
    QProgressBar *ProgressBar2;
    QPlainTextEdit *Memo1;
    QGroupBox *GroupBox1; // "Atualização"
    QCheckBox *CheckBox1; // "Atualizar Cadastro"
    QPushButton *BitBtn1; // "&Confirmar"
    QPushButton *BitBtn2; // "&Fechar"

public slots:
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void mostraUsuario();

    int m_usuario = 0;
    bool m_verificando = false;
    bool m_escape = false;
};
