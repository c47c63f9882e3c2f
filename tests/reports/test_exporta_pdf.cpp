#include "reports/CodigoBarras.h"
#include "reports/RelatorioPagina.h"
#include "reports/RelatorioSaida.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Relatorio;

namespace {

// The file without its creation time, the one thing two writings of the
// same pages differ in.
QByteArray semData(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray b = f.readAll();
    static const QRegularExpression data(QStringLiteral("/CreationDate \\([^)]*\\)"));
    return QString::fromLatin1(b).remove(data).toLatin1();
}

// The pages drawn one after the other by desenhaPagina onto a PDF writer
// set up as the export sets it up: each text shaped and drawn by the
// painter as it comes.
bool pdfPaginaAPagina(const Documento &doc, const QString &arquivo)
{
    QFile file(arquivo);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QPdfWriter pdf(&file);
    pdf.setResolution(600);
    pdf.setTitle(doc.titulo);
    pdf.setCreator(QStringLiteral("VENDRAL"));
    pdf.setPageLayout(QPageLayout(doc.papel, doc.orientacao, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&pdf))
        return false;
    for (int i = 0; i < doc.numeroPaginas(); ++i) {
        if (i > 0)
            pdf.newPage();
        desenhaPagina(painter, doc, i, pdf.resolution());
    }
    return painter.end();
}

// Texts of every kind a report places: aligned left, right and centred, in
// several fonts and sizes, kerned pairs and accents, trailing and leading
// spaces, tabs and line breaks in a one-line field, texts cut to their
// field, wrapped texts, rules, a picture (and a bar code drawn by the report's own
// code when `comDesenho`); enough rows for many pages, so that the measures
// kept from page to page are reused.
Definicao relatorioVariado(bool comDesenho, int quantas = 3000)
{
    QList<QVariantList> linhas;
    for (int i = 1; i <= quantas; ++i) {
        linhas << QVariantList{QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0')),
                               i % 7 == 0 ? QStringLiteral("AVATAR WAVE TÊNIS\tCOM TAB\nE QUEBRA %1").arg(i)
                                          : QStringLiteral("  PRODUTO Nº %1 AÇÚCAR VAT  ").arg(i),
                               i * 1.37, i % 5 - 2,
                               QStringLiteral("DESCRIÇÃO LONGA QUE NÃO CABE NA COLUNA ESTREITA DO RELATÓRIO %1").arg(i)};
    }
    Definicao d;
    d.titulo = QStringLiteral("Relatório de Conferência — AVATAR");
    d.subtitulo = QStringLiteral("Sistema Vendral");
    d.linhasTimbre = QStringList{QStringLiteral("D'AVILA MODAS LTDA"), QStringLiteral("RUA DAS FLORES, 100")};
    d.colunas = {Coluna(QStringLiteral("Código"), QStringLiteral("CODIGO"), 24),
                 Coluna(QStringLiteral("Descrição"), QStringLiteral("DESCRICAO"), 60, Qt::AlignHCenter),
                 Coluna(QStringLiteral("Preço"), QStringLiteral("PRECO"), 20, Qt::AlignRight, QStringLiteral("###,##0.00")),
                 Coluna(QStringLiteral("Qtd"), QStringLiteral("QTD"), 10, Qt::AlignRight),
                 Coluna(QStringLiteral("Obs"), QStringLiteral("OBS"), 30)};
    d.dados = Dados::linhas({QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"), QStringLiteral("PRECO"),
                             QStringLiteral("QTD"), QStringLiteral("OBS")},
                            linhas);
    d.detalhe = Banda({Elemento::campoLinha(QRectF(150, 4.5, 45, 4), QStringLiteral("OBS")).multilinha().tamanho(6),
                       Elemento::rotulo(QRectF(60, 4.5, 40, 0), QStringLiteral("Conferido:  "), Qt::AlignRight).negrito(),
                       Elemento::traco(11, 0, 195)},
                      12);
    // A picture on every row (a logo): each part of the PDF carries it.
    QImage logo(24, 12, QImage::Format_RGB32);
    for (int y = 0; y < logo.height(); ++y)
        for (int x = 0; x < logo.width(); ++x)
            logo.setPixel(x, y, qRgb(x * 10, y * 20, 128));
    d.detalhe.elementos.push_back(Elemento::figura(QRectF(120, 4.5, 8, 4), logo));
    if (comDesenho)
        d.detalhe.elementos.push_back(Elemento::desenhoCampo(QRectF(0, 4.5, 40, 6), QStringLiteral("CODIGO"),
                                                             [](QPainter &p, const QRectF &r, const QVariant &v) {
                                                                 DesenhaCode39(QLatin1Char('*') + v.toString() + QLatin1Char('*'), p, r);
                                                             }));
    d.somas = {Soma(QStringLiteral("PRECO"), QStringLiteral("PRECO"))};
    d.resumo = Banda({Elemento::soma(QRectF(100, 1, 40, 0), QStringLiteral("PRECO")).tamanho(14)});
    return d;
}

struct Saida {
    int codigo = -1;
    QString texto;
};

// Runs one of the PDF tools the suite reads files back with.
Saida roda(const QString &programa, const QStringList &argumentos)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, argumentos);
    if (!p.waitForStarted()) {
        ADD_FAILURE() << programa.toStdString() << " is missing (Debian packages qpdf and poppler-utils)";
        return {};
    }
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

} // namespace

