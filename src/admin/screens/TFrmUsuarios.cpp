/*
 * Maintains the rows of USUARIO through one TabelaDados, which holds the current row, the edit
 * state and the bound controls. The constructor builds and binds the controls; showing the form
 * opens the table, prepares the grid once and reads the session user's CONTACESSO into
 * m_contAcesso. Moves from the grid or the navigation buttons come back through linhaMudou, which
 * brings buttons, selection and picture into line. The two password edits stay outside the
 * binding: BtnGravarClick compares them and puts the hash in the row just before grava.
 * LiberaCampos and BloqueiaCampos have to follow the edit state, so handlers that start or end an
 * edit call them.
 */
#include "admin/screens/TFrmUsuarios.h"

#include "admin/logic/Acessos.h"
#include "admin/screens/TFrmControleUsuario.h"
#include "admin/screens/TFrmVerificaTela.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/EscolhaArquivo.h"
#include "core/ModeloTabela.h"
#include "core/PasswordHash.h"
#include "core/Permissoes.h"
#include "core/RotinasRegistro.h"
#include "core/Sessao.h"
#include "core/Transaction.h"
#include "ui/FormHelpers.h"
#include "ui/program/AbreTelaComPermissao.h"
#include "ui/register/TabelaDados.h"
#include "ui/Tela.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// A data combo box that can be made read-only: it keeps its value and
// takes the focus, but no mouse, wheel or key changes it.
class ComboSomenteLeitura : public QComboBox {
public:
    using QComboBox::QComboBox;
    // The flag is tested at each event, so it can be switched while the combo has the focus, as
    // DBComboBox1Enter does.
    void setSomenteLeitura(bool s) { m_somenteLeitura = s; }
    bool somenteLeitura() const { return m_somenteLeitura; }
    void showPopup() override
    {
        // Guards the list itself, whatever asked for it. The flag does not hold back
        // setCurrentIndex, so code can still change the value.
        if (!m_somenteLeitura)
            QComboBox::showPopup();
    }

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        if (!m_somenteLeitura)
            QComboBox::mousePressEvent(e);
    }
    void wheelEvent(QWheelEvent *e) override
    {
        // Without this test, turning the wheel over the closed combo would step through its items.
        if (!m_somenteLeitura)
            QComboBox::wheelEvent(e);
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        const int k = e->key();
        // These keys must still reach the base class: a combo that is not editable ignores Return
        // and Escape, so they go on to the dialog, where Return advances through the form and
        // Escape leaves it.
        const bool navega = k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Return || k == Qt::Key_Enter
                            || k == Qt::Key_Escape;
        if (m_somenteLeitura && !navega) {
            // Typing S would otherwise pick "SIM", and Down the next item. Accepting the event
            // also keeps the key from reaching the dialog.
            e->accept();
            return;
        }
        QComboBox::keyPressEvent(e);
    }

private:
    bool m_somenteLeitura = false;
};

// Makes both the password and its confirmation, so the two share one length limit; with different
// limits a long entry could never match.
QLineEdit *senha(const QString &nome, QWidget *parent)
{
    QLineEdit *e = Form::edit(nome, parent);
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(6);
    // The characters typed are shown as "#".
    e->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 35; }"));
    return e;
}

// Fixes the width at the given number of "W" plus 16 pixels: where a "W" is 10 pixels wide, 6
// characters give 76. Equal minimum and maximum stop the layout from stretching the field. The
// font is measured at the call, so a later font change is not followed.
void largura(QWidget *w, int caracteres)
{
    const int px = w->fontMetrics().horizontalAdvance(QString(caracteres, QLatin1Char('W'))) + 16;
    w->setMinimumWidth(px);
    w->setMaximumWidth(px);
}

// True when the focus moved by Tab, Shift+Tab, mouse or shortcut. A setFocus() from code carries
// OtherFocusReason and gives false, so it does not set off the check in Edit1Exit.
bool focoDoUsuario(Qt::FocusReason r)
{
    return r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason
           || r == Qt::ShortcutFocusReason;
}

