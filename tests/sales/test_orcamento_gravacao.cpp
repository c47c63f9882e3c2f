// The sale screen's "&Gravar F2" (situation words, cash rows, receivables,
// the down payment and its receipt), the header discount with its password,
// "&Excluir (F4)" and the instalment panel, driven through the window
// offscreen; and a save that fails half-way leaving nothing behind.
#include "sales/VendaFixture.h"

#include "core/PasswordHash.h"
#include "core/RawPrinter.h"
#include "core/TextosPrincipal.h"
#include "finance/titles/screens/TFrmDuplicataCliente.h"
#include "reports/RelatorioPreview.h"
#include "sales/document/screens/TFrmOrcamento.h"
#include "support/Modal.h"
#include "support/Ui.h"
#include "ui/program/RegistroTelas.h"
#include "ui/TFrmListBox.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace {

using namespace VendaTeste;

// The sale screen with the line entry's effect: a line posted is written
// with the document (its stock moved) and shown, as "&Lançar Itens" does.
class TelaVenda : public TFrmOrcamento {
public:
    using TFrmOrcamento::TFrmOrcamento;
    // Posts one line on top of what the screen holds. The document is copied, the line appended
    // and the whole written in a transaction of its own, so the posted line and its stock movement
    // stay even if a later "&Gravar F2" fails. The copy is replaced by what GravaItens returns,
    // and the code in its header is then used to reload the document for display.
    void lanca(const Venda::Linha &l)
    {
        Venda::DocumentoVenda v = venda();
        v.linhas << l;
        const Venda::Ambiente a = Venda::ambienteDaSessao();
        // v is captured by reference, so the document as written is still there after the block,
        // where the reload needs its code.
        emTransacao(DM->IBDatabase1(), [&](Transaction &tx) { v = valorDe(Venda::GravaItens(tx, v, a)); });
        mostraDocumento(AbreDocumento(DM->IBDatabase1(), Venda::definicao(), v.cabecalho.codigo));
        mostraVenda();
    }
};

// Stands in for the defaulters register.
class InadimplentesFalsoGravacao : public QDialog {
public:
    explicit InadimplentesFalsoGravacao(QWidget *parent = nullptr) : QDialog(parent) {}
    void showEvent(QShowEvent *e) override
    {
        QDialog::showEvent(e);
        ++abertas;
        // Queued, so accept runs once the event loop turns and not in the middle of showing the
        // window. A caller waiting on the dialog gets control back with no input from the test.
        QMetaObject::invokeMethod(this, &QDialog::accept, Qt::QueuedConnection);
    }
    // Static because the registry's factory creates the windows and the tests hold no pointer to
    // them; SetUp puts it back to zero.
    static inline int abertas = 0;
};

// Fixture for the tests below. venda() builds an unsaved document through the real fields, grava()
// presses F2, and situacao() and caixaDaVenda() read the outcome from the database, so a check
// does not depend on what the screen claims to have saved.
class OrcamentoGravacao : public VendaTest {
protected:
    void SetUp() override
    {
        VendaTest::SetUp();
        // With TIPO null the user is bound by the discount limit; the discount test sets it to a
        // value for its exempt user.
        exec("UPDATE USUARIO SET TIPO = NULL WHERE CODUSUARIO = 1");
        // The parameter holds a hash, not the word. The discount cases answer the prompt with
        // "segredo" to pass and "errada" to fail.
        parametro("SENHADESC", PasswordHash::make(QStringLiteral("segredo")));
        // The discount limit, in percent: 5 % passes without a prompt and 15 % asks for the
        // password.
        parametro("VALORDESCONTO", 10);
        // "P" makes the discount field a percentage; "R", used by some discount cases, makes it an
        // amount.
        parametro("NAOIMPRIMIR", "P");
        // With CODIGODATA at 120 the next invoice is number 121, the value the tests look for in
        // the field and in the counters.
        exec("UPDATE NEXT SET CODIGODATA = 120, PEDIDO_CLIENTE = 40");
        InadimplentesFalsoGravacao::abertas = 0;
        // The key is the spelling under which the screen is looked up; TearDown must remove the
        // same string.
        RegistroTelas::registra(QStringLiteral("TFrmInadiplentes"),
                                [](QWidget *p) -> QWidget * { return new InadimplentesFalsoGravacao(p); });
        RegistroTelas::registra<TFrmDuplicataCliente>();
    }
    // The registrations are reached through static calls and not owned by the fixture, so they are
    // taken out here, before the base class tears down its part.
    void TearDown() override
    {
        RegistroTelas::remove(QStringLiteral("TFrmInadiplentes"));
        RegistroTelas::remove(QStringLiteral("TFrmDuplicataCliente"));
        VendaTest::TearDown();
    }

