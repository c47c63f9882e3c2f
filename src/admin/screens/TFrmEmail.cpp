/*
 * Edits the messages of the EMAIL table one at a time and sends the one on screen. A
 * QSqlTableModel holds the rows and caches changes until grava submits them, while a
 * QDataWidgetMapper ties the current row to the fields. m_estado says whether the row is being
 * browsed, edited or inserted, and moving to another row is refused until it is back to Navegando.
 * m_carregando is set while code fills the fields, so that this does not count as typing. Sending
 * reads the fields and the attachment list, not the table, so an unsaved message can go out.
 */
#include "admin/screens/TFrmEmail.h"

#include "core/Chaves.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/EscolhaArquivo.h"
#include "core/Permissoes.h"
#include "core/Transaction.h"
#include "ui/search/ListaConsulta.h"
#include "ui/search/TFrmPesquisa.h"
#include "ui/Tela.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDataWidgetMapper>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QItemDelegate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString MensagemNavegar = QStringLiteral("\"Cancele\" ou \"Grave\" as alterações antes de Navegar!!");

QLineEdit *novoEdit(QWidget *parent, const QString &nome)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(nome);
    return e;
}

// The tag is the code the click handlers pass to VerificaPermissaoBotao. A negative one leaves the
// button untagged, as for "Enviar" and "Fechar", whose handlers check no permission.
QPushButton *novoBotao(QWidget *parent, const QString &nome, const QString &texto, int tag)
{
    auto *b = new QPushButton(texto, parent);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    if (tag >= 0)
        setTag(b, tag);
    return b;
}

// Character length of a text column, 0 when unknown.
int tamanhoColuna(const QString &tabela, const QString &coluna)
{
    // Reads Firebird's system tables, which hold unquoted names in upper case, so the arguments
    // must be upper case too. A column that is not text has a null length, which toInt turns into
    // 0.
    QSqlQuery q(DM->IBDatabase1());
    q.prepare(QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF "
                             "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                             "WHERE RF.RDB$RELATION_NAME = ? AND RF.RDB$FIELD_NAME = ?"));
    q.addBindValue(tabela);
    q.addBindValue(coluna);
    if (q.exec() && q.next())
        return q.value(0).toInt();
    return 0;
}

// The message body is a text blob, which the driver hands over as UTF-8
// bytes (or a null value): the memo shows it as text.
class DelegadoTexto : public QItemDelegate {
public:
    using QItemDelegate::QItemDelegate;
    // A byte array is decoded as UTF-8, and a null value becomes an empty memo. setPlainText fires
    // textChanged, so the mapper should load a row only while m_carregando is set, as mostraLinha
    // does.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *memo = qobject_cast<QPlainTextEdit *>(editor)) {
            const QVariant v = index.data(Qt::EditRole);
            memo->setPlainText(v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray())
                                                                    : v.toString());
            return;
        }
        QItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *memo = qobject_cast<QPlainTextEdit *>(editor)) {
            model->setData(index, memo->toPlainText());
            return;
        }
        QItemDelegate::setModelData(editor, model, index);
    }
};

} // namespace

