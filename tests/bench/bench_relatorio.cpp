// Benchmark of the page-report layer (not a test): lays out a product listing
// grouped by category with sums, from rows in memory and from a Firebird
// table, and exports it to PDF, HTML, text, spreadsheet, rich text and XML.
// Prints the times.
//
//   bench_relatorio [rows] [--memoria]   (default 50000 rows; --memoria: only
//                                         the rows in memory, only PDF)
#include "Bancada.h"
#include "GeradorDados.h"

#include "core/Clock.h"
#include "core/Config.h"
#include "core/DataModule.h"
#include "reports/RelatorioPagina.h"
#include "reports/RelatorioSaida.h"
#include "core/Sessao.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

using namespace Relatorio;

namespace {

// The columns, sums and group name their data by field, so one definition serves rows in memory
// and rows from the table, provided the source offers the seven names in Campos.
Definicao listagem(Dados dados)
{
    Definicao d;
    d.titulo = QStringLiteral("Listagem Analítica de Produtos Agrupados por Categoria");
    d.subtitulo = QStringLiteral("Sistema Vendral");
    d.linhasTimbre = QStringList{QStringLiteral("LOJA DE TESTE LTDA"), QStringLiteral("RUA DAS FLORES, 100"),
                                 QStringLiteral("CENTRO - CIDADE/UF"), QStringLiteral("CNPJ 00.000.000/0001-00"),
                                 QStringLiteral("(00) 0000-0000")};
    // The positions matter: the footers below take their x and width from coluna(4), the quantity,
    // and coluna(5), the computed value. A column put in before those two shifts the totals under
    // the wrong heading unless the indexes change too.
    d.colunas = {
        {QStringLiteral("Código"), QStringLiteral("CODBARRAS"), 28},
        {QStringLiteral("Nome"), QStringLiteral("DESCRICAO"), 70},
        {QStringLiteral("Preço Custo"), QStringLiteral("PRECOCUSTO"), 20, Qt::AlignRight, QStringLiteral("###,##0.00")},
        {QStringLiteral("Preço Venda"), QStringLiteral("PRECOVENDA"), 20, Qt::AlignRight, QStringLiteral("###,##0.00")},
        {QStringLiteral("Qtd"), QStringLiteral("EST_QUANTIDADE"), 16, Qt::AlignRight, QStringLiteral("0.000")},
        {QStringLiteral("Qtd. x Preço Venda"),
         [](const Contexto &c) { return c["EST_QUANTIDADE"].toDouble() * c["PRECOVENDA"].toDouble(); }, 30,
         Qt::AlignRight, QStringLiteral("###,##0.00")},
    };
    d.dados = std::move(dados);
    // VENDA adds up quantity times price row by row, with the same expression as the last column,
    // so the totals agree with what is printed. Multiplying the summed quantity by a price would
    // give another figure.
    d.somas = {{QStringLiteral("QTD"), QStringLiteral("EST_QUANTIDADE")},
               {QStringLiteral("VENDA"),
                [](const Contexto &c) { return c["EST_QUANTIDADE"].toDouble() * c["PRECOVENDA"].toDouble(); }}};
    Grupo g;
    // The group follows the category code, so the rows should come ordered by it. Both sources do
    // this: i / 100 never falls as i grows, and the query sorts by the code first.
    g.campo = QStringLiteral("CTG_PRO_CODIGO");
    g.cabecalho.elementos = {Elemento::campoLinha(QRectF(0, 1, 120, 0), QStringLiteral("CTG_PRO_DESCRICAO")).negrito()};
    // Built after d.colunas is filled, since the boxes are measured from the columns. The sums are
    // referred to by the names given in d.somas, here and again in the summary.
    g.rodape.elementos = {
        Elemento::rotulo(QRectF(60, 0, 60, 0), QStringLiteral("Quantidade Agrupada :"), Qt::AlignRight),
        Elemento::soma(QRectF(d.coluna(4).x(), 0, d.coluna(4).width(), 0), QStringLiteral("QTD"), QStringLiteral("0.000")),
        Elemento::soma(QRectF(d.coluna(5).x(), 0, d.coluna(5).width(), 0), QStringLiteral("VENDA")),
    };
    d.grupos = {g};
    d.resumo.elementos = {
        Elemento::rotulo(QRectF(60, 1, 60, 0), QStringLiteral("Quantidade Total"), Qt::AlignRight),
        Elemento::soma(QRectF(d.coluna(4).x(), 1, d.coluna(4).width(), 0), QStringLiteral("QTD"), QStringLiteral("0.000")),
        Elemento::soma(QRectF(d.coluna(5).x(), 1, d.coluna(5).width(), 0), QStringLiteral("VENDA")),
    };
    return d;
}

// Values depend on i alone, so both runs measure the same rows. For i = 250: bar code
// 7890000000250, cost 1.0 + 56 * 0.37 = 21.72, sale price 2.0 + 72 * 0.53 = 40.16, quantity 0 - 5
// = -5 and category 2. Quantities run from -5 to 44, so a full category of 100 rows sums to 1950.
QVariantList linha(int i)
{
    return {QString::number(7890000000000LL + i), QStringLiteral("PRODUTO DE TESTE NUMERO %1 COR AZUL").arg(i),
            1.0 + (i % 97) * 0.37, 2.0 + (i % 89) * 0.53, double(i % 50) - 5.0, i / 100,
            QStringLiteral("CATEGORIA %1").arg(i / 100)};
}

// Same order as the values returned by linha(); the table created in main repeats it, because its
// INSERT names no columns and binds by position.
const QStringList Campos = {QStringLiteral("CODBARRAS"),      QStringLiteral("DESCRICAO"),
                            QStringLiteral("PRECOCUSTO"),     QStringLiteral("PRECOVENDA"),
                            QStringLiteral("EST_QUANTIDADE"), QStringLiteral("CTG_PRO_CODIGO"),
                            QStringLiteral("CTG_PRO_DESCRICAO")};

double segundos(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e9;
}

// Each layout gets its own copy of dados, which is why it is not moved into listagem().
void mede(const char *nome, Dados dados, const QString &pasta, bool todasSaidas)
{
    std::printf("\n[%s]\n", nome);
    QElapsedTimer t;

    t.start();
    {
        // The first page counts as ready once a second one exists; terminado() ends the loop for a
        // report that fits on one page. The time includes building the definition.
        Paginador p(listagem(dados));
        while (!p.terminado() && p.documento()->numeroPaginas() < 2)
            p.avanca(100);
        std::printf("  first page ready            %8.3f s\n", segundos(t));
    }

    t.restart();
    int chamadas = 0;
    auto doc = gera(listagem(dados), [&chamadas](int, int) {
        ++chamadas;
        return true;
    });
    const double layout = segundos(t);
    // A layout error arrives in the document, not as an exception; leaving here keeps a partial
    // layout from being exported and timed.
    if (!doc->erro.isEmpty()) {
        std::printf("  layout failed: %s\n", qPrintable(doc->erro));
        return;
    }
    std::printf("  layout                      %8.3f s  (%d rows, %d pages, %d progress calls)\n", layout, doc->linhas,
                doc->numeroPaginas(), chamadas);

    // A failed export returns from the lambda only, so the remaining formats are still tried.
    auto saida = [&](const char *rotulo, Formato f, const QString &arquivo) {
        QElapsedTimer te;
        te.start();
        QString erro;
        if (!exporta(*doc, arquivo, f, &erro)) {
            std::printf("  %s failed: %s\n", rotulo, qPrintable(erro));
            return;
        }
        std::printf("  %-27s %8.3f s  (%.1f MB)\n", rotulo, segundos(te), QFileInfo(arquivo).size() / 1048576.0);
    };
    saida("export PDF", Formato::Pdf, pasta + QStringLiteral("/listagem.pdf"));
    if (todasSaidas) {
        saida("export HTML", Formato::Html, pasta + QStringLiteral("/listagem.html"));
        saida("export text", Formato::Texto, pasta + QStringLiteral("/listagem.txt"));
        saida("export spreadsheet (xlsx)", Formato::Planilha, pasta + QStringLiteral("/listagem.xlsx"));
        saida("export rich text (rtf)", Formato::Rtf, pasta + QStringLiteral("/listagem.rtf"));
        saida("export XML", Formato::Xml, pasta + QStringLiteral("/listagem.xml"));
        QElapsedTimer ti;
        ti.start();
        // Takes a page from the middle of the report; with a single page the integer division
        // gives index 0.
        const QImage img = imagemDaPagina(*doc, doc->numeroPaginas() / 2, 96 * 0.8);
        std::printf("  preview page at 80%%          %8.3f s  (%dx%d px)\n", segundos(ti), img.width(), img.height());
    }
}

} // namespace

