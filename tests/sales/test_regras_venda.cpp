// The sale rules as tables of cases: situation words, tender texts, price
// basis and line price, the stock matrix, CFOP and ICMS, the NF-e access key
// and the checks of a save.
#include "sales/document/logic/RegrasVenda.h"
#include "sales/nfe/logic/TextoNFe.h"
#include "support/ImprimeTexto.h"

#include <QSet>
#include <gtest/gtest.h>
#include <ostream>

using namespace Venda;

namespace {

const QString Saida = Efeito::Saida, Entrada = Efeito::Entrada, Orcamen = Efeito::Orcamento, Servico = Efeito::Servico;

} // namespace

TEST(RegrasVenda, SituationWordsAndFlagsOfASave)
{
    struct Caso {
        const char *sigla;
        QString estoque;
        bool enviaCaixa, primeira, noCaixa;
        const char *status, *impressao, *quitado;
        bool lanca;
    } const casos[] = {
        // A counter sale sent to the cash book: paid at its first save, posted.
        {"OE", Saida, true, true, false, "Pago", "NF", "S", true},
        // Saved again: it stays paid while its cash row is there, not posted twice.
        {"OE", Saida, true, false, true, "Pago", "NF", "S", false},
        // First save that finds the sale's row already there: updated, not posted again.
        {"OE", Saida, true, true, true, "Pago", "NF", "S", false},
        // Saved again without a cash row (its row was removed): unpaid.
        {"OE", Saida, true, false, false, "Nao Pago", "NF", "S", false},
        // A plan that does not send to the cash book.
        {"OE", Saida, false, true, false, "Nao Pago", "NF", "S", false},
        {"OE", Saida, false, false, false, "Nao Pago", "NF", "S", false},
        // Quotations and pre-sales never go to the cash book.
        {"PV", Orcamen, true, true, false, "Nao Pago", "OR", "O", false},
        {"OR", Orcamen, true, false, false, "Nao Pago", "OR", "O", false},
        {"OR", Orcamen, false, true, false, "Nao Pago", "OR", "O", false},
        // A pre-sale of a transaction that moves stock is a closed document.
        {"PV", Saida, true, true, false, "Pago", "NF", "S", true},
        // An invoice is always "NotaFiscal", and still posted when its plan says so.
        {"NF", Saida, true, true, false, "NotaFiscal", "NF", "S", true},
        {"NF", Saida, true, false, true, "NotaFiscal", "NF", "S", false},
        {"NF", Saida, false, true, false, "NotaFiscal", "NF", "S", false},
        {"NF", Orcamen, true, true, false, "NotaFiscal", "OR", "O", false},
        // Entries and services are closed documents too.
        {"EF", Entrada, false, true, false, "Nao Pago", "NF", "S", false},
        {"OE", Servico, true, true, false, "Pago", "NF", "S", true},
    };
    for (const Caso &c : casos) {
        const Situacao s =
            situacaoAoGravar(QString::fromLatin1(c.sigla), c.estoque, c.enviaCaixa, c.primeira, c.noCaixa);
        SCOPED_TRACE(std::string(c.sigla) + " " + c.estoque.toStdString() + (c.enviaCaixa ? " caixa" : "")
                     + (c.primeira ? " primeira" : " outra") + (c.noCaixa ? " no caixa" : ""));
        EXPECT_EQ(s.status, QString::fromLatin1(c.status));
        EXPECT_EQ(s.impressao, QString::fromLatin1(c.impressao));
        EXPECT_EQ(s.quitado, QString::fromLatin1(c.quitado));
        EXPECT_EQ(s.lancaNoCaixa, c.lanca);
    }
}

TEST(RegrasVenda, OnlyInvoicesAndCouponsAreCancelledInsteadOfDeleted)
{
    for (const char *s : {"NF", "CF"})
        EXPECT_TRUE(cancelaAoExcluir(QString::fromLatin1(s))) << s;
    for (const char *s : {"PV", "OR", "EF", "OE", ""})
        EXPECT_FALSE(cancelaAoExcluir(QString::fromLatin1(s))) << s;
}

