// The till's sale entry, driven through the window offscreen: a new
// document in the till's default transaction, the pre-sale counter moved by
// the first save only, quotations numbered apart, the payment state of the
// saved document only, the coupon cancelled on the emulated printer (or
// refused, nothing changed) and the other documents deleted or cancelled.
#include "pos/VendaTeste.h"

#include "core/Clock.h"
#include "core/Config.h"
#include "core/Transaction.h"
#include "finance/cash/logic/Caixa.h"
#include "fiscal/logic/BematechApi.h"
#include "pos/fiscalfiles/logic/MeiosPagamentoPaf.h"
#include "pos/payment/logic/FechamentoCupomPdv.h"
#include "pos/presale/logic/LancamentoPdv.h"
#include "pos/presale/screens/TFrmOrcamentoPdv.h"
#include "sales/document/logic/DocumentoVenda.h"
#include "sales/document/logic/EdicaoVenda.h"
#include "sales/document/logic/ItensVenda.h"
#include "support/Operacao.h"
#include "support/Ui.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

constexpr int TrPreVenda = 20;  // "PV", ORCAMEN: the till's default
constexpr int TrOrcamento = 21; // "OR", ORCAMEN
constexpr int TrNota = 22;      // "NF", SAIDA, AVISTA
constexpr int TrCupom = 23;     // "CF", SAIDA
constexpr int TrVenda = 24;     // "OE", SAIDA
constexpr int TrDevolucao = 29; // "DV", ENTRADA: the client's return
constexpr int PlVista = 1;      // to the cash book
constexpr int PlPrazo = 2;      // not to the cash book
constexpr int Cliente = 5;

const QString Pergunta = QStringLiteral("Deseja Excluir Este Registro?");
const QString CaixaFora = QStringLiteral("Movimento do Caixa Excluído com sucesso !!!");
const QString CupomCancelado = QStringLiteral("A venda com Cupom Fiscal no Sistema está Cancelada e excluíada do Caixa \n"
                                              "não esqueça de realizar uma transação de devolução.");
const QString NotaCancelada = QStringLiteral("A Nota Fiscal está Cancelada e excluíada do Caixa \nnão esqueça de "
                                             "realizar uma transação de devolução.");

// The till's screen with the line entry's effect: a line posted is written
// with the document (its stock moved) and shown, as "&Lançar Itens" does.
class TelaOrcamentoPdv : public TFrmOrcamentoPdv {
public:
    using TFrmOrcamentoPdv::TFrmOrcamentoPdv;
    void lanca(int produto, double quantidade)
    {
        Venda::DocumentoVenda v = venda();
        const QSqlDatabase db = edicao().db();
        const auto t = Venda::leTransacao(db, v.cabecalho.transacao);
        const auto p = Venda::lePlano(db, v.cabecalho.plano);
        const auto prod = Venda::leProduto(db, produto);
        ASSERT_TRUE(t && p && prod);
        Venda::DadosLinha d;
        d.transacao = *t;
        d.fator = p->fator;
        d.ufEmpresa = QStringLiteral("PR");
        d.cfopDocumento = v.cabecalho.cfop;
        v.linhas << Venda::linhaDoProduto(*prod, quantidade, d);
        const Venda::Ambiente a = Venda::ambienteDaSessao();
        emTransacao(db, [&](Transaction &tx) { v = valorDe(Venda::GravaItens(tx, v, a)); });
        mostraDocumento(AbreDocumento(db, Venda::definicao(), v.cabecalho.codigo));
        mostraVenda();
    }
    // A header column set as a stored default would set it (the field of
    // the transaction cannot be typed into at the till).
    void defineColuna(const QString &coluna, const QVariant &valor)
    {
        define(coluna, valor);
        CabecalhoVenda->mostraCabecalho();
    }
};

class LancamentoPdv : public VendaTeste::Base {
protected:
    void SetUp() override
    {
        VendaTeste::Base::SetUp();
        loginAdmin();
        transacao(TrPreVenda, "PRE-VENDA", "PV", "ORCAMEN", "AVISTA");
        transacao(TrOrcamento, "ORCAMENTO", "OR", "ORCAMEN", "AVISTA");
        transacao(TrNota, "NOTA FISCAL", "NF", "SAIDA", "AVISTA");
        transacao(TrCupom, "CUPOM FISCAL", "CF", "SAIDA", "AVISTA");
        transacao(TrVenda, "VENDA BALCAO", "OE", "SAIDA", "AVISTA");
        transacao(TrDevolucao, "DEVOLUCAO DE CLIENTE", "DV", "ENTRADA", "AVISTA");
        exec("INSERT INTO TIPOVENDA (NUMERO, DESCRICAO, ENVIA_CAIXA, FATOR, COD_FINALIZADORA, COD_ESPECIFICACAO, "
             "PLANO_PARCELA, DIA_VENCIMENTO1, PLANO_DUPLICATA) VALUES (2, 'PRAZO 30', 'N', 1, 4, 0, 1, 30, 'N')");
        exec("INSERT INTO FUNCIONARIOS (CODIGO, NOME) VALUES (1, 'VENDEDOR UM')");
        exec("INSERT INTO CLIENTE (COD_CLI, NOME_CLI, UF, TIPO_CLIENTE, CIDADE) "
             "VALUES (5, 'MARIA DA SILVA', 'PR', 'F', 'CURITIBA')");
        for (int p : {1, 2, 3})
            exec("INSERT INTO ESTOQUE (EST_CODIGO, EST_CODIGO_PRO, EST_CODFILIAL, EST_QUANTIDADE) VALUES (?, ?, 1, 100)",
                 {p, p});
        parametros({{QStringLiteral("NUMPROVAS"), TrPreVenda},
                    {QStringLiteral("CONT"), TrVenda},
                    {QStringLiteral("CIDADE"), QStringLiteral("PR")},
                    {QStringLiteral("R1_NUM_CAIXA"), QStringLiteral("07")}});
        exec("UPDATE NEXT SET CODIGODATA = 120, PEDIDO_CLIENTE = 56");
        exec("UPDATE USUARIO SET TIPO = 'A' WHERE CODUSUARIO = 1");
    }
    void TearDown() override
    {
        tela.reset();
        VendaTeste::Base::TearDown();
    }

    void transacao(int codigo, const char *descricao, const char *sigla, const char *estoque, const char *forma)
    {
        exec("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA, ESTOQUE, EMITENTE, PRECO, QTD_ITENS, "
             "FORMAPAGAMENTO, DOC_CFOP, FISCAL) VALUES (?, ?, ?, ?, 'CLIENTE', 'VENDA', 500, ?, '5102', 'N')",
             {codigo, QString::fromLatin1(descricao), QString::fromLatin1(sigla), QString::fromLatin1(estoque),
              QString::fromLatin1(forma)});
    }

    TelaOrcamentoPdv &abre()
    {
        tela = std::make_unique<TelaOrcamentoPdv>();
        tela->show();
        QApplication::setActiveWindow(tela.get());
        QApplication::processEvents();
        return *tela;
    }
    // Types into a field and leaves it with Tab.
    void digita(QLineEdit *e, const QString &texto)
    {
        e->setFocus();
        QApplication::processEvents();
        Ui::type(tela.get(), e->objectName(), texto);
        if (e->hasFocus())
            Ui::key(e, Qt::Key_Tab);
        else
            emit e->editingFinished();
        QApplication::processEvents();
    }
    void tecla(Qt::Key k)
    {
        Ui::key(tela.get(), k);
        QApplication::processEvents();
        QApplication::processEvents();
    }
    // F12, the plan and client typed, the number field entered (its number
    // proposed; `numero` typed over it when given) and a line posted.
    int novo(int plano, double quantidade = 2, const QString &numero = QString(), int transacao = 0)
    {
        tecla(Qt::Key_F12);
        if (transacao > 0) {
            // The field cannot be typed into: the document is set as a
            // stored default would be.
            tela->defineColuna(QStringLiteral("CODDOCUMENTO"), transacao);
        }
        digita(tela->DBEdit6, QString::number(plano));
        digita(tela->DBEditCli, QString::number(Cliente));
        tela->DBEdit11->setFocus();
        QApplication::processEvents();
        if (!numero.isEmpty() || tela->DBEdit11->text().isEmpty())
            digita(tela->DBEdit11, numero.isEmpty() ? QStringLiteral("500") : numero);
        tela->lanca(1, quantidade);
        QApplication::processEvents();
        return tela->codOrcamento();
    }
    QVariantMap documento(int cod)
    {
        QVariantMap r;
        QSqlQuery q(db());
        q.prepare(QStringLiteral("SELECT CODDOCUMENTO, NUM_DOC, PAF_DOC_PV, STATUS, QUITADO, CODVENDEDOR FROM "
                                 "ORCAMENTO WHERE CODORCAMENTO = ?"));
        q.addBindValue(cod);
        if (q.exec() && q.next())
            for (int i = 0; i < q.record().count(); ++i)
                r.insert(q.record().fieldName(i), q.value(i).toString().trimmed());
        return r;
    }
    int pedidoCliente() { return scalar("SELECT PEDIDO_CLIENTE FROM NEXT").toInt(); }
    int linhasDeCaixa(int cod) { return scalar("SELECT COUNT(*) FROM CAIXA WHERE CODDOCUMENTO = ?", {cod}).toInt(); }
    double estoque(int produto)
    {
        return scalar("SELECT EST_QUANTIDADE FROM ESTOQUE WHERE EST_CODIGO_PRO = ? AND EST_CODFILIAL = 1", {produto})
            .toDouble();
    }

    std::unique_ptr<TelaOrcamentoPdv> tela;
};

