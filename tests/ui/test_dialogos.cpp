// The common dialogs: search, date interval, text preview, wait notice.
#include "support/Modal.h"
#include "support/TestDb.h"
#include "support/Ui.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "ui/TfrmAviso.h"
#include "ui/TFrmInterValDatas.h"
#include "ui/TFrmListBox.h"
#include "ui/TFrmPesquisa.h"
#include "core/RawPrinter.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTextEdit>
#include <QtTest/QTest>

namespace {

class Pesquisa : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loginAdmin();
        QSqlQuery q(db());
        ASSERT_TRUE(q.exec("CREATE TABLE TESTE_PESQ (CODIGO INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40))"));
        exec("INSERT INTO TESTE_PESQ VALUES (1, 'ANA')");
        exec("INSERT INTO TESTE_PESQ VALUES (2, 'D''AVILA')");
        exec("INSERT INTO TESTE_PESQ VALUES (3, 'JOSÉ DA SILVA')");
        exec("INSERT INTO TESTE_PESQ VALUES (4, 'MARIA D''AVILA')");
        dlg = FrmPesquisa();
        dlg->setChaves({"Código", "Nome"}, "Nome");
        dlg->setConsulta(ConsultaPorCodigoNome("TESTE_PESQ", "CODIGO", "NOME"));
        dlg->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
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
    TFrmPesquisa *dlg = nullptr;
};

TEST_F(Pesquisa, TypedTextIsOnlyEverABoundValue)
{
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Vendral - PESQUISA"));
    struct Caso {
        const char *chave, *texto;
        QStringList nomes;
    };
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
        EXPECT_TRUE(dialogs->texts().isEmpty());
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TESTE_PESQ").toInt(), 4);
    EXPECT_EQ(Ui::text(dlg, "EdtNome"), QStringLiteral("99"));
}

TEST_F(Pesquisa, LettersInACodeSearchGetAClearMessage)
{
    for (const char *texto : {"1A", "' OR '1'='1", "", "99999999999"}) {
        SCOPED_TRACE(texto);
        dialogs->clear();
        EXPECT_TRUE(busca("Código", texto).isEmpty());
        ASSERT_EQ(dialogs->shown().size(), 1u);
        EXPECT_EQ(dialogs->shown()[0].kind, Dialogs::Kind::Info);
        EXPECT_EQ(dialogs->last(), QStringLiteral("Para pesquisar por Código informe somente números!"));
    }
    dialogs->clear();
    dlg->setChaves({"Código", "Nome"}, "nenhuma");
    Ui::click(dlg, "BotPesquisa");
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Você não selecionou chave de pesquisa")});
}

TEST_F(Pesquisa, EachShowingStartsEmptyAndEnterWalksTheDialog)
{
    busca("Nome", "ANA");
    ASSERT_EQ(dlg->IBQyPesquisa()->rowCount(), 1);
    EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(dlg, "GrdPesquisa"));
    dlg->mostraQuantidade();
    dlg->hide();
    EXPECT_FALSE(Ui::findWidget(dlg, "EditQtd")->isVisible());

    dlg->hide();
    for (int vez = 0; vez < 2; ++vez) {
        Ui::quandoModal([](QWidget *d) {
            auto *p = static_cast<TFrmPesquisa *>(d);
            EXPECT_EQ(Ui::text(d, "EdtNome"), QString());
            EXPECT_TRUE(p->resultadoVazio());
            EXPECT_EQ(Ui::text(d, "EditQtd"), QStringLiteral("1,000"));
            EXPECT_FALSE(Ui::findWidget(d, "EditQtd")->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(d, "CboChave"));
            Ui::key(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(d, "EdtNome"));
            QTest::keyClicks(QApplication::focusWidget(), "ana");
            Ui::key(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(d, "BotPesquisa"));
            Ui::key(QApplication::focusWidget(), Qt::Key_Return); // clicks it
            EXPECT_EQ(p->IBQyPesquisa()->rowCount(), 1);
            EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(d, "GrdPesquisa"));
            Ui::key(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(d, "BotOk"));
            Ui::key(QApplication::focusWidget(), Qt::Key_Return); // "&Ok"
        });
        EXPECT_EQ(dlg->exec(), QDialog::Accepted);
        EXPECT_EQ(dlg->registroEscolhido().value("NOME").toString(), QStringLiteral("ANA"));
    }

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
        Ui::type(d, "EdtNome", "SILVA");
        Ui::click(d, "BotPesquisa");
        Ui::type(d, "EditQtd", "2,5");
        Ui::click(d, "BotOk");
    });
    dlg->mostraQuantidade();
    ASSERT_EQ(dlg->exec(), QDialog::Accepted);
    EXPECT_EQ(dlg->registroEscolhido().value("CODIGO").toInt(), 3);
    EXPECT_EQ(dlg->quantidade(), QStringLiteral("2,5"));
    EXPECT_FALSE(Ui::findWidget(dlg, "EditQtd")->isVisible());
}

