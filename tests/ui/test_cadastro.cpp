// The register pattern, driven through the window as a user would: a small
// register over a scratch table, declared the way every register is.
#include "support/Modal.h"
#include "support/TestDb.h"
#include "support/Ui.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/ModeloTabela.h"
#include "core/Permissoes.h"
#include "core/Sessao.h"
#include "ui/register/TFrmCadastroBase.h"
#include "ui/search/TFrmPesquisa.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTableView>

namespace {

// The tests compare these texts whole with what the boxes said, so they must match the program's
// messages character by character, spelling included.
const QString GraveAntes = QStringLiteral("Grave primeiro, não pode usar esta função no modo de Edição ou Insersão!!");
const QString Gravado = QStringLiteral("Registro atualizado com sucesso!!");
const QString NaoNavega = QStringLiteral("\"Cancele\" ou \"Grave\" as alterações antes de Navegar!!");

// A register with one field of each kind the tests need, over the scratch table that the fixture
// creates. The key map and the panel position are parameters so that the variants can be tested
// with the same fields. Screen number 24 is the one the permission test grants and denies.
class TFrmTeste : public TFrmCadastroBase {
public:
    explicit TFrmTeste(Teclas teclas = Teclas::Simples, Painel painel = Painel::Inferior)
        : TFrmCadastroBase({.tabela = "TESTE_CAD",
                            .chave = "CODIGO",
                            .tela = 24,
                            .titulo = "Cadastro de Teste",
                            .tituloListagem = "Relatório do Cadastro de TESTE",
                            .teclas = teclas,
                            .painel = painel,
                            .rotuloLocalizar = painel == Painel::Direita ? "&Consultar" : "&Localizar",
                            .paresPorLinha = 2},
                           nullptr)
    {
        // The code is read-only because the register supplies it; after "&Novo" the focus goes to
        // DBEdit2 instead.
        campo("CODIGO", "DBEdit1", "Código").somenteLeitura().amarelo().largura(8);
        campo("NOME", "DBEdit2", "Nome").maiusculas().amarelo().nome().obrigatorio("Informe o Nome!");
        // Two decimals affect how a saved value is shown: 1234.5 comes back as "1.234,50".
        campo("VALOR", "DBEdit3", "Valor").decimais(2);
        campo("NASCIMENTO", "DBEdit4", "Nascimento").mascara(Form::Mascara::Data, false);
        campoLista("TIPO", "DBComboTipo", "Tipo", {"A", "B"});
        campoConsulta("CODEMPRESA", "DBLookupEmpresa", "Empresa", "EMPRESA", "CODEMPRESA", "NOME1");
        // The box stores one of two words in a text column, "SIM" when ticked and "NAO" when not.
        campoMarca("ATIVO", "DBCheckAtivo", "Ativo", "SIM", "NAO");
        grade({{"CODIGO", "Código"}, {"NOME", "Nome"}, {"VALOR", "Valor"}});
        // Comes after the last declaration, as in the other registers of these tests.
        monta();
    }
    // Code that antesDeExcluir() refuses to delete. The tests use no negative codes, so -1 refuses
    // none of their rows.
    int recusaExcluirCodigo = -1;
    bool recusaGravar = false;

protected:
    // Values put into a new row before the user types. The first test never touches these two
    // fields and still reads 1 and "SIM" back from the table.
    void novoRegistro() override
    {
        tabela().setValor("ATIVO", "SIM");
        tabela().setValor("CODEMPRESA", 1);
    }
    // Refuses without a message, so a test can tell this hook from the register's own checks,
    // which do show one.
    bool antesDeGravar() override { return !recusaGravar; }
    // A refusal must explain itself: the hook shows its own box and then returns false, and the
    // register adds nothing to it.
    bool antesDeExcluir() override
    {
        if (tabela().valor("CODIGO").toInt() == recusaExcluirCodigo) {
            Dialogs::show("Registro não pode ser excluido");
            return false;
        }
        return true;
    }
};

// Fields on two pages, declared through the page grids.
class TFrmTestePaginas : public TFrmCadastroBase {
public:
    TFrmTestePaginas()
        : TFrmCadastroBase({.tabela = "TESTE_CAD", .chave = "CODIGO", .tela = 24, .titulo = "Páginas"}, nullptr)
    {
        // usaCampos() redirects the campo() calls that follow it to the given grid, so the order
        // of the lines decides the page: CODIGO and NOME go to the first one, VALOR and ATIVO to
        // the second.
        QTabWidget *paginas = Form::paginas("PageControl1", this);
        Form::Campos dados(Form::pagina(paginas, "TabSheet1", "Dados"));
        usaCampos(&dados);
        campo("CODIGO", "DBEdit1", "Código").somenteLeitura();
        campo("NOME", "DBEdit2", "Nome").maiusculas().obrigatorio("Informe o Nome!");
        Form::Campos outros(Form::pagina(paginas, "TabSheet2", "Outros"), 2);
        usaCampos(&outros);
        campo("VALOR", "DBEdit3", "Valor");
        campoMarca("ATIVO", "DBCheckAtivo", "Ativo", "SIM", "NAO");
        monta(paginas);
    }
};

// Adds a scratch table, a logged-in administrator and the form under test to the database fixture.
// `form` may be replaced during a test, which is how a test reopens the register on rows that were
// changed behind it.
class Cadastro : public DbTest {
protected:
    void SetUp() override
    {
        // Must come first: it connects DM, which db() needs, and it resets the session, which
        // would undo loginAdmin().
        DbTest::SetUp();
        loginAdmin();
        QSqlQuery q(db());
        // The CHECK on VALOR gives the tests a number that the field accepts and the database
        // refuses, such as 2000000. The primary key does the same for a code that is already
        // taken.
        ASSERT_TRUE(q.exec("CREATE TABLE TESTE_CAD (CODIGO INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40), "
                           "VALOR DOUBLE PRECISION CHECK (VALOR IS NULL OR VALOR < 1000000), NASCIMENTO DATE, "
                           "TIPO VARCHAR(1), CODEMPRESA INTEGER, ATIVO VARCHAR(3))"))
            << q.lastError().text().toStdString();
    }
    void TearDown() override
    {
        // The form goes before the base TearDown(), which deletes the data module the form works
        // on.
        form.reset();
        delete FrmPesquisa(); // its last result belongs to this test's database
        DbTest::TearDown();
    }
    // Writes straight to the table, past the form. Called before abre() it prepares rows; called
    // after, it plays another workstation. The columns it does not name stay null.
    void linha(int codigo, const QString &nome)
    {
        exec("INSERT INTO TESTE_CAD (CODIGO, NOME, ATIVO) VALUES (?, ?, 'NAO')", {codigo, nome});
    }
    TFrmTeste *abre(TFrmCadastroBase::Teclas teclas = TFrmCadastroBase::Teclas::Simples)
    {
        // The new form is built before the old one is destroyed, because the assignment releases
        // the old one last.
        form = std::make_unique<TFrmTeste>(teclas);
        form->show();
        QApplication::processEvents();
        return form.get();
    }
    QWidget *w(const QString &nome) { return Ui::findWidget(form.get(), nome); }
    // For forms a test keeps in a local variable instead of in `form`.
    static QWidget *w2(QWidget *f, const QString &nome) { return Ui::findWidget(f, nome); }
    QString texto(const QString &nome) { return Ui::text(form.get(), nome); }
    // Enabled states of Primeiro, Anterior, Próximo, Ultimo.
    std::vector<bool> navegacao()
    {
        return {form->BtnPrimeiro->isEnabled(), form->BtnAnterior->isEnabled(), form->BtnProximo->isEnabled(),
                form->BtnUltimo->isEnabled()};
    }
    // Keys go to the control that has the focus, as on a real keyboard, and to the form itself
    // when nothing has it. The form's function keys are therefore tested from inside a field too.
    void tecla(int k) { Ui::key(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(), k); }
    int linhas() { return scalar("SELECT COUNT(*) FROM TESTE_CAD").toInt(); }

