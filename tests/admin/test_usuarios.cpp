// The user register driven as a user would: new user with password and
// confirmation, editing, CONTACESSO, photo, deletion (with its grants) and the
// grant editor and catalogue check opened on the register's current user.
#include "admin/logic/Acessos.h"
#include "admin/screens/TFrmControleUsuario.h"
#include "admin/screens/TFrmUsuarios.h"
#include "admin/screens/TFrmVerificaTela.h"
#include "core/EscolhaArquivo.h"
#include "core/PasswordHash.h"
#include "core/Permissoes.h"
#include "core/Sessao.h"
#include "support/Modal.h"
#include "support/Operacao.h"
#include "support/TestDb.h"
#include "support/Ui.h"
#include "ui/register/TabelaDados.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlTableModel>
#include <QTableView>
#include <QtTest/QTest>

namespace {

// Fixture for the register's tests. SetUp() only prepares the database and the session; each test
// calls abre() itself, because some first insert users or change the session that the form reads
// when it opens. The widget helpers find controls by object name, while coluna() reads the table
// directly, so a test can compare what the form shows with what was really stored.
class Usuarios : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loginAdmin();
    }
    void abre()
    {
        form = std::make_unique<TFrmUsuarios>();
        form->show();
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // focus checks and tecla() depend on this activation and on the pending events being
        // handled before the test goes on.
        QApplication::setActiveWindow(form.get());
        QApplication::processEvents();
    }
    QString texto(const char *nome) { return Ui::text(form.get(), QString::fromLatin1(nome)); }
    QWidget *w(const char *nome) { return Ui::findWidget(form.get(), QString::fromLatin1(nome)); }
    void clica(const char *nome) { Ui::click(form.get(), QString::fromLatin1(nome)); }
    void digita(const char *nome, const QString &t) { Ui::type(form.get(), QString::fromLatin1(nome), t); }
    // The key goes to whichever widget holds the focus at that moment, so the result depends on
    // the steps before the call.
    void tecla(int k) { Ui::key(QApplication::focusWidget(), k); }
    // A column name cannot be bound to a placeholder, so it is put into the SQL text and only the
    // code is bound. With no matching row the result is an invalid QVariant, which the deletion
    // test uses to see that the user is gone.
    QVariant coluna(const char *col, int usuario)
    {
        return scalar(QStringLiteral("SELECT %1 FROM USUARIO WHERE CODUSUARIO = ?").arg(QString::fromLatin1(col)),
                      {usuario});
    }
    // Writes the row past the form, so none of the form's checks run and no grants are inserted.
    // Tests that need grants create them with AtualizaAcessos().
    void novoUsuario(int codigo, const QString &nome, const QString &contAcesso)
    {
        exec(QStringLiteral("INSERT INTO USUARIO (CODUSUARIO, NOME, SENHA, CONTACESSO) VALUES (?, ?, ?, ?)"),
             {codigo, nome, PasswordHash::make(QStringLiteral("x")), contAcesso});
    }
    // Types a new user's name and password (and its confirmation).
    void preencheNovo(const QString &nome, const QString &senha, const QString &confirmacao)
    {
        // The record stays open and unsaved: callers go on to leave the confirmation, click
        // BtnGravar or try to navigate. Empty strings for both passwords play a user who skipped
        // them.
        clica("BtnNovo");
        digita("DBEdit2", nome);
        digita("DBEditSenha", senha);
        digita("Edit1", confirmacao);
    }

    // Null until abre() runs, so the widget helpers may only be used after it. It belongs to the
    // fixture object, which GoogleTest destroys after TearDown().
    std::unique_ptr<TFrmUsuarios> form;
};

