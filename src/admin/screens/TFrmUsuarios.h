#pragma once
// TFrmUsuarios, the user register (screen code 8). The password is typed
// into an unbound edit and its confirmation; USUARIO.SENHA only ever
// receives the salted hash of what was typed (an edit that leaves the
// password empty keeps the stored one). CONTACESSO can be changed only by a
// session user whose own CONTACESSO is "SIM". Deleting a user deletes its
// grants with it.
#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TabelaDados;

class TFrmUsuarios : public QDialog {
    Q_OBJECT
public:
    explicit TFrmUsuarios(QWidget *parent = nullptr);

    TabelaDados &TblUsuario() { return *m_tabela; }
    // CODUSUARIO of the current row (0 when there is none).
    int usuarioAtual() const;
    // CONTACESSO of the session user, read when the form was shown.
    const QString &contAcessoSessao() const { return m_contAcesso; }

    // Loads a picture file into the current user's FOTO (saved at once
    // while browsing, with the row otherwise). False, with a message, when
    // the file is not a readable picture.
    bool carregaFoto(const QString &arquivo);

    QLineEdit *DBEdit1;     // CODUSUARIO
    QLineEdit *DBEdit2;     // NOME
    QLineEdit *DBEditSenha; // the password as typed (never the stored one)
    QLineEdit *Edit1;       // its confirmation
    QComboBox *DBComboBox1; // CONTACESSO
    QLineEdit *DBEdit5;     // SUPERVISOR
    QLineEdit *DBEdit4;     // TIPO (hidden)
    QLabel *DBImage1;       // FOTO
    QTableView *DBGrid2;
    QPushButton *BtnPrimeiro, *BtnAnterior, *BtnProximo, *BtnUltimo;
    QPushButton *BtnNovo, *BtnEditar, *BtnGravar, *BtnExcluir, *BtnLocalizar, *BtnFoto;
    QPushButton *BtnControleUsuarios, *BtnVerificaTela, *BitBtn5;

public slots:
    void NavegaClick();
    void BtnNovoClick();
    void BtnEditarClick();
    void BtnGravarClick();
    void BtnExcluirClick();
    void BtnFotoClick();
    void BtnControleUsuariosClick();
    void BtnVerificaTelaClick();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void configuraGrade();
    void linhaMudou(int linha);
    void mostraFoto();
    void limpaSenhas();
    void Edit1Enter();
    void Edit1Exit();
    void DBComboBox1Enter();
    bool recusaEmEdicao();

    TabelaDados *m_tabela;
    QString m_contAcesso;
    bool m_gradePronta = false;
    bool m_sincronizando = false;
};
