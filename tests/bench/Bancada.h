#pragma once
// What every benchmark program shares: its timings and the shop it runs on.
#include "GeradorDados.h"
#include "support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <vector>

namespace Relatorio {
class Documento;
}

namespace Bancada {

// Milliseconds since `t` started.
double ms(const QElapsedTimer &t);
// The milliseconds `f()` took.
template <class F>
double mede(F &&f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}
// The middle value (0 for none) and the largest (0 for none).
double mediana(std::vector<double> v);
double maximo(const std::vector<double> &v);

// The Qt application of a benchmark, named as the system and in the pt_BR
// locale. `telas`: a QApplication whose windows are drawn offscreen;
// otherwise a QCoreApplication. Keep it alive for the whole program.
std::unique_ptr<QCoreApplication> aplicacao(int &argc, char **argv, bool telas);

// Reads into `escala` the scale named by argv[1] ("loja" or "pequena"); it
// keeps its value when there is none. An unknown name prints `uso` ("%1"
// stands for the name given) and returns false.
bool leEscala(int argc, char **argv, GeradorDados::Escala *escala, const QString &uso);
// argv[i] as the generator's seed; 1 when there is none.
quint64 semente(int argc, char **argv, int i = 2);

// Prints the first line of the output: the program, the data scale, the
// machine's cores, Qt, and `detalhes`.
void cabecalho(const QString &programa, GeradorDados::Escala escala, const QString &detalhes = QString());
void cabecalho(const QString &programa, const QString &escala, const QString &detalhes = QString());

// A benchmark's command line on the generated shop: the scale in argv[1]
// and, for those that take one, the generator's seed in argv[2].
struct Argumentos {
    GeradorDados::Escala escala = GeradorDados::Escala::Loja;
    quint64 semente = 1;
};
// Reads the scale (`padrao` when none is named) and, `comSemente`, the seed,
// then prints the header line of `programa`: "semente N" (with a seed) and
// `detalhes` after it. An unknown scale prints `uso` ("%1" stands for the
// name given) and gives nothing.
std::optional<Argumentos> argumentos(int argc, char **argv, const QString &programa, GeradorDados::Escala padrao,
                                     const QString &uso, bool comSemente, const QString &detalhes = QString());

// The command line "[loja|pequena] [--semente N]" (the seed's pair anywhere),
// then the header line of `programa` with its seed. Anything else prints
// "uso: <programa> [loja|pequena] [--semente N]" and gives nothing.
std::optional<Argumentos> argumentosSementeNomeada(int argc, char **argv, const QString &programa);

// A fresh shop database in `pasta` (from the test templates), message boxes
// answered by a script, the clock fixed at 13/12/2026 10:00 (the generated
// data's today), the data module connected and the administrator logged into
// company 1. Prints why and returns null when there is no database.
// `preenchida`: `pasta` is a program folder already filled by gera_dados.
std::shared_ptr<ScriptedDialogs> abreLoja(const QString &pasta, bool preenchida = false);

// Generates the shop's data set (`escala`, `semente`) into the database
// abreLoja opened; the seconds it took. Throws DbError.
double geraDados(GeradorDados::Escala escala, quint64 semente = 1);
// The same for a benchmark that cannot go on without the data: a failure
// prints "`falha`: why" and gives nothing.
std::optional<double> geraDadosOuAvisa(GeradorDados::Escala escala, quint64 semente = 1,
                                       const char *falha = "generator failed");

// The shop a benchmark runs on: abreLoja in a temporary folder of its own,
// then the data set of `a` generated into it ("generator failed: why"
// printed when it fails).
struct Loja {
    std::unique_ptr<QTemporaryDir> pasta;      // removed when the shop goes
    std::shared_ptr<ScriptedDialogs> dialogos; // null when there is no shop
    double segundos = 0;                       // how long the data set took
    int saida = 0; // with no shop, the program's exit status: 0 no database, 1 the generator failed
};
Loja abreLojaGerada(const Argumentos &a);

// The shop of a benchmark that can also run on a folder gera_dados filled:
// the scale in argv[1] (loja by default), the seed in argv[2] and that folder
// in argv[3]. Prints the header line of `programa` with the seed, then opens
// the shop (abreLoja) in that folder or, with its data set generated ("  dados
// gerados em N s"), in a temporary one. No `dialogos`: there is no shop
// ("erro: why" printed when the generator failed), and `saida` is the
// program's exit status.
struct LojaDePasta {
    std::unique_ptr<QTemporaryDir> temporaria;
    QString pasta;
    std::shared_ptr<ScriptedDialogs> dialogos;
    int saida = 0;
};
LojaDePasta abreLojaDePasta(int argc, char **argv, const QString &programa);

// Prints what the message boxes said during the run ("  messages: a | b"),
// when they said anything.
void mostraMensagens(const ScriptedDialogs &dialogos);
// Closes the data module abreLoja opened.
void fechaLoja();

// Writes the laid-out `doc` to `base`.pdf, .xlsx, .rtf, .xml and .txt and prints
// each file's time and size beside the PDF's ("  <nome> to xlsx: ...").
void exportaFormatos(const Relatorio::Documento &doc, const QString &base, const char *nome);

} // namespace Bancada
