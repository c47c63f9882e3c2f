// The reduction data of the till: the Sintegra 60 rows from the Bematech
// reports after a Z and from Daruma's SINTEGRA.TXT, the daily SPED import
// of the fiscal menu, the PAF mirror tables, and the chain that follows a
// Z. Each import is checked against the database and re-run; each kind of
// bad file is refused with nothing changed.
#include "VendaTeste.h"

#include "core/Config.h"
#include "core/Transaction.h"
#include "fiscal/logic/BematechApi.h"
#include "fiscal/logic/EmuladorEcf.h"
#include "pos/day/logic/AposReducaoZ.h"
#include "pos/fiscalfiles/logic/EspelhosPaf.h"
#include "pos/fiscalfiles/logic/Sintegra60Pdv.h"
#include "pos/fiscalfiles/logic/SpedDiario.h"
#include "pos/fiscalfiles/screens/TFrmArquivosEletronicos.h"
#include "pos/fiscalmenu/screens/TFrmVendralPed.h"
#include "support/ScriptedDialogs.h"
#include "support/Ui.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>

namespace {

using Linhas = QStringList;

// "Label ...... value" with the value ending at character 52.
QString l52(const QString &rotulo, const QString &valor)
{
    // The label is padded with dots, or cut, to whatever the value leaves of the 52 columns. A
    // value of "60" gives a label of 50 columns and the value in 51 and 52; a 22-character amount
    // starts in column 31.
    return rotulo.leftJustified(52 - int(valor.size()), QLatin1Char('.'), true) + valor;
}

// The 60M report, one field per line. The import reads it by position, so the order matters: the
// refusal test changes index 7 (final COO) and index 10 (gross sales) of this list.
Linhas mestre(const QString &data = QStringLiteral("05/03/12"), const QString &bruta = QStringLiteral("000.000.000.001.234,56"),
              const QString &cooFinal = QStringLiteral("000042"))
{
    return {l52(QStringLiteral("Tipo do registro"), QStringLiteral("60")),
            l52(QStringLiteral("Subtipo"), QStringLiteral("M")),
            l52(QStringLiteral("Data de emissão"), data),
            l52(QStringLiteral("Número de série"), QStringLiteral("  BE091010100011200001")),
            l52(QStringLiteral("Número do equipamento"), QStringLiteral("0001")),
            l52(QStringLiteral("Modelo do documento fiscal"), QStringLiteral("2D")),
            l52(QStringLiteral("COO inicial"), QStringLiteral("000030")),
            l52(QStringLiteral("COO final"), cooFinal),
            l52(QStringLiteral("Contador de reduções"), QStringLiteral("0007")),
            l52(QStringLiteral("Reinicio de operação"), QStringLiteral("0001")),
            l52(QStringLiteral("Venda Bruta"), bruta),
            l52(QStringLiteral("Totalizador geral"), QStringLiteral("000.000.000.099.999,99"))};
}

// The 60A report that pairs with mestre(): same serial and, by default, same day. Of its four
// totals the cancellations are zero, so an import yields three 60A rows, for the discounts, the 17
// % rate and the substitution.
Linhas analitico(const QString &data = QStringLiteral("05/03/12"))
{
    return {l52(QStringLiteral("Tipo do registro"), QStringLiteral("60")),
            l52(QStringLiteral("Subtipo"), QStringLiteral("A")),
            l52(QStringLiteral("Data de emissão"), data),
            l52(QStringLiteral("Número de série"), QStringLiteral("  BE091010100011200001")),
            l52(QStringLiteral("Cancelamentos"), QStringLiteral("000.000.000.000.000,00")),
            l52(QStringLiteral("Descontos"), QStringLiteral("000.000.000.000.010,00")),
            l52(QStringLiteral("1700 ICMS"), QStringLiteral("000.000.000.001.000,00")),
            l52(QStringLiteral("F. Substituição tributária"), QStringLiteral("000.000.000.000.234,56"))};
}

// The Bematech library of the till's printer whose reports, SPED lines and
// calls are under the test's control: a report or SPED text given here is
// written instead of the printer's (std::nullopt: the printer's own; an
// empty list: nothing at all), and every call of the chain is logged with
// its arguments.
class BematechRoteiro : public Ecf::BematechEmulada {
public:
    using Ecf::BematechEmulada::BematechEmulada;
    // Unset means the emulated printer answers for itself. Assigning an empty list still sets the
    // optional, so it selects the "says yes, writes nothing" path and not the printer's own
    // report.
    std::optional<Linhas> relMestre, relAnalitico, sped;
    QStringList log;

