// The close of the till's sale: the coupon closed on each printer with the
// payment, then the paid sale recorded in one go (document, lines, stock,
// cash rows, titles), the refusals that record nothing, the restart between
// the printer's close and the recording, and the receipt of the
// report-printer modes.
#include "FilhoPdv.h"
#include "VendaTeste.h"

#include "core/Clock.h"
#include "core/Config.h"
#include "core/EscolhaImpressora.h"
#include "core/EsperaBloqueio.h"
#include "core/RawPrinter.h"
#include "core/Sql.h"
#include "fiscal/logic/BematechApi.h"
#include "pos/payment/logic/FechamentoCupomPdv.h"
#include "pos/payment/logic/GravacaoVendaPdv.h"
#include "pos/payment/logic/ReciboPdv.h"
#include "pos/payment/screens/ReciboPdvTela.h"
#include "reports/RelatorioPreview.h"
#include "reports/RelatorioSaida.h"
#include "support/Modal.h"
#include "support/OutraEstacao.h"
#include "support/ScriptedDialogs.h"
#include "ui/TFrmListBox.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QStringDecoder>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>
#include <iostream>
#include <utility>

using VendaTeste::Arroz;
using VendaTeste::Feijao;
using VendaTeste::Oleo;

namespace {

Dinheiro rs(qint64 centavos)
{
    return Dinheiro::deCentavos(centavos);
}

// A PDF's text as pdftotext lays it out; empty when there is no file.
QString textoPdf(const QString &arquivo)
{
    if (!QFile::exists(arquivo))
        return QString();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A payment as the panel leaves it.
Pdv::PagamentoVenda pagamento(int plano, Pdv::Finalizadora f, qint64 bruto, qint64 recebido, qint64 desconto = 0,
                              int cliente = 0)
{
    Pdv::PagamentoVenda p;
    p.codPlano = plano;
    p.finalizadora = f;
    p.codVendedor = 1;
    p.codCliente = cliente;
    p.bruto = rs(bruto);
    p.desconto = rs(desconto);
    p.recebido = rs(recebido);
    p.trocoOuRestante = f == Pdv::Finalizadora::Dinheiro ? rs(recebido - (bruto - desconto))
                                                         : rs(bruto - desconto - recebido);
    return p;
}

// The shop of the till: its transaction (the till's number, 12) with its
// CFOP, another transaction, the plans, the stock of the three products.
class Fechamento : public VendaTeste::Base {
protected:
    enum Plano { AVista = 1, Crediario = 2, ChequeSemTitulos = 3, Cartao = 4, AVistaSemCaixa = 5, CarneSemCaixa = 6 };

    void SetUp() override
    {
        Base::SetUp();
        parametros({{QStringLiteral("R1_NUMERO_FABRICACAO"), QStringLiteral("BE0123456789")},
                    {QStringLiteral("R1_NUM_CAIXA"), QStringLiteral("03")},
                    {QStringLiteral("MESSAGEM"), QStringLiteral("OBRIGADO PELA PREFERENCIA")},
                    {QStringLiteral("NRLOJA"), QStringLiteral("7")}});
        exec(QStringLiteral("UPDATE NEXT SET PAF_MD5 = '9e107d9d372bb6826bd81d3542a419d6'"));
        sessao().EditCodUSU = QStringLiteral("4");
        sessao().EditNomeUSU = QStringLiteral("MARIA CAIXA");
        TestDb::insereLinha(QStringLiteral("TIPODOCUMENTO"), {{QStringLiteral("CODIGO"), 12},
                                                              {QStringLiteral("DESCRICAO"), QStringLiteral("CUPOM")},
                                                              {QStringLiteral("TIPO_NOTA"), QStringLiteral("CF")},
                                                              {QStringLiteral("DOC_CFOP"), QStringLiteral("5102")}});
        TestDb::insereLinha(QStringLiteral("TIPODOCUMENTO"), {{QStringLiteral("CODIGO"), 13},
                                                              {QStringLiteral("DESCRICAO"), QStringLiteral("NOTA")},
                                                              {QStringLiteral("TIPO_NOTA"), QStringLiteral("NF")},
                                                              {QStringLiteral("DOC_CFOP"), QStringLiteral("6102")}});
        plano(Crediario, "CREDIARIO 3X", "S", 4, 3, 10, "S");
        plano(ChequeSemTitulos, "CHEQUE", "S", 3, 1, 0, "N");
        plano(Cartao, "CARTAO", "S", 2, 1, 0, "N");
        plano(AVistaSemCaixa, "A VISTA SEM CAIXA", "N", 1, 1, 0, "N");
        plano(CarneSemCaixa, "CARNE 2X", "N", 4, 2, 0, "S");
        for (int produto = 1; produto <= 3; ++produto)
            TestDb::insereLinha(QStringLiteral("ESTOQUE"), {{QStringLiteral("EST_CODIGO_PRO"), produto},
                                                            {QStringLiteral("EST_CODIGO"), produto},
                                                            {QStringLiteral("EST_CODFILIAL"), 1},
                                                            {QStringLiteral("EST_QUANTIDADE"), 100.0}});
        TestDb::insereLinha(QStringLiteral("CLIENTE"), {{QStringLiteral("COD_CLI"), 5},
                                                        {QStringLiteral("NOME_CLI"), QStringLiteral("JOSE DA SILVA")},
                                                        {QStringLiteral("APELIDO"), QStringLiteral("ZE")},
                                                        {QStringLiteral("CPF"), QStringLiteral("52998224725")},
                                                        {QStringLiteral("IDENTIDADE"), QStringLiteral("1234567")},
                                                        {QStringLiteral("RUA"), QStringLiteral("RUA DAS FLORES 10")},
                                                        {QStringLiteral("BAIRRO"), QStringLiteral("CENTRO")},
                                                        {QStringLiteral("CIDADE"), QStringLiteral("CAMPINAS")},
                                                        {QStringLiteral("CEP"), QStringLiteral("13010-000")},
                                                        {QStringLiteral("UF"), QStringLiteral("SP")},
                                                        {QStringLiteral("TELEFONE"), QStringLiteral("1932320000")}});
        TestDb::insereLinha(QStringLiteral("FUNCIONARIOS"),
                            {{QStringLiteral("CODIGO"), 1}, {QStringLiteral("NOME"), QStringLiteral("ANA VENDEDORA")}});
    }
    void TearDown() override
    {
        Pdv::aoFecharCupom() = {};
        RawPrinter::setDevice(QString());
        Base::TearDown();
    }

    void plano(int numero, const char *descricao, const char *caixa, int finalizadora, int parcelas, int dia,
               const char *duplicata)
    {
        TestDb::insereLinha(QStringLiteral("TIPOVENDA"), {{QStringLiteral("NUMERO"), numero},
                                                          {QStringLiteral("DESCRICAO"), QString::fromLatin1(descricao)},
                                                          {QStringLiteral("ENVIA_CAIXA"), QString::fromLatin1(caixa)},
                                                          {QStringLiteral("FATOR"), 1.0},
                                                          {QStringLiteral("COD_FINALIZADORA"), finalizadora},
                                                          {QStringLiteral("COD_ESPECIFICACAO"), 1},
                                                          {QStringLiteral("PLANO_PARCELA"), parcelas},
                                                          {QStringLiteral("DIA_VENCIMENTO1"), dia},
                                                          {QStringLiteral("PLANO_DUPLICATA"), QString::fromLatin1(duplicata)}});
    }

    // Sells `quantidade` of the product of `barras`.
    void vende(Pdv::VendaPdv &v, const QString &barras, const QString &quantidade = QStringLiteral("01"))
    {
        v.defineQuantidade(quantidade);
        const auto r = v.vende(barras);
        ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString();
    }

    int documentos() { return scalar(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO WHERE CODORCAMENTO > 0")).toInt(); }
    double estoque(int produto)
    {
        return scalar(QStringLiteral("SELECT EST_QUANTIDADE FROM ESTOQUE WHERE EST_CODIGO_PRO = ?"), {produto}).toDouble();
    }
    // The cash rows: the credit in cents and the mark, by key.
    QStringList caixa()
    {
        QStringList r;
        QSqlQuery q(db());
        q.exec(QStringLiteral("SELECT CCREDITO, ABERTURA_FECH FROM CAIXA ORDER BY CODCAIXA"));
        while (q.next())
            r << QStringLiteral("%1%2").arg(Dinheiro::doBanco(q.value(0)).texto(),
                                            q.value(1).toString().isEmpty() ? QString() : QStringLiteral(" ") + q.value(1).toString());
        return r;
    }
    QStringList titulos()
    {
        QStringList r;
        QSqlQuery q(db());
        q.exec(QStringLiteral("SELECT CONT_NUMERODOC, CONT_VALOR, CONT_DATAVENCIMENTO, CONT_TIPO FROM CONTA "
                              "WHERE CONT_CODIGO > 0 ORDER BY CONT_CODIGO"));
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4")
                     .arg(q.value(0).toString(), Dinheiro::doBanco(q.value(1)).texto(),
                          q.value(2).toDate().toString(QStringLiteral("dd/MM/yyyy")), q.value(3).toString());
        return r;
    }
    std::optional<Ecf::Cupom> cupom() const
    {
        const auto &c = Pdv::impressoraCaixa().emulador()->estado().cupom;
        return c ? std::optional<Ecf::Cupom>(*c) : std::nullopt;
    }
};

} // namespace

// The cash sale of 37,50 paid with 50,00: the document says what was paid
// and the change, the one cash row the net amount; the printer was paid the
// amount tendered and gave the change itself.
TEST_F(Fechamento, ACashSaleOf3750PaidWith50)
{
    impressora(Pdv::ImpressoraBematech);
    Pdv::VendaPdv &v = abreVenda();
    ASSERT_NO_FATAL_FAILURE(vende(v, Arroz, QStringLiteral("3")));
    const int auxilio = v.codigoAuxilio();
    const QString coo = v.numeroCupom();

    const auto r = Pdv::fechaVendaPdv(v, pagamento(AVista, Pdv::Finalizadora::Dinheiro, 3750, 5000));
    ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString();

    ASSERT_EQ(documentos(), 1);
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT STATUS, VAL_PAGO, VAL_TROCO, VALORINICIAL, DESCONTO, TIPOVENDA, NUM_DOC, "
                                      "CFOP, CODDOCUMENTO, QUITADO, IMPRESSAO, PAF_NUM_FABRI, PAF_NUM_CAIXA, "
                                      "ENVIADO_CAIXA, HORAVENDA, PAF_COD_FINALIZADORA, CODVENDA, COD_USUARIO, ENTRADA "
                                      "FROM ORCAMENTO WHERE CODORCAMENTO > 0")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Pago"));
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 50.0);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 37.5);
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 0.0);
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("1-Dinheiro"));
    EXPECT_EQ(q.value(6).toString(), coo);
    EXPECT_EQ(q.value(7).toString(), QStringLiteral("5102")); // the till's transaction, not another row's
    EXPECT_EQ(q.value(8).toInt(), 12);
    EXPECT_EQ(q.value(9).toString(), QStringLiteral("S"));
    EXPECT_EQ(q.value(10).toString(), QStringLiteral("NF"));
    EXPECT_EQ(q.value(11).toString(), QStringLiteral("BE0123456789"));
    EXPECT_EQ(q.value(12).toString(), QStringLiteral("03"));
    EXPECT_EQ(q.value(13).toString(), QStringLiteral("S"));
    EXPECT_EQ(q.value(14).toString(), Clock::now().time().toString(QStringLiteral("hh:mm:ss")));
    EXPECT_EQ(q.value(15).toInt(), 1);
    EXPECT_EQ(q.value(16).toInt(), 1);
    EXPECT_EQ(q.value(17).toInt(), 4);

    ASSERT_TRUE(q.exec(QStringLiteral("SELECT COD_ITEM, QUANTIDADE, PRECO_UNI, TOTAL_ITEM, SITUACAO_ITEM, PAF_COO, "
                                      "PAF_NUM_FABRICACAO, CODBARRAS FROM ITENS")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 3.0);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 37.5);
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("N"));
    EXPECT_EQ(q.value(5).toString(), coo);
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("BE0123456789"));
    EXPECT_EQ(q.value(7).toString(), Arroz);
    EXPECT_FALSE(q.next());

    EXPECT_EQ(caixa(), QStringList{QStringLiteral("37,50")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCRICAO FROM CAIXA")).toString(),
              QStringLiteral("Venda PAF-ECF : CONSUMIDOR FINAL - Doc.: ") + coo);
    EXPECT_DOUBLE_EQ(estoque(1), 97.0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIO WHERE CODIGO = ?"), {auxilio}).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIOVENDA")).toInt(), 0);

    const auto c = cupom();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->estagio, Ecf::Cupom::Estagio::Fechado);
    ASSERT_EQ(c->pagamentos.size(), 1);
    EXPECT_EQ(c->pagamentos[0].valor, rs(5000));
    EXPECT_EQ(c->troco(), rs(1250));

    // The screen waits for the next sale, on a new key.
    EXPECT_EQ(v.total(), Dinheiro());
    EXPECT_NE(v.codigoAuxilio(), auxilio);
    EXPECT_FALSE(v.temLinhas());
    // Concluding again records nothing more.
    EXPECT_FALSE(Pdv::fechaVendaPdv(v, pagamento(AVista, Pdv::Finalizadora::Dinheiro, 3750, 5000)).ok());
    EXPECT_EQ(documentos(), 1);
    // And the next sale goes on the printer's next coupon.
    ASSERT_NO_FATAL_FAILURE(vende(v, Feijao));
    EXPECT_EQ(cupom()->estagio, Ecf::Cupom::Estagio::Vendendo);
}

