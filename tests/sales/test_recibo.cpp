// Free receipts: numbering (1 in an empty table, then the largest + 1, never
// shared by two workstations), the amount in words, the payer text built
// from a client, the date from the calendar, and each print option as the
// printed page shows it (read back from the PDF).
#include "sales/RegistrosVendaFixture.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "reports/RelatorioPagina.h"
#include "reports/RelatorioSaida.h"
#include "sales/receipts/logic/Recibos.h"
#include "sales/receipts/screens/TFrmRecibo.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>

namespace {

// Compared as the whole list of dialogs shown, so a test that expects just this text also fails if
// another message appears since the last clear.
const QString Gravado = QStringLiteral("Registro atualizado com sucesso!!");
// The expected words for 1250.50 where a test types the value. The two printing tests only store
// it in R_VALOR_EXTENSO as data, so they don't check how the words are made.
const QString Extenso1250 = QStringLiteral("Um Mil, Duzentos e Cinquenta Reais, e Cinquenta Centavos");

// Every test starts with the same two clients and no receipt of its own; those that need one
// insert it with SQL before the form opens, or save it through the form.
class Recibo : public RegistrosVendaTest {
protected:
    void SetUp() override
    {
        RegistrosVendaTest::SetUp();
        // Client 5 fills every piece of the payer text and client 6 has only a name, so the locate
        // test sees both the longest text and the bare one.
        cliente({5, "ANA SOUZA", "", "52998224725", "1234567", "RUA DAS FLORES 10", "CENTRO", "80000000", "CURITIBA",
                 "PR", ""});
        cliente({6, "BETO", "", "", "", "", "", "", "", "", ""});
    }
    int recibos() { return scalar("SELECT COUNT(*) FROM RECIBO").toInt(); }
    // The text of the printed receipt, as pdftotext reads the PDF.
    QString impresso(TFrmRecibo &f)
    {
        // Starts at 0 so that a printout without pages fails the check. The check is an EXPECT, so
        // the text still goes back to the caller and its own comparisons run too.
        int paginas = 0;
        const QString t = textoPdf(f.recibo(), &paginas);
        EXPECT_EQ(paginas, 1);
        return t;
    }
};

TEST_F(Recibo, FirstReceiptIsNumberOneWithTodaysDateThenTheLargestPlusOne)
{
    auto f = abre<TFrmRecibo>();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("C a d a s t r o   d e  R e c i b o "));
    // A literal date, as is the 10:00:00 in the print test: both hold only while the fixture keeps
    // the clock fixed. The calendar isn't touched here, so the R_DATA checked after the save is
    // the one a new receipt takes by itself.
    EXPECT_EQ(f->MonthCalendar1->selectedDate(), QDate(2026, 12, 13));
    Ui::key(f.get(), Qt::Key_F6);
    EXPECT_EQ(texto(f.get(), "DBEdit1"), QStringLiteral("1"));
    EXPECT_EQ(QApplication::focusWidget(), f->DBEdit2);
    Ui::type(f.get(), "DBEdit2", "10");
    Ui::key(f.get(), Qt::Key_F2);
    EXPECT_EQ(dialogs->texts(), QStringList{Gravado});
    EXPECT_EQ(scalar("SELECT R_DATA FROM RECIBO WHERE R_CODIGO = 1").toDate(), QDate(2026, 12, 13));
    EXPECT_EQ(QApplication::focusWidget(), f->BtnNovo);

    // Leaves a gap after receipt 1. Counting the rows would give 3 and the first free number 2;
    // only the largest plus one gives 42.
    exec("INSERT INTO RECIBO (R_CODIGO, R_VALOR) VALUES (41, 5)");
    auto g = abre<TFrmRecibo>();
    clica(g.get(), "BtnNovo");
    EXPECT_EQ(texto(g.get(), "DBEdit1"), QStringLiteral("42"));
}

