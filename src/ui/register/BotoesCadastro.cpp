/*
 * Creates the buttons of a register window, maps function keys to them, moves a list by the
 * navigation buttons and lays the window out. The constructor fixes the panel style and key map
 * that the other methods read. Extra buttons are only noted by adiciona, and take their place when
 * monta builds the layout, so they must be added before monta is called.
 */
#include "ui/register/BotoesCadastro.h"

#include "ui/FormHelpers.h"
#include "ui/search/ListaPesquisa.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

// m_direita is set in the initialiser list because the nav lambda already reads it to choose
// between captions and icons.
BotoesCadastro::BotoesCadastro(QWidget *janela, const Cadastro::Definicao &opcoes)
    : m_janela(janela), m_direita(opcoes.painel == Cadastro::Painel::Direita), m_teclas(opcoes.teclas)
{
    // The four navigation buttons share grant code 1. In the right-hand column they carry a
    // caption with its mnemonic; in the row they carry an icon and no text, so the tooltip is what
    // names them.
    auto nav = [&](const char *nome, const QString &legenda, const QString &dica, QStyle::StandardPixmap icone) {
        QPushButton *b = Form::botao(QString::fromLatin1(nome), m_direita ? legenda : QString(), 1, janela);
        b->setToolTip(dica);
        if (!m_direita)
            b->setIcon(janela->style()->standardIcon(icone));
        return b;
    };
    primeiro = nav("BtnPrimeiro", QStringLiteral("&Primeiro"), QStringLiteral("Primeiro"), QStyle::SP_MediaSkipBackward);
    anterior = nav("BtnAnterior", QStringLiteral("&Anterior"), QStringLiteral("Anterior"), QStyle::SP_MediaSeekBackward);
    proximo = nav("BtnProximo", QStringLiteral("P&róximo"), QStringLiteral("Próximo"), QStyle::SP_MediaSeekForward);
    ultimo = nav("BtnUltimo", QStringLiteral("&Ultimo"), QStringLiteral("Ultimo"), QStyle::SP_MediaSkipForward);

    novo = Form::botao(QStringLiteral("BtnNovo"), QStringLiteral("&Novo"), 2, janela);
    gravar = Form::botao(QStringLiteral("BtnGravar"), QStringLiteral("&Gravar"), 3, janela);
    editar = Form::botao(QStringLiteral("BtnEditar"), QStringLiteral("E&ditar"), 4, janela);
    cancelar = Form::botao(QStringLiteral("BtnCancelar"), QStringLiteral("&Cancelar"), 5, janela);
    localizar = Form::botao(QStringLiteral("BtnLocalizar"), opcoes.rotuloLocalizar, 6, janela);
    excluir = Form::botao(QStringLiteral("BtnExcluir"), QStringLiteral("&Excluir"), 7, janela);
    if (opcoes.imprimir)
        imprimir = Form::botao(QStringLiteral("BtnImprimir"), QStringLiteral("&Imprimir"), 8, janela);
    if (opcoes.ajuda)
        ajuda = Form::botao(QStringLiteral("BtnAjuda"), QStringLiteral("Aju&da"), 0, janela);
    fechar = Form::botao(QStringLiteral("BtnFechar"), QStringLiteral("&Fechar"), 0, janela);
    // imprimir and ajuda stay null when the definition leaves them out, hence the test.
    // Auto-default is turned off because in a QDialog Enter would otherwise press one of these
    // buttons instead of staying with the field being typed in.
    for (QPushButton *b : navegacao() + QList<QPushButton *>{novo, gravar, editar, cancelar, localizar, excluir,
                                                              imprimir, ajuda, fechar})
        if (b)
            b->setAutoDefault(false);
}

// Only looks the button up: whether it is enabled or visible is not considered here. The same key
// can mean different buttons in different maps, for example F9 is novo in Simples and fechar in
// F12F2F9.
QPushButton *BotoesCadastro::doAtalho(int k) const
{
    switch (m_teclas) {
    case Cadastro::Teclas::Simples:
        return k == Qt::Key_F9    ? novo
               : k == Qt::Key_F10 ? editar
               : k == Qt::Key_F11 ? cancelar
               : k == Qt::Key_F12 ? gravar
               : k == Qt::Key_F3  ? localizar
                                  : nullptr;
    case Cadastro::Teclas::F2F3F6:
        return k == Qt::Key_F2 ? gravar : k == Qt::Key_F3 ? localizar : k == Qt::Key_F6 ? novo : nullptr;
    case Cadastro::Teclas::F12F2F9:
        return k == Qt::Key_F12 ? novo : k == Qt::Key_F2 ? gravar : k == Qt::Key_F9 ? fechar : nullptr;
    case Cadastro::Teclas::Nenhuma: break;
    }
    return nullptr;
}

void BotoesCadastro::estadosNavegacao(bool p, bool a, bool s, bool u)
{
    primeiro->setEnabled(p);
    anterior->setEnabled(a);
    proximo->setEnabled(s);
    ultimo->setEnabled(u);
}

