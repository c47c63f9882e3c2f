/*
 * Base dialog for maintaining the records of one table: a Definicao gives the table, key, texts
 * and options, a TabelaDados holds the rows and the edit state, and the buttons drive it. The
 * constructor creates the controls; monta lays them out once the fields and extra buttons are
 * declared, and showEvent opens the data through abreTabela. Fields are locked while browsing and
 * released by new and edit. An optional list, m_lista, is brought up to date after rows change.
 */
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
#include <QFocusEvent>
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

// ---- TFrmCadastroBase ---------------------------------------------------------

TFrmCadastroBase::TFrmCadastroBase(const Definicao &definicao, QWidget *parent)
    : QDialog(parent),
      m_def(definicao),
      m_tabela(new TabelaDados(definicao.tabela, definicao.chave, this)),
      m_areaRegistro(new QWidget(this)),
      m_camposPadrao(m_areaRegistro, definicao.paresPorLinha),
      m_camposAtuais(&m_camposPadrao)
{
    // These replace whatever the definition carried in the three texts.
    if (m_def.mensagensDelecao) {
        m_def.perguntaExcluir = QStringLiteral("Deseja Deletar este Registro?");
        m_def.tituloExcluir = QStringLiteral("Deleção de Registros");
        m_def.mensagemExcluido = QStringLiteral("Registro eliminado com Sucesso!");
    }
    setWindowTitle(m_def.titulo);
    setTag(this, m_def.tela);
    // With CustomizeWindowHint the window gets just the hints named, so the title bar has a
    // caption but no close button; BtnFechar and Esc do the closing.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_areaRegistro->setObjectName(QStringLiteral("PnlRegistro"));
    // Browsing shows the fields locked: keep their text easy to read.
    QPalette paleta = palette();
    paleta.setColor(QPalette::Disabled, QPalette::Text, QColor(0x30, 0x30, 0x30));
    setPalette(paleta);
    if (!m_def.filtro.isEmpty())
        m_tabela->setFiltro(m_def.filtro);

    const bool direita = m_def.painel == Painel::Direita;
    // Builds one navigation button: with a caption in the side panel, with an icon in the bottom
    // row, where the tooltip carries the name. They share tag 1 and one slot.
    auto nav = [&](const char *nome, const QString &legenda, const QString &dica, QStyle::StandardPixmap icone) {
        QPushButton *b = Form::botao(QString::fromLatin1(nome), direita ? legenda : QString(), 1, this);
        b->setToolTip(dica);
        if (!direita)
            b->setIcon(style()->standardIcon(icone));
        connect(b, &QPushButton::clicked, this, &TFrmCadastroBase::NavegaClick);
        return b;
    };
    BtnPrimeiro = nav("BtnPrimeiro", QStringLiteral("&Primeiro"), QStringLiteral("Primeiro"), QStyle::SP_MediaSkipBackward);
    BtnAnterior = nav("BtnAnterior", QStringLiteral("&Anterior"), QStringLiteral("Anterior"), QStyle::SP_MediaSeekBackward);
    BtnProximo = nav("BtnProximo", QStringLiteral("P&róximo"), QStringLiteral("Próximo"), QStyle::SP_MediaSeekForward);
    BtnUltimo = nav("BtnUltimo", QStringLiteral("&Ultimo"), QStringLiteral("Ultimo"), QStyle::SP_MediaSkipForward);

    BtnNovo = Form::botao(QStringLiteral("BtnNovo"), QStringLiteral("&Novo"), 2, this);
    BtnGravar = Form::botao(QStringLiteral("BtnGravar"), QStringLiteral("&Gravar"), 3, this);
    BtnEditar = Form::botao(QStringLiteral("BtnEditar"), QStringLiteral("E&ditar"), 4, this);
    BtnCancelar = Form::botao(QStringLiteral("BtnCancelar"), QStringLiteral("&Cancelar"), 5, this);
    BtnLocalizar = Form::botao(QStringLiteral("BtnLocalizar"), m_def.rotuloLocalizar, 6, this);
    BtnExcluir = Form::botao(QStringLiteral("BtnExcluir"), QStringLiteral("&Excluir"), 7, this);
    if (m_def.imprimir)
        BtnImprimir = Form::botao(QStringLiteral("BtnImprimir"), QStringLiteral("&Imprimir"), 8, this);
    if (m_def.ajuda)
        BtnAjuda = Form::botao(QStringLiteral("BtnAjuda"), QStringLiteral("Aju&da"), 0, this);
    BtnFechar = Form::botao(QStringLiteral("BtnFechar"), QStringLiteral("&Fechar"), 0, this);

    connect(BtnNovo, &QPushButton::clicked, this, &TFrmCadastroBase::BtnNovoClick);
    connect(BtnGravar, &QPushButton::clicked, this, &TFrmCadastroBase::BtnGravarClick);
    connect(BtnEditar, &QPushButton::clicked, this, &TFrmCadastroBase::BtnEditarClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &TFrmCadastroBase::BtnCancelarClick);
    connect(BtnLocalizar, &QPushButton::clicked, this, &TFrmCadastroBase::BtnLocalizarClick);
    connect(BtnExcluir, &QPushButton::clicked, this, &TFrmCadastroBase::BtnExcluirClick);
    if (BtnImprimir)
        connect(BtnImprimir, &QPushButton::clicked, this, &TFrmCadastroBase::BtnImprimirClick);
    connect(BtnFechar, &QPushButton::clicked, this, &TFrmCadastroBase::BtnFecharClick);

    // Push buttons in a QDialog are auto-default, and Return in a field would click one of them.
    // keyPressEvent handles Return instead. Buttons created after this loop need the same call, as
    // adicionaBotao and paginaConsulta make.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);

    DBGrid1 = Controles::gradeDeDados(QStringLiteral("DBGrid1"), this);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    for (int i = 0; i < 2; ++i)
        StatusBar1->addWidget(new QLabel(StatusBar1), 1);

    // Whatever moves the table's current row, the grid follows through this signal.
    connect(m_tabela, &TabelaDados::linhaMudou, this, &TFrmCadastroBase::sincronizaGrade);
}