TEST_F(Usuarios, NewUserIsSavedWithAHashedPasswordAndNoGrants)
{
    abre();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("VENDRAL  -  Cadastro de Usuários"));
    // The same 8 is the screen code given to permissaoTela() at the end of this test.
    EXPECT_EQ(tagOf(form.get()), 8);
    EXPECT_EQ(QApplication::focusWidget(), w("BtnNovo"));
    EXPECT_EQ(texto("DBEdit1"), QStringLiteral("1")); // on the session user
    EXPECT_FALSE(w("DBEdit2")->isEnabled());
    // The grid lists code, name and supervisor only.
    QTableView *grade = form->DBGrid2;
    // The model may hold more columns than the view shows, so only those not hidden are counted.
    int visiveis = 0;
    QStringList titulos;
    for (int c = 0; c < grade->model()->columnCount(); ++c)
        if (!grade->isColumnHidden(c)) {
            ++visiveis;
            titulos << grade->model()->headerData(c, Qt::Horizontal).toString();
        }
    // The count and the three titles belong together: three visible columns that include these
    // three titles leave no room for another one, whatever their order.
    EXPECT_EQ(visiveis, 3);
    EXPECT_TRUE(titulos.contains(QStringLiteral("Código")) && titulos.contains(QStringLiteral("Nome"))
                && titulos.contains(QStringLiteral("Supervisor")));

    clica("BtnNovo");
    // The code is given as soon as the insert starts, before anything is saved: user 1 exists, so
    // the new one gets 2. The supervisor is filled in from the session user.
    EXPECT_EQ(texto("DBEdit1"), QStringLiteral("2"));
    EXPECT_EQ(texto("DBEdit5"), QStringLiteral("ADMIN"));
    EXPECT_EQ(QApplication::focusWidget(), w("DBEdit1"));
    EXPECT_FALSE(w("DBGrid2")->isEnabled());
    digita("DBEdit2", QStringLiteral("ana"));
    EXPECT_EQ(texto("DBEdit2"), QStringLiteral("ANA"));
    digita("DBEditSenha", QStringLiteral("abc1234")); // six characters at most
    EXPECT_EQ(texto("DBEditSenha"), QStringLiteral("abc123"));
    EXPECT_EQ(form->DBEditSenha->echoMode(), QLineEdit::Password);
    // The confirmation has to match the six characters that the field kept, not the seven that
    // were typed.
    digita("Edit1", QStringLiteral("abc123"));
    tecla(Qt::Key_Return); // Enter moves on
    EXPECT_EQ(QApplication::focusWidget(), w("DBComboBox1"));
    clica("BtnGravar");

    EXPECT_EQ(dialogs->last(), QStringLiteral("Registro Atualizado com sucesso!!"));
    EXPECT_EQ(coluna("NOME", 2).toString(), QStringLiteral("ANA"));
    EXPECT_EQ(coluna("SUPERVISOR", 2).toString(), QStringLiteral("ADMIN"));
    // Three separate checks: the value has the form of a hash, it verifies against the shortened
    // password, and the plain password does not appear inside it.
    const QString guardada = coluna("SENHA", 2).toString();
    EXPECT_TRUE(PasswordHash::looksHashed(guardada));
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("abc123"), guardada));
    EXPECT_FALSE(guardada.contains(QStringLiteral("abc123")));
    // Back on the first user, locked, with the password edits empty.
    EXPECT_EQ(texto("DBEdit1"), QStringLiteral("1"));
    EXPECT_FALSE(w("DBEdit2")->isEnabled());
    EXPECT_TRUE(texto("DBEditSenha").isEmpty());
    // A new user has no grant at all.
    EXPECT_EQ(permissaoTela(8, QStringLiteral("2")), Permissao::SemRegistro);
}

