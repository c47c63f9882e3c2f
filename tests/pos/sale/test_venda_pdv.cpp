// The till's sale: items on every printer, the refusals that leave neither
// a line nor a printed item, the till without a fiscal printer, and the
// sale taken back after a restart.
#include "FilhoPdv.h"
#include "VendaTeste.h"

#include "core/Clock.h"
#include "core/Config.h"
#include "core/EsperaBloqueio.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "support/OutraEstacao.h"
#include "support/ScriptedDialogs.h"

#include <QSqlQuery>
#include <QThread>
#include <iostream>

using VendaTeste::Base;

namespace {

using VendaTeste::Arroz;
using VendaTeste::Feijao;
using VendaTeste::Oleo;

struct Fabricante {
    int tipo;
    const char *nome;
    // The consumer's document as the coupon prints it; empty: the vendor's
    // opening takes none.
    QString documento;
};

class VendaPdv : public Base {
protected:
    struct Linha {
        int numero;
        QString quant, codigo, valor, situacao;
        bool operator==(const Linha &) const = default;
        friend void PrintTo(const Linha &l, std::ostream *os)
        {
            *os << l.numero << " " << l.quant.toStdString() << " " << l.codigo.toStdString() << " "
                << l.valor.toStdString() << " " << l.situacao.toStdString();
        }
    };
    std::vector<Linha> linhasGravadas()
    {
        std::vector<Linha> r;
        QSqlQuery q(db());
        q.exec(QStringLiteral("SELECT NUMERO, QUANT, CODIGOPROD, VALOR, SITUACAO_ITEM FROM AUXILIOVENDA ORDER BY NUMERO"));
        while (q.next())
            r.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                         q.value(4).toString()});
        return r;
    }
};

} // namespace