TEST_F(Recibo, TwoWorkstationsNeverShareANumber)
{
    auto f = abre<TFrmRecibo>();
    // The number is proposed here, before anything is written, which leaves time for the other
    // connection to take it.
    clica(f.get(), "BtnNovo");
    ASSERT_EQ(texto(f.get(), "DBEdit1"), QStringLiteral("1"));
    Ui::type(f.get(), "DBEdit2", "10");
    {
        // The inner block ends the life of the query and of the connection handle before
        // removeDatabase, which Qt requires: a connection still referenced there is reported as in
        // use.
        QString erro;
        QSqlDatabase outra = TDM::openConnection("outra", mainPath(), &erro);
        ASSERT_TRUE(outra.isOpen()) << erro.toStdString();
        QSqlQuery q(outra);
        ASSERT_TRUE(q.exec("INSERT INTO RECIBO (R_CODIGO, R_VALOR) VALUES (1, 99)"));
        outra.close();
    }
    QSqlDatabase::removeDatabase("outra");
    // Number 1 was taken meanwhile, so this save moves the screen to 2. The success message is
    // expected from the second save, which is why the dialogs are cleared in between.
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(texto(f.get(), "DBEdit1"), QStringLiteral("2"));
    dialogs->clear();
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{Gravado});
    // The other workstation's 99 must still be there: the late save may neither overwrite row 1
    // nor lose its own 10.
    EXPECT_EQ(scalar("SELECT R_VALOR FROM RECIBO WHERE R_CODIGO = 1").toDouble(), 99.0);
    EXPECT_EQ(scalar("SELECT R_VALOR FROM RECIBO WHERE R_CODIGO = 2").toDouble(), 10.0);
}

TEST_F(Recibo, LeavingTheValueWritesItInWords)
{
    // Three spellings of one amount: a dot as decimal mark, a comma as decimal mark, and a dot for
    // thousands with a decimal comma. All must be read as 1250.50.
    for (const char *digitado : {"1250.50", "1250,50", "1.250,50"}) {
        SCOPED_TRACE(digitado);
        auto f = abre<TFrmRecibo>();
        clica(f.get(), "BtnNovo");
        Ui::type(f.get(), "DBEdit2", QString::fromLatin1(digitado));
        // Leaving the field is what fills in the words; typing alone isn't expected to.
        tab();
        EXPECT_EQ(texto(f.get(), "DBMemoValorExtenso"), Extenso1250);
        clica(f.get(), "BtnCancelar");
    }
}

TEST_F(Recibo, SavingWritesTheWordsOfTheValueSavedToTheCent)
{
    auto f = abre<TFrmRecibo>();
    clica(f.get(), "BtnNovo");
    Ui::type(f.get(), "DBEdit2", "100");
    tab();
    EXPECT_EQ(texto(f.get(), "DBMemoValorExtenso"), QStringLiteral("cem Reais."));
    // Changed and saved with F2 while still in the field.
    Ui::type(f.get(), "DBEdit2", "1250,505");
    // The key goes to the field itself and the focus never leaves it, so the memo's words are
    // still those of 100. The save has to work them out again.
    Ui::key(f->DBEdit2, Qt::Key_F2);
    EXPECT_EQ(dialogs->texts(), QStringList{Gravado});
    // The half cent rounds up, 1250,505 to 1250.51, and the words below must say fifty-one cents:
    // they follow the rounded value, not the typed one.
    EXPECT_DOUBLE_EQ(scalar("SELECT R_VALOR FROM RECIBO").toDouble(), 1250.51);
    EXPECT_EQ(scalar("SELECT R_VALOR_EXTENSO FROM RECIBO").toString(),
              QStringLiteral("Um Mil, Duzentos e Cinquenta Reais, e Cinquenta e Um Centavos"));
}

