/*
 * Runs a register dialog from its Definicao: the constructor makes the table, buttons and grid,
 * monta lays them out, and the first showing opens the table. The buttons then move m_tabela
 * between browsing and editing, and LiberaCampos or BloqueiaCampos must follow so that the fields
 * match its state. When there is a search list, the grid shows the list, which is refreshed after
 * rows change. Calls such as antesDeGravar and podeExcluir let a register stop a step before the
 * database is written. Declared names are checked against the database once, in monta or, if it
 * was not connected then, in abreTabela.
 */
#include "ui/register/TFrmCadastroBase.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/NovoRegistro.h"
#include "core/Permissoes.h"
#include "core/RotinasRegistro.h"
#include "core/Transaction.h"
#include "ui/register/BotoesCadastro.h"
#include "ui/register/GradeCadastro.h"
#include "ui/search/ListaPesquisa.h"
#include "ui/Tela.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

// ---- TFrmCadastroBase ---------------------------------------------------------

TFrmCadastroBase::TFrmCadastroBase(const Definicao &definicao, QWidget *parent)
    : QDialog(parent),
      m_def(definicao),
      m_tabela(new TabelaDados(definicao.tabela, definicao.chave, this)),
      m_areaRegistro(new QWidget(this)),
      m_camposPadrao(m_areaRegistro, definicao.paresPorLinha),
      m_camposAtuais(&m_camposPadrao)
{
    // Replaces these three texts even if the definition set its own; the change is made in the
    // dialog's copy, before the buttons receive it.
    if (m_def.mensagensDelecao) {
        m_def.perguntaExcluir = QStringLiteral("Deseja Deletar este Registro?");
        m_def.tituloExcluir = QStringLiteral("Deleção de Registros");
        m_def.mensagemExcluido = QStringLiteral("Registro eliminado com Sucesso!");
    }
    setWindowTitle(m_def.titulo);
    // permitido reads this tag back as the screen half of each permission check.
    setTag(this, m_def.tela);
    // Leaves the title bar without a close button, so the user closes through BtnFechar or Esc.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_areaRegistro->setObjectName(QStringLiteral("PnlRegistro"));
    // Browsing shows the fields locked: keep their text easy to read.
    QPalette paleta = palette();
    paleta.setColor(QPalette::Disabled, QPalette::Text, QColor(0x30, 0x30, 0x30));
    setPalette(paleta);
    // Set before the table is opened, so that the first reading already obeys it.
    if (!m_def.filtro.isEmpty())
        m_tabela->setFiltro(m_def.filtro);

    // Owns the button set; the Btn members below are only shortcuts into it and may be null for a
    // button the definition leaves out.
    m_botoes = std::make_unique<BotoesCadastro>(this, m_def);
    BtnPrimeiro = m_botoes->primeiro;
    BtnAnterior = m_botoes->anterior;
    BtnProximo = m_botoes->proximo;
    BtnUltimo = m_botoes->ultimo;
    BtnNovo = m_botoes->novo;
    BtnGravar = m_botoes->gravar;
    BtnEditar = m_botoes->editar;
    BtnCancelar = m_botoes->cancelar;
    BtnLocalizar = m_botoes->localizar;
    BtnExcluir = m_botoes->excluir;
    BtnImprimir = m_botoes->imprimir;
    BtnAjuda = m_botoes->ajuda;
    BtnFechar = m_botoes->fechar;
    for (QPushButton *b : m_botoes->navegacao())
        connect(b, &QPushButton::clicked, this, &TFrmCadastroBase::NavegaClick);
    connect(BtnNovo, &QPushButton::clicked, this, &TFrmCadastroBase::BtnNovoClick);
    connect(BtnGravar, &QPushButton::clicked, this, &TFrmCadastroBase::BtnGravarClick);
    connect(BtnEditar, &QPushButton::clicked, this, &TFrmCadastroBase::BtnEditarClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &TFrmCadastroBase::BtnCancelarClick);
    connect(BtnLocalizar, &QPushButton::clicked, this, &TFrmCadastroBase::BtnLocalizarClick);
    connect(BtnExcluir, &QPushButton::clicked, this, &TFrmCadastroBase::BtnExcluirClick);
    if (BtnImprimir)
        connect(BtnImprimir, &QPushButton::clicked, this, &TFrmCadastroBase::BtnImprimirClick);
    connect(BtnFechar, &QPushButton::clicked, this, &TFrmCadastroBase::BtnFecharClick);

    DBGrid1 = Controles::gradeDeDados(QStringLiteral("DBGrid1"), this);
    m_grade = new GradeCadastro(DBGrid1, m_tabela, this);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    for (int i = 0; i < 2; ++i)
        StatusBar1->addWidget(new QLabel(StatusBar1), 1);

    connect(m_tabela, &TabelaDados::linhaMudou, this, &TFrmCadastroBase::sincronizaGrade);
}

