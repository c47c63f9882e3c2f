/*
 * Joins a record page and a search page around one search list. Opening the search page, by its
 * tab or by the search button, goes through the tab's currentChanged signal, which prepares the
 * list and the box; typing then runs the subclass's search. Going back takes the key of the list's
 * row, lets the subclass reset the list, finds the key again and moves the table to it, unless a
 * row is being edited. The code search goes the other way: the table moves first and the list
 * follows. A subclass declares its fields, then calls criaPaginaConsulta() and montaConsulta(), in
 * that order.
 */
#include "ui/register/TFrmCadastroComPesquisa.h"

#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "ui/register/TabelaDados.h"
#include "ui/search/ListaPesquisa.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

// Members are built in the order the class declares them: the page control first, then the page
// made on it, then the field grid made on that page. Reordering the declarations would use a page
// before it exists.
TFrmCadastroComPesquisa::TFrmCadastroComPesquisa(const Definicao &definicao, const Textos &textos,
                                                 const QString &sqlLista, QWidget *parent)
    : TFrmCadastroBase(definicao, parent),
      PageControl1(Form::paginas(QStringLiteral("PageControl1"), this)),
      TabSheet1(Form::pagina(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("C&adastro"))),
      m_textos(textos),
      m_campos(TabSheet1, definicao.paresPorLinha),
      m_lista(new ListaPesquisa(sqlLista, this))
{
    PageControl1->setTabPosition(QTabWidget::South);
    // m_campos is here the layout grid of the record page; the base class has a private member of
    // the same name that holds the fields themselves.
    usaCampos(&m_campos);
}

void TFrmCadastroComPesquisa::criaPaginaConsulta(int tamanho, const QString &nomeVoltar,
                                                 QPushButton *porCodigoDepoisDe)
{
    TabSheet2 = Form::pagina(PageControl1, QStringLiteral("TabSheet2"), m_textos.paginaConsulta);
    Edit1 = paginaConsulta(TabSheet2, m_textos.rotuloPesquisa, tamanho, nomeVoltar, BtnVoltar);
    connect(BtnVoltar, &QPushButton::clicked, this, &TFrmCadastroComPesquisa::BtnVoltarClick);
    // The box's text is read when the search runs: it may have been turned
    // to upper case since the signal was sent.
    connect(Edit1, &QLineEdit::textChanged, this, [this] { pesquisa(Edit1->text()); });
    // The view would otherwise use Tab to go from cell to cell, and eventFilter() could not take
    // it as leaving the grid.
    DBGrid1->setTabKeyNavigation(false); // Tab leaves the grid, back to the record
    DBGrid1->installEventFilter(this);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFrmCadastroComPesquisa::BtnVoltarClick);

    // Only first and last; no cancel: "&Fechar" drops a row not saved.
    BitBtn14 = adicionaBotao(QStringLiteral("BitBtn14"), QStringLiteral("&Por Código"), 6, porCodigoDepoisDe);
    connect(BitBtn14, &QPushButton::clicked, this, &TFrmCadastroComPesquisa::BitBtn14Click);
    for (QPushButton *b : {BtnAnterior, BtnProximo, BtnCancelar})
        b->hide();
    usaLista(m_lista);
}

void TFrmCadastroComPesquisa::montaConsulta()
{
    // The stretch goes to the row after the last one used, which pushes the fields to the top.
    // rowCount() must therefore be read once the fields are declared.
    m_campos.grade()->setRowStretch(m_campos.grade()->rowCount(), 1);
    monta(PageControl1);
    // Both the tab and localiza() end up here, so the search page is prepared in one place. It is
    // connected after monta(), when the search box and the grid exist.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        if (PageControl1->currentWidget() == TabSheet2)
            mostraPesquisa();
    });
}

void TFrmCadastroComPesquisa::novoRegistro()
{
    PageControl1->setCurrentWidget(TabSheet1); // from the search page too
}

