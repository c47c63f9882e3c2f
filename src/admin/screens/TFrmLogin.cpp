/*
 * Runs the login dialog from opening the shop database to handing an identified user and company
 * to the main window. Building the form drops the current connection; the first show reads the
 * configured path and calls ConectaBanco, which also prepares the schema and fills the lists. Ok
 * then looks the user up, checks the password and opens the session, while a refusal adds to a
 * counter shared by all login forms of the process. Accepting, cancelling, closing the frame and
 * reaching the refusal limit all pass through done(), which writes the path back once. Subclasses
 * hook in through the virtual methods called along that path.
 */
#include "admin/screens/TFrmLogin.h"
#include "admin/logic/ServicoFirebird.h"

#include "core/AtualizacaoEsquema.h"
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/EscolhaArquivo.h"
#include "core/PasswordHash.h"
#include "core/Permissoes.h"
#include "core/Transaction.h"
#include "ui/program/JanelaPrincipal.h"
#include "ui/search/ListaConsulta.h"
#include "ui/Tela.h"

#include <QComboBox>
#include <QCompleter>
#include <QDebug>
#include <QFormLayout>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QPushButton>
#include <QScreen>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Lives outside the form, so it outlasts each dialog: three refusals in one login form and one in
// the next add up to four.
int g_tentativasRecusadas = 0;

// True for a press of either Enter key: Qt reports the main one as Key_Return and the keypad one
// as Key_Enter.
bool ehEnter(const QEvent *event)
{
    // The type is tested first because the cast below is valid only for key events.
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
} // namespace