TEST_F(VendaPdv, ThreeItemsOnEveryPrinterOpenTheCouponWithTheClientsDocument)
{
    cliente(7, QStringLiteral("F"), QStringLiteral("52998224725"));
    cliente(8, QStringLiteral("J"), QStringLiteral("11.222.333/0001-81"));
    const std::vector<Fabricante> fabricantes = {
        {Pdv::ImpressoraDataregis, "Dataregis", QStringLiteral("529.982.247-25")},
        {Pdv::ImpressoraBematech, "Bematech", QStringLiteral("529.982.247-25")},
        {Pdv::ImpressoraDaruma, "Daruma", QStringLiteral("11.222.333/0001-81")},
        {Pdv::ImpressoraSweda, "Sweda", QString()},
        {Pdv::ImpressoraElgin, "Elgin", QStringLiteral("529.982.247-25")},
    };
    // The parameters database's mirror row of the till.
    {
        QSqlQuery q(paramDb());
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO R001 (R1_PAF_GT) VALUES ('')")));
    }
    for (const Fabricante &f : fabricantes) {
        SCOPED_TRACE(f.nome);
        exec(QStringLiteral("DELETE FROM AUXILIOVENDA"));
        exec(QStringLiteral("DELETE FROM AUXILIO"));
        impressora(f.tipo);
        Pdv::VendaPdv &v = abreVenda();
        Pdv::estadoVenda().CodClienteTexto = f.tipo == Pdv::ImpressoraDaruma ? QStringLiteral("8") : QStringLiteral("7");
        const qsizetype antes = bobina().size();

        auto gt = [&] { return paramScalar(QStringLiteral("SELECT R1_PAF_GT FROM PARAMETROS")).toString(); };
        const QString gtAntes = gt();
        ASSERT_TRUE(v.vende(Arroz).ok()) << dialogs->texts().join(" | ").toStdString();
        const QString gtPrimeiro = gt();
        v.defineQuantidade(QStringLiteral("2"));
        ASSERT_TRUE(v.vende(Feijao).ok()) << dialogs->texts().join(" | ").toStdString();
        const QString gtSegundo = gt();
        v.defineQuantidade(QStringLiteral("1,25"));
        ASSERT_TRUE(v.vende(Oleo).ok()) << dialogs->texts().join(" | ").toStdString();
        // A Bematech till stores the printer's grand total after each item;
        // the others leave it alone.
        if (f.tipo == Pdv::ImpressoraBematech) {
            EXPECT_NE(gtPrimeiro, gtAntes);
            EXPECT_NE(gtSegundo, gtPrimeiro);
            EXPECT_NE(gt(), gtSegundo);
        } else {
            EXPECT_EQ(gt(), gtAntes);
        }

        // 12,50 + 2 x 8,00 + 1,25 x 6,40
        EXPECT_EQ(v.total(), Dinheiro::deCentavos(3650));
        EXPECT_EQ(v.textoTotal(), QStringLiteral("R$ 36,50"));
        EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT VALOR_VENDA FROM AUXILIO")).toDouble(), 36.5);
        EXPECT_EQ(scalar(QStringLiteral("SELECT FINALIZADO FROM AUXILIO")).toString(), QStringLiteral("12"));
        EXPECT_EQ(linhasGravadas(), (std::vector<Linha>{{1, "01", "1", "12,50", "N"},
                                                        {2, "2", "2", "8,00", "N"},
                                                        {3, "1,25", "3", "6,40", "N"}}));
        EXPECT_EQ(v.contadorItens(), 3);

        const QString impresso = bobina().mid(antes).join(QLatin1Char('\n'));
        EXPECT_TRUE(impresso.contains(QStringLiteral("ARROZ TIPO 1 5KG"))) << impresso.toStdString();
        EXPECT_TRUE(impresso.contains(QStringLiteral("FEIJAO PRETO 1KG")));
        EXPECT_TRUE(impresso.contains(QStringLiteral("OLEO DE SOJA 900ML")));
        if (f.documento.isEmpty())
            EXPECT_FALSE(impresso.contains(QStringLiteral("CPF/CNPJ consumidor")));
        else
            EXPECT_TRUE(impresso.contains(QStringLiteral("CPF/CNPJ consumidor: ") + f.documento))
                << impresso.toStdString();
        // The printer's memory holds the open coupon with the three items,
        // numbered as the lines, and the consumer's document as sent.
        const auto &cupom = Pdv::impressoraCaixa().emulador()->estado().cupom;
        ASSERT_TRUE(cupom.has_value());
        ASSERT_EQ(cupom->itens.size(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(cupom->itens.at(i).numero, i + 1);
        EXPECT_EQ(cupom->itens.at(2).quantidadeMilesimos, 1250);
        EXPECT_EQ(cupom->subtotal(), Dinheiro::deCentavos(3650));
        EXPECT_EQ(cupom->documento, f.documento);
        // The printer's coupon is the one the sale is kept under (Sweda's
        // too, read from its coupon counter).
        const QString coo = scalar(QStringLiteral("SELECT NUMERO_CUPOM FROM AUXILIO")).toString();
        EXPECT_EQ(coo.toInt(), Pdv::impressoraCaixa().emulador()->estado().coo);

        // The preview: the header, then two lines per item.
        const QStringList p = v.preview();
        ASSERT_EQ(p.size(), 9 + 6);
        EXPECT_EQ(p.at(4), QStringLiteral("  ###  C U P O M    F I S C A L  ###  "));
        EXPECT_EQ(p.at(9), Arroz + QString(10, QLatin1Char(' ')) + QStringLiteral("ARROZ TIPO 1 5KG"));
        EXPECT_EQ(p.at(14), QStringLiteral("1,250") + QStringLiteral("     X    R$ 6,40  R$ 8,00"));
        EXPECT_EQ(v.quantidade(), QStringLiteral("01"));
        EXPECT_TRUE(Pdv::estadoVenda().PrecoItem.isEmpty());

        // A Bematech till keeps the printer's grand total after each item.
        if (f.tipo == Pdv::ImpressoraBematech) {
            const QString gt = paramScalar(QStringLiteral("SELECT R1_PAF_GT FROM PARAMETROS")).toString();
            EXPECT_FALSE(gt.isEmpty());
            EXPECT_EQ(paramScalar(QStringLiteral("SELECT R1_PAF_GT FROM R001")).toString(), gt);
        }
        venda.reset();
    }
}

// Each refusal leaves no line of the sale and nothing new on the printer's
// paper, and says why.
TEST_F(VendaPdv, EveryRefusalLeavesNoLineAndPrintsNothing)
{
    produto(4, QStringLiteral("7891000000042"), QStringLiteral("SEM PRECO"), 0, QStringLiteral("01"));
    produto(5, QStringLiteral("7891000000059"), QStringLiteral("ALIQUOTA ERRADA"), 3.0, QStringLiteral("09"));
    TestDb::insereLinha(QStringLiteral("ESTOQUE"), {{QStringLiteral("EST_CODIGO_PRO"), 2},
                                                    {QStringLiteral("EST_CODFILIAL"), 1},
                                                    {QStringLiteral("EST_QUANTIDADE"), 3.0}});
    const QString SemPreco = QStringLiteral("Preço de Venda NÃO informado!!");
    const QString Zero = QStringLiteral("A quantidade do produto a ser vendido não pode ser zero.");
    const QString SemEstoque = QStringLiteral("Estoque insuficiente para este produto!!");
    const QString Pouco = QStringLiteral("Quantidade de estoque existente_: \r\r3   Unidade(s).");
    const QString ZPendente = QStringLiteral("Reduçao Z Pendente, Impossível abrir este cupom !!!");
    const QString SemPapel = QStringLiteral("Sem papel, Impossível abrir este cupom !!!");
    const QString NaoAbre = QStringLiteral("Impossível abrir este cupom !!!");
    const QString Data = QStringLiteral("[VENDRAL] -> ATENÇÃO_:  SOBRE A DATA DO SISTEMA ! \rData do Sistema Operacional "
                                        "diferente da Data da  \rImpressora Fiscal ");
    const QString Lancamento = QStringLiteral(" LANÇAMENTO DE ITEM \r");
    const QString AberturaBematech = QStringLiteral(" Abertura de CUPOM FISCAL \r");
    Ecf::Falhas swedaRecusa;
    swedaRecusa.proximoResultado.insert(QStringLiteral("ECFWriteSerial"), -2);
    Ecf::Falhas z;
    z.zPendente = true;
    Ecf::Falhas papel;
    papel.semPapel = true;
    Ecf::Falhas relogio;
    relogio.deslocamentoSegundos = 3 * 24 * 3600;

    struct Caso {
        const char *nome;
        int tipo;
        QString codigo;
        QString quantidade;
        bool estoque; // ESTOQUEN "NAO"
        Ecf::Falhas falhas;
        QString mensagem; // the start of the refusal's message
        bool responderNao = false;
    };
    const std::vector<Caso> casos = {
        {"zero price", Pdv::ImpressoraBematech, QStringLiteral("7891000000042"), "01", false, {}, SemPreco},
        {"zero price, Sweda", Pdv::ImpressoraSweda, QStringLiteral("7891000000042"), "01", false, {}, SemPreco},
        {"quantity 0", Pdv::ImpressoraDaruma, Arroz, "0", false, {}, Zero},
        {"quantity 00", Pdv::ImpressoraElgin, Arroz, "00", false, {}, Zero},
        {"quantity zero with decimals", Pdv::ImpressoraDataregis, Arroz, "0,000", false, {}, Zero},
        {"no stock row", Pdv::ImpressoraBematech, Arroz, "1", true, {}, SemEstoque},
        {"stock short", Pdv::ImpressoraDaruma, Feijao, "4", true, {}, Pouco},
        {"Z pending, Dataregis", Pdv::ImpressoraDataregis, Arroz, "1", false, z, ZPendente},
        {"Z pending, Elgin", Pdv::ImpressoraElgin, Arroz, "1", false, z, ZPendente},
        {"Z pending, Bematech", Pdv::ImpressoraBematech, Arroz, "1", false, z, AberturaBematech},
        {"Z pending, Daruma: the opening refused", Pdv::ImpressoraDaruma, Arroz, "1", false, z, NaoAbre},
        {"paper out, Dataregis", Pdv::ImpressoraDataregis, Arroz, "1", false, papel, SemPapel},
        {"paper out, Elgin", Pdv::ImpressoraElgin, Arroz, "1", false, papel, SemPapel},
        {"date mismatch, Bematech", Pdv::ImpressoraBematech, Arroz, "1", false, relogio, Data},
        {"date mismatch, Daruma", Pdv::ImpressoraDaruma, Arroz, "1", false, relogio, Data},
        {"date mismatch, Elgin", Pdv::ImpressoraElgin, Arroz, "1", false, relogio, Data},
        {"item refused, Bematech", Pdv::ImpressoraBematech, QStringLiteral("7891000000059"), "1", false, {},
         Lancamento, true},
        {"item refused, Daruma", Pdv::ImpressoraDaruma, QStringLiteral("7891000000059"), "1", false, {}, QString()},
        {"item refused, Elgin", Pdv::ImpressoraElgin, QStringLiteral("7891000000059"), "1", false, {}, QString()},
        {"item refused, Sweda", Pdv::ImpressoraSweda, Arroz, "1", false, swedaRecusa, QString()},
        {"item refused, Dataregis", Pdv::ImpressoraDataregis, QStringLiteral("7891000000059"), "1", false, {},
         QStringLiteral("Verifique se a Impressora está ligada, Impossível abrir este cupom !!!")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("DELETE FROM AUXILIOVENDA"));
        exec(QStringLiteral("DELETE FROM AUXILIO"));
        parametros({{QStringLiteral("ESTOQUEN"), c.estoque ? QStringLiteral("NAO") : QStringLiteral("SIM")}});
        impressora(c.tipo, c.falhas);
        dialogs->clear();
        Pdv::VendaPdv &v = abreVenda();
        // Sweda's start reads its coupon counter: a one-shot refusal of the
        // serial line is set after it.
        if (c.tipo == Pdv::ImpressoraSweda)
            falhas(c.falhas);
        const QStringList antes = bobina();
        if (c.responderNao)
            dialogs->answerNo();
        v.defineQuantidade(c.quantidade);

        const Resultado<> r = v.vende(c.codigo);

        ASSERT_FALSE(r.ok());
        EXPECT_TRUE(r.recusa().mensagem.startsWith(c.mensagem)) << r.recusa().mensagem.toStdString();
        EXPECT_EQ(r.recusa().campo, QStringLiteral("Edit3"));
        EXPECT_EQ(linhas(), 0);
        EXPECT_EQ(v.total(), Dinheiro());
        EXPECT_EQ(bobina().mid(antes.size()).filter(QStringLiteral("ARROZ")), QStringList());
        EXPECT_EQ(bobina().mid(antes.size()).filter(QStringLiteral("ALIQUOTA")), QStringList());
        EXPECT_EQ(v.quantidade(), QStringLiteral("01"));
        EXPECT_TRUE(Pdv::estadoVenda().PrecoItem.isEmpty());
        venda.reset();
    }
}

// A refused item after others takes off only its own line and value; the
// next item is numbered on from the last printed one.
TEST_F(VendaPdv, AnItemThePrinterRefusesIsUndoneAndTheSaleGoesOn)
{
    produto(5, QStringLiteral("7891000000059"), QStringLiteral("ALIQUOTA ERRADA"), 3.0, QStringLiteral("09"));
    for (int tipo : {Pdv::ImpressoraBematech, Pdv::ImpressoraDaruma, Pdv::ImpressoraElgin, Pdv::ImpressoraDataregis}) {
        SCOPED_TRACE(tipo);
        exec(QStringLiteral("DELETE FROM AUXILIOVENDA"));
        exec(QStringLiteral("DELETE FROM AUXILIO"));
        impressora(tipo);
        Pdv::VendaPdv &v = abreVenda();
        ASSERT_TRUE(v.vende(Arroz).ok());
        dialogs->clear();
        dialogs->answerNo();
        EXPECT_FALSE(v.vende(QStringLiteral("7891000000059")).ok());
        dialogs->clear();
        EXPECT_EQ(v.total(), Dinheiro::deCentavos(1250));
        EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT VALOR_VENDA FROM AUXILIO")).toDouble(), 12.5);
        EXPECT_EQ(linhas(), 1);
        ASSERT_TRUE(v.vende(Feijao).ok());
        EXPECT_EQ(scalar(QStringLiteral("SELECT MAX(NUMERO) FROM AUXILIOVENDA")).toInt(), 2);
        EXPECT_EQ(v.total(), Dinheiro::deCentavos(2050));
        venda.reset();
    }
}

TEST_F(VendaPdv, WithoutAFiscalPrinterItemsAreSoldAndNothingIsPrinted)
{
    impressora(9);
    const QStringList antes = bobina();
    Pdv::VendaPdv &v = abreVenda();
    EXPECT_EQ(v.preview().at(4), QStringLiteral("        ###   PRE-VENDA   ###         "));
    ASSERT_TRUE(v.vende(Arroz).ok());
    v.defineQuantidade(QStringLiteral("3"));
    ASSERT_TRUE(v.vende(Oleo).ok());
    EXPECT_EQ(linhas(), 2);
    EXPECT_EQ(v.total(), Dinheiro::deCentavos(1250 + 1920));
    EXPECT_EQ(Pdv::impressoraCaixa().emulador()->aberto(), false);
    venda.reset();
    Pdv::impressoraCaixa().fecha();
    EXPECT_EQ(bobina(), antes);
}

TEST_F(VendaPdv, AQuantityThatIsNotAPlainPositiveNumberIsRefused)
{
    impressora(Pdv::ImpressoraBematech);
    Pdv::VendaPdv &v = abreVenda();
    const QStringList antes = bobina();
    for (const char *q : {"1e308", "inf", "nan", "-5", "a2", "1,2,3", "", " ", "1.000.000", "9999999999"}) {
        SCOPED_TRACE(q);
        v.defineQuantidade(QString::fromLatin1(q));
        const Resultado<> r = v.vende(Arroz);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.recusa().campo, QStringLiteral("Edit1"));
        EXPECT_EQ(linhas(), 0);
        EXPECT_EQ(v.quantidade(), QStringLiteral("01"));
    }
    EXPECT_EQ(bobina(), antes);
    // The whole quantity text is kept.
    v.defineQuantidade(QStringLiteral("10,25"));
    ASSERT_TRUE(v.vende(Arroz).ok());
    EXPECT_EQ(scalar(QStringLiteral("SELECT QUANT FROM AUXILIOVENDA")).toString(), QStringLiteral("10,25"));
}

// Sold by value: the amount divided by the unit price; a zero wholesale
// price (the basis at the index price) does not divide: the item is refused,
// nothing stored, and selling by value ends with it.
TEST_F(VendaPdv, SellingByValueDividesByThePriceAboveZeroOnly)
{
    produto(6, QStringLiteral("7891000000066"), QStringLiteral("QUEIJO KG"), 40.0, QStringLiteral("01"), 0);
    impressora(Pdv::ImpressoraBematech);
    Pdv::VendaPdv &v = abreVenda();
    v.defineVendaPorValor(QStringLiteral("10,00"));
    ASSERT_TRUE(v.vende(QStringLiteral("7891000000066")).ok());
    EXPECT_EQ(scalar(QStringLiteral("SELECT QUANT FROM AUXILIOVENDA")).toString(), QStringLiteral("0,250"));
    EXPECT_EQ(v.total(), Dinheiro::deCentavos(1000));

    Pdv::estadoVenda().PrecoIndex = QStringLiteral("S");
    v.defineVendaPorValor(QStringLiteral("10,00"));
    v.defineQuantidade(QStringLiteral("2"));
    EXPECT_FALSE(v.vende(QStringLiteral("7891000000066")).ok());
    EXPECT_EQ(linhas(), 1);
    EXPECT_EQ(v.total(), Dinheiro::deCentavos(1000));
    EXPECT_EQ(Pdv::estadoVenda().VendaPorValor, QStringLiteral("N"));
}

// A return line decreases the total and never reaches the printer.
TEST_F(VendaPdv, AReturnLineIsNeverPrinted)
{
    impressora(Pdv::ImpressoraBematech);
    Pdv::VendaPdv &v = abreVenda();
    ASSERT_TRUE(v.vende(Arroz).ok());
    const QStringList antes = bobina();
    v.defineDevolucao(true);
    ASSERT_TRUE(v.vende(Feijao).ok());
    EXPECT_EQ(bobina(), antes);
    EXPECT_EQ(v.total(), Dinheiro::deCentavos(450));
    EXPECT_EQ(scalar(QStringLiteral("SELECT VALOR FROM AUXILIOVENDA WHERE NUMERO = 0")).toString(), QStringLiteral("-8,00"));
    ASSERT_TRUE(v.vende(Oleo).ok());
    EXPECT_EQ(scalar(QStringLiteral("SELECT MAX(NUMERO) FROM AUXILIOVENDA")).toInt(), 2);
}

// A new sale screen on the same open coupon takes the sale back: its lines,
// live and cancelled, the total, and the next item numbered on.
TEST_F(VendaPdv, ASaleLeftOpenIsTakenBackByThisTillOnly)
{
    for (int tipo : {Pdv::ImpressoraBematech, Pdv::ImpressoraDaruma, Pdv::ImpressoraElgin, Pdv::ImpressoraDataregis}) {
        SCOPED_TRACE(tipo);
        exec(QStringLiteral("DELETE FROM AUXILIOVENDA"));
        exec(QStringLiteral("DELETE FROM AUXILIO"));
        impressora(tipo);
        {
            Pdv::VendaPdv &v = abreVenda();
            ASSERT_TRUE(v.vende(Arroz).ok());
            ASSERT_TRUE(v.vende(Feijao).ok());
            venda.reset();
        }
        exec(QStringLiteral("UPDATE AUXILIOVENDA SET SITUACAO_ITEM = 'C' WHERE NUMERO = 1"));
        const QString coo = scalar(QStringLiteral("SELECT NUMERO_CUPOM FROM AUXILIO")).toString();
        // Another till's sale on a coupon of the same number.
        exec(QStringLiteral("INSERT INTO AUXILIO (CODIGO, NUMERO_CUPOM, VALOR_VENDA, FINALIZADO) VALUES (900, ?, 99, '1')"),
             {coo});
        exec(QStringLiteral("INSERT INTO AUXILIOVENDA (CODIGO, COD_ID, NUMERO, PRODUTO, QUANT, CODIGOPROD, VALOR, "
                            "SITUACAO_ITEM) VALUES (900, 900, 7, 'OUTRO CAIXA', '1', '9', '99,00', 'N')"));
        dialogs->clear();

        Pdv::VendaPdv &v = abreVenda();
        EXPECT_TRUE(v.recuperou());
        EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Existe Cupom Aberto")});
        EXPECT_EQ(v.total(), Dinheiro::deCentavos(2050));
        EXPECT_EQ(v.contadorItens(), 2);
        ASSERT_EQ(v.preview().size(), 9 + 4);
        EXPECT_EQ(v.preview().at(9), QStringLiteral("1     ARROZ TIPO 1 5KG"));
        EXPECT_EQ(v.preview().at(12), QStringLiteral("01   X    R$ 8,00"));
        ASSERT_TRUE(v.vende(Oleo).ok());
        EXPECT_EQ(scalar(QStringLiteral("SELECT NUMERO FROM AUXILIOVENDA WHERE CODIGOPROD = '3'")).toInt(), 3);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIO")).toInt(), 2);
        EXPECT_EQ(v.total(), Dinheiro::deCentavos(2050 + 640));
        venda.reset();
    }
}

// The restart tests' child: a till that sells two items on the test's
// database and printer and waits to be killed, either then or inside its
// third item at the step the test names. Run only by those tests.
TEST(VendaFilho, SellsTwoItemsAndWaitsToBeKilled)
{
    const QString pasta = qEnvironmentVariable("VENDRAL_VENDA_FILHO");
    if (pasta.isEmpty())
        GTEST_SKIP() << "started by the restart tests only";
    const int tipo = qEnvironmentVariableIntValue("VENDRAL_VENDA_TIPO");
    const QString etapa = qEnvironmentVariable("VENDRAL_VENDA_ETAPA");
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
    ASSERT_TRUE(Pdv::impressoraCaixa().abre(tipo, pasta + QStringLiteral("/ECF"), &erro)) << erro.toStdString();
    Pdv::ImpressorasVenda imp = Pdv::impressorasDoCaixa();
    imp.delay = nullptr;
    Pdv::VendaPdv v(imp, DM->IBDatabase1(), DM->IBDatabaseParametro());
    v.inicia();
    ASSERT_TRUE(v.vende(Arroz).ok());
    v.defineQuantidade(QStringLiteral("2"));
    ASSERT_TRUE(v.vende(Feijao).ok());
    auto espera = [] {
        std::cout << "pronto" << std::endl;
        for (;;)
            QThread::sleep(1);
    };
    if (etapa.isEmpty())
        espera();
    v.naEtapa = [&](Pdv::EtapaItem e) {
        if (int(e) == etapa.toInt())
            espera();
    };
    v.vende(Oleo);
    if (etapa.toInt() == int(Pdv::EtapaItem::ItemCancelado))
        v.cancelaItem(2);
    FAIL() << "the sale ended without reaching the step";
}

namespace {

// Starts the child on this test's database and printer of `tipo`, and
// kills it (kill -9) when it says it is ready; the database and the
// printer are then opened again, as a till starting anew.
class Reinicio : public VendaPdv {
protected:
    void mataNaEtapa(int tipo, const QString &etapa)
    {
        ASSERT_NO_FATAL_FAILURE(FilhoPdv::mataQuandoPronto(QStringLiteral("VendaFilho.SellsTwoItemsAndWaitsToBeKilled"),
                                                           {{QStringLiteral("VENDRAL_VENDA_FILHO"), folder()},
                                                            {QStringLiteral("VENDRAL_VENDA_TIPO"), QString::number(tipo)},
                                                            {QStringLiteral("VENDRAL_VENDA_ETAPA"), etapa}},
                                                           FilhoPdv::impressora(tipo, pastaEcf()),
                                                           FilhoPdv::Fim::PelaMorte));
        dialogs->clear();
    }

    QVector<Ecf::Item> itensImpressos() const
    {
        const auto &cupom = Pdv::impressoraCaixa().emulador()->estado().cupom;
        return cupom ? cupom->itens : QVector<Ecf::Item>();
    }
};

} // namespace

// Killed (kill -9) after two items, the till starts again on the open
// coupon: the two lines, the total, and the next item numbered 3 on the
// printer as in the database.
TEST_F(Reinicio, ASaleSurvivesTheTillBeingKilled)
{
    impressora(Pdv::ImpressoraBematech);
    ASSERT_NO_FATAL_FAILURE(mataNaEtapa(Pdv::ImpressoraBematech, QString()));

    Pdv::VendaPdv &v = abreVenda();
    EXPECT_TRUE(v.recuperou());
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Existe Cupom Aberto")});
    EXPECT_EQ(linhas(), 2);
    EXPECT_EQ(v.total(), Dinheiro::deCentavos(1250 + 1600));
    EXPECT_EQ(v.contadorItens(), 2);
    ASSERT_TRUE(v.vende(Oleo).ok());
    EXPECT_EQ(scalar(QStringLiteral("SELECT NUMERO FROM AUXILIOVENDA WHERE CODIGOPROD = '3'")).toInt(), 3);
    const auto itens = itensImpressos();
    ASSERT_EQ(itens.size(), 3);
    EXPECT_EQ(itens.last().numero, 3);
    EXPECT_EQ(itens.last().descricao.trimmed(), QStringLiteral("OLEO DE SOJA 900ML"));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT VALOR_VENDA FROM AUXILIO")).toDouble(), 12.5 + 16 + 6.4);
}

// Killed inside a step of the third item (before the printer was asked, or
// after it printed the item but before the line was made final) or of the
// cancellation of the second (after the printer cancelled it, before the
// line was marked): the restart keeps what the printer has and drops what
// it has not, the total follows, and the next item takes the printer's next
// number.
TEST_F(Reinicio, AStepCutByAKillEndsAsThePrinterHasIt)
{
    struct Caso {
        int tipo;
        Pdv::EtapaItem etapa;
        QString situacoes; // of the lines after the restart, by number
        qint64 centavos;   // the sale's total after the restart
    };
    const std::vector<Caso> casos = {
        {Pdv::ImpressoraBematech, Pdv::EtapaItem::LinhaPendente, QStringLiteral("NN"), 1250 + 1600},
        {Pdv::ImpressoraBematech, Pdv::EtapaItem::ItemImpresso, QStringLiteral("NNN"), 1250 + 1600 + 640},
        {Pdv::ImpressoraBematech, Pdv::EtapaItem::ItemCancelado, QStringLiteral("NCN"), 1250 + 640},
        {Pdv::ImpressoraElgin, Pdv::EtapaItem::LinhaPendente, QStringLiteral("NN"), 1250 + 1600},
        {Pdv::ImpressoraElgin, Pdv::EtapaItem::ItemImpresso, QStringLiteral("NNN"), 1250 + 1600 + 640},
        {Pdv::ImpressoraDaruma, Pdv::EtapaItem::ItemImpresso, QStringLiteral("NNN"), 1250 + 1600 + 640},
        {Pdv::ImpressoraDaruma, Pdv::EtapaItem::ItemCancelado, QStringLiteral("NCN"), 1250 + 640},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << "vendor " << c.tipo << ", step " << int(c.etapa));
        exec(QStringLiteral("DELETE FROM AUXILIOVENDA"));
        exec(QStringLiteral("DELETE FROM AUXILIO"));
        impressora(c.tipo);
        ASSERT_NO_FATAL_FAILURE(mataNaEtapa(c.tipo, QString::number(int(c.etapa))));

        Pdv::VendaPdv &v = abreVenda();
        EXPECT_TRUE(v.recuperou());
        QString situacoes;
        {
            QSqlQuery q(db());
            q.exec(QStringLiteral("SELECT SITUACAO_ITEM FROM AUXILIOVENDA ORDER BY NUMERO"));
            while (q.next())
                situacoes += q.value(0).toString();
        }
        EXPECT_EQ(situacoes, c.situacoes);
        EXPECT_EQ(v.total(), Dinheiro::deCentavos(c.centavos));
        const int linhas = int(c.situacoes.size());
        EXPECT_EQ(v.contadorItens(), linhas);
        EXPECT_EQ(v.preview().size(), 9 + 2 * linhas);
        ASSERT_EQ(itensImpressos().size(), linhas);
        for (int i = 0; i < linhas; ++i)
            EXPECT_EQ(itensImpressos().at(i).cancelado, c.situacoes.at(i) == QLatin1Char('C'));

        ASSERT_TRUE(v.vende(Arroz).ok()) << dialogs->texts().join(" | ").toStdString();
        const int proximo = linhas + 1;
        EXPECT_EQ(scalar(QStringLiteral("SELECT MAX(NUMERO) FROM AUXILIOVENDA")).toInt(), proximo);
        ASSERT_EQ(itensImpressos().size(), proximo);
        EXPECT_EQ(itensImpressos().last().numero, proximo);
        EXPECT_EQ(Pdv::impressoraCaixa().emulador()->estado().cupom->subtotal(), Dinheiro::deCentavos(c.centavos + 1250));
        EXPECT_EQ(Dinheiro::doBanco(scalar(QStringLiteral("SELECT VALOR_VENDA FROM AUXILIO"))),
                  Dinheiro::deCentavos(c.centavos + 1250));
        venda.reset();
    }
}

