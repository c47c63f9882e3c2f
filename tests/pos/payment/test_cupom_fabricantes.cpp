// The coupon and the paid sale agree to the cent on each vendor's printer:
// weighed items valued as each printer values them, a discount on the
// subtotal, each product under its own tax totalizer, and the coupon's
// counters (COO, CCF, the printer's number) on the document, its items and
// its cash rows. Each sale goes as the cashier makes it: the items typed
// (or a pre-sale imported), F2, the plan, the discount, the amount, the
// conclude.
#include "PrevendaTeste.h"
#include "TefTeste.h"

#include "pos/payment/logic/FechamentoCupomPdv.h"
#include "pos/payment/logic/PagamentoPainelPdv.h"
#include "pos/presale/logic/ImportaPreVendaPdv.h"
#include "support/ScriptedDialogs.h"
#include "support/Ui.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSqlQuery>
#include <cmath>

namespace {

using VendaTeste::Arroz;
using VendaTeste::Feijao;
using VendaTeste::Oleo;

// Weighed products, sold by the kilo.
const QString Queijo = QStringLiteral("2000000000017");   // 23,90
const QString Presunto = QStringLiteral("2000000000024"); // 31,47

constexpr int PlanoVista = 1, PlanoDoCartao = 2, PlanoDoCheque = 3;

struct MarcaEcf {
    const char *nome;
    int tipo;
};
const std::vector<MarcaEcf> MarcasEcf{
    {"Dataregis", Pdv::ImpressoraDataregis}, {"Bematech", Pdv::ImpressoraBematech}, {"Daruma", Pdv::ImpressoraDaruma},
    {"Sweda", Pdv::ImpressoraSweda},         {"Elgin", Pdv::ImpressoraElgin},
};

Dinheiro centavosCupom(qint64 centavos)
{
    return Dinheiro::deCentavos(centavos);
}

// How the cashier pays: the plan, an optional discount (a percentage or an
// amount typed in the discount panel) and the amount typed in the amount
// field (tendered for cash, the down payment otherwise).
struct Pagar {
    int plano;
    QString percentual;
    QString descontoValor;
    QString recebido;
};

class CupomFabricantes : public PrevendaTeste::Base {
protected:
    void SetUp() override
    {
        PrevendaTeste::Base::SetUp();
        // The printer's number comes from the printer: the fiscal menu kept none.
        parametros({{QStringLiteral("R1_NUM_CAIXA"), QString()},
                    {QStringLiteral("INDICE"), QStringLiteral("12")},
                    {QStringLiteral("PGT_DINHEIRO"), QStringLiteral("01")},
                    {QStringLiteral("PGT_CARTAO"), QStringLiteral("02")},
                    {QStringLiteral("PGT_CHEQUE"), QStringLiteral("03")},
                    {QStringLiteral("PGT_PRAZO"), QStringLiteral("04")},
                    {QStringLiteral("ACEITADESC"), QStringLiteral("SIM")},
                    {QStringLiteral("VALORDESCONTO"), 10}});
        exec(QStringLiteral("UPDATE USUARIO SET TIPO = 'A'"));
        exec(QStringLiteral("DELETE FROM TIPOVENDA"));
        plano(PlanoVista, "1-A VISTA", 1);
        plano(PlanoDoCartao, "2-CARTAO", 2);
        plano(PlanoDoCheque, "3-CHEQUE", 3);
        produtoKg(4, Queijo, QStringLiteral("QUEIJO PRATO KG"), 23.90, QStringLiteral("01"));
        produtoKg(5, Presunto, QStringLiteral("PRESUNTO COZIDO KG"), 31.47, QStringLiteral("01"));
        pastasTef = std::make_unique<TefTeste::Troca>(folder());
        sim = pastasTef->sim.get();
        Tef::pausaTef() = [this](int) { sim->processa(); };
        Pdv::telasCartao().aviso = [](const QString &, int) {};
    }
    void TearDown() override
    {
        painel.reset();
        pastasTef.reset();
        PrevendaTeste::Base::TearDown();
    }

