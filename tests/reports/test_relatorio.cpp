/*
 * Checks a report generator from data source to finished output. Most tests fill a definition
 * (columns, groups, sums, bands and a row source), pass it to gera, and inspect the document that
 * comes back: its placed texts by page and band, its error and its completeness flag. Some go on
 * to write that document as PDF, HTML or text and read the file back. The fixture logs in and
 * gives company 1 a known letterhead, which the page checks then look for. Expected values come
 * from SQL over the same rows or from small calculations, so a change in layout order, rounding or
 * grouping shows up as a text mismatch.
 */
#include "reports/RelatorioPagina.h"
#include "reports/RelatorioSaida.h"
#include "core/Sessao.h"
#include "core/Transaction.h"
#include "support/TestDb.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

using namespace Relatorio;

namespace {

// The five entries go into NOME1 to NOME5 in this order, and the first one must also be the first
// text of the dump. The apostrophe and the accented letter are there to exercise SQL binding and
// HTML escaping.
const QStringList Timbre = {QStringLiteral("D'AVILA MODAS LTDA"), QStringLiteral("RUA DAS FLORES, 100"),
                            QStringLiteral("CENTRO - SÃO JOSÉ/SC"), QStringLiteral("CNPJ: 12.345.678/0001-90"),
                            QStringLiteral("FONE: (48) 3333-4444")};

// Keeps only the strings, in placement order, so that QStringList's count and filter can be used
// on a page.
QStringList textosDe(const std::vector<TextoColocado> &ts)
{
    QStringList r;
    for (const auto &t : ts)
        r << t.texto;
    return r;
}

// Counts page objects in the raw bytes and returns -1 for a file that can't be opened or lacks the
// PDF signature, a value no page count can equal.
int paginasDoPdf(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pdf = f.readAll();
    if (!pdf.startsWith("%PDF"))
        return -1;
    // The lookahead rejects a letter after /Page, so the page tree's /Type /Pages node isn't
    // counted as a page. Latin-1 maps each byte to one character, so binary streams in the file
    // can't upset the conversion.
    static const QRegularExpression pagina(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    return int(QString::fromLatin1(pdf).count(pagina));
}

class RelatorioTest : public DbTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the login and the UPDATE below both use the
        // database.
        DbTest::SetUp();
        loginAdmin();
        exec(QStringLiteral("UPDATE EMPRESA SET NOME1 = ?, NOME2 = ?, NOME3 = ?, NOME4 = ?, NOME5 = ? WHERE CODEMPRESA = 1"),
             {Timbre[0], Timbre[1], Timbre[2], Timbre[3], Timbre[4]});
    }

    // A scratch code-and-description table with `n` rows, inserted out of
    // order so that the listing's ORDER BY matters.
    void criaCadastro(int n)
    {
        // The table is created without checking for an older one, so a caller that runs this twice
        // in one test has to drop it in between. With n = 0 the table is created and stays empty.
        exec(QStringLiteral("CREATE TABLE LISTA_TESTE (CODIGO INTEGER NOT NULL PRIMARY KEY, DESCRICAO VARCHAR(70))"));
        Transaction tx(db());
        QSqlQuery q(tx.db());
        q.prepare(QStringLiteral("INSERT INTO LISTA_TESTE (CODIGO, DESCRICAO) VALUES (?, ?)"));
        for (int i = n; i >= 1; --i) {
            q.addBindValue(i);
            // Pads the number to four digits, so 7 becomes MARCA 0007 D'OESTE. The apostrophe
            // would break a statement that pasted the value in instead of binding it.
            q.addBindValue(QStringLiteral("MARCA %1 D'OESTE").arg(i, 4, 10, QLatin1Char('0')));
            // An ASSERT leaves only this helper, not the test that called it, and it is allowed
            // here because the function returns void.
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        tx.commit();
    }

    // Needs the table from criaCadastro. The ORDER BY is what puts the rows in code order, since
    // they were inserted from the highest code down.
    Definicao listagemMarcas()
    {
        return listagemDeCadastro(QStringLiteral("Relatório do Cadastro de MARCAS"),
                                  {{QStringLiteral("Código"), QStringLiteral("CODIGO"), 25},
                                   {QStringLiteral("Nome"), QStringLiteral("DESCRICAO"), 120}},
                                  Dados::consulta(db(), QStringLiteral("SELECT CODIGO, DESCRICAO FROM LISTA_TESTE ORDER BY CODIGO")));
    }
};

} // namespace

