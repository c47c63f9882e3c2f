#pragma once
// What the till's benchmarks share on top of Bancada: their frame (the
// shop, the emulated fiscal printer with the shop's till parameters), their
// figure lines and the products they sell.
#include "Bancada.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>
#include <random>
#include <vector>

namespace Bancada {

// One figure line of the till benchmarks: `oque`, then the median and the
// largest of `v` in ms and how many there were.
void imprimeTempos(const char *oque, const std::vector<double> &v);

// What a till benchmark's body works with: its shop, the runs argv[2] asked
// for and the shop database.
struct CaixaPdv {
    const Loja &loja;
    int quantos;
    QSqlDatabase db;
};

// What the body gives back: nothing when it ran to its end, or the
// program's exit status when it stopped early.
using FimPdv = std::optional<int>;

// The whole frame of a till benchmark on the generated shop (the program's
// main() returns what it returns): standard output flushed line by line;
// the application, with windows; the runs in argv[2] (at least 1, `padrao`
// when not given); the shop of the scale in argv[1] (loja by default) under
// the header line of `programa` with `detalhes(runs)`; the figures line of
// the shop (`documentos`: with its documents) and an emulated Bematech
// created in the shop's folder "ECF" with the till's parameters (printer
// type 2, till 1, stock not controlled by the till), the printer's pauses
// set to zero and the till's printer opened on it ("printer: ..." or
// "parameters: ..." and status 1 when a step fails). Then `corpo`, the
// printer let go after it, before its folder goes. A body that ran to its
// end has what the message boxes said printed and the shop closed (status
// 0); an exception prints "failed: why" (status 1).
int rodaNoCaixa(int argc, char **argv, const QString &programa, int padrao,
                const std::function<QString(int quantos)> &detalhes, bool documentos,
                const std::function<FimPdv(const CaixaPdv &caixa)> &corpo);

// The products a till benchmark sells, drawn at random with a fixed seed (the
// same sequence on every run): the barcodes of a price above zero and, given
// `precoMaximo`, below it.
class SorteioProdutos {
public:
    explicit SorteioProdutos(QSqlDatabase db, std::optional<double> precoMaximo = std::nullopt);
    // Nothing to sell: says so ("no product to sell") for the caller to stop.
    bool nadaAVender() const;
    const QString &proximo() { return m_codigos[m_qual(m_sorte)]; }

private:
    std::vector<QString> m_codigos;
    std::mt19937 m_sorte{20261215};
    std::uniform_int_distribution<size_t> m_qual;
};

} // namespace Bancada
