// The sale screen: opening, a new document and its defaults, the header's
// checks as each field is left, the numbering of pre-sales and invoices with
// the supervisor password, the searches, navigation and closing; driven
// through the window offscreen. Two workstations saving invoices at once.
#include "sales/VendaFixture.h"

#include "core/Clock.h"
#include "core/PasswordHash.h"
#include "core/TextosPrincipal.h"
#include "sales/document/logic/ConsultasVenda.h"
#include "sales/document/screens/TFrmOrcamento.h"
#include "support/Modal.h"
#include "support/Ui.h"
#include "ui/program/RegistroTelas.h"
#include "ui/search/TFrmPesquisa.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>

namespace {

using namespace VendaTeste;

// Stands in for the defaulters register: remembers how it was opened.
class InadimplentesFalso : public QDialog {
    Q_OBJECT
public:
    // The buttons carry the object names that mostraSomenteConsulta() looks up and showEvent()
    // reports. A name hidden there must also be created here, because the lookup result is used
    // unchecked.
    explicit InadimplentesFalso(QWidget *parent = nullptr) : QDialog(parent)
    {
        for (const char *n : {"BtnGravar", "BtnExcluir", "BtnNovo", "BtnLocalizar", "BtnCancelar", "BtnEditar",
                              "BtnConsulta", "BtnPrimeiro", "BtnImprimir", "BtnFechar"})
            (new QPushButton(this))->setObjectName(QString::fromLatin1(n));
    }
    // The read-only mode the sale screen asks for, as the register gives it.
    Q_INVOKABLE bool mostraSomenteConsulta(int codCliente)
    {
        // Kept so that a test can check which client the screen passed on.
        cliente = codCliente;
        for (const char *n : {"BtnGravar", "BtnExcluir", "BtnNovo", "BtnLocalizar", "BtnCancelar", "BtnEditar",
                              "BtnConsulta"})
            findChild<QWidget *>(QString::fromLatin1(n))->hide();
        return true;
    }
    // Takes note of the visible buttons, then closes the dialog through a zero timer. The accept
    // runs once the event loop turns, so a modal opening returns by itself and the test does not
    // hang.
    void showEvent(QShowEvent *e) override
    {
        QDialog::showEvent(e);
        visiveis.clear();
        // isHidden() tells whether the button itself was hidden, whatever the state of the dialog
        // around it at this moment.
        for (QPushButton *b : findChildren<QPushButton *>())
            if (!b->isHidden())
                visiveis << b->objectName();
        // Sorted so that the expected list does not depend on the order of creation.
        visiveis.sort();
        ++abertas;
        QTimer::singleShot(0, this, &QDialog::accept);
    }
    // Static, because the screen creates the dialog through the registry and the test has no
    // pointer to it. SetUp() zeroes abertas; the other two hold what the last opening left.
    static inline int abertas = 0;
    static inline int cliente = 0;
    static inline QStringList visiveis;
};

// Fixture for the window tests. abre() and abreNovo() give a live window, digita() and entra() act
// on its fields, cab() reads the header in memory and gravado() stores documents without the
// window.
class Orcamento : public VendaTest {
protected:
    void SetUp() override
    {
        VendaTest::SetUp();
        // The CFOP table comes with the database (5102, 6102, 5949, 1102, 2102...).
        exec("UPDATE USUARIO SET TIPO = NULL WHERE CODUSUARIO = 1");
        // The supervisor password is stored as a hash. "segredo" is what the password test types
        // to be accepted.
        parametro("SENHADESC", PasswordHash::make(QStringLiteral("segredo")));
        InadimplentesFalso::abertas = 0;
    }
    // The registry, the NovoRegistroAutomatico flag and the search window outlive a single test.
    // They are put back here so that one test does not change the next.
    void TearDown() override
    {
        RegistroTelas::remove(QStringLiteral("TFrmInadiplentes"));
        textosPrincipal().NovoRegistroAutomatico = false;
        delete FrmPesquisa();
        VendaTest::TearDown();
    }

    std::unique_ptr<TFrmOrcamento> abre()
    {
        RegistroTelas::registra(QStringLiteral("TFrmInadiplentes"),
                                [](QWidget *p) -> QWidget * { return new InadimplentesFalso(p); });
        auto f = std::make_unique<TFrmOrcamento>();
        f->show();
        // Keyboard focus in Qt follows the active window, and offscreen there is no user to
        // activate one. Tests that check or move the focus depend on this.
        QApplication::setActiveWindow(f.get());
        QApplication::processEvents();
        return f;
    }
    // F12 is pressed as a user would, so the document key is reserved and the defaults are filled
    // by the window's own code.
    std::unique_ptr<TFrmOrcamento> abreNovo()
    {
        auto f = abre();
        Ui::key(f.get(), Qt::Key_F12);
        QApplication::processEvents();
        return f;
    }
    // Types into a header field and leaves it with Tab.
    static void digita(TFrmOrcamento *f, const char *campo, const QString &texto)
    {
        auto *e = Ui::find<QLineEdit>(f, QString::fromLatin1(campo));
        Ui::type(f, QString::fromLatin1(campo), texto);
        // Tab makes a focused field finish its editing. A field without the focus would not get
        // that, so its signal is emitted by hand and the same check runs.
        if (e->hasFocus())
            Ui::key(e, Qt::Key_Tab);
        else
            emit e->editingFinished();
        QApplication::processEvents();
    }
    // Giving the focus triggers what the screen does on entry, such as proposing a number. A
    // widget that already has the focus gets no new focus event, so leave it first to enter it
    // again.
    static void entra(QWidget *w)
    {
        w->setFocus();
        QApplication::processEvents();
    }
    // Reads the document held by the window, which can differ both from the text in the field and
    // from the stored row.
    static QVariant cab(TFrmOrcamento *f, const char *coluna) { return f->documento().valor(QString::fromLatin1(coluna)); }

