// A cashier's whole day on each vendor's printer, driven as the cashier
// drives it: the cash manager's "Abrir Caixa", sales paid in cash and by
// card (through the stand-in card manager where the vendor takes cards),
// a supply, a withdrawal, "Fechar Caixa" with its Z. Afterwards the
// printer's figures equal the database's: no coupon cancelled that the
// shop sold, no document left open, the Z's gross sales and grand total
// the recorded sales, the day's payments and cash documents the cash rows.
#include "TefTeste.h"
#include "VendaTeste.h"

#include "core/Clock.h"
#include "finance/cash/logic/Caixa.h"
#include "fiscal/logic/BematechApi.h"
#include "fiscal/logic/Portas.h"
#include "pos/day/logic/AposReducaoZ.h"
#include "pos/day/logic/DiaFiscalPdv.h"
#include "pos/day/screens/TFrmGerenciaCaixaPdv.h"
#include "pos/fiscalfiles/logic/EspelhosPaf.h"
#include "pos/fiscalfiles/logic/MovimentoEcfPaf.h"
#include "pos/day/screens/TFrmLancaCaixaPdv.h"
#include "pos/payment/logic/FechamentoCupomPdv.h"
#include "pos/payment/logic/PagamentoPainelPdv.h"
#include "pos/presale/logic/ImportaPreVendaPdv.h"
#include "support/Modal.h"
#include "support/OutraFerramenta.h"
#include "support/ScriptedDialogs.h"
#include "support/Ui.h"

#include <QApplication>
#include <QMap>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <algorithm>