// Defined where BotoesCadastro is a complete type, which unique_ptr needs to delete it.
TFrmCadastroBase::~TFrmCadastroBase() = default;

QPushButton *TFrmCadastroBase::adicionaBotao(const QString &nome, const QString &texto, int tag,
                                             QPushButton *depoisDe)
{
    return m_botoes->adiciona(nome, texto, tag, depoisDe);
}

QLabel *TFrmCadastroBase::painelMensagem()
{
    return m_campos.painel(this);
}

void TFrmCadastroBase::mostraMensagem(const QString &texto)
{
    m_campos.mostraMensagem(texto);
}

void TFrmCadastroBase::depoisDeMudarLinhas(bool soALinha)
{
    if (!m_lista)
        return;
    // Enough only when an existing row was saved: inserts, deletes and changes by others can alter
    // which rows the list holds.
    if (soALinha) {
        // The list shows the saved row as it is now, without reading again.
        m_lista->atualizaLinha(m_def.chave, m_tabela->valor(m_def.chave), m_tabela->registro());
        return;
    }
    // The new reading can move or drop rows, so the list and the table are matched again only
    // after it.
    m_lista->reexecuta();
    sincronizaLista();
}

QLineEdit *TFrmCadastroBase::paginaConsulta(QWidget *pagina, const QString &rotulo, int tamanho,
                                            const QString &nomeVoltar, QPushButton *&voltar)
{
    return GradeCadastro::paginaConsulta(DBGrid1, pagina, rotulo, tamanho, nomeVoltar, voltar);
}

// True only when Tab or Shift+Tab took the focus out of the grid; a mouse click or another window
// taking the focus does not count.
bool TFrmCadastroBase::saiuDaGradePorTab(QObject *objeto, QEvent *evento) const
{
    if (evento->type() != QEvent::FocusOut || objeto != DBGrid1)
        return false;
    // The cast holds only because the event type was checked above.
    const auto reason = static_cast<QFocusEvent *>(evento)->reason();
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
}

// Drops an open edit without asking and lets the closing go on in either case.
bool TFrmCadastroBase::descartaAoFechar()
{
    if (tabela().emEdicao()) {
        tabela().cancela();
        BloqueiaCampos(this);
    }
    return true;
}

void TFrmCadastroBase::monta(QWidget *conteudo, QWidget *abaixoDaGrade)
{
    // Null stands for the standard field area. An area that is neither the content nor inside it
    // would have no place in the layout, so it is hidden.
    if (!conteudo)
        conteudo = m_areaRegistro;
    else if (conteudo != m_areaRegistro && !conteudo->isAncestorOf(m_areaRegistro))
        m_areaRegistro->hide(); // the register laid its fields out elsewhere
    m_camposAtuais = &m_camposPadrao; // a register's own grid may not outlive its constructor
    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(conteudo);
    // With the grid on its own page, the content takes the free height in its place.
    if (!conteudo->isAncestorOf(DBGrid1)) // a register may put the grid on a page of its own
        esquerda->addWidget(DBGrid1, 1);
    else
        esquerda->setStretch(0, 1);
    if (abaixoDaGrade)
        esquerda->addWidget(abaixoDaGrade);
    const QList<QPushButton *> ordemBotoes = m_botoes->monta(esquerda, StatusBar1);
    // Tab order: the fields as declared, the grid, the buttons.
    QWidget *anterior = nullptr;
    // Links each control to the one before it and skips nulls. Fields A and B, then the grid and
    // the first button, give the pairs A-B, B-grid and grid-button.
    auto encadeia = [&](QWidget *w) {
        if (!w)
            return;
        if (anterior)
            setTabOrder(anterior, w);
        anterior = w;
    };
    for (const CampoCadastro &c : m_campos)
        encadeia(c.controle());
    encadeia(DBGrid1);
    for (QWidget *b : ordemBotoes)
        encadeia(b);

    resize(m_def.painel == Painel::Direita ? 760 : 720, 480);

    // A name the database lacks is a fault of the register: it is not built.
    if (DM && DM->IBDatabase1().isOpen()) {
        // An empty answer means that the names were found. Otherwise the exception leaves before
        // the flag is set and the caller gets no usable screen.
        const QString falta = m_campos.verificaDeclaracao(DM->IBDatabase1(), m_def.tabela, m_def.chave, m_colunasGrade);
        if (!falta.isEmpty())
            throw ErroDeclaracao(falta);
        m_declaracaoVerificada = true;
    }
}