// CustomizeWindowHint with only the title hint leaves the frame without the default system menu
// and close button. The controls are built before the disconnection, and the connection comes back
// in showEvent, not here.
TFrmLogin::TFrmLogin(JanelaPrincipal *principal, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_principal(principal)
{
    setObjectName(QStringLiteral("FrmLogin"));
    setTag(this, CodigoTela);
    criaControles();
    // Every dataset of the shop database closes with the connection.
    if (DM)
        DM->desconectaPrincipal();
}

TFrmLogin::~TFrmLogin() = default;

void TFrmLogin::criaControles()
{
    auto *raiz = new QVBoxLayout(this);

    auto *campos = new QFormLayout;
    campos->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);

    EditNome = new QComboBox(this);
    EditNome->setObjectName(QStringLiteral("EditNome"));
    // Must come before the uses of lineEdit() and completer() below: a combo box that is not
    // editable has neither, and both calls would return null.
    EditNome->setEditable(true);
    // Without this, Enter in an editable combo box would add the typed text to the list as if it
    // were a user.
    EditNome->setInsertPolicy(QComboBox::NoInsert);
    EditNome->setToolTip(QStringLiteral("Esscolha o Usuário, procure pelo nome"));
    EditNome->setMinimumWidth(260);
    // Names are exact: completing "MARIA" into "Maria" would log in a user
    // whose name was not typed.
    EditNome->completer()->setCaseSensitivity(Qt::CaseSensitive);
    // textEdited fires for typing only, not for setText, so the correction does not call itself
    // again. setText moves the cursor to the end, hence the restore: typing "x" after "AB" in
    // "ABCD" gives "ABxCD" with the cursor at 3, and it is still at 3 in "ABXCD".
    connect(EditNome->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &texto) {
        const QString maiusculas = texto.toUpper();
        if (maiusculas != texto) {
            QLineEdit *e = EditNome->lineEdit();
            const int cursor = e->cursorPosition();
            e->setText(maiusculas);
            e->setCursorPosition(cursor);
        }
    });
    // Both objects are watched because the focus and keys of an editable combo box go to its inner
    // line edit; eventFilter treats the two alike.
    EditNome->installEventFilter(this);
    EditNome->lineEdit()->installEventFilter(this);
    campos->addRow(QStringLiteral("Usuário"), EditNome);

    EditSenha = new QLineEdit(this);
    EditSenha->setObjectName(QStringLiteral("EditSenha"));
    EditSenha->setEchoMode(QLineEdit::Password);
    EditSenha->setToolTip(QStringLiteral("Digite a Senha até 6 (seis) Caracteres"));
    EditSenha->installEventFilter(this);
    campos->addRow(QStringLiteral("Senha"), EditSenha);

    DBLookupComboBox1 = new QComboBox(this);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setToolTip(QStringLiteral("Escolha a Empresa desejada, procure pelo nome da empresa"));
    DBLookupComboBox1->installEventFilter(this);
    DBLookupComboBox1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // activated comes from a choice by the user, even of the same entry; currentIndexChanged also
    // covers changes made by code. Together they keep the code label in step with the list.
    connect(DBLookupComboBox1, &QComboBox::activated, this, [this] { mostraFilial(); });
    connect(DBLookupComboBox1, &QComboBox::currentIndexChanged, this, [this] { mostraFilial(); });
    LabelFilial = new QLabel(QStringLiteral("NR FILIAL"), this);
    LabelFilial->setObjectName(QStringLiteral("LabelFilial"));
    LabelFilial->setMinimumWidth(60);
    auto *linhaEmpresa = new QHBoxLayout;
    linhaEmpresa->addWidget(DBLookupComboBox1, 1);
    linhaEmpresa->addWidget(new QLabel(QStringLiteral("Código:"), this));
    linhaEmpresa->addWidget(LabelFilial);
    campos->addRow(QStringLiteral("Empresa"), linhaEmpresa);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    SpdFind = new QToolButton(this);
    SpdFind->setObjectName(QStringLiteral("SpdFind"));
    SpdFind->setText(QStringLiteral("..."));
    SpdFind->setToolTip(QStringLiteral("Localizar o banco de dados"));
    setTag(SpdFind, 3);
    connect(SpdFind, &QToolButton::clicked, this, [this] { SpdFindClick(); });
    auto *linhaBanco = new QHBoxLayout;
    linhaBanco->addWidget(Edit1, 1);
    linhaBanco->addWidget(SpdFind);
    campos->addRow(QStringLiteral("Banco de Dados"), linhaBanco);

    Label6 = new QLabel(this);
    Label6->setObjectName(QStringLiteral("Label6"));
    campos->addRow(QStringLiteral("Identificação do Computador"), Label6);
    raiz->addLayout(campos);

    pnlMensagem = new QLabel(this);
    pnlMensagem->setObjectName(QStringLiteral("pnlMensagem"));
    pnlMensagem->setFrameShape(QFrame::Panel);
    pnlMensagem->setFrameShadow(QFrame::Sunken);
    pnlMensagem->setAlignment(Qt::AlignCenter);
    pnlMensagem->setMinimumHeight(28);
    QFont negrito = pnlMensagem->font();
    negrito.setBold(true);
    pnlMensagem->setFont(negrito);
    pnlMensagem->installEventFilter(this);
    raiz->addWidget(pnlMensagem);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    BtnOk = new QPushButton(QStringLiteral("Ok"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    setTag(BtnOk, 1);
    BtnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    setTag(BtnCancelar, 2);
    for (QPushButton *b : {BtnOk, BtnCancelar}) {
        // Enter is handled field by field, never by a default button.
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setMinimumWidth(90);
        botoes->addWidget(b);
    }
    connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { BtnCancelarClick(); });
    raiz->addLayout(botoes);

    // The tab order differs from the layout: the buttons come before the database path, which is
    // seldom changed and is disabled once connected.
    setTabOrder(EditNome, EditSenha);
    setTabOrder(EditSenha, DBLookupComboBox1);
    setTabOrder(DBLookupComboBox1, BtnOk);
    setTabOrder(BtnOk, BtnCancelar);
    setTabOrder(BtnCancelar, Edit1);
    setTabOrder(Edit1, SpdFind);
    setMinimumWidth(520);
}

int TFrmLogin::tentativasRecusadas()
{
    return g_tentativasRecusadas;
}

void TFrmLogin::zeraTentativas()
{
    g_tentativasRecusadas = 0;
}

