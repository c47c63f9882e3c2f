// The pre-sale closing screen driven as the user drives it: closing a
// pre-sale with "&Baixa F2" (its cash row and stock only where they belong,
// every refusal leaving nothing behind), issuing an invoice from a pre-sale
// ("E&mite Nota", CFOP by the client's state, number from the invoice
// counter, a number already issued ending the screen), printing, the
// searches, and opening it from the client register's purchases.
#include "sales/VendaFixture.h"

#include "core/Clock.h"
#include "core/Permissoes.h"
#include "core/Sessao.h"
#include "registers/clients/screens/TFrmCadCliente.h"
#include "sales/document/logic/CaixaVenda.h"
#include "sales/document/screens/ImpressaoVenda.h"
#include "sales/presale/logic/BaixaPreVenda.h"
#include "sales/presale/screens/TF_Baixa.h"
#include "support/Modal.h"
#include "support/Ui.h"
#include "ui/program/RegistroTelas.h"
#include "ui/search/TFrmPesquisa.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <functional>
#include <optional>
#include <QTableView>

namespace {

using namespace VendaTeste;
using namespace Venda;

// What "&Imprimir" shows: an invoice asks before printing (answered No
// here); an open pre-sale previews its page print; other documents print
// nothing.
enum class Impresso { Pergunta, Previa, Nada };

// Clicks "&Imprimir" and checks what came out.
void imprime(QWidget *f, ScriptedDialogs &dialogs, Impresso esperado)
{
    bool previa = false;
    if (esperado == Impresso::Previa)
        Ui::quandoModal(
            [&](QWidget *w) {
                previa = true;
                w->close();
            },
            "RelatorioPreview");
    if (esperado == Impresso::Pergunta)
        dialogs.answerNo();
    dialogs.clear();
    Ui::click(f, "BitBtn1");
    EXPECT_EQ(dialogs.texts(), esperado == Impresso::Pergunta ? QStringList{PerguntaImprimeNota} : QStringList{});
    EXPECT_EQ(previa, esperado == Impresso::Previa);
}

class Baixa : public VendaTest {
protected:
    void SetUp() override
    {
        VendaTest::SetUp();
        parametro("NUMPROVAS", QString::number(TrVenda));
    }
    void TearDown() override
    {
        RegistroTelas::remove(QStringLiteral("TF_Baixa"));
        delete FrmPesquisa();
        VendaTest::TearDown();
    }

    // A stored pre-sale (or other document) of 3 screws and 1 drill.
    int preVenda(int transacao = TrPreVenda, int plano = PlVista, int cliente = ClientePR,
                 const QString &numero = QStringLiteral("900"), double parafusos = 3)
    {
        DocumentoVenda v = novo(transacao, plano, cliente, numero);
        v.linhas << linha(v, Parafuso, parafusos) << linha(v, Furadeira, 1);
        v = posta(v);
        return grava(v, true).documento.cabecalho.codigo;
    }

