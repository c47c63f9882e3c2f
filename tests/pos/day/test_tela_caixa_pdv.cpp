// The till's cash manager and entry form driven by the keyboard: the opening
// with its X reading and supply, the closing that first lists the pre-sales
// still open, and the delete that only an Elgin till allows.
#include "VendaTeste.h"

#include "core/Clock.h"
#include "fiscal/logic/BematechApi.h"
#include "pos/day/logic/DiaFiscalPdv.h"
#include "pos/day/screens/TFrmGerenciaCaixaPdv.h"
#include "pos/day/screens/TFrmLancaCaixaPdv.h"
#include "support/ImprimeTexto.h"
#include "support/Modal.h"
#include "support/ScriptedDialogs.h"
#include "support/TextosPintados.h"
#include "support/Ui.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTableView>

namespace {

// Fixture for the three tests below. A test calls prepara first, because gerente is null until
// then, and sets up its scripted answers and modal handlers before the click, since that click
// does not return until the forms it opens are closed.
class TelaCaixaPdv : public VendaTeste::Base {
protected:
    // Logs in, selects the printer and writes its parameters before building the window. It can
    // run more than once in a test, as the Elgin test does.
    void prepara(int tipo)
    {
        loginAdmin();
        impressora(tipo);
        parametros({{QStringLiteral("R1_NUM_CAIXA"), QStringLiteral("01")}});
        // The emulated printer's own serial number becomes the registered one. The zeroed 21-byte
        // buffer keeps up to 20 characters terminated for fromLatin1.
        if (tipo == Pdv::ImpressoraBematech) {
            char serie[21] = {};
            Pdv::bematech()->Bematech_FI_NumeroSerieMFD(serie);
            parametros({{QStringLiteral("R1_NUMERO_FABRICACAO"), QString::fromLatin1(serie).trimmed()}});
        }
        // The clock is pinned to 10:00 on the emulator's own day, so rows dated with
        // Clock::today() agree with the printer's date.
        Clock::setFixed(QDateTime(Pdv::impressoraCaixa().emulador()->hoje(), QTime(10, 0)));
        // Heading 4 is the one typed for the closing and the withdrawal. UPDATE OR INSERT lets a
        // second prepara find the row already there.
        exec(QStringLiteral("UPDATE OR INSERT INTO ESPECIFICACAO_CONTA (ESC_CODIGO, ESC_DESCRICAO, ESC_COD_TIPO_CONTA) "
                            "VALUES (4, 'SANGRIA DE CAIXA', 1)"));
        gerente = std::make_unique<TFrmGerenciaCaixaPdv>();
        gerente->resize(1024, 768);
        gerente->show();
        QApplication::setActiveWindow(gerente.get());
        QApplication::processEvents();
        // Cleared last, so texts raised while the window was being shown do not count in a test's
        // checks.
        dialogs->clear();
    }
    void TearDown() override
    {
        // Destroyed here because the member would otherwise outlive the base class's TearDown.
        gerente.reset();
        VendaTeste::Base::TearDown();
    }