// Takes the first IPv4 address that is not loopback, in the order the system lists them, so a
// machine with several adapters shows just one. With none, the result is 127.0.0.1.
QString TFrmLogin::enderecoLocal()
{
    const auto enderecos = QNetworkInterface::allAddresses();
    for (const QHostAddress &a : enderecos)
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            return a.toString();
    return QHostAddress(QHostAddress::LocalHost).toString();
}

void TFrmLogin::centraNaTela()
{
    // Centred on the screen, at start-up as well: the main window behind it
    // may not have its final (maximised) size yet.
    QScreen *tela = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!tela)
        return;
    const QRect area = tela->availableGeometry();
    // Before the first show the frame may still be smaller than the contents need, so the larger
    // of the two sizes is used. For an area of 1920x1040 at the origin and a form of 520x300, the
    // centre (959, 519) less (260, 150) places the corner at (699, 369).
    const QSize tamanho = frameGeometry().size().expandedTo(sizeHint());
    move(area.center() - QPoint(tamanho.width() / 2, tamanho.height() / 2));
}

// show() and exec() both arrive here, so size and position are settled before the window appears.
// A call on a form already visible does not move it.
void TFrmLogin::setVisible(bool visivel)
{
    if (visivel && !isVisible()) {
        adjustSize();
        centraNaTela();
    }
    QDialog::setVisible(visivel);
}

void TFrmLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_mostrado)
        return;
    // Set before connecting: the message boxes below run their own event loop, and another show
    // event during or after them must not repeat the start-up.
    m_mostrado = true;
    if (m_principal)
        setWindowTitle(m_principal->tituloJanela());
    Edit1->setText(Config::databaseName());
    // An unreadable "Confp.ini" is said, used as if empty and left as it is.
    m_erroConfp = Config::confpReadError();
    if (!m_erroConfp.isEmpty())
        Dialogs::warning(m_erroConfp + QStringLiteral("\nSerá usado o banco de dados %1.").arg(Edit1->text()),
                         QString(), this);
    if (!conectaOuAvisa())
        return;
    Label6->setText(enderecoLocal());
    aposConectar();
}

// A failure unlocks the path so that it can be corrected; the next press of Ok then tries again,
// since BtnOkClick calls this method while there is no connection.
bool TFrmLogin::conectaOuAvisa()
{
    if (Tela::executaVerificada(this, [&] { return ConectaBanco(); }))
        return true;
    Edit1->setEnabled(true);
    SpdFind->setEnabled(true);
    return false;
}

