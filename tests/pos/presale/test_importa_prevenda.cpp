// A back-office pre-sale taken over at the till: imported by its number on
// every printer and paid, the documents that may not become a coupon
// refused, an item typed after the import, a line the printer refuses, the
// F12 cancellation of coupon and pre-sale, and a till killed mid-import.
#include "FilhoPdv.h"
#include "PrevendaTeste.h"

#include "core/Clock.h"
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/PasswordHash.h"
#include "pos/payment/logic/FechamentoCupomPdv.h"
#include "pos/payment/logic/PagamentoPainelPdv.h"
#include "pos/presale/logic/ImportaPreVendaPdv.h"
#include "pos/sale/logic/PesquisaPdv.h"
#include "sale/Venda.h"
#include "support/ScriptedDialogs.h"

#include <QThread>
#include <iostream>

using PrevendaTeste::Linha;
using VendaTeste::Arroz;
using VendaTeste::Feijao;
using VendaTeste::Oleo;

namespace {

class ImportaPreVenda : public PrevendaTeste::Base {};

// 2 x 12,50 + 8,00 + 1,5 x 6,40 = 42,60.
const QList<Linha> TresLinhas = {{1, Arroz, "ARROZ DA PRE-VENDA", 2, 12.5},
                                 {2, Feijao, "FEIJAO DA PRE-VENDA", 1, 8.0},
                                 {3, Oleo, "OLEO DA PRE-VENDA", 1.5, 6.4}};

} // namespace

// Pre-sale 123 imported on each printer: the coupon holds its three lines,
// the sale in progress too with the pre-sale as its origin; paid, it becomes
// a new document with the pre-sale number, the pre-sale's own row goes, and
// the stock moves once: at the till, or not when the pre-sale's transaction
// moved it already.
TEST_F(ImportaPreVenda, APreSaleIsImportedAndPaidOnEachPrinter)
{
    struct Caso {
        int tipo;
        int transacao;
        double arrozDepois;
    };
    const std::vector<Caso> casos = {
        {Pdv::ImpressoraDataregis, PreVendaOrcamento, 98}, {Pdv::ImpressoraBematech, PreVendaOrcamento, 98},
        {Pdv::ImpressoraDaruma, PreVendaOrcamento, 98},    {Pdv::ImpressoraSweda, PreVendaOrcamento, 98},
        {Pdv::ImpressoraElgin, PreVendaOrcamento, 98},     {9, PreVendaOrcamento, 98},
        {Pdv::ImpressoraBematech, PreVendaSaida, 100},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << "printer " << c.tipo << ", transaction " << c.transacao);
        limpa();
        impressora(c.tipo);
        preVenda(321, 123, c.transacao, TresLinhas, 1.0, 5);
        Pdv::VendaPdv &v = abreVenda();
        // Each notice with what the printer holds while it shows: the
        // items of the open coupon, or "-" for none open.
        QStringList avisos;
        Pdv::avisoImportacao() = [&](const QString &texto, const std::function<void()> &espera) {
            const auto aberto = cupom();
            const bool vendendo = aberto && aberto->estagio == Ecf::Cupom::Estagio::Vendendo;
            avisos << texto + QStringLiteral(" / ") +
                          (vendendo ? QString::number(aberto->itens.size()) : QStringLiteral("-"));
            espera();
        };
        const auto r = Pdv::importaPreVenda(v, QStringLiteral("123"));
        Pdv::avisoImportacao() = {};
        ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString();
        // The notices: the coupon opened (told before and after on the
        // printers that open it with the client), then its items launched.
        const bool abertura = c.tipo == Pdv::ImpressoraBematech || c.tipo == Pdv::ImpressoraDaruma;
        QStringList esperados;
        if (abertura)
            esperados << QStringLiteral("Aguarde Abrindo Cupom Fiscal / -") << QStringLiteral("Cupom Fiscal Aberto / 0");
        esperados << (c.tipo == 9 ? QStringLiteral("Lançando os Itens do Cupom / -")
                                  : QStringLiteral("Lançando os Itens do Cupom / 0"));
        EXPECT_EQ(avisos, esperados);

        const Pdv::EstadoVenda &e = Pdv::estadoVenda();
        EXPECT_EQ(e.OrigemVenda, QStringLiteral("PREVENDA"));
        EXPECT_EQ(e.NumeroPreVenda, QStringLiteral("123"));
        EXPECT_EQ(e.CodOrcamentoPreVenda, QStringLiteral("321"));
        EXPECT_EQ(e.CodClienteVenda, 5);
        EXPECT_EQ(e.DescontoPreVenda, QStringLiteral("1"));
        EXPECT_EQ(e.MovimentaEstoqueCaixa, c.transacao == PreVendaSaida ? QStringLiteral("N") : QStringLiteral("S"));
        EXPECT_EQ(v.total(), Dinheiro::deCentavos(4260));
        EXPECT_EQ(linhasDaVenda(), (QStringList{QStringLiteral("1 ARROZ DA PRE-VENDA 2,000 12,50"),
                                                 QStringLiteral("2 FEIJAO DA PRE-VENDA 1,000 8,00"),
                                                 QStringLiteral("3 OLEO DA PRE-VENDA 1,500 6,40")}));
        EXPECT_EQ(origemDaVenda(), QStringLiteral("PREVENDA 123 321"));
        if (c.tipo != 9) {
            ASSERT_TRUE(cupom());
            EXPECT_EQ(cupom()->estagio, Ecf::Cupom::Estagio::Vendendo);
            ASSERT_EQ(cupom()->itens.size(), 3);
            EXPECT_TRUE(cupom()->itens[0].descricao.startsWith(QStringLiteral("ARROZ DA PRE-VENDA")));
            EXPECT_EQ(cupom()->subtotal(), Dinheiro::deCentavos(4260));
        }
        EXPECT_TRUE(v.preview().join(QLatin1Char('\n')).contains(QStringLiteral("OLEO DA PRE-VENDA")));

        const auto pago = Pdv::fechaVendaPdv(v, pagamento(Pdv::Finalizadora::Dinheiro, 4260, 5000, 100));
        ASSERT_TRUE(pago.ok()) << pago.recusa().mensagem.toStdString();
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO WHERE CODORCAMENTO = 321")).toInt(), 0);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO WHERE PAF_DOC_PV = 123 AND STATUS = 'Pago'"))
                      .toInt(),
                  1);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ITENS")).toInt(), 3);
        EXPECT_DOUBLE_EQ(estoque(1), c.arrozDepois);
        EXPECT_DOUBLE_EQ(estoque(3), c.arrozDepois == 100 ? 100 : 98.5);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIOVENDA")).toInt(), 0);
        if (c.tipo != 9) {
            EXPECT_EQ(cupom()->estagio, Ecf::Cupom::Estagio::Fechado);
        }
        EXPECT_TRUE(Pdv::estadoVenda().OrigemVenda.isEmpty());
        venda.reset();
    }
}