    // A stored document (by the operations) with one line of the screw.
    int gravado(int transacao, int plano, const QString &numero, int cliente = ClientePR)
    {
        // The header key is read from the document that the save returns, not from v.
        Venda::DocumentoVenda v = novo(transacao, plano, cliente, numero);
        v.linhas << linha(v, Parafuso, 1);
        return grava(v, true).documento.cabecalho.codigo;
    }
};

TEST_F(Orcamento, OpensOnTheLastDocumentLockedWithItsCaptionAndKeys)
{
    // Two documents are enough to tell first from last: b is stored later and is the one the
    // screen must open on.
    const int a = gravado(TrVenda, PlVista, "1");
    const int b = gravado(TrVenda, PlVista, "2");
    auto f = abre();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("VENDRAL  -  Lançamento de Vendas"));
    EXPECT_EQ(f->property("Tag").toInt(), 20);
    EXPECT_EQ(f->codOrcamento(), b);
    EXPECT_FALSE(f->editando());
    EXPECT_FALSE(f->DBEdit3->isEnabled());
    EXPECT_FALSE(f->BtnLancaItens->isEnabled());
    EXPECT_EQ(Ui::text(f.get(), "BtnNovo"), QStringLiteral("&Novo F12"));
    EXPECT_EQ(Ui::text(f.get(), "BtnFechar"), QStringLiteral("&Fechar F9"));
    Ui::click(f.get(), "BtnPrimeiro");
    EXPECT_EQ(f->codOrcamento(), a);
    Ui::click(f.get(), "BtnAnterior"); // at the start: stays
    EXPECT_EQ(f->codOrcamento(), a);
    Ui::click(f.get(), "BtnProximo");
    EXPECT_EQ(f->codOrcamento(), b);
    // Goes back to the first document so that BtnUltimo has a step to make.
    Ui::click(f.get(), "BtnPrimeiro");
    Ui::click(f.get(), "BtnUltimo");
    EXPECT_EQ(f->codOrcamento(), b);

    // NovoRegistroAutomatico starts a new document at once.
    textosPrincipal().NovoRegistroAutomatico = true;
    auto g = abre();
    QApplication::processEvents();
    EXPECT_TRUE(g->inserindo());
}

TEST_F(Orcamento, NewDocumentTakesTheNextFreeKeyAndTheDefaults)
{
    // With the counter at 41 and keys 42 and 43 already taken, the next free key is 44.
    exec("UPDATE NEXT SET CODORCARMENTO = 41");
    exec("INSERT INTO ORCAMENTO (CODORCAMENTO) VALUES (42)");
    exec("INSERT INTO ORCAMENTO (CODORCAMENTO) VALUES (43)");
    // One set of parameters and what the new document must show for it. An invalid QDate stands
    // for an empty first due date.
    struct Caso {
        int taxaInsc;
        QString estabelecimento;
        int plano;
        QDate vencimento;
    };
    const QDate hoje = Clock::today();
    int esperado = 44;
    // TAXAINSC 0 with "F" expects plan 1 and a first instalment 30 days from today. TAXAINSC 3
    // with "C" expects plan 3 and no date.
    for (const Caso &c : {Caso{0, "F", 1, hoje.addDays(30)}, Caso{3, "C", 3, QDate()}}) {
        parametro("TAXAINSC", c.taxaInsc);
        parametro("TIPO_ESTABELECIMENTO", c.estabelecimento);
        parametro("TAXA_JUROS", 2.5);
        auto f = abreNovo();
        EXPECT_TRUE(f->inserindo());
        EXPECT_EQ(f->codOrcamento(), esperado);
        EXPECT_EQ(Ui::text(f.get(), "DBEdit2"), QString::number(esperado));
        // The key is reserved in NEXT as soon as the document is begun, while its row does not
        // exist yet, as the next check shows.
        EXPECT_EQ(scalar("SELECT CODORCARMENTO FROM NEXT").toInt(), esperado);
        EXPECT_FALSE(scalar("SELECT 1 FROM ORCAMENTO WHERE CODORCAMENTO = ?", {esperado}).isValid());
        EXPECT_EQ(cab(f.get(), "DATA").toDate(), hoje);
        EXPECT_EQ(cab(f.get(), "ENTRADA_SAIDA").toDate(), hoje);
        EXPECT_EQ(cab(f.get(), "STATUS").toString(), QStringLiteral("Nao Pago"));
        EXPECT_EQ(cab(f.get(), "CODVENDA").toInt(), c.plano);
        EXPECT_EQ(cab(f.get(), "CODDOCUMENTO").toInt(), TrPreVenda); // PARAMETROS.CONT
        EXPECT_EQ(cab(f.get(), "CODCLIENTE").toInt(), 0);
        EXPECT_EQ(cab(f.get(), "CODVENDEDOR").toInt(), 1);
        EXPECT_EQ(cab(f.get(), "CODFORNCEC").toInt(), 1);
        EXPECT_EQ(cab(f.get(), "CODTRANSPORT").toInt(), 1);
        EXPECT_EQ(cab(f.get(), "CODEMPRESA").toInt(), 1);
        EXPECT_EQ(cab(f.get(), "CFOP").toString(), QStringLiteral("5102"));
        EXPECT_DOUBLE_EQ(cab(f.get(), "TAXAJUROS").toDouble(), 2.5);
        EXPECT_EQ(cab(f.get(), "DTPRIPARCELA").toDate(), c.vencimento);
        EXPECT_TRUE(f->DBEdit3->isEnabled());

        // While inserting, the commands that need a saved document refuse.
        dialogs->clear();
        // F12, F3, the proposal and the next-record button each give the same message, hence four
        // copies, and the document on screen stays.
        Ui::key(f.get(), Qt::Key_F12);
        Ui::key(f.get(), Qt::Key_F3);
        Ui::click(f.get(), "BtnProposta");
        Ui::click(f.get(), "BtnProximo");
        EXPECT_EQ(dialogs->texts(), QStringList(4, TFrmOrcamento::GraveAntes));
        EXPECT_EQ(f->codOrcamento(), esperado);
        // An answer is queued just when there are changes to ask about, so that none is left over
        // for another dialog.
        if (f->temAlteracoes())
            dialogs->answerNo();
        Ui::click(f.get(), "BtnFechar");
        // The second pass expects 45: the key 44 of the document closed unsaved is not handed out
        // again.
        ++esperado;
    }
}

