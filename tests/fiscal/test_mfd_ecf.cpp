// The emulated printer's detail memory: its documents read back from the
// roll, kept across restarts, and the mirror, Ato COTEPE file and library
// downloads built from them for an interval of dates or COOs.
#include "EcfTeste.h"

#include "fiscal/logic/DarumaApi.h"
#include "fiscal/logic/MfdEcf.h"

#include <QDir>
#include <QFile>

using namespace Ecf;

namespace {

// Checks what can be rebuilt from the printer's roll. `movimento` makes five documents in a fixed
// order on an empty printer, and the tests then split the roll into documents, select some by date
// or COO, and compare the mirror and the record file built from them. The expected COOs and record
// counts all rest on that order, so a document added or moved there changes the numbers in each
// test. The last test goes through the Daruma library instead and reads the files it writes.
class MemoriaFitaDetalhe : public EcfTeste::Base {
protected:
    // COO 1 a coupon, 2 its cancellation, 3 an X reading, 4 a management
    // report, 5 a Z reduction.
    void movimento(EmuladorEcf &e)
    {
        ASSERT_EQ(e.abreCupom(QString()), Falha::Nenhuma);
        ASSERT_EQ(e.vendeItem(QStringLiteral("7891000100103"), QStringLiteral("ARROZ TIPO 1 5KG"), QStringLiteral("01"),
                              QStringLiteral("1,000"), QStringLiteral("10,000"), QStringLiteral("UN")),
                  Falha::Nenhuma);
        ASSERT_EQ(e.totaliza(true, Dinheiro()), Falha::Nenhuma);
        // Pays exactly the one item's price, so no change is due and the coupon can be closed.
        ASSERT_EQ(e.efetuaPagamento(QStringLiteral("Dinheiro"), *EmuladorEcf::valor(QStringLiteral("10,00"))),
                  Falha::Nenhuma);
        ASSERT_EQ(e.terminaFechamento(QStringLiteral("Volte sempre")), Falha::Nenhuma);
        // The coupon is already closed, so its cancellation is a document of its own and takes COO
        // 2.
        ASSERT_EQ(e.cancelaCupom(), Falha::Nenhuma);
        ASSERT_EQ(e.leituraX(), Falha::Nenhuma);
        // The line and the closing that follows form one document, COO 4.
        ASSERT_EQ(e.linhaRelatorio(QStringLiteral("LINHA DO RELATORIO")), Falha::Nenhuma);
        ASSERT_EQ(e.fechaRelatorio(), Falha::Nenhuma);
        ASSERT_EQ(e.reducaoZ(), Falha::Nenhuma);
    }
};

} // namespace

TEST_F(MemoriaFitaDetalhe, EveryDocumentIsKeptWithItsCooDateAndLinesAcrossRestarts)
{
    movimento(abre(Fabricante::Daruma));
    // Closing the printer and opening it again on the same folder makes the roll come from what
    // was stored, not from the first object's memory.
    ecf->fecha();
    EmuladorEcf &e = abre(Fabricante::Daruma);
    const QVector<DocumentoMfd> docs = documentosMfd(e.bobina());
    ASSERT_EQ(docs.size(), 5);
    const QStringList titulos{QStringLiteral("CUPOM FISCAL"), QStringLiteral("CANCELAMENTO"), QStringLiteral("LEITURA X"),
                              QStringLiteral("RELATÓRIO GERENCIAL"), QStringLiteral("REDUÇÃO Z")};
    for (int i = 0; i < docs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(docs[i].coo, i + 1);
        EXPECT_EQ(docs[i].data, e.hoje());
        EXPECT_EQ(docs[i].titulo, titulos[i]);
        EXPECT_TRUE(docs[i].linhas.first().startsWith(QLatin1Char('-')));
    }
    EXPECT_TRUE(docs[0].linhas.join('\n').contains(QStringLiteral("ARROZ TIPO 1 5KG")));
    EXPECT_TRUE(docs[3].linhas.join('\n').contains(QStringLiteral("LINHA DO RELATORIO")));
    // Together they are the whole roll.
    QStringList todas;
    for (const DocumentoMfd &d : docs)
        todas << d.linhas;
    // No line is lost, repeated or left between two documents, and their order is that of the
    // roll.
    EXPECT_EQ(todas, e.bobina());
}

