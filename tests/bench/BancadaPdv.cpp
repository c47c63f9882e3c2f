/*
 * Prepares a till benchmark and prints its figures: it takes the scale and the number of runs from
 * the command line, opens the generated shop, shows its size and puts an emulated fiscal printer
 * under the till's own printer object. abreLojaPdv() comes first, because preparaCaixa() needs the
 * shop it returns. SorteioProdutos reads the barcodes from PRODUTOS once, in its constructor, and
 * then draws from memory.
 */
#include "BancadaPdv.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Sql.h"
#include "fiscal/logic/EmuladorEcf.h"
#include "pos/sale/logic/ImpressoraCaixa.h"

#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

namespace Bancada {

void mostraLoja(const Loja &loja, bool documentos)
{
    QSqlDatabase db = DM->IBDatabase1();
    const int produtos = Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM PRODUTOS")).toInt();
    const int linhas = Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM ITENS")).toInt();
    if (documentos)
        std::printf("data generated in %.1f s; %d products, %d documents, %d sale lines\n", loja.segundos, produtos,
                    Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO")).toInt(), linhas);
    else
        std::printf("data generated in %.1f s; %d products, %d sale lines\n", loja.segundos, produtos, linhas);
}

void imprimeTempos(const char *oque, const std::vector<double> &v)
{
    std::printf("%-58s median %8.2f ms, max %8.2f ms (%zu)\n", oque, mediana(v), maximo(v), v.size());
}

bool abreBematechEmulada(const Loja &loja)
{
    Clock::setPauseFactor(0);
    const QString pasta = loja.pasta->path() + QStringLiteral("/ECF");
    QString erro;
    {
        // The emulator lives just for this block, so it is destroyed before the till's printer
        // opens the same folder further down.
        Ecf::EmuladorEcf ecf(pasta);
        if (!ecf.cria(Ecf::Fabricante::Bematech, QString(), &erro)) {
            std::printf("printer: %s\n", qPrintable(erro));
            return false;
        }
    }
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

int quantosDoArgumento(int argc, char **argv, int padrao)
{
    // Text that is not a number converts to 0, so "abc", "0" and "-3" all give one run.
    return argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : padrao;
}

Loja abreLojaPdv(int argc, char **argv, const QString &programa, const QString &detalhes)
{
    const auto args = argumentos(argc, argv, programa, GeradorDados::Escala::Loja, QStringLiteral("escala: loja ou pequena"),
                                 false, detalhes);
    // Without valid arguments no shop is opened; the empty Loja carries exit status 1 back to the
    // program.
    if (!args) {
        Loja semLoja;
        semLoja.saida = 1;
        return semLoja;
    }
    return abreLojaGerada(*args);
}

bool preparaCaixa(const Loja &loja, bool documentos)
{
    mostraLoja(loja, documentos);
    return abreBematechEmulada(loja);
}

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
    // The distribution includes both ends, hence size() - 1. With an empty list that subtraction
    // would wrap around, so it is skipped, and proximo() must not be called while vazio() is true.
    if (!m_codigos.empty())
        m_qual = std::uniform_int_distribution<size_t>(0, m_codigos.size() - 1);
}

} // namespace Bancada
