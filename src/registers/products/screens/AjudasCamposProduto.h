#pragma once
// The product register's aids to single fields while a product is inserted
// or edited: the defaults and hints a field gets when the user enters it,
// the checks and derived prices when the user leaves it for another field,
// the tax situation's codes and rates, and the look-ups of the description,
// the supplier and the CFOP.
#include <QPointer>

class QEvent;
class QObject;
class QString;
class QWidget;
class TFrmProdutos;

class AjudasCamposProduto {
public:
    explicit AjudasCamposProduto(TFrmProdutos *tela);

    // A field of the register got or lost the focus by the user's hand; true
    // when the event is used up here (see m_cliqueDaMensagem).
    bool aoMudarFoco(QObject *objeto, QEvent *evento);

    // The look-ups (F-keys in the fields).
    void pesquisaDescricao();
    void pesquisaFornecedor();
    void pesquisaCfop();

private:
    // True when entering showed a message.
    bool aoEntrar(QWidget *controle);
    void aoSair(QWidget *controle);
    void aplicaTributo();
    double numeroDe(const QString &coluna) const;
    void defineNumero(const QString &coluna, double valor);

    TFrmProdutos *m_tela;
    // A list clicked into whose entry showed a message: the click that gave
    // it the focus does not also drop it down (after the message the list
    // is the keyboard's, as when it is reached by Tab).
    QPointer<QWidget> m_cliqueDaMensagem;
};