    // The call is logged before the choice of source, so the log shows it whether the text comes
    // from the test or from the emulation. Both ways leave the report in arquivoRetorno(), where
    // the import looks for it.
    int Bematech_FI_RelatorioTipo60Mestre() override
    {
        log << QStringLiteral("RelatorioTipo60Mestre");
        return relMestre ? escreve(arquivoRetorno(), *relMestre) : BematechEmulada::Bematech_FI_RelatorioTipo60Mestre();
    }
    int Bematech_FI_RelatorioTipo60Analitico() override
    {
        log << QStringLiteral("RelatorioTipo60Analitico");
        return relAnalitico ? escreve(arquivoRetorno(), *relAnalitico)
                            : BematechEmulada::Bematech_FI_RelatorioTipo60Analitico();
    }
    // Only logged and passed on. It lets the chain test see that the last reduction's data is read
    // after both reports and before the 60A rows are built.
    int Bematech_FI_DadosUltimaReducaoMFD(char *dados) override
    {
        log << QStringLiteral("DadosUltimaReducaoMFD");
        return BematechEmulada::Bematech_FI_DadosUltimaReducaoMFD(dados);
    }
    int Bematech_FI_DownloadMFD(const char *arquivo, const char *tipo, const char *inicial, const char *final,
                                const char *usuario) override
    {
        // Only the two period arguments go to the log, because the tests check which day the chain
        // and the menu ask for; the file and user arguments are passed on unlogged.
        log << QStringLiteral("DownloadMFD %1 %2").arg(QLatin1String(inicial), QLatin1String(final));
        return BematechEmulada::Bematech_FI_DownloadMFD(arquivo, tipo, inicial, final, usuario);
    }
    int Bematech_FI_GeraRegistrosSpedCompleto(const char *download, const char *destino, const char *inicial,
                                              const char *final, const char *perfil, const char *cfop,
                                              const char *obs, const char *pis, const char *cofins,
                                              const char *empresa, const char *municipio) override
    {
        log << QStringLiteral("GeraRegistrosSpedCompleto %1 %2").arg(QLatin1String(inicial), QLatin1String(final));
        if (sped) {
            // The destination may arrive with backslashes as a Windows path. They are turned into
            // slashes so that the scripted text lands in the intended folder on other systems too,
            // where a backslash is an ordinary character of a file name.
            QString caminho = QString::fromLocal8Bit(destino);
            caminho.replace(QLatin1Char('\\'), QLatin1Char('/'));
            return escreve(caminho, *sped);
        }
        return BematechEmulada::Bematech_FI_GeraRegistrosSpedCompleto(download, destino, inicial, final, perfil, cfop,
                                                                      obs, pis, cofins, empresa, municipio);
    }

private:
    // Returns the library's kind of code: 1 for success and -8 when the file could not be written.
    // An empty list also returns 1, so the caller must notice the absent file by itself and cannot
    // rely on the return code.
    static int escreve(const QString &caminho, const Linhas &linhas)
    {
        if (linhas.isEmpty())
            return 1; // the library says yes and writes nothing
        return Ecf::EmuladorEcf::escreveArquivo(caminho, linhas) ? 1 : -8;
    }
};

// Puts a BematechRoteiro between the till and its emulated printer for the length of a test. Sales
// and reductions go through `lib` into the emulator's state, the imports read them back through
// the same `lib`, and the helpers below read the stored rows as text so that two moments can be
// compared whole.
class ReducaoDados : public VendaTeste::Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        // The printer must be chosen first: the scripted library is built on the emulator that
        // impressoraCaixa() then holds.
        impressora(Pdv::ImpressoraBematech);
        // The imports keep their report files in this folder, and the SPED test writes an old
        // SPED.TXT there directly.
        ASSERT_TRUE(QDir(folder()).mkpath(QStringLiteral("MFD")));
        lib = std::make_unique<BematechRoteiro>(*Pdv::impressoraCaixa().emulador());
        // usaBematech hands back the library in use until now; it is kept so that TearDown can
        // restore it.
        m_antes = Pdv::usaBematech(lib.get());
        // The daily SPED import refuses to run without the company's name and municipality, so
        // both are filled here for each test; the test of that refusal empties them again.
        exec(QStringLiteral("UPDATE EMPRESA SET RAZAO = 'MERCADINHO BOA VISTA LTDA', CODIGO_MUNICIPIO = '3550308' "
                            "WHERE CODEMPRESA = 1"));
        // This text is shared by the whole process. Clearing it ensures that a day found there
        // later was put there by the import under test.
        Pdv::DataMovimento60M().clear();
        dialogs->clear();
    }
    void TearDown() override
    {
        // The previous library goes back before lib is destroyed, otherwise the till would be left
        // with a pointer to a deleted object.
        Pdv::usaBematech(m_antes);
        // The steps set by the chain test are lambdas that capture its locals and this fixture by
        // reference, so they must not survive the test.
        Pdv::passosAposZ() = Pdv::PassosAposZ();
        lib.reset();
        Base::TearDown();
    }

    // A coupon of `valor` in the ICMS rate of index "01" (17 %), and the Z.
    QDate vendeEReduz(const char *valor = "1234,56")
    {
        // The checks here are EXPECT and not ASSERT because a fatal assertion returns without a
        // value, which a function returning a QDate cannot do. The day returned is the movement
        // day the printer put in its fiscal memory, not the computer's date.
        Ecf::BematechApi &b = *lib;
        EXPECT_EQ(b.Bematech_FI_AbreCupom(""), 1);
        EXPECT_EQ(b.Bematech_FI_VendeItemDepartamento("1", "ARROZ", "01", valor, "1,000", "0", "0", "01", "UN"), 1);
        EXPECT_EQ(b.Bematech_FI_EfetuaFormaPagamento("Dinheiro", valor), 1);
        EXPECT_EQ(b.Bematech_FI_TerminaFechamentoCupom(""), 1);
        EXPECT_EQ(b.Bematech_FI_ReducaoZ("", ""), 1);
        return Pdv::impressoraCaixa().emulador()->estado().memoriaFiscal.last().movimento;
    }

    // Every TCONTASP row but its key, in a stable order, as text.
    QStringList linhas60()
    {
        // CONTROLE is left out because a repeated import may give the rows new keys while their
        // content stays the same. The descending order puts 60M ahead of 60A, and the amount
        // columns settle the order among 60A rows that share serial and day.
        QStringList r;
        QSqlQuery q(db());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM TCONTASP ORDER BY S60_REGISTRO DESC, S60_SERIE, S60_DATA, "
                                          "S60_CANCEL, S60_DESCON, S60_SUBSTI, S60_ISENTO, S60_NAOTRI, S60_01, S60_02, "
                                          "S60_03, S60_04, S60_05, S60_ISS")));
        while (q.next()) {
            QStringList campos;
            for (int i = 0; i < q.record().count(); ++i)
                if (q.record().fieldName(i).toUpper() != QLatin1String("CONTROLE"))
                    campos << q.record().fieldName(i).toUpper() + QLatin1Char('=') + q.value(i).toString();
            r << campos.join(QLatin1Char(' '));
        }
        return r;
    }
    // Both arguments go into the SQL as they are. The condition should leave a single row, which
    // is why callers select the one 60M row or the one row whose amount column is not null.
    QVariant col(const QString &coluna, const QString &onde)
    {
        return scalar(QStringLiteral("SELECT %1 FROM TCONTASP WHERE %2").arg(coluna, onde));
    }
    int conta(const QString &sql) { return scalar(sql).toInt(); }

    // The text of the latest dialog, or an empty string if none was shown. Earlier dialogs are
    // ignored, so a loop has to clear the list between cases or it may read the previous message.
    QString mensagem() const { return dialogs->shown().empty() ? QString() : dialogs->shown().back().text; }

    std::unique_ptr<BematechRoteiro> lib;

private:
    Ecf::BematechApi *m_antes = nullptr;
};

// ------------------------------------------------------------ Bematech 60M/60A