// The credit sale of 300,00 with 60,00 down on a plan of three instalments:
// the cashier hears of the titles, three of 80,00 numbered /1 to /3 due a
// month apart from the sale's date plus the plan's ten days, the down
// payment's cash row marked "S" and the sale's row of the rest.
TEST_F(Fechamento, ACreditSaleOf300With60DownOnThreeInstalments)
{
    impressora(Pdv::ImpressoraBematech);
    Pdv::VendaPdv &v = abreVenda();
    ASSERT_NO_FATAL_FAILURE(vende(v, Arroz, QStringLiteral("24")));
    const auto r = Pdv::fechaVendaPdv(v, pagamento(Crediario, Pdv::Finalizadora::Prazo, 30000, 6000, 0, 5));
    ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString();

    EXPECT_TRUE(dialogs->texts().contains(QStringLiteral("Lançamento No Financeiro  !!!!!")));
    const int codigo = scalar(QStringLiteral("SELECT CODORCAMENTO FROM ORCAMENTO WHERE CODORCAMENTO > 0")).toInt();
    const QString c = QString::number(codigo);
    EXPECT_EQ(titulos(), (QStringList{c + QStringLiteral("/1 80,00 23/01/2027 1"),
                                      c + QStringLiteral("/2 80,00 23/02/2027 2"),
                                      c + QStringLiteral("/3 80,00 23/03/2027 3")}));
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT CONT_CODENTRADA, CONT_CODCLIENTE, CONT_SITUACAO, CONT_TIPOCONTA, "
                                      "CONT_ESPECIECONTA, CONT_CODDISPESAS, CONT_CODCOBRANCA, CONT_TIPODOC, "
                                      "CONT_DESCRICAO FROM CONTA WHERE CONT_CODIGO > 0")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), codigo);
    EXPECT_EQ(q.value(1).toInt(), 5);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("Nao Paga"));
    EXPECT_EQ(q.value(3).toInt(), 2);
    EXPECT_EQ(q.value(4).toInt(), 4);
    EXPECT_EQ(q.value(5).toInt(), 3);
    EXPECT_EQ(q.value(6).toInt(), Crediario);
    EXPECT_EQ(q.value(7).toString(), QStringLiteral("CF"));
    EXPECT_EQ(q.value(8).toString(), QStringLiteral("VENDA PAF-ECF - CLIENTE: 5 ZE Documento: ") + c);
    EXPECT_EQ(caixa(), (QStringList{QStringLiteral("60,00 S"), QStringLiteral("240,00")}));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT ENTRADA FROM ORCAMENTO WHERE CODORCAMENTO = ?"), {codigo}).toDouble(),
                     60.0);
    EXPECT_TRUE(scalar(QStringLiteral("SELECT VAL_PAGO FROM ORCAMENTO WHERE CODORCAMENTO = ?"), {codigo}).isNull());
    // The printer took the rest under the plan's tender, then the down
    // payment in cash.
    const auto cp = cupom();
    ASSERT_EQ(cp->pagamentos.size(), 2);
    EXPECT_EQ(cp->pagamentos[0].valor, rs(24000));
    EXPECT_EQ(cp->pagamentos[1].valor, rs(6000));
}

