// Suppliers, driven through the window: the document checks with their
// messages, the city choice, the searches and the navigation that follows
// them, the grants, the listing.
#include "registers/Fixture.h"

#include "registers/common/screens/TFrmFornecedores.h"

#include "core/DataModule.h"
#include "ui/search/ListaPesquisa.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTableView>
#include <QtTest/QTest>

namespace {

// Tests compare this with the whole list of messages shown, so a successful save must produce this
// text once and nothing beside it.
const QString GravadoFornecedor = QStringLiteral("Registro Atualizado com Sucesso!!");
// The last two digits check the first twelve. The weighted sum 102 leaves 3 when divided by 11,
// giving 11 - 3 = 8; with that 8 added the second sum is 120, which leaves 10, giving 1. A value
// ending in 82 is therefore wrong only in its last digit.
const QString CnpjValido = QStringLiteral("11222333000181");
// A number in the format of São Paulo, valid only while the supplier's state is SP. It is typed
// and stored with its dots, unlike the CNPJ, which is stored as bare digits.
const QString IeSpValida = QStringLiteral("110.042.490.114");

// Each test arranges rows with SQL, opens the real screen with abre(), acts on widgets looked up
// by name, and then checks three things: the messages collected in dialogs, the state of the
// widgets and the rows in TBFORNECEDOR. The list in dialogs grows until clear() is called, so a
// test that checks several steps must clear it between them. An enabled DBEdit9 is used throughout
// as the sign that a row is being edited.
class Fornecedores : public RegistrosTest {
protected:
    void SetUp() override
    {
        // The base goes first because the city rows below are written through the fixture it
        // prepares. Two cities in different states are needed so that a test can move a supplier
        // from one state's rules to another's.
        RegistrosTest::SetUp();
        cidade(1, "3550308", "SAO PAULO", "SP");
        cidade(2, "3304557", "RIO DE JANEIRO", "RJ");
    }
    void fornecedor(int controle, const QString &empresa, const QString &fantasia)
    {
        // Writes straight to the table, past the checks of the screen, which is why several rows
        // can share one CNPJ. CODIGO is ten times CONTROLE (1 gives "10"), so a test can tell
        // which of the two a screen or listing shows.
        exec("INSERT INTO TBFORNECEDOR (CONTROLE, CODIGO, EMPRESA, FANTASIA, CGC, INSCRICAO, TELEFONE, CIDADE, "
             "ESTADO, CONTATO) VALUES (?, ?, ?, ?, ?, 'ISENTO', '1133334444', 'SAO PAULO', 'SP', 'JOSE')",
             {controle, QString::number(controle * 10), empresa, fantasia, CnpjValido});
    }
    // "&Novo" with the required boxes filled, focus left in the CNPJ box.
    void novoPreenchido(TFrmFornecedores *f)
    {
        // The CNPJ is typed last so that the focus stays there and its check on leaving has not
        // run yet. The state registration is left empty, which a save turns into "ISENTO".
        clica(f, "BtnNovo");
        Ui::type(f, "DBEdit9", "ACME");
        Ui::type(f, "EditEmpresa", "ACME INDUSTRIA LTDA");
        Ui::type(f, "EditCGC", CnpjValido);
    }
    void escolheCidade(TFrmFornecedores *f, const QString &inicio)
    {
        // Picks a city as a user does, by typing the start of its name with the list focused, so
        // the handlers that fill the state and the city code run as well. The city must be one
        // that SetUp inserted.
        auto *combo = Ui::find<QComboBox>(f, "DBEDIT17");
        combo->setFocus();
        // Qt joins keys typed within this interval into one search text. Without the wait, "SAO"
        // typed soon after "RIO" would be looked up as "RIOSAO" and the choice would not change.
        QTest::qWait(QApplication::keyboardInputInterval() + 20); // a new search, not more of the last one
        QTest::keyClicks(combo, inicio);
        QApplication::processEvents();
    }
    // Leaves out the placeholder supplier 0, which is in the table from the start, so an untouched
    // table counts as 0.
    int linhas() { return scalar("SELECT COUNT(*) FROM TBFORNECEDOR WHERE CONTROLE <> 0").toInt(); }
};

TEST_F(Fornecedores, NewSupplierIsSavedWithTodayAndTheMessage)
{
    auto f = abre<TFrmFornecedores>();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("VENDRAL  -  Cadastro de Fornecedores"));
    novoPreenchido(f.get());
    EXPECT_EQ(texto(f.get(), "EditControle"), QStringLiteral("1"));
    // The expected day is fixed, so the test holds only while the program's idea of today is that
    // same day. It is read back below from DATA_CADASTRO as a real date, not as text.
    EXPECT_EQ(texto(f.get(), "DBEdit2"), QStringLiteral("13/12/2026"));
    // Typed in mixed case on purpose: the address must reach the table in lower case.
    Ui::type(f.get(), "DBEdit20", "Vendas@Acme.com.br");
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{GravadoFornecedor});
    QSqlQuery q(db());
    // An assertion, not an expectation: without a row the q.value() calls below would have nothing
    // to read.
    ASSERT_TRUE(q.exec("SELECT FANTASIA, EMPRESA, CGC, INSCRICAO, DATA_CADASTRO, FOREMAIL FROM TBFORNECEDOR "
                       "WHERE CONTROLE = 1") && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("ACME"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("ACME INDUSTRIA LTDA"));
    EXPECT_EQ(q.value(2).toString(), CnpjValido); // digits only
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("ISENTO")); // empty state registration
    EXPECT_EQ(q.value(4).toDate(), QDate(2026, 12, 13));
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("vendas@acme.com.br"));
    // The boxes are locked again after the save, so the screen is back to browsing.
    EXPECT_FALSE(Ui::findWidget(f.get(), "DBEdit9")->isEnabled());
}

