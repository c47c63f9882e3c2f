// The client register driven through the window: the save checks in their
// order, the CPF/CNPJ checks, the two ways a new client gets its code,
// closing after "&Novo", deleting, the person type, the opening.
#include "registers/ClientesFixture.h"

#include "registers/clients/logic/Clientes.h"

#include "core/Config.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "core/ZelkLib.h"
#include "ui/FormHelpers.h"

#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabWidget>
#include <QtTest/QTest>

#include <functional>

namespace {

using Clientes::MsgCPFDuplicado;
using Clientes::MsgCPFInvalido;

// Counts in these tests include client 0, CONSUMIDOR FINAL, besides the clients a test adds: with
// client 7 and a new client 8 the total is 3.
class CadCliente : public ClientesTest {};

// Gives the line edit itself, for what texto() does not tell: the read-only state, the input mask,
// and real clicks and keys.
QLineEdit *caixa(QWidget *f, const char *nome)
{
    return Ui::find<QLineEdit>(f, QString::fromLatin1(nome));
}

// An old row with nothing but its code: "&Gravar" walks the checks one by
// one, each message with the focus on its box, in the register's order.
TEST_F(CadCliente, SaveChecksComeInOrderEachWithItsBox)
{
    exec("INSERT INTO CLIENTE (COD_CLI) VALUES (5)");
    auto f = abre<TFrmCadCliente>();
    ASSERT_EQ(texto(f.get(), "DBEdit1"), QStringLiteral("5")); // opens on the last client
    clica(f.get(), "BtnEditar");
    // One refused save: the message expected, the box that must get the focus, and the action that
    // fills the box so that the next round reaches the following check.
    struct Passo {
        QString mensagem;
        const char *caixa;
        std::function<void()> preenche;
    };
    // The steps below capture this plain pointer by value; f keeps the form alive until the end of
    // the test, after the last step has run.
    QWidget *w = f.get();
    const std::vector<Passo> passos{
        {"É preciso informar se o cliente é Físico ou Jurídico!!", "DBComboBoxTipoPessoa",
         [w] { escolhe(w, "DBComboBoxTipoPessoa", "F"); }},
        {"É preciso informar a empresa/filial que o cliente é vinculado !!!", "DBLookupFilial",
         [w] { escolhe(w, "DBLookupFilial", "EMPRESA"); }},
        {"É preciso informar o CPF/CNPJ do cliente. !!!", "DBEdit9", [w] { Ui::type(w, "DBEdit9", cpfValido(1)); }},
        {"É preciso informar se o R.G./I.Estadual do cliente. !!!", "DBEdit8",
         [w] { Ui::type(w, "DBEdit8", "1234567"); }},
        {"É preciso informar o nome/Razão Social do cliente", "DBEditNome",
         [w] { Ui::type(w, "DBEditNome", "JOSÉ D'ÁVILA"); }},
        {"É preciso informar Codinome/Fantasia do cliente !!!", "DBEdit3RSOCIAL", [w] {
             // Entering the empty nickname box brought the name into it.
             EXPECT_EQ(texto(w, "DBEdit3RSOCIAL"), QStringLiteral("JOSÉ D'ÁVILA"));
             // This step runs after the refused save has put the focus in the box. The name found
             // there therefore came with the focus, although the check had just reported the box
             // as empty.
             Ui::type(w, "DBEdit3RSOCIAL", "ZÉ");
         }},
        {"É preciso informar o telefone do cliente !!!", "DBEdit14", [w] { Ui::type(w, "DBEdit14", "1133334444"); }},
        {"É preciso informar o endereço do cliente !!!", "DBEdit15", [w] { Ui::type(w, "DBEdit15", "RUA JOÃO, 5"); }},
        {"É preciso informar o bairro do cliente !!!", "DBEdit16", [w] { Ui::type(w, "DBEdit16", "CENTRO"); }},
        {"É preciso informar se o Estado do cliente !!!", "DBComboBox2", [w] { escolhe(w, "DBComboBox2", "RJ"); }},
        {"É necessário informar a Cidade, digite as iniciais que o Sistema Localiza!!", "DBEDIT17",
         [w] { escolheCidade(w, "SAO"); }},
        {"É necessário informar o CEP do Cliente !!!", "DBEdit19", [w] { Ui::type(w, "DBEdit19", "01000000"); }},
    };
    // In round n the first n - 1 fields are filled and the rest are still empty, yet exactly one
    // message is expected. That holds only if the save stops at the first check that fails, so
    // moving a check in the register breaks this list.
    for (const Passo &p : passos) {
        SCOPED_TRACE(p.caixa);
        dialogs->clear();
        clica(f.get(), "BtnGravar");
        EXPECT_EQ(dialogs->texts(), QStringList{p.mensagem});
        EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(f.get(), p.caixa));
        EXPECT_TRUE(coluna(5, "NOME_CLI").isNull()); // nothing written
        p.preenche();
    }
    dialogs->clear();
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{ClienteGravado});
    // Accents and the apostrophe go before the row is written; the city
    // brought its state and code.
    EXPECT_EQ(coluna(5, "NOME_CLI").toString(), QStringLiteral("JOSE D\"AVILA"));
    EXPECT_EQ(coluna(5, "APELIDO").toString(), QStringLiteral("ZE"));
    EXPECT_EQ(coluna(5, "RUA").toString(), QStringLiteral("RUA JOAO, 5"));
    EXPECT_EQ(coluna(5, "CPF").toString(), cpfValido(1));
    // RJ was chosen in the step before the city. Choosing SAO PAULO must replace it, so SP here is
    // not what the test itself selected.
    EXPECT_EQ(coluna(5, "UF").toString(), QStringLiteral("SP"));
    EXPECT_EQ(coluna(5, "CODCIDADE").toString(), QStringLiteral("3550308"));
    EXPECT_EQ(coluna(5, "CEP").toString(), QStringLiteral("01000000"));
    EXPECT_FALSE(Ui::findWidget(f.get(), "DBEditNome")->isEnabled());
}