    std::unique_ptr<TFrmTeste> form;
};

// Follows one row from F9 to the stored values and back to the screen. It covers the values the
// register sets by itself, the ones typed, and the locked state the form returns to after the
// save.
TEST_F(Cadastro, NewRowIsTypedAndSavedWithTheMessageThenLocked)
{
    abre();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Cadastro de Teste"));
    EXPECT_FALSE(w("DBEdit2")->isEnabled()); // shown locked
    EXPECT_TRUE(form->DBGrid1->isEnabled());

    // An empty table gives code 1. From here the fields are open and the grid is closed, until the
    // row is saved or cancelled.
    tecla(Qt::Key_F9); // "&Novo"
    EXPECT_EQ(texto("DBEdit1"), QStringLiteral("1")); // empty table
    EXPECT_TRUE(w("DBEdit2")->isEnabled());
    EXPECT_FALSE(form->DBGrid1->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w("DBEdit2"));

    // The field turns letters into capitals while they are typed, accented ones included, and the
    // apostrophe must reach the table unharmed.
    Ui::type(form.get(), "DBEdit2", QStringLiteral("joão d'avila"));
    EXPECT_EQ(texto("DBEdit2"), QStringLiteral("JOÃO D'AVILA"));
    // Brazilian notation: the dot groups thousands and the comma starts the decimals, so this is
    // 1234.5.
    Ui::type(form.get(), "DBEdit3", QStringLiteral("1.234,5"));
    // Only digits are typed, since the mask supplies the separators. The day comes first, so
    // 01022026 is 1 February 2026.
    Ui::type(form.get(), "DBEdit4", QStringLiteral("01022026"));
    // The list is "A", "B", so index 1 stores "B".
    Ui::find<QComboBox>(form.get(), "DBComboTipo")->setCurrentIndex(1);
    tecla(Qt::Key_F12); // "&Gravar"

    EXPECT_EQ(dialogs->texts(), QStringList{Gravado});
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec("SELECT CODIGO, NOME, VALOR, NASCIMENTO, TIPO, CODEMPRESA, ATIVO FROM TESTE_CAD"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("JOÃO D'AVILA"));
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 1234.5);
    EXPECT_EQ(q.value(3).toDate(), QDate(2026, 2, 1));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("B"));
    EXPECT_EQ(q.value(5).toInt(), 1);
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("SIM"));
    // No second row: the save inserted the record once.
    EXPECT_FALSE(q.next());

    EXPECT_FALSE(w("DBEdit2")->isEnabled());
    EXPECT_TRUE(form->DBGrid1->isEnabled());
    // With the focus back on "&Novo" the next record can be started from the keyboard.
    EXPECT_EQ(QApplication::focusWidget(), form->BtnNovo);
    EXPECT_EQ(texto("DBEdit3"), QStringLiteral("1.234,50"));
    // The row stores company code 1, and the lookup shows the NOME1 of that company.
    EXPECT_EQ(Ui::find<QComboBox>(form.get(), "DBLookupEmpresa")->currentText(), QStringLiteral("EMPRESA"));
    EXPECT_TRUE(Ui::find<QCheckBox>(form.get(), "DBCheckAtivo")->isChecked());
    EXPECT_EQ(form->DBGrid1->model()->rowCount(), 1);
}

TEST_F(Cadastro, NewKeyIsTheLargestPlusOneReadWhenNewIsPressed)
{
    // The gap between 5 and 41 tells the rules apart: a count plus one would give 3 and the first
    // free code 1, but the largest plus one gives 42.
    linha(5, "A");
    linha(41, "B");
    abre();
    Ui::click(form.get(), "BtnNovo");
    EXPECT_EQ(texto("DBEdit1"), QStringLiteral("42"));
    Ui::click(form.get(), "BtnCancelar");
    // Cancelling wrote nothing, so the code 42 that was offered is not used up.
    EXPECT_EQ(linhas(), 2);

    linha(60, "C"); // another workstation, while the form is open
    Ui::click(form.get(), "BtnNovo");
    // The open form has not read row 60, so 61 can only come from asking the database again at the
    // click.
    EXPECT_EQ(texto("DBEdit1"), QStringLiteral("61"));
}

// Walks three rows to both ends and checks code, button states and grid row after each step, then
// repeats two steps on an empty table.
TEST_F(Cadastro, NavigationButtonStatesAtTheEndsAndOnAnEmptyTable)
{
    linha(1, "A");
    linha(2, "B");
    linha(3, "C");
    abre();
    struct Passo {
        const char *botao;
        const char *codigo;
        std::vector<bool> estados;
    };
    // Each step starts where the previous one ended. At the last row "Próximo" and "Ultimo" go
    // off, at the first row "Primeiro" and "Anterior" do, and in the middle all four are on.
    const std::vector<Passo> passos{
        {"BtnUltimo", "3", {true, true, false, false}},
        {"BtnAnterior", "2", {true, true, true, true}},
        {"BtnAnterior", "1", {false, false, true, true}},
        {"BtnProximo", "2", {true, true, true, true}},
        {"BtnProximo", "3", {true, true, false, false}},
        {"BtnPrimeiro", "1", {false, false, true, true}},
    };
    for (const Passo &p : passos) {
        SCOPED_TRACE(p.botao);
        form->findChild<QPushButton *>(p.botao)->click(); // also when disabled: the state table decides
        EXPECT_EQ(texto("DBEdit1"), QString::fromLatin1(p.codigo));
        EXPECT_EQ(navegacao(), p.estados);
        // The codes are 1 to 3 in grid order, so the zero-based grid row is the code minus one.
        EXPECT_EQ(form->DBGrid1->currentIndex().row(), QString::fromLatin1(p.codigo).toInt() - 1);
    }
    EXPECT_EQ(form->BtnProximo->toolTip(), QStringLiteral("Próximo"));
    EXPECT_TRUE(dialogs->texts().isEmpty());

    exec("DELETE FROM TESTE_CAD");
    // A new form is built because the old one still holds the rows read before the delete.
    form = std::make_unique<TFrmTeste>();
    form->show();
    EXPECT_EQ(texto("DBEdit1"), QString());
    // With no rows the buttons still follow the direction of the last press: "Próximo" leaves them
    // as at the last row, and "Anterior" as at the first.
    for (const Passo &p : std::vector<Passo>{{"BtnProximo", "", {true, true, false, false}},
                                             {"BtnAnterior", "", {false, false, true, true}}}) {
        form->findChild<QPushButton *>(p.botao)->click();
        EXPECT_EQ(texto("DBEdit1"), QString());
        EXPECT_EQ(navegacao(), p.estados);
    }
}