int main(int argc, char **argv)
{
    const auto app = Bancada::aplicacao(argc, argv, true);
    // Text that is not a number converts to 0 and is raised to 1, as are negative values. The
    // option is looked for only in second place, so a row count must come before it.
    const int n = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 50000;
    const bool soMemoria = argc > 2 && qstrcmp(argv[2], "--memoria") == 0;

    QTemporaryDir pasta;
    Bancada::cabecalho(QStringLiteral("bench_relatorio"), QStringLiteral("%1 linhas").arg(n),
                       soMemoria ? QStringLiteral("só memória") : QString());

    // Built before mede() starts its clock, so the cost of making the rows stays out of the times.
    QList<QVariantList> linhas;
    linhas.reserve(n);
    for (int i = 0; i < n; ++i)
        linhas << linha(i);
    mede("rows in memory", Dados::linhas(Campos, linhas), pasta.path(), !soMemoria);
    if (soMemoria)
        return 0;

    // The same rows from a Firebird table (embedded engine).
    try {
        // Failing to set up or connect the database ends the program with 0, since the memory
        // figures are already printed; only a failed insert returns 1.
        TestDb::installTemplates(pasta.path());
    } catch (const std::exception &e) {
        std::printf("no database: %s\n", e.what());
        return 0;
    }
    Config::setProgramFolder(pasta.path());
    DM = new TDM;
    QString erro;
    // The second connection is tried only if the first succeeds, so erro holds the message of the
    // one that failed.
    if (!DM->conectaParametro(&erro) || !DM->conectaPrincipal(Config::databaseName(), &erro)) {
        std::printf("no database: %s\n", qPrintable(erro));
        return 0;
    }
    {
        QSqlDatabase db = DM->IBDatabase1();
        QSqlQuery q(db);
        q.exec(QStringLiteral("CREATE TABLE BENCH_PRODUTOS (CODBARRAS VARCHAR(20), DESCRICAO VARCHAR(60), "
                              "PRECOCUSTO DOUBLE PRECISION, PRECOVENDA DOUBLE PRECISION, EST_QUANTIDADE DOUBLE PRECISION, "
                              "CTG_PRO_CODIGO INTEGER, CTG_PRO_DESCRICAO VARCHAR(70))"));
        db.commit();
        QElapsedTimer t;
        t.start();
        // One transaction around all the inserts; otherwise each would be committed by itself and
        // the loop would mostly time commits.
        db.transaction();
        q.prepare(QStringLiteral("INSERT INTO BENCH_PRODUTOS VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (int i = 0; i < n; ++i) {
            const QVariantList l = linha(i);
            for (int c = 0; c < l.size(); ++c)
                q.bindValue(c, l.at(c));
            if (!q.exec()) {
                std::printf("insert failed: %s\n", qPrintable(q.lastError().text()));
                return 1;
            }
        }
        // Inside the timed span, so the printed time covers the commit as well.
        db.commit();
        std::printf("\n(%d rows inserted in %.3f s)\n", n, segundos(t));
    }
    // The bound 0 lets every row through, as the codes start at 0. Within a category the names
    // sort as text, NUMERO 10 before NUMERO 2, so the row order differs from the memory run while
    // the category totals stay the same.
    mede("rows from Firebird",
         Dados::consulta(DM->IBDatabase1(), QStringLiteral("SELECT * FROM BENCH_PRODUTOS WHERE CTG_PRO_CODIGO >= ? "
                                            "ORDER BY CTG_PRO_CODIGO, DESCRICAO"),
                         {0}),
         pasta.path(), false);
    Bancada::fechaLoja();
    return 0;
}