    void plano(int numero, const char *descricao, int finalizadora)
    {
        TestDb::insereLinha(QStringLiteral("TIPOVENDA"), {{QStringLiteral("NUMERO"), numero},
                                                          {QStringLiteral("DESCRICAO"), QString::fromLatin1(descricao)},
                                                          {QStringLiteral("ENVIA_CAIXA"), QStringLiteral("S")},
                                                          {QStringLiteral("FATOR"), 1.0},
                                                          {QStringLiteral("COD_FINALIZADORA"), finalizadora},
                                                          {QStringLiteral("COD_ESPECIFICACAO"), 1},
                                                          {QStringLiteral("PLANO_PARCELA"), 1},
                                                          {QStringLiteral("DIA_VENCIMENTO1"), 0},
                                                          {QStringLiteral("PLANO_DUPLICATA"), QStringLiteral("N")}});
    }
    void produtoKg(int codigo, const QString &barras, const QString &descricao, double preco, const QString &situacao)
    {
        produto(codigo, barras, descricao, preco, situacao);
        exec(QStringLiteral("UPDATE PRODUTOS SET UNIDADE = 'KG' WHERE CODPRODUTO = ?"), {codigo});
        TestDb::insereLinha(QStringLiteral("ESTOQUE"), {{QStringLiteral("EST_CODIGO_PRO"), codigo},
                                                        {QStringLiteral("EST_CODIGO"), codigo},
                                                        {QStringLiteral("EST_CODFILIAL"), 1},
                                                        {QStringLiteral("EST_QUANTIDADE"), 100.0}});
    }

    // `quantidade` of `barras` typed at the till ("0,333*" then the code).
    void vende(Pdv::VendaPdv &v, const QString &barras, const QString &quantidade)
    {
        v.defineQuantidade(quantidade);
        const auto r = v.vende(barras);
        ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString() << " | " << dialogs->texts().join(" | ").toStdString();
    }

    // F2 and the payment panel as the cashier goes through it; the payment
    // the conclude hands to the close.
    Pdv::PagamentoVenda paga(Pdv::VendaPdv &v, const Pagar &p)
    {
        painel = std::make_unique<Pdv::PagamentoPainelPdv>(v, db(), paramDb());
        painel->escolheBandeira = [] { return std::optional<Pdv::BandeiraCartao>(Pdv::BandeiraCartao{1, 1, {}}); };
        const Resultado<> aberto = painel->abre();
        EXPECT_TRUE(aberto.ok()) << (aberto.ok() ? "" : aberto.recusa().mensagem.toStdString());
        const auto foco = painel->escolhePlano(p.plano);
        EXPECT_TRUE(foco.ok());
        // The discount panel: the percentage, then the amount field (which
        // shows the percentage's amount, or takes one typed).
        EXPECT_TRUE(painel->descontoPercentual(p.percentual).ok());
        EXPECT_TRUE(painel->descontoValor(p.descontoValor.isNull() ? painel->textoDescontoValor() : p.descontoValor).ok());
        painel->aplicaDesconto();
        EXPECT_TRUE(painel->defineRecebido(p.recebido).ok());
        EXPECT_TRUE(painel->entraTroco().ok());
        painel->saiTroco();
        const auto pagamento = painel->conclui();
        EXPECT_TRUE(pagamento.ok()) << (pagamento.ok() ? "" : pagamento.recusa().mensagem.toStdString());
        return pagamento.ok() ? *pagamento : Pdv::PagamentoVenda();
    }
    // The conclude: the close of the coupon and the recording.
    void conclui(Pdv::VendaPdv &v, const Pagar &p)
    {
        const Pdv::PagamentoVenda pagamento = paga(v, p);
        const auto r = Pdv::fechaVendaPdv(v, pagamento);
        ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString() << " | " << dialogs->texts().join(" | ").toStdString();
    }

    Ecf::EmuladorEcf &ecf() { return *Pdv::impressoraCaixa().emulador(); }
    int ultimoDocumento()
    {
        return scalar(QStringLiteral("SELECT MAX(CODORCAMENTO) FROM ORCAMENTO WHERE STATUS = 'Pago'")).toInt();
    }
    Dinheiro soma(const QString &sql, const QVariantList &valores)
    {
        return Dinheiro::doBanco(scalar(sql, valores));
    }

