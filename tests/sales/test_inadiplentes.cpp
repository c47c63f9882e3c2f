// The defaulters register driven through its window: the new row's key and
// date, the save checks, a client listed twice, the two searches (each key,
// and typed quotes and wildcards taken as letters), the listing, the
// read-only mode opened through the screen registry and the grants.
#include "sales/RegistrosVendaFixture.h"

#include "core/Dialogs.h"
#include "reports/RelatorioPagina.h"
#include "sales/defaulters/logic/Inadiplentes.h"
#include "sales/defaulters/screens/TFrmInadiplentes.h"
#include "ui/program/RegistroTelas.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// Drives one window against a database that the base fixture prepares. Rows go in by SQL or
// through the window's own buttons, and each result is read back from the widgets, from the
// recorded dialogs or from the INADIPLENTES table. The dialogs recorder accumulates texts and is
// mostly compared as a whole list, so a test that acts more than once clears it between actions.
// The tests expect the current day to be 13/12/2026.
class Inadiplentes_ : public RegistrosVendaTest {
protected:
    void SetUp() override
    {
        RegistrosVendaTest::SetUp();
        // The clients are picked so that the search tables can tell rules apart. 5 and 8 share a
        // nickname and the start of their names, 6 carries a quote and a percent sign, and 7
        // carries underscores. Changing a name, phone or city here changes the keys those tables
        // expect.
        cliente({5, "ANA SOUZA", "ANINHA", "52998224725", "", "", "", "", "CURITIBA", "PR", "4133334444"});
        cliente({6, "BETO D'AVILA", "BETO 100%", "11144477735", "", "", "", "", "LONDRINA", "PR", "4399998888"});
        cliente({7, "CARLA_LIMA", "CACA_", "", "", "", "", "", "SAO PAULO", "SP", ""});
        cliente({8, "ANA SOUZA FILHA", "ANINHA", "", "", "", "", "", "CURITIBA", "PR", ""});
    }
    // Writes straight to the table, so none of the window's save checks run and the caller picks
    // the key. A window opened afterwards finds the row already there.
    void linha(int codigo, int cliente, const QDate &data, const QString &motivo = QString())
    {
        exec("INSERT INTO INADIPLENTES (CODIGO, CODCLIENTE, DATADAENTRADA, MOTIVO) VALUES (?, ?, ?, ?)",
             {codigo, cliente, data, motivo});
    }
    int linhas() { return scalar("SELECT COUNT(*) FROM INADIPLENTES").toInt(); }
    // isVisible() is true only while the window itself is shown, so this must be called with the
    // screen open. The names come back in the order of the list below, not in screen order, and
    // callers compare against that order.
    static QStringList visiveis(QWidget *f)
    {
        QStringList v;
        for (const char *b : {"BtnNovo", "BtnExcluir", "BtnEditar", "BtnLocalizar", "BtnPrimeiro", "BtnAnterior",
                              "BtnProximo", "BtnUltimo", "BtnCancelar", "BtnGravar", "BtnImprimir", "BtnFechar"})
            if (Ui::find<QPushButton>(f, QString::fromLatin1(b))->isVisible())
                v << QString::fromLatin1(b);
        return v;
    }
};

TEST_F(Inadiplentes_, NewRowShowsTheNextKeyAndTodayBeforeAnythingIsTyped)
{
    auto f = abre<TFrmInadiplentes>();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("...::: Cadastro de Inadiplentes:::..."));
    clica(f.get(), "BtnNovo");
    EXPECT_EQ(texto(f.get(), "DBEdit1"), QStringLiteral("1"));
    EXPECT_EQ(texto(f.get(), "DBEdit3"), QStringLiteral("13/12/2026"));
    EXPECT_EQ(QApplication::focusWidget(), f->DBEdit2);
    clica(f.get(), "BtnCancelar");

    // A single row with key 4 must give 5. Counting rows would give 2, so this separates highest
    // key plus one from a row count.
    linha(4, 5, QDate(2026, 1, 2));
    auto g = abre<TFrmInadiplentes>();
    clica(g.get(), "BtnNovo");
    EXPECT_EQ(texto(g.get(), "DBEdit1"), QStringLiteral("5"));
}