// An imported pre-sale taken back after a restart goes on as an imported
// pre-sale: its number, its row's key and whether the closing moves stock.
TEST_F(VendaPdv, ARecoveredPreSaleKeepsItsOrigin)
{
    impressora(Pdv::ImpressoraBematech);
    {
        Pdv::VendaPdv &v = abreVenda();
        ASSERT_TRUE(v.vende(Arroz).ok());
        // As the import leaves the sale state of a pre-sale whose stock
        // moved already.
        Pdv::EstadoVenda &e = Pdv::estadoVenda();
        e.OrigemVenda = QStringLiteral("PREVENDA");
        e.NumeroPreVenda = QStringLiteral("4711");
        e.CodOrcamentoPreVenda = QStringLiteral("321");
        e.MovimentaEstoqueCaixa = QStringLiteral("N");
        ASSERT_TRUE(v.vende(Feijao).ok());
        venda.reset();
    }
    Pdv::estadoVenda() = Pdv::EstadoVenda();

    Pdv::VendaPdv &v = abreVenda();
    ASSERT_TRUE(v.recuperou());
    const Pdv::EstadoVenda &e = Pdv::estadoVenda();
    EXPECT_EQ(e.OrigemVenda, QStringLiteral("PREVENDA"));
    EXPECT_EQ(e.NumeroPreVenda, QStringLiteral("4711"));
    EXPECT_EQ(e.CodOrcamentoPreVenda, QStringLiteral("321"));
    EXPECT_EQ(e.MovimentaEstoqueCaixa, QStringLiteral("N"));
    venda.reset();

    // A sale typed at the till comes back as one.
    exec(QStringLiteral("DELETE FROM AUXILIOVENDA"));
    exec(QStringLiteral("DELETE FROM AUXILIO"));
    impressora(Pdv::ImpressoraBematech);
    abreVenda().vende(Arroz);
    venda.reset();
    Pdv::estadoVenda().OrigemVenda = QStringLiteral("PREVENDA");
    ASSERT_TRUE(abreVenda().recuperou());
    EXPECT_EQ(Pdv::estadoVenda().OrigemVenda, QString());
    EXPECT_EQ(Pdv::estadoVenda().MovimentaEstoqueCaixa, QStringLiteral("S"));
}