TEST_F(Orcamento, PreSaleNumberIsTakenEachTimeTheNumberFieldIsEntered)
{
    // From 70, the first entry into the field takes 71 and the second takes 72.
    exec("UPDATE NEXT SET PEDIDO_CLIENTE = 70");
    auto f = abreNovo();
    digita(f.get(), "DBEdit5", QString::number(TrPreVenda));
    entra(f->DBEdit11);
    EXPECT_EQ(Ui::text(f.get(), "DBEdit11"), QStringLiteral("71"));
    // The focus has to leave DBEdit11, or the next entra() would cause no focus event and no new
    // number.
    entra(f->DBEdit6);
    entra(f->DBEdit11);
    EXPECT_EQ(Ui::text(f.get(), "DBEdit11"), QStringLiteral("72"));
    EXPECT_EQ(cab(f.get(), "PAF_DOC_PV").toInt(), 72);
    // The counter moves on entry, before any save, so 71 is simply skipped. Invoice numbers behave
    // differently: their counter waits for the save.
    EXPECT_EQ(scalar("SELECT PEDIDO_CLIENTE FROM NEXT").toInt(), 72);
}

TEST_F(Orcamento, InvoiceNumberProposedAndAChangeNeedsTheSupervisorPassword)
{
    // A case without senha either expects no prompt or cancels it; numero is what the header must
    // hold afterwards.
    struct Caso {
        const char *nome;
        bool isento;
        QString digitado;
        std::optional<QString> senha;
        QString numero;
        QStringList mensagens;
    };
    const QString Pede = QStringLiteral("Digite Senha para alterar Nr. Documento:");
    const Caso casos[] = {
        {"proposed kept", false, "121", std::nullopt, "121", {}},
        {"exempt user", true, "150", std::nullopt, "150", {}},
        {"wrong password", false, "150", QStringLiteral("errada"), "121", {Pede, "Senha Administrador Errada"}},
        {"cancelled", false, "150", std::nullopt, "121", {Pede, "Senha Administrador Errada"}},
        {"right password", false, "150", QStringLiteral("segredo"), "150", {Pede, "Sequencia da Nota Fiscal Alterada"}},
    };
    // With the last invoice number at 120, the screen proposes 121 in each case. None of the cases
    // saves, so the counter needs no reset between them.
    exec("UPDATE NEXT SET CODIGODATA = 120");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // TIPO 'A' exempts the user from the password. The empty QVariant is bound as NULL, which
        // puts the user back under the rule.
        exec("UPDATE USUARIO SET TIPO = ? WHERE CODUSUARIO = 1", {c.isento ? QVariant("A") : QVariant()});
        auto f = abreNovo();
        digita(f.get(), "DBEdit5", QString::number(TrNota));
        digita(f.get(), "DBEditCli", QString::number(ClientePR)); // the field after the number
        entra(f->DBEdit11);
        EXPECT_EQ(Ui::text(f.get(), "DBEdit11"), QStringLiteral("121"));
        dialogs->clear();
        // An answer is queued only where a prompt is due. A user who is not exempt and changes 121
        // to 150 is asked; keeping 121 or being exempt asks nothing.
        if (c.senha)
            dialogs->answerText(*c.senha);
        else if (!c.isento && c.digitado != "121")
            dialogs->cancelText();
        digita(f.get(), "DBEdit11", c.digitado);
        // After a wrong or cancelled password the typed 150 gives way to the proposed 121.
        EXPECT_EQ(cab(f.get(), "NUM_DOC").toString(), c.numero);
        EXPECT_EQ(dialogs->texts(), c.mensagens);
        // No answer left over means that each prompt the case prepared for did appear.
        EXPECT_FALSE(dialogs->pendingAnswers());
        // The counters wait for the save.
        EXPECT_EQ(scalar("SELECT CODIGODATA FROM NEXT").toInt(), 120);
        Ui::click(f.get(), "BtnFechar"); // no lines: nothing asked
    }
}

