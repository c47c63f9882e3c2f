// The common dialogs: search, date interval, text preview, wait notice.
#include "support/Modal.h"
#include "support/TestDb.h"
#include "support/Ui.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/RawPrinter.h"
#include "reports/RelatorioPagina.h"
#include "ui/program/ProvedoresPadrao.h"
#include "ui/search/TFrmPesquisa.h"
#include "ui/TfrmAviso.h"
#include "ui/TFrmInterValDatas.h"
#include "ui/TFrmListBox.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTemporaryDir>
#include <QFileSystemModel>
#include <QFileInfo>
#include <QAbstractFileIconProvider>
#include <QTableView>
#include <QTextEdit>
#include <QtTest/QTest>

namespace {

// Drives the common dialogs as a user would, by widget name, key press and click, then checks what
// they show, return and print. This fixture builds a small table and an open search dialog over
// it, and busca() runs one search through the widgets. Where a test opens a dialog with exec(),
// which blocks, it first hands Ui::quandoModal a function that acts inside the dialog and closes
// it; the results are read once exec() returns. The date and print tests need only the database
// fixture, while the standard texts and the wait notice use none.
class Pesquisa : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loginAdmin();
        QSqlQuery q(db());
        ASSERT_TRUE(q.exec("CREATE TABLE TESTE_PESQ (CODIGO INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40))"));
        exec("INSERT INTO TESTE_PESQ VALUES (1, 'ANA')");
        // The doubled quote is SQL escaping, so the stored name is D'AVILA. It gives the searches
        // a value with a quote in it.
        exec("INSERT INTO TESTE_PESQ VALUES (2, 'D''AVILA')");
        exec("INSERT INTO TESTE_PESQ VALUES (3, 'JOSÉ DA SILVA')");
        exec("INSERT INTO TESTE_PESQ VALUES (4, 'MARIA D''AVILA')");
        dlg = FrmPesquisa();
        dlg->setChaves({"Código", "Nome"}, "Nome");
        dlg->setConsulta(ConsultaPorCodigoNome("TESTE_PESQ", "CODIGO", "NOME"));
        // Shown without exec(), so tests can drive it directly. Tests that call exec() hide it
        // first, so that exec() counts as a new showing.
        dlg->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The dialog goes before the base fixture is torn down, the reverse of the order in
        // SetUp().
        delete dlg;
        DbTest::TearDown();
    }
    // Names found for `texto` under `chave`.
    QStringList busca(const QString &chave, const QString &texto)
    {
        Ui::find<QComboBox>(dlg, "CboChave")->setCurrentText(chave);
        Ui::type(dlg, "EdtNome", texto);
        Ui::click(dlg, "BotPesquisa");
        QStringList nomes;
        QSqlQueryModel *m = dlg->IBQyPesquisa();
        for (int r = 0; r < m->rowCount(); ++r)
            nomes << m->record(r).value("NOME").toString();
        return nomes;
    }
    // Null until SetUp() reaches the dialog. If the CREATE TABLE assertion stops SetUp(),
    // TearDown() still runs and deletes a null pointer, which does nothing.
    TFrmPesquisa *dlg = nullptr;
};

