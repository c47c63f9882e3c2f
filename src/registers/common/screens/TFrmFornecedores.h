#pragma once
// Suppliers (TBFORNECEDOR): record page with the hint panel and the document
// checks, search page whose list ("all by company name" until a search box
// is used) the navigation follows.
#include "registers/common/screens/TFrmCadastroEmpresa.h"

class QLineEdit;

class TFrmFornecedores : public TFrmCadastroEmpresa {
    Q_OBJECT
public:
    explicit TFrmFornecedores(QWidget *parent = nullptr);

    QLineEdit *Edit1, *Edit2, *Edit3;

public slots:
    // "Voltar": back to the record on the search list's row.
    void BitBtn5Click();

protected:
    void novoRegistro() override;
    void editaRegistro() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void showEvent(QShowEvent *event) override;

private:
    bool voltaDaPesquisa(bool avisa);
    void pesquisa(QLineEdit *caixa);
    void mostraPesquisa();
    ListaPesquisa *IBQyPesquisaFornecedor;
};