TEST_F(ReducaoDados, BematechImportAfterAZStoresOneMasterAndOneRowPerTotalizerAndAgainTheSame)
{
    // Real path: the emulated printer writes both reports itself. With one sale of 1234,56 and one
    // Z, the day's gross sales and the grand total are the same amount and the reduction counter
    // is 0001.
    const QDate dia = vendeEReduz();
    const Resultado<QDate> r = Pdv::importaSintegra60Bematech(db(), *lib);
    ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString();
    EXPECT_EQ(*r, dia);
    EXPECT_EQ(Pdv::DataMovimento60M(), dia.toString(QStringLiteral("dd/MM/yyyy")));

    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM TCONTASP WHERE S60_REGISTRO = '60M'")), 1);
    const QString m = QStringLiteral("S60_REGISTRO = '60M'");
    EXPECT_DOUBLE_EQ(col(QStringLiteral("S60_VENDABRUTA"), m).toDouble(), 1234.56);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("S60_TOTALIZADOR"), m).toDouble(), 1234.56);
    EXPECT_EQ(col(QStringLiteral("S60_DATA"), m).toString(), dia.toString(QStringLiteral("ddMMyy")));
    EXPECT_EQ(col(QStringLiteral("EMISSAO"), m).toDate(), dia);
    EXPECT_EQ(col(QStringLiteral("S60_SUBTIPO"), m).toString(), QStringLiteral("M"));
    EXPECT_EQ(col(QStringLiteral("S60_SERIE"), m).toString(), QStringLiteral("BE091010100011200001"));
    EXPECT_EQ(col(QStringLiteral("S60_NRCAIXA"), m).toString(), QStringLiteral("0001"));
    EXPECT_EQ(col(QStringLiteral("S60_CONTRED"), m).toString(), QStringLiteral("0001"));
    const Ecf::Reducao &z = Pdv::impressoraCaixa().emulador()->estado().memoriaFiscal.last();
    // The number is padded with zeros to six digits, so a COO of 42 is expected as 000042. It is
    // compared with the printer's own memory, since the value depends on how many documents the
    // sale and the Z used up.
    EXPECT_EQ(col(QStringLiteral("S60_COOFINAL"), m).toString(), QStringLiteral("%1").arg(z.cooFinal, 6, 10, QLatin1Char('0')));
    // The last reduction's data for the R02 record.
    EXPECT_EQ(col(QStringLiteral("S60_R2_CCRZ"), m).toString(), QStringLiteral("0001"));
    EXPECT_EQ(col(QStringLiteral("S60_R2_CCOORZ"), m).toString(), QStringLiteral("%1").arg(z.coo, 6, 10, QLatin1Char('0')));
    EXPECT_EQ(col(QStringLiteral("S60_R2_CDATAMOVIMENTO"), m).toString(), dia.toString(QStringLiteral("ddMMyy")));
    EXPECT_EQ(col(QStringLiteral("S60_R2_CDATAREDUCAO"), m).toString(), z.momento.toString(QStringLiteral("ddMMyy")));
    EXPECT_EQ(col(QStringLiteral("S60_R2_CHORAREDUCAO"), m).toString(), z.momento.toString(QStringLiteral("hhmmss")));
    // The library's 18 digits of the (new) day's gross sales, in 14.
    EXPECT_EQ(col(QStringLiteral("S60_R2_CVENDABRUTA"), m).toString(), QStringLiteral("00000000000000"));

    // Only the 17 % totalizer had an amount: one 60A row, with S60_01.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM TCONTASP WHERE S60_REGISTRO = '60A'")), 1);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("S60_01"), QStringLiteral("S60_REGISTRO = '60A'")).toDouble(), 1234.56);
    // Each 60A row fills just the column of its own totalizer; the others are null, not zero. The
    // later queries with IS NOT NULL depend on this to find their row.
    EXPECT_TRUE(col(QStringLiteral("S60_CANCEL"), QStringLiteral("S60_REGISTRO = '60A'")).isNull());

    // The report files stay in MFD; RETORNO.TXT does not.
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("/MFD/SINT_M.TXT")));
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("/MFD/SINT_A.TXT")));
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/MFD/RETORNO.TXT")));

    // The same Z imported again must leave the same rows. Comparing the whole table as text
    // catches doubled rows as well as a changed column.
    const QStringList antes = linhas60();
    ASSERT_TRUE(Pdv::importaSintegra60Bematech(db(), *lib).ok());
    EXPECT_EQ(linhas60(), antes);
}

// The same import fed with fixed texts, so each expected value can be traced to a line of mestre()
// or analitico(). Unlike the printed case, the gross sales (1234.56) and the grand total
// (99999.99) differ here, so a swap of the two would show.
TEST_F(ReducaoDados, BematechReportPositionsGiveTheDayTheAmountsAndOneRowPerNonZeroTotalizer)
{
    lib->relMestre = mestre();
    lib->relAnalitico = analitico();
    const Resultado<QDate> r = Pdv::importaSintegra60Bematech(db(), *lib);
    ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString();
    EXPECT_EQ(*r, QDate(2012, 3, 5));
    // The report has a two-digit year; the import widens it, 05/03/12 becoming 05/03/2012 for the
    // shared movement day, while S60_DATA drops the slashes and keeps 050312.
    EXPECT_EQ(Pdv::DataMovimento60M(), QStringLiteral("05/03/2012"));
    const QString m = QStringLiteral("S60_REGISTRO = '60M'");
    EXPECT_EQ(col(QStringLiteral("S60_DATA"), m).toString(), QStringLiteral("050312"));
    EXPECT_EQ(col(QStringLiteral("EMISSAO"), m).toDate(), QDate(2012, 3, 5));
    EXPECT_DOUBLE_EQ(col(QStringLiteral("S60_VENDABRUTA"), m).toDouble(), 1234.56);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("S60_TOTALIZADOR"), m).toDouble(), 99999.99);
    EXPECT_EQ(col(QStringLiteral("S60_COOINICIAL"), m).toString(), QStringLiteral("000030"));
    EXPECT_EQ(col(QStringLiteral("S60_REIOPER"), m).toString(), QStringLiteral("0001"));
    EXPECT_EQ(col(QStringLiteral("S60_DOCFISC"), m).toString(), QStringLiteral("2D"));
    // Cancellations were zero: no row. Discount, 17 % and substitution: one each.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM TCONTASP WHERE S60_REGISTRO = '60A'")), 3);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("S60_DESCON"), QStringLiteral("S60_DESCON IS NOT NULL")).toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("S60_01"), QStringLiteral("S60_01 IS NOT NULL")).toDouble(), 1000.0);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("S60_SUBSTI"), QStringLiteral("S60_SUBSTI IS NOT NULL")).toDouble(), 234.56);
    // The three 60A rows carry the day and the serial of the report, without the two blanks in
    // front of the serial, but no till number: that line exists in the 60M report alone.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM TCONTASP WHERE S60_REGISTRO = '60A' AND S60_DATA = '050312' "
                                   "AND S60_SERIE = 'BE091010100011200001' AND S60_NRCAIXA IS NULL")),
              3);
}