// Ends in one of three ways: an empty result for success, a Recusa when another database is open,
// or a DbError. If the same database is already open, the opening and schema steps are skipped and
// just the lists are loaded again.
Resultado<> TFrmLogin::ConectaBanco()
{
    const QString nome = Edit1->text().trimmed();
    // The typed path is resolved before the comparison, because the open connection is known by
    // its resolved path; comparing the raw text could refuse the same database written
    // differently.
    if (DM->principalConectado()) {
        // An open connection is not re-pointed: the new path is kept in
        // Edit1 and written to "Confp.ini" when the form closes.
        if (Config::resolveDatabasePath(nome) != DM->caminhoPrincipal())
            return Recusa{.mensagem = QStringLiteral("Já existe uma conexão aberta com %1.\n"
                                                     "O banco escolhido será usado na próxima vez que o sistema for "
                                                     "aberto.")
                                          .arg(DM->caminhoPrincipal()),
                          .tipo = Dialogs::Kind::Error};
    } else {
        // A restore that stopped half way is finished or undone first: till
        // then the database may be shut or not yet whole.
        const QString retomadas = ServicoFirebird::retomaRestauracoes();
        // The text reports what was resumed and does not stop the login: the connection is tried
        // right after it.
        if (!retomadas.isEmpty())
            Dialogs::warning(retomadas, QString(), this);
        QString erro;
        if (!DM->conectaPrincipal(nome, &erro))
            throw DbError(erro);
        // Checked before the schema update, which would otherwise change the tables of a database
        // that belongs to something else.
        if (!AtualizacaoEsquema::ehBancoDaLoja(DM->IBDatabase1())) {
            // The connection is dropped before the error is thrown. Left open, the next attempt
            // would take the "already connected" branch above and skip both this test and the
            // schema update.
            DM->desconectaPrincipal();
            throw DbError(QStringLiteral("O banco de dados %1 não tem as tabelas da loja: não é um banco de dados "
                                         "deste sistema e não foi alterado.\nEscolha o banco de dados da loja.")
                              .arg(Config::resolveDatabasePath(nome)));
        }
        // A database made by an earlier version is brought to this one's
        // schema before anything reads it; the user is told what changed.
        const AtualizacaoEsquema::Resultado r = AtualizacaoEsquema::executa(DM->IBDatabase1());
        if (!r.ok()) {
            // Dropped for the same reason as above: a database whose schema update failed must not
            // count as connected.
            DM->desconectaPrincipal();
            throw DbError(AtualizacaoEsquema::mensagem(r));
        }
        if (!r.feitos.isEmpty())
            Dialogs::show(AtualizacaoEsquema::mensagem(r), QString(), this);
        AtualizacaoEsquema::consolidaResumoVendas(DM->IBDatabase1());
    }
    // The path is locked while it describes the open connection; a click on the message panel
    // unlocks it again.
    Edit1->setEnabled(false);
    SpdFind->setEnabled(false);
    carregaUsuarios();
    carregaEmpresas();
    EditNome->setFocus();
    if (m_principal)
        m_principal->MontaMenuEspecieConta();
    DBLookupComboBox1->setCurrentIndex(DBLookupComboBox1->count() > 0 ? 0 : -1);
    // Called directly because setCurrentIndex emits nothing when the index was already the
    // requested one, which would leave the label with an old code.
    mostraFilial();
    return {};
}

// Runs again whenever the name field gains focus, so the text typed so far is saved before the
// list is refilled and put back afterwards. The combo box stays silent meanwhile.
void TFrmLogin::carregaUsuarios()
{
    const QString digitado = EditNome->currentText();
    QSignalBlocker bloqueio(EditNome);
    ListaConsulta::liga(EditNome, Listas::nomesUsuarios(),
                        {.atual = ListaConsulta::Atual::Nenhum, .chave = ListaConsulta::Chave::Nenhuma, .texto = 0});
    ListaConsulta::atualiza({EditNome});
    EditNome->setEditText(digitado);
}

void TFrmLogin::carregaEmpresas()
{
    // Blocks currentIndexChanged during the refill, so mostraFilial does not follow half-loaded
    // lists; ConectaBanco calls it once the first company is selected.
    QSignalBlocker bloqueio(DBLookupComboBox1);
    ListaConsulta::liga(DBLookupComboBox1, Listas::empresas(), {.atual = ListaConsulta::Atual::Livre});
    ListaConsulta::atualiza({DBLookupComboBox1});
}

void TFrmLogin::mostraFilial()
{
    // With no company selected the data is an invalid QVariant, and the label is emptied.
    const QVariant codigo = DBLookupComboBox1->currentData();
    LabelFilial->setText(codigo.isValid() ? codigo.toString() : QString());
}