// While a row is being edited, the buttons that would leave it answer with a message and change
// nothing. Navigation has its own text, different from that of the record commands.
TEST_F(Cadastro, NavigationAndRecordCommandsAreRefusedWhileEditing)
{
    linha(1, "A");
    linha(2, "B");
    abre();
    Ui::click(form.get(), "BtnEditar");
    // Ui::click() reports a disabled button as a failure, so this also checks that "Próximo" stays
    // enabled during an edit and refuses with a message.
    Ui::click(form.get(), "BtnProximo");
    EXPECT_EQ(dialogs->last(), NaoNavega);
    EXPECT_EQ(texto("DBEdit1"), QStringLiteral("1"));

    dialogs->clear();
    for (const char *b : {"BtnExcluir", "BtnLocalizar", "BtnImprimir", "BtnNovo"})
        form->findChild<QPushButton *>(b)->click();
    // Four buttons give the same text four times, with no confirmation question from "BtnExcluir"
    // before it.
    EXPECT_EQ(dialogs->texts(), QStringList(4, GraveAntes));
    EXPECT_EQ(linhas(), 2);

    // Once the edit is cancelled, the same button moves from row 1 to row 2 without a message.
    tecla(Qt::Key_F11); // "&Cancelar"
    dialogs->clear();
    Ui::click(form.get(), "BtnProximo");
    EXPECT_TRUE(dialogs->texts().isEmpty());
    EXPECT_EQ(texto("DBEdit1"), QStringLiteral("2"));
}

// Cancels once with the button and once with F11, first a row that was never saved and then a
// change to a stored one.
TEST_F(Cadastro, CancelBacksOutOfAnInsertAndOfAnEdit)
{
    linha(1, "ANTES");
    abre();
    Ui::click(form.get(), "BtnNovo");
    Ui::type(form.get(), "DBEdit2", "NOVO");
    Ui::click(form.get(), "BtnCancelar");
    // The new row existed only in the form: the table still has one row, the grid has dropped the
    // extra line, and the old record is shown and locked again.
    EXPECT_EQ(linhas(), 1);
    EXPECT_EQ(texto("DBEdit1"), QStringLiteral("1"));
    EXPECT_EQ(texto("DBEdit2"), QStringLiteral("ANTES"));
    EXPECT_FALSE(w("DBEdit2")->isEnabled());
    EXPECT_EQ(form->DBGrid1->model()->rowCount(), 1);

    tecla(Qt::Key_F10); // "E&ditar"
    Ui::type(form.get(), "DBEdit2", "DEPOIS");
    tecla(Qt::Key_F11);
    EXPECT_EQ(texto("DBEdit2"), QStringLiteral("ANTES"));
    // The screen alone is not enough: the table is read too, to show that "DEPOIS" was never
    // written.
    EXPECT_EQ(scalar("SELECT NOME FROM TESTE_CAD").toString(), QStringLiteral("ANTES"));
    // Cancelling asks for no confirmation, even with typed text at stake.
    EXPECT_TRUE(dialogs->texts().isEmpty());
}

TEST_F(Cadastro, CancellingANewRowGoesBackToTheRowShownBefore)
{
    linha(1, "A");
    linha(2, "B");
    linha(3, "C");
    abre();
    // The middle row is chosen on purpose: falling back to the first or the last row after the
    // cancel would show 1 or 3 instead of 2.
    Ui::click(form.get(), "BtnProximo");
    Ui::click(form.get(), "BtnNovo");
    EXPECT_EQ(texto("DBEdit1"), QStringLiteral("4"));
    Ui::click(form.get(), "BtnCancelar");
    EXPECT_EQ(texto("DBEdit1"), QStringLiteral("2"));
    EXPECT_EQ(form->DBGrid1->currentIndex().row(), 1);
    EXPECT_EQ(form->DBGrid1->model()->rowCount(), 3);
    EXPECT_EQ(linhas(), 3);
}

// Changes the last of two rows, so an update that lost its key would show up in row 1.
TEST_F(Cadastro, EditSavesTheChangedRow)
{
    linha(1, "A");
    linha(2, "B");
    abre();
    Ui::click(form.get(), "BtnUltimo");
    Ui::click(form.get(), "BtnEditar");
    Ui::type(form.get(), "DBEdit2", "BETA");
    Ui::type(form.get(), "DBEdit3", "7");
    Ui::click(form.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{Gravado});
    EXPECT_EQ(scalar("SELECT NOME FROM TESTE_CAD WHERE CODIGO = 2").toString(), QStringLiteral("BETA"));
    EXPECT_DOUBLE_EQ(scalar("SELECT VALOR FROM TESTE_CAD WHERE CODIGO = 2").toDouble(), 7.0);
    EXPECT_EQ(scalar("SELECT NOME FROM TESTE_CAD WHERE CODIGO = 1").toString(), QStringLiteral("A"));
    EXPECT_EQ(texto("DBEdit1"), QStringLiteral("2")); // stays on the saved row
}