// A receipt is for an amount above zero that its words can say (up to
// 999.999,99): another is refused with a message and nothing is written.
TEST_F(Recibo, AValueNotAboveZeroOrBeyondTheWordsIsRefused)
{
    // The accepted cases are the two ends of the range, 0,01 and 999.999,99. 1000000 is one cent
    // past the upper end, and an empty field is refused like zero.
    struct Caso {
        const char *digitado;
        bool aceito;
    } casos[] = {{"-10,00", false}, {"0", false}, {"1.234.567,89", false}, {"1000000", false},
                 {"", false},       {"0,01", true}, {"999.999,99", true}};
    // Serves as both the expected row count and the number of the receipt just saved: 0,01 becomes
    // receipt 1 and 999.999,99 receipt 2, because refused values use up no number.
    int gravados = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.digitado);
        auto f = abre<TFrmRecibo>();
        clica(f.get(), "BtnNovo");
        Ui::type(f.get(), "DBEdit2", QString::fromLatin1(c.digitado));
        dialogs->clear();
        Ui::key(f.get(), Qt::Key_F2);
        if (c.aceito) {
            ++gravados;
            EXPECT_EQ(dialogs->texts(), QStringList{Gravado});
            EXPECT_FALSE(scalar("SELECT R_VALOR_EXTENSO FROM RECIBO WHERE R_CODIGO = ?", {gravados}).toString().isEmpty());
        } else {
            // An ASSERT, because the next line reads the last dialog and needs one to exist.
            ASSERT_FALSE(dialogs->texts().isEmpty());
            EXPECT_NE(dialogs->last(), Gravado);
            EXPECT_EQ(QApplication::focusWidget(), f->DBEdit2);
            clica(f.get(), "BtnCancelar");
        }
        EXPECT_EQ(recibos(), gravados);
    }
    // The rule is also checked without the screen, in cents: -1000 is -10,00 and 123456789 is
    // 1.234.567,89. A missing value gets the same message as one not above zero.
    EXPECT_EQ(Recibos::ConfereValor(Dinheiro::deCentavos(-1000)).recusa().mensagem, QStringLiteral("O valor do recibo deve ser maior que zero."));
    EXPECT_EQ(Recibos::ConfereValor(Dinheiro::deCentavos(123456789)).recusa().mensagem,
              QStringLiteral("O valor do recibo não pode passar de R$ 999.999,99: a importância por extenso não o escreve."));
    EXPECT_EQ(Recibos::ConfereValor(std::nullopt).recusa().mensagem, QStringLiteral("O valor do recibo deve ser maior que zero."));
}