TFrmEmail::TFrmEmail(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmEmail"));
    setWindowTitle(QStringLiteral("E n v i o   d e   e - m a i l  "));
    setTag(this, CodigoTela);

    auto *layout = new QVBoxLayout(this);

    // Sending account.
    auto *topo = new QHBoxLayout;
    auto *contaBox = new QGroupBox(QStringLiteral("Seus dados:"), this);
    auto *contaLayout = new QGridLayout(contaBox);
    DBLookupComboBox1 = new QComboBox(contaBox);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setMinimumContentsLength(24);
    Editemail = novoEdit(contaBox, QStringLiteral("Editemail"));
    Editprovedor = novoEdit(contaBox, QStringLiteral("Editprovedor"));
    Editusername = novoEdit(contaBox, QStringLiteral("Editusername"));
    Editsenha = novoEdit(contaBox, QStringLiteral("Editsenha"));
    Editsenha->setEchoMode(QLineEdit::Password);
    contaLayout->addWidget(new QLabel(QStringLiteral("Conta de Email"), contaBox), 0, 0);
    contaLayout->addWidget(DBLookupComboBox1, 0, 1, 1, 3);
    contaLayout->addWidget(new QLabel(QStringLiteral("E-mail:"), contaBox), 1, 0);
    contaLayout->addWidget(Editemail, 1, 1);
    contaLayout->addWidget(new QLabel(QStringLiteral("Provedor:"), contaBox), 1, 2);
    contaLayout->addWidget(Editprovedor, 1, 3);
    contaLayout->addWidget(new QLabel(QStringLiteral("Username:"), contaBox), 2, 0);
    contaLayout->addWidget(Editusername, 2, 1);
    contaLayout->addWidget(new QLabel(QStringLiteral("Senha:"), contaBox), 2, 2);
    contaLayout->addWidget(Editsenha, 2, 3);
    contaLayout->setColumnStretch(1, 1);
    contaLayout->setColumnStretch(3, 1);
    topo->addWidget(contaBox, 1);

    auto *opcoes = new QVBoxLayout;
    opcoes->addWidget(new QLabel(QStringLiteral("Prioridade:"), this));
    Comboprioridade = new QComboBox(this);
    Comboprioridade->setObjectName(QStringLiteral("Comboprioridade"));
    Comboprioridade->addItems({QStringLiteral("Alta"), QStringLiteral("Normal"), QStringLiteral("Baixa")});
    Comboprioridade->setCurrentIndex(1);
    opcoes->addWidget(Comboprioridade);
    cbConfirma = new QCheckBox(QStringLiteral("Solicitar Confirmação de Leitura"), this);
    cbConfirma->setObjectName(QStringLiteral("cbConfirma"));
    opcoes->addWidget(cbConfirma);
    opcoes->addStretch(1);
    topo->addLayout(opcoes);
    layout->addLayout(topo);

    // The message.
    auto *meio = new QHBoxLayout;
    auto *campos = new QFormLayout;
    DBText1 = new QLabel(this);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    Editdestino = novoEdit(this, QStringLiteral("Editdestino"));
    Editcopias = novoEdit(this, QStringLiteral("Editcopias"));
    Editde = novoEdit(this, QStringLiteral("Editde"));
    Editassunto = novoEdit(this, QStringLiteral("Editassunto"));
    campos->addRow(QStringLiteral("Código Email :"), DBText1);
    campos->addRow(QStringLiteral("E-mail destinatário:"), Editdestino);
    campos->addRow(QStringLiteral("Cópias para:"), Editcopias);
    campos->addRow(QStringLiteral("De:"), Editde);
    campos->addRow(QStringLiteral("Assunto:"), Editassunto);
    auto *esquerda = new QVBoxLayout;
    esquerda->addLayout(campos);
    memomensagem = new QPlainTextEdit(this);
    memomensagem->setObjectName(QStringLiteral("memomensagem"));
    // Tab moves on to the next field instead of going into the text.
    memomensagem->setTabChangesFocus(true);
    esquerda->addWidget(memomensagem, 1);
    meio->addLayout(esquerda, 3);

    auto *anexos = new QGroupBox(QStringLiteral("Anexos"), this);
    auto *anexosLayout = new QVBoxLayout(anexos);
    ListBoxanexos = new QListWidget(anexos);
    ListBoxanexos->setObjectName(QStringLiteral("ListBoxanexos"));
    anexosLayout->addWidget(ListBoxanexos, 1);
    auto *anexoBotoes = new QHBoxLayout;
    cmdanexar = new QToolButton(anexos);
    cmdanexar->setObjectName(QStringLiteral("cmdanexar"));
    cmdanexar->setToolTip(QStringLiteral("Anexar arquivo"));
    cmdanexar->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    cmdanexar->setText(QStringLiteral("Anexar"));
    cmdanexar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    cmdapagar = new QToolButton(anexos);
    cmdapagar->setObjectName(QStringLiteral("cmdapagar"));
    cmdapagar->setToolTip(QStringLiteral("Apagar lista de arquivos anexos"));
    cmdapagar->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
    cmdapagar->setText(QStringLiteral("Apagar"));
    cmdapagar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    cmdapagar->setEnabled(false);
    anexoBotoes->addWidget(cmdanexar);
    anexoBotoes->addWidget(cmdapagar);
    anexoBotoes->addStretch(1);
    anexosLayout->addLayout(anexoBotoes);
    meio->addWidget(anexos, 2);
    layout->addLayout(meio, 1);

    // Register buttons and sending.
    auto *botoes = new QHBoxLayout;
    // The four navigation buttons share tag 1, so one permission covers them all.
    BtnPrimeiro = novoBotao(this, QStringLiteral("BtnPrimeiro"), QString(), 1);
    BtnPrimeiro->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
    BtnAnterior = novoBotao(this, QStringLiteral("BtnAnterior"), QString(), 1);
    BtnAnterior->setIcon(style()->standardIcon(QStyle::SP_MediaSeekBackward));
    BtnProximo = novoBotao(this, QStringLiteral("BtnProximo"), QString(), 1);
    BtnProximo->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
    BtnUltimo = novoBotao(this, QStringLiteral("BtnUltimo"), QString(), 1);
    BtnUltimo->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));
    for (QPushButton *b : {BtnPrimeiro, BtnAnterior, BtnProximo, BtnUltimo}) {
        b->setFixedWidth(36);
        botoes->addWidget(b);
    }
    botoes->addSpacing(12);
    BtnNovo = novoBotao(this, QStringLiteral("BtnNovo"), QStringLiteral("&Novo"), 2);
    BtnGravar = novoBotao(this, QStringLiteral("BtnGravar"), QStringLiteral("&Gravar"), 3);
    BtnEditar = novoBotao(this, QStringLiteral("BtnEditar"), QStringLiteral("E&ditar"), 4);
    BtnLocalizar = novoBotao(this, QStringLiteral("BtnLocalizar"), QStringLiteral("&Localizar"), 6);
    BtnExcluir = novoBotao(this, QStringLiteral("BtnExcluir"), QStringLiteral("&Excluir"), 7);
    for (QPushButton *b : {BtnNovo, BtnGravar, BtnEditar, BtnLocalizar, BtnExcluir})
        botoes->addWidget(b);
    botoes->addStretch(1);
    cmdenviar = novoBotao(this, QStringLiteral("cmdenviar"), QStringLiteral("Enviar"), -1);
    BitBtn5 = novoBotao(this, QStringLiteral("BitBtn5"), QStringLiteral("&Fechar"), -1);
    botoes->addWidget(cmdenviar);
    botoes->addWidget(BitBtn5);
    layout->addLayout(botoes);

    // activated fires when the user picks an entry, not when code sets the index; that is why
    // defineConta calls the slot itself.
    connect(DBLookupComboBox1, &QComboBox::activated, this, &TFrmEmail::DBLookupComboBox1CloseUp);
    connect(BtnNovo, &QPushButton::clicked, this, &TFrmEmail::BtnNovoClick);
    connect(BtnGravar, &QPushButton::clicked, this, &TFrmEmail::BtnGravarClick);
    connect(BtnEditar, &QPushButton::clicked, this, &TFrmEmail::BtnEditarClick);
    connect(BtnLocalizar, &QPushButton::clicked, this, &TFrmEmail::BtnLocalizarClick);
    connect(BtnExcluir, &QPushButton::clicked, this, &TFrmEmail::BtnExcluirClick);
    for (QPushButton *b : {BtnPrimeiro, BtnAnterior, BtnProximo, BtnUltimo})
        connect(b, &QPushButton::clicked, this, [this, b] { navega(b); });
    connect(cmdanexar, &QToolButton::clicked, this, &TFrmEmail::cmdanexarClick);
    connect(cmdapagar, &QToolButton::clicked, this, &TFrmEmail::cmdapagarClick);
    connect(cmdenviar, &QPushButton::clicked, this, &TFrmEmail::cmdenviarClick);
    connect(BitBtn5, &QPushButton::clicked, this, &QDialog::close);

    // Typing into a field of the message on screen edits it (as data-aware
    // fields do): the register then refuses to move until it is saved.
    for (QLineEdit *e : {Editdestino, Editcopias, Editde, Editassunto})
        connect(e, &QLineEdit::textEdited, this, &TFrmEmail::alterado);
    // Unlike textEdited, textChanged also fires when code sets the text. m_carregando is what
    // tells the two apart in alterado.
    connect(memomensagem, &QPlainTextEdit::textChanged, this, &TFrmEmail::alterado);

    // Comes after the widgets are built, because it maps them to columns and shows the first row.
    abreTabelas();
    carregaContas();
    resize(900, 620);
}