TEST_F(Pesquisa, TypedTextIsOnlyEverABoundValue)
{
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Vendral - PESQUISA"));
    struct Caso {
        const char *chave, *texto;
        QStringList nomes;
    };
    // A name search ignores case and matches anywhere in the name: "d'avila" finds both D'AVILA
    // and MARIA D'AVILA, and an empty text lists all four rows. A code search matches the whole
    // number and tolerates spaces around it, so " 2 " finds code 2. SQL typed as a name is just a
    // name that no row has.
    const std::vector<Caso> casos{
        {"Nome", "d'avila", {"D'AVILA", "MARIA D'AVILA"}},
        {"Nome", "josé", {"JOSÉ DA SILVA"}},
        {"Nome", "", {"ANA", "D'AVILA", "JOSÉ DA SILVA", "MARIA D'AVILA"}},
        {"Nome", "' OR '1'='1", {}},
        {"Nome", "%' ; DELETE FROM TESTE_PESQ; --", {}},
        {"Código", "3", {"JOSÉ DA SILVA"}},
        {"Código", " 2 ", {"D'AVILA"}},
        {"Código", "99", {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(busca(c.chave, c.texto), c.nomes);
        // A search that finds nothing stays silent; no message box is expected even for code 99.
        EXPECT_TRUE(dialogs->texts().isEmpty());
    }
    // All four rows are still there, so the DELETE typed in one of the cases was never run.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TESTE_PESQ").toInt(), 4);
    // Searching leaves the typed text in the box; "99" is from the last case.
    EXPECT_EQ(Ui::text(dlg, "EdtNome"), QStringLiteral("99"));
}

TEST_F(Pesquisa, WildcardsTypedAreMatchedAsThemselves)
{
    // The rows come in pairs that only a literal match tells apart. As a wildcard, "50%" would
    // also find TINTA 500 ML, and "o_u" would also find CABOXUSB. The last row holds a single
    // backslash, which must match as itself as well.
    exec("INSERT INTO TESTE_PESQ VALUES (5, 'TINTA 50% OFF')");
    exec("INSERT INTO TESTE_PESQ VALUES (6, 'TINTA 500 ML')");
    exec("INSERT INTO TESTE_PESQ VALUES (7, 'CABO_USB')");
    exec("INSERT INTO TESTE_PESQ VALUES (8, 'CABOXUSB')");
    exec("INSERT INTO TESTE_PESQ VALUES (9, 'PASTA A\\B')");
    struct Caso {
        const char *texto;
        QStringList nomes;
    };
    const std::vector<Caso> casos{
        {"50%", {"TINTA 50% OFF"}},
        {"%", {"TINTA 50% OFF"}},
        {"o_u", {"CABO_USB"}},
        {"_", {"CABO_USB"}},
        {"a\\b", {"PASTA A\\B"}},
        {"50", {"TINTA 50% OFF", "TINTA 500 ML"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(busca("Nome", QString::fromUtf8(c.texto)), c.nomes);
        EXPECT_TRUE(dialogs->texts().isEmpty());
    }
}

TEST_F(Pesquisa, LettersInACodeSearchGetAClearMessage)
{
    // Each of these is refused before a code search. The empty text is refused here although a
    // name search accepts it, and 99999999999 is all digits but exceeds the 32-bit limit of
    // 2147483647.
    for (const char *texto : {"1A", "' OR '1'='1", "", "99999999999"}) {
        SCOPED_TRACE(texto);
        // Messages pile up between cases, so the list is emptied to let the count below be exactly
        // one.
        dialogs->clear();
        EXPECT_TRUE(busca("Código", texto).isEmpty());
        ASSERT_EQ(dialogs->shown().size(), 1u);
        EXPECT_EQ(dialogs->shown()[0].kind, Dialogs::Kind::Info);
        EXPECT_EQ(dialogs->last(), QStringLiteral("Para pesquisar por Código informe somente números!"));
    }
    dialogs->clear();
    // The second argument names the key to preselect. "nenhuma" is not in the list, so no key is
    // selected. The button is clicked directly because busca() would choose a key first.
    dlg->setChaves({"Código", "Nome"}, "nenhuma");
    Ui::click(dlg, "BotPesquisa");
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Você não selecionou chave de pesquisa")});
}

TEST_F(Pesquisa, EachShowingStartsEmptyTypingGoesToTheTextAndEnterSearchesThenPicks)
{
    busca("Nome", "ANA");
    ASSERT_EQ(dlg->IBQyPesquisa()->rowCount(), 1);
    // After a search the focus moves to the grid, which is what lets a second Enter pick the row.
    EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(dlg, "GrdPesquisa"));
    dlg->mostraQuantidade();
    dlg->hide();
    EXPECT_FALSE(Ui::findWidget(dlg, "EditQtd")->isVisible());

    // Each showing: typed at once into the text box, Enter searches, Enter
    // on the row picks it (two Enters in all).
    dlg->hide();
    struct Caso {
        const char *digitado;
        const char *escolhido;
    };
    for (const Caso &c : {Caso{"ana", "ANA"}, Caso{"silva", "JOSÉ DA SILVA"}}) {
        SCOPED_TRACE(c.digitado);
        // Registered before exec() because exec() does not return until the dialog closes.
        // Capturing c by reference is fine, as the function runs inside that call, within the same
        // loop pass.
        Ui::quandoModal([&c](QWidget *d) {
            auto *p = static_cast<TFrmPesquisa *>(d);
            EXPECT_EQ(Ui::text(d, "EdtNome"), QString());
            // On the first pass this shows that the ANA search made above was dropped, and on the
            // second that the first pass's own result was.
            EXPECT_TRUE(p->resultadoVazio());
            EXPECT_EQ(Ui::text(d, "EditQtd"), QStringLiteral("1,000"));
            // The dialog itself is visible here, so this speaks for the quantity box alone: the
            // earlier mostraQuantidade() lasted for one showing only.
            EXPECT_FALSE(Ui::findWidget(d, "EditQtd")->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(d, "EdtNome"));
            QTest::keyClicks(QApplication::focusWidget(), c.digitado);
            // The box turns typing into capitals, so "ana" reads back as "ANA".
            EXPECT_EQ(Ui::text(d, "EdtNome"), QString::fromUtf8(c.digitado).toUpper());
            Ui::key(QApplication::focusWidget(), Qt::Key_Return); // searches
            EXPECT_EQ(p->IBQyPesquisa()->rowCount(), 1);
            EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(d, "GrdPesquisa"));
            Ui::key(QApplication::focusWidget(), Qt::Key_Return); // picks the row
        });
        EXPECT_EQ(dlg->exec(), QDialog::Accepted);
        // The picked record stays readable after the dialog has closed.
        EXPECT_EQ(dlg->registroEscolhido().value("NOME").toString(), QString::fromUtf8(c.escolhido));
    }

    // Enter on an empty result picks nothing; the key list still hands Enter
    // on to the text box.
    Ui::quandoModal([](QWidget *d) {
        QTest::keyClicks(QApplication::focusWidget(), "NINGUEM");
        Ui::key(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(d, "GrdPesquisa"));
        Ui::key(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(d->isVisible());
        Ui::findWidget(d, "CboChave")->setFocus();
        Ui::key(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(d, "EdtNome"));
        // Nothing was picked, so the dialog is still open; without this key exec() would not
        // return.
        Ui::key(QApplication::focusWidget(), Qt::Key_Escape);
    });
    EXPECT_EQ(dlg->exec(), QDialog::Rejected);

    // Escape anywhere clicks "&Cancelar".
    Ui::quandoModal([](QWidget *d) {
        Ui::type(d, "EdtNome", "X");
        Ui::key(QApplication::focusWidget(), Qt::Key_Escape);
    });
    dlg->mostraQuantidade();
    EXPECT_EQ(dlg->exec(), QDialog::Rejected);
    EXPECT_FALSE(Ui::findWidget(dlg, "EditQtd")->isVisible());
}

TEST_F(Pesquisa, QuantityIsReadAfterOk)
{
    dlg->hide();
    Ui::quandoModal([](QWidget *d) {
        EXPECT_TRUE(Ui::findWidget(d, "EditQtd")->isVisible());
        EXPECT_EQ(Ui::findWidget(d, "Label2")->property("text").toString(),
                  QStringLiteral("Quantidade  para  Formação de KIT"));
        // SILVA matches only JOSÉ DA SILVA, so OK takes the row with code 3, checked below.
        Ui::type(d, "EdtNome", "SILVA");
        Ui::click(d, "BotPesquisa");
        Ui::type(d, "EditQtd", "2,5");
        Ui::click(d, "BotOk");
    });
    // Asks for the quantity box for the next showing, so it has to come before exec().
    dlg->mostraQuantidade();
    ASSERT_EQ(dlg->exec(), QDialog::Accepted);
    EXPECT_EQ(dlg->registroEscolhido().value("CODIGO").toInt(), 3);
    // The quantity comes back as the text typed, with its decimal comma, not as a number.
    EXPECT_EQ(dlg->quantidade(), QStringLiteral("2,5"));
    EXPECT_FALSE(Ui::findWidget(dlg, "EditQtd")->isVisible());
}

// ---- date interval ----------------------------------------------------------

TEST_F(DbTest, DateDialogProposesTodayTheTillAndTheCompanyEachTime)
{
    // A second company lets the second pass propose a different name from the first.
    exec("INSERT INTO EMPRESA (CODEMPRESA, NOME1) VALUES (2, 'FILIAL CENTRO')");
    TFrmInterValDatas *dlg = FrmInterValDatas();
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Visualiza Caixa..."));

    struct Vez {
        QDate hoje;
        QString indice, loja, nomeEmpresa;
    };
    for (const Vez &v : std::vector<Vez>{{QDate(2026, 12, 13), "1", "1", "EMPRESA"},
                                         {QDate(2027, 1, 2), "3", "2", "FILIAL CENTRO"}}) {
        // The clock and the parameters are set before each exec() while the dialog object stays
        // the same, so new proposals prove that they are read at each showing and not just at
        // creation.
        Clock::setFixed(QDateTime(v.hoje, QTime(9, 0)));
        QString erro;
        ASSERT_TRUE(DM->gravaParametros({{"INDICE", v.indice}, {"NRLOJA", v.loja}}, &erro)) << erro.toStdString();
        Ui::quandoModal([&](QWidget *d) {
            auto *ini = Ui::find<QDateEdit>(d, "DateTimePicker1");
            EXPECT_EQ(ini->date(), v.hoje);
            EXPECT_EQ(Ui::find<QDateEdit>(d, "DateTimePicker2")->date(), v.hoje);
            EXPECT_EQ(Ui::text(d, "EditCaixa"), v.indice);
            // The combo shows the company's name, while empresa() returns its code: FILIAL CENTRO
            // here gives 2 below.
            EXPECT_EQ(Ui::text(d, "DBLookupComboEmpresa"), v.nomeEmpresa);
            // The user changes everything; the next showing proposes afresh.
            ini->setDate(QDate(2020, 1, 1));
            Ui::type(d, "EditCaixa", "9");
            ini->setFocus();
            // Enter walks through the fields: first date, second date, then till.
            Ui::key(ini, Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(d, "DateTimePicker2"));
            Ui::key(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(d, "EditCaixa"));
            Ui::click(d, "BitBtn1");
        });
        ASSERT_EQ(dlg->exec(), QDialog::Accepted);
        EXPECT_EQ(dlg->dataInicial(), QDate(2020, 1, 1));
        EXPECT_EQ(dlg->caixa(), QStringLiteral("9"));
        // The company was left as proposed, so its code must equal the stored NRLOJA.
        EXPECT_EQ(dlg->empresa().toString(), v.loja);
    }
    Ui::quandoModal([](QWidget *d) { Ui::key(d, Qt::Key_Escape); });
    EXPECT_EQ(dlg->exec(), QDialog::Rejected);
    delete dlg;
}

// ---- text preview -----------------------------------------------------------

TEST_F(DbTest, TextPreviewPrintsRawAndPreviewsAtTheCouponWidth)
{
    TFrmListBox *dlg = FrmListBox();
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Visualização de Impressão ..."));
    // The second line carries accents and the euro sign to check the conversion to printer bytes.
    dlg->setLinhas({"CUPOM 1", "AÇÃO €5"});

    ASSERT_TRUE(dlg->BitBtn2Click());
    // The device is an ordinary file path here, so what was printed can be read back.
    QFile saida(RawPrinter::device());
    ASSERT_TRUE(saida.open(QIODevice::ReadOnly));
    // The lines joined by line ends: no blank line before the end of condensed print.
    QByteArray esperado("\x0f" "CUPOM 1\r\nA\xc7\xc3O \x80" "5\x12\r\n");
    // The literal above is split after \x0f and \x80 because a C++ hex escape takes every hex
    // digit that follows, and would swallow the C of CUPOM and the 5. Ç, Ã and € are one byte
    // each, as in Windows-1252. Fifteen more line ends close the output.
    for (int i = 0; i < 15; ++i)
        esperado += "\r\n";
    EXPECT_EQ(saida.readAll(), esperado);

    // A printer that cannot be written: the user is told, nothing is printed.
    RawPrinter::setDevice(folder() + "/nao/existe/LPT1");
    EXPECT_FALSE(dlg->BitBtn2Click());
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->shown()[0].kind, Dialogs::Kind::Error);

    QString erro;
    ASSERT_TRUE(DM->gravaParametro("WIDTHCUPOM", 5, &erro));
    EXPECT_EQ(TFrmListBox::larguraCupom(), 5);
    // Lines are cut by character count, not at words, and spaces are kept: at width 5, "CUPOM 1"
    // gives "CUPOM" and " 1", and "AÇÃO €5" gives "AÇÃO " and "€5".
    EXPECT_EQ(TFrmListBox::quebraLinhas(dlg->linhas(), 5),
              QStringList({"CUPOM", " 1", "AÇÃO ", "€5"}));
    // A null integer clears the parameter, and the width falls back to 40.
    ASSERT_TRUE(DM->gravaParametro("WIDTHCUPOM", QVariant(QMetaType::fromType<int>()), &erro));
    EXPECT_EQ(TFrmListBox::larguraCupom(), 40);

    // The preview is a page report: one text field as wide as WIDTHCUPOM
    // characters, a line per line, the first at the top.
    ASSERT_TRUE(DM->gravaParametro("WIDTHCUPOM", 10, &erro));
    dlg->setLinhas({"CUPOM 1", "", "TOTAL R$ 10,00"});
    const auto doc = Relatorio::gera(dlg->previa());
    ASSERT_TRUE(doc->completo);
    const auto textos = doc->textos();
    QStringList impressas;
    for (const auto &t : textos)
        impressas << t.texto;
    // At width 10 the total breaks after "TOTAL R$ 1", leaving "0,00". The blank line yields no
    // text of its own, hence three texts for four lines.
    EXPECT_EQ(impressas, (QStringList{"CUPOM 1", "TOTAL R$ 1", "0,00"}));
    ASSERT_EQ(textos.size(), 3u);
    // Ten capital Ms in the field's own font give the expected width, which is the same for every
    // field however short its text.
    const double dez = Relatorio::larguraTexto(textos[0].fonte, QStringLiteral("MMMMMMMMMM"));
    for (const auto &t : textos)
        EXPECT_DOUBLE_EQ(t.area.width(), dez);
    // The blank line keeps its place: the total is two lines under the first.
    EXPECT_NEAR(textos[1].area.top() - textos[0].area.top(), 2 * Relatorio::alturaLinha(textos[0].fonte), 0.01);

    // Set inside the function below, so the test fails if the preview never opens.
    bool previa = false;
    Ui::quandoModal(
        [&](QWidget *d) {
            previa = true;
            d->close();
        },
        "RelatorioPreview");
    Ui::click(dlg, "BitBtn1");
    EXPECT_TRUE(previa);
    delete dlg;
}

// ---- standard texts ------------------------------------------------------------

// What a user meets in the program's own message boxes and file dialogs:
// Qt's standard buttons and captions in Portuguese.
TEST(TextosPadrao, StandardButtonsAndTheFileDialogSpeakPortuguese)
{
    // Loaded before any box or dialog is created, so that their captions are built from the
    // translations.
    ASSERT_TRUE(Ui::carregaTraducoesPadrao());
    Dialogs::setProvider(nullptr); // the program's own boxes
    QStringList botoes;
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *caixa = qobject_cast<QMessageBox *>(w);
            ASSERT_TRUE(caixa);
            // The & marks a button's shortcut key and is not part of the caption compared.
            for (QAbstractButton *b : caixa->buttons())
                botoes << b->text().remove(QLatin1Char('&'));
            caixa->button(QMessageBox::No)->click();
        },
        "QMessageBox");
    // Through the program's own provider, as every screen asks.
    EXPECT_FALSE(Dialogs::ask(QStringLiteral("Deseja Gravar Estes Dados?"), QStringLiteral("Gravar")));
    // Button order depends on the platform's style, so the captions are sorted before comparing.
    botoes.sort();
    EXPECT_EQ(botoes, (QStringList{QStringLiteral("Não"), QStringLiteral("Sim")}));

    QMessageBox tres(QMessageBox::Question, QStringLiteral("Vendral"), QStringLiteral("?"),
                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(tres.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Cancelar"));

    QFileDialog arquivo(nullptr, QString(), QDir::tempPath());
    // A native dialog belongs to the system and has no Qt labels or buttons to inspect.
    arquivo.setOption(QFileDialog::DontUseNativeDialog);
    arquivo.setAcceptMode(QFileDialog::AcceptOpen);
    arquivo.show();
    QStringList rotulos;
    for (QLabel *l : arquivo.findChildren<QLabel *>())
        rotulos << l->text().remove(QLatin1Char('&'));
    for (const char *ingles : {"Look in:", "File name:", "Files of type:"})
        EXPECT_FALSE(rotulos.contains(QString::fromLatin1(ingles))) << ingles;
    auto *caixaBotoes = arquivo.findChild<QDialogButtonBox *>();
    ASSERT_TRUE(caixaBotoes);
    EXPECT_EQ(caixaBotoes->button(QDialogButtonBox::Open)->text().remove(QLatin1Char('&')), QStringLiteral("Abrir"));
    EXPECT_EQ(caixaBotoes->button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Cancelar"));
    // The same dialog switches to saving, and its accept button must change caption with it.
    arquivo.setAcceptMode(QFileDialog::AcceptSave);
    EXPECT_EQ(caixaBotoes->button(QDialogButtonBox::Save)->text().remove(QLatin1Char('&')), QStringLiteral("Salvar"));
    // The type column names a folder in Portuguese too.
    ASSERT_TRUE(arquivo.iconProvider());
    QTemporaryDir pastaTemporaria;
    EXPECT_EQ(arquivo.iconProvider()->type(QFileInfo(pastaTemporaria.path())), QStringLiteral("Pasta"));
    const auto *modelo = arquivo.findChild<QFileSystemModel *>();
    ASSERT_TRUE(modelo);
    // Column 2 of QFileSystemModel is the file type.
    EXPECT_EQ(modelo->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Tipo"));
    const QString pasta = qEnvironmentVariable("VENDRAL_GRAB_DIR");
    if (!pasta.isEmpty()) {
        arquivo.resize(1024, 768);
        Ui::grab(&arquivo, pasta + QStringLiteral("/arquivo.png"));
    }
    arquivo.close();
}

// ---- wait notice ------------------------------------------------------------

TEST(Aviso, ClosesWithOkOrEscapeReleaseAndEmptiesItsMessage)
{
    TfrmAviso *aviso = frmAviso();
    EXPECT_EQ(aviso->mensagem(), QStringLiteral("Agarde Lançando Registros!"));
    EXPECT_TRUE(aviso->windowFlags() & Qt::FramelessWindowHint);
    // The message is cut at 200 characters, so 50 of these 250 are dropped.
    aviso->setMensagem(QString(250, QLatin1Char('x')));
    EXPECT_EQ(aviso->mensagem().size(), 200);

    aviso->show();
    QApplication::processEvents();
    Ui::click(aviso, "SpdbtOK");
    EXPECT_FALSE(aviso->isVisible());
    // Closing empties the message, so a later showing cannot repeat the old one.
    EXPECT_EQ(aviso->mensagem(), QString());

    aviso->setMensagem("Gravando...");
    aviso->show();
    QApplication::processEvents();
    QTest::keyPress(aviso, Qt::Key_Escape);
    // Escape acts on release: the press alone must leave the notice open.
    EXPECT_TRUE(aviso->isVisible());
    QTest::keyRelease(aviso, Qt::Key_Escape);
    EXPECT_FALSE(aviso->isVisible());
    EXPECT_EQ(aviso->mensagem(), QString());
    delete aviso;
}

} // namespace

namespace {
// Renders the common dialogs to PNGs under $VENDRAL_SHOTS (skipped when unset).
TEST_F(Pesquisa, Screenshots)
{
    const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
    if (pasta.isEmpty())
        GTEST_SKIP() << "VENDRAL_SHOTS not set";
    // All four names contain an A, so the picture shows a filled grid.
    busca("Nome", "A");
    dlg->mostraQuantidade();
    EXPECT_TRUE(Ui::grab(dlg, pasta + "/pesquisa.png"));

    TFrmInterValDatas *datas = FrmInterValDatas();
    // Shown without exec(), so no function has to close it; pending events are then processed
    // before the picture is taken.
    datas->show();
    QApplication::processEvents();
    EXPECT_TRUE(Ui::grab(datas, pasta + "/intervaldatas.png"));
    delete datas;

    TFrmListBox *lista = FrmListBox();
    lista->setLinhas({"================================", "  EMPRESA", "  PRE-VENDA No 000123", "--------------------------------",
                      "1 CANETA AZUL        2 x 1,50", "2 CADERNO 96 FLS     1 x 12,90", "--------------------------------",
                      "TOTAL                    15,90"});
    lista->show();
    QApplication::processEvents();
    EXPECT_TRUE(Ui::grab(lista, pasta + "/listbox.png"));
    delete lista;

    TfrmAviso *aviso = frmAviso();
    aviso->show();
    QApplication::processEvents();
    EXPECT_TRUE(Ui::grab(aviso, pasta + "/aviso.png"));
    delete aviso;
}
} // namespace
