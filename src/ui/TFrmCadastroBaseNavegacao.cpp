// Moving through the register: the navigation buttons, the search list and "Localizar".
#include "ui/TFrmCadastroBase.h"

#include "ui/ListaPesquisa.h"
#include "ui/ListaConsulta.h"
#include "ui/TamanhoCampos.h"
#include "core/Sql.h"
#include "core/NovoRegistro.h"
#include "core/Transaction.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/ModeloTabela.h"
#include "core/RotinasRegistro.h"
#include "core/Permissoes.h"
#include "reports/RelatorioPreview.h"
#include "ui/Tela.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSqlField>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStatusBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

// Call this before configuraGrade, which picks the list's model or the table's by whether m_lista
// is set.
void TFrmCadastroBase::usaLista(ListaPesquisa *lista)
{
    m_lista = lista;
    // A list read again (a search, a save) may be longer or shorter.
    connect(lista->modelo(), &QAbstractItemModel::modelReset, this, [this] { estadosNavegacao(true, true, true, true); });
    // The grid follows the list only once it is configured and shows the list's own model.
    // mostraNaGrade raises m_sincronizando, so selecting the row there does not come back as a
    // user's move.
    connect(lista, &ListaPesquisa::linhaMudou, this, [this](int linha) {
        if (m_gradePronta && DBGrid1->model() == m_lista->modelo())
            mostraNaGrade(linha);
    });
}

// Brings the table to the list's current row by key value, since row numbers differ between the
// two. False means there was no list, no current row or a table not navigating, or that the key
// was not found.
bool TFrmCadastroBase::posicionaPelaLista()
{
    if (!m_lista || m_lista->linha() < 0 || !m_tabela->navegando())
        return false;
    return m_tabela->localiza(m_def.chave, m_lista->valor(m_def.chave));
}

// The opposite way of posicionaPelaLista: the table's key is searched in the list. A record the
// list does not hold leaves the list's row as it was.
void TFrmCadastroBase::sincronizaLista()
{
    if (!m_lista || m_tabela->vazia())
        return;
    const int l = m_lista->procura(m_def.chave, m_tabela->valor(m_def.chave));
    if (l >= 0)
        m_lista->setLinha(l);
}

void TFrmCadastroBase::NavegaClick()
{
    // sender() names the button only while the slot runs from a signal, so this slot has to be
    // reached through a connection.
    QObject *clicado = sender();
    if (!permitido(1))
        return;
    navega(clicado);
}

void TFrmCadastroBase::estadosNavegacao(bool primeiro, bool anterior, bool proximo, bool ultimo)
{
    BtnPrimeiro->setEnabled(primeiro);
    BtnAnterior->setEnabled(anterior);
    BtnProximo->setEnabled(proximo);
    BtnUltimo->setEnabled(ultimo);
}

void TFrmCadastroBase::navega(QObject *clicado)
{
    if (!m_lista) {
        NavegaRegistros(*m_tabela, BtnPrimeiro, BtnAnterior, BtnProximo, BtnUltimo, clicado);
        return;
    }
    // Through the search list, as NavegaRegistros does through the table.
    if (m_tabela->emEdicao()) {
        Dialogs::show(mensagemNavegacaoEmEdicao(), QString(), this);
        return;
    }
    // The list reads its rows as the navigation reaches them ("&Ultimo"
    // reads the rest).
    const int l = m_lista->linha();
    // Rows are read before they are counted. With 50 rows read and row 49 current, counting first
    // would hold the move at 49; after leMais brings more, it goes on to row 50.
    if (clicado == BtnProximo && l + 1 >= m_lista->linhas())
        m_lista->leMais();
    else if (clicado == BtnUltimo)
        m_lista->leTudo();
    const int n = m_lista->linhas();
    if (clicado == BtnPrimeiro) {
        // An empty list gets row -1, which posicionaPelaLista takes as nothing to follow.
        m_lista->setLinha(n > 0 ? 0 : -1);
        estadosNavegacao(false, false, true, true);
    } else if (clicado == BtnAnterior) {
        // From row 3 this goes to 2. From row 0, or from no row, it stays at or goes to 0, and the
        // two backward buttons are turned off.
        m_lista->setLinha(n > 0 ? std::max(0, l - 1) : -1);
        const bool inicio = m_lista->linha() <= 0;
        estadosNavegacao(!inicio, !inicio, true, true);
    } else if (clicado == BtnProximo) {
        m_lista->setLinha(n > 0 ? std::min(n - 1, l + 1) : -1);
        // The last row read is the end only when the list has no more to read; otherwise the
        // forward buttons stay on.
        const bool fim = m_lista->linha() >= n - 1 && !m_lista->temMais();
        estadosNavegacao(true, true, !fim, !fim);
    } else if (clicado == BtnUltimo) {
        m_lista->setLinha(n - 1);
        estadosNavegacao(true, true, false, false);
    } else {
        return;
    }
    // The list has moved; the table now follows it to the same key.
    posicionaPelaLista();
}

void TFrmCadastroBase::BtnLocalizarClick()
{
    if (!permitido(tagOf(BtnLocalizar)))
        return;
    // While a record is being edited, localizaEmEdicao decides whether the search may go on; here
    // it refuses.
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
    QString campoNome;
    // There is no break, so when several fields are marked as the name, the last one is searched.
    for (const CampoCadastro &c : m_campos)
        if (c.ehNome())
            campoNome = c.coluna();
    // With no name field, the search uses the first column that is not the key.
    if (campoNome.isEmpty())
        for (const CampoCadastro &c : m_campos)
            if (c.coluna() != m_def.chave) {
                campoNome = c.coluna();
                break;
            }
    PesquisaRegistro(m_def.chave, campoNome, *m_tabela);
}