// ---- date interval ----------------------------------------------------------

TEST_F(DbTest, DateDialogProposesTodayTheTillAndTheCompanyEachTime)
{
    exec("INSERT INTO EMPRESA (CODEMPRESA, NOME1) VALUES (2, 'FILIAL CENTRO')");
    TFrmInterValDatas *dlg = FrmInterValDatas();
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Visualiza Caixa..."));

    struct Vez {
        QDate hoje;
        QString indice, loja, nomeEmpresa;
    };
    for (const Vez &v : std::vector<Vez>{{QDate(2026, 12, 13), "1", "1", "EMPRESA"},
                                         {QDate(2027, 1, 2), "3", "2", "FILIAL CENTRO"}}) {
        Clock::setFixed(QDateTime(v.hoje, QTime(9, 0)));
        QString erro;
        ASSERT_TRUE(DM->gravaParametros({{"INDICE", v.indice}, {"NRLOJA", v.loja}}, &erro)) << erro.toStdString();
        Ui::quandoModal([&](QWidget *d) {
            auto *ini = Ui::find<QDateEdit>(d, "DateTimePicker1");
            EXPECT_EQ(ini->date(), v.hoje);
            EXPECT_EQ(Ui::find<QDateEdit>(d, "DateTimePicker2")->date(), v.hoje);
            EXPECT_EQ(Ui::text(d, "EditCaixa"), v.indice);
            EXPECT_EQ(Ui::text(d, "DBLookupComboEmpresa"), v.nomeEmpresa);
            // The user changes everything; the next showing proposes afresh.
            ini->setDate(QDate(2020, 1, 1));
            Ui::type(d, "EditCaixa", "9");
            ini->setFocus();
            Ui::key(ini, Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(d, "DateTimePicker2"));
            Ui::key(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(d, "EditCaixa"));
            Ui::click(d, "BitBtn1");
        });
        ASSERT_EQ(dlg->exec(), QDialog::Accepted);
        EXPECT_EQ(dlg->dataInicial(), QDate(2020, 1, 1));
        EXPECT_EQ(dlg->caixa(), QStringLiteral("9"));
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
    dlg->setLinhas({"CUPOM 1", "AÇÃO €5"});

    ASSERT_TRUE(dlg->BitBtn2Click());
    QFile saida(RawPrinter::device());
    ASSERT_TRUE(saida.open(QIODevice::ReadOnly));
    QByteArray esperado("\x0f" "CUPOM 1\r\nA\xc7\xc3O \x80" "5\r\n\x12\r\n");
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
    EXPECT_EQ(TFrmListBox::quebraLinhas(dlg->linhas(), 5),
              QStringList({"CUPOM", " 1", "AÇÃO ", "€5"}));
    ASSERT_TRUE(DM->gravaParametro("WIDTHCUPOM", QVariant(QMetaType::fromType<int>()), &erro));
    EXPECT_EQ(TFrmListBox::larguraCupom(), 40);

    bool previa = false;
    Ui::quandoModal(
        [&](QWidget *d) {
            previa = true;
            d->close();
        },
        "QPrintPreviewDialog");
    Ui::click(dlg, "BitBtn1");
    EXPECT_TRUE(previa);
    delete dlg;
}

// ---- wait notice ------------------------------------------------------------

TEST(Aviso, ClosesWithOkOrEscapeReleaseAndEmptiesItsMessage)
{
    TfrmAviso *aviso = frmAviso();
    EXPECT_EQ(aviso->mensagem(), QStringLiteral("Agarde Lançando Registros!"));
    EXPECT_TRUE(aviso->windowFlags() & Qt::FramelessWindowHint);
    aviso->setMensagem(QString(250, QLatin1Char('x')));
    EXPECT_EQ(aviso->mensagem().size(), 200);

    aviso->show();
    QApplication::processEvents();
    Ui::click(aviso, "SpdbtOK");
    EXPECT_FALSE(aviso->isVisible());
    EXPECT_EQ(aviso->mensagem(), QString());

    aviso->setMensagem("Gravando...");
    aviso->show();
    QApplication::processEvents();
    QTest::keyPress(aviso, Qt::Key_Escape);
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
    busca("Nome", "A");
    dlg->mostraQuantidade();
    EXPECT_TRUE(Ui::grab(dlg, pasta + "/pesquisa.png"));

    TFrmInterValDatas *datas = FrmInterValDatas();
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