TEST_F(Orcamento, ANumberInUseIsRefusedAndTheFieldKeepsTheFocus)
{
    exec("UPDATE NEXT SET CODIGODATA = 120, PEDIDO_CLIENTE = 9");
    const int nota = gravado(TrNota, PlVista, "121");
    // Saving invoice 121 moves the counter on, so it is set back. The screen then proposes 121
    // again, which is now taken.
    exec("UPDATE NEXT SET CODIGODATA = 120");
    // The pre-sale case is set up in the same way: with PEDIDO_CLIENTE at 9 the screen takes 10,
    // and this document already has 10 in PAF_DOC_PV.
    const int pv = gravado(TrPreVenda, PlVista, "10");
    exec("UPDATE ORCAMENTO SET PAF_DOC_PV = 10 WHERE CODORCAMENTO = ?", {pv});
    ASSERT_GT(nota, 0);
    for (auto [transacao, mensagem] : {std::pair{TrNota, Venda::Mensagem::NotaRepetida},
                                       std::pair{TrPreVenda, Venda::Mensagem::PreVendaRepetida}}) {
        auto f = abreNovo();
        digita(f.get(), "DBEdit5", QString::number(transacao));
        digita(f.get(), "DBEditCli", QString::number(ClientePR)); // the field after the number
        entra(f->DBEdit11);
        dialogs->clear();
        // Nothing is typed, since the number the screen filled in is itself the repeated one.
        // Leaving the field is enough to have it checked.
        Ui::key(f->DBEdit11, Qt::Key_Tab);
        QApplication::processEvents();
        // The second round handles events queued during the first, before the focus is looked at.
        QApplication::processEvents();
        EXPECT_EQ(dialogs->texts(), QStringList{mensagem});
        EXPECT_EQ(QApplication::focusWidget(), f->DBEdit11);
        EXPECT_TRUE(f->isVisible());
        EXPECT_TRUE(f->inserindo());
        if (f->temAlteracoes())
            dialogs->answerNo();
        Ui::click(f.get(), "BtnFechar");
    }
}

TEST_F(Orcamento, OutOfStateClientTurnsTheCfop)
{
    struct Caso {
        int transacao;
        int cliente;
        QString cfop;
    };
    // With EMITENTE 'CLIENTE' the code typed in DBEditCli is that of a client. Under 'FORNECEDOR'
    // the same field takes a supplier.
    exec("UPDATE TIPODOCUMENTO SET EMITENTE = 'CLIENTE' WHERE CODIGO = ?", {TrEntrada});
    // The client's state changes the first digit: 5102 becomes 6102 on the way out and 1102
    // becomes 2102 on the way in, while a client from PR keeps the code.
    for (const Caso &c : {Caso{TrNota, ClientePR, "5102"}, Caso{TrNota, ClienteSP, "6102"},
                          Caso{TrEntrada, ClienteSP, "2102"}, Caso{TrEntrada, ClientePR, "1102"}}) {
        auto f = abreNovo();
        // The transaction goes first, because the CFOP the client's state then turns comes from
        // it.
        digita(f.get(), "DBEdit5", QString::number(c.transacao));
        digita(f.get(), "DBEditCli", QString::number(c.cliente));
        EXPECT_EQ(cab(f.get(), "CFOP").toString(), c.cfop) << c.transacao << " " << c.cliente;
        EXPECT_EQ(Ui::text(f.get(), "DBLookupCliente"),
                  c.cliente == ClientePR ? QStringLiteral("MARIA DA SILVA") : QStringLiteral("COMERCIO PAULISTA LTDA"));
        if (f->temAlteracoes())
            dialogs->answerNo();
        Ui::click(f.get(), "BtnFechar");
    }
}

TEST_F(Orcamento, ACfopOfOtherOperationsNamesItselfInTheObservations)
{
    auto f = abreNovo();
    digita(f.get(), "DBEdit5", QString::number(TrNota));
    // isVisibleTo() asks whether the field would show inside the window, so it tests the layout
    // chosen for the transaction.
    EXPECT_TRUE(f->DBEditCFOP->isVisibleTo(f.get()));
    f->DBLookupComboBox1->setCurrentIndex(f->DBLookupComboBox1->findData(QStringLiteral("5949")));
    // Qt emits activated() for a choice by the user and not for setCurrentIndex(), so the test
    // sends the signal itself.
    emit f->DBLookupComboBox1->activated(f->DBLookupComboBox1->currentIndex());
    EXPECT_EQ(cab(f.get(), "OBS").toString(), QStringLiteral("CFOP: Outra saída de mercadoria ou prestação de serviço não especificado"));
    // A code that is not an exit CFOP is refused.
    dialogs->clear();
    f->DBEditCFOP->setFocus();
    QApplication::processEvents();
    f->DBEditCFOP->setText(QStringLiteral("1102"));
    // setText() does not finish an edit, so the signal that starts the check is emitted here.
    emit f->DBEditCFOP->editingFinished();
    EXPECT_EQ(dialogs->last(), QStringLiteral("CFOP Não Compatível com a Transação!!"));
    // A quotation has no CFOP field.
    digita(f.get(), "DBEdit5", QString::number(TrOrcamento));
    EXPECT_FALSE(f->DBEditCFOP->isVisibleTo(f.get()));
}

TEST_F(Orcamento, DebtWarningsOfTheClientItsSpouseAndItsGuarantor)
{
    // Client 5 owes two instalments of one booklet.
    const int doc = gravado(TrVendaPrazo, PlPrazo, "77", ClientePR);
    // Two unpaid instalments and one paid: the warnings must say 2, not 3. The booklet carries the
    // key of the document, which is why the messages end in that number.
    exec("INSERT INTO CARNE (COD_CARNE, NUM_PRES, SITUACAO) VALUES (?, 1, 'Nao Paga')", {doc});
    exec("INSERT INTO CARNE (COD_CARNE, NUM_PRES, SITUACAO) VALUES (?, 2, 'Nao Paga')", {doc});
    exec("INSERT INTO CARNE (COD_CARNE, NUM_PRES, SITUACAO) VALUES (?, 3, 'Paga')", {doc});
    // Spouse and guarantor are linked by name: both texts equal the name of the client who owes,
    // so clients 20 and 21 lead to the same booklet.
    exec("INSERT INTO CLIENTE (COD_CLI, NOME_CLI, UF, NOMCONJUGE) VALUES (20, 'JOAO', 'PR', 'MARIA DA SILVA')");
    exec("INSERT INTO CLIENTE (COD_CLI, NOME_CLI, UF, AVALISTA) VALUES (21, 'PEDRO', 'PR', 'MARIA DA SILVA')");
    exec("INSERT INTO CLIENTE (COD_CLI, NOME_CLI, UF) VALUES (22, 'LIMPO', 'PR')");
    const QString n = QString::number(doc);
    struct Caso {
        int cliente;
        QStringList avisos;
    };
    // Each link has a wording of its own, and client 22, with no link and no debt, gets no
    // message.
    for (const Caso &c : {Caso{ClientePR, {"Este cliente está com débito de 2 parcelas carnê nº " + n}},
                          Caso{20, {"O conjuge deste cliente está com débito de 2 parcelas carnê nº " + n}},
                          Caso{21, {"O avalista deste cliente está com débito de 2 parcelas carnê nº " + n}},
                          Caso{22, {}}}) {
        auto f = abreNovo();
        digita(f.get(), "DBEdit5", QString::number(TrVenda));
        // Cleared after the transaction is typed, so the comparison covers just what the client
        // field brings up.
        dialogs->clear();
        digita(f.get(), "DBEditCli", QString::number(c.cliente));
        EXPECT_EQ(dialogs->texts(), c.avisos) << c.cliente;
        if (f->temAlteracoes())
            dialogs->answerNo();
        Ui::click(f.get(), "BtnFechar");
    }
}