    std::unique_ptr<TF_Baixa> abre(int codigo)
    {
        auto f = std::make_unique<TF_Baixa>();
        f->setProperty("CodOrcamentoInicial", codigo);
        f->show();
        QApplication::setActiveWindow(f.get());
        QApplication::processEvents();
        return f;
    }
    QVariantMap documento(int codigo)
    {
        return registro(QStringLiteral("SELECT * FROM ORCAMENTO WHERE CODORCAMENTO = ?"), {codigo});
    }
    static void entra(QWidget *w)
    {
        w->setFocus();
        QApplication::processEvents();
    }
    static void sai(TF_Baixa *f, QWidget *w)
    {
        w->setFocus();
        QApplication::processEvents();
        f->BitBtn1->setFocus(); // any control outside the invoice fields
        QApplication::processEvents();
    }
};

// The closing, by the document's transaction and status, the closing
// transaction of the parameters and whether the plan sends to the cash book.
TEST_F(Baixa, ClosingTable)
{
    struct Caso {
        const char *nome;
        int transacao;          // the document's
        const char *status;     // set on the stored document (nullptr: as saved)
        int baixa;              // PARAMETROS.NUMPROVAS
        int plano;
        bool caixaAntes;        // a cash row of the document already there
        bool botao;             // "&Baixa F2" enabled
        QString recusa;         // empty: closed
        int linhasCaixa;        // cash rows of the document afterwards
        double parafusos;       // screws in stock afterwards (100 before, 3 sold)
    };
    const QList<Caso> casos = {
        {"pre-sale to cash", TrPreVenda, nullptr, TrVenda, PlVista, false, true, {}, 1, 97},
        {"quotation, plan without cash", TrOrcamento, nullptr, TrVenda, PlPrazo, false, true, {}, 0, 97},
        {"service closing moves no stock", TrPreVenda, nullptr, TrServico, PlCartao, false, true, {}, 1, 100},
        {"closing transaction a quotation", TrPreVenda, nullptr, TrOrcamento, PlVista, false, true,
         MensagemBaixa::TransacaoBaixaSemEstoque, 0, 100},
        {"closing transaction an invoice", TrPreVenda, nullptr, TrNota, PlVista, false, true,
         MensagemBaixa::TransacaoBaixaNota, 0, 100},
        {"closing transaction an entry", TrPreVenda, nullptr, TrEntrada, PlVista, false, true,
         MensagemBaixa::TransacaoBaixaEntrada, 0, 100},
        {"cash row already there", TrPreVenda, nullptr, TrVenda, PlVista, true, true, MensagemBaixa::JaNoCaixa, 1, 100},
        {"not a pre-sale", TrVenda, nullptr, TrVenda, PlPrazo, false, false, MensagemBaixa::SomenteOrcamento, 0, 97},
        {"cancelled pre-sale", TrPreVenda, "Cancelada", TrVenda, PlVista, false, false, MensagemBaixa::SomenteNaoPago,
         0, 100},
    };
    int numero = 100;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec("UPDATE ESTOQUE SET EST_QUANTIDADE = 100 WHERE EST_CODIGO_PRO = 1");
        parametro("NUMPROVAS", QString::number(c.baixa));
        const int cod = preVenda(c.transacao, c.plano, ClientePR, QString::number(++numero));
        if (c.status)
            exec("UPDATE ORCAMENTO SET STATUS = ? WHERE CODORCAMENTO = ?", {QString::fromLatin1(c.status), cod});
        if (c.caixaAntes)
            exec("INSERT INTO CAIXA (CODCAIXA, DATA, CODDOCUMENTO, COD_TIPO_VENDA, CCREDITO, DESCRICAO) "
                 "VALUES (?, ?, ?, ?, 1, ?)",
                 {5000 + numero, Clock::today(), cod, c.plano,
                  Venda::descricaoVenda(QStringLiteral("A VISTA"), QStringLiteral("CLIENTE"), QString::number(numero))});
        const QVariantMap antes = documento(cod);
        auto f = abre(cod);
        ASSERT_EQ(f->codOrcamento(), cod);
        EXPECT_EQ(f->BtnBaixa->isEnabled(), c.botao);
        dialogs->clear();
        // F2 runs the closing also while the button is disabled.
        dialogs->answerYes();
        Ui::key(f.get(), Qt::Key_F2);
        QApplication::processEvents();
        const QVariantMap depois = documento(cod);
        if (c.recusa.isEmpty()) {
            EXPECT_EQ(dialogs->texts(), QStringList{MensagemBaixa::Confirma});
            EXPECT_EQ(depois.value("STATUS").toString(), Status::Pago);
            EXPECT_EQ(depois.value("CODDOCUMENTO").toInt(), c.baixa);
            EXPECT_EQ(depois.value("IMPRESSAO").toString(), QStringLiteral("NF"));
            EXPECT_EQ(depois.value("QUITADO").toString(), QStringLiteral("S"));
            EXPECT_FALSE(f->BtnBaixa->isEnabled());
            EXPECT_EQ(Ui::text(f.get(), "DBComboBox1"), Status::Pago);
        } else {
            EXPECT_EQ(dialogs->texts(), (QStringList{MensagemBaixa::Confirma, c.recusa}));
            EXPECT_EQ(depois, antes);
            EXPECT_TRUE(f->BitBtn4->hasFocus());
        }
        EXPECT_EQ(linhasDeCaixa(cod), c.linhasCaixa);
        EXPECT_DOUBLE_EQ(estoque(Parafuso), c.parafusos);
    }
}

