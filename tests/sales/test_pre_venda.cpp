// The pre-sale hand-off row, column by column: built from the choices, and
// as a pre-sale entered and saved through the operations leaves it. Also the
// line a product gives, and the CFOP rows a new database brings.
#include "sales/VendaFixture.h"

using namespace VendaTeste;
using Venda::Cabecalho;
using Venda::DocumentoVenda;

namespace {

// The parsed result is dereferenced without a check, so pass text that doTexto accepts, written
// with a decimal comma such as "20,00". The amounts below are compared as Dinheiro rather than as
// floating point.
Dinheiro reaisPreVenda(const char *texto)
{
    return *Dinheiro::doTexto(QString::fromLatin1(texto));
}

// A quotation transaction: estoque "ORCAMEN" is what leads to the "Nao Pago", "OR" and "O" marks
// of the row. The base CFOP 5102 is the in-state form, which the builder turns into 6102 for a
// client of another state.
Venda::Transacao preVenda()
{
    Venda::Transacao t;
    t.codigo = 11;
    t.sigla = QStringLiteral("PV");
    t.estoque = QStringLiteral("ORCAMEN");
    t.preco = QStringLiteral("VENDA");
    t.docCfop = QStringLiteral("5102");
    t.qtdItens = 500;
    return t;
}

// Finalizer 2 is the source of the text "2-Cartão". enviaCaixa is on, yet it marks a row as paid
// only together with a transaction that moves stock, so the same plan serves both outcomes in the
// first test.
Venda::Plano cartao()
{
    Venda::Plano p;
    p.numero = 3;
    p.descricao = QStringLiteral("CARTAO");
    p.enviaCaixa = true;
    p.codFinalizadora = 2;
    return p;
}

} // namespace