TEST_F(Orcamento, ATermSaleNeedsAClientWhoIsNotADefaulter)
{
    auto f = abreNovo();
    digita(f.get(), "DBEdit5", QString::number(TrNota)); // PRAZO
    dialogs->clear();
    // Without a client the sale is refused before the register comes into play, so the opening
    // count stays at 0.
    digita(f.get(), "DBEditCli", "0");
    EXPECT_EQ(dialogs->texts(), QStringList{Venda::Mensagem::PrazoSemCliente});
    EXPECT_EQ(InadimplentesFalso::abertas, 0);
    dialogs->clear();
    digita(f.get(), "DBEditCli", QString::number(ClienteDevedor));
    EXPECT_EQ(dialogs->texts(), QStringList{Venda::Mensagem::ClienteComRestricao});
    // A defaulter gets the message and then the register, opened once for that client.
    EXPECT_EQ(InadimplentesFalso::abertas, 1);
    EXPECT_EQ(InadimplentesFalso::cliente, ClienteDevedor);
    // Of the ten buttons, these three are what the read-only mode leaves.
    EXPECT_EQ(InadimplentesFalso::visiveis, (QStringList{"BtnFechar", "BtnImprimir", "BtnPrimeiro"}));
    // A cash sale takes the same client.
    dialogs->clear();
    digita(f.get(), "DBEdit5", QString::number(TrVenda));
    digita(f.get(), "DBEditCli", QString::number(ClienteDevedor));
    EXPECT_TRUE(dialogs->texts().isEmpty());
}

TEST_F(Orcamento, TransactionChangesRefusedForStockAndCoupons)
{
    // Adds a coupon transaction with the code 30, used at the end of the test.
    transacao(30, "CUPOM", "CF", "SAIDA", "VENDA", "AVISTA", "5102");
    const int doc = gravado(TrVenda, PlVista, "5");
    auto f = abre();
    ASSERT_EQ(f->codOrcamento(), doc);
    Ui::click(f.get(), "BtnEditar");
    ASSERT_TRUE(f->editando());
    // Enters the field before the messages are cleared, so that anything said on entry is not
    // counted.
    entra(f->DBEdit5);
    dialogs->clear();
    // The stored document has a line, and a quotation does not treat stock as a sale does. The
    // header and the field must both go back to the sale.
    digita(f.get(), "DBEdit5", QString::number(TrOrcamento));
    EXPECT_EQ(dialogs->texts(), QStringList{Venda::Mensagem::TransacaoComItens});
    EXPECT_EQ(cab(f.get(), "CODDOCUMENTO").toInt(), TrVenda);
    EXPECT_EQ(Ui::text(f.get(), "DBEdit5"), QString::number(TrVenda));
    // Chosen in the list: the same refusal, its own ending.
    dialogs->clear();
    f->DBLookupComboBox3->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // Stays at -1 if the list lacks the transaction. The assertion then stops the test before an
    // invalid row is selected.
    int linha = -1;
    for (int i = 0; i < f->DBLookupComboBox3->count(); ++i)
        if (f->DBLookupComboBox3->itemData(i).toInt() == TrOrcamento)
            linha = i;
    ASSERT_GE(linha, 0);
    f->DBLookupComboBox3->setCurrentIndex(linha);
    emit f->DBLookupComboBox3->activated(linha);
    QApplication::processEvents();
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral(
                                    "             A T E N Ç Ã O                  \n  Está transação não pode ser alterada,     \n"
                                    "  devido ao controle de estoque, o mesmo é  \n  concomitante, esta mudança deverá causar  \n"
                                    "  problema nos dados do estoque. \n  Está rotina será fechada. ")});
    EXPECT_EQ(cab(f.get(), "CODDOCUMENTO").toInt(), TrVenda);
    // The list itself must return to the stored transaction, or the window would show one thing
    // and the header another.
    EXPECT_EQ(f->DBLookupComboBox3->currentData().toInt(), TrVenda);
    // Same effect: taken.
    digita(f.get(), "DBEdit5", QString::number(TrVendaPrazo));
    EXPECT_EQ(cab(f.get(), "CODDOCUMENTO").toInt(), TrVendaPrazo);
    // A coupon is the point of sale's.
    dialogs->clear();
    digita(f.get(), "DBEdit5", "30");
    EXPECT_EQ(dialogs->last(), QStringLiteral("As Transações com Sigla [CF] CUPOM FISCAL, \nnão pode ser Incluída, "
                                              "utilize módulo PDV. \nMude a Transação para outro documento !"));
    // The refusal falls back to the last transaction accepted, the term sale, and not to the one
    // the document was stored with.
    EXPECT_EQ(cab(f.get(), "CODDOCUMENTO").toInt(), TrVendaPrazo);
}