const QString MsgConfirmacao = QStringLiteral("A senha de confirmação não confere");

} // namespace

// The table object is a child of the form and is destroyed with it. It is only named and bound
// here; showEvent opens it.
TFrmUsuarios::TFrmUsuarios(QWidget *parent)
    : QDialog(parent), m_tabela(new TabelaDados(QStringLiteral("USUARIO"), QStringLiteral("CODUSUARIO"), this))
{
    setObjectName(QStringLiteral("FrmUsuarios"));
    setTag(this, 8);
    setWindowTitle(QStringLiteral("VENDRAL  -  Cadastro de Usuários"));
    // CustomizeWindowHint with just a title leaves out the system menu and the close button, so
    // the form is left by "&Fechar" or Escape.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    // ---- the fields -------------------------------------------------------
    auto *area = new QWidget(this);
    area->setObjectName(QStringLiteral("PnlRegistro"));
    Form::Campos campos(area, 1);
    DBEdit1 = campos.add(QStringLiteral("Código"), Form::edit(QStringLiteral("DBEdit1"), area));
    // The key stays as given: grants hang on it.
    DBEdit1->setReadOnly(true);
    Form::amarelo(DBEdit1);
    largura(DBEdit1, 6);
    DBEdit2 = campos.add(QStringLiteral("Nome"), Form::edit(QStringLiteral("DBEdit2"), area));
    Form::maiusculas(DBEdit2);
    DBEdit2->setMaxLength(20);
    largura(DBEdit2, 20);
    DBEditSenha = campos.add(QStringLiteral("Senha"), senha(QStringLiteral("DBEditSenha"), area));
    largura(DBEditSenha, 7);
    Edit1 = campos.add(QStringLiteral("Confirmação da Senha"), senha(QStringLiteral("Edit1"), area));
    largura(Edit1, 7);
    // DBComboBox1 is declared as a plain QComboBox, but showEvent and DBComboBox1Enter cast it
    // back to this class. Creating another kind of combo here would make those casts invalid.
    auto *combo = new ComboSomenteLeitura(area);
    combo->setObjectName(QStringLiteral("DBComboBox1"));
    // The code compares CONTACESSO with "SIM" and looks up "NÃO" by its text, so these captions
    // are also data: changing one means changing those places too.
    combo->addItems({QStringLiteral("SIM"), QStringLiteral("NÃO")});
    DBComboBox1 = campos.add(QStringLiteral("Controle de Acesso aos Parâmetro."), static_cast<QComboBox *>(combo));
    largura(DBComboBox1, 6);
    DBEdit5 = campos.add(QStringLiteral("Supervisor ou Responsável pela Manuntenção da Senha"),
                         Form::edit(QStringLiteral("DBEdit5"), area));
    DBEdit5->setMaxLength(20);
    largura(DBEdit5, 20);
    // Fields keep their widths; the spare room goes to the right.
    campos.grade()->setColumnStretch(1, 0);
    campos.grade()->setColumnStretch(2, 1);
    // TIPO has no place in the layout; the hidden edit lets it be bound like the other columns.
    DBEdit4 = Form::edit(QStringLiteral("DBEdit4"), area);
    DBEdit4->setMaxLength(1);
    DBEdit4->hide();

    // SENHA and FOTO are left out of the bindings: BtnGravarClick and carregaFoto put them in the
    // row with setValor.
    m_tabela->vincula(QStringLiteral("CODUSUARIO"), DBEdit1, QStringLiteral("Código"));
    m_tabela->vincula(QStringLiteral("NOME"), DBEdit2, QStringLiteral("Nome"));
    m_tabela->vincula(QStringLiteral("CONTACESSO"), DBComboBox1, QStringLiteral("Controle de Acesso"));
    m_tabela->vincula(QStringLiteral("SUPERVISOR"), DBEdit5, QStringLiteral("Supervisor"));
    m_tabela->vincula(QStringLiteral("TIPO"), DBEdit4, QStringLiteral("Tipo"));

    DBImage1 = new QLabel(this);
    DBImage1->setObjectName(QStringLiteral("DBImage1"));
    // The picture is stretched to the fixed 150 by 150 frame, whatever its proportions.
    DBImage1->setScaledContents(true);
    DBImage1->setFrameShape(QFrame::StyledPanel);
    DBImage1->setFixedSize(150, 150);
    BtnFoto = Form::botao(QStringLiteral("BtnFoto"), QStringLiteral("F&oto"), 9, this);

    // ---- grid and buttons ----------------------------------------------------
    DBGrid2 = Controles::gradeDeDados(QStringLiteral("DBGrid2"), this);

    // The four buttons share one slot, which tells them apart by sender().
    auto nav = [&](const char *nome, QStyle::StandardPixmap icone, const QString &dica) {
        QPushButton *b = Form::botao(QString::fromLatin1(nome), QString(), 1, this);
        b->setIcon(style()->standardIcon(icone));
        b->setToolTip(dica);
        connect(b, &QPushButton::clicked, this, &TFrmUsuarios::NavegaClick);
        return b;
    };
    BtnPrimeiro = nav("BtnPrimeiro", QStyle::SP_MediaSkipBackward, QStringLiteral("Primeiro"));
    BtnAnterior = nav("BtnAnterior", QStyle::SP_MediaSeekBackward, QStringLiteral("Anterior"));
    BtnProximo = nav("BtnProximo", QStyle::SP_MediaSeekForward, QStringLiteral("Próximo"));
    BtnUltimo = nav("BtnUltimo", QStyle::SP_MediaSkipForward, QStringLiteral("Ultimo"));

    BtnNovo = Form::botao(QStringLiteral("BtnNovo"), QStringLiteral("&Novo"), 2, this);
    BtnEditar = Form::botao(QStringLiteral("BtnEditar"), QStringLiteral("E&ditar"), 4, this);
    BtnGravar = Form::botao(QStringLiteral("BtnGravar"), QStringLiteral("&Gravar"), 3, this);
    BtnExcluir = Form::botao(QStringLiteral("BtnExcluir"), QStringLiteral("&Excluir"), 7, this);
    BtnLocalizar = Form::botao(QStringLiteral("BtnLocalizar"), QStringLiteral("&Localizar"), 6, this);
    BtnControleUsuarios =
        Form::botao(QStringLiteral("BtnControleUsuarios"), QStringLiteral("&Controle de Usuários"), 10, this);
    BtnVerificaTela = Form::botao(QStringLiteral("BtnVerificaTela"), QStringLiteral("Atualização de Telas"), 11, this);
    BitBtn5 = Form::botao(QStringLiteral("BitBtn5"), QStringLiteral("&Fechar"), 0, this);
    BtnNovo->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    BtnEditar->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    BtnGravar->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    BtnExcluir->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    BtnLocalizar->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    BtnControleUsuarios->setIcon(style()->standardIcon(QStyle::SP_DirHomeIcon));
    BtnVerificaTela->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    BitBtn5->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    // Push buttons in a QDialog are auto-default, so Return could click one of them. Return
    // belongs to keyPressEvent here. The loop has to come after the last button is created, or
    // that button would be missed.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);

    // ---- layout ----------------------------------------------------------------
    auto *foto = new QVBoxLayout;
    foto->addWidget(DBImage1);
    foto->addWidget(BtnFoto);
    foto->addStretch(1);

    auto *topo = new QHBoxLayout;
    topo->addWidget(area, 1);
    topo->addLayout(foto);

    auto *navegacao = new QHBoxLayout;
    for (QPushButton *b : {BtnPrimeiro, BtnAnterior, BtnProximo, BtnUltimo})
        navegacao->addWidget(b);
    navegacao->addStretch(1);

    auto *esquerda = new QVBoxLayout;
    esquerda->addLayout(topo);
    esquerda->addWidget(DBGrid2, 1);
    esquerda->addLayout(navegacao);

    QWidget *painel = Form::painelBotoes(QStringLiteral("PnlBotoes"), true,
                                         {BtnNovo, BtnEditar, BtnGravar, BtnExcluir, BtnLocalizar,
                                          BtnControleUsuarios, BtnVerificaTela},
                                         this);
    // The cast holds only while Form::painelBotoes gives its panel a box layout.
    static_cast<QBoxLayout *>(painel->layout())->addWidget(BitBtn5);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(esquerda, 1);
    layout->addWidget(painel);
    resize(860, 560);

    // The confirmation follows the password directly. Tab from Edit1 goes to DBComboBox1, so one
    // key press can run both Edit1Exit and DBComboBox1Enter.
    setTabOrder(DBEdit1, DBEdit2);
    setTabOrder(DBEdit2, DBEditSenha);
    setTabOrder(DBEditSenha, Edit1);
    setTabOrder(Edit1, DBComboBox1);
    setTabOrder(DBComboBox1, DBEdit5);

    connect(BtnNovo, &QPushButton::clicked, this, &TFrmUsuarios::BtnNovoClick);
    connect(BtnEditar, &QPushButton::clicked, this, &TFrmUsuarios::BtnEditarClick);
    connect(BtnGravar, &QPushButton::clicked, this, &TFrmUsuarios::BtnGravarClick);
    connect(BtnExcluir, &QPushButton::clicked, this, &TFrmUsuarios::BtnExcluirClick);
    connect(BtnFoto, &QPushButton::clicked, this, &TFrmUsuarios::BtnFotoClick);
    connect(BtnControleUsuarios, &QPushButton::clicked, this, &TFrmUsuarios::BtnControleUsuariosClick);
    connect(BtnVerificaTela, &QPushButton::clicked, this, &TFrmUsuarios::BtnVerificaTelaClick);
    connect(BitBtn5, &QPushButton::clicked, this, &QDialog::close);
    connect(m_tabela, &TabelaDados::linhaMudou, this, &TFrmUsuarios::linhaMudou);

    // Both fields act on why the focus changed, and that reason is found only in the QFocusEvent.
    Edit1->installEventFilter(this);
    DBComboBox1->installEventFilter(this);

}