TEST_F(Recibo, PayerTextTakesTheNameAndOnlyTheFilledPieces)
{
    using Recibos::Cliente;
    struct Caso {
        Cliente cliente;
        QString texto;
    };
    // The comma and two spaces after the RG belong to the street: DINO has an RG but no address,
    // and his text goes straight on to the UF.
    const Caso casos[] = {
        {{"ANA", "52998224725", "1234567", "RUA A 1", "CENTRO", "80000000", "CURITIBA", "PR"},
         "ANA CPF/ CNPJ : 52998224725 RG/ I. Est. : 1234567,  RUA A 1 Bairro : CENTRO CEP : 80000000 Cidade : CURITIBA "
         "UF : PR"},
        {{"BETO", "", "", "", "", "", "", ""}, "BETO"},
        {{"CARLA", "11144477735", "", "", "", "", "LONDRINA", ""}, "CARLA CPF/ CNPJ : 11144477735 Cidade : LONDRINA"},
        {{"DINO", "", "99", "", "", "", "", "SP"}, "DINO RG/ I. Est. : 99 UF : SP"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(Recibos::TextoPagador(c.cliente), c.texto);
}

TEST_F(Recibo, LocateBuildsThePayerFromTheChosenClient)
{
    // With a receipt on screen, choosing a client puts that receipt into editing, so each case can
    // save without pressing BtnNovo first.
    exec("INSERT INTO RECIBO (R_CODIGO, R_VALOR, R_DATA) VALUES (1, 5, '2026-01-02')");
    struct Caso {
        const char *chave;
        const char *texto;
        QString pagador;
    };
    // Also shows how loosely the keys match: "ana" in small letters finds ANA SOUZA, and a CPF
    // typed with dots and dash finds the one stored as digits only.
    const Caso casos[] = {
        {"Nome", "ana", "ANA SOUZA CPF/ CNPJ : 52998224725 RG/ I. Est. : 1234567,  RUA DAS FLORES 10 Bairro : CENTRO "
                        "CEP : 80000000 Cidade : CURITIBA UF : PR"},
        {"Código", "6", "BETO"},
        {"CPF", "529.982.247-25", "ANA SOUZA CPF/ CNPJ : 52998224725 RG/ I. Est. : 1234567,  RUA DAS FLORES 10 Bairro "
                                  ": CENTRO CEP : 80000000 Cidade : CURITIBA UF : PR"},
        {"Identidade", "1234567", "ANA SOUZA CPF/ CNPJ : 52998224725 RG/ I. Est. : 1234567,  RUA DAS FLORES 10 Bairro "
                                  ": CENTRO CEP : 80000000 Cidade : CURITIBA UF : PR"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.chave);
        auto f = abre<TFrmRecibo>();
        const QStringList achados =
            pesquisa([&] { Ui::key(f.get(), Qt::Key_F3); }, QString::fromUtf8(c.chave), QString::fromUtf8(c.texto),
                     QStringLiteral("COD_CLI"), Recibos::ChavesPesquisa(), QStringLiteral("Nome"));
        EXPECT_EQ(achados.size(), 1);
        // The receipt shown is edited with the payer.
        EXPECT_EQ(texto(f.get(), "DBMemoRecebemos"), c.pagador);
        EXPECT_TRUE(f->DBMemoRecebemos->isEnabled());
        clica(f.get(), "BtnGravar");
        EXPECT_EQ(scalar("SELECT R_CLIENTE FROM RECIBO WHERE R_CODIGO = 1").toString(), c.pagador);
    }
    // The dialogs are never cleared in the loop, so this proves one success message for each of
    // the four saves and nothing else.
    EXPECT_EQ(dialogs->texts(), (QStringList{Gravado, Gravado, Gravado, Gravado}));
}

TEST_F(Recibo, CalendarEnterAsksAndSetsTheReceiptsDate)
{
    exec("INSERT INTO RECIBO (R_CODIGO, R_VALOR, R_DATA) VALUES (1, 5, '2026-01-02')");
    auto f = abre<TFrmRecibo>();
    clica(f.get(), "BtnUltimo");
    EXPECT_EQ(f->MonthCalendar1->selectedDate(), QDate(2026, 1, 2));
    // Selecting a day only moves the calendar. The question comes with the activated signal,
    // emitted by hand below for the first answer.
    f->MonthCalendar1->setSelectedDate(QDate(2026, 1, 20));
    // Answered "No": nothing changes.
    dialogs->answerNo();
    emit f->MonthCalendar1->activated(f->MonthCalendar1->selectedDate());
    EXPECT_EQ(dialogs->shown().at(0).title, QStringLiteral("Alterando Dados"));
    EXPECT_EQ(dialogs->shown().at(0).text, QStringLiteral("Deseja Alterar a data do Recobo"));
    // The value field is enabled only in editing, so it shows here that "No" left the receipt
    // alone, and further down that "Yes" opened it.
    EXPECT_FALSE(f->DBEdit2->isEnabled());
    // The keyboard's Enter on the calendar, answered "Yes".
    dialogs->answerYes();
    f->MonthCalendar1->setFocus();
    // QCalendarWidget hands its focus to an inner view, so the key is sent to the widget that
    // really has it. The day isn't chosen again: 20 January must have survived the "No".
    Ui::key(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(f->DBEdit2->isEnabled());
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(scalar("SELECT R_DATA FROM RECIBO WHERE R_CODIGO = 1").toDate(), QDate(2026, 1, 20));
}

TEST_F(Recibo, EachPrintOptionChangesThePrintedPage)
{
    QSqlQuery parametros(paramDb());
    // This text, kept in the parameters database, is what the page prints before the date.
    ASSERT_TRUE(parametros.exec("UPDATE PARAMETROS SET TEXTOFINAL = 'CURITIBA'"));
    exec("INSERT INTO RECIBO (R_CODIGO, R_VALOR, R_VALOR_EXTENSO, R_CLIENTE, R_REFERENTE, R_DATA) VALUES "
         "(1, 1250.5, ?, 'ANA SOUZA', 'ALUGUEL DE NOVEMBRO', '2026-11-30')",
         {Extenso1250});
    auto f = abre<TFrmRecibo>();
    clica(f.get(), "BtnUltimo");
    struct Caso {
        QCheckBox *opcao;
        QString marcado;    // printed while the option is checked
        QString desmarcado; // printed instead when it is not
    };
    // An unchecked option removes the data but keeps its label: without the amount, "Valor:" runs
    // straight into the next label. Some unchecked texts are the start of the checked ones, so the
    // loop below also needs the check that the full text is gone.
    const Caso casos[] = {
        {f->ChValor, "Valor: R$ 1250,50", "Valor: Recebemos de"},
        {f->ChDadosCliente, "Recebemos de : ANA SOUZA", "Recebemos de :"},
        {f->ChImportanciaRecibo, "A importância de : " + Extenso1250, "A importância de :"},
        {f->ChReferencia, "Referente a : ALUGUEL DE NOVEMBRO", "Referente :"},
        {f->ChData, "CURITIBA, 30 de novembro de 2026", "CURITIBA, de de"},
    };
    // Printed before any box is touched, so it also checks that a new form opens with all five
    // options on.
    const QString todos = impresso(*f);
    for (const Caso &c : casos)
        EXPECT_TRUE(todos.contains(c.marcado)) << c.marcado.toStdString() << "\n" << todos.toStdString();
    EXPECT_TRUE(todos.contains(QStringLiteral("Assinatura")));
    EXPECT_TRUE(todos.contains(QStringLiteral("Pagina: 1")));
    EXPECT_TRUE(todos.contains(QStringLiteral("Horário: 10:00:00")));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.opcao->objectName().toStdString());
        c.opcao->setChecked(false);
        const QString sem = impresso(*f);
        EXPECT_FALSE(sem.contains(c.marcado)) << sem.toStdString();
        EXPECT_TRUE(sem.contains(c.desmarcado)) << sem.toStdString();
        // Checked again so that each page printed in the loop lacks just one option.
        c.opcao->setChecked(true);
    }
}

TEST_F(Recibo, PrintingTakesWhatTheScreenShowsWithoutSaving)
{
    auto f = abre<TFrmRecibo>();
    clica(f.get(), "BtnNovo");
    Ui::type(f.get(), "DBEdit2", "7,25");
    Ui::type(f.get(), "DBMemoRecebemos", "JOAO");
    EXPECT_TRUE(abrePrevia(f.get(), "BtnImprimir"));
    // The receipt was never saved, so JOAO can only come from the screen's fields; the row count
    // of zero confirms that printing did not store it.
    EXPECT_TRUE(impresso(*f).contains(QStringLiteral("Recebemos de : JOAO")));
    EXPECT_EQ(recibos(), 0);
}

TEST_F(Recibo, ButtonsAskTheirGrantsButPrintAndClose)
{
    exec("INSERT INTO RECIBO (R_CODIGO, R_VALOR, R_DATA) VALUES (1, 5, '2026-01-02')");
    // The user must be set before the form opens and is refused each button tried in the loop.
    usuarioComBotoes(27, botoes("NAO"));
    auto f = abre<TFrmRecibo>();
    for (const char *b : {"BtnNovo", "BtnGravar", "BtnEditar", "BtnLocalizar", "BtnExcluir", "BtnPrimeiro"}) {
        SCOPED_TRACE(b);
        dialogs->clear();
        clica(f.get(), b);
        EXPECT_EQ(dialogs->texts(), QStringList{negado()});
    }
    // Still the one inserted row: the refused buttons neither added a receipt nor deleted this
    // one.
    EXPECT_EQ(recibos(), 1);
    dialogs->clear();
    EXPECT_TRUE(abrePrevia(f.get(), "BtnImprimir"));
    EXPECT_TRUE(dialogs->texts().isEmpty());
}

TEST_F(Recibo, ScreenAndPrintoutPictures)
{
    exec("INSERT INTO RECIBO (R_CODIGO, R_VALOR, R_VALOR_EXTENSO, R_CLIENTE, R_REFERENTE, R_DATA) VALUES "
         "(1, 1250.5, ?, 'ANA SOUZA CPF/ CNPJ : 52998224725', 'ALUGUEL DE NOVEMBRO', '2026-11-30')",
         {Extenso1250});
    auto f = abre<TFrmRecibo>();
    clica(f.get(), "BtnUltimo");
    EXPECT_LE(f->width(), 1024);
    EXPECT_LE(f->height(), 768);
    // The size check above runs every time; the picture and the PDF are written only when this
    // variable names a folder.
    const QString dir = qEnvironmentVariable("VENDRAL_PNG_DIR");
    if (dir.isEmpty())
        return;
    EXPECT_TRUE(Ui::grab(f.get(), dir + QStringLiteral("/recibo.png")));
    const auto doc = Relatorio::gera(f->recibo());
    EXPECT_TRUE(Relatorio::exportaPdf(*doc, dir + QStringLiteral("/recibo.pdf")));
}

} // namespace
