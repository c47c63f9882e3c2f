#pragma once
// The product register's aids to single fields while a product is inserted
// or edited: the defaults and hints a field gets when the user enters it,
// the checks and derived prices when the user leaves it for another field,
// the tax situation's codes and rates, and the look-ups of the description,
// the supplier and the CFOP.
class QEvent;
class QObject;
class QString;
class QWidget;
class TFrmProdutos;

class AjudasCamposProduto {
public:
    explicit AjudasCamposProduto(TFrmProdutos *tela);

    // A field of the register got or lost the focus by the user's hand.
    void aoMudarFoco(QObject *objeto, QEvent *evento);

    // The look-ups (F-keys in the fields).
    void pesquisaDescricao();
    void pesquisaFornecedor();
    void pesquisaCfop();

private:
    void aoEntrar(QWidget *controle);
    void aoSair(QWidget *controle);
    void aplicaTributo();
    double numeroDe(const QString &coluna) const;
    void defineNumero(const QString &coluna, double valor);

    TFrmProdutos *m_tela;
};