// A good import comes first, so "nothing changed" is checked against a table with four rows (one
// 60M and three 60A). An import that deleted the old rows before reading the new report would be
// caught.
TEST_F(ReducaoDados, BadBematechReportsAreRefusedAndChangeNothing)
{
    lib->relMestre = mestre();
    lib->relAnalitico = analitico();
    ASSERT_TRUE(Pdv::importaSintegra60Bematech(db(), *lib).ok());
    const QStringList antes = linhas60();

    struct Caso {
        const char *nome;
        std::optional<Linhas> m, a;
        const char *trecho; // part of the message
    };
    Linhas curta = mestre();
    // Index 10 is the gross sales line. Its value takes columns 31 to 52, so cutting at 40 leaves
    // the first ten characters, 000.000.00, which could pass for an amount if the length were not
    // checked.
    curta[10] = curta[10].left(40);
    Linhas letras = mestre();
    letras[7] = l52(QStringLiteral("COO final"), QStringLiteral("0000X2"));
    Linhas naoDiaM = mestre(QStringLiteral("31/02/12"));
    // Each case spoils one thing and leaves the other report good, so the message must name that
    // fault. The 1e308 case matters because a plain conversion to double accepts it, and the last
    // case has two reports that are each valid but carry different days.
    const Caso casos[] = {
        {"no report written", Linhas{}, analitico(), "não gravou o relatório 60M"},
        {"no 60A report", mestre(), Linhas{}, "não gravou o relatório 60A"},
        {"a foreign file", Linhas{QStringLiteral("10123456780001900000000000000 LOJA")}, analitico(), "não é um relatório 60M"},
        {"a line cut short", curta, analitico(), "linha incompleta"},
        {"1e308 as the amount", mestre(QStringLiteral("05/03/12"), QStringLiteral("                 1e308")), analitico(),
         "valor inválido"},
        {"letters in the COO", letras, analitico(), "COO final não é um número"},
        {"a day that does not exist", naoDiaM, analitico(), "data inválida"},
        {"reports of two days", mestre(), analitico(QStringLiteral("06/03/12")), "não são da mesma redução"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Both reports are set in every case, so nothing spoiled by the previous case remains.
        lib->relMestre = c.m;
        lib->relAnalitico = c.a;
        const Resultado<QDate> r = Pdv::importaSintegra60Bematech(db(), *lib);
        ASSERT_FALSE(r.ok());
        EXPECT_TRUE(r.recusa().mensagem.contains(QString::fromUtf8(c.trecho))) << r.recusa().mensagem.toStdString();
        EXPECT_EQ(linhas60(), antes);
    }
}

// ------------------------------------------------------------ Daruma

Linhas sintegraDaruma()
{
    // Every record is padded to 126 columns. A 60M line holds the day in 4 to 11, the serial in 12
    // to 31, the till in 32 to 34, the model in 35 and 36, the two COOs from 37 and 43, the
    // reduction counter from 49, the restart counter from 55, the gross sales from 58 and the
    // grand total from 74. A 60A line has the totalizer in 32 to 35 and the amount in 36 to 47.
    auto pad = [](const QString &s) { return s.leftJustified(126, QLatin1Char(' ')); };
    const QString serie = QStringLiteral("DR0311BR000000123456");
    return {pad(QStringLiteral("10112223330001810000000000000MERCADINHO")),
            pad(QStringLiteral("60M20120305") + serie + QStringLiteral("0012D000030000042000123002") +
                QStringLiteral("0000000001234567") + QStringLiteral("0000000009999999")),
            pad(QStringLiteral("60A20120305") + serie + QStringLiteral("1700000000100000")),
            pad(QStringLiteral("60A20120305") + serie + QStringLiteral("0700000000002550")),
            pad(QStringLiteral("60A20120305") + serie + QStringLiteral("CANC000000000150")),
            // another day, outside the period chosen below
            pad(QStringLiteral("60M20120306") + serie + QStringLiteral("0012D000043000050000124002") +
                QStringLiteral("0000000000001000") + QStringLiteral("0000000010000999")),
            pad(QStringLiteral("60A20120306") + serie + QStringLiteral("1700000000001000")),
            pad(QStringLiteral("90112223330001810000000000000"))};
}

// The same name is used on each call, so a folder holds one SINTEGRA.TXT and each refusal case
// takes the place of the file before it. The caller gets the path even if the write fails; the
// EXPECT reports that failure.
QString gravaSintegra(const QString &pasta, const Linhas &linhas)
{
    const QString caminho = pasta + QStringLiteral("/SINTEGRA.TXT");
    EXPECT_TRUE(Ecf::EmuladorEcf::escreveArquivo(caminho, linhas));
    return caminho;
}

TEST_F(ReducaoDados, DarumaFileGivesItsPositionsValuesOnlyForThePeriodAndTwiceGivesOneSet)
{
    const QString arquivo = gravaSintegra(folder(), sintegraDaruma());
    const QDate dia(2012, 3, 5);
    const Resultado<int> r = Pdv::importaSintegraDaruma(db(), arquivo, dia, dia);
    ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString();
    // The result counts the rows of the period: the 60M of the 5th and its three 60A lines. The
    // two lines of the 6th, the header and the trailer do not count.
    EXPECT_EQ(*r, 4);
    const QString m = QStringLiteral("S60_REGISTRO = '60M'");
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM TCONTASP WHERE S60_REGISTRO = '60M'")), 1);
    // Amounts have no separator and the last two digits are cents: 0000000001234567 is 12345.67,
    // and the twelve digits 000000002550 after totalizer 0700 are 25.50, which belong in S60_05.
    EXPECT_DOUBLE_EQ(col(QStringLiteral("S60_VENDABRUTA"), m).toDouble(), 12345.67);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("S60_TOTALIZADOR"), m).toDouble(), 99999.99);
    // The file has six digits, 000123, and the column is expected to keep the last four. The R02
    // counter takes the same 0123, and the R02 COO takes the final COO of the line.
    EXPECT_EQ(col(QStringLiteral("S60_CONTRED"), m).toString(), QStringLiteral("0123"));
    EXPECT_EQ(col(QStringLiteral("S60_R2_CCRZ"), m).toString(), QStringLiteral("0123"));
    EXPECT_EQ(col(QStringLiteral("S60_REIOPER"), m).toString(), QStringLiteral("002"));
    EXPECT_EQ(col(QStringLiteral("S60_NRCAIXA"), m).toString(), QStringLiteral("001"));
    EXPECT_EQ(col(QStringLiteral("S60_COOFINAL"), m).toString(), QStringLiteral("000042"));
    EXPECT_EQ(col(QStringLiteral("S60_R2_CCOORZ"), m).toString(), QStringLiteral("000042"));
    EXPECT_EQ(col(QStringLiteral("S60_DATA"), m).toString(), QStringLiteral("050312"));
    EXPECT_EQ(col(QStringLiteral("S60_R2_CDATAREDUCAO"), m).toString(), QStringLiteral("050312"));
    // This time is in none of the sample lines: a 60M record has a day but no hour. The R02 gross
    // sales are likewise absent from the file and stay null.
    EXPECT_EQ(col(QStringLiteral("S60_R2_CHORAREDUCAO"), m).toString(), QStringLiteral("181818"));
    EXPECT_TRUE(col(QStringLiteral("S60_R2_CVENDABRUTA"), m).isNull());
    EXPECT_EQ(col(QStringLiteral("EMISSAO"), m).toDate(), dia);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("S60_01"), QStringLiteral("S60_01 IS NOT NULL")).toDouble(), 1000.0);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("S60_05"), QStringLiteral("S60_05 IS NOT NULL")).toDouble(), 25.5);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("S60_CANCEL"), QStringLiteral("S60_CANCEL IS NOT NULL")).toDouble(), 1.5);
    // The 6th is outside the period.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM TCONTASP WHERE S60_DATA = '060312'")), 0);

    const QStringList antes = linhas60();
    ASSERT_TRUE(Pdv::importaSintegraDaruma(db(), arquivo, dia, dia).ok());
    EXPECT_EQ(linhas60(), antes);
}

