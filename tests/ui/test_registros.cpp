// The record routines on their own: lock/unlock, save and delete with their
// generic messages, the search routine.
#include "support/Modal.h"
#include "support/TestDb.h"
#include "support/Ui.h"

#include "core/DataModule.h"
#include "core/RotinasRegistro.h"
#include "core/Sessao.h"
#include "ui/register/TabelaDados.h"
#include "ui/search/TFrmPesquisa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Runs the record routines against a scratch table with a code and a name, bound to two line edits
// through TabelaDados. Values travel from the edits through the table object into the database on
// saving, and back into the edits when the current record changes. Tests that insert rows directly
// with exec() must call abre() before the table object can show them. Questions and messages are
// read from the recorded dialogs, while modal searches are driven by a handler armed before the
// call.
class Registros : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loginAdmin();
        // A fatal failure here leaves SetUp() at once; the test body is then skipped but
        // TearDown() still runs, where resetting the empty tabela does no harm.
        QSqlQuery q(db());
        ASSERT_TRUE(q.exec("CREATE TABLE TESTE_REG (CODIGO INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40))"))
            << q.lastError().text().toStdString();
        form.setLayout(new QVBoxLayout);
        // The form is the parent and owns both edits, so nothing deletes them by hand.
        codigo = new QLineEdit(&form);
        nome = new QLineEdit(&form);
        tabela = std::make_unique<TabelaDados>("TESTE_REG", "CODIGO");
        tabela->vincula("CODIGO", codigo, "Código");
        tabela->vincula("NOME", nome, "Nome");
    }
    void TearDown() override
    {
        // The table object goes while its database and the edits bound to it still exist.
        tabela.reset();
        delete FrmPesquisa(); // its last result belongs to this test's database
        DbTest::TearDown();
    }
    // Counts in the database itself, so the result does not depend on what tabela has loaded.
    int linhas() { return scalar("SELECT COUNT(*) FROM TESTE_REG").toInt(); }

    QWidget form;
    QLineEdit *codigo;
    QLineEdit *nome;
    std::unique_ptr<TabelaDados> tabela;
};

TEST_F(Registros, SaveRoutineWithItsMessages)
{
    ASSERT_TRUE(tabela->abre());
    // Opening an empty table succeeds but gives no current record, so saving is refused with a
    // message.
    EXPECT_FALSE(GravaRegistro(*tabela));
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Tabela Não possui Registro!")});

    dialogs->clear();
    // The next code is one above the highest: 1 for an empty table, and 2 further down once record
    // 1 is saved.
    ASSERT_EQ(ProximoCodigoMax("TESTE_REG", "CODIGO"), QVariant(1));
    ASSERT_TRUE(tabela->insere(1));
    EXPECT_EQ(codigo->text(), QStringLiteral("1"));
    // The name is set only in the edit; finding it in the database afterwards shows that saving
    // reads the bound fields.
    nome->setText("PRIMEIRO");
    EXPECT_TRUE(GravaRegistro(*tabela));
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Registro Atualizado com Sucesso!")});
    EXPECT_TRUE(tabela->navegando());
    EXPECT_EQ(scalar("SELECT NOME FROM TESTE_REG WHERE CODIGO = 1").toString(), QStringLiteral("PRIMEIRO"));
    EXPECT_EQ(ProximoCodigoMax("TESTE_REG", "CODIGO"), QVariant(2));

    // Program names only: anything else never reaches the database.
    QString erro;
    // A table name cannot be a bound value in SQL, so it has to be checked as text. Failure comes
    // back as an invalid QVariant, with the reason in erro.
    EXPECT_FALSE(ProximoCodigoMax("TESTE_REG; DROP TABLE X", "CODIGO", &erro).isValid());
    EXPECT_FALSE(erro.isEmpty());
}

TEST_F(Registros, DeleteRoutineAsksFirst)
{
    ASSERT_TRUE(tabela->abre());
    EXPECT_FALSE(ExcluiRegistro(*tabela)); // empty: asks nothing
    EXPECT_TRUE(dialogs->shown().empty());

    exec("INSERT INTO TESTE_REG VALUES (1, 'A')");
    exec("INSERT INTO TESTE_REG VALUES (2, 'B')");
    // Reopened because the two rows were inserted behind the table object's back.
    ASSERT_TRUE(tabela->abre());
    // The answer is set beforehand, since the routine asks and waits for it within the call.
    dialogs->answerNo();
    EXPECT_FALSE(ExcluiRegistro(*tabela));
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->shown()[0].text, QStringLiteral("Deseja Deletar este Registro?"));
    EXPECT_EQ(dialogs->shown()[0].title, QStringLiteral("Deleção de Registros"));
    EXPECT_EQ(linhas(), 2);

    dialogs->clear();
    dialogs->answerYes();
    EXPECT_TRUE(ExcluiRegistro(*tabela));
    // Read with last() because the question was shown before this message.
    EXPECT_EQ(dialogs->last(), QStringLiteral("Registro eliminado com Sucesso!"));
    EXPECT_EQ(linhas(), 1);
    // Record 1 was current and is gone, so the edits move on to the remaining record, 2.
    EXPECT_EQ(codigo->text(), QStringLiteral("2"));
}

