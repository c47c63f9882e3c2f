// The typed writers of the cash rows (CAIXA) and the titles (CONTA): a row
// written through the declared columns reads back whole, by column name; an
// update writes the columns it names and no other; an amount a column cannot
// keep is refused and nothing is written.
#include "finance/Fixture.h"

#include "support/Operacao.h"

#include "finance/cash/logic/LinhaCaixa.h"
#include "finance/titles/logic/Titulos.h"

namespace {

// Each write runs inside emUmaTransacao and its effect is then checked by two routes: the typed
// readers leLinha and leTitulo, and plain SQL on single columns. A write answers with a Resultado,
// where ok() tells a refusal from a write that ran and, for the updates, the bool inside tells
// whether a row was written. The builders linhaCompleta and tituloDeTeste give the same values at
// every call, so a test changes a copy and compares what is stored against the untouched values.
class LinhasTipadas : public FinanceiroTest {};

// The other dates count from this one: two days back is 13 March 2024, thirty days on is 14 April
// 2024.
const QDate Dia(2024, 3, 15);

Caixa::Linha linhaCompleta()
{
    Caixa::Linha l;
    l.data = Dia;
    l.hora = QStringLiteral("10:11:12");
    l.documento = 77;
    l.parcela = 3;
    l.funcionario = 4;
    l.cliente = 9;
    l.empresa = 1;
    l.processo = 2;
    l.usuario = 1;
    l.tipoVenda = 5;
    l.contaCaixa = 6;
    // The three amounts agree with each other: 1200.00 of credit plus 34.56 of discount make the
    // value of 1234.56.
    l.valor = Dinheiro::deCentavos(123456);
    l.credito = Dinheiro::deCentavos(120000);
    l.desconto = Dinheiro::deCentavos(3456);
    l.comissaoCobrador = Dinheiro::deCentavos(1);
    l.porcentCobrador = 2.5;
    // The º and the É take the text outside ASCII, so the whole-row comparison also covers the
    // character encoding.
    l.descricao = QStringLiteral("Parcela Nº 3  cliente Nº 9 JOSÉ");
    l.dataPagamento = Dia.addDays(-2);
    // debito, comissao, marca, operacao and the PAF columns hold nothing.
    return l;
}

TEST_F(LinhasTipadas, CashRowReadsBackWholeAndAbsentMembersAreNull)
{
    const Caixa::Linha l = linhaCompleta();
    const ::Resultado<int> primeira = emUmaTransacao([&](Transaction &tx) { return Caixa::insereLinha(tx, l); });
    ASSERT_TRUE(primeira.ok());
    EXPECT_EQ(primeira.valor(), 0); // the cash rows' first key
    // The same l goes in twice without a codigo being set, and the keys come out as 0 and 1: the
    // insert picks the key and hands it back.
    const ::Resultado<int> segunda = emUmaTransacao([&](Transaction &tx) { return Caixa::insereLinha(tx, l); });
    ASSERT_TRUE(segunda.ok());
    EXPECT_EQ(segunda.valor(), 1);

    Caixa::Linha esperada = l;
    esperada.codigo = 1;
    // Comparing optionals makes a missing row fail the check instead of being dereferenced.
    EXPECT_EQ(Caixa::leLinha(db(), 1), std::optional<Caixa::Linha>(esperada));
    EXPECT_FALSE(Caixa::leLinha(db(), 2).has_value());

    // As stored, column by column.
    EXPECT_DOUBLE_EQ(scalar("SELECT CCREDITO FROM CAIXA WHERE CODCAIXA = 1").toDouble(), 1200.00);
    EXPECT_DOUBLE_EQ(scalar("SELECT VALOR FROM CAIXA WHERE CODCAIXA = 1").toDouble(), 1234.56);
    EXPECT_EQ(scalar("SELECT DATA_PAGAMENTO FROM CAIXA WHERE CODCAIXA = 1").toDate(), Dia.addDays(-2));
    // All five conditions sit in one count, so a zero or any other value stored in just one of
    // these columns would turn the 1 into 0.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CAIXA WHERE CODCAIXA = 1 AND DEBITO IS NULL AND COMISSAO IS NULL "
                     "AND ABERTURA_FECH IS NULL AND COD_OPERACAO IS NULL AND CX_PAF_COO IS NULL")
                  .toInt(),
              1);
}