// A company's state registration is checked on save after the twelve
// fields, when the state is left, and an empty one becomes "ISENTO".
TEST_F(CadCliente, CompanyStateRegistration)
{
    cliente(6, "ACME LTDA", "11222333000181", "J");
    // Written by SQL so that the bad number is already in the row when the form opens. It differs
    // from 110042490114, accepted for SP further down, just in the ninth digit, 1 in place of 0.
    exec("UPDATE CLIENTE SET IDENTIDADE = '110042491114' WHERE COD_CLI = 6");
    auto f = abre<TFrmCadCliente>();
    clica(f.get(), "BtnEditar");
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{Clientes::MsgInscricaoInvalida});
    EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(f.get(), "DBEdit8"));

    // Entered, the box says how to type an exempt company; left empty it
    // becomes "ISENTO" and keeps the focus.
    EXPECT_EQ(texto(f.get(), "PanelMensagem"), Clientes::DicaInscricao);
    Ui::type(f.get(), "DBEdit8", "");
    tab();
    EXPECT_EQ(texto(f.get(), "DBEdit8"), QStringLiteral("ISENTO"));
    EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(f.get(), "DBEdit8"));
    EXPECT_EQ(texto(f.get(), "PanelMensagem"), QStringLiteral("Para Pessoa Jurídica Isento, Digite: [Isento]"));

    // A registration of another state is refused when the state is left.
    Ui::type(f.get(), "DBEdit8", "110042490114"); // valid in SP
    dialogs->clear();
    // The check belongs to leaving the state box, so the box needs the focus before RJ is chosen,
    // and the move to DBEdit16 is what sets it off.
    Ui::findWidget(f.get(), "DBComboBox2")->setFocus();
    escolhe(f.get(), "DBComboBox2", "RJ");
    Ui::findWidget(f.get(), "DBEdit16")->setFocus();
    EXPECT_EQ(dialogs->texts(), QStringList{Clientes::MsgInscricaoInvalida});
    EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(f.get(), "DBEdit8"));
    // The number typed stays as it is; with the state back at SP the same 110042490114 is accepted
    // and saved.
    escolhe(f.get(), "DBComboBox2", "SP");
    dialogs->clear();
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{ClienteGravado});
    EXPECT_EQ(coluna(6, "IDENTIDADE").toString(), QStringLiteral("110042490114"));
}