namespace {

using VendaTeste::Arroz;
using VendaTeste::Feijao;
using VendaTeste::Oleo;

constexpr int PlanoDinheiro = 1, PlanoCartao = 4;

class DiaFabricantes : public VendaTeste::Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        sessao().EditCodUSU = QStringLiteral("1");
        sessao().EditNomeUSU = QStringLiteral("ADMIN");
        parametros({{QStringLiteral("R1_NUM_CAIXA"), QStringLiteral("01")},
                    {QStringLiteral("MESSAGEM"), QStringLiteral("OBRIGADO PELA PREFERENCIA")},
                    {QStringLiteral("PGT_CARTAO"), QStringLiteral("03")},
                    {QStringLiteral("PGT_DINHEIRO"), QStringLiteral("01")}});
        TestDb::insereLinha(QStringLiteral("TIPODOCUMENTO"), {{QStringLiteral("CODIGO"), 12},
                                                              {QStringLiteral("DESCRICAO"), QStringLiteral("CUPOM")},
                                                              {QStringLiteral("TIPO_NOTA"), QStringLiteral("CF")},
                                                              {QStringLiteral("DOC_CFOP"), QStringLiteral("5102")}});
        TestDb::insereLinha(QStringLiteral("TIPOVENDA"), {{QStringLiteral("NUMERO"), PlanoCartao},
                                                          {QStringLiteral("DESCRICAO"), QStringLiteral("CARTAO")},
                                                          {QStringLiteral("ENVIA_CAIXA"), QStringLiteral("S")},
                                                          {QStringLiteral("FATOR"), 1.0},
                                                          {QStringLiteral("COD_FINALIZADORA"), 2},
                                                          {QStringLiteral("COD_ESPECIFICACAO"), 1},
                                                          {QStringLiteral("PLANO_PARCELA"), 1},
                                                          {QStringLiteral("DIA_VENCIMENTO1"), 0},
                                                          {QStringLiteral("PLANO_DUPLICATA"), QStringLiteral("N")}});
        TestDb::insereLinha(QStringLiteral("FUNCIONARIOS"),
                            {{QStringLiteral("CODIGO"), 1}, {QStringLiteral("NOME"), QStringLiteral("ANA VENDEDORA")}});
        for (int produto = 1; produto <= 3; ++produto)
            TestDb::insereLinha(QStringLiteral("ESTOQUE"), {{QStringLiteral("EST_CODIGO_PRO"), produto},
                                                            {QStringLiteral("EST_CODIGO"), produto},
                                                            {QStringLiteral("EST_CODFILIAL"), 1},
                                                            {QStringLiteral("EST_QUANTIDADE"), 100.0}});
        exec(QStringLiteral("UPDATE OR INSERT INTO ESPECIFICACAO_CONTA (ESC_CODIGO, ESC_DESCRICAO, ESC_COD_TIPO_CONTA) "
                            "VALUES (4, 'SANGRIA DE CAIXA', 1)"));
        pastasTef = std::make_unique<TefTeste::Troca>(folder());
        sim = pastasTef->sim.get();
        Tef::pausaTef() = [this](int) { sim->processa(); };
        Pdv::telasCartao().aviso = [](const QString &, int) {};
    }
    void TearDown() override
    {
        gerente.reset();
        pastasTef.reset();
        Pdv::definePosReducaoZ({});
        Pdv::passosAposZ() = Pdv::PassosAposZ();
        Base::TearDown();
    }

    // What follows the Z as the program chains it (the type-60 rows, the
    // movement file, the SPED rows), the movement file's records kept, or
    // the refusal the fiscal menu shows in their place.
    struct ArquivosDoDia {
        QStringList movimento;
        QString recusa;
        int vezes = 0;
    };
    std::shared_ptr<ArquivosDoDia> ligaArquivosDoDia()
    {
        EXPECT_TRUE(QDir(folder()).mkpath(QStringLiteral("MFD")));
        auto a = std::make_shared<ArquivosDoDia>();
        Pdv::definePosReducaoZ([](QDate d) {
            static Ecf::DelayZero semPausa;
            Pdv::ImpressoraCaixa &i = Pdv::impressoraCaixa();
            return Pdv::aposReducaoZ(DM->IBDatabase1(), i.bematech(), i.tipo(), d, &semPausa);
        });
        Pdv::passosAposZ().movimentoPorEcf = [a](QDate de, QDate ate) {
            ++a->vezes;
            const Resultado<QStringList> r = Pdv::registrosMovimentoEcf(DM->IBDatabase1(), DM->IBDatabaseParametro(), de, ate);
            if (r)
                a->movimento = *r;
            else
                a->recusa = r.recusa().mensagem;
        };
        // The till's coupon transaction is the fiscal coupon's.
        exec(QStringLiteral("UPDATE TIPODOCUMENTO SET FISCAL = 'S' WHERE CODIGO = 12"));
        return a;
    }

    // The records of `tipo` ("R04") of the movement file, by their COO.
    static QMap<int, QString> registrosPorCoo(const QStringList &movimento, const QString &tipo)
    {
        QMap<int, QString> r;
        for (const QString &l : movimento)
            if (l.startsWith(tipo))
                r.insert(l.mid(tipo == QLatin1String("R04") ? 52 : 46, 6).toInt(), l);
        return r;
    }

    // The till of `tipo` on a new printer, the computer's day the
    // printer's, the cash manager shown.
    void prepara(int tipo)
    {
        gerente.reset();
        loginAdmin();
        sessao().EditCoEmpresa = QStringLiteral("1");
        impressora(tipo);
        if (tipo == Pdv::ImpressoraBematech) {
            char serie[21] = {};
            Pdv::bematech()->Bematech_FI_NumeroSerieMFD(serie);
            parametros({{QStringLiteral("R1_NUMERO_FABRICACAO"), QString::fromLatin1(serie).trimmed()}});
        }
        Clock::setFixed(QDateTime(Pdv::impressoraCaixa().emulador()->hoje(), QTime(10, 0)));
        gerente = std::make_unique<TFrmGerenciaCaixaPdv>();
        gerente->resize(1024, 768);
        gerente->show();
        QApplication::setActiveWindow(gerente.get());
        QApplication::processEvents();
        dialogs->clear();
    }

    // The cash entry form answered from the keyboard: the amount (when
    // given) and the account heading, then Enter on "Incluir"; the till's
    // number it shows kept in `informacao` when given.
    void respondeLancamento(const QString &campo, const QString &valor, int especificacao, QString *informacao = nullptr)
    {
        Ui::quandoModal(
            [=](QWidget *w) {
                auto *f = qobject_cast<TFrmLancaCaixaPdv *>(w);
                ASSERT_TRUE(f);
                if (informacao)
                    *informacao = f->InformacaoZ->text();
                if (!campo.isEmpty())
                    Ui::type(f, campo, valor);
                Ui::type(f, QStringLiteral("DBEdit2"), QString::number(especificacao));
                f->BitBtn1->setFocus();
                Ui::key(f->BitBtn1, Qt::Key_Return);
                if (f->isVisible())
                    Ui::key(f, Qt::Key_Escape);
            },
            "TFrmLancaCaixaPdv");
    }

    // A cash-manager button; the questions it asks answered Yes.
    void botao(const char *nome, int sims)
    {
        for (int i = 0; i < sims; ++i)
            dialogs->answerYes();
        Ui::click(gerente.get(), QString::fromLatin1(nome));
        while (dialogs->pendingAnswers())
            dialogs->ask(QString(), QStringLiteral("(sobra)"), true, nullptr);
    }

    static Pdv::PagamentoVenda dinheiro(qint64 centavos)
    {
        Pdv::PagamentoVenda p;
        p.codPlano = PlanoDinheiro;
        p.finalizadora = Pdv::Finalizadora::Dinheiro;
        p.codVendedor = 1;
        p.bruto = Dinheiro::deCentavos(centavos);
        p.recebido = Dinheiro::deCentavos(centavos);
        p.trocoOuRestante = Dinheiro();
        return p;
    }
    static Pdv::PagamentoVenda cartao(qint64 centavos)
    {
        Pdv::PagamentoVenda p;
        p.codPlano = PlanoCartao;
        p.finalizadora = Pdv::Finalizadora::Cartao;
        p.codVendedor = 1;
        p.bruto = Dinheiro::deCentavos(centavos);
        p.recebido = Dinheiro();
        p.trocoOuRestante = Dinheiro::deCentavos(centavos);
        p.codOperadoraCartao = 1;
        p.parcelasCartao = 1;
        return p;
    }

    // A sale of `quantidade` of `barras` closed with `p`.
    void vende(const QString &barras, const QString &quantidade, const Pdv::PagamentoVenda &p)
    {
        Pdv::VendaPdv &v = abreVenda();
        v.defineQuantidade(quantidade);
        const Resultado<> item = v.vende(barras);
        ASSERT_TRUE(item.ok()) << item.recusa().mensagem.toStdString() << " | "
                               << dialogs->texts().join(" | ").toStdString();
        fecha(p);
    }
    // The sale on the till closed with `p`.
    void fecha(const Pdv::PagamentoVenda &p)
    {
        ASSERT_TRUE(venda);
        const Resultado<> r = Pdv::fechaVendaPdv(*venda, p);
        ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString() << " | " << dialogs->texts().join(" | ").toStdString();
        venda.reset();
    }

    // A sale of `itens` (code, quantity) paid in cash through the payment
    // panel as the cashier pays it: the plan, `percentual` off, 50,00
    // received, the change, "Concluir".
    void vendeNoPainel(const QList<std::pair<QString, QString>> &itens, const QString &percentual)
    {
        Pdv::VendaPdv &v = abreVenda();
        for (const auto &[codigo, quantidade] : itens) {
            v.defineQuantidade(quantidade);
            const Resultado<> r = v.vende(codigo);
            ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString();
        }
        Pdv::PagamentoPainelPdv painel(v, db(), paramDb());
        ASSERT_TRUE(painel.abre().ok());
        ASSERT_TRUE(painel.escolhePlano(PlanoDinheiro).ok());
        ASSERT_TRUE(painel.descontoPercentual(percentual).ok());
        ASSERT_TRUE(painel.descontoValor(painel.textoDescontoValor()).ok());
        painel.aplicaDesconto();
        ASSERT_TRUE(painel.defineRecebido(QStringLiteral("50,00")).ok());
        ASSERT_TRUE(painel.entraTroco().ok());
        painel.saiTroco();
        const auto p = painel.conclui();
        ASSERT_TRUE(p.ok());
        const Resultado<> r = Pdv::fechaVendaPdv(v, *p);
        ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString() << " | " << dialogs->texts().join(" | ").toStdString();
        venda.reset();
    }

    // The back office's pre-sale `numero` of `data` (document `codigo`,
    // transaction 50 "PV"): 2 x ARROZ at 12,50, left open.
    void preVenda(int codigo, int numero, const QDate &data)
    {
        exec(QStringLiteral("UPDATE OR INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA, FISCAL) "
                            "VALUES (50, 'PRE-VENDA', 'PV', 'N')"));
        TestDb::insereLinha(QStringLiteral("ORCAMENTO"), {{QStringLiteral("CODORCAMENTO"), codigo},
                                                          {QStringLiteral("DATA"), data},
                                                          {QStringLiteral("CODDOCUMENTO"), 50},
                                                          {QStringLiteral("STATUS"), QStringLiteral("Nao Pago")},
                                                          {QStringLiteral("QUITADO"), QStringLiteral("O")},
                                                          {QStringLiteral("CODEMPRESA"), 1},
                                                          {QStringLiteral("CODCLIENTE"), 0},
                                                          {QStringLiteral("CODVENDA"), 1},
                                                          {QStringLiteral("CODVENDEDOR"), 1},
                                                          {QStringLiteral("DESCONTO"), 0.0},
                                                          {QStringLiteral("VALORINICIAL"), 25.0},
                                                          {QStringLiteral("PAF_DOC_PV"), numero}});
        TestDb::insereLinha(QStringLiteral("ITENS"), {{QStringLiteral("COD_ITE_OR"), codigo},
                                                      {QStringLiteral("COD_ITEM"), 1},
                                                      {QStringLiteral("COD_ID"), codigo * 10},
                                                      {QStringLiteral("QUANTIDADE"), 2.0},
                                                      {QStringLiteral("PRECO_UNI"), 12.5},
                                                      {QStringLiteral("VALOR_TOTAL"), 25.0},
                                                      {QStringLiteral("DESCRICAO"), QStringLiteral("ARROZ TIPO 1 5KG")},
                                                      {QStringLiteral("CODBARRAS"), Arroz},
                                                      {QStringLiteral("CODEMRPRESA"), 1}});
    }

    Dinheiro soma(const QString &sql)
    {
        return Dinheiro::doBanco(scalar(sql));
    }

    // The records of the movement file whose model field says "?" (changed
    // outside the system): their type and, for a coupon's, its COO.
    static QStringList marcados(const QStringList &movimento)
    {
        QStringList r;
        for (const QString &l : movimento) {
            const QString tipo = l.left(3);
            if (l.mid(tipo == QLatin1String("R01") ? 51 : 24, 1) != QLatin1String("?"))
                continue;
            r << (tipo == QLatin1String("R04") ? tipo + QLatin1Char(' ') + l.mid(52, 6)
                  : tipo == QLatin1String("R05") || tipo == QLatin1String("R07") ? tipo + QLatin1Char(' ') + l.mid(46, 6)
                                                                                 : tipo);
        }
        return r;
    }
    // The sum of the net totals of the R04 records of cancelled coupons ("S").
    static Dinheiro canceladosR04(const QStringList &movimento)
    {
        Dinheiro r;
        for (const QString &l : movimento)
            if (l.startsWith(QLatin1String("R04")) && l.mid(122, 1) == QLatin1String("S"))
                r += Dinheiro::deCentavos(l.mid(108, 14).toLongLong());
        return r;
    }

    std::unique_ptr<TefTeste::Troca> pastasTef;
    TefSim::Simulador *sim = nullptr;
    std::unique_ptr<TFrmGerenciaCaixaPdv> gerente;
};

struct Fabricante {
    const char *nome;
    int tipo;
    bool cartaoPeloGerenciador; // the card goes through the card manager
    bool imprimeCaixa;          // the supply and withdrawal are printed
    int perguntasAbertura;
};

const std::vector<Fabricante> Fabricantes{
    {"Dataregis", Pdv::ImpressoraDataregis, false, false, 1},
    {"Bematech", Pdv::ImpressoraBematech, true, true, 1},
    {"Daruma", Pdv::ImpressoraDaruma, true, true, 0},
    {"Sweda", Pdv::ImpressoraSweda, false, false, 1},
    {"Elgin", Pdv::ImpressoraElgin, true, false, 1},
};

} // namespace