TEST_F(LinhasTipadas, CashRowUpdateWritesOnlyTheNamedColumns)
{
    const int codigo = emUmaTransacao([&](Transaction &tx) { return Caixa::insereLinha(tx, linhaCompleta()).valor(); });
    // Three members change but only two of their columns are named below; descricao is the control
    // that must keep its stored text.
    Caixa::Linha mudada = linhaCompleta();
    mudada.codigo = codigo;
    mudada.credito = Dinheiro::deCentavos(5);
    mudada.descricao = QStringLiteral("OUTRA");
    mudada.marca = QStringLiteral("S");
    const ::Resultado<bool> r = emUmaTransacao(
        [&](Transaction &tx) { return Caixa::alteraLinha(tx, mudada, {QStringLiteral("CCREDITO"), QStringLiteral("ABERTURA_FECH")}); });
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.valor());

    const std::optional<Caixa::Linha> lida = Caixa::leLinha(db(), codigo);
    ASSERT_TRUE(lida.has_value());
    EXPECT_EQ(lida->credito, Dinheiro::deCentavos(5));
    EXPECT_EQ(lida->marca, QStringLiteral("S"));
    EXPECT_EQ(lida->descricao, linhaCompleta().descricao);

    // A row that is gone is not written, and says so.
    mudada.codigo = codigo + 10;
    // Finding no row is not a refusal: ok() stays true and the value is false, so a caller has to
    // look at both.
    const ::Resultado<bool> sumida =
        emUmaTransacao([&](Transaction &tx) { return Caixa::alteraLinha(tx, mudada, {QStringLiteral("CCREDITO")}); });
    ASSERT_TRUE(sumida.ok());
    EXPECT_FALSE(sumida.valor());
}

TEST_F(LinhasTipadas, CashAmountAColumnCannotKeepIsRefusedAndNothingIsWritten)
{
    // One centavo past the limit, the smallest amount that must be refused. The inserts below try
    // it negative and the update positive, so both signs are covered.
    const Dinheiro demais = Dinheiro::deCentavos(Dinheiro::MaximoCentavos + 1);
    // A pointer to member lets one body put the bad amount in each of the three columns in turn,
    // with the rest of the row valid.
    for (auto Caixa::Linha::*membro : {&Caixa::Linha::credito, &Caixa::Linha::debito, &Caixa::Linha::valor}) {
        Caixa::Linha l = linhaCompleta();
        l.*membro = -demais;
        const ::Resultado<int> r = emUmaTransacao([&](Transaction &tx) { return Caixa::insereLinha(tx, l); });
        ASSERT_FALSE(r.ok());
        EXPECT_TRUE(r.recusa().mensagem.contains(QStringLiteral("passa do limite"))) << r.recusa().mensagem.toStdString();
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CAIXA").toInt(), 0);

    // A valid row goes in first, so that the refused update has a stored credit it could have
    // damaged.
    const int codigo = emUmaTransacao([&](Transaction &tx) { return Caixa::insereLinha(tx, linhaCompleta()).valor(); });
    Caixa::Linha l = linhaCompleta();
    l.codigo = codigo;
    l.credito = demais;
    const ::Resultado<bool> r =
        emUmaTransacao([&](Transaction &tx) { return Caixa::alteraLinha(tx, l, {QStringLiteral("CCREDITO")}); });
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.recusa().mensagem.startsWith(QStringLiteral("Crédito: "))) << r.recusa().mensagem.toStdString();
    EXPECT_EQ(Caixa::leLinha(db(), codigo)->credito, linhaCompleta().credito);
}

// Unlike the cash row, the title brings its own code. Interest, payment date and client stay unset
// and must be stored as NULL.
Titulos::Titulo tituloDeTeste()
{
    Titulos::Titulo t;
    t.codigo = 40;
    t.fornecedor = 3;
    t.empresa = 1;
    t.tipoConta = 1;
    t.especie = 1;
    t.emissao = Dia;
    t.vencimento = Dia.addDays(30);
    t.valor = Dinheiro::deCentavos(98765);
    t.situacao = QStringLiteral("Nao Paga");
    t.descricao = QStringLiteral("DUPLICATA 1/3");
    t.numeroDoc = QStringLiteral("NF 12");
    return t;
}