TEST_F(LancamentoPdv, ANewDocumentTakesTheTillsTransactionWhichCannotBeChanged)
{
    abre();
    tecla(Qt::Key_F12);
    EXPECT_EQ(tela->DBEdit5->text(), QString::number(TrPreVenda));
    EXPECT_TRUE(tela->DBEdit5->isReadOnly());
    EXPECT_FALSE(tela->DBLookupComboBox3->isEnabled());
    EXPECT_EQ(tela->DBLookupComboBox3->currentText(), QStringLiteral("PRE-VENDA"));
    Ui::type(tela.get(), "DBEdit5", QStringLiteral("24"));
    EXPECT_EQ(tela->DBEdit5->text(), QString::number(TrPreVenda));
    EXPECT_EQ(tela->BtnExcluir->text(), QStringLiteral("&Cancelamento (F4)"));
}

TEST_F(LancamentoPdv, APreSaleMovesTheCounterOnItsFirstSaveOnlyAndQuotationsAreNumberedApart)
{
    abre();
    tela->resize(1024, 768);
    const int pv = novo(PlPrazo);
    EXPECT_EQ(tela->DBEdit11->text(), QStringLiteral("57"));
    // The counter set back meanwhile (a restored backup): the save writes
    // the pre-sale's number into it again.
    exec("UPDATE NEXT SET PEDIDO_CLIENTE = 50");
    if (const QString png = qEnvironmentVariable("VENDRAL_PNG"); !png.isEmpty())
        Ui::grab(tela.get(), png + QStringLiteral("/lancamento_pdv.png"));
    tecla(Qt::Key_F2);
    EXPECT_EQ(dialogs->texts(), QStringList{});
    EXPECT_EQ(documento(pv).value("PAF_DOC_PV").toInt(), 57);
    EXPECT_EQ(pedidoCliente(), 57);
    // Edited and saved again: the counter stays.
    Ui::click(tela.get(), "BtnEditar");
    QApplication::processEvents();
    tecla(Qt::Key_F2);
    EXPECT_EQ(pedidoCliente(), 57);
    EXPECT_FALSE(tela->editando());

    // Two quotations in a row: two numbers.
    const int q1 = novo(PlPrazo, 1, QString(), TrOrcamento);
    tecla(Qt::Key_F2);
    const int q2 = novo(PlPrazo, 1, QString(), TrOrcamento);
    tecla(Qt::Key_F2);
    EXPECT_EQ(documento(q1).value("CODDOCUMENTO").toInt(), TrOrcamento);
    EXPECT_EQ(documento(q1).value("PAF_DOC_PV").toInt(), 58);
    EXPECT_EQ(documento(q2).value("PAF_DOC_PV").toInt(), 59);
    EXPECT_EQ(pedidoCliente(), 59);
}

