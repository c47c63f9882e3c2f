#include "BancadaPdv.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Sql.h"
#include "fiscal/logic/EmuladorEcf.h"
#include "pos/logic/ImpressoraCaixa.h"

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

} // namespace Bancada