TEST(ExportaPdf, WritesTheSamePdfAsDrawingEachTextInTurn)
{
    const Definicao d = relatorioVariado(true);
    const auto doc = gera(d);
    ASSERT_TRUE(doc->completo) << doc->erro.toStdString();
    ASSERT_GT(doc->numeroPaginas(), 100);

    // Written as one part: the file is the PDF writer's own.
    QTemporaryDir pasta;
    const QString exportado = pasta.filePath(QStringLiteral("exportado.pdf"));
    const QString referencia = pasta.filePath(QStringLiteral("referencia.pdf"));
    QString erro;
    ASSERT_TRUE(exportaPdf(*doc, exportado, &erro, {}, doc->numeroPaginas())) << erro.toStdString();
    ASSERT_TRUE(pdfPaginaAPagina(*doc, referencia));
    const QByteArray a = semData(exportado);
    const QByteArray b = semData(referencia);
    ASSERT_FALSE(a.isEmpty());
    EXPECT_EQ(a.size(), b.size());
    EXPECT_TRUE(a == b) << "the exported PDF differs from the pages drawn text by text";
}

TEST(ExportaPdf, APdfWrittenInPartsReadsAsTheOneWrittenWhole)
{
    // Long reports are written in parts by several threads and the parts
    // joined. Read by other programs (qpdf, poppler), the joined file is a
    // sound PDF with the same pages, texts and look as the report written
    // in one go: each part embeds its own subset of the fonts, and no two
    // subsets share a name.
    QTemporaryDir pasta;
    for (const bool comDesenho : {false, true}) {
        SCOPED_TRACE(comDesenho ? "with a bar code" : "texts only");
        const Definicao d = relatorioVariado(comDesenho, 600);
        const auto doc = gera(d);
        ASSERT_TRUE(doc->completo) << doc->erro.toStdString();
        ASSERT_GT(doc->numeroPaginas(), 4 * 7);
        const QString inteiro = pasta.filePath(QStringLiteral("inteiro.pdf"));
        const QString partes = pasta.filePath(QStringLiteral("partes.pdf"));
        const QString junto = pasta.filePath(QStringLiteral("junto.pdf"));
        QString erro;
        ASSERT_TRUE(exportaPdf(*doc, inteiro, &erro, {}, doc->numeroPaginas())) << erro.toStdString();
        ASSERT_TRUE(exportaPdf(*doc, partes, &erro, {}, 7)) << erro.toStdString();
        Paginador p(d);
        ASSERT_TRUE(exportaPdf(p, junto, &erro, {}, 7)) << erro.toStdString();
        EXPECT_TRUE(semData(partes) == semData(junto)) << "written during the layout, the parts differ";

        const Saida check = roda(QStringLiteral("qpdf"), {QStringLiteral("--check"), partes});
        EXPECT_EQ(check.codigo, 0) << check.texto.toStdString();
        EXPECT_FALSE(check.texto.contains(QLatin1String("WARNING"))) << check.texto.toStdString();
        const Saida info = roda(QStringLiteral("pdfinfo"), {partes});
        EXPECT_TRUE(info.texto.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(doc->numeroPaginas()))))
            << info.texto.toStdString();
        EXPECT_TRUE(info.texto.contains(QStringLiteral("Relatório de Conferência — AVATAR"))) << info.texto.toStdString();
        const auto texto = [](const QString &pdf) {
            return roda(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).texto;
        };
        const QString esperado = texto(inteiro);
        ASSERT_TRUE(esperado.contains(QStringLiteral("PRODUTO Nº 599 AÇÚCAR VAT")));
        EXPECT_TRUE(texto(partes) == esperado) << "the texts differ";
        // A page of the last part looks as it does in the whole file.
        const auto imagem = [&](const QString &pdf) {
            const QString n = QString::number(doc->numeroPaginas() - 1);
            const QString raiz = pdf + QStringLiteral(".pagina");
            roda(QStringLiteral("pdftoppm"), {QStringLiteral("-f"), n, QStringLiteral("-l"), n, QStringLiteral("-r"),
                                             QStringLiteral("60"), QStringLiteral("-gray"), QStringLiteral("-singlefile"),
                                             pdf, raiz});
            QFile f(raiz + QStringLiteral(".pgm"));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray pagina = imagem(inteiro);
        ASSERT_FALSE(pagina.isEmpty());
        EXPECT_TRUE(imagem(partes) == pagina) << "a page looks different";
        QFile f(partes);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString bytes = QString::fromLatin1(f.readAll());
        QStringList nomes;
        for (auto it = QRegularExpression(QStringLiteral("/FontName /([A-Z]{6})\\+")).globalMatch(bytes); it.hasNext();)
            nomes << it.next().captured(1);
        EXPECT_GE(nomes.size(), (doc->numeroPaginas() + 6) / 7);
        EXPECT_EQ(QSet<QString>(nomes.begin(), nomes.end()).size(), nomes.size()) << nomes.join(u' ').toStdString();
    }
}