// "&Gravar" works without "E&ditar" before it: it saves the row on the screen as it stands. On an
// empty table there is no such row, and both commands say so and leave the fields locked.
TEST_F(Cadastro, SaveWithoutEditingSavesTheCurrentRowAndAnEmptyTableHasNone)
{
    abre();
    Ui::click(form.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Tabela Não possui Registro!")});
    dialogs->clear();
    Ui::click(form.get(), "BtnEditar");
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Tabela Não possui Registro!")});
    EXPECT_FALSE(w("DBEdit2")->isEnabled());

    // The row goes in behind the form, so a new form is opened to read it.
    linha(1, "A");
    form = std::make_unique<TFrmTeste>();
    form->show();
    dialogs->clear();
    Ui::click(form.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{Gravado});
    // The save rewrote the current row and did not insert a second one.
    EXPECT_EQ(linhas(), 1);
    EXPECT_EQ(scalar("SELECT NOME FROM TESTE_CAD").toString(), QStringLiteral("A"));
}

// Goes through the three ways a deletion can end: refused by the user, confirmed, and stopped by
// the register's own hook before the user is asked.
TEST_F(Cadastro, DeleteOnlyAfterConfirmation)
{
    linha(1, "A");
    linha(2, "B");
    linha(3, "C");
    abre();
    Ui::click(form.get(), "BtnProximo");
    // The answer is queued before the click because the question is asked and answered while the
    // click is being handled.
    dialogs->answerNo();
    Ui::click(form.get(), "BtnExcluir");
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->shown()[0].kind, Dialogs::Kind::Question);
    EXPECT_EQ(dialogs->shown()[0].text, QStringLiteral("Deseja Excluir Este Registro?"));
    EXPECT_EQ(dialogs->shown()[0].title, QStringLiteral("Exclusão de Registros..."));
    EXPECT_EQ(linhas(), 3);

    dialogs->answerYes();
    Ui::click(form.get(), "BtnExcluir");
    EXPECT_EQ(linhas(), 2);
    EXPECT_FALSE(scalar("SELECT COUNT(*) FROM TESTE_CAD WHERE CODIGO = 2").toInt());
    // After row 2 is gone the register shows the row that followed it, not the first one.
    EXPECT_EQ(texto("DBEdit1"), QStringLiteral("3"));
    EXPECT_FALSE(w("DBEdit2")->isEnabled());
    EXPECT_EQ(form->DBGrid1->model()->rowCount(), 2);

    // The register's own check comes first.
    form->recusaExcluirCodigo = 3;
    // No answer is queued this time: had the question come before the hook, ScriptedDialogs would
    // have reported it as unexpected.
    dialogs->clear();
    Ui::click(form.get(), "BtnExcluir");
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Registro não pode ser excluido")});
    EXPECT_EQ(linhas(), 2);
}

// Checks that a save stops at the field that cannot be accepted, names the reason and moves the
// focus there, while the row stays open for correction.
TEST_F(Cadastro, RequiredFieldsAndValuesThatDoNotFitStopTheSave)
{
    abre();
    Ui::click(form.get(), "BtnNovo");
    // What is typed into name, value and date, the message expected, and the field that must get
    // the focus.
    struct Caso {
        const char *nome, *valor, *data;
        QString mensagem;
        const char *foco;
    };
    // In each case the fields before the faulty one are acceptable or left empty, so the message
    // can come from one field only. The third date fills the mask completely, yet February has no
    // day 31.
    const std::vector<Caso> casos{
        {"", "", "", QStringLiteral("Informe o Nome!"), "DBEdit2"},
        {"X", "abc", "", QStringLiteral("abc NÃO é um número válido."), "DBEdit3"},
        {"X", "1", "31022026", QStringLiteral("31/02/2026 NÃO é data válida."), "DBEdit4"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        // The same insert stays open through all the cases, so the three fields are retyped each
        // time and nothing is left over from the case before.
        Ui::type(form.get(), "DBEdit2", c.nome);
        Ui::type(form.get(), "DBEdit3", c.valor);
        Ui::type(form.get(), "DBEdit4", c.data);
        dialogs->clear();
        Ui::click(form.get(), "BtnGravar");
        EXPECT_EQ(dialogs->texts(), QStringList{c.mensagem});
        EXPECT_EQ(QApplication::focusWidget(), w(c.foco));
        EXPECT_EQ(linhas(), 0);
        EXPECT_TRUE(w("DBEdit2")->isEnabled()); // still inserting
    }
    // With name "X", value 1 and no date the row has nothing left to object to, so the hook alone
    // stops this save.
    form->recusaGravar = true;
    Ui::type(form.get(), "DBEdit4", "");
    dialogs->clear();
    Ui::click(form.get(), "BtnGravar");
    EXPECT_TRUE(dialogs->texts().isEmpty());
    EXPECT_EQ(linhas(), 0);
    form->recusaGravar = false;
    // The same row, untouched, is saved as soon as the hook agrees: a refusal does not end the
    // insert.
    Ui::click(form.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{Gravado});
    EXPECT_EQ(linhas(), 1);
}

// An error that comes from the database and not from a field must leave the form as it was, with
// the typed text still there to correct.
TEST_F(Cadastro, DatabaseRefusalKeepsTheRowBeingEdited)
{
    abre();
    Ui::click(form.get(), "BtnNovo");
    Ui::type(form.get(), "DBEdit2", "NEGATIVO");
    // A number the field takes and the table's check refuses.
    Ui::type(form.get(), "DBEdit3", "2000000");
    Ui::click(form.get(), "BtnGravar");
    ASSERT_EQ(dialogs->shown().size(), 1u);
    // The kind sets this refusal apart from the warning about a code already taken.
    EXPECT_EQ(dialogs->shown()[0].kind, Dialogs::Kind::Error);
    EXPECT_EQ(linhas(), 0);
    EXPECT_TRUE(w("DBEdit2")->isEnabled());
    EXPECT_EQ(texto("DBEdit2"), QStringLiteral("NEGATIVO"));

    dialogs->clear();
    // Correcting the one value is enough: the insert is still the same one and keeps its code 1.
    Ui::type(form.get(), "DBEdit3", "1");
    Ui::click(form.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{Gravado});
    EXPECT_EQ(scalar("SELECT NOME FROM TESTE_CAD WHERE CODIGO = 1").toString(), QStringLiteral("NEGATIVO"));
}

// A number bound to a DOUBLE PRECISION column takes what the column keeps
// and the shop can mean: "inf", "nan", "1e308", "-5" and "a2" are refused
// where typed (Enter and Tab) and by "&Gravar", and nothing is written.
TEST_F(Cadastro, ImpossibleNumbersInABoundFieldAreRefusedAndWriteNothing)
{
    abre();
    Ui::click(form.get(), "BtnNovo");
    Ui::type(form.get(), "DBEdit2", "NUMEROS");
    // What is typed and the message expected when the field is left. The limit quoted for 1e308 is
    // 90 followed by twelve zeros, which 2000000 in the test before is well under.
    const struct {
        const char *digitado;
        QString mensagem;
    } casos[] = {
        {"inf", "Valor: \"inf\" não é um número válido."},
        {"nan", "Valor: \"nan\" não é um número válido."},
        {"1e308", "Valor: \"1e308\" passa do limite de 90.000.000.000.000."},
        {"-5", "Valor: \"-5\" não pode ser negativo."},
        {"a2", "a2 NÃO é um número válido."}, // the binding's own refusal of text, at the save
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.digitado);
        Ui::type(form.get(), "DBEdit3", QString::fromLatin1(c.digitado));
        // "a2" is left out here because its refusal belongs to the save; the other four are
        // stopped on leaving the field, with Enter and with Tab alike.
        if (QString::fromLatin1(c.digitado) != QLatin1String("a2"))
            for (const Qt::Key tecla : {Qt::Key_Return, Qt::Key_Tab}) {
                dialogs->clear();
                Ui::key(w("DBEdit3"), tecla);
                EXPECT_EQ(dialogs->texts(), QStringList{c.mensagem});
                // The focus must stay: if it moved on, the user would have to find the way back to
                // the bad value.
                EXPECT_EQ(QApplication::focusWidget(), w("DBEdit3"));
            }
        // "&Gravar": refused with one message quoting it (text that is no
        // number at all is the binding's own refusal).
        dialogs->clear();
        Ui::click(form.get(), "BtnGravar");
        // Exactly one box: the check on leaving the field and the check on saving must not both
        // speak.
        ASSERT_EQ(dialogs->texts().size(), 1);
        EXPECT_TRUE(dialogs->last().contains(QString::fromLatin1(c.digitado))) << dialogs->last().toStdString();
        EXPECT_EQ(linhas(), 0);
        // The refused text is left in the field, neither cleared nor turned into some other
        // number.
        EXPECT_EQ(texto("DBEdit3"), QString::fromLatin1(c.digitado));
    }
    // After five refusals the insert is still usable, and a plain number goes through.
    Ui::type(form.get(), "DBEdit3", "5");
    dialogs->clear();
    Ui::click(form.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{Gravado});
    EXPECT_DOUBLE_EQ(scalar("SELECT VALOR FROM TESTE_CAD WHERE NOME = 'NUMEROS'").toDouble(), 5.0);
}