// What may not become a fiscal coupon, or is no pre-sale number, is refused
// with its message; nothing is printed or written and the sale state keeps
// nothing of the document. An empty answer imports nothing silently.
TEST_F(ImportaPreVenda, DocumentsThatMayNotBecomeACouponAreRefused)
{
    preVenda(401, 201, NotaFiscal, TresLinhas);
    preVenda(402, 202, Entrada, TresLinhas);
    preVenda(403, 203, Servico, TresLinhas);
    preVenda(404, 204, CupomNaoFiscal, TresLinhas);
    preVenda(405, 205, PreVendaOrcamento, TresLinhas, 0, 5, QStringLiteral("Cancelada"), QStringLiteral("C"));
    preVenda(406, 206, PreVendaOrcamento, TresLinhas, 0, 5, QStringLiteral("Pago"), QStringLiteral("S"));
    preVenda(407, 207, PreVendaOrcamento, {});
    struct Caso {
        const char *numero;
        QString mensagem; // its start; empty: no message
    };
    const std::vector<Caso> casos = {
        {"201", Pdv::ImportaNotaFiscal},
        {"202", Pdv::ImportaTransacaoInvalida},
        {"203", Pdv::ImportaTransacaoInvalida},
        {"204", Pdv::ImportaJaImportado},
        {"205", QStringLiteral("A pré-venda 205 está \"Cancelada\"")},
        {"206", QStringLiteral("A pré-venda 206 está \"Pago\"")},
        {"207", QStringLiteral("A pré-venda 207 não tem itens")},
        {"12a", QStringLiteral("Número de pré-venda inválido: \"12a\"")},
        {"1 OR 1=1", QStringLiteral("Número de pré-venda inválido")},
        {"99999999999", QStringLiteral("Número de pré-venda inválido")},
        {"999", Pdv::ImportaNaoEncontrado},
        {"", QString()},
        {"   ", QString()},
    };
    impressora(Pdv::ImpressoraBematech);
    Pdv::VendaPdv &v = abreVenda();
    const QString documentosAntes = documentosGravados();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.numero);
        const auto r = Pdv::importaPreVenda(v, QString::fromLatin1(c.numero));
        if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(r.ok());
            EXPECT_EQ(v.painel(), QStringLiteral("C A I X A    A B E R T O"));
        } else {
            ASSERT_FALSE(r.ok());
            EXPECT_TRUE(r.recusa().mensagem.startsWith(c.mensagem)) << r.recusa().mensagem.toStdString();
        }
        const Pdv::EstadoVenda &e = Pdv::estadoVenda();
        EXPECT_TRUE(e.OrigemVenda.isEmpty());
        EXPECT_TRUE(e.NumeroPreVenda.isEmpty());
        EXPECT_TRUE(e.CodOrcamentoPreVenda.isEmpty());
        EXPECT_EQ(e.CodClienteVenda, 0);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIOVENDA")).toInt(), 0);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIO")).toInt(), 0);
        EXPECT_FALSE(cupom() && cupom()->estagio == Ecf::Cupom::Estagio::Vendendo);
    }
    EXPECT_EQ(documentosGravados(), documentosAntes);

    // A sale under way is never mixed with a pre-sale.
    preVenda(321, 123, PreVendaOrcamento, TresLinhas);
    v.defineQuantidade(QStringLiteral("01"));
    ASSERT_TRUE(v.vende(Arroz).ok());
    const auto r = Pdv::importaPreVenda(v, QStringLiteral("123"));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.recusa().mensagem, Pdv::ImportaJaTemMovimento);
    EXPECT_EQ(cupom()->itens.size(), 1);
    EXPECT_TRUE(Pdv::estadoVenda().OrigemVenda.isEmpty());
}