int TFrmUsuarios::usuarioAtual() const
{
    return m_tabela->aberta() ? m_tabela->valor(QStringLiteral("CODUSUARIO")).toInt() : 0;
}

// Needs an open table, because the columns are taken from the model's record. It must run once: a
// second run would connect the row-change handler again. m_gradePronta, tested in showEvent, sees
// to that.
void TFrmUsuarios::configuraGrade()
{
    ModeloTabela *modelo = m_tabela->modelo();
    DBGrid2->setModel(modelo);
    const QSqlRecord rec = modelo->record();
    // Only the three listed columns: the password hash and the picture never show.
    for (int c = 0; c < rec.count(); ++c)
        DBGrid2->setColumnHidden(c, true);
    QHeaderView *h = DBGrid2->horizontalHeader();
    // Counts only the columns found. Normally CODUSUARIO, NOME and SUPERVISOR take places 0, 1 and
    // 2; if NOME were absent, SUPERVISOR would take place 1 and leave no gap.
    int visual = 0;
    for (const auto &[coluna, titulo] : {std::pair{"CODUSUARIO", "Código"}, std::pair{"NOME", "Nome"},
                                         std::pair{"SUPERVISOR", "Supervisor"}}) {
        const int c = rec.indexOf(QString::fromLatin1(coluna));
        if (c < 0)
            continue;
        DBGrid2->setColumnHidden(c, false);
        modelo->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(titulo));
        // moveSection works with visual positions while c is the logical column. The visual index
        // is asked for at each turn because earlier moves may have shifted it.
        h->moveSection(h->visualIndex(c), visual++);
    }
    // setModel gives the view a new selection model, so this connection has to come after it.
    connect(DBGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &atual) {
                // Ignores selections made by linhaMudou itself, which would otherwise send the
                // table a second move. While a row is being inserted or edited, a click in the
                // grid does not move the table either.
                if (m_sincronizando || !atual.isValid() || !m_tabela->navegando())
                    return;
                m_tabela->vaiPara(atual.row());
            });
    m_gradePronta = true;
}