// CPF/CNPJ typed into a new client: when the box is left, then on save.
TEST_F(CadCliente, CpfCnpjValidInvalidDuplicateAndPlaceholders)
{
    // Client 7 owns the CPF that a later case repeats. Clients 8 and 9 already hold the two
    // all-zero placeholders, so the placeholder cases also prove that these values may appear in
    // more than one client.
    cliente(7, "MARIA", cpfValido(7));
    cliente(8, "JOAO", "00000000000");
    cliente(9, "BETA LTDA", "00000000000000", "J");
    struct Caso {
        const char *nome;
        QString tipo, documento;
        QStringList aoSair;   // messages when the box is left
        QStringList aoGravar; // messages of "&Gravar"
        // Whether the first save writes the client. If not, the loop puts a fresh valid number in
        // the box and saves again, so that each case ends with no edit pending.
        bool gravado;
    };
    // Leaving the box with another client's number empties it, so the save that follows reports a
    // missing number and not a repeated one.
    const QString semCpf = QStringLiteral("É preciso informar o CPF/CNPJ do cliente. !!!");
    // The order matters: "same CNPJ again" is a duplicate only because "valid CNPJ" was saved two
    // cases earlier. That number and the refused 11222333000182 differ in the last digit alone.
    const std::vector<Caso> casos{
        {"valid CPF", "F", cpfValido(100), {}, {ClienteGravado}, true},
        {"invalid CPF", "F", "52998224726", {MsgCPFInvalido}, {MsgCPFInvalido}, false},
        {"short CPF", "F", "5299822", {MsgCPFInvalido}, {MsgCPFInvalido}, false},
        {"another client's CPF", "F", cpfValido(7), {MsgCPFDuplicado}, {semCpf}, false},
        {"CPF placeholder", "F", "00000000000", {}, {ClienteGravado}, true},
        {"CNPJ placeholder", "J", "00000000000000", {}, {ClienteGravado}, true},
        {"valid CNPJ", "J", "11222333000181", {}, {ClienteGravado}, true},
        {"invalid CNPJ", "J", "11222333000182", {MsgCPFInvalido}, {MsgCPFInvalido}, false},
        {"same CNPJ again", "J", "11222333000181", {MsgCPFDuplicado}, {semCpf}, false},
    };
    auto f = abre<TFrmCadCliente>();
    // Seed for numbers that no other client here has. Each call of documento() raises it, so the
    // number filled in first and the one used for the correction differ, within a case and between
    // cases.
    int outro = 200;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        clica(f.get(), "BtnNovo");
        const int codigo = texto(f.get(), "DBEdit1").toInt();
        auto documento = [&] { return c.tipo == "J" ? cnpjValido(++outro) : cpfValido(++outro); };
        // All fields are filled with good values first, and the number under test is typed over
        // afterwards. A refusal can then come only from DBEdit9. Clearing the dialogs next drops
        // anything said during the filling.
        preenche(f.get(), c.tipo, documento(), QStringLiteral("CLIENTE %1").arg(codigo));
        dialogs->clear();
        Ui::type(f.get(), "DBEdit9", c.documento);
        tab();
        EXPECT_EQ(dialogs->texts(), c.aoSair);
        if (!c.aoSair.isEmpty()) {
            EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(f.get(), "DBEdit9"));
        }
        if (c.aoSair == QStringList{MsgCPFDuplicado}) {
            // An empty masked box can still hold the dots and the hyphen of its mask, so only the
            // digits are compared.
            EXPECT_TRUE(SoNumeros(texto(f.get(), "DBEdit9")).isEmpty()); // cleared
        }

        dialogs->clear();
        clica(f.get(), "BtnGravar");
        EXPECT_EQ(dialogs->texts(), c.aoGravar);
        if (c.gravado) {
            EXPECT_EQ(coluna(codigo, "CPF").toString(), c.documento);
            continue;
        }
        EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(f.get(), "DBEdit9"));
        // The row itself exists, because BtnNovo wrote it with its code; the missing name shows
        // that the save did not go through.
        EXPECT_TRUE(coluna(codigo, "NOME_CLI").isNull()); // not saved
        // Corrected, it saves.
        Ui::type(f.get(), "DBEdit9", documento());
        dialogs->clear();
        clica(f.get(), "BtnGravar");
        EXPECT_EQ(dialogs->texts(), QStringList{ClienteGravado});
    }

    // A client's own number is no duplicate: left unchanged, then saved.
    ASSERT_TRUE(f->tabela().localiza("COD_CLI", 7));
    clica(f.get(), "BtnEditar");
    dialogs->clear();
    Ui::findWidget(f.get(), "DBEdit9")->setFocus();
    tab();
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{ClienteGravado});
    EXPECT_EQ(coluna(7, "CPF").toString(), cpfValido(7));
}

