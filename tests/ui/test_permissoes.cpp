// Screen and button grants: the rule (exactly one row, not "NAO"), the
// messages and the silent refusal, read with bound values.
#include "support/Modal.h"
#include "support/TestDb.h"

#include "core/DataModule.h"
#include "core/Permissoes.h"
#include "core/Sessao.h"
#include "ui/program/AbreTelaComPermissao.h"

#include <QDialog>
#include <QTimer>

namespace {

// Checks the grant routines against rows written straight into the database, comparing each return
// value and the dialog texts it produced. The fixture makes user 2 the session user, and concede()
// gives that user matching rows for screen 24 and its button 2, so one list of values drives both
// checks. Grants must be in place before a check runs, and the recorded dialogs are cleared
// between checks so that each comparison sees one call. The last test swaps the session user with
// loginAdmin() and relies on grants already in the database.
const QString Maria = QStringLiteral("MARIA");
const QString SemRegistro = QStringLiteral("Usuário: MARIA sem permissão !\n"
                                           "Definição da TAG do Botão não definida contactar a Vendral, \n"
                                           "e ou, acesse o Cadastro de Usuários e Confirme a verficação  \n"
                                           "de telas referente ao mesmo.");

class Permissoes : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec("INSERT INTO USUARIO (CODUSUARIO, NOME, TIPO, CONTACESSO) VALUES (2, 'MARIA', '', 'NAO')");
        // The checks take no user argument, so the session decides whose grants are read. This
        // code must equal the 2 that concede() writes, and the name is the one expected in the
        // messages.
        sessao().EditCodUSU = QStringLiteral("2");
        sessao().EditNomeUSU = Maria;
        sessao().EditCoEmpresa = QStringLiteral("1");
    }
    // Grant rows of user 2 for screen 24 (and its button 2), one per value;
    // a null value is a row with DISPONIVEL NULL.
    void concede(const QVariantList &disponivel)
    {
        // Codes start at 101 on every call: two values give 101 and 102. A second call for the
        // same user therefore needs the earlier rows deleted first.
        int n = 100;
        for (const QVariant &d : disponivel) {
            ++n;
            exec("INSERT INTO USUARIO_TELA (USU_TELA_CODIGO, USU_CODUSUARIO, CODTELA, DISPONIVEL, DESCTELA) "
                 "VALUES (?, 2, 24, ?, 'Cadastro de Marcas')",
                 {n, d});
            // COD_USUARIOTELA repeats the code of the screen row just inserted, which ties the
            // button to it, and DISPONIVEL is the same in both.
            exec("INSERT INTO USUARIO_BOTOES (CODBOTOES, CODTELA, COD_USUARIOTELA, TAG_BOTAO, DESCBOTAO, NOMEBOTAO, "
                 "DISPONIVEL, CODIGO_USUARIO) VALUES (?, 24, ?, 2, 'Botão Novo', 'BtnNovo', ?, 2)",
                 {n, n, d});
        }
    }
};

// One set of grant rows with the result expected of both checks. They share permite, but the
// wording of a plain refusal differs between screen and button.
struct Caso {
    const char *nome;
    QVariantList linhas;
    bool permite;
    QString mensagemTela; // empty: no message
    QString mensagemBotao;
};

