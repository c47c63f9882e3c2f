// Benchmark of the PAF mirror tables (not a test): on a generated shop,
// times each mirror's rebuild (one transaction: delete and copy) as the
// till runs them when the user leaves the program, three times over.
//
//   bench_espelhos [pequena|loja]   (default pequena)
#include "core/DataModule.h"
#include "core/Sql.h"
#include "Bancada.h"
#include "GeradorDados.h"
#include "pos/logic/EspelhosPaf.h"

#include <QElapsedTimer>
#include <cstdio>
#include <map>
#include <vector>

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const auto app = Bancada::aplicacao(argc, argv, false);
    const auto args = Bancada::argumentos(argc, argv, QStringLiteral("bench_espelhos"), GeradorDados::Escala::Pequena,
                                          QStringLiteral("escala: loja ou pequena"), false,
                                          QStringLiteral("rebuild of the seven mirrors, 3 times"));
    if (!args)
        return 1;
    const Bancada::Loja loja = Bancada::abreLojaGerada(*args);
    if (!loja.dialogos)
        return loja.saida;
    try {
        std::printf("data generated in %.1f s\n", loja.segundos);
        const Pdv::Espelho ordem[] = {Pdv::Espelho::R001, Pdv::Espelho::P002,       Pdv::Espelho::R002,
                                      Pdv::Espelho::R004, Pdv::Espelho::ITENS_R004, Pdv::Espelho::E001,
                                      Pdv::Espelho::P001};
        std::map<int, std::vector<double>> tempos;
        std::vector<double> total;
        for (int vez = 0; vez < 3; ++vez) {
            QElapsedTimer todas;
            todas.start();
            for (Pdv::Espelho e : ordem) {
                QElapsedTimer t;
                t.start();
                Pdv::reconstroiEspelho(e == Pdv::Espelho::R001 ? DM->IBDatabaseParametro() : DM->IBDatabase1(), e);
                tempos[int(e)].push_back(Bancada::ms(t));
            }
            total.push_back(Bancada::ms(todas));
        }
        for (Pdv::Espelho e : ordem) {
            const QSqlDatabase db = e == Pdv::Espelho::R001 ? DM->IBDatabaseParametro() : DM->IBDatabase1();
            const int linhas = Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM ") + Pdv::tabelaEspelho(e)).toInt();
            std::printf("  %-10s %8d rows: median %8.1f ms, max %8.1f ms\n", qPrintable(Pdv::tabelaEspelho(e)), linhas,
                        Bancada::mediana(tempos[int(e)]), Bancada::maximo(tempos[int(e)]));
        }
        std::printf("  the seven at the program's exit: median %.1f ms, max %.1f ms\n", Bancada::mediana(total),
                    Bancada::maximo(total));
    } catch (const DbError &e) {
        std::printf("error: %s\n", qPrintable(e.text()));
        return 1;
    }
    Bancada::fechaLoja();
    return 0;
}