TEST_F(Inadiplentes_, TypedClientShowsItsNameAndSavesWithTheReason)
{
    auto f = abre<TFrmInadiplentes>();
    clica(f.get(), "BtnNovo");
    Ui::type(f.get(), "DBEdit2", "6");
    // Typing the code alone must bring up the name, since nothing in this test touches the combo
    // box.
    EXPECT_EQ(f->DBLookupComboBox1->currentText(), QStringLiteral("BETO D'AVILA"));
    Ui::type(f.get(), "DBMemo1", "CHEQUE DEVOLVIDO");
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{Inadiplentes::MsgGravado});
    EXPECT_EQ(scalar("SELECT CODCLIENTE FROM INADIPLENTES WHERE CODIGO = 1").toInt(), 6);
    EXPECT_EQ(scalar("SELECT DATADAENTRADA FROM INADIPLENTES WHERE CODIGO = 1").toDate(), QDate(2026, 12, 13));
    EXPECT_EQ(scalar("SELECT MOTIVO FROM INADIPLENTES WHERE CODIGO = 1").toString(), QStringLiteral("CHEQUE DEVOLVIDO"));
    EXPECT_FALSE(f->DBEdit2->isEnabled()); // browsing again
    EXPECT_EQ(QApplication::focusWidget(), f->BtnNovo);
}

TEST_F(Inadiplentes_, SaveIsRefusedWithoutClientOrDateAndForAnUnknownClient)
{
    struct Caso {
        const char *cliente;
        const char *data;
        QString mensagem;
        const char *dataDepois; // what the date field shows after the refusal
    };
    // Each case breaks one thing only, so the message shows which check refused the save. An empty
    // date comes back as today's, while the typed 01/12/2026 must survive a refusal caused by the
    // client.
    const Caso casos[] = {
        {"", "13/12/2026", Inadiplentes::MsgClienteVazio, "13/12/2026"},
        {"5", "", Inadiplentes::MsgDataVazia, "13/12/2026"}, // today's date put back
        {"99", "01/12/2026", QStringLiteral("Cliente não encontrado!"), "01/12/2026"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        dialogs->clear();
        // A fresh window for each case keeps a refused entry from leaking into the next one.
        auto f = abre<TFrmInadiplentes>();
        clica(f.get(), "BtnNovo");
        Ui::type(f.get(), "DBEdit2", QString::fromLatin1(c.cliente));
        Ui::type(f.get(), "DBEdit3", QString::fromLatin1(c.data));
        clica(f.get(), "BtnGravar");
        EXPECT_EQ(dialogs->texts(), QStringList{c.mensagem});
        EXPECT_EQ(linhas(), 0);
        EXPECT_EQ(texto(f.get(), "DBEdit3"), QString::fromLatin1(c.dataDepois));
        // Focus goes to the client field in all three cases, the one with the empty date included.
        EXPECT_EQ(QApplication::focusWidget(), f->DBEdit2);
        EXPECT_TRUE(f->DBEdit2->isEnabled()); // still being entered
    }
}

TEST_F(Inadiplentes_, ASecondSaveAfterTheDateWasPutBackSaves)
{
    auto f = abre<TFrmInadiplentes>();
    clica(f.get(), "BtnNovo");
    Ui::type(f.get(), "DBEdit2", "5");
    Ui::type(f.get(), "DBEdit3", "");
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(linhas(), 0);
    // Drops the refusal message so that the list below holds only the answer to the second click.
    dialogs->clear();
    // Nothing is retyped between the two clicks. The first refusal left today's date in the field,
    // and that is the value the second one stores.
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{Inadiplentes::MsgGravado});
    EXPECT_EQ(scalar("SELECT DATADAENTRADA FROM INADIPLENTES WHERE CODCLIENTE = 5").toDate(), QDate(2026, 12, 13));
}

