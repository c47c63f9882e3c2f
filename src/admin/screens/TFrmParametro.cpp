/*
 * Builds the parameters dialog and runs its browse, edit and save cycle. Fields bound to
 * PARAMETROS columns are reached through m_campos, while the grids and the companies page do their
 * own work behind m_grades and m_filiais. A show reloads the data and locks the fields,
 * BtnEditarClick unlocks them, and Gravar checks, saves and locks them again. Two members carry
 * state between those steps: m_valores, the row as last loaded, and m_sequencia, the counter value
 * against which Gravar detects a change. The "Confp.ini" keys take a separate path, read by
 * FormShow and written by done, whether or not Gravar ran.
 */
#include "admin/screens/TFrmParametro.h"

#include "admin/logic/ParametroSistema.h"
#include "admin/screens/CamposParametro.h"
#include "admin/screens/GradesParametro.h"
#include "admin/screens/PaginaFiliais.h"
#include "admin/screens/PaginasParametro.h"
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/PasswordHash.h"
#include "core/Permissoes.h"
#include "core/Transaction.h"
#include "core/ZelkLib.h"
#include "ui/FormHelpers.h"
#include "ui/register/TabelaDados.h"
#include "ui/Tela.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>


// The order of construction matters: m_campos has to exist before the pages that bind to it, the
// pages before controle() can find a column, and the buttons before the loop that clears their
// autoDefault.
TFrmParametro::TFrmParametro(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmParametro"));
    setWindowTitle(QStringLiteral("[VENDRAL]    <<  P a r a m e t r  o s   d o  S i  s t e m  a   >>"));
    // CustomizeWindowHint drops the default title bar hints and only the title is asked for again,
    // so no close button is requested. The ways out are "&Fechar" and Esc, and both end in done().
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setTag(this, 11);

    // Without a data module an invalid default connection is passed, so the form can still be
    // built; leParametros then returns before reading anything.
    m_campos = std::make_unique<CamposParametro>(DM ? DM->IBDatabaseParametro() : QSqlDatabase());
    m_grades = new GradesParametro(this);

    auto *raiz = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    raiz->addWidget(PageControl1, 1);

    // Outer page "Parametros" holds the inner pages, tabs at the bottom.
    PageControl2 = new QTabWidget;
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    PageControl2->setTabPosition(QTabWidget::South);
    // The pages bind their fields in this order ("Outras Informações" shows
    // two columns of "Parametros" again).
    auto *parametros = new PaginaParametros(*m_campos);
    auto *outras = new PaginaOutrasInformacoes(*m_campos);
    auto *tef = new PaginaTef;
    PageControl2->addTab(parametros, QStringLiteral("Parametros"));
    PageControl2->addTab(outras, QStringLiteral("Outras Informações"));
    PageControl2->addTab(tef, QStringLiteral("TEF"));
    // The form keeps its own pointers to controls that the pages own, so mostraChavesConfp and
    // chavesDosCampos can work on them without knowing the page classes.
    EditQuantLinhaOrcamento = outras->EditQuantLinhaOrcamento;
    BtnRetiraAcento = outras->BtnRetiraAcento;
    connect(BtnRetiraAcento, &QPushButton::clicked, this, [this] { RetiraAcento(); });
    EditTef_dial_Req = tef->EditTef_dial_Req;
    EditTef_dial_Resp = tef->EditTef_dial_Resp;
    EditCrediShop_Req = tef->EditCrediShop_Req;
    EditCrediShop_Resp = tef->EditCrediShop_Resp;
    EditHiper_Req = tef->EditHiper_Req;
    EditHiper_Resp = tef->EditHiper_Resp;
    EDITTECBAN_REQ = tef->EDITTECBAN_REQ;
    EDITTECBAN_RESP = tef->EDITTECBAN_RESP;
    PageControl1->addTab(PageControl2, QStringLiteral("Parametros"));
    PageControl1->addTab(m_grades->paginaVendas(), QStringLiteral("Vendas"));
    PageControl1->addTab(m_grades->paginaAuxilioVendas(), QStringLiteral("Auxilio Vendas"));
    PageControl1->addTab(m_grades->paginaComissoes(), QStringLiteral("Comissões"));
    m_filiais = new PaginaFiliais;
    PageControl1->addTab(m_filiais, QStringLiteral("Filiais"));
    PageControl1->addTab(m_grades->paginaGrade(&m_grades->DBGridTipoVenda, QStringLiteral("DBGridTipoVenda")),
                         QStringLiteral("Tipo de Pagamento"));
    PageControl1->addTab(m_grades->paginaGrade(&m_grades->DBGridTipoDocumento, QStringLiteral("DBGridTipoDocumento")),
                         QStringLiteral("Tipo de Documento"));
    // Copied only after the pages are made: paginaGrade gets the address of the grid pointer, so a
    // copy taken earlier could hold the value from before that call.
    DBGridVendas = m_grades->DBGridVendas;
    DBGridItens = m_grades->DBGridItens;
    DBGridAuxilioVenda = m_grades->DBGridAuxilioVenda;
    DBGridAuxilio = m_grades->DBGridAuxilio;
    DBGridTipoVenda = m_grades->DBGridTipoVenda;
    DBGridTipoDocumento = m_grades->DBGridTipoDocumento;
    connect(m_filiais->BtnCopiarParametro, &QPushButton::clicked, this, [this] { CopiaParametro(); });
    // Connected after the tabs are in place, because adding the first tab to an empty QTabWidget
    // already emits currentChanged.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFrmParametro::mostraPagina);
    m_campos->gerenciaNumeros();

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    // The button comes in as a reference to the member pointer, so one call creates the widget and
    // sets the member. The order of the calls is the order on the screen, from left to right after
    // the stretch.
    auto botao = [&](QPushButton *&b, const char *nome, const QString &texto) {
        b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setMinimumWidth(100);
        botoes->addWidget(b);
    };
    botao(BtnEditar, "BtnEditar", QStringLiteral("E&ditar"));
    setTag(BtnEditar, 4);
    botao(BitBtn2, "BitBtn2", QStringLiteral("&Gravar"));
    botao(BtnCancelar, "BtnCancelar", QStringLiteral("&Cancelar"));
    botao(BitBtn3, "BitBtn3", QStringLiteral("&Fechar"));
    raiz->addLayout(botoes);
    connect(BtnEditar, &QPushButton::clicked, this, &TFrmParametro::BtnEditarClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmParametro::BitBtn2Click);
    connect(BtnCancelar, &QPushButton::clicked, this, &TFrmParametro::BtnCancelarClick);
    // Closing this way does not save the PARAMETROS row; accept() leads to done(), which writes
    // only the "Confp.ini" keys.
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::accept);

    // Pop-up menu of the form.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    ExcluirAuxilioVendas = PopupMenu1->addAction(QStringLiteral("Excluir todo o auxilio de vendas"));
    ExcluirAuxilioVendas->setObjectName(QStringLiteral("ExcluirAuxilioVendas"));
    ExcluirComissoes = PopupMenu1->addAction(QStringLiteral("Excluir todas as comissões"));
    ExcluirComissoes->setObjectName(QStringLiteral("ExcluirComissoes"));
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    connect(ExcluirAuxilioVendas, &QAction::triggered, this, [this] { ExcluirAuxilioVendasClick(); });
    connect(ExcluirComissoes, &QAction::triggered, this, [this] { ExcluirComissoesClick(); });
    // With this policy Qt emits customContextMenuRequested instead of calling contextMenuEvent.
    // The point comes in the form's own coordinates, hence mapToGlobal before the popup.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(mapToGlobal(p)); });

    // Buttons act on Enter themselves (see keyPressEvent), never as the
    // dialog's default.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    for (const char *checado : {"TAXAINSC", "NRLOJA", "IE"})
        controle(QString::fromLatin1(checado))->installEventFilter(this);

    resize(1000, 700);
}