// The cash row of a closing: the document's amount, plan, seller, till and
// cash account, and at most 14 letters of the client's name; a second
// closing of the same document is refused whichever way it comes.
TEST_F(Baixa, CashRowOfTheClosingAndASecondClosingRefused)
{
    const int cod = preVenda(TrPreVenda, PlCartao, ClienteSP, QStringLiteral("77"));
    auto f = abre(cod);
    dialogs->answerYes();
    Ui::click(f.get(), "BtnBaixa");
    const QVariantMap cx = registro(QStringLiteral("SELECT * FROM CAIXA WHERE CODDOCUMENTO = ?"), {cod});
    const QVariantMap doc = documento(cod);
    EXPECT_EQ(cx.value("DESCRICAO").toString(), QStringLiteral(" CARTAO - COMERCIO PAULI Fecha NF - Doc.: 77"));
    EXPECT_DOUBLE_EQ(cx.value("CCREDITO").toDouble(), doc.value("VALORTOTAL").toDouble());
    EXPECT_EQ(cx.value("COD_TIPO_VENDA").toInt(), PlCartao);
    EXPECT_EQ(cx.value("CA_CODIGOCONTA").toInt(), 7);
    EXPECT_EQ(cx.value("PROCESSO").toInt(), 3);
    EXPECT_EQ(cx.value("CODPARCELA").toInt(), 77);
    EXPECT_EQ(cx.value("CODEMPRESA").toInt(), 1);
    EXPECT_TRUE(cx.value("ABERTURA_FECH").toString().isEmpty());
    EXPECT_DOUBLE_EQ(estoque(Parafuso), 97);
    EXPECT_DOUBLE_EQ(estoque(Furadeira), 9);

    // Again, as another workstation would that still showed it open.
    EXPECT_EQ(recusa([&](Transaction &tx) { return FechaPreVenda(tx, cod, ambiente()); }), MensagemBaixa::JaNoCaixa);
    const int semCaixa = preVenda(TrPreVenda, PlPrazo, ClientePR, QStringLiteral("78"));
    valorDe(emUmaTransacao([&](Transaction &tx) { return FechaPreVenda(tx, semCaixa, ambiente()); }));
    EXPECT_EQ(recusa([&](Transaction &tx) { return FechaPreVenda(tx, semCaixa, ambiente()); }),
              MensagemBaixa::SomenteOrcamento);
    EXPECT_DOUBLE_EQ(estoque(Parafuso), 94);
    EXPECT_EQ(linhasDeCaixa(cod), 1);

    // And by F2 on the screen, whose button is disabled for a closed
    // document: the question, then the reason, and nothing written.
    for (const auto &[documento, motivo] :
         {std::pair{cod, MensagemBaixa::JaNoCaixa}, std::pair{semCaixa, MensagemBaixa::SomenteOrcamento}}) {
        SCOPED_TRACE(motivo.toStdString());
        f.reset();
        f = abre(documento);
        const QVariantMap antes = this->documento(documento);
        EXPECT_FALSE(f->BtnBaixa->isEnabled());
        dialogs->clear();
        dialogs->answerYes();
        Ui::key(f.get(), Qt::Key_F2);
        EXPECT_EQ(dialogs->texts(), (QStringList{MensagemBaixa::Confirma, motivo}));
        EXPECT_TRUE(f->BitBtn4->hasFocus());
        EXPECT_EQ(this->documento(documento), antes);
    }
    EXPECT_DOUBLE_EQ(estoque(Parafuso), 94);
    EXPECT_EQ(linhasDeCaixa(cod), 1);
    EXPECT_EQ(linhasDeCaixa(semCaixa), 0);
}