TEST_F(DiaFabricantes, AWholeDayOnEachVendorLeavesThePrinterEqualToTheDatabase)
{
    for (const Fabricante &f : Fabricantes) {
        SCOPED_TRACE(f.nome);
        for (const char *tabela : {"CAIXA", "ITENS", "AUXILIOVENDA", "AUXILIO"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)));
        exec(QStringLiteral("DELETE FROM ORCAMENTO WHERE CODORCAMENTO > 0"));
        prepara(f.tipo);
        Ecf::EmuladorEcf &ecf = *Pdv::impressoraCaixa().emulador();
        sim->processa();
        const auto recebidos = [&](const char *tipo) { return sim->recebidos(QString::fromLatin1(tipo)).size(); };
        const auto crt = recebidos("CRT"), cnf = recebidos("CNF"), ncn = recebidos("NCN");

        respondeLancamento(QStringLiteral("DBEditCredito"), QStringLiteral("100,00"), 1);
        botao("BtnAbreCaixa", f.perguntasAbertura);
        ASSERT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE ABERTURA_FECH = 'A'")).toInt(), 1)
            << dialogs->texts().join(" | ").toStdString();

        ASSERT_NO_FATAL_FAILURE(vende(Arroz, QStringLiteral("3"), dinheiro(3750)));
        // The card sale, then another sale on the printer: nothing left open.
        ASSERT_NO_FATAL_FAILURE(vende(Feijao, QStringLiteral("2"), cartao(1600)));
        EXPECT_EQ(ecf.estado().aberto, Ecf::Estado::Documento::Nenhum);
        ASSERT_NO_FATAL_FAILURE(vende(Oleo, QStringLiteral("1"), dinheiro(640)));

        // "Abrir Caixa" once more during the day: refused, nothing printed.
        const int papel = int(ecf.bobina().size());
        botao("BtnAbreCaixa", 0);
        EXPECT_EQ(int(ecf.bobina().size()), papel);

        respondeLancamento(QStringLiteral("DBEditCredito"), QStringLiteral("50,00"), 1);
        botao("BitBtn1", 1);
        respondeLancamento(QStringLiteral("DBEditDebito"), QStringLiteral("30,00"), 4);
        botao("BtnSangria", 1);

        const Ecf::Estado antesDaZ = ecf.estado();
        respondeLancamento(QString(), QString(), 4);
        botao("BtnFechaCaixa", 2);
        ASSERT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE ABERTURA_FECH = 'F'")).toInt(), 1)
            << dialogs->texts().join(" | ").toStdString();

        // The database: three paid sales, their cash rows.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO WHERE CODORCAMENTO > 0 AND STATUS = 'Pago'")).toInt(),
                  3);
        const Dinheiro vendas =
            soma(QStringLiteral("SELECT SUM(VALORTOTAL) FROM ORCAMENTO WHERE CODORCAMENTO > 0 AND STATUS = 'Pago'"));
        EXPECT_EQ(vendas, Dinheiro::deCentavos(3750 + 1600 + 640));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIO")).toInt(), 0);

        // The printer: nothing cancelled, nothing open, the Z of the sales.
        EXPECT_EQ(ecf.estado().aberto, Ecf::Estado::Documento::Nenhum);
        EXPECT_TRUE(ecf.bobina().filter(QStringLiteral("CANCELAMENTO")).isEmpty()) << ecf.bobina().join('\n').toStdString();
        ASSERT_EQ(ecf.estado().memoriaFiscal.size(), 1);
        const Ecf::Reducao &z = ecf.estado().memoriaFiscal.last();
        EXPECT_EQ(z.movimento, Clock::today());
        EXPECT_EQ(z.vendaBruta, vendas);
        EXPECT_EQ(z.grandeTotal, vendas);
        EXPECT_EQ(z.totais.value(QStringLiteral("CANC")), Dinheiro());
        Dinheiro pagos;
        for (const Dinheiro &p : antesDaZ.pagamentosDia)
            pagos += p;
        EXPECT_EQ(pagos, vendas);
        // The day's cash documents, where the vendor prints them.
        if (f.imprimeCaixa) {
            EXPECT_EQ(antesDaZ.suprimentosDia,
                      soma(QStringLiteral("SELECT SUM(CCREDITO) FROM CAIXA WHERE ABERTURA_FECH IN ('A', 'S')")));
            EXPECT_EQ(ecf.estado().memoriaFiscal.size(), 1);
        }
        // The card manager confirmed the one card payment.
        sim->processa();
        const int cartoes = f.cartaoPeloGerenciador ? 1 : 0;
        EXPECT_EQ(recebidos("CRT") - crt, cartoes);
        EXPECT_EQ(recebidos("CNF") - cnf, cartoes);
        EXPECT_EQ(recebidos("NCN") - ncn, 0);
    }
}

// Daruma's "Fechar Caixa" and "Abrir Caixa" drop only a coupon left open:
// with the day's last coupon paid, neither cancels it.
TEST_F(DiaFabricantes, DarumasCashManagerCancelsOnlyACouponLeftOpen)
{
    prepara(Pdv::ImpressoraDaruma);
    Ecf::EmuladorEcf &ecf = *Pdv::impressoraCaixa().emulador();
    respondeLancamento(QStringLiteral("DBEditCredito"), QStringLiteral("100,00"), 1);
    botao("BtnAbreCaixa", 0);
    ASSERT_NO_FATAL_FAILURE(vende(Arroz, QStringLiteral("3"), dinheiro(3750)));
    const int coo = ecf.estado().coo;
    botao("BtnAbreCaixa", 0);
    EXPECT_EQ(ecf.estado().coo, coo);
    EXPECT_EQ(ecf.estado().cupom->estagio, Ecf::Cupom::Estagio::Fechado);

    respondeLancamento(QString(), QString(), 4);
    botao("BtnFechaCaixa", 1);
    EXPECT_TRUE(ecf.bobina().filter(QStringLiteral("CANCELAMENTO")).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT STATUS FROM ORCAMENTO WHERE CODORCAMENTO > 0")).toString(),
              QStringLiteral("Pago"));
    ASSERT_EQ(ecf.estado().memoriaFiscal.size(), 1);
    EXPECT_EQ(ecf.estado().memoriaFiscal.last().vendaBruta, Dinheiro::deCentavos(3750));
    EXPECT_EQ(ecf.estado().memoriaFiscal.last().totais.value(QStringLiteral("CANC")), Dinheiro());

    // A coupon left open on the next day is still dropped by "Abrir Caixa".
    const QDate amanha = Clock::today().addDays(1);
    ASSERT_TRUE(ecf.acertaRelogio(QDateTime(amanha, QTime(8, 0))));
    Clock::setFixed(QDateTime(amanha, QTime(8, 5)));
    ASSERT_EQ(ecf.abreCupom(QString()), Ecf::Falha::Nenhuma);
    ASSERT_EQ(ecf.vendeItem("1", "ARROZ", "01", "1", "12,50", "UN"), Ecf::Falha::Nenhuma);
    respondeLancamento(QStringLiteral("DBEditCredito"), QStringLiteral("100,00"), 1);
    botao("BtnAbreCaixa", 0);
    EXPECT_EQ(ecf.estado().aberto, Ecf::Estado::Documento::Nenhum);
    EXPECT_EQ(ecf.estado().cupom->estagio, Ecf::Cupom::Estagio::Cancelado);
}