// PARAMETROS.CODIGO_DIGITADO "SIM": the code is typed; an existing one
// cancels the new client, a free one is saved with it.
TEST_F(CadCliente, TypedCodes)
{
    cliente(7, "MARIA", cpfValido(7));
    // Set before the form opens, so the screen works with typed codes from its first moment.
    ASSERT_TRUE(DM->gravaParametro(QStringLiteral("CODIGO_DIGITADO"), QStringLiteral("SIM"), nullptr));
    auto f = abre<TFrmCadCliente>();
    // Counted after the form has opened, because opening the screen can add client 0 by itself.
    const int antes = clientes();
    struct Caso {
        const char *codigo;
        QStringList aoSair;
        QStringList aoGravar;
    };
    // 7 is taken by MARIA and 0 by the final consumer, so both cancel at once. An empty code
    // passes when the box is left and is refused only by the save. 25 is free.
    const std::vector<Caso> casos{
        {"7", {Clientes::MsgCodigoExiste, Clientes::MsgOperacaoCancelada}, {}},
        {"0", {Clientes::MsgCodigoExiste, Clientes::MsgOperacaoCancelada}, {}},
        {"", {}, {Clientes::MsgCodigoVazio}},
        {"25", {}, {ClienteGravado}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codigo);
        dialogs->clear();
        clica(f.get(), "BtnNovo");
        EXPECT_FALSE(caixa(f.get(), "DBEdit1")->isReadOnly());
        EXPECT_EQ(texto(f.get(), "DBEdit1"), QString());
        EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(f.get(), "DBComboBoxTipoPessoa"));
        Ui::type(f.get(), "DBEdit1", QString::fromLatin1(c.codigo));
        tab();
        EXPECT_EQ(dialogs->texts(), c.aoSair);
        // A taken code ends the whole operation: the table is no longer in edit, the code box is
        // locked again and the focus is back on BtnNovo. There is nothing left to fill in or save,
        // so the case stops here.
        if (!c.aoSair.isEmpty()) {
            EXPECT_EQ(QApplication::focusWidget(), f->BtnNovo);
            EXPECT_FALSE(f->tabela().emEdicao());
            EXPECT_TRUE(caixa(f.get(), "DBEdit1")->isReadOnly());
            continue;
        }
        // The CPF depends on the number of clients, which grows with each save: 300 + 2 = 302 for
        // the empty code and 300 + 3 = 303 for code 25. Neither save can then fail as a duplicate.
        preenche(f.get(), "F", cpfValido(300 + clientes()), QStringLiteral("NOVO CLIENTE"));
        dialogs->clear();
        clica(f.get(), "BtnGravar");
        EXPECT_EQ(dialogs->texts(), c.aoGravar);
        // This is the case with the empty code. The client is still being edited, so typing 26 is
        // enough to save it.
        if (c.aoGravar != QStringList{ClienteGravado}) {
            EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(f.get(), "DBEdit1"));
            Ui::type(f.get(), "DBEdit1", "26");
            dialogs->clear();
            clica(f.get(), "BtnGravar");
            EXPECT_EQ(dialogs->texts(), QStringList{ClienteGravado});
        }
        EXPECT_TRUE(caixa(f.get(), "DBEdit1")->isReadOnly());
    }
    EXPECT_EQ(coluna(25, "NOME_CLI").toString(), QStringLiteral("NOVO CLIENTE"));
    EXPECT_EQ(coluna(26, "NOME_CLI").toString(), QStringLiteral("NOVO CLIENTE"));
    // Two more clients, 26 and 25; the two cancelled attempts left no row behind.
    EXPECT_EQ(clientes(), antes + 2);
    EXPECT_EQ(coluna(7, "NOME_CLI").toString(), QStringLiteral("MARIA"));
}

// Any other value: "&Novo" writes the client at once with the next code,
// today, a person, the session's company and the shop's city and state.
TEST_F(CadCliente, AutomaticCodeIsWrittenAtNew)
{
    cliente(7, "MARIA", cpfValido(7));
    // The parameter names do not match the columns they feed: TEXTOFINAL goes to the client's
    // CIDADE, and the parameter CIDADE goes to its UF. Both arrive in capitals.
    ASSERT_TRUE(DM->gravaParametro(QStringLiteral("TEXTOFINAL"), QStringLiteral("São Paulo"), nullptr));
    ASSERT_TRUE(DM->gravaParametro(QStringLiteral("CIDADE"), QStringLiteral("sp"), nullptr));
    auto f = abre<TFrmCadCliente>();
    clica(f.get(), "BtnNovo");
    EXPECT_EQ(texto(f.get(), "DBEdit1"), QStringLiteral("8"));
    EXPECT_TRUE(caixa(f.get(), "DBEdit1")->isReadOnly());
    EXPECT_EQ(coluna(8, "DATA_CAD").toDate(), QDate(2026, 12, 13));
    EXPECT_EQ(coluna(8, "TIPO_CLIENTE").toString(), QStringLiteral("F"));
    EXPECT_EQ(coluna(8, "COD_FILIAL").toInt(), 1);
    // The accent is kept in this first write; the save test above shows accents being removed from
    // the name and the street when BtnGravar writes them.
    EXPECT_EQ(coluna(8, "CIDADE").toString(), QStringLiteral("SÃO PAULO"));
    EXPECT_EQ(coluna(8, "UF").toString(), QStringLiteral("SP"));
    EXPECT_TRUE(coluna(8, "NOME_CLI").isNull());
    EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(f.get(), "DBComboBoxTipoPessoa"));

    // "&Novo" again while the client is being made is refused.
    clica(f.get(), "BtnNovo");
    EXPECT_EQ(dialogs->texts(), QStringList{Clientes::MsgNovoEmEdicao});
    // Clients 0, 7 and 8: the refused second click added no row.
    EXPECT_EQ(clientes(), 3);

    preenche(f.get(), "F", cpfValido(8), QStringLiteral("ANA"));
    dialogs->clear();
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{ClienteGravado});
    EXPECT_EQ(coluna(8, "NOME_CLI").toString(), QStringLiteral("ANA"));
    clica(f.get(), "BtnFechar");
    EXPECT_EQ(coluna(8, "NOME_CLI").toString(), QStringLiteral("ANA")); // a saved client stays
}

