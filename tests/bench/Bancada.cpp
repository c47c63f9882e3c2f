/*
 * Takes a benchmark from its command line to an open shop database, then times and prints its
 * work. The shop openers all go through abreLoja, which sets state shared by the whole process:
 * the dialog script, the clock, the program folder, DM and the session. Data generation writes
 * through DM, so it has to come after a successful abreLoja. An opener reports failure with a null
 * `dialogos` and leaves the exit status in `saida`, and fechaLoja ends the run by dropping DM.
 */
#include "Bancada.h"

#include "GeradorDados.h"
#include "core/Clock.h"
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Sessao.h"
#include "core/Transaction.h"
#include "reports/RelatorioSaida.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cstdio>

namespace Bancada {

double ms(const QElapsedTimer &t)
{
    // Dividing nanoseconds keeps the fraction of a millisecond: 1,500,000 ns gives 1.5.
    return t.nsecsElapsed() / 1e6;
}

// Takes its values by copy, so sorting leaves the caller's order alone. With an even count it
// gives the upper of the two middle values: 1, 2, 3, 4 has size 4, and index 2 holds 3.
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double maximo(const std::vector<double> &v)
{
    // max_element returns the end iterator for an empty vector, which must not be dereferenced.
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// Qt keeps the reference to `argc`, so it and `argv` must outlive the returned application.
std::unique_ptr<QCoreApplication> aplicacao(int &argc, char **argv, bool telas)
{
    std::unique_ptr<QCoreApplication> app;
    if (telas) {
        // Must be set before the QApplication is built, because its constructor is what loads the
        // platform plugin.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("VENDRAL"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    return app;
}

bool leEscala(int argc, char **argv, GeradorDados::Escala *escala, const QString &uso)
{
    // No argument counts as success, and `escala` keeps the default its caller put there.
    if (argc < 2)
        return true;
    const QString nome = QString::fromLocal8Bit(argv[1]);
    if (GeradorDados::escalaDoNome(nome, escala))
        return true;
    // A plain replace leaves a `uso` without "%1" as it is.
    std::printf("%s\n", qPrintable(QString(uso).replace(QLatin1String("%1"), nome)));
    return false;
}

quint64 semente(int argc, char **argv, int i)
{
    // Text that is not a number gives 0, not the default of 1.
    return argc > i ? QString::fromLocal8Bit(argv[i]).toULongLong() : 1;
}

void cabecalho(const QString &programa, GeradorDados::Escala escala, const QString &detalhes)
{
    std::printf("%s\n", qPrintable(GeradorDados::cabecalhoBenchmark(programa, escala, detalhes)));
}

void cabecalho(const QString &programa, const QString &escala, const QString &detalhes)
{
    std::printf("%s\n", qPrintable(GeradorDados::cabecalhoBenchmark(programa, escala, detalhes)));
}

std::optional<Argumentos> argumentos(int argc, char **argv, const QString &programa, GeradorDados::Escala padrao,
                                     const QString &uso, bool comSemente, const QString &detalhes)
{
    Argumentos a;
    a.escala = padrao;
    if (!leEscala(argc, argv, &a.escala, uso))
        return std::nullopt;
    QString texto = detalhes;
    // With seed 7 and details "x" the header ends in "semente 7, x"; without a seed the details
    // stand alone.
    if (comSemente) {
        a.semente = semente(argc, argv);
        texto = QStringLiteral("semente %1").arg(a.semente);
        if (!detalhes.isEmpty())
            texto += QStringLiteral(", ") + detalhes;
    }
    cabecalho(programa, a.escala, texto);
    return a;
}

std::optional<Argumentos> argumentosSementeNomeada(int argc, char **argv, const QString &programa)
{
    Argumentos args;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        // Requires a following word and consumes it with ++i, so the seed's value is not read as a
        // scale on the next pass. A "--semente" in last place falls through to the scale lookup.
        if (a == QLatin1String("--semente") && i + 1 < argc)
            args.semente = QString::fromLocal8Bit(argv[++i]).toULongLong();
        else if (!GeradorDados::escalaDoNome(a, &args.escala)) {
            std::printf("uso: %s [loja|pequena] [--semente N]\n", qPrintable(programa));
            return std::nullopt;
        }
    }
    cabecalho(programa, args.escala, QStringLiteral("semente %1").arg(args.semente));
    return args;
}

LojaDePasta abreLojaDePasta(int argc, char **argv, const QString &programa)
{
    LojaDePasta l;
    GeradorDados::Escala escala = GeradorDados::Escala::Loja;
    if (!leEscala(argc, argv, &escala, QStringLiteral("escala desconhecida: %1"))) {
        l.saida = 1;
        return l;
    }
    const quint64 s = semente(argc, argv);
    cabecalho(programa, escala, QStringLiteral("semente %1").arg(s));
    l.pasta = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    // A folder given in argv[3] is used with the data it holds; the seed then only appears in the
    // header.
    const bool preenchida = !l.pasta.isEmpty();
    if (!preenchida) {
        // Held by the result, not by a local, so that the folder is still there after this
        // function returns.
        l.temporaria = std::make_unique<QTemporaryDir>();
        l.pasta = l.temporaria->path();
    }
    l.dialogos = abreLoja(l.pasta, preenchida);
    // With no database `dialogos` is already null and `saida` stays 0; only a failed generation or
    // an unknown scale sets it to 1.
    if (l.dialogos && !preenchida) {
        try {
            std::printf("  dados gerados em %.1f s\n", geraDados(escala, s));
        } catch (const DbError &e) {
            std::printf("erro: %s\n", qPrintable(e.text()));
            // Dropping the dialogs is what tells the caller there is no shop, even though the
            // database did open.
            l.dialogos.reset();
            l.saida = 1;
        }
    }
    return l;
}

std::shared_ptr<ScriptedDialogs> abreLoja(const QString &pasta, bool preenchida)
{
    try {
        // Comes before any shared state is touched, so a failure here leaves the dialogs, clock
        // and DM as they were.
        if (!preenchida)
            TestDb::installTemplates(pasta);
    } catch (const std::exception &e) {
        std::printf("no database: %s\n", e.what());
        return nullptr;
    }
    auto dialogos = ScriptedDialogs::install();
    // Uses the generator's own constant for today, so the program's date and the generated data
    // agree.
    Clock::setFixed(QDateTime(GeradorDados::Hoje, QTime(10, 0)));
    Clock::setPauseFactor(0);
    // The program folder is set before the data module connects and before the database name is
    // asked for.
    Config::setProgramFolder(pasta);
    DM = new TDM;
    QString erro;
    // The second connection is tried only if the first succeeds, so `erro` tells of the one that
    // failed.
    if (!DM->conectaParametro(&erro) || !DM->conectaPrincipal(Config::databaseName(), &erro)) {
        std::printf("no database: %s\n", qPrintable(erro));
        return nullptr;
    }
    sessao().EditCodUSU = QStringLiteral("1");
    sessao().EditNomeUSU = TestDb::AdminName;
    sessao().EditCoEmpresa = QStringLiteral("1");
    return dialogos;
}

double geraDados(GeradorDados::Escala escala, quint64 semente)
{
    GeradorDados::Opcoes o;
    o.escala = escala;
    o.semente = semente;
    return GeradorDados::gera(DM->IBDatabase1(), o).segundos;
}

std::optional<double> geraDadosOuAvisa(GeradorDados::Escala escala, quint64 semente, const char *falha)
{
    try {
        return geraDados(escala, semente);
    } catch (const std::exception &e) {
        std::printf("%s: %s\n", falha, e.what());
        return std::nullopt;
    }
}

Loja abreLojaGerada(const Argumentos &a)
{
    Loja loja;
    loja.pasta = std::make_unique<QTemporaryDir>();
    // Kept in a local until the data set is in, so a non-null `loja.dialogos` means a filled shop.
    auto dialogos = abreLoja(loja.pasta->path());
    if (!dialogos)
        return loja;
    const auto segundos = geraDadosOuAvisa(a.escala, a.semente);
    if (!segundos) {
        loja.saida = 1;
        return loja;
    }
    loja.dialogos = std::move(dialogos);
    loja.segundos = *segundos;
    return loja;
}

void mostraMensagens(const ScriptedDialogs &dialogos)
{
    if (!dialogos.texts().isEmpty())
        std::printf("  messages: %s\n", qPrintable(dialogos.texts().join(QStringLiteral(" | "))));
}

void fechaLoja()
{
    delete DM;
    // Cleared so that a second call deletes a null pointer, which does nothing.
    DM = nullptr;
}

void exportaFormatos(const Relatorio::Documento &doc, const QString &base, const char *nome)
{
    using Relatorio::Formato;
    double pdf = 0;
    // The PDF must stay first: its time is the base for the ratios of the formats after it. With
    // 200 ms for the PDF, 50 ms for the xlsx prints 0.25x.
    for (const auto &[formato, ext] : {std::pair{Formato::Pdf, "pdf"}, std::pair{Formato::Planilha, "xlsx"},
                                       std::pair{Formato::Rtf, "rtf"}, std::pair{Formato::Xml, "xml"},
                                       std::pair{Formato::Texto, "txt"}}) {
        const QString arquivo = base + QLatin1Char('.') + QLatin1String(ext);
        QString erro;
        bool ok = false;
        // `ok` is set through the capture because mede returns only the time. The file size is
        // read afterwards, outside the measurement.
        const double t = mede([&] { ok = Relatorio::exporta(doc, arquivo, formato, &erro); });
        if (formato == Formato::Pdf)
            pdf = t;
        std::printf("  %s to %-4s %9.1f ms (%6.2fx the PDF's time), %lld KiB%s\n", nome, ext, t, pdf > 0 ? t / pdf : 0.0,
                    QFileInfo(arquivo).size() / 1024, ok ? "" : qPrintable(QStringLiteral(" failed: ") + erro));
    }
}

} // namespace Bancada