TFrmEmail::~TFrmEmail() = default;

void TFrmEmail::abreTabelas()
{
    m_email = new QSqlTableModel(this, DM->IBDatabase1());
    m_email->setTable(QStringLiteral("EMAIL"));
    // Changes stay in the model until submitAll, so they can be dropped with revertAll.
    m_email->setEditStrategy(QSqlTableModel::OnManualSubmit);
    m_email->setSort(m_email->fieldIndex(QStringLiteral("CODIGO_EMAIL")), Qt::AscendingOrder);
    m_email->select();
    // The model loads rows in batches when the driver cannot tell the size of a result, and
    // rowCount counts the loaded ones alone. Navigation, the search by code and the "last" button
    // need all of them, so every reload is followed by this loop.
    while (m_email->canFetchMore())
        m_email->fetchMore();

    m_mapper = new QDataWidgetMapper(this);
    m_mapper->setModel(m_email);
    // Typed text reaches the model only through an explicit submit(), so leaving a field saves
    // nothing.
    m_mapper->setSubmitPolicy(QDataWidgetMapper::ManualSubmit);
    m_mapper->setItemDelegate(new DelegadoTexto(m_mapper));
    const struct {
        QWidget *widget;
        const char *coluna;
    } campos[] = {{Editdestino, "PARA"}, {Editcopias, "COPIAS_PARA"}, {Editde, "DE"}, {Editassunto, "ASSUNTO"},
                  {memomensagem, "TEXTO"}};
    for (const auto &c : campos) {
        const QString coluna = QString::fromLatin1(c.coluna);
        m_mapper->addMapping(c.widget, m_email->fieldIndex(coluna));
        if (auto *edit = qobject_cast<QLineEdit *>(c.widget)) {
            // A field takes no more characters than its column: a length of 100 stops typing at
            // 100. A length of 0 means unknown and sets no limit.
            const int tamanho = tamanhoColuna(QStringLiteral("EMAIL"), coluna);
            if (tamanho > 0)
                edit->setMaxLength(tamanho);
        }
    }
    mostraLinha(m_email->rowCount() > 0 ? 0 : -1);
}