// The document's codes go into the sale state as stored: an empty one
// (NULL) stays empty, a zero stays zero. A line whose product is gone is
// read with the product's texts empty.
TEST_F(ImportaPreVenda, TheCodesOfThePreSaleAreTakenAsStored)
{
    struct Caso {
        QVariant codigo;
        const char *texto;
    };
    const std::vector<Caso> casos = {{QVariant(QMetaType(QMetaType::Int)), ""}, {0, "0"}, {7, "7"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        limpa();
        impressora(9);
        preVenda(331, 131, PreVendaOrcamento, TresLinhas, 2.25);
        exec(QStringLiteral("UPDATE ORCAMENTO SET CODVENDEDOR = ?, CODVENDA = ?, CODCLIENTE = ? "
                            "WHERE CODORCAMENTO = 331"),
             {c.codigo, c.codigo, c.codigo});
        Pdv::VendaPdv &v = abreVenda();
        const auto r = Pdv::importaPreVenda(v, QStringLiteral("131"));
        ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString();
        const Pdv::EstadoVenda &e = Pdv::estadoVenda();
        const QString t = QString::fromLatin1(c.texto);
        EXPECT_EQ(e.CodVendedorTexto, t);
        EXPECT_EQ(e.VendedorCupom, t);
        EXPECT_EQ(e.CodPlanoTexto, t);
        EXPECT_EQ(e.CodClienteTexto, t);
        EXPECT_EQ(e.CodClienteCupom, t);
        EXPECT_EQ(e.CodClienteVenda, t.toInt());
        EXPECT_EQ(e.DocumentoCaixa, QString::number(PreVendaOrcamento));
        EXPECT_EQ(e.DescontoPreVenda, QStringLiteral("2.25"));
        EXPECT_TRUE(e.ObsVenda.contains(
            QStringLiteral("Cod.Vendedor: %1   Cod.Plano: %1  Cod.Cliente: %1   Situacao: Nao Pago").arg(t)))
            << e.ObsVenda.toStdString();
        EXPECT_EQ(linhasDaVenda().size(), 3);
        venda.reset();
    }

    preVenda(332, 132, PreVendaOrcamento, {{1, Arroz, "ARROZ", 1, 12.5}, {99, QString(), "SEM CADASTRO", 2, 3.0}});
    const QList<Venda::LinhaComProduto> linhas = Venda::linhasComProduto(db(), 332);
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_EQ(linhas[0].produto.codigo, std::optional<int>(1));
    EXPECT_EQ(linhas[0].linha.codBarras, Arroz);
    EXPECT_EQ(linhas[1].linha.produto, 99);
    EXPECT_EQ(linhas[1].linha.descricao, QStringLiteral("SEM CADASTRO"));
    EXPECT_DOUBLE_EQ(linhas[1].linha.quantidade, 2.0);
    EXPECT_DOUBLE_EQ(linhas[1].linha.precoUnitario, 3.0);
    EXPECT_EQ(linhas[1].produto.codigo, std::nullopt);
    EXPECT_TRUE(linhas[1].produto.unidade.isEmpty());
    EXPECT_TRUE(linhas[1].produto.aliquota.isEmpty());
}

// F11 asks the number; leaving the prompt empty imports nothing.
TEST_F(ImportaPreVenda, F11AsksTheNumber)
{
    impressora(Pdv::ImpressoraBematech);
    preVenda(321, 123, PreVendaOrcamento, TresLinhas);
    Pdv::VendaPdv &v = abreVenda();
    dialogs->answerText(QString());
    ASSERT_TRUE(Pdv::teclaF11(v).ok());
    EXPECT_FALSE(v.temLinhas());
    dialogs->answerText(QStringLiteral("123"));
    const auto r = Pdv::teclaF11(v);
    ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString();
    EXPECT_EQ(cupom()->itens.size(), 3);
    EXPECT_FALSE(dialogs->pendingAnswers());
}

// The item counter goes on after an import: an item typed after it is item
// 4 on the printer, and cancelling it cancels item 4, not the pre-sale's
// first line.
TEST_F(ImportaPreVenda, AnItemTypedAfterTheImportIsCancelledAsItself)
{
    impressora(Pdv::ImpressoraBematech);
    preVenda(321, 123, PreVendaOrcamento, TresLinhas);
    Pdv::VendaPdv &v = abreVenda();
    ASSERT_TRUE(Pdv::importaPreVenda(v, QStringLiteral("123")).ok());
    v.defineQuantidade(QStringLiteral("01"));
    ASSERT_TRUE(v.vende(Feijao).ok());
    EXPECT_EQ(v.contadorItens(), 4);
    const auto r = v.cancelaItem(4);
    ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString();
    ASSERT_EQ(cupom()->itens.size(), 4);
    EXPECT_FALSE(cupom()->itens[0].cancelado);
    EXPECT_TRUE(cupom()->itens[3].cancelado);
    EXPECT_EQ(scalar(QStringLiteral("SELECT SITUACAO_ITEM FROM AUXILIOVENDA WHERE NUMERO = 4")).toString(),
              QStringLiteral("C"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIOVENDA WHERE SITUACAO_ITEM = 'N'")).toInt(), 3);
    EXPECT_EQ(v.total(), Dinheiro::deCentavos(4260));
}

// A line the printer refuses is not kept and the import stops there, the
// lines before it on the open coupon; F12 then cancels coupon and pre-sale.
TEST_F(ImportaPreVenda, ALineThePrinterRefusesStopsTheImport)
{
    impressora(Pdv::ImpressoraBematech);
    preVenda(321, 123, PreVendaOrcamento, TresLinhas);
    Pdv::VendaPdv &v = abreVenda();
    // The printer's error: the cashier does not try again.
    dialogs->answerNo();
    v.naEtapa = [this](Pdv::EtapaItem etapa) {
        if (etapa == Pdv::EtapaItem::ItemImpresso)
            falhaNa(QStringLiteral("Bematech_FI_VendeItemDepartamento"));
    };
    const auto r = Pdv::importaPreVenda(v, QStringLiteral("123"));
    v.naEtapa = {};
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.recusa().mensagem.contains(QStringLiteral("parou no item \"FEIJAO DA PRE-VENDA\"")))
        << r.recusa().mensagem.toStdString();
    EXPECT_EQ(cupom()->itens.size(), 1);
    EXPECT_EQ(linhasDaVenda(), QStringList{QStringLiteral("1 ARROZ DA PRE-VENDA 2,000 12,50")});
    EXPECT_EQ(Pdv::estadoVenda().OrigemVenda, QStringLiteral("PREVENDA"));

    supervisor();
    const auto c = v.teclaF12();
    ASSERT_TRUE(c.ok()) << c.recusa().mensagem.toStdString();
    EXPECT_EQ(cupom()->estagio, Ecf::Cupom::Estagio::Cancelado);
    EXPECT_EQ(statusDe(321), QStringLiteral("Cancelada"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIOVENDA")).toInt(), 0);
}

// F12 on an imported pre-sale: the printer cancels the coupon first; a
// refused cancel leaves coupon and pre-sale as they were; a done one writes
// the pre-sale cancelled (the till's transaction, its number kept) and drops
// the sale, stock untouched. F4 refuses it. A cashier's cancel, after the
// supervisor's password, says on the panel that the coupon is being
// cancelled and then that it was; a supervisor's says nothing.
TEST_F(ImportaPreVenda, F12CancelsCouponAndPreSaleOnlyWhenThePrinterCancelled)
{
    struct Caso {
        int tipo;
        bool comSenha;
    };
    for (const Caso &c : {Caso{Pdv::ImpressoraBematech, true}, Caso{Pdv::ImpressoraDaruma, false},
                          Caso{Pdv::ImpressoraElgin, true}, Caso{9, false}}) {
        const int tipo = c.tipo;
        SCOPED_TRACE(tipo);
        limpa();
        supervisor();
        impressora(tipo);
        preVenda(321, 123, PreVendaOrcamento, TresLinhas);
        Pdv::VendaPdv &v = abreVenda();
        ASSERT_TRUE(Pdv::importaPreVenda(v, QStringLiteral("123")).ok());

        const auto f4 = v.teclaF4();
        ASSERT_FALSE(f4.ok());
        EXPECT_TRUE(f4.recusa().mensagem.startsWith(QStringLiteral("Depois de Importado")));

        if (tipo == Pdv::ImpressoraBematech) {
            falhaNa(QStringLiteral("Bematech_FI_CancelaCupom"));
            dialogs->answerNo();
            const auto recusado = v.teclaF12();
            EXPECT_FALSE(dialogs->pendingAnswers());
            ASSERT_FALSE(recusado.ok());
            EXPECT_EQ(cupom()->estagio, Ecf::Cupom::Estagio::Vendendo);
            EXPECT_EQ(statusDe(321), QStringLiteral("Nao Pago"));
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIOVENDA")).toInt(), 3);
            EXPECT_EQ(Pdv::estadoVenda().OrigemVenda, QStringLiteral("PREVENDA"));
        }

        if (c.comSenha) {
            exec(QStringLiteral("UPDATE USUARIO SET TIPO = NULL WHERE CODUSUARIO = 4"));
            parametros({{QStringLiteral("SENHADESC"), PasswordHash::make(QStringLiteral("segredo"))}});
            dialogs->answerText(QStringLiteral("segredo"));
        }
        QStringList paineis;
        v.aoMudar = [&] {
            if (paineis.isEmpty() || paineis.back() != v.painel())
                paineis << v.painel();
        };
        const auto r = v.teclaF12();
        v.aoMudar = {};
        ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString();
        EXPECT_FALSE(dialogs->pendingAnswers());
        EXPECT_EQ(paineis.contains(QStringLiteral("CANCELANDO CUPOM FISCAL !!! ")), c.comSenha) << paineis.join(" | ").toStdString();
        if (c.comSenha) {
            EXPECT_EQ(v.painel(), QStringLiteral("CUPOM FISCAL CANCELADO !!! "));
        }
        if (tipo != 9) {
            EXPECT_EQ(cupom()->estagio, Ecf::Cupom::Estagio::Cancelado);
        }
        QSqlQuery q(db());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT STATUS, CODDOCUMENTO, PAF_DOC_PV, COD_USUARIO FROM ORCAMENTO "
                                          "WHERE CODORCAMENTO = 321")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("Cancelada"));
        EXPECT_EQ(q.value(1).toInt(), 12);
        EXPECT_EQ(q.value(2).toInt(), 123);
        EXPECT_EQ(q.value(3).toInt(), 4);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ITENS WHERE COD_ITE_OR = 321")).toInt(), 3);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIOVENDA")).toInt(), 0);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIO")).toInt(), 0);
        EXPECT_DOUBLE_EQ(estoque(1), 100.0);
        EXPECT_TRUE(Pdv::estadoVenda().OrigemVenda.isEmpty());
        // Not importable again.
        EXPECT_FALSE(Pdv::importaPreVenda(v, QStringLiteral("123")).ok());
        venda.reset();
    }
}

