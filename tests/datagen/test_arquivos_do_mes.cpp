// The till's fiscal files of a generated month (the small shop, November),
// with the month's invoices issued through the back office's NF-e text and
// the printers' daily lines written from the coupons: the SPED Fiscal file
// adds up at every level a validator sums, and the PAF movement file has a
// totalizer on every item and its dates year first.
#include "core/DataModule.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "GeradorDados.h"
#include "MesFiscal.h"
#include "pos/fiscalfiles/logic/EspelhosPaf.h"
#include "pos/fiscalfiles/logic/MovimentoEcfPaf.h"
#include "pos/fiscalfiles/logic/SpedFiscalPdv.h"
#include "support/InsereLinha.h"
#include "support/TestDb.h"

#include <QRegularExpression>
#include <QSet>
#include <map>

namespace {

// The generated month that the first two tests run over. Its 30 days also enter the expected count
// of printer days, so another month means changing that figure too.
const QDate InicioMes(2026, 11, 1), FimMes(2026, 11, 30);

// An amount of the file ("1234,56") in cents.
qint64 cents(const QString &t)
{
    const QString v = t.trimmed();
    // A blank field counts as zero, so optional amounts can be added without a check at each use.
    if (v.isEmpty())
        return 0;
    // The sign is taken off first, because whole part and cents are converted separately: "-1,50"
    // would otherwise become -100 + 50 = -50, and "-0,50" would lose its sign.
    const bool negativo = v.startsWith(QLatin1Char('-'));
    const QString a = negativo ? v.mid(1) : v;
    // One decimal is padded on the right, so "1234,5" gives 123400 + 50 = 123450. More than two
    // decimals would be added as they stand, so the text may have two at most. Rates go through
    // here as well: "18,00" becomes 1800.
    const qint64 c = a.section(QLatin1Char(','), 0, 0).toLongLong() * 100 + a.section(QLatin1Char(','), 1, 1).leftJustified(2, QLatin1Char('0')).toLongLong();
    return negativo ? -c : c;
}

// SetUp runs before each test, so each one gets a freshly generated shop and may issue invoices or
// add coupons without affecting the others.
class ArquivosDoMes : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_NO_THROW(GeradorDados::gera(db(), {GeradorDados::Escala::Pequena, 1, {}}));
    }
};