// Defined here and not in the header, because the unique_ptr needs the complete CamposParametro to
// delete it and the header only declares that class forward.
TFrmParametro::~TFrmParametro() = default;

QWidget *TFrmParametro::controle(const QString &coluna) const
{
    return m_campos->controle(coluna);
}

// ---- showing -----------------------------------------------------------------------

void TFrmParametro::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Running FormShow on those would overwrite edits in progress and lock the fields
    // again.
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrmParametro::FormShow()
{
    mostraChavesConfp(ParametroSistema::LeChavesConfp());
    BloqueiaCampos();
    abreTabelas();
    leParametros();
    m_filiais->mostraIpServidor();
    m_filiais->mostraMaquina();
}

void TFrmParametro::mostraChavesConfp(const QMap<QString, QString> &valores)
{
    // The edits and Config::tefKeys() are matched by position, so the key list must keep the order
    // of this list and have at least its eight entries. A key absent from the map leaves its field
    // empty.
    m_chavesLidas = valores;
    const QList<QLineEdit *> edits{EditTef_dial_Req,  EditTef_dial_Resp, EditCrediShop_Req, EditCrediShop_Resp,
                                   EditHiper_Req,     EditHiper_Resp,    EDITTECBAN_REQ,    EDITTECBAN_RESP};
    const QStringList chaves = Config::tefKeys();
    for (int i = 0; i < edits.size(); ++i)
        edits[i]->setText(valores.value(chaves[i]));
    EditQuantLinhaOrcamento->setText(valores.value(ParametroSistema::ChaveQtdLinha));
}