// Two workstations are offered the same code, and the other one saves first. The register must
// notice the taken key, move its row to the next free code and wait for a second save, so that the
// user sees the new number before it is stored.
TEST_F(Cadastro, KeyTakenFirstByAnotherWorkstationIsReportedAndNothingHalfWritten)
{
    abre();
    Ui::click(form.get(), "BtnNovo");
    ASSERT_EQ(texto("DBEdit1"), QStringLiteral("1"));
    Ui::type(form.get(), "DBEdit2", "MINHA");

    {
        QString erro;
        // A second connection to the same database file plays the other workstation. It has its
        // own name because Qt keeps connections by name.
        QSqlDatabase outra = TDM::openConnection("outra", mainPath(), &erro);
        ASSERT_TRUE(outra.isOpen()) << erro.toStdString();
        QSqlQuery q(outra);
        ASSERT_TRUE(q.exec("INSERT INTO TESTE_CAD (CODIGO, NOME) VALUES (1, 'DA OUTRA')"));
        outra.close();
    }
    // Runs after the block above has ended, because Qt wants no QSqlDatabase or QSqlQuery still
    // using a connection when it is removed.
    QSqlDatabase::removeDatabase("outra");

    Ui::click(form.get(), "BtnGravar");
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->shown()[0].kind, Dialogs::Kind::Warning);
    EXPECT_EQ(dialogs->last(), QStringLiteral("O código 1 já foi gravado por outra estação.\n"
                                              "O registro passou para o código 2. Confira e grave novamente."));
    // The failed save left no trace: the table has only the other station's row, while the form
    // holds the same text under code 2, the largest code plus one.
    EXPECT_EQ(linhas(), 1);
    EXPECT_EQ(scalar("SELECT NOME FROM TESTE_CAD WHERE CODIGO = 1").toString(), QStringLiteral("DA OUTRA"));
    EXPECT_EQ(texto("DBEdit1"), QStringLiteral("2"));
    EXPECT_EQ(texto("DBEdit2"), QStringLiteral("MINHA"));

    dialogs->clear();
    // A second press writes the row, this time under the code the user has been shown.
    Ui::click(form.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{Gravado});
    EXPECT_EQ(scalar("SELECT NOME FROM TESTE_CAD WHERE CODIGO = 2").toString(), QStringLiteral("MINHA"));

    // Committed: another workstation sees both rows.
    {
        QString erro;
        QSqlDatabase outra = TDM::openConnection("outra", mainPath(), &erro);
        QSqlQuery q(outra);
        ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM TESTE_CAD") && q.next());
        EXPECT_EQ(q.value(0).toInt(), 2);
        // The query is ended before its connection is closed.
        q.finish();
        outra.close();
    }
    QSqlDatabase::removeDatabase("outra");
}

// Logs in as a user who may open the screen but none of its buttons, then tries them by click and
// by key. Each attempt must give the refusal and no other message, which shows that the grant is
// asked before anything else.
TEST_F(Cadastro, EveryButtonAndKeyAsksItsGrantFirst)
{
    exec("INSERT INTO USUARIO (CODUSUARIO, NOME) VALUES (2, 'MARIA')");
    exec("INSERT INTO USUARIO_TELA (USU_TELA_CODIGO, USU_CODUSUARIO, CODTELA, DISPONIVEL) VALUES (900, 2, 24, 'SIM')");
    // Seven rows, numbered 901 to 907, deny tags 1 to 7. RightHandPanelVariant lists the button
    // behind each tag; tag 8, "BtnImprimir", gets no row.
    for (int tag = 1; tag <= 7; ++tag)
        exec("INSERT INTO USUARIO_BOTOES (CODBOTOES, CODTELA, COD_USUARIOTELA, TAG_BOTAO, DISPONIVEL, CODIGO_USUARIO) "
             "VALUES (?, 24, 900, ?, 'NAO', 2)",
             {900 + tag, tag});
    // The user is changed before the form is opened, so the register works with this user from the
    // start.
    sessao().EditCodUSU = "2";
    sessao().EditNomeUSU = "MARIA";
    linha(1, "A");
    linha(2, "B");
    abre();
    const QString negado = QStringLiteral("Usuário: MARIA sem permissão !");
    struct Caso {
        // Button to press and its function key in the default map; 0 means that the case is tried
        // with a click.
        const char *botao;
        int tecla;
    };
    for (const Caso &c : std::vector<Caso>{{"BtnProximo", 0},
                                           {"BtnNovo", Qt::Key_F9},
                                           {"BtnEditar", Qt::Key_F10},
                                           {"BtnCancelar", Qt::Key_F11},
                                           {"BtnGravar", Qt::Key_F12},
                                           {"BtnLocalizar", Qt::Key_F3},
                                           {"BtnExcluir", 0}}) {
        SCOPED_TRACE(c.botao);
        dialogs->clear();
        if (c.tecla)
            tecla(c.tecla);
        else
            form->findChild<QPushButton *>(c.botao)->click();
        // "BtnCancelar" and "BtnGravar" are refused in the same way although nothing is being
        // edited.
        EXPECT_EQ(dialogs->texts(), QStringList{negado});
    }
    // None of the attempts moved, unlocked or deleted anything.
    EXPECT_EQ(texto("DBEdit1"), QStringLiteral("1"));
    EXPECT_FALSE(w("DBEdit2")->isEnabled());
    EXPECT_EQ(linhas(), 2);

    // "&Imprimir" of the pattern asks nothing.
    int listagens = 0;
    // Replaces the listing with a counter, so the test sees that it was called once and what it
    // was given. The three columns are those declared with grade().
    form->setListagem([&](TFrmCadastroBase &f) {
        ++listagens;
        EXPECT_EQ(f.definicao().tituloListagem, QStringLiteral("Relatório do Cadastro de TESTE"));
        EXPECT_EQ(f.colunasGrade().size(), 3);
    });
    dialogs->clear();
    Ui::click(form.get(), "BtnImprimir");
    EXPECT_EQ(listagens, 1);
    EXPECT_TRUE(dialogs->texts().isEmpty());
}