TEST_F(Usuarios, ConfirmationMustMatchWhatWasTyped)
{
    abre();
    preencheNovo(QStringLiteral("ANA"), QStringLiteral("abc"), QStringLiteral("abd"));
    // Leaving the confirmation compares it at once: "abd" against "abc" gives the message, empties
    // Edit1 and puts the focus back there.
    tecla(Qt::Key_Tab);
    EXPECT_EQ(dialogs->last(), QStringLiteral("A senha de confirmação não confere"));
    EXPECT_EQ(QApplication::focusWidget(), w("Edit1"));
    EXPECT_TRUE(texto("Edit1").isEmpty());

    // Going straight to "Gravar" with no confirmation refuses too.
    dialogs->clear();
    // DBEditSenha still holds "abc" while Edit1 is now empty, so saving has to repeat the
    // comparison and not rely on the one made on leaving the field.
    clica("BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("A senha de confirmação não confere")});
    EXPECT_EQ(QApplication::focusWidget(), w("Edit1"));
    // Only the administrator's row is there, so the refused save inserted nothing.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM USUARIO")).toInt(), 1);

    // Only the confirmation is typed again; the name and the password must have survived both
    // refusals for this save to work.
    digita("Edit1", QStringLiteral("abc"));
    clica("BtnGravar");
    EXPECT_EQ(dialogs->last(), QStringLiteral("Registro Atualizado com sucesso!!"));
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("abc"), coluna("SENHA", 2).toString()));
}

TEST_F(Usuarios, ANewUserNeedsAPassword)
{
    abre();
    // Two empty fields match each other, so it is the check for a missing password that has to
    // stop this save, not the confirmation.
    preencheNovo(QStringLiteral("ANA"), QString(), QString());
    clica("BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Senha não Informada !")});
    EXPECT_EQ(QApplication::focusWidget(), w("DBEditSenha"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM USUARIO")).toInt(), 1);

    // With one the user is saved.
    dialogs->clear();
    digita("DBEditSenha", QStringLiteral("abc"));
    digita("Edit1", QStringLiteral("abc"));
    clica("BtnGravar");
    // Comparing the whole list, not just the last text, also shows that no other dialog came up on
    // the way.
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Registro Atualizado com sucesso!!")});
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("abc"), coluna("SENHA", 2).toString()));
}

TEST_F(Usuarios, EditingNeverShowsTheStoredPasswordAndKeepsItWhenLeftEmpty)
{
    novoUsuario(2, QStringLiteral("ANA"), QStringLiteral("NÃO"));
    // Kept for a comparison of the stored text itself. That is stricter than verify(), since it
    // also fails if the column is written again with a different hash of the same password.
    const QString antes = coluna("SENHA", 2).toString();
    abre();
    clica("BtnUltimo");
    EXPECT_EQ(texto("DBEdit2"), QStringLiteral("ANA"));
    clica("BtnEditar");
    EXPECT_EQ(QApplication::focusWidget(), w("DBEditSenha"));
    // The edits are found by type and not by name, so a line edit added to the form later is
    // covered too.
    for (QLineEdit *e : form->findChildren<QLineEdit *>())
        EXPECT_FALSE(e->text().contains(QStringLiteral("pbkdf2"))) << e->objectName().toStdString();
    EXPECT_TRUE(texto("Edit1").isEmpty());

    digita("DBEdit2", QStringLiteral("ANA PAULA"));
    clica("BtnGravar");
    EXPECT_EQ(dialogs->last(), QStringLiteral("Registro Atualizado com sucesso!!"));
    EXPECT_EQ(coluna("NOME", 2).toString(), QStringLiteral("ANA PAULA"));
    EXPECT_EQ(coluna("SENHA", 2).toString(), antes);

    // Saving a new user puts the form back on the first row, so the test moves to user 2 again
    // instead of counting on still being there.
    clica("BtnUltimo");
    clica("BtnEditar");
    digita("DBEditSenha", QStringLiteral("nova"));
    digita("Edit1", QStringLiteral("nova"));
    clica("BtnGravar");
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("nova"), coluna("SENHA", 2).toString()));
    // The key cannot be typed over: grants hang on it.
    EXPECT_TRUE(form->DBEdit1->isReadOnly());
}