// A day whose cash was all withdrawn: "Fechar Caixa" proposes no debit and
// the closing goes on with none, its Z made and no withdrawal printed. While
// the till still holds cash the debit stays compulsory.
TEST_F(DiaFabricantes, ATillWhoseCashWasAllWithdrawnClosesWithoutADebit)
{
    const QString SemDebito =
        QStringLiteral("Não foi informado VALOR DO DÉBITO para fechamento de Caixa - Campo Obrigatório");
    for (const Fabricante &f : Fabricantes) {
        SCOPED_TRACE(f.nome);
        for (const char *tabela : {"CAIXA", "ITENS", "AUXILIOVENDA", "AUXILIO"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)));
        prepara(f.tipo);
        Ecf::EmuladorEcf &ecf = *Pdv::impressoraCaixa().emulador();
        respondeLancamento(QStringLiteral("DBEditCredito"), QStringLiteral("100,00"), 1);
        botao("BtnAbreCaixa", f.perguntasAbertura);
        ASSERT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE ABERTURA_FECH = 'A'")).toInt(), 1)
            << dialogs->texts().join(" | ").toStdString();

        // Cash in the till, the debit typed away: refused, nothing printed.
        int papel = int(ecf.bobina().size());
        dialogs->clear();
        respondeLancamento(QStringLiteral("DBEditDebito"), QStringLiteral("0,00"), 4);
        botao("BtnFechaCaixa", 0);
        EXPECT_EQ(dialogs->texts().filter(SemDebito).size(), 1) << dialogs->texts().join(" | ").toStdString();
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE ABERTURA_FECH = 'F'")).toInt(), 0);
        EXPECT_EQ(int(ecf.bobina().size()), papel);
        EXPECT_TRUE(ecf.estado().memoriaFiscal.isEmpty());

        // All of it withdrawn: the closing proposes 0,00 and goes through.
        Ui::quandoModal(
            [](QWidget *w) {
                auto *form = qobject_cast<TFrmLancaCaixaPdv *>(w);
                ASSERT_TRUE(form);
                Ui::type(form, QStringLiteral("DBEditDescricao"), QStringLiteral("SANGRIA"));
                Ui::type(form, QStringLiteral("DBEditDebito"), QStringLiteral("100,00"));
                Ui::type(form, QStringLiteral("DBEdit2"), QStringLiteral("4"));
                form->BitBtn1->setFocus();
                Ui::key(form->BitBtn1, Qt::Key_Return);
                if (form->isVisible())
                    Ui::key(form, Qt::Key_Escape);
            },
            "TFrmLancaCaixaPdv");
        botao("BtnSangria", 1);
        ASSERT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE ABERTURA_FECH = 'S'")).toInt(), 1)
            << dialogs->texts().join(" | ").toStdString();
        papel = int(ecf.bobina().size());
        dialogs->clear();
        QString proposto;
        Ui::quandoModal(
            [&](QWidget *w) {
                auto *form = qobject_cast<TFrmLancaCaixaPdv *>(w);
                ASSERT_TRUE(form);
                proposto = Ui::text(form, QStringLiteral("DBEditDebito"));
                Ui::type(form, QStringLiteral("DBEdit2"), QStringLiteral("4"));
                form->BitBtn1->setFocus();
                Ui::key(form->BitBtn1, Qt::Key_Return);
                if (form->isVisible())
                    Ui::key(form, Qt::Key_Escape);
            },
            "TFrmLancaCaixaPdv");
        botao("BtnFechaCaixa", 2);
        EXPECT_EQ(Dinheiro::doTexto(proposto), Dinheiro()) << proposto.toStdString();
        EXPECT_TRUE(dialogs->texts().filter(SemDebito).isEmpty()) << dialogs->texts().join(" | ").toStdString();
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE ABERTURA_FECH = 'F' AND DEBITO = 0")).toInt(),
                  1)
            << dialogs->texts().join(" | ").toStdString();
        ASSERT_EQ(ecf.estado().memoriaFiscal.size(), 1);
        EXPECT_EQ(ecf.estado().memoriaFiscal.last().movimento, Clock::today());
        EXPECT_EQ(ecf.estado().aberto, Ecf::Estado::Documento::Nenhum);
        // No withdrawal on the roll since the one that emptied the till
        // (printed where the vendor prints them).
        const auto sangrias = [](const QStringList &linhas) {
            int n = 0;
            for (const QString &linha : linhas)
                n += linha.trimmed().startsWith(QStringLiteral("SANGRIA "));
            return n;
        };
        EXPECT_EQ(sangrias(ecf.bobina().mid(papel)), 0) << ecf.bobina().mid(papel).join('\n').toStdString();
        EXPECT_EQ(sangrias(ecf.bobina().mid(0, papel)), f.imprimeCaixa ? 1 : 0);
    }
}

// A day with a discount sale and a sale of weighed items on each vendor,
// paid through the payment panel as the cashier pays them: the Z's
// totalizers (each rate, the discounts, the gross) are the day's recorded
// sales, to the cent.
TEST_F(DiaFabricantes, TheZOfADiscountAndAWeighedSaleIsTheDaysRecordedSales)
{
    parametros({{QStringLiteral("ACEITADESC"), QStringLiteral("SIM")}, {QStringLiteral("VALORDESCONTO"), 10}});
    exec(QStringLiteral("UPDATE USUARIO SET TIPO = 'A'"));
    for (const Fabricante &f : Fabricantes) {
        SCOPED_TRACE(f.nome);
        for (const char *tabela : {"CAIXA", "ITENS", "AUXILIOVENDA", "AUXILIO"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)));
        exec(QStringLiteral("DELETE FROM ORCAMENTO WHERE CODORCAMENTO > 0"));
        prepara(f.tipo);
        Ecf::EmuladorEcf &ecf = *Pdv::impressoraCaixa().emulador();
        respondeLancamento(QStringLiteral("DBEditCredito"), QStringLiteral("100,00"), 1);
        botao("BtnAbreCaixa", f.perguntasAbertura);

        // 5 x 6,40 (rate 02) with 5 % off; 3 x 0,333 kg at 8,00 (rate 01).
        ASSERT_NO_FATAL_FAILURE(vendeNoPainel({{Oleo, QStringLiteral("5")}}, QStringLiteral("5")));
        ASSERT_NO_FATAL_FAILURE(vendeNoPainel({{Feijao, QStringLiteral("0,333")},
                                            {Feijao, QStringLiteral("0,333")},
                                            {Feijao, QStringLiteral("0,333")}},
                                           QStringLiteral("0")));

        respondeLancamento(QString(), QString(), 4);
        botao("BtnFechaCaixa", 2);
        ASSERT_EQ(ecf.estado().memoriaFiscal.size(), 1) << dialogs->texts().join(" | ").toStdString();
        const Ecf::Reducao &z = ecf.estado().memoriaFiscal.last();

        const QString pagos = QStringLiteral(" FROM ORCAMENTO WHERE CODORCAMENTO > 0 AND STATUS = 'Pago'");
        const Dinheiro bruto = soma(QStringLiteral("SELECT SUM(VALORINICIAL)") + pagos);
        const Dinheiro desconto = soma(QStringLiteral("SELECT SUM(DESCONTO)") + pagos);
        const Dinheiro liquido = soma(QStringLiteral("SELECT SUM(VALORTOTAL)") + pagos);
        EXPECT_EQ(desconto, Dinheiro::deCentavos(160));
        EXPECT_EQ(liquido, Dinheiro::deCentavos(3040 + (f.tipo == Pdv::ImpressoraSweda ? 792 : 798)));
        EXPECT_EQ(z.vendaBruta, bruto);
        EXPECT_EQ(z.totais.value(QStringLiteral("DESC")), desconto);
        EXPECT_EQ(z.vendaBruta - z.totais.value(QStringLiteral("DESC")), liquido);
        // Each sale is of one rate: its net amount is that totalizer's.
        const auto deTaxa = [&](const QString &situacao) {
            return soma(QStringLiteral("SELECT SUM(O.VALORTOTAL) FROM ORCAMENTO O WHERE O.CODORCAMENTO > 0 AND "
                                       "O.STATUS = 'Pago' AND EXISTS (SELECT 1 FROM ITENS I JOIN PRODUTOS P ON "
                                       "P.CODPRODUTO = I.COD_ITEM WHERE I.COD_ITE_OR = O.CODORCAMENTO AND "
                                       "P.SIT_TRIBUTARIA = '%1')")
                            .arg(situacao));
        };
        EXPECT_EQ(z.totais.value(QStringLiteral("T2500")), deTaxa(QStringLiteral("02")));
        EXPECT_EQ(z.totais.value(QStringLiteral("T1700")), deTaxa(QStringLiteral("01")));
        EXPECT_EQ(z.totais.value(QStringLiteral("CANC")), Dinheiro());
    }
}