TEST_F(MemoriaFitaDetalhe, TheMirrorAndTheAtoCotepeFileHoldTheInterval)
{
    EmuladorEcf &e = abre(Fabricante::Daruma);
    movimento(e);
    struct Caso {
        const char *nome;
        IntervaloMfd intervalo;
        int documentos;
        int e12, e14, e16;
    };
    // With `porCoo` set the interval goes by COO; otherwise by the dates `de` and `ate`. Both ends
    // are included, so 2 to 3 holds two documents.
    IntervaloMfd porCoo;
    porCoo.porCoo = true;
    porCoo.cooDe = 2;
    porCoo.cooAte = 3;
    IntervaloMfd dia;
    dia.de = dia.ate = e.hoje();
    IntervaloMfd ontem;
    ontem.de = ontem.ate = e.hoje().addDays(-1);
    IntervaloMfd zSo;
    zSo.porCoo = true;
    zSo.cooDe = zSo.cooAte = 5;
    // The coupon gives an E14 and each other document an E16, and a Z adds an E12 besides. The
    // whole day thus has five documents but 1, 1 and 4 records, while the Z alone gives an E12 and
    // an E16.
    const std::vector<Caso> casos{
        {"COO 2 to 3", porCoo, 2, 0, 0, 2},
        {"the day", dia, 5, 1, 1, 4},
        {"a day without documents", ontem, 0, 0, 0, 0},
        {"the Z alone", zSo, 1, 1, 0, 1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QStringList espelho = espelhoMfd(e.estado(), e.bobina(), c.intervalo);
        // The heading, the closing count and the first two records are expected for an empty
        // interval too.
        EXPECT_EQ(espelho.first(), QStringLiteral("ESPELHO DA MEMÓRIA DE FITA-DETALHE"));
        EXPECT_EQ(espelho.last(), QStringLiteral("DOCUMENTOS NO INTERVALO: %1").arg(c.documentos));
        const QStringList ato = atoCotepeMfd(e.estado(), e.bobina(), c.intervalo);
        EXPECT_TRUE(ato.value(0).startsWith(QStringLiteral("E01")));
        EXPECT_TRUE(ato.value(1).startsWith(QStringLiteral("E02")));
        EXPECT_EQ(ato.filter(QRegularExpression(QStringLiteral("^E12"))).size(), c.e12);
        EXPECT_EQ(ato.filter(QRegularExpression(QStringLiteral("^E14"))).size(), c.e14);
        EXPECT_EQ(ato.filter(QRegularExpression(QStringLiteral("^E16"))).size(), c.e16);
    }
    // The Z's record: serial, CRZ 1, COO 5, CRO 1, the day, gross sales.
    const QStringList ato = atoCotepeMfd(e.estado(), e.bobina(), dia);
    const QString e12 = ato.filter(QRegularExpression(QStringLiteral("^E12"))).value(0);
    // Position 23 is where the CRZ starts. Three numbers of six digits follow, then the date and
    // 14 digits of cents: 1000 is the 10,00 sold, still counted in gross sales although the coupon
    // was cancelled.
    EXPECT_EQ(e12.mid(23), QStringLiteral("000001000005000001") + e.hoje().toString(QStringLiteral("yyyyMMdd"))
                               + QStringLiteral("00000000001000"));
}

TEST_F(MemoriaFitaDetalhe, TheDarumaLibraryWritesItsFilesUnderTheMappedFolder)
{
    EmuladorEcf &e = abre(Fabricante::Daruma);
    movimento(e);
    DarumaEmulada api(e);
    const QString data = e.hoje().toString(QStringLiteral("dd/MM/yy"));
    const QByteArray d = data.toLatin1();
    EXPECT_EQ(api.Daruma_FIMFD_DownloadDaMFD(d.constData(), d.constData()), 1);
    // The same call takes COOs of six digits in place of dates. It runs second, so the file read
    // below must end with one document, not the day's five.
    EXPECT_EQ(api.Daruma_FIMFD_DownloadDaMFD("000002", "000002"), 1);
    const QString espelho = Config::localPath(QStringLiteral("C:\\ARQUIVOSRetorno.TXT"));
    ASSERT_TRUE(QFile::exists(espelho));
    EXPECT_FALSE(espelho.contains(QStringLiteral("C:")));
    QFile f(espelho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().endsWith("DOCUMENTOS NO INTERVALO: 1\r\n"));
    // COO 3 alone, the X reading, is answered with -2, while 1 to 3, which takes in the coupon,
    // succeeds.
    EXPECT_EQ(api.Daruma_FIMFD_GerarAtoCotepePafCOO("000003", "000003"), -2);
    EXPECT_EQ(api.Daruma_FIMFD_GerarAtoCotepePafCOO("000001", "000003"), 1);
    // This call takes the date as eight digits without slashes, unlike the download above.
    const QString dataLonga = e.hoje().toString(QStringLiteral("ddMMyyyy"));
    EXPECT_EQ(api.Daruma_FIMFD_GerarAtoCotepePafData(dataLonga.toLatin1().constData(), dataLonga.toLatin1().constData()), 1);
    EXPECT_TRUE(QFile::exists(Config::localPath(QStringLiteral("C:\\ATOCOTEPE_DARUMA.TXT"))));
}
