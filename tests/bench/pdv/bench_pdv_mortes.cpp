// The random-kill series of the till: for every vendor and every flow
// (coupon opening with its first item, items, close, recording, pre-sale
// import, card close on the vendors that take cards, two items and F4 on
// the vendors that cancel a coupon), a till running the
// flow over and over is killed (kill -9) at a random moment, started again
// and its printer's memory compared with the database (pos/MortePdv.h).
// Prints the violations found (none expected) per vendor and flow.
//
//   build/tests/bench/bench_pdv_mortes [kills per flow, default 40] [vendor numbers...]
#include "pos/MortePdv.h"
#include "support/TestDb.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <random>

namespace {

using MortePdv::Fluxo;

const Fluxo Fluxos[] = {Fluxo::Abertura,   Fluxo::Item,   Fluxo::Fechamento,   Fluxo::Gravacao,
                        Fluxo::Importacao, Fluxo::Cartao, Fluxo::Cancelamento, Fluxo::CancelamentoPreVenda};

// The child: started with the till's folder, vendor and flow.
int filho(const QStringList &args)
{
    return MortePdv::filho(args.value(2), args.value(3).toInt(), static_cast<Fluxo>(args.value(4).toInt()),
                           MortePdv::Etapa::Nenhuma);
}

struct Serie {
    int mortes = 0;
    int violacoes = 0;
    int semPronto = 0;
};

Serie serie(int tipo, Fluxo fluxo, int mortes, std::mt19937 &sorteio)
{
    Serie r;
    auto dir = std::make_unique<QTemporaryDir>();
    const QString pasta = dir->path();
    TestDb::installTemplates(pasta);
    Config::setProgramFolder(pasta);
    QString erro;
    if (!DM->conectaParametro(&erro) || !DM->conectaPrincipal(Config::databaseName(), &erro) ||
        !MortePdv::prepara(pasta, tipo, &erro)) {
        std::printf("%s %s: %s\n", MortePdv::nomeVendor(tipo), MortePdv::nomeFluxo(fluxo), qPrintable(erro));
        r.violacoes = -1;
        return r;
    }
    // The recording's flow is killed a moment after the printer closed the
    // coupon (the child says "fechou"), the others anywhere in their sales.
    const int ate = fluxo == Fluxo::Gravacao ? 40 : fluxo == Fluxo::Abertura ? 250 : 600;
    std::uniform_int_distribution<int> atraso(0, ate);
    for (int k = 0; k < mortes; ++k) {
        Pdv::impressoraCaixa().fecha();
        DM->desconectaPrincipal();
        DM->IBDatabaseParametro().close();
        QProcess p;
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--filho"), pasta, QString::number(tipo), QString::number(int(fluxo))});
        p.waitForStarted(30000);
        QByteArray saida;
        while (!saida.contains("pronto") && p.state() == QProcess::Running) {
            p.waitForReadyRead(1000);
            saida += p.readAllStandardOutput();
        }
        if (fluxo == Fluxo::Gravacao)
            while (!saida.contains("fechou") && p.state() == QProcess::Running) {
                p.waitForReadyRead(1000);
                saida += p.readAllStandardOutput();
            }
        if (saida.contains("pronto")) {
            QThread::msleep(atraso(sorteio));
            ::kill(pid_t(p.processId()), SIGKILL);
            ++r.mortes;
        } else {
            ++r.semPronto;
            std::printf("  the child did not start: %s\n", p.readAllStandardError().constData());
        }
        p.waitForFinished(30000);
        if (p.exitStatus() != QProcess::CrashExit && saida.contains("pronto"))
            std::printf("  the child ended before the kill: %s\n", p.readAllStandardError().constData());
        if (!DM->conectaParametro(&erro) || !DM->conectaPrincipal(Config::databaseName(), &erro) ||
            !MortePdv::abreImpressora(pasta, tipo, &erro)) {
            std::printf("  restart: %s\n", qPrintable(erro));
            ++r.violacoes;
            continue;
        }
        auto respostas = std::make_shared<MortePdv::Respostas>();
        Dialogs::setProvider(respostas);
        const QStringList v = MortePdv::reinicia(pasta, tipo, fluxo, *respostas);
        for (const QString &t : v)
            std::printf("  kill %d: %s\n", k + 1, qPrintable(t));
        r.violacoes += int(v.size());
    }
    Pdv::impressoraCaixa().fecha();
    DM->desconectaPrincipal();
    DM->IBDatabaseParametro().close();
    TestDb::guardaAteOFim(std::move(dir));
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--filho"))
        return filho(args);
    const int mortes = args.size() > 1 ? std::max(1, args.value(1).toInt()) : 40;
    QList<int> tipos;
    for (int i = 2; i < args.size(); ++i)
        tipos << args.at(i).toInt();
    if (tipos.isEmpty())
        tipos = {Pdv::ImpressoraDataregis, Pdv::ImpressoraBematech, Pdv::ImpressoraDaruma, Pdv::ImpressoraSweda,
                 Pdv::ImpressoraElgin};
    std::printf("bench_pdv_mortes: %d random kills (kill -9) per flow per printer, a fresh till database with 2 "
                "products each series, printer pauses 0; cores: %d\n",
                mortes, QThread::idealThreadCount());
    Dialogs::setProvider(std::make_shared<MortePdv::Respostas>());
    Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    Clock::setPauseFactor(0);
    Ecf::Relogio::usaCorrido([] { return qint64(0); });
    sessao().EditCoEmpresa = QStringLiteral("1");
    sessao().EditCodUSU = QStringLiteral("1");
    DM = new TDM;
    std::mt19937 sorteio(1);
    int total = 0;
    for (int tipo : tipos)
        for (Fluxo f : Fluxos) {
            if (f == Fluxo::Cartao && !MortePdv::aceitaCartao(tipo))
                continue;
            // The Dataregis driver has no coupon cancel.
            if (MortePdv::cancela(f) && tipo == Pdv::ImpressoraDataregis)
                continue;
            const Serie s = serie(tipo, f, mortes, sorteio);
            std::printf("%-10s %-11s kills %3d  violations %d%s\n", MortePdv::nomeVendor(tipo), MortePdv::nomeFluxo(f),
                        s.mortes, s.violacoes,
                        s.semPronto ? qPrintable(QStringLiteral("  (%1 children did not start)").arg(s.semPronto)) : "");
            total += s.violacoes < 0 ? 1 : s.violacoes;
        }
    std::printf("total violations: %d\n", total);
    return total == 0 ? 0 : 1;
}