// The button is just noted here with its neighbour; monta reads the notes and places it, so this
// must be called before monta.
QPushButton *TFrmCadastroBase::adicionaBotao(const QString &nome, const QString &texto, int tag,
                                             QPushButton *depoisDe)
{
    QPushButton *b = Form::botao(nome, texto, tag, this);
    b->setAutoDefault(false);
    m_extras.append(BotaoExtra{b, depoisDe});
    return b;
}

// Created on the first call, so a register that does not ask for it has no panel and
// mostraMensagem does nothing. monta does not place it: whoever asks for it puts it in a layout.
QLabel *TFrmCadastroBase::painelMensagem()
{
    if (!m_painelMensagem) {
        m_painelMensagem = new QLabel(this);
        m_painelMensagem->setObjectName(QStringLiteral("PanelMensagem"));
        m_painelMensagem->setFrameShape(QFrame::StyledPanel);
        m_painelMensagem->setFrameShadow(QFrame::Sunken);
        m_painelMensagem->setMinimumHeight(m_painelMensagem->fontMetrics().height() + 10);
        QPalette p = m_painelMensagem->palette();
        p.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
        m_painelMensagem->setPalette(p);
    }
    return m_painelMensagem;
}

void TFrmCadastroBase::mostraMensagem(const QString &texto)
{
    if (m_painelMensagem)
        m_painelMensagem->setText(texto);
}

// A saved edit passes true and the list patches that row. An insert, a deletion or a row changed
// by someone else passes false: rows may have come or gone, so the query runs again and the list's
// position is set anew.
void TFrmCadastroBase::depoisDeMudarLinhas(bool soALinha)
{
    if (!m_lista)
        return;
    if (soALinha) {
        // The list shows the saved row as it is now, without reading again.
        m_lista->atualizaLinha(m_def.chave, m_tabela->valor(m_def.chave), m_tabela->registro());
        return;
    }
    m_lista->reexecuta();
    sincronizaLista();
}