QMap<QString, QString> TFrmParametro::chavesDosCampos() const
{
    // Same order as in mostraChavesConfp; changing one list without the other would store a folder
    // under the wrong key. An emptied field is still inserted, as an empty text, so the result
    // holds an entry for it as well.
    const QList<QLineEdit *> edits{EditTef_dial_Req,  EditTef_dial_Resp, EditCrediShop_Req, EditCrediShop_Resp,
                                   EditHiper_Req,     EditHiper_Resp,    EDITTECBAN_REQ,    EDITTECBAN_RESP};
    const QStringList chaves = Config::tefKeys();
    QMap<QString, QString> valores;
    for (int i = 0; i < edits.size(); ++i)
        valores.insert(chaves[i], edits[i]->text());
    valores.insert(ParametroSistema::ChaveQtdLinha, EditQuantLinhaOrcamento->text());
    return valores;
}

void TFrmParametro::leParametros()
{
    if (!DM)
        return;
    // The row is read first and then brought in line with the counter. With "120" in ULTMATRICULA
    // and the counter at 125, the row is written with "125" and the field shows 125. If that write
    // returns false, the map keeps "120" and no message is shown.
    QVariantMap valores = DM->parametros();
    // The field shows the last invoice number, kept equal to the counter.
    try {
        m_sequencia = ParametroSistema::SequenciaNotaFiscal();
    } catch (const DbError &) {
        // With m_sequencia empty, Gravar skips both counter branches, so the invoice counter is
        // left alone and ULTMATRICULA is saved as typed.
        m_sequencia.reset(); // the field then keeps what the parameters hold
    }
    if (m_sequencia) {
        const QString texto = QString::number(*m_sequencia);
        if (valores.value(QStringLiteral("ULTMATRICULA")).toString() != texto
            && DM->gravaParametro(QStringLiteral("ULTMATRICULA"), texto, nullptr))
            valores.insert(QStringLiteral("ULTMATRICULA"), texto);
    }
    // Kept as the base that valoresDosCampos hands to m_campos together with the controls, so it
    // has to be the same row that is shown.
    m_valores = valores;
    m_campos->mostra(valores);
}

void TFrmParametro::abreTabelas()
{
    // Runs on each FormShow and again after a successful save, so the grids and the companies page
    // are reopened on both occasions.
    m_grades->abre();
    m_filiais->abre();
}

bool TFrmParametro::valoresDosCampos(QVariantMap *valores, QString *mensagem, QWidget **controle) const
{
    return m_campos->valoresDosCampos(m_valores, valores, mensagem, controle);
}

QVariant TFrmParametro::empresaAtual() const
{
    return m_filiais->empresaAtual();
}

bool TFrmParametro::localizaEmpresa(const QString &codigo)
{
    return m_filiais->localizaEmpresa(codigo);
}

bool TFrmParametro::AlteraLogotipo(const QString &arquivo)
{
    return m_filiais->AlteraLogotipo(arquivo);
}

bool TFrmParametro::GravaEmpresa()
{
    return m_filiais->GravaEmpresa();
}

void TFrmParametro::AlteraIpServidor()
{
    m_filiais->AlteraIpServidor();
}

bool TFrmParametro::CopiaParametro()
{
    // Tested before the question, so the user is not asked to confirm a copy that has no company
    // to go to.
    if (!m_filiais->temEmpresa())
        return false;
    if (!Dialogs::ask(QStringLiteral("Transporta Parâmetro"), QStringLiteral("Deseja Prosseguir?"), true, this))
        return false;
    // The values come from the controls and not from m_valores, so edits not yet saved are part of
    // the copy. One value that does not convert stops it before anything is handed to the
    // companies page.
    QVariantMap parametros;
    QString mensagem;
    QWidget *errado = nullptr;
    if (!valoresDosCampos(&parametros, &mensagem, &errado)) {
        Dialogs::warning(mensagem, QString(), this);
        focaComAtraso(errado);
        return false;
    }
    return m_filiais->copiaParametro(parametros);
}