TEST_F(Fornecedores, InvalidDocumentsShowTheirMessagesWhenLeftAndOnSave)
{
    // The text is compared character by character, so the spaces before the line breaks and before
    // the last "!" belong to it.
    const QString ieInvalida = QStringLiteral("Inscrição Estadual inválida tente novamente!\n"
                                              "Verifique a Unidade Federativa e/ou Mascara \n"
                                              "de Formato do Estado !");
    struct Caso {
        const char *caixa;
        QString valor;
        QString mensagem;
    };
    // Each value breaks one rule. The first CNPJ has a wrong last digit and the second has 13
    // digits instead of 14. The state registration has 1 as its ninth digit where the valid number
    // has the check digit 0. The CPF ends in 26 where its digits give 25. The last two cases empty
    // a required box.
    const std::vector<Caso> casos{
        {"EditCGC", "11222333000182", QStringLiteral("CNPJ inválido tente novamente!")},
        {"EditCGC", "1122233300018", QStringLiteral("CNPJ inválido tente novamente!")},
        {"DBEdit4", "110042491114", ieInvalida},
        {"DBEdit12", "52998224726", QStringLiteral("CPF inválido tente novamente!")},
        {"DBEdit9", "", QStringLiteral("Nome de Fantasia não Informado !")},
        {"EditEmpresa", "", QStringLiteral("Razão Social não Informada !")},
    };
    // One window serves every case, so each pass has to end in browsing mode for the next "&Novo"
    // to start from a new row.
    auto f = abre<TFrmFornecedores>();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.caixa);
        novoPreenchido(f.get());
        // The state registration is judged by the rules of the supplier's state, so a city in SP
        // is chosen before the box under test is filled.
        escolheCidade(f.get(), "SAO");
        // Cleared only after the preparation, so that what follows counts nothing but the message
        // caused by leaving the box.
        dialogs->clear();
        Ui::type(f.get(), c.caixa, c.valor);
        tab(); // leaving for the next box
        EXPECT_EQ(dialogs->texts(), QStringList{c.mensagem});
        // A refused value keeps the user in its box: the focus must come back and not stay on the
        // next one.
        EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(f.get(), c.caixa));

        // Clicking "&Gravar" straight away checks again and saves nothing.
        dialogs->clear();
        clica(f.get(), "BtnGravar");
        // Clicking the button can both leave the box and start the save. The list has a single
        // entry, so the message may not appear twice even though either step could check.
        EXPECT_EQ(dialogs->texts(), QStringList{c.mensagem});
        EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(f.get(), c.caixa));
        EXPECT_EQ(linhas(), 0);

        clica(f.get(), "BtnCancelar"); // "&Cancelar" is never held up by a check
        EXPECT_FALSE(Ui::findWidget(f.get(), "DBEdit9")->isEnabled());
    }
    // Counted again after the last "&Cancelar": cancelling must not write the row either.
    EXPECT_EQ(linhas(), 0);
}