// A coupon opened on the printer whose first item it refused is kept with
// the sale's row: a new start sells on that coupon instead of opening
// another, which the printer would refuse.
TEST_F(VendaPdv, ACouponOpenedWithoutItemsGoesOnAfterARestart)
{
    produto(5, QStringLiteral("7891000000059"), QStringLiteral("ALIQUOTA ERRADA"), 3.0, QStringLiteral("09"));
    for (int tipo : {Pdv::ImpressoraBematech, Pdv::ImpressoraDaruma, Pdv::ImpressoraElgin}) {
        SCOPED_TRACE(tipo);
        exec(QStringLiteral("DELETE FROM AUXILIOVENDA"));
        exec(QStringLiteral("DELETE FROM AUXILIO"));
        impressora(tipo);
        dialogs->answerNo();
        EXPECT_FALSE(abreVenda().vende(QStringLiteral("7891000000059")).ok());
        venda.reset();
        dialogs->clear();
        EXPECT_EQ(linhas(), 0);

        Pdv::VendaPdv &v = abreVenda();
        EXPECT_FALSE(v.recuperou());
        ASSERT_TRUE(v.vende(Arroz).ok()) << dialogs->texts().join(" | ").toStdString();
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIO")).toInt(), 1);
        EXPECT_EQ(scalar(QStringLiteral("SELECT NUMERO FROM AUXILIOVENDA")).toInt(), 1);
        ASSERT_TRUE(Pdv::impressoraCaixa().emulador()->estado().cupom.has_value());
        EXPECT_EQ(Pdv::impressoraCaixa().emulador()->estado().cupom->itens.size(), 1);
        venda.reset();
    }
}