// The same keys mean different things in different maps, so the test tries both a key that works
// and one that must not.
TEST_F(Cadastro, KeyMapsOfTheRegisterVariants)
{
    abre(TFrmCadastroBase::Teclas::F2F3F6);
    // F9 is "&Novo" in the default map; here the fields must stay locked.
    tecla(Qt::Key_F9); // not on this map
    EXPECT_FALSE(w("DBEdit2")->isEnabled());
    // In this map F6 starts a new row and F2 saves it.
    tecla(Qt::Key_F6);
    EXPECT_EQ(texto("DBEdit1"), QStringLiteral("1"));
    Ui::type(form.get(), "DBEdit2", "SEIS");
    tecla(Qt::Key_F2);
    EXPECT_EQ(dialogs->texts(), QStringList{Gravado});
    EXPECT_EQ(linhas(), 1);

    // This form replaces the first one. Here F12 starts a new row, although it saves in the
    // default map; F2 saves, and F9 closes the window.
    abre(TFrmCadastroBase::Teclas::F12F2F9);
    tecla(Qt::Key_F12);
    // Code 2, because the row "SEIS" was saved as 1 by the form before.
    EXPECT_EQ(texto("DBEdit1"), QStringLiteral("2"));
    Ui::type(form.get(), "DBEdit2", "DOZE");
    tecla(Qt::Key_F2);
    EXPECT_EQ(linhas(), 2);
    tecla(Qt::Key_F9);
    EXPECT_FALSE(form->isVisible());
}

// Enter works like Tab inside the record. Both Key_Return and the keypad's Key_Enter are tried,
// since Qt treats them as different keys.
TEST_F(Cadastro, EnterMovesToTheNextField)
{
    abre();
    Ui::click(form.get(), "BtnNovo");
    ASSERT_EQ(QApplication::focusWidget(), w("DBEdit2"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w("DBEdit3"));
    tecla(Qt::Key_Enter);
    EXPECT_EQ(QApplication::focusWidget(), w("DBEdit4"));
    // A masked field left empty or half typed does not hold the focus.
    Ui::type(form.get(), "DBEdit4", "01");
    tecla(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w("DBComboTipo"));
    // Goes back to the date and leaves it with Tab this time; the next field must be the same as
    // with Enter.
    w("DBEdit4")->setFocus();
    tecla(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w("DBComboTipo"));
    // Moving through the fields neither writes a row nor opens a box, although the required name
    // is still empty.
    EXPECT_EQ(linhas(), 0);
    EXPECT_TRUE(dialogs->texts().isEmpty());
}

// Hooks and pieces a register may add: a check run when a field is left and
// on save, a hint panel, its own button on the panel, a fixed filter.
class TFrmTesteVerifica : public TFrmCadastroBase {
public:
    TFrmTesteVerifica()
        : TFrmCadastroBase({.tabela = "TESTE_CAD", .chave = "CODIGO", .tela = 24, .titulo = "Verifica",
                            .filtro = "CODIGO <> 0"},
                           nullptr)
    {
        campo("CODIGO", "DBEdit1", "Código").somenteLeitura();
        // The check returns true to accept the field. When it returns false it has already shown
        // its own message, as the hooks of TFrmTeste do.
        campo("NOME", "DBEdit2", "Nome").mensagem("Informe o nome").verifica([this](bool) {
            if (textoCampo("NOME") != QLatin1String("X"))
                return true;
            Dialogs::show("Nome X não!");
            return false;
        });
        campo("VALOR", "DBEdit3", "Valor");
        // The hint panel is placed by the register itself, here in the same area as the fields. It
        // shows the text given with mensagem() while that field has the focus.
        areaRegistro()->layout()->addWidget(painelMensagem());
        // The last argument is the button that the new one follows on the panel.
        BtnExtra = adicionaBotao("BtnExtra", "E&xtra", 0, BtnEditar);
        monta();
    }
    QPushButton *BtnExtra;
};

// Uses a local form of another class, so the fixture's helpers that look into `form` do not apply
// here and the Ui functions are called with &f.
TEST_F(Cadastro, FieldChecksHintsOwnButtonsAndFilter)
{
    linha(0, "ZERO");
    linha(1, "UM");
    TFrmTesteVerifica f;
    f.show();
    // QApplication::focusWidget() reports the focus of the active window, and the checks below
    // depend on it.
    QApplication::setActiveWindow(&f);
    QApplication::processEvents();
    EXPECT_EQ(f.DBGrid1->model()->rowCount(), 1); // the filter hides 0
    EXPECT_EQ(Ui::text(&f, "DBEdit1"), QStringLiteral("1"));
    // Positions are mapped to the form, because a button's own x() counts from its parent widget.
    auto x = [&](QWidget *b) { return b->mapTo(&f, QPoint(0, 0)).x(); };
    EXPECT_GT(x(f.BtnExtra), x(f.BtnEditar)); // placed after "E&ditar"
    EXPECT_LT(x(f.BtnExtra), x(f.BtnCancelar));
    Ui::click(&f, "BtnEditar");
    EXPECT_EQ(Ui::text(&f, "PanelMensagem"), QStringLiteral("Informe o nome"));
    Ui::type(&f, "DBEdit2", "X");
    // Leaving the field runs the check, which says no: one message, the focus back in the field
    // and its hint still shown.
    Ui::key(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Nome X não!")});
    EXPECT_EQ(QApplication::focusWidget(), w2(&f, "DBEdit2"));
    EXPECT_EQ(Ui::text(&f, "PanelMensagem"), QStringLiteral("Informe o nome"));

    // "&Cancelar" clicked is not held up by the check; "&Gravar" checks.
    dialogs->clear();
    Ui::click(&f, "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Nome X não!")});
    // The database still has the old name, so the check stopped the save and did not merely
    // complain.
    EXPECT_EQ(scalar("SELECT NOME FROM TESTE_CAD WHERE CODIGO = 1").toString(), QStringLiteral("UM"));
    dialogs->clear();
    // "X" is still in the field, and yet cancelling must not show the message. The old name comes
    // back and the hint goes away, as no field is in use any more.
    Ui::click(&f, "BtnCancelar");
    EXPECT_TRUE(dialogs->texts().isEmpty());
    EXPECT_EQ(Ui::text(&f, "DBEdit2"), QStringLiteral("UM"));
    EXPECT_EQ(Ui::text(&f, "PanelMensagem"), QString());
}