// Tender x down payment x plan flags, on a Bematech and on a till without
// a fiscal printer: what the recording writes. Live lines take their
// quantity from stock; a cancelled line moves nothing; a return line (at
// the till without a printer, which prints none) gives its quantity back.
TEST_F(Fechamento, WhatEachTenderAndPlanWrites)
{
    struct Caso {
        const char *nome;
        int plano;
        Pdv::Finalizadora f;
        qint64 recebido; // tendered (cash) or down payment
        qint64 desconto;
        QStringList caixa;
        int titulos;
    };
    // The sale: 2 x 12,50 + 8,00 + 6,40 (cancelled) = 33,00; without a
    // printer also 6,40 sold and 6,40 returned.
    const std::vector<Caso> casos = {
        {"cash to the cash book", AVista, Pdv::Finalizadora::Dinheiro, 5000, 300, {QStringLiteral("30,00")}, 0},
        {"cash, plan without the cash book", AVistaSemCaixa, Pdv::Finalizadora::Dinheiro, 3300, 0, {}, 0},
        {"cheque without down payment", ChequeSemTitulos, Pdv::Finalizadora::Cheque, 0, 0, {QStringLiteral("33,00")}, 0},
        {"cheque with down payment", ChequeSemTitulos, Pdv::Finalizadora::Cheque, 1000, 0,
         {QStringLiteral("10,00 S"), QStringLiteral("23,00")}, 0},
        {"credit with down payment and titles", Crediario, Pdv::Finalizadora::Prazo, 300, 0,
         {QStringLiteral("3,00 S"), QStringLiteral("30,00")}, 3},
        {"credit, titles, no cash book", CarneSemCaixa, Pdv::Finalizadora::Prazo, 0, 100, {}, 2},
    };
    for (int tipo : {int(Pdv::ImpressoraBematech), 9}) {
        for (const Caso &c : casos) {
            SCOPED_TRACE(testing::Message() << "printer " << tipo << ": " << c.nome);
            for (const char *tabela : {"CONTA WHERE CONT_CODIGO > 0", "CAIXA", "ITENS", "ORCAMENTO WHERE CODORCAMENTO > 0",
                                       "AUXILIOVENDA", "AUXILIO"})
                exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(tabela));
            exec(QStringLiteral("UPDATE ESTOQUE SET EST_QUANTIDADE = 100"));
            impressora(tipo);
            Pdv::VendaPdv &v = abreVenda();
            ASSERT_NO_FATAL_FAILURE(vende(v, Arroz, QStringLiteral("2")));
            ASSERT_NO_FATAL_FAILURE(vende(v, Feijao));
            ASSERT_NO_FATAL_FAILURE(vende(v, Oleo));
            ASSERT_TRUE(v.cancelaItem(3).ok());
            const bool semImpressora = tipo != Pdv::ImpressoraBematech;
            if (semImpressora) {
                ASSERT_NO_FATAL_FAILURE(vende(v, Oleo));
                v.defineDevolucao(true);
                ASSERT_NO_FATAL_FAILURE(vende(v, Oleo));
            }
            ASSERT_EQ(v.total(), rs(3300));
            const auto r = Pdv::fechaVendaPdv(v, pagamento(c.plano, c.f, 3300, c.recebido, c.desconto, 5));
            ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString();

            EXPECT_EQ(documentos(), 1);
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ITENS")).toInt(), semImpressora ? 5 : 3);
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ITENS WHERE SITUACAO_ITEM = 'C'")).toInt(), 1);
            EXPECT_DOUBLE_EQ(estoque(1), 98.0);
            EXPECT_DOUBLE_EQ(estoque(2), 99.0);
            EXPECT_DOUBLE_EQ(estoque(3), 100.0);
            EXPECT_EQ(caixa(), c.caixa);
            EXPECT_EQ(titulos().size(), c.titulos);
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIO")).toInt(), 0);
            if (tipo == Pdv::ImpressoraBematech) {
                EXPECT_EQ(cupom()->estagio, Ecf::Cupom::Estagio::Fechado);
            }
            venda.reset();
        }
    }
}

// An imported pre-sale whose transaction moved stock and cash already: its
// lines are written, neither stock nor the sale's cash row; its own row
// goes.
TEST_F(Fechamento, AnImportedPreSaleThatMovedStockWritesItsLinesOnly)
{
    impressora(9);
    TestDb::insereLinha(QStringLiteral("ORCAMENTO"), {{QStringLiteral("CODORCAMENTO"), 321},
                                                      {QStringLiteral("STATUS"), QStringLiteral("Nao Pago")}});
    Pdv::VendaPdv &v = abreVenda();
    Pdv::EstadoVenda &e = Pdv::estadoVenda();
    e.OrigemVenda = QStringLiteral("PREVENDA");
    e.NumeroPreVenda = QStringLiteral("123");
    e.CodOrcamentoPreVenda = QStringLiteral("321");
    e.MovimentaEstoqueCaixa = QStringLiteral("N");
    ASSERT_NO_FATAL_FAILURE(vende(v, Arroz));
    ASSERT_TRUE(Pdv::fechaVendaPdv(v, pagamento(AVista, Pdv::Finalizadora::Dinheiro, 1250, 1250)).ok());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO WHERE CODORCAMENTO = 321")).toInt(), 0);
    EXPECT_EQ(documentos(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT PAF_DOC_PV FROM ORCAMENTO WHERE CODORCAMENTO > 0")).toInt(), 123);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ITENS")).toInt(), 1);
    EXPECT_DOUBLE_EQ(estoque(1), 100.0);
    EXPECT_EQ(caixa(), QStringList());
}

// Payments that do not add up, or no tender: refused before anything is
// sent or written.
TEST_F(Fechamento, APaymentThatDoesNotAddUpIsRefused)
{
    impressora(Pdv::ImpressoraBematech);
    Pdv::VendaPdv &v = abreVenda();
    ASSERT_NO_FATAL_FAILURE(vende(v, Arroz));
    Pdv::PagamentoVenda curto = pagamento(AVista, Pdv::Finalizadora::Dinheiro, 1250, 1000);
    Pdv::PagamentoVenda semTender = pagamento(AVista, Pdv::Finalizadora::Nenhuma, 1250, 1250);
    Pdv::PagamentoVenda restoErrado = pagamento(Crediario, Pdv::Finalizadora::Prazo, 1250, 250);
    restoErrado.trocoOuRestante = rs(900);
    for (const Pdv::PagamentoVenda &p : {curto, semTender, restoErrado}) {
        const auto r = Pdv::fechaVendaPdv(v, p);
        ASSERT_FALSE(r.ok());
        EXPECT_FALSE(r.recusa().mensagem.isEmpty());
    }
    EXPECT_EQ(documentos(), 0);
    EXPECT_EQ(cupom()->estagio, Ecf::Cupom::Estagio::Vendendo);
    EXPECT_TRUE(v.temLinhas());
}