TEST_F(LancamentoPdv, ASaveSetsThePaymentStateOfItsOwnDocumentOnly)
{
    abre();
    // B: a sale saved paid, with its cash row.
    const int b = novo(PlVista, 1, QString(), TrVenda);
    tecla(Qt::Key_F2);
    ASSERT_EQ(documento(b).value("STATUS").toString(), QStringLiteral("Pago"));

    struct Caso {
        const char *nome;
        int transacao, plano;
        const char *status;
        int caixa;
    };
    const Caso casos[] = {
        {"invoice to the cash book: paid, never NotaFiscal", TrNota, PlVista, "Pago", 1},
        {"invoice on a term plan", TrNota, PlPrazo, "Nao Pago", 0},
        {"pre-sale", TrPreVenda, PlVista, "Nao Pago", 0},
        {"sale to the cash book", TrVenda, PlVista, "Pago", 1},
        {"sale on a term plan", TrVenda, PlPrazo, "Nao Pago", 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        dialogs->clear();
        const int a = novo(c.plano, 1, QString(), c.transacao);
        tecla(Qt::Key_F2);
        EXPECT_EQ(dialogs->texts(), QStringList{});
        EXPECT_EQ(documento(a).value("STATUS").toString(), QString::fromLatin1(c.status));
        EXPECT_EQ(linhasDeCaixa(a), c.caixa);
        // Saved again: its state stays.
        Ui::click(tela.get(), "BtnEditar");
        QApplication::processEvents();
        tecla(Qt::Key_F2);
        EXPECT_EQ(documento(a).value("STATUS").toString(), QString::fromLatin1(c.status));
        EXPECT_EQ(documento(b).value("STATUS").toString(), QStringLiteral("Pago"));
        EXPECT_EQ(linhasDeCaixa(b), 1);
    }
}

// A coupon printed on the till's printer and recorded as document of
// transaction "CF" with its cash row, as the sale screen leaves it.
class CancelamentoCupomPdv : public LancamentoPdv {
protected:
    QString imprimeCupom()
    {
        Ecf::BematechApi *b = Pdv::impressoraCaixa().bematech();
        EXPECT_TRUE(b);
        EXPECT_EQ(b->Bematech_FI_AbreCupom(""), 1);
        EXPECT_EQ(b->Bematech_FI_VendeItemDepartamento("7891000000011", "ARROZ TIPO 1 5KG", "01", "12,500", "2,000",
                                                       "0", "0", "03", "UN"),
                  1);
        EXPECT_EQ(b->Bematech_FI_IniciaFechamentoCupom("D", "$", "0,00"), 1);
        EXPECT_EQ(b->Bematech_FI_EfetuaFormaPagamento("Dinheiro", "25,00"), 1);
        EXPECT_EQ(b->Bematech_FI_TerminaFechamentoCupom("OBRIGADO"), 1);
        char coo[7] = {};
        EXPECT_EQ(b->Bematech_FI_NumeroCupom(coo), 1);
        return QString::fromLatin1(coo);
    }
    // The coupon's document on the screen (saved as the till saves it).
    int cupom(const QString &coo)
    {
        exec("UPDATE ESTOQUE SET EST_QUANTIDADE = 100");
        abre();
        const int cod = novo(PlVista, 2, QString(), TrCupom);
        tela->defineColuna(QStringLiteral("NUM_DOC"), coo);
        tecla(Qt::Key_F2);
        EXPECT_EQ(linhasDeCaixa(cod), 1);
        EXPECT_EQ(estoque(1), 98);
        dialogs->clear();
        return cod;
    }
};

TEST_F(CancelamentoCupomPdv, TheCouponOfTheLastNumberIsCancelledOnThePrinterThenInTheShop)
{
    impressora(Pdv::ImpressoraBematech);
    const QString coo = imprimeCupom();
    const int cod = cupom(coo);
    dialogs->answerYes();
    tecla(Qt::Key_F4);
    EXPECT_EQ(dialogs->texts(), (QStringList{Pergunta, CupomCancelado, CaixaFora}));
    const QVariantMap d = documento(cod);
    EXPECT_EQ(d.value("STATUS").toString(), QStringLiteral("Cancelada"));
    EXPECT_EQ(d.value("QUITADO").toString(), QStringLiteral("C"));
    EXPECT_EQ(d.value("CODVENDEDOR").toInt(), 0);
    EXPECT_EQ(linhasDeCaixa(cod), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ITENS WHERE COD_ITE_OR = ?", {cod}).toInt(), 1);
    EXPECT_EQ(estoque(1), 98); // its lines and their stock stay, for the return to give back
    EXPECT_TRUE(Pdv::impressorasDoCaixa().cupomCancelado(coo));
    EXPECT_TRUE(bobina().join('\n').contains(QStringLiteral("CANCELAMENTO")));
    EXPECT_EQ(Ui::find<QComboBox>(tela.get(), "DBComboBox1")->currentText(), QStringLiteral("Cancelada"));
}

TEST_F(CancelamentoCupomPdv, ACouponThePrinterCannotCancelHereChangesNothing)
{
    struct Caso {
        const char *nome;
        int tipo;
        bool outroCupom;
        QString mensagem;
    };
    const Caso casos[] = {
        {"another coupon printed since", Pdv::ImpressoraBematech, true,
         QStringLiteral("O COO deste Cupom diverge do último documento emitido  \n")},
        {"a printer without this cancel", Pdv::ImpressoraSweda, false, Pdv::CupomSemCancelamento},
        {"no fiscal printer", 0, false, Pdv::CupomSemCancelamento},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        impressora(c.tipo);
        QString coo = QStringLiteral("000321");
        if (c.tipo == Pdv::ImpressoraBematech)
            coo = imprimeCupom();
        const int cod = cupom(coo);
        if (c.outroCupom)
            imprimeCupom();
        const QStringList antes = bobina();
        dialogs->answerYes();
        tecla(Qt::Key_F4);
        ASSERT_EQ(dialogs->texts().size(), 2);
        EXPECT_EQ(dialogs->texts().at(0), Pergunta);
        EXPECT_TRUE(dialogs->texts().at(1).startsWith(c.mensagem)) << dialogs->texts().at(1).toStdString();
        const QVariantMap d = documento(cod);
        EXPECT_EQ(d.value("STATUS").toString(), QStringLiteral("Pago"));
        EXPECT_EQ(d.value("CODVENDEDOR").toInt(), 1);
        EXPECT_EQ(linhasDeCaixa(cod), 1);
        EXPECT_EQ(bobina(), antes);
        tela.reset();
        exec("DELETE FROM CAIXA");
    }
}

// A coupon paid in cash (12,50 of 20,00, 7,50 change) and then cancelled
// after its close, whether the sale screen or the sale entry recorded it:
// its cash row goes, so the day's balance loses it, the message saying so
// is true, and the payment-means report leaves it out (tender, change and
// grand total), as it leaves out a coupon cancelled while open.
TEST_F(CancelamentoCupomPdv, ACouponCancelledAfterItsCloseLeavesTheCashAndThePaymentMeansReport)
{
    parametros({{QStringLiteral("INDICE"), QString::number(TrCupom)}});
    exec("UPDATE TIPODOCUMENTO SET FISCAL = 'S' WHERE CODIGO = ?", {TrCupom});
    const QString hoje = Clock::today().toString(QStringLiteral("ddMMyy"));
    auto relatorio = [&] {
        const auto r = Pdv::relatorioMeiosPagamento(db(), hoje, hoje, QStringLiteral("07"), 1);
        EXPECT_TRUE(r.ok());
        return r ? r->linhas.mid(2, r->linhas.size() - 3) : QStringList();
    };
    auto saldo = [&] { return Caixa::totais(db(), Caixa::Periodo{Clock::today(), Clock::today(), 1, TrCupom}).saldo(); };
    for (const bool peloCaixa : {true, false}) {
        SCOPED_TRACE(peloCaixa ? "recorded by the sale screen" : "recorded by the sale entry");
        exec("DELETE FROM CAIXA");
        exec("DELETE FROM ITENS");
        exec("DELETE FROM ORCAMENTO WHERE CODORCAMENTO > 0");
        impressora(Pdv::ImpressoraBematech);
        const Dinheiro saldoAntes = saldo();
        int cod = 0;
        if (peloCaixa) {
            Pdv::VendaPdv &v = abreVenda();
            ASSERT_TRUE(v.vende(VendaTeste::Arroz).ok()) << dialogs->texts().join(" | ").toStdString();
            Pdv::PagamentoVenda p;
            p.codPlano = PlVista;
            p.finalizadora = Pdv::Finalizadora::Dinheiro;
            p.codVendedor = 1;
            p.bruto = Dinheiro::deCentavos(1250);
            p.recebido = Dinheiro::deCentavos(2000);
            p.trocoOuRestante = Dinheiro::deCentavos(750);
            const Resultado<> r = Pdv::fechaVendaPdv(v, p);
            ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString();
            venda.reset();
            cod = scalar("SELECT CODORCAMENTO FROM ORCAMENTO WHERE CODORCAMENTO > 0 AND STATUS = 'Pago'").toInt();
            ASSERT_GT(cod, 0);
            EXPECT_EQ(relatorio(), (QStringList{QStringLiteral("001 Dinheiro 12,50"), QStringLiteral("TROCO    7,50"),
                                                QStringLiteral("TOTAL_GERAL: 12,50")}));
        } else {
            cod = cupom(imprimeCupom());
            exec("UPDATE ORCAMENTO SET PAF_COD_FINALIZADORA = 1, PAF_NUM_CAIXA = '07', VAL_TROCO = 0, IMPRESSAO = 'NF' "
                 "WHERE CODORCAMENTO = ?",
                 {cod});
            EXPECT_EQ(relatorio(), (QStringList{QStringLiteral("001 Dinheiro 25,00"), QStringLiteral("TROCO    0,00"),
                                                QStringLiteral("TOTAL_GERAL: 25,00")}));
        }
        ASSERT_EQ(linhasDeCaixa(cod), 1);
        ASSERT_GT(saldo(), saldoAntes);

        const auto r = Pdv::cancelaCupomDocumento(db(), cod, Pdv::impressorasDoCaixa(), Venda::ambienteDaSessao());
        ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString();
        EXPECT_EQ(r->situacao, Pdv::CancelamentoCupom::Cancelado);
        EXPECT_TRUE(r->caixaExcluido);
        EXPECT_EQ(documento(cod).value("STATUS").toString(), QStringLiteral("Cancelada"));
        EXPECT_EQ(linhasDeCaixa(cod), 0);
        EXPECT_EQ(saldo(), saldoAntes);
        EXPECT_EQ(relatorio(), (QStringList{QStringLiteral("TROCO    0,00"), QStringLiteral("TOTAL_GERAL: 0,00")}));
        tela.reset();
    }
}

// A document that is gone is refused as such before the printer is asked:
// the coupon stays on paper and in the shop as it was.
TEST_F(CancelamentoCupomPdv, ADocumentThatIsGoneIsRefusedBeforeThePrinterIsAsked)
{
    impressora(Pdv::ImpressoraBematech);
    const QString coo = imprimeCupom();
    const int cod = cupom(coo);
    const QStringList antes = bobina();

    const auto r = Pdv::cancelaCupomDocumento(db(), 987654, Pdv::impressorasDoCaixa(), Venda::ambienteDaSessao());

    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.recusa().mensagem, QStringLiteral("Documento 987654 não encontrado em ORCAMENTO."));
    EXPECT_EQ(bobina(), antes);
    EXPECT_FALSE(Pdv::impressorasDoCaixa().cupomCancelado(coo));
    EXPECT_EQ(documento(cod).value("STATUS").toString(), QStringLiteral("Pago"));
    EXPECT_EQ(linhasDeCaixa(cod), 1);
    EXPECT_EQ(estoque(1), 98);
}

// A cancelled invoice or coupon keeps its stock, as in the back office, and
// the cashier is told to make the client's return: following that advice
// brings the goods back to stock once.
TEST_F(CancelamentoCupomPdv, ACancelledInvoiceOrCouponComesBackToStockOnceByTheReturn)
{
    struct Caso {
        const char *nome;
        int transacao;
        QString cancelada;
    };
    for (const Caso &c : {Caso{"invoice", TrNota, NotaCancelada}, Caso{"coupon", TrCupom, CupomCancelado}}) {
        SCOPED_TRACE(c.nome);
        impressora(Pdv::ImpressoraBematech);
        int cod = 0;
        if (c.transacao == TrCupom) {
            cod = cupom(imprimeCupom());
        } else {
            exec("UPDATE ESTOQUE SET EST_QUANTIDADE = 100");
            abre();
            cod = novo(PlVista, 2, QString(), TrNota);
            tecla(Qt::Key_F2);
            ASSERT_EQ(estoque(1), 98);
        }
        dialogs->clear();
        dialogs->answerYes();
        tecla(Qt::Key_F4);
        ASSERT_EQ(documento(cod).value("STATUS").toString(), QStringLiteral("Cancelada"))
            << dialogs->texts().join(" | ").toStdString();
        EXPECT_TRUE(dialogs->texts().contains(c.cancelada)) << dialogs->texts().join(" | ").toStdString();
        EXPECT_EQ(estoque(1), 98);

        // The return the message asks for: the two units come back, once.
        dialogs->clear();
        const int devolucao = novo(PlPrazo, 2, QString(), TrDevolucao);
        tecla(Qt::Key_F2);
        EXPECT_EQ(documento(devolucao).value("CODDOCUMENTO").toInt(), TrDevolucao)
            << dialogs->texts().join(" | ").toStdString();
        EXPECT_EQ(estoque(1), 100);
        tela.reset();
    }
}

TEST_F(LancamentoPdv, DeletionGivesStockBackByTheTransactionAndIsRefusedWithBookletRows)
{
    abre();
    const QString AvisoNota = QStringLiteral("As Transações com Sigla: [NF] (NOTA FISCAL)  \n"
                                             "não podem ser excluídas, realize procedimento:\n"
                                             "Escolha uma transação de devolução de cliente, \n"
                                             "No caso do Usúario optar por sim, será cancelada \n"
                                             "a NF e comissão do Vendedor.");
    struct Caso {
        const char *nome;
        int transacao;
        bool carne;
        QStringList mensagens;
        double estoque; // of the product after the deletion (100 before the line of 3)
        bool fica;      // the document is still there
    };
    const Caso casos[] = {
        {"quotation: no stock moved", TrOrcamento, false, {Pergunta, "Orçamento/Venda excluido com sucesso !!!"}, 100,
         false},
        {"sale: stock given back", TrVenda, false, {Pergunta, CaixaFora, "Orçamento/Venda excluido com sucesso !!!"},
         100, false},
        {"invoice: cancelled with its lines and their stock", TrNota, false,
         {AvisoNota, Pergunta, CaixaFora, NotaCancelada}, 97, true},
        {"booklet rows: refused", TrVenda, true, {Venda::Mensagem::ComParcelas}, 97, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec("UPDATE ESTOQUE SET EST_QUANTIDADE = 100");
        const int cod = novo(PlVista, 3, QString(), c.transacao);
        tecla(Qt::Key_F2);
        if (c.carne)
            exec("INSERT INTO CARNE (COD_CARNE, NUM_PRES, SITUACAO) VALUES (?, 1, 'Nao Paga')", {cod});
        dialogs->clear();
        if (!c.carne)
            dialogs->answerYes();
        tecla(Qt::Key_F4);
        EXPECT_EQ(dialogs->texts(), c.mensagens);
        EXPECT_EQ(estoque(1), c.estoque);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM ORCAMENTO WHERE CODORCAMENTO = ?", {cod}).toInt(), c.fica ? 1 : 0);
        if (c.fica && !c.carne) {
            EXPECT_EQ(documento(cod).value("STATUS").toString(), QStringLiteral("Cancelada"));
            EXPECT_EQ(scalar("SELECT COUNT(*) FROM ITENS WHERE COD_ITE_OR = ?", {cod}).toInt(), 1);
        }
        exec("DELETE FROM CARNE");
    }
}

} // namespace

namespace {

// The NF-e import text written from the till's screen: no key, model and
// series from the document, the lines only read, VAL_PAGO left alone; the
// records byte for byte against the golden files of dados/nfe.
class TextoNFePdv : public LancamentoPdv {
protected:
    void SetUp() override
    {
        LancamentoPdv::SetUp();
        exec("UPDATE EMPRESA SET RAZAO = 'MERCEARIA EXEMPLO LTDA', NOME_FANTASIA = 'MERCEARIA', "
             "ISC_ESTADUAL = '9012345678', ISC_EST_SIB_TRIB = 'N', ISC_MUNICIPAL = '12345', CNAE_FISCAL = '4712100', "
             "CNPJ = '11222333000181', ENDERECO = 'RUA DAS FLORES', NUMERO = '100', COMPLEMENTO = NULL, "
             "BAIRRO = 'CENTRO', CODIGO_MUNICIPIO = '4106902', NOME_MUNICIPIO = 'CURITIBA', SIGLA_UF = 'PR', "
             "CODIGO_CEP = '80010000', CODIGO_PAIS = '1058', NOME_PAIS = 'Brasil', TELEFONE = '4133334444', "
             "NFECOD_ESTADO = '41', NFEA1 = 'A|2.00|NFe', NFEB1 = '4106902|1|1|0|2|1|3|2.0.0' WHERE CODEMPRESA = 1");
        tributo("1", "00", "00", 0, 0);
        tributo("3", "20", "20", 20, 30);
        exec("UPDATE PRODUTOS SET FABRICANTE = '10063021', CODBARRA = '1' WHERE CODPRODUTO = 1");
        exec("UPDATE PRODUTOS SET FABRICANTE = '07133319', CODBARRA = '3' WHERE CODPRODUTO = 2");
        exec("UPDATE PRODUTOS SET FABRICANTE = '15079011', CODBARRA = NULL WHERE CODPRODUTO = 3");
        exec("UPDATE CLIENTE SET CPF = '529.982.247-25', RUA = 'RUA XV DE NOVEMBRO', BAIRRO = 'CENTRO', "
             "CODCIDADE = '4106902', CEP = '80020310', TELEFONE = '4199998888' WHERE COD_CLI = 5");
        exec("INSERT INTO CLIENTE (COD_CLI, NOME_CLI, UF, TIPO_CLIENTE, IDENTIDADE, CIDADE, CPF, RUA, BAIRRO, "
             "CODCIDADE, CEP, TELEFONE) VALUES (6, 'COMERCIO PAULISTA LTDA', 'SP', 'J', '110042490114', 'SAO PAULO', "
             "'12.345.678/0001-95', 'AVENIDA PAULISTA', 'BELA VISTA', '3550308', '01311000', '1130304040')");
        parametros({{QStringLiteral("MESSAGEM"), QStringLiteral("OBRIGADO PELA PREFERENCIA")}});
    }
    void tributo(const char *codigo, const char *cst, const char *grupo, double pf, double pj)
    {
        exec("INSERT INTO TIPO_TRIBUTO (TT_CODIGO, TT_CODIGO_AUTO, TT_COD_NF, TT_COD_NSITTRIB, TT_PERC_DESC_PF, "
             "TT_PERC_DESC_PJ) VALUES (?, ?, ?, ?, ?, ?)",
             {QString::fromLatin1(codigo), QString::fromLatin1(codigo), QString::fromLatin1(cst),
              QString::fromLatin1(grupo), pf, pj});
    }
    // A saved invoice of the till (its cash tendered in VAL_PAGO) and its lines.
    void nota(int codigo, int cliente, const char *numero, const char *cfop, double valorInicial, double desconto)
    {
        exec("INSERT INTO ORCAMENTO (CODORCAMENTO, DATA, CODDOCUMENTO, CODCLIENTE, CODVENDA, NUM_DOC, CFOP, "
             "VALORINICIAL, DESCONTO, VALORTOTAL, ENTRADA, OBS, CODEMPRESA, CODVENDEDOR, STATUS, QUITADO, "
             "SM_MODELO_NF, SM_SERIE_NF, VAL_PAGO) VALUES (?, '2026-12-14', ?, ?, ?, ?, ?, ?, ?, ?, 0, 'ENTREGA NO "
             "BALCAO', 1, 1, 'Pago', 'S', '55', '1', 50)",
             {codigo, TrNota, cliente, PlVista, QString::fromLatin1(numero), QString::fromLatin1(cfop), valorInicial,
              desconto, valorInicial - desconto});
    }
    void item(int documento, int id, int produto, double quantidade, double preco, const char *icms,
              const char *cfop = "5102")
    {
        exec("INSERT INTO ITENS (COD_ITE_OR, COD_ITEM, COD_ID, CODBARRAS, DESCRICAO, UNIDADE, QUANTIDADE, PRECO_UNI, "
             "VALOR_TOTAL, ICMS, I_CFOP) SELECT ?, CODPRODUTO, ?, CODBARRAS, DESCRICAO, 'UN', ?, ?, ?, ?, ? "
             "FROM PRODUTOS WHERE CODPRODUTO = ?",
             {documento, id, quantidade, preco, quantidade * preco, QString::fromLatin1(icms), QString::fromLatin1(cfop),
              produto});
    }
    // The screen on document `codigo`, the NF-e button clicked: the file's bytes.
    QByteArray escreve(int codigo)
    {
        tela = std::make_unique<TelaOrcamentoPdv>();
        tela->setProperty("CodOrcamentoInicial", codigo);
        tela->show();
        QApplication::processEvents();
        EXPECT_EQ(tela->codOrcamento(), codigo);
        dialogs->clear();
        Ui::click(tela.get(), "ImageNFETXT");
        QApplication::processEvents();
        EXPECT_EQ(dialogs->texts(), QStringList{});
        const QString numero = scalar("SELECT NUM_DOC FROM ORCAMENTO WHERE CODORCAMENTO = ?", {codigo}).toString();
        QFile f(QDir(Config::localPath(QStringLiteral("C:\\NFE\\"))).filePath(QStringLiteral("NFE%1.TXT").arg(numero)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Kept for review in the folder named by VENDRAL_GABARITOS_SAIDA when it differs.
    void confere(const QByteArray &bytes, const QString &nome)
    {
        const QString caminho = QDir(QStringLiteral(VENDRAL_DADOS_POS)).filePath(QStringLiteral("nfe/") + nome);
        QFile g(caminho);
        const QByteArray esperado = g.open(QIODevice::ReadOnly) ? g.readAll() : QByteArray();
        const QString saida = qEnvironmentVariable("VENDRAL_GABARITOS_SAIDA");
        if (bytes != esperado && !saida.isEmpty()) {
            QFile f(QDir(saida).filePath(nome));
            if (f.open(QIODevice::WriteOnly))
                f.write(bytes);
        }
        ASSERT_FALSE(esperado.isEmpty()) << nome.toStdString();
        EXPECT_EQ(bytes, esperado) << QString::fromLatin1(bytes).toStdString();
    }
    static QStringList registros(const QByteArray &bytes)
    {
        QStringList r = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
        if (!r.isEmpty() && r.last().isEmpty())
            r.removeLast();
        return r;
    }
};

// Two lines of 10,00 and 30,00 with 4,00 of discount: shares 1,00 and 3,00,
// the invoice 36,00.
TEST_F(TextoNFePdv, TheDiscountIsSharedByTheLinesAndTheTillsColumnsStay)
{
    nota(300, Cliente, "000451", "5102", 40, 4);
    item(300, 1, 1, 1, 10.0, "18");
    item(300, 2, 2, 3, 10.0, "18");
    const QByteArray bytes = escreve(300);
    confere(bytes, QStringLiteral("NFE_PDV_DESCONTO.TXT"));
    const QStringList r = registros(bytes);
    QStringList parcelas;
    for (const QString &l : r)
        if (l.startsWith(QLatin1String("I|")))
            parcelas << l.section(QLatin1Char('|'), 17, 17);
    EXPECT_EQ(parcelas, (QStringList{QStringLiteral("1.00"), QStringLiteral("3.00")}));
    EXPECT_TRUE(r.filter(QStringLiteral("W02|")).value(0).endsWith(QLatin1String("|36.00")));
    // Record A carries no key, B the model and series of the document and
    // the company's city code.
    EXPECT_EQ(r.value(1), QStringLiteral("A|2.00|NFe"));
    EXPECT_TRUE(r.value(2).startsWith(QLatin1String("B|41|34106902|"))) << r.value(2).toStdString();
    EXPECT_EQ(r.value(2).section(QLatin1Char('|'), 5, 6), QStringLiteral("55|1"));
    EXPECT_DOUBLE_EQ(scalar("SELECT VAL_PAGO FROM ORCAMENTO WHERE CODORCAMENTO = 300").toDouble(), 50.0);
    EXPECT_DOUBLE_EQ(scalar("SELECT TOTAL_ICMS FROM ORCAMENTO WHERE CODORCAMENTO = 300").toDouble(), 5.51); // 9,00 x 18 % + 21,60 x 18 %
    EXPECT_TRUE(scalar("SELECT COUNT(*) FROM ITENS WHERE COD_ITE_OR = 300 AND (COMISSAO IS NOT NULL OR QUANT IS NOT NULL)")
                    .toInt()
                == 0);
}

// A company of another state: no base reduction although its tax type has one.
TEST_F(TextoNFePdv, AnotherStatesCompanyGetsNoReduction)
{
    nota(301, 6, "000452", "6102", 25, 0);
    item(301, 1, 2, 2, 12.5, "12", "6102");
    confere(escreve(301), QStringLiteral("NFE_PDV_OUTRO_ESTADO.TXT"));
}

// A tax-substitute company selling to a person in its state: a reduced line
// (tax type of group 20) and a line without a tax type, which gets no
// reduction of the line before it and the substitution record.
TEST_F(TextoNFePdv, ASubstituteCompanyAndALineWithoutATaxType)
{
    exec("UPDATE EMPRESA SET ISC_EST_SIB_TRIB = 'S' WHERE CODEMPRESA = 1");
    nota(302, Cliente, "000453", "5102", 120, 0);
    item(302, 1, 2, 10, 10.0, "18");
    item(302, 2, 3, 4, 5.0, "18");
    const QByteArray bytes = escreve(302);
    confere(bytes, QStringLiteral("NFE_PDV_SUBSTITUTO.TXT"));
    const QStringList r = registros(bytes);
    EXPECT_EQ(r.filter(QRegularExpression(QStringLiteral("^N20\\|"))).value(0),
              QStringLiteral("N20|0|20|3|20.00|80.00|18.00|14.40|"));
    EXPECT_EQ(r.filter(QRegularExpression(QStringLiteral("^N03\\|"))).value(0),
              QStringLiteral("N03|0|10|3|20.00|18.00|3.60|0|||20.00|3.40|0.68|"));
}

// Refusals and the non-invoice: a message, nothing written.
TEST_F(TextoNFePdv, OnlyASavedInvoiceGetsAText)
{
    nota(303, Cliente, "000454", "5102", 10, 0);
    item(303, 1, 1, 1, 10.0, "18");
    exec("UPDATE ORCAMENTO SET CODDOCUMENTO = ? WHERE CODORCAMENTO = 303", {TrVenda});
    tela = std::make_unique<TelaOrcamentoPdv>();
    tela->setProperty("CodOrcamentoInicial", 303);
    tela->show();
    QApplication::processEvents();
    Ui::click(tela.get(), "ImageNFETXT");
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Função somente para Nota Fiscal Eletronica, Sigla: NF")});
    exec("UPDATE ORCAMENTO SET CODDOCUMENTO = ?, NUM_DOC = '12/A' WHERE CODORCAMENTO = 303", {TrNota});
    tela->abreVenda(303);
    dialogs->clear();
    Ui::click(tela.get(), "ImageNFETXT");
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Número do Documento Fiscal inválido!!")});
    EXPECT_TRUE(QDir(Config::localPath(QStringLiteral("C:\\NFE\\"))).entryList(QDir::Files).isEmpty());
    EXPECT_DOUBLE_EQ(scalar("SELECT VAL_PAGO FROM ORCAMENTO WHERE CODORCAMENTO = 303").toDouble(), 50.0);
}

// A company without its city code: record B's number code and C05's city
// would be blank. The NF-e button refuses naming the register's field and
// writes no file; the document's columns stay.
TEST_F(TextoNFePdv, ACompanyWithoutItsCityCodeIsRefusedNamingTheField)
{
    exec("UPDATE EMPRESA SET CODIGO_MUNICIPIO = NULL WHERE CODEMPRESA = 1");
    nota(304, Cliente, "2525", "5102", 10, 0);
    item(304, 1, 1, 1, 10.0, "18");
    tela = std::make_unique<TelaOrcamentoPdv>();
    tela->setProperty("CodOrcamentoInicial", 304);
    tela->show();
    QApplication::processEvents();
    dialogs->clear();
    Ui::click(tela.get(), "ImageNFETXT");
    QApplication::processEvents();
    EXPECT_EQ(dialogs->texts(),
              QStringList{QStringLiteral("Cadastro de Filiais: campo \"Codigo Cidade\" (CODIGO_MUNICIPIO) sem os 7 dígitos do "
                                         "município no IBGE: a NF-e não pode ser gerada.")});
    EXPECT_TRUE(QDir(Config::localPath(QStringLiteral("C:\\NFE\\"))).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(scalar("SELECT TOTAL_ICMS FROM ORCAMENTO WHERE CODORCAMENTO = 304").isNull());
}

// "Notas Fiscais" at the till on an invoice (its CFOP fields shown) at
// 1024x768: the window fits the screen and every button of the right-hand
// column, the last ones of each row included, lies inside it.
TEST_F(TextoNFePdv, AnInvoiceFits1024x768WithTheRightHandButtonsInView)
{
    nota(305, Cliente, "2526", "5102", 10, 0);
    item(305, 1, 1, 1, 10.0, "18");
    tela = std::make_unique<TelaOrcamentoPdv>();
    tela->setProperty("CodOrcamentoInicial", 305);
    tela->show();
    tela->resize(1024, 768);
    QApplication::processEvents();
    ASSERT_EQ(tela->codOrcamento(), 305);
    ASSERT_TRUE(tela->DBEditCFOP->isVisible());
    EXPECT_LE(tela->minimumSizeHint().width(), 1024)
        << "cabeçalho " << tela->Cabecalho->minimumSizeHint().width() << " itens "
        << tela->GroupBox2->minimumSizeHint().width() << " botões "
        << Ui::find<QWidget>(tela.get(), "PanelBotoes")->minimumSizeHint().width() << " totais "
        << tela->DBEdit26->parentWidget()->minimumSizeHint().width();
    EXPECT_LE(tela->minimumSizeHint().height(), 768);
    EXPECT_EQ(tela->size(), QSize(1024, 768));
    const QRect janela = tela->rect();
    for (const char *nome : {"BtnUltimo", "BtnLocalizaVendasNaoPaga", "ImageNFETXT", "BtnNovo", "BtnFechar",
                             "DBLookupComboBox1", "DBEditCFOPITEM"}) {
        SCOPED_TRACE(nome);
        auto *w = Ui::find<QWidget>(tela.get(), nome);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        const QRect r(w->mapTo(tela.get(), QPoint()), w->size());
        EXPECT_TRUE(janela.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    }
    if (const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS"); !pasta.isEmpty()) {
        EXPECT_TRUE(Ui::grab(tela.get(), QDir(pasta).filePath(QStringLiteral("notas_fiscais_pdv_nf_1024.png"))));
    }
}

} // namespace

#include "pos/presale/screens/TF_BaixaPdv.h"
#include "pos/sale/logic/ItensPdv.h"

#include <QGroupBox>
#include <QLabel>
#include <QTableWidget>

namespace {

TEST(ValoresItemPdv, TotalCommissionAndTheTaxesOfTheRatesFilled)
{
    struct Caso {
        double quantidade, preco, comissao;
        const char *ipi, *icms;
        qint64 total, comissaoTotal;
        std::optional<qint64> valorIpi, valorIcms;
    };
    const Caso casos[] = {
        {2, 10.0, 1.5, "10", "", 2000, 300, 200, std::nullopt},
        {1, 3.333, 0, "", "18", 333, 0, std::nullopt, 60},
        {3, 1.25, 2, "5,5", "x", 375, 600, 21, std::nullopt},
    };
    for (const Caso &c : casos) {
        Venda::Linha l;
        l.quantidade = c.quantidade;
        l.precoUnitario = c.preco;
        l.comissao = c.comissao;
        l.ipi = QString::fromLatin1(c.ipi);
        l.icms = QString::fromLatin1(c.icms);
        const Pdv::ValoresItemPdv v = Pdv::valoresItemPdv(l);
        EXPECT_EQ(v.valorTotal.centavos(), c.total);
        EXPECT_EQ(v.totalComissao.centavos(), c.comissaoTotal);
        EXPECT_EQ(v.valorIpi ? std::optional<qint64>(v.valorIpi->centavos()) : std::nullopt, c.valorIpi);
        EXPECT_EQ(v.valorIcms ? std::optional<qint64>(v.valorIcms->centavos()) : std::nullopt, c.valorIcms);
    }
}

TEST_F(LancamentoPdv, TheSavedCommissionIsTheLinesQuantityTimesCommission)
{
    exec("UPDATE PRODUTOS SET COMIISAO = 1.5 WHERE CODPRODUTO = 1");
    abre();
    const int cod = novo(PlVista, 2, QString(), TrVenda);
    tecla(Qt::Key_F2);
    EXPECT_DOUBLE_EQ(scalar("SELECT COMIISAO FROM ORCAMENTO WHERE CODORCAMENTO = ?", {cod}).toDouble(), 3.0);
    EXPECT_DOUBLE_EQ(scalar("SELECT COMISSAO FROM CAIXA WHERE CODDOCUMENTO = ?", {cod}).toDouble(), 3.0);
}

class BaixaPdv : public LancamentoPdv {};

TEST_F(BaixaPdv, TheClosingShowsTheFiscalDataTheLinesAndTheDefaultTransaction)
{
    exec("INSERT INTO ORCAMENTO (CODORCAMENTO, DATA, CODDOCUMENTO, CODCLIENTE, CODVENDA, NUM_DOC, PAF_DOC_PV, PAF_CCF, "
         "PAF_NUM_CAIXA, HORAVENDA, VALORINICIAL, VALORTOTAL, CODEMPRESA, CODVENDEDOR, STATUS, QUITADO) VALUES "
         "(400, '2026-12-14', ?, 5, 1, '000777', 57, '000123', '07', '10:32:05', 41, 41, 1, 1, 'Nao Pago', 'O')",
         {TrVenda});
    const char *linhas[][5] = {{"1", "1", "2", "12.5", "10"}, {"2", "2", "1", "8", ""}, {"3", "3", "2.5", "6.4", "5"}};
    for (const auto &l : linhas)
        exec("INSERT INTO ITENS (COD_ITE_OR, COD_ID, COD_ITEM, CODBARRAS, DESCRICAO, UNIDADE, QUANTIDADE, PRECO_UNI, "
             "VALOR_TOTAL, IPI, ICMS, I_CFOP) SELECT 400, ?, CODPRODUTO, CODBARRAS, DESCRICAO, 'UN', ?, ?, 0, ?, '18', "
             "'5102' FROM PRODUTOS WHERE CODPRODUTO = ?",
             {QString::fromLatin1(l[0]), QString::fromLatin1(l[2]).toDouble(), QString::fromLatin1(l[3]).toDouble(),
              QString::fromLatin1(l[4]), QString::fromLatin1(l[1]).toInt()});
    TF_BaixaPdv f;
    f.setProperty("CodOrcamentoInicial", 400);
    f.resize(1024, 768);
    f.show();
    QApplication::processEvents();
    ASSERT_EQ(f.codOrcamento(), 400);
    EXPECT_EQ(f.DBEdit7->text(), QStringLiteral("57"));
    EXPECT_EQ(f.DBEditCCF->text(), QStringLiteral("000123"));
    EXPECT_EQ(f.DBEdit11->text(), QStringLiteral("000777"));
    EXPECT_EQ(f.DBEditNumCaixa->text(), QStringLiteral("07"));
    EXPECT_EQ(f.DBEdit19->text(), QStringLiteral("10:32:05"));
    // The default closing transaction, whatever the document's.
    EXPECT_EQ(f.LTRANSACAOPADRAO->text(), QStringLiteral("Transação Padrão_:  20 PRE-VENDA"));
    EXPECT_EQ(f.DBEdit5->text(), QString::number(TrVenda));
    // Three lines: the first and third aqua, the second white; the values
    // worked out from quantity, price and the rates filled.
    ASSERT_EQ(f.DBGrid2->rowCount(), 3);
    EXPECT_EQ(f.DBGrid2->item(0, 0)->background().color(), QColor(Qt::cyan));
    EXPECT_EQ(f.DBGrid2->item(1, 0)->background().color(), QColor(Qt::white));
    EXPECT_EQ(f.DBGrid2->item(2, 0)->background().color(), QColor(Qt::cyan));
    EXPECT_EQ(f.DBGrid2->item(0, 7)->text(), QStringLiteral("25,00"));
    EXPECT_EQ(f.DBGrid2->item(0, 8)->text(), QStringLiteral("2,50"));
    EXPECT_EQ(f.DBGrid2->item(1, 8)->text(), QString()); // no IPI rate
    EXPECT_EQ(f.DBGrid2->item(2, 9)->text(), QStringLiteral("2,88"));
    // Not at the till.
    EXPECT_FALSE(f.ImageNFETXT->isVisible());
    EXPECT_FALSE(f.BitBtn5->isVisible());
    EXPECT_FALSE(f.DBEdit9->isVisible());
    EXPECT_FALSE(f.DBEdit10->isVisible());
    EXPECT_EQ(f.BitBtn4->text(), QStringLiteral("Consulta &por Pré Venda  F11"));
    if (const QString png = qEnvironmentVariable("VENDRAL_PNG"); !png.isEmpty())
        Ui::grab(&f, png + QStringLiteral("/fecha_notas_pdv.png"));
}

} // namespace

#include "core/PasswordHash.h"

namespace {

// A plan of factor 0,80 gives 12,50 x 0,80 = 10,00: 20 % below the table,
// above the limit of 10 %. The supervisor releases it; a wrong password
// puts the table price back.
TEST_F(LancamentoPdv, ThePriceBelowTheTableNeedsTheSupervisorAndAWrongPasswordPutsTheTablePriceBack)
{
    exec("INSERT INTO TIPOVENDA (NUMERO, DESCRICAO, ENVIA_CAIXA, FATOR, COD_FINALIZADORA, COD_ESPECIFICACAO, "
         "PLANO_PARCELA, DIA_VENCIMENTO1, PLANO_DUPLICATA) VALUES (3, 'PROMOCAO', 'S', 0.8, 1, 0, 1, 0, 'N')");
    exec("UPDATE USUARIO SET TIPO = NULL WHERE CODUSUARIO = 1");
    parametros({{QStringLiteral("SENHADESC"), PasswordHash::make(QStringLiteral("segredo"))},
                {QStringLiteral("VALORDESCONTO"), 10},
                {QStringLiteral("NAOIMPRIMIR"), QString()}});
    const QString Prompt = QStringLiteral("Digite Senha para alterar Preço:");
    struct Caso {
        const char *senha;
        QStringList mensagens;
        QString preco;
        double gravado;
    };
    const Caso casos[] = {
        {"segredo", {Prompt, "Senha Administrador Correta - Desconto Liberado !"}, QStringLiteral("10,00"), 10.0},
        {"errada", {Prompt, "Senha Administrador Errada"}, QStringLiteral("12,50"), 12.5},
    };
    abre();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.senha);
        tecla(Qt::Key_F12);
        tela->defineColuna(QStringLiteral("CODDOCUMENTO"), TrVenda);
        digita(tela->DBEdit6, QStringLiteral("3"));
        digita(tela->DBEditCli, QString::number(Cliente));
        digita(tela->DBEdit11, QStringLiteral("501"));
        dialogs->answerYes(); // a line to enter
        tecla(Qt::Key_Insert);
        digita(tela->DBEdit19, VendaTeste::Arroz);
        ASSERT_EQ(tela->DBEdit21->text(), QStringLiteral("10,00"));
        dialogs->clear();
        dialogs->answerText(QString::fromLatin1(c.senha));
        tela->DBEdit21->setFocus();
        QApplication::processEvents();
        EXPECT_TRUE(tela->DBEdit21->isReadOnly());
        EXPECT_EQ(tela->PanelMensagem->text(), TFrmOrcamentoPdv::DicaPrecoPdv);
        tela->BtnLancaItens->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(dialogs->texts(), c.mensagens);
        EXPECT_EQ(tela->DBEdit21->text(), c.preco);
        // Leaving the field again asks nothing more.
        dialogs->clear();
        tela->DBEdit21->setFocus();
        tela->BtnLancaItens->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(dialogs->texts(), QStringList{});
        dialogs->answerNo(); // no other item
        Ui::click(tela.get(), "BtnLancaItens");
        QApplication::processEvents();
        const int cod = tela->codOrcamento();
        EXPECT_DOUBLE_EQ(scalar("SELECT PRECO_UNI FROM ITENS WHERE COD_ITE_OR = ?", {cod}).toDouble(), c.gravado);
        tecla(Qt::Key_F2);
        EXPECT_FALSE(tela->editando());
    }
}

} // namespace

#include "core/RawPrinter.h"
#include "core/TextosPrincipal.h"
#include "pos/sale/screens/TFrmCadClientePdv.h"
#include "reports/RelatorioPreview.h"
#include "sales/document/logic/ImpressosVenda.h"
#include "sales/document/screens/ImpressaoVenda.h"
#include "sales/document/screens/NotaTexto.h"
#include "sales/document/screens/PainelComandosVenda.h"
#include "sales/document/screens/PainelTotaisVenda.h"
#include "support/Modal.h"
#include "support/PasseioNumerico.h"
#include "ui/CampoNumerico.h"
#include "ui/program/RegistroTelas.h"

#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QScopeGuard>
#include <QTimer>

namespace {

// "Documento Fiscal": the document's number, not its pre-sale number.
TEST_F(LancamentoPdv, TheFiscalDocumentFieldShowsTheDocumentsNumber)
{
    exec("INSERT INTO ORCAMENTO (CODORCAMENTO, DATA, CODDOCUMENTO, CODCLIENTE, CODVENDA, NUM_DOC, PAF_DOC_PV, PAF_CCF, "
         "VALORINICIAL, VALORTOTAL, CODEMPRESA, CODVENDEDOR, STATUS, QUITADO) VALUES "
         "(410, '2026-12-14', ?, 5, 1, '000777', 57, '000123', 0, 0, 1, 1, 'Pago', 'S')",
         {TrCupom});
    tela = std::make_unique<TelaOrcamentoPdv>();
    tela->setProperty("CodOrcamentoInicial", 410);
    tela->show();
    QApplication::processEvents();
    ASSERT_EQ(tela->codOrcamento(), 410);
    EXPECT_EQ(tela->DBEdit34->text(), QStringLiteral("000777"));
    EXPECT_TRUE(tela->DBEdit34->isReadOnly());
    EXPECT_EQ(Ui::find<QLabel>(tela.get(), "LblPreVenda")->text(), QStringLiteral("Documento Fiscal"));
    EXPECT_EQ(tela->DBEdit39->text(), QStringLiteral("000123"));

    // A new pre-sale: its proposed number, then the number typed over it.
    const int pv = novo(PlPrazo, 1, QStringLiteral("88"));
    EXPECT_EQ(tela->DBEdit34->text(), QStringLiteral("88"));
    tecla(Qt::Key_F2);
    EXPECT_EQ(documento(pv).value("NUM_DOC").toString(), QStringLiteral("88"));
    EXPECT_EQ(tela->DBEdit34->text(), QStringLiteral("88"));
    if (const QString png = qEnvironmentVariable("VENDRAL_PNG"); !png.isEmpty()) {
        tela->resize(1024, 768);
        QApplication::processEvents();
        Ui::grab(tela.get(), png + QStringLiteral("/lancamento_pdv_documento_fiscal.png"));
    }
}

// The down payment of a sale saved at the till goes to the plan's cash
// account; the sale's own row too.
TEST_F(LancamentoPdv, TheDownPaymentGoesToThePlansCashAccount)
{
    exec("UPDATE TIPOVENDA SET COD_ESPECIFICACAO = 7 WHERE NUMERO = ?", {PlPrazo});
    exec("UPDATE TIPOVENDA SET COD_ESPECIFICACAO = 9 WHERE NUMERO = ?", {PlVista});
    struct Caso {
        const char *nome;
        int plano;
        QList<int> contas; // CA_CODIGOCONTA of the document's cash rows, entry first
    };
    const Caso casos[] = {
        {"term plan: the down payment only", PlPrazo, {7}},
        {"plan to the cash book: the sale and the down payment", PlVista, {9, 9}},
    };
    abre();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const int cod = novo(c.plano, 2, QString(), TrVenda);
        tela->defineColuna(QStringLiteral("ENTRADA"), 5.0);
        dialogs->clear();
        tecla(Qt::Key_F2);
        EXPECT_EQ(dialogs->texts(), QStringList{});
        QList<int> contas;
        QSqlQuery q(db());
        q.prepare(QStringLiteral("SELECT CA_CODIGOCONTA FROM CAIXA WHERE CODDOCUMENTO = ? "
                                 "ORDER BY CASE WHEN DESCRICAO STARTING WITH 'ENTRADA DO CLIENTE' THEN 0 ELSE 1 END"));
        q.addBindValue(cod);
        ASSERT_TRUE(q.exec());
        while (q.next())
            contas << q.value(0).toInt();
        EXPECT_EQ(contas, c.contas);
        EXPECT_DOUBLE_EQ(scalar("SELECT CCREDITO FROM CAIXA WHERE CODDOCUMENTO = ? AND DESCRICAO STARTING WITH "
                                "'ENTRADA DO CLIENTE'",
                                {cod})
                             .toDouble(),
                         5.0);
    }
}

// A screen the till must not open: counted, closed at once.
class TelaContada : public QDialog {
public:
    explicit TelaContada(QWidget *p) : QDialog(p) { ++abertas; }
    void showEvent(QShowEvent *e) override
    {
        QDialog::showEvent(e);
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    }
    static inline int abertas = 0;
};

// "Financ&eiro" after saving a term sale whose plan makes receivables, and
// its button on the instalment panel: nothing opens at the till.
TEST_F(LancamentoPdv, FinanceiroOpensNothingAtTheTill)
{
    exec("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA, ESTOQUE, EMITENTE, PRECO, QTD_ITENS, "
         "FORMAPAGAMENTO, DOC_CFOP, FISCAL) VALUES (26, 'VENDA PRAZO', 'OE', 'SAIDA', 'CLIENTE', 'VENDA', 500, "
         "'PRAZO', '5102', 'N')");
    exec("UPDATE TIPOVENDA SET PLANO_DUPLICATA = 'S' WHERE NUMERO = ?", {PlPrazo});
    exec("DELETE FROM ESPECIE_CONTA");
    exec("INSERT INTO ESPECIE_CONTA (EC_CODIGO, EC_DESCRICAO, EC_COD_TIPO_CONTA, EC_VINCULACAO) "
         "VALUES (4, 'DUPLICATAS A RECEBER', 2, 'Cliente')");
    TelaContada::abertas = 0;
    for (const char *classe : {"TFrmDuplicataCliente", "TFrmContaGenerica", "TFrmFiltroConta"})
        RegistroTelas::registra(QString::fromLatin1(classe), [](QWidget *p) -> QWidget * { return new TelaContada(p); });
    auto fim = qScopeGuard([] {
        for (const char *classe : {"TFrmDuplicataCliente", "TFrmContaGenerica", "TFrmFiltroConta"})
            RegistroTelas::remove(QString::fromLatin1(classe));
    });
    const int titulos = scalar("SELECT COUNT(*) FROM CONTA").toInt();
    abre();
    const int cod = novo(PlPrazo, 1, QString(), 26);
    dialogs->clear();
    tecla(Qt::Key_F2);
    EXPECT_EQ(dialogs->texts(), QStringList{});
    EXPECT_FALSE(tela->editando());
    EXPECT_EQ(documento(cod).value("CODDOCUMENTO").toInt(), 26);
    tela->Totais->mostraPainel();
    QApplication::processEvents();
    Ui::click(tela.get(), "BitBtn5");
    QApplication::processEvents();
    EXPECT_EQ(TelaContada::abertas, 0);
    EXPECT_EQ(dialogs->texts(), QStringList{});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CONTA").toInt(), titulos);
}

// "Parcela F7" at the till for a client listed among the defaulters: the
// instalment panel opens all the same, on the client, with the cursor on
// its first amount; no other screen is asked for and nothing is written.
TEST_F(LancamentoPdv, ParcelaF7ShowsTheInstalmentPanelForADefaulter)
{
    exec("INSERT INTO INADIPLENTES (CODIGO, CODCLIENTE, DATADAENTRADA, MOTIVO) VALUES (1, ?, ?, 'CHEQUE DEVOLVIDO')",
         {Cliente, QDate(2026, 11, 2)});
    TelaContada::abertas = 0;
    RegistroTelas::registra(QStringLiteral("TFrmInadiplentes"), [](QWidget *p) -> QWidget * { return new TelaContada(p); });
    auto fim = qScopeGuard([] { RegistroTelas::remove(QStringLiteral("TFrmInadiplentes")); });
    abre();
    tela->resize(1024, 768);
    const int cod = novo(PlPrazo);
    tecla(Qt::Key_F2);
    ASSERT_FALSE(tela->editando()) << dialogs->texts().join(" | ").toStdString();
    const auto antes = documento(cod);
    dialogs->clear();
    tecla(Qt::Key_F7);
    EXPECT_EQ(dialogs->texts(), QStringList{});
    EXPECT_EQ(TelaContada::abertas, 0);
    ASSERT_TRUE(tela->Panel3->isVisible());
    EXPECT_EQ(Ui::text(tela.get(), QStringLiteral("Label50")), QStringLiteral("5 MARIA DA SILVA"));
    EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(tela.get(), QStringLiteral("DBEdit17")));
    EXPECT_EQ(documento(cod), antes);
    if (const QString png = qEnvironmentVariable("VENDRAL_SHOTS"); !png.isEmpty())
        Ui::grab(tela.get(), png + QStringLiteral("/parcela_inadimplente_pdv.png"));
}

// The client register's "Fi&nanceiro" at the till: hidden; its handler only
// sets the account-kind texts, from kind 4 when the shop has it.
TEST_F(LancamentoPdv, TheClientRegistersFinanceiroSetsTheAccountTextsOnly)
{
    TelaContada::abertas = 0;
    RegistroTelas::registra(QStringLiteral("TFrmFiltroConta"), [](QWidget *p) -> QWidget * { return new TelaContada(p); });
    auto fim = qScopeGuard([] { RegistroTelas::remove(QStringLiteral("TFrmFiltroConta")); });
    struct Caso {
        const char *nome;
        const char *especie; // the ESPECIE_CONTA row 4, if any
        QStringList textos;  // CodEspecieConta, CodTipoConta, SituacaoConta, VinculacaoConta
    };
    const Caso casos[] = {
        {"kind 4 stored", "INSERT INTO ESPECIE_CONTA (EC_CODIGO, EC_DESCRICAO, EC_COD_TIPO_CONTA, EC_VINCULACAO) "
                          "VALUES (4, 'CARTEIRA', 1, 'Fornecedor')",
         {"4", "1", "Nao Paga", "Fornecedor"}},
        {"no kind 4", nullptr, {"4", "2", "Nao Paga", "Cliente"}},
    };
    TFrmCadClientePdv f;
    f.show();
    QApplication::processEvents();
    EXPECT_FALSE(f.BitBtnextrato->isVisible());
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec("DELETE FROM ESPECIE_CONTA");
        if (c.especie)
            exec(c.especie);
        TextosPrincipal &t = textosPrincipal();
        t.CodEspecieConta = t.CodTipoConta = t.SituacaoConta = t.VinculacaoConta = QStringLiteral("?");
        const QString antes = PasseioNumerico::fotografia(db());
        dialogs->clear();
        f.BitBtnextrato->click();
        QApplication::processEvents();
        EXPECT_EQ((QStringList{t.CodEspecieConta, t.CodTipoConta, t.SituacaoConta, t.VinculacaoConta}), c.textos);
        EXPECT_EQ(dialogs->texts(), QStringList{});
        EXPECT_EQ(TelaContada::abertas, 0);
        EXPECT_EQ(PasseioNumerico::fotografia(db()), antes);
    }
}

// A new document takes the card network of the till's last card payment.
TEST_F(LancamentoPdv, ANewDocumentTakesTheLastCardNetwork)
{
    abre();
    for (int operadora : {4, 0}) {
        SCOPED_TRACE(operadora);
        Pdv::registraOperadoraCartao(operadora);
        const int cod = novo(PlPrazo, 1, QString(), TrVenda);
        tecla(Qt::Key_F2);
        EXPECT_EQ(scalar("SELECT COD_OPERADORA FROM ORCAMENTO WHERE CODORCAMENTO = ?", {cod}).toInt(), operadora);
    }
}

// ---- the till's print -------------------------------------------------------

class ImpressaoPdv : public LancamentoPdv {
protected:
    void SetUp() override
    {
        LancamentoPdv::SetUp();
        // A pre-sale whose closing gave it a transaction that moves the stock.
        transacao(TrPreVendaSaida, "PRE-VENDA FECHADA", "PV", "SAIDA", "AVISTA");
        exec("UPDATE PRODUTOS SET LOCALIZACAO = 'PRAT. 3' WHERE CODPRODUTO = 1");
        lpt = folder() + QStringLiteral("/lpt1.txt");
        RawPrinter::setDevice(lpt);
    }
    void TearDown() override
    {
        RawPrinter::setDevice(QString());
        LancamentoPdv::TearDown();
    }
    QByteArray impresso()
    {
        QFile f(lpt);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The till's print of the document shown; the page print's texts when
    // its preview opened (empty when none did).
    QString imprime(const QString &modo = QString())
    {
        QString pagina;
        bool aberta = false;
        tela->Comandos->ModoImpressaoNota = modo;
        QTimer vigia;
        vigia.setInterval(20);
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            auto *p = qobject_cast<RelatorioPreview *>(QApplication::activeModalWidget());
            if (!p || aberta)
                return;
            aberta = true;
            p->terminaPaginacao();
            QStringList t;
            for (const auto &x : p->documento()->textos())
                t << x.texto;
            pagina = t.join(QLatin1Char('|'));
            if (const QString png = qEnvironmentVariable("VENDRAL_PNG"); !png.isEmpty())
                Ui::grab(p, png + QStringLiteral("/lancamento_pdv_previa.png"));
            p->close();
        });
        vigia.start();
        tela->ImprimeVenda();
        vigia.stop();
        return pagina;
    }

    static constexpr int TrPreVendaSaida = 25;
    QString lpt;
};

// By acronym and switch: the matrix note printed and its conference copy
// printed too when wanted; the page print's preview, asking for the invoice
// once the stock moves; nothing for other acronyms.
TEST_F(ImpressaoPdv, TheTillPrintsByAcronymAndSwitch)
{
    struct Caso {
        const char *nome;
        int transacao;
        const char *matricial, *mensagemFinal;
        int resposta; // 1 yes, 0 no, -1 no question expected
        int notas;    // matrix notes printed
        bool conferencia;
        int pagina; // -1 no preview, 0 preview without "Exija...", 1 with it
    };
    const Caso casos[] = {
        {"pre-sale, matrix, copy wanted", TrPreVenda, "SIM", "SIM", 1, 2, true, -1},
        {"pre-sale, matrix, copy refused", TrPreVenda, "SIM", "SIM", 0, 1, false, -1},
        {"quotation, matrix, no copy offered", TrOrcamento, "SIM", "NAO", -1, 1, false, -1},
        {"pre-sale, page print, stock untouched", TrPreVenda, "NAO", "SIM", -1, 0, false, 0},
        {"quotation, page print", TrOrcamento, "", "SIM", -1, 0, false, 0},
        {"closed pre-sale, page print", TrPreVendaSaida, "NAO", "SIM", -1, 0, false, 1},
        {"a sale prints nothing", TrVenda, "SIM", "SIM", -1, 0, false, -1},
        {"a coupon prints nothing", TrCupom, "NAO", "SIM", -1, 0, false, -1},
    };
    abre();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        parametros({{QStringLiteral("IMPRIMATRICIAL"), QString::fromLatin1(c.matricial)},
                    {QStringLiteral("MENSAGEMFINAL"), QString::fromLatin1(c.mensagemFinal)}});
        novo(PlPrazo, 2, QString(), c.transacao);
        tecla(Qt::Key_F2);
        ASSERT_FALSE(tela->editando());
        QFile::remove(lpt);
        textosPrincipal().NotaConferencia = QStringLiteral("SIM");
        dialogs->clear();
        if (c.resposta >= 0)
            c.resposta ? dialogs->answerYes() : dialogs->answerNo();
        const QString pagina = imprime();
        EXPECT_FALSE(dialogs->pendingAnswers());
        EXPECT_EQ(dialogs->texts(), c.resposta >= 0 ? QStringList{NotaTexto::PerguntaConferencia} : QStringList{});
        const QByteArray bytes = impresso();
        EXPECT_EQ(bytes.count(Relatorio::CondensadoLiga), c.notas);
        EXPECT_EQ(bytes.contains(NotaTexto::NotaConferencia.toLatin1()), c.conferencia);
        if (c.notas > 0) {
            EXPECT_TRUE(bytes.contains("MARIA DA SILVA"));
            EXPECT_TRUE(bytes.contains("Plano de Pagamento :"));
        }
        if (c.conferencia) {
            EXPECT_TRUE(bytes.mid(bytes.indexOf(NotaTexto::NotaConferencia.toLatin1())).contains("PRAT. 3"));
        }
        EXPECT_EQ(textosPrincipal().NotaConferencia, c.conferencia ? QStringLiteral("SIM") : QStringLiteral("NAO"));
        EXPECT_EQ(pagina.isEmpty(), c.pagina < 0) << pagina.toStdString();
        if (c.pagina >= 0) {
            EXPECT_TRUE(pagina.contains(QStringLiteral("MARIA DA SILVA"))) << pagina.toStdString();
            EXPECT_EQ(pagina.contains(ImpressosVenda::ExijaNota), c.pagina == 1) << pagina.toStdString();
        }
    }
}

