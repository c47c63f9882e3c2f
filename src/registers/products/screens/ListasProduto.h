#pragma once
// The product register's lists that follow the row: the supplier's name
// beside its code, and the tax situation shown three more ways (the
// invoice's situation, the NF-e and PAF/ECF codes) beside the fiscal
// printer's list, with the situations' grid on their own page. Choosing in
// one list while editing sets the code the row keeps.
#include <QObject>

class QComboBox;
class QLineEdit;
class TFrmProdutos;

class ListasProduto : public QObject {
public:
    // `fornecedor`: the supplier code's edit; `tributo`: the fiscal
    // printer's tax situation list (bound to the row).
    ListasProduto(TFrmProdutos *tela, QLineEdit *fornecedor, QComboBox *tributo);

    // Reads the lists and the situations' grid again.
    void carrega();

private:
    void sincronizaFornecedor();
    void sincronizaTributo();

    TFrmProdutos *m_tela;
    QLineEdit *m_fornecedor;
    QComboBox *m_tributo;
};