// Walks the file once in order and collects the records of the open document, totalizer and
// printer day. When a record that ends one of them arrives, the matching lambda compares the
// collected sums and clears its state. Sums are kept in integer cents, so the comparisons are
// exact.
TEST_F(ArquivosDoMes, TheSpedFileAddsUpAtEveryLevelForEveryDocumentAndPrinterDay)
{
    Bancada::NotasEmitidas notas;
    // Invoices and printer lines have to be in the database before the file is generated, since it
    // is built from them.
    ASSERT_NO_THROW(notas = Bancada::emiteNotasFiscais(db(), InicioMes, FimMes));
    // Without at least one issued invoice, the later comparisons of invoice totals could pass on
    // nothing.
    ASSERT_GT(notas.emitidas, 0);
    ASSERT_GT(Bancada::linhasImpressoraSped(db(), InicioMes, FimMes), 0);
    sessao().EditCoEmpresa = QStringLiteral("1");
    Pdv::IdentificacaoSped id;
    id.registro0000 = {"008", "0", "LOJA", "11222333000181", "", "CE", "ISENTO", "2304400", "", "", "B", "1"};
    QStringList avisos;
    const ::Resultado<QStringList> r = Pdv::geraSpedFiscal(db(), InicioMes, FimMes, 1, id, &avisos);
    // Fatal, because the lines are read through `*r` from here on.
    ASSERT_TRUE(r) << r.recusa().mensagem.toStdString();

    // An invoice the NF-e text refused has no key: it is left out and named.
    for (const QString &recusada : std::as_const(notas.recusadas)) {
        // Each refusal starts with the invoice number, followed by a colon.
        const QString numero = recusada.section(QLatin1Char(':'), 0, 0);
        // The filters are chained so that one and the same warning has to name the invoice and say
        // that it was left out.
        EXPECT_FALSE(avisos.filter(QStringLiteral("Nota fiscal %1 (").arg(numero)).filter(QStringLiteral("deixada fora")).isEmpty())
            << recusada.toStdString();
        for (const QString &l : *r)
            EXPECT_FALSE(l.startsWith(QLatin1String("|C100|1|0|")) && l.section(QLatin1Char('|'), 8, 8) == numero)
                << l.toStdString();
    }

    int documentos = 0, notasFiscais = 0, dias = 0, totalizadoresComItens = 0;
    // Records of the document being read. Lines start with "|", so index 0 of a split is empty and
    // the other indices equal the field numbers of the SPED layout.
    QStringList c100, c190, c170;
    QStringList c420;
    // Adds up the day's totalizers by code, while `c420` holds only the one whose items are being
    // read.
    std::map<QString, qint64> c420PorCodigo;
    qint64 somaC425 = 0;
    QString c405;
    // Checks the open document from the bottom up: items against each C190, then C190 and item
    // sums against the C100. With no open document it does nothing, so it can be called at every
    // possible boundary.
    auto fechaDocumento = [&] {
        if (c100.isEmpty())
            return;
        ++documentos;
        const QString onde = c100.join(QLatin1Char('|')).left(80);
        qint64 opr = 0, bc = 0, icms = 0, ipi = 0;
        for (const QString &a : std::as_const(c190)) {
            const QStringList f = a.split(QLatin1Char('|'));
            opr += cents(f[5]);
            bc += cents(f[6]);
            icms += cents(f[7]);
            ipi += cents(f[11]);
            // Each C190 is the sum of the lines of its CST, CFOP and rate.
            qint64 bcItens = 0, icmsItens = 0;
            for (const QString &i : std::as_const(c170)) {
                const QStringList g = i.split(QLatin1Char('|'));
                // An item without a rate belongs to the C190 with rate 0,00. The rates are
                // compared as text, so the blank has to be written the same way.
                const QString aliquota = g[14].isEmpty() ? QStringLiteral("0,00") : g[14];
                if (g[10] == f[2] && g[11] == f[3] && aliquota == f[4]) {
                    bcItens += cents(g[13]);
                    icmsItens += cents(g[15]);
                }
            }
            EXPECT_EQ(bcItens, cents(f[6])) << a.toStdString();
            EXPECT_EQ(icmsItens, cents(f[7])) << a.toStdString();
        }
        qint64 mercadorias = 0, descontos = 0, ipiItens = 0;
        for (const QString &i : std::as_const(c170)) {
            const QStringList g = i.split(QLatin1Char('|'));
            mercadorias += cents(g[7]);
            descontos += cents(g[8]);
            ipiItens += cents(g[24]);
        }
        EXPECT_EQ(cents(c100[12]), opr) << onde.toStdString();
        EXPECT_EQ(cents(c100[21]), bc) << onde.toStdString();
        EXPECT_EQ(cents(c100[22]), icms) << onde.toStdString();
        EXPECT_EQ(cents(c100[25]), ipi) << onde.toStdString();
        EXPECT_EQ(cents(c100[16]), mercadorias) << onde.toStdString();
        EXPECT_EQ(cents(c100[14]), descontos) << onde.toStdString();
        // The operation value is goods less discounts, plus IPI, freight, insurance and other
        // charges. With goods 100,00, discount 10,00, IPI 5,00 and freight 8,00 it has to be
        // 103,00.
        EXPECT_EQ(opr, mercadorias - descontos + ipiItens + cents(c100[18]) + cents(c100[19]) + cents(c100[20]))
            << onde.toStdString();
        // An empty `c100` marks the document as closed; leftover C170 or C190 lines would be added
        // to the next one.
        c100.clear();
        c190.clear();
        c170.clear();
    };
    // A totalizer is compared only if its items add up to something, so one without C425 lines
    // passes unchecked. The sum is reset either way.
    auto fechaC420 = [&] {
        if (!c420.isEmpty() && somaC425 != 0) {
            ++totalizadoresComItens;
            EXPECT_EQ(cents(c420[3]), somaC425) << c420.join(QLatin1Char('|')).toStdString();
        }
        c420.clear();
        somaC425 = 0;
    };
    QStringList c490;
    auto fechaDia = [&] {
        // The day's last totalizer may still be open, so it is closed first.
        fechaC420();
        if (c405.isEmpty())
            return;
        ++dias;
        qint64 todos = 0, tributos = 0;
        for (const auto &[codigo, v] : c420PorCodigo) {
            todos += v;
            // The gross sale of the C405 includes the discount and cancellation totalizers, but
            // the C490 operations do not, so two sums are kept.
            if (codigo != QLatin1String("DT") && codigo != QLatin1String("Can-T"))
                tributos += v;
        }
        EXPECT_EQ(cents(c405.section(QLatin1Char('|'), 7, 7)), todos) << c405.toStdString();
        qint64 operacoes = 0;
        for (const QString &a : std::as_const(c490)) {
            const QStringList f = a.split(QLatin1Char('|'));
            operacoes += cents(f[5]);
            const qint64 aliquota = cents(f[4]);
            if (aliquota > 0) {
                qint64 base = 0;
                for (const auto &[codigo, v] : c420PorCodigo)
                    if (codigo.size() == 7 && codigo.mid(3).toLongLong() == aliquota)
                        base += v;
                EXPECT_EQ(cents(f[6]), base) << a.toStdString();
                // Cents times hundredths of a percent, divided by 10000, with 5000 added to round
                // half up. A base of 10,25 at 18,00 gives 1025*1800 = 1845000, or 184,5 cents,
                // which becomes 185.
                EXPECT_EQ(cents(f[7]), (cents(f[6]) * aliquota + 5000) / 10000) << a.toStdString();
            }
        }
        EXPECT_EQ(operacoes, tributos) << c405.toStdString();
        c405.clear();
        c490.clear();
        c420PorCodigo.clear();
    };
    for (const QString &l : *r) {
        const QString c = l.section(QLatin1Char('|'), 1, 1);
        // The closing steps come before the new record is stored, because they compare what
        // belongs to the previous one. C990 ends the block, and without it the last document and
        // the last day would not be checked.
        if (c == QLatin1String("C100") || c == QLatin1String("C990") || c.startsWith(QLatin1String("C4")))
            fechaDocumento();
        if (c == QLatin1String("C405") || c == QLatin1String("C990"))
            fechaDia();
        if (c == QLatin1String("C420") || c == QLatin1String("C490"))
            fechaC420();
        if (c == QLatin1String("C100")) {
            c100 = l.split(QLatin1Char('|'));
            // Field 3 is "0" on invoices the shop issued itself; only those are compared with the
            // number issued above.
            notasFiscais += c100[3] == QLatin1String("0");
        } else if (c == QLatin1String("C170")) {
            c170 << l;
        } else if (c == QLatin1String("C190")) {
            c190 << l;
        } else if (c == QLatin1String("C405")) {
            c405 = l;
        } else if (c == QLatin1String("C420")) {
            c420 = l.split(QLatin1Char('|'));
            c420PorCodigo[c420[2]] += cents(c420[3]);
        } else if (c == QLatin1String("C425")) {
            // An item total without an open C420 would be added to nothing, so it stops the test.
            ASSERT_FALSE(c420.isEmpty()) << l.toStdString();
            somaC425 += cents(l.section(QLatin1Char('|'), 5, 5));
        } else if (c == QLatin1String("C490")) {
            c490 << l;
        }
    }
    EXPECT_EQ(notasFiscais, notas.emitidas);
    // The file must also contain documents that others issued, so that both kinds go through the
    // sums.
    EXPECT_GT(documentos, notasFiscais);
    // Two printers, each with a record for all 30 days of the month.
    EXPECT_EQ(dias, 2 * 30);
    // Keeps the C425 comparison from passing on nothing: on average each printer day needs more
    // than one totalizer with items.
    EXPECT_GT(totalizadoresComItens, dias);
}

