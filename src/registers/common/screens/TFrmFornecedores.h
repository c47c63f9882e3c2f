#pragma once
// Suppliers (TBFORNECEDOR): record page with the hint panel and the document
// checks, search page whose list ("all by company name" until a search box
// is used) the navigation follows.
#include "ui/TFrmCadastroBase.h"
#include "reports/RelatorioPagina.h"

class QLineEdit;
class QTabWidget;

class TFrmFornecedores : public TFrmCadastroBase {
    Q_OBJECT
public:
    explicit TFrmFornecedores(QWidget *parent = nullptr);

    // The supplier listing behind "&Imprimir".
    Relatorio::Definicao listagem() const;

    QTabWidget *PageControl1;
    QWidget *TabSheet1, *TabSheet2;
    QLineEdit *Edit1, *Edit2, *Edit3;
    QPushButton *BitBtn5;

public slots:
    // "Voltar": back to the record on the search list's row.
    void BitBtn5Click();

protected:
    void novoRegistro() override;
    void editaRegistro() override;
    void localiza() override;
    void imprime() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void showEvent(QShowEvent *event) override;

private:
    bool voltaDaPesquisa(bool avisa);
    void pesquisa(QLineEdit *caixa);
    void mostraPesquisa();
    ListaPesquisa *IBQyPesquisaFornecedor;
};