// Another workstation that took the next code after this one read the
// table makes this one's insert fail as "taken"; the screen takes the next.
TEST_F(CadCliente, TwoWorkstationsNeverShareACode)
{
    cliente(7, "MARIA", cpfValido(7));
    const QString conexao = QStringLiteral("estacaoB");
    {
        // A second connection under its own name stands for the other workstation. The variable
        // lives in this inner block because Qt wants no QSqlDatabase object left in use when the
        // connection is removed by name.
        QSqlDatabase b = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), conexao);
        b.setDatabaseName(mainPath());
        b.setUserName(Config::dbUser());
        b.setPassword(Config::dbPassword());
        b.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        ASSERT_TRUE(b.open()) << b.lastError().text().toStdString();
        const QVariantMap padroes = Clientes::PadroesNovoCliente(QDate(2026, 12, 13), 1, {}, {});
        {
            // The order of steps makes the collision. A reads first, B then takes code 8 and
            // commits, and A, whose snapshot still ends at client 7, also tries 8 and must fail.
            // The block ends A's transaction without a commit, so the retry below starts from a
            // new one.
            Transaction a(DM->IBDatabase1());
            Sql::valor(a, QStringLiteral("SELECT COUNT(*) FROM CLIENTE")); // A's snapshot starts
            Transaction tb(b);
            EXPECT_EQ(Clientes::NovoClienteAutomatico(tb, padroes), 8);
            tb.commit();
            try {
                Clientes::NovoClienteAutomatico(a, padroes);
                // Reached only if the insert did not throw, which would mean that the two stations
                // had been given the same code.
                ADD_FAILURE() << "workstation A got the code B took";
            } catch (const DbError &e) {
                EXPECT_TRUE(Clientes::ehCodigoTomado(e)) << e.text().toStdString();
            }
        }
        // A new transaction sees the 8 that B committed, so the next code is 9.
        Transaction a(DM->IBDatabase1());
        EXPECT_EQ(Clientes::NovoClienteAutomatico(a, padroes), 9);
        a.commit();
    }
    // The second argument, false, gets the connection without opening it again; it is closed here
    // and only then removed.
    QSqlDatabase::database(conexao, false).close();
    QSqlDatabase::removeDatabase(conexao);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CLIENTE WHERE COD_CLI IN (8, 9)").toInt(), 2);
}

// "&Fechar" removes the client that "&Novo" made and left without a name,
// and nothing else; "Gravar alterações?" answered Yes runs the save checks.
TEST_F(CadCliente, CloseRemovesOnlyTheNewClientLeftWithoutAName)
{
    const QString semNome = QStringLiteral("É preciso informar o nome/Razão Social do cliente");
    const QString semCpf = QStringLiteral("É preciso informar o CPF/CNPJ do cliente. !!!");
    // Each case opens the form, starts a new client or edits client 7, types a name, closes, and
    // answers the question if one comes. An empty resposta means that no question is expected.
    struct Caso {
        const char *nome;
        bool novo;                // "&Novo" (else "E&ditar" client 7)
        QString nomeDigitado;     // typed into the name box
        std::optional<bool> resposta; // answer to "Gravar alterações?"
        QStringList mensagens;    // after the question
        bool fechado;
        int linhas;               // clients left
        QString nome7;            // client 7's name afterwards
    };
    // Two rows left means clients 0 and 7; the third row is the new client still on the screen.
    // Typing ANA without saving does not keep the new client, since its stored row still has no
    // name. The messages differ because a new client already fails at the CPF check, while client
    // 7 has a CPF and fails at the cleared name.
    const std::vector<Caso> casos{
        {"new, untouched", true, QString(), std::nullopt, {}, true, 2, "MARIA"},
        {"new with a name, not saved", true, "ANA", false, {}, true, 2, "MARIA"},
        {"new with a name, saved: checks", true, "ANA", true, {semCpf}, false, 3, "MARIA"},
        {"existing, name cleared, not saved", false, "", false, {}, true, 2, "MARIA"},
        {"existing, name cleared, saved: checks", false, "", true, {semNome}, false, 2, "MARIA"},
    };
    // Added once for all cases, so each of them has to leave this client as MARIA for the next.
    cliente(7, "MARIA", cpfValido(7));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        auto f = abre<TFrmCadCliente>();
        clica(f.get(), c.novo ? "BtnNovo" : "BtnEditar");
        if (c.novo || !c.nomeDigitado.isNull())
            Ui::type(f.get(), "DBEditNome", c.nomeDigitado);
        // The optional is true as soon as it holds an answer, even No; the value behind the star
        // is the answer itself.
        if (c.resposta)
            *c.resposta ? dialogs->answerYes() : dialogs->answerNo();
        dialogs->clear();
        clica(f.get(), "BtnFechar");
        QStringList esperadas;
        if (c.resposta)
            esperadas << QStringLiteral("Gravar alterações?");
        EXPECT_EQ(dialogs->texts(), esperadas + c.mensagens);
        EXPECT_EQ(f->isVisible(), !c.fechado);
        EXPECT_EQ(clientes(), c.linhas);
        EXPECT_EQ(coluna(7, "NOME_CLI").toString(), c.nome7);
        EXPECT_EQ(coluna(0, "NOME_CLI").toString(), QStringLiteral("CONSUMIDOR FINAL"));
        // The form stayed open because the checks refused the save. Closing it here also brings
        // the table back to two rows, which the next case counts on.
        if (!c.fechado) {
            // Backing out: answered No, the new row goes, the old one stays.
            dialogs->answerNo();
            clica(f.get(), "BtnFechar");
            EXPECT_FALSE(f->isVisible());
            EXPECT_EQ(clientes(), 2);
            EXPECT_EQ(coluna(7, "NOME_CLI").toString(), QStringLiteral("MARIA"));
        }
    }
}