TEST_F(ArquivosDoMes, TheMovementFileHasATotalizerOnEveryItemAndItsDatesYearFirst)
{
    // Takes the serial number from the generated lines of till 0001, so that the parameters below
    // describe a printer that has data in the month.
    const QString serie = Sql::valor(db(), QStringLiteral("SELECT FIRST 1 S60_SERIE FROM TCONTASP WHERE S60_REGISTRO = "
                                                          "'60M' AND S60_NRCAIXA = '0001'"))
                              .toString();
    QString erro;
    ASSERT_TRUE(DM->gravaParametros({{QStringLiteral("R1_NUMERO_FABRICACAO"), serie},
                                     {QStringLiteral("R1_NUM_CAIXA"), QStringLiteral("01")},
                                     {QStringLiteral("R1_MODELO_ECF"), QStringLiteral("MP-4000 TH FI")},
                                     {QStringLiteral("R1_DATA_INST_SOFT_SB"), QStringLiteral("02012012")},
                                     {QStringLiteral("R1_CNPJ_ESTABELECIMENTO"), QStringLiteral("11222333000181")}},
                                    &erro))
        << erro.toStdString();
    // Comes after the parameters are stored and before the records are read; an empty result means
    // that it reported no problem.
    ASSERT_TRUE(Pdv::reconstroiEspelhos(db(), paramDb()).isEmpty());
    const ::Resultado<QStringList> r = Pdv::registrosMovimentoEcf(db(), paramDb(), InicioMes, FimMes);
    ASSERT_TRUE(r) << r.recusa().mensagem.toStdString();
    // The installation date was stored day first as "02012012" and has to come out as "20120102".
    EXPECT_EQ(r->first().mid(81, 8), QStringLiteral("20120102"));
    // Filled in a pass of its own, so the check does not depend on R03 lines coming before the R05
    // lines that use them.
    QSet<QString> r03;
    int r05 = 0;
    for (const QString &l : *r)
        if (l.startsWith(QLatin1String("R03")))
            r03.insert(l.mid(52, 7).trimmed());
    for (const QString &l : *r) {
        if (!l.startsWith(QLatin1String("R05")))
            continue;
        ++r05;
        // The fields have a fixed width, so the padding is cut on both sides before comparing.
        const QString codigo = l.mid(223, 7).trimmed();
        // The item's totalizer, as the reductions of the month write it.
        EXPECT_TRUE(r03.contains(codigo)) << l.toStdString();
    }
    // Guards against a file with few or no items, on which the loop above would prove little.
    EXPECT_GT(r05, 100);
}

