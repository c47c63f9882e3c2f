// Benchmark of the product reports (not a test): on a shop's products
// (100,000 at the scale "loja"), times what the user waits for on the
// product report screen: the inventory listing's first page in the preview
// (the screen's grid query and the report's first page), the whole listing
// laid out, its pages written to PDF, and both at once as the preview's
// "Exportar" does (from the press to the file); the same for the A4 label
// sheet. Each report reads only the columns it prints, as the screen does;
// its layout from the statement reading every column is shown beside. Then
// the products by category written to each export format.
//
//   bench_rel_produtos [pequena|loja] [PASTA]
//
// PASTA: a program folder already filled by gera_dados (else the data are
// generated into a temporary folder first).
#include "Bancada.h"
#include "GeradorDados.h"

#include "core/DataModule.h"
#include "core/Sql.h"
#include "registers/products/logic/RelatorioProdutos.h"
#include "registers/products/screens/ImpressaoProdutos.h"
#include "reports/RelatorioSaida.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTemporaryDir>
#include <cstdio>

using namespace RelatorioProdutos;

namespace {

double segundos(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e9;
}

// `larga`: the same report's statement reading every column, laid out once
// for comparison.
void mede(const char *nome, const Consulta &grade, const Consulta &c, const Consulta &larga,
          const std::function<Relatorio::Definicao(Relatorio::Dados)> &listagem,
          const std::function<Relatorio::Etiquetas(Relatorio::Dados)> &etiquetas, const QString &pdf)
{
    std::printf("\n[%s]\n", nome);
    QElapsedTimer t;
    t.start();
    {
        // What "Visualizar" does before the preview shows its first page.
        QSqlQuery q(DM->IBDatabase1());
        q.prepare(grade.sql);
        for (const QVariant &v : grade.valores)
            q.addBindValue(v);
        q.exec();
        QSqlQueryModel modelo;
        modelo.setQuery(std::move(q));
        const int linhasGrade = modelo.rowCount();
        const double tGrade = segundos(t);
        const Relatorio::Dados dados = Relatorio::Dados::consulta(DM->IBDatabase1(), c.sql, c.valores);
        std::unique_ptr<Relatorio::Paginador> p =
            listagem ? std::make_unique<Relatorio::Paginador>(listagem(dados))
                     : std::make_unique<Relatorio::Paginador>(etiquetas(dados));
        while (!p->terminado() && p->documento()->numeroPaginas() < 2)
            p->avanca(100);
        std::printf("  grid query (%d rows fetched)  %8.3f s\n", linhasGrade, tGrade);
        std::printf("  first page ready              %8.3f s\n", segundos(t));
    }
    t.restart();
    const Relatorio::Dados dados = Relatorio::Dados::consulta(DM->IBDatabase1(), c.sql, c.valores);
    const auto doc = listagem ? Relatorio::gera(listagem(dados)) : Relatorio::gera(etiquetas(dados));
    if (!doc->erro.isEmpty()) {
        std::printf("  layout failed: %s\n", qPrintable(doc->erro));
        return;
    }
    const double layout = segundos(t);
    t.restart();
    {
        const Relatorio::Dados todas = Relatorio::Dados::consulta(DM->IBDatabase1(), larga.sql, larga.valores);
        const auto docLargo = listagem ? Relatorio::gera(listagem(todas)) : Relatorio::gera(etiquetas(todas));
    }
    const double layoutLargo = segundos(t);
    QString erro;
    t.restart();
    if (!Relatorio::exportaPdf(*doc, pdf, &erro)) {
        std::printf("  PDF failed: %s\n", qPrintable(erro));
        return;
    }
    const double soPdf = segundos(t);
    std::printf("  layout                        %8.3f s  (%d rows, %d pages)\n", layout, doc->linhas, doc->numeroPaginas());
    std::printf("  layout reading the whole row  %8.3f s  (for comparison)\n", layoutLargo);
    std::printf("  PDF of the laid-out pages     %8.3f s  (%.1f MB)\n", soPdf, QFileInfo(pdf).size() / 1048576.0);

    // What "Exportar" does in the preview: the rest laid out while the pages
    // are written.
    t.restart();
    {
        Relatorio::Paginador p = listagem ? Relatorio::Paginador(listagem(dados)) : Relatorio::Paginador(etiquetas(dados));
        if (!Relatorio::exportaPdf(p, pdf, &erro)) {
            std::printf("  PDF failed: %s\n", qPrintable(erro));
            return;
        }
    }
    std::printf("  whole report to PDF           %8.3f s  (%.1f MB)\n", segundos(t), QFileInfo(pdf).size() / 1048576.0);
}

} // namespace