// Runs without the fixture or a database: each input is built by hand and linhaPreVenda is called
// directly. Transaction, plan, rate and first due date are left out of the first set of choices,
// so that the parameters have to supply them or the column stays empty.
TEST(PreVenda, TheHandOffRowColumnByColumn)
{
    Venda::Parametros par;
    par.transacaoPadrao = 11;
    par.planoPadrao = 3;
    par.numCaixa = QStringLiteral("07");
    par.taxaJuros = 2.99;
    // Company in PR and client in SP: the differing states turn 5102 into 6102. The second row
    // repeats the call with a PR client and keeps 5102.
    par.ufEmpresa = QStringLiteral("PR");

    Venda::EscolhasPreVenda e;
    e.codigo = 42;
    e.data = QDate(2026, 12, 13);
    e.hora = QStringLiteral("10:15:00");
    e.empresa = 1;
    e.usuario = 4;
    e.cliente = 6;
    e.vendedor = 2;
    e.ufCliente = QStringLiteral("SP");
    e.numero = 318;
    Venda::Linha a, b;
    // The lines carry just product, quantity and unit price. The opening value has to come from
    // these: 3 x 10.00 + 1 x 250.00 = 280.00.
    a.produto = 1;
    a.quantidade = 3;
    a.precoUnitario = 10.0;
    b.produto = 2;
    b.quantidade = 1;
    b.precoUnitario = 250.0;
    e.linhas << a << b;
    e.desconto = reaisPreVenda("20,00");
    e.juros = reaisPreVenda("1,00");
    e.entrada = reaisPreVenda("50,00");
    e.obs = QStringLiteral("ENTREGAR SEXTA");

    const Cabecalho c = Venda::linhaPreVenda(e, preVenda(), cartao(), par);
    EXPECT_EQ(c.codigo, 42);                                  // CODORCAMENTO
    EXPECT_EQ(c.data, QDate(2026, 12, 13));                   // DATA
    EXPECT_EQ(c.entradaSaida, QDate(2026, 12, 13));           // ENTRADA_SAIDA
    EXPECT_EQ(c.horaVenda, QStringLiteral("10:15:00"));       // HORAVENDA
    EXPECT_EQ(c.transacao, 11);                               // CODDOCUMENTO: PARAMETROS.CONT
    EXPECT_EQ(c.plano, 3);                                    // CODVENDA: PARAMETROS.TAXAINSC
    EXPECT_EQ(c.cliente, 6);                                  // CODCLIENTE
    EXPECT_EQ(c.vendedor, 2);                                 // CODVENDEDOR
    EXPECT_EQ(c.empresa, 1);                                  // CODEMPRESA
    EXPECT_EQ(c.usuario, 4);                                  // COD_USUARIO
    EXPECT_EQ(c.fornecedor, 1);                               // CODFORNCEC
    EXPECT_EQ(c.transportadora, 1);                           // CODTRANSPORT
    EXPECT_EQ(c.operadora, 0);                                // COD_OPERADORA
    EXPECT_EQ(c.cfop, QStringLiteral("6102"));                // CFOP: DOC_CFOP, out of state
    EXPECT_EQ(c.numDoc, QStringLiteral("318"));               // NUM_DOC
    EXPECT_EQ(c.pafDocPv, 318);                               // PAF_DOC_PV
    // The plan sends to the cash book, but the transaction is a quotation, so the row still starts
    // unpaid.
    EXPECT_EQ(c.status, QStringLiteral("Nao Pago"));          // STATUS
    EXPECT_EQ(c.impressao, QStringLiteral("OR"));             // IMPRESSAO
    EXPECT_EQ(c.quitado, QStringLiteral("O"));                // QUITADO
    EXPECT_EQ(c.tipoVenda, QStringLiteral("2-Cartão"));       // TIPOVENDA
    EXPECT_EQ(c.pafCodFinalizadora, 2);                       // PAF_COD_FINALIZADORA
    EXPECT_EQ(c.pafNumCaixa, QStringLiteral("07"));           // PAF_NUM_CAIXA
    EXPECT_EQ(c.pafCcf, QStringLiteral("000000"));            // PAF_CCF
    // Counts lines, not units: the quantities add up to 4, the lines to 2.
    EXPECT_EQ(c.qtdeItens, 2);                                // QTDE_ITENS
    EXPECT_EQ(c.valorInicial, reaisPreVenda("280,00"));               // VALORINICIAL
    EXPECT_EQ(c.desconto, reaisPreVenda("20,00"));                    // DESCONTO
    EXPECT_EQ(c.juros, reaisPreVenda("1,00"));                        // JUROS
    // 280.00 - 20.00 discount + 1.00 interest = 261.00. The down payment of 50.00 has its own
    // column and does not lower the total.
    EXPECT_EQ(c.valorTotal, reaisPreVenda("261,00"));
    EXPECT_EQ(c.entrada, reaisPreVenda("50,00"));                     // ENTRADA
    // No rate was chosen, so the one in the parameters applies; the second row shows that a typed
    // 1.5 takes precedence.
    EXPECT_DOUBLE_EQ(c.taxaJuros, 2.99);                      // TAXAJUROS
    EXPECT_FALSE(c.dtPriParcela.isValid());                   // DTPRIPARCELA
    EXPECT_EQ(c.obs, QStringLiteral("ENTREGAR SEXTA"));       // OBS
    EXPECT_EQ(c.comissao, Dinheiro());                        // COMIISAO

    // As chosen: another transaction and plan; in the state; typed rate and
    // due date; a tender outside 1 to 4 leaves the text empty.
    Venda::EscolhasPreVenda f = e;
    // The transaction and plan records passed below still hold codes 11 and 3, so finding 12 and 1
    // in the row proves that the codes come from the choices and not from the records.
    f.transacao = 12;
    f.plano = 1;
    f.ufCliente = QStringLiteral("PR");
    f.taxaJuros = 1.5;
    f.dtPriParcela = QDate(2027, 1, 10);
    Venda::Plano outro = cartao();
    outro.codFinalizadora = 9;
    // This changes par in place, so it stays in force for every later call in this test, the
    // stock-moving one included.
    par.tipoEstabelecimento = QStringLiteral("F");
    const Cabecalho d = Venda::linhaPreVenda(f, preVenda(), outro, par);
    EXPECT_EQ(d.transacao, 12);
    EXPECT_EQ(d.plano, 1);
    EXPECT_EQ(d.cfop, QStringLiteral("5102"));
    EXPECT_DOUBLE_EQ(d.taxaJuros, 1.5);
    EXPECT_EQ(d.dtPriParcela, QDate(2027, 1, 10));
    EXPECT_TRUE(d.tipoVenda.isEmpty());
    EXPECT_EQ(d.pafCodFinalizadora, 9);
    // With no date chosen, this setup gives 2027-01-12, which is 30 days after the sale of
    // 2026-12-13. The first row, also without a chosen date, was left with none.
    f.dtPriParcela.reset();
    EXPECT_EQ(Venda::linhaPreVenda(f, preVenda(), outro, par).dtPriParcela, QDate(2027, 1, 12));

    // A pre-sale of a transaction that moves stock is a closed document, and
    // paid when its plan sends to the cash book.
    Venda::Transacao saida = preVenda();
    // The one change from the quotation setup. It moves all three marks together: status to
    // "Pago", impressao to "NF" and quitado to "S".
    saida.estoque = QStringLiteral("SAIDA");
    const Cabecalho s = Venda::linhaPreVenda(e, saida, cartao(), par);
    EXPECT_EQ(s.status, QStringLiteral("Pago"));
    EXPECT_EQ(s.impressao, QStringLiteral("NF"));
    EXPECT_EQ(s.quitado, QStringLiteral("S"));
}