// The CNPJ may be left out; one typed must be valid.
TEST_F(Fornecedores, ASupplierWithoutCnpjIsSavedOneWithAWrongCnpjIsNot)
{
    auto f = abre<TFrmFornecedores>();
    // mensagens holds the one text expected; guardado is the CGC expected in the table and matters
    // only for the cases that are saved.
    struct Caso {
        QString cnpj;
        QStringList mensagens; // empty: saved
        QVariant guardado;
    };
    const std::vector<Caso> casos{
        {QString(), {GravadoFornecedor}, QVariant()},
        {QStringLiteral("11222333000182"), {QStringLiteral("CNPJ inválido tente novamente!")}, QVariant()},
        {CnpjValido, {GravadoFornecedor}, CnpjValido},
    };
    // Serves both as the number of rows saved so far and as the CONTROLE of the latest one. The
    // three cases take it to 1, leave it at 1 for the refused CNPJ, then to 2, so a cancelled row
    // must not use up a number.
    int controle = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cnpj.toStdString());
        novoPreenchido(f.get());
        escolheCidade(f.get(), "SAO");
        // Replaces the valid CNPJ from novoPreenchido(), and the focus is still in the box when
        // "&Gravar" is clicked. The check on leaving and the check on saving therefore meet in
        // that one click.
        Ui::type(f.get(), "EditCGC", c.cnpj);
        dialogs->clear();
        clica(f.get(), "BtnGravar");
        const QStringList vistas = dialogs->texts();
        // The loop below would pass without checking anything if no message had been shown.
        ASSERT_FALSE(vistas.isEmpty());
        // A refused CNPJ may show its message more than once here, but no other text may appear.
        // For a save the count is pinned to 1 further down.
        for (const QString &m : vistas)
            EXPECT_EQ(m, c.mensagens[0]);
        if (c.mensagens == QStringList{GravadoFornecedor}) {
            EXPECT_EQ(vistas.size(), 1);
            ++controle;
            EXPECT_EQ(linhas(), controle);
            const QVariant cgc = scalar("SELECT CGC FROM TBFORNECEDOR WHERE CONTROLE = ?", {controle});
            // Compared as text, so a NULL in the table and an empty QVariant both read as "" and
            // match for the supplier without CNPJ.
            EXPECT_EQ(cgc.toString(), c.guardado.toString());
        } else {
            EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(f.get(), "EditCGC"));
            // The count stays at that of the earlier saves, so the refused row was not written.
            EXPECT_EQ(linhas(), controle);
            clica(f.get(), "BtnCancelar");
        }
    }
}

// "ISENTO", as the hint asks, is a state registration of every state.
TEST_F(Fornecedores, IsentoIsAcceptedAsTheStateRegistration)
{
    auto f = abre<TFrmFornecedores>();
    // The empty string stands for no city chosen, hence no state whose format could be applied.
    // The other two give SP and RJ. The word must pass in all three situations.
    for (const char *cidade : {"", "SAO", "RIO"}) {
        SCOPED_TRACE(cidade);
        novoPreenchido(f.get());
        if (*cidade)
            escolheCidade(f.get(), cidade);
        // The row stays in editing while the three spellings are tried one after the other; each
        // must pass silently and be rewritten in capitals before the next is typed.
        for (const char *digitado : {"ISENTO", "Isento", "isento"}) {
            dialogs->clear();
            Ui::type(f.get(), "DBEdit4", digitado);
            tab();
            EXPECT_TRUE(dialogs->texts().isEmpty()) << digitado << " " << dialogs->last().toStdString();
            EXPECT_EQ(texto(f.get(), "DBEdit4"), QStringLiteral("ISENTO"));
        }
        clica(f.get(), "BtnGravar");
        EXPECT_EQ(dialogs->texts(), QStringList{GravadoFornecedor});
    }
    // One row for each pass of the outer loop; the three spellings within a pass belong to the
    // same row.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TBFORNECEDOR WHERE INSCRICAO = 'ISENTO'").toInt(), 3);
}