// Runs on the table's signal and also straight from showEvent, since the grid is not ready yet
// while the first abre runs. A negative linha means no row and clears the selection.
void TFrmUsuarios::linhaMudou(int linha)
{
    // The navigation buttons follow the position, however the row was reached.
    BtnPrimeiro->setEnabled(!m_tabela->noInicio());
    BtnAnterior->setEnabled(!m_tabela->noInicio());
    BtnProximo->setEnabled(!m_tabela->noFim());
    BtnUltimo->setEnabled(!m_tabela->noFim());
    if (m_gradePronta) {
        // selectRow emits currentRowChanged before it returns, so the flag has to be up during the
        // call and down again afterwards, when clicks must count.
        m_sincronizando = true;
        if (linha >= 0) {
            DBGrid2->selectRow(linha);
            DBGrid2->scrollTo(DBGrid2->model()->index(linha, 0));
        } else {
            DBGrid2->clearSelection();
        }
        m_sincronizando = false;
    }
    mostraFoto();
}

// Reads FOTO from the table's current row, so a picture set but not yet saved shows too. A null or
// undecodable value leaves the pixmap empty, which removes the previous user's picture.
void TFrmUsuarios::mostraFoto()
{
    QPixmap imagem;
    const QVariant foto = m_tabela->valor(QStringLiteral("FOTO"));
    if (!foto.isNull())
        imagem.loadFromData(foto.toByteArray());
    DBImage1->setPixmap(imagem);
}

