// The till's closing with its Z reduction killed (kill -9) at random points,
// again and again, on each vendor's emulated printer (not a test: a long
// series). Every day the till is opened, then a child process closes it
// (the withdrawal, the Z, the closing row, the post-Z steps: type-60 rows
// and SPED rows on Bematech, the movement file on every vendor) and is
// killed after a random delay within the length of an uninterrupted closing.
// The restart then runs what the till runs at its start and at the cash
// button (the post-Z steps left unfinished completed, the closing row of a
// Z it did not record) and, when the printer has no Z of the day yet, the
// cashier closes again. After each restart the printer and the books must
// agree; each disagreement is a violation and is printed.
//
//   bench_pdv_mortes_z [kills per vendor]   (default 40)
#include "Bancada.h"
#include "core/Clock.h"
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "fiscal/logic/EmuladorEcf.h"
#include "fiscal/logic/Portas.h"
#include "fiscal/logic/RelogioEcf.h"
#include "fiscal/logic/SwedaSerialApi.h"
#include "pos/day/logic/AposReducaoZ.h"
#include "pos/day/logic/DiaFiscalPdv.h"
#include "pos/sale/logic/ImpressoraCaixa.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <random>

namespace {

// `tipo` is used both as the till's printer type and, by a cast in main, as the emulator's
// Ecf::Fabricante, so the two numberings must agree for every row of the table.
struct Fabricante {
    const char *nome;
    int tipo;
};
const Fabricante Fabricantes[] = {{"Dataregis", Pdv::ImpressoraDataregis},
                                  {"Bematech", Pdv::ImpressoraBematech},
                                  {"Daruma", Pdv::ImpressoraDaruma},
                                  {"Sweda", Pdv::ImpressoraSweda},
                                  {"Elgin", Pdv::ImpressoraElgin}};

// Kept at file level because the handler set by definePassos holds its address and is called long
// after that function returned.
Ecf::DelayZero semPausa;

// The movement file of the day, as the fiscal menu writes it: under a
// temporary name, then renamed.
void gravaMovimento(const QDate &dia)
{
    // For 16 December 2026 the name is MOV16122026.txt, and the temporary one MOV16122026.txt.tmp.
    // The pattern MOV*.txt does not match the latter, so main counts finished files and leftovers
    // apart.
    const QString final_ = Config::programFile(QStringLiteral("MFD/MOV%1.txt").arg(dia.toString(QStringLiteral("ddMMyyyy"))));
    const QString temporario = final_ + QStringLiteral(".tmp");
    {
        // The inner block closes the file, and so flushes it, before the rename below. A kill
        // during the writing leaves a .tmp and no half-written file under the final name.
        QFile f(temporario);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        f.write("MOVIMENTO " + dia.toString(QStringLiteral("dd/MM/yyyy")).toLatin1() + "\r\nFIM\r\n");
    }
    // QFile::rename does not overwrite, so an earlier file of the same day is removed first. That
    // lets the step be repeated after a restart and still leave one file for the day.
    QFile::remove(final_);
    QFile::rename(temporario, final_);
}

// Sets the post-Z steps for this process. The parent and the child both call it, as the parent may
// have to finish what the child began. The handler looks up the database and the printer when it
// runs, so it still works after the parent closed and reopened them.
void definePassos(int tipo)
{
    Pdv::definePosReducaoZ([tipo](QDate d) {
        return Pdv::aposReducaoZ(DM->IBDatabase1(), Pdv::impressoraCaixa().bematech(), tipo, d, &semPausa);
    });
    Pdv::passosAposZ().movimentoPorEcf = [](QDate de, QDate) { gravaMovimento(de); };
}

// Opens the emulated printer on the ECF folder of the shop. Parent and child use the same folder
// in turn, which is how the restart sees what the printer had done before the kill.
bool abreImpressora(int tipo, const QString &pasta)
{
    QString erro;
    if (!Pdv::impressoraCaixa().abre(tipo, pasta + QStringLiteral("/ECF"), &erro)) {
        std::printf("printer: %s\n", qPrintable(erro));
        return false;
    }
    // sweda() gives a null pointer when another vendor's printer is open; the Sweda one also needs
    // its serial port opened before use.
    if (auto *s = Pdv::impressoraCaixa().sweda())
        s->ECFOpenSerial(1, 9600, 10, 1, 1, "serial");
    return true;
}

// Answers Yes to whatever the step asks, and drops what it did not ask.
template <class F>
auto comSim(ScriptedDialogs &d, F &&f)
{
    // Six answers are queued ahead, and the unused ones are taken out afterwards by asking empty
    // questions. If the step asks two, four are dropped, so no stale Yes reaches a later step. A
    // step that asks more than six would run out of queued answers.
    for (int i = 0; i < 6; ++i)
        d.answerYes();
    // The result is kept until the queue is drained, so `f` must return a value; this is why the
    // restart's lambda in main ends with return 0.
    auto r = f();
    while (d.pendingAnswers())
        d.ask(QString(), QString(), true, nullptr);
    return r;
}

// Closes the day with a withdrawal of 10000 centavos, that is 100.00, the same amount main puts in
// at the opening. The child uses it for the closing that gets killed, and the parent to close
// again when the printer has no Z of the day.
Resultado<int> fechaDia(ScriptedDialogs &d)
{
    Caixa::Lancamento l = Caixa::novoLancamento(Caixa::Operacao::Fechamento, 1, 1);
    l.debito = Dinheiro::deCentavos(10000);
    l.especificacao = 1;
    l.usuario = 1;
    return comSim(d, [&] { return Pdv::DiaFiscalPdv(&semPausa).confirma(Caixa::Operacao::Fechamento, l); });
}

// The child: the closing of the day in `pasta`, "pronto" before it starts
// and "fim" once it ended.
int filho(const QString &pasta, int tipo, const QDate &dia)
{
    // The child is a separate process and inherits none of the parent's settings, so the dialogs,
    // clocks, folder, session and post-Z steps are set up again here, before the closing that
    // needs them.
    auto dialogos = ScriptedDialogs::install();
    Clock::setFixed(QDateTime(dia, QTime(18, 0)));
    Clock::setPauseFactor(0);
    Ecf::Relogio::usaCorrido([] { return qint64(0); });
    // The folder comes before the connections below, because the database's name is asked of
    // Config.
    Config::setProgramFolder(pasta);
    sessao().EditCodUSU = QStringLiteral("1");
    sessao().EditCoEmpresa = QStringLiteral("1");
    DM = new TDM;
    QString erro;
    if (!DM->conectaParametro(&erro) || !DM->conectaPrincipal(Config::databaseName(), &erro)) {
        std::printf("no database: %s\n", qPrintable(erro));
        return 1;
    }
    if (!abreImpressora(tipo, pasta))
        return 1;
    definePassos(tipo);
    // std::endl flushes, so the parent reads the word from the pipe at once. All the start-up lies
    // before it, and the parent's random delay therefore falls on the closing itself.
    std::cout << "pronto" << std::endl;
    const Resultado<int> r = fechaDia(*dialogos);
    // A refused closing also ends with exit code 0: the parent does not look at the code but
    // judges the day by the printer and the books.
    std::cout << (r ? "fim" : "recusado") << std::endl;
    return 0;
}

// `violacoes` counts days and not single disagreements: a day with three of them adds one. A
// refused opening adds one as well.
struct Resultados {
    int mortes = 0;
    int violacoes = 0;
    int refechados = 0; // restarts after which the cashier closed again
};

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // The child's call has exactly four arguments after the program's name: --filho, folder,
    // printer type and ISO date. They must stay in step with processo.start below.
    if (argc == 5 && QByteArrayView(argv[1]) == "--filho") {
        const auto app = Bancada::aplicacao(argc, argv, false);
        return filho(QString::fromLocal8Bit(argv[2]), QString::fromLatin1(argv[3]).toInt(),
                     QDate::fromString(QString::fromLatin1(argv[4]), Qt::ISODate));
    }
    const auto app = Bancada::aplicacao(argc, argv, false);
    // At least one kill is made: text that is not a number gives 0, which becomes 1.
    const int mortes = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 40;
    Bancada::cabecalho(QStringLiteral("bench_pdv_mortes_z"), QStringLiteral("minima (uma loja vazia por fabricante)"),
                       QStringLiteral("%1 kills per vendor in the closing with Z, printer pauses 0").arg(mortes));
    // The fixed seed repeats the same random sequence on each run, though the delays drawn from it
    // also depend on the closing time measured for the vendor.
    std::mt19937 sorte(20261216);
    int totalViolacoes = 0;
    for (const Fabricante &f : Fabricantes) {
        QTemporaryDir temporaria;
        const QString pasta = temporaria.path();
        auto dialogos = Bancada::abreLoja(pasta);
        if (!dialogos)
            return 1;
        QString erro;
        {
            // The emulator that creates the printer's files is gone at the end of this block,
            // before abreImpressora opens the same folder.
            Ecf::EmuladorEcf ecf(pasta + QStringLiteral("/ECF"));
            if (!ecf.cria(static_cast<Ecf::Fabricante>(f.tipo), QString(), &erro)) {
                std::printf("printer: %s\n", qPrintable(erro));
                return 1;
            }
        }
        // gravaMovimento opens its file without creating the folder, so MFD must be there before
        // the first closing.
        QDir(pasta).mkpath(QStringLiteral("MFD"));
        Ecf::Relogio::usaCorrido([] { return qint64(0); });
        try {
            if (!DM->gravaParametros({{QStringLiteral("TIPOIMPRES"), f.tipo},
                                      {QStringLiteral("INDICE"), QStringLiteral("1")},
                                      {QStringLiteral("R1_NUM_CAIXA"), QStringLiteral("01")}},
                                     &erro)) {
                std::printf("parameters: %s\n", qPrintable(erro));
                return 1;
            }
            emTransacao(DM->IBDatabase1(), [](Transaction &tx) {
                Sql::executa(tx, QStringLiteral("UPDATE EMPRESA SET RAZAO = 'MERCADINHO BOA VISTA LTDA', "
                                                "CODIGO_MUNICIPIO = '3550308' WHERE CODEMPRESA = 1"));
            });
        } catch (const std::exception &e) {
            std::printf("failed: %s\n", e.what());
            return 1;
        }
        if (!abreImpressora(f.tipo, pasta))
            return 1;
        definePassos(f.tipo);
        // Taken as a copy, since the printer is closed and opened again in every round while the
        // serial number is still needed to ask for the pending reductions.
        const QString serie = Pdv::impressoraCaixa().emulador()->estado().id.serie;
        // A Bematech till sells only on the printer registered for it.
        if (f.tipo == Pdv::ImpressoraBematech &&
            !DM->gravaParametros({{QStringLiteral("R1_NUMERO_FABRICACAO"), serie}}, &erro)) {
            std::printf("parameters: %s\n", qPrintable(erro));
            return 1;
        }
        // The first day is the emulator's own date, so round 0 leaves its clock alone; later
        // rounds move it forward one day.
        QDate dia = Pdv::impressoraCaixa().emulador()->hoje();
        Resultados r;
        double duracao = 0; // ms of an uninterrupted closing, from the first day
        QElapsedTimer total;
        total.start();
        // Round 0 is the uninterrupted closing that gives `duracao`; the kills start at round 1.
        // With 40 kills the loop therefore covers 41 days.
        for (int volta = 0; volta <= mortes; ++volta) {
            if (volta > 0) {
                dia = dia.addDays(1);
                // The printer's clock and the program's, set just below, must show the same day,
                // as the Z is later compared with `dia`.
                Pdv::impressoraCaixa().emulador()->acertaRelogio(QDateTime(dia, QTime(8, 0)));
            }
            Clock::setFixed(QDateTime(dia, QTime(10, 0)));
            Caixa::Lancamento abertura = Caixa::novoLancamento(Caixa::Operacao::Abertura, 1, 1);
            abertura.credito = Dinheiro::deCentavos(10000);
            abertura.especificacao = 1;
            abertura.usuario = 1;
            const Resultado<int> aberto =
                comSim(*dialogos, [&] { return Pdv::DiaFiscalPdv(&semPausa).confirma(Caixa::Operacao::Abertura, abertura); });
            // The series of this vendor stops here: the checks expect one closing per round, so a
            // day that never opened would spoil the counts of the following ones.
            if (!aberto) {
                std::printf("  %s day %d: the opening was refused: %s\n", f.nome, volta, qPrintable(aberto.recusa().mensagem));
                ++r.violacoes;
                break;
            }

            // The parent lets go of the printer and of both databases so that the child can work
            // on them alone; they are opened again once the child has ended.
            Pdv::impressoraCaixa().fecha();
            DM->desconectaPrincipal();
            DM->IBDatabaseParametro().close();
            QProcess processo;
            processo.start(QCoreApplication::applicationFilePath(),
                           {QStringLiteral("--filho"), pasta, QString::number(f.tipo), dia.toString(Qt::ISODate)});
            processo.waitForStarted(30000);
            QByteArray saida;
            // The loop also ends when the child dies before it is ready, so a failed start does
            // not hang the series.
            while (!saida.contains("pronto") && processo.state() == QProcess::Running) {
                processo.waitForReadyRead(1000);
                saida += processo.readAllStandardOutput();
            }
            // Started after "pronto", so the time measured in round 0 leaves out the child's
            // start-up but includes its exit.
            QElapsedTimer relogio;
            relogio.start();
            const bool mata = volta > 0;
            if (mata) {
                // The range goes a tenth beyond the measured time: at 200 ms the delay is 0 to 220
                // ms, so a kill may also land right at the end or after it. The minimum of 1 keeps
                // the range valid for a very short closing.
                std::uniform_int_distribution<int> espera(0, std::max(1, int(duracao * 1.1)));
                QThread::usleep(1000UL * unsigned(espera(sorte)));
                ::kill(pid_t(processo.processId()), SIGKILL);
                ++r.mortes;
            }
            // Waits until the process is really gone, so that it no longer holds the files and
            // connections opened below.
            processo.waitForFinished(60000);
            if (!mata)
                duracao = Bancada::ms(relogio);
            saida += processo.readAllStandardOutput();

            if (!DM->conectaParametro(&erro) || !DM->conectaPrincipal(Config::databaseName(), &erro)) {
                std::printf("no database after the kill: %s\n", qPrintable(erro));
                return 1;
            }
            if (!abreImpressora(f.tipo, pasta))
                return 1;
            // What the dialogs kept from the opening is dropped before the restart's steps run.
            dialogos->clear();
            // The restart: the start, then the cash button.
            {
                Pdv::DiaFiscalPdv d(&semPausa);
                comSim(*dialogos, [&] {
                    // The order is that of the till: the steps left over from a Z already made are
                    // completed first, then the day's pending reduction is looked at.
                    d.concluiReducoesPendentes();
                    d.reducaoZPendente();
                    return 0;
                });
            }
            const Ecf::Estado &e = Pdv::impressoraCaixa().emulador()->estado();
            // Another date means the kill came before the printer made the Z, so the day is closed
            // again. When the Z is there, a second closing would put one reduction too many on the
            // printer.
            if (e.movimentoUltimaZ != dia) {
                ++r.refechados;
                const Resultado<int> fechado = fechaDia(*dialogos);
                if (!fechado)
                    std::printf("  %s day %d: closing again refused: %s\n", f.nome, volta,
                                qPrintable(fechado.recusa().mensagem));
            }
            // The printer and the books after the restart.
            const int dias = volta + 1;
            // All disagreements of the day are gathered and printed on one line. The expected
            // number is `dias`, as round 0 counts too: after round 3 there must be 4 reductions, 4
            // closing rows and 4 movement files.
            QStringList violacoes;
            auto conta = [](const QString &sql, const QVariantList &v = {}) {
                return Sql::valor(DM->IBDatabase1(), sql, v).toInt();
            };
            // Compared for equality, so a reduction made twice shows up just as a lost one does.
            // As the counts run over all days so far, a disagreement can be reported again on the
            // days after it.
            if (e.memoriaFiscal.size() != dias)
                violacoes << QStringLiteral("%1 reductions on the printer").arg(e.memoriaFiscal.size());
            if (const int n = conta(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE ABERTURA_FECH = 'F'")); n != dias)
                violacoes << QStringLiteral("%1 closing rows").arg(n);
            // The 60M rows are counted over all days like the closing rows, while the SPED rows
            // are looked for by this day's date, whatever their number.
            if (f.tipo == Pdv::ImpressoraBematech) {
                if (const int n = conta(QStringLiteral("SELECT COUNT(*) FROM TCONTASP WHERE S60_REGISTRO = '60M'")); n != dias)
                    violacoes << QStringLiteral("%1 60M rows").arg(n);
                if (conta(QStringLiteral("SELECT COUNT(*) FROM SPED WHERE DATA_FINAL = ?"), {dia}) == 0)
                    violacoes << QStringLiteral("no SPED rows of the day");
            }
            const QDir mfd(pasta + QStringLiteral("/MFD"));
            if (const auto n = mfd.entryList({QStringLiteral("MOV*.txt")}).size(); n != dias)
                violacoes << QStringLiteral("%1 movement files").arg(n);
            // A leftover .tmp means that the writing was cut and the step was not repeated, since
            // a repeat renames the same temporary name away.
            if (!mfd.entryList({QStringLiteral("*.tmp")}).isEmpty())
                violacoes << QStringLiteral("a temporary file left");
            // The note of unfinished steps must be gone by now: if it stayed, the next start would
            // take them up again.
            if (!Pdv::reducoesPendentes(serie).isEmpty())
                violacoes << QStringLiteral("post-Z steps still noted");
            if (e.aberto != Ecf::Estado::Documento::Nenhum)
                violacoes << QStringLiteral("a document open");
            if (!violacoes.isEmpty()) {
                ++r.violacoes;
                std::printf("  %s day %d: %s\n", f.nome, volta, qPrintable(violacoes.join(QStringLiteral(", "))));
            }
        }
        std::printf("%-9s kills %d, closed again by the cashier %d, violations %d (%.1f s; uninterrupted closing %.0f ms)\n",
                    f.nome, r.mortes, r.refechados, r.violacoes, Bancada::ms(total) / 1000.0, duracao);
        totalViolacoes += r.violacoes;
        // The step handlers are global to the process, so they are emptied and the shop closed
        // before the next vendor sets up its own in a new folder.
        Pdv::impressoraCaixa().fecha();
        Pdv::passosAposZ() = Pdv::PassosAposZ();
        Pdv::definePosReducaoZ({});
        Bancada::fechaLoja();
    }
    std::printf("violations in all: %d\n", totalViolacoes);
    // The exit code tells a script the outcome: 0 without violations, 1 otherwise.
    return totalViolacoes == 0 ? 0 : 1;
}