// As with the Bematech reports, a good file is imported first and its four rows must outlive every
// refusal. The period always covers the 5th, so no case is refused for lack of a matching day.
TEST_F(ReducaoDados, BadDarumaFilesAreRefusedAndChangeNothing)
{
    const QDate dia(2012, 3, 5);
    ASSERT_TRUE(Pdv::importaSintegraDaruma(db(), gravaSintegra(folder(), sintegraDaruma()), dia, dia).ok());
    const QStringList antes = linhas60();

    // `pos` is the column counted from 1, as in the layout of the record, hence the minus one; `i`
    // is the list index counted from 0. The text replaces as many characters as it has, so the
    // line keeps its 126 columns and the length check cannot be what refuses it.
    auto trocaLinha = [](int i, int pos, const QString &texto) {
        Linhas l = sintegraDaruma();
        l[i].replace(pos - 1, texto.size(), texto);
        return l;
    };
    Linhas curta = sintegraDaruma();
    // Column 70 falls inside the gross sales, which run from 58 to 73, so the line still starts
    // like a good 60M record but its amount is incomplete.
    curta[1] = curta[1].left(70);
    struct Caso {
        const char *nome;
        Linhas linhas;
        const char *trecho;
    };
    // In the sample, index 1 is the 60M line of the 5th and index 2 its 17 % line. Columns 58, 36,
    // 43 and 4 are therefore the gross sales, the 60A amount, the final COO and the day.
    const Caso casos[] = {
        {"a foreign file", {QStringLiteral("<html><body>SINTEGRA</body></html>")}, "não é um arquivo Sintegra"},
        {"no type-60 record", {sintegraDaruma().first()}, "não traz registros 60M"},
        {"a 60M line cut short", curta, "linha incompleta"},
        {"1e308 as the gross sales", trocaLinha(1, 58, QStringLiteral("00000000001e308")), "valor inválido"},
        {"letters in a 60A amount", trocaLinha(2, 36, QStringLiteral("0000000001OO")), "valor inválido"},
        {"letters in the COO", trocaLinha(1, 43, QStringLiteral("0000A2")), "COO final não é um número"},
        {"a day that does not exist", trocaLinha(1, 4, QStringLiteral("20120230")), "data inválida"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const Resultado<int> r = Pdv::importaSintegraDaruma(db(), gravaSintegra(folder(), c.linhas), dia, dia);
        ASSERT_FALSE(r.ok());
        EXPECT_TRUE(r.recusa().mensagem.contains(QString::fromUtf8(c.trecho))) << r.recusa().mensagem.toStdString();
        EXPECT_EQ(linhas60(), antes);
    }
    const Resultado<int> semArquivo = Pdv::importaSintegraDaruma(db(), folder() + QStringLiteral("/NADA.TXT"), dia, dia);
    ASSERT_FALSE(semArquivo.ok());
    EXPECT_TRUE(semArquivo.recusa().mensagem.contains(QStringLiteral("Não encontrado")));
    EXPECT_EQ(linhas60(), antes);
}

// ------------------------------------------------------------ daily SPED

class SpedDiario : public ReducaoDados {
protected:
    void SetUp() override
    {
        // The base comes first, so that the printer, the library and the company's data are in
        // place when the menu is created. The dialogs are cleared last, so that nothing shown
        // while it opened is taken for the import's answer.
        ReducaoDados::SetUp();
        menu = std::make_unique<TFrmVendralPed>();
        menu->resize(1024, 768);
        menu->show();
        // Keyboard focus needs an active window, and the events are processed so that the window
        // is really shown before a test types in it.
        QApplication::setActiveWindow(menu.get());
        QApplication::processEvents();
        dialogs->clear();
    }
    void TearDown() override
    {
        // The menu goes before the base takes away the library and the database it was opened on.
        menu.reset();
        ReducaoDados::TearDown();
    }
    // The cashier types the period and presses the button from the keyboard.
    void importa(const QDate &de, const QDate &ate)
    {
        // The dates are typed as digits alone, 05032012 for the 5th of March, and the separators
        // are left to the field. The space key on the focused button then acts as a click.
        Ui::type(menu.get(), QStringLiteral("V_DataInicial"), de.toString(QStringLiteral("ddMMyyyy")));
        Ui::type(menu.get(), QStringLiteral("V_DataFinal"), ate.toString(QStringLiteral("ddMMyyyy")));
        auto *b = Ui::find<QPushButton>(menu.get(), QStringLiteral("Btn_gera_sped_diario"));
        b->setFocus();
        Ui::key(b, Qt::Key_Space);
    }
    // The rows of all tills, not just this one, in a fixed order. Comparing two such lists
    // therefore also shows whether an import touched another till's rows.
    QStringList rowsSped()
    {
        QStringList r;
        QSqlQuery q(db());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT BLOCO, SERIE_IMPRESSORA, DATA_INICIAL, DATA_FINAL, NR_CAIXA_ECF, "
                                          "DESCRICAO, SPED_VALOR FROM SPED ORDER BY NR_CAIXA_ECF, DATA_FINAL, DESCRICAO")));
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < 7; ++i)
                c << q.value(i).toString();
            r << c.join(QLatin1Char(';'));
        }
        return r;
    }
    std::unique_ptr<TFrmVendralPed> menu;
};

// The import replaces rows by day and till. The fixture's till is number 12, so the row planted
// for till 3 on the same day must still be there after both imports.
TEST_F(SpedDiario, ThePeriodsLinesAreStoredForThisTillAndAgainReplaceThemselves)
{
    const QDate dia = vendeEReduz("73,53"); // 17 % of it: 12,50
    // Another till's rows of the same day stay.
    exec(QStringLiteral("INSERT INTO SPED (BLOCO, DATA_FINAL, NR_CAIXA_ECF, DESCRICAO) VALUES ('C405', ?, 3, 'OUTRO')"),
         {dia});
    importa(dia, dia);
    EXPECT_EQ(mensagem(), Pdv::MensagemSpedImportado);
    EXPECT_TRUE(lib->log.contains(QStringLiteral("DownloadMFD %1 %1").arg(dia.toString(QStringLiteral("dd/MM/yyyy")))));

    const QString d = QStringLiteral("DATA_FINAL = ? AND NR_CAIXA_ECF = 12");
    // The file's opening record must be stored once; a second one would mean that the period was
    // kept twice.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SPED WHERE BLOCO = '0000' AND ") + d, {dia}).toInt(), 1);
    // For the SPED rows this column does not hold a serial: the expected values are the first two
    // characters of the block, C4 for C405 and E1 for E110.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SERIE_IMPRESSORA FROM SPED WHERE BLOCO = 'C405' AND ") + d, {dia}).toString(),
              QStringLiteral("C4"));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT SPED_VALOR FROM SPED WHERE BLOCO = 'E110' AND ") + d, {dia}).toDouble(),
                     12.5);
    EXPECT_EQ(scalar(QStringLiteral("SELECT SERIE_IMPRESSORA FROM SPED WHERE BLOCO = 'E110' AND ") + d, {dia}).toString(),
              QStringLiteral("E1"));
    // Only the E110 record carries its amount as a number; every other block leaves SPED_VALOR
    // null and keeps its data in the text of the line.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SPED WHERE BLOCO <> 'E110' AND SPED_VALOR IS NOT NULL")).toInt(), 0);
    EXPECT_TRUE(scalar(QStringLiteral("SELECT DESCRICAO FROM SPED WHERE BLOCO = 'C405' AND ") + d, {dia})
                    .toString()
                    .startsWith(QStringLiteral("|C405|") + dia.toString(QStringLiteral("ddMMyyyy")) + QLatin1Char('|')));
    EXPECT_EQ(scalar(QStringLiteral("SELECT DATA_INICIAL FROM SPED WHERE BLOCO = '0000' AND ") + d, {dia}).toDate(), dia);

    // A picture of the screen is saved only when this environment variable names a folder; a
    // normal run skips it.
    if (const QString pasta = qEnvironmentVariable("VENDRAL_GRAB_DIR"); !pasta.isEmpty())
        Ui::grab(menu.get(), pasta + QStringLiteral("/menu-fiscal-sped.png"));

    const QStringList antes = rowsSped();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SPED WHERE NR_CAIXA_ECF = 3")), 1);
    importa(dia, dia);
    EXPECT_EQ(rowsSped(), antes);
}

