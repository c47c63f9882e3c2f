#include "reports/CodigoBarras.h"
#include "reports/RelatorioPagina.h"
#include "reports/RelatorioSaida.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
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

} // namespace

TEST(ExportaPdf, WritesTheSamePdfAsDrawingEachTextInTurn)
{
    // Texts of every kind a report places: aligned left, right and centred,
    // in several fonts and sizes, kerned pairs and accents, trailing and
    // leading spaces, tabs and line breaks in a one-line field, texts cut
    // to their field, wrapped texts, a bar code and rules; enough rows for
    // many pages, so that the measures kept from page to page are reused.
    QList<QVariantList> linhas;
    for (int i = 1; i <= 3000; ++i) {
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
                       Elemento::desenhoCampo(QRectF(0, 4.5, 40, 6), QStringLiteral("CODIGO"),
                                              [](QPainter &p, const QRectF &r, const QVariant &v) {
                                                  DesenhaCode39(QLatin1Char('*') + v.toString() + QLatin1Char('*'), p, r);
                                              }),
                       Elemento::rotulo(QRectF(60, 4.5, 40, 0), QStringLiteral("Conferido:  "), Qt::AlignRight).negrito(),
                       Elemento::traco(11, 0, 195)},
                      12);
    d.somas = {Soma(QStringLiteral("PRECO"), QStringLiteral("PRECO"))};
    d.resumo = Banda({Elemento::soma(QRectF(100, 1, 40, 0), QStringLiteral("PRECO")).tamanho(14)});
    const auto doc = gera(d);
    ASSERT_TRUE(doc->completo) << doc->erro.toStdString();
    ASSERT_GT(doc->numeroPaginas(), 100);

    QTemporaryDir pasta;
    const QString exportado = pasta.filePath(QStringLiteral("exportado.pdf"));
    const QString referencia = pasta.filePath(QStringLiteral("referencia.pdf"));
    QString erro;
    ASSERT_TRUE(exportaPdf(*doc, exportado, &erro)) << erro.toStdString();
    ASSERT_TRUE(pdfPaginaAPagina(*doc, referencia));
    const QByteArray a = semData(exportado);
    const QByteArray b = semData(referencia);
    ASSERT_FALSE(a.isEmpty());
    EXPECT_EQ(a.size(), b.size());
    EXPECT_TRUE(a == b) << "the exported PDF differs from the pages drawn text by text";
}