// A sale's client ends with the sale, however it ends: after a pre-sale of
// client 5 imported and cancelled with F12, imported and paid, or a typed
// sale of client 5 (F6) cancelled with F4, the next typed sale has no
// client: its coupon carries no CPF, F2 proposes none, and its F4 writes the
// cancelled coupon without one.
TEST_F(ImportaPreVenda, TheClientOfASaleThatEndedIsNotTheNextSales)
{
    enum class Fim { F12, Pago, F4 };
    struct Caso {
        int tipo;
        Fim fim;
    };
    for (const Caso &c : {Caso{Pdv::ImpressoraBematech, Fim::F12}, Caso{Pdv::ImpressoraDaruma, Fim::Pago},
                          Caso{Pdv::ImpressoraElgin, Fim::F4}}) {
        SCOPED_TRACE(testing::Message() << c.tipo << " " << int(c.fim));
        limpa();
        supervisor();
        impressora(c.tipo);
        preVenda(321, 123, PreVendaOrcamento, TresLinhas, 0, 5);
        Pdv::VendaPdv &v = abreVenda();
        switch (c.fim) {
        case Fim::F12:
            ASSERT_TRUE(Pdv::importaPreVenda(v, QStringLiteral("123")).ok());
            ASSERT_TRUE(v.teclaF12().ok()) << dialogs->texts().join(" | ").toStdString();
            break;
        case Fim::Pago: {
            ASSERT_TRUE(Pdv::importaPreVenda(v, QStringLiteral("123")).ok());
            Pdv::PagamentoVenda p = pagamento(Pdv::Finalizadora::Dinheiro, 4260, 4260);
            p.codCliente = 5;
            ASSERT_TRUE(Pdv::fechaVendaPdv(v, p).ok()) << dialogs->texts().join(" | ").toStdString();
            break;
        }
        case Fim::F4:
            ASSERT_TRUE(Pdv::defineClienteVenda(v, db(), 5).ok());
            ASSERT_TRUE(v.vende(Arroz).ok()) << dialogs->texts().join(" | ").toStdString();
            ASSERT_EQ(scalar(QStringLiteral("SELECT COD_CLIENTE FROM AUXILIO")).toInt(), 5);
            ASSERT_TRUE(v.teclaF4().ok()) << dialogs->texts().join(" | ").toStdString();
            break;
        }
        exec(QStringLiteral("DELETE FROM ORCAMENTO WHERE CODORCAMENTO > 0"));

        // The next sale: one typed item.
        ASSERT_TRUE(v.vende(Feijao).ok()) << dialogs->texts().join(" | ").toStdString();
        EXPECT_EQ(scalar(QStringLiteral("SELECT COD_CLIENTE FROM AUXILIO")).toInt(), 0);
        ASSERT_TRUE(cupom());
        EXPECT_EQ(cupom()->documento, QString());
        {
            Pdv::PagamentoPainelPdv painel(v, db(), paramDb());
            ASSERT_TRUE(painel.abre().ok());
            EXPECT_EQ(painel.cliente(), 0);
            painel.volta();
        }
        ASSERT_TRUE(v.teclaF4().ok()) << dialogs->texts().join(" | ").toStdString();
        QSqlQuery q(db());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT CODCLIENTE, NUM_DOC FROM ORCAMENTO WHERE CODORCAMENTO > 0 AND "
                                          "STATUS = 'Cancelada'")));
        ASSERT_TRUE(q.next()) << "the cancelled coupon was not recorded";
        EXPECT_EQ(q.value(0).toInt(), 0);
        EXPECT_EQ(q.value(1).toString().trimmed().toInt(), cupom()->coo);
        EXPECT_FALSE(q.next());
        venda.reset();
    }
}