// The matrix printer unavailable: the reason, no copy offered, nothing
// reported as printed.
TEST_F(ImpressaoPdv, AMatrixPrinterThatCannotBeWrittenSaysSoAndOffersNoCopy)
{
    parametros({{QStringLiteral("IMPRIMATRICIAL"), QStringLiteral("SIM")},
                {QStringLiteral("MENSAGEMFINAL"), QStringLiteral("SIM")}});
    RawPrinter::setDevice(folder() + QStringLiteral("/sem/pasta/lpt1.txt"));
    abre();
    novo(PlPrazo, 2, QString(), TrPreVenda);
    tecla(Qt::Key_F2);
    dialogs->clear();
    imprime();
    ASSERT_EQ(dialogs->texts().size(), 1);
    EXPECT_TRUE(dialogs->texts().at(0).startsWith(QStringLiteral("Impressora não disponível")))
        << dialogs->texts().at(0).toStdString();
    EXPECT_EQ(textosPrincipal().NotaConferencia, QStringLiteral("NAO"));
}

// F5 on an invoice: the invoice form's question (answered no: nothing
// printed); on a pre-sale: the print button's refusal, as in the back office.
TEST_F(ImpressaoPdv, F5AsksForTheInvoiceAndRefusesOtherDocuments)
{
    parametros({{QStringLiteral("IMPRIMATRICIAL"), QStringLiteral("SIM")}});
    abre();
    novo(PlPrazo, 1, QString(), TrNota);
    tecla(Qt::Key_F2);
    dialogs->clear();
    dialogs->answerNo();
    tecla(Qt::Key_F5);
    ASSERT_FALSE(dialogs->texts().isEmpty());
    EXPECT_EQ(dialogs->texts().last(), Venda::PerguntaImprimeNota);
    novo(PlPrazo, 1, QString(), TrPreVenda);
    tecla(Qt::Key_F2);
    QFile::remove(lpt);
    dialogs->clear();
    tecla(Qt::Key_F5);
    EXPECT_EQ(dialogs->texts(), QStringList{"Função somente permitida para nota fiscal por formulário contínuo !!"});
    EXPECT_TRUE(impresso().isEmpty());
}

