#pragma once
// "Seleciona Produto Estoque": picks the products of the partial stock file.
// Showing it starts a new pick for this till; the description search looks
// anywhere in the description, the code search at the start of the bar code
// as of the last mirror rebuild; Enter or a double click on a result picks
// it, on a picked product unpicks it. The picks are kept per till
// (pos/fiscalfiles/logic/EstoquePaf.h), so two tills never touch each other's.
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

class TFrmSelecionaProdutoEstoque : public QDialog {
    Q_OBJECT
public:
    // `caixa` keys the picks (the till's number).
    explicit TFrmSelecionaProdutoEstoque(const QString &caixa, QWidget *parent = nullptr);

    QLineEdit *Edit7 = nullptr; // by description
    QLineEdit *Edit4 = nullptr; // by bar code
    QTableView *DBGrid1 = nullptr, *DBGrid2 = nullptr;
    QPushButton *BtnFechar = nullptr;

    void Edit7Change();
    void Edit4Change();
    void DBGrid1DblClick();
    void DBGrid2DblClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void pesquisa(const QString &sql, const QVariantList &valores);
    void recarregaSelecionados();
    int empresa() const;

    QString m_caixa;
    QStandardItemModel *m_resultado = nullptr, *m_selecionados = nullptr;
};