// A counter that cannot be taken stops the item with a message, before the
// printer is asked.
TEST_F(VendaPdv, AFailedCounterStopsTheItem)
{
    impressora(Pdv::ImpressoraBematech);
    Pdv::VendaPdv &v = abreVenda();
    const QStringList antes = bobina();
    exec(QStringLiteral("DELETE FROM NEXT"));
    const Resultado<> r = v.vende(Arroz);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.recusa().mensagem, QStringLiteral("Ocorreu um erro na tabela Auxilio Vendas (Não foi possivel gravar!)"));
    EXPECT_EQ(linhas(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIO")).toInt(), 0);
    EXPECT_EQ(bobina(), antes);
    EXPECT_EQ(v.total(), Dinheiro());
}

// A counter of the sale held by another workstation (the sale's key, taken
// at the screen's start or with the first item, and the lines' keys): after
// the bounded wait the cashier hears that another workstation is using it
// and to try again; nothing is printed or stored, and once it is free the
// item is sold.
TEST_F(VendaPdv, ACounterHeldByAnotherWorkstationSaysSoAndTheItemGoesOnOnceFree)
{
    struct VoltaLimite {
        ~VoltaLimite() { EsperaBloqueio::define(EsperaBloqueio::PadraoSegundos); }
    } voltaLimite;
    EsperaBloqueio::define(1);
    impressora(Pdv::ImpressoraBematech);
    const QString ocupado =
        QStringLiteral("Outra estação está usando o contador das vendas; tente novamente em instantes.");
    for (const bool antesDaTela : {true, false}) {
        SCOPED_TRACE(antesDaTela ? "held before the screen started" : "held after it started");
        exec(QStringLiteral("DELETE FROM AUXILIOVENDA"));
        exec(QStringLiteral("DELETE FROM AUXILIO"));
        venda.reset();
        const QStringList antes = bobina();
        auto outra = std::make_unique<OutraEstacao>(mainPath(), QStringLiteral("outra-estacao"), 20);
        auto segura = [&] {
            ASSERT_EQ(outra->executa([](Transaction &tx) {
                Sql::executa(tx, QStringLiteral("UPDATE NEXT SET CODIGODATA = CODIGODATA"));
            }),
                      QString());
        };
        if (antesDaTela)
            segura();
        Pdv::VendaPdv &v = abreVenda();
        if (!antesDaTela)
            segura();
        const Resultado<> r = v.vende(Arroz);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.recusa().mensagem, ocupado);
        EXPECT_EQ(linhas(), 0);
        EXPECT_EQ(v.total(), Dinheiro());
        if (antesDaTela) {
            // Without the sale's key nothing reached the printer or the tables.
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIO")).toInt(), 0);
            EXPECT_EQ(bobina(), antes);
        }
        outra->desfaz();
        outra.reset();
        const Resultado<> depois = v.vende(Arroz);
        ASSERT_TRUE(depois.ok()) << depois.recusa().mensagem.toStdString();
        EXPECT_EQ(linhas(), 1);
        ASSERT_TRUE(v.cancelaCupom().ok());
    }
}

// Two tills selling at once take their lines' keys from the one counter: no
// key is given twice, and the counter stays beyond every key given.
TEST_F(VendaPdv, TwoTillsSellingAtOnceNeverShareALineKey)
{
    impressora(9);
    Pdv::ImpressorasVenda imp = Pdv::impressorasDoCaixa();
    imp.delay = nullptr;
    Pdv::VendaPdv um(imp, db(), paramDb());
    Pdv::VendaPdv outro(imp, db(), paramDb());
    um.inicia();
    outro.inicia();
    for (int i = 0; i < 13; ++i) {
        ASSERT_TRUE(um.vende(Arroz).ok());
        ASSERT_TRUE(outro.vende(Oleo).ok());
    }
    EXPECT_EQ(linhas(), 26);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT COD_ID) FROM AUXILIOVENDA")).toInt(), 26);
    EXPECT_GT(scalar(QStringLiteral("SELECT ITEM FROM NEXT")).toLongLong(),
              scalar(QStringLiteral("SELECT MAX(COD_ID) FROM AUXILIOVENDA")).toLongLong());
}