void TFrmEmail::carregaContas()
{
    ListaConsulta::liga(DBLookupComboBox1, Listas::emailsDasEmpresas(), {.atual = ListaConsulta::Atual::Nenhum});
    Tela::executa(this, [&] {
        ListaConsulta::atualiza({DBLookupComboBox1});
    });
}

// Gives an invalid value when no row is shown. BtnEditarClick and alterado use that as the test
// for having a message to edit.
QVariant TFrmEmail::codigoAtual() const
{
    const int linha = m_mapper->currentIndex();
    if (linha < 0 || linha >= m_email->rowCount())
        return {};
    return m_email->data(m_email->index(linha, m_email->fieldIndex(QStringLiteral("CODIGO_EMAIL"))));
}

// Compares the codes as integers over the loaded rows and returns -1 when none matches, for
// instance when another workstation added the message after the last load.
int TFrmEmail::linhaDoCodigo(const QVariant &codigo) const
{
    const int coluna = m_email->fieldIndex(QStringLiteral("CODIGO_EMAIL"));
    for (int i = 0; i < m_email->rowCount(); ++i)
        if (m_email->data(m_email->index(i, coluna)).toInt() == codigo.toInt())
            return i;
    return -1;
}

// Loads a row into the fields, or clears them when the row is out of range, such as -1 for an
// empty table. m_carregando is a plain flag and is false on return, so a caller that has set it
// must not count on it afterwards. The attachment list is left alone.
void TFrmEmail::mostraLinha(int linha)
{
    m_carregando = true;
    if (linha >= 0 && linha < m_email->rowCount()) {
        m_mapper->setCurrentIndex(linha);
        DBText1->setText(codigoAtual().toString());
    } else {
        // An empty register shows empty fields.
        for (QLineEdit *e : {Editdestino, Editcopias, Editde, Editassunto})
            e->clear();
        memomensagem->clear();
        DBText1->clear();
    }
    m_carregando = false;
}