// Fills a page with a search box, a back button and the grid. Adding DBGrid1 to this layout makes
// it a child of the page, which is how monta finds out that it must not lay the grid out itself;
// so this comes before monta. The back button is handed out through the reference and is not
// connected here.
QLineEdit *TFrmCadastroBase::paginaConsulta(QWidget *pagina, const QString &rotulo, int tamanho,
                                            const QString &nomeVoltar, QPushButton *&voltar)
{
    auto *edit = Form::edit(QStringLiteral("Edit1"), pagina);
    Controles::setBloqueavel(edit, false); // a search box, not a field
    edit->setMaxLength(tamanho);
    Form::maiusculas(edit);
    auto *r = Form::rotulo(rotulo, pagina);
    r->setBuddy(edit);
    voltar = Form::botao(nomeVoltar, QStringLiteral("Voltar"), 0, pagina);
    voltar->setAutoDefault(false);
    auto *topo = new QHBoxLayout;
    topo->addWidget(r);
    topo->addWidget(edit, 1);
    topo->addWidget(voltar);
    auto *consulta = new QVBoxLayout(pagina);
    consulta->addLayout(topo);
    consulta->addWidget(DBGrid1, 1);
    return edit;
}

// True for Tab and Shift+Tab alone: a grid left by a click or because another window came up does
// not count.
bool TFrmCadastroBase::saiuDaGradePorTab(QObject *objeto, QEvent *evento) const
{
    if (evento->type() != QEvent::FocusOut || objeto != DBGrid1)
        return false;
    const auto reason = static_cast<QFocusEvent *>(evento)->reason();
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
}

// Drops a row being typed without asking and locks the fields again. The result is true in both
// cases, so it does not hold up closing.
bool TFrmCadastroBase::descartaAoFechar()
{
    if (tabela().emEdicao()) {
        tabela().cancela();
        BloqueiaCampos(this);
    }
    return true;
}

// Places everything in the dialog, sets the tab order and checks the declared names against the
// database. Call it once, as the last step of building: fields or buttons added later are missing
// from the layout, the tab order and the check. A null conteudo means the standard field area.
// Throws ErroDeclaracao when a name is missing.
void TFrmCadastroBase::monta(QWidget *conteudo, QWidget *abaixoDaGrade)
{
    if (!conteudo)
        conteudo = m_areaRegistro;
    else if (conteudo != m_areaRegistro && !conteudo->isAncestorOf(m_areaRegistro))
        m_areaRegistro->hide(); // the register laid its fields out elsewhere
    m_camposAtuais = &m_camposPadrao; // a register's own grid may not outlive its constructor
    const bool direita = m_def.painel == Painel::Direita;

    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(conteudo);
    if (!conteudo->isAncestorOf(DBGrid1)) // a register may put the grid on a page of its own
        esquerda->addWidget(DBGrid1, 1);
    else
        esquerda->setStretch(0, 1);
    if (abaixoDaGrade)
        esquerda->addWidget(abaixoDaGrade);

    // The register's own buttons go after the button they name (default:
    // before "&Fechar").
    auto comExtras = [this](QList<QPushButton *> botoes) {
        for (const BotaoExtra &e : m_extras) {
            // Each extra is put directly after its neighbour, so of two that name the same button
            // the later one comes first: A and then B after BtnNovo give BtnNovo, B, A. Extras
            // without a neighbour keep their order before BtnFechar, and so does one whose
            // neighbour is not in the list, as with the navigation buttons in the bottom layout.
            const int i = e.depoisDe ? botoes.indexOf(e.depoisDe) : -1;
            botoes.insert(i >= 0 ? i + 1 : botoes.indexOf(BtnFechar), e.botao);
        }
        // BtnImprimir and BtnAjuda are null when the definition leaves them out, and a null must
        // not reach the layouts.
        botoes.removeAll(nullptr);
        return botoes;
    };
    QList<QPushButton *> ordemBotoes;
    if (direita) {
        ordemBotoes = comExtras({BtnNovo, BtnExcluir, BtnEditar, BtnLocalizar, BtnPrimeiro, BtnAnterior, BtnProximo,
                                 BtnUltimo, BtnCancelar, BtnGravar, BtnImprimir, BtnAjuda, BtnFechar});
        QWidget *painel = Form::painelBotoes(QStringLiteral("PnlBotoes"), true, {}, this);
        auto *coluna = static_cast<QBoxLayout *>(painel->layout());
        // Inserted from index 0 on, ahead of anything the panel's layout already holds.
        for (int i = 0; i < ordemBotoes.size(); ++i)
            coluna->insertWidget(i, ordemBotoes.at(i));
        auto *corpo = new QHBoxLayout;
        corpo->addLayout(esquerda, 1);
        corpo->addWidget(painel);
        auto *box = new QVBoxLayout(this);
        box->addLayout(corpo, 1);
        box->addWidget(StatusBar1);
    } else {
        QWidget *navegacao = Form::painelBotoes(QStringLiteral("PnlNavegacao"), false,
                                                {BtnPrimeiro, BtnAnterior, BtnProximo, BtnUltimo}, this);
        auto *botoes = new QHBoxLayout;
        botoes->addWidget(navegacao);
        botoes->addSpacing(12);
        const QList<QPushButton *> acoes = comExtras({BtnNovo, BtnGravar, BtnEditar, BtnCancelar, BtnLocalizar,
                                                      BtnExcluir, BtnImprimir, BtnAjuda, BtnFechar});
        // BtnFechar is held back so that the stretch can push it to the right edge, away from the
        // others.
        for (QPushButton *b : acoes)
            if (b != BtnFechar)
                botoes->addWidget(b);
        botoes->addStretch(1);
        botoes->addWidget(BtnFechar);
        auto *box = new QVBoxLayout(this);
        box->addLayout(esquerda, 1);
        box->addLayout(botoes);
        box->addWidget(StatusBar1);
        ordemBotoes = QList<QPushButton *>{BtnPrimeiro, BtnAnterior, BtnProximo, BtnUltimo} + acoes;
    }
    // Tab order: the fields as declared, the grid, the buttons.
    QWidget *anterior = nullptr;
    // setTabOrder links two widgets at a time, so the last one is remembered; nulls are passed
    // over without breaking the chain.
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

    resize(direita ? 760 : 720, 480);

    // A name the database lacks is a fault of the register: it is not built.
    if (DM && DM->IBDatabase1().isOpen()) {
        const QString falta = verificaDeclaracao();
        if (!falta.isEmpty())
            throw ErroDeclaracao(falta);
        // Spares abreTabela the same check later.
        m_declaracaoVerificada = true;
    }
}