// Each case starts from the rows of a good import of the same day, and each refused file must
// leave them as they are, whether the fault is in the period, a record or an amount.
TEST_F(SpedDiario, AnotherPeriodOrABadFileIsRefusedAndTheOldRowsAreKept)
{
    const QDate dia = vendeEReduz("73,53");
    importa(dia, dia);
    ASSERT_EQ(mensagem(), Pdv::MensagemSpedImportado);
    const QStringList antes = rowsSped();
    ASSERT_FALSE(antes.isEmpty());
    const QString periodo = dia.toString(QStringLiteral("ddMMyyyy"));
    // A valid opening record for the day under test, with the same day as start and end. The cases
    // about E110 and the short line put it first, so the period is accepted and the fault lies in
    // the line after it.
    const QString zero = QStringLiteral("|0000|008|0|%1|%1|LOJA|11222333000181|||ISENTO|3550308|||B|1|").arg(periodo);

    struct Caso {
        const char *nome;
        Linhas linhas;
        const char *trecho;
    };
    // The second amount case ends in the letter O and not a zero, which is easy to miss when
    // reading: 12,5O. As before, 1e308 is there because a plain conversion to double would take
    // it.
    const Caso casos[] = {
        {"another period",
         {QStringLiteral("|0000|008|0|01012012|31012012|LOJA|11222333000181|||ISENTO|3550308|||B|1|"),
          QStringLiteral("|E110|1,00|0,00|")},
         "A data do período do movimento informado não foi encontrado no arquivo SPED.TXT !"},
        {"the library wrote nothing (an old file is not taken)", Linhas{}, "Não encontrado Arquivo SPED.TXT"},
        {"a foreign file", {QStringLiteral("MZ\x01\x02 binario")}, "não é um registro do SPED"},
        {"1e308 in E110", {zero, QStringLiteral("|E110|1e308|0,00|")}, "valor do registro E110 inválido"},
        {"letters in E110", {zero, QStringLiteral("|E110|12,5O|0,00|")}, "valor do registro E110 inválido"},
        {"a short line", {zero, QStringLiteral("|C4")}, "não é um registro do SPED"},
        {"a 0000 with a broken period", {QStringLiteral("|0000|008|0|3202|")}, "período inválido"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The planted file has the right period and a well-formed E110 of 99,00, so it would
        // import without complaint. With the library writing nothing, the import must report the
        // file as not found and not take the old one.
        if (c.linhas.isEmpty()) { // an old SPED.TXT of the period lies in the folder
            ASSERT_TRUE(Ecf::EmuladorEcf::escreveArquivo(folder() + QStringLiteral("/MFD/SPED.TXT"),
                                                         {zero, QStringLiteral("|E110|99,00|")}));
        }
        // The empty list sets the optional as well, so that case writes nothing instead of falling
        // back on the printer's own SPED lines.
        lib->sped = c.linhas;
        dialogs->clear();
        importa(dia, dia);
        EXPECT_TRUE(mensagem().contains(QString::fromUtf8(c.trecho))) << mensagem().toStdString();
        EXPECT_EQ(rowsSped(), antes);
    }
}

// The second half leaves the municipality null and empties the name too. The message about the
// name is then expected, which fixes the order of the checks: name first, municipality second.
TEST_F(SpedDiario, TheCompanysNameAndMunicipalityAreNeeded)
{
    const QDate dia = vendeEReduz();
    exec(QStringLiteral("UPDATE EMPRESA SET CODIGO_MUNICIPIO = NULL WHERE CODEMPRESA = 1"));
    importa(dia, dia);
    EXPECT_EQ(mensagem(), Pdv::MensagemSpedSemMunicipio);
    exec(QStringLiteral("UPDATE EMPRESA SET RAZAO = '' WHERE CODEMPRESA = 1"));
    importa(dia, dia);
    EXPECT_EQ(mensagem(), Pdv::MensagemSpedSemRazao);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SPED")), 0);
}

// ------------------------------------------------------------ mirrors

class Espelhos : public ReducaoDados {
protected:
    // Every row of `colunas` of `tabela`, sorted, as text.
    static QStringList linhas(QSqlDatabase banco, const QString &tabela, const QStringList &colunas)
    {
        // Null is written as <nulo>, so that a null copied as an empty text is seen as a
        // difference. Sorting the finished lines makes the order in which the database returns
        // them irrelevant, while duplicates still count.
        QStringList r;
        QSqlQuery q(banco);
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT %1 FROM %2").arg(colunas.join(QLatin1String(", ")), tabela)));
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < colunas.size(); ++i)
                c << (q.value(i).isNull() ? QStringLiteral("<nulo>") : q.value(i).toString());
            r << c.join(QLatin1Char('|'));
        }
        r.sort();
        return r;
    }
    // R001 is the one mirror kept in the parameter database; the others are in the till's own.
    // Source and mirror are always read from the same one.
    QSqlDatabase banco(Pdv::Espelho e) { return e == Pdv::Espelho::R001 ? paramDb() : db(); }
    void confereIguais(Pdv::Espelho e)
    {
        SCOPED_TRACE(Pdv::tabelaEspelho(e).toStdString());
        const QStringList origem = linhas(banco(e), Pdv::origemEspelho(e), Pdv::colunasOrigem(banco(e), e));
        // Without this check an empty source and an empty mirror would be equal, and the
        // comparison would prove nothing. A test must therefore put at least one row in each
        // source it compares.
        EXPECT_FALSE(origem.isEmpty());
        EXPECT_EQ(linhas(banco(e), Pdv::tabelaEspelho(e), Pdv::colunasEspelho(banco(e), e)), origem);
    }
};

// Drives the comparisons alone; reconstroiEspelhos takes no list and decides by itself what it
// rebuilds.
const Pdv::Espelho TodosEspelhos[] = {Pdv::Espelho::R001, Pdv::Espelho::P002,       Pdv::Espelho::R002,
                                      Pdv::Espelho::R004, Pdv::Espelho::ITENS_R004, Pdv::Espelho::E001,
                                      Pdv::Espelho::P001};