TEST_F(Inadiplentes_, AClientListedTwiceStaysListedWhenOneRowIsDeleted)
{
    auto f = abre<TFrmInadiplentes>();
    // Both rows go through the same window for client 5, so saving must leave it ready for another
    // new row and must accept a client who is already listed.
    for (const char *motivo : {"CHEQUE", "CARNE"}) {
        clica(f.get(), "BtnNovo");
        Ui::type(f.get(), "DBEdit2", "5");
        Ui::type(f.get(), "DBMemo1", QString::fromLatin1(motivo));
        clica(f.get(), "BtnGravar");
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM INADIPLENTES WHERE CODCLIENTE = 5").toInt(), 2);
    dialogs->clear();
    // The answer has to be set before the click, because the question is asked while the click is
    // being handled.
    dialogs->answerYes();
    clica(f.get(), "BtnExcluir");
    EXPECT_EQ(dialogs->shown().at(0).title, QStringLiteral("Exclusão de Registros..."));
    EXPECT_EQ(dialogs->shown().at(0).text, QStringLiteral("Deseja Excluir Este Registro?"));
    // One row left out of two shows that the delete goes by the listing row. A delete by client
    // code would leave none.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM INADIPLENTES WHERE CODCLIENTE = 5").toInt(), 1);
}

TEST_F(Inadiplentes_, EachDefaulterSearchKeyFindsItsRowsAndTakesTheTextLiterally)
{
    // Rows 1 and 3 share a date so that the date search has two hits, and client 5 owns rows 1 and
    // 5 so that searches by client have to return both.
    linha(1, 5, QDate(2026, 3, 1));
    linha(2, 6, QDate(2026, 3, 2));
    linha(3, 7, QDate(2026, 3, 1));
    linha(4, 8, QDate(2026, 3, 4));
    linha(5, 5, QDate(2026, 3, 5)); // ANA listed twice
    struct Caso {
        const char *chave;
        const char *texto;
        QStringList codigos; // listing keys found
    };
    // Código looks at the client's code: "5" gives rows 1 and 5, not just the row whose key is 5.
    // Nicknames match on any fragment, so "NINH" reaches ANINHA for clients 5 and 8, which is rows
    // 1, 4 and 5. A lone "%" must find only BETO 100%, where a wildcard would return all five
    // rows. Phone and CPF ignore punctuation: "(43)9999" matches 4399998888.
    const Caso casos[] = {
        {"Código", "5", {"1", "5"}},
        {"Nome/Razão Social", "ana souza", {"1", "5"}}, // the whole name only
        {"Nome/Razão Social", "ANA%", {}},               // '%' is a letter
        {"Nome/Razão Social", "beto d'avila", {"2"}},    // a quote is a letter
        {"Nome/Razão Social", "CARLA_LIMA", {"3"}},
        {"Nome/Razão Social", "CARLA LIMA", {}},
        {"Codinome/Fantasia", "NINH", {"1", "4", "5"}},
        {"Codinome/Fantasia", "100%", {"2"}},
        {"Codinome/Fantasia", "%", {"2"}},
        {"Codinome/Fantasia", "_", {"3"}},
        {"TELEFONE", "3333", {"1", "5"}},
        {"TELEFONE", "(43)9999", {"2"}},
        {"CIDADE", "LONDR", {"2"}},
        {"UF", "SP", {"3"}},
        {"CPF/CNPJ", "111.444.777-35", {"2"}},
        {"Data Lançamento", "01/03/2026", {"1", "3"}},
    };
    auto f = abre<TFrmInadiplentes>();
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.chave) + " " + c.texto);
        const QStringList achados = pesquisa([&] { clica(f.get(), "BtnLocalizar"); }, QString::fromUtf8(c.chave),
                                             QString::fromUtf8(c.texto), QStringLiteral("CODIGO"),
                                             Inadiplentes::ChavesInadiplentes(), QStringLiteral("Codinome/Fantasia"));
        // The result is compared unsorted, so the order of the rows found is checked too.
        EXPECT_EQ(achados, c.codigos);
        // OK stands on the first row found; an empty result changes nothing.
        if (!c.codigos.isEmpty()) {
            EXPECT_EQ(texto(f.get(), "DBEdit1"), c.codigos.first());
        }
    }
    // The recorder is not cleared inside the loop, so this covers every case, and a search that
    // finds nothing must also stay silent.
    EXPECT_TRUE(dialogs->texts().isEmpty());
}

