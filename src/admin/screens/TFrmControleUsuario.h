#pragma once
// TFrmControleUsuario, the grant editor (screen code 9): a tree of the users
// and their screen grants, the button grants of the chosen screen, toggles
// of DISPONIVEL (a double click, committed at once), and the whole catalogue
// given to or taken from the current user. Every node and list row carries
// the codes it stands for; nothing is found by a name.
#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

class TFrmControleUsuario : public QDialog {
    Q_OBJECT
public:
    // Starts on the session user; the user register hands its own user over
    // with setUsuario() before showing it.
    explicit TFrmControleUsuario(QWidget *parent = nullptr);

    void setUsuario(int codUsuario);
    int usuarioAtual() const { return m_usuario; }
    // CODTELA of the current screen grant, -1 when none is chosen.
    int telaAtual() const { return m_tela; }

    // Builds the tree again from the grants as they are now.
    void AtualizaArvore();
    // Fills the button list with the current screen grant's button grants.
    void PreencheListaBotoes();

    // The tree node of a user, or of one of its screen grants (null if absent).
    QTreeWidgetItem *noUsuario(int codUsuario) const;
    QTreeWidgetItem *noTela(int codUsuario, int codTela) const;

    QTreeWidget *TreeView1;
    QTableWidget *ListView1;
    QLabel *DBText3; // user name
    QLabel *DBText1; // CODTELA
    QLabel *DBText4; // DESCTELA
    QLabel *DBText5; // DISPONIVEL of the screen grant
    QLabel *Lbl;     // hidden: text of the last screen node clicked
    QPushButton *BitBtn1;            // "Excluir Acessos"
    QPushButton *BtnAtualizarArvore; // "Atualizar árvore"
    QPushButton *BitBtn3;            // "Atualizar Acessos"
    QPushButton *BtnAtualizaBotoes;  // "Atualizar Botões"
    QPushButton *BitBtn4;            // "&Sair"

public slots:
    void BitBtn1Click();
    void BtnAtualizarArvoreClick();
    void BitBtn3Click();
    void BtnAtualizaBotoesClick();
    void BitBtn4Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void TreeView1Change(QTreeWidgetItem *node);
    void TreeView1DblClick(QTreeWidgetItem *node);
    void ListView1Click(int linha);
    void ListView1DblClick(int linha);
    void mostraUsuario();
    void mostraTela();
    void selecionaNo(QTreeWidgetItem *node);

    int m_usuario = 0;
    int m_tela = -1;
    bool m_montando = false;
};
