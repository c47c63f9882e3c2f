// The bank's return file of paid slips: read into PAGAMENTOS, then the
// matching receivable titles settled. Only a liquidation of a title still
// "Nao Paga" whose number appears once settles; everything else is listed
// with the reason, and a line that cannot be read is refused, never settled.
#include "finance/Fixture.h"

#include "finance/settlement/logic/RetornoBoleto.h"
#include "finance/settlement/screens/TFrmRetornoBoletoBanco.h"

#include "core/Clock.h"
#include "core/EscolhaArquivo.h"
#include "support/Operacao.h"

#include <QFile>
#include <QListWidget>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>

namespace {

// A CNAB 240 line: blanks with fields placed at FEBRABAN positions.
QByteArray linha(char segmento, const QByteArray &movimento = "06")
{
    // Offsets here are zero-based, one less than the columns printed in the FEBRABAN layout: the
    // segment letter at offset 13 is column 14. Each replace must put in as many bytes as it takes
    // out, otherwise QByteArray grows or shrinks and every later field shifts; movimento therefore
    // has to be two characters.
    QByteArray l(240, ' ');
    l.replace(0, 8, "00100013");
    l[13] = segmento;
    l.replace(15, 2, movimento);
    return l;
}
QByteArray segmentoT(const QByteArray &nossoNumero, const QByteArray &movimento = "06")
{
    QByteArray l = linha('T', movimento);
    // Padded to 18 digits, the same form titulo() stores in NOSSO_NUMERO, so "1" here and "1"
    // there name the same title.
    l.replace(38, 18, nossoNumero.rightJustified(18, '0'));
    return l;
}
// The amount goes in as 13 digits of whole reais followed by 2 of centavos, with no separator:
// (123, 5) becomes "0000000000123" and "05", read back as 12305 centavos. data is day, month, year
// in eight digits.
QByteArray segmentoU(qint64 inteiro, int centavos, const QByteArray &data = "10122026")
{
    QByteArray l = linha('U');
    l.replace(77, 13, QByteArray::number(inteiro).rightJustified(13, '0'));
    l.replace(90, 2, QByteArray::number(centavos).rightJustified(2, '0'));
    l.replace(137, 8, data);
    return l;
}
// The eighth character is the record type: 0 for the file header, 9 for its trailer, 3 for the
// detail lines linha() builds. 8 + 232 bytes make up the 240.
const QByteArray Cabecalho = QByteArray("00100000") + QByteArray(232, ' ');
const QByteArray Trailer = QByteArray("00199999") + QByteArray(232, ' ');

QByteArray arquivo(const QList<QByteArray> &linhas)
{
    // join() puts the line break only between lines, so the last one gets its own. An empty list
    // thus gives a lone CRLF, which is what the "empty file" case reads.
    return linhas.join("\r\n") + "\r\n";
}

TEST(RetornoBoletoLeitura, ReadsPairsAndRefusesWhatItCannotRead)
{
    using RetornoBoleto::le;
    // Expected outcome of one file: how many payments and refusals le() returns, and the first
    // payment's amount in centavos.
    struct Caso {
        const char *nome;
        QList<QByteArray> linhas;
        int pagamentos;
        int recusas;
        qint64 primeiroCentavos; // -1: no amount
    };
    // Cut at 100 bytes, the line still holds its whole amount (offsets 77 to 91) but not the date
    // at 137, so a readable amount alone must not let it through.
    QByteArray curta = segmentoU(10, 0).left(100);
    QByteArray letras = segmentoU(10, 0);
    // Offsets 80 to 82 lie inside the 13 digits of the amount; three bytes replace three, so the
    // length stays 240 and only the letter is wrong.
    letras.replace(80, 3, "1A2");
    // A date of zeros is accepted as a payment without amount or date, while 31 February is
    // refused. A T followed by another T costs one refusal and the second T still pairs with its
    // U. A short T costs two: the line itself, and the U left without a partner.
    const std::vector<Caso> casos = {
        {"123 + 05", {Cabecalho, segmentoT("1"), segmentoU(123, 5), Trailer}, 1, 0, 12305},
        {"without trailer the last U is read", {Cabecalho, segmentoT("1"), segmentoU(7, 50)}, 1, 0, 750},
        {"date 00 leaves no amount", {segmentoT("1"), segmentoU(9, 0, "00000000"), Trailer}, 1, 0, -1},
        {"a short U line", {segmentoT("1"), curta, Trailer}, 0, 1, -1},
        {"letters in the amount", {segmentoT("1"), letras, Trailer}, 0, 1, -1},
        {"an impossible date", {segmentoT("1"), segmentoU(1, 0, "31022026"), Trailer}, 0, 1, -1},
        {"T without U", {segmentoT("1"), segmentoT("2"), segmentoU(2, 0), Trailer}, 1, 1, 200},
        {"U without T", {segmentoU(2, 0), Trailer}, 0, 1, -1},
        {"a short T line", {segmentoT("1").left(40), segmentoU(2, 0)}, 0, 2, -1},
        {"empty file", {}, 0, 0, -1},
        {"not a return at all", {"PK\x03\x04 binary", QByteArray(20, '\0')}, 0, 0, -1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const auto r = le(arquivo(c.linhas));
        EXPECT_EQ(r.pagamentos.size(), c.pagamentos);
        EXPECT_EQ(r.recusas.size(), c.recusas);
        // first() must not be called on an empty list, and several cases expect no payment.
        if (!r.pagamentos.isEmpty()) {
            const auto &p = r.pagamentos.first();
            EXPECT_EQ(p.centavos.value_or(-1), c.primeiroCentavos);
            // Amount and date come or go together: a payment has both or neither.
            EXPECT_EQ(p.dataOcorrencia.has_value(), c.primeiroCentavos >= 0);
        }
    }
    // Day 5 and month 12 would both still be valid if swapped, so this date shows which comes
    // first. The movement is kept as the file's text, and the number keeps its leading zeros.
    const auto r = le(arquivo({segmentoT("42", "17"), segmentoU(1, 0, "05122026")}));
    ASSERT_EQ(r.pagamentos.size(), 1);
    EXPECT_EQ(r.pagamentos.first().nossoNumero, QStringLiteral("000000000000000042"));
    EXPECT_EQ(r.pagamentos.first().movimento, QStringLiteral("17"));
    EXPECT_EQ(r.pagamentos.first().dataOcorrencia, QDate(2026, 12, 5));
}

// Runs the screen against files written to a temporary folder. The file dialog is replaced by a
// function that answers m_escolhido, so a test sets that member before clicking BitBtn1.
class RetornoBoletoTest : public FinanceiroTest {
protected:
    void SetUp() override
    {
        FinanceiroTest::SetUp();
        ASSERT_TRUE(m_pasta.isValid());
        // The folder configured for the company is the one the screen should open the dialog in;
        // the first test compares it with m_pastaAberta.
        exec("UPDATE EMPRESA SET CE_LOCAL_ARQ_RET = ? WHERE CODEMPRESA = 1", {m_pasta.path()});
        // m_escolhido is read when the dialog would open, not now, so a test can change the answer
        // between clicks. An empty string stands for a cancelled dialog.
        EscolhaArquivo::setEscolhedor([this](QWidget *, const QString &filtro, const QString &pasta) {
            m_filtro = filtro;
            m_pastaAberta = pasta;
            return m_escolhido;
        });
    }
    void TearDown() override
    {
        // The installed function holds this fixture's pointer and would outlive it, so it is
        // removed before the fixture goes.
        EscolhaArquivo::setEscolhedor({});
        FinanceiroTest::TearDown();
    }
    void titulo(int codigo, const QString &numero, double valor, const QString &situacao = "Nao Paga")
    {
        TestDb::insereLinha("CONTA", {{"CONT_CODIGO", codigo},
                                      {"NOSSO_NUMERO", numero.rightJustified(18, '0')},
                                      {"CONT_VALOR", valor},
                                      {"CONT_JUROS", 0.0},
                                      {"CONT_SITUACAO", situacao},
                                      {"CONT_TIPO", "CR"},
                                      {"CONT_CODEMPRESA", 1},
                                      {"CONT_DATAVENCIMENTO", QDate(2026, 12, 1)}});
    }
    QString escreve(const QByteArray &conteudo)
    {
        // The counter gives each file of a test its own name: CB1.RET, CB2.RET and so on.
        const QString nome = m_pasta.filePath(QStringLiteral("CB%1.RET").arg(++m_arquivos));
        QFile f(nome);
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function
        // returning void. The QFile closes as it leaves scope, so the content is on disk before
        // the screen opens it.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return nome;
    }
    QVariant coluna(int conta, const char *nome)
    {
        // A column name cannot be bound as a parameter, so it is put into the text; the title's
        // number is bound.
        return scalar(QStringLiteral("SELECT %1 FROM CONTA WHERE CONT_CODIGO = ?").arg(QLatin1String(nome)), {conta});
    }
    static QStringList recusas(TFrmRetornoBoletoBanco *f)
    {
        QStringList r;
        auto *l = f->findChild<QListWidget *>("ListaRecusas");
        for (int i = 0; i < l->count(); ++i)
            r << l->item(i)->text();
        return r;
    }
    QTemporaryDir m_pasta;
    QString m_escolhido;
    QString m_filtro;
    QString m_pastaAberta;
    int m_arquivos = 0;
};

TEST_F(RetornoBoletoTest, SettlesOnlyUnpaidTitlesOfLiquidationsAndListsTheRest)
{
    titulo(1, "1", 100);     // paid in full
    titulo(2, "2", 50);      // paid more: the excess is interest
    titulo(3, "3", 80);      // paid less: still settled
    titulo(4, "4", 10, "Cancelada");
    titulo(5, "5", 10);      // twice in the file
    titulo(6, "6", 10);      // a movement that is not a liquidation
    titulo(7, "7", 10);      // U without a date
    // Ten pairs, of which nine are readable. The U of number 8 is cut at 120, after the amount but
    // before the date, so it is refused on reading; number 99 is readable but belongs to no title.
    m_escolhido = escreve(arquivo({Cabecalho,
                                   segmentoT("1"), segmentoU(100, 0),
                                   segmentoT("2"), segmentoU(60, 25),
                                   segmentoT("3", "17"), segmentoU(70, 0),
                                   segmentoT("4"), segmentoU(10, 0),
                                   segmentoT("5"), segmentoU(10, 0),
                                   segmentoT("5"), segmentoU(10, 0),
                                   segmentoT("6", "02"), segmentoU(10, 0),
                                   segmentoT("7"), segmentoU(10, 0, "00000000"),
                                   segmentoT("99"), segmentoU(10, 0),
                                   segmentoT("8"), segmentoU(10, 0).left(120),
                                   Trailer}));
    auto f = abre<TFrmRetornoBoletoBanco>();
    Ui::click(f.get(), "BitBtn1");
    EXPECT_EQ(m_pastaAberta, m_pasta.path());
    EXPECT_TRUE(m_filtro.contains("*.RET") && m_filtro.contains("*.ret"));
    // Reading stores the unsettleable payments too: titles 1 to 4, 5 twice, 6, 7 and 99 make nine.
    // They are sorted out only by BitBtn2.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PAGAMENTOS WHERE CODUSUARIO = 1").toInt(), 9);
    EXPECT_EQ(recusas(f.get()).size(), 1); // the short line
    // Reading alone settles nothing.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CONTA WHERE CONT_SITUACAO = 'Paga'").toInt(), 0);

    Ui::click(f.get(), "BitBtn2");
    const QDate hoje = Clock::today();
    for (int conta : {1, 2, 3}) {
        SCOPED_TRACE(conta);
        EXPECT_EQ(coluna(conta, "CONT_SITUACAO").toString(), "Paga");
        EXPECT_EQ(coluna(conta, "SITUACAO_COBRANCA").toString(), "Paga");
        // The payment date comes from the file, segmentoU's default of 10 December, while the
        // deposit and return dates are the day of processing.
        EXPECT_EQ(coluna(conta, "CONT_DATAPAGA").toDate(), QDate(2026, 12, 10));
        EXPECT_EQ(coluna(conta, "CONT_DT_DEPOSITO1").toDate(), hoje);
        EXPECT_EQ(coluna(conta, "RETORNO_COBRANCA").toDate(), hoje);
    }
    EXPECT_DOUBLE_EQ(coluna(1, "CONT_VALORJUROS").toDouble(), 100.0);
    EXPECT_DOUBLE_EQ(coluna(1, "CONT_JUROS").toDouble(), 0.0);
    // CONT_VALORJUROS holds what was paid, 60.25, and CONT_JUROS the part above the title's 50,
    // hence 10.25. Title 1, paid exactly, has no interest.
    EXPECT_DOUBLE_EQ(coluna(2, "CONT_VALORJUROS").toDouble(), 60.25);
    EXPECT_NEAR(coluna(2, "CONT_JUROS").toDouble(), 10.25, 1e-9);
    // 70 paid on a title of 80 still settles it, and its movement "17" counts as a liquidation
    // just as "06" does.
    EXPECT_DOUBLE_EQ(coluna(3, "CONT_VALORJUROS").toDouble(), 70.0);
    EXPECT_EQ(coluna(4, "CONT_SITUACAO").toString(), "Cancelada");
    for (int conta : {5, 6, 7})
        EXPECT_EQ(coluna(conta, "CONT_SITUACAO").toString(), "Nao Paga") << conta;
    // Listed: the short line, the cancelled title, both rows of the repeated
    // number, the other movement, the missing date, the number of no title.
    const QStringList lista = recusas(f.get());
    // 1 short line + 1 cancelled + 2 repeated + 1 other movement + 1 without date + 1 unknown
    // number = 7. The refusal from reading stays in the list after settling.
    EXPECT_EQ(lista.size(), 7) << lista.join('\n').toStdString();
    EXPECT_TRUE(lista.join('\n').contains("Cancelada"));
    EXPECT_TRUE(lista.join('\n').contains("Nenhum título"));
    // The grid lists the titles settled by a return today.
    auto *grade = f->findChild<QTableView *>("DBGrid1");
    EXPECT_EQ(grade->model()->rowCount(), 3);
    EXPECT_EQ(grade->model()->headerData(0, Qt::Horizontal).toString(), "Nosso Numero");

    // The picture is taken only when the variable names a folder; an ordinary run skips it.
    if (const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS"); !pasta.isEmpty()) {
        f->resize(1024, 768);
        EXPECT_TRUE(Ui::grab(f.get(), pasta + "/retorno_boleto.png"));
    }

    // The same file again settles nothing new.
    const QVariant antes = scalar("SELECT LIST(CONT_CODIGO || CONT_SITUACAO || CONT_VALORJUROS) FROM CONTA");
    Ui::click(f.get(), "BitBtn1");
    Ui::click(f.get(), "BitBtn2");
    EXPECT_EQ(scalar("SELECT LIST(CONT_CODIGO || CONT_SITUACAO || CONT_VALORJUROS) FROM CONTA"), antes);
    // Refused lines and unsettled titles go to the list, so neither pass may open a message.
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join('\n').toStdString();
}

TEST_F(RetornoBoletoTest, ACancelledChoiceOrAnUnreadableFileLeavesNothingToSettle)
{
    titulo(1, "1", 100);
    m_escolhido = escreve(arquivo({segmentoT("1"), segmentoU(100, 0)}));
    auto f = abre<TFrmRetornoBoletoBanco>();
    Ui::click(f.get(), "BitBtn1");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PAGAMENTOS").toInt(), 1);

    m_escolhido.clear(); // the user closes the dialog
    Ui::click(f.get(), "BitBtn1");
    // A cancelled choice also clears what the previous read stored; otherwise BitBtn2 would settle
    // a file the user is no longer looking at.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PAGAMENTOS").toInt(), 0);

    m_escolhido = m_pasta.filePath("NAOEXISTE.RET");
    Ui::click(f.get(), "BitBtn1");
    // Exactly one message also proves that the cancelled dialog before it gave none.
    ASSERT_EQ(dialogs->texts().size(), 1);
    EXPECT_TRUE(dialogs->texts().first().startsWith("Não foi possível abrir o arquivo"));

    Ui::click(f.get(), "BitBtn2");
    // The first file did hold a full payment for this title, so it stays unpaid only because those
    // rows are gone.
    EXPECT_EQ(coluna(1, "CONT_SITUACAO").toString(), "Nao Paga");
}

TEST_F(RetornoBoletoTest, EachWorkstationUserSettlesTheFileItRead)
{
    titulo(1, "1", 100);
    titulo(2, "2", 100);
    // Payments of two users lie side by side in the table, written straight through the logic
    // without the screen.
    emUmaTransacao([&](Transaction &tx) {
        RetornoBoleto::gravaPagamentos(tx, 1, RetornoBoleto::le(arquivo({segmentoT("1"), segmentoU(100, 0)})).pagamentos);
        RetornoBoleto::gravaPagamentos(tx, 2, RetornoBoleto::le(arquivo({segmentoT("2"), segmentoU(100, 0)})).pagamentos);
    });
    // Settling for user 1 must leave title 2 alone, although a matching payment for it is waiting
    // under user 2.
    const auto r = emUmaTransacao([&](Transaction &tx) { return RetornoBoleto::geraBaixas(tx, 1, QDate(2026, 12, 13)); });
    ASSERT_EQ(r.baixadas.size(), 1);
    EXPECT_EQ(r.baixadas.first().conta, 1);
    EXPECT_EQ(coluna(2, "CONT_SITUACAO").toString(), "Nao Paga");
}

} // namespace