TEST_F(RelatorioTest, RegisterListingPrintsLetterheadPagesAndEveryRowOnce)
{
    // The three sizes cover an empty listing, one that fits a single page and one that needs many
    // pages.
    for (int linhas : {0, 3, 500}) {
        SCOPED_TRACE(linhas);
        // Removes the table of the previous round. Firebird allows no DDL directly inside a block,
        // hence EXECUTE STATEMENT, and the EXISTS test lets the first round pass, when there is no
        // table yet.
        exec(QStringLiteral("EXECUTE BLOCK AS BEGIN IF (EXISTS(SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = "
                            "'LISTA_TESTE')) THEN EXECUTE STATEMENT 'DROP TABLE LISTA_TESTE'; END"));
        criaCadastro(linhas);
        const Definicao def = listagemMarcas();
        EXPECT_EQ(def.papel.id(), QPageSize::Letter);
        EXPECT_EQ(def.orientacao, QPageLayout::Portrait);

        const auto doc = gera(def);
        ASSERT_TRUE(doc->erro.isEmpty()) << doc->erro.toStdString();
        ASSERT_TRUE(doc->completo);
        const int n = doc->numeroPaginas();
        // Even without rows a page is expected, carrying the letterhead, the headings and the
        // closing band.
        if (linhas <= 3)
            EXPECT_EQ(n, 1);
        else
            EXPECT_GT(n, 5);

        // The dump: page, band, position (mm) and text of each placed string.
        EXPECT_TRUE(doc->dump().startsWith(QStringLiteral("1\tTimbre\t10.0\t10.0\t") + Timbre[0] + QLatin1Char('\n')))
            << doc->dump().left(200).toStdString();
        // The size is in the same millimetres as the text areas, so it can serve as the limit for
        // them below.
        const QSizeF pagina = doc->tamanho();
        for (int p = 1; p <= n; ++p) {
            SCOPED_TRACE(p);
            const QStringList t = textosDe(doc->textos(p));
            for (const QString &nome : Timbre)
                EXPECT_EQ(t.count(nome), 1) << nome.toStdString();
            EXPECT_EQ(t.count(QStringLiteral("Relatório do Cadastro de MARCAS")), 1);
            EXPECT_EQ(t.count(QStringLiteral("Sistema Vendral")), 1);
            // The issue date is compared with a fixed literal, so the date the report prints has
            // to be pinned outside this test.
            EXPECT_EQ(t.count(QStringLiteral("Emitido em: 13/12/2026")), 1);
            EXPECT_EQ(t.count(QStringLiteral("Pagina: %1").arg(p)), 1);
            // The line above wants the right number once. This one matches any text containing the
            // prefix, so a second, wrong page number on the sheet fails too.
            EXPECT_EQ(t.filter(QStringLiteral("Pagina: ")).size(), 1);
            EXPECT_EQ(t.count(QStringLiteral("Código")), 1);
            EXPECT_EQ(t.count(QStringLiteral("Nome")), 1);
            for (const auto &x : doc->textos(p)) {
                // Text has to stay inside a 10 mm margin, with 0.01 mm allowed for rounding. On
                // portrait Letter, 279.4 mm high, the lowest permitted edge is 269.41 mm.
                EXPECT_LE(x.area.bottom(), pagina.height() - 10 + 0.01) << x.texto.toStdString();
                EXPECT_LE(x.area.right(), pagina.width() - 10 + 0.01) << x.texto.toStdString();
            }
        }

        // Every row once, in code order, code and name side by side.
        QStringList esperado;
        // Builds the flat sequence the detail band should give: code, name, code, name. For three
        // rows that is six strings, and for none an empty list.
        for (int i = 1; i <= linhas; ++i)
            esperado << QString::number(i) << QStringLiteral("MARCA %1 D'OESTE").arg(i, 4, 10, QLatin1Char('0'));
        EXPECT_EQ(doc->textosDaBanda(QStringLiteral("Detalhe")), esperado);
        std::vector<TextoColocado> detalhe;
        for (const auto &x : doc->textos())
            if (x.banda == QLatin1String("Detalhe"))
                detalhe.push_back(x);
        // Steps over code and name pairs. Writing the bound as i + 1 < size() matters when there
        // are no rows, because size() - 1 would wrap around to a huge unsigned value.
        for (size_t i = 0; i + 1 < detalhe.size(); i += 2) {
            EXPECT_EQ(detalhe[i].pagina, detalhe[i + 1].pagina);
            EXPECT_DOUBLE_EQ(detalhe[i].area.top(), detalhe[i + 1].area.top());
        }

        // The closing band once, on the last page, under the last row,
        // between two rules of "=".
        const auto ultima = doc->textos(n);
        QStringList final;
        double topoFinal = 0;
        for (const auto &x : ultima) {
            // Collects the closing band from the last page only and remembers the top of its
            // middle text, which is compared with the last row further down.
            if (x.banda == QLatin1String("Final")) {
                final << x.texto;
                if (x.texto == QLatin1String("Final do Relatorio"))
                    topoFinal = x.area.top();
            }
        }
        ASSERT_EQ(final.size(), 3);
        EXPECT_EQ(final[1], QStringLiteral("Final do Relatorio"));
        // The rule's exact length is left open, with at least 20 characters asked for. The next
        // check requires both rules to be identical.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^={20,}$")).match(final[0]).hasMatch());
        EXPECT_EQ(final[0], final[2]);
        // The whole document holds three such texts and the last page already accounts for three,
        // so no earlier page can have a closing band.
        EXPECT_EQ(doc->textosDaBanda(QStringLiteral("Final")).size(), 3);
        // With zero rows there is no last detail to compare with, and back() on an empty vector is
        // undefined.
        if (!detalhe.empty()) {
            EXPECT_EQ(detalhe.back().pagina, n);
            EXPECT_GT(topoFinal, detalhe.back().area.top());
        }
    }
}

