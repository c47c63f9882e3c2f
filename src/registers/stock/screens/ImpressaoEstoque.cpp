#include "registers/stock/screens/ImpressaoEstoque.h"

#include "core/DataModule.h"

#include <QPageSize>

namespace ImpressaoEstoque {

Relatorio::Definicao listagem(const ControleEstoque::Consulta &c)
{
    using Relatorio::Coluna;
    using Relatorio::Contexto;
    using Relatorio::Elemento;
    using Relatorio::Soma;
    auto numero = [](const Contexto &x, const char *campo) { return x[QString::fromLatin1(campo)].toDouble(); };
    auto venda = [numero](const Contexto &x) {
        return ControleEstoque::moeda(numero(x, "EST_QUANTIDADE") * numero(x, "PRECOVENDA"));
    };
    auto custo = [numero](const Contexto &x) {
        return ControleEstoque::moeda(numero(x, "EST_QUANTIDADE") * numero(x, "PRECOCUSTO"));
    };
    auto lucro = [numero](const Contexto &x) {
        return ControleEstoque::moeda((numero(x, "PRECOVENDA") - numero(x, "PRECOCUSTO")) * numero(x, "EST_QUANTIDADE"));
    };
    const auto direita = Qt::AlignRight;
    const QString mascara = QStringLiteral("###,##0.00");
    Relatorio::Definicao d;
    d.titulo = QStringLiteral("Listagem de Produtos");
    d.papel = QPageSize(QPageSize::A4);
    d.margens = {8, 10, 8, 10};
    d.ajustaTextos = true;
    d.colunas = {
        Coluna(QStringLiteral("Código"), QStringLiteral("CODBARRAS"), 24),
        Coluna(QStringLiteral("Nome"), QStringLiteral("DESCRICAO"), 50),
        Coluna(QStringLiteral("Estoque"), QStringLiteral("EST_QUANTIDADE"), 14, direita, mascara),
        Coluna(QStringLiteral("Preço Custo"), QStringLiteral("PRECOCUSTO"), 15, direita, mascara),
        Coluna(QStringLiteral("Preço Venda"), QStringLiteral("PRECOVENDA"), 15, direita, mascara),
        Coluna(QStringLiteral("Qtd. x Preço Venda"), venda, 18, direita, mascara),
        Coluna(QStringLiteral("Lucro"),
               [numero](const Contexto &x) {
                   return ControleEstoque::moeda(numero(x, "PRECOVENDA") - numero(x, "PRECOCUSTO"));
               },
               14, direita, mascara),
        Coluna(QStringLiteral("Lucro x Quant"), lucro, 16, direita, mascara),
    };
    d.dados = Relatorio::Dados::consulta(DM->IBDatabase1(), c.sql, c.valores);
    // The totals are added up as the rows are laid out: the first page shows
    // without a pass over every row first.
    d.somas = {Soma(QStringLiteral("custo"), custo), Soma(QStringLiteral("venda"), venda),
               Soma(QStringLiteral("lucro"), lucro), Soma(QStringLiteral("quantidade"), QStringLiteral("EST_QUANTIDADE"))};
    const double w = d.larguraUtil();
    std::vector<Elemento> resumo{Elemento::traco(1, 0, w)};
    auto linha = [&](double y, const QString &rotulo, const QString &soma) {
        resumo.push_back(Elemento::rotulo(QRectF(w - 150, y, 110, 0), rotulo, direita).negrito());
        resumo.push_back(Elemento::soma(QRectF(w - 38, y, 38, 0), soma, mascara, direita).negrito());
    };
    linha(3, QStringLiteral("Valor Total Preço de Custo X Quant. R$:"), QStringLiteral("custo"));
    linha(8, QStringLiteral("Valor Total Preço de Venda X Quant. R$:"), QStringLiteral("venda"));
    linha(13, QStringLiteral("Valor Total Lucro X Quantidade R$:"), QStringLiteral("lucro"));
    linha(18, QStringLiteral("Quantidade Total"), QStringLiteral("quantidade"));
    d.resumo = Relatorio::Banda(resumo, 24);
    d.resumo.nome = QStringLiteral("Resumo");
    return d;
}

} // namespace ImpressaoEstoque
