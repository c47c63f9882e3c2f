#pragma once
// TFrmLogin: connects the back office to the shop database named in
// "Confp.ini" (or picked here), identifies the user, lets the user choose
// the company, writes the session into the main window and enables it.
// Shown modally at start-up and at every change of user.
#include "core/Recusa.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class JanelaPrincipal;

class TFrmLogin : public QDialog {
    Q_OBJECT
public:
    // Creating the form disconnects the shop database; showing it connects
    // again to the path of "Confp.ini".
    explicit TFrmLogin(JanelaPrincipal *principal, QWidget *parent = nullptr);
    ~TFrmLogin() override;

    static constexpr int CodigoTela = 1;
    static constexpr int LimiteTentativas = 4;

    QComboBox *EditNome = nullptr;          // user names, typed in upper case
    QLineEdit *EditSenha = nullptr;
    QComboBox *DBLookupComboBox1 = nullptr; // EMPRESA: NOME1 shown, CODEMPRESA as data
    QLabel *LabelFilial = nullptr;
    QLineEdit *Edit1 = nullptr;             // database path
    QToolButton *SpdFind = nullptr;
    QLabel *Label6 = nullptr;               // workstation address
    QLabel *pnlMensagem = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnCancelar = nullptr;

    // Connects to the path in Edit1, loads users and companies and rebuilds
    // the direct-entry menus. Refused when another database is already
    // connected (the path is kept for the next start); throws DbError when
    // the database cannot be opened or read.
    Resultado<> ConectaBanco();
    // ConectaBanco, its error shown with the path open to change (false).
    bool conectaOuAvisa();

    void BtnOkClick();
    void BtnCancelarClick();
    void SpdFindClick();

    // Refused attempts of this run, across every login form; the fourth ends
    // the program.
    static int tentativasRecusadas();
    static void zeraTentativas(); // a new run (tests)

    // The workstation's address shown in Label6.
    static QString enderecoLocal();

    void reject() override;
    void setVisible(bool visivel) override;
    void done(int resultado) override;

protected:
    // What a program adds to the shared login (the point of sale prepares
    // its fiscal printer and checks it at every login):
    // after the database is connected and the form filled, when shown;
    virtual void aposConectar() {}
    // after the user and password are accepted, before the session opens;
    virtual void antesDeEntrar() {}
    // Enter in the password field submits instead of moving to the company;
    virtual bool enterNaSenhaConfirma() const { return false; }
    // when the form closes, whatever the way, after the path is written back.
    virtual void aoFechar() {}

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void criaControles();
    void carregaUsuarios();
    void carregaEmpresas();
    void mostraFilial();
    void recusa(const QString &mensagem, QWidget *foco);
    void centraNaTela();
    // Replaces a password kept in clear by its hash.
    void guardaHashDaSenha(const QString &codUsuario, const QString &guardada, const QString &senha);
    void encerraPrograma();

    JanelaPrincipal *m_principal = nullptr;
    bool m_mostrado = false;
    bool m_fechando = false;
    QString m_erroConfp; // why "Confp.ini" could not be read (empty when it could)
};