// ---- numbers typed into the till's screens -----------------------------------

// Every checked number field the user can type in on `tela`: each value
// typed and left with Tab gives one message and stays for correcting (empty
// only where the field requires a value); the commit (`confirma`) then
// refuses with a message; nothing is written nor printed.
void percorreNumeros(QWidget *tela, const char *nomeTela, QSqlDatabase db, ScriptedDialogs &dialogs,
                     const std::function<void()> &confirma, const QString &lpt, QStringList &falhas, QStringList &campos)
{
    const QStringList valores{QStringLiteral("1e308"), QStringLiteral("inf"), QStringLiteral("nan"),
                              QStringLiteral("-5"), QStringLiteral("1,2,3"), QString()};
    for (QLineEdit *e : CampoNumerico::campos(tela)) {
        if (!e->isVisible() || !e->isEnabled() || e->isReadOnly())
            continue;
        // A field the screen locks as it takes the focus (the till's unit
        // price) takes no typing.
        e->setFocus();
        QApplication::processEvents();
        if (e->isReadOnly())
            continue;
        const QString campo = QString::fromLatin1(nomeTela) + QLatin1Char('/') + e->objectName();
        const std::optional<Numero::Regra> regra = CampoNumerico::regra(e);
        const QString original = e->text();
        const QString antes = PasseioNumerico::fotografia(db);
        campos << campo;
        for (const QString &v : valores) {
            const QString onde = campo + QStringLiteral(" \"") + v + QStringLiteral("\": ");
            e->setFocus();
            QApplication::processEvents();
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Delete);
            QTest::keyClicks(e, v);
            dialogs.clear();
            QTest::keyClick(e, Qt::Key_Tab);
            QApplication::processEvents();
            // Empty is no value where the field takes none; the screen may
            // still ask for one (the line's quantity).
            const bool recusa = !v.isEmpty() || (regra && !regra->vazio);
            const int mensagens = int(dialogs.texts().size());
            if ((recusa ? mensagens != 1 : mensagens > 1)
                || (mensagens == 1 && dialogs.texts().at(0).trimmed().isEmpty()))
                falhas << onde + QStringLiteral("leaving it: ") + dialogs.texts().join(QStringLiteral(" | "));
            if (recusa && e->text() != v)
                falhas << onde + QStringLiteral("the field shows ") + e->text();
            if (!recusa)
                continue;
            dialogs.clear();
            confirma();
            QApplication::processEvents();
            if (dialogs.texts().isEmpty())
                falhas << onde + QStringLiteral("the commit went through");
            if (PasseioNumerico::fotografia(db) != antes)
                falhas << onde + QStringLiteral("the database changed");
            if (QFile::exists(lpt))
                falhas << onde + QStringLiteral("something was printed");
        }
        e->setText(original);
        dialogs.clear();
        if (PasseioNumerico::fotografia(db) != antes)
            falhas << campo + QStringLiteral(": the database changed");
    }
}

