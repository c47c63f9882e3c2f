// ecfctl, run as the trainer runs it beside a till: it creates a printer,
// sets faults the running printer obeys, and prints counters and journal.
#include "EcfTeste.h"

#include "fiscal/logic/BematechApi.h"

#include <QFileInfo>
#include <QProcess>

using namespace Ecf;

namespace {

class EcfCtl : public EcfTeste::Base {
protected:
    struct Saida {
        int codigo;
        QString texto;
        QString erro;
    };
    Saida roda(const QStringList &args)
    {
        QProcess p;
        p.start(QStringLiteral(ECFCTL_BINARY), QStringList{pasta.filePath(QStringLiteral("caixa"))} + args);
        EXPECT_TRUE(p.waitForFinished(30000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
};

} // namespace

TEST_F(EcfCtl, SetsFaultsThatTheRunningPrinterObeysAndPrintsItsState)
{
    ASSERT_EQ(roda({"cria", "daruma", "DR123"}).codigo, 0);
    EXPECT_EQ(roda({"cria", "bematech"}).erro.trimmed(), QStringLiteral("ecfctl: a pasta já tem uma impressora daruma"));

    EmuladorEcf &e = abre(Fabricante::Bematech);
    EXPECT_EQ(e.fabricante(), Fabricante::Daruma);
    EXPECT_EQ(e.estado().id.serie, QStringLiteral("DR123"));
    ASSERT_EQ(e.abreCupom(QString()), Falha::Nenhuma);
    ASSERT_EQ(e.vendeItem("1", "ARROZ", "01", "1", "3,50", "UN"), Falha::Nenhuma);

    ASSERT_EQ(roda({"falha", "sem-papel", "on"}).codigo, 0);
    EXPECT_EQ(e.vendeItem("2", "FEIJAO", "01", "1", "1,00", "UN"), Falha::SemPapel);
    ASSERT_EQ(roda({"falha", "sem-papel", "off"}).codigo, 0);
    ASSERT_EQ(roda({"falha", "proximo", "Bematech_FI_NumeroCupom", "-6"}).codigo, 0);
    BematechEmulada b(e);
    char coo[7];
    EXPECT_EQ(b.Bematech_FI_NumeroCupom(coo), -6);
    EXPECT_EQ(b.Bematech_FI_NumeroCupom(coo), 1);
    ASSERT_EQ(roda({"falha", "ocupada", "2"}).codigo, 0);
    ASSERT_EQ(roda({"falha", "relogio", "-3600"}).codigo, 0);

    const Saida estado = roda({"estado"});
    EXPECT_EQ(estado.codigo, 0) << estado.erro.toStdString();
    for (const char *esperado : {"fabricante: daruma DARUMA FS700 MACH 2", "COO: 1  CCF: 1  GNF: 0  CRZ: 0  CRO: 1",
                                 "grande total: 3,50", "documento aberto: cupom 1 com 1 itens, subtotal 3,50",
                                 "falhas: ocupada 2, relogio -3600"})
        EXPECT_TRUE(estado.texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << estado.texto.toStdString();
    // The printer rereads its faults at its next command.
    char data[7], hora[7];
    EXPECT_EQ(b.Bematech_FI_DataHoraImpressora(data, hora), 0) << "busy";
    EXPECT_EQ(b.Bematech_FI_DataHoraImpressora(data, hora), 0) << "busy";
    ASSERT_EQ(b.Bematech_FI_DataHoraImpressora(data, hora), 1);
    EXPECT_STREQ(hora, "090000");

    const Saida bobina = roda({"bobina", "1"});
    EXPECT_EQ(bobina.texto.count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(bobina.texto.contains(QStringLiteral("3,50")));

    ASSERT_EQ(roda({"falha", "limpa"}).codigo, 0);
    EXPECT_EQ(e.falhas(), Falhas());
    EXPECT_EQ(roda({"falha", "ocupada", "muitas"}).codigo, 2);
    EXPECT_EQ(roda({"voa"}).codigo, 2);
    EXPECT_EQ(e.falhas(), Falhas());
}

// A mistyped folder is refused, never made: only "cria" makes a printer.
// The printer's own clock is set and shown, at once when no program holds
// the printer, else at its next command.
TEST_F(EcfCtl, RefusesAFolderWithoutAPrinterAndSetsAndShowsThePrintersClock)
{
    const QString caixa = pasta.filePath(QStringLiteral("caixa"));
    for (const QStringList &args : {QStringList{"estado"}, QStringList{"bobina"}, QStringList{"falha", "nak", "on"},
                                    QStringList{"falha", "limpa"}, QStringList{"relogio"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const Saida s = roda(args);
        EXPECT_EQ(s.codigo, 1);
        EXPECT_TRUE(s.erro.contains(QStringLiteral("não há impressora fiscal na pasta %1").arg(caixa))) << s.erro.toStdString();
        EXPECT_FALSE(QFileInfo::exists(caixa)) << "the folder was made";
    }
    ASSERT_EQ(roda({"cria", "sweda"}).codigo, 0);

    const Saida acerto = roda({"relogio", "01/02/2027", "08:30:00"});
    ASSERT_EQ(acerto.codigo, 0) << acerto.erro.toStdString();
    EXPECT_TRUE(acerto.texto.startsWith(QStringLiteral("01/02/2027 08:3"))) << acerto.texto.toStdString();
    EXPECT_TRUE(roda({"relogio"}).texto.startsWith(QStringLiteral("01/02/2027 08:3")));
    EXPECT_TRUE(roda({"estado"}).texto.contains(QStringLiteral("relogio: 01/02/2027 08:3")));
    EXPECT_EQ(roda({"relogio", "31/02/2027", "10:00:00"}).codigo, 2);
    EXPECT_EQ(roda({"relogio", "amanha"}).codigo, 2);

    // While a till holds the printer: at its next command.
    EmuladorEcf &e = abre(Fabricante::Bematech);
    EXPECT_EQ(e.fabricante(), Fabricante::Sweda);
    EXPECT_EQ(e.agora().date(), QDate(2027, 2, 1));
    const Saida depois = roda({"relogio", "05/02/2027", "12:00:00"});
    EXPECT_EQ(depois.codigo, 0);
    EXPECT_TRUE(depois.texto.contains(QStringLiteral("próximo comando"))) << depois.texto.toStdString();
    EXPECT_EQ(e.agora().date(), QDate(2027, 2, 1));
    ASSERT_EQ(e.consulta(), Falha::Nenhuma);
    EXPECT_EQ(e.agora(), QDateTime(QDate(2027, 2, 5), QTime(12, 0)));
    // Setting the computer's clock does not move it.
    Clock::setFixed(QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    EXPECT_EQ(e.agora(), QDateTime(QDate(2027, 2, 5), QTime(12, 0)));
}

// A printer of an older model than the vendor's usual one answers with that
// model (the fiscal menu's configuration tells the older Bematech models by it).
TEST_F(EcfCtl, MakesAPrinterOfTheModelNamed)
{
    ASSERT_EQ(roda({"cria", "bematech", "BE0910MP20FI001", "MP20FI"}).codigo, 0);
    EmuladorEcf &e = abre(Fabricante::Bematech);
    EXPECT_EQ(e.estado().id.modelo, QStringLiteral("MP20FI"));
    BematechEmulada b(e);
    char modelo[11] = {};
    ASSERT_EQ(b.Bematech_FI_ModeloImpressora(modelo), 1);
    EXPECT_EQ(QString::fromLatin1(modelo).trimmed(), QStringLiteral("MP20FI"));
    char serie[16] = {};
    ASSERT_EQ(b.Bematech_FI_NumeroSerie(serie), 1);
    EXPECT_EQ(QString::fromLatin1(serie), QStringLiteral("BE0910MP20FI001"));
}