// The edits are not bound to the row, so they have to be emptied by hand when an edit starts, ends
// or is dropped. Otherwise a password typed for one user could be saved for another.
void TFrmUsuarios::limpaSenhas()
{
    DBEditSenha->clear();
    Edit1->clear();
}

void TFrmUsuarios::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    QString erro;
    // A row being edited must not be lost by reopening the table, so opening and grid setup happen
    // only outside an edit.
    if (!m_tabela->emEdicao()) {
        if (!m_tabela->abre(&erro)) {
            Dialogs::error(erro, QString(), this);
            return;
        }
        if (!m_gradePronta)
            configuraGrade();
        linhaMudou(m_tabela->linha());
    }
    // The session user's own CONTACESSO decides who may change CONTACESSO.
    m_contAcesso.clear();
    // localiza makes the session user's row current, so valor reads that row and the form opens on
    // it. If the user is not found, m_contAcesso stays empty, which is not "SIM", and the combo
    // remains read-only.
    if (m_tabela->navegando() && m_tabela->localiza(QStringLiteral("CODUSUARIO"), sessao().EditCodUSU.trimmed().toInt()))
        m_contAcesso = m_tabela->valor(QStringLiteral("CONTACESSO")).toString();
    limpaSenhas();
    BloqueiaCampos(this);
    static_cast<ComboSomenteLeitura *>(DBComboBox1)->setSomenteLeitura(m_contAcesso != QLatin1String("SIM"));
    BtnNovo->setFocus();
}

void TFrmUsuarios::hideEvent(QHideEvent *event)
{
    // A row left half-typed is dropped when the register closes.
    if (m_tabela->emEdicao()) {
        // Hiding covers both ways out, "&Fechar" and Escape, so the row is dropped in this one
        // place.
        m_tabela->cancela();
        limpaSenhas();
        BloqueiaCampos(this);
    }
    QDialog::hideEvent(event);
}