// Gives the database tests a suite name of their own. GoogleTest does not allow TEST and TEST_F
// under the same suite name, and PreVenda is already used with TEST.
class PreVendaTest : public VendaTest {};

// Follows the operator's steps against the database, then compares the stored row twice: column by
// column with fixed values, and with what linhaPreVenda builds from the same choices. A change to
// either path that the other does not share fails here.
TEST_F(PreVendaTest, ASavedPreSaleLeavesExactlyTheHandOffRow)
{
    // Both counters are set one below the expected values: the next key is 71 and the next
    // pre-sale number 318.
    exec("UPDATE NEXT SET CODORCARMENTO = 70, PEDIDO_CLIENTE = 317");
    // Sets the default plan, which is expected back as PlCartao in CODVENDA. It has to come before
    // ambiente(), whose parameters feed the new header.
    parametro("TAXAINSC", 3.0);
    const Venda::Ambiente a = ambiente();

    // "&Novo F12": the key and the defaults.
    DocumentoVenda v;
    v.cabecalho = emUmaTransacao(
        [&](Transaction &tx) { return Venda::novoCabecalho(Venda::NovaChaveOrcamento(tx, a.contador), a); });
    // The client of another state, the CFOP rule, the pre-sale number.
    v.cabecalho.cliente = ClienteSP;
    // Read by the code that the defaults put in the header, not by a constant. The record is used
    // again for the comparison at the end, hence the assert before it is dereferenced.
    const auto t = Venda::leTransacao(db(), v.cabecalho.transacao);
    ASSERT_TRUE(t.has_value());
    // Assigning the client does not touch the CFOP, so the rule is applied here by hand. The
    // literal "SP" has to agree with the state of ClienteSP, or the 6102 expected below no longer
    // fits.
    v.cabecalho.cfop = Venda::cfopDocumento(t->docCfop, a.parametros.ufEmpresa, QStringLiteral("SP"), t->estoque);
    // One number fills both NUM_DOC and PAF_DOC_PV. The counter already reads 318 before the
    // document is saved, so a number is used up even if the sale is then abandoned.
    Venda::numeraPreVenda(v.cabecalho, Venda::TomaNumeroPreVenda(a.contador));
    EXPECT_EQ(scalar("SELECT PEDIDO_CLIENTE FROM NEXT").toInt(), 318); // advanced at once
    // Two lines posted, a discount, then "&Gravar F2".
    v.linhas << linha(v, Parafuso, 3) << linha(v, Furadeira, 1);
    v = posta(v);
    // Set on the document that posta returned, since that one replaced v and is what grava
    // receives.
    v.cabecalho.desconto = reaisPreVenda("20,00");
    const Venda::ResultadoGravacao r = grava(v, true);

    // 71 is the seeded 70 plus one.
    const QVariantMap o = registro("SELECT * FROM ORCAMENTO WHERE CODORCAMENTO = 71");
    ASSERT_FALSE(o.isEmpty());
    EXPECT_EQ(o.value("CODORCAMENTO").toInt(), 71);
    EXPECT_EQ(o.value("DATA").toDate(), QDate(2026, 12, 13));
    EXPECT_EQ(o.value("ENTRADA_SAIDA").toDate(), QDate(2026, 12, 13));
    EXPECT_EQ(o.value("HORAVENDA").toString(), a.hora);
    EXPECT_EQ(o.value("CODDOCUMENTO").toInt(), TrPreVenda);
    EXPECT_EQ(o.value("CODVENDA").toInt(), PlCartao);
    EXPECT_EQ(o.value("CODCLIENTE").toInt(), ClienteSP);
    EXPECT_EQ(o.value("CODVENDEDOR").toInt(), 1);
    EXPECT_EQ(o.value("CODEMPRESA").toInt(), 1);
    EXPECT_EQ(o.value("COD_USUARIO").toInt(), 1);
    EXPECT_EQ(o.value("CODFORNCEC").toInt(), 1);
    EXPECT_EQ(o.value("CODTRANSPORT").toInt(), 1);
    EXPECT_EQ(o.value("COD_OPERADORA").toInt(), 0);
    EXPECT_EQ(o.value("CFOP").toString(), QStringLiteral("6102"));
    EXPECT_EQ(o.value("NUM_DOC").toString(), QStringLiteral("318"));
    EXPECT_EQ(o.value("PAF_DOC_PV").toInt(), 318);
    EXPECT_EQ(o.value("STATUS").toString(), QStringLiteral("Nao Pago"));
    EXPECT_EQ(o.value("IMPRESSAO").toString(), QStringLiteral("OR"));
    EXPECT_EQ(o.value("QUITADO").toString(), QStringLiteral("O"));
    EXPECT_EQ(o.value("TIPOVENDA").toString(), QStringLiteral("2-Cartão"));
    EXPECT_EQ(o.value("PAF_COD_FINALIZADORA").toInt(), 2);
    EXPECT_EQ(o.value("PAF_NUM_CAIXA").toString(), QStringLiteral("07"));
    EXPECT_EQ(o.value("PAF_CCF").toString(), QStringLiteral("000000"));
    EXPECT_EQ(o.value("QTDE_ITENS").toInt(), 2);
    // 3 x 10.00 for Parafuso plus 1 x 250.00 for Furadeira; the discount is stored apart and not
    // taken off here.
    EXPECT_EQ(o.value("VALORINICIAL").toDouble(), 280.0);
    EXPECT_EQ(o.value("DESCONTO").toDouble(), 20.0);
    EXPECT_EQ(o.value("JUROS").toDouble(), 0.0);
    EXPECT_EQ(o.value("ENTRADA").toDouble(), 0.0);
    EXPECT_EQ(o.value("TAXAJUROS").toDouble(), 0.0);
    // The date and the note must be stored as NULL when nothing was entered, not as an empty
    // value.
    EXPECT_TRUE(o.value("DTPRIPARCELA").isNull());
    EXPECT_TRUE(o.value("OBS").isNull());
    EXPECT_EQ(o.value("COMIISAO").toDouble(), 0.0);
    EXPECT_FALSE(o.value("COMIISAO").isNull());
    // The lines, with what the point of sale reads of them.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ITENS WHERE COD_ITE_OR = 71").toInt(), 2);
    const QVariantMap i = registro("SELECT * FROM ITENS WHERE COD_ITE_OR = 71 AND COD_ITEM = 1");
    EXPECT_EQ(i.value("CODBARRAS").toString(), QStringLiteral("7890000000017"));
    EXPECT_EQ(i.value("DESCRICAO").toString(), QStringLiteral("PARAFUSO"));
    EXPECT_EQ(i.value("QUANTIDADE").toDouble(), 3.0);
    EXPECT_EQ(i.value("PRECO_UNI").toDouble(), 10.0);
    // The line has a CFOP of its own: it holds 5102 while the header holds 6102.
    EXPECT_EQ(i.value("I_CFOP").toString(), QStringLiteral("5102"));
    EXPECT_EQ(i.value("I_COD_TRIB").toString(), QStringLiteral("000"));
    EXPECT_EQ(i.value("IPI").toString(), QStringLiteral("0"));
    EXPECT_EQ(i.value("ICMS").toString(), QStringLiteral("18"));
    // A quotation's stock and cash are the closing's affair.
    EXPECT_EQ(estoque(Parafuso), 100);
    EXPECT_EQ(estoque(Furadeira), 10);
    EXPECT_EQ(linhasDeCaixa(71), 0);
    // No cash entry comes back from the save, in step with the count of zero for key 71 above.
    EXPECT_FALSE(r.caixa.has_value());

    // The builder gives the same row from the same choices.
    Venda::EscolhasPreVenda e;
    e.codigo = 71;
    e.data = a.hoje;
    e.hora = a.hora;
    e.empresa = 1;
    e.usuario = 1;
    e.cliente = ClienteSP;
    e.ufCliente = QStringLiteral("SP");
    e.numero = 318;
    // Takes the lines as the save returned them. Seller, transaction, plan, interest and down
    // payment are left unset, so the builder's defaults have to agree with those of novoCabecalho.
    e.linhas = r.documento.linhas;
    e.desconto = reaisPreVenda("20,00");
    const auto plano = Venda::lePlano(db(), PlCartao);
    // Both sides pass through colunasCabecalho, so values are compared in the same form and not as
    // the database driver returns them.
    const QVariantMap esperado = Venda::colunasCabecalho(Venda::linhaPreVenda(e, *t, *plano, a.parametros));
    const QVariantMap gravado = Venda::colunasCabecalho(Venda::cabecalhoDe(o));
    // A column absent from the saved side yields an invalid QVariant and so shows up as a
    // mismatch; the key is printed to tell which column differs.
    for (auto it = esperado.cbegin(); it != esperado.cend(); ++it)
        EXPECT_EQ(gravado.value(it.key()), it.value()) << it.key().toStdString();
}

