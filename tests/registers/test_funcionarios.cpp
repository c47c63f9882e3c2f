// Staff, driven through the window: the required commission on save and on
// close, the search by code and the search dialog, the job-title button, the
// key map, the grants and the listing.
#include "registers/Fixture.h"
#include "ui/program/RegistroTelas.h"

#include "registers/common/screens/TFrmCargos.h"
#include "registers/common/screens/TFrmFuncionarios.h"

#include "core/DataModule.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QSqlQueryModel>
#include <QTableView>

namespace {

const QString GravadoFuncionario = QStringLiteral("Registro Atualizado com Sucesso!!");
// Shown for an empty commission only. Zero is a valid value, and the tests type "0" when they just
// need the save to go through.
const QString Comissao = QStringLiteral("A comissão é um campo obrigatório");

// Works like a user at the keyboard: most tests open the screen, send keys or clicks, and compare
// the collected dialogs and the FUNCIONARIOS table with what is expected. Screens that open as
// modal windows are driven by a handler given to Ui::quandoModal beforehand, because the click
// that opens them returns only after they close. Closing the staff window merely hides it, so a
// test can show the same object again.
class Funcionarios : public RegistrosTest {
protected:
    void SetUp() override
    {
        RegistrosTest::SetUp();
        // The two codes make 3 the next free one, which the job-title tests count on. The codes
        // and the alphabetical order differ: GERENTE, code 2, comes first in the list.
        exec("INSERT INTO CARGOS (C_CODIGO, C_DESCRICAO) VALUES (1, 'VENDEDOR')");
        exec("INSERT INTO CARGOS (C_CODIGO, C_DESCRICAO) VALUES (2, 'GERENTE')");
        // As the program does: the button opens the one job-title register.
        RegistroTelas::registra(QStringLiteral("TFrmCargos"), [](QWidget *) -> QWidget * { return FrmCargos(); });
    }
    void TearDown() override
    {
        // The registration is made through static calls and does not belong to the fixture object,
        // so it has to be withdrawn here or it would remain for later tests.
        RegistroTelas::remove(QStringLiteral("TFrmCargos"));
        RegistrosTest::TearDown();
    }
    // Passing an empty QVariant stores a NULL commission, the state of a row that cannot be saved
    // as it is. Every row gets job title 1, VENDEDOR.
    void funcionario(int codigo, const QString &nome, const QVariant &comissao = 1.5)
    {
        exec("INSERT INTO FUNCIONARIOS (CODIGO, NOME, COD_CARGO, COMISSAO, TELEFONE, CIDADE, UF, CPF) "
             "VALUES (?, ?, 1, ?, '1133334444', 'SANTOS', 'SP', '52998224725')",
             {codigo, nome, comissao});
    }
    int linhas() { return scalar("SELECT COUNT(*) FROM FUNCIONARIOS WHERE CODIGO <> 0").toInt(); }
    // Sends the key to whichever widget has the focus, so the shortcuts are tested from inside a
    // box as well. It needs an active window with a focused widget.
    static void tecla(int k) { Ui::key(QApplication::focusWidget(), k); }
};

TEST_F(Funcionarios, NewEmployeeThroughTheKeys)
{
    // Code 7 leaves a gap below it: the new row must get 8, the number after the highest, and not
    // the first free one.
    funcionario(7, "ANA");
    auto f = abre<TFrmFuncionarios>();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Cadastro de Funcionários"));
    EXPECT_EQ(f->DBGrid1->model()->rowCount(), 1); // the placeholder 0 stays hidden
    tecla(Qt::Key_F9); // "&Novo"
    EXPECT_EQ(texto(f.get(), "DBEdit1"), QStringLiteral("8"));
    EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(f.get(), "DBEditNome"));
    Ui::type(f.get(), "DBEditNome", "joão d'avila");
    Ui::find<QComboBox>(f.get(), "DBLookupComboBox1")->setCurrentIndex(0); // sorted: GERENTE
    Ui::type(f.get(), "DBEdit7", "1133334444");
    Ui::type(f.get(), "DBEdit22", "Joao@Loja.com");
    Ui::type(f.get(), "DBEdit9", "0"); // zero is a commission
    tecla(Qt::Key_F12); // "&Gravar"
    EXPECT_EQ(dialogs->texts(), QStringList{GravadoFuncionario});
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec("SELECT NOME, COD_CARGO, TELEFONE, EMAIL, COMISSAO FROM FUNCIONARIOS WHERE CODIGO = 8") && q.next());
    // The name goes to capitals, accented letters included, and the apostrophe survives. The
    // e-mail below goes the other way, to lower case.
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("JOÃO D'AVILA"));
    // Index 0 of the list was GERENTE, so its code 2 is stored, not the position in the list.
    EXPECT_EQ(q.value(1).toInt(), 2);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("1133334444"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("joao@loja.com"));
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 0.0);

    tecla(Qt::Key_F10); // "E&ditar"
    // Changed but never saved: after the cancel both the box and the table must still show the 0
    // from the save above.
    Ui::type(f.get(), "DBEdit9", "2,5");
    tecla(Qt::Key_F11); // "&Cancelar" backs out
    EXPECT_EQ(texto(f.get(), "DBEdit9"), QStringLiteral("0"));
    EXPECT_FALSE(Ui::findWidget(f.get(), "DBEditNome")->isEnabled());
    EXPECT_DOUBLE_EQ(scalar("SELECT COMISSAO FROM FUNCIONARIOS WHERE CODIGO = 8").toDouble(), 0.0);
}