// Replaces the list with the one path the row stores. It is kept apart from mostraLinha because
// grava also ends there, and a save must not cut a list of several files down to the stored one.
void TFrmEmail::mostraAnexoDaLinha()
{
    ListBoxanexos->clear();
    const int linha = m_mapper->currentIndex();
    if (linha < 0 || linha >= m_email->rowCount())
        return;
    const QString anexo = m_email->data(m_email->index(linha, m_email->fieldIndex(QStringLiteral("ANEXO")))).toString();
    if (!anexo.isEmpty())
        ListBoxanexos->addItem(anexo);
}

// Turns browsing into editing at the first change by the user. An insertion stays an insertion,
// and with no row on screen the state does not change: the text can be sent but belongs to no
// message.
void TFrmEmail::alterado()
{
    if (m_carregando || m_estado != Estado::Navegando)
        return;
    if (codigoAtual().isValid())
        m_estado = Estado::Editando;
}

// Reaches every line edit of the dialog, so the account fields are locked along with the message.
void TFrmEmail::bloqueiaCampos(bool bloqueia)
{
    for (QLineEdit *e : findChildren<QLineEdit *>())
        e->setEnabled(!bloqueia);
    memomensagem->setEnabled(!bloqueia);
    DBLookupComboBox1->setEnabled(!bloqueia);
}

// Returns true when the caller must stop, after telling the user to save or cancel first.
bool TFrmEmail::recusaSeAlterando()
{
    if (m_estado == Estado::Navegando)
        return false;
    Dialogs::show(MensagemNavegar, QString(), this);
    return true;
}

bool TFrmEmail::grava(QString *erro)
{
    // Taken before the submit, which reloads the model and can move the row.
    const QVariant codigo = codigoAtual();
    // A message being edited is saved whole; otherwise only what the code
    // set on the row (the attachment) goes, never the text on screen.
    if (m_estado != Estado::Navegando)
        m_mapper->submit();
    // One row: the driver's own transaction of the statement commits it. (An
    // explicit transaction would leave its handle in the model's statements,
    // and the next save would fail on it.)
    m_carregando = true;
    // The reload after a successful submit refreshes the mapped fields, hence the flag. On failure
    // the state and the cached changes stay as they are, so the user can correct the message and
    // save again.
    if (!m_email->submitAll()) {
        m_carregando = false;
        if (erro) {
            *erro = m_email->lastError().text();
            // Another workstation saved a message with this code first.
            if (Chaves::ehViolacaoDeChave(*erro))
                *erro = Chaves::mensagemChaveDuplicada();
        }
        return false;
    }
    m_carregando = false;
    m_estado = Estado::Navegando;
    while (m_email->canFetchMore())
        m_email->fetchMore();
    // Finds the message by code, because rows are sorted by CODIGO_EMAIL after a reload. A new one
    // that was last, at row 12, may come back at row 10 if others hold higher codes.
    mostraLinha(linhaDoCodigo(codigo));
    return true;
}