TEST_F(Permissoes, GrantCasesForScreensAndButtons)
{
    const QString negadoTela = QStringLiteral("Usuário: MARIA sem permissão para esta tela !");
    const QString negadoBotao = QStringLiteral("Usuário: MARIA sem permissão !");
    // No row and two rows both refuse, but only the first says so: two "SIM" rows fail the one-row
    // rule without a message. Empty, null and lower-case "nao" all grant, because only the exact
    // text "NAO" denies.
    const std::vector<Caso> casos{
        {"no row", {}, false, SemRegistro, SemRegistro},
        {"one SIM", {QStringLiteral("SIM")}, true, {}, {}},
        {"one empty", {QStringLiteral("")}, true, {}, {}},
        {"one null", {QVariant(QMetaType::fromType<QString>())}, true, {}, {}},
        {"one lower-case nao", {QStringLiteral("nao")}, true, {}, {}},
        {"one NAO", {QStringLiteral("NAO")}, false, negadoTela, negadoBotao},
        {"two SIM", {QStringLiteral("SIM"), QStringLiteral("SIM")}, false, {}, {}},
        {"SIM and NAO", {QStringLiteral("SIM"), QStringLiteral("NAO")}, false, {}, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Without this the rows would pile up: "one empty" would find the "one SIM" row too, count
        // two and be refused.
        exec("DELETE FROM USUARIO_TELA WHERE USU_CODUSUARIO = 2");
        exec("DELETE FROM USUARIO_BOTOES WHERE CODIGO_USUARIO = 2");
        concede(c.linhas);

        dialogs->clear();
        EXPECT_EQ(VerificaPermissaoTela(24), c.permite);
        EXPECT_EQ(dialogs->texts(), c.mensagemTela.isEmpty() ? QStringList() : QStringList{c.mensagemTela});

        dialogs->clear();
        EXPECT_EQ(VerificaPermissaoBotao(24, 2), c.permite);
        EXPECT_EQ(dialogs->texts(), c.mensagemBotao.isEmpty() ? QStringList() : QStringList{c.mensagemBotao});

        // The same grant on another screen or button says nothing about this one.
        dialogs->clear();
        // concede() never writes a row for button 3, so this is the no-row case every time, even
        // when button 2 is granted.
        EXPECT_FALSE(VerificaPermissaoBotao(24, 3));
        EXPECT_EQ(dialogs->texts(), QStringList{SemRegistro});
    }
}

TEST_F(Permissoes, ScreenOpensModallyOnlyWhenGranted)
{
    QDialog form;
    // The tag carries the screen code, 24, which matches the grant rows.
    setTag(&form, 24);
    bool mostrado = false;
    // Must be called before the form opens, since the modal call blocks until accept() ends it.
    // Comparing with &form makes sure that the window shown was this one and not a message.
    auto fechaAoAbrir = [&] {
        Ui::quandoModal([&](QWidget *w) {
            mostrado = w == &form;
            form.accept();
        });
    };

    concede({QStringLiteral("NAO")});
    EXPECT_FALSE(AbreTelaComPermissao(&form)); // returns at once, nothing shown
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(dialogs->last(), QStringLiteral("Usuário: MARIA sem permissão para esta tela !"));

    // Only the screen row changes. The button row still says "NAO", which does not stop the screen
    // from opening.
    exec("UPDATE USUARIO_TELA SET DISPONIVEL = 'SIM' WHERE USU_CODUSUARIO = 2");
    dialogs->clear();
    fechaAoAbrir();
    EXPECT_TRUE(AbreTelaComPermissao(&form));
    EXPECT_TRUE(mostrado);
    EXPECT_FALSE(form.isVisible()); // returned after it closed
    EXPECT_TRUE(dialogs->texts().isEmpty());
}

TEST_F(Permissoes, LastScreenAndButtonCheckedAreKept)
{
    concede({QStringLiteral("SIM")});
    ASSERT_TRUE(VerificaPermissaoTela(24));
    ASSERT_TRUE(VerificaPermissaoBotao(24, 2));
    // The names kept are the descriptions, DESCTELA and DESCBOTAO, not the NOMEBOTAO value
    // "BtnNovo".
    EXPECT_EQ(ultimaTelaVerificada(), QStringLiteral("Cadastro de Marcas"));
    EXPECT_EQ(ultimoBotaoVerificado(), QStringLiteral("Botão Novo"));

    // A check that finds no row leaves nothing to show.
    EXPECT_FALSE(VerificaPermissaoTela(25));
    // Neither screen 25 nor button 7 has a row, so the names kept by the successful checks above
    // must be emptied, not left over.
    EXPECT_FALSE(VerificaPermissaoBotao(24, 7));
    EXPECT_EQ(ultimaTelaVerificada(), QString());
    EXPECT_EQ(ultimoBotaoVerificado(), QString());
}

TEST_F(Permissoes, DatabaseFailureIsReportedNotTakenForAMissingGrant)
{
    // The grant exists, so a false result below can only come from the lost connection.
    concede({QStringLiteral("SIM")});
    DM->desconectaPrincipal();
    EXPECT_FALSE(VerificaPermissaoTela(24));
    EXPECT_FALSE(VerificaPermissaoBotao(24, 2));
    // One dialog for each check. The loop then tells the failure apart from the no-row refusal,
    // which also returns false.
    ASSERT_EQ(dialogs->shown().size(), 2u);
    for (const auto &s : dialogs->shown()) {
        EXPECT_EQ(s.kind, Dialogs::Kind::Error);
        EXPECT_NE(s.text, SemRegistro);
    }
}

TEST_F(Permissoes, AdministratorHasTheCatalogueGrants)
{
    // Replaces the user set in SetUp(). concede() is not called, so the grants found are those the
    // database already holds for this login.
    loginAdmin();
    EXPECT_TRUE(VerificaPermissaoTela(24));
    for (int tag = 1; tag <= 7; ++tag)
        EXPECT_TRUE(VerificaPermissaoBotao(24, tag)) << tag;
    EXPECT_TRUE(dialogs->texts().isEmpty());
}

} // namespace