// Moves Enter from name to password to company to Ok. Returning true consumes the key, so neither
// the field nor the dialog handles it a second time; focus events are only observed and passed on.
bool TFrmLogin::eventFilter(QObject *watched, QEvent *event)
{
    // A click on the message panel unlocks the path even while connected. A path typed then does
    // not affect the open connection; done() stores it for the next start.
    if (watched == pnlMensagem && event->type() == QEvent::MouseButtonRelease) {
        Edit1->setEnabled(true);
        SpdFind->setEnabled(true);
        return false;
    }
    if (ehEnter(event)) {
        if (watched == EditNome || watched == EditNome->lineEdit()) {
            EditSenha->setFocus();
            return true;
        }
        if (watched == EditSenha) {
            // A subclass that answers true here shortens the chain: Enter in the password logs in
            // with the company currently selected.
            if (enterNaSenhaConfirma()) {
                BtnOk->click();
                return true;
            }
            DBLookupComboBox1->setFocus();
            return true;
        }
        if (watched == DBLookupComboBox1) {
            BtnOk->click();
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn) {
        if (watched == EditNome->lineEdit() || watched == EditNome) {
            if (DM->principalConectado()) {
                // The error is caught here because Qt does not support exceptions leaving an event
                // handler.
                try {
                    carregaUsuarios();
                } catch (const DbError &e) {
                    // The list stays as it was; the login itself reports errors. A message
                    // box on entering the field would take the focus from it again.
                    qWarning().noquote() << QStringLiteral("Lista de usuários:") << e.text();
                }
            }
        } else if (watched == DBLookupComboBox1) {
            mostraFilial();
        }
    } else if (event->type() == QEvent::FocusOut && watched == DBLookupComboBox1) {
        mostraFilial();
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmLogin::keyPressEvent(QKeyEvent *event)
{
    // Escape does not close the login: only "Ok" and "Cancelar" do.
    if (event->key() == Qt::Key_Escape) {
        // QDialog would turn Escape into reject(), which in this form ends the program.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Shows the reason, counts the attempt and selects the field's text so that typing replaces it. A
// combo box passed as foco must be editable, since its line edit is used without a test.
void TFrmLogin::recusa(const QString &mensagem, QWidget *foco)
{
    pnlMensagem->setText(mensagem);
    ++g_tentativasRecusadas;
    foco->setFocus();
    if (auto *combo = qobject_cast<QComboBox *>(foco))
        combo->lineEdit()->selectAll();
    else if (auto *edit = qobject_cast<QLineEdit *>(foco))
        edit->selectAll();
    // The counter is raised before this test, so with a limit of 4 the first three refusals leave
    // the form open and the fourth closes it.
    if (g_tentativasRecusadas >= LimiteTentativas)
        encerraPrograma();
}

void TFrmLogin::BtnOkClick()
{
    // While disconnected, Ok only retries the connection. It returns even on success, so the user
    // sees the loaded companies before pressing Ok to log in.
    if (!DM->principalConectado()) {
        conectaOuAvisa();
        return;
    }
    const QString nome = EditNome->currentText();
    QString codUsuario;
    QString senhaGuardada;
    bool achou = false;
    {
        // The block destroys the query, and its cursor with it, before guardaHashDaSenha may start
        // a transaction on the same connection.
        QSqlQuery q(DM->IBDatabase1());
        // If several rows carry exactly the same name, the order makes the one with the lowest
        // CODUSUARIO win, because the loop keeps the first match.
        q.prepare(QStringLiteral("SELECT CODUSUARIO, NOME, SENHA FROM USUARIO WHERE NOME = ? ORDER BY CODUSUARIO"));
        q.addBindValue(nome);
        if (!q.exec()) {
            Dialogs::error(q.lastError().text(), QString(), this);
            return;
        }
        // The database ignores trailing blanks; the name must match exactly.
        while (q.next() && !achou) {
            if (q.value(1).toString() == nome) {
                achou = true;
                codUsuario = q.value(0).toString();
                senhaGuardada = q.value(2).toString();
            }
        }
    }
    if (!achou) {
        recusa(QStringLiteral("Login Recusado, Usuário Desconhecido..."), EditNome);
        return;
    }
    // USUARIO keeps a salted hash. A database of an older installation may
    // still hold the password in clear: it is accepted this once and
    // replaced by its hash at once.
    const bool emClaro = !PasswordHash::looksHashed(senhaGuardada);
    const bool confere = emClaro ? PasswordHash::verifyClear(EditSenha->text(), senhaGuardada)
                                 : PasswordHash::verify(EditSenha->text(), senhaGuardada);
    if (!confere) {
        recusa(QStringLiteral("Login Recusado, Senha Inválida..."), EditSenha);
        return;
    }
    // Done only after the password was accepted, so the hash is made from a text known to match
    // the stored one. A failure is reported inside and does not stop the login.
    if (emClaro)
        guardaHashDaSenha(codUsuario, senhaGuardada, EditSenha->text());
    antesDeEntrar();

    const QVariantMap parametros = DM->parametros();
    if (m_principal) {
        // An empty company list gives an invalid value, and the session then receives an empty
        // company code.
        const QVariant empresa = DBLookupComboBox1->currentData();
        m_principal->entrou(codUsuario, nome, empresa.isValid() ? empresa.toString() : QString(),
                            DBLookupComboBox1->currentText() + QStringLiteral("  CNPJ: ")
                                + parametros.value(QStringLiteral("CGC")).toString()
                                + QStringLiteral("   Inscrição Estadual: ")
                                + parametros.value(QStringLiteral("IE")).toString());
    }
    // Reaches done() with Accepted, so the path is written and aoFechar runs after the session has
    // been opened.
    accept();
}

// The condition on the old value makes this harmless when repeated: if another workstation was
// first, no row matches, which is not an error, and its hash stays.
void TFrmLogin::guardaHashDaSenha(const QString &codUsuario, const QString &guardada, const QString &senha)
{
    try {
        Transaction tx(DM->IBDatabase1());
        QSqlQuery q(tx.db());
        // Only the row that still holds the clear text: another workstation
        // may have hashed it meanwhile.
        q.prepare(QStringLiteral("UPDATE USUARIO SET SENHA = ? WHERE CODUSUARIO = ? AND SENHA = ?"));
        q.addBindValue(PasswordHash::make(senha));
        q.addBindValue(codUsuario.toInt());
        q.addBindValue(guardada);
        if (!q.exec())
            throw DbError(q.lastError().text());
        tx.commit();
    } catch (const DbError &e) {
        // The login goes on; the password stays as it was until the next one.
        Dialogs::error(QStringLiteral("Não foi possível proteger a senha gravada:\n%1").arg(e.text()), QString(), this);
    }
}

void TFrmLogin::BtnCancelarClick()
{
    encerraPrograma();
}

void TFrmLogin::encerraPrograma()
{
    // Closes the form before ending the main window, so the path is saved first. It calls done()
    // and not reject(), because reject() leads back here and would recurse without end.
    done(QDialog::Rejected);
    if (m_principal)
        m_principal->encerra();
}

void TFrmLogin::reject()
{
    // Closing the login from the window frame ends the program like
    // "Cancelar": the main window must not stay behind without a session.
    BtnCancelarClick();
}

void TFrmLogin::SpdFindClick()
{
    // An empty name means that nothing was chosen, and the path stays as it was.
    const QString arquivo = EscolhaArquivo::abrir(this, QStringLiteral("Arquivos SQL|*.SQL;*.sql|Arquivos Interbase|*.GDB;*.gdb"));
    if (arquivo.isEmpty())
        return;
    // Set before connecting because ConectaBanco reads the path from this field. If it refuses
    // because another database is open, the choice remains here for done() to store.
    Edit1->setText(arquivo);
    Tela::executaVerificada(this, [&] { return ConectaBanco(); });
}

void TFrmLogin::done(int resultado)
{
    // Guards the closing work against a second call to done(), for instance one made while the
    // warning box below is open; aoFechar therefore runs once per form.
    if (!m_fechando) {
        m_fechando = true;
        QString erro;
        // The path goes back only when it changed (an unchanged file keeps
        // its bytes); an unreadable file that was already reported is left.
        const bool mudou = Edit1->text().trimmed() != Config::databaseName();
        // With an unreadable file, keeping the path shown skips the write, while choosing another
        // one writes it. With a readable file setDatabaseName is called in both cases.
        if ((mudou || m_erroConfp.isEmpty()) && !Config::setDatabaseName(Edit1->text(), &erro))
            Dialogs::warning(QStringLiteral("Não foi possível gravar o caminho do banco em Confp.ini:\n%1").arg(erro),
                             QString(), this);
        aoFechar();
    }
    QDialog::done(resultado);
}