TEST(ExportaPdf, Code39BarCodesAreWrittenByTheThreadsAsTheCallersDrawingIs)
{
    // The reports' own Code 39 may be drawn by the threads that write the
    // parts, also while the report is laid out; it draws what a drawing of
    // the caller's own, drawn in the caller's thread, would.
    Definicao proprio = relatorioVariado(true, 600);
    Definicao code39 = relatorioVariado(false, 600);
    code39.detalhe.elementos.push_back(Elemento::code39Calculado(QRectF(0, 4.5, 40, 6), [](const Contexto &c) {
        return QVariant(QLatin1Char('*') + c[QStringLiteral("CODIGO")].toString() + QLatin1Char('*'));
    }));
    EXPECT_TRUE(Paginador(proprio).temDesenhos());
    EXPECT_FALSE(Paginador(code39).temDesenhos());
    QTemporaryDir pasta;
    const QString a = pasta.filePath(QStringLiteral("proprio.pdf"));
    const QString b = pasta.filePath(QStringLiteral("code39.pdf"));
    const QString c = pasta.filePath(QStringLiteral("code39-junto.pdf"));
    QString erro;
    ASSERT_TRUE(exportaPdf(*gera(proprio), a, &erro, {}, 7)) << erro.toStdString();
    ASSERT_TRUE(exportaPdf(*gera(code39), b, &erro, {}, 7)) << erro.toStdString();
    Paginador p(code39);
    ASSERT_TRUE(exportaPdf(p, c, &erro, {}, 7)) << erro.toStdString();
    const QByteArray esperado = semData(a);
    ASSERT_FALSE(esperado.isEmpty());
    EXPECT_TRUE(semData(b) == esperado);
    EXPECT_TRUE(semData(c) == esperado);
}

TEST(ExportaPdf, ACancelOrAnUnwritableFileWhileWritingPartsLeavesNoFile)
{
    const auto doc = gera(relatorioVariado(false, 600));
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("r.pdf"));
    QString erro;
    // "Cancelar" in the progress box.
    EXPECT_FALSE(exportaPdf(*doc, arquivo, &erro, [](int, int) { return false; }, 7));
    EXPECT_TRUE(erro.endsWith(QStringLiteral("exportação cancelada."))) << erro.toStdString();
    EXPECT_FALSE(QFile::exists(arquivo));
    const QString semPasta = pasta.filePath(QStringLiteral("nao/existe/r.pdf"));
    EXPECT_FALSE(exportaPdf(*doc, semPasta, &erro, {}, 7));
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Não foi possível gravar o arquivo"))) << erro.toStdString();
    EXPECT_FALSE(QFile::exists(semPasta));
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files).isEmpty()) << "a temporary file was left behind";
}