TEST_F(RelatorioTest, ListingExportsToPdfHtmlAndTextWithAllItsPages)
{
    // 500 rows give more than one page, so page separators, page counts and cancelling part-way
    // can all be checked on one document.
    criaCadastro(500);
    const auto doc = gera(listagemMarcas());
    ASSERT_TRUE(doc->completo);

    const QString pdf = folder() + QStringLiteral("/marcas.pdf");
    // The progress box ends full.
    std::pair<int, int> ultimo;
    QString erro;
    // The callback receives pages done and total, and its return value says whether to go on.
    // Keeping the last pair shows that the final call reports all pages as done.
    ASSERT_TRUE(exportaPdf(*doc, pdf, &erro, [&ultimo](int feito, int total) {
        ultimo = {feito, total};
        return true;
    })) << erro.toStdString();
    EXPECT_EQ(paginasDoPdf(pdf), doc->numeroPaginas());
    EXPECT_EQ(ultimo, std::make_pair(doc->numeroPaginas(), doc->numeroPaginas()));

    const QString html = folder() + QStringLiteral("/marcas.html");
    ASSERT_TRUE(exportaHtml(*doc, html, &erro)) << erro.toStdString();
    QFile fh(html);
    ASSERT_TRUE(fh.open(QIODevice::ReadOnly));
    const QString h = QString::fromUtf8(fh.readAll());
    // The exporter marks each page with one element of this class, so the number of occurrences is
    // the number of pages.
    EXPECT_EQ(h.count(QStringLiteral("class=\"pg\"")), doc->numeroPaginas());
    // The apostrophe may be written literally or as a character reference, and both are accepted
    // as valid HTML.
    EXPECT_TRUE(h.contains(QStringLiteral(">D&#x27;AVILA MODAS LTDA<")) || h.contains(QStringLiteral(">D'AVILA MODAS LTDA<")));
    // The search text stops before the apostrophe, so the result doesn't depend on how that
    // character is escaped.
    EXPECT_TRUE(h.contains(QStringLiteral(">MARCA 0500 D")));
    EXPECT_TRUE(h.contains(QStringLiteral(">Pagina: %1<").arg(doc->numeroPaginas())));

    const QString txt = folder() + QStringLiteral("/marcas.txt");
    ASSERT_TRUE(exportaTexto(*doc, txt, &erro)) << erro.toStdString();
    QFile ft(txt);
    ASSERT_TRUE(ft.open(QIODevice::ReadOnly));
    const QString t = QString::fromUtf8(ft.readAll());
    // Form feeds stand between pages, not after the last one: a document of n pages has n - 1 of
    // them, and the split below yields n parts.
    EXPECT_EQ(t.count(QLatin1Char('\f')), doc->numeroPaginas() - 1);
    const QStringList paginas = t.split(QLatin1Char('\f'));
    // Page 1 reads as the listing: letterhead beside its page number, then
    // the rows in order, each on its own line.
    const QStringList linhas = paginas.first().split(QLatin1Char('\n'));
    ASSERT_FALSE(linhas.isEmpty());
    EXPECT_TRUE(linhas.first().startsWith(QStringLiteral("D'AVILA MODAS LTDA"))) << paginas.first().left(2500).toStdString();
    EXPECT_TRUE(linhas.first().endsWith(QStringLiteral("Pagina: 1")));
    const int primeira = int(linhas.indexOf(QRegularExpression(QStringLiteral("^1 +MARCA 0001 D'OESTE$"))));
    const int segunda = int(linhas.indexOf(QRegularExpression(QStringLiteral("^2 +MARCA 0002 D'OESTE$"))));
    EXPECT_GT(primeira, 0);
    EXPECT_EQ(segunda, primeira + 1);
    EXPECT_TRUE(paginas.last().contains(QStringLiteral("Final do Relatorio")));

    // A file that cannot be written: a clear reason and nothing left behind.
    const QString invalido = folder() + QStringLiteral("/nao/existe/marcas.pdf");
    // The path ends in .pdf for all three rounds, so the format has to come from the argument and
    // not from the extension. The target directory doesn't exist, which makes the write fail.
    for (Formato f : {Formato::Pdf, Formato::Html, Formato::Texto}) {
        erro.clear();
        EXPECT_FALSE(exporta(*doc, invalido, f, &erro));
        EXPECT_TRUE(erro.startsWith(QStringLiteral("Não foi possível gravar o arquivo"))) << erro.toStdString();
        EXPECT_FALSE(QFile::exists(invalido));
    }
    // Cancelling the PDF half-way leaves no file either.
    const QString cancelado = folder() + QStringLiteral("/cancelado.pdf");
    // Returns true for progress values below 3 and false from 3 on, which the exporter must take
    // as a cancel: it returns false and leaves no file.
    EXPECT_FALSE(exportaPdf(*doc, cancelado, &erro, [](int feito, int) { return feito < 3; }));
    EXPECT_FALSE(QFile::exists(cancelado));
}