// A refusal in the middle of the closing (the stock of the second product
// is short while the shop refuses exits below zero) stores nothing: no cash
// row, the document still open, no product's stock moved.
TEST_F(Baixa, AFailureInTheMiddleStoresNothing)
{
    const int cod = preVenda(TrPreVenda, PlVista, ClientePR, QStringLiteral("55"));
    exec("UPDATE ESTOQUE SET EST_QUANTIDADE = 0 WHERE EST_CODIGO_PRO = 2");
    parametro("ESTOQUEN", "NAO");
    const QVariantMap antes = documento(cod);
    auto f = abre(cod);
    dialogs->answerYes();
    Ui::key(f.get(), Qt::Key_F2);
    EXPECT_EQ(dialogs->last(), Mensagem::estoqueInsuficiente(0));
    EXPECT_EQ(documento(cod), antes);
    EXPECT_EQ(linhasDeCaixa(cod), 0);
    EXPECT_DOUBLE_EQ(estoque(Parafuso), 100);
    EXPECT_DOUBLE_EQ(estoque(Furadeira), 0);
    EXPECT_TRUE(f->BtnBaixa->isEnabled());
}

// "E&mite Nota": an NF transaction, the CFOP by the client's state, the
// number from the invoice counter, the first due date by F1; "&Imprimir"
// stores it, records the number and hands it to the printing; no stock,
// no cash row.
TEST_F(Baixa, IssuingAnInvoiceFromAPreSale)
{
    struct Caso {
        int cliente;
        const char *cfop;
    };
    exec("UPDATE NEXT SET CODIGODATA = 500");
    int esperado = 500;
    for (const Caso &c : {Caso{ClientePR, "5102"}, Caso{ClienteSP, "6102"}}) {
        SCOPED_TRACE(c.cfop);
        const int cod = preVenda(TrPreVenda, PlPrazo, c.cliente, QStringLiteral("3%1").arg(c.cliente));
        auto f = abre(cod);
        EXPECT_FALSE(f->DBEdit10->isEnabled());
        Ui::click(f.get(), "BtnEditar");
        ASSERT_TRUE(f->emitindo());
        EXPECT_TRUE(f->DBEdit18->hasFocus());
        // A transaction other than "NF" is refused as the list is left.
        f->DBLookupComboBox8->setCurrentIndex(f->DBLookupComboBox8->findData(QString::number(TrVenda)));
        emit f->DBLookupComboBox8->activated(f->DBLookupComboBox8->currentIndex());
        EXPECT_EQ(dialogs->last(), MensagemBaixa::SomenteNota);
        Ui::type(f.get(), "DBEdit18", QString::number(TrNota));
        entra(f->DBEditCFOP);
        EXPECT_EQ(Ui::text(f.get(), "DBEditCFOP"), QString::fromLatin1(c.cfop));
        entra(f->DBEdit13);
        EXPECT_EQ(Ui::text(f.get(), "DBEdit13"), QString::number(++esperado));
        entra(f->DBEdit10);
        Ui::key(f->DBEdit10, Qt::Key_F1);
        const QDate vencimento = documento(cod).value("DATA").toDate().addDays(30);
        EXPECT_EQ(Ui::text(f.get(), "DBEdit10"), vencimento.toString("dd/MM/yyyy"));
        imprime(f.get(), *dialogs, Impresso::Pergunta);
        EXPECT_FALSE(f->emitindo());
        const QVariantMap d = documento(cod);
        EXPECT_EQ(d.value("CODDOCUMENTO").toInt(), TrNota);
        EXPECT_EQ(d.value("CFOP").toString(), QString::fromLatin1(c.cfop));
        EXPECT_EQ(d.value("NUM_DOC").toString(), QString::number(esperado));
        EXPECT_EQ(d.value("DTPRIPARCELA").toDate(), vencimento);
        EXPECT_EQ(d.value("IMPRESSAO").toString(), QStringLiteral("NF"));
        EXPECT_EQ(d.value("QUITADO").toString(), QStringLiteral("S"));
        EXPECT_EQ(d.value("STATUS").toString(), Status::NaoPago);
        EXPECT_EQ(scalar("SELECT CODIGODATA FROM NEXT").toInt(), esperado);
        EXPECT_DOUBLE_EQ(estoque(Parafuso), 100);
        EXPECT_EQ(linhasDeCaixa(cod), 0);
    }
}