TEST_F(LinhasTipadas, TitleReadsBackWholeAndAConditionedUpdateLeavesAPaidTitle)
{
    const Titulos::Titulo t = tituloDeTeste();
    ASSERT_EQ(emUmaTransacao([&](Transaction &tx) { return Titulos::gravaTitulo(tx, t, true); }).valor(), 40);
    EXPECT_EQ(Titulos::leTitulo(db(), 40), std::optional<Titulos::Titulo>(t));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CONTA WHERE CONT_CODIGO = 40 AND CONT_JUROS IS NULL "
                     "AND CONT_DATAPAGA IS NULL AND CONT_CODCLIENTE IS NULL")
                  .toInt(),
              1);

    // Settled while not paid nor cancelled: the named columns, no other.
    Titulos::Titulo paga = t;
    paga.situacao = QStringLiteral("Paga");
    paga.pagamento = Dia.addDays(3);
    paga.valorPago = Dinheiro::deCentavos(98800);
    paga.descricao = QStringLiteral("NÃO GRAVADA");
    // CONT_VALORJUROS is the column behind valorPago, as the read below shows; the interest
    // itself, juros, lives in CONT_JUROS. Mixing up the two names would write the wrong amount.
    const QStringList colunas{QStringLiteral("CONT_SITUACAO"), QStringLiteral("CONT_DATAPAGA"),
                              QStringLiteral("CONT_VALORJUROS")};
    // The listed situations block the write. The title starts as "Nao Paga" and passes; the first
    // update makes it "Paga", so the second one finds no row to write.
    const Titulos::Condicao aberta{QString(), {QStringLiteral("Paga"), QStringLiteral("Cancelada")}};
    const ::Resultado<bool> r =
        emUmaTransacao([&](Transaction &tx) { return Titulos::alteraTitulo(tx, paga, colunas, aberta); });
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.valor());
    // What is expected is the changed title with the old description put back, since
    // CONT_DESCRICAO was not among the columns named.
    Titulos::Titulo esperada = paga;
    esperada.descricao = t.descricao;
    EXPECT_EQ(Titulos::leTitulo(db(), 40), std::optional<Titulos::Titulo>(esperada));

    // Paid now: the same write under the same condition touches nothing.
    Titulos::Titulo outra = paga;
    // A different amount is needed here: repeating 988.00 would look the same whether or not the
    // row was written.
    outra.valorPago = Dinheiro::deCentavos(1);
    const ::Resultado<bool> denovo =
        emUmaTransacao([&](Transaction &tx) { return Titulos::alteraTitulo(tx, outra, colunas, aberta); });
    ASSERT_TRUE(denovo.ok());
    EXPECT_FALSE(denovo.valor());
    EXPECT_EQ(Titulos::leTitulo(db(), 40)->valorPago, Dinheiro::deCentavos(98800));
}

TEST_F(LinhasTipadas, TitleAmountAColumnCannotKeepIsRefusedAndNothingIsWritten)
{
    const Titulos::Titulo t = tituloDeTeste();
    emUmaTransacao([&](Transaction &tx) { return Titulos::gravaTitulo(tx, t, true); });
    Titulos::Titulo errada = t;
    errada.juros = Dinheiro::deCentavos(Dinheiro::MaximoCentavos + 1);
    // The situation is a valid change travelling with the bad interest. Comparing the whole title
    // at the end shows that the refusal stops both columns, not just the one at fault.
    errada.situacao = QStringLiteral("Paga");
    const ::Resultado<bool> r = emUmaTransacao([&](Transaction &tx) {
        return Titulos::alteraTitulo(tx, errada, {QStringLiteral("CONT_SITUACAO"), QStringLiteral("CONT_JUROS")});
    });
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.recusa().mensagem.startsWith(QStringLiteral("Juros: "))) << r.recusa().mensagem.toStdString();
    EXPECT_EQ(Titulos::leTitulo(db(), 40), std::optional<Titulos::Titulo>(t));
}

} // namespace
