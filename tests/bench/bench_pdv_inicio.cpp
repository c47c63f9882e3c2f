// Benchmark of the till's start-up (not a test): from the main window's
// creation to the login window ready for the user name (the window shown,
// the emulated Bematech printer taken and prepared with its real pauses,
// "Confp.ini" read, the shop database connected, users and companies
// loaded); then the same for the real program, from its start to the login
// holding the shop database open.
//
//   bench_pdv_inicio [rounds]   (default 10)
#include "core/Clock.h"
#include "core/Config.h"
#include "core/DataModule.h"
#include "fiscal/logic/EmuladorEcf.h"
#include "pos/logic/ImpressoraCaixa.h"
#include "pos/screens/TFrmLoginPdv.h"
#include "vendral1/TFrmPrincipal.h"
#include "Bancada.h"
#include "GeradorDados.h"
#include "support/Programa.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cstdio>

namespace {

bool temAberto(qint64 pid, const QString &arquivo)
{
    const QString alvo = QFileInfo(arquivo).canonicalFilePath();
    QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &fd : fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System))
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() == alvo)
            return true;
    return false;
}

void imprime(const char *oque, const std::vector<double> &v)
{
    std::printf("%-44s mediana %8.1f ms   máximo %8.1f ms   (%zu vezes)\n", oque, Bancada::mediana(v),
                Bancada::maximo(v), v.size());
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rodadas = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10;
    Bancada::cabecalho(QStringLiteral("bench_pdv_inicio"), QStringLiteral("banco novo do esquema"),
                       QStringLiteral("impressora Bematech emulada, %1 rodadas").arg(rodadas));
    QTemporaryDir pasta;
    auto dialogos = Bancada::abreLoja(pasta.path());
    if (!dialogos)
        return 0;
    // The printer's pauses are part of the start-up.
    Clock::setPauseFactor(1);
    QString erro;
    if (!DM->gravaParametros({{QStringLiteral("TIPOIMPRES"), 2}}, &erro)) {
        std::printf("parameters: %s\n", qPrintable(erro));
        return 1;
    }
    // The till's printer, as ecfctl makes it.
    if (!Ecf::EmuladorEcf(Pdv::pastaImpressoraFiscal()).cria(Ecf::Fabricante::Bematech, QString(), &erro)) {
        std::printf("printer: %s\n", qPrintable(erro));
        return 1;
    }

    std::vector<double> tempos;
    for (int i = 0; i < rodadas; ++i) {
        DM->desconectaPrincipal();
        QElapsedTimer t;
        t.start();
        auto principal = std::make_unique<Pdv::TFrmPrincipal>();
        principal->show();
        QApplication::processEvents();
        auto login = std::make_unique<TFrmLoginPdv>(principal.get(), principal.get());
        login->show();
        QApplication::processEvents();
        tempos.push_back(Bancada::ms(t));
        if (!DM->principalConectado()) {
            std::printf("the login did not connect\n");
            return 1;
        }
        login.reset();
        principal.reset();
        Pdv::impressoraCaixa().fecha();
    }
    imprime("janela principal até o login (no processo)", tempos);

    // The real program: its own embedded engine needs the files free.
    const QString banco = Config::resolveDatabasePath(Config::databaseName());
    DM->desconectaPrincipal();
    DM->IBDatabaseParametro().close();
    std::vector<double> programa;
    for (int i = 0; i < std::min(rodadas, 5); ++i) {
        QProcess vendral;
        vendral.setProcessEnvironment(ambienteDoPrograma(QStringLiteral("offscreen")));
        QElapsedTimer t;
        t.start();
        vendral.start(QStringLiteral(VENDRAL1_BINARY), {QStringLiteral("--pasta"), pasta.path()});
        if (!vendral.waitForStarted(10000)) {
            std::printf("VENDRAL1 did not start\n");
            return 1;
        }
        while (!temAberto(vendral.processId(), banco) && t.elapsed() < 30000)
            QThread::usleep(500);
        programa.push_back(Bancada::ms(t));
        ::kill(pid_t(vendral.processId()), SIGTERM);
        if (!vendral.waitForFinished(10000))
            vendral.kill();
        vendral.waitForFinished(5000);
    }
    imprime("VENDRAL1 do início até o login conectado", programa);
    return 0;
}