    std::unique_ptr<TelaVenda> abre()
    {
        auto f = std::make_unique<TelaVenda>();
        f->show();
        // Focus checks and editingFinished depend on an active window, and offscreen there is no
        // window manager to activate one. Without this, digita and the focusWidget check could not
        // be relied on.
        QApplication::setActiveWindow(f.get());
        QApplication::processEvents();
        return f;
    }
    // Types into a field and leaves it with Tab.
    static void digita(TelaVenda *f, QLineEdit *e, const QString &texto)
    {
        // Some fields react to being entered, so focus is given and its events handled before the
        // text is typed.
        e->setFocus();
        QApplication::processEvents();
        Ui::type(f, e->objectName(), texto);
        // Tab is sent only while the field still has focus. If focus is elsewhere after typing,
        // Tab would not make this field finish, so the signal is emitted by hand and its handler
        // runs either way.
        if (e->hasFocus())
            Ui::key(e, Qt::Key_Tab);
        else
            emit e->editingFinished();
        QApplication::processEvents();
    }
    // F12, the header typed as the user types it (transaction, plan,
    // client, the number field entered) and `quantidade` screws posted.
    std::unique_ptr<TelaVenda> venda(int transacao, int plano, int cliente, double quantidade)
    {
        // The order matters: transaction, plan and client are in place before the number field is
        // entered, and the line is posted last, when the header that prices it is complete. The
        // document returned is still being inserted.
        auto f = abre();
        Ui::key(f.get(), Qt::Key_F12);
        QApplication::processEvents();
        digita(f.get(), f->DBEdit5, QString::number(transacao));
        digita(f.get(), f->DBEdit6, QString::number(plano));
        digita(f.get(), f->DBEditCli, QString::number(cliente));
        f->DBEdit11->setFocus();
        QApplication::processEvents();
        // An invoice fills its number by itself when the field is entered (121 in these tests).
        // Where the field stays empty, 500 is typed.
        if (f->DBEdit11->text().isEmpty())
            digita(f.get(), f->DBEdit11, QStringLiteral("500"));
        f->lanca(linha(f->venda(), Parafuso, quantidade));
        QApplication::processEvents();
        return f;
    }
    static void grava(TelaVenda *f)
    {
        Ui::key(f, Qt::Key_F2);
        QApplication::processEvents();
        QApplication::processEvents();
    }
    QString situacao(int cod)
    {
        // Concatenating a null gives null in SQL, hence COALESCE on the two columns that are empty
        // before the first save: a posted but unsaved document reads "Nao Pago||".
        return scalar("SELECT STATUS || '|' || COALESCE(IMPRESSAO, '') || '|' || COALESCE(QUITADO, '') FROM ORCAMENTO "
                      "WHERE CODORCAMENTO = ?",
                      {cod})
            .toString();
    }
    // The sale's own cash row: key and amount (none: -1).
    std::pair<int, double> caixaDaVenda(int cod)
    {
        // A down payment also has a cash row for the same document, as the deletion test shows
        // with two rows. COD_TIPO_VENDA tells the sale's own row from that one.
        const QVariantMap r = registro("SELECT CODCAIXA, CCREDITO FROM CAIXA WHERE CODDOCUMENTO = ? "
                                       "AND COD_TIPO_VENDA IS NOT NULL",
                                       {cod});
        // Minus one stands for no row, so callers test the key with >= 0 and two lookups without a
        // row compare equal.
        return r.isEmpty() ? std::pair{-1, 0.0} : std::pair{r.value("CODCAIXA").toInt(), r.value("CCREDITO").toDouble()};
    }
};