TEST(RegrasVenda, TenderTextOfThePlan)
{
    EXPECT_EQ(textoFinalizadora(1), QStringLiteral("1-Dinheiro"));
    EXPECT_EQ(textoFinalizadora(2), QStringLiteral("2-Cartão"));
    EXPECT_EQ(textoFinalizadora(3), QStringLiteral("3-Cheque"));
    EXPECT_EQ(textoFinalizadora(4), QStringLiteral("4-Prazo"));
    for (int outro : {0, 5, -1})
        EXPECT_FALSE(textoFinalizadora(outro).has_value()) << outro;
}

TEST(RegrasVenda, PriceBasisAndTheLinePriceItGives)
{
    const Precos p{5.0, 6.0, 10.0, 12.0}; // purchase, cost, sale, index
    struct Caso {
        const char *preco;
        QString estoque;
        std::optional<double> esperado;
    } const casos[] = {
        {"COMPRA", Saida, 5.0},       {"CUSTO", Saida, 6.0},       {"VENDA", Saida, 10.0},
        {"INDEX", Saida, 12.0},       {"VENDA", Orcamen, 10.0},    {"INDEX", Entrada, 12.0},
        {" VENDA ", Saida, 10.0},
        // Without a basis: the sale price for a quotation, the cost for an
        // entry, nothing for an exit.
        {"", Orcamen, 10.0},          {"OUTRO", Entrada, 6.0},     {"", Saida, std::nullopt},
        // No product data for services and other effects.
        {"VENDA", Servico, std::nullopt}, {"VENDA", QString(), std::nullopt},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(precoBase(p, basePreco(QString::fromLatin1(c.preco)), c.estoque), c.esperado)
            << c.preco << " " << c.estoque.toStdString();

    // The plan's factor is in the line price only.
    EXPECT_DOUBLE_EQ(precoLinha(10.0, 1.0), 10.0);
    EXPECT_DOUBLE_EQ(precoLinha(10.0, 1.10), 11.0);
    EXPECT_DOUBLE_EQ(precoLinha(12.0, 0.95), 11.4);
}

TEST(RegrasVenda, StockEffectOfEachActionIsOneMatrix)
{
    using Estoque::Carimbo;
    struct Caso {
        AcaoEstoque acao;
        QString estoque;
        EfeitoEstoque efeito;
    } const casos[] = {
        {AcaoEstoque::LancaLinha, Saida, {-1, Carimbo::Venda}},
        {AcaoEstoque::LancaLinha, Entrada, {+1, Carimbo::Entrada}},
        {AcaoEstoque::LancaLinha, Orcamen, {}},
        {AcaoEstoque::LancaLinha, Servico, {}},
        // A serial unit moves by the transaction's effect like any line.
        {AcaoEstoque::LinhaSerie, Saida, {-1, Carimbo::Venda}},
        {AcaoEstoque::LinhaSerie, Entrada, {+1, Carimbo::Entrada}},
        {AcaoEstoque::LinhaSerie, Orcamen, {}},
        {AcaoEstoque::ExcluiLinha, Saida, {+1, Carimbo::Devolucao}},
        {AcaoEstoque::ExcluiLinha, Entrada, {-1, Carimbo::Devolucao}},
        {AcaoEstoque::ExcluiLinha, Orcamen, {}},
        {AcaoEstoque::ExcluiDocumento, Saida, {+1, Carimbo::Nenhum}},
        {AcaoEstoque::ExcluiDocumento, Entrada, {-1, Carimbo::Nenhum}},
        {AcaoEstoque::ExcluiDocumento, Orcamen, {}},
        {AcaoEstoque::CancelaNotaOuCupom, Saida, {}},
        {AcaoEstoque::CancelaNotaOuCupom, Entrada, {}},
        // Closing a pre-sale moves it by the closing transaction, once.
        {AcaoEstoque::FechaPreVenda, Saida, {-1, Carimbo::Venda}},
        {AcaoEstoque::FechaPreVenda, Servico, {}},
        {AcaoEstoque::FechaPreVenda, Entrada, {}},
        {AcaoEstoque::FechaPreVenda, Orcamen, {}},
    };
    for (const Caso &c : casos) {
        const EfeitoEstoque e = efeitoEstoque(c.acao, c.estoque);
        EXPECT_EQ(e.sinal, c.efeito.sinal) << int(c.acao) << " " << c.estoque.toStdString();
        EXPECT_EQ(e.carimbo, c.efeito.carimbo) << int(c.acao) << " " << c.estoque.toStdString();
    }
    // A pre-sale's stock moves exactly once: nothing while its lines are
    // posted under "ORCAMEN", once at its closing.
    EXPECT_EQ(efeitoEstoque(AcaoEstoque::LancaLinha, Orcamen).sinal + efeitoEstoque(AcaoEstoque::FechaPreVenda, Saida).sinal,
              -1);
    // Posting and deleting a line leaves the stock as it was.
    for (const QString &e : {Saida, Entrada, Orcamen})
        EXPECT_EQ(efeitoEstoque(AcaoEstoque::LancaLinha, e).sinal + efeitoEstoque(AcaoEstoque::ExcluiLinha, e).sinal, 0);
}

TEST(RegrasVenda, DocumentCfopByStatesAndStockEffect)
{
    struct Caso {
        const char *doc, *ufEmpresa, *ufCliente;
        QString estoque;
        const char *esperado;
    } const casos[] = {
        {"5102", "PR", "PR", Saida, "5102"},
        {"5102", "PR", "SP", Saida, "6102"},   // an out-of-state client
        {"5102", "PR", "sp", Saida, "6102"},
        {"1102", "PR", "SP", Entrada, "2102"}, // an entry from another state
        {"1102", "PR", "PR", Entrada, "1102"},
        {"5403", "PR", "SC", Orcamen, "6403"}, // any effect but an entry gets 6
        {"5405", "PR", "SC", Saida, "6404"},   // there is no 6405
        {"5405", "PR", "PR", Saida, "5405"},
        {"5929", "PR", "RS", Servico, "6929"},
        {"5102", "PR", "", Saida, "5102"},     // the final consumer without a state
        {"5102", "", "SP", Saida, "5102"},     // the company's state not set
        {"", "PR", "SP", Saida, ""},           // a transaction without a default
        {" 5102", "PR", "PR", Saida, "5102"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(cfopDocumento(QString::fromLatin1(c.doc), QString::fromLatin1(c.ufEmpresa),
                                QString::fromLatin1(c.ufCliente), c.estoque),
                  QString::fromLatin1(c.esperado))
            << c.doc << " " << c.ufEmpresa << "->" << c.ufCliente;

    // The invoice issued from a pre-sale.
    EXPECT_EQ(cfopNotaDaPreVenda(QString(), QStringLiteral("PR"), QStringLiteral("PR")), QStringLiteral("5102"));
    EXPECT_EQ(cfopNotaDaPreVenda(QStringLiteral("5405"), QStringLiteral("PR"), QStringLiteral("PR")), QStringLiteral("5405"));
    EXPECT_EQ(cfopNotaDaPreVenda(QStringLiteral("5405"), QStringLiteral("PR"), QStringLiteral("SP")), QStringLiteral("6102"));
    EXPECT_EQ(cfopNotaDaPreVenda(QString(), QStringLiteral("PR"), QStringLiteral("SP")), QStringLiteral("6102"));
}

TEST(RegrasVenda, SecondDigitNineMeansNoIcmsAndANoteInTheObservations)
{
    for (const char *c : {"5929", "6949", "5910", "1949", " 5915"})
        EXPECT_TRUE(cfopSemIcms(QString::fromLatin1(c))) << c;
    for (const char *c : {"5102", "6404", "9102", "", "5"})
        EXPECT_FALSE(cfopSemIcms(QString::fromLatin1(c))) << c;
    EXPECT_EQ(observacaoCfop(QStringLiteral("Remessa em bonificação, doação ou brinde")),
              QStringLiteral("CFOP: Remessa em bonificação, doação ou brinde"));
}

TEST(RegrasVenda, LineCfopAndTaxCode)
{
    using O = std::optional<QString>;
    struct Caso {
        const char *doc;
        O cfopTipo, codTipo;
        CodigosLinha esperado;
    } const casos[] = {
        // No tax type: the defaults.
        {"5102", std::nullopt, std::nullopt, {"5102", "000"}},
        {"6102", std::nullopt, std::nullopt, {"5102", "000"}},
        // The type's CFOP under the document's first digit, "0" + its code.
        {"5102", O("5405"), O("60"), {"5405", "060"}},
        {"6102", O("5403"), O("10"), {"6403", "010"}},
        {"6102", O("5405"), O("60"), {"6404", "060"}}, // there is no 6405
        {"6102", O("5102"), O("00"), {"6102", "000"}},
        // An empty type CFOP takes the document's, an empty code "000".
        {"6102", O(""), O(""), {"6102", "000"}},
        // A type CFOP without its four digits leaves the document's; a code
        // of three characters is whole already.
        {"5102", O("54"), O("060"), {"5102", "060"}},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(codigosLinha(QString::fromLatin1(c.doc), c.cfopTipo, c.codTipo), c.esperado)
            << c.doc << " " << c.cfopTipo.value_or("-").toStdString() << " " << c.codTipo.value_or("-").toStdString();
}

TEST(RegrasVenda, LineIcms)
{
    auto icms = [](QString estoque, const char *ufCliente, const char *tipo, const char *identidade,
                   const char *clas, const char *sit, const char *cfop) {
        DadosIcms d;
        d.estoque = estoque;
        d.ufEmpresa = QStringLiteral("PR");
        d.ufCliente = QString::fromLatin1(ufCliente);
        d.tipoCliente = QString::fromLatin1(tipo);
        d.identidade = QString::fromLatin1(identidade);
        d.aliquota = QStringLiteral("18");
        d.clasFiscal = QString::fromLatin1(clas);
        d.sitTributaria = QString::fromLatin1(sit);
        d.cfopDocumento = QString::fromLatin1(cfop);
        return icmsLinha(d);
    };
    // In the state: the product's rate.
    EXPECT_EQ(icms(Saida, "PR", "J", "110042490114", "", "", "5102"), QStringLiteral("18"));
    // A company of another state with registration: 12.
    EXPECT_EQ(icms(Saida, "SP", "J", "110042490114", "", "", "6102"), QStringLiteral("12"));
    // ... but a Simples product keeps its rate, one with tax withheld gets 0.
    EXPECT_EQ(icms(Saida, "SP", "J", "110042490114", "S", "", "6102"), QStringLiteral("18"));
    EXPECT_EQ(icms(Saida, "SP", "J", "110042490114", "", "FF", "6102"), QStringLiteral("0"));
    EXPECT_EQ(icms(Saida, "SP", "J", "110042490114", "S", "FF", "6102"), QStringLiteral("0"));
    // Without state registration (blank, empty or "ISENTO"): the product's rate.
    EXPECT_EQ(icms(Saida, "SP", "J", "      ", "", "", "6102"), QStringLiteral("18"));
    EXPECT_EQ(icms(Saida, "SP", "J", "", "", "FF", "6102"), QStringLiteral("18"));
    EXPECT_EQ(icms(Saida, "SP", "J", "ISENTO", "", "", "6102"), QStringLiteral("18"));
    EXPECT_EQ(icms(Saida, "SP", "J", "isento", "", "", "6102"), QStringLiteral("18"));
    // A natural person pays the product's rate.
    EXPECT_EQ(icms(Saida, "SP", "F", "123456789", "", "FF", "6102"), QStringLiteral("18"));
    // Only exits: quotations and entries keep the rate.
    EXPECT_EQ(icms(Orcamen, "SP", "J", "110042490114", "", "", "6102"), QStringLiteral("18"));
    EXPECT_EQ(icms(Entrada, "SP", "J", "110042490114", "", "", "2102"), QStringLiteral("18"));
    // A CFOP with 9 as second digit: 0, whatever else.
    EXPECT_EQ(icms(Saida, "PR", "F", "", "", "", "5929"), QStringLiteral("0"));
    EXPECT_EQ(icms(Orcamen, "SP", "J", "110042490114", "S", "", "6949"), QStringLiteral("0"));
}

TEST(RegrasVenda, NfeAccessKeyHas44DigitsAndItsCheckDigit)
{
    const FonteAleatoria fixo = [](quint32) { return quint32(730161); };
    DadosChaveNFe d{QStringLiteral("52"), QDate(2006, 4, 1), QStringLiteral("33009911002506"), QStringLiteral("0155"),
                    QStringLiteral("780")};
    // State 52, April 2006, the CNPJ, model 55, series "0" + "01", number
    // 780 in nine digits, emission 1, code 00730161, check digit 1.
    ChaveNFe c = chaveAcessoNFe(d, fixo);
    ASSERT_TRUE(c.ok()) << c.erro.toStdString();
    EXPECT_EQ(c.chave.size(), 44);
    EXPECT_EQ(c.chave.left(43), QStringLiteral("5206043300991100250655001000000780100730161"));
    EXPECT_EQ(c.chave.right(1), QStringLiteral("1"));
    // Series "0" + "12" = "012", model 55, code 26730161 as in the manual's
    // key (whose emission type is 0; ours is always 1).
    d.serieModelo = QStringLiteral("1255");
    const FonteAleatoria doManual = [](quint32) { return quint32(26730161); };
    EXPECT_EQ(chaveAcessoNFe(d, doManual).chave, QStringLiteral("52060433009911002506550120000007801267301613"));

    // The random part runs from 0 to 99999998, written with eight digits.
    quint32 limitePedido = 0;
    const FonteAleatoria zero = [&](quint32 limite) {
        limitePedido = limite;
        return quint32(0);
    };
    EXPECT_EQ(chaveAcessoNFe(d, zero).chave.mid(35, 8), QStringLiteral("00000000"));
    EXPECT_EQ(limitePedido, 99999999u);
    const FonteAleatoria maximo = [](quint32 limite) { return limite - 1; };
    EXPECT_EQ(chaveAcessoNFe(d, maximo).chave.mid(35, 8), QStringLiteral("99999998"));

    // Every key is 44 digits and its last digit checks.
    const FonteAleatoria sistema = aleatorioDoSistema();
    for (int i = 0; i < 50; ++i) {
        const QString k = chaveAcessoNFe(d, sistema).chave;
        ASSERT_EQ(k.size(), 44);
        int soma = 0, peso = 2;
        for (int j = 42; j >= 0; --j) {
            soma += k.at(j).digitValue() * peso;
            peso = peso == 9 ? 2 : peso + 1;
        }
        const int r = soma % 11;
        EXPECT_EQ(k.at(43).digitValue(), r < 2 ? 0 : 11 - r) << k.toStdString();
    }
}

TEST(RegrasVenda, NfeAccessKeyRefusesDataThatWouldNotGive44Digits)
{
    const FonteAleatoria fixo = [](quint32) { return quint32(1); };
    const DadosChaveNFe bom{QStringLiteral("41"), QDate(2026, 12, 13), QStringLiteral("11222333000181"),
                            QStringLiteral("0155"), QStringLiteral("12")};
    ASSERT_TRUE(chaveAcessoNFe(bom, fixo).ok());
    EXPECT_EQ(chaveAcessoNFe(bom, fixo).chave.left(34), QStringLiteral("4126121122233300018155001000000012"));
    struct Caso {
        DadosChaveNFe d;
        const char *motivo;
    };
    std::vector<Caso> casos;
    auto com = [&](auto muda, const char *motivo) {
        DadosChaveNFe d = bom;
        muda(d);
        casos.push_back({d, motivo});
    };
    com([](DadosChaveNFe &d) { d.codigoEstado = QStringLiteral("4"); }, "estado de um dígito");
    com([](DadosChaveNFe &d) { d.codigoEstado = QStringLiteral("PR"); }, "estado em letras");
    com([](DadosChaveNFe &d) { d.cnpj = QStringLiteral("11.222.333/0001-81"); }, "CNPJ com pontos");
    com([](DadosChaveNFe &d) { d.cnpj = QStringLiteral("1122233300018"); }, "CNPJ curto");
    com([](DadosChaveNFe &d) { d.serieModelo = QStringLiteral("015"); }, "série e modelo curtos");
    com([](DadosChaveNFe &d) { d.serieModelo = QStringLiteral("01AB"); }, "modelo em letras");
    com([](DadosChaveNFe &d) { d.numero = QString(); }, "sem número");
    com([](DadosChaveNFe &d) { d.numero = QStringLiteral("12A"); }, "número com letra");
    com([](DadosChaveNFe &d) { d.numero = QStringLiteral("1000000000"); }, "número de dez dígitos");
    com([](DadosChaveNFe &d) { d.data = QDate(); }, "sem data");
    for (const Caso &c : casos) {
        const ChaveNFe k = chaveAcessoNFe(c.d, fixo);
        EXPECT_FALSE(k.ok()) << c.motivo;
        EXPECT_TRUE(k.chave.isEmpty()) << c.motivo;
    }
}

TEST(RegrasVenda, ChecksOfASaveInTheirOrder)
{
    DadosGravacao ok;
    ok.temTransacao = ok.temPlano = ok.vendedorExiste = ok.clienteExiste = true;
    ok.formaPagamento = QStringLiteral("AVISTA");
    ok.totalCentavos = 10000;
    EXPECT_EQ(recusaGravacao(ok), QString());

    struct Caso {
        std::function<void(DadosGravacao &)> muda;
        QString mensagem;
    } const casos[] = {
        {[](DadosGravacao &d) { d.temTransacao = false; d.temPlano = false; }, Mensagem::SemTransacao},
        {[](DadosGravacao &d) { d.temPlano = false; d.vendedorExiste = false; }, Mensagem::SemPlano},
        {[](DadosGravacao &d) { d.vendedorExiste = false; d.clienteExiste = false; }, Mensagem::SemVendedor},
        {[](DadosGravacao &d) { d.clienteExiste = false; }, Mensagem::SemCliente},
        {[](DadosGravacao &d) { d.formaPagamento = QStringLiteral("PRAZO"); d.cliente = 0; }, Mensagem::PrazoSemCliente},
        {[](DadosGravacao &d) {
             d.formaPagamento = QStringLiteral("PRAZO");
             d.cliente = 7;
             d.clienteInadimplente = true;
         },
         Mensagem::ClienteComRestricao},
        // A defaulter buys in cash.
        {[](DadosGravacao &d) { d.cliente = 7; d.clienteInadimplente = true; }, QString()},
        {[](DadosGravacao &d) { d.formaPagamento = QStringLiteral("PRAZO"); d.cliente = 5; }, QString()},
        {[](DadosGravacao &d) { d.entradaCentavos = 10001; }, Mensagem::EntradaAcimaDoTotal},
        {[](DadosGravacao &d) { d.entradaCentavos = 10000; }, QString()},
    };
    for (const Caso &c : casos) {
        DadosGravacao d = ok;
        c.muda(d);
        EXPECT_EQ(recusaGravacao(d), c.mensagem);
    }
    EXPECT_EQ(Mensagem::estoqueInsuficiente(3.0),
              QStringLiteral("Quantidade Insuficiente: Estoque existente_: \n\n3   Unidade(s)."));
}

TEST(RegrasVenda, NfeTextRefusalsAndFileName)
{
    EXPECT_EQ(recusaTextoNFe(QStringLiteral("123"), QStringLiteral("SAIDA"), QStringLiteral("CURITIBA")), QString());
    EXPECT_EQ(recusaTextoNFe(QStringLiteral(" "), QString(), QString()),
              QStringLiteral("Número do Documento Fiscal em branco!!"));
    EXPECT_EQ(recusaTextoNFe(QStringLiteral("../12"), QStringLiteral("SAIDA"), QStringLiteral("CURITIBA")),
              QStringLiteral("Número do Documento Fiscal inválido!!"));
    EXPECT_EQ(recusaTextoNFe(QStringLiteral("123"), QString(), QString()),
              QStringLiteral("Tipo de Documento Fiscal em branco!!"));
    EXPECT_EQ(recusaTextoNFe(QStringLiteral("123"), QStringLiteral("SAIDA"), QStringLiteral("  ")),
              QStringLiteral("Nome da cidade no IBGE não esta cadastrada!!"));
    EXPECT_EQ(nomeArquivoTextoNFe(QStringLiteral("123")), QStringLiteral("NFE123.TXT"));
}