// Phones take the area code and 8 digits, or 9 (mobiles), and keep every
// digit typed, in the database and on the screen.
TEST_F(Funcionarios, PhonesKeepEveryDigit)
{
    auto f = abre<TFrmFuncionarios>();
    // The box typed in, the column it must reach, and the bare digits expected in both places.
    struct Caso {
        const char *caixa, *coluna, *digitado;
    };
    const std::vector<Caso> casos{
        {"DBEdit8", "CELULAR", "11987654321"},
        {"DBEdit7", "TELEFONE", "1133334444"},
        {"DBEdit19", "TELEFONE1", "21999998888"},
        {"DBEdit21", "TELEFONE2", "2133334444"},
    };
    tecla(Qt::Key_F9);
    Ui::type(f.get(), "DBEditNome", "ANA");
    // All four numbers go into one new row before the save, so a box bound to another one's column
    // would be noticed as well.
    for (const Caso &c : casos)
        Ui::type(f.get(), c.caixa, QString::fromLatin1(c.digitado));
    Ui::type(f.get(), "DBEdit9", "0");
    tecla(Qt::Key_F12);
    EXPECT_EQ(dialogs->texts(), QStringList{GravadoFuncionario});
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.coluna);
        // A column name cannot be a bound parameter, so it is put into the text; it comes only
        // from the table of cases above.
        EXPECT_EQ(scalar(QStringLiteral("SELECT %1 FROM FUNCIONARIOS WHERE CODIGO = 1").arg(QLatin1String(c.coluna)))
                      .toString(),
                  QString::fromLatin1(c.digitado));
        // The box may show the number with punctuation. Stripping everything but digits compares
        // the number itself and leaves the format free.
        QString mostrado = texto(f.get(), c.caixa);
        EXPECT_EQ(mostrado.remove(QRegularExpression(QStringLiteral("[^0-9]"))), QString::fromLatin1(c.digitado));
    }
    const QString pasta = qEnvironmentVariable("VENDRAL_GRAB_DIR");
    if (!pasta.isEmpty()) {
        f->resize(1024, 768);
        Ui::grab(f.get(), pasta + QStringLiteral("/funcionarios.png"));
    }
}