int main(int argc, char **argv)
{
    const auto app = Bancada::aplicacao(argc, argv, true);
    GeradorDados::Escala escala = GeradorDados::Escala::Loja;
    if (!Bancada::leEscala(argc, argv, &escala, QStringLiteral("escala: pequena ou loja")))
        return 2;
    const QString existente = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    Bancada::cabecalho(QStringLiteral("bench_rel_produtos"), escala, existente.isEmpty() ? QString() : existente);
    QTemporaryDir temporaria;
    const QString pasta = existente.isEmpty() ? temporaria.path() : existente;
    auto dialogos = Bancada::abreLoja(pasta, !existente.isEmpty());
    if (!dialogos)
        return 1;
    if (existente.isEmpty()) {
        const auto gerados = Bancada::geraDadosOuAvisa(escala);
        if (!gerados)
            return 1;
        std::printf("(data generated in %.1f s)\n", *gerados);
    }
    std::printf("(%d products, %d listed for company 1)\n",
                Sql::valor(DM->IBDatabase1(), QStringLiteral("SELECT COUNT(*) FROM PRODUTOS")).toInt(),
                Sql::valor(DM->IBDatabase1(), QStringLiteral("SELECT COUNT(*) FROM ESTOQUE WHERE EST_CODFILIAL = 1")).toInt());

    const Filtros nenhum;
    mede("inventory (Inventário Padrão: Estoque x Custo), by product name",
         consulta(nenhum, 1, Ordenacao::Produto, Agrupamento::Nenhum, Colunas::Grade),
         consulta(nenhum, 1, Ordenacao::Produto, Tipo::Inventario), consulta(nenhum, 1, Ordenacao::Produto),
         [](Relatorio::Dados d) { return ImpressaoProdutos::listagem(Tipo::Inventario, std::move(d)); }, {},
         pasta + QStringLiteral("/inventario.pdf"));
    mede("inventory by category for counting",
         consulta(nenhum, 1, Ordenacao::CategoriaProduto, Agrupamento::Categoria, Colunas::Grade),
         consulta(nenhum, 1, Ordenacao::CategoriaProduto, Tipo::InventarioCategoria),
         consulta(nenhum, 1, Ordenacao::CategoriaProduto, Agrupamento::Categoria),
         [](Relatorio::Dados d) { return ImpressaoProdutos::listagem(Tipo::InventarioCategoria, std::move(d)); }, {},
         pasta + QStringLiteral("/inventario_categoria.pdf"));
    mede("A4 labels with Code 39",
         consulta(nenhum, 1, Ordenacao::CategoriaProduto, Agrupamento::Nenhum, Colunas::Grade),
         consulta(nenhum, 1, Ordenacao::CategoriaProduto, Tipo::EtiquetaVarejo),
         consulta(nenhum, 1, Ordenacao::CategoriaProduto), {},
         [](Relatorio::Dados d) { return ImpressaoProdutos::etiquetas(Tipo::EtiquetaVarejo, std::move(d), 1); },
         pasta + QStringLiteral("/etiquetas.pdf"));
    // The listing by category with its values, written to each format.
    {
        std::printf("\n[products by category, every format]\n");
        const Consulta c = consulta(nenhum, 1, Ordenacao::CategoriaProduto, Tipo::PorCategoria);
        const auto doc = Relatorio::gera(
            ImpressaoProdutos::listagem(Tipo::PorCategoria, Relatorio::Dados::consulta(DM->IBDatabase1(), c.sql, c.valores)));
        std::printf("  %d rows, %d pages\n", doc->linhas, doc->numeroPaginas());
        Bancada::exportaFormatos(*doc, pasta + QStringLiteral("/categorias"), "products by category");
    }
    Bancada::fechaLoja();
    return 0;
}