// A card sale on a Bematech waits for the card-payment manager: refused
// until it is set, nothing sent; through it when set.
TEST_F(Fechamento, ACardSaleOnABematechGoesToTheCardClose)
{
    impressora(Pdv::ImpressoraBematech);
    Pdv::VendaPdv &v = abreVenda();
    ASSERT_NO_FATAL_FAILURE(vende(v, Arroz));
    const auto p = pagamento(Cartao, Pdv::Finalizadora::Cartao, 1250, 0);
    EXPECT_FALSE(Pdv::fechaVendaPdv(v, p).ok());
    EXPECT_EQ(documentos(), 0);
    EXPECT_EQ(cupom()->estagio, Ecf::Cupom::Estagio::Vendendo);

    const Pdv::FechaVenda antes = Pdv::fechaCartao();
    int chamadas = 0;
    Pdv::fechaCartao() = [&](Pdv::VendaPdv &, const Pdv::PagamentoVenda &dado) -> Resultado<> {
        ++chamadas;
        EXPECT_EQ(dado.bruto, rs(1250));
        return {};
    };
    EXPECT_TRUE(Pdv::fechaVendaPdv(v, p).ok());
    Pdv::fechaCartao() = antes;
    EXPECT_EQ(chamadas, 1);
}

// A close the printer refuses (out of paper at the readiness check, a
// payment not taken) records nothing and leaves the coupon open; the next
// close goes on from where the printer stands and records the sale once.
TEST_F(Fechamento, ARefusedCloseRecordsNothingAndTheNextOneRecordsOnce)
{
    struct Caso {
        const char *nome;
        int tipo;
        Ecf::Falhas falhas;
        Ecf::Cupom::Estagio estagio; // where the printer's coupon stays
        bool naoProssegue = false;   // the cashier does not go on after the communication error
    };
    Ecf::Falhas semPapel;
    semPapel.semPapel = true;
    Ecf::Falhas nakBematech;
    nakBematech.proximoResultado.insert(QStringLiteral("Bematech_FI_EfetuaFormaPagamento"), 0);
    Ecf::Falhas nakElgin;
    nakElgin.proximoResultado.insert(QStringLiteral("Elgin_EfetuaFormaPagamento"), 0);
    Ecf::Falhas nakDaruma;
    nakDaruma.proximoResultado.insert(QStringLiteral("Daruma_FI_EfetuaFormaPagamentoDescricaoForma"), 0);
    const std::vector<Caso> casos = {
        {"Bematech out of paper", Pdv::ImpressoraBematech, semPapel, Ecf::Cupom::Estagio::Vendendo},
        {"Bematech, payment refused", Pdv::ImpressoraBematech, nakBematech, Ecf::Cupom::Estagio::Totalizado, true},
        {"Elgin, payment refused", Pdv::ImpressoraElgin, nakElgin, Ecf::Cupom::Estagio::Totalizado},
        {"Daruma, payment refused", Pdv::ImpressoraDaruma, nakDaruma, Ecf::Cupom::Estagio::Totalizado},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        for (const char *tabela : {"CAIXA", "ITENS", "ORCAMENTO WHERE CODORCAMENTO > 0", "AUXILIOVENDA", "AUXILIO"})
            exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(tabela));
        exec(QStringLiteral("UPDATE ESTOQUE SET EST_QUANTIDADE = 100"));
        impressora(c.tipo);
        Pdv::VendaPdv &v = abreVenda();
        ASSERT_NO_FATAL_FAILURE(vende(v, Arroz));
        ASSERT_NO_FATAL_FAILURE(vende(v, Feijao));
        // Cheque with a down payment: two payments, the first one taken.
        const auto p = pagamento(ChequeSemTitulos, Pdv::Finalizadora::Cheque, 2050, 1000, 50);
        falhas(c.falhas);
        if (c.naoProssegue)
            dialogs->answerNo();
        ASSERT_FALSE(Pdv::fechaVendaPdv(v, p).ok());
        EXPECT_FALSE(dialogs->pendingAnswers());
        EXPECT_EQ(documentos(), 0);
        EXPECT_EQ(caixa(), QStringList());
        EXPECT_DOUBLE_EQ(estoque(1), 100.0);
        EXPECT_TRUE(v.temLinhas());
        ASSERT_TRUE(cupom());
        EXPECT_EQ(cupom()->estagio, c.estagio);

        falhas({});
        const auto r = Pdv::fechaVendaPdv(v, p);
        ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString();
        EXPECT_EQ(documentos(), 1);
        EXPECT_EQ(cupom()->estagio, Ecf::Cupom::Estagio::Fechado);
        EXPECT_EQ(cupom()->pagamentos.size(), 2);
        EXPECT_EQ(cupom()->desconto, rs(50));
        EXPECT_EQ(caixa(), (QStringList{QStringLiteral("10,00 S"), QStringLiteral("10,00")}));
        EXPECT_DOUBLE_EQ(estoque(1), 99.0);
        venda.reset();
    }
}

// The recording of a sale no longer in progress (recorded already) writes
// nothing.
TEST_F(Fechamento, ASaleIsRecordedOnce)
{
    impressora(9);
    Pdv::VendaPdv &v = abreVenda();
    ASSERT_NO_FATAL_FAILURE(vende(v, Arroz));
    const Pdv::VendaFechada fechada =
        Pdv::vendaFechadaDoEstado(v.codigoAuxilio(), pagamento(AVista, Pdv::Finalizadora::Dinheiro, 1250, 2000));
    ASSERT_TRUE(Pdv::gravaVendaPaga(db(), paramDb(), fechada).ok());
    const auto segunda = Pdv::gravaVendaPaga(db(), paramDb(), fechada);
    ASSERT_FALSE(segunda.ok());
    EXPECT_EQ(documentos(), 1);
    EXPECT_EQ(caixa(), QStringList{QStringLiteral("12,50")});
    EXPECT_DOUBLE_EQ(estoque(1), 99.0);
}

// What the recording refuses comes back with the sale still in progress and
// nothing of it written: no document, no cash row, no title, no stock moved.
TEST_F(Fechamento, ARecordingTheSaleRefusesWritesNothing)
{
    struct Caso {
        const char *nome;
        const char *sql;
        const char *mensagem;
    };
    const Caso casos[] = {
        {"a line without a quantity", "UPDATE AUXILIOVENDA SET QUANT = 'x'", "não tem quantidade ou preço válidos"},
        {"a line without a price", "UPDATE AUXILIOVENDA SET VALOR = 'doze'", "não tem quantidade ou preço válidos"},
        {"no line", "DELETE FROM AUXILIOVENDA", "não tem itens para gravar"},
        {"recorded already", "DELETE FROM AUXILIO", "já foi gravada"},
    };
    impressora(9);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("DELETE FROM AUXILIOVENDA"));
        exec(QStringLiteral("DELETE FROM AUXILIO"));
        venda.reset();
        Pdv::VendaPdv &v = abreVenda();
        ASSERT_NO_FATAL_FAILURE(vende(v, Arroz));
        const Pdv::VendaFechada fechada = Pdv::vendaFechadaDoEstado(
            v.codigoAuxilio(), pagamento(Crediario, Pdv::Finalizadora::Prazo, 1250, 250, 0, 5));
        exec(QString::fromUtf8(c.sql));

        const auto r = Pdv::gravaVendaPaga(db(), paramDb(), fechada);

        ASSERT_FALSE(r.ok());
        EXPECT_TRUE(r.recusa().mensagem.contains(QString::fromUtf8(c.mensagem))) << r.recusa().mensagem.toStdString();
        EXPECT_EQ(r.recusa().campo, QStringLiteral("Edit3"));
        EXPECT_EQ(documentos(), 0);
        EXPECT_EQ(caixa(), QStringList());
        EXPECT_EQ(titulos(), QStringList());
        EXPECT_DOUBLE_EQ(estoque(1), 100.0);
    }
}

namespace {

QByteArray arquivoDeDados(const QString &nome)
{
    QFile f(QDir(QStringLiteral(VENDRAL_DADOS_POS)).filePath(nome));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    return f.readAll();
}

} // namespace