    // Answers the entry form with the keyboard: the amount, the heading,
    // then Enter on "Incluir"; a form still open is left with Esc.
    // `mensagens` (when given) takes what the form's message box showed.
    void respondeLancamento(const QString &campo, const QString &valor, int especificacao,
                            const QString &imagem = QString(), QStringList *mensagens = nullptr)
    {
        // The lambda runs after this method has returned, so it captures by value. Only the
        // pointer `mensagens` is copied, so the caller's list must live until the form closes.
        Ui::quandoModal(
            [=, this](QWidget *w) {
                auto *f = qobject_cast<TFrmLancaCaixaPdv *>(w);
                ASSERT_TRUE(f);
                EXPECT_FALSE(f->GroupBox2Mensagem->isVisible());
                Ui::TextosPintados pintura(f->LabelMesagem_Z);
                // Declared after pintura, so it runs before pintura is destroyed and copies the
                // texts painted up to the end, including those that follow Enter.
                const auto guarda = qScopeGuard([&] {
                    if (mensagens)
                        *mensagens = pintura.vistos();
                });
                Ui::type(f, campo, valor);
                Ui::type(f, QStringLiteral("DBEdit2"), QString::number(especificacao));
                if (const QString pasta = qEnvironmentVariable("VENDRAL_GRAB_DIR"); !pasta.isEmpty() && !imagem.isEmpty()) {
                    f->resize(1024, 768);
                    Ui::grab(f, pasta + QLatin1Char('/') + imagem);
                }
                // Read before confirming, while the form is still open, and kept in the fixture
                // for the test to check after the click.
                informacaoZ = Ui::text(f, QStringLiteral("InformacaoZ"));
                f->BitBtn1->setFocus();
                Ui::key(f->BitBtn1, Qt::Key_Return);
                // Still visible means the entry was not accepted. Without Esc the modal form would
                // stay open and the test's click would never return.
                if (f->isVisible())
                    Ui::key(f, Qt::Key_Escape);
            },
            "TFrmLancaCaixaPdv");
    }

    // Returns the marks in CODCAIXA order, so one opening and one closing read as {"A", "F"}. A
    // row with a null mark gives an empty string.
    QStringList marcas()
    {
        QStringList r;
        QSqlQuery q(db());
        q.exec(QStringLiteral("SELECT ABERTURA_FECH FROM CAIXA ORDER BY CODCAIXA"));
        while (q.next())
            r << q.value(0).toString();
        return r;
    }

