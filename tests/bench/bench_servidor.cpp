// Benchmark of the shop on a database server (not a test): the generated shop
// copied where the local Firebird server reaches it (scripts/test.sh starts
// one; VENDRAL_TEST_SERVER_PASSWORD), then what every action pays for the
// watch over the server: a read of every product, client and sale line, saves of
// one row each in a transaction of their own (run in a row, and each after a
// pause, when the connection is checked first), beside the same on the
// database opened directly. Then, through a relay the benchmark can freeze
// and drop, how long a frozen server holds a save before the message
// (`[BANCO] TEMPO_CONEXAO` 1 and 2) and how long the first save after a
// server restart takes.
//
//   bench_servidor [loja|pequena] [--semente N] [--sem-falhas]
//
// --sem-falhas leaves out the frozen and the restarted server.
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/IniFile.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "Bancada.h"
#include "GeradorDados.h"
#include "support/LojaNoServidor.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QThread>
#include <cstdio>
#include <vector>

namespace {

using Bancada::mede;
using Bancada::mediana;

int leTudo(const QString &tabela)
{
    QSqlQuery q = Sql::consulta(DM->IBDatabase1(), QStringLiteral("SELECT * FROM %1").arg(tabela));
    int n = 0;
    while (q.next())
        ++n;
    return n;
}

void grava(int i)
{
    Transaction tx(DM->IBDatabase1());
    Sql::executa(tx, QStringLiteral("UPDATE OR INSERT INTO JANELAS (COD_ID, JANELA) VALUES (1, ?) MATCHING (COD_ID)"),
                 {QStringLiteral("BANCADA %1").arg(i)});
    tx.commit();
}

// The steady costs on the connection the data module has now.
void medeAcoes(const char *onde)
{
    std::printf("\n[%s]\n", onde);
    // The sale lines: the most fetches, where a cost per call would show.
    for (const auto &[tabela, vezes] : {std::pair{"PRODUTOS", 5}, std::pair{"CLIENTE", 5}, std::pair{"ITENS", 3}}) {
        std::vector<double> t;
        int n = 0;
        for (int i = 0; i < vezes; ++i)
            t.push_back(mede([&] { n = leTudo(QString::fromLatin1(tabela)); }));
        std::printf("  every row of %s (%d): first %.1f ms, median of %d %.1f ms\n", tabela, n, t.front(), vezes,
                    mediana(t));
    }
    std::vector<double> seguidas;
    for (int i = 0; i < 200; ++i)
        seguidas.push_back(mede([&] { grava(i); }));
    std::printf("  200 saves in a row: median %.2f ms, total %.0f ms\n", mediana(seguidas),
                [&] {
                    double s = 0;
                    for (double v : seguidas)
                        s += v;
                    return s;
                }());
    std::vector<double> aposPausa;
    for (int i = 0; i < 3; ++i) {
        QThread::msleep(2200);
        aposPausa.push_back(mede([&] { grava(i); }));
    }
    std::printf("  a save after a 2,2 s pause: median of 3 %.2f ms\n", mediana(aposPausa));
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const auto app = Bancada::aplicacao(argc, argv, false);
    bool semFalhas = false;
    std::vector<char *> resto;
    for (int i = 0; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--sem-falhas")
            semFalhas = true;
        else
            resto.push_back(argv[i]);
    }
    int n = int(resto.size());
    const auto lidos = Bancada::argumentosSementeNomeada(n, resto.data(), QStringLiteral("bench_servidor"));
    if (!lidos)
        return 1;
    const Bancada::Loja loja = Bancada::abreLojaGerada(*lidos);
    if (!loja.dialogos)
        return loja.saida;
    if (qEnvironmentVariableIsEmpty("VENDRAL_TEST_SERVER_PASSWORD")) {
        std::printf("no local server: set VENDRAL_TEST_SERVER_PASSWORD=$(bash scripts/start-firebird-server.sh)\n");
        Bancada::fechaLoja();
        return 0;
    }
    std::printf("data generated in %.1f s\n", loja.segundos);
    try {
        medeAcoes("the database opened directly (embedded)");
        const QString origem = Config::resolveDatabasePath(Config::databaseName());
        {
            LojaNoServidor servidor(origem, 1);
            QString erro;
            if (!servidor.pronta() || !DM->conectaPrincipal(servidor.direto(), &erro)) {
                std::printf("the local server did not take the shop: %s\n", qPrintable(erro));
                Bancada::fechaLoja();
                return 1;
            }
            medeAcoes("the same through the local server (localhost)");
            if (!semFalhas) {
                std::printf("\n[a frozen server, through a relay]\n");
                for (int segundos : {1, 2}) {
                    IniFile ini(Config::settingsPath());
                    ini.setValue(QStringLiteral("BANCO"), QStringLiteral("TEMPO_CONEXAO"), QString::number(segundos));
                    ini.save();
                    if (!servidor.conecta(&erro)) {
                        std::printf("  no connection through the relay: %s\n", qPrintable(erro));
                        break;
                    }
                    grava(0);
                    servidor.rele().congela(true);
                    QString dito;
                    const double espera = mede([&] {
                        try {
                            grava(1);
                        } catch (const DbError &e) {
                            dito = e.text().section(QLatin1Char('\n'), 0, 0);
                        }
                    });
                    servidor.rele().congela(false);
                    const double volta = mede([&] { grava(2); });
                    std::printf("  TEMPO_CONEXAO %d: the save ended after %.0f ms (%s); the next save %.0f ms\n",
                                segundos, espera, qPrintable(dito.isEmpty() ? QStringLiteral("no message") : dito),
                                volta);
                }
                std::printf("\n[a restarted server, through a relay]\n");
                std::vector<double> reconexoes;
                for (int i = 0; i < 3; ++i) {
                    grava(i);
                    servidor.rele().reinicia();
                    QThread::msleep(100);
                    reconexoes.push_back(mede([&] { grava(i + 10); }));
                }
                std::printf("  the first save after the restart: median of 3 %.0f ms\n", mediana(reconexoes));
            }
        }
    } catch (const DbError &e) {
        std::printf("failed: %s\n", qPrintable(e.text()));
    }
    Bancada::fechaLoja();
    return 0;
}