// The footer of each layout, every field cut or padded to its width.
TEST(RodapeCupom, EachLayoutHasItsFieldsAtTheirWidths)
{
    Pdv::DadosRodape d;
    d.md5 = QStringLiteral("0123456789abcdef0123456789abcdef");
    d.mensagem = QStringLiteral("OBRIGADO PELA PREFERENCIA");
    d.vendedor = QStringLiteral("12");
    d.usuario = QStringLiteral("MARIA CAIXA DE SOUZA LIMA");
    d.totalImpostos = QStringLiteral("R$ 1,25");
    d.numeroPreVenda = QStringLiteral("123");
    d.numeroDocumento = QStringLiteral("000045");
    Pdv::DadosRodape c = d;
    c.cliente = Pdv::ClienteRodape{QStringLiteral("5"), QStringLiteral("JOSE DA SILVA PEREIRA DOS SANTOS"),
                                   QStringLiteral("529.982.247-25"), QStringLiteral("1234567"),
                                   QStringLiteral("RUA DAS FLORES 10"), QStringLiteral("CENTRO"),
                                   QStringLiteral("CAMPINAS"), QStringLiteral("13010-000"), QStringLiteral("SP"),
                                   QStringLiteral("1932320000")};
    const QStringList esperados = QString::fromUtf8(arquivoDeDados(QStringLiteral("rodapes.txt"))).split(QLatin1Char('\n'));
    ASSERT_GE(esperados.size(), 5);
    const std::pair<Pdv::LeiauteRodape, const Pdv::DadosRodape *> casos[] = {
        {Pdv::LeiauteRodape::A, &d}, {Pdv::LeiauteRodape::B, &c}, {Pdv::LeiauteRodape::C, &d},
        {Pdv::LeiauteRodape::D, &d}, {Pdv::LeiauteRodape::E, &c}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Pdv::rodapeCupom(casos[i].first, *casos[i].second), esperados.at(i));
    }
    // Which layout each printer takes.
    EXPECT_EQ(Pdv::leiauteRodape(Pdv::ImpressoraBematech, true), Pdv::LeiauteRodape::A);
    EXPECT_EQ(Pdv::leiauteRodape(Pdv::ImpressoraDaruma, false), Pdv::LeiauteRodape::B);
    EXPECT_EQ(Pdv::leiauteRodape(Pdv::ImpressoraSweda, true), Pdv::LeiauteRodape::C);
    EXPECT_EQ(Pdv::leiauteRodape(Pdv::ImpressoraDataregis, true), Pdv::LeiauteRodape::C);
    EXPECT_EQ(Pdv::leiauteRodape(Pdv::ImpressoraElgin, true), Pdv::LeiauteRodape::D);
    EXPECT_EQ(Pdv::leiauteRodape(Pdv::ImpressoraSweda, false), Pdv::LeiauteRodape::E);
    EXPECT_EQ(Pdv::leiauteRodape(Pdv::ImpressoraElgin, false), Pdv::LeiauteRodape::E);
}

// Per printer and tender, what the journal shows of the close: the
// payments in the vendor's order with their descriptions, and the footer.
// Cheque and credit with a down payment; an imported pre-sale's payments
// carry "PV" and its number on the printers that print a description.
TEST_F(Fechamento, TheJournalOfEachPrinterAndTender)
{
    struct Caso {
        int tipo;
        int plano;
        Pdv::Finalizadora f;
        qint64 recebido;
        bool preVenda;
        const char *golden;
        qint64 desconto = 100;
    };
    const std::vector<Caso> casos = {
        {Pdv::ImpressoraBematech, AVista, Pdv::Finalizadora::Dinheiro, 3000, false, "bematech_dinheiro"},
        {Pdv::ImpressoraBematech, ChequeSemTitulos, Pdv::Finalizadora::Cheque, 500, true, "bematech_cheque_pv"},
        {Pdv::ImpressoraDaruma, AVista, Pdv::Finalizadora::Dinheiro, 3000, false, "daruma_dinheiro"},
        {Pdv::ImpressoraDaruma, AVista, Pdv::Finalizadora::Dinheiro, 3000, true, "daruma_dinheiro_pv"},
        {Pdv::ImpressoraDaruma, Crediario, Pdv::Finalizadora::Prazo, 500, false, "daruma_prazo"},
        {Pdv::ImpressoraElgin, AVista, Pdv::Finalizadora::Dinheiro, 3000, false, "elgin_dinheiro"},
        {Pdv::ImpressoraElgin, ChequeSemTitulos, Pdv::Finalizadora::Cheque, 500, false, "elgin_cheque"},
        // Sweda's close takes no discount on the subtotal.
        {Pdv::ImpressoraSweda, Crediario, Pdv::Finalizadora::Prazo, 500, false, "sweda_prazo", 0},
        {Pdv::ImpressoraSweda, Cartao, Pdv::Finalizadora::Cartao, 0, false, "sweda_cartao", 0},
        {Pdv::ImpressoraDataregis, ChequeSemTitulos, Pdv::Finalizadora::Cheque, 500, false, "dataregis_cheque"},
        {Pdv::ImpressoraDataregis, Cartao, Pdv::Finalizadora::Cartao, 0, false, "dataregis_cartao"},
    };
    const bool grava = !qEnvironmentVariable("VENDRAL_GRAVA_GOLDEN").isEmpty();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.golden);
        exec(QStringLiteral("DELETE FROM AUXILIOVENDA"));
        exec(QStringLiteral("DELETE FROM AUXILIO"));
        impressora(c.tipo);
        Pdv::VendaPdv &v = abreVenda();
        Pdv::estadoVenda().VendedorCupom = QStringLiteral("1");
        ASSERT_NO_FATAL_FAILURE(vende(v, Arroz, QStringLiteral("2")));
        if (c.preVenda)
            Pdv::estadoVenda().NumeroPreVenda = QStringLiteral("123");
        const int antes = int(bobina().size());
        const auto r = Pdv::fechaVendaPdv(v, pagamento(c.plano, c.f, 2500, c.recebido, c.desconto));
        ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString();
        const QStringList journal = bobina().mid(antes);
        const QString nome = QStringLiteral("fechamento/") + QString::fromLatin1(c.golden) + QStringLiteral(".txt");
        if (grava) {
            QDir().mkpath(QDir(QStringLiteral(VENDRAL_DADOS_POS)).filePath(QStringLiteral("fechamento")));
            QFile f(QDir(QStringLiteral(VENDRAL_DADOS_POS)).filePath(nome));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write((journal.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        }
        EXPECT_EQ(journal.join(QLatin1Char('\n')) + QLatin1Char('\n'), QString::fromUtf8(arquivoDeDados(nome)));
        venda.reset();
    }
}

// The receipt of the LPT1 mode: the preview with the totals, the payment,
// the document, the seller and client block and the opening hours, written
// byte for byte to the LPT1 file once the cashier says yes.
TEST_F(Fechamento, TheLpt1ReceiptIsWrittenAsTheGoldenFile)
{
    parametros({{QStringLiteral("NOMEVENDEDOR"), QStringLiteral("SIM")},
                {QStringLiteral("HORAFUNCIONAMENTO"), QStringLiteral("SIM")},
                {QStringLiteral("TEXTOFINAL"), QStringLiteral("SEG A SEX 8H AS 18H")},
                {QStringLiteral("TEXTOPROMOCIONAL"), QStringLiteral("PROMOCAO DE NATAL\nTUDO COM 10%")}});
    impressora(11);
    const QString arquivo = folder() + QStringLiteral("/lpt1.prn");
    RawPrinter::setDevice(arquivo);
    Pdv::VendaPdv &v = abreVenda();
    ASSERT_NO_FATAL_FAILURE(vende(v, Arroz, QStringLiteral("2")));
    ASSERT_NO_FATAL_FAILURE(vende(v, Oleo));
    dialogs->answerYes();
    const auto r = Pdv::fechaVendaPdv(v, pagamento(Crediario, Pdv::Finalizadora::Prazo, 3140, 1000, 140, 5));
    ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString();
    EXPECT_FALSE(dialogs->pendingAnswers());
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    if (!qEnvironmentVariable("VENDRAL_GRAVA_GOLDEN").isEmpty()) {
        QFile g(QDir(QStringLiteral(VENDRAL_DADOS_POS)).filePath(QStringLiteral("recibo_lpt1.prn")));
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write(bytes);
    }
    EXPECT_EQ(bytes, arquivoDeDados(QStringLiteral("recibo_lpt1.prn")));
    // The paper as it comes out, to look at (VENDRAL_SHOTS).
    if (const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS"); !pasta.isEmpty()) {
        QString texto = QStringDecoder(QStringDecoder::System).decode(bytes);
        if (auto d = QStringDecoder("Windows-1252"); d.isValid())
            texto = d.decode(bytes);
        texto.remove(QChar(15)).remove(QChar(18)).remove(QLatin1Char('\r'));
        const QStringList linhas = texto.split(QLatin1Char('\n'));
        QImage papel(520, 16 * int(linhas.size()) + 20, QImage::Format_RGB32);
        papel.fill(Qt::white);
        QPainter p(&papel);
        QFont fonte(QStringLiteral("Monospace"), 10);
        fonte.setStyleHint(QFont::TypeWriter);
        p.setFont(fonte);
        for (int i = 0; i < linhas.size(); ++i)
            p.drawText(10, 20 + 16 * i, linhas.at(i));
        p.end();
        EXPECT_TRUE(papel.save(QDir(pasta).filePath(QStringLiteral("recibo-lpt1.png"))));
    }
}