    // The printer's last coupon against the sale recorded for it: the
    // coupon's total is the document's, the payments less the change on
    // paper and in the document, the cash rows, the items; the roll shows it.
    void confereCupom(Dinheiro total, Dinheiro desconto = Dinheiro())
    {
        ASSERT_TRUE(ecf().estado().cupom);
        const Ecf::Cupom c = *ecf().estado().cupom;
        ASSERT_EQ(c.estagio, Ecf::Cupom::Estagio::Fechado) << ecf().bobina().join('\n').toStdString();
        EXPECT_EQ(c.total(), total);
        EXPECT_EQ(c.desconto, desconto);
        EXPECT_EQ(c.pago() - c.troco(), total);
        const int doc = ultimoDocumento();
        QSqlQuery q(db());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT VALORINICIAL, DESCONTO, VALORTOTAL, VAL_PAGO, VAL_TROCO, TIPOVENDA "
                                          "FROM ORCAMENTO WHERE CODORCAMENTO = %1")
                               .arg(doc)));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(Dinheiro::doBanco(q.value(0)), c.subtotal());
        EXPECT_EQ(Dinheiro::doBanco(q.value(1)), desconto);
        EXPECT_EQ(Dinheiro::doBanco(q.value(2)), total);
        if (q.value(5).toString() == QLatin1String("1-Dinheiro")) {
            EXPECT_EQ(Dinheiro::doBanco(q.value(3)) - Dinheiro::doBanco(q.value(4)), total);
        }
        EXPECT_EQ(soma(QStringLiteral("SELECT SUM(CCREDITO) FROM CAIXA WHERE CODDOCUMENTO = ?"), {doc}), total);
        EXPECT_EQ(soma(QStringLiteral("SELECT SUM(TOTAL_ITEM) FROM ITENS WHERE COD_ITE_OR = ?"), {doc}), c.subtotal());
        // Each stored line is the printer's item: its value and the
        // quantity the printer sold (0,33 kg on a Sweda for 0,333 typed).
        QSqlQuery i(db());
        ASSERT_TRUE(i.exec(QStringLiteral("SELECT TOTAL_ITEM, QUANTIDADE FROM ITENS WHERE COD_ITE_OR = %1 ORDER BY COD_ID")
                               .arg(doc)));
        for (const Ecf::Item &item : c.itens) {
            ASSERT_TRUE(i.next());
            EXPECT_EQ(Dinheiro::doBanco(i.value(0)), item.total) << item.descricao.toStdString();
            EXPECT_EQ(std::llround(i.value(1).toDouble() * 1000), item.quantidadeMilesimos) << item.descricao.toStdString();
        }
        const QStringList papel = ecf().bobina();
        EXPECT_FALSE(papel.filter(QRegularExpression(QStringLiteral("^TOTAL R\\$ +") + QRegularExpression::escape(total.texto()) + QStringLiteral("$"))).isEmpty())
            << papel.mid(std::max<qsizetype>(0, papel.size() - 30)).join('\n').toStdString();
    }

    // The paper of a coupon as the cashier sees it, to a picture when the
    // run asks for pictures (VENDRAL_SHOTS).
    void salvaPapel(const QStringList &linhas, const QString &nome)
    {
        const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
        if (pasta.isEmpty())
            return;
        QPlainTextEdit papel;
        papel.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        papel.setPlainText(linhas.join(QLatin1Char('\n')));
        papel.resize(1024, 768);
        papel.show();
        QApplication::processEvents();
        EXPECT_TRUE(Ui::grab(&papel, QDir(pasta).filePath(nome)));
    }

    std::unique_ptr<Pdv::PagamentoPainelPdv> painel;
    std::unique_ptr<TefTeste::Troca> pastasTef;
    TefSim::Simulador *sim = nullptr;
};

} // namespace