// Searches from the register and checks that the chosen row becomes the current one, in the fields
// and in the grid.
TEST_F(Cadastro, SearchMovesTheRegisterToTheChosenRow)
{
    linha(1, "ANA");
    linha(2, "D'AVILA");
    linha(3, "ZECA");
    abre();
    // Set up before the key is pressed, because the search runs as a modal window and the steps on
    // it have to happen while it is open.
    Ui::quandoModal(
        [](QWidget *dlg) {
            EXPECT_EQ(Ui::text(dlg, "CboChave"), QStringLiteral("Nome"));
            // Part of the name in small letters finds "D'AVILA" alone, so the search ignores case
            // and copes with the apostrophe.
            Ui::type(dlg, "EdtNome", "d'av");
            Ui::click(dlg, "BotPesquisa");
            EXPECT_EQ(static_cast<TFrmPesquisa *>(dlg)->IBQyPesquisa()->rowCount(), 1);
            Ui::click(dlg, "BotOk");
        },
        "TFrmPesquisa");
    tecla(Qt::Key_F3);
    EXPECT_EQ(texto("DBEdit1"), QStringLiteral("2"));
    EXPECT_EQ(form->DBGrid1->currentIndex().row(), 1);
    EXPECT_TRUE(dialogs->texts().isEmpty());
}

// The register must treat fields spread over two pages as one record: a single save stores values
// from both.
TEST_F(Cadastro, FieldsOnPages)
{
    TFrmTestePaginas paginas;
    paginas.show();
    QApplication::processEvents();
    // The panel that normally holds the fields is hidden when they are on pages.
    EXPECT_FALSE(paginas.findChild<QWidget *>("PnlRegistro")->isVisible());
    Ui::click(&paginas, "BtnNovo");
    Ui::type(&paginas, "DBEdit2", "PAGINA");
    // The second page is brought to the front before its fields are typed into, as a user would
    // have to do.
    Ui::find<QTabWidget>(&paginas, "PageControl1")->setCurrentIndex(1);
    Ui::type(&paginas, "DBEdit3", "3,25");
    Ui::find<QCheckBox>(&paginas, "DBCheckAtivo")->setChecked(true);
    Ui::click(&paginas, "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{Gravado});
    EXPECT_DOUBLE_EQ(scalar("SELECT VALOR FROM TESTE_CAD WHERE NOME = 'PAGINA'").toDouble(), 3.25);
    EXPECT_EQ(scalar("SELECT ATIVO FROM TESTE_CAD").toString(), QStringLiteral("SIM"));
    // This register never calls grade(), so its columns are the four declared fields.
    EXPECT_EQ(paginas.colunasGrade().size(), 4);
}

// Checks that the captions and the tags hold when the buttons stand on the right of the window.
TEST_F(Cadastro, RightHandPanelVariant)
{
    form = std::make_unique<TFrmTeste>(TFrmCadastroBase::Teclas::Simples, TFrmCadastroBase::Painel::Direita);
    form->show();
    EXPECT_EQ(form->BtnPrimeiro->text(), QStringLiteral("&Primeiro"));
    EXPECT_EQ(form->BtnProximo->text(), QStringLiteral("P&róximo"));
    // This caption comes from TFrmTeste, which picks it by the panel position; with the default
    // panel it is "&Localizar".
    EXPECT_EQ(form->BtnLocalizar->text(), QStringLiteral("&Consultar"));
    EXPECT_TRUE(form->findChild<QWidget *>("PnlBotoes"));
    // The tags tie a button to its grant: they are the TAG_BOTAO values that the permission test
    // denies, so giving a button another tag would put it under another button's permission.
    for (auto [b, tag] : std::vector<std::pair<QPushButton *, int>>{{form->BtnPrimeiro, 1},
                                                                   {form->BtnNovo, 2},
                                                                   {form->BtnGravar, 3},
                                                                   {form->BtnEditar, 4},
                                                                   {form->BtnCancelar, 5},
                                                                   {form->BtnLocalizar, 6},
                                                                   {form->BtnExcluir, 7},
                                                                   {form->BtnImprimir, 8}})
        EXPECT_EQ(tagOf(b), tag) << b->objectName().toStdString();
    // The form's own tag is the screen number from its declaration.
    EXPECT_EQ(tagOf(form.get()), 24);
}

} // namespace