// The till's sale entry (header, totals, the line being entered, the
// instalment panel), its pre-sale closing and its client register.
TEST_F(ImpressaoPdv, BadNumbersInTheTillsScreensGiveAMessageAndChangeNothing)
{
    QStringList falhas, campos;
    abre();
    tela->resize(1024, 768);
    // A document being edited: its header and totals; then a line being
    // entered.
    novo(PlPrazo, 2, QString(), TrVenda);
    dialogs->clear();
    percorreNumeros(tela.get(), "TFrmOrcamentoPdv", db(), *dialogs, [this] { tecla(Qt::Key_F2); }, lpt, falhas,
                    campos);
    ASSERT_TRUE(tela->editando());
    dialogs->answerYes();
    tecla(Qt::Key_Insert);
    digita(tela->DBEdit19, VendaTeste::Arroz);
    dialogs->clear();
    percorreNumeros(tela.get(), "TFrmOrcamentoPdv.linha", db(), *dialogs, [this] { tecla(Qt::Key_F2); }, lpt,
                    falhas, campos);
    // The line left aside, the document saved, then its instalment panel.
    tela->Itens->cancelaLinha();
    dialogs->clear();
    tecla(Qt::Key_F2);
    ASSERT_FALSE(tela->editando()) << dialogs->texts().join(" | ").toStdString();
    tecla(Qt::Key_F7);
    ASSERT_TRUE(tela->Panel3->isVisible());
    percorreNumeros(tela->Panel3, "TFrmOrcamentoPdv.Panel3", db(), *dialogs,
                    [this] { Ui::click(tela.get(), "BtnParcFechar"); tecla(Qt::Key_F7); }, lpt, falhas, campos);
    tela.reset();

    // The pre-sale closing on that document, being edited.
    const int cod = scalar("SELECT MAX(CODORCAMENTO) FROM ORCAMENTO").toInt();
    {
        TF_BaixaPdv f;
        f.setProperty("CodOrcamentoInicial", cod);
        f.resize(1024, 768);
        f.show();
        QApplication::processEvents();
        Ui::click(&f, "BtnEditar");
        QApplication::processEvents();
        dialogs->clear();
        percorreNumeros(&f, "TF_BaixaPdv", db(), *dialogs, [&f] { Ui::click(&f, "BtnBaixa"); }, lpt, falhas, campos);
    }
    // The client register, a new client.
    {
        TFrmCadClientePdv f;
        f.resize(1024, 768);
        f.show();
        QApplication::processEvents();
        Ui::click(&f, "BtnNovo");
        QApplication::processEvents();
        dialogs->clear();
        percorreNumeros(&f, "TFrmCadClientePdv", db(), *dialogs, [&f] { Ui::click(&f, "BtnGravar"); }, lpt, falhas,
                        campos);
    }
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(QLatin1Char('\n')).toStdString();
    // The discount, the down payment and the line's quantity were walked
    // (the unit price is the table's, the panel's and the closing's amounts
    // are shown only, the client register has no number field).
    for (const char *campo : {"TFrmOrcamentoPdv/DBEdit25", "TFrmOrcamentoPdv/DBEdit35", "TFrmOrcamentoPdv.linha/DBEdit18"})
        EXPECT_TRUE(campos.contains(QString::fromLatin1(campo))) << campos.join(QLatin1Char(' ')).toStdString();
}

} // namespace