TEST_F(Usuarios, OnlyASessionUserWithContAcessoSimChangesIt)
{
    novoUsuario(2, QStringLiteral("BIA"), QStringLiteral("NÃO"));
    // Set before abre(), so the form opens on BIA's own row and takes the right to change
    // CONTACESSO from her "NÃO".
    sessao().EditCodUSU = QStringLiteral("2");
    sessao().EditNomeUSU = QStringLiteral("BIA");
    abre();
    EXPECT_EQ(texto("DBEdit2"), QStringLiteral("BIA"));
    EXPECT_EQ(form->contAcessoSessao(), QStringLiteral("NÃO"));

    preencheNovo(QStringLiteral("CAIO"), QStringLiteral("s"), QStringLiteral("s"));
    // Tab from the confirmation would enter DBComboBox1. For BIA the form shows the message
    // instead and passes the focus on to DBEdit5.
    tecla(Qt::Key_Tab);
    EXPECT_EQ(dialogs->last(),
              QStringLiteral("Usuário: BIA não tem permissão para acessar este campo [ACESSO PARAMETROS] !"));
    EXPECT_EQ(texto("DBComboBox1"), QStringLiteral("NÃO"));
    EXPECT_EQ(QApplication::focusWidget(), w("DBEdit5"));
    // Neither keys nor the mouse change it.
    form->DBComboBox1->setFocus(Qt::OtherFocusReason);
    // Sent straight to the combo box, wherever the focus is. The same key turns "NÃO" into "SIM"
    // for the administrator below, so an unchanged value here shows the block at work.
    Ui::key(form->DBComboBox1, Qt::Key_Up);
    EXPECT_EQ(texto("DBComboBox1"), QStringLiteral("NÃO"));
    clica("BtnGravar");
    // Code 3, because BIA already holds 2.
    EXPECT_EQ(coluna("CONTACESSO", 3).toString(), QStringLiteral("NÃO"));
    EXPECT_EQ(coluna("SUPERVISOR", 3).toString(), QStringLiteral("BIA"));

    // The administrator ("SIM") may.
    loginAdmin();
    // The form object stays the same while the session changes; showing it again makes it take up
    // the new session user's right.
    form->hide();
    form->show();
    EXPECT_EQ(form->contAcessoSessao(), QStringLiteral("SIM"));
    // The last row is CAIO, saved above with "NÃO", so the "SIM" read at the end can only come
    // from this edit.
    clica("BtnUltimo");
    clica("BtnEditar");
    form->DBComboBox1->setFocus(Qt::TabFocusReason);
    dialogs->clear();
    Ui::key(form->DBComboBox1, Qt::Key_Up);
    EXPECT_EQ(texto("DBComboBox1"), QStringLiteral("SIM"));
    EXPECT_TRUE(dialogs->texts().isEmpty());
    clica("BtnGravar");
    EXPECT_EQ(coluna("CONTACESSO", 3).toString(), QStringLiteral("SIM"));
}