// The receipt modes: which append the receipt lines and where they go; No
// to the LPT1 question prints nothing; a printer that cannot be written
// tells the cashier after the sale was recorded.
TEST_F(Fechamento, TheReceiptModes)
{
    struct Caso {
        int modo;
        bool mostrado;  // handed to the screen
        bool linhas;    // the receipt lines appended
    };
    for (const Caso c : {Caso{0, true, false}, Caso{9, false, false}, Caso{10, true, true}, Caso{12, true, true},
                         Caso{7, false, false}}) {
        SCOPED_TRACE(c.modo);
        impressora(c.modo);
        int modo = -1;
        QStringList linhas;
        Pdv::mostraRecibo() = [&](int m, const QStringList &l, int) {
            modo = m;
            linhas = l;
        };
        Pdv::VendaPdv &v = abreVenda();
        ASSERT_NO_FATAL_FAILURE(vende(v, Arroz));
        const QStringList preview = v.preview();
        ASSERT_TRUE(Pdv::fechaVendaPdv(v, pagamento(AVista, Pdv::Finalizadora::Dinheiro, 1250, 2000)).ok());
        Pdv::mostraRecibo() = {};
        EXPECT_EQ(modo, c.mostrado ? c.modo : -1);
        if (c.mostrado) {
            EXPECT_EQ(linhas.mid(0, preview.size()), preview);
            EXPECT_EQ(linhas.contains(QStringLiteral("DINHEIRO:     R$ 20,00")), c.linhas);
            EXPECT_EQ(linhas.contains(QStringLiteral("TROCO:        R$ 7,50")), c.linhas);
        }
        venda.reset();
    }

    // LPT1: No prints nothing; an unwritable printer is told after the
    // recording.
    impressora(11);
    RawPrinter::setDevice(folder() + QStringLiteral("/nao/existe/lpt1.prn"));
    for (bool sim : {false, true}) {
        SCOPED_TRACE(sim);
        dialogs->clear();
        Pdv::VendaPdv &v = abreVenda();
        ASSERT_NO_FATAL_FAILURE(vende(v, Arroz));
        const int antes = documentos();
        if (sim)
            dialogs->answerYes();
        else
            dialogs->answerNo();
        ASSERT_TRUE(Pdv::fechaVendaPdv(v, pagamento(AVista, Pdv::Finalizadora::Dinheiro, 1250, 1250)).ok());
        EXPECT_EQ(documentos(), antes + 1);
        const bool avisou = dialogs->texts().join(QLatin1Char('|')).contains(QStringLiteral("LPT1"));
        EXPECT_EQ(avisou, sim);
        venda.reset();
    }
}

// While the paid sale is written the message panel asks to wait; the next
// sale then starts with the till open.
TEST_F(Fechamento, ThePanelAsksToWaitWhileTheSaleIsRecorded)
{
    impressora(Pdv::ImpressoraBematech);
    Pdv::VendaPdv &v = abreVenda();
    ASSERT_NO_FATAL_FAILURE(vende(v, Arroz));
    QStringList paineis;
    int gravadosAoAguardar = -1;
    v.aoMudar = [&] {
        if (paineis.isEmpty() || paineis.last() != v.painel())
            paineis << v.painel();
        if (v.painel() == Pdv::AguardeBancoEmRede)
            gravadosAoAguardar = documentos();
    };
    const int antes = documentos();
    ASSERT_TRUE(Pdv::fechaVendaPdv(v, pagamento(AVista, Pdv::Finalizadora::Dinheiro, 1250, 2000)).ok());
    const qsizetype i = paineis.indexOf(Pdv::AguardeBancoEmRede);
    ASSERT_GE(i, 0) << paineis.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(gravadosAoAguardar, antes);
    EXPECT_EQ(paineis.last(), QStringLiteral("C A I X A    A B E R T O"));
    v.aoMudar = {};
}