// A cashier's whole day on each vendor: a sale with 5 % off and a sale of
// weighed items paid through the payment panel, a sale dropped with F4 and
// a pre-sale imported (F11) and cancelled with F12 (on Dataregis, whose
// printer cannot cancel a coupon, both are refused and the cashier
// concludes them), a card sale first tried with the card manager's
// request and answer folders one folder (refused naming the keys, the
// coupon left open, nothing paid) and then with folders of their own, and
// "Fechar Caixa" with its Z. The Z's every figure is the day's database:
// each rate, the discounts, the cancelled coupons (in the books as the
// printer has them), the gross, the grand total, and each paid sale is one
// closed coupon of its own; the day's movement file lists every coupon,
// the cancelled ones with "S", adding up to the Z's cancellations.
TEST_F(DiaFabricantes, ADayWithADiscountAWeighedItemF4AndACardLeavesTheZEqualToTheDatabase)
{
    parametros({{QStringLiteral("ACEITADESC"), QStringLiteral("SIM")}, {QStringLiteral("VALORDESCONTO"), 10}});
    // A supervisor: the discount and F4 go on without the password.
    exec(QStringLiteral("UPDATE USUARIO SET TIPO = 'A'"));
    const QString NaoCancelaDataregis = QStringLiteral("A impressora fiscal Dataregis não cancela o cupom");
    const QString UmaPasta = QStringLiteral("As pastas de requisição (TEF_DIAL_REQ) e de resposta (TEF_DIAL_RESP) do "
                                            "Gerenciador Padrão são a mesma pasta (\"C:\\\").");
    for (const Fabricante &f : Fabricantes) {
        SCOPED_TRACE(f.nome);
        const bool falhouAntes = ::testing::Test::HasFailure();
        for (const char *tabela : {"CAIXA", "ITENS", "AUXILIOVENDA", "AUXILIO"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)));
        exec(QStringLiteral("DELETE FROM ORCAMENTO WHERE CODORCAMENTO > 0"));
        prepara(f.tipo);
        const auto arquivos = ligaArquivosDoDia();
        // The PAF mirrors as the previous day's exit left them.
        ASSERT_EQ(Pdv::reconstroiEspelhos(db(), paramDb()), QStringList());
        Ecf::EmuladorEcf &ecf = *Pdv::impressoraCaixa().emulador();
        sim->processa();
        const auto recebidos = [&](const char *tipo) { return sim->recebidos(QString::fromLatin1(tipo)).size(); };
        const auto crt = recebidos("CRT"), cnf = recebidos("CNF"), ncn = recebidos("NCN");
        const auto pagas = [&] {
            return scalar(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO WHERE CODORCAMENTO > 0 AND STATUS = 'Pago'"))
                .toInt();
        };
        // Each coupon the printer closed: its COO, CCF and total.
        struct Cupom {
            int coo, ccf;
            Dinheiro total;
        };
        QList<Cupom> fechados;
        const auto anotaFechado = [&] {
            ASSERT_TRUE(ecf.estado().cupom);
            const Ecf::Cupom &c = *ecf.estado().cupom;
            EXPECT_EQ(c.estagio, Ecf::Cupom::Estagio::Fechado);
            EXPECT_EQ(ecf.estado().aberto, Ecf::Estado::Documento::Nenhum);
            fechados << Cupom{c.coo, c.ccf, c.total()};
        };

        respondeLancamento(QStringLiteral("DBEditCredito"), QStringLiteral("100,00"), 1);
        botao("BtnAbreCaixa", f.perguntasAbertura);
        ASSERT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE ABERTURA_FECH = 'A'")).toInt(), 1)
            << dialogs->texts().join(" | ").toStdString();

        // 5 x 6,40 (rate 02) with 5 % off; 0,333 and 1,005 kg at 8,00 (rate 01).
        ASSERT_NO_FATAL_FAILURE(vendeNoPainel({{Oleo, QStringLiteral("5")}}, QStringLiteral("5")));
        ASSERT_NO_FATAL_FAILURE(anotaFechado());
        ASSERT_NO_FATAL_FAILURE(
            vendeNoPainel({{Feijao, QStringLiteral("0,333")}, {Feijao, QStringLiteral("1,005")}}, QStringLiteral("0")));
        ASSERT_NO_FATAL_FAILURE(anotaFechado());

        // Two of rate 01 and F4.
        Dinheiro cancelado;
        {
            Pdv::VendaPdv &v = abreVenda();
            v.defineQuantidade(QStringLiteral("2"));
            ASSERT_TRUE(v.vende(Arroz).ok()) << dialogs->texts().join(" | ").toStdString();
            const Dinheiro total = v.total();
            ASSERT_EQ(total, Dinheiro::deCentavos(2500));
            const int coo = ecf.estado().cupom->coo;
            dialogs->clear();
            const Resultado<> r = v.teclaF4();
            ASSERT_EQ(ecf.estado().cupom->coo, coo);
            if (f.tipo == Pdv::ImpressoraDataregis) {
                ASSERT_FALSE(r.ok());
                EXPECT_TRUE(r.recusa().mensagem.startsWith(NaoCancelaDataregis)) << r.recusa().mensagem.toStdString();
                EXPECT_EQ(ecf.estado().cupom->estagio, Ecf::Cupom::Estagio::Vendendo);
                EXPECT_EQ(ecf.estado().cupom->subtotal(), total);
                ASSERT_NO_FATAL_FAILURE(fecha(dinheiro(2500)));
                ASSERT_NO_FATAL_FAILURE(anotaFechado());
            } else {
                ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString();
                EXPECT_EQ(ecf.estado().cupom->estagio, Ecf::Cupom::Estagio::Cancelado);
                EXPECT_EQ(ecf.estado().aberto, Ecf::Estado::Documento::Nenhum);
                EXPECT_FALSE(v.temLinhas());
                cancelado = total;
                venda.reset();
            }
        }
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIO")).toInt(), 0);
        int canceladas = cancelado.zero() ? 0 : 1;

        // Pre-sale 7002 (2 x 12,50, rate 01) imported with F11 and cancelled
        // with F12 (Dataregis cannot cancel it: the cashier concludes it).
        {
            preVenda(902, 7002, Clock::today());
            Pdv::VendaPdv &v = abreVenda();
            const Resultado<> importada = Pdv::importaPreVenda(v, QStringLiteral("7002"));
            ASSERT_TRUE(importada.ok()) << importada.recusa().mensagem.toStdString();
            ASSERT_EQ(v.total(), Dinheiro::deCentavos(2500));
            dialogs->clear();
            const Resultado<> r = v.teclaF12();
            if (f.tipo == Pdv::ImpressoraDataregis) {
                ASSERT_FALSE(r.ok());
                ASSERT_NO_FATAL_FAILURE(fecha(dinheiro(2500)));
                ASSERT_NO_FATAL_FAILURE(anotaFechado());
            } else {
                ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString();
                EXPECT_EQ(ecf.estado().cupom->estagio, Ecf::Cupom::Estagio::Cancelado);
                cancelado += Dinheiro::deCentavos(2500);
                ++canceladas;
                venda.reset();
            }
        }

        // A card sale of 12,50 (rate 01).
        {
            Pdv::VendaPdv &v = abreVenda();
            v.defineQuantidade(QStringLiteral("1"));
            ASSERT_TRUE(v.vende(Arroz).ok()) << dialogs->texts().join(" | ").toStdString();
            if (f.cartaoPeloGerenciador) {
                // "Confp.ini" without its card section: the eight folders "C:\".
                const int antes = pagas(), caixa = scalar(QStringLiteral("SELECT COUNT(*) FROM CAIXA")).toInt();
                const Ecf::Estado estado = ecf.estado();
                textosPrincipal().PastasTEF = QStringList(8, QStringLiteral("C:\\"));
                dialogs->clear();
                const Resultado<> r = Pdv::fechaVendaPdv(v, cartao(1250));
                textosPrincipal().PastasTEF = pastasTef->pastas;
                ASSERT_FALSE(r.ok());
                const QString dito = r.recusa().mensagem + dialogs->texts().join(QLatin1Char('|'));
                EXPECT_TRUE(dito.contains(UmaPasta)) << dito.toStdString();
                EXPECT_EQ(ecf.estado().aberto, Ecf::Estado::Documento::Cupom);
                EXPECT_EQ(ecf.estado().cupom->coo, estado.cupom->coo);
                EXPECT_TRUE(ecf.estado().cupom->pagamentos.isEmpty());
                EXPECT_EQ(ecf.estado().pagamentosDia, estado.pagamentosDia);
                EXPECT_EQ(pagas(), antes);
                EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CAIXA")).toInt(), caixa);
                sim->processa();
                EXPECT_EQ(recebidos("CRT"), crt);
                EXPECT_TRUE(v.temLinhas());
            }
            ASSERT_NO_FATAL_FAILURE(fecha(cartao(1250)));
            ASSERT_NO_FATAL_FAILURE(anotaFechado());
        }

        const Ecf::Estado antesDaZ = ecf.estado();
        respondeLancamento(QString(), QString(), 4);
        botao("BtnFechaCaixa", 2);
        ASSERT_EQ(ecf.estado().memoriaFiscal.size(), 1) << dialogs->texts().join(" | ").toStdString();
        const Ecf::Reducao &z = ecf.estado().memoriaFiscal.last();
        EXPECT_EQ(ecf.estado().aberto, Ecf::Estado::Documento::Nenhum);
        EXPECT_EQ(z.movimento, Clock::today());

        // The database: four paid sales, each one closed coupon of its own.
        const QString pagos = QStringLiteral(" FROM ORCAMENTO WHERE CODORCAMENTO > 0 AND STATUS = 'Pago'");
        ASSERT_EQ(pagas(), fechados.size());
        // And the coupons F4 and F12 cancelled, as the printer has them.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO WHERE CODORCAMENTO > 0")).toInt(),
                  fechados.size() + canceladas);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT NUM_DOC)") + pagos).toInt(), fechados.size());
        struct Gravada {
            int codigo;
            Dinheiro total;
            QString ccf;
        };
        QMap<int, Gravada> porCoo;
        {
            QSqlQuery q(db());
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT CODORCAMENTO, NUM_DOC, VALORTOTAL, PAF_CCF") + pagos));
            while (q.next())
                porCoo.insert(q.value(1).toString().toInt(),
                              Gravada{q.value(0).toInt(), Dinheiro::doBanco(q.value(2)), q.value(3).toString()});
        }
        for (const Cupom &c : fechados) {
            SCOPED_TRACE(c.coo);
            ASSERT_TRUE(porCoo.contains(c.coo));
            const Gravada &g = porCoo.value(c.coo);
            EXPECT_EQ(g.total, c.total);
            EXPECT_EQ(g.ccf.toInt(), c.ccf) << g.ccf.toStdString();
            // Its one cash row, of the coupon's amount.
            QSqlQuery cx(db());
            cx.prepare(QStringLiteral("SELECT COUNT(*), SUM(CCREDITO) FROM CAIXA WHERE CODDOCUMENTO = ?"));
            cx.addBindValue(g.codigo);
            ASSERT_TRUE(cx.exec() && cx.next());
            EXPECT_EQ(cx.value(0).toInt(), 1);
            EXPECT_EQ(Dinheiro::doBanco(cx.value(1)), c.total);
            EXPECT_GE(c.coo, z.cooInicial);
            EXPECT_LE(c.coo, z.cooFinal);
        }
        // Every coupon of the day counted once by the printer.
        EXPECT_EQ(antesDaZ.ccf, fechados.size() + canceladas);
        EXPECT_EQ(z.coo, ecf.estado().coo);

        // The Z's totalizers: each rate, the discounts, the cancelled
        // coupon, the gross and the grand total.
        const Dinheiro bruto = soma(QStringLiteral("SELECT SUM(VALORINICIAL)") + pagos);
        const Dinheiro desconto = soma(QStringLiteral("SELECT SUM(DESCONTO)") + pagos);
        const Dinheiro liquido = soma(QStringLiteral("SELECT SUM(VALORTOTAL)") + pagos);
        EXPECT_EQ(bruto - desconto, liquido);
        EXPECT_EQ(desconto, Dinheiro::deCentavos(160));
        const auto deTaxa = [&](const QString &situacao) {
            return soma(QStringLiteral("SELECT SUM(O.VALORTOTAL) FROM ORCAMENTO O WHERE O.CODORCAMENTO > 0 AND "
                                       "O.STATUS = 'Pago' AND EXISTS (SELECT 1 FROM ITENS I JOIN PRODUTOS P ON "
                                       "P.CODPRODUTO = I.COD_ITEM WHERE I.COD_ITE_OR = O.CODORCAMENTO AND "
                                       "P.SIT_TRIBUTARIA = '%1')")
                            .arg(situacao));
        };
        EXPECT_EQ(deTaxa(QStringLiteral("02")) + deTaxa(QStringLiteral("01")), liquido);
        EXPECT_EQ(z.totais.value(QStringLiteral("T2500")), deTaxa(QStringLiteral("02")));
        EXPECT_EQ(z.totais.value(QStringLiteral("T1700")), deTaxa(QStringLiteral("01")));
        EXPECT_EQ(z.totais.value(QStringLiteral("DESC")), desconto);
        EXPECT_EQ(z.totais.value(QStringLiteral("CANC")), cancelado);
        EXPECT_EQ(soma(QStringLiteral("SELECT SUM(VALORINICIAL - DESCONTO) FROM ORCAMENTO WHERE CODORCAMENTO > 0 AND "
                                      "STATUS = 'Cancelada'")),
                  cancelado);
        EXPECT_EQ(z.vendaBruta, bruto + cancelado);
        EXPECT_EQ(z.grandeTotal, z.vendaBruta);
        EXPECT_EQ(z.vendaBruta - z.totais.value(QStringLiteral("DESC")) - z.totais.value(QStringLiteral("CANC")), liquido);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ITENS")).toInt(), 6);

        // The day's movement file: every coupon the printer issued, the
        // cancelled ones with "S".
        EXPECT_EQ(arquivos->recusa, QString());
        const QMap<int, QString> r04 = registrosPorCoo(arquivos->movimento, QStringLiteral("R04"));
        EXPECT_EQ(r04.size(), fechados.size() + canceladas) << arquivos->movimento.join('\n').toStdString();
        for (const Cupom &c : fechados)
            EXPECT_EQ(r04.value(c.coo).mid(122, 1), QStringLiteral("N")) << c.coo;
        EXPECT_EQ(int(std::count_if(r04.cbegin(), r04.cend(), [](const QString &l) { return l.mid(122, 1) == QLatin1String("S"); })),
                  canceladas);
        // Written by the closing before any exit: no record shows a change
        // outside the system, and the cancelled coupons are the Z's.
        EXPECT_EQ(marcados(arquivos->movimento), QStringList()) << arquivos->movimento.join('\n').toStdString();
        EXPECT_EQ(canceladosR04(arquivos->movimento), z.totais.value(QStringLiteral("CANC")));

        // The card manager: the one card payment asked and confirmed once.
        sim->processa();
        const int cartoes = f.cartaoPeloGerenciador ? 1 : 0;
        EXPECT_EQ(recebidos("CRT") - crt, cartoes);
        EXPECT_EQ(recebidos("CNF") - cnf, cartoes);
        EXPECT_EQ(recebidos("NCN") - ncn, 0);
        // The roll, when this vendor's day went wrong.
        if (::testing::Test::HasFailure() && !falhouAntes)
            ADD_FAILURE() << ecf.bobina().join('\n').toStdString();
    }
}