TEST_F(Usuarios, DeletingAUserTakesItsGrantsAndTheCodeComesBackClean)
{
    novoUsuario(2, QStringLiteral("ANA"), QStringLiteral("NÃO"));
    // Gives user 2 grants before the form opens; without them the counts of zero after the
    // deletion would prove nothing.
    emUmaTransacao([](Transaction &tx) { return ::Acessos::AtualizaAcessos(tx, 2); });
    abre();
    clica("BtnUltimo");
    // The answer has to be set before the click, because the question is asked and answered while
    // the click is being handled.
    dialogs->answerNo();
    clica("BtnExcluir");
    EXPECT_EQ(dialogs->shown().back().title, QStringLiteral("Deseja Excluir"));
    EXPECT_EQ(dialogs->last(), QStringLiteral("Exlusão"));
    EXPECT_EQ(coluna("NOME", 2).toString(), QStringLiteral("ANA"));

    dialogs->answerYes();
    clica("BtnExcluir");
    EXPECT_FALSE(coluna("NOME", 2).isValid());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM USUARIO_TELA WHERE USU_CODUSUARIO = 2")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM USUARIO_BOTOES WHERE CODIGO_USUARIO = 2")).toInt(), 0);
    // User 1 keeps his button grants, so the deletion is limited to the removed user's code.
    EXPECT_GT(scalar(QStringLiteral("SELECT COUNT(*) FROM USUARIO_BOTOES WHERE CODIGO_USUARIO = 1")).toInt(), 0);

    preencheNovo(QStringLiteral("BRUNO"), QStringLiteral("b"), QStringLiteral("b"));
    // Code 2 is free again and goes to the next user. Any grant left behind under it would now
    // belong to BRUNO.
    EXPECT_EQ(texto("DBEdit1"), QStringLiteral("2"));
    clica("BtnGravar");
    EXPECT_EQ(coluna("NOME", 2).toString(), QStringLiteral("BRUNO"));
    // The permission check works on the session user, so BRUNO has to become that user first. The
    // message expected is the one for a missing record, with his name in it.
    sessao().EditCodUSU = QStringLiteral("2");
    sessao().EditNomeUSU = QStringLiteral("BRUNO");
    dialogs->clear();
    EXPECT_FALSE(VerificaPermissaoBotao(5, 2));
    EXPECT_EQ(dialogs->last(), mensagemSemRegistro(QStringLiteral("BRUNO")));
}

TEST_F(Usuarios, GrantEditorAndCatalogueCheckOpenOnTheRegistersUser)
{
    // "ANAMARIA" begins with "ANA" and has the lower code, so a search by partial name could stop
    // at user 2. The editor must open on code 3.
    novoUsuario(2, QStringLiteral("ANAMARIA"), QStringLiteral("NÃO"));
    novoUsuario(3, QStringLiteral("ANA"), QStringLiteral("NÃO"));
    emUmaTransacao([](Transaction &tx) { return ::Acessos::AtualizaAcessos(tx, 2); });
    abre();
    clica("BtnUltimo");
    EXPECT_EQ(texto("DBEdit2"), QStringLiteral("ANA"));

    // "Controle de Usuários": the grant editor, modal, on ANA.
    Ui::quandoModal(
        [](QWidget *d) {
            // The cast is unchecked, so the class name passed along with this handler must stay
            // that of the type used here.
            auto *editor = static_cast<TFrmControleUsuario *>(d);
            EXPECT_EQ(editor->usuarioAtual(), 3);
            EXPECT_EQ(Ui::text(d, QStringLiteral("DBText3")), QStringLiteral("ANA"));
            Ui::click(d, QStringLiteral("BitBtn3"));
            Ui::click(d, QStringLiteral("BitBtn4"));
        },
        "TFrmControleUsuario");
    // The handler is installed before this click because the editor is modal: the click returns
    // only once the handler has closed it.
    clica("BtnControleUsuarios");
    EXPECT_EQ(dialogs->last(), QStringLiteral("Acessos Atualizados com sucesso!!"));
    const int telas = scalar(QStringLiteral("SELECT COUNT(*) FROM TELA")).toInt();
    // User 3 had no grants before, so one row for each screen of the catalogue must come from the
    // editor.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM USUARIO_TELA WHERE USU_CODUSUARIO = 3")).toInt(), telas);

    // "Atualização de Telas": the catalogue check on ANA, after one of her
    // buttons went missing; ANAMARIA's grants stay as they are.
    exec(QStringLiteral("DELETE FROM USUARIO_BOTOES WHERE CODIGO_USUARIO = 3 AND CODTELA = 8 AND TAG_BOTAO = 9"));
    // The same button is taken from both users, so the result tells them apart: the check gives it
    // back to user 3 only.
    exec(QStringLiteral("DELETE FROM USUARIO_BOTOES WHERE CODIGO_USUARIO = 2 AND CODTELA = 8 AND TAG_BOTAO = 9"));
    QString log;
    Ui::quandoModal(
        [&log](QWidget *d) {
            EXPECT_EQ(Ui::text(d, QStringLiteral("DBText3")), QStringLiteral("ANA"));
            Ui::click(d, QStringLiteral("BitBtn1"));
            // Read after BitBtn1 has run the check and before BitBtn2 closes the window; the copy
            // in log is what the test compares afterwards.
            log = Ui::text(d, QStringLiteral("Memo1"));
            Ui::click(d, QStringLiteral("BitBtn2"));
        },
        "TFrmVerificaTela");
    clica("BtnVerificaTela");
    EXPECT_EQ(log, QStringLiteral("Cadastro de Usuários  Botão 9 TAG não esta cadastrada"));
    EXPECT_EQ(permissaoBotao(8, 9, QStringLiteral("3")), Permissao::Permitido);
    EXPECT_EQ(permissaoBotao(8, 9, QStringLiteral("2")), Permissao::SemRegistro);

    // Both need a saved user.
    clica("BtnNovo");
    // With an insert open, both buttons must refuse with the same message, hence the two copies
    // expected. No handler is installed, as no modal window should open.
    dialogs->clear();
    clica("BtnControleUsuarios");
    clica("BtnVerificaTela");
    EXPECT_EQ(dialogs->texts(), QStringList(2, Mensagens::GraveAntes));
}