// Three lines are built from one DadosLinha that is altered between calls, so whatever a section
// does not reset carries over from the one before.
TEST_F(PreVendaTest, TheLineAProductGives)
{
    // The tax type supplies the line's codes: '60' is expected as "060", and 5405 as its
    // out-of-state counterpart.
    exec("INSERT INTO TIPO_TRIBUTO (TT_CODIGO, TT_COD_NF, TT_CFOP_NF, TT_CODIGO_AUTO) VALUES ('FF', '60', '5405', '007')");
    // Has to run before leProduto, and on the row that Parafuso stands for. The line is still
    // expected to carry 7890000000017, so its bar code does not come from the CODBARRA set here.
    exec("UPDATE PRODUTOS SET CODBARRA = '007', IPI = '5', SIT_TRIBUTARIA = 'FF' WHERE CODPRODUTO = 1");
    const auto prod = Venda::leProduto(db(), Parafuso);
    ASSERT_TRUE(prod.has_value());
    Venda::DadosLinha d;
    d.transacao = *Venda::leTransacao(db(), TrVenda);
    // The factor scales the product's price: 10.00 x 1.1 = 11.00, and two units make 22.00.
    d.fator = 1.1;
    d.ufEmpresa = QStringLiteral("PR");
    d.ufCliente = QStringLiteral("SP");
    d.tipoCliente = QStringLiteral("J");
    d.identidade = QStringLiteral("110042490114");
    d.cfopDocumento = QStringLiteral("6102");
    d.tipoTributo = Venda::leTipoTributo(db(), prod->tipoTributo);
    ASSERT_TRUE(d.tipoTributo.has_value());
    const Venda::Linha l = Venda::linhaDoProduto(*prod, 2, d);
    EXPECT_EQ(l.produto, Parafuso);
    EXPECT_EQ(l.codBarras, QStringLiteral("7890000000017"));
    EXPECT_DOUBLE_EQ(l.precoUnitario, 11.0);
    EXPECT_EQ(l.valorTotal, reaisPreVenda("22,00"));
    EXPECT_DOUBLE_EQ(l.custoUnitario, 6.0);
    EXPECT_EQ(l.descricao, QStringLiteral("PARAFUSO"));
    EXPECT_EQ(l.unidade, QStringLiteral("UN"));
    EXPECT_EQ(l.ipi, QStringLiteral("5"));
    EXPECT_EQ(l.icms, QStringLiteral("0"));  // another state's company, tax withheld
    EXPECT_EQ(l.serie, QStringLiteral("NAO"));
    EXPECT_DOUBLE_EQ(l.comissao, 5.0);
    // The tax type's CFOP wins over the document's 6102. The result is 6404, not 6405, so changing
    // the first digit alone would be wrong for this code.
    EXPECT_EQ(l.cfop, QStringLiteral("6404")); // 5405 out of the state
    EXPECT_EQ(l.codTrib, QStringLiteral("060"));

    // A quotation: no serial flag, the commission only under transaction 1.
    d.transacao = *Venda::leTransacao(db(), TrOrcamento);
    // Without this the 'FF' tax type of the first product would carry over to Furadeira and bring
    // its CFOP along.
    d.tipoTributo.reset();
    d.cfopDocumento = QStringLiteral("5929");
    const Venda::Linha q = Venda::linhaDoProduto(*Venda::leProduto(db(), Furadeira), 1, d);
    EXPECT_TRUE(q.serie.isEmpty());
    EXPECT_EQ(q.comissao, 0.0);
    EXPECT_EQ(q.icms, QStringLiteral("0")); // a CFOP with 9 as second digit
    EXPECT_EQ(q.ipi, QStringLiteral("0"));  // the product has none
    EXPECT_EQ(q.cfop, QStringLiteral("5102"));
    // A service copies nothing of the product.
    d.transacao = *Venda::leTransacao(db(), TrServico);
    // Uses the same product that gave a price of 11.00 and a description above, so the empty
    // fields are due to the transaction and not to missing product data.
    const Venda::Linha s = Venda::linhaDoProduto(*prod, 1, d);
    EXPECT_EQ(s.precoUnitario, 0.0);
    EXPECT_TRUE(s.descricao.isEmpty());
}