// Brings the screen to a state where rows can be shown; false means that the user has already seen
// the error. It runs at each showing, so the steps that must happen once check for themselves
// whether they were done.
bool TFrmCadastroBase::abreTabela()
{
    if (!m_declaracaoVerificada) {
        // Built before the database was connected: checked on first use.
        const QString falta = m_campos.verificaDeclaracao(DM ? DM->IBDatabase1() : QSqlDatabase(), m_def.tabela,
                                                          m_def.chave, m_colunasGrade);
        if (!falta.isEmpty()) {
            Dialogs::error(falta, QString(), this);
            return false;
        }
        m_declaracaoVerificada = true;
    }
    m_campos.carregaConsultas(this);
    QString erro;
    // A row being inserted or edited is left as it is: the table is not opened again and the grid
    // does not move.
    if (m_tabela->emEdicao())
        return true;
    if (!m_tabela->abre(&erro)) {
        Dialogs::error(erro, QString(), this);
        return false;
    }
    // Only the first reading is made here; later ones come from showEvent and depoisDeMudarLinhas.
    if (m_lista && !m_lista->executada())
        m_lista->reexecuta();
    // Must follow the opening, because the columns are found in the record of the model.
    if (!m_grade->pronta())
        configuraGrade();
    sincronizaGrade(m_tabela->linha());
    return true;
}

// A grant belongs to a pair: the tag of the screen and the tag of the button.
bool TFrmCadastroBase::permitido(int tagBotao) const
{
    return VerificaPermissaoBotao(tagOf(this), tagBotao);
}

// True means that the caller must stop; the user has then been told to save first.
bool TFrmCadastroBase::recusaEmEdicao()
{
    if (!m_tabela->emEdicao())
        return false;
    Dialogs::show(Mensagens::GraveAntes, QString(), this);
    return true;
}

void TFrmCadastroBase::focaControle(QWidget *controle)
{
    // The pages that hold the control come to the front first.
    for (QWidget *w = controle; w && w != this; w = w->parentWidget()) {
        auto *pilha = qobject_cast<QStackedWidget *>(w->parentWidget());
        auto *paginas = pilha ? qobject_cast<QTabWidget *>(pilha->parentWidget()) : nullptr;
        if (paginas && paginas->currentWidget() != w)
            paginas->setCurrentWidget(w);
    }
    controle->setFocus();
}

void TFrmCadastroBase::focaPrimeiroCampo()
{
    if (QWidget *primeiro = m_campos.primeiroParaFoco())
        primeiro->setFocus(); // on the page in view, if the register shows several
}

void TFrmCadastroBase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can be shown again after being hidden, and an edit still open must keep its row and
    // its unlocked fields.
    if (!abreTabela() || m_tabela->emEdicao())
        return;
    if (m_lista) {
        // Shown on the first row of the list, read again.
        m_lista->reexecuta();
        // -1 stands for no row when the list is empty. The list is placed first, since
        // posicionaPelaLista takes the table to the list's row.
        m_lista->setLinha(m_lista->linhas() > 0 ? 0 : -1);
        posicionaPelaLista();
    }
    BloqueiaCampos(this);
    // The parameter is read only for registers that ask for this. click() takes the same path as
    // the user, permission included, and does nothing on a disabled button.
    if (m_def.novoAutomatico && DM->parametro(QStringLiteral("NOVOREGISTRO")).toString() == QLatin1String("SIM"))
        BtnNovo->click();
}