void TFrmParametro::mostraPagina(int indice)
{
    // The page is recognized by its widget and not by its index, so tabs can be moved or added
    // without touching this test.
    if (PageControl1->widget(indice) == m_filiais) {
        m_filiais->mostraMaquina();
        m_filiais->mostraIpServidor();
    }
}

// ---- lock and unlock ----------------------------------------------------------

void TFrmParametro::BloqueiaCampos()
{
    // The flag falls before the helper runs: should locking take the focus from a checked field,
    // eventFilter already sees a locked form and starts no check. The :: is needed because the
    // unqualified name would find this member, which takes no argument.
    m_liberado = false;
    ::BloqueiaCampos(this);
}

void TFrmParametro::LiberaCampos()
{
    m_liberado = true;
    ::LiberaCampos(this);
}

// ---- buttons ---------------------------------------------------------------------------

void TFrmParametro::BtnEditarClick()
{
    // Unlocking comes first, since a disabled control cannot take the focus.
    LiberaCampos();
    if (QWidget *w = controle(QStringLiteral("NOME")))
        w->setFocus();
}

void TFrmParametro::BitBtn2Click()
{
    Gravar();
}

void TFrmParametro::BtnCancelarClick()
{
    Cancelar();
}

void TFrmParametro::focaComAtraso(QWidget *w)
{
    if (!w)
        return;
    // Focus is set at once and again when the event loop next runs, because a call made from
    // within a focus change can be overridden as that change completes. With w as the timer's
    // context, the second call is dropped if the control has been destroyed by then.
    w->setFocus();
    QTimer::singleShot(0, w, [w] { w->setFocus(); });
}

bool TFrmParametro::Gravar()
{
    // The steps run from checks that write nothing to the counter, then the row, then the
    // companies. A false from any of them skips the later ones and leaves the fields unlocked, so
    // the user can correct the value and try again.
    if (!Dialogs::ask(QStringLiteral("Deseja Gravar Estes Dados?"), QStringLiteral("Gravar"), true, this))
        return false;
    QVariantMap valores;
    QString mensagem;
    QWidget *errado = nullptr;
    if (!valoresDosCampos(&valores, &mensagem, &errado)) {
        Dialogs::warning(mensagem, QString(), this);
        focaComAtraso(errado);
        return false;
    }
    // The supervisor password is kept as a salted hash; the stored hash, shown
    // back in the field, is kept as it is.
    if (const QString senha = valores.value(QStringLiteral("SENHADESC")).toString();
        !senha.isEmpty() && !PasswordHash::looksHashed(senha))
        valores.insert(QStringLiteral("SENHADESC"), PasswordHash::make(senha));
    // Focus goes to OUTROS after either failed lookup below, as in TaxaInscExit and NrLojaExit.
    // That column is not among the filtered ones, so leaving it again starts no further check.
    QWidget *outros = controle(QStringLiteral("OUTROS"));
    auto *plano = qobject_cast<QLineEdit *>(controle(QStringLiteral("TAXAINSC")));
    // The plan and the company were checked when their fields lost focus, but that only shows a
    // message and keeps the value. Gravar can also be called with no focus change at all, so both
    // checks are repeated here as conditions for saving.
    if (!ParametroSistema::ExistePlano(plano->text())) {
        Dialogs::show(QStringLiteral("Planos_: Código do Tipo de Venda não encontrado !"), QString(), this);
        focaComAtraso(outros);
        return false;
    }
    if (!localizaEmpresa(valores.value(QStringLiteral("NRLOJA")).toString())) {
        Dialogs::show(QStringLiteral("Empresa_: Códgio de Empresa não Cadastrada ! "), QString(), this);
        focaComAtraso(outros);
        return false;
    }

    // The invoice counter moves only now, and never back without asking.
    auto *campoSequencia = qobject_cast<QLineEdit *>(controle(QStringLiteral("ULTMATRICULA")));
    const QString sequencia = campoSequencia->text().trimmed();
    std::optional<qint64> novaSequencia;
    // The comparison is between texts, so "007" against a counter of 7 counts as a change; it goes
    // through the checks below and is stored as 7.
    if (m_sequencia && sequencia != QString::number(*m_sequencia)) {
        bool ok = false;
        const qint64 novo = sequencia.toLongLong(&ok);
        // toLongLong fails on an empty text, on letters and on numbers beyond 64 bits, but it
        // accepts a leading plus: "+5" converts to 5. The comparison with SoNumeros is there to
        // turn down a text that this function would alter.
        if (!ok || novo < 0 || SoNumeros(sequencia) != sequencia) {
            Dialogs::warning(QStringLiteral("Sequencia Nota Fiscal inválida: informe somente números."), QString(), this);
            focaComAtraso(campoSequencia);
            return false;
        }
        // The counter is read again because it may have moved since the form loaded it. A false
        // result returns at once, so *atual is used only after the assignment.
        std::optional<qint64> atual;
        if (!Tela::executa(this, [&] {
            atual = ParametroSistema::SequenciaNotaFiscal();
        }))
            return false;
        // The new number is compared with the fresh value and not with the one shown. If the form
        // loaded 500, the counter now stands at 510 and the user types 505, the question appears
        // although 505 is above 500.
        if (novo < *atual
            && !Dialogs::ask(QStringLiteral("A Sequencia Nota Fiscal informada (%1) é menor que a atual (%2).\n"
                                            "Números de notas já emitidas poderão se repetir.\n\n"
                                            "Deseja continuar?")
                                 .arg(novo)
                                 .arg(*atual),
                             QStringLiteral("Sequencia Nota Fiscal"), false, this)) {
            focaComAtraso(campoSequencia);
            return false;
        }
        // The value last shown goes along with the new one. When this returns false the save ends
        // here, with the PARAMETROS row not yet written.
        if (!Tela::executaVerificada(this, [&] { return ParametroSistema::GravaSequenciaNotaFiscal(*m_sequencia, novo); })) {
            focaComAtraso(campoSequencia);
            return false;
        }
        novaSequencia = novo;
        valores.insert(QStringLiteral("ULTMATRICULA"), QString::number(novo));
    } else if (m_sequencia) {
        // With no change, the row still takes the counter's own digits, without any spaces typed
        // around them.
        valores.insert(QStringLiteral("ULTMATRICULA"), QString::number(*m_sequencia));
    }

    QString erro;
    if (!DM->gravaParametros(valores, &erro)) {
        Dialogs::error(erro, QString(), this);
        return false;
    }
    if (novaSequencia)
        m_sequencia = novaSequencia;
    // The companies come after the row has been saved, so an error here returns false with the
    // parameters already stored.
    if (!m_filiais->salva(&erro)) {
        Dialogs::error(erro, QString(), this);
        return false;
    }

    // Locking comes before the move of focus, so leaving a checked field at this point does not
    // run its check again.
    BloqueiaCampos();
    focaComAtraso(BitBtn3);
    DM->Atualiza();
    abreTabelas();
    // The row is read back from the data module and not reused from valores, so the screen shows
    // what is stored; a password just typed gives way to its stored form.
    m_valores = DM->parametros();
    m_campos->mostra(m_valores);
    return true;
}