TEST_F(Orcamento, EditRefusedForInvoicesAndSupplierLayout)
{
    gravado(TrNota, PlVista, "300");
    auto f = abre();
    dialogs->clear();
    Ui::click(f.get(), "BtnEditar");
    // Just the start is compared, which is enough to recognise the message.
    EXPECT_TRUE(dialogs->last().startsWith(QStringLiteral("As Transações com Sigla [NF] NOTA FISCAL, [CF] CUPOM")));
    EXPECT_FALSE(f->editando());

    // The issuer of the entry transaction becomes the supplier before the second window opens.
    // This is what switches its layout.
    exec("UPDATE TIPODOCUMENTO SET EMITENTE = 'FORNECEDOR' WHERE CODIGO = ?", {TrEntrada});
    exec("INSERT INTO TBFORNECEDOR (CONTROLE, CODIGO, EMPRESA, ESTADO) VALUES (3, '3', 'FORNECEDOR SUL', 'PR')");
    auto g = abreNovo();
    digita(g.get(), "DBEdit5", QString::number(TrEntrada));
    EXPECT_TRUE(g->DBLookupComboBox5->isVisibleTo(g.get()));
    EXPECT_TRUE(g->DBLookupTransPortadora->isVisibleTo(g.get()));
    EXPECT_FALSE(g->DBLookupCliente->isVisibleTo(g.get()));
    EXPECT_FALSE(g->DBLookupVendedor->isVisibleTo(g.get()));
    EXPECT_EQ(g->LblCliente->text(), QStringLiteral("Cód.For:"));
    EXPECT_EQ(g->LblNomeCliente->text(), QStringLiteral("Nome For:"));
    // The same field now fills the supplier column. The client stays at 0, so the code 3 does not
    // end up as a client.
    digita(g.get(), "DBEditCli", "3");
    EXPECT_EQ(cab(g.get(), "CODFORNCEC").toInt(), 3);
    EXPECT_EQ(cab(g.get(), "CODCLIENTE").toInt(), 0);
    // Going back to a sale must undo the supplier layout in the same window, labels included.
    digita(g.get(), "DBEdit5", QString::number(TrVenda));
    EXPECT_FALSE(g->DBLookupComboBox5->isVisibleTo(g.get()));
    EXPECT_TRUE(g->DBLookupCliente->isVisibleTo(g.get()));
    EXPECT_EQ(g->LblCliente->text(), QStringLiteral("Código cliente"));
}

TEST_F(Orcamento, SearchesFindTheirDocumentWithQuotesAndPercentTakenLiterally)
{
    // The quote would end an SQL text early and the percent is a wildcard of LIKE, so this number
    // shows whether the search text is taken as it stands.
    const int a = gravado(TrVenda, PlVista, "12'%");
    const int b = gravado(TrVenda, PlVista, "12X");
    const int c = gravado(TrPreVenda, PlVista, "40");
    exec("UPDATE ORCAMENTO SET PAF_DOC_PV = 40 WHERE CODORCAMENTO = ?", {c});
    auto f = abre();
    // A case without documento expects the search to fail and the window to stay where it was.
    struct Caso {
        int tecla;
        QString digitado;
        std::optional<int> documento;
        QString mensagem;
    };
    // "1 OR 1=1" would match each row if it became part of the SQL. "12%" as a pattern would match
    // both 12'% and 12X. Both must find nothing.
    for (const Caso &k : {Caso{Qt::Key_F3, QString::number(a), a, {}},
                          Caso{Qt::Key_F3, "9999", std::nullopt, "Movimento não encontrado!!"},
                          Caso{Qt::Key_F3, "1 OR 1=1", std::nullopt, "Movimento não encontrado!!"},
                          Caso{Qt::Key_F6, "12'%", a, {}}, Caso{Qt::Key_F6, "12X", b, {}},
                          Caso{Qt::Key_F6, "12%", std::nullopt, "Movimento não encontrado!!"},
                          Caso{Qt::Key_F11, "40", c, {}},
                          Caso{Qt::Key_F11, "41", std::nullopt, "Movimento de PRÉ VENDA não encontrado!!"}}) {
        // Each search starts from the last document, and antes keeps its key for the cases that
        // find nothing.
        Ui::click(f.get(), "BtnUltimo");
        const int antes = f->codOrcamento();
        dialogs->clear();
        dialogs->answerText(k.digitado);
        Ui::key(f.get(), k.tecla);
        EXPECT_EQ(f->codOrcamento(), k.documento.value_or(antes)) << k.digitado.toStdString();
        // The prompt, then the message when nothing was found.
        EXPECT_EQ(dialogs->texts().size(), k.mensagem.isEmpty() ? 1 : 2) << k.digitado.toStdString();
        if (!k.mensagem.isEmpty()) {
            EXPECT_EQ(dialogs->last(), k.mensagem) << k.digitado.toStdString();
        }
    }

    // The unpaid sales of the clients a key finds.
    exec("INSERT INTO CLIENTE (COD_CLI, NOME_CLI, UF) VALUES (30, 'O''BRIEN 100%', 'PR')");
    const int d = gravado(TrPreVenda, PlVista, "41", 30);
    exec("UPDATE ORCAMENTO SET STATUS = 'Nao Pago' WHERE CODORCAMENTO = ?", {d});
    // Runs the search query without the window. A -1 means that no query was built for that key
    // and text, which differs from an empty list, where the query ran and found no sale.
    auto achados = [&](const QString &chave, const QString &texto) {
        QList<int> r;
        const auto consulta = Venda::ConsultaVendasNaoPagas(chave, texto);
        if (!consulta)
            return QList<int>{-1};
        QSqlQuery q = Sql::consulta(db(), consulta->sql, consulta->valores);
        while (q.next())
            r << q.value(QStringLiteral("CODORCAMENTO")).toInt();
        return r;
    };
    EXPECT_EQ(achados("Nome", "O'BR"), QList<int>{d});
    EXPECT_EQ(achados("Consulta por Trecho", "100%"), QList<int>{d});
    // As a wildcard the underscore would match the second digit of 100, so an empty result shows
    // it is taken literally.
    EXPECT_EQ(achados("Consulta por Trecho", "1_0"), QList<int>{});
    EXPECT_EQ(achados("Código", "30"), QList<int>{d});
    // A code that is not a number gives no query at all, and neither does an empty key.
    EXPECT_EQ(achados("Código", "x"), QList<int>{-1});
    // Asks just whether d is among the results, since other clients from PR may have unpaid sales
    // too.
    EXPECT_EQ(achados("UF", "PR").contains(d), true);
    EXPECT_EQ(achados("", "PR"), QList<int>{-1});

    // Through the window: the chosen sale is shown.
    Ui::quandoModal([&](QWidget *w) {
        auto *p = qobject_cast<TFrmPesquisa *>(w);
        ASSERT_TRUE(p);
        Ui::type(p, "EdtNome", "O'BR");
        Ui::click(p, "BotPesquisa");
        Ui::click(p, "BotOk");
    });
    Ui::click(f.get(), "BtnLocalizaVendasNaoPaga");
    EXPECT_EQ(f->codOrcamento(), d);
}