// Dataregis's driver has no coupon cancel: F12 refuses, leaving the coupon
// and the pre-sale open.
TEST_F(ImportaPreVenda, F12OnDataregisLeavesCouponAndPreSaleOpen)
{
    supervisor();
    impressora(Pdv::ImpressoraDataregis);
    preVenda(321, 123, PreVendaOrcamento, TresLinhas);
    Pdv::VendaPdv &v = abreVenda();
    ASSERT_TRUE(Pdv::importaPreVenda(v, QStringLiteral("123")).ok());
    const auto r = v.teclaF12();
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.recusa().mensagem.contains(QStringLiteral("Dataregis")));
    EXPECT_EQ(statusDe(321), QStringLiteral("Nao Pago"));
    EXPECT_EQ(cupom()->estagio, Ecf::Cupom::Estagio::Vendendo);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIOVENDA")).toInt(), 3);
    EXPECT_EQ(Pdv::estadoVenda().OrigemVenda, QStringLiteral("PREVENDA"));
}

// A stop after F12's cancel on the printer and before its recording: at the
// restart the pre-sale is written cancelled with its coupon, as F12 writes
// it, the sale in progress goes, and the till sells on.
TEST_F(ImportaPreVenda, APreSaleWhoseCouponWasCancelledBeforeAStopIsWrittenCancelled)
{
    for (const int tipo : {Pdv::ImpressoraBematech, Pdv::ImpressoraDaruma, Pdv::ImpressoraSweda, Pdv::ImpressoraElgin}) {
        SCOPED_TRACE(tipo);
        limpa();
        supervisor();
        impressora(tipo);
        preVenda(321, 123, PreVendaOrcamento, TresLinhas);
        ASSERT_TRUE(Pdv::importaPreVenda(abreVenda(), QStringLiteral("123")).ok())
            << dialogs->texts().join(" | ").toStdString();
        ASSERT_TRUE(cupom());
        const int coo = cupom()->coo;
        // The printer cancels; the till stops before writing anything.
        ASSERT_EQ(Pdv::impressoraCaixa().emulador()->cancelaCupom(), Ecf::Falha::Nenhuma);
        venda.reset();
        Pdv::estadoVenda() = Pdv::EstadoVenda();

        Pdv::VendaPdv &v = abreVenda();
        EXPECT_EQ(scalar(QStringLiteral("SELECT STATUS || QUITADO || PAF_DOC_PV FROM ORCAMENTO WHERE CODORCAMENTO = 321"))
                      .toString(),
                  QStringLiteral("CanceladaC123"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT NUM_DOC FROM ORCAMENTO WHERE CODORCAMENTO = 321")).toString().trimmed().toInt(),
                  coo);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIO")).toInt(), 0);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIOVENDA")).toInt(), 0);
        ASSERT_TRUE(v.vende(Feijao).ok()) << dialogs->texts().join(" | ").toStdString();
        EXPECT_EQ(cupom()->coo, coo + 1);
        venda.reset();
    }
}

