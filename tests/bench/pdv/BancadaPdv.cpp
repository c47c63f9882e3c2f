/*
 * Runs a till benchmark's body inside a ready shop: it generates the data, prints the shop's size,
 * creates the emulated printer and opens the till on it, and only then calls the body. A step that
 * fails ends the run before the body starts. The helpers for setup stay private to this file,
 * while benchmarks use the frame, the figure line and the random choice of products. Measuring is
 * left to the body; nothing here is timed.
 */
#include "BancadaPdv.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Sql.h"
#include "fiscal/logic/EmuladorEcf.h"
#include "pos/sale/logic/ImpressoraCaixa.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

namespace Bancada {

namespace {

// The figures line every till benchmark prints after the data set: the
// seconds it took and the products, (with `documentos`) documents and sale
// lines of the shop.
void mostraLojaPdv(const Loja &loja, bool documentos)
{
    // The counts are read from the database and not taken from the scale, so the line tells what
    // was really generated.
    QSqlDatabase db = DM->IBDatabase1();
    const int produtos = Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM PRODUTOS")).toInt();
    const int linhas = Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM ITENS")).toInt();
    if (documentos)
        std::printf("data generated in %.1f s; %d products, %d documents, %d sale lines\n", loja.segundos, produtos,
                    Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO")).toInt(), linhas);
    else
        std::printf("data generated in %.1f s; %d products, %d sale lines\n", loja.segundos, produtos, linhas);
}

// The emulated Bematech in the shop's folder "ECF", the till's parameters
// and the till's printer opened on it; false, having said why, when a step
// fails.
bool abreBematechEmuladaPdv(const Loja &loja)
{
    Clock::setPauseFactor(0);
    const QString pasta = loja.pasta->path() + QStringLiteral("/ECF");
    QString erro;
    {
        // The emulator object lives only in this block, so it is gone before the till's printer is
        // opened on the same folder below.
        Ecf::EmuladorEcf ecf(pasta);
        if (!ecf.cria(Ecf::Fabricante::Bematech, QString(), &erro)) {
            std::printf("printer: %s\n", qPrintable(erro));
            return false;
        }
    }
    // Written before the printer is opened, so the till's parameters are in place by then.
    if (!DM->gravaParametros({{QStringLiteral("TIPOIMPRES"), 2},
                              {QStringLiteral("INDICE"), QStringLiteral("1")},
                              {QStringLiteral("ESTOQUEN"), QStringLiteral("SIM")}},
                             &erro)) {
        std::printf("parameters: %s\n", qPrintable(erro));
        return false;
    }
    if (!Pdv::impressoraCaixa().abre(Pdv::ImpressoraBematech, pasta, &erro)) {
        std::printf("printer: %s\n", qPrintable(erro));
        return false;
    }
    return true;
}

} // namespace

void imprimeTempos(const char *oque, const std::vector<double> &v)
{
    std::printf("%-58s median %8.2f ms, max %8.2f ms (%zu)\n", oque, mediana(v), maximo(v), v.size());
}

int rodaNoCaixa(int argc, char **argv, const QString &programa, int padrao,
                const std::function<QString(int quantos)> &detalhes, bool documentos,
                const std::function<FimPdv(const CaixaPdv &caixa)> &corpo)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const auto app = aplicacao(argc, argv, true);
    // An argument that is not a number converts to 0 and is raised to 1; `padrao` applies only
    // when the argument is missing.
    const int quantos = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : padrao;
    const auto args = argumentos(argc, argv, programa, GeradorDados::Escala::Loja,
                                 QStringLiteral("escala: loja ou pequena"), false, detalhes(quantos));
    if (!args)
        return 1;
    // Declared outside the try block, so the shop and its folder outlive everything in it,
    // including the guard that closes the printer.
    const Loja loja = abreLojaGerada(*args);
    if (!loja.dialogos)
        return loja.saida;
    try {
        QSqlDatabase db = DM->IBDatabase1();
        mostraLojaPdv(loja, documentos);
        if (!abreBematechEmuladaPdv(loja))
            return 1;
        // The printer is let go before its folder.
        const auto solta = qScopeGuard([] { Pdv::impressoraCaixa().fecha(); });
        // The test asks whether a status was given, not whether it is nonzero: a body that gives
        // back 0 also stops here, without the messages being printed or the shop closed by the
        // lines below.
        if (const FimPdv fim = corpo(CaixaPdv{loja, quantos, db}))
            return *fim;
        mostraMensagens(*loja.dialogos);
    } catch (const std::exception &e) {
        std::printf("failed: %s\n", e.what());
        return 1;
    }
    fechaLoja();
    return 0;
}

// Reads all the barcodes into memory once, so that drawing a product inside a timed stretch costs
// no query.
SorteioProdutos::SorteioProdutos(QSqlDatabase db, std::optional<double> precoMaximo)
{
    QString sql = QStringLiteral("SELECT CODBARRAS FROM PRODUTOS WHERE PRECOVENDA > 0");
    QVariantList valores;
    if (precoMaximo) {
        sql += QStringLiteral(" AND PRECOVENDA < ?");
        valores << *precoMaximo;
    }
    QSqlQuery q = Sql::consulta(db, sql, valores);
    while (q.next())
        m_codigos.push_back(q.value(0).toString());
    // On an empty list, size() - 1 would wrap round to the largest size_t. The range is then left
    // at its default, which is useless as an index, so proximo() may be called only after
    // nadaAVender() has answered false.
    if (!m_codigos.empty())
        m_qual = std::uniform_int_distribution<size_t>(0, m_codigos.size() - 1);
}

bool SorteioProdutos::nadaAVender() const
{
    if (!m_codigos.empty())
        return false;
    std::printf("no product to sell\n");
    return true;
}

} // namespace Bancada