TEST_F(Orcamento, ClosingAsksToSaveAndNoLeavesNothingStored)
{
    // A new document without lines goes without a question: nothing stored.
    auto f = abreNovo();
    // Kept while the window is open, to look for the row after it has closed.
    const int cod = f->codOrcamento();
    digita(f.get(), "DBEdit5", QString::number(TrVenda));
    dialogs->clear();
    Ui::key(f.get(), Qt::Key_F9);
    EXPECT_EQ(dialogs->texts(), QStringList{});
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(scalar("SELECT 1 FROM ORCAMENTO WHERE CODORCAMENTO = ?", {cod}).isValid());

    // A saved document whose header changed asks; No leaves it as stored.
    const int d = gravado(TrVenda, PlVista, "87");
    auto g = abre();
    ASSERT_EQ(g->codOrcamento(), d);
    Ui::click(g.get(), "BtnEditar");
    QApplication::processEvents();
    // Changes a header field of the stored document, so there is something to ask about when
    // closing.
    digita(g.get(), "DBEdit11", QStringLiteral("86"));
    dialogs->clear();
    if (g->temAlteracoes())
        dialogs->answerNo();
    Ui::key(g.get(), Qt::Key_F9);
    // The first dialog shown must be the question to save, with its own title.
    EXPECT_EQ(dialogs->shown().front().text, QStringLiteral("Gravar alterações da nota?"));
    EXPECT_EQ(dialogs->shown().front().title, QStringLiteral("Dados Alterados"));
    EXPECT_FALSE(g->isVisible());
    // trimmed() removes any padding the column brings along, so the number alone is compared.
    EXPECT_EQ(scalar("SELECT NUM_DOC FROM ORCAMENTO WHERE CODORCAMENTO = ?", {d}).toString().trimmed(),
              QStringLiteral("87"));

    // A stored document left without lines goes when the screen closes.
    const int h = gravado(TrVenda, PlVista, "88");
    // The lines are removed behind the screen's back, which leaves a stored header with nothing
    // under it.
    exec("DELETE FROM ITENS WHERE COD_ITE_OR = ?", {h});
    auto k = abre();
    ASSERT_EQ(k->codOrcamento(), h);
    Ui::click(k.get(), "BtnFechar");
    // The document is deleted even though it was merely opened and not edited.
    EXPECT_FALSE(scalar("SELECT 1 FROM ORCAMENTO WHERE CODORCAMENTO = ?", {h}).isValid());
}

TEST_F(Orcamento, ObservationsAndRegisterButtonsOpenTheirScreens)
{
    // Collects the class names in the order the screens are opened. The factories below hold a
    // reference to it.
    QStringList abertas;
    for (const char *classe : {"TFrmProdutos", "TFrmFuncionarios", "TFrmCadCliente", "TFrmQrpProposta"})
        RegistroTelas::registra(QString::fromLatin1(classe), [&abertas, classe](QWidget *p) -> QWidget * {
            abertas << QString::fromLatin1(classe);
            auto *d = new QDialog(p);
            // Closes the dialog from the event loop, so that each click comes back.
            QTimer::singleShot(0, d, &QDialog::accept);
            return d;
        });
    gravado(TrVenda, PlVista, "9");
    auto f = abre();
    for (const char *b : {"BtnProdutos", "BtnVenda", "BtnCliente", "BtnProposta"})
        Ui::click(f.get(), QString::fromLatin1(b));
    EXPECT_EQ(abertas, (QStringList{"TFrmProdutos", "TFrmFuncionarios", "TFrmCadCliente", "TFrmQrpProposta"}));
    Ui::click(f.get(), "BtnOBS");
    // The observations are a group inside the window and not a dialog, so opening and closing them
    // is a matter of visibility.
    EXPECT_TRUE(f->GroupBoxObs->isVisible());
    Ui::click(f.get(), "BitBtn14");
    EXPECT_FALSE(f->GroupBoxObs->isVisible());
    // These factories refer to the local list above, so they must leave the registry before the
    // test ends.
    for (const char *classe : {"TFrmProdutos", "TFrmFuncionarios", "TFrmCadCliente", "TFrmQrpProposta"})
        RegistroTelas::remove(QString::fromLatin1(classe));
}