    std::unique_ptr<TFrmGerenciaCaixaPdv> gerente;
    // Holds the text of the last entry form answered through respondeLancamento, so a later form
    // overwrites it.
    QString informacaoZ;
};

TEST_F(TelaCaixaPdv, TheOpeningAndTheClosingRunTheirFiscalSteps)
{
    prepara(Pdv::ImpressoraBematech);
    // Length of the tape before the opening; mid(papel) then yields only what was printed
    // afterwards.
    const int papel = bobina().size();
    dialogs->answerYes(); // open the till
    respondeLancamento(QStringLiteral("DBEditCredito"), QStringLiteral("100,00"), 1, QStringLiteral("caixa-pdv-abertura.png"));
    Ui::click(gerente.get(), QStringLiteral("BtnAbreCaixa"));
    EXPECT_EQ(marcas(), QStringList{QStringLiteral("A")});
    EXPECT_EQ(informacaoZ, QStringLiteral("ECF_: 01  []"));
    EXPECT_EQ(DM->parametro(QStringLiteral("R1_DATA_FIM_ARQ")).toString().trimmed(), QStringLiteral("X"));
    const QStringList depoisAbertura = bobina().mid(papel);
    EXPECT_FALSE(depoisAbertura.filter(QStringLiteral("LEITURA X")).isEmpty());
    EXPECT_FALSE(depoisAbertura.filter(QStringLiteral("SUPRIMENTO")).isEmpty());

    // An open pre-sale of yesterday: listed and announced before the closing.
    exec(QStringLiteral("UPDATE OR INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA, FISCAL) "
                        "VALUES (50, 'PRE-VENDA', 'PV', 'N')"));
    // Dated one day before the pinned clock and tied to document type 50 inserted above. Its
    // number 88 comes back padded to ten digits in the message expected below, PV0000000088.
    TestDb::insereLinha(QStringLiteral("ORCAMENTO"), {{QStringLiteral("CODORCAMENTO"), 201},
                                                      {QStringLiteral("DATA"), Clock::today().addDays(-1)},
                                                      {QStringLiteral("CODDOCUMENTO"), 50},
                                                      {QStringLiteral("STATUS"), QStringLiteral("Nao Pago")},
                                                      {QStringLiteral("QUITADO"), QStringLiteral("O")},
                                                      {QStringLiteral("CODEMPRESA"), 1},
                                                      {QStringLiteral("CODCLIENTE"), 0},
                                                      {QStringLiteral("CODVENDA"), 1},
                                                      {QStringLiteral("VALORINICIAL"), 0.0},
                                                      {QStringLiteral("PAF_DOC_PV"), 88}});
    // Starts at -1 so that a list that never opened is told apart from an empty one, which gives
    // 0.
    int linhasLista = -1;
    QStringList mensagensZ;
    // Two modal windows follow one click. This handler answers the list, closes it with Esc, and
    // arms the handler for the entry form before the closing goes on to open it. Capturing by
    // reference is fine, as the click below runs within this scope.
    Ui::quandoModal(
        [&](QWidget *w) {
            EXPECT_EQ(Ui::text(w, QStringLiteral("Label8")), QStringLiteral("PV (Pré Vendas) em Aberto"));
            auto *grade = Ui::find<QTableView>(w, QStringLiteral("DBGrid1"));
            ASSERT_TRUE(grade);
            linhasLista = grade->model()->rowCount();
            if (const QString pasta = qEnvironmentVariable("VENDRAL_GRAB_DIR"); !pasta.isEmpty())
                Ui::grab(w, pasta + QStringLiteral("/caixa-pdv-prevendas.png"));
            Ui::key(w, Qt::Key_Escape);
            respondeLancamento(QStringLiteral("DBEditDebito"), QStringLiteral("100,00"), 4,
                               QStringLiteral("caixa-pdv-fechamento.png"), &mensagensZ);
        },
        "QDialog");
    dialogs->answerYes(); // the Z
    Ui::click(gerente.get(), QStringLiteral("BtnFechaCaixa"));

    EXPECT_EQ(linhasLista, 1);
    // The closing's message box: yesterday's pre-sale printed and cancelled,
    // then written cancelled, then the Z's type-60 rows.
    EXPECT_EQ(mensagensZ, (QStringList{Pdv::CancelandoPreVendasEmAberto,
                                       QStringLiteral("Aguarde-Cancelando Pré-Vendas em Aberto: PV0000000088 Data: ") +
                                           Clock::today().addDays(-1).toString(QStringLiteral("dd/MM/yyyy")),
                                       Pdv::VerificandoPreVendas, Pdv::GravandoSintegra60}));
    EXPECT_TRUE(dialogs->texts().contains(Pdv::AvisoPreVendas));
    EXPECT_EQ(marcas(), (QStringList{QStringLiteral("A"), QStringLiteral("F")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT STATUS FROM ORCAMENTO WHERE CODORCAMENTO = 201")).toString(),
              QStringLiteral("Cancelada"));
    EXPECT_FALSE(bobina().mid(papel).filter(QStringLiteral("REDUÇÃO Z")).isEmpty());
    EXPECT_EQ(DM->parametro(QStringLiteral("R1_DATA_FIM_ARQ")).toString().trimmed(), QStringLiteral("Z"));
    if (const QString pasta = qEnvironmentVariable("VENDRAL_GRAB_DIR"); !pasta.isEmpty())
        Ui::grab(gerente.get(), pasta + QStringLiteral("/caixa-pdv-gerente.png"));
}

TEST_F(TelaCaixaPdv, AWithdrawalAboveTheBalanceIsRefusedOnLeavingTheFieldAndOnConfirming)
{
    prepara(Pdv::ImpressoraDaruma);
    // Written straight to the table, so the balance is 100 - 0 = 100 with no opening printed. The
    // 150,00 typed below exceeds it by 50.
    exec(QStringLiteral("INSERT INTO CAIXA (CODCAIXA, DATA, CODEMPRESA, PROCESSO, ABERTURA_FECH, CCREDITO, DEBITO, "
                        "DESCRICAO, CODDOCUMENTO) VALUES (1, ?, 1, 12, 'A', 100, 0, 'ABERTURA DO CAIXA', NULL)"),
         {Clock::today()});
    const int papel = bobina().size();
    QString focoAposDebito, focoAposIncluir;
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *f = qobject_cast<TFrmLancaCaixaPdv *>(w);
            ASSERT_TRUE(f);
            Ui::type(f, QStringLiteral("DBEditDescricao"), QStringLiteral("RETIRADA"));
            Ui::type(f, QStringLiteral("DBEditDebito"), QStringLiteral("150,00"));
            // Tab leaves the amount field and sets off the first check; Enter on the button sets
            // off the second.
            Ui::key(f->DBEditDebito, Qt::Key_Tab);
            focoAposDebito = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            Ui::type(f, QStringLiteral("DBEdit2"), QStringLiteral("4"));
            f->BitBtn1->setFocus();
            Ui::key(f->BitBtn1, Qt::Key_Return);
            focoAposIncluir = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            // A refused entry keeps the form open, so Esc has to end it.
            EXPECT_TRUE(f->isVisible());
            Ui::key(f, Qt::Key_Escape);
        },
        "TFrmLancaCaixaPdv");
    Ui::click(gerente.get(), QStringLiteral("BtnSangria"));

    // One refusal for Tab and one for Enter. The checks after it show that neither stored a row
    // nor printed a line.
    EXPECT_EQ(dialogs->texts().filter(QStringLiteral("Saldo Insufiente !!!")).size(), 2);
    EXPECT_EQ(focoAposDebito, QStringLiteral("DBEdit2"));
    EXPECT_EQ(focoAposIncluir, QStringLiteral("DBEdit2"));
    EXPECT_EQ(marcas(), QStringList{QStringLiteral("A")});
    EXPECT_EQ(bobina().size(), papel);
}

TEST_F(TelaCaixaPdv, OnlyAnElginTillDeletesATypedRow)
{
    for (int tipo : {Pdv::ImpressoraBematech, Pdv::ImpressoraElgin}) {
        SCOPED_TRACE(tipo);
        // Both rounds insert codes 1 and 2, so the first round's rows must go first.
        exec(QStringLiteral("DELETE FROM CAIXA"));
        // The old window goes before the printer changes; prepara alone would destroy it only
        // after building the new one.
        gerente.reset();
        prepara(tipo);
        const QDate hoje = Clock::today();
        // This row has no CODDOCUMENTO, while the sale below carries 501. That is how the two
        // differ as typed row and sale.
        exec(QStringLiteral("INSERT INTO CAIXA (CODCAIXA, DATA, CODEMPRESA, PROCESSO, ABERTURA_FECH, CCREDITO, DESCRICAO, "
                            "CODDOCUMENTO) VALUES (1, ?, 1, 12, 'S', 10, 'SUPRIMENTO', NULL)"),
             {hoje});
        exec(QStringLiteral("INSERT INTO CAIXA (CODCAIXA, DATA, CODEMPRESA, PROCESSO, CCREDITO, DESCRICAO, CODDOCUMENTO) "
                            "VALUES (2, ?, 1, 12, 25, 'VENDA', 501)"),
             {hoje});
        gerente->BtnLocalizar->setFocus();
        gerente->mostraPeriodo(Caixa::Periodo{hoje, hoje, 1, 12});
        // Going from the last row up keeps index 0 valid whatever happens to row 1.
        for (int linha : {1, 0}) { // the sale's row first, then the typed one
            gerente->DBGrid1->setFocus();
            gerente->DBGrid1->selectRow(linha);
            dialogs->answerYes();
            Ui::click(gerente.get(), QStringLiteral("BtnExcluir"));
        }
        const int restam = scalar(QStringLiteral("SELECT COUNT(*) FROM CAIXA")).toInt();
        // Two rows go in: Elgin loses the typed one and keeps 1, Bematech keeps both. The next
        // check proves that the sale is the survivor.
        EXPECT_EQ(restam, tipo == Pdv::ImpressoraElgin ? 1 : 2);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE CODCAIXA = 2")).toInt(), 1);
    }
}

} // namespace