// A till set up as the till's script sets one up (no till number kept by
// the fiscal menu) on each vendor: an item sold, F4, a paid sale, "Fechar
// Caixa" with its Z. The cancelled coupon is in the books as the printer
// has it (its document "Cancelada" with its line, COO, CCF and till number,
// no stock move, no cash row), so the day's cancellations in the database
// are the Z's; the day's movement file is written with the coupons' till
// number and lists the cancelled coupon with "S". Dataregis cannot cancel a
// coupon (F4 is refused and the cashier concludes it): its day checks the
// till number alone. The till never left through "Sair": the PAF
// identification its programs wrote in the parameters is the file's R01 as
// it stands (no "?"); one changed afterwards with another tool shows "?" in
// the file written again, and still after the exit.
TEST_F(DiaFabricantes, AnF4CouponIsInTheBooksAndTheDaysMovementFileHasTheCouponsTillNumber)
{
    exec(QStringLiteral("UPDATE USUARIO SET TIPO = 'A'"));
    for (const Fabricante &f : Fabricantes) {
        SCOPED_TRACE(f.nome);
        for (const char *tabela : {"CAIXA", "ITENS", "AUXILIOVENDA", "AUXILIO", "TCONTASP", "SPED"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)));
        exec(QStringLiteral("DELETE FROM ORCAMENTO WHERE CODORCAMENTO > 0"));
        exec(QStringLiteral("UPDATE ESTOQUE SET EST_QUANTIDADE = 100"));
        // The mirror of the parameters as a new installation has it (no
        // row), then the PAF identification written by the programs.
        ASSERT_NO_FATAL_FAILURE(TestDb::foraDoSistema(QStringLiteral("DELETE FROM R001"), paramDb()));
        parametros({{QStringLiteral("R1_NUM_CAIXA"), QString()},
                    {QStringLiteral("R1_CNPJ_ESTABELECIMENTO"), QStringLiteral("11222333000181")},
                    {QStringLiteral("R1_CNPJ_EMP_DESENVOLVEDORA"), QStringLiteral("44.555.666/0001-72")},
                    {QStringLiteral("R1_NOME_COM_PAF"), QStringLiteral("VENDRAL PDV")}});
        prepara(f.tipo);
        const auto arquivos = ligaArquivosDoDia();
        Ecf::EmuladorEcf &ecf = *Pdv::impressoraCaixa().emulador();
        const QString numero = ecf.estado().id.numeroCaixa.right(2);

        respondeLancamento(QStringLiteral("DBEditCredito"), QStringLiteral("100,00"), 1);
        botao("BtnAbreCaixa", f.perguntasAbertura);
        ASSERT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE ABERTURA_FECH = 'A'")).toInt(), 1)
            << dialogs->texts().join(" | ").toStdString();
        EXPECT_FALSE(dialogs->texts().contains(Pdv::SemNumeroCaixa));

        // One rice (12,50) and F4.
        int cooCancelado = 0, ccfCancelado = 0;
        {
            Pdv::VendaPdv &v = abreVenda();
            ASSERT_TRUE(v.vende(Arroz).ok()) << dialogs->texts().join(" | ").toStdString();
            const Resultado<> r = v.teclaF4();
            if (f.tipo == Pdv::ImpressoraDataregis) {
                ASSERT_FALSE(r.ok());
                ASSERT_NO_FATAL_FAILURE(fecha(dinheiro(1250)));
            } else {
                ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString();
                ASSERT_EQ(ecf.estado().cupom->estagio, Ecf::Cupom::Estagio::Cancelado);
                cooCancelado = ecf.estado().cupom->coo;
                ccfCancelado = ecf.estado().cupom->ccf;
                venda.reset();
            }
        }
        ASSERT_NO_FATAL_FAILURE(vende(Oleo, QStringLiteral("1"), dinheiro(640)));

        QString informacao;
        dialogs->clear();
        respondeLancamento(QString(), QString(), 4, &informacao);
        botao("BtnFechaCaixa", 2);
        ASSERT_EQ(ecf.estado().memoriaFiscal.size(), 1) << dialogs->texts().join(" | ").toStdString();
        const Ecf::Reducao &z = ecf.estado().memoriaFiscal.last();
        EXPECT_TRUE(informacao.startsWith(QStringLiteral("ECF_: ") + numero)) << informacao.toStdString();

        // The books: the cancelled coupon as the printer has it.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIO")).toInt(), 0);
        const QString cancelados =
            QStringLiteral(" FROM ORCAMENTO WHERE CODORCAMENTO > 0 AND STATUS = 'Cancelada' AND QUITADO = 'C'");
        EXPECT_EQ(soma(QStringLiteral("SELECT SUM(VALORINICIAL - DESCONTO)") + cancelados), z.totais.value(QStringLiteral("CANC")));
        EXPECT_EQ(z.totais.value(QStringLiteral("CANC")),
                  f.tipo == Pdv::ImpressoraDataregis ? Dinheiro() : Dinheiro::deCentavos(1250));
        if (cooCancelado) {
            QSqlQuery q(db());
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT CODORCAMENTO, NUM_DOC, PAF_CCF, PAF_NUM_CAIXA") + cancelados));
            ASSERT_TRUE(q.next());
            const int codigo = q.value(0).toInt();
            EXPECT_EQ(q.value(1).toString().toInt(), cooCancelado);
            EXPECT_EQ(q.value(2).toString().toInt(), ccfCancelado);
            EXPECT_EQ(q.value(3).toString().trimmed(), numero);
            EXPECT_FALSE(q.next());
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ITENS WHERE COD_ITE_OR = ? AND SITUACAO_ITEM = 'N'"),
                             {codigo})
                          .toInt(),
                      1);
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE CODDOCUMENTO = ?"), {codigo}).toInt(), 0);
        }
        // The rice's stock moved by the paid sale only.
        EXPECT_EQ(scalar(QStringLiteral("SELECT EST_QUANTIDADE FROM ESTOQUE WHERE EST_CODIGO_PRO = 1")).toDouble(),
                  cooCancelado ? 100.0 : 99.0);

        // The day's movement file: written, every coupon of the day under
        // the coupons' till number, the cancelled one with "S".
        EXPECT_EQ(arquivos->vezes, 1);
        EXPECT_EQ(arquivos->recusa, QString());
        EXPECT_EQ(DM->parametro(QStringLiteral("R1_NUM_CAIXA")).toString().trimmed(), numero);
        ASSERT_FALSE(arquivos->movimento.isEmpty());
        EXPECT_EQ(arquivos->movimento.first().mid(95, 3), QStringLiteral("0") + numero);
        const QMap<int, QString> r04 = registrosPorCoo(arquivos->movimento, QStringLiteral("R04"));
        const QMap<int, QString> r07 = registrosPorCoo(arquivos->movimento, QStringLiteral("R07"));
        EXPECT_EQ(r04.size(), 2) << arquivos->movimento.join('\n').toStdString();
        EXPECT_EQ(r07.keys(), r04.keys());
        for (auto it = r04.cbegin(); it != r04.cend(); ++it) {
            SCOPED_TRACE(it.key());
            EXPECT_EQ(it.value().mid(44, 2), numero);
            EXPECT_EQ(it.value().mid(122, 1), it.key() == cooCancelado ? QStringLiteral("S") : QStringLiteral("N"));
            EXPECT_EQ(r07.value(it.key()).mid(92, 1), it.key() == cooCancelado ? QStringLiteral("S") : QStringLiteral("N"));
        }
        if (cooCancelado) {
            EXPECT_TRUE(r04.contains(cooCancelado));
            EXPECT_EQ(r04.value(cooCancelado).mid(46, 6).toInt(), ccfCancelado);
        }
        EXPECT_EQ(marcados(arquivos->movimento), QStringList()) << arquivos->movimento.first().toStdString();

        // The shop's name in the PAF identification changed with another tool.
        ASSERT_NO_FATAL_FAILURE(TestDb::foraDoSistema(
            QStringLiteral("UPDATE PARAMETROS SET R1_NOME_COM_PAF = 'OUTRO PDV'"), paramDb()));
        for (const bool saida : {false, true}) {
            SCOPED_TRACE(saida ? "after the exit" : "before any exit");
            if (saida) {
                EXPECT_EQ(Pdv::atualizaEspelhos(db(), paramDb()), QStringList());
            }
            const Resultado<QStringList> r = Pdv::registrosMovimentoEcf(db(), paramDb(), Clock::today(), Clock::today());
            ASSERT_TRUE(r) << r.recusa().mensagem.toStdString();
            EXPECT_EQ(marcados(*r), QStringList{QStringLiteral("R01")}) << r->first().toStdString();
        }
        // Taken by the mirror's rebuild, for the next vendor's day.
        ASSERT_EQ(Pdv::reconstroiEspelhos(db(), paramDb()), QStringList());
    }
}