// May be called again at any time after monta: the declaration is checked once and the list is
// read here just the first time. False means an error was shown and there is nothing to work on.
bool TFrmCadastroBase::abreTabela()
{
    if (!m_declaracaoVerificada) {
        // Built before the database was connected: checked on first use.
        const QString falta = verificaDeclaracao();
        if (!falta.isEmpty()) {
            Dialogs::error(falta, QString(), this);
            return false;
        }
        m_declaracaoVerificada = true;
    }
    carregaConsultas();
    QString erro;
    // A row being typed must not be lost to a reopening, so an edit in progress counts as open.
    if (m_tabela->emEdicao())
        return true;
    if (!m_tabela->abre(&erro)) {
        Dialogs::error(erro, QString(), this);
        return false;
    }
    if (m_lista && !m_lista->executada())
        m_lista->reexecuta();
    if (!m_gradePronta)
        configuraGrade();
    sincronizaGrade(m_tabela->linha());
    return true;
}

// A permission is named by two tags together, the screen's and the button's.
bool TFrmCadastroBase::permitido(int tagBotao) const
{
    return VerificaPermissaoBotao(tagOf(this), tagBotao);
}

// True means refused: a row is being edited and the user was told to save first.
bool TFrmCadastroBase::recusaEmEdicao()
{
    if (!m_tabela->emEdicao())
        return false;
    Dialogs::show(Mensagens::GraveAntes, QString(), this);
    return true;
}

// Used to send the user to a faulty field wherever it is.
void TFrmCadastroBase::focaControle(QWidget *controle)
{
    // The pages that hold the control come to the front first.
    for (QWidget *w = controle; w && w != this; w = w->parentWidget()) {
        // A QTabWidget keeps its pages in a QStackedWidget of its own, so a page's parent is the
        // stack and its grandparent the tab widget. The walk goes from the control outwards, so
        // nested tabs are turned too.
        auto *pilha = qobject_cast<QStackedWidget *>(w->parentWidget());
        auto *paginas = pilha ? qobject_cast<QTabWidget *>(pilha->parentWidget()) : nullptr;
        if (paginas && paginas->currentWidget() != w)
            paginas->setCurrentWidget(w);
    }
    controle->setFocus();
}