TEST_F(Funcionarios, AnEmptyCommissionBlocksSaveAndCloseWhileARowIsEdited)
{
    // The NULL commission matters for the first close: the rule applies to a row being edited, not
    // to one merely being viewed.
    funcionario(1, "ANA", QVariant());
    auto f = abre<TFrmFuncionarios>();
    // Browsing a row without commission, the screen closes.
    clica(f.get(), "BtnFechar");
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(dialogs->texts().isEmpty());

    // The same window is shown again and made active, since without an active window there is no
    // focus widget for the checks below to read.
    f->show();
    QApplication::setActiveWindow(f.get());
    clica(f.get(), "BtnNovo");
    Ui::type(f.get(), "DBEditNome", "BETO");
    // Both buttons meet the same refusal while the new row has no commission. The row stays in
    // editing between them, so the second pass needs no fresh "&Novo".
    for (const char *botao : {"BtnGravar", "BtnFechar"}) {
        SCOPED_TRACE(botao);
        dialogs->clear();
        clica(f.get(), botao);
        EXPECT_EQ(dialogs->texts(), QStringList{Comissao});
        EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(f.get(), "DBEdit9"));
        EXPECT_TRUE(f->isVisible());
        // Only ANA is in the table; the new row has not been written.
        EXPECT_EQ(linhas(), 1);
    }
    dialogs->clear();
    Ui::key(f.get(), Qt::Key_Escape); // Esc asks the same
    EXPECT_EQ(dialogs->texts(), QStringList{Comissao});
    EXPECT_TRUE(f->isVisible());

    // With a commission, closing asks to save: "Yes" saves, then closes.
    Ui::type(f.get(), "DBEdit9", "3");
    dialogs->clear();
    // The answer is set before the click because the question is asked and answered while the
    // click is still running.
    dialogs->answerYes();
    clica(f.get(), "BtnFechar");
    // Order matters here: first the question, then the report of the save, and only then does the
    // window go away.
    ASSERT_EQ(dialogs->shown().size(), 2u);
    EXPECT_EQ(dialogs->shown()[0].text, QStringLiteral("Gravar alterações?"));
    EXPECT_EQ(dialogs->shown()[0].title, QStringLiteral("Dados Alterados"));
    EXPECT_EQ(dialogs->shown()[1].text, GravadoFuncionario);
    EXPECT_FALSE(f->isVisible());
    EXPECT_DOUBLE_EQ(scalar("SELECT COMISSAO FROM FUNCIONARIOS WHERE NOME = 'BETO'").toDouble(), 3.0);
}

TEST_F(Funcionarios, ClosingAnEditDiscardsItOnNoAndAsksNothingWithoutChanges)
{
    funcionario(1, "ANA");
    auto f = abre<TFrmFuncionarios>();
    // Entering edit mode alone does not count as a change, so this close asks nothing.
    clica(f.get(), "BtnEditar");
    clica(f.get(), "BtnFechar");
    EXPECT_TRUE(dialogs->texts().isEmpty()); // nothing changed
    EXPECT_FALSE(f->isVisible());

    f->show();
    QApplication::setActiveWindow(f.get());
    clica(f.get(), "BtnEditar");
    Ui::type(f.get(), "DBEditNome", "ANA MARIA");
    dialogs->answerNo();
    clica(f.get(), "BtnFechar");
    // Just the question: after "No" there is no save report, and the window still closes.
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Gravar alterações?")});
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(scalar("SELECT NOME FROM FUNCIONARIOS WHERE CODIGO = 1").toString(), QStringLiteral("ANA"));

    f->show(); // kept: shown again on the saved row, browsing
    EXPECT_EQ(texto(f.get(), "DBEditNome"), QStringLiteral("ANA"));
    EXPECT_FALSE(Ui::findWidget(f.get(), "DBEditNome")->isEnabled());
}

TEST_F(Funcionarios, TheScreenClosesOnAnEmptyTable)
{
    auto f = abre<TFrmFuncionarios>();
    // The placeholder row 0 is not offered as a record, so the code box is blank. Closing must
    // cope with having no current row and must not ask for a commission.
    EXPECT_TRUE(texto(f.get(), "DBEdit1").isEmpty());
    clica(f.get(), "BtnFechar");
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(dialogs->texts().isEmpty());
}

TEST_F(Funcionarios, SearchByCode)
{
    funcionario(3, "ANA");
    funcionario(9, "BETO");
    auto f = abre<TFrmFuncionarios>();
    struct Caso {
        QString digitado;
        QString mensagem; // empty: none
        QString codigo;   // where the register stands after
    };
    // The cases run in one window and build on each other: codigo is where the previous search
    // left the register unless this one finds something. After 9 is found, the four failures must
    // all stay on 9. "99999999999" has digits only but exceeds a 32-bit integer (2147483647), and
    // gets the message for non-numbers. " 3 " is accepted with its spaces.
    const std::vector<Caso> casos{
        {"9", {}, "9"},
        {"4", "Funcionário não encontrado!!", "9"},
        {"ABC", "Para pesquisar por Código informe somente números!", "9"},
        {"1' OR '1'='1", "Para pesquisar por Código informe somente números!", "9"},
        {"99999999999", "Para pesquisar por Código informe somente números!", "9"},
        {" 3 ", {}, "3"},
        {"0", "Funcionário não encontrado!!", "3"}, // the placeholder is never reached
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.digitado.toStdString());
        dialogs->clear();
        // Queued before the key is sent, since the input box is answered while F3 is still being
        // handled.
        dialogs->answerText(c.digitado);
        tecla(Qt::Key_F3); // "&Consultar"
        ASSERT_FALSE(dialogs->shown().empty());
        EXPECT_EQ(dialogs->shown()[0].kind, Dialogs::Kind::Input);
        EXPECT_EQ(dialogs->shown()[0].title, QStringLiteral("Pesquisa"));
        EXPECT_EQ(dialogs->shown()[0].text, QStringLiteral("Digite o código"));
        // The first entry is the input box itself; what remains is the outcome of the search.
        const QStringList resto = dialogs->texts().mid(1);
        EXPECT_EQ(resto, c.mensagem.isEmpty() ? QStringList{} : QStringList{c.mensagem});
        EXPECT_EQ(texto(f.get(), "DBEdit1"), c.codigo);
    }
}