TEST_F(Fornecedores, ValidDocumentsAndThePartnersZerosAreAccepted)
{
    auto f = abre<TFrmFornecedores>();
    novoPreenchido(f.get());
    escolheCidade(f.get(), "SAO");
    struct Caso {
        const char *caixa;
        QString valor;
    };
    // The order matters for the checks after the save. The last value typed in DBEdit4 is "isento"
    // and the last in DBEdit12 is empty, so those are what the row must hold, not the valid
    // numbers tried before them.
    for (const Caso &c : std::vector<Caso>{{"DBEdit4", IeSpValida},
                                           {"DBEdit4", "isento"},
                                           {"DBEdit12", "52998224725"},
                                           {"DBEdit12", "00000000000"},
                                           {"DBEdit12", ""}}) {
        SCOPED_TRACE(c.valor.toStdString());
        dialogs->clear();
        Ui::type(f.get(), c.caixa, c.valor);
        tab();
        EXPECT_TRUE(dialogs->texts().isEmpty());
        // An accepted value lets the focus move on; a refused one would have brought it back to
        // the box.
        EXPECT_NE(QApplication::focusWidget(), Ui::findWidget(f.get(), c.caixa));
    }
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{GravadoFornecedor});
    EXPECT_EQ(scalar("SELECT INSCRICAO FROM TBFORNECEDOR WHERE CONTROLE = 1").toString(), QStringLiteral("ISENTO"));
    // An emptied CPF is stored as NULL, not as an empty text or as the zeros typed just before.
    EXPECT_TRUE(scalar("SELECT CPF1 FROM TBFORNECEDOR WHERE CONTROLE = 1").isNull());
}

TEST_F(Fornecedores, AnEmptyStateRegistrationBecomesIsentoWithTheHint)
{
    auto f = abre<TFrmFornecedores>();
    novoPreenchido(f.get());
    // novoPreenchido() already leaves this box empty; typing nothing serves to bring the focus
    // into it, so that the Tab below is a real departure.
    Ui::type(f.get(), "DBEdit4", "");
    tab();
    EXPECT_TRUE(dialogs->texts().isEmpty());
    EXPECT_EQ(texto(f.get(), "DBEdit4"), QStringLiteral("ISENTO"));
    EXPECT_EQ(texto(f.get(), "PanelMensagem"), QStringLiteral("Para Pessoa Jurídica Isento, Digite: [Isento]"));
    EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(f.get(), "DBEdit4")); // stays to be seen
    // The box now holds "ISENTO", so the second Tab finds a valid value and goes through. Only the
    // first one is held back.
    tab();
    EXPECT_NE(QApplication::focusWidget(), Ui::findWidget(f.get(), "DBEdit4"));
}

TEST_F(Fornecedores, TheHintPanelFollowsTheFocus)
{
    auto f = abre<TFrmFornecedores>();
    clica(f.get(), "BtnNovo");
    EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(f.get(), "DBEdit9"));
    EXPECT_EQ(texto(f.get(), "PanelMensagem"), QStringLiteral("Nome de Fantasia (Como é Conhecida a Empresa)"));
    // Needed before the Tab: an empty DBEdit9 would show its message and keep the focus, and the
    // panel would never reach the next hint.
    Ui::type(f.get(), "DBEdit9", "ACME");
    tab();
    EXPECT_EQ(texto(f.get(), "PanelMensagem"),
              QStringLiteral("Informe a Razão Social do Fornecedor, Conforme Cadastro na Junta Comercial"));
    Ui::type(f.get(), "EditEmpresa", "ACME LTDA");
    Ui::findWidget(f.get(), "DBEdit3")->setFocus(); // "CEP" has no hint
    // The previous hint must be wiped, not left standing, when the focus enters a box that has
    // none.
    EXPECT_EQ(texto(f.get(), "PanelMensagem"), QString());
    EXPECT_TRUE(dialogs->texts().isEmpty());
}

TEST_F(Fornecedores, ChoosingACityFillsTheStateAndTheCityCode)
{
    auto f = abre<TFrmFornecedores>();
    novoPreenchido(f.get());
    escolheCidade(f.get(), "RIO");
    EXPECT_EQ(texto(f.get(), "DBEDIT17"), QStringLiteral("RIO DE JANEIRO"));
    EXPECT_EQ(texto(f.get(), "DBComboBox2"), QStringLiteral("RJ"));
    EXPECT_EQ(texto(f.get(), "DBEdit13"), QStringLiteral("3304557"));
    EXPECT_FALSE(Ui::findWidget(f.get(), "DBComboBox2")->isEnabled()); // filled by the city only

    // The state registration is checked against the chosen city's state.
    Ui::type(f.get(), "DBEdit4", IeSpValida);
    // The state is RJ at this point, so a number that is valid in SP must be refused.
    tab();
    // Asserted before last() is read, since the next check needs a message to look at.
    ASSERT_EQ(dialogs->texts().size(), 1);
    EXPECT_TRUE(dialogs->last().startsWith(QStringLiteral("Inscrição Estadual inválida")));
    // Only the city changes. The same number, still in its box, becomes valid because the state is
    // now SP.
    escolheCidade(f.get(), "SAO");
    // Drops the refusal seen under RJ and anything shown while the city was being changed, leaving
    // only the outcome of the save.
    dialogs->clear();
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{GravadoFornecedor});
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec("SELECT CIDADE, ESTADO, F_CODCIDADE, INSCRICAO FROM TBFORNECEDOR WHERE CONTROLE = 1") && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("SAO PAULO"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("SP"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("3550308"));
    // The registration keeps its dots in the table.
    EXPECT_EQ(q.value(3).toString(), IeSpValida);
}