TEST_F(Registros, LockAndUnlockTouchOnlyEditsDataCombosAndGrids)
{
    QWidget tela;
    auto *edit = new QLineEdit(&tela);
    auto *memo = new QPlainTextEdit(&tela);
    auto *data = new QDateEdit(&tela);
    auto *comboSimples = new QComboBox(&tela);
    auto *comboEditavel = new QComboBox(&tela);
    // An editable combo holds a QLineEdit of its own. A search for edits by type would meet it
    // too, so it is checked separately below.
    comboEditavel->setEditable(true);
    auto *comboDados = new QComboBox(&tela);
    Controles::setDeDados(comboDados);
    auto *marca = new QCheckBox(&tela);
    auto *botao = new QPushButton(&tela);
    auto *grade = new QTableView(&tela);
    // The query model is what sets this grid apart from gradeSimples, which has no model and is
    // left alone. setModel() does not take ownership, hence the parent.
    grade->setModel(new QSqlQueryModel(grade));
    auto *gradeSimples = new QTableView(&tela);

    BloqueiaCampos(&tela);
    for (QWidget *w : std::initializer_list<QWidget *>{edit, memo, data, comboDados})
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    // Grids work the other way round from fields: usable while the fields are locked, and disabled
    // once they are released for editing.
    EXPECT_TRUE(grade->isEnabled());
    for (QWidget *w : std::initializer_list<QWidget *>{comboSimples, comboEditavel, comboEditavel->lineEdit(),
                                                       marca, botao, gradeSimples})
        EXPECT_TRUE(w->isEnabled()) << w->metaObject()->className();

    LiberaCampos(&tela);
    for (QWidget *w : std::initializer_list<QWidget *>{edit, memo, data, comboDados})
        EXPECT_TRUE(w->isEnabled());
    EXPECT_FALSE(grade->isEnabled());

    // Left alone when the form says so.
    Controles::setBloqueavel(edit, false);
    // The edit was enabled by LiberaCampos() above, so staying enabled shows that this lock
    // skipped it.
    BloqueiaCampos(&tela);
    EXPECT_TRUE(edit->isEnabled());
}

TEST_F(Registros, SearchRoutineReturnsTheChosenKeyOrNothing)
{
    exec("INSERT INTO TESTE_REG VALUES (1, 'ANA')");
    exec("INSERT INTO TESTE_REG VALUES (7, 'JOSÉ DA SILVA')");
    ASSERT_TRUE(tabela->abre());

    // Armed first because PesquisaRegistro() blocks in its dialog. Choosing "Código" makes the
    // typed 7 match the code instead of the name.
    Ui::quandoModal([](QWidget *dlg) {
        Ui::find<QComboBox>(dlg, "CboChave")->setCurrentText("Código");
        Ui::type(dlg, "EdtNome", "7");
        Ui::click(dlg, "BotPesquisa");
        Ui::click(dlg, "BotOk");
    });
    EXPECT_EQ(PesquisaRegistro("CODIGO", "NOME", *tabela), QStringLiteral("7"));
    // The routine returns the key and also moves the table to that record, which the bound edit
    // shows.
    EXPECT_EQ(nome->text(), QStringLiteral("JOSÉ DA SILVA"));

    // OK on an empty result: nothing, silently; the table stays.
    Ui::quandoModal([](QWidget *dlg) {
        Ui::type(dlg, "EdtNome", "NINGUEM");
        Ui::click(dlg, "BotPesquisa");
        Ui::click(dlg, "BotOk");
    });
    EXPECT_EQ(PesquisaRegistro("CODIGO", "NOME", *tabela), QString());
    EXPECT_EQ(codigo->text(), QStringLiteral("7"));

    // OK without searching, and Cancel.
    Ui::quandoModal([](QWidget *dlg) { Ui::click(dlg, "BotOk"); });
    EXPECT_EQ(PesquisaRegistro("CODIGO", "NOME", *tabela), QString());
    Ui::quandoModal([](QWidget *dlg) {
        Ui::type(dlg, "EdtNome", "ANA");
        Ui::click(dlg, "BotPesquisa");
        Ui::click(dlg, "BotCancelar");
    });
    // The table does hold an ANA, yet Cancel drops whatever was found: the result is empty and
    // record 7 stays current.
    EXPECT_EQ(PesquisaRegistro("CODIGO", "NOME", *tabela), QString());
    EXPECT_EQ(codigo->text(), QStringLiteral("7"));
    EXPECT_TRUE(dialogs->texts().isEmpty());
}

} // namespace