void TFrmEmail::BtnNovoClick()
{
    if (!VerificaPermissaoBotao(CodigoTela, tagOf(BtnNovo)))
        return;
    if (recusaSeAlterando())
        return;
    const int codigo = Chaves::NovoRegistroCodigo(QStringLiteral("EMAIL"), QStringLiteral("CODIGO_EMAIL"));
    const int linha = m_email->rowCount();
    // Appended in the model only; the database gets the row when it is saved. Its code is chosen
    // now, so another workstation may store the same one first, which grava reports as a duplicate
    // key.
    m_email->insertRow(linha);
    m_email->setData(m_email->index(linha, m_email->fieldIndex(QStringLiteral("CODIGO_EMAIL"))), codigo);
    m_estado = Estado::Inserindo;
    mostraLinha(linha);
    bloqueiaCampos(false);
    Editdestino->setFocus();
}

void TFrmEmail::BtnEditarClick()
{
    if (!VerificaPermissaoBotao(CodigoTela, tagOf(BtnEditar)))
        return;
    if (!codigoAtual().isValid())
        return;
    // An insertion keeps its state, because BtnExcluirClick needs to know that the row was never
    // stored.
    if (m_estado == Estado::Navegando)
        m_estado = Estado::Editando;
    bloqueiaCampos(false);
    Editdestino->setFocus();
}

void TFrmEmail::BtnGravarClick()
{
    if (!VerificaPermissaoBotao(CodigoTela, tagOf(BtnGravar)))
        return;
    if (m_email->rowCount() == 0 && m_estado != Estado::Inserindo) {
        Dialogs::show(QStringLiteral("Tabela Não possui Registro!"), QString(), this);
        return;
    }
    QString erro;
    // On failure the fields stay enabled and the edit stays open; they are locked only after a
    // successful save.
    if (!grava(&erro)) {
        Dialogs::error(erro, QString(), this);
        return;
    }
    Dialogs::show(QStringLiteral("Registro Atualizado com Sucesso!"), QString(), this);
    bloqueiaCampos(true);
}

void TFrmEmail::BtnExcluirClick()
{
    if (!VerificaPermissaoBotao(CodigoTela, tagOf(BtnExcluir)))
        return;
    const int linha = m_mapper->currentIndex();
    if (m_email->rowCount() == 0 || linha < 0)
        return;
    if (!Dialogs::ask(QStringLiteral("Deseja Deletar este Registro?"), QStringLiteral("Deleção de Registros"), true,
                      this))
        return;
    // A message not saved yet is only dropped; pending edits are dropped
    // before the row goes.
    const bool naoGravada = m_estado == Estado::Inserindo;
    m_carregando = true;
    m_email->revertAll();
    m_estado = Estado::Navegando;
    bool ok = true;
    // After revertAll an unsaved row is already gone, so removeRow is skipped for it. For a stored
    // row, removeRow only marks the deletion and submitAll carries it out.
    if (!naoGravada && (!m_email->removeRow(linha) || !m_email->submitAll())) {
        ok = false;
        // The text is copied first, since revertAll and select may replace the model's last error.
        const QString erro = m_email->lastError().text();
        m_email->revertAll();
        m_email->select();
        Dialogs::error(erro, QString(), this);
    }
    while (m_email->canFetchMore())
        m_email->fetchMore();
    m_carregando = false;
    // Stays at the same position or moves to the new last row. Deleting row 4 of 5 leaves 4 rows,
    // and the smaller of 4 and 3 shows row 3; deleting the only row gives -1 and empties the
    // fields.
    mostraLinha(qMin(linha, m_email->rowCount() - 1));
    if (ok)
        Dialogs::show(QStringLiteral("Registro eliminado com Sucesso!"), QString(), this);
}

void TFrmEmail::BtnLocalizarClick()
{
    if (!VerificaPermissaoBotao(CodigoTela, tagOf(BtnLocalizar)))
        return;
    if (recusaSeAlterando())
        return;
    const QVariant codigo =
        EscolhePorCodigoNome(QStringLiteral("EMAIL"), QStringLiteral("CODIGO_EMAIL"), QStringLiteral("ASSUNTO"));
    if (codigo.isValid()) {
        // The chosen message may be newer than the loaded rows; then the screen stays on the
        // present one.
        const int linha = linhaDoCodigo(codigo);
        if (linha >= 0)
            mostraLinha(linha);
    }
    mostraAnexoDaLinha();
}