TEST_F(Fornecedores, ACityAndStateMissingFromTheListsAreKeptWhenTheRowIsSaved)
{
    fornecedor(1, "ACME", "ACME");
    // Neither value comes from the lists: SetUp inserts only two cities, and this one is not among
    // them. A list that cannot show a value must not write back an empty one when another field is
    // edited.
    exec("UPDATE TBFORNECEDOR SET CIDADE = 'VILA ANTIGA', ESTADO = 'EX' WHERE CONTROLE = 1");
    auto f = abre<TFrmFornecedores>();
    clica(f.get(), "BtnUltimo");
    clica(f.get(), "BtnEditar");
    Ui::type(f.get(), "EditContato", "ANA");
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{GravadoFornecedor});
    EXPECT_EQ(scalar("SELECT CIDADE FROM TBFORNECEDOR WHERE CONTROLE = 1").toString(), QStringLiteral("VILA ANTIGA"));
    EXPECT_EQ(scalar("SELECT ESTADO FROM TBFORNECEDOR WHERE CONTROLE = 1").toString(), QStringLiteral("EX"));
    EXPECT_EQ(scalar("SELECT CONTATO FROM TBFORNECEDOR WHERE CONTROLE = 1").toString(), QStringLiteral("ANA"));
}

TEST_F(Fornecedores, NavigationFollowsCompanyNamesThenTheLastSearch)
{
    // Inserted so that the order of CONTROLE (ZECA, ALFA, MEDEIROS, ALVORADA) differs from the
    // order of EMPRESA. Stepping through the rows then shows which one the navigation follows.
    fornecedor(1, "ZECA MATERIAIS", "ZECA");
    fornecedor(2, "ALFA COMERCIO", "ALFA");
    fornecedor(3, "MEDEIROS E FILHOS", "MEDEIROS");
    fornecedor(4, "ALVORADA COMERCIO", "BETA");
    auto f = abre<TFrmFornecedores>();
    // The placeholder supplier 0 (no name) comes first, then by name; the
    // screen opens on the first real supplier, "&Primeiro" reaches row 0.
    EXPECT_EQ(texto(f.get(), "EditEmpresa"), QStringLiteral("ALFA COMERCIO"));
    clica(f.get(), "BtnPrimeiro");
    EXPECT_EQ(texto(f.get(), "EditControle"), QStringLiteral("0"));
    QStringList vistos;
    // Four steps from row 0 reach the four suppliers. The last step lands on the final row, where
    // "Próximo" has to be disabled.
    for (int i = 0; i < 4; ++i) {
        clica(f.get(), "BtnProximo");
        vistos << texto(f.get(), "EditEmpresa");
    }
    EXPECT_EQ(vistos, (QStringList{"ALFA COMERCIO", "ALVORADA COMERCIO", "MEDEIROS E FILHOS", "ZECA MATERIAIS"}));
    EXPECT_FALSE(f->BtnProximo->isEnabled());

    // A search by fragment narrows what navigation reaches.
    clica(f.get(), "BtnLocalizar");
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet2);
    EXPECT_EQ(QApplication::focusWidget(), f->Edit1);
    // Typed in lower case against names in capitals, and found inside them: ALFA COMERCIO and
    // ALVORADA COMERCIO contain it.
    Ui::type(f.get(), "Edit2", "comercio");
    EXPECT_EQ(f->lista()->linhas(), 2);
    // Rows count from 0, so this is the second match, ALVORADA COMERCIO. "Voltar" must open the
    // row selected in the grid, not the first one found.
    f->DBGrid1->selectRow(1);
    clica(f.get(), "BitBtn5"); // "Voltar"
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet1);
    EXPECT_EQ(texto(f.get(), "EditEmpresa"), QStringLiteral("ALVORADA COMERCIO"));
    // Inside the search result, "&Primeiro" stops at ALFA COMERCIO and no longer reaches row 0;
    // "&Ultimo" below stops at ALVORADA COMERCIO, not at ZECA MATERIAIS.
    clica(f.get(), "BtnPrimeiro");
    EXPECT_EQ(texto(f.get(), "EditEmpresa"), QStringLiteral("ALFA COMERCIO"));
    clica(f.get(), "BtnUltimo");
    EXPECT_EQ(texto(f.get(), "EditEmpresa"), QStringLiteral("ALVORADA COMERCIO"));
    EXPECT_TRUE(dialogs->texts().isEmpty());

    // Navigation waits for a row being edited.
    clica(f.get(), "BtnEditar");
    // click() does nothing on a disabled button, so the message also proves that navigation stays
    // enabled during an edit and answers with a refusal.
    f->BtnPrimeiro->click();
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("\"Cancele\" ou \"Grave\" as alterações antes de Navegar!!")});
    EXPECT_EQ(texto(f.get(), "EditEmpresa"), QStringLiteral("ALVORADA COMERCIO"));
}