// A till whose printer does not give its number, with none kept by the
// fiscal menu: the day's opening says so and names where to set it (before
// a Z whose movement file could not be written); the day opens all the same.
// A day on each vendor after an exit the day before, with a pre-sale left
// open from that day, two paid sales and an F4 coupon (Dataregis cannot
// cancel one), closed with no exit. The closing's movement file shows every
// record with the printer's model, and its cancelled coupons ("S") add up to
// the Z's cancellations: on a Bematech, which prints the left-over pre-sale
// as a coupon and cancels it, that coupon is in the books with its COO, CCF
// and till number, the pre-sale keeping its own date and number. A coupon's
// line changed afterwards with another tool shows "?" in the file written
// again, alone, and still after the program's exit.
TEST_F(DiaFabricantes, TheDaysFileShowsOnlyWhatAnotherToolChangedAndListsEveryCancelledCoupon)
{
    exec(QStringLiteral("UPDATE USUARIO SET TIPO = 'A'"));
    for (const Fabricante &f : Fabricantes) {
        SCOPED_TRACE(f.nome);
        for (const char *tabela : {"CAIXA", "ITENS", "AUXILIOVENDA", "AUXILIO", "TCONTASP", "SPED"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)));
        exec(QStringLiteral("DELETE FROM ORCAMENTO WHERE CODORCAMENTO > 0"));
        prepara(f.tipo);
        const auto arquivos = ligaArquivosDoDia();
        const QDate hoje = Clock::today(), ontem = hoje.addDays(-1);
        // Yesterday's pre-sale 7001, 2 x 12,50, left open.
        preVenda(901, 7001, ontem);
        // Yesterday's exit.
        ASSERT_EQ(Pdv::reconstroiEspelhos(db(), paramDb()), QStringList());

        respondeLancamento(QStringLiteral("DBEditCredito"), QStringLiteral("100,00"), 1);
        botao("BtnAbreCaixa", f.perguntasAbertura);
        ASSERT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE ABERTURA_FECH = 'A'")).toInt(), 1)
            << dialogs->texts().join(" | ").toStdString();
        ASSERT_NO_FATAL_FAILURE(vende(Arroz, QStringLiteral("1"), dinheiro(1250)));
        ASSERT_NO_FATAL_FAILURE(vende(Oleo, QStringLiteral("2"), dinheiro(1280)));
        if (f.tipo != Pdv::ImpressoraDataregis) {
            Pdv::VendaPdv &v = abreVenda();
            v.defineQuantidade(QStringLiteral("1"));
            ASSERT_TRUE(v.vende(Feijao).ok()) << dialogs->texts().join(" | ").toStdString();
            const Resultado<> r = v.teclaF4();
            ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString();
            venda.reset();
        }
        // The closing first lists yesterday's pre-sale, then asks the cash form.
        QString listada;
        Ui::quandoModal(
            [&](QWidget *w) {
                ASSERT_EQ(w->objectName(), QStringLiteral("FrmListaPrevenda"));
                listada = w->findChild<QTableView *>(QStringLiteral("DBGrid1"))->model()->index(0, 0).data().toString();
                respondeLancamento(QString(), QString(), 4);
                Ui::key(w->findChild<QPushButton *>(QStringLiteral("BtnFechar")), Qt::Key_Return);
            },
            "QDialog");
        botao("BtnFechaCaixa", 2);
        EXPECT_EQ(listada.trimmed(), QStringLiteral("7001"));
        Ecf::EmuladorEcf &ecf = *Pdv::impressoraCaixa().emulador();
        ASSERT_EQ(ecf.estado().memoriaFiscal.size(), 1) << dialogs->texts().join(" | ").toStdString();
        const Ecf::Reducao z = ecf.estado().memoriaFiscal.last();
        ASSERT_EQ(arquivos->recusa, QString());
        ASSERT_FALSE(arquivos->movimento.isEmpty());

        // The closing's file: the till's own records with the model, every
        // cancelled coupon the Z counts listed with "S".
        EXPECT_EQ(marcados(arquivos->movimento), QStringList()) << arquivos->movimento.join('\n').toStdString();
        const bool bematech = f.tipo == Pdv::ImpressoraBematech;
        const Dinheiro canc = Dinheiro::deCentavos((f.tipo == Pdv::ImpressoraDataregis ? 0 : 800) + (bematech ? 2500 : 0));
        EXPECT_EQ(z.totais.value(QStringLiteral("CANC")), canc);
        EXPECT_EQ(canceladosR04(arquivos->movimento), z.totais.value(QStringLiteral("CANC")));
        EXPECT_EQ(registrosPorCoo(arquivos->movimento, QStringLiteral("R04")).size(),
                  2 + (f.tipo == Pdv::ImpressoraDataregis ? 0 : 1) + (bematech ? 1 : 0));
        // The pre-sale: cancelled, its own date and number kept; on a
        // Bematech its coupon beside it, of today, with the printer's counters.
        EXPECT_EQ(scalar(QStringLiteral("SELECT STATUS || QUITADO || PAF_DOC_PV FROM ORCAMENTO WHERE CODORCAMENTO = 901"))
                      .toString(),
                  QStringLiteral("CanceladaC7001"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT DATA FROM ORCAMENTO WHERE CODORCAMENTO = 901")).toDate(), ontem);
        {
            QSqlQuery q(db());
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT DATA, NUM_DOC, PAF_CCF, PAF_NUM_CAIXA, VALORINICIAL - DESCONTO FROM "
                                              "ORCAMENTO WHERE PAF_DOC_PV = 7001 AND CODORCAMENTO <> 901 AND "
                                              "STATUS = 'Cancelada' AND QUITADO = 'C'")));
            if (bematech) {
                ASSERT_TRUE(q.next());
                EXPECT_EQ(q.value(0).toDate(), hoje);
                EXPECT_GE(q.value(1).toInt(), z.cooInicial);
                EXPECT_LE(q.value(1).toInt(), z.cooFinal);
                EXPECT_GT(q.value(2).toInt(), 0);
                EXPECT_EQ(q.value(3).toString(), QStringLiteral("01"));
                EXPECT_EQ(Dinheiro::doBanco(q.value(4)), Dinheiro::deCentavos(2500));
            }
            EXPECT_FALSE(q.next());
        }

        // One line of the first paid coupon changed with another tool: the
        // file written again (the fiscal menu), and after the program's exit.
        QString coo;
        {
            QSqlQuery q(db());
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT FIRST 1 CODORCAMENTO, NUM_DOC FROM ORCAMENTO WHERE STATUS = 'Pago' "
                                              "ORDER BY CODORCAMENTO")));
            ASSERT_TRUE(q.next());
            coo = q.value(1).toString().trimmed();
            const int codigo = q.value(0).toInt();
            q.finish();
            db().commit();
            ASSERT_NO_FATAL_FAILURE(
                TestDb::foraDoSistema(QStringLiteral("UPDATE ITENS SET QUANTIDADE = 3 WHERE COD_ITE_OR = %1").arg(codigo)));
        }
        for (const bool saida : {false, true}) {
            SCOPED_TRACE(saida ? "after the exit" : "before any exit");
            if (saida) {
                EXPECT_EQ(Pdv::atualizaEspelhos(db(), paramDb()), QStringList());
            }
            const Resultado<QStringList> r = Pdv::registrosMovimentoEcf(db(), paramDb(), hoje, hoje);
            ASSERT_TRUE(r) << r.recusa().mensagem.toStdString();
            EXPECT_EQ(marcados(*r), QStringList{QStringLiteral("R05 ") + coo}) << r->join('\n').toStdString();
        }
        while (dialogs->pendingAnswers())
            dialogs->ask(QString(), QString(), true, nullptr);
    }
}

TEST_F(DiaFabricantes, ATillWithoutANumberIsToldWhenTheDayOpens)
{
    parametros({{QStringLiteral("R1_NUM_CAIXA"), QString()}});
    prepara(Pdv::ImpressoraElgin);
    Ecf::Falhas semNumero;
    semNumero.proximoResultado.insert(QStringLiteral("Elgin_NumeroCaixa"), 0);
    ASSERT_NO_FATAL_FAILURE(falhas(semNumero));
    respondeLancamento(QStringLiteral("DBEditCredito"), QStringLiteral("100,00"), 1);
    botao("BtnAbreCaixa", 1);
    EXPECT_TRUE(dialogs->texts().contains(Pdv::SemNumeroCaixa)) << dialogs->texts().join(" | ").toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE ABERTURA_FECH = 'A'")).toInt(), 1);
    EXPECT_EQ(DM->parametro(QStringLiteral("R1_NUM_CAIXA")).toString().trimmed(), QString());
}