void TFrmUsuarios::keyPressEvent(QKeyEvent *event)
{
    const int k = event->key();
    // Plain Return never gets to QDialog, which would look for a default button;
    // Form::clicaOuAvanca decides instead. Other keys, Escape among them, keep the dialog's
    // handling.
    if ((k == Qt::Key_Return || k == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        Form::clicaOuAvanca(this);
        return;
    }
    QDialog::keyPressEvent(event);
}

// Only watches: the focus events still go on to the widgets. Entering and leaving use different
// tests: a setFocus() from code counts as entering Edit1 but not as leaving it.
bool TFrmUsuarios::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const Qt::FocusReason razao = static_cast<QFocusEvent *>(event)->reason();
        // Focus coming back from a message box or a popup is not a new entry.
        const bool retorno = razao == Qt::ActiveWindowFocusReason || razao == Qt::PopupFocusReason;
        if (watched == Edit1 && event->type() == QEvent::FocusIn && !retorno)
            Edit1Enter();
        else if (watched == Edit1 && event->type() == QEvent::FocusOut && focoDoUsuario(razao))
            Edit1Exit();
        else if (watched == DBComboBox1 && event->type() == QEvent::FocusIn && !retorno)
            DBComboBox1Enter();
    }
    return QDialog::eventFilter(watched, event);
}

// The confirmation is typed afresh at each entry; text left from an earlier try could otherwise
// match by chance.
void TFrmUsuarios::Edit1Enter()
{
    Edit1->clear();
}

// When FocusOut arrives, QApplication::focusWidget() is already the widget gaining the focus,
// which is how a move to a button is recognised below.
void TFrmUsuarios::Edit1Exit()
{
    // Two empty edits are equal, so an edit that leaves the password alone passes without a
    // message.
    if (!m_tabela->emEdicao() || Edit1->text() == DBEditSenha->text())
        return;
    // Going to a button leaves the check to that button: "&Gravar" checks
    // again, "&Fechar" drops the row.
    if (qobject_cast<QPushButton *>(QApplication::focusWidget()))
        return;
    // The focus is taken back before the message opens. When the box closes, the focus returns
    // with ActiveWindowFocusReason, which eventFilter does not treat as a new entry.
    Edit1->clear();
    Edit1->setFocus();
    Dialogs::show(MsgConfirmacao, QString(), this);
}

// Decides again at each entry. With any value but "SIM" in m_contAcesso the combo is locked and
// the focus sent on to DBEdit5.
void TFrmUsuarios::DBComboBox1Enter()
{
    auto *combo = static_cast<ComboSomenteLeitura *>(DBComboBox1);
    if (m_contAcesso == QLatin1String("SIM")) {
        combo->setSomenteLeitura(false);
        return;
    }
    combo->setSomenteLeitura(true);
    // Only a new row is set to "NÃO"; when an existing user is edited, the stored value stays as
    // it is.
    if (m_tabela->estado() == TabelaDados::Estado::Inserindo)
        DBComboBox1->setCurrentIndex(DBComboBox1->findText(QStringLiteral("NÃO")));
    DBEdit5->setFocus();
    Dialogs::show(QStringLiteral("Usuário: ") + sessao().EditNomeUSU
                      + QStringLiteral(" não tem permissão para acessar este campo [ACESSO PARAMETROS] !"),
                  QString(), this);
}

// True means the caller must stop, and the user has already been told why. Callers test it last,
// so the message appears only when there is a row to work on.
bool TFrmUsuarios::recusaEmEdicao()
{
    if (!m_tabela->emEdicao())
        return false;
    Dialogs::show(Mensagens::GraveAntes, QString(), this);
    return true;
}

// ---- the buttons ---------------------------------------------------------------

void TFrmUsuarios::NavegaClick()
{
    // sender() names the button clicked, so this works only as a slot; on a direct call it would
    // be null.
    NavegaRegistros(*m_tabela, BtnPrimeiro, BtnAnterior, BtnProximo, BtnUltimo, sender());
}