TEST_F(Fornecedores, SearchBoxesTakeQuotesAsTypedAndClearEachOther)
{
    fornecedor(1, "D'AVILA COMERCIO", "CASA D'AVILA");
    fornecedor(2, "DAVID E CIA", "DAVID");
    fornecedor(3, "BAZAR DO ZE", "ZE");
    auto f = abre<TFrmFornecedores>();
    clica(f.get(), "BtnLocalizar");
    struct Caso {
        const char *caixa;
        QString texto;
        QStringList nomes; // EMPRESA of the rows found, in order
    };
    // Edit1 and Edit2 look in EMPRESA, Edit3 in FANTASIA. In the last case the quotes, read as
    // SQL, would make the condition true for every row; read as typed they match no name. That
    // case must stay last, because the "Voltar" check after the loop needs an empty grid.
    const std::vector<Caso> casos{
        {"Edit1", "D'AV", {"D'AVILA COMERCIO"}},
        {"Edit1", "DA", {"DAVID E CIA"}},
        {"Edit2", "'AVI", {"D'AVILA COMERCIO"}},
        {"Edit2", "Z", {"BAZAR DO ZE"}},
        {"Edit3", "CASA D'", {"D'AVILA COMERCIO"}},
        {"Edit3", "X' OR '1'='1", {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        Ui::type(f.get(), c.caixa, c.texto);
        QStringList achados;
        for (int r = 0; r < f->lista()->linhas(); ++r)
            achados << f->lista()->valor(QStringLiteral("EMPRESA"), r).toString();
        EXPECT_EQ(achados, c.nomes);
        // Only the box just typed in may hold text, so the rows found never depend on what an
        // earlier case left in another box.
        for (const char *outra : {"Edit1", "Edit2", "Edit3"}) {
            if (QLatin1String(outra) != QLatin1String(c.caixa)) {
                EXPECT_TRUE(texto(f.get(), outra).isEmpty()) << outra;
            }
        }
    }
    EXPECT_TRUE(dialogs->texts().isEmpty());

    // Nothing found: "Voltar" says so and stays.
    clica(f.get(), "BitBtn5");
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Fornecedor NÃO Encontrado!!")});
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet2);

    // Found: back on the record of the grid's row.
    Ui::type(f.get(), "Edit1", "D'AVILA");
    clica(f.get(), "BitBtn5");
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet1);
    EXPECT_EQ(texto(f.get(), "EditControle"), QStringLiteral("1"));
    // Counted without the filter on CONTROLE: the three suppliers plus the placeholder 0.
    // Searching changed nothing in the table.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TBFORNECEDOR").toInt(), 4);

    // "&Novo" from the search page brings the record page.
    clica(f.get(), "BtnLocalizar");
    clica(f.get(), "BtnNovo");
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet1);
    EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(f.get(), "DBEdit9"));
}