// Weighed items: each printer values an item as quantity x price to the
// cent (a Sweda with the quantity to two decimals), so three times 0,333 kg
// at 8,00 is 7,98 on the paper (7,92 on a Sweda), never the 7,99 of the
// lines added first and rounded once. Whatever the tender, the sale is the
// coupon: its total, payments less change, cash rows and items.
TEST_F(CupomFabricantes, WeighedItemsCostWhatTheCouponCharges)
{
    struct Venda {
        const char *nome;
        QList<std::pair<QString, QString>> itens; // code, quantity
        qint64 total, totalSweda;
    };
    const std::vector<Venda> vendas = {
        {"three times 0,333 kg at 8,00",
         {{Feijao, QStringLiteral("0,333")}, {Feijao, QStringLiteral("0,333")}, {Feijao, QStringLiteral("0,333")}},
         798, 792},
        // 2,9875 + 31,62735 + 33,4375: 2,99 + 31,63 + 33,44; on a Sweda
        // 0,13 x 23,90 + 1,01 x 31,47 + 2,68 x 12,50: 3,11 + 31,78 + 33,50.
        {"0,125, 1,005 and 2,675 kg",
         {{Queijo, QStringLiteral("0,125")}, {Presunto, QStringLiteral("1,005")}, {Arroz, QStringLiteral("2,675")}},
         6806, 6839},
    };
    const std::vector<std::pair<const char *, Pagar>> pagamentos = {
        {"cash", Pagar{PlanoVista, QStringLiteral("0"), QString(), QStringLiteral("100,00")}},
        {"cheque", Pagar{PlanoDoCheque, QStringLiteral("0"), QString(), QStringLiteral("0")}},
        {"card", Pagar{PlanoDoCartao, QStringLiteral("0"), QString(), QStringLiteral("0")}},
    };
    for (const MarcaEcf &f : MarcasEcf) {
        limpa();
        impressora(f.tipo);
        for (const Venda &s : vendas)
            for (const auto &[tender, pagar] : pagamentos) {
                SCOPED_TRACE(testing::Message() << f.nome << ", " << s.nome << ", " << tender);
                Pdv::VendaPdv &v = abreVenda();
                for (const auto &[codigo, quantidade] : s.itens)
                    ASSERT_NO_FATAL_FAILURE(vende(v, codigo, quantidade));
                const Dinheiro total = centavosCupom(f.tipo == Pdv::ImpressoraSweda ? s.totalSweda : s.total);
                // The running total the cashier sees is the coupon's.
                EXPECT_EQ(v.total(), total);
                ASSERT_NO_FATAL_FAILURE(conclui(v, pagar));
                ASSERT_NO_FATAL_FAILURE(confereCupom(total));
                venda.reset();
            }
    }
}

// A discount on the subtotal, by percentage or by amount, goes to every
// printer before the payments: the paper shows the total after it, the
// printer takes the amount paid and closes, and the sale recorded is that
// total (5 % of 43,90 is 2,20: 41,70).
TEST_F(CupomFabricantes, ADiscountClosesTheCouponOnEveryPrinter)
{
    struct Caso {
        const char *nome;
        Pagar pagar;
        qint64 desconto;
    };
    const std::vector<Caso> casos = {
        {"5 % in cash", Pagar{PlanoVista, QStringLiteral("5"), QString(), QStringLiteral("50,00")}, 220},
        {"3,00 by cheque with 10,00 down", Pagar{PlanoDoCheque, QString(), QStringLiteral("3,00"), QStringLiteral("10,00")},
         300},
        {"4 % by card", Pagar{PlanoDoCartao, QStringLiteral("4"), QString(), QStringLiteral("0")}, 176},
    };
    for (const MarcaEcf &f : MarcasEcf) {
        limpa();
        impressora(f.tipo);
        for (const Caso &c : casos) {
            SCOPED_TRACE(testing::Message() << f.nome << ", " << c.nome);
            Pdv::VendaPdv &v = abreVenda();
            ASSERT_NO_FATAL_FAILURE(vende(v, Arroz, QStringLiteral("3")));
            ASSERT_NO_FATAL_FAILURE(vende(v, Oleo, QStringLiteral("1")));
            dialogs->clear();
            const qsizetype papelAntes = ecf().bobina().size();
            ASSERT_NO_FATAL_FAILURE(conclui(v, c.pagar));
            EXPECT_FALSE(dialogs->texts().contains(QStringLiteral("Erro no envio do comando")));
            if (&c == &casos.front())
                salvaPapel(ecf().bobina().mid(papelAntes - 40),
                           QStringLiteral("cupom_desconto_%1.png").arg(QString::fromLatin1(f.nome).toLower()));
            ASSERT_NO_FATAL_FAILURE(confereCupom(centavosCupom(4390 - c.desconto), centavosCupom(c.desconto)));
            EXPECT_EQ(ecf().estado().cupom->subtotal(), centavosCupom(4390));
            venda.reset();
        }
        // The day's discounts on the printer are the documents'.
        EXPECT_EQ(ecf().estado().totaisDia.value(QStringLiteral("DESC")),
                  soma(QStringLiteral("SELECT SUM(DESCONTO) FROM ORCAMENTO WHERE STATUS = ?"), {QStringLiteral("Pago")}));
    }
}