TEST_F(CadCliente, DeleteRefusedForTheFinalConsumerAndClientsWithDocuments)
{
    cliente(7, "MARIA", cpfValido(7));
    cliente(8, "JOAO", cpfValido(8));
    // This one row in ORCAMENTO is what makes client 7 a client with documents; client 8 has none
    // and can go.
    exec("INSERT INTO ORCAMENTO (CODORCAMENTO, CODCLIENTE) VALUES (50, 7)");
    auto f = abre<TFrmCadCliente>();
    struct Caso {
        const char *botao; // how to reach the client from the last one
        int codigo;
        QStringList mensagens;
        bool excluido;
    };
    // The buttons continue from one case to the next: the form opens on client 8, BtnPrimeiro goes
    // to 0, and each BtnProximo one client on, to 7 and then 8.
    const std::vector<Caso> casos{
        {"BtnPrimeiro", 0, {Clientes::MsgExcluiConsumidor}, false},
        {"BtnProximo", 7, {Clientes::MsgComLancamentos}, false},
        {"BtnProximo", 8, {QStringLiteral("Deseja Excluir Este Registro?")}, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codigo);
        clica(f.get(), c.botao);
        // Stops the test if the form is on another client, since the deletion would then be tried
        // on the wrong row.
        ASSERT_EQ(texto(f.get(), "DBEdit1"), QString::number(c.codigo));
        dialogs->clear();
        // Only the allowed deletion asks a question. The other two are refused before it, so no
        // answer is set for them.
        if (c.excluido)
            dialogs->answerYes();
        clica(f.get(), "BtnExcluir");
        EXPECT_EQ(dialogs->texts(), c.mensagens);
        EXPECT_EQ(coluna(c.codigo, "COD_CLI").isValid(), !c.excluido);
    }
    // The last dialog is the question of the third case, so this is its title.
    EXPECT_EQ(dialogs->shown().back().title, QStringLiteral("Exclusão de Registros..."));
    EXPECT_EQ(clientes(), 2);
}

// Phone boxes show a mobile's 11 digits as (85)98765-4321 and a fixed
// line's 10 as (85)3876-5432, read back or typed (switching as digits come
// and go); the column keeps the digits. A click into an empty masked box
// puts the cursor at its first position, wherever it falls, so every digit
// typed lands.
TEST_F(CadCliente, PhonesShowTheirFormatAndClicksIntoEmptyMaskedBoxesKeepTheDigits)
{
    cliente(7, "MARIA", cpfValido(7), "F");
    // Written by SQL as bare digits, so the format seen in the boxes has to come from the screen
    // when it reads the row.
    exec("UPDATE CLIENTE SET TELEFONE = '85987654321', TELEFONE1 = '8538765432' WHERE COD_CLI = 7");
    auto f = abre<TFrmCadCliente>();
    EXPECT_EQ(caixa(f.get(), "DBEdit14")->text(), QStringLiteral("(85)98765-4321"));
    EXPECT_EQ(caixa(f.get(), "DBEdit2")->text().trimmed(), QStringLiteral("(85)3876-5432"));
    clica(f.get(), "BtnEditar");

    // Clicked at the far right of the emptied box, then typed.
    auto digitaClicando = [&](const char *nome, const QString &digitos) {
        // Real mouse and key events are sent in place of Ui::type, because the thing tested is
        // where a click leaves the cursor. The point is 3 pixels from the right edge, well past
        // the first position of the mask.
        QLineEdit *e = caixa(f.get(), nome);
        e->clear();
        QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(e->width() - 3, e->height() / 2));
        EXPECT_EQ(QApplication::focusWidget(), e);
        QTest::keyClicks(e, digitos);
        return e->text().trimmed();
    };
    struct Caso {
        const char *caixa;
        QString digitos;
        // Null for the CPF, where only the digits are compared.
        const char *mostrado;
    };
    // DBEdit18 gets a mobile number and then a fixed line, so the same box has to change its
    // format between two entries.
    const Caso casos[] = {
        {"DBEdit18", QStringLiteral("85912345678"), "(85)91234-5678"},
        {"DBEdit18", QStringLiteral("8532221111"), "(85)3222-1111"},
        {"DBEdit10", QStringLiteral("11987654321"), "(11)98765-4321"},
        {"DBEdit9", cpfValido(7), nullptr},
        {"DBEdit19", QStringLiteral("60000000"), "60000-000"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.caixa);
        const QString mostrado = digitaClicando(c.caixa, c.digitos);
        if (c.mostrado) {
            EXPECT_EQ(mostrado, QString::fromLatin1(c.mostrado));
        }
        // Checked in each case: a cursor left in the middle of the mask would lose digits, and the
        // text would come back shorter than what was typed.
        EXPECT_EQ(SoNumeros(mostrado), c.digitos);
    }
    // A digit taken back from a mobile turns it into a fixed line's format.
    QLineEdit *fax = caixa(f.get(), "DBEdit18");
    digitaClicando("DBEdit18", QStringLiteral("85912345678"));
    // Without its final 8 the number has ten digits, 8591234567, and regroups as (85)9123-4567.
    // Typing the 8 again makes eleven and brings the mobile format back.
    QTest::keyClick(fax, Qt::Key_Backspace);
    EXPECT_EQ(fax->text().trimmed(), QStringLiteral("(85)9123-4567"));
    QTest::keyClick(fax, Qt::Key_8);
    EXPECT_EQ(fax->text(), QStringLiteral("(85)91234-5678"));

    clica(f.get(), "BtnGravar");
    EXPECT_EQ(coluna(7, "FAX").toString(), QStringLiteral("85912345678"));
    EXPECT_EQ(coluna(7, "TELEFONE2").toString(), QStringLiteral("11987654321"));
    EXPECT_EQ(coluna(7, "CEP").toString(), QStringLiteral("60000000"));
    // This phone was shown with its format but not typed into; saving must not write the brackets
    // and the hyphen into the column.
    EXPECT_EQ(coluna(7, "TELEFONE").toString(), QStringLiteral("85987654321"));
}