TEST_F(PreVendaTest, ANewDatabaseBringsTheCfopsOfOrdinarySalesAndPurchases)
{
    // The split between the two lists decides the expected CFO_TIPO, "E" here and "S" for the
    // other. Extra rows in the table do not fail the test; a missing one does.
    const QStringList entradas{"1102", "1202", "1403", "1949", "2102", "2202", "2403", "2949"};
    // The last loop also runs each of these codes through cfopDocumento for a PR and an SP client.
    // Adding a base code here therefore requires the row of its out-of-state form too, as 5102
    // requires 6102.
    const QStringList saidas{"5102", "5202", "5403", "5405", "5910", "5912", "5915", "5929", "5949",
                             "6102", "6202", "6403", "6404", "6910", "6912", "6915", "6929", "6949"};
    for (const QString &c : entradas + saidas) {
        const QVariantMap r = registro("SELECT * FROM CFOP WHERE CFO_CODI = ?", {c});
        // Stops the whole test at the first missing code, because the checks below would say
        // nothing useful about an empty row.
        ASSERT_FALSE(r.isEmpty()) << c.toStdString();
        EXPECT_EQ(r.value("CFO_TIPO").toString(), entradas.contains(c) ? QStringLiteral("E") : QStringLiteral("S"))
            << c.toStdString();
        EXPECT_FALSE(r.value("CFO_DESC").toString().isEmpty()) << c.toStdString();
        EXPECT_FALSE(r.value("CFO_DESR").toString().isEmpty()) << c.toStdString();
        // Guards against a code being seeded twice, which the single row fetched above would not
        // reveal.
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM CFOP WHERE CFO_CODI = ?", {c}).toInt(), 1) << c.toStdString();
    }
    EXPECT_EQ(scalar("SELECT CFO_DESC FROM CFOP WHERE CFO_CODI = '5102'").toString(),
              QStringLiteral("Venda de mercadoria adquirida ou recebida de terceiros"));
    EXPECT_EQ(scalar("SELECT CFO_DESC FROM CFOP WHERE CFO_CODI = '6404'").toString(),
              QStringLiteral("Venda de mercadoria sujeita ao regime de substituição tributária, cujo imposto já "
                             "tenha sido retido anteriormente"));
    // Every document CFOP the rules make of a base code is there too.
    for (const QString &c : saidas)
        for (const char *uf : {"PR", "SP"})
            EXPECT_TRUE(scalar("SELECT 1 FROM CFOP WHERE CFO_CODI = ?",
                               {Venda::cfopDocumento(c, QStringLiteral("PR"), QString::fromLatin1(uf),
                                                     QStringLiteral("SAIDA"))})
                            .isValid())
                << c.toStdString() << " " << uf;
}
