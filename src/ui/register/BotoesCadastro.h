#pragma once
// The buttons of a register screen: navigation, the record's life cycle,
// the listing, help and close, with the register's own buttons among them,
// laid out as a row under the grid (icon navigation in "PnlNavegacao") or as
// a right-hand column ("PnlBotoes", captioned navigation).
#include "ui/register/DefinicaoCadastro.h"

#include <QList>
#include <QString>

class ListaPesquisa;
class QBoxLayout;
class QObject;
class QPushButton;
class QWidget;

class BotoesCadastro {
public:
    // Creates the buttons in `janela`, with their names, captions and grant
    // codes (Tags), as the definition asks (panel, caption of BtnLocalizar,
    // BtnImprimir, BtnAjuda, key map).
    BotoesCadastro(QWidget *janela, const Cadastro::Definicao &definicao);

    QPushButton *primeiro, *anterior, *proximo, *ultimo;
    QPushButton *novo, *gravar, *editar, *cancelar, *localizar, *excluir;
    QPushButton *imprimir = nullptr, *ajuda = nullptr;
    QPushButton *fechar;

    QList<QPushButton *> navegacao() const { return {primeiro, anterior, proximo, ultimo}; }
    // The button the key map gives `tecla` (null: none).
    QPushButton *doAtalho(int tecla) const;
    // Moves `lista` to the row the navigation button `clicado` asks for, as
    // NavegaRegistros does through a table (the list reads its rows as the
    // navigation reaches them, "&Ultimo" the rest); false when `clicado` is
    // none of the four.
    bool navegaLista(ListaPesquisa &lista, QObject *clicado);
    // The navigation buttons' enabled states.
    void estadosNavegacao(bool primeiro, bool anterior, bool proximo, bool ultimo);
    // A button of the register's own, after `depoisDe` (default: before
    // "&Fechar"); `tag` is its grant code (0: none).
    QPushButton *adiciona(const QString &nome, const QString &texto, int tag, QPushButton *depoisDe);
    // Lays the window out: `esquerda` (the record and the grid) beside or
    // above the buttons, `rodape` (the status bar) at the bottom. Returns the
    // buttons in their tab order.
    QList<QPushButton *> monta(QBoxLayout *esquerda, QWidget *rodape);

private:
    QList<QPushButton *> comExtras(QList<QPushButton *> botoes) const;

    QWidget *m_janela;
    bool m_direita;
    Cadastro::Teclas m_teclas;
    struct Extra {
        QPushButton *botao;
        QPushButton *depoisDe;
    };
    QList<Extra> m_extras;
};