// An invoice number another invoice of the same transaction and company
// holds ends the issue: both messages, the screen closes, nothing written.
// A CFOP that is not an exit code keeps the focus.
TEST_F(Baixa, InvoiceNumberAlreadyIssuedClosesTheScreen)
{
    const int nota = preVenda(TrPreVenda, PlPrazo, ClientePR, QStringLiteral("40"));
    exec("UPDATE ORCAMENTO SET CODDOCUMENTO = ?, NUM_DOC = '501' WHERE CODORCAMENTO = ?", {TrNota, nota});
    exec("UPDATE NEXT SET CODIGODATA = 500");
    const int cod = preVenda(TrPreVenda, PlPrazo, ClientePR, QStringLiteral("41"));
    const QVariantMap antes = documento(cod);
    auto f = abre(cod);
    Ui::click(f.get(), "BtnEditar");
    Ui::type(f.get(), "DBEdit18", QString::number(TrNota));
    Ui::type(f.get(), "DBEditCFOP", QStringLiteral("1102"));
    sai(f.get(), f->DBEditCFOP);
    EXPECT_EQ(dialogs->last(), MensagemBaixa::CfopIncompativel);
    EXPECT_TRUE(f->DBEditCFOP->hasFocus());
    Ui::type(f.get(), "DBEditCFOP", QStringLiteral("5102"));
    dialogs->clear();
    entra(f->DBEdit13);
    EXPECT_EQ(Ui::text(f.get(), "DBEdit13"), QStringLiteral("501"));
    sai(f.get(), f->DBEdit13);
    EXPECT_EQ(dialogs->texts(), (QStringList{Mensagem::NotaRepetida, MensagemBaixa::NotaEmitida}));
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(documento(cod), antes);
    EXPECT_EQ(scalar("SELECT CODIGODATA FROM NEXT").toInt(), 500);
}

// "&Imprimir" marks only a closed document or an invoice as printed and
// settled; an invoice's number is recorded, never backwards.
TEST_F(Baixa, PrintingMarksOnlyClosedDocumentsAndInvoices)
{
    exec("UPDATE NEXT SET CODIGODATA = 700");
    const int aberta = preVenda(TrPreVenda, PlVista, ClientePR, QStringLiteral("61"));
    const int fechada = preVenda(TrPreVenda, PlVista, ClientePR, QStringLiteral("62"));
    valorDe(emUmaTransacao([&](Transaction &tx) { return FechaPreVenda(tx, fechada, ambiente()); }));
    exec("UPDATE ORCAMENTO SET IMPRESSAO = 'OR', QUITADO = 'O' WHERE CODORCAMENTO = ?", {fechada});
    const int antiga = preVenda(TrPreVenda, PlPrazo, ClientePR, QStringLiteral("63"));
    exec("UPDATE ORCAMENTO SET CODDOCUMENTO = ?, NUM_DOC = '650', QUITADO = 'O' WHERE CODORCAMENTO = ?",
         {TrNota, antiga});
    const int nova = preVenda(TrPreVenda, PlPrazo, ClientePR, QStringLiteral("64"));
    exec("UPDATE ORCAMENTO SET CODDOCUMENTO = ?, NUM_DOC = '705', QUITADO = 'O' WHERE CODORCAMENTO = ?",
         {TrNota, nova});
    struct Caso {
        const char *nome;
        int cod;
        const char *quitado;
        int contador;
        Impresso impresso;
    };
    for (const Caso &c : {Caso{"open pre-sale", aberta, "O", 700, Impresso::Previa},
                          Caso{"closed pre-sale", fechada, "S", 700, Impresso::Nada},
                          Caso{"older invoice", antiga, "S", 700, Impresso::Pergunta},
                          Caso{"newer invoice", nova, "S", 705, Impresso::Pergunta}}) {
        SCOPED_TRACE(c.nome);
        auto f = abre(c.cod);
        imprime(f.get(), *dialogs, c.impresso);
        EXPECT_EQ(documento(c.cod).value("QUITADO").toString(), QString::fromLatin1(c.quitado));
        EXPECT_EQ(scalar("SELECT CODIGODATA FROM NEXT").toInt(), c.contador);
    }
    // The NF-e text is offered for an invoice only.
    auto f = abre(aberta);
    Ui::click(f.get(), "ImageNFETXT");
    EXPECT_EQ(dialogs->last(), QStringLiteral("Função somente para Nota Fiscal Eletronica, Sigla: NF"));
    EXPECT_TRUE(f->BitBtn1->hasFocus());
}

