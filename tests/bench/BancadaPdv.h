#pragma once
// What the till's benchmarks share on top of Bancada: the emulated fiscal
// printer with the shop's till parameters.
#include "Bancada.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <random>
#include <vector>

namespace Bancada {

// The figures line every till benchmark prints after the data set: the
// seconds it took and the products, (with `documentos`) documents and sale
// lines of the shop.
void mostraLoja(const Loja &loja, bool documentos = false);

// One figure line of the till benchmarks: `oque`, then the median and the
// largest of `v` in ms and how many there were.
void imprimeTempos(const char *oque, const std::vector<double> &v);

// An emulated Bematech created in `loja`'s folder "ECF", the till's
// parameters set (printer type 2, till 1, stock not controlled by the till),
// the printer's pauses set to zero and the till's printer opened on it.
// Prints why ("printer: ..." or "parameters: ...") and returns false when
// any step fails. The caller lets the printer go (Pdv::impressoraCaixa().fecha())
// before the folder goes.
bool abreBematechEmulada(const Loja &loja);

// argv[2], how many runs a till benchmark makes: at least 1, `padrao` when
// not given.
int quantosDoArgumento(int argc, char **argv, int padrao);

// The generated shop of a till benchmark: the scale in argv[1] (loja by
// default), `detalhes` in its heading. Without a shop (`dialogos` null)
// `saida` is the program's exit status.
Loja abreLojaPdv(int argc, char **argv, const QString &programa, const QString &detalhes);

// Inside the benchmark's try: the shop's figures line (mostraLoja) and the
// emulated Bematech (abreBematechEmulada); false when the printer failed.
bool preparaCaixa(const Loja &loja, bool documentos = false);

// The products a till benchmark sells, drawn at random with a fixed seed (the
// same sequence on every run): the barcodes of a price above zero and, given
// `precoMaximo`, below it.
class SorteioProdutos {
public:
    explicit SorteioProdutos(QSqlDatabase db, std::optional<double> precoMaximo = std::nullopt);
    // Nothing to sell (the caller says so and stops).
    bool vazio() const { return m_codigos.empty(); }
    const QString &proximo() { return m_codigos[m_qual(m_sorte)]; }

private:
    std::vector<QString> m_codigos;
    std::mt19937 m_sorte{20261215};
    std::uniform_int_distribution<size_t> m_qual;
};

} // namespace Bancada