// The till records its coupons under its own transaction (PARAMETROS.INDICE,
// 1 on a new workstation): the generated shop has it as the fiscal coupon,
// so a coupon the till records on it is in the day's movement file.
TEST_F(ArquivosDoMes, ACouponUnderTheTillsTransactionIsInTheMovementFile)
{
    // Read from the parameters rather than written as a number, so the test follows the
    // transaction the till would really use.
    const int transacao = DM->parametro(QStringLiteral("INDICE")).toInt();
    // Both columns are checked in one text. In SQL a NULL in either makes the whole result NULL,
    // which fails the comparison as well.
    EXPECT_EQ(Sql::valor(db(), QStringLiteral("SELECT FISCAL || TIPO_NOTA FROM TIPODOCUMENTO WHERE CODIGO = ?"), {transacao})
                  .toString(),
              QStringLiteral("SCF"));
    QString erro;
    ASSERT_TRUE(DM->gravaParametros({{QStringLiteral("R1_NUM_CAIXA"), QStringLiteral("01")}}, &erro)) << erro.toStdString();
    // A day after the generated ones: the till's one coupon.
    const QDate dia(2026, 12, 20);
    // One above the highest key, so the row cannot collide with a generated coupon.
    const int codigo = Sql::valor(db(), QStringLiteral("SELECT MAX(CODORCAMENTO) + 1 FROM ORCAMENTO")).toInt();
    // A paid coupon under the till's transaction, with the same till number "01" as the parameter
    // set above. Coupon number and CCF differ, so the last check can tell which of them was
    // written.
    TestDb::insereLinha(QStringLiteral("ORCAMENTO"), {{QStringLiteral("CODORCAMENTO"), codigo},
                                                      {QStringLiteral("DATA"), dia},
                                                      {QStringLiteral("CODDOCUMENTO"), transacao},
                                                      {QStringLiteral("STATUS"), QStringLiteral("Pago")},
                                                      {QStringLiteral("QUITADO"), QStringLiteral("S")},
                                                      {QStringLiteral("CODEMPRESA"), 1},
                                                      {QStringLiteral("CODCLIENTE"), 0},
                                                      {QStringLiteral("CODVENDA"), 1},
                                                      {QStringLiteral("CODVENDEDOR"), 1},
                                                      {QStringLiteral("NUM_DOC"), QStringLiteral("000777")},
                                                      {QStringLiteral("PAF_CCF"), QStringLiteral("000555")},
                                                      {QStringLiteral("PAF_NUM_CAIXA"), QStringLiteral("01")},
                                                      {QStringLiteral("DESCONTO"), 0.0},
                                                      {QStringLiteral("VALORINICIAL"), 10.0}});
    // The same day as start and end: the period includes both limits.
    const ::Resultado<QStringList> r = Pdv::registrosMovimentoEcf(db(), paramDb(), dia, dia);
    ASSERT_TRUE(r) << r.recusa().mensagem.toStdString();
    const QStringList r04 = r->filter(QRegularExpression(QStringLiteral("^R04")));
    // Exactly one, since the day lies after the generated data and has only the coupon inserted
    // here. The whole file is printed on failure.
    ASSERT_EQ(r04.size(), 1) << r->join('\n').toStdString();
    EXPECT_EQ(r04.first().mid(52, 6), QStringLiteral("000777"));
}

} // namespace