bool TFrmCadastroComPesquisa::localizaEmEdicao()
{
    Dialogs::show(QStringLiteral("CUIDADO ! -> Você pode sair do Cadastro atual, mas, não perde os dados !!"),
                  QString(), this);
    // Unlike the base class, the search goes on: the edit stays open while the user looks at the
    // other page.
    return true;
}

void TFrmCadastroComPesquisa::localiza()
{
    // Changing the page is enough; currentChanged then calls mostraPesquisa().
    PageControl1->setCurrentWidget(TabSheet2);
}

void TFrmCadastroComPesquisa::mostraPesquisa()
{
    listaAoAbrir();
    // Clearing the box would emit textChanged and run a search for an empty text over the list
    // that listaAoAbrir() has just set.
    Edit1->blockSignals(true);
    Edit1->clear();
    Edit1->blockSignals(false);
    Edit1->setEnabled(true);
    Edit1->setFocus();
}

bool TFrmCadastroComPesquisa::voltaDaPesquisa(bool avisa)
{
    // The key is kept before listaAoVoltar(), which may read the list again and move its rows:
    // code 57 on row 3 of a narrowed list may stand on row 40 of the full one.
    const QVariant chave = m_lista->valor(definicao().chave);
    PageControl1->setCurrentWidget(TabSheet1);
    listaAoVoltar();
    const int l = chave.isNull() ? -1 : m_lista->procura(definicao().chave, chave);
    if (l < 0) {
        if (avisa && !m_textos.voltarNaoEncontrado.isEmpty())
            Dialogs::show(m_textos.voltarNaoEncontrado, QString(), this);
        // Nothing was chosen or the row is no longer listed, so the list goes back to the record
        // the table still shows.
        sincronizaLista();
        return false;
    }
    m_lista->setLinha(l);
    // A row being inserted or edited stays as it is.
    if (!tabela().emEdicao())
        posicionaPelaLista();
    return true;
}

void TFrmCadastroComPesquisa::BtnVoltarClick()
{
    voltaDaPesquisa(true);
}

void TFrmCadastroComPesquisa::BitBtn14Click()
{
    if (!permitido(tagOf(BitBtn14)))
        return;
    if (tabela().emEdicao()) {
        Dialogs::show(Mensagens::GraveAntes, QString(), this);
        return;
    }
    QString codigo;
    if (!Dialogs::askText(m_textos.perguntaCodigo, codigo, QStringLiteral("Pesquisa"), false, this))
        return;
    // Focus moves to the edit button before the search, so it is there whether or not the code is
    // found.
    BtnEditar->setFocus();
    if (!localizaCodigo(codigo)) {
        Dialogs::show(m_textos.codigoNaoEncontrado, QString(), this);
        return;
    }
    // localizaCodigo() moved the table; the list, and with it the grid, now follows.
    sincronizaLista();
}

void TFrmCadastroComPesquisa::navega(QObject *clicado)
{
    // Tested before the page changes, so that a refused move leaves the user on the page where the
    // button was pressed.
    if (tabela().emEdicao()) {
        Dialogs::show(Mensagens::GraveAntes, QString(), this);
        return;
    }
    if (m_navegaNoRegistro)
        PageControl1->setCurrentWidget(TabSheet1);
    TFrmCadastroBase::navega(clicado);
}

bool TFrmCadastroComPesquisa::podeFechar()
{
    return descartaAoFechar();
}

bool TFrmCadastroComPesquisa::eventFilter(QObject *objeto, QEvent *evento)
{
    // The fields send their events here from the moment they are declared, when TabSheet2 may
    // still be null. The event then goes on to the base filter, so Tab keeps its usual effect too.
    if (TabSheet2 && PageControl1->currentWidget() == TabSheet2 && saiuDaGradePorTab(objeto, evento))
        voltaDaPesquisa(false); // leaving the grid goes back to the record
    return TFrmCadastroBase::eventFilter(objeto, evento);
}