// Esc and close() both arrive here in a QDialog, so podeFechar is asked either way; when it
// refuses, the dialog stays open.
void TFrmCadastroBase::reject()
{
    if (podeFechar())
        QDialog::reject();
}

bool TFrmCadastroBase::eventFilter(QObject *objeto, QEvent *evento)
{
    // The fields' hints, and the check of a field left while a row is
    // inserted or edited.
    if (QWidget *volta = m_campos.aoMudarFoco(objeto, evento, this, m_tabela->emEdicao()))
        focaControle(volta);
    return QDialog::eventFilter(objeto, evento);
}

void TFrmCadastroBase::keyPressEvent(QKeyEvent *event)
{
    const int k = event->key();
    if ((k == Qt::Key_Return || k == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        // Enter on a button presses it, even where Enter otherwise moves to the next control.
        if (auto *b = qobject_cast<QPushButton *>(focusWidget())) {
            b->click();
            return;
        }
        if (m_def.enterComoTab) {
            focusNextChild();
            return;
        }
    }
    // A shortcut key is used up even when its button is hidden or disabled, so it does nothing
    // then instead of reaching QDialog.
    if (QPushButton *alvo = m_botoes->doAtalho(k)) {
        if (alvo->isVisible() && alvo->isEnabled())
            alvo->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- the buttons ---------------------------------------------------------------

void TFrmCadastroBase::BtnNovoClick()
{
    // The grant is checked first, so a user without it does not get the message about saving.
    if (!permitido(tagOf(BtnNovo)) || recusaEmEdicao())
        return;
    if (!m_tabela->aberta() && !abreTabela())
        return;
    // The table's own defaults (and its key, where the table has a rule of
    // its own) come from the one place every "new" uses.
    QVariantMap padroes;
    // A false result ends the click before any row is inserted.
    if (!Tela::executa(this, [&] {
        padroes = NovoRegistro::Padroes(m_def.tabela);
    }))
        return;
    QString erro;
    // take removes the key from the map, so the loop below does not write it a second time. The
    // search is in upper case, so Padroes must name the key that way to be found; otherwise
    // ProximoCodigoMax supplies it.
    const QVariant chave = padroes.contains(m_def.chave.toUpper()) ? padroes.take(m_def.chave.toUpper())
                                                                   : ProximoCodigoMax(m_def.tabela, m_def.chave, &erro);
    if (!chave.isValid()) {
        Dialogs::error(erro, QString(), this);
        return;
    }
    if (!m_tabela->insere(chave))
        return;
    // Needs the row that insere has just opened. novoRegistro comes after the defaults, so values
    // it sets can replace them.
    for (auto it = padroes.cbegin(); it != padroes.cend(); ++it)
        m_tabela->setValor(it.key(), it.value());
    novoRegistro();
    LiberaCampos(this);
    focaPrimeiroCampo();
}

void TFrmCadastroBase::BtnEditarClick()
{
    if (!permitido(tagOf(BtnEditar)))
        return;
    // In an edit already under way the click only unlocks the fields and returns to the first one;
    // edita and editaRegistro are not run again.
    if (!m_tabela->emEdicao()) {
        if (m_tabela->vazia()) {
            Dialogs::show(Mensagens::TabelaSemRegistro, QString(), this);
            return;
        }
        m_tabela->edita();
        LiberaCampos(this);
        focaPrimeiroCampo();
        editaRegistro();
        return;
    }
    LiberaCampos(this);
    focaPrimeiroCampo();
}

void TFrmCadastroBase::BtnGravarClick()
{
    if (!permitido(tagOf(BtnGravar)))
        return;
    if (!TemRegistroParaGravar(*m_tabela, this))
        return;
    // Saving while browsing saves the current row as it is.
    const bool eraNavegacao = m_tabela->navegando();
    if (eraNavegacao)
        m_tabela->edita();
    // Ends a refused save. A row that was only being browsed is cancelled and locked again; one
    // the user was editing stays open, with the focus on the control at fault if there is one. An
    // empty message shows nothing.
    auto desiste = [&](const QString &mensagem, QWidget *controle) {
        if (!mensagem.isEmpty())
            Dialogs::show(mensagem, QString(), this);
        if (eraNavegacao) {
            m_tabela->cancela();
            BloqueiaCampos(this);
        } else if (controle) {
            focaControle(controle);
        }
    };
    QString mensagem;
    QWidget *invalido = nullptr;
    // Must come before the next check, which looks for empty required fields in the table's row
    // and not in the controls.
    if (!m_tabela->aplicaControles(&mensagem, &invalido)) {
        desiste(mensagem, invalido);
        return;
    }
    if (const CampoCadastro *vazio = m_campos.obrigatorioVazio(*m_tabela)) {
        desiste(vazio->mensagemObrigatorio(), vazio->controle());
        return;
    }
    if (!m_campos.verificaTodos(&invalido)) {
        desiste(QString(), invalido);
        return;
    }
    // Runs last, when the row already holds the typed values and has passed the field checks.
    if (!antesDeGravar()) {
        desiste(QString(), nullptr);
        return;
    }
    // Read before grava, which can end the insertion. An edit gives false, so
    // depoisDeMudarLinhas(true) refreshes one row of the list; an insertion gives true and the
    // list is read again.
    const bool inserindo = m_tabela->estado() == TabelaDados::Estado::Inserindo;
    switch (m_tabela->grava(&mensagem, &invalido)) {
    case TabelaDados::Resultado::Gravado:
        Dialogs::show(m_def.mensagemGravado, QString(), this);
        BloqueiaCampos(this);
        BtnNovo->setFocus();
        depoisDeMudarLinhas(!inserindo);
        depoisDeGravar();
        return;
    case TabelaDados::Resultado::AlteradoPorOutro:
    case TabelaDados::Resultado::ExcluidoPorOutro:
        // Nothing written; the row shows as stored now.
        Dialogs::warning(mensagem, QString(), this);
        // The edit is over here, and the full reading brings the list in line with what another
        // user changed or deleted.
        BloqueiaCampos(this);
        depoisDeMudarLinhas(false);
        return;
    case TabelaDados::Resultado::ChaveDuplicada:
    case TabelaDados::Resultado::EmUso: Dialogs::warning(mensagem, QString(), this); return;
    case TabelaDados::Resultado::SemRegistro:
    case TabelaDados::Resultado::CampoInvalido: desiste(mensagem, invalido); return;
    case TabelaDados::Resultado::Erro:
        Dialogs::error(mensagem, QString(), this);
        // Only a save begun from browsing is undone; after an error in a real edit nothing is
        // cancelled here and the fields stay unlocked.
        if (eraNavegacao) {
            m_tabela->cancela();
            BloqueiaCampos(this);
        }
        return;
    }
}

void TFrmCadastroBase::BtnCancelarClick()
{
    if (!permitido(tagOf(BtnCancelar)))
        return;
    m_tabela->cancela();
    BloqueiaCampos(this);
}

void TFrmCadastroBase::BtnExcluirClick()
{
    // Comes before the permission check, unlike the first step of the other buttons, so it also
    // runs for users without the grant.
    if (!antesDeExcluir())
        return;
    if (!permitido(tagOf(BtnExcluir)) || recusaEmEdicao())
        return;
    // podeExcluir is asked last, so it can count on an open table with a current row.
    if (!m_tabela->aberta() || m_tabela->vazia() || !podeExcluir())
        return;
    if (!Dialogs::ask(m_def.perguntaExcluir, m_def.tituloExcluir, true, this))
        return;
    QString erro;
    if (!m_tabela->exclui(&erro)) {
        Dialogs::error(erro, QString(), this);
    } else {
        // The row is gone, so refreshing it alone would not do: false makes the list read again.
        depoisDeMudarLinhas(false);
        if (!m_def.mensagemExcluido.isEmpty())
            Dialogs::show(m_def.mensagemExcluido, QString(), this);
    }
    BloqueiaCampos(this);
}

void TFrmCadastroBase::BtnFecharClick()
{
    // In a visible QDialog close() goes through reject(), so podeFechar can still keep it open.
    close();
}

// Tells whether a row may be deleted. A check that fails with DbError counts as a no, so a row is
// not deleted when its use could not be determined; other exceptions pass to the caller.
bool TFrmCadastroBase::livreParaExcluir(const std::function<bool()> &emUso, const QString &mensagem)
{
    try {
        if (emUso()) {
            Dialogs::show(mensagem, QString(), this);
            return false;
        }
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return false;
    }
    return true;
}