// Every source needs a row before the rebuild, or confereIguais fails on the empty one. The
// planted APAGADO rows have no source row, so a rebuild that only added or updated would leave
// them behind.
TEST_F(Espelhos, AfterARebuildEveryMirrorRowEqualsItsSourceRowColumnForColumn)
{
    // A sale at the till fills ORCAMENTO, ITENS and ESTOQUE; a Z the 60 rows.
    ASSERT_TRUE(Pdv::importaSintegraDaruma(db(), gravaSintegra(folder(), sintegraDaruma()), QDate(2012, 3, 1),
                                           QDate(2012, 3, 31))
                    .ok());
    exec(QStringLiteral("INSERT INTO ORCAMENTO (CODORCAMENTO, DATA, VALORTOTAL, NRCUPOM, CODEMPRESA) "
                        "VALUES (901, '2026-03-10', 20.5, '000042', 1)"));
    exec(QStringLiteral("INSERT INTO ITENS (COD_ID, COD_ITE_OR, COD_ITEM, CODBARRAS, QUANT, PRECO_UNI, VALOR_TOTAL, "
                        "DESCRICAO) VALUES (1, 901, 1, '7891000000011', 1, 12.5, 12.5, 'ARROZ TIPO 1 5KG')"));
    exec(QStringLiteral("INSERT INTO ESTOQUE (EST_CODIGO, EST_CODIGO_PRO, EST_CODFILIAL, EST_QUANTIDADE) "
                        "VALUES (1, 1, 1, 7.25)"));
    // A mirror row left from an earlier rebuild, of a product deleted since.
    exec(QStringLiteral("INSERT INTO P001 (CODPRODUTO, CODBARRAS, DESCRICAO) VALUES (77, '7890000000777', 'APAGADO')"));
    exec(QStringLiteral("INSERT INTO P002 (P_CODIGO, P_DESCRICAO) VALUES ('7890000000777', 'APAGADO')"));

    // The returned list has one text for each mirror that could not be copied, so an empty list
    // means that all were rebuilt.
    EXPECT_TRUE(Pdv::reconstroiEspelhos(db(), paramDb()).isEmpty());
    for (Pdv::Espelho e : TodosEspelhos)
        confereIguais(e);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM P001 WHERE CODPRODUTO = 77")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM P002 WHERE P_CODIGO = '7890000000777'")), 0);
    // P002 takes the product's own columns under its names.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT P_VALOR_UNITARIO FROM P002 WHERE P_CODIGO = ?"), {VendaTeste::Oleo})
                         .toDouble(),
                     6.4);
    // Rebuilt again: the same rows, not twice.
    EXPECT_TRUE(Pdv::reconstroiEspelhos(db(), paramDb()).isEmpty());
    for (Pdv::Espelho e : TodosEspelhos)
        confereIguais(e);
}

// A rebuild of one mirror is all or nothing. The test makes the copy of P001 fail on one product
// and checks both entry points: the single rebuild throws, while the rebuild of all reports the
// failure and goes on.
TEST_F(Espelhos, AFailingCopyLeavesTheOldMirrorAndTheOthersAreStillRebuilt)
{
    ASSERT_NO_THROW(Pdv::reconstroiEspelho(db(), Pdv::Espelho::P001));
    const QStringList colunas = Pdv::colunasEspelho(db(), Pdv::Espelho::P001);
    const QStringList antigo = linhas(db(), QStringLiteral("P001"), colunas);
    // The three products of the fixture, copied before anything is spoiled; this is the state that
    // P001 must return to after each failure.
    ASSERT_EQ(antigo.size(), 3);

    // The mirror refuses one row of the copy, after others went in.
    exec(QStringLiteral("CREATE EXCEPTION E_ESPELHO_TESTE 'copia recusada'"));
    // The trigger sits on P001 alone, so P002, which is filled from the same products, can still
    // take the row named RECUSADO.
    exec(QStringLiteral("CREATE TRIGGER T_ESPELHO_TESTE FOR P001 BEFORE INSERT AS BEGIN "
                        "IF (NEW.DESCRICAO = 'RECUSADO') THEN EXCEPTION E_ESPELHO_TESTE; END"));
    exec(QStringLiteral("UPDATE PRODUTOS SET DESCRICAO = 'RECUSADO' WHERE CODPRODUTO = 3"));
    // The new price serves two checks: it must not appear in P001, whose copy is undone as a
    // whole, and it must appear in P002 as 99, which proves that P002 was rebuilt after the
    // change.
    exec(QStringLiteral("UPDATE PRODUTOS SET PRECOVENDA = 99 WHERE CODPRODUTO = 1"));

    EXPECT_THROW(Pdv::reconstroiEspelho(db(), Pdv::Espelho::P001), DbError);
    EXPECT_EQ(linhas(db(), QStringLiteral("P001"), colunas), antigo);

    // Here the error is not thrown but returned as text, with the mirror's name in front so that
    // the user can tell which one is out of date.
    const QStringList falhas = Pdv::reconstroiEspelhos(db(), paramDb());
    ASSERT_EQ(falhas.size(), 1);
    EXPECT_TRUE(falhas.first().startsWith(QStringLiteral("P001: ")));
    EXPECT_EQ(linhas(db(), QStringLiteral("P001"), colunas), antigo);
    confereIguais(Pdv::Espelho::P002);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT P_VALOR_UNITARIO FROM P002 WHERE P_CODIGO = ?"), {VendaTeste::Arroz})
                         .toDouble(),
                     99.0);
}