// An import stopped after its coupon opened and before the coupon's first
// item (the printer refused the item, then the till started again): the
// restart takes the coupon back without lines, the same pre-sale imported
// on it sells its lines there, and the sale is recorded with that coupon's
// number (COO), cancelled with F12 or paid.
TEST_F(ImportaPreVenda, APreSaleImportedOnACouponTakenBackIsRecordedWithThatCoupon)
{
    for (const bool f12 : {true, false}) {
        SCOPED_TRACE(f12 ? "F12" : "paid");
        limpa();
        supervisor();
        impressora(Pdv::ImpressoraBematech);
        preVenda(321, 123, PreVendaOrcamento, TresLinhas);
        falhaNa(QStringLiteral("Bematech_FI_VendeItemDepartamento"));
        dialogs->answerNo();
        ASSERT_FALSE(Pdv::importaPreVenda(abreVenda(), QStringLiteral("123")).ok());
        ASSERT_TRUE(cupom());
        ASSERT_TRUE(cupom()->itens.isEmpty());
        const int coo = cupom()->coo;
        venda.reset();
        Pdv::estadoVenda() = Pdv::EstadoVenda();

        Pdv::VendaPdv &v = abreVenda();
        ASSERT_TRUE(v.cupomAberto());
        const auto r = Pdv::importaPreVenda(v, QStringLiteral("123"));
        ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString();
        ASSERT_EQ(cupom()->coo, coo);
        ASSERT_EQ(cupom()->itens.size(), 3);
        if (f12) {
            ASSERT_TRUE(v.teclaF12().ok()) << dialogs->texts().join(" | ").toStdString();
        } else {
            const auto pago = Pdv::fechaVendaPdv(v, pagamento(Pdv::Finalizadora::Dinheiro, 4260, 5000));
            ASSERT_TRUE(pago.ok()) << pago.recusa().mensagem.toStdString();
        }
        EXPECT_EQ(scalar(QStringLiteral("SELECT NUM_DOC FROM ORCAMENTO WHERE PAF_DOC_PV = 123 AND STATUS = ?"),
                         {f12 ? QStringLiteral("Cancelada") : QStringLiteral("Pago")})
                      .toString()
                      .trimmed()
                      .toInt(),
                  coo);
        venda.reset();
    }
}