TEST_F(Inadiplentes_, ASearchByAnInvalidDateOrAWordForACodeSaysSoAndFindsNothing)
{
    linha(1, 5, QDate(2026, 3, 1));
    auto f = abre<TFrmInadiplentes>();
    struct Caso {
        const char *chave;
        const char *texto;
        QString mensagem;
    };
    // The first date is well formed but does not exist in the calendar. The other two begin with a
    // value that would match the seeded row, so a reader that stopped at the valid start would
    // find row 1. The whole text must be refused, and the date message repeats it as typed.
    const Caso casos[] = {
        {"Data Lançamento", "31/02/2026", QStringLiteral("31/02/2026 NÃO é data válida.")},
        {"Data Lançamento", "01/03/2026' OR '1'='1", QStringLiteral("01/03/2026' OR '1'='1 NÃO é data válida.")},
        {"Código", "5 OR 1=1", QStringLiteral("Para pesquisar por Código informe somente números!")},
    };
    for (const Caso &c : casos) {
        dialogs->clear();
        EXPECT_TRUE(pesquisa([&] { clica(f.get(), "BtnLocalizar"); }, QString::fromUtf8(c.chave),
                             QString::fromUtf8(c.texto), QStringLiteral("CODIGO"))
                        .isEmpty());
        EXPECT_EQ(dialogs->texts(), QStringList{c.mensagem});
    }
}

TEST_F(Inadiplentes_, F8FindsAClientByEachKeyAndPutsItsCode)
{
    struct Caso {
        const char *chave;
        const char *texto;
        QStringList clientes;
    };
    // By name this search matches the start, so "ANA SOUZA" gives clients 5 and 8, unlike the
    // whole-name rule of the defaulters search. "CA_" is found in CACA_, while "O_" is found
    // nowhere as letters; as a wildcard it would match the "OU" of SOUZA.
    const Caso casos[] = {
        {"Código", "7", {"7"}},
        {"Nome/Razão Social", "ANA SOUZA", {"5", "8"}}, // the start of the name
        {"Nome/Razão Social", "ANA%", {}},
        {"Codinome/Fantasia", "BETO 100%", {"6"}},
        {"TELEFONE", "9999", {"6"}},
        {"CIDADE", "PAULO", {"7"}},
        {"UF", "PR", {"5", "6", "8"}},
        {"CPF/CNPJ", "52998224725", {"5"}},
        {"Consulta por Trecho", "CA_", {"7"}},
        {"Consulta por Trecho", "O_", {}},
    };
    auto f = abre<TFrmInadiplentes>();
    clica(f.get(), "BtnNovo");
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.chave) + " " + c.texto);
        f->DBEdit2->setFocus();
        // Emptied on each pass so that the check for text further down proves this search filled
        // the field, not an earlier one.
        f->DBEdit2->clear();
        QStringList achados = pesquisa([&] { Ui::key(f->DBEdit2, Qt::Key_F8); }, QString::fromUtf8(c.chave),
                                       QString::fromUtf8(c.texto), QStringLiteral("COD_CLI"),
                                       Clientes::ChavesPesquisaVenda(), QStringLiteral("Codinome/Fantasia"));
        // Only the set of clients matters here, so the order is evened out before comparing.
        achados.sort();
        EXPECT_EQ(achados, c.clientes);
        if (!c.clientes.isEmpty()) {
            EXPECT_FALSE(f->DBEdit2->text().isEmpty());
        }
    }
    // From the name's list as well.
    f->DBLookupComboBox1->setFocus();
    pesquisa([&] { Ui::key(f->DBLookupComboBox1, Qt::Key_F8); }, QStringLiteral("Código"), QStringLiteral("8"),
             QStringLiteral("COD_CLI"));
    // The chosen code must land in the code field even though F8 was pressed in the combo box, and
    // the name must follow it.
    EXPECT_EQ(texto(f.get(), "DBEdit2"), QStringLiteral("8"));
    EXPECT_EQ(f->DBLookupComboBox1->currentText(), QStringLiteral("ANA SOUZA FILHA"));
    EXPECT_TRUE(dialogs->texts().isEmpty());
}