// F11 finds a document by its pre-sale number; the client search lists the
// unsettled documents only; the screen shows the closing transaction.
TEST_F(Baixa, SearchesByPreSaleNumberAndByClient)
{
    const int a = preVenda(TrPreVenda, PlVista, ClientePR, QStringLiteral("81"));
    exec("UPDATE ORCAMENTO SET PAF_DOC_PV = 4321 WHERE CODORCAMENTO = ?", {a});
    const int b = preVenda(TrPreVenda, PlVista, ClienteSP, QStringLiteral("82"));
    const int c = preVenda(TrPreVenda, PlVista, ClienteSP, QStringLiteral("83"));
    valorDe(emUmaTransacao([&](Transaction &tx) { return FechaPreVenda(tx, c, ambiente()); }));
    auto f = abre(c);
    EXPECT_EQ(Ui::text(f.get(), "LTRANSACAOPADRAO"), QStringLiteral("Transação Padrão_:  10 VENDA BALCAO"));
    EXPECT_EQ(Ui::text(f.get(), "DBLookupComboBox1"), QStringLiteral("COMERCIO PAULISTA LTDA"));

    dialogs->answerText(QStringLiteral("4321"));
    Ui::key(f.get(), Qt::Key_F11);
    EXPECT_EQ(f->codOrcamento(), a);
    dialogs->answerText(QStringLiteral("9999"));
    Ui::click(f.get(), "BitBtn4");
    EXPECT_EQ(dialogs->last(), QStringLiteral("Movimento não encontrado!!"));
    EXPECT_EQ(f->codOrcamento(), a);

    int linhas = -1;
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *p = static_cast<TFrmPesquisa *>(w);
            Ui::type(p, "EdtNome", QStringLiteral("COMERCIO"));
            Ui::click(p, "BotPesquisa");
            linhas = p->IBQyPesquisa()->rowCount();
            Ui::click(p, "BotOk");
        },
        "TFrmPesquisa");
    Ui::click(f.get(), "BitBtn9");
    EXPECT_EQ(linhas, 1); // the closed one is settled
    EXPECT_EQ(f->codOrcamento(), b);
}