TEST_F(Usuarios, PhotoIsLoadedFromABitmapFile)
{
    abre();
    const QString bmp = folder() + QStringLiteral("/foto.bmp");
    QImage imagem(8, 6, QImage::Format_RGB32);
    imagem.fill(Qt::red);
    ASSERT_TRUE(imagem.save(bmp, "BMP"));
    const QString ruim = folder() + QStringLiteral("/foto.txt");
    {
        // The inner block ends the life of this QFile, whose destructor closes it, so the text is
        // on disk before the form reads it.
        QFile f(ruim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("não é imagem");
    }
    QString escolhido = ruim;
    // The chooser holds escolhido by reference, so assigning bmp to it later changes the next
    // choice without installing another chooser.
    EscolhaArquivo::setEscolhedor([&](QWidget *, const QString &, const QString &) { return escolhido; });

    clica("BtnFoto");
    EXPECT_EQ(dialogs->last(), QStringLiteral("O arquivo %1 não é uma imagem que o sistema consiga ler.").arg(ruim));
    EXPECT_TRUE(coluna("FOTO", 1).isNull());

    escolhido = bmp;
    clica("BtnFoto");
    QFile f(bmp);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The column holds the file byte for byte, so the picture is stored as it was read and not
    // encoded again.
    EXPECT_EQ(coluna("FOTO", 1).toByteArray(), f.readAll());
    EXPECT_FALSE(form->DBImage1->pixmap().isNull());
    // The test clicked neither BtnEditar nor BtnGravar: the photo is saved on its own and the
    // register is back in browsing state.
    EXPECT_TRUE(form->TblUsuario().navegando());
    // The rest of the row is as it was.
    EXPECT_EQ(coluna("NOME", 1).toString(), TestDb::AdminName);
    EXPECT_TRUE(PasswordHash::verify(TestDb::AdminPassword, coluna("SENHA", 1).toString()));
}

TEST_F(Usuarios, ARowBeingTypedBlocksNavigationAndIsDroppedOnClose)
{
    abre();
    preencheNovo(QStringLiteral("ZE"), QString(), QString());
    dialogs->clear();
    clica("BtnPrimeiro");
    EXPECT_EQ(dialogs->last(), mensagemNavegacaoEmEdicao());
    // Closes the form with the insert still open. The row count then shows that ZE was dropped and
    // not saved.
    clica("BitBtn5");
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM USUARIO")).toInt(), 1);
    // The same form object is shown again, so state left over from the dropped insert would appear
    // here as an open edit, the wrong user or an extra grid row.
    form->show();
    EXPECT_TRUE(form->TblUsuario().navegando());
    EXPECT_EQ(texto("DBEdit2"), TestDb::AdminName);
    EXPECT_EQ(form->DBGrid2->model()->rowCount(), 1);
}

} // namespace