// Reads the rows the move needs first, then moves, then sets the four button states from where the
// list ended up. An empty list gets row -1, meaning no current row.
bool BotoesCadastro::navegaLista(ListaPesquisa &lista, QObject *clicado)
{
    const int l = lista.linha();
    // More rows are read only when the next one is not loaded yet: with 50 rows loaded and row 49
    // current, 50 >= 50 asks for more, while from row 48 the move needs nothing.
    if (clicado == proximo && l + 1 >= lista.linhas())
        lista.leMais();
    else if (clicado == ultimo)
        lista.leTudo();
    // Counted again after the reading above, since the limits below depend on the new total.
    const int n = lista.linhas();
    if (clicado == primeiro) {
        lista.setLinha(n > 0 ? 0 : -1);
        estadosNavegacao(false, false, true, true);
    } else if (clicado == anterior) {
        // With no current row (l is -1) the max() brings the list to row 0 rather than below it.
        lista.setLinha(n > 0 ? std::max(0, l - 1) : -1);
        const bool inicio = lista.linha() <= 0;
        estadosNavegacao(!inicio, !inicio, true, true);
    } else if (clicado == proximo) {
        lista.setLinha(n > 0 ? std::min(n - 1, l + 1) : -1);
        // The last loaded row is the end only if nothing is left to read; otherwise proximo and
        // ultimo stay enabled so the next click can fetch more.
        const bool fim = lista.linha() >= n - 1 && !lista.temMais();
        estadosNavegacao(true, true, !fim, !fim);
    } else if (clicado == ultimo) {
        lista.setLinha(n - 1);
        estadosNavegacao(true, true, false, false);
    } else {
        return false;
    }
    return true;
}

// The button exists from here on but is in no layout until monta runs; depoisDe may be null.
QPushButton *BotoesCadastro::adiciona(const QString &nome, const QString &texto, int tag, QPushButton *depoisDe)
{
    QPushButton *b = Form::botao(nome, texto, tag, m_janela);
    b->setAutoDefault(false);
    m_extras.append(Extra{b, depoisDe});
    return b;
}

// Places the extras in the order they were added. Two extras after the same button end up
// reversed: A then B, both after novo, give novo, B, A. Without an anchor they go before fechar in
// the order added.
QList<QPushButton *> BotoesCadastro::comExtras(QList<QPushButton *> botoes) const
{
    for (const Extra &e : m_extras) {
        // A null anchor is not searched for, because the list may itself hold nulls for an absent
        // imprimir or ajuda and would match one of them. An anchor that is not in the list also
        // falls back to the place before fechar.
        const int i = e.depoisDe ? botoes.indexOf(e.depoisDe) : -1;
        botoes.insert(i >= 0 ? i + 1 : botoes.indexOf(fechar), e.botao);
    }
    // Nulls go last, once the positions are settled, so callers get only real buttons.
    botoes.removeAll(nullptr);
    return botoes;
}

// Installs the window's top-level layout, so it is meant to be called once per window. The two
// styles order the buttons differently, and the returned list follows the order on screen because
// it serves as the tab order.
QList<QPushButton *> BotoesCadastro::monta(QBoxLayout *esquerda, QWidget *rodape)
{
    auto *box = new QVBoxLayout(m_janela);
    if (m_direita) {
        const QList<QPushButton *> ordem = comExtras({novo, excluir, editar, localizar, primeiro, anterior, proximo,
                                                      ultimo, cancelar, gravar, imprimir, ajuda, fechar});
        QWidget *painel = Form::painelBotoes(QStringLiteral("PnlBotoes"), true, {}, m_janela);
        auto *coluna = static_cast<QBoxLayout *>(painel->layout());
        // Inserting from index 0 puts the buttons ahead of whatever the panel's layout already
        // holds.
        for (int i = 0; i < ordem.size(); ++i)
            coluna->insertWidget(i, ordem.at(i));
        auto *corpo = new QHBoxLayout;
        corpo->addLayout(esquerda, 1);
        corpo->addWidget(painel);
        box->addLayout(corpo, 1);
        box->addWidget(rodape);
        return ordem;
    }
    QWidget *painelNavegacao = Form::painelBotoes(QStringLiteral("PnlNavegacao"), false,
                                                   {primeiro, anterior, proximo, ultimo}, m_janela);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(painelNavegacao);
    botoes->addSpacing(12);
    const QList<QPushButton *> acoes =
        comExtras({novo, gravar, editar, cancelar, localizar, excluir, imprimir, ajuda, fechar});
    // fechar is held back so the stretch can push it to the far right, apart from the other
    // actions.
    for (QPushButton *b : acoes)
        if (b != fechar)
            botoes->addWidget(b);
    botoes->addStretch(1);
    botoes->addWidget(fechar);
    box->addLayout(esquerda, 1);
    box->addLayout(botoes);
    box->addWidget(rodape);
    return navegacao() + acoes;
}