// Started by the restart test only: imports pre-sale 123 and waits to be
// killed when its third line is stored and not yet printed.
TEST(ImportaPreVendaFilho, ImportsAndWaitsToBeKilled)
{
    const QString pasta = qEnvironmentVariable("VENDRAL_IMPORTA_FILHO");
    if (pasta.isEmpty())
        GTEST_SKIP() << "started by the restart test only";
    ScriptedDialogs::install();
    Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    Clock::setPauseFactor(0);
    Ecf::Relogio::usaCorrido([] { return qint64(0); });
    Config::setProgramFolder(pasta);
    sessao().EditCoEmpresa = QStringLiteral("1");
    DM = new TDM;
    QString erro;
    ASSERT_TRUE(DM->conectaParametro(&erro)) << erro.toStdString();
    ASSERT_TRUE(DM->conectaPrincipal(Config::databaseName(), &erro)) << erro.toStdString();
    ASSERT_TRUE(Pdv::impressoraCaixa().abre(Pdv::ImpressoraBematech, pasta + QStringLiteral("/ECF"), &erro))
        << erro.toStdString();
    Pdv::ImpressorasVenda imp = Pdv::impressorasDoCaixa();
    imp.delay = nullptr;
    Pdv::VendaPdv v(imp, DM->IBDatabase1(), DM->IBDatabaseParametro());
    v.inicia();
    int pendentes = 0;
    v.naEtapa = [&](Pdv::EtapaItem etapa) {
        if (etapa == Pdv::EtapaItem::LinhaPendente && ++pendentes == 3) {
            std::cout << "pronto" << std::endl;
            for (;;)
                QThread::sleep(1);
        }
    };
    Pdv::importaPreVenda(v, QStringLiteral("123"));
    FAIL() << "the import ended without reaching its third line";
}