// Each product is sold under its own tax situation on every printer, Sweda
// included: the items land under their own totalizers, and so does the Z.
TEST_F(CupomFabricantes, EachProductGoesUnderItsOwnTotalizer)
{
    struct Produto {
        int codigo;
        const char *barras, *situacao, *totalizador;
        double preco;
    };
    const std::vector<Produto> produtos = {
        {11, "3000000000011", "T17", "T1700", 10.00}, {12, "3000000000028", "T12", "T1200", 20.00},
        {13, "3000000000035", "T25", "T2500", 30.00}, {14, "3000000000042", "FF", "F", 40.00},
        {15, "3000000000059", "NN", "N", 50.00},      {16, "3000000000066", "II", "I", 60.00},
        {17, "3000000000073", "03", "T2700", 70.00},
    };
    for (const Produto &p : produtos)
        produtoKg(p.codigo, QString::fromLatin1(p.barras), QStringLiteral("PRODUTO %1").arg(QLatin1String(p.situacao)),
                  p.preco, QString::fromLatin1(p.situacao));
    for (const MarcaEcf &f : MarcasEcf) {
        SCOPED_TRACE(f.nome);
        limpa();
        impressora(f.tipo);
        Pdv::VendaPdv &v = abreVenda();
        for (const Produto &p : produtos)
            ASSERT_NO_FATAL_FAILURE(vende(v, QString::fromLatin1(p.barras), QStringLiteral("1")));
        ASSERT_NO_FATAL_FAILURE(conclui(v, Pagar{PlanoVista, QStringLiteral("0"), QString(), QStringLiteral("300,00")}));
        ASSERT_NO_FATAL_FAILURE(confereCupom(centavosCupom(28000)));
        venda.reset();
        const Ecf::Cupom c = *ecf().estado().cupom;
        ASSERT_EQ(c.itens.size(), qsizetype(produtos.size()));
        for (qsizetype i = 0; i < c.itens.size(); ++i)
            EXPECT_EQ(c.itens[i].totalizador, QString::fromLatin1(produtos[size_t(i)].totalizador))
                << produtos[size_t(i)].situacao;
        ASSERT_EQ(ecf().reducaoZ(), Ecf::Falha::Nenhuma);
        const Ecf::Reducao &z = ecf().estado().memoriaFiscal.last();
        for (const Produto &p : produtos)
            EXPECT_EQ(z.totais.value(QString::fromLatin1(p.totalizador)), *Dinheiro::deReais(p.preco, Dinheiro::Arredonda::MeioParaLonge))
                << p.situacao;
        EXPECT_EQ(z.vendaBruta, centavosCupom(28000));
    }
}

// A product whose situation the Sweda printer has no rate for is refused
// with its name, and nothing of it is sold: no line, no item on the
// printer, no coupon opened for it.
TEST_F(CupomFabricantes, ASwedaRefusesAProductItHasNoRateForAndSellsNothing)
{
    produtoKg(21, QStringLiteral("4000000000010"), QStringLiteral("VINHO TINTO"), 30.0, QStringLiteral("T19"));
    produtoKg(22, QStringLiteral("4000000000027"), QStringLiteral("CERVEJA LATA"), 4.0, QStringLiteral("X9"));
    struct Item {
        const char *barras, *descricao;
    };
    // A rate the printer does not have, and a situation that is no rate.
    for (const Item &i : {Item{"4000000000010", "VINHO TINTO"}, Item{"4000000000027", "CERVEJA LATA"}}) {
        SCOPED_TRACE(i.descricao);
        limpa();
        impressora(Pdv::ImpressoraSweda);
        Pdv::VendaPdv &v = abreVenda();
        dialogs->clear();
        v.defineQuantidade(QStringLiteral("1"));
        const auto r = v.vende(QString::fromLatin1(i.barras));
        ASSERT_FALSE(r.ok());
        EXPECT_TRUE(r.recusa().mensagem.contains(QString::fromLatin1(i.descricao))) << r.recusa().mensagem.toStdString();
        EXPECT_TRUE(r.recusa().mensagem.contains(QString::fromLatin1(i.barras))) << r.recusa().mensagem.toStdString();
        EXPECT_EQ(linhas(), 0);
        EXPECT_EQ(v.total(), Dinheiro());
        const auto &e = ecf().estado();
        EXPECT_TRUE(!e.cupom || e.cupom->itens.isEmpty());
        EXPECT_EQ(e.totaisDia.value(QStringLiteral("F")), Dinheiro());
        // The next product, one the printer knows, is sold as usual.
        ASSERT_NO_FATAL_FAILURE(vende(v, Arroz, QStringLiteral("1")));
        ASSERT_EQ(ecf().estado().cupom->itens.size(), 1);
        EXPECT_EQ(ecf().estado().cupom->itens[0].totalizador, QStringLiteral("T1700"));
        venda.reset();
    }
}