// The receipt as the program gives it, from the recording of a cash sale
// of 12,50 less 0,50 paid with 20,00: mode 0 asks and prints the preview as
// it stands; mode 10 asks and previews the sale document with the amount
// owed as its total; mode 12 shows the receipt's lines. No
// prints or shows nothing, and the sale is recorded all the same.
TEST_F(Fechamento, TheReceiptModesPrintOrShowWhatWasSold)
{
    const QString pdf = folder() + QStringLiteral("/cupom.pdf");
    EscolhaImpressora::setEscolhedor([pdf](QWidget *, QPrinter &printer, int) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    Pdv::mostraRecibo() = &Pdv::mostraReciboPdv;
    struct Caso {
        int modo;
        bool sim;
        QString pergunta;   // the question asked; empty: none
        const char *janela; // the window shown modally; null: none
    };
    for (const Caso &c : {Caso{0, true, Pdv::PerguntaImprimeCupom, nullptr},
                          Caso{0, false, Pdv::PerguntaImprimeCupom, nullptr},
                          Caso{10, true, Pdv::PerguntaImprimeDocumento, "RelatorioPreview"},
                          Caso{10, false, Pdv::PerguntaImprimeDocumento, nullptr},
                          Caso{12, true, QString(), "TFrmListBox"}}) {
        SCOPED_TRACE(QStringLiteral("modo %1 %2").arg(c.modo).arg(c.sim).toStdString());
        impressora(c.modo);
        QFile::remove(pdf);
        dialogs->clear();
        if (!c.pergunta.isEmpty())
            (c.sim ? dialogs->answerYes() : dialogs->answerNo());
        Pdv::VendaPdv &v = abreVenda();
        ASSERT_NO_FATAL_FAILURE(vende(v, Arroz));
        const int antes = documentos();
        QString janela, visto;
        QStringList linhas;
        if (c.janela)
            Ui::quandoModal([&](QWidget *m) {
                janela = QString::fromLatin1(m->metaObject()->className());
                if (auto *previa = qobject_cast<RelatorioPreview *>(m)) {
                    previa->terminaPaginacao();
                    visto = Relatorio::textoSimples(*previa->documento());
                }
                if (auto *lista = qobject_cast<TFrmListBox *>(m))
                    linhas = lista->linhas();
                m->close();
            });
        ASSERT_TRUE(Pdv::fechaVendaPdv(v, pagamento(AVista, Pdv::Finalizadora::Dinheiro, 1250, 2000, 50)).ok());
        EXPECT_EQ(documentos(), antes + 1);
        EXPECT_FALSE(dialogs->pendingAnswers());
        EXPECT_EQ(dialogs->texts().contains(c.pergunta), !c.pergunta.isEmpty());
        EXPECT_EQ(janela, c.janela ? QString::fromLatin1(c.janela) : QString());
        const QString impresso = textoPdf(pdf);
        EXPECT_EQ(QFile::exists(pdf), c.modo == 0 && c.sim);
        if (c.modo == 0 && c.sim) {
            EXPECT_TRUE(impresso.contains(QStringLiteral("ARROZ TIPO 1 5KG"))) << impresso.toStdString();
            EXPECT_FALSE(impresso.contains(QStringLiteral("DINHEIRO:"))) << impresso.toStdString();
        }
        if (c.modo == 10 && c.sim) {
            EXPECT_TRUE(visto.contains(QStringLiteral("ARROZ TIPO 1 5KG"))) << visto.toStdString();
            EXPECT_TRUE(visto.contains(QStringLiteral("12,00"))) << visto.toStdString();
        }
        if (c.modo == 12) {
            EXPECT_EQ(linhas.filter(QStringLiteral("ARROZ TIPO 1 5KG")).size(), 1) << linhas.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(linhas.contains(QStringLiteral("DINHEIRO:     R$ 20,00")));
            EXPECT_TRUE(linhas.contains(QStringLiteral("TROCO:        R$ 8,00")));
        }
        venda.reset();
    }
    Pdv::mostraRecibo() = {};

    // A document that cannot be read is told, and no other is printed.
    dialogs->clear();
    Pdv::mostraReciboPdv(10, {}, 999999);
    EXPECT_EQ(dialogs->texts(), QStringList{Pdv::VendaNaoEncontrada});
}

// Started by the restart test only: sells two items and closes the coupon
// in cash, waiting to be killed once the printer closed it and before the
// sale is recorded.
TEST(FechamentoFilho, ClosesAndWaitsToBeKilled)
{
    const QString pasta = qEnvironmentVariable("VENDRAL_FECHA_FILHO");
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
    ASSERT_TRUE(v.vende(Arroz).ok());
    ASSERT_TRUE(v.vende(Feijao).ok());
    Pdv::aoFecharCupom() = [] {
        std::cout << "pronto" << std::endl;
        for (;;)
            QThread::sleep(1);
    };
    Pdv::fechaVendaPdv(v, pagamento(1, Pdv::Finalizadora::Dinheiro, 2050, 5000));
    FAIL() << "the close ended without reaching the printer's close";
}

// Killed (kill -9) after the printer closed the coupon and before the sale
// was recorded: the next start offers to record it; declined, it is offered
// again at the following start; accepted, it is recorded once, with the
// stock and the cash of its lines, and never offered again.
TEST_F(Fechamento, AKillBetweenThePrintersCloseAndTheRecordingIsRecordedOnceAtTheNextStart)
{
    impressora(Pdv::ImpressoraBematech);
    ASSERT_NO_FATAL_FAILURE(FilhoPdv::mataQuandoPronto(QStringLiteral("FechamentoFilho.ClosesAndWaitsToBeKilled"),
                                                       {{QStringLiteral("VENDRAL_FECHA_FILHO"), folder()}},
                                                       FilhoPdv::impressora(Pdv::ImpressoraBematech, pastaEcf())));
    dialogs->clear();
    ASSERT_EQ(cupom()->estagio, Ecf::Cupom::Estagio::Fechado);
    EXPECT_EQ(documentos(), 0);

    // Declined: nothing recorded, not taken back as an open sale.
    dialogs->answerNo();
    {
        Pdv::VendaPdv &v = abreVenda();
        EXPECT_FALSE(v.recuperou());
        EXPECT_FALSE(v.temLinhas());
    }
    EXPECT_FALSE(dialogs->pendingAnswers());
    EXPECT_EQ(documentos(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIOVENDA")).toInt(), 2);

    // Accepted: recorded as the child would have.
    dialogs->answerYes();
    abreVenda();
    EXPECT_FALSE(dialogs->pendingAnswers());
    EXPECT_EQ(documentos(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ITENS")).toInt(), 2);
    EXPECT_DOUBLE_EQ(estoque(1), 99.0);
    EXPECT_DOUBLE_EQ(estoque(2), 99.0);
    EXPECT_EQ(caixa(), QStringList{QStringLiteral("20,50")});
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT VAL_PAGO FROM ORCAMENTO WHERE CODORCAMENTO > 0")).toDouble(), 50.0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIO")).toInt(), 0);

    // And never again.
    dialogs->clear();
    abreVenda();
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join(" | ").toStdString();
    EXPECT_EQ(documentos(), 1);
}

// F4 cancels the coupon of a sale typed at the till on every printer: the
// printer first, then the sale's lines and row go and the screen waits for
// a new sale; nothing was taken from stock, and a coupon the printer
// cancelled is recorded cancelled (a till without a fiscal printer records
// nothing). F12 does
// so only where a typed sale may use it; an imported pre-sale is refused by
// F4 and cancelled by F12.
TEST_F(Fechamento, F4AndF12CancelTheCouponOfATypedSale)
{
    exec(QStringLiteral("UPDATE USUARIO SET TIPO = 'A' WHERE CODUSUARIO = 4"));
    if (scalar(QStringLiteral("SELECT COUNT(*) FROM USUARIO WHERE CODUSUARIO = 4")).toInt() == 0)
        TestDb::insereLinha(QStringLiteral("USUARIO"), {{QStringLiteral("CODUSUARIO"), 4},
                                                        {QStringLiteral("NOME"), QStringLiteral("MARIA CAIXA")},
                                                        {QStringLiteral("TIPO"), QStringLiteral("A")}});
    struct Caso {
        int tipo;
        bool f12;
        bool cancela;
        QString mensagem; // the start of the refusal's message
    };
    const std::vector<Caso> casos = {
        {Pdv::ImpressoraBematech, false, true, {}},
        {Pdv::ImpressoraDaruma, false, true, {}},
        {Pdv::ImpressoraElgin, false, true, {}},
        {Pdv::ImpressoraSweda, false, true, {}},
        {9, false, true, {}},
        {Pdv::ImpressoraBematech, true, false, QStringLiteral("Função permitida somente para pré-Venda")},
        {Pdv::ImpressoraDaruma, true, false, QStringLiteral("Função permitida somente para pré-Venda")},
        {Pdv::ImpressoraElgin, true, true, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << "printer " << c.tipo << (c.f12 ? " F12" : " F4"));
        exec(QStringLiteral("DELETE FROM AUXILIOVENDA"));
        exec(QStringLiteral("DELETE FROM AUXILIO"));
        impressora(c.tipo);
        Pdv::VendaPdv &v = abreVenda();
        ASSERT_NO_FATAL_FAILURE(vende(v, Arroz));
        ASSERT_NO_FATAL_FAILURE(vende(v, Feijao));
        const auto r = c.f12 ? v.teclaF12() : v.teclaF4();
        EXPECT_EQ(r.ok(), c.cancela) << (r.ok() ? std::string() : r.recusa().mensagem.toStdString());
        if (!c.cancela) {
            EXPECT_TRUE(r.recusa().mensagem.startsWith(c.mensagem)) << r.recusa().mensagem.toStdString();
        }
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIOVENDA")).toInt(), c.cancela ? 0 : 2);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIO")).toInt(), c.cancela ? 0 : 1);
        EXPECT_EQ(v.temLinhas(), !c.cancela);
        EXPECT_DOUBLE_EQ(estoque(1), 100.0);
        if (c.tipo != 9) {
            ASSERT_TRUE(cupom());
            EXPECT_EQ(cupom()->estagio, c.cancela ? Ecf::Cupom::Estagio::Cancelado : Ecf::Cupom::Estagio::Vendendo);
        }
        if (c.cancela) {
            // The next sale opens a new coupon.
            ASSERT_NO_FATAL_FAILURE(vende(v, Oleo));
            EXPECT_EQ(v.total(), rs(640));
        }
        venda.reset();
    }
    EXPECT_EQ(documentos(), 5);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO WHERE CODORCAMENTO > 0 AND STATUS = 'Cancelada' AND "
                                    "QUITADO = 'C'"))
                  .toInt(),
              5);

    // An imported pre-sale.
    impressora(Pdv::ImpressoraBematech);
    Pdv::VendaPdv &v = abreVenda();
    ASSERT_NO_FATAL_FAILURE(vende(v, Arroz));
    Pdv::estadoVenda().OrigemVenda = QStringLiteral("PREVENDA");
    const auto f4 = v.teclaF4();
    ASSERT_FALSE(f4.ok());
    EXPECT_FALSE(f4.recusa().mensagem.isEmpty());
    EXPECT_TRUE(v.temLinhas());
    EXPECT_EQ(cupom()->estagio, Ecf::Cupom::Estagio::Vendendo);
    // F12 is its cancellation.
    ASSERT_TRUE(v.teclaF12().ok());
    EXPECT_FALSE(v.temLinhas());
    EXPECT_EQ(cupom()->estagio, Ecf::Cupom::Estagio::Cancelado);
}