// The client register's purchases open this screen on the chosen document,
// under the screen's grant and only while the till is open.
TEST_F(Baixa, OpenedFromTheClientRegisterUnderGrantAndTill)
{
    RegistroTelas::registra<TF_Baixa>();
    // The register opens on the last client: the one out of the state.
    exec("DELETE FROM INADIPLENTES");
    exec("DELETE FROM CLIENTE WHERE COD_CLI = ?", {ClienteDevedor});
    const int cod = preVenda(TrPreVenda, PlVista, ClienteSP, QStringLiteral("91"));
    preVenda(TrPreVenda, PlVista, ClienteSP, QStringLiteral("92")); // the newest
    exec("INSERT INTO USUARIO (CODUSUARIO, NOME) VALUES (2, 'MARIA')");
    exec("INSERT INTO USUARIO_TELA (USU_TELA_CODIGO, USU_CODUSUARIO, CODTELA, DISPONIVEL) VALUES (900, 2, 3, 'SIM')");
    sessao().EditCodUSU = QStringLiteral("2");
    sessao().EditNomeUSU = QStringLiteral("MARIA");
    exec("INSERT INTO CAIXA (CODCAIXA, DATA, PROCESSO, CODEMPRESA, ABERTURA_FECH) VALUES (1, ?, 3, 1, 'A')",
         {Clock::today()});

    auto cad = std::make_unique<TFrmCadCliente>();
    cad->show();
    QApplication::processEvents();
    cad->PageControl1->setCurrentWidget(cad->TabSheet3);
    QApplication::processEvents();
    QAbstractItemModel *m = cad->DBGridCompras->model();
    int linha = -1;
    for (int i = 0; i < m->rowCount(); ++i)
        if (m->index(i, 0).data(Qt::EditRole).toInt() == cod)
            linha = i;
    ASSERT_GE(linha, 0);

    // Without the grant of screen 34.
    dialogs->clear();
    cad->AbreFechamento(m->index(linha, 0));
    EXPECT_EQ(dialogs->last(), mensagemSemRegistro(QStringLiteral("MARIA")));

    // With the grant, but the till closed for the day.
    exec("INSERT INTO USUARIO_TELA (USU_TELA_CODIGO, USU_CODUSUARIO, CODTELA, DISPONIVEL) VALUES (901, 2, 34, 'SIM')");
    exec("INSERT INTO CAIXA (CODCAIXA, DATA, PROCESSO, CODEMPRESA, ABERTURA_FECH) VALUES (2, ?, 3, 1, 'F')",
         {Clock::today()});
    dialogs->clear();
    int aberto = 0;
    cad->AbreFechamento(m->index(linha, 0));
    EXPECT_FALSE(dialogs->last().isEmpty());

    // Open again: the screen shows the document chosen.
    exec("DELETE FROM CAIXA WHERE CODCAIXA = 2");
    Ui::quandoModal(
        [&](QWidget *w) {
            aberto = static_cast<TF_Baixa *>(w)->codOrcamento();
            Ui::click(w, "BitBtn3");
        },
        "TF_Baixa");
    cad->AbreFechamento(m->index(linha, 0));
    EXPECT_EQ(aberto, cod);
}

TEST_F(Baixa, Screenshots)
{
    const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
    if (pasta.isEmpty())
        GTEST_SKIP() << "VENDRAL_SHOTS not set";
    const int cod = preVenda(TrPreVenda, PlVista, ClienteSP, QStringLiteral("1234"));
    auto f = abre(cod);
    f->resize(1024, 768);
    QApplication::processEvents();
    EXPECT_LE(f->minimumSizeHint().width(), 1024);
    EXPECT_TRUE(Ui::grab(f.get(), QDir(pasta).filePath(QStringLiteral("baixa.png"))));
    Ui::click(f.get(), "BtnEditar");
    QApplication::processEvents();
    EXPECT_TRUE(Ui::grab(f.get(), QDir(pasta).filePath(QStringLiteral("baixa_nota.png"))));
}

} // namespace

// The closing's and the invoice's refusals are returned, not thrown, and
// nothing of the document changes.
TEST_F(Baixa, TheRefusalsAreReturned)
{
    const int cod = preVenda();
    const QVariantMap antes = documento(cod);
    Transacao cupom;
    cupom.sigla = Sigla::CupomFiscal;
    NotaDaPreVenda semCfop;
    semCfop.codigo = cod;
    semCfop.transacao = TrNota;
    semCfop.numero = QStringLiteral("4321");
    semCfop.cfop = QStringLiteral("0000");
    const std::vector<CasoRecusa> casos{
        {"a closing transaction not registered",
         [&](Transaction &tx) {
             Ambiente a = ambiente();
             a.parametros.transacaoBaixa = 999;
             return semValor(FechaPreVenda(tx, cod, a));
         },
         MensagemBaixa::TransacaoBaixaAusente},
        {"a fiscal coupon's document", [&](Transaction &) { return ConfereEmissao(cupom); }, MensagemBaixa::CupomFiscal},
        {"no invoice transaction", [&](Transaction &) { return ConfereTransacaoNota(std::nullopt); },
         MensagemBaixa::SomenteNota},
        {"a CFOP that is no exit", [&](Transaction &tx) { return GravaNotaDaPreVenda(tx, semCfop); },
         MensagemBaixa::CfopIncompativel},
    };
    confereRecusas(db(), casos);
    EXPECT_EQ(documento(cod), antes);
    EXPECT_EQ(linhasDeCaixa(cod), 0);
}