// Runs each kind of transaction and plan through a first save, then through a second one where the
// case allows it. The status words and the cash row must both follow from the pair: the same
// cash-book plan posts for a counter sale but not for a quotation.
TEST_F(OrcamentoGravacao, SaveTableOfSituationWordsAndTheSalesCashRow)
{
    struct Caso {
        const char *nome;
        int transacao;
        int plano;
        QString situacao;     // STATUS|IMPRESSAO|QUITADO after the first save
        bool caixa;           // the first save posts the total to the cash book
        bool editavel;        // saved again through "E&ditar"
    } const casos[] = {
        {"counter sale, plan to the cash book", TrVenda, PlVista, "Pago|NF|S", true, true},
        {"counter sale, card", TrVenda, PlCartao, "Pago|NF|S", true, true},
        {"counter sale, cheque plan without cash book", TrVenda, PlCheque, "Nao Pago|NF|S", false, true},
        {"quotation, plan to the cash book", TrOrcamento, PlVista, "Nao Pago|OR|O", false, true},
        {"pre-sale", TrPreVenda, PlCartao, "Nao Pago|OR|O", false, true},
        {"pre-sale that takes the stock at once", TrPreVendaSaida, PlVista, "Pago|NF|S", true, true},
        {"invoice, plan to the cash book", TrNota, PlVista, "NotaFiscal|NF|S", true, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        auto f = venda(c.transacao, c.plano, ClientePR, 20);
        const int cod = f->codOrcamento();
        // Drops whatever was shown while the document was built, so the next check sees the
        // messages of the save alone.
        dialogs->clear();
        grava(f.get());
        EXPECT_EQ(dialogs->texts(), QStringList{});
        EXPECT_FALSE(f->editando());
        // Posting the line already created the document, so the save must keep its code and not
        // make another.
        EXPECT_EQ(f->codOrcamento(), cod);
        EXPECT_EQ(situacao(cod), c.situacao);
        const auto [chave, valor] = caixaDaVenda(cod);
        EXPECT_EQ(chave >= 0, c.caixa);
        // Counts every cash row of the document, so a stray row that caixaDaVenda would filter out
        // is caught too.
        EXPECT_EQ(linhasDeCaixa(cod), c.caixa ? 1 : 0);
        if (c.caixa) {
            // 20 screws at 10,00 with a plan factor of 1 make 200,00. The cheque plan has a factor
            // of 1.10 but posts no row, so it does not reach this check.
            EXPECT_EQ(valor, 200.0);
        }
        EXPECT_EQ(f->FatorCabecalho, 1);
        EXPECT_FALSE(f->DBEdit3->isEnabled());
        if (!c.editavel)
            continue;
        // Edited and saved again with a 5 % discount: the row (if any) is
        // updated in place, never a second one; a paid sale stays paid.
        Ui::click(f.get(), "BtnEditar");
        QApplication::processEvents();
        // The fixture is in percentage mode: 5 % of 200,00 is 10,00, which gives the 190,00
        // expected in the cash row below.
        digita(f.get(), f->DBEdit25, QStringLiteral("5"));
        grava(f.get());
        EXPECT_EQ(situacao(cod), c.situacao);
        EXPECT_EQ(linhasDeCaixa(cod), c.caixa ? 1 : 0);
        const auto [chave2, valor2] = caixaDaVenda(cod);
        // Holds for cases without a cash row as well, since both keys are then -1.
        EXPECT_EQ(chave2, chave);
        if (c.caixa) {
            EXPECT_EQ(valor2, 190.0);
        }
    }
    // The invoice's number is recorded by its save.
    EXPECT_EQ(scalar("SELECT CODIGODATA FROM NEXT").toInt(), 121);
    // Both records of the last number must agree. One invoice stands among the seven cases, so the
    // counter moves by exactly one, from 120 to 121.
    EXPECT_EQ(paramScalar("SELECT ULTMATRICULA FROM PARAMETROS").toString(), QStringLiteral("121"));
}

TEST_F(OrcamentoGravacao, RepricedOnlyWhenThePlanChangedAndRefusalsKeepTheDocument)
{
    auto f = venda(TrVenda, PlVista, ClientePR, 2);
    const int cod = f->codOrcamento();
    grava(f.get());
    // Reads the stored price, not the one on screen. The document has a single line, so one value
    // is enough.
    auto preco = [&] { return scalar("SELECT PRECO_UNI FROM ITENS WHERE COD_ITE_OR = ?", {cod}).toDouble(); };
    EXPECT_DOUBLE_EQ(preco(), 10.0);
    // Saved again without a change of plan: prices as they were.
    Ui::click(f.get(), "BtnEditar");
    // Factor and prices are unchanged here; a save that applied the factor again to a price
    // already computed would drift with each edit.
    grava(f.get());
    EXPECT_DOUBLE_EQ(preco(), 10.0);
    // At the 1.10 plan: every line repriced from its basis.
    Ui::click(f.get(), "BtnEditar");
    digita(f.get(), f->DBEdit6, QString::number(PlCheque));
    grava(f.get());
    EXPECT_DOUBLE_EQ(preco(), 11.0);
    // Basis 10,00 times 1.10 is 11,00 a piece, and two pieces make 22,00.
    EXPECT_EQ(scalar("SELECT VALORTOTAL FROM ORCAMENTO WHERE CODORCAMENTO = ?", {cod}).toDouble(), 22.0);

    // F2 outside insert and edit.
    dialogs->clear();
    // The save just before ended the edit, so this F2 finds the screen in neither mode.
    grava(f.get());
    EXPECT_EQ(dialogs->texts(), QStringList{"Para Gravar, o usuário deve estar no modo de edição ou Insersão !"});

    // A term sale without a client is refused, the focus on the client and
    // the document still being edited.
    auto g = venda(TrVendaPrazo, PlCheque, ClientePR, 1);
    g->DBEditCli->setText(QStringLiteral("0"));
    // setText does not emit editingFinished, so the signal is emitted by hand to let the screen
    // take in client 0.
    emit g->DBEditCli->editingFinished();
    QApplication::processEvents();
    dialogs->clear();
    grava(g.get());
    EXPECT_TRUE(dialogs->texts().contains(Venda::Mensagem::PrazoSemCliente));
    EXPECT_TRUE(g->editando());
    EXPECT_EQ(QApplication::focusWidget(), g->DBEditCli);
    // The status is still the one from posting the line, with IMPRESSAO and QUITADO empty: the
    // refused save wrote none of the three.
    EXPECT_EQ(situacao(g->codOrcamento()), QStringLiteral("Nao Pago||"));
    // Closing may ask about unsaved changes. The answer is queued only if there are some, so that
    // none is left waiting.
    if (g->temAlteracoes())
        dialogs->answerNo();
    Ui::click(g.get(), "BtnFechar");
}

// A trigger refusing the cash row: the save says why and leaves the
// document as it was, no counter moved; saved again once the fault is gone.
TEST_F(OrcamentoGravacao, AFailedCashRowLeavesNeitherTheDocumentNorTheCountersChanged)
{
    exec("CREATE EXCEPTION E_CAIXA_FECHADO 'Caixa fechado para lancamentos'");
    exec("CREATE TRIGGER T_CAIXA_FECHADO FOR CAIXA BEFORE INSERT AS BEGIN EXCEPTION E_CAIXA_FECHADO; END");
    auto f = venda(TrNota, PlVista, ClientePR, 3);
    const int cod = f->codOrcamento();
    // The number is already shown while typing, yet the counter stays at 120 until a save
    // succeeds, as checked below.
    EXPECT_EQ(Ui::text(f.get(), "DBEdit11"), QStringLiteral("121"));
    // Taken after the line was posted, so the comparison isolates what the failed save did to the
    // header.
    const QVariantMap antes = registro("SELECT * FROM ORCAMENTO WHERE CODORCAMENTO = ?", {cod});
    dialogs->clear();
    grava(f.get());
    // ASSERT and not EXPECT: front() below must not be called on an empty list.
    ASSERT_EQ(dialogs->texts().size(), 1);
    EXPECT_TRUE(dialogs->texts().front().contains(QStringLiteral("Caixa fechado para lancamentos")));
    // The user gets the database's own reason, without the generic "could not save" text around
    // it.
    EXPECT_FALSE(dialogs->texts().front().contains(QStringLiteral("Não foi possível gravar")));
    // Still inserting, which is what lets the same window be saved again with F2 further down.
    EXPECT_TRUE(f->inserindo());
    EXPECT_EQ(registro("SELECT * FROM ORCAMENTO WHERE CODORCAMENTO = ?", {cod}), antes);
    EXPECT_EQ(scalar("SELECT CODIGODATA FROM NEXT").toInt(), 120);
    EXPECT_NE(paramScalar("SELECT ULTMATRICULA FROM PARAMETROS").toString(), QStringLiteral("121"));
    EXPECT_EQ(linhasDeCaixa(cod), 0);
    // The line was posted in its own transaction, so undoing the save does not give the stock
    // back: 100 less 3 is 97.
    EXPECT_EQ(estoque(Parafuso), 97); // the posted lines' stock only

    exec("DROP TRIGGER T_CAIXA_FECHADO");
    dialogs->clear();
    grava(f.get());
    EXPECT_EQ(dialogs->texts(), QStringList{});
    EXPECT_EQ(situacao(cod), QStringLiteral("NotaFiscal|NF|S"));
    EXPECT_EQ(linhasDeCaixa(cod), 1);
    // The failed attempt used up no number: the retry gets 121, not 122.
    EXPECT_EQ(scalar("SELECT CODIGODATA FROM NEXT").toInt(), 121);
}

TEST_F(OrcamentoGravacao, ATermSaleGoesOnToItsReceivables)
{
    auto f = venda(TrVendaPrazo, PlPrazo, ClientePR, 10);
    int aberta = 0;
    // Must be set before F2. The receivables window is modal and blocks inside the save until
    // something closes it, so the handler notes the sale it was opened for and rejects it.
    Ui::quandoModal(
        [&](QWidget *w) {
            aberta = qobject_cast<TFrmDuplicataCliente *>(w)->codVenda();
            qobject_cast<QDialog *>(w)->reject();
        },
        "TFrmDuplicataCliente");
    grava(f.get());
    // Proves two things at once: the window was opened, as aberta is no longer 0, and it was given
    // the sale just saved.
    EXPECT_EQ(aberta, f->codOrcamento());
    EXPECT_EQ(textosPrincipal().VinculacaoConta, QStringLiteral("Cliente"));

    // Without an account kind linked to clients: the message, nothing opened.
    exec("UPDATE ESPECIE_CONTA SET EC_VINCULACAO = 'Fornecedor' WHERE EC_VINCULACAO = 'Cliente'");
    auto g = venda(TrVendaPrazo, PlPrazo, ClientePR, 1);
    dialogs->clear();
    grava(g.get());
    EXPECT_EQ(dialogs->texts(), QStringList{"Conta NÃO Cadastrada!!"});
    // The missing account kind stops the step to the receivables, not the save: the document is
    // out of edit mode.
    EXPECT_FALSE(g->editando());
}

TEST_F(OrcamentoGravacao, TheDownPaymentIsOneCashRowAndItsReceiptPrintsInEachMode)
{
    auto f = venda(TrVenda, PlCheque, ClientePR, 10); // 110,00 at the 1.10 plan
    const int cod = f->codOrcamento();
    // Above the total: refused as the field is left, and by the save.
    dialogs->clear();
    // One cent above the total, the smallest amount that must be refused.
    digita(f.get(), f->DBEdit35, QStringLiteral("110,01"));
    EXPECT_EQ(dialogs->texts(), QStringList{Venda::Mensagem::EntradaAcimaDoTotal});
    grava(f.get());
    EXPECT_TRUE(f->editando());
    // This plan does not go to the cash book, so the sale has no row of its own and any row found
    // here would come from the refused down payment.
    EXPECT_EQ(linhasDeCaixa(cod), 0);

    digita(f.get(), f->DBEdit35, QStringLiteral("30,00"));
    dialogs->clear();
    grava(f.get());
    EXPECT_EQ(dialogs->texts(), QStringList{});
    const QVariantMap cx = registro("SELECT * FROM CAIXA WHERE CODDOCUMENTO = ?", {cod});
    EXPECT_EQ(cx.value("CCREDITO").toDouble(), 30.0);
    EXPECT_EQ(cx.value("ABERTURA_FECH").toString(), QStringLiteral("S"));
    EXPECT_EQ(cx.value("CA_CODIGOCONTA").toInt(), 1);
    // Kept to show later that a changed amount lands in this same row.
    const int chave = cx.value("CODCAIXA").toInt();

    // Saved again unchanged: the row is there already.
    Ui::click(f.get(), "BtnEditar");
    dialogs->clear();
    grava(f.get());
    EXPECT_EQ(dialogs->texts(), QStringList{"Esta nota já foi para o caixa!!"});
    // A changed amount: the same row, never a second.
    Ui::click(f.get(), "BtnEditar");
    digita(f.get(), f->DBEdit35, QStringLiteral("45,50"));
    grava(f.get());
    EXPECT_EQ(linhasDeCaixa(cod), 1);
    // Read by the old key, so a row deleted and inserted again under another key would fail, even
    // with the count still at one.
    EXPECT_EQ(scalar("SELECT CCREDITO FROM CAIXA WHERE CODCAIXA = ?", {chave}).toDouble(), 45.5);

    // The receipt from the instalment panel, in the three modes.
    parametro("NOME", "LOJA DO ZE");
    parametro("ENDERECO", "RUA DAS FLORES, 10");
    parametro("CGC", "12.345.678/0001-95");
    parametro("IE", "9012345678");
    parametro("TELEFONE", "(41)3333-4444");
    parametro("NRLOJA", "01");
    Ui::key(f.get(), Qt::Key_F7);
    QApplication::processEvents();
    // The receipt button is on this panel, so there is no point in going on without it.
    ASSERT_TRUE(f->Panel3->isVisible());
    const QString b47(47, QLatin1Char(' ')), b44(44, QLatin1Char(' '));
    // The whole receipt, padding included; the raw printout and the text preview are both compared
    // with it. It holds a date and time to the second, so it matches only while the clock used by
    // the screen stands at that moment.
    const QStringList linhas = {"LOJA DO ZE", b47, "RUA DAS FLORES, 10 ", "CNPJ:12.345.678/0001-95  IE:9012345678",
                                "(41)3333-4444", b44, b44,
                                QStringLiteral("    RECIBO DE ENTRADA   LJ : 01 Documento : %1").arg(cod), b47,
                                "CLIENTE", "Codigo : 5", "Nome   : MARIA DA SILVA",
                                " Parcela      Vencto         Valor", "  1/1       13/12/2026         45,50", b44, b44,
                                "-.                     13/12/2026 10:00:00"};
    // 11: raw to the matrix printer (a file stands in for LPT1).
    parametro("TIPOIMPRES", 11);
    // Removes what an earlier run may have left, so the bytes read below come from this click.
    QFile::remove(RawPrinter::device());
    dialogs->clear();
    dialogs->answerNo();
    Ui::click(f.get(), "BitBtn2");
    // The question was answered No and the receipt still reaches the printer file; in mode 12
    // below, Yes brings the page preview ahead of the text.
    EXPECT_EQ(dialogs->shown().front().text, QStringLiteral("Deseja Imprimir o Recibo?"));
    EXPECT_EQ(dialogs->shown().front().title, QStringLiteral("Impressão..."));
    QFile lpt(RawPrinter::device());
    ASSERT_TRUE(lpt.open(QIODevice::ReadOnly));
    // Compared as bytes because this goes raw to the device: one control byte before the text, one
    // after it, CR LF between lines and Latin-1 for the letters.
    QByteArray esperado = "\x0F" + linhas.join(QStringLiteral("\r\n")).toLatin1() + "\x12\r\n";
    // Fifteen empty lines to feed the paper, on top of the line end that follows the last control
    // byte.
    for (int i = 0; i < 15; ++i)
        esperado += "\r\n";
    EXPECT_EQ(lpt.readAll(), esperado);
    lpt.close();
    // 12: the text preview, with the page preview asked for first.
    parametro("TIPOIMPRES", 12);
    QStringList previas;
    QStringList vistas;
    // The second handler is set from inside the first because the text list appears only after the
    // page preview has been closed. previas and vistas then show that both came up, and in that
    // order.
    Ui::quandoModal(
        [&](QWidget *w) {
            previas << w->metaObject()->className();
            qobject_cast<QDialog *>(w)->reject();
            Ui::quandoModal(
                [&](QWidget *t) {
                    vistas = qobject_cast<TFrmListBox *>(t)->linhas();
                    qobject_cast<QDialog *>(t)->reject();
                },
                "TFrmListBox");
        },
        "RelatorioPreview");
    dialogs->answerYes();
    Ui::click(f.get(), "BitBtn2");
    EXPECT_EQ(previas, QStringList{"RelatorioPreview"});
    EXPECT_EQ(vistas, linhas);
    Ui::click(f.get(), "BtnParcFechar");
    EXPECT_FALSE(f->Panel3->isVisible());
}

// Covers the limit, the password and the exempt user, in both meanings of the field. A refused
// discount must end as zero in the document in memory, in its total and in the saved row.
TEST_F(OrcamentoGravacao, HeaderDiscountByPercentageOrAmountWithTheSupervisorPassword)
{
    struct Caso {
        const char *nome;
        const char *modo;            // NAOIMPRIMIR
        bool isento;                 // USUARIO.TIPO set
        QString digitado;
        // Left empty where no prompt is expected; the list of messages then shows that none came
        // up.
        std::optional<QString> senha; // the answer to the prompt, when asked
        double desconto;
        QString rotulo;
        QStringList mensagens;
    };
    const QString Pede = QStringLiteral("Digite sua senha:");
    // All cases are on a sale of 200,00. 15 % is 30,00, and the amount 30,00 is 15 %, so both
    // modes cross the 10 % limit with the same discount. The amount 10,00 is 5 % and needs no
    // password. After a wrong password the label keeps the percentage typed while the discount
    // goes to zero.
    const Caso casos[] = {
        {"5 % within the limit", "P", false, "5", std::nullopt, 10.0, "5,00 %", {}},
        {"15 %, right password", "P", false, "15", "segredo", 30.0, "15,00 %", {Pede, "Senha Correta"}},
        {"15 %, wrong password", "P", false, "15", "errada", 0.0, "15,00 %", {Pede, "Senha Errada"}},
        {"15 %, exempt user", "P", true, "15", std::nullopt, 30.0, "15,00 %", {}},
        {"amount 30,00, right password", "R", false, "30,00", "segredo", 30.0, "15 %", {Pede, "Senha Correta"}},
        {"amount 30,00, wrong password", "R", false, "30,00", "errada", 0.0, "15 %", {Pede, "Senha Errada"}},
        {"amount 10,00", "R", false, "10", std::nullopt, 10.0, "05 %", {}},
        {"amount above the sale", "R", false, "250", std::nullopt, 0.0, "%",
         {"O desconto não pode superar o valor da venda !!!"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        parametro("NAOIMPRIMIR", c.modo);
        // A default QVariant is bound as null, which takes the exemption away again after the
        // exempt case.
        exec("UPDATE USUARIO SET TIPO = ? WHERE CODUSUARIO = 1", {c.isento ? QVariant("A") : QVariant()});
        auto f = venda(TrVenda, PlVista, ClientePR, 20); // 200,00
        dialogs->clear();
        // Queued before typing, since the prompt comes up while the field is being left.
        if (c.senha)
            dialogs->answerText(*c.senha);
        digita(f.get(), f->DBEdit25, c.digitado);
        EXPECT_EQ(dialogs->texts(), c.mensagens);
        // An answer still waiting would mean the password prompt never took it.
        EXPECT_FALSE(dialogs->pendingAnswers());
        EXPECT_EQ(f->LabelDESC->text(), c.rotulo);
        // Checked in the document on screen before the save, and again in the table after it.
        EXPECT_EQ(f->documento().valor(QStringLiteral("DESCONTO")).toDouble(), c.desconto);
        EXPECT_EQ(f->documento().valor(QStringLiteral("VALORTOTAL")).toDouble(), 200.0 - c.desconto);
        grava(f.get());
        EXPECT_EQ(scalar("SELECT DESCONTO FROM ORCAMENTO WHERE CODORCAMENTO = ?", {f->codOrcamento()}).toDouble(),
                  c.desconto);
        // Saving puts the label back to its bare sign, whatever percentage it showed.
        EXPECT_EQ(f->LabelDESC->text(), QStringLiteral("%"));
    }
}

// Numbers no discount or down payment can be: refused where typed (Tab and
// Enter alike, the text left to correct), and "&Gravar F2" saves nothing
// while one shows: never a sale saved with 0,00 in their place.
TEST_F(OrcamentoGravacao, ImpossibleDiscountOrDownPaymentIsRefusedAndStopsTheSave)
{
    struct Caso {
        const char *campo;
        QString digitado, mensagem;
    };
    const Caso casos[] = {
        {"DBEdit25", "nan", "Desconto: \"nan\" não é um número válido."},
        {"DBEdit25", "inf", "Desconto: \"inf\" não é um número válido."},
        {"DBEdit25", "1e308", "Desconto: \"1e308\" passa do limite de 90.000.000.000.000."},
        {"DBEdit25", "-5", "Desconto: \"-5\" não pode ser negativo."},
        {"DBEdit35", "nan", "Entrada: \"nan\" não é um número válido."},
        {"DBEdit35", "inf", "Entrada: \"inf\" não é um número válido."},
        {"DBEdit35", "1e308", "Entrada: \"1e308\" passa do limite de 90.000.000.000.000."},
        {"DBEdit35", "-5", "Entrada: \"-5\" não pode ser negativo."},
        {"DBEdit35", "a2", "Entrada: \"a2\" não é um número válido."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.digitado.toStdString());
        auto f = venda(TrVenda, PlVista, ClientePR, 20); // 200,00
        const int cod = f->codOrcamento();
        // Found by name so that the same steps serve both the discount field and the down payment
        // field.
        auto *e = Ui::find<QLineEdit>(f.get(), QString::fromLatin1(c.campo));
        dialogs->clear();
        digita(f.get(), e, c.digitado);
        EXPECT_EQ(dialogs->texts(), QStringList{c.mensagem});
        // Tab was pressed, yet the focus is back on the field, where the user can correct the
        // text.
        EXPECT_TRUE(e->hasFocus());
        dialogs->clear();
        // Enter takes another way out of the field than Tab, and must give the same single
        // message.
        Ui::key(e, Qt::Key_Return);
        EXPECT_EQ(dialogs->texts(), QStringList{c.mensagem});
        EXPECT_EQ(e->text(), c.digitado);
        // Left by the mouse, then F2: still refused, nothing saved.
        f->GrdItens->setFocus();
        QApplication::processEvents();
        // Clears what the change of focus may have shown, so the one message counted next is that
        // of F2 itself.
        dialogs->clear();
        grava(f.get());
        EXPECT_EQ(dialogs->texts(), QStringList{c.mensagem});
        // Nothing of the save went through, not even the status words, although the plan goes to
        // the cash book and would have marked the sale "Pago".
        EXPECT_EQ(situacao(cod), QStringLiteral("Nao Pago||"));
        EXPECT_EQ(scalar("SELECT DESCONTO FROM ORCAMENTO WHERE CODORCAMENTO = ?", {cod}).toDouble(), 0.0);
        // COALESCE because the down payment may be null as well as zero in a document not yet
        // saved.
        EXPECT_EQ(scalar("SELECT COALESCE(ENTRADA, 0) FROM ORCAMENTO WHERE CODORCAMENTO = ?", {cod}).toDouble(), 0.0);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM CAIXA WHERE CODDOCUMENTO = ?", {cod}).toInt(), 0);
        // Corrected, the save goes through with what the field shows.
        digita(f.get(), e, QStringLiteral("10"));
        dialogs->clear();
        grava(f.get());
        // The same "10" means two things: a percentage in the discount field, 20,00 of 200,00, and
        // an amount in the down payment field. As a discount it sits exactly on the limit of 10.
        EXPECT_EQ(scalar(QStringLiteral("SELECT %1 FROM ORCAMENTO WHERE CODORCAMENTO = ?")
                             .arg(QString::fromLatin1(c.campo) == QLatin1String("DBEdit25") ? "DESCONTO" : "ENTRADA"),
                         {cod})
                      .toDouble(),
                  QString::fromLatin1(c.campo) == QLatin1String("DBEdit25") ? 20.0 : 10.0); // 10 % of 200,00
    }
}

// Follows one stock figure through three documents: 100 less 3 for the invoice is 97, less 4 for
// the sale is 93, back to 97 once the sale is deleted, and still 97 after the quotation.
TEST_F(OrcamentoGravacao, DeletionCancelsInvoicesDeletesTheRestAndIsRefusedWithReceivables)
{
    const QString AvisoNota = QStringLiteral("As Transações com Sigla: [NF] (NOTA FISCAL)  \n"
                                             "não podem ser excluídas, realize procedimento:\n"
                                             "Escolha uma transação de devolução de cliente, \n"
                                             "No caso do Usúario optar por sim, será cancelada \n"
                                             "a NF e comissão do Vendedor.");
    const QString Pergunta = QStringLiteral("Deseja Excluir Este Registro?");
    const QString CaixaFora = QStringLiteral("Movimento do Caixa Excluído com sucesso !!!");

    // An invoice: cancelled with its cash row gone, lines and stock kept.
    auto n = venda(TrNota, PlVista, ClientePR, 3);
    const int nota = n->codOrcamento();
    grava(n.get());
    dialogs->clear();
    // One Yes is queued, for the question; the notices around it are shown without needing another
    // answer.
    dialogs->answerYes();
    Ui::key(n.get(), Qt::Key_F4);
    EXPECT_EQ(dialogs->texts(),
              (QStringList{AvisoNota, Pergunta, CaixaFora,
                           "A Nota Fiscal está Cancelada e excluíada do Caixa \nnão esqueça de realizar uma transação de "
                           "devolução."}));
    // No COALESCE here: a null in any of the three columns would turn the whole text into null and
    // fail the check. The seller goes to 0, in line with the warning that the commission is
    // cancelled too.
    EXPECT_EQ(scalar("SELECT STATUS || '|' || QUITADO || '|' || CODVENDEDOR FROM ORCAMENTO WHERE CODORCAMENTO = ?",
                     {nota})
                  .toString(),
              QStringLiteral("Cancelada|C|0"));
    EXPECT_EQ(linhasDeCaixa(nota), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ITENS WHERE COD_ITE_OR = ?", {nota}).toInt(), 1);
    EXPECT_EQ(estoque(Parafuso), 97);
    // The screen must show the new status without being opened again.
    EXPECT_EQ(Ui::find<QComboBox>(n.get(), "DBComboBox1")->currentText(), QStringLiteral("Cancelada"));
    // A second attempt: already cancelled.
    dialogs->clear();
    dialogs->answerYes();
    Ui::key(n.get(), Qt::Key_F4);
    EXPECT_EQ(dialogs->texts(), (QStringList{AvisoNota, Pergunta, "Movimento já Cancelado, Verifique Situação !!! "}));
    n.reset();

    // A sale: its cash rows go wherever they are, its stock comes back.
    auto v = venda(TrVenda, PlVista, ClientePR, 4);
    digita(v.get(), v->DBEdit35, QStringLiteral("10"));
    const int cod = v->codOrcamento();
    grava(v.get());
    // The cash-book plan posts the sale itself and the 10,00 down payment adds a second row;
    // deletion has to remove both.
    ASSERT_EQ(linhasDeCaixa(cod), 2);
    // Moves the rows to another day and process, so a deletion that looked for them in the current
    // cash day would miss them.
    exec("UPDATE CAIXA SET DATA = '2026-11-30', PROCESSO = 8 WHERE CODDOCUMENTO = ?", {cod});
    EXPECT_EQ(estoque(Parafuso), 93);
    // Answered No: nothing changes.
    dialogs->clear();
    dialogs->answerNo();
    Ui::key(v.get(), Qt::Key_F4);
    EXPECT_EQ(dialogs->texts(), QStringList{Pergunta});
    EXPECT_EQ(linhasDeCaixa(cod), 2);
    // Refused while the sale has booklet instalments or receivable titles.
    for (const char *sql : {"INSERT INTO CARNE (COD_CARNE, NUM_PRES, SITUACAO) VALUES (?, 1, 'Nao Paga')",
                            "INSERT INTO CONTA (CONT_CODIGO, CONT_CODENTRADA, CONT_TIPOCONTA, CONT_ESPECIECONTA) "
                            "VALUES (77, ?, 2, 4)"}) {
        exec(QString::fromLatin1(sql), {cod});
        dialogs->clear();
        // No answer is queued: the refusal has to come before the question is asked.
        Ui::key(v.get(), Qt::Key_F4);
        EXPECT_EQ(dialogs->texts(), QStringList{Venda::Mensagem::ComParcelas});
        EXPECT_EQ(linhasDeCaixa(cod), 2);
        // Both tables are emptied after each pass, so that each kind of instalment is tested alone
        // and none blocks the real deletion below.
        exec("DELETE FROM CARNE");
        exec("DELETE FROM CONTA");
    }
    dialogs->clear();
    dialogs->answerYes();
    Ui::key(v.get(), Qt::Key_F4);
    EXPECT_EQ(dialogs->texts(), (QStringList{Pergunta, CaixaFora, "Orçamento/Venda excluido com sucesso !!!"}));
    // A query without rows gives an invalid QVariant, which is how the missing document is
    // recognised.
    EXPECT_FALSE(scalar("SELECT 1 FROM ORCAMENTO WHERE CODORCAMENTO = ?", {cod}).isValid());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ITENS WHERE COD_ITE_OR = ?", {cod}).toInt(), 0);
    EXPECT_EQ(linhasDeCaixa(cod), 0);
    EXPECT_EQ(estoque(Parafuso), 97);
    EXPECT_EQ(v->codOrcamento(), nota); // the last document left
    EXPECT_TRUE(v->isVisible());

    // A quotation gives nothing back (it took nothing).
    auto q = venda(TrOrcamento, PlVista, ClientePR, 5);
    grava(q.get());
    dialogs->clear();
    dialogs->answerYes();
    Ui::key(q.get(), Qt::Key_F4);
    // There is no cash message here because a quotation posts no cash row.
    EXPECT_EQ(dialogs->texts(), (QStringList{Pergunta, "Orçamento/Venda excluido com sucesso !!!"}));
    EXPECT_EQ(estoque(Parafuso), 97);
}

// A cancelled invoice keeps its lines and their stock, and the message asks
// for the client's return: made, it brings the goods back to stock once
// (the till cancels its invoices and coupons alike).
TEST_F(OrcamentoGravacao, ACancelledInvoiceComesBackToStockOnceByTheReturn)
{
    // A code for a kind of transaction that this test adds for itself on the next line.
    constexpr int TrDevolucao = 31;
    transacao(TrDevolucao, "DEVOLUCAO DE CLIENTE", "DV", "ENTRADA", "VENDA", "AVISTA", "1202");
    auto n = venda(TrNota, PlVista, ClientePR, 3);
    const int nota = n->codOrcamento();
    grava(n.get());
    ASSERT_EQ(estoque(Parafuso), 97);
    dialogs->clear();
    dialogs->answerYes();
    Ui::key(n.get(), Qt::Key_F4);
    // Looks for one message among several, since the warning and the question are in the list too.
    // The full list is printed if the check fails.
    EXPECT_TRUE(dialogs->texts().contains(QStringLiteral("A Nota Fiscal está Cancelada e excluíada do Caixa \n"
                                                         "não esqueça de realizar uma transação de devolução.")))
        << dialogs->texts().join(" | ").toStdString();
    EXPECT_EQ(scalar("SELECT STATUS FROM ORCAMENTO WHERE CODORCAMENTO = ?", {nota}).toString(),
              QStringLiteral("Cancelada"));
    // Cancelling leaves the goods out of stock; had it returned them, the return below would count
    // them twice and end at 103.
    EXPECT_EQ(estoque(Parafuso), 97);
    n.reset();

    auto d = venda(TrDevolucao, PlVista, ClientePR, 3);
    grava(d.get());
    // Posting the line of the return brings back 3, 97 to 100, and saving it must not add them
    // again.
    EXPECT_EQ(estoque(Parafuso), 100) << dialogs->texts().join(" | ").toStdString();
}

TEST_F(OrcamentoGravacao, TheInstalmentPanelShowsTheSavedSaleAndADefaulterGetsTheDefaultersScreen)
{
    // While inserting, and without a client: refused.
    auto f = venda(TrVenda, PlVista, ClientePR, 2);
    dialogs->clear();
    Ui::key(f.get(), Qt::Key_F7);
    // The panel works on a saved sale, so during insertion F7 gives just this message.
    EXPECT_EQ(dialogs->texts(), QStringList{TFrmOrcamento::GraveAntes});
    grava(f.get());
    const int cod = f->codOrcamento();
    exec("UPDATE ORCAMENTO SET CODCLIENTE = 0 WHERE CODORCAMENTO = ?", {cod});
    // The client was changed directly in the table, so the sale has to be opened again for the
    // screen to know of it.
    f->abreVenda(cod);
    dialogs->clear();
    Ui::key(f.get(), Qt::Key_F7);
    EXPECT_EQ(dialogs->texts(), QStringList{"Você esqueceu de informar o nome do cliente!"});
    EXPECT_FALSE(f->Panel3->isVisible());

    // A defaulter: the defaulters register instead of the panel.
    exec("UPDATE ORCAMENTO SET CODCLIENTE = ? WHERE CODORCAMENTO = ?", {ClienteDevedor, cod});
    f->abreVenda(cod);
    Ui::key(f.get(), Qt::Key_F7);
    QApplication::processEvents();
    EXPECT_EQ(InadimplentesFalsoGravacao::abertas, 1);
    EXPECT_FALSE(f->Panel3->isVisible());
    // This button is visible while the panel is closed and hidden while it is open; the checks
    // further down follow it through both changes.
    EXPECT_TRUE(f->BitBtn12->isVisible());

    // The panel over the saved sale; a plan chosen by its factor is saved,
    // the lines repriced, when the panel is closed.
    exec("UPDATE ORCAMENTO SET CODCLIENTE = ?, QTDPARCELAS = 3 WHERE CODORCAMENTO = ?", {ClientePR, cod});
    f->abreVenda(cod);
    Ui::key(f.get(), Qt::Key_F7);
    QApplication::processEvents();
    ASSERT_TRUE(f->Panel3->isVisible());
    EXPECT_EQ(f->Label50->text(), QStringLiteral("5 MARIA DA SILVA"));
    // Two screws at 10,00, still at the first plan.
    EXPECT_EQ(f->DBEdit17->text(), QStringLiteral("20,00"));
    EXPECT_EQ(f->DBEdit23->text(), QStringLiteral("20,00"));
    EXPECT_EQ(f->DBEdit27->text(), QString::number(cod));
    EXPECT_FALSE(f->BitBtn12->isVisible());
    EXPECT_FALSE(f->DBLookupComboBox2->isEnabled());
    EXPECT_EQ(f->DBLookupComboBox2->currentData().toString(), QString::number(PlVista));
    // The entries carry the plan's code as text, so the index is looked up by code and does not
    // depend on their order.
    const int cheque = f->DBLookupComboBox8->findData(QString::number(PlCheque));
    ASSERT_GE(cheque, 0);
    f->DBLookupComboBox8->setCurrentIndex(cheque);
    // setCurrentIndex does not emit activated, which Qt sends for a choice made by the user, so
    // the signal is emitted here.
    emit f->DBLookupComboBox8->activated(cheque);
    EXPECT_DOUBLE_EQ(f->FatorEscolhido, 1.1);
    // A click on "Entrada" empties the number of instalments.
    QMouseEvent clique(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    // Sent straight to the label as a button release. The sale was given 3 instalments above so
    // that emptying the number makes a difference in the table.
    QApplication::sendEvent(f->Label19, &clique);
    // Optional screenshot: with the variable unset or empty the block is skipped and the test runs
    // the same.
    const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
    if (!pasta.isEmpty()) {
        f->resize(1024, 768);
        QApplication::processEvents();
        EXPECT_TRUE(Ui::grab(f.get(), QDir(pasta).filePath(QStringLiteral("orcamento_parcela.png"))));
    }
    dialogs->clear();
    // Closing is what saves: the plan, the emptied instalments and the new prices are checked in
    // the database right after it.
    Ui::click(f.get(), "BtnParcFechar");
    EXPECT_FALSE(f->Panel3->isVisible());
    EXPECT_TRUE(f->BitBtn12->isVisible());
    EXPECT_EQ(scalar("SELECT CODVENDA FROM ORCAMENTO WHERE CODORCAMENTO = ?", {cod}).toInt(), PlCheque);
    EXPECT_TRUE(scalar("SELECT QTDPARCELAS FROM ORCAMENTO WHERE CODORCAMENTO = ?", {cod}).isNull());
    // Repriced from the basis by the factor of the chosen plan, 10,00 times 1.10.
    EXPECT_DOUBLE_EQ(scalar("SELECT PRECO_UNI FROM ITENS WHERE COD_ITE_OR = ?", {cod}).toDouble(), 11.0);
    EXPECT_EQ(dialogs->texts(), QStringList{});
}

} // namespace
