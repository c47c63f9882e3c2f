// tefsim: a stand-in card-payment manager, for training at a till without a
// real one. It reads the eight manager folders of "Confp.ini" section TEF
// (the program folder's, or the one given), makes any that are missing and
// answers the till's requests there until it is stopped (Ctrl+C).
//
//   tefsim [--confp ARQUIVO] [--cenario aprova|recusa|silencio|so-status|sem-mensagem]
//          [--log ARQUIVO] [--uma-vez]
//
// Every request taken (confirmations and cancellations included) is written
// to the log, one line each. --uma-vez answers what is waiting and ends.
#include "core/Config.h"
#include "core/IniFile.h"
#include "tefsim/SimuladorTef.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <cstdio>

namespace {

int uso()
{
    std::fputs("uso: tefsim [--confp ARQUIVO] [--cenario aprova|recusa|silencio|so-status|sem-mensagem]\n"
               "              [--log ARQUIVO] [--uma-vez]\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString confp = Config::confpPath();
    QString log = QStringLiteral("tefsim.log");
    TefSim::Cenario cenario = TefSim::Cenario::Aprova;
    bool umaVez = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--uma-vez"))
            umaVez = true;
        else if (i + 1 < args.size() && a == QLatin1String("--confp"))
            confp = args.at(++i);
        else if (i + 1 < args.size() && a == QLatin1String("--log"))
            log = args.at(++i);
        else if (i + 1 < args.size() && a == QLatin1String("--cenario")) {
            if (!TefSim::cenarioDoNome(args.at(++i), &cenario))
                return uso();
        } else
            return uso();
    }
    // Windows folders are mapped under the base folders of the program
    // folder that holds "Confp.ini", as the till maps them.
    Config::setProgramFolder(QFileInfo(confp).absolutePath());
    IniFile ini(confp);
    QStringList pastas;
    for (const QString &chave : Config::tefKeys())
        pastas << ini.value(QStringLiteral("TEF"), chave, Config::DefaultTefFolder);
    // A manager whose two folders are one is refused (it would answer its
    // own answers); the others are served. None left: nothing to run.
    QList<TefSim::Gerenciador> gerenciadores;
    for (const TefSim::Gerenciador &g : TefSim::gerenciadoresDe(pastas)) {
        const QString recusa = TefSim::recusaPastasIguais(g);
        if (recusa.isEmpty())
            gerenciadores << g;
        else
            std::fprintf(stderr, "tefsim: %s\n", recusa.toLocal8Bit().constData());
    }
    if (gerenciadores.isEmpty()) {
        std::fputs("tefsim: nenhum gerenciador com pastas de requisição e de resposta diferentes em \"Confp.ini\".\n",
                   stderr);
        return 1;
    }
    for (const TefSim::Gerenciador &g : gerenciadores) {
        if (!QDir().mkpath(g.req) || !QDir().mkpath(g.resp)) {
            std::fprintf(stderr, "tefsim: não foi possível criar as pastas de %s\n", qPrintable(g.nome));
            return 1;
        }
        std::printf("%-10s pedidos em %s, respostas em %s\n", qPrintable(g.nome), qPrintable(g.req), qPrintable(g.resp));
    }
    std::fflush(stdout);
    TefSim::Simulador sim(gerenciadores, log);
    sim.cenario = cenario;
    for (;;) {
        sim.processa();
        if (umaVez)
            return 0;
        QThread::msleep(250);
    }
}