TEST_F(Inadiplentes_, ListingPrintsEveryRowWithTheNameAndTheCount)
{
    // Client 6 is seeded before client 5, so the expected order below would fail if the listing
    // were sorted by client code or by name.
    linha(1, 6, QDate(2026, 3, 1));
    linha(2, 5, QDate(2026, 3, 2));
    auto f = abre<TFrmInadiplentes>();
    const auto doc = Relatorio::gera(f->listagem());
    // An ASSERT, because the page and band texts read below mean little if the document was not
    // finished.
    ASSERT_TRUE(doc->completo);
    QStringList t;
    for (const auto &x : doc->textos(1))
        t << x.texto;
    for (const char *s : {"Listagem de Inadiplentes", "Código Cliente", "Nome", "Data Entrada", "Pagina: 1",
                          "Emitido em: 13/12/2026", "Total de Registros"}) {
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
    }
    // The band's texts come as one flat list, three for each row: client code, name and entry
    // date.
    EXPECT_EQ(doc->textosDaBanda(QStringLiteral("Detalhe")),
              (QStringList{"6", "BETO D'AVILA", "01/03/2026", "5", "ANA SOUZA", "02/03/2026"}));
    // contains() compares whole texts, so the 2 inside a date such as 02/03/2026 does not satisfy
    // this. It has to be the printed total.
    EXPECT_TRUE(t.contains(QStringLiteral("2")));
}

TEST_F(Inadiplentes_, OpenedReadOnlyThroughTheRegistryItShowsTheClientsRowAndOnlyItsThreeButtonKinds)
{
    linha(1, 6, QDate(2026, 3, 1));
    linha(2, 5, QDate(2026, 3, 2), "CARNE ATRASADO");
    // The screen is opened by its class name below, so it must be registered first. The last line
    // of the test takes it out again.
    RegistroTelas::registra<TFrmInadiplentes>();
    const QStringList somenteConsulta{"BtnPrimeiro", "BtnAnterior", "BtnProximo", "BtnUltimo", "BtnImprimir",
                                      "BtnFechar"};
    bool visto = false;
    // Set up before the screen is opened, since the opening call runs the window modally and the
    // handler has to act inside it. The handler must end by clicking BtnFechar, or the call would
    // not return.
    Ui::quandoModal(
        [&](QWidget *w) {
            visto = true;
            EXPECT_EQ(visiveis(w), somenteConsulta);
            // Row 1 belongs to client 6, so seeing 5 here proves the window moved to the requested
            // client instead of staying on the first row.
            EXPECT_EQ(Ui::text(w, "DBEdit2"), QStringLiteral("5"));
            EXPECT_EQ(Ui::text(w, "DBMemo1"), QStringLiteral("CARNE ATRASADO"));
            EXPECT_EQ(Ui::find<QComboBox>(w, "DBLookupComboBox1")->currentText(), QStringLiteral("ANA SOUZA"));
            EXPECT_FALSE(Ui::find<QLineEdit>(w, "DBEdit2")->isEnabled());
            // Keys of the hidden buttons do nothing.
            for (int k : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F6, Qt::Key_F9})
                Ui::key(w, k);
            EXPECT_FALSE(Ui::find<QLineEdit>(w, "DBEdit2")->isEnabled());
            Ui::click(w, "BtnFechar");
        },
        "TFrmInadiplentes");
    bool achou = false;
    EXPECT_TRUE(RegistroTelas::abre(QStringLiteral("TFrmInadiplentes"), nullptr, false, [&](QWidget *f) {
        // Calls the method by name through the meta-object, so it must remain invokable, take an
        // int and return bool. Otherwise the call fails and achou stays false. The 5 is a client
        // code, which is the code of row 2.
        QMetaObject::invokeMethod(f, "mostraSomenteConsulta", Q_RETURN_ARG(bool, achou), Q_ARG(int, 5));
    }));
    // The expectations inside the handler count only if it ran, and this flag proves that it did.
    EXPECT_TRUE(visto);
    EXPECT_TRUE(achou);
    EXPECT_TRUE(dialogs->texts().isEmpty());

    // The next opening shows every button again.
    visto = false;
    Ui::quandoModal(
        [&](QWidget *w) {
            visto = true;
            EXPECT_EQ(visiveis(w).size(), 12);
            Ui::click(w, "BtnFechar");
        },
        "TFrmInadiplentes");
    EXPECT_TRUE(RegistroTelas::abre(QStringLiteral("TFrmInadiplentes"), nullptr));
    EXPECT_TRUE(visto);
    RegistroTelas::remove(QStringLiteral("TFrmInadiplentes"));
}