namespace {
// Renders the register to PNGs under $VENDRAL_SHOTS (skipped when unset).
TEST_F(Cadastro, Screenshots)
{
    const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
    // Without a target folder there is nothing to draw, and the test counts as skipped. The folder
    // has to exist already, since nothing here creates it and a picture that cannot be written
    // fails the test.
    if (pasta.isEmpty())
        GTEST_SKIP() << "VENDRAL_SHOTS not set";
    linha(1, "ANA");
    linha(2, "D'AVILA");
    linha(3, "JOSÉ DA SILVA");
    abre();
    Ui::click(form.get(), "BtnProximo");
    EXPECT_TRUE(Ui::grab(form.get(), pasta + "/cadastro.png"));
    Ui::click(form.get(), "BtnEditar");
    EXPECT_TRUE(Ui::grab(form.get(), pasta + "/cadastro-edicao.png"));
    // The edit is ended before the form is replaced by the variant with the panel on the right.
    Ui::click(form.get(), "BtnCancelar");
    form = std::make_unique<TFrmTeste>(TFrmCadastroBase::Teclas::Simples, TFrmCadastroBase::Painel::Direita);
    form->show();
    QApplication::processEvents();
    EXPECT_TRUE(Ui::grab(form.get(), pasta + "/cadastro-direita.png"));
}
// A table longer than the rows the register reads at a time: the buttons,
// the grid and the look-ups still reach every row, and a save changes and
// shows only its row.
TEST_F(Cadastro, ATableLongerThanAPageIsBrowsedWhole)
{
    // One transaction for the 250 rows, so they are committed together and not one at a time.
    db().transaction();
    for (int i = 1; i <= 250; ++i)
        linha(i, QStringLiteral("NOME %1").arg(i, 3, 10, QLatin1Char('0')));
    db().commit();
    abre();
    auto *grade = form->DBGrid1;
    EXPECT_LT(grade->model()->rowCount(), 250); // a page, not the table
    EXPECT_EQ(texto("DBEdit1"), QStringLiteral("1"));

    // "Próximo" goes on past the rows read.
    for (int i = 0; i < 120; ++i)
        Ui::click(form.get(), "BtnProximo");
    // Row 1 plus 120 steps is row 121; the zero-padded names make the position easy to read.
    EXPECT_EQ(texto("DBEdit2"), QStringLiteral("NOME 121"));
    // Jumps to the end, which brings in other rows than the ones the 120 steps had read.
    Ui::click(form.get(), "BtnUltimo");
    EXPECT_EQ(texto("DBEdit1"), QStringLiteral("250"));
    EXPECT_EQ(navegacao(), (std::vector<bool>{true, true, false, false}));
    // The grid scrolled to its top reads the rows above, the shown row stays.
    const int antes = grade->model()->rowCount();
    // Scrolling the grid to its top makes the model read more rows in front of those it holds. The
    // grid position of the current row changes with that, but the record must not.
    grade->verticalScrollBar()->setValue(grade->verticalScrollBar()->minimum());
    QApplication::processEvents();
    EXPECT_GT(grade->model()->rowCount(), antes);
    EXPECT_EQ(texto("DBEdit1"), QStringLiteral("250"));
    // One step back gives 249, so navigation still counts from the shown record after rows were
    // added above it.
    Ui::click(form.get(), "BtnAnterior");
    EXPECT_EQ(texto("DBEdit1"), QStringLiteral("249"));
    Ui::click(form.get(), "BtnPrimeiro");
    EXPECT_EQ(texto("DBEdit1"), QStringLiteral("1"));
    EXPECT_EQ(navegacao(), (std::vector<bool>{false, false, true, true}));

    // A row far from the ones read is found by key and by another column.
    EXPECT_TRUE(form->tabela().localiza("CODIGO", 230));
    EXPECT_EQ(texto("DBEdit2"), QStringLiteral("NOME 230"));
    EXPECT_TRUE(form->tabela().localiza("NOME", QStringLiteral("NOME 007")));
    EXPECT_EQ(texto("DBEdit1"), QStringLiteral("7"));
    // A search that finds nothing returns false and leaves row 7 in place.
    EXPECT_FALSE(form->tabela().localiza("NOME", QStringLiteral("NOME 999")));
    EXPECT_EQ(texto("DBEdit1"), QStringLiteral("7"));

    // Saved: the row in the database and in the grid; no other row touched.
    exec("UPDATE TESTE_CAD SET NOME = 'MUDADO POR OUTRA' WHERE CODIGO = 8");
    // Row 8 was changed in the database while the form may still hold its old name; saving row 7
    // must not write that old name back.
    Ui::click(form.get(), "BtnEditar");
    Ui::type(form.get(), "DBEdit2", "SETE");
    Ui::click(form.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{Gravado});
    EXPECT_EQ(scalar("SELECT NOME FROM TESTE_CAD WHERE CODIGO = 7").toString(), QStringLiteral("SETE"));
    EXPECT_EQ(scalar("SELECT NOME FROM TESTE_CAD WHERE CODIGO = 8").toString(), QStringLiteral("MUDADO POR OUTRA"));
    // The column is looked up by name, so the check does not depend on the order of the table's
    // columns.
    const int c = form->tabela().modelo()->record().indexOf("NOME");
    // linha() gives the current row in the model, which here is not the code minus one, because
    // the model need not start at the first record.
    EXPECT_EQ(grade->model()->index(form->tabela().linha(), c).data().toString(), QStringLiteral("SETE"));

    // A new row is the last one, reached from the first as well.
    dialogs->clear();
    Ui::click(form.get(), "BtnNovo");
    // The largest code in the table is 250, whichever rows the form has read.
    EXPECT_EQ(texto("DBEdit1"), QStringLiteral("251"));
    Ui::type(form.get(), "DBEdit2", "NOVO");
    Ui::click(form.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{Gravado});
    // Goes back to the first row, so that "Ultimo" has to find the new one from the far end of the
    // table.
    ASSERT_TRUE(form->tabela().localiza("CODIGO", 1));
    Ui::click(form.get(), "BtnUltimo");
    EXPECT_EQ(texto("DBEdit2"), QStringLiteral("NOVO"));
}


// failure names it.
class TFrmTesteNomeErrado : public TFrmCadastroBase {
public:
    // Each value spoils one name in the constructor below, and the rest of the declaration stays
    // right. Any error raised can thus be traced to that one name.
    enum Erro { Campo, Grade, TabelaConsulta, ColunaConsulta, Copia, CampoDe };
    explicit TFrmTesteNomeErrado(Erro erro)
        : TFrmCadastroBase({.tabela = "TESTE_CAD", .chave = "CODIGO", .tela = 24, .titulo = "Nome errado"}, nullptr)
    {
        campo("CODIGO", "DBEdit1", "Código");
        campo(erro == Campo ? "NOMEE" : "NOME", "DBEdit2", "Nome");
        campoConsulta("CODEMPRESA", "DBLookupEmpresa", "Empresa", erro == TabelaConsulta ? "EMPRESAS" : "EMPRESA",
                      "CODEMPRESA", erro == ColunaConsulta ? "NOME_1" : "NOME1")
            .copia({{erro == Copia ? "CIDADEE" : "NOME2", "NOME"}});
        if (erro == Grade)
            grade({{"CODIGO", "Código"}, {"VALORR", "Valor"}});
        // VALOR exists in the table but was not declared as a field of this register, so asking
        // for it is an error as well.
        if (erro == CampoDe)
            campoDe("VALOR")->dica("não declarado");
        monta();
    }
};

// A wrong name must surface when the register is built, not later when a user opens a list or
// saves.
TEST_F(Cadastro, ANameTheDatabaseOrTheRegisterLacksStopsTheRegisterAndIsNamed)
{
    using E = TFrmTesteNomeErrado;
    // The text the error has to contain: the table and column for a wrong column, the table alone
    // for a wrong table, and the field name for one that was not declared.
    const std::vector<std::pair<E::Erro, QString>> casos{
        {E::Campo, "TESTE_CAD.NOMEE"},        {E::Grade, "TESTE_CAD.VALORR"}, {E::TabelaConsulta, "EMPRESAS"},
        {E::ColunaConsulta, "EMPRESA.NOME_1"}, {E::Copia, "EMPRESA.CIDADEE"}, {E::CampoDe, "VALOR"}};
    for (const auto &[erro, nome] : casos) {
        SCOPED_TRACE(nome.toStdString());
        try {
            // The constructor has to throw; the line after it is reached only when the wrong name
            // was accepted.
            TFrmTesteNomeErrado f(erro);
            ADD_FAILURE() << "the register was built";
        } catch (const ErroDeclaracao &e) {
            EXPECT_TRUE(e.texto().contains(nome)) << e.texto().toStdString();
        }
    }
    // The error travels as an exception and opens no message box.
    EXPECT_TRUE(dialogs->texts().isEmpty());
}

} // namespace