TEST_F(RelatorioTest, GroupFootersAndSummaryMatchTheSumsOfSql)
{
    // SETOR and CATEGORIA are the two grouping levels. QTD and PRECO are doubles, so the report
    // and the database both add floating-point values.
    exec(QStringLiteral("CREATE TABLE VENDA_TESTE (ID INTEGER NOT NULL PRIMARY KEY, SETOR INTEGER, CATEGORIA INTEGER, "
                        "NOMECAT VARCHAR(30), QTD DOUBLE PRECISION, PRECO DOUBLE PRECISION)"));
    {
        Transaction tx(db());
        QSqlQuery q(tx.db());
        q.prepare(QStringLiteral("INSERT INTO VENDA_TESTE VALUES (?, ?, ?, ?, ?, ?)"));
        // Uneven groups: category 5 has a single row, quantities go
        // negative, prices carry cents and half-cent products.
        for (int i = 1; i <= 240; ++i) {
            // Spreads rows over categories 1 to 9: i = 1 gives 1 + 7 % 9 = 8, and i = 2 gives 1 +
            // 14 % 9 = 6. Row 240 would fall in 7 but is forced into 5.
            const int cat = i == 240 ? 5 : 1 + (i * 7) % 9;
            // Drops the 26 other rows that land in category 5 (7, 16, up to 232). That leaves 214
            // rows, with row 240 alone in its category.
            if (cat == 5 && i != 240)
                continue;
            q.addBindValue(i);
            // Categories 1 to 4 belong to sector 1 and 5 to 9 to sector 2. No category spans two
            // sectors, so the inner group can be keyed on the category alone.
            q.addBindValue(cat <= 4 ? 1 : 2);
            q.addBindValue(cat);
            q.addBindValue(QStringLiteral("CATEGORIA %1").arg(cat));
            // Quantities run from -4.5 to 11.5. Row 4 has 52 % 17 = 1, so -3.5, and a price of
            // 3.47; its product, -12.145, ends on half a cent.
            q.addBindValue(double((i * 13) % 17) - 4.5);
            q.addBindValue(1.99 + (i % 11) * 0.37);
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        tx.commit();
    }

    Definicao d;
    d.titulo = QStringLiteral("Listagem Analítica de Produtos Agrupados por Categoria");
    // The first three columns name a field, while the last computes its value per row. The detail
    // band isn't set here, so the rows are laid out from these columns.
    d.colunas = {{QStringLiteral("Código"), QStringLiteral("ID"), 20},
                 {QStringLiteral("Qtd"), QStringLiteral("QTD"), 25, Qt::AlignRight, QStringLiteral("0.000")},
                 {QStringLiteral("Preço"), QStringLiteral("PRECO"), 25, Qt::AlignRight, QStringLiteral("###,##0.00")},
                 {QStringLiteral("Total"), [](const Contexto &c) { return c["QTD"].toDouble() * c["PRECO"].toDouble(); },
                  30, Qt::AlignRight, QStringLiteral("###,##0.00")}};
    // The sort order must follow the nesting of the groups. Rows of one category that weren't
    // adjacent would open and close its group several times. The bound 0 lets all rows through.
    d.dados = Dados::consulta(db(), QStringLiteral("SELECT * FROM VENDA_TESTE WHERE ID > ? ORDER BY SETOR, CATEGORIA, ID"), {0});
    // TOTAL adds the raw products, not the two-decimal text shown in the column. Adding rounded
    // values could drift away from the SUM(QTD * PRECO) it is compared with.
    d.somas = {{QStringLiteral("QTD"), QStringLiteral("QTD")},
               {QStringLiteral("TOTAL"), [](const Contexto &c) { return c["QTD"].toDouble() * c["PRECO"].toDouble(); }}};
    // Builds the same four texts for both group levels and the summary: label, sum of QTD, sum of
    // TOTAL and row count. It reads column positions from d, so d.colunas has to be filled before
    // the first call. Column indexes start at 0, so 1 is Qtd and 3 is Total.
    auto rodape = [&d](const QString &rotulo) {
        Banda b;
        b.elementos = {Elemento::rotulo(QRectF(0, 0, 40, 0), rotulo),
                       Elemento::soma(d.coluna(1), QStringLiteral("QTD"), QStringLiteral("0.000")),
                       Elemento::soma(d.coluna(3), QStringLiteral("TOTAL")),
                       Elemento::contagem(QRectF(150, 0, 20, 0))};
        return b;
    };
    Grupo setor;
    setor.campo = QStringLiteral("SETOR");
    setor.cabecalho.elementos = {Elemento::campoLinha(QRectF(0, 0, 60, 0), QStringLiteral("SETOR")).prefixo(QStringLiteral("Setor "))};
    setor.rodape = rodape(QStringLiteral("Total do setor"));
    Grupo categoria;
    // The inner group uses a key function where the outer one names a field, so both ways of
    // detecting a group change are covered.
    categoria.chave = [](const Contexto &c) { return c["CATEGORIA"]; };
    categoria.cabecalho.elementos = {Elemento::campoLinha(QRectF(5, 0, 60, 0), QStringLiteral("NOMECAT")).negrito()};
    categoria.rodape = rodape(QStringLiteral("Quantidade Agrupada :"));
    // The position in this list gives the level: the sector becomes CabecalhoGrupo1 and
    // RodapeGrupo1, the category CabecalhoGrupo2 and RodapeGrupo2.
    d.grupos = {setor, categoria};
    d.resumo = rodape(QStringLiteral("Quantidade Total"));
    // Set after the assignment above, which replaces the whole band including its name. The checks
    // look this band up by that name.
    d.resumo.nome = QStringLiteral("Resumo");

    const auto doc = gera(d);
    ASSERT_TRUE(doc->completo) << doc->erro.toStdString();
    ASSERT_GT(doc->numeroPaginas(), 1);

    // Runs a grouped query and flattens each result row into the footer's four texts, using the
    // footers' own masks. The query must return sum, total and count in that order, sorted like
    // the report. It uses EXPECT because an ASSERT can't be used in a function that returns a
    // value.
    auto esperado = [this](const QString &sql, const QString &rotulo) {
        QStringList r;
        QSqlQuery q(db());
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        while (q.next())
            r << rotulo << formata(q.value(0).toDouble(), QStringLiteral("0.000"))
              << formata(q.value(1).toDouble(), QStringLiteral("###,##0.00")) << q.value(2).toString();
        return r;
    };
    EXPECT_EQ(doc->textosDaBanda(QStringLiteral("RodapeGrupo2")),
              esperado(QStringLiteral("SELECT SUM(QTD), SUM(QTD * PRECO), COUNT(*) FROM VENDA_TESTE "
                                      "GROUP BY SETOR, CATEGORIA ORDER BY SETOR, CATEGORIA"),
                       QStringLiteral("Quantidade Agrupada :")));
    EXPECT_EQ(doc->textosDaBanda(QStringLiteral("RodapeGrupo1")),
              esperado(QStringLiteral("SELECT SUM(QTD), SUM(QTD * PRECO), COUNT(*) FROM VENDA_TESTE GROUP BY SETOR ORDER BY SETOR"),
                       QStringLiteral("Total do setor")));
    EXPECT_EQ(doc->textosDaBanda(QStringLiteral("Resumo")),
              esperado(QStringLiteral("SELECT SUM(QTD), SUM(QTD * PRECO), COUNT(*) FROM VENDA_TESTE"),
                       QStringLiteral("Quantidade Total")));
    // The report is longer than one page, so a sector header repeated at the top of a new page
    // would add a text and fail here.
    EXPECT_EQ(doc->textosDaBanda(QStringLiteral("CabecalhoGrupo1")), (QStringList{QStringLiteral("Setor 1"), QStringLiteral("Setor 2")}));

    // Order of the bands: each category's header, its rows, its footer; the
    // sector's footer after its last category's.
    QStringList bandas;
    for (const auto &t : doc->textos()) {
        if (t.banda.startsWith(QLatin1String("CabecalhoGrupo")) || t.banda.startsWith(QLatin1String("RodapeGrupo")) ||
            t.banda == QLatin1String("Resumo")) {
            // A footer places four texts in a row under one band name. Only a change of name is
            // recorded, so each printed band counts once.
            if (bandas.isEmpty() || bandas.last() != t.banda)
                bandas << t.banda;
        }
    }
    QStringList ordem;
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT SETOR, CATEGORIA FROM VENDA_TESTE GROUP BY SETOR, CATEGORIA ORDER BY 1, 2")));
    // Marks that no sector has been opened yet. The real sectors are 1 and 2, so -1 can't be
    // mistaken for one.
    int setorAnterior = -1;
    while (q.next()) {
        if (q.value(0).toInt() != setorAnterior) {
            // A new sector first closes the previous one, except at the start. The result is
            // header 1, four category pairs, footer 1, header 1, five category pairs, footer 1,
            // summary: 23 entries.
            if (setorAnterior >= 0)
                ordem << QStringLiteral("RodapeGrupo1");
            ordem << QStringLiteral("CabecalhoGrupo1");
            setorAnterior = q.value(0).toInt();
        }
        ordem << QStringLiteral("CabecalhoGrupo2") << QStringLiteral("RodapeGrupo2");
    }
    // Nothing follows the last sector to trigger its footer in the loop, so it is added here,
    // before the summary.
    ordem << QStringLiteral("RodapeGrupo1") << QStringLiteral("Resumo");
    EXPECT_EQ(bandas, ordem);
}

// A group's footer stays with its group: when it no longer fits under the
// group's last row, that row goes along to the next page, wherever the page
// break falls (every length of the first group around a page's worth of
// rows); no row is lost or printed twice.
TEST_F(RelatorioTest, GroupFooterNeverStandsAloneAtThePageTop)
{
    // Counts the lengths at which the footer of the first group ends up on page 2. Without at
    // least one, the loop would pass without having met the case it is about.
    int movidos = 0;
    for (int n = 40; n <= 100; ++n) {
        SCOPED_TRACE(n);
        QList<QVariantList> linhas;
        for (int i = 1; i <= n; ++i)
            linhas << QVariantList{1, QStringLiteral("A%1").arg(i)};
        // A short second group shows that counting starts again for it. The A and B names are all
        // different, which the duplicate check below depends on.
        for (int i = 1; i <= 3; ++i)
            linhas << QVariantList{2, QStringLiteral("B%1").arg(i)};
        Definicao d;
        d.titulo = QStringLiteral("Subtotais");
        d.papel = QPageSize(QPageSize::A4);
        d.colunas = {{QStringLiteral("Item"), QStringLiteral("ITEM"), 40}};
        d.dados = Dados::linhas({QStringLiteral("GRUPO"), QStringLiteral("ITEM")}, linhas);
        Grupo g;
        g.campo = QStringLiteral("GRUPO");
        g.rodape.elementos = {Elemento::rotulo(QRectF(0, 0, 30, 0), QStringLiteral("Subtotal")),
                              Elemento::contagem(QRectF(30, 0, 20, 0))};
        // A fixed height, larger than one line of text needs, so that a footer can run out of room
        // where a row would still fit.
        g.rodape.altura = 12;
        d.grupos = {g};
        const auto doc = gera(d);
        ASSERT_TRUE(doc->completo) << doc->erro.toStdString();
        for (int p = 1; p <= doc->numeroPaginas(); ++p) {
            for (const TextoColocado &t : doc->textos(p)) {
                // Only the first detail or footer text of each page matters, hence the break. Page
                // headings come before it and are skipped.
                if (t.banda == QLatin1String("Detalhe") || t.banda == QLatin1String("RodapeGrupo1")) {
                    EXPECT_EQ(t.banda, QStringLiteral("Detalhe")) << "page " << p << " starts with " << t.texto.toStdString();
                    break;
                }
            }
        }
        QStringList itens = doc->textosDaBanda(QStringLiteral("Detalhe"));
        EXPECT_EQ(itens.size(), n + 3);
        // The size before this call catches lost or extra rows, the size after it repeated ones.
        // For n = 40 both must be 43.
        itens.removeDuplicates();
        EXPECT_EQ(itens.size(), n + 3);
        EXPECT_EQ(doc->textosDaBanda(QStringLiteral("RodapeGrupo1")),
                  (QStringList{QStringLiteral("Subtotal"), QString::number(n), QStringLiteral("Subtotal"), QStringLiteral("3")}));
        // Where the footer went to the second page, the group's last row is there too.
        for (const TextoColocado &t : doc->textos(2))
            if (t.banda == QLatin1String("RodapeGrupo1") && t.texto == QString::number(n))
                ++movidos;
    }
    EXPECT_GT(movidos, 0); // the range covers a break before the footer
}

TEST_F(RelatorioTest, LabelSheetStartsAtTheGivenSlotAndFillsAcrossThenDown)
{
    QList<QVariantList> linhas;
    for (int i = 1; i <= 28; ++i)
        linhas << QVariantList{QStringLiteral("PRODUTO %1").arg(i), 10.0 * i, QStringLiteral("78900%1").arg(i, 3, 10, QLatin1Char('0'))};
    // The drawing callback below keeps a reference to this vector, so it has to outlive each
    // painting of the document.
    std::vector<QString> desenhados;
    Etiquetas et;
    et.papel = QPageSize(QPageSize::A4);
    // The order is left, top, right, bottom, so the first label starts 7.62 mm from the left and
    // 12.7 mm from the top.
    et.margens = QMarginsF(7.62, 12.7, 12.7, 7.62);
    et.colunas = 3;
    et.altura = 25.4;
    // Slots are numbered from 1, so the first four labels of the first sheet stay blank, as on a
    // sheet already partly used.
    et.inicio = 5;
    et.dados = Dados::linhas({QStringLiteral("DESCRICAO"), QStringLiteral("PRECOATACADO"), QStringLiteral("CODBARRAS")}, linhas);
    // These rectangles are relative to the label's own corner. The layout adds the position of the
    // slot.
    et.etiqueta.elementos = {
        Elemento::campoLinha(QRectF(2, 1, 60, 0), QStringLiteral("DESCRICAO")),
        Elemento::campoLinha(QRectF(2, 6, 30, 0), QStringLiteral("PRECOATACADO"), QStringLiteral("R$ 0.00")),
        Elemento::desenhoCalculado(QRectF(2, 12, 50, 10),
                                   [](const Contexto &c) { return QVariant(QLatin1Char('*') + c["CODBARRAS"].toString() + QLatin1Char('*')); },
                                   [&desenhados](QPainter &p, const QRectF &area, const QVariant &v) {
                                       desenhados.push_back(v.toString());
                                       p.fillRect(QRectF(area.topLeft(), QSizeF(area.width() / 10, area.height())), Qt::black);
                                   }),
    };
    // A4 leaves 297 - 12.7 - 7.62 = 276.68 mm, which holds 10 whole labels of 25.4 mm. Three
    // across makes 30 slots a sheet.
    EXPECT_EQ(et.linhasPorFolha(), 10);

    const auto doc = gera(et);
    ASSERT_TRUE(doc->completo) << doc->erro.toStdString();
    ASSERT_EQ(doc->numeroPaginas(), 2);

    // Slot 5 of three across is the second label of the second row.
    const QRectF slot5 = et.posicao(5);
    // The expected x reduces to that of slot 2, which is in the same column. Slot 5 is row (5 - 1)
    // / 3 = 1 and column (5 - 1) % 3 = 1, both counted from 0.
    EXPECT_NEAR(slot5.x(), 7.62 + (et.posicao(2).x() - 7.62), 0.001);
    EXPECT_NEAR(slot5.y(), 12.7 + 25.4, 0.001);
    const auto pagina1 = doc->textos(1);
    ASSERT_FALSE(pagina1.empty());
    EXPECT_EQ(pagina1.front().texto, QStringLiteral("PRODUTO 1"));
    // The offsets 2 and 1 are those of the DESCRICAO element inside its label.
    EXPECT_NEAR(pagina1.front().area.x(), slot5.x() + 2, 0.001);
    EXPECT_NEAR(pagina1.front().area.y(), slot5.y() + 1, 0.001);
    EXPECT_EQ(pagina1[1].texto, QStringLiteral("R$ 10,00"));
    for (int s = 1; s <= 4; ++s) {
        for (const auto &t : pagina1)
            EXPECT_FALSE(et.posicao(s).intersects(t.area)) << "slot " << s << " holds " << t.texto.toStdString();
    }
    // Products 1..26 in slots 5..30 of sheet 1, then 27 and 28 in slots 1
    // and 2 of sheet 2.
    for (int i = 1; i <= 28; ++i) {
        const int pagina = i <= 26 ? 1 : 2;
        // Sheet 1 has 30 - 4 = 26 usable slots. Product 26 gets slot 30, and product 27 gets slot
        // 1 of sheet 2.
        const int slot = i <= 26 ? i + 4 : i - 26;
        bool achou = false;
        for (const auto &t : doc->textos(pagina)) {
            if (t.texto == QStringLiteral("PRODUTO %1").arg(i)) {
                achou = true;
                EXPECT_TRUE(et.posicao(slot).contains(t.area.topLeft())) << "product " << i;
            }
        }
        EXPECT_TRUE(achou) << "product " << i;
    }
    // Bar codes are drawn by the callback, with the value of their label.
    QString erro;
    ASSERT_TRUE(exportaPdf(*doc, folder() + QStringLiteral("/etiquetas.pdf"), &erro)) << erro.toStdString();
    // Exactly 28 calls means that the callback runs once per label while the PDF is painted, and
    // not already during gera.
    ASSERT_EQ(desenhados.size(), 28u);
    EXPECT_EQ(desenhados.front(), QStringLiteral("*78900001*"));
    EXPECT_EQ(desenhados.back(), QStringLiteral("*78900028*"));
}

TEST_F(RelatorioTest, PicturesComeFromImagesAndBlobs)
{
    // The sides are in the ratio 2:1 and the picture is one flat colour, so its placement can be
    // checked by sampling a few pixels.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    logo.save(&buf, "PNG");
    exec(QStringLiteral("UPDATE EMPRESA SET LOGOMARCA = ? WHERE CODEMPRESA = 1"), {png});
    EXPECT_EQ(logomarcaDaEmpresa().size(), QSize(40, 20));

    Definicao d;
    d.titulo = QStringLiteral("Fotos");
    d.cabecalho.elementos = {Elemento::figura(QRectF(0, 0, 20, 10), logomarcaDaEmpresa())};
    // One row holds a real PNG, one holds bytes that aren't an image and one is null. Only the
    // first should yield a picture item, and the other two mustn't stop the report.
    d.dados = Dados::linhas({QStringLiteral("NOME"), QStringLiteral("FOTO")},
                            {{QStringLiteral("COM FOTO"), png}, {QStringLiteral("FOTO INVALIDA"), QByteArray("nada")},
                             {QStringLiteral("SEM FOTO"), QVariant()}});
    d.detalhe.elementos = {Elemento::campoLinha(QRectF(0, 0, 50, 0), QStringLiteral("NOME")),
                           Elemento::figuraCampo(QRectF(60, 0, 30, 15), QStringLiteral("FOTO"))};
    const auto doc = gera(d);
    ASSERT_TRUE(doc->completo);
    int figuras = 0;
    for (const Item &it : doc->paginas[0].itens) {
        if (it.tipo == Elemento::Tipo::Imagem) {
            ++figuras;
            // A picture item doesn't hold its image but an index into the document's extras. The
            // list of pages is indexed from 0 here, while textos counts pages from 1.
            EXPECT_EQ(doc->extras[size_t(it.extra)].imagem.size(), QSize(40, 20));
        }
    }
    EXPECT_EQ(figuras, 2); // the header's logo and one photo; the bad blob draws nothing
    // The picture keeps its proportions inside its field: the 2:1 logo
    // fills the 20 x 10 mm field, the photo is centred in 30 x 15 mm.
    const QImage pagina = imagemDaPagina(*doc, 0, 25.4 * 4); // 4 pixels per mm
    for (const Item &it : doc->paginas[0].itens) {
        if (it.tipo != Elemento::Tipo::Imagem)
            continue;
        // Item areas are in millimetres and the page was rendered at 4 pixels per mm, so
        // multiplying by 4 gives the pixel position.
        const QPointF centro = it.area.center() * 4;
        EXPECT_EQ(pagina.pixelColor(centro.toPoint()), QColor(Qt::red));
        // Samples two pixels inside the corner, away from a possibly blended edge. Both fields are
        // 2:1 like the picture, so it should reach their corners.
        EXPECT_EQ(pagina.pixelColor((it.area.topLeft() * 4 + QPointF(2, 2)).toPoint()), QColor(Qt::red));
    }
    QString erro;
    EXPECT_TRUE(exportaHtml(*doc, folder() + QStringLiteral("/fotos.html"), &erro)) << erro.toStdString();
}

TEST_F(RelatorioTest, SourceFailuresAreReportedNotPrintedAsComplete)
{
    // A statement the database refuses: no page at all, and the reason.
    Definicao ruim;
    // The statement is only a text until gera opens the source, so the failure has to surface
    // through the document's erro.
    ruim.dados = Dados::consulta(db(), QStringLiteral("SELECT * FROM TABELA_QUE_NAO_EXISTE"));
    const auto doc = gera(ruim);
    EXPECT_FALSE(doc->completo);
    EXPECT_EQ(doc->numeroPaginas(), 0);
    EXPECT_TRUE(doc->erro.contains(QStringLiteral("TABELA_QUE_NAO_EXISTE"))) << doc->erro.toStdString();

    // A row source that breaks down half-way: the rows so far stay, but no
    // summary with partial totals is printed.
    class Quebra : public Cursor {
    public:
        bool abre(QString *) override { return true; }
        // False can mean the end of the rows or a failure, and the text in erro tells them apart.
        // This cursor hands over rows 1 to 100 and fails on call 101.
        bool proxima(Linha &l, QString *erro) override
        {
            if (++n > 100) {
                *erro = QStringLiteral("conexão perdida");
                return false;
            }
            // The map from field name to column index is built once and shared by all rows through
            // the pointer, so a row carries just its values.
            static const auto campos = std::make_shared<const Linha::Campos>(Linha::Campos{{QStringLiteral("N"), 0}});
            l = Linha(campos, {n});
            return true;
        }
        int n = 0;
    };
    Definicao quebra;
    quebra.colunas = {{QStringLiteral("N"), QStringLiteral("N"), 20}};
    // The source is a factory: each opening gets a new cursor whose counter starts at 0.
    quebra.dados = Dados::cursor([] { return std::make_unique<Quebra>(); });
    quebra.somas = {{QStringLiteral("N"), QStringLiteral("N")}};
    quebra.resumo.elementos = {Elemento::soma(QRectF(0, 0, 30, 0), QStringLiteral("N"))};
    const auto parcial = gera(quebra);
    EXPECT_FALSE(parcial->completo);
    EXPECT_EQ(parcial->erro, QStringLiteral("conexão perdida"));
    EXPECT_EQ(parcial->textosDaBanda(QStringLiteral("Detalhe")).size(), 100);
    // The 100 rows read would add up to 5050. Printing that would present a partial sum as the
    // total.
    EXPECT_TRUE(parcial->textosDaBanda(QStringLiteral("Resumo")).isEmpty());

    // Values with quotes go through bound parameters.
    criaCadastro(3);
    Definicao filtro;
    // The field is written in lower case on purpose, since the column must be found whatever the
    // case of its name.
    filtro.colunas = {{QStringLiteral("Nome"), QStringLiteral("descricao"), 60}};
    // A named parameter this time: the key in the map has no colon, although the statement has
    // one. The quote in the value needs no escaping because it is bound.
    filtro.dados = Dados::consulta(db(), QStringLiteral("SELECT DESCRICAO FROM LISTA_TESTE WHERE DESCRICAO = :NOME"),
                                   QVariantMap{{QStringLiteral("NOME"), QStringLiteral("MARCA 0002 D'OESTE")}});
    EXPECT_EQ(gera(filtro)->textosDaBanda(QStringLiteral("Detalhe")), QStringList{QStringLiteral("MARCA 0002 D'OESTE")});
    QSqlQuery preparada(db());
    ASSERT_TRUE(preparada.prepare(QStringLiteral("SELECT DESCRICAO FROM LISTA_TESTE WHERE CODIGO > ? ORDER BY CODIGO")));
    preparada.addBindValue(1);
    // The prepared query moves into the source together with its bound value 1, so rows 2 and 3
    // are expected. The local query mustn't be used after this.
    filtro.dados = Dados::consulta(std::move(preparada));
    const QStringList duas = {QStringLiteral("MARCA 0002 D'OESTE"), QStringLiteral("MARCA 0003 D'OESTE")};
    // Generating twice from one definition requires the source to start from the beginning again,
    // not to go on where the first run stopped.
    EXPECT_EQ(gera(filtro)->textosDaBanda(QStringLiteral("Detalhe")), duas);
    EXPECT_EQ(gera(filtro)->textosDaBanda(QStringLiteral("Detalhe")), duas); // laid out again
}

TEST_F(RelatorioTest, LetterheadIsTheSessionCompanys)
{
    exec(QStringLiteral("INSERT INTO EMPRESA (CODEMPRESA, NOME1, NOME2) VALUES (2, 'FILIAL NORTE', 'AV. BRASIL, 1')"));
    // The session holds the company code as text, and the letterhead is looked up with it.
    sessao().EditCoEmpresa = QStringLiteral("2");
    // The list keeps its five positions even where columns are null, so a line's index still tells
    // which NOME column it came from.
    EXPECT_EQ(timbreDaEmpresa(), (QStringList{QStringLiteral("FILIAL NORTE"), QStringLiteral("AV. BRASIL, 1"), QString(),
                                             QString(), QString()}));
    Definicao d;
    d.titulo = QStringLiteral("Teste");
    // A definition with only a title, no columns and no rows, still has to produce a first page
    // with the letterhead.
    const QStringList t = textosDe(gera(d)->textos(1));
    EXPECT_TRUE(t.contains(QStringLiteral("FILIAL NORTE")));
    EXPECT_FALSE(t.contains(Timbre[0]));
    EXPECT_TRUE(t.contains(QStringLiteral("Pagina: 1")));

    // Pasted into a WHERE clause, this text would match each company. A code that isn't a number
    // must give an empty list, just as an unknown company does below.
    sessao().EditCoEmpresa = QStringLiteral("1 OR 1=1");
    EXPECT_TRUE(timbreDaEmpresa().isEmpty());
    sessao().EditCoEmpresa = QStringLiteral("99");
    EXPECT_TRUE(timbreDaEmpresa().isEmpty());
}

TEST_F(RelatorioTest, TooWideTextsShareAFewSmallerSizes)
{
    // Two thousand names, each too wide for its column by a different amount:
    // each one is set smaller (never below three quarters of the size) or
    // wrapped, and the whole report keeps a handful of fonts instead of
    // making one per text.
    QList<QVariantList> linhas;
    // 24 wide letters fill the column and i % 31 narrow ones vary the overshoot: text 32 ends in
    // one i, text 61 in 30. The running number in front makes each text unique.
    for (int i = 0; i < 2000; ++i)
        linhas << QVariantList{QStringLiteral("%1 ").arg(i) + QString(24, QLatin1Char('M')) + QString(i % 31, QLatin1Char('i'))};
    Definicao d;
    d.titulo = QStringLiteral("Nomes");
    d.colunas = {{QStringLiteral("Nome"), QStringLiteral("NOME"), 60}};
    d.dados = Dados::linhas({QStringLiteral("NOME")}, linhas);
    d.ajustaTextos = true;
    const auto doc = gera(d);
    ASSERT_TRUE(doc->completo) << doc->erro.toStdString();
    // The limit is on fonts for the whole document, headings included. One size per text width
    // would go far beyond 16.
    EXPECT_LE(doc->fontes.size(), 16u);
    int menores = 0;
    QStringList nomes;
    for (const TextoColocado &t : doc->textos()) {
        if (t.banda != QLatin1String("Detalhe"))
            continue;
        nomes << t.texto;
        // Three quarters of the detail font is the floor. A text that would need less has to wrap
        // instead of shrinking further.
        EXPECT_GE(t.fonte.pointSizeF(), d.fonteDetalhe.pointSizeF() * 0.75) << t.texto.toStdString();
        if (t.fonte.pointSizeF() < d.fonteDetalhe.pointSizeF())
            ++menores;
    }
    EXPECT_GT(menores, 0);
    // A wrapped text still has to come back as one entry with its full content, otherwise the
    // sizes would differ and the index comparison below would be out of step.
    ASSERT_EQ(nomes.size(), linhas.size());
    for (int i = 0; i < nomes.size(); ++i)
        EXPECT_EQ(nomes[i], linhas[i][0].toString());
}

TEST(RelatorioFormato, MasksOfNumbersAndDates)
{
    // The expected strings use a decimal comma and a point for thousands. The default locale
    // applies to the whole process, so it is set explicitly before formatting.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    struct Caso {
        QVariant valor;
        const char *mascara;
        const char *esperado;
    };
    // Rounding happens before grouping, so 999.995 becomes 1.000,00 with a separator it didn't
    // have. The minus sign goes before a prefix such as R$. A # leaves out a zero integer part,
    // giving ,5 for 0.5. Numeric text is formatted as a number, other text passes unchanged and a
    // null gives an empty string. In date masks mm is the month and nn the minutes.
    const Caso casos[] = {
        {1234.5, "###,##0.00", "1.234,50"},
        {0.0, "###,##0.00", "0,00"},
        {-1234567.891, "###,##0.00", "-1.234.567,89"},
        {2.675, "0.00", "2,68"},          // the decimal value, not its binary neighbour
        {1.005, "0.00", "1,01"},
        {-0.004, "0.00", "0,00"},         // no minus sign on a zero
        {-0.005, "0.00", "-0,01"},
        {10, "R$ 0.00", "R$ 10,00"},
        {-5.5, "R$ 0.00", "-R$ 5,50"},
        {999.995, "###,##0.00", "1.000,00"},
        {3.0, "0.000", "3,000"},
        {0.5, "#.##", ",5"},
        {1234567, "#,##0", "1.234.567"},
        {42, "", "42"},
        {12.5, "", "12,5"},
        {QString("7.25"), "0.00", "7,25"},
        {QString("ABC"), "0.00", "ABC"},
        {QVariant(), "0.00", ""},
        {QDate(2026, 12, 3), "", "03/12/2026"},
        {QDate(2026, 12, 3), "dd/mm/yyyy", "03/12/2026"},
        {QDateTime(QDate(2026, 1, 2), QTime(8, 5)), "dd/mm/yyyy hh:nn", "02/01/2026 08:05"},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(formata(c.valor, QString::fromUtf8(c.mascara)).toStdString(), std::string(c.esperado))
            << c.valor.toString().toStdString() << " with " << c.mascara;
    }
}