TEST_F(Fornecedores, DeleteAsksAndReports)
{
    fornecedor(1, "ALFA", "ALFA");
    fornecedor(2, "BETA", "BETA");
    auto f = abre<TFrmFornecedores>();
    // By company name BETA comes last, so the row about to be deleted is CONTROLE 2.
    clica(f.get(), "BtnUltimo");
    dialogs->answerNo();
    clica(f.get(), "BtnExcluir");
    EXPECT_EQ(linhas(), 2);
    dialogs->answerYes();
    clica(f.get(), "BtnExcluir");
    // The three dialogs are the question answered "No", the question asked again, and the report.
    // The "No" is followed by no report, and indexes 1 and 2 belong to the second attempt.
    ASSERT_EQ(dialogs->shown().size(), 3u);
    EXPECT_EQ(dialogs->shown()[1].text, QStringLiteral("Deseja Deletar este Registro?"));
    EXPECT_EQ(dialogs->shown()[1].title, QStringLiteral("Deleção de Registros"));
    EXPECT_EQ(dialogs->shown()[2].text, QStringLiteral("Registro eliminado com Sucesso!"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TBFORNECEDOR WHERE CONTROLE = 2").toInt(), 0);
    EXPECT_EQ(linhas(), 1);
    // The list no longer offers the deleted row.
    EXPECT_EQ(texto(f.get(), "EditEmpresa"), QStringLiteral("ALFA"));
    // Moving to row 0 and back forces a real move, so ALFA at the end shows that the list itself
    // ends there, not just that the boxes were refreshed.
    clica(f.get(), "BtnPrimeiro");
    clica(f.get(), "BtnUltimo");
    EXPECT_EQ(texto(f.get(), "EditEmpresa"), QStringLiteral("ALFA"));
}

TEST_F(Fornecedores, ButtonsAskTheirGrants)
{
    fornecedor(1, "ALFA", "ALFA");
    fornecedor(2, "BETA", "BETA");
    // Pairs each button with the number its grant is stored under.
    const std::vector<std::pair<const char *, int>> botoes{{"BtnProximo", 1}, {"BtnNovo", 2},     {"BtnGravar", 3},
                                                           {"BtnEditar", 4},  {"BtnCancelar", 5}, {"BtnLocalizar", 6},
                                                           {"BtnExcluir", 7}};
    // "NAO" is a grant that refuses; the empty string leaves the button without any grant row.
    // Both must block the button, each with its own message.
    for (const QString &disponivel : {QStringLiteral("NAO"), QString()}) {
        SCOPED_TRACE(disponivel.toStdString());
        // The second pass creates user 2 anew, so the one from the first pass has to go. Its
        // grants are deleted before the user they refer to.
        exec("DELETE FROM USUARIO_BOTOES WHERE CODIGO_USUARIO = 2");
        exec("DELETE FROM USUARIO_TELA WHERE USU_CODUSUARIO = 2");
        exec("DELETE FROM USUARIO WHERE CODUSUARIO = 2");
        std::map<int, QString> grants;
        for (int tag = 1; tag <= 8; ++tag)
            grants[tag] = disponivel;
        // Set up before the window opens, and each pass opens a window of its own, so no
        // permission of the previous pass can linger in the screen.
        usuarioComBotoes(6, grants);
        auto f = abre<TFrmFornecedores>();
        const QString antes = texto(f.get(), "EditControle");
        for (const auto &[botao, tag] : botoes) {
            SCOPED_TRACE(botao);
            dialogs->clear();
            f->findChild<QPushButton *>(botao)->click();
            // One message per click: a refused button must stop there and not go on to do its work
            // or show a second text.
            EXPECT_EQ(dialogs->texts(), QStringList{disponivel.isEmpty() ? semRegistro() : negado()});
            EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet1);
        }
        // The same record is still shown, so the refused "Próximo" did not move, and the checks
        // below cover "&Novo", "&Editar" and "&Excluir" in the same way.
        EXPECT_EQ(texto(f.get(), "EditControle"), antes);
        EXPECT_FALSE(Ui::findWidget(f.get(), "DBEdit9")->isEnabled());
        EXPECT_EQ(linhas(), 2);
    }
}

TEST_F(Fornecedores, ListingPrintsEverySupplier)
{
    // Inserted in reverse, while supplier 1 is expected first. The "Código" column shows CONTROLE:
    // CODIGO would print "10" and "20". The placeholder 0 is not printed.
    fornecedor(2, "BETA", "BETA");
    fornecedor(1, "ALFA D'OESTE", "ALFA");
    auto f = abre<TFrmFornecedores>();
    verificaListagem(f->listagem(), QStringLiteral("Relatório do Cadastro de Fornecedores"),
                     {"Código", "Nome", "Telefone", "Cidade", "Estado", "CNPJ/CPF", "Contato"},
                     {"1", "ALFA D'OESTE", "1133334444", "SAO PAULO", "SP", CnpjValido, "JOSE", "2", "BETA",
                      "1133334444", "SAO PAULO", "SP", CnpjValido, "JOSE"});
    verificaPreview(f.get(), QStringLiteral("Relatório do Cadastro de Fornecedores"));
}

// Names, cities and contacts as long as their columns print whole.
TEST_F(Fornecedores, ListingPrintsLongNamesWhole)
{
    const QString empresa = QStringLiteral("COMERCIAL DE MATERIAIS ELETRICOS PAULIST"); // 40, the column's size
    const QString contato = QStringLiteral("MARIA APARECIDA DOS SANTOS OLIVEIRA LIMA");
    const QString cidade = QStringLiteral("SAO JOSE DOS CAMPOS DO NORTE PAULISTA"); // 30
    // Guards the test data itself: a shorter name would no longer fill the column and the test
    // would prove less.
    ASSERT_EQ(empresa.size(), 40);
    fornecedor(1, empresa, "ELETRICOS");
    // Sets the fields that fornecedor() fills with fixed values. The city text has 37 characters,
    // so left(30) cuts it to "SAO JOSE DOS CAMPOS DO NORTE P".
    exec("UPDATE TBFORNECEDOR SET CONTATO = ?, CIDADE = ?, TELEFONE = '11987654321' WHERE CONTROLE = 1",
         {contato, cidade.left(30)});
    auto f = abre<TFrmFornecedores>();
    verificaListagem(f->listagem(), QStringLiteral("Relatório do Cadastro de Fornecedores"),
                     {"Código", "Nome", "Telefone", "Cidade", "Estado", "CNPJ/CPF", "Contato"},
                     {"1", empresa, "11987654321", cidade.left(30), "SP", CnpjValido, contato});
    // Without this variable no picture is made. When it is set, the first page of the listing and
    // the window are saved in that folder for viewing; nothing is compared with them.
    const QString pasta = qEnvironmentVariable("VENDRAL_GRAB_DIR");
    if (!pasta.isEmpty()) {
        const auto doc = Relatorio::gera(f->listagem());
        Relatorio::imagemDaPagina(*doc, 0, 110).save(pasta + QStringLiteral("/listagem-fornecedores.png"));
        f->resize(1024, 768);
        Ui::grab(f.get(), pasta + QStringLiteral("/fornecedores.png"));
    }
}

// What is typed in a search is looked for as typed: '%' and '_' too.
TEST_F(Fornecedores, SearchesTakeWildcardsLiterally)
{
    // The names are chosen so that a wildcard reading finds too much: "TINTAS 50%" as a pattern
    // would also match TINTAS 500 CORES, and "PINTA_" would also match PINTAXFACIL.
    fornecedor(1, "TINTAS 50% MAIS", "PINTA_FACIL");
    fornecedor(2, "TINTAS 500 CORES", "PINTAXFACIL");
    fornecedor(3, "CASA 50% TINTAS", "CASA");
    auto f = abre<TFrmFornecedores>();
    clica(f.get(), "BtnLocalizar");
    struct Caso {
        const char *caixa, *texto;
        QStringList empresas;
    };
    // The second case is the control: without the "%", both TINTAS rows match. A lone "%" must
    // find just the two names that contain the sign, where a pattern would return all three.
    const std::vector<Caso> casos{
        {"Edit1", "TINTAS 50%", {"TINTAS 50% MAIS"}},
        {"Edit1", "TINTAS 50", {"TINTAS 50% MAIS", "TINTAS 500 CORES"}},
        {"Edit2", "50%", {"CASA 50% TINTAS", "TINTAS 50% MAIS"}},
        {"Edit2", "%", {"CASA 50% TINTAS", "TINTAS 50% MAIS"}},
        {"Edit3", "PINTA_", {"TINTAS 50% MAIS"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.caixa) + " " + c.texto);
        Ui::type(f.get(), c.caixa, QString::fromUtf8(c.texto));
        QStringList achadas;
        for (int r = 0; r < f->lista()->linhas(); ++r)
            achadas << f->lista()->valor(QStringLiteral("EMPRESA"), r).toString();
        EXPECT_EQ(achadas, c.empresas);
    }
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->last().toStdString();
}

TEST_F(Fornecedores, NewRowAtOpeningWhenTheParameterSaysSo)
{
    // Stored before the window exists because the screen acts on it while opening.
    ASSERT_TRUE(DM->gravaParametro(QStringLiteral("NOVOREGISTRO"), QStringLiteral("SIM"), nullptr));
    auto f = abre<TFrmFornecedores>();
    // The new row already carries the next number, although nothing has been saved yet.
    EXPECT_EQ(texto(f.get(), "EditControle"), QStringLiteral("1"));
    EXPECT_TRUE(Ui::findWidget(f.get(), "DBEdit9")->isEnabled());
    EXPECT_FALSE(f->PageControl1->isTabEnabled(1)); // no search while a row is new
}

} // namespace