// The printer cancelled the coupon but the till stopped before the sale's
// lines went: the next start records the cancelled coupon instead of taking
// the sale back.
TEST_F(Fechamento, ASaleWhoseCouponThePrinterCancelledIsRecordedCancelledAtTheNextStart)
{
    impressora(Pdv::ImpressoraBematech);
    {
        Pdv::VendaPdv &v = abreVenda();
        ASSERT_NO_FATAL_FAILURE(vende(v, Arroz));
        ASSERT_EQ(Pdv::impressoraCaixa().bematech()->Bematech_FI_CancelaCupom(), 1);
        venda.reset();
    }
    Pdv::VendaPdv &v = abreVenda();
    EXPECT_FALSE(v.recuperou());
    EXPECT_FALSE(v.temLinhas());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIOVENDA")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIO")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO WHERE CODORCAMENTO > 0 AND STATUS = 'Cancelada'")).toInt(),
              1);
    EXPECT_DOUBLE_EQ(estoque(1), 100.0);
    ASSERT_NO_FATAL_FAILURE(vende(v, Feijao));
    EXPECT_EQ(cupom()->estagio, Ecf::Cupom::Estagio::Vendendo);
}

// The printer closed the coupon but the recording failed: the cashier hears
// why (the document's row by its own message) and is offered the recording
// again; left, nothing of the sale is written and the screen goes on to the
// next sale, and the next start records each such sale once, without asking
// the printer again.
TEST_F(Fechamento, ARecordingThatFailsAfterThePrintersCloseIsLeftForTheNextStart)
{
    impressora(Pdv::ImpressoraBematech);
    const auto p = pagamento(AVista, Pdv::Finalizadora::Dinheiro, 1250, 2000);
    const QString erroDocumento =
        QStringLiteral("Ocorreu um erro na tabela vendas do balcao do PAF - ECF (Não foi possivel gravar!)");
    Pdv::VendaPdv &v = abreVenda();
    for (const char *tabela : {"ITENS", "ORCAMENTO"}) {
        SCOPED_TRACE(tabela);
        const bool documento = QLatin1String(tabela) == QLatin1String("ORCAMENTO");
        ASSERT_NO_FATAL_FAILURE(vende(v, Arroz));
        const QString coo = v.numeroCupom();
        exec(QStringLiteral("CREATE EXCEPTION E_TESTE_RECUSA 'linha recusada'"));
        exec(QStringLiteral("CREATE TRIGGER T_TESTE_RECUSA FOR %1 BEFORE INSERT AS BEGIN EXCEPTION E_TESTE_RECUSA; END")
                 .arg(QLatin1String(tabela)));
        dialogs->clear();
        dialogs->answerNo();
        const auto r = Pdv::fechaVendaPdv(v, p);
        ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString();
        EXPECT_FALSE(dialogs->pendingAnswers());
        const QStringList textos = dialogs->texts();
        ASSERT_EQ(textos.size(), 3) << textos.join(" | ").toStdString();
        EXPECT_TRUE(textos.at(0).contains(QStringLiteral("Não foi possível gravar a venda")));
        EXPECT_EQ(textos.at(0).contains(erroDocumento), documento) << textos.at(0).toStdString();
        EXPECT_EQ(textos.at(1), QStringLiteral("O cupom %1 foi fechado na impressora fiscal, mas a venda não foi "
                                               "gravada.\rGravar a venda agora?")
                                    .arg(coo));
        EXPECT_EQ(textos.at(2), QStringLiteral("A venda do cupom %1 continua sem gravar e será oferecida novamente no "
                                               "próximo início do caixa.")
                                    .arg(coo));
        EXPECT_EQ(cupom()->estagio, Ecf::Cupom::Estagio::Fechado);
        EXPECT_EQ(documentos(), 0);
        EXPECT_EQ(caixa(), QStringList());
        EXPECT_DOUBLE_EQ(estoque(1), 100.0);
        // Nothing holds the screen: the next sale may start, or the cashier leave.
        EXPECT_FALSE(v.temLinhas());
        exec(QStringLiteral("DROP TRIGGER T_TESTE_RECUSA"));
        exec(QStringLiteral("DROP EXCEPTION E_TESTE_RECUSA"));
    }

    const int papel = int(bobina().size());
    dialogs->clear();
    dialogs->answerYes();
    dialogs->answerYes();
    abreVenda();
    EXPECT_FALSE(dialogs->pendingAnswers());
    EXPECT_EQ(bobina().size(), papel);
    EXPECT_EQ(documentos(), 2);
    EXPECT_EQ(caixa(), (QStringList{QStringLiteral("12,50"), QStringLiteral("12,50")}));
    EXPECT_DOUBLE_EQ(estoque(1), 98.0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIO")).toInt(), 0);
}

// The paid coupon's recording fails while another workstation holds the
// sale's stock row; offered again at once and accepted once the row is free,
// the sale is recorded, once, and nothing is cancelled: the screen goes on to
// the next sale and the next start has nothing to offer.
TEST_F(Fechamento, APaidCouponWhoseRecordingFailedIsRecordedOnceByTheRetry)
{
    struct VoltaLimite {
        ~VoltaLimite() { EsperaBloqueio::define(EsperaBloqueio::PadraoSegundos); }
    } voltaLimite;
    EsperaBloqueio::define(1);
    impressora(Pdv::ImpressoraBematech);
    Pdv::VendaPdv &v = abreVenda();
    ASSERT_NO_FATAL_FAILURE(vende(v, Arroz));
    const QString coo = v.numeroCupom();

    auto outra = std::make_unique<OutraEstacao>(mainPath(), QStringLiteral("outra-estacao"), 20);
    ASSERT_EQ(outra->executa([](Transaction &tx) {
        Sql::executa(tx, QStringLiteral("UPDATE ESTOQUE SET EST_QUANTIDADE = EST_QUANTIDADE WHERE EST_CODIGO_PRO = 1"));
    }),
              QString());
    dialogs->clear();
    dialogs->beforeNextQuestion([&] { outra->desfaz(); });
    dialogs->answerYes();
    ScriptedDialogs *caixaDeTexto = dialogs.get();

    const auto r = Pdv::fechaVendaPdv(v, pagamento(AVista, Pdv::Finalizadora::Dinheiro, 1250, 2000));
    ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString();
    EXPECT_FALSE(caixaDeTexto->pendingAnswers());
    const QStringList textos = caixaDeTexto->texts();
    ASSERT_EQ(textos.size(), 2) << textos.join(" | ").toStdString();
    EXPECT_TRUE(textos.at(0).contains(QStringLiteral("Não foi possível gravar a venda"))) << textos.at(0).toStdString();
    EXPECT_EQ(textos.at(1), QStringLiteral("O cupom %1 foi fechado na impressora fiscal, mas a venda não foi "
                                           "gravada.\rGravar a venda agora?")
                                .arg(coo));
    EXPECT_EQ(cupom()->estagio, Ecf::Cupom::Estagio::Fechado);
    EXPECT_EQ(documentos(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT STATUS FROM ORCAMENTO WHERE CODORCAMENTO > 0")).toString().trimmed(),
              QStringLiteral("Pago"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT NUM_DOC FROM ORCAMENTO WHERE CODORCAMENTO > 0")).toString().trimmed(), coo);
    EXPECT_EQ(caixa(), QStringList{QStringLiteral("12,50")});
    EXPECT_DOUBLE_EQ(estoque(1), 99.0);
    EXPECT_FALSE(v.temLinhas());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIO")).toInt(), 0);
    for (const QString &l : bobina())
        EXPECT_FALSE(l.contains(QStringLiteral("CANCELAMENTO"))) << l.toStdString();

    // The next start has nothing left to offer.
    outra.reset();
    caixaDeTexto->clear();
    abreVenda();
    EXPECT_EQ(caixaDeTexto->texts(), QStringList());
    EXPECT_EQ(documentos(), 1);
}
