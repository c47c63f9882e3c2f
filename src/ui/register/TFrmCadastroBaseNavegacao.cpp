// Moving through the register: the navigation buttons, the search list and "Localizar".
#include "ui/register/TFrmCadastroBase.h"

#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/RotinasRegistro.h"
#include "ui/register/BotoesCadastro.h"
#include "ui/register/GradeCadastro.h"
#include "ui/search/ListaPesquisa.h"

#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>

void TFrmCadastroBase::usaLista(ListaPesquisa *lista)
{
    m_lista = lista;
    // A list read again (a search, a save) may be longer or shorter.
    connect(lista->modelo(), &QAbstractItemModel::modelReset, this, [this] { estadosNavegacao(true, true, true, true); });
    // The grid is moved only while it really shows the list's model; before it is set up, a row
    // number of the list would mean nothing to it.
    connect(lista, &ListaPesquisa::linhaMudou, this, [this](int linha) {
        if (m_grade->pronta() && DBGrid1->model() == m_lista->modelo())
            m_grade->mostra(linha);
    });
}

// Moves from list to table, the opposite of sincronizaLista(). It needs a current row in the list
// and a table that is navigating, so a row being edited is not left behind.
bool TFrmCadastroBase::posicionaPelaLista()
{
    if (!m_lista || m_lista->linha() < 0 || !m_tabela->navegando())
        return false;
    return m_tabela->localiza(m_def.chave, m_lista->valor(m_def.chave));
}

void TFrmCadastroBase::sincronizaLista()
{
    if (!m_lista || m_tabela->vazia())
        return;
    // The row is looked up by key because the list may be filtered or ordered differently from the
    // table. When the key is not listed, the list stays where it is.
    const int l = m_lista->procura(m_def.chave, m_tabela->valor(m_def.chave));
    if (l >= 0)
        m_lista->setLinha(l);
}

void TFrmCadastroBase::NavegaClick()
{
    // sender() is valid just while the slot runs, so the button is taken here and handed on;
    // navega() tells by it which of the four was pressed.
    QObject *clicado = sender();
    if (!permitido(1))
        return;
    navega(clicado);
}

void TFrmCadastroBase::estadosNavegacao(bool primeiro, bool anterior, bool proximo, bool ultimo)
{
    m_botoes->estadosNavegacao(primeiro, anterior, proximo, ultimo);
}

void TFrmCadastroBase::navega(QObject *clicado)
{
    if (!m_lista)
        NavegaRegistros(*m_tabela, BtnPrimeiro, BtnAnterior, BtnProximo, BtnUltimo, clicado);
    else
        navegaPelaLista(clicado);
}

void TFrmCadastroBase::navegaPelaLista(QObject *clicado)
{
    // NavegaRegistros makes this test itself on the table's path. Here it must come before the
    // list moves, or the list would stand on one row and the edited record on another.
    if (m_tabela->emEdicao()) {
        Dialogs::show(mensagemNavegacaoEmEdicao(), QString(), this);
        return;
    }
    // The list moves first and the table follows by key. When the table cannot reach that key, the
    // list keeps its new row.
    if (m_botoes->navegaLista(*m_lista, clicado))
        posicionaPelaLista();
}

void TFrmCadastroBase::BtnLocalizarClick()
{
    if (!permitido(tagOf(BtnLocalizar)))
        return;
    // The hook is asked only during an edit; a subclass that returns true there lets the search
    // open over the unsaved row.
    if (m_tabela->emEdicao() && !localizaEmEdicao())
        return;
    localiza();
}

bool TFrmCadastroBase::localizaEmEdicao()
{
    return !recusaEmEdicao();
}

void TFrmCadastroBase::localiza()
{
    // The search moves the table itself; its returned key is not needed here.
    PesquisaRegistro(m_def.chave, m_campos.colunaNome(m_def.chave), *m_tabela);
}
