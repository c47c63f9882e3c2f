// Benchmark of the title search (not a test): fills a shop database with the
// data generator (scale "loja": 300,000 titles) and times what the user waits
// for: the open titles of one client, and the default search of an account
// kind (its open titles, earliest due date first) until the first rows show,
// by the statement alone and through the search window.
//
//   bench_titulos [loja|pequena] [seed]
#include "Bancada.h"
#include "core/Clock.h"
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "finance/titles/logic/FiltroTitulos.h"
#include "finance/titles/screens/TFrmFiltroConta.h"
#include "GeradorDados.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"
#include "ui/search/ListaPesquisa.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using Bancada::ms;
using Bancada::mediana;

// The statement run and read as the search grid reads it (the window's
// ListaPesquisa): the first rows (the rest as the user scrolls), or all.
int executa(const FiltroTitulos &f, bool tudo)
{
    const CondicaoTitulos c = condicaoTitulos(f).valor();
    ListaPesquisa lista(sqlConsultaTitulos(c));
    if (!lista.executa(sqlConsultaTitulos(c), c.valores))
        return -1;
    if (tudo)
        lista.leTudo();
    return lista.linhas();
}

} // namespace

int main(int argc, char **argv)
{
    const auto app = Bancada::aplicacao(argc, argv, true);
    const auto args = Bancada::argumentos(argc, argv, QStringLiteral("bench_titulos"), GeradorDados::Escala::Loja,
                                          QStringLiteral("escala desconhecida: %1"), true);
    if (!args)
        return 1;

    const Bancada::Loja loja = Bancada::abreLojaGerada(*args);
    if (!loja.dialogos)
        return loja.saida;

    try {
        const int titulos = Sql::valor(DM->IBDatabase1(), QStringLiteral("SELECT COUNT(*) FROM CONTA")).toInt();
        std::printf("  data generated in %.1f s: %d titles\n", loja.segundos, titulos);
        // Titles whose counterpart names no row show in no search.
        const char *contrapartes[][3] = {{"TBFORNECEDOR", "CONTROLE", "CONT_CODFORNECEDOR"},
                                         {"TRANSPORTADORA", "CONTROLE", "CONT_TRANSPORTRA"},
                                         {"FUNCIONARIOS", "CODIGO", "CONT_CODFUNCIONARIO"},
                                         {"CLIENTE", "COD_CLI", "CONT_CODCLIENTE"},
                                         {"TBANCOS", "CONTROLE", "CONT_CODBANCO"}};
        for (const auto &c : contrapartes) {
            const int orfaos =
                Sql::valor(DM->IBDatabase1(), QStringLiteral("SELECT COUNT(*) FROM CONTA C WHERE C.CONT_CODIGO <> 0 AND NOT EXISTS (SELECT 1 FROM %1 X "
                                                             "WHERE X.%2 = C.%3)")
                                                  .arg(QLatin1String(c[0]), QLatin1String(c[1]), QLatin1String(c[2])))
                    .toInt();
            if (orfaos)
                std::printf("  %d titles name no row of %s\n", orfaos, c[0]);
        }

        // One client's open titles: the clients with the most titles, and
        // some with few.
        std::vector<int> clientes;
        QSqlQuery q = Sql::consulta(DM->IBDatabase1(),
                                    QStringLiteral("SELECT FIRST 10 CONT_CODCLIENTE FROM CONTA WHERE CONT_CODCLIENTE <> 0 "
                                                   "GROUP BY CONT_CODCLIENTE ORDER BY COUNT(*) DESC"));
        while (q.next())
            clientes.push_back(q.value(0).toInt());
        for (int c = 100; c <= 1000; c += 100)
            clientes.push_back(c);
        std::vector<double> tempos;
        int maior = 0;
        for (int rodada = 0; rodada < 2; ++rodada)
            for (int cliente : clientes) {
                FiltroTitulos f;
                f.especieConta = 4;
                f.tipoConta = 2;
                f.cliente = cliente;
                QElapsedTimer t;
                t.start();
                const int n = executa(f, true);
                if (rodada == 1)
                    tempos.push_back(ms(t));
                maior = std::max(maior, n);
            }
        std::printf("  one client's open titles (all read) %8.1f ms median, %.1f ms slowest, of %zu clients "
                    "(up to %d titles)\n",
                    mediana(tempos), *std::max_element(tempos.begin(), tempos.end()), tempos.size(), maior);

        // The default search of a kind: its open titles by due date.
        for (int especie : {4, 1}) {
            std::vector<double> t1;
            int n = 0;
            for (int i = 0; i < 5; ++i) {
                FiltroTitulos f;
                f.especieConta = especie;
                QElapsedTimer t;
                t.start();
                n = executa(f, false);
                t1.push_back(ms(t));
            }
            FiltroTitulos f;
            f.especieConta = especie;
            const int total = executa(f, true);
            std::printf("  default search of kind %d (first %d rows of %d) %8.1f ms median of 5\n", especie, n, total,
                        mediana(t1));
        }

        // The same through the window: from the opener's call until the
        // grid shows its rows (the look-ups of the window read too).
        std::vector<double> janela;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer t;
            t.start();
            double tempo = 0;
            QTimer::singleShot(0, [&] {
                auto *w = qobject_cast<TFrmFiltroConta *>(QApplication::activeModalWidget());
                tempo = ms(t);
                if (w)
                    w->reject();
            });
            FiltroTitulos f;
            f.especieConta = 4;
            TFrmFiltroConta::escolhe(nullptr, f);
            janela.push_back(tempo);
        }
        std::printf("  search window of kind 4 shown with its rows %8.1f ms median of 3\n", mediana(janela));
        Bancada::mostraMensagens(*loja.dialogos);
    } catch (const DbError &e) {
        std::printf("failed: %s\n", qPrintable(e.text()));
    }
    Bancada::fechaLoja();
    return 0;
}