void TFrmEmail::navega(QPushButton *botao)
{
    BtnPrimeiro->setToolTip(QStringLiteral("Primeiro"));
    BtnAnterior->setToolTip(QStringLiteral("Anterior"));
    BtnProximo->setToolTip(QStringLiteral("Próximo"));
    BtnUltimo->setToolTip(QStringLiteral("Ultimo"));
    if (!VerificaPermissaoBotao(CodigoTela, tagOf(botao)))
        return;
    if (recusaSeAlterando())
        return;
    const int total = m_email->rowCount();
    const int atual = m_mapper->currentIndex();
    // The first argument governs the two backward buttons, the second the two forward ones.
    auto habilita = [this](bool inicio, bool fim) {
        BtnPrimeiro->setEnabled(inicio);
        BtnAnterior->setEnabled(inicio);
        BtnProximo->setEnabled(fim);
        BtnUltimo->setEnabled(fim);
    };
    if (total > 0) {
        if (botao == BtnPrimeiro) {
            mostraLinha(0);
            habilita(false, true);
        } else if (botao == BtnAnterior) {
            if (atual > 0)
                mostraLinha(atual - 1);
            // atual is the position before the move. From row 1, "Anterior" shows row 0 and leaves
            // the backward buttons enabled; pressed again on row 0, it disables them.
            habilita(atual > 0, true);
        } else if (botao == BtnProximo) {
            if (atual < total - 1)
                mostraLinha(atual + 1);
            habilita(true, atual < total - 1);
        } else if (botao == BtnUltimo) {
            mostraLinha(total - 1);
            habilita(true, false);
        }
    }
    mostraAnexoDaLinha();
}

void TFrmEmail::DBLookupComboBox1CloseUp()
{
    const QVariant codigo = DBLookupComboBox1->currentData();
    if (!codigo.isValid())
        return;
    QSqlQuery q(DM->IBDatabase1());
    q.prepare(QStringLiteral("SELECT EMAIL, SMTP, NOME, SENHA FROM EMPRESA WHERE CODEMPRESA = ?"));
    q.addBindValue(codigo);
    // If the account cannot be read, the four fields keep what they had.
    if (!q.exec() || !q.next())
        return;
    Editemail->setText(q.value(0).toString());
    Editprovedor->setText(q.value(1).toString());
    Editusername->setText(q.value(2).toString());
    Editsenha->setText(q.value(3).toString());
}

// Chooses the account by its CODEMPRESA. An unknown code gives index -1, which leaves the combo
// without a choice and the account fields untouched.
void TFrmEmail::defineConta(const QVariant &codEmpresa)
{
    const int indice = DBLookupComboBox1->findData(codEmpresa);
    DBLookupComboBox1->setCurrentIndex(indice);
    if (indice >= 0)
        DBLookupComboBox1CloseUp();
}

void TFrmEmail::cmdanexarClick()
{
    const QString arquivo = EscolhaArquivo::abrir(this, QStringLiteral("Todos os arquivos|*"));
    if (arquivo.isEmpty())
        return;
    ListBoxanexos->addItem(arquivo);
    cmdapagar->setEnabled(true);
    // The message keeps the last file attached.
    const int linha = m_mapper->currentIndex();
    // With no row on screen the file is in the list, and so will be sent, but there is nowhere to
    // store its path.
    if (linha < 0 || linha >= m_email->rowCount())
        return;
    const int tamanho = tamanhoColuna(QStringLiteral("EMAIL"), QStringLiteral("ANEXO"));
    // With a column of 80 characters, a path of 95 is sent but not stored, since storing it would
    // fail or cut it.
    if (tamanho > 0 && arquivo.size() > tamanho) {
        Dialogs::warning(QStringLiteral("O caminho do arquivo tem mais de %1 caracteres: ele será enviado, "
                                        "mas não fica gravado na mensagem.").arg(tamanho),
                         QString(), this);
        return;
    }
    // During an edit the typed text goes into the row as well. Attaching a file therefore saves
    // the whole message and ends the edit.
    if (m_estado != Estado::Navegando)
        m_mapper->submit();
    m_email->setData(m_email->index(linha, m_email->fieldIndex(QStringLiteral("ANEXO"))), arquivo);
    QString erro;
    if (!grava(&erro)) {
        // When browsing, the attachment is the only pending change and is dropped. During an edit
        // it stays cached with the typed text, which revertAll would lose.
        if (m_estado == Estado::Navegando)
            m_email->revertAll();
        Dialogs::error(erro, QString(), this);
    }
}