// The coupon's counters go with the sale on every printer, typed or an
// imported pre-sale: the COO in the document, its items and cash rows
// (whose description names it, not the pre-sale's transaction), the CCF in
// the document and its items, the printer's number in the document and the
// cash rows.
TEST_F(CupomFabricantes, TheCouponsCountersGoWithTheSaleOnEveryPrinter)
{
    for (const MarcaEcf &f : MarcasEcf)
        for (bool preVendaImportada : {false, true}) {
            SCOPED_TRACE(testing::Message() << f.nome << (preVendaImportada ? ", imported pre-sale" : ", typed"));
            limpa();
            impressora(f.tipo);
            // A coupon before this one, so the COO and the CCF differ.
            ASSERT_EQ(ecf().leituraX(), Ecf::Falha::Nenhuma);
            Pdv::VendaPdv &v = abreVenda();
            if (preVendaImportada) {
                preVenda(321, 123, PreVendaOrcamento, {{1, Arroz, "ARROZ DA PRE-VENDA", 2, 12.5}}, 0, 5);
                const auto r = Pdv::importaPreVenda(v, QStringLiteral("123"));
                ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString();
            } else {
                ASSERT_NO_FATAL_FAILURE(vende(v, Arroz, QStringLiteral("2")));
            }
            ASSERT_NO_FATAL_FAILURE(conclui(v, Pagar{PlanoDoCheque, QStringLiteral("0"), QString(), QStringLiteral("5,00")}));
            venda.reset();
            const Ecf::Cupom c = *ecf().estado().cupom;
            const QString coo = QStringLiteral("%1").arg(c.coo, 6, 10, QLatin1Char('0'));
            const QString ccf = QStringLiteral("%1").arg(c.ccf, 6, 10, QLatin1Char('0'));
            ASSERT_NE(coo, ccf);
            const QString numero = ecf().estado().id.numeroCaixa.right(2);
            const int doc = ultimoDocumento();
            QSqlQuery q(db());
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT NUM_DOC, PAF_CCF, PAF_NUM_CAIXA FROM ORCAMENTO WHERE CODORCAMENTO = %1")
                                   .arg(doc)));
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).toString().trimmed(), coo);
            EXPECT_EQ(q.value(1).toString().trimmed(), ccf);
            EXPECT_EQ(q.value(2).toString().trimmed(), numero);
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT PAF_COO, PAF_CCF FROM ITENS WHERE COD_ITE_OR = %1").arg(doc)));
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).toString().trimmed(), coo);
            EXPECT_EQ(q.value(1).toString().trimmed(), ccf);
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT DESCRICAO, CX_PAF_COO, CX_PAF_NUM_CAIXA FROM CAIXA WHERE CODDOCUMENTO = %1 "
                                              "ORDER BY CODCAIXA")
                                   .arg(doc)));
            int rows = 0;
            while (q.next()) {
                ++rows;
                EXPECT_TRUE(q.value(0).toString().endsWith(QStringLiteral(" - Doc.: ") + coo)) << q.value(0).toString().toStdString();
                EXPECT_EQ(q.value(1).toString().trimmed(), coo);
                EXPECT_EQ(q.value(2).toString().trimmed(), numero);
            }
            EXPECT_EQ(rows, 2); // the down payment and the sale
        }
}