void TFrmParametro::Cancelar()
{
    if (!Dialogs::ask(QStringLiteral("Deseja cancelar alteração?"), QStringLiteral("Cancelar"), true, this))
        return;
    // Only the fields bound to PARAMETROS are reloaded. The TEF folders and the line count keep
    // what was typed, and done() writes them.
    leParametros();
    focaComAtraso(BitBtn3);
}

// ---- fields checked on leaving ------------------------------------------------

bool TFrmParametro::eventFilter(QObject *watched, QEvent *event)
{
    // Checks run only in edit mode. m_verificando stops a nested one: the message box opened by a
    // check, or a focus change made by it, sends further FocusOut events while the first is still
    // being handled.
    if (event->type() == QEvent::FocusOut && m_liberado && !m_verificando) {
        const auto razao = static_cast<QFocusEvent *>(event)->reason();
        // Switching to another window or opening a popup, such as the field's own menu, also sends
        // FocusOut, but the user has not finished with the field.
        if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason) {
            // The names are "DBEdit" plus the column. A column added to the filter loop of the
            // constructor needs its own branch here, or leaving it does nothing.
            const QString nome = watched->objectName();
            m_verificando = true;
            if (nome == QLatin1String("DBEditTAXAINSC"))
                TaxaInscExit();
            else if (nome == QLatin1String("DBEditNRLOJA"))
                NrLojaExit();
            else if (nome == QLatin1String("DBEditIE"))
                IeExit();
            m_verificando = false;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmParametro::TaxaInscExit()
{
    auto *plano = qobject_cast<QLineEdit *>(controle(QStringLiteral("TAXAINSC")));
    // The value stays in the field after the message; it is Gravar that refuses to save it.
    if (!ParametroSistema::ExistePlano(plano->text())) {
        Dialogs::show(QStringLiteral("Planos_: Código do Tipo de Venda não encontrado !"), QString(), this);
        focaComAtraso(controle(QStringLiteral("OUTROS")));
    }
}

void TFrmParametro::NrLojaExit()
{
    auto *loja = qobject_cast<QLineEdit *>(controle(QStringLiteral("NRLOJA")));
    if (!localizaEmpresa(loja->text())) {
        Dialogs::show(QStringLiteral("Empresa_: Códgio de Empresa não Cadastrada ! "), QString(), this);
        focaComAtraso(controle(QStringLiteral("OUTROS")));
    }
}

void TFrmParametro::IeExit()
{
    auto *ie = qobject_cast<QLineEdit *>(controle(QStringLiteral("IE")));
    // An empty registration becomes "ISENTO" and is then validated like a typed one, together with
    // the state. Focus returns to the field so the user sees the text that was filled in.
    if (ie->text().isEmpty()) {
        ie->setText(QStringLiteral("ISENTO"));
        focaComAtraso(ie);
    }
    // The state used for the validation is the text chosen in the list bound to the column CIDADE.
    auto *estado = qobject_cast<QComboBox *>(controle(QStringLiteral("CIDADE")));
    if (!ValidaInscricaoEstadual(ie->text(), estado->currentText())) {
        Dialogs::show(QStringLiteral("Inscrição Estadual inválida tente novamente!\n"
                                     "Verifique a Unidade Federativa e/ou Mascara \n"
                                     "de Formato do Estado !"),
                      QString(), this);
        focaComAtraso(ie);
    }
}

// ---- keys and closing ---------------------------------------------------------

void TFrmParametro::keyPressEvent(QKeyEvent *event)
{
    // Enter is not passed on to QDialog, whose handling would look for a default button. On a
    // button it clicks, and on an edit, list or spin box it moves to the next control. On another
    // widget that lets the key through, it is accepted with no effect.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget *foco = focusWidget();
        if (auto *botao = qobject_cast<QAbstractButton *>(foco)) {
            botao->animateClick();
        } else if (foco && (qobject_cast<QLineEdit *>(foco) || qobject_cast<QComboBox *>(foco)
                            || qobject_cast<QAbstractSpinBox *>(foco))) {
            focusNextChild();
        }
        event->accept();
        return;
    }
    // The other keys keep the dialog's behaviour; Esc in particular rejects and so arrives in
    // done().
    QDialog::keyPressEvent(event);
}

void TFrmParametro::done(int result)
{
    // accept() and reject() both pass through here. A failed write is reported but does not keep
    // the dialog open.
    QString erro;
    if (!ParametroSistema::GravaChavesConfp(chavesDosCampos(), &erro))
        Dialogs::error(erro, QString(), this);
    QDialog::done(result);
}

// ---- accent cleaning -----------------------------------------------------------

bool TFrmParametro::RetiraAcento()
{
    // The progress callback below runs the event loop during the work, so the button is disabled
    // to prevent a second start, and it is enabled again on success and on a DbError.
    BtnRetiraAcento->setEnabled(false);
    try {
        Transaction tx(DM->IBDatabase1());
        // The callback ignores its arguments and only lets the window repaint. Leaving out user
        // input keeps clicks and keys from editing or closing the form while the transaction is
        // open.
        ParametroSistema::RetiraAcentoCadastros(
            tx, [](const QString &, int, int) { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
        tx.commit();
        // Called after the commit and without the transaction, so an error here is reported with
        // the cleaned registers already committed.
        ParametroSistema::RetiraAcentoMensagem();
    } catch (const DbError &e) {
        BtnRetiraAcento->setEnabled(true);
        Dialogs::error(e.text(), QString(), this);
        return false;
    }
    BtnRetiraAcento->setEnabled(true);
    // The message on the screen follows the cleaned row.
    if (auto *mensagem = qobject_cast<QLineEdit *>(controle(QStringLiteral("MESSAGEM")))) {
        // The text in the field is cleaned where it stands instead of reloading the row, so
        // unsaved edits in this and the other fields survive. m_valores takes the stored message,
        // which may differ from an edited one.
        mensagem->setText(ParametroSistema::RetiraAcentoCadastro(mensagem->text()));
        m_valores.insert(QStringLiteral("MESSAGEM"), DM->parametro(QStringLiteral("MESSAGEM")));
    }
    m_filiais->abre();
    Dialogs::show(QStringLiteral("Função concluída"), QString(), this);
    return true;
}