TEST(ExportaPdf, LaidOutWhileWrittenGivesTheSameFile)
{
    // "Exportar" before the preview has laid everything out: the pages are
    // written by another thread as they come, and the file is the one the
    // whole report gives when written afterwards. A report with a drawing of
    // its own is laid out first, then written, and gives its file too.
    QTemporaryDir pasta;
    for (const bool comDesenho : {false, true}) {
        SCOPED_TRACE(comDesenho ? "with a bar code" : "texts only");
        const Definicao d = relatorioVariado(comDesenho);
        const auto doc = gera(d);
        ASSERT_TRUE(doc->completo) << doc->erro.toStdString();
        const QString depois = pasta.filePath(QStringLiteral("depois.pdf"));
        const QString junto = pasta.filePath(QStringLiteral("junto.pdf"));
        QString erro;
        ASSERT_TRUE(exportaPdf(*doc, depois, &erro)) << erro.toStdString();
        Paginador p(d);
        ASSERT_FALSE(p.avanca(10)); // the preview's first page
        int chamadas = 0;
        ASSERT_TRUE(exportaPdf(p, junto, &erro, [&](int, int) { return ++chamadas > 0; })) << erro.toStdString();
        EXPECT_TRUE(p.terminado());
        EXPECT_EQ(p.documento()->numeroPaginas(), doc->numeroPaginas());
        EXPECT_GT(chamadas, 0);
        const QByteArray a = semData(depois);
        ASSERT_FALSE(a.isEmpty());
        EXPECT_TRUE(a == semData(junto)) << "the file written during the layout differs";
    }
}

TEST(ExportaPdf, AFailureOrACancelWhileLayingOutLeavesNoFile)
{
    // Rows that stop coming half-way, a cancel from the progress box, and a
    // folder that cannot be written: a message, no file, and no wait.
    // 2,000 numbered rows; the source breaks down after `quebraEm` of them
    // (0: never).
    class Numeros : public Cursor {
    public:
        explicit Numeros(int quebraEm) : m_quebraEm(quebraEm) {}
        bool abre(QString *) override { return true; }
        bool proxima(Linha &l, QString *erro) override
        {
            if (++n > 2000)
                return false;
            if (m_quebraEm && n > m_quebraEm) {
                *erro = QStringLiteral("conexão perdida");
                return false;
            }
            static const auto campos = std::make_shared<const Linha::Campos>(Linha::Campos{{QStringLiteral("N"), 0}});
            l = Linha(campos, {n});
            return true;
        }
        int n = 0;
        int m_quebraEm;
    };
    const auto definicao = [](int quebraEm) {
        Definicao d;
        d.titulo = QStringLiteral("Números");
        d.colunas = {{QStringLiteral("N"), QStringLiteral("N"), 20}};
        d.dados = Dados::cursor([quebraEm] { return std::make_unique<Numeros>(quebraEm); });
        return d;
    };
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("numeros.pdf"));
    QString erro;
    {
        Paginador p(definicao(1500));
        EXPECT_FALSE(exportaPdf(p, arquivo, &erro));
        EXPECT_EQ(erro, QStringLiteral("O relatório ficou incompleto: conexão perdida"));
        EXPECT_FALSE(QFile::exists(arquivo));
    }
    {
        Paginador p(definicao(0));
        int chamadas = 0;
        EXPECT_FALSE(exportaPdf(p, arquivo, &erro, [&](int, int) { return ++chamadas < 3; }));
        EXPECT_EQ(erro, QStringLiteral("Exportação cancelada."));
        EXPECT_FALSE(QFile::exists(arquivo));
    }
    {
        Paginador p(definicao(0));
        const QString semPasta = pasta.filePath(QStringLiteral("nao/existe/numeros.pdf"));
        EXPECT_FALSE(exportaPdf(p, semPasta, &erro));
        EXPECT_TRUE(erro.startsWith(QStringLiteral("Não foi possível gravar o arquivo"))) << erro.toStdString();
        EXPECT_FALSE(QFile::exists(semPasta));
    }
}