// Killed (kill -9) in the middle of an import: the next start takes the
// coupon back with the lines the printer holds and the pre-sale as their
// origin (the line not yet printed dropped) and says the import was cut
// short; F11 with the same number sells the rest, and paid, the sale records
// the pre-sale number and removes it.
TEST_F(ImportaPreVenda, AKillMidImportIsTakenBackWithItsOrigin)
{
    impressora(Pdv::ImpressoraBematech);
    preVenda(321, 123, PreVendaOrcamento, TresLinhas, 1.0, 5);
    ASSERT_NO_FATAL_FAILURE(FilhoPdv::mataQuandoPronto(QStringLiteral("ImportaPreVendaFilho.ImportsAndWaitsToBeKilled"),
                                                       {{QStringLiteral("VENDRAL_IMPORTA_FILHO"), folder()}},
                                                       FilhoPdv::impressora(Pdv::ImpressoraBematech, pastaEcf())));
    dialogs->clear();
    Pdv::estadoVenda() = Pdv::EstadoVenda();

    Pdv::VendaPdv &v = abreVenda();
    ASSERT_TRUE(v.recuperou());
    EXPECT_TRUE(dialogs->texts().contains(QStringLiteral("Existe Cupom Aberto")));
    ASSERT_EQ(cupom()->itens.size(), 2);
    EXPECT_EQ(linhasDaVenda(), (QStringList{QStringLiteral("1 ARROZ DA PRE-VENDA 2,000 12,50"),
                                             QStringLiteral("2 FEIJAO DA PRE-VENDA 1,000 8,00")}));
    EXPECT_EQ(origemDaVenda(), QStringLiteral("PREVENDA 123 321"));
    const Pdv::EstadoVenda &e = Pdv::estadoVenda();
    EXPECT_EQ(e.OrigemVenda, QStringLiteral("PREVENDA"));
    EXPECT_EQ(e.NumeroPreVenda, QStringLiteral("123"));
    EXPECT_EQ(e.CodOrcamentoPreVenda, QStringLiteral("321"));
    EXPECT_EQ(e.CodClienteVenda, 5);
    EXPECT_EQ(e.DescontoPreVenda, QStringLiteral("1"));
    EXPECT_EQ(v.total(), Dinheiro::deCentavos(3300));
    EXPECT_TRUE(dialogs->texts().join(QLatin1Char('|')).contains(QStringLiteral("foi interrompida")));

    // Another number is refused; the same one sells the line that is missing.
    preVenda(322, 124, PreVendaOrcamento, TresLinhas);
    EXPECT_EQ(Pdv::importaPreVenda(v, QStringLiteral("124")).recusa().mensagem, Pdv::ImportaJaTemMovimento);
    const auto r = Pdv::importaPreVenda(v, QStringLiteral("123"));
    ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString();
    ASSERT_EQ(cupom()->itens.size(), 3);
    EXPECT_EQ(v.total(), Dinheiro::deCentavos(4260));
    EXPECT_FALSE(Pdv::importaPreVenda(v, QStringLiteral("123")).ok());
    EXPECT_EQ(cupom()->itens.size(), 3);

    const auto pago = Pdv::fechaVendaPdv(v, pagamento(Pdv::Finalizadora::Dinheiro, 4260, 5000, 100));
    ASSERT_TRUE(pago.ok()) << pago.recusa().mensagem.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO WHERE CODORCAMENTO = 321")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO WHERE PAF_DOC_PV = 123")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ITENS WHERE COD_ITE_OR <> 322")).toInt(), 3);
    EXPECT_DOUBLE_EQ(estoque(1), 98.0);
    EXPECT_DOUBLE_EQ(estoque(3), 98.5);
}
