#pragma once
// The client search by the start of the name (F8 on the client register):
// the name box, the grid of codes and names, "&Ok" and "&Cancelar". One
// instance, created on first use and kept with its last result.
#include <QDialog>
#include <QVariant>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;

class TF_PesquisaCli : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaCli(QWidget *parent = nullptr);

    // The code of the row chosen with "&Ok" (invalid when none).
    QVariant codigoEscolhido() const { return m_escolhido; }

    QLineEdit *EdtNome;
    QComboBox *CboChave;
    QTableView *GrdPesquisa;
    QPushButton *BotPesquisa, *BotOk, *BotCancelar;

public slots:
    void BotPesquisaClick();
    void BotOkClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QSqlQueryModel *IBQFiltraCli;
    QVariant m_escolhido;
};

// The one instance of the program.
TF_PesquisaCli *F_PesquisaCli();