// Labels, fields and the CPF/CNPJ mask follow the person type of the row
// shown and the type chosen while editing.
TEST_F(CadCliente, PersonTypeSwitchesLabelsMasksAndFields)
{
    cliente(7, "MARIA", cpfValido(7), "F");
    cliente(8, "ACME LTDA", "11222333000181", "J");
    // What the form shows for one person type. nascimento stands for the birth date and sex fields
    // with their labels, and its opposite is the expected state of RB_PessoaJuridica.
    struct Tipo {
        QStringList rotulos;
        bool nascimento;
        QString mascara;
    };
    const Tipo fisica{{"Nome do Cliente", "Codinome", "CPF", "RG"}, true, Form::Mascara::CPF};
    const Tipo juridica{{"Razão Social", "Fantasia", "C.N.P.J.", "I. E."}, false, Form::Mascara::CNPJ};
    auto f = abre<TFrmCadCliente>();
    // The document is passed apart from the type because the digits in the box need not fit the
    // type: changing the type changes the mask and keeps what fits.
    auto verifica = [&](const Tipo &t, const QString &documento) {
        EXPECT_EQ((QStringList{f->LblCliente->text(), f->Labelcliente2->text(), f->LblCPF_CNPJ->text(),
                               f->LblRG_INSC->text()}),
                  t.rotulos);
        for (const char *nome : {"EditNasc", "DBCombSexo", "LblNascimento", "LblSexo"})
            EXPECT_EQ(Ui::findWidget(f.get(), nome)->isVisible(), t.nascimento) << nome;
        EXPECT_EQ(caixa(f.get(), "DBEdit9")->inputMask(), t.mascara);
        EXPECT_EQ(SoNumeros(texto(f.get(), "DBEdit9")), documento);
        EXPECT_EQ(f->RB_PessoaJuridica->isChecked(), !t.nascimento);
    };
    {
        SCOPED_TRACE("company shown");
        verifica(juridica, "11222333000181"); // the last client
    }
    {
        SCOPED_TRACE("person shown");
        clica(f.get(), "BtnAnterior");
        verifica(fisica, cpfValido(7));
    }
    {
        SCOPED_TRACE("person made a company while editing");
        clica(f.get(), "BtnEditar");
        escolhe(f.get(), "DBComboBoxTipoPessoa", "J");
        // The eleven digits of the CPF stay in the box under the CNPJ mask; the change of type
        // does not clear them.
        verifica(juridica, cpfValido(7));
        Ui::type(f.get(), "DBEdit9", "11444777000161");
        escolhe(f.get(), "DBComboBoxTipoPessoa", "F");
        // The CPF mask has room for eleven digits, so 11444777000161 loses its last three and
        // 11444777000 remains.
        verifica(fisica, QStringLiteral("11444777000"));
        escolhe(f.get(), "DBComboBoxTipoPessoa", "J");
        // Going back to J does not bring the three lost digits back, so the CNPJ is typed again
        // before the save.
        Ui::type(f.get(), "DBEdit9", "11444777000161");
        // As a company the client has its state registration checked on save; ISENTO passes that
        // check.
        Ui::type(f.get(), "DBEdit8", "ISENTO");
        dialogs->clear();
        clica(f.get(), "BtnGravar");
        EXPECT_EQ(dialogs->texts(), QStringList{ClienteGravado});
        EXPECT_EQ(coluna(7, "TIPO_CLIENTE").toString(), QStringLiteral("J"));
        EXPECT_EQ(coluna(7, "CPF").toString(), QStringLiteral("11444777000161"));
        verifica(juridica, "11444777000161");
    }
}