// The electronic-files screen: the cashier rebuilds the reductions' mirror
// from the keyboard and sees its rows; a refused copy is said and the
// mirror's rows stay.
TEST_F(Espelhos, TheScreenRebuildsAMirrorByKeyAndAFailureIsSaidWithTheOldRowsKept)
{
    // The whole month is imported, so both days of the sample count: two 60M and four 60A lines,
    // the six rows expected in the grid below.
    ASSERT_TRUE(Pdv::importaSintegraDaruma(db(), gravaSintegra(folder(), sintegraDaruma()), QDate(2012, 3, 1),
                                           QDate(2012, 3, 31))
                    .ok());
    TFrmArquivosEletronicos tela;
    tela.resize(1024, 768);
    tela.show();
    QApplication::setActiveWindow(&tela);
    QApplication::processEvents();
    EXPECT_EQ(tela.windowTitle(), QStringLiteral("Arquivos Eletronicos"));
    tela.PageControl1->setCurrentIndex(2);
    ASSERT_EQ(tela.PageControl1->tabText(2), QStringLiteral("Relação de Reduções Z"));
    // The source already has its rows, but the grid shows the mirror, which stays empty until the
    // button rebuilds it.
    EXPECT_EQ(tela.DBGridReducoes->model()->rowCount(), 0);

    tela.BtnAtualizaOperacoes->setFocus();
    Ui::key(tela.BtnAtualizaOperacoes, Qt::Key_Space);
    EXPECT_TRUE(dialogs->shown().empty());
    EXPECT_EQ(tela.DBGridReducoes->model()->rowCount(), 6);
    confereIguais(Pdv::Espelho::R002);
    if (const QString pasta = qEnvironmentVariable("VENDRAL_GRAB_DIR"); !pasta.isEmpty())
        Ui::grab(&tela, pasta + QStringLiteral("/arquivos-eletronicos.png"));

    // The cupom page rebuilds the items with the documents.
    exec(QStringLiteral("INSERT INTO ORCAMENTO (CODORCAMENTO, DATA, VALORTOTAL) VALUES (901, '2026-03-10', 12.5)"));
    exec(QStringLiteral("INSERT INTO ITENS (COD_ID, COD_ITE_OR, COD_ITEM, QUANT, VALOR_TOTAL) VALUES (1, 901, 1, 1, 12.5)"));
    tela.PageControl1->setCurrentIndex(3);
    tela.BtnOrcamento->setFocus();
    Ui::key(tela.BtnOrcamento, Qt::Key_Space);
    confereIguais(Pdv::Espelho::R004);
    confereIguais(Pdv::Espelho::ITENS_R004);
    // The items shown are those of the document the cashier stands on.
    QAbstractItemModel *r004 = tela.DBGridR004->model();
    // Column 0 of the grid is the document's code. The only item belongs to document 901, so
    // moving to any other row must empty the items grid.
    for (int i = 0; i < r004->rowCount(); ++i) {
        tela.DBGridR004->setCurrentIndex(r004->index(i, 0));
        EXPECT_EQ(tela.DBGridItensR004->model()->rowCount(), r004->index(i, 0).data().toInt() == 901 ? 1 : 0);
    }

    exec(QStringLiteral("CREATE EXCEPTION E_ESPELHO_TELA 'copia recusada'"));
    // The trigger refuses the 60M rows of the copy, which makes the rebuild fail from inside the
    // database.
    exec(QStringLiteral("CREATE TRIGGER T_ESPELHO_TELA FOR R002 BEFORE INSERT AS BEGIN "
                        "IF (NEW.S60_REGISTRO = '60M') THEN EXCEPTION E_ESPELHO_TELA; END"));
    // With the 60A rows gone the source has two rows left and the mirror still has six. Finding
    // six afterwards, in the grid and in the table, can only mean that the old copy was kept.
    exec(QStringLiteral("DELETE FROM TCONTASP WHERE S60_REGISTRO = '60A'"));
    tela.PageControl1->setCurrentIndex(2);
    tela.BtnAtualizaOperacoes->setFocus();
    Ui::key(tela.BtnAtualizaOperacoes, Qt::Key_Space);
    ASSERT_FALSE(dialogs->shown().empty());
    EXPECT_TRUE(dialogs->shown().back().text.startsWith(
        QStringLiteral("A tabela R002 não foi atualizada; ela continua como estava.")));
    EXPECT_EQ(tela.DBGridReducoes->model()->rowCount(), 6);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM R002")), 6);
}

// ------------------------------------------------------------ after a Z

// The chain's steps in order, each with the text the till shows while it
// runs (the status line, the wait banner), the texts cleared at the end.
TEST_F(ReducaoDados, AZOnThePrinterRunsTheChainWithTheReductionsDay)
{
    // The chain's optional steps are replaced by lambdas that write to the library's own log.
    // Steps, texts and printer calls then share one list, and their relative order can be checked.
    Pdv::passosAposZ().movimentoPorEcf = [&](QDate de, QDate ate) {
        lib->log << QStringLiteral("Movimento por ECF %1 %2").arg(de.toString(QStringLiteral("dd/MM/yyyy")),
                                                                  ate.toString(QStringLiteral("dd/MM/yyyy")));
    };
    // The status with the Sintegra rows stored by then.
    Pdv::passosAposZ().status = [&](const QString &t) {
        // The row count beside the text shows when the Sintegra rows become visible: a status that
        // reads "/ 0" was shown before anything was stored.
        lib->log << QStringLiteral("[status] %1 / %2").arg(t).arg(conta(QStringLiteral("SELECT COUNT(*) FROM TCONTASP")));
    };
    Pdv::passosAposZ().aguarde = [&](const QString &t) { lib->log << QStringLiteral("[banner] ") + t; };
    // The sale and the Z use library calls that are not logged, so the log is still empty when the
    // chain starts.
    const QDate dia = vendeEReduz("73,53");
    const QString d = dia.toString(QStringLiteral("dd/MM/yyyy"));
    const Resultado<> r = Pdv::aposReducaoZ(db(), lib.get(), Pdv::ImpressoraBematech, dia);
    ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString();
    const QString linhas = QString::number(conta(QStringLiteral("SELECT COUNT(*) FROM TCONTASP")));
    EXPECT_GE(linhas.toInt(), 2); // the 60M and at least its rate's 60A
    // Both reports are read first, then the 60M and 60A rows are prepared with the count still at
    // 0, and they appear together by the time the status is cleared. The movement per ECF and the
    // SPED follow, each for the one day of the Z, and the final two entries clear the status and
    // the banner.
    EXPECT_EQ(lib->log, (QStringList{QStringLiteral("[status] Gerando Sintegra Tipo 60 / 0"),
                                     QStringLiteral("RelatorioTipo60Mestre"), QStringLiteral("RelatorioTipo60Analitico"),
                                     QStringLiteral("[status] Gerando Sintegra Tipo 60 M / 0"),
                                     QStringLiteral("DadosUltimaReducaoMFD"),
                                     QStringLiteral("[status] Gerando Sintegra Tipo 60 A / 0"),
                                     QStringLiteral("[status]  / ") + linhas,
                                     QStringLiteral("[banner] AGUARDE: Gerando Arquivo TIPO [R] !!!"),
                                     QStringLiteral("Movimento por ECF %1 %1").arg(d),
                                     QStringLiteral("[banner] AGUARDE: Gerando SPED !!!"),
                                     QStringLiteral("DownloadMFD %1 %1").arg(d),
                                     QStringLiteral("GeraRegistrosSpedCompleto %1 %1").arg(d),
                                     QStringLiteral("[status]  / ") + linhas, QStringLiteral("[banner] ")}));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM TCONTASP WHERE S60_REGISTRO = '60M'")), 1);
    EXPECT_GT(scalar(QStringLiteral("SELECT COUNT(*) FROM SPED WHERE DATA_FINAL = ? AND NR_CAIXA_ECF = 12"), {dia}).toInt(),
              0);
    EXPECT_EQ(mensagem(), Pdv::MensagemSpedImportado);
}

// The 60M report is good and only the 60A is missing, yet no 60M row may remain, since the two are
// stored together or not at all. The refusal also ends the chain before the SPED step, which the
// absent DownloadMFD call confirms.
TEST_F(ReducaoDados, AReportThePrinterDidNotWriteStopsTheChainWithNothingWritten)
{
    const QDate dia = vendeEReduz();
    lib->relAnalitico = Linhas{};
    const Resultado<> r = Pdv::aposReducaoZ(db(), lib.get(), Pdv::ImpressoraBematech, dia);
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.recusa().mensagem.contains(QStringLiteral("60A")));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM TCONTASP")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM SPED")), 0);
    EXPECT_FALSE(lib->log.contains(QStringLiteral("DownloadMFD %1 %1").arg(dia.toString(QStringLiteral("dd/MM/yyyy")))));
}

} // namespace