// A field marked with ehFoco wins wherever it is declared; otherwise it is the first one that is
// enabled, takes focus and is not read-only. Callers release the fields beforehand, because a
// disabled one would be passed over.
void TFrmCadastroBase::focaPrimeiroCampo()
{
    QWidget *primeiro = nullptr;
    for (const CampoCadastro &c : m_campos) {
        QWidget *w = c.controle();
        const auto *e = qobject_cast<const QLineEdit *>(w);
        const bool editavel = w->isEnabled() && w->focusPolicy() != Qt::NoFocus && !(e && e->isReadOnly());
        if (c.ehFoco()) {
            primeiro = w;
            break;
        }
        if (!primeiro && editavel)
            primeiro = w;
    }
    if (primeiro)
        primeiro->setFocus(); // on the page in view, if the register shows several
}

void TFrmCadastroBase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog hidden and shown again in the middle of an edit keeps it: no list is read and no
    // field is locked.
    if (!abreTabela() || m_tabela->emEdicao())
        return;
    if (m_lista) {
        // Shown on the first row of the list, read again.
        m_lista->reexecuta();
        m_lista->setLinha(m_lista->linhas() > 0 ? 0 : -1);
        posicionaPelaLista();
    }
    BloqueiaCampos(this);
    // Going through click() keeps the permission check of BtnNovoClick in force, and a disabled
    // button does nothing.
    if (m_def.novoAutomatico && DM->parametro(QStringLiteral("NOVOREGISTRO")).toString() == QLatin1String("SIM"))
        BtnNovo->click();
}

// QDialog brings both Esc and close() here, so podeFechar is asked whichever way the user leaves.
void TFrmCadastroBase::reject()
{
    if (podeFechar())
        QDialog::reject();
}

// Shows a field's message as it gains the focus and runs its check as it loses it. The event
// itself is passed on in every case; a failed check sends the focus back instead of blocking the
// event.
bool TFrmCadastroBase::eventFilter(QObject *objeto, QEvent *evento)
{
    const QEvent::Type tipo = evento->type();
    if (tipo != QEvent::FocusIn && tipo != QEvent::FocusOut)
        return QDialog::eventFilter(objeto, evento);
    const CampoCadastro *campo = nullptr;
    for (const CampoCadastro &c : m_campos)
        if (c.controle() == objeto)
            campo = &c;
    if (!campo)
        return QDialog::eventFilter(objeto, evento);
    if (tipo == QEvent::FocusIn) {
        m_campoComFoco = campo->controle();
        if (!campo->textoMensagem().isEmpty())
            mostraMensagem(campo->textoMensagem());
        return QDialog::eventFilter(objeto, evento);
    }
    // Only the field that had the focus is left (a field that a check sends
    // the focus back from never had it).
    if (m_campoComFoco != campo->controle())
        return QDialog::eventFilter(objeto, evento);
    // Cleared before the check runs, so further focus changes during it do not count as leaving
    // this field again.
    m_campoComFoco = nullptr;
    mostraMensagem(QString());
    // The check of a field left (Tab, Enter, a click on another field) while
    // a row is inserted or edited. A button clicked or pressed by its key
    // checks nothing here: save runs every check, and cancel or close must
    // not be held up by one.
    const auto reason = static_cast<QFocusEvent *>(evento)->reason();
    QWidget *destino = QApplication::focusWidget();
    const bool botaoAcionado = qobject_cast<QAbstractButton *>(destino)
                               && (reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason);
    // A check may open a dialog or move the focus, and m_verificando keeps that from starting
    // another check. Losing the focus to a popup, to another window or to nothing is not leaving
    // the field, so the destination must be a different control of this dialog.
    if (campo->verificacao() && !m_verificando && m_tabela->emEdicao() && isVisible()
        && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && destino
        && destino != campo->controle() && destino->window() == this && !botaoAcionado) {
        m_verificando = true;
        // false says that the field is merely being left; verificaCampos passes true when saving.
        const bool ok = campo->verificacao()(false);
        m_verificando = false;
        if (!ok)
            focaControle(campo->controle());
    }
    return QDialog::eventFilter(objeto, evento);
}

// Runs the checks in the order the fields were declared and stops at the first that fails, handing
// its control back for the caller to focus. On success invalido is left untouched. m_verificando
// is set around each one so that focus moved by a check does not make eventFilter run another.
bool TFrmCadastroBase::verificaCampos(QWidget **invalido)
{
    for (const CampoCadastro &c : m_campos) {
        if (!c.verificacao())
            continue;
        m_verificando = true;
        const bool ok = c.verificacao()(true);
        m_verificando = false;
        if (!ok) {
            *invalido = c.controle();
            return false;
        }
    }
    return true;
}

