#pragma once
// "E n v i o   d e   e - m a i l" (screen 47): the register of stored
// messages (EMAIL) and their sending through the SMTP account of a company
// (EMPRESA.SMTP, EMAIL, NOME, SENHA).
#include "admin/logic/EnvioEmail.h"

#include <QDialog>
#include <QVariant>

class QCheckBox;
class QComboBox;
class QDataWidgetMapper;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSqlTableModel;
class QToolButton;

class TFrmEmail : public QDialog {
    Q_OBJECT
public:
    static constexpr int CodigoTela = 47;

    enum class Estado { Navegando, Inserindo, Editando };

    explicit TFrmEmail(QWidget *parent = nullptr);
    ~TFrmEmail() override;

    Estado estado() const { return m_estado; }
    // Key of the message on screen (invalid when the register is empty).
    QVariant codigoAtual() const;

    // Register actions (each checks its button grant first).
    void BtnNovoClick();
    void BtnGravarClick();
    void BtnEditarClick();
    void BtnExcluirClick();
    void BtnLocalizarClick();
    void navega(QPushButton *botao);

    // Account list closed: the chosen company's mail account fills the fields.
    void DBLookupComboBox1CloseUp();
    void cmdanexarClick();
    void cmdapagarClick();
    void cmdenviarClick();

    // Used by the selection screen before showing this one.
    bool localizaMensagem(int codigo);
    void defineCorpo(const QStringList &linhas); // on screen only, not stored
    void defineAnexos(const QStringList &arquivos);
    void defineConta(const QVariant &codEmpresa);

    // What "Enviar" sends, read from the screen.
    EnvioEmail::Conta conta() const;
    EnvioEmail::Mensagem mensagem() const;

    bool enviando() const { return m_enviando; }
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void abreTabelas();
    void carregaContas();
    void mostraLinha(int linha);
    void mostraAnexoDaLinha();
    void bloqueiaCampos(bool bloqueia);
    bool recusaSeAlterando();
    bool grava(QString *erro);
    int linhaDoCodigo(const QVariant &codigo) const;
    void alterado();

    QComboBox *DBLookupComboBox1;
    QLineEdit *Editemail;
    QLineEdit *Editprovedor;
    QLineEdit *Editusername;
    QLineEdit *Editsenha;
    QComboBox *Comboprioridade;
    QCheckBox *cbConfirma;
    QLabel *DBText1;
    QLineEdit *Editdestino;
    QLineEdit *Editcopias;
    QLineEdit *Editde;
    QLineEdit *Editassunto;
    QPlainTextEdit *memomensagem;
    QListWidget *ListBoxanexos;
    QToolButton *cmdanexar;
    QToolButton *cmdapagar;
    QPushButton *BtnNovo;
    QPushButton *BtnGravar;
    QPushButton *BtnEditar;
    QPushButton *BtnLocalizar;
    QPushButton *BtnExcluir;
    QPushButton *BitBtn5;
    QPushButton *BtnPrimeiro;
    QPushButton *BtnAnterior;
    QPushButton *BtnProximo;
    QPushButton *BtnUltimo;
    QPushButton *cmdenviar;

    QSqlTableModel *m_email = nullptr;
    QDataWidgetMapper *m_mapper = nullptr;
    Estado m_estado = Estado::Navegando;
    bool m_carregando = false;
    bool m_enviando = false;
};