void TFrmEmail::cmdapagarClick()
{
    // Clears the files to be sent; the path stored in the row's ANEXO column is not changed.
    ListBoxanexos->clear();
}

// Puts in a body supplied by the caller without marking the message as edited. While the state is
// still Navegando, grava does not write this text to the table.
void TFrmEmail::defineCorpo(const QStringList &linhas)
{
    m_carregando = true;
    memomensagem->setPlainText(linhas.join(QLatin1Char('\n')));
    m_carregando = false;
}

// Replaces the list of files to send, skipping empty paths. Nothing goes into the ANEXO column.
void TFrmEmail::defineAnexos(const QStringList &arquivos)
{
    ListBoxanexos->clear();
    for (const QString &a : arquivos)
        if (!a.isEmpty())
            ListBoxanexos->addItem(a);
}

// Shows the message with this code, or returns false and leaves the screen as it is. The
// attachment list is not loaded.
bool TFrmEmail::localizaMensagem(int codigo)
{
    const int linha = linhaDoCodigo(codigo);
    if (linha < 0)
        return false;
    mostraLinha(linha);
    return true;
}

EnvioEmail::Conta TFrmEmail::conta() const
{
    // Filled by position: provider, user name, password. The order must match the members of
    // Conta.
    return {Editprovedor->text(), Editusername->text(), Editsenha->text()};
}

// Builds the message from what is on screen. The sender's address comes from the account's e-mail
// field, and "De" gives just the name. The body is split at line breaks, the reverse of what
// defineCorpo does, and the priority is worked out from the combo's visible text.
EnvioEmail::Mensagem TFrmEmail::mensagem() const
{
    EnvioEmail::Mensagem m;
    m.remetente = Editemail->text();
    m.nomeRemetente = Editde->text();
    m.para = Editdestino->text();
    m.copias = Editcopias->text();
    m.assunto = Editassunto->text();
    m.corpo = memomensagem->toPlainText().split(QLatin1Char('\n'));
    m.prioridade = EnvioEmail::prioridade(Comboprioridade->currentText());
    for (int i = 0; i < ListBoxanexos->count(); ++i)
        m.anexos << ListBoxanexos->item(i)->text();
    return m;
}

void TFrmEmail::cmdenviarClick()
{
    if (m_enviando)
        return;
    // Sending pumps the event loop, so the flag guards against a second send and keeps done() from
    // closing the dialog meanwhile. The dialog is disabled for the same time.
    m_enviando = true;
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The callback lets the window repaint while the send runs; user input is held back until it
    // ends. The account and the message are read from the fields before the send starts.
    const EnvioEmail::Resultado r = EnvioEmail::envia(conta(), mensagem(), [] {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    QApplication::restoreOverrideCursor();
    // The dialog is usable and the flag cleared before the result is shown, so the message box has
    // an enabled parent.
    setEnabled(true);
    m_enviando = false;
    if (r.ok)
        Dialogs::show(QStringLiteral("Email enviado com sucesso!"), QStringLiteral("Confirmação"), this);
    else
        Dialogs::error(r.erro, QString(), this);
}

void TFrmEmail::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Editdestino->setFocus();
}

void TFrmEmail::keyPressEvent(QKeyEvent *event)
{
    // Enter moves to the next field, as Tab does, and does not reach QDialog, which would look for
    // a default button to press. In the memo it still starts a new line, because the memo handles
    // the key itself.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmEmail::done(int result)
{
    // Esc, the window's close button and "Fechar" all end here, so none of them can close the
    // dialog during a send.
    if (m_enviando)
        return;
    QDialog::done(result);
}