void TFrmCadastroBase::keyPressEvent(QKeyEvent *event)
{
    const int k = event->key();
    if ((k == Qt::Key_Return || k == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        // A push button that is not auto-default ignores Return and lets it come up to the dialog,
        // so the click is made here. This goes before enterComoTab, or Return on a button would
        // just move on.
        if (auto *b = qobject_cast<QPushButton *>(focusWidget())) {
            b->click();
            return;
        }
        if (m_def.enterComoTab) {
            focusNextChild();
            return;
        }
    }
    QPushButton *alvo = nullptr;
    // The same key can mean different things under two schemes: F12 saves under Simples and starts
    // a new record under F12F2F9.
    switch (m_def.teclas) {
    case Teclas::Simples:
        alvo = k == Qt::Key_F9    ? BtnNovo
               : k == Qt::Key_F10 ? BtnEditar
               : k == Qt::Key_F11 ? BtnCancelar
               : k == Qt::Key_F12 ? BtnGravar
               : k == Qt::Key_F3  ? BtnLocalizar
                                  : nullptr;
        break;
    case Teclas::F2F3F6:
        alvo = k == Qt::Key_F2 ? BtnGravar : k == Qt::Key_F3 ? BtnLocalizar : k == Qt::Key_F6 ? BtnNovo : nullptr;
        break;
    case Teclas::F12F2F9:
        alvo = k == Qt::Key_F12 ? BtnNovo : k == Qt::Key_F2 ? BtnGravar : k == Qt::Key_F9 ? BtnFechar : nullptr;
        break;
    case Teclas::Nenhuma: break;
    }
    if (alvo) {
        // A key of the scheme ends here even if its button is hidden or disabled, so QDialog does
        // not see it.
        if (alvo->isVisible() && alvo->isEnabled())
            alvo->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- the buttons ---------------------------------------------------------------

void TFrmCadastroBase::BtnNovoClick()
{
    // A new record goes through these steps in order: permission, no edit pending, table open,
    // defaults and key worked out, row inserted, defaults written, fields released. Up to the
    // insert a failure leaves the table without a new row.
    if (!permitido(tagOf(BtnNovo)) || recusaEmEdicao())
        return;
    if (!m_tabela->aberta() && !abreTabela())
        return;
    // The table's own defaults (and its key, where the table has a rule of
    // its own) come from the one place every "new" uses.
    QVariantMap padroes;
    if (!Tela::executa(this, [&] {
        padroes = NovoRegistro::Padroes(m_def.tabela);
    }))
        return;
    QString erro;
    // take removes the key from the defaults, so the loop below does not write it a second time.
    // The lookup is by upper-case name; with no default for the key, the next code comes from
    // ProximoCodigoMax, whose failure shows as an invalid value.
    const QVariant chave = padroes.contains(m_def.chave.toUpper()) ? padroes.take(m_def.chave.toUpper())
                                                                   : ProximoCodigoMax(m_def.tabela, m_def.chave, &erro);
    if (!chave.isValid()) {
        Dialogs::error(erro, QString(), this);
        return;
    }
    if (!m_tabela->insere(chave))
        return;
    for (auto it = padroes.cbegin(); it != padroes.cend(); ++it)
        m_tabela->setValor(it.key(), it.value());
    // Comes after the defaults, so a value set here replaces the default, and before the fields
    // open to the user.
    novoRegistro();
    LiberaCampos(this);
    focaPrimeiroCampo();
}

void TFrmCadastroBase::BtnEditarClick()
{
    if (!permitido(tagOf(BtnEditar)))
        return;
    // editaRegistro runs just when the edit begins. Pressing the button again during an edit or an
    // insert releases the fields and returns the focus, leaving the typed values alone.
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

// Saving passes through fixed stages, and the first that fails ends it: control values into the
// table, required fields, the fields' own checks, antesDeGravar, and finally grava. The later
// stages rely on the earlier ones, since they read the values from the table and not from the
// controls.
void TFrmCadastroBase::BtnGravarClick()
{
    if (!permitido(tagOf(BtnGravar)))
        return;
    if (!m_tabela->aberta())
        return;
    if (m_tabela->navegando() && m_tabela->vazia()) {
        Dialogs::show(Mensagens::TabelaSemRegistro, QString(), this);
        return;
    }
    // Saving while browsing saves the current row as it is.
    const bool eraNavegacao = m_tabela->navegando();
    if (eraNavegacao)
        m_tabela->edita();
    // Backs out of a save that did not pass. An edit opened by this very click is cancelled and
    // the fields locked, so the user is browsing as before. An edit the user began stays open with
    // the typed values, and the focus goes to the field at fault.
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
    if (!m_tabela->aplicaControles(&mensagem, &invalido)) {
        desiste(mensagem, invalido);
        return;
    }
    for (const CampoCadastro &c : m_campos) {
        if (c.mensagemObrigatorio().isEmpty())
            continue;
        const QVariant v = m_tabela->valor(c.coluna());
        // Blanks count as empty, so "  " is refused, while a 0 passes because its text is "0".
        if (v.isNull() || v.toString().trimmed().isEmpty()) {
            desiste(c.mensagemObrigatorio(), c.controle());
            return;
        }
    }
    if (!verificaCampos(&invalido)) {
        desiste(QString(), invalido);
        return;
    }
    if (!antesDeGravar()) {
        desiste(QString(), nullptr);
        return;
    }
    // Read before grava, which may change the state; it decides below whether the list patches one
    // row or is read again.
    const bool inserindo = m_tabela->estado() == TabelaDados::Estado::Inserindo;
    switch (m_tabela->grava(&mensagem, &invalido)) {
    case TabelaDados::Resultado::Gravado:
        Dialogs::show(m_def.mensagemGravado, QString(), this);
        BloqueiaCampos(this);
        // With the focus here, Return starts the next record.
        BtnNovo->setFocus();
        depoisDeMudarLinhas(!inserindo);
        depoisDeGravar();
        return;
    case TabelaDados::Resultado::AlteradoPorOutro:
    case TabelaDados::Resultado::ExcluidoPorOutro:
        // Nothing written; the row shows as stored now.
        Dialogs::warning(mensagem, QString(), this);
        // The row on screen is no longer the one being typed, so the edit is over and the list is
        // read again, since the row may be gone from it.
        BloqueiaCampos(this);
        depoisDeMudarLinhas(false);
        return;
    case TabelaDados::Resultado::ChaveDuplicada: Dialogs::warning(mensagem, QString(), this); return;
    case TabelaDados::Resultado::SemRegistro:
    case TabelaDados::Resultado::CampoInvalido: desiste(mensagem, invalido); return;
    case TabelaDados::Resultado::Erro:
        Dialogs::error(mensagem, QString(), this);
        // After a database error an edit begun by the user stays open, so the typed values can be
        // saved again; one opened by this click is cancelled.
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
    // Drops what was typed without asking first.
    m_tabela->cancela();
    BloqueiaCampos(this);
}

void TFrmCadastroBase::BtnExcluirClick()
{
    // The order matters: antesDeExcluir comes even before the permission, and podeExcluir after
    // the tests for an open table with a current record, so it can count on having one. The
    // question comes last, so the user is not asked about a deletion that would be refused anyway.
    if (!antesDeExcluir())
        return;
    if (!permitido(tagOf(BtnExcluir)) || recusaEmEdicao())
        return;
    if (!m_tabela->aberta() || m_tabela->vazia() || !podeExcluir())
        return;
    if (!Dialogs::ask(m_def.perguntaExcluir, m_def.tituloExcluir, true, this))
        return;
    QString erro;
    if (!m_tabela->exclui(&erro)) {
        Dialogs::error(erro, QString(), this);
    } else {
        // The list is refreshed before the message, so the deleted row is already gone while the
        // dialog is up.
        depoisDeMudarLinhas(false);
        if (!m_def.mensagemExcluido.isEmpty())
            Dialogs::show(m_def.mensagemExcluido, QString(), this);
    }
    // Runs after a failed deletion as well, leaving the fields locked for browsing either way.
    BloqueiaCampos(this);
}

void TFrmCadastroBase::BtnFecharClick()
{
    // Goes through reject, where podeFechar can still keep the dialog open.
    close();
}

// Answers whether a record may go, from a test that looks for uses of it. A use shows mensagem and
// gives false; a DbError from the test also gives false, because a record whose uses could not be
// looked up must not be deleted. Other exceptions pass through to the caller.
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