void TFrmUsuarios::BtnNovoClick()
{
    if (m_tabela->emEdicao()) {
        Dialogs::show(mensagemNavegacaoEmEdicao(), QString(), this);
        return;
    }
    QString erro;
    // The table may still be closed if it could not be opened when the form was shown, so opening
    // is tried again here.
    if (!m_tabela->aberta() && !m_tabela->abre(&erro)) {
        Dialogs::error(erro, QString(), this);
        return;
    }
    const QVariant chave = ProximoCodigoMax(QStringLiteral("USUARIO"), QStringLiteral("CODUSUARIO"), &erro);
    // The fields are released only after the insert has succeeded; on failure the form stays
    // locked.
    if (!chave.isValid() || !m_tabela->insere(chave)) {
        Dialogs::error(erro, QString(), this);
        return;
    }
    LiberaCampos(this);
    limpaSenhas();
    m_tabela->setValor(QStringLiteral("SUPERVISOR"), sessao().EditNomeUSU);
    DBEdit5->setText(sessao().EditNomeUSU);
    DBEdit1->setFocus();
}

void TFrmUsuarios::BtnEditarClick()
{
    if (!m_tabela->aberta() || m_tabela->vazia())
        return;
    // The fields stay locked when the table does not enter edit state.
    if (!m_tabela->edita())
        return;
    LiberaCampos(this);
    // The stored password is never shown: an empty password keeps it.
    limpaSenhas();
    DBEdit5->setText(sessao().EditNomeUSU);
    DBEditSenha->setFocus();
}

// The order matters: password checks first, then the controls are applied, then the hash is set,
// then the row is written. A refusal by the checks leaves the row untouched.
void TFrmUsuarios::BtnGravarClick()
{
    if (!TemRegistroParaGravar(*m_tabela, this))
        return;
    // Saving may start while browsing. Both states are read now because edita() below changes
    // them; eraNavegacao later tells that this method opened the edit and must cancel it when the
    // save fails.
    const bool eraNavegacao = m_tabela->navegando();
    const bool inserindo = m_tabela->estado() == TabelaDados::Estado::Inserindo;
    // A new user needs a password (an edit with none keeps the stored one).
    if (inserindo && DBEditSenha->text().isEmpty()) {
        Dialogs::show(QStringLiteral("Senha não Informada !"), QString(), this);
        DBEditSenha->setFocus();
        return;
    }
    if (DBEditSenha->text() != Edit1->text()) {
        Dialogs::show(MsgConfirmacao, QString(), this);
        Edit1->clear();
        Edit1->setFocus();
        return;
    }
    if (eraNavegacao)
        m_tabela->edita();
    // Replaces what was typed in DBEdit5 before the controls are applied, so SUPERVISOR records
    // the session user who saved.
    DBEdit5->setText(sessao().EditNomeUSU);
    QString mensagem;
    QWidget *controle = nullptr;
    if (!m_tabela->aplicaControles(&mensagem, &controle)) {
        // An edit opened by this click is undone, and the focus is not sent to the field, since
        // while browsing the fields are locked.
        if (eraNavegacao)
            m_tabela->cancela();
        Dialogs::show(mensagem, QString(), this);
        if (controle && !eraNavegacao)
            controle->setFocus();
        return;
    }
    // An insert always has text here, as the check above returned otherwise. For an edit with both
    // password edits blank the condition is false and SENHA is not touched.
    if (inserindo || !DBEditSenha->text().isEmpty())
        m_tabela->setValor(QStringLiteral("SENHA"), PasswordHash::make(DBEditSenha->text()));
    switch (m_tabela->grava(&mensagem, &controle)) {
    case TabelaDados::Resultado::Gravado: break;
    // The typed passwords are kept, so they need not be typed again for another try.
    case TabelaDados::Resultado::ChaveDuplicada:
    case TabelaDados::Resultado::EmUso:
        Dialogs::warning(mensagem, QString(), this);
        return;
    case TabelaDados::Resultado::AlteradoPorOutro:
    case TabelaDados::Resultado::ExcluidoPorOutro:
        // Nothing written; the user shows as stored now.
        limpaSenhas();
        Dialogs::warning(mensagem, QString(), this);
        BloqueiaCampos(this);
        return;
    case TabelaDados::Resultado::CampoInvalido:
        Dialogs::show(mensagem, QString(), this);
        if (controle)
            controle->setFocus();
        return;
    case TabelaDados::Resultado::SemRegistro:
    case TabelaDados::Resultado::Erro:
        // Only an edit opened here is cancelled; one started with "&Novo" or "E&ditar" keeps what
        // was typed.
        if (eraNavegacao)
            m_tabela->cancela();
        Dialogs::error(mensagem, QString(), this);
        return;
    }
    // Read again from the database; the register goes back to the first user.
    m_tabela->abre();
    m_tabela->primeiro();
    limpaSenhas();
    Dialogs::show(QStringLiteral("Registro Atualizado com sucesso!!"), QString(), this);
    BloqueiaCampos(this);
}