// Two workstations saving invoices with the same number at the same moment:
// never two documents with one number. A number the user typed is refused
// at the second; the number both were proposed moves the second to the next
// free one.
TEST_F(Orcamento, TwoWorkstationsNeverSaveTheSameInvoiceNumber)
{
    // The two passes differ in numeroProposto alone: the same documents and the same counter lead
    // to a refusal or to the next number.
    for (const bool proposto : {false, true}) {
        SCOPED_TRACE(proposto ? "proposed" : "typed");
        exec("DELETE FROM ITENS");
        exec("DELETE FROM ORCAMENTO WHERE CODORCAMENTO > 0");
        // With the counter at 200, the number 201 that both documents carry is the next one due.
        exec("UPDATE NEXT SET CODIGODATA = 200");
        Venda::DocumentoVenda base[2] = {novo(TrNota, PlVista, ClientePR, "201"),
                                         novo(TrNota, PlVista, ClientePR, "201")};
        for (auto &v : base) {
            v.linhas << linha(v, Parafuso, 1);
            v.numeroProposto = proposto;
        }
        // Declared inside the loop so that each pass starts empty. An entry still empty afterwards
        // means that the save of that station did not go through.
        std::optional<QString> salvo[2];
        const auto erros = duasEstacoes(ambiente(), [&](int i, QSqlDatabase d, const Venda::Ambiente &a) {
            QString numero;
            // valorOuLanca() turns a refusal into an exception. It leaves emTransacao(), so the
            // line that fills salvo is not reached.
            emTransacao(d, [&](Transaction &tx) {
                numero = valorOuLanca(Venda::GravaVenda(tx, base[i], true, a)).documento.cabecalho.numDoc;
            });
            salvo[i] = numero;
        });
        if (proposto) {
            ASSERT_TRUE(salvo[0] && salvo[1]) << erros[0].toStdString() << erros[1].toStdString();
            // Either station may come first, so the expected text depends on who got 201. The
            // other must have 202.
            EXPECT_EQ(QStringList({*salvo[0], *salvo[1]}).join(QLatin1Char(',')),
                      salvo[0] == QStringLiteral("201") ? QStringLiteral("201,202") : QStringLiteral("202,201"));
            EXPECT_EQ(scalar("SELECT CODIGODATA FROM NEXT").toInt(), 202);
        } else {
            // Exactly one save succeeds, and the other station's error must be the repeated number
            // and not, say, a database conflict.
            EXPECT_EQ(int(salvo[0].has_value()) + int(salvo[1].has_value()), 1)
                << erros[0].toStdString() << erros[1].toStdString();
            EXPECT_EQ(salvo[0] ? erros[1] : erros[0], Venda::Mensagem::NotaRepetida);
            // One invoice was stored, so the counter moved one step, from 200 to 201. In the
            // proposed pass it reaches 202.
            EXPECT_EQ(scalar("SELECT CODIGODATA FROM NEXT").toInt(), 201);
        }
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM ORCAMENTO WHERE NUM_DOC = '201' AND CODDOCUMENTO = ?", {TrNota}).toInt(), 1);
    }
}

// At the window: the number proposed and left goes to the save as proposed
// (free to move on); a number typed over it does not.
TEST_F(Orcamento, TheSaveKnowsWhetherTheInvoiceNumberWasProposed)
{
    exec("UPDATE NEXT SET CODIGODATA = 300");
    // An exempt user can change the number without a password prompt, so the test needs no answers
    // for it.
    exec("UPDATE USUARIO SET TIPO = 'A' WHERE CODUSUARIO = 1");
    auto f = abreNovo();
    digita(f.get(), "DBEdit5", QString::number(TrNota));
    entra(f->DBEdit11);
    EXPECT_EQ(Ui::text(f.get(), "DBEdit11"), QStringLiteral("301"));
    EXPECT_TRUE(f->venda().numeroProposto);
    // Typing clears the mark. From here a clash on 305 would be refused and not moved to another
    // number.
    digita(f.get(), "DBEdit11", QStringLiteral("305"));
    EXPECT_EQ(cab(f.get(), "NUM_DOC").toString(), QStringLiteral("305"));
    EXPECT_FALSE(f->venda().numeroProposto);
    if (f->temAlteracoes())
        dialogs->answerNo();
    Ui::click(f.get(), "BtnFechar");
}

TEST_F(Orcamento, Screenshots)
{
    // The pictures are made on request: without the folder in this variable the test is skipped
    // and stores nothing.
    const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
    if (pasta.isEmpty())
        GTEST_SKIP() << "VENDRAL_SHOTS not set";
    Venda::DocumentoVenda v = novo(TrNota, PlVista, ClienteSP, "1234");
    v.linhas << linha(v, Parafuso, 3) << linha(v, Furadeira, 1);
    grava(v, true);
    auto f = abre();
    f->resize(1024, 768);
    QApplication::processEvents();
    // A layout that needs more than 1024 pixels would stretch the window, so both its minimum and
    // its real width are checked.
    EXPECT_LE(f->minimumSizeHint().width(), 1024);
    EXPECT_EQ(f->width(), 1024);
    EXPECT_TRUE(Ui::grab(f.get(), QDir(pasta).filePath(QStringLiteral("orcamento.png"))));
    // A second picture, with the window on a new document. It is closed below without saving.
    Ui::key(f.get(), Qt::Key_F12);
    QApplication::processEvents();
    EXPECT_TRUE(Ui::grab(f.get(), QDir(pasta).filePath(QStringLiteral("orcamento_novo.png"))));
    if (f->temAlteracoes())
        dialogs->answerNo();
    Ui::click(f.get(), "BtnFechar");
}

} // namespace

#include "test_orcamento.moc"
