// Makes a shop database full of generated data for benchmarks (not a test).
//
//   gera_dados [--escala loja|pequena] [--semente N] --saida PASTA [--soma]
//
// PASTA becomes a program folder: the shop database at the default place of
// "Confp.ini" (PASTA/C/VENDRAL2/VENDRAL.SQL) and the parameters database
// PASTA/VDR_PAR.VDR, so `VENDRAL2 --pasta PASTA` opens it (user ADMIN,
// password "segredo"). Prints how long each table and the whole took;
// --soma also prints the checksum of the generated rows.
#include "GeradorDados.h"

#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Transaction.h"
#include "support/TestDb.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

namespace {
// Flushed at once so that the progress of a long generation can be followed through a pipe or a
// file, where standard output would otherwise be held back.
void imprime(const QString &texto)
{
    std::printf("%s\n", qPrintable(texto));
    std::fflush(stdout);
}
} // namespace

// Returns 2 when the arguments can't be used, in which case nothing has been created; 1 when
// creating, opening or filling the database fails; and 0 otherwise.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("gera_dados"));

    QCommandLineParser opcoes;
    opcoes.setApplicationDescription(QStringLiteral("Gera um banco de dados da loja com dados para medições."));
    opcoes.addHelpOption();
    opcoes.addOption({QStringLiteral("escala"), QStringLiteral("loja (padrão) ou pequena (um centésimo)."),
                      QStringLiteral("escala"), QStringLiteral("loja")});
    opcoes.addOption({QStringLiteral("semente"), QStringLiteral("Semente dos dados (padrão 1)."), QStringLiteral("N"),
                      QStringLiteral("1")});
    opcoes.addOption({QStringLiteral("saida"), QStringLiteral("Pasta do programa a criar (obrigatória)."),
                      QStringLiteral("PASTA")});
    opcoes.addOption({QStringLiteral("soma"), QStringLiteral("Imprime a soma de verificação das linhas geradas.")});
    // Qt's parser ends the program here by itself on --help or on an unknown option, so the code
    // below sees only options it knows.
    opcoes.process(app);

    GeradorDados::Opcoes o;
    if (!GeradorDados::escalaDoNome(opcoes.value(QStringLiteral("escala")), &o.escala)) {
        imprime(QStringLiteral("Escala desconhecida: %1 (use loja ou pequena)").arg(opcoes.value(QStringLiteral("escala"))));
        return 2;
    }
    bool ok = false;
    // The seed must be a whole number from 0 up: "abc" or "-1" leaves ok false and is refused,
    // while "0" is accepted.
    o.semente = opcoes.value(QStringLiteral("semente")).toULongLong(&ok);
    if (!ok) {
        imprime(QStringLiteral("Semente inválida: %1").arg(opcoes.value(QStringLiteral("semente"))));
        return 2;
    }
    const QString pasta = opcoes.value(QStringLiteral("saida"));
    if (pasta.isEmpty()) {
        imprime(QStringLiteral("Informe a pasta de saída: --saida PASTA"));
        return 2;
    }
    // Made absolute so that the messages and the connection name the same file whatever the
    // current folder is.
    const QString banco = QDir(pasta).absoluteFilePath(QStringLiteral("C/VENDRAL2/VENDRAL.SQL"));
    // An existing database is refused before anything is written, so a second run on the same
    // folder can't mix its rows with the first one's.
    if (QFileInfo::exists(banco)) {
        imprime(QStringLiteral("O banco %1 já existe.").arg(banco));
        return 2;
    }

    imprime(GeradorDados::cabecalhoBenchmark(QStringLiteral("gera_dados"), o.escala,
                                             QStringLiteral("semente %1").arg(o.semente)));
    // Started before the templates are installed: the closing line counts the whole run, while the
    // "total" line carries only the generator's own seconds.
    QElapsedTimer relogio;
    relogio.start();
    try {
        TestDb::installTemplates(QDir(pasta).absolutePath());
    } catch (const std::exception &e) {
        imprime(QStringLiteral("Não foi possível criar o banco: %1").arg(QString::fromLocal8Bit(e.what())));
        return 1;
    }
    Config::setProgramFolder(QDir(pasta).absolutePath());
    // A name padded to 24 columns on the right and seconds in 8 columns, the same layout as the
    // table lines below, so the new database appears as their first row.
    imprime(QStringLiteral("%1 %2 s").arg(QStringLiteral("(banco novo)"), -24).arg(relogio.nsecsElapsed() / 1e9, 8, 'f', 2));

    const QString conexao = QStringLiteral("gera_dados");
    // Kept outside the block because the status has to outlive it.
    int retorno = 0;
    {
        QString erro;
        // Qt requires that no QSqlDatabase object for a connection is left when removeDatabase()
        // is called. The block makes db go out of scope before that call.
        QSqlDatabase db = TDM::openConnection(conexao, banco, &erro);
        if (!db.isOpen()) {
            imprime(erro);
            return 1;
        }
        // Handed to the generator with the options, so each table's line appears as soon as it is
        // done. 300,000 rows in 1.5 s show as 200,000 rows per second; a table that took no
        // measurable time shows 0 instead of dividing by zero.
        o.aoTerminarTabela = [](const GeradorDados::TempoTabela &t) {
            imprime(QStringLiteral("%1 %2 s %3 linhas %4 linhas/s")
                        .arg(t.tabela, -24)
                        .arg(t.segundos, 8, 'f', 2)
                        .arg(t.linhas, 10)
                        .arg(t.segundos > 0 ? qint64(double(t.linhas) / t.segundos) : 0, 10));
        };
        try {
            const GeradorDados::Resultado r = GeradorDados::gera(db, o);
            qint64 linhas = 0;
            for (const auto &t : r.tabelas)
                linhas += t.linhas;
            imprime(QStringLiteral("%1 %2 s %3 linhas").arg(QStringLiteral("total"), -24).arg(r.segundos, 8, 'f', 2).arg(linhas, 10));
            // The checksum reads the tables again, so it has to come before the connection is
            // closed. It is not part of the "total" seconds, which were printed already.
            if (opcoes.isSet(QStringLiteral("soma")))
                imprime(QStringLiteral("soma %1").arg(QString::fromLatin1(GeradorDados::somaDasTabelas(db))));
        } catch (const DbError &e) {
            // Only the status is set, with no return, so a failed generation still closes the
            // database and removes its connection below.
            imprime(QStringLiteral("Falhou: %1").arg(e.text()));
            retorno = 1;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(conexao);
    // The size is read after closing the database, in units of 1,048,576 bytes.
    imprime(QStringLiteral("banco %1 (%2 MB), %3 s ao todo")
                .arg(banco)
                .arg(QFileInfo(banco).size() / 1048576.0, 0, 'f', 1)
                .arg(relogio.nsecsElapsed() / 1e9, 0, 'f', 2));
    return retorno;
}