TEST_F(CadCliente, OpeningOnAnEmptyTableMakesTheFinalConsumerOnly)
{
    exec("DELETE FROM CLIENTE");
    // With rows in the table this value hides TabSheet2, as the next test shows. Here the tab must
    // stay visible although the parameter is the same.
    ASSERT_TRUE(DM->gravaParametro(QStringLiteral("OUTROS"), QStringLiteral("NAO"), nullptr));
    auto f = abre<TFrmCadCliente>();
    EXPECT_EQ(clientes(), 1);
    EXPECT_EQ(coluna(0, "NOME_CLI").toString(), Clientes::ConsumidorFinal);
    EXPECT_EQ(texto(f.get(), "DBEditNome"), Clientes::ConsumidorFinal);
    EXPECT_TRUE(f->PageControl1->isTabVisible(f->PageControl1->indexOf(f->TabSheet2))); // switches not applied
    EXPECT_TRUE(dialogs->texts().isEmpty());
}

TEST_F(CadCliente, OpensOnTheLastClientWithTheParametersTabs)
{
    cliente(7, "MARIA", cpfValido(7));
    cliente(8, "JOAO", cpfValido(8));
    struct Caso {
        // The parameter set to NAO in this case; null leaves all three at SIM and no tab hidden.
        const char *parametro;
        QStringList ocultas;
    };
    const std::vector<Caso> casos{
        {nullptr, {}},
        {"OUTROS", {"TabSheet2", "TabSheet11"}},
        {"COMPRAS", {"TabSheet3"}},
        {"OPTOMETRIA", {"TabSheet7"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.parametro ? c.parametro : "none");
        // All three parameters are written in each round, otherwise the NAO of the case before
        // would remain and hide its tabs as well.
        for (const char *p : {"OUTROS", "COMPRAS", "OPTOMETRIA"})
            ASSERT_TRUE(DM->gravaParametro(QString::fromLatin1(p),
                                           c.parametro && QLatin1String(p) == QLatin1String(c.parametro)
                                               ? QStringLiteral("NAO")
                                               : QStringLiteral("SIM"),
                                           nullptr));
        auto f = abre<TFrmCadCliente>();
        EXPECT_EQ(texto(f.get(), "DBEdit1"), QStringLiteral("8"));
        // Lets pending events run before the position in the status bar is read. Client 8 is the
        // third of 0, 7 and 8, hence 3 / 3.
        QApplication::processEvents();
        EXPECT_EQ(f->StatusBar1->findChildren<QLabel *>().value(0)->text(), QStringLiteral("3 / 3"));
        QStringList ocultas;
        // Collects every hidden tab in page order, so the comparison also fails when a tab that
        // should stay is hidden.
        for (int i = 0; i < f->PageControl1->count(); ++i)
            if (!f->PageControl1->isTabVisible(i))
                ocultas << f->PageControl1->widget(i)->objectName();
        EXPECT_EQ(ocultas, c.ocultas);
        EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet1);
        EXPECT_EQ(QApplication::focusWidget(), f->BtnNovo);
    }
}

// Without a window: the new client by the next free code, stored at once,
// and where a client stands in the register.
TEST_F(CadCliente, ANewClientTakesTheNextFreeCodeAndTheRegisterCountsItsPlace)
{
    cliente(7, "MARIA", cpfValido(7));
    const QVariantMap padroes = Clientes::PadroesNovoCliente(QDate(2026, 12, 13), 1, {}, {});
    EXPECT_EQ(Clientes::CriaClienteAutomatico(DM->IBDatabase1(), padroes), 8);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CLIENTE WHERE COD_CLI = 8").toInt(), 1);
    const int total = scalar("SELECT COUNT(*) FROM CLIENTE").toInt();
    const Clientes::Posicao p = Clientes::PosicaoNoCadastro(DM->IBDatabase1(), 7);
    EXPECT_EQ(p.total, total);
    // The place is the number of clients with a code up to this one: 0 and 7 give 2, out of a
    // total of 3 with the new client 8.
    EXPECT_EQ(p.numero, scalar("SELECT COUNT(*) FROM CLIENTE WHERE COD_CLI <= 7").toInt());
    EXPECT_EQ(Clientes::PosicaoNoCadastro(DM->IBDatabase1(), 8).numero, total);
    // A null code, as when no client is shown, has the place 0 and does not fail.
    EXPECT_EQ(Clientes::PosicaoNoCadastro(DM->IBDatabase1(), QVariant()).numero, 0);
}

} // namespace