void TFrmUsuarios::BtnExcluirClick()
{
    if (!m_tabela->aberta() || m_tabela->vazia())
        return;
    if (!Dialogs::ask(QStringLiteral("Exlusão"), QStringLiteral("Deseja Excluir"), true, this))
        return;
    // State and code must be read before cancela, which ends the insert and can change the current
    // row.
    const bool inserindo = m_tabela->estado() == TabelaDados::Estado::Inserindo;
    const int codigo = usuarioAtual();
    // For a new row this is the whole deletion, as nothing has been stored. For a stored row it
    // drops unsaved changes first.
    m_tabela->cancela();
    limpaSenhas();
    if (!inserindo) {
        // The user and its grants go together.
        Tela::executa(this, [&] {
            // commit comes last, so an exception in ExcluiUsuario skips it.
            Transaction tx(DM->IBDatabase1());
            Acessos::ExcluiUsuario(tx, codigo);
            tx.commit();
        });
        QString erro;
        // Reads the table again so that the deleted user leaves the grid.
        if (!m_tabela->abre(&erro))
            Dialogs::error(erro, QString(), this);
    }
    BloqueiaCampos(this);
}

void TFrmUsuarios::BtnFotoClick()
{
    if (!m_tabela->aberta() || m_tabela->vazia())
        return;
    const QString arquivo = EscolhaArquivo::abrir(this, QStringLiteral("Arquivos Bitmap|*.BMP;*.bmp"));
    if (!arquivo.isEmpty())
        carregaFoto(arquivo);
}

bool TFrmUsuarios::carregaFoto(const QString &arquivo)
{
    if (!m_tabela->aberta() || m_tabela->vazia())
        return false;
    const QByteArray dados = Form::leImagem(arquivo, this);
    if (dados.isEmpty())
        return false;
    // During an edit the picture only joins the row: it is stored by "&Gravar" and lost if the
    // edit is dropped.
    if (m_tabela->emEdicao()) {
        // Saved with the row.
        m_tabela->setValor(QStringLiteral("FOTO"), dados);
        mostraFoto();
        return true;
    }
    // While browsing, the picture is saved by an edit of its own. aplicaControles is not called,
    // so this method sets only FOTO.
    m_tabela->edita();
    m_tabela->setValor(QStringLiteral("FOTO"), dados);
    QString mensagem;
    if (m_tabela->grava(&mensagem) != TabelaDados::Resultado::Gravado) {
        // Cancelling comes before mostraFoto, so the frame shows the stored picture again and not
        // the one that failed to save.
        m_tabela->cancela();
        Dialogs::error(mensagem, QString(), this);
        mostraFoto();
        return false;
    }
    mostraFoto();
    return true;
}

void TFrmUsuarios::BtnControleUsuariosClick()
{
    if (!m_tabela->aberta() || m_tabela->vazia() || recusaEmEdicao())
        return;
    TFrmControleUsuario form(this);
    form.setUsuario(usuarioAtual());
    form.exec();
}

void TFrmUsuarios::BtnVerificaTelaClick()
{
    if (!m_tabela->aberta() || m_tabela->vazia() || recusaEmEdicao())
        return;
    TFrmVerificaTela form(this);
    // Replaces the session user that the form's constructor takes as its default, so it has to
    // come before the form opens.
    form.setUsuario(usuarioAtual());
    AbreTelaComPermissao(&form);
}