TEST_F(Funcionarios, SearchDialogFindsANameWithAQuote)
{
    funcionario(1, "ANA");
    funcionario(2, "JOAO D'AVILA");
    auto f = abre<TFrmFuncionarios>();
    // The handler is set before the click that opens the dialog. It types a fragment in lower case
    // with an apostrophe, expects one match, and confirms so that the click below can return.
    Ui::quandoModal(
        [](QWidget *dlg) {
            EXPECT_EQ(Ui::text(dlg, "CboChave"), QStringLiteral("Nome"));
            Ui::type(dlg, "EdtNome", "d'av");
            Ui::click(dlg, "BotPesquisa");
            EXPECT_EQ(static_cast<TFrmPesquisa *>(dlg)->IBQyPesquisa()->rowCount(), 1);
            Ui::click(dlg, "BotOk");
        },
        "TFrmPesquisa");
    clica(f.get(), "BitBtn2"); // "Consulta"
    EXPECT_EQ(texto(f.get(), "DBEdit1"), QStringLiteral("2"));
    EXPECT_TRUE(dialogs->texts().isEmpty());
}

TEST_F(Funcionarios, JobTitleButtonOpensTheRegisterAndReadsItsListAgain)
{
    funcionario(1, "ANA");
    // With an empty map the user has no button grants, so a check on this button would show a
    // message and the empty dialog list further down would fail.
    usuarioComBotoes(4, {}); // no grant at all: the button asks none
    int aberturas = 0;
    // Takes the place of the factory set in SetUp. It adds a job title while opening, as if the
    // user had done so in the register, and hands back a bare dialog that the handler below closes
    // at once.
    RegistroTelas::registra(QStringLiteral("TFrmCargos"), [&](QWidget *parent) -> QWidget * {
        ++aberturas;
        EXPECT_TRUE(parent);
        exec("INSERT INTO CARGOS (C_CODIGO, C_DESCRICAO) VALUES (3, 'CAIXA')");
        return new QDialog(parent);
    });
    Ui::quandoModal([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
    auto f = abre<TFrmFuncionarios>();
    auto *cargos = Ui::find<QComboBox>(f.get(), "DBLookupComboBox1");
    EXPECT_EQ(cargos->count(), 2);
    EXPECT_EQ(cargos->currentText(), QStringLiteral("VENDEDOR"));
    clica(f.get(), "BitBtn1");
    EXPECT_EQ(aberturas, 1);
    EXPECT_TRUE(dialogs->texts().isEmpty());
    // The third title appears although the dialog was rejected: the list is read again however the
    // register was closed.
    EXPECT_EQ(cargos->count(), 3);
    // The choice must follow the title and not its position. CAIXA sorts first, so VENDEDOR moves
    // from index 1 to index 2.
    EXPECT_EQ(cargos->currentText(), QStringLiteral("VENDEDOR"));
}

TEST_F(Funcionarios, JobTitleButtonShowsTheJobTitleRegister)
{
    funcionario(1, "ANA");
    auto f = abre<TFrmFuncionarios>();
    // Set only inside the handler. Without it, a button that opened nothing would skip the checks
    // in there unnoticed.
    bool aberto = false;
    Ui::quandoModal(
        [&](QWidget *w) {
            aberto = true;
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Cadastro de Cargos"));
            Ui::click(w, "BtnNovo");
            EXPECT_EQ(Ui::text(w, "DBEdit1"), QStringLiteral("3"));
            Ui::type(w, "DBEdit2", "caixa");
            Ui::click(w, "BtnGravar");
            Ui::click(w, "BtnFechar");
        },
        "TFrmCargos");
    clica(f.get(), "BitBtn1");
    EXPECT_TRUE(aberto);
    EXPECT_EQ(scalar("SELECT C_DESCRICAO FROM CARGOS WHERE C_CODIGO = 3").toString(), QStringLiteral("CAIXA"));
    auto *cargos = Ui::find<QComboBox>(f.get(), "DBLookupComboBox1");
    EXPECT_EQ(cargos->count(), 3);
    EXPECT_EQ(cargos->currentText(), QStringLiteral("VENDEDOR"));
}

TEST_F(Funcionarios, ButtonsAndKeysAskTheirGrants)
{
    funcionario(1, "ANA");
    funcionario(2, "BETO");
    std::map<int, QString> grants;
    // Refuses every button first, then takes the grant for number 6 away altogether, so both kinds
    // of refusal can be told apart in one run.
    for (int tag = 1; tag <= 8; ++tag)
        grants[tag] = QStringLiteral("NAO");
    grants[6] = QString(); // the searches: no grant row
    usuarioComBotoes(4, grants);
    auto f = abre<TFrmFuncionarios>();
    // tecla is 0 where the case clicks the button instead of pressing a key. A key must run into
    // the same grant as its button.
    struct Caso {
        const char *botao;
        int tecla;
        QString mensagem;
    };
    for (const Caso &c : std::vector<Caso>{{"BtnProximo", 0, negado()},
                                           {"BtnNovo", Qt::Key_F9, negado()},
                                           {"BtnEditar", Qt::Key_F10, negado()},
                                           {"BtnCancelar", Qt::Key_F11, negado()},
                                           {"BtnGravar", Qt::Key_F12, negado()},
                                           {"BtnLocalizar", Qt::Key_F3, semRegistro()},
                                           {"BitBtn2", 0, semRegistro()},
                                           {"BtnExcluir", 0, negado()}}) {
        SCOPED_TRACE(c.botao);
        dialogs->clear();
        if (c.tecla)
            tecla(c.tecla);
        else
            f->findChild<QPushButton *>(c.botao)->click();
        EXPECT_EQ(dialogs->texts(), QStringList{c.mensagem});
    }
    // Still on ANA, still locked and both rows present: none of the refused actions had an effect.
    EXPECT_EQ(texto(f.get(), "DBEdit1"), QStringLiteral("1"));
    EXPECT_FALSE(Ui::findWidget(f.get(), "DBEditNome")->isEnabled());
    EXPECT_EQ(linhas(), 2);

    // "&Imprimir" asks nothing.
    dialogs->clear();
    verificaPreview(f.get(), QStringLiteral("Relatório do Cadastro de Funcionários"));
    EXPECT_TRUE(dialogs->texts().isEmpty());
}

TEST_F(Funcionarios, DeleteAsksThePatternsQuestion)
{
    funcionario(1, "ANA");
    funcionario(2, "BETO");
    auto f = abre<TFrmFuncionarios>();
    dialogs->answerYes();
    clica(f.get(), "BtnExcluir");
    // One dialog only: here a deletion is not followed by a report of success, unlike on the
    // suppliers' screen.
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->shown()[0].text, QStringLiteral("Deseja Excluir Este Registro?"));
    EXPECT_EQ(dialogs->shown()[0].title, QStringLiteral("Exclusão de Registros..."));
    EXPECT_EQ(linhas(), 1);
    // The screen opened on ANA, code 1, which was deleted; it must move to the remaining row
    // instead of showing the old one.
    EXPECT_EQ(texto(f.get(), "DBEditNome"), QStringLiteral("BETO"));
}

TEST_F(Funcionarios, ListingPrintsEveryEmployeeOnce)
{
    // Inserted with code 2 first, yet expected second in the listing. The two commissions check
    // the format: always two decimals with a comma, so 2.5 prints as "2,50" and 10 as "10,00".
    funcionario(2, "BETO", 10.0);
    funcionario(1, "ANA D'OESTE", 2.5);
    auto f = abre<TFrmFuncionarios>();
    verificaListagem(f->listagem(), QStringLiteral("Relatório do Cadastro de Funcionários"),
                     {"Código", "Nome", "Telefone", "Cidade", "Estado", "CPF", "Comissão"},
                     {"1", "ANA D'OESTE", "1133334444", "SANTOS", "SP", "52998224725", "2,50", "2", "BETO", "1133334444",
                      "SANTOS", "SP", "52998224725", "10,00"});
}

} // namespace