TEST_F(Inadiplentes_, EveryButtonButPrintAndCloseAsksItsGrant)
{
    linha(1, 6, QDate(2026, 3, 1));
    // The second row gives BtnProximo and BtnUltimo somewhere to go. With a single row, the key
    // would read 1 whether or not the move was refused.
    linha(2, 5, QDate(2026, 3, 2));
    struct Caso {
        const char *botao;
        int tag;
    };
    const Caso casos[] = {{"BtnNovo", 2},     {"BtnGravar", 3},    {"BtnEditar", 4}, {"BtnCancelar", 5},
                          {"BtnLocalizar", 6}, {"BtnExcluir", 7},  {"BtnProximo", 1}, {"BtnUltimo", 1}};
    usuarioComBotoes(10, botoes("NAO"));
    auto f = abre<TFrmInadiplentes>();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.botao);
        dialogs->clear();
        clica(f.get(), c.botao);
        // Exactly one refusal and nothing else: BtnExcluir, for instance, must be stopped before
        // it asks for confirmation.
        EXPECT_EQ(dialogs->texts(), QStringList{negado()});
        // Fields still disabled and key still 1 mean that the refused click neither started an
        // entry nor moved the window.
        EXPECT_FALSE(f->DBEdit2->isEnabled());
        EXPECT_EQ(texto(f.get(), "DBEdit1"), QStringLiteral("1"));
    }
    EXPECT_EQ(linhas(), 2);
    // Printing and closing ask none.
    dialogs->clear();
    EXPECT_TRUE(abrePrevia(f.get(), "BtnImprimir"));
    EXPECT_TRUE(dialogs->texts().isEmpty());
}

TEST_F(Inadiplentes_, GrantedButtonsWork)
{
    linha(1, 6, QDate(2026, 3, 1));
    usuarioComBotoes(10, botoes("SIM"));
    auto f = abre<TFrmInadiplentes>();
    clica(f.get(), "BtnEditar");
    EXPECT_TRUE(f->DBEdit2->isEnabled());
    Ui::type(f.get(), "DBEdit2", "7");
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{Inadiplentes::MsgGravado});
    // The edit keeps key 1 and changes its client from 6 to 7, so saving updates the row in place.
    EXPECT_EQ(scalar("SELECT CODCLIENTE FROM INADIPLENTES WHERE CODIGO = 1").toInt(), 7);
    dialogs->clear();
    dialogs->answerYes();
    clica(f.get(), "BtnExcluir");
    EXPECT_EQ(linhas(), 0);
}

TEST_F(Inadiplentes_, ScreenPicture)
{
    linha(1, 6, QDate(2026, 3, 1), "CHEQUE DEVOLVIDO DUAS VEZES");
    linha(2, 5, QDate(2026, 3, 2), "CARNE ATRASADO");
    auto f = abre<TFrmInadiplentes>();
    EXPECT_LE(f->width(), 1024);
    EXPECT_LE(f->height(), 768);
    // The picture is written only when this variable names a folder. Unset or empty, the test
    // checks just that the window fits 1024 by 768.
    const QString dir = qEnvironmentVariable("VENDRAL_PNG_DIR");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(Ui::grab(f.get(), dir + QStringLiteral("/inadiplentes.png")));
    }
}

} // namespace
