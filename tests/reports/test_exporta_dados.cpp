// The data exports (spreadsheet, rich text, XML) read back with tools of
// their own: the spreadsheet with openpyxl, the rich text with pandoc, the
// XML with xmllint against the project's schema and Python's parser. A
// listing, a grouped report with totals and a client card.
#include "core/EscolhaArquivo.h"
#include "reports/RelatorioPreview.h"
#include "reports/RelatorioSaida.h"
#include "support/ExportacaoLida.h"
#include "support/TestDb.h"
#include "support/Ui.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <iostream>
#include <optional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Relatorio;

namespace exportadados {

QString esquema()
{
    return QStringLiteral(VENDRAL_XSD_RELATORIO);
}

// A shop's listing: a bar code, texts with accents, a date, an amount and a
// quantity; grouped by category with a subtotal under "Preço" when `grupos`.
QList<QVariantList> produtos()
{
    return {
        {QStringLiteral("7891234567895"), QStringLiteral("AÇÚCAR CRISTAL 1KG"), QDate(2026, 3, 15), 1234.5, 2.5,
         QStringLiteral("MERCEARIA")},
        {QStringLiteral("0012345678905"), QStringLiteral("CAFÉ TORRADO"), QDate(2026, 4, 1), 17.9, 10.0,
         QStringLiteral("MERCEARIA")},
        {QStringLiteral("7890000000011"), QStringLiteral("ÁGUA SANITÁRIA"), QDate(2026, 5, 20), 3.49, 1.25,
         QStringLiteral("LIMPEZA")},
    };
}

Definicao listagem(bool grupos)
{
    Definicao d = listagemDeCadastro(QStringLiteral("Relatório de Preços — Conferência"),
                                     {Coluna(QStringLiteral("Código"), QStringLiteral("CODBARRAS"), 30),
                                      Coluna(QStringLiteral("Descrição"), QStringLiteral("DESCRICAO"), 60),
                                      Coluna(QStringLiteral("Validade"), QStringLiteral("VALIDADE"), 20),
                                      Coluna(QStringLiteral("Preço"), QStringLiteral("PRECO"), 25, Qt::AlignRight,
                                             QStringLiteral("###,##0.00")),
                                      Coluna(QStringLiteral("Qtd"), QStringLiteral("QTD"), 18, Qt::AlignRight,
                                             QStringLiteral("0.000"))},
                                     Dados::linhas({QStringLiteral("CODBARRAS"), QStringLiteral("DESCRICAO"),
                                                    QStringLiteral("VALIDADE"), QStringLiteral("PRECO"),
                                                    QStringLiteral("QTD"), QStringLiteral("CATEGORIA")},
                                                   produtos()));
    d.linhasTimbre = QStringList{QStringLiteral("D'AVILA MODAS LTDA"), QStringLiteral("RUA DAS FLORES, 100")};
    d.cabecalho = Banda({Elemento::rotulo(QRectF(0, 0, 150, 0), QStringLiteral("Período: 01/03/2026 a 31/05/2026"))});
    if (grupos) {
        const QRectF preco = d.coluna(QStringLiteral("Preço"));
        d.somas = {Soma(QStringLiteral("PRECO"), QStringLiteral("PRECO"))};
        Grupo g;
        g.campo = QStringLiteral("CATEGORIA");
        g.cabecalho = Banda({Elemento::campoLinha(QRectF(0, 1, 100, 0), QStringLiteral("CATEGORIA")).negrito()});
        g.rodape = Banda({Elemento::rotulo(QRectF(40, 0.5, 60, 0), QStringLiteral("Total do grupo:"), Qt::AlignRight).negrito(),
                          Elemento::soma(QRectF(preco.x(), 0.5, preco.width(), 0), QStringLiteral("PRECO")).negrito()});
        d.grupos.push_back(std::move(g));
        d.resumo = Banda({Elemento::rotulo(QRectF(40, 1, 60, 0), QStringLiteral("Total geral:"), Qt::AlignRight).negrito(),
                          Elemento::soma(QRectF(preco.x(), 1, preco.width(), 0), QStringLiteral("PRECO")).negrito()});
    }
    return d;
}

// A client card: labels and fields placed on a free band.
Definicao ficha()
{
    Definicao d;
    d.titulo = QStringLiteral("CADASTRO DE CLIENTES");
    d.timbre = false;
    d.dados = Dados::linhas({QStringLiteral("NOME"), QStringLiteral("CPF"), QStringLiteral("NASC"), QStringLiteral("LIMITE"),
                             QStringLiteral("CIDADE")},
                            {{QStringLiteral("JOSÉ DA CONCEIÇÃO"), QStringLiteral("01234567890"), QDate(1980, 2, 29), 1500.0,
                              QStringLiteral("SÃO PAULO")}});
    const auto par = [&](const char *rotulo, const char *campo, double x, double y, const QString &formato = {}) {
        d.detalhe.elementos.push_back(Elemento::rotulo(QRectF(x, y, 24, 5), QString::fromUtf8(rotulo)).negrito());
        d.detalhe.elementos.push_back(Elemento::campoLinha(QRectF(x + 25, y, 60, 5), QString::fromLatin1(campo), formato));
    };
    d.detalhe.elementos.push_back(
        Elemento::rotulo(QRectF(0, 2, 190, 7), d.titulo, Qt::AlignHCenter).negrito().tamanho(12));
    par("Nome:", "NOME", 2, 13);
    par("CPF/ CNPJ :", "CPF", 2, 19);
    par("Cidade:", "CIDADE", 100, 19);
    par("Nascimento:", "NASC", 2, 25);
    par("Limite:", "LIMITE", 100, 25, QStringLiteral("###,##0.00"));
    d.detalhe.elementos.push_back(Elemento::caixa(QRectF(0, 0, 190, 40)));
    d.detalhe.altura = 42;
    return d;
}

// A report of its own drawing only (a chart).
Definicao grafico()
{
    Definicao d;
    d.titulo = QStringLiteral("Gráfico de vendas");
    d.dados = Dados::linhas({QStringLiteral("G")}, {{1}});
    d.detalhe = Banda({Elemento::desenhoCalculado(QRectF(0, 0, 100, 50), [](const Contexto &) { return QVariant(1); },
                                                  [](QPainter &p, const QRectF &r, const QVariant &) { p.drawEllipse(r); })},
                      50);
    return d;
}

} // namespace exportadados

using namespace exportadados;

using ExportaDadosTest = DbTest;

// The grouped listing as openpyxl reads it: the letterhead, title and filter
// on top, the captions bold and frozen, each value typed with the report's
// mask, the bar codes as text, the group rows and totals in order.
TEST_F(ExportaDadosTest, SpreadsheetCellsAreTypedAndInTheReportsOrder)
{
    const auto doc = gera(listagem(true));
    ASSERT_TRUE(doc->completo);
    const QString arquivo = folder() + QStringLiteral("/precos.xlsx");
    QString erro;
    ASSERT_TRUE(exporta(*doc, arquivo, Formato::Planilha, &erro)) << erro.toStdString();
    const Planilha p = lePlanilha(arquivo);

    EXPECT_EQ(p.raiz.value(QStringLiteral("sheets")).toArray().first().toString(), QStringLiteral("Relatório de Preços — Conferênc"));
    EXPECT_EQ(p.celula(1, 1).value(QStringLiteral("v")).toString(), QStringLiteral("D'AVILA MODAS LTDA"));
    EXPECT_TRUE(p.celula(1, 1).value(QStringLiteral("b")).toBool());
    EXPECT_GT(p.linhaCom(QStringLiteral("Relatório de Preços — Conferência")), 0);
    EXPECT_GT(p.linhaCom(QStringLiteral("Emitido em: 13/12/2026")), 0);
    const int filtro = p.linhaCom(QStringLiteral("Período: 01/03/2026 a 31/05/2026"));
    EXPECT_GT(filtro, 0);

    const int cab = p.linhaCom(QStringLiteral("Código"));
    ASSERT_GT(cab, filtro);
    const QStringList titulos = {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Validade"),
                                 QStringLiteral("Preço"), QStringLiteral("Qtd")};
    for (int c = 0; c < titulos.size(); ++c) {
        EXPECT_EQ(p.celula(cab, c + 1).value(QStringLiteral("v")).toString(), titulos[c]);
        EXPECT_TRUE(p.celula(cab, c + 1).value(QStringLiteral("b")).toBool());
    }
    EXPECT_EQ(p.raiz.value(QStringLiteral("freeze")).toString(), QStringLiteral("A%1").arg(cab + 1));

    // Group header, its rows, its footer; the next group; the grand total.
    struct Esperada {
        const char *a;    // column A
        const char *b;    // column B
        double preco;     // column D (0: none)
        bool negrito;
    };
    const Esperada linhas[] = {
        {"MERCEARIA", nullptr, 0, true},
        {"7891234567895", "AÇÚCAR CRISTAL 1KG", 1234.5, false},
        {"0012345678905", "CAFÉ TORRADO", 17.9, false},
        {nullptr, nullptr, 1252.4, true},
        {"LIMPEZA", nullptr, 0, true},
        {"7890000000011", "ÁGUA SANITÁRIA", 3.49, false},
        {nullptr, nullptr, 3.49, true},
        {nullptr, nullptr, 1255.89, true},
    };
    int r = cab + 1;
    for (const Esperada &e : linhas) {
        SCOPED_TRACE(r);
        if (e.a) {
            EXPECT_EQ(p.celula(r, 1).value(QStringLiteral("v")).toString(), QString::fromUtf8(e.a));
            EXPECT_EQ(p.celula(r, 1).value(QStringLiteral("t")).toString(), QStringLiteral("s"));
            EXPECT_EQ(p.celula(r, 1).value(QStringLiteral("b")).toBool(), e.negrito);
        }
        if (e.b) {
            EXPECT_EQ(p.celula(r, 2).value(QStringLiteral("v")).toString(), QString::fromUtf8(e.b));
        }
        if (e.preco != 0) {
            const QJsonObject c = p.celula(r, 4);
            EXPECT_EQ(c.value(QStringLiteral("t")).toString(), QStringLiteral("n"));
            EXPECT_NEAR(c.value(QStringLiteral("v")).toDouble(), e.preco, 1e-9);
            EXPECT_EQ(c.value(QStringLiteral("f")).toString(), QStringLiteral("#,##0.00"));
            EXPECT_EQ(c.value(QStringLiteral("b")).toBool(), e.negrito);
        }
        ++r;
    }
    EXPECT_EQ(p.ultimaLinha(), r - 1);
    // The footers' captions stand under the column their right edge is
    // nearest to, left of their sums.
    EXPECT_EQ(p.celula(cab + 4, 2).value(QStringLiteral("v")).toString(), QStringLiteral("Total do grupo:"));
    EXPECT_TRUE(p.celula(cab + 4, 2).value(QStringLiteral("b")).toBool());
    EXPECT_EQ(p.celula(cab + 8, 2).value(QStringLiteral("v")).toString(), QStringLiteral("Total geral:"));

    // A date as a date, a quantity with its three decimals.
    const QJsonObject data = p.celula(cab + 2, 3);
    EXPECT_EQ(data.value(QStringLiteral("t")).toString(), QStringLiteral("d"));
    EXPECT_TRUE(data.value(QStringLiteral("v")).toString().startsWith(QStringLiteral("2026-03-15")));
    EXPECT_EQ(data.value(QStringLiteral("f")).toString(), QStringLiteral("dd/mm/yyyy"));
    const QJsonObject qtd = p.celula(cab + 2, 5);
    EXPECT_EQ(qtd.value(QStringLiteral("t")).toString(), QStringLiteral("n"));
    EXPECT_DOUBLE_EQ(qtd.value(QStringLiteral("v")).toDouble(), 2.5);
    EXPECT_EQ(qtd.value(QStringLiteral("f")).toString(), QStringLiteral("0.000"));
    // The bar code's column is wide enough for its 13 digits.
    EXPECT_GE(p.raiz.value(QStringLiteral("widths")).toObject().value(QStringLiteral("A")).toDouble(), 13);
}

// Each format of each kind of report, read back by its own reader.
TEST_F(ExportaDadosTest, ListingGroupedReportAndCardInEveryDataFormat)
{
    struct Caso {
        const char *nome;
        Definicao def;
        QStringList celulas;   // texts the spreadsheet holds (any cell)
        QStringList rtf;       // texts pandoc reads from the rich text
        int linhasXml;         // rows, group headers/footers and totals in the XML
    };
    const std::vector<Caso> casos = {
        {"listing", listagem(false),
         {QStringLiteral("7891234567895"), QStringLiteral("AÇÚCAR CRISTAL 1KG"), QStringLiteral("ÁGUA SANITÁRIA")},
         {QStringLiteral("Relatório de Preços — Conferência"), QStringLiteral("AÇÚCAR CRISTAL 1KG"),
          QStringLiteral("1.234,50"), QStringLiteral("15/03/2026"), QStringLiteral("7891234567895"),
          QStringLiteral("2,500"), QStringLiteral("Período: 01/03/2026 a 31/05/2026")},
         3},
        {"grouped", listagem(true),
         {QStringLiteral("MERCEARIA"), QStringLiteral("Total do grupo:"), QStringLiteral("Total geral:")},
         {QStringLiteral("MERCEARIA"), QStringLiteral("LIMPEZA"), QStringLiteral("Total do grupo:"),
          QStringLiteral("1.252,40"), QStringLiteral("Total geral:"), QStringLiteral("1.255,89")},
         3 + 2 + 2 + 1},
        {"card", ficha(),
         {QStringLiteral("Nome:"), QStringLiteral("JOSÉ DA CONCEIÇÃO"), QStringLiteral("CPF/ CNPJ :"),
          QStringLiteral("01234567890"), QStringLiteral("Cidade:"), QStringLiteral("SÃO PAULO")},
         {QStringLiteral("CADASTRO DE CLIENTES"), QStringLiteral("Nome:"), QStringLiteral("JOSÉ DA CONCEIÇÃO"),
          QStringLiteral("1.500,00"), QStringLiteral("29/02/1980")},
         1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const auto doc = gera(c.def);
        ASSERT_TRUE(doc->completo);
        const QString base = folder() + QLatin1Char('/') + QString::fromLatin1(c.nome);
        QString erro;

        ASSERT_TRUE(exporta(*doc, base + QStringLiteral(".xlsx"), Formato::Planilha, &erro)) << erro.toStdString();
        const Planilha p = lePlanilha(base + QStringLiteral(".xlsx"));
        for (const QString &t : c.celulas)
            EXPECT_GT(p.linhaCom(t), 0) << t.toStdString();

        ASSERT_TRUE(exporta(*doc, base + QStringLiteral(".rtf"), Formato::Rtf, &erro)) << erro.toStdString();
        const Resultado html = roda(QStringLiteral("pandoc"), {QStringLiteral("-f"), QStringLiteral("rtf"), QStringLiteral("-t"),
                                                                QStringLiteral("html"), base + QStringLiteral(".rtf")});
        ASSERT_EQ(html.codigo, 0) << html.erros.toStdString();
        const QString lido = QString::fromUtf8(html.saida);
        for (const QString &t : c.rtf)
            EXPECT_TRUE(lido.contains(t)) << t.toStdString() << "\n" << lido.toStdString();
        if (std::string(c.nome) != "card") {
            // The grid is a table, its captions and amounts in cells.
            EXPECT_TRUE(lido.contains(QStringLiteral("<table"))) << lido.toStdString();
            for (const char *celula : {"<td><p>AÇÚCAR CRISTAL 1KG</p></td>", "<td><p>1.234,50</p></td>",
                                       "<td><p>7891234567895</p></td>", "<td><p><strong>Preço</strong></p></td>"})
                EXPECT_TRUE(lido.contains(QString::fromUtf8(celula))) << celula << "\n" << lido.toStdString();
        }

        ASSERT_TRUE(exporta(*doc, base + QStringLiteral(".xml"), Formato::Xml, &erro)) << erro.toStdString();
        const Resultado valida = roda(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"),
                                                                   esquema(), base + QStringLiteral(".xml")});
        EXPECT_EQ(valida.codigo, 0) << valida.erros.toStdString();
        const QJsonObject x = leXml(base + QStringLiteral(".xml"));
        EXPECT_EQ(x.value(QStringLiteral("titulo")).toString(), c.def.titulo);
        EXPECT_EQ(x.value(QStringLiteral("emissao")).toString(), QStringLiteral("2026-12-13"));
        EXPECT_EQ(x.value(QStringLiteral("linhas")).toArray().size(), c.linhasXml);
        // Kept for a look when asked.
        if (const QString shots = qEnvironmentVariable("VENDRAL_SHOTS"); !shots.isEmpty()) {
            for (const char *ext : {".xlsx", ".rtf", ".xml"})
                QFile::copy(base + QLatin1String(ext), shots + QStringLiteral("/exporta_") + QString::fromLatin1(c.nome)
                                                           + QLatin1String(ext));
        }
    }
}

// The XML's rows hold the report's values, typed, under their columns; the
// card's values carry their labels.
TEST_F(ExportaDadosTest, XmlRowsHoldTheReportsValues)
{
    {
        const auto doc = gera(listagem(true));
        const QString arquivo = folder() + QStringLiteral("/grupos.xml");
        ASSERT_TRUE(exportaXml(*doc, arquivo));
        const QJsonObject x = leXml(arquivo);
        EXPECT_EQ(x.value(QStringLiteral("colunas")).toArray().toVariantList(),
                  (QVariantList{QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Validade"),
                                QStringLiteral("Preço"), QStringLiteral("Qtd")}));
        EXPECT_EQ(x.value(QStringLiteral("timbre")).toArray().toVariantList(),
                  (QVariantList{QStringLiteral("D'AVILA MODAS LTDA"), QStringLiteral("RUA DAS FLORES, 100")}));
        EXPECT_EQ(x.value(QStringLiteral("filtros")).toArray().toVariantList(),
                  (QVariantList{QVariantList{QStringLiteral("Período: 01/03/2026 a 31/05/2026")}}));
        const QJsonArray linhas = x.value(QStringLiteral("linhas")).toArray();
        // Each detail row, in order, against the rows the report was given.
        QList<QJsonArray> detalhes;
        for (const QJsonValue &l : linhas) {
            if (l.toObject().value(QStringLiteral("tag")).toString() == QStringLiteral("linha")) {
                EXPECT_EQ(l.toObject().value(QStringLiteral("nivel")).toInt(), 1);
                detalhes << l.toObject().value(QStringLiteral("campos")).toArray();
            }
        }
        const auto rows = produtos();
        ASSERT_EQ(detalhes.size(), rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            const QJsonArray &cs = detalhes[i];
            ASSERT_EQ(cs.size(), 5);
            const auto campo = [&](int k) { return cs[k].toArray(); };
            EXPECT_EQ(campo(0)[0].toString(), QStringLiteral("1"));
            EXPECT_EQ(campo(0)[2].toString(), QStringLiteral("texto"));
            EXPECT_EQ(campo(0)[3].toString(), rows[i][0].toString());
            EXPECT_EQ(campo(1)[3].toString(), rows[i][1].toString());
            EXPECT_EQ(campo(2)[2].toString(), QStringLiteral("data"));
            EXPECT_EQ(campo(2)[3].toString(), rows[i][2].toDate().toString(Qt::ISODate));
            EXPECT_EQ(campo(3)[2].toString(), QStringLiteral("numero"));
            EXPECT_DOUBLE_EQ(campo(3)[3].toString().toDouble(), rows[i][3].toDouble());
            EXPECT_EQ(campo(3)[4].toString(), formata(rows[i][3], QStringLiteral("###,##0.00")));
            EXPECT_DOUBLE_EQ(campo(4)[3].toString().toDouble(), rows[i][4].toDouble());
        }
        // The first group's footer: its sum under "Preço" (column 4).
        QJsonArray rodape;
        for (const QJsonValue &l : linhas) {
            if (l.toObject().value(QStringLiteral("tag")).toString() == QStringLiteral("rodape")) {
                rodape = l.toObject().value(QStringLiteral("campos")).toArray();
                break;
            }
        }
        bool achou = false;
        for (const QJsonValue &c : rodape) {
            if (c.toArray()[0].toString() == QStringLiteral("4")) {
                achou = true;
                EXPECT_EQ(c.toArray()[3].toString(), QStringLiteral("1252.4"));
            }
        }
        EXPECT_TRUE(achou);
    }
    {
        const auto doc = gera(ficha());
        const QString arquivo = folder() + QStringLiteral("/ficha.xml");
        ASSERT_TRUE(exportaXml(*doc, arquivo));
        const QJsonArray campos =
            leXml(arquivo).value(QStringLiteral("linhas")).toArray().first().toObject().value(QStringLiteral("campos")).toArray();
        QMap<QString, QString> porRotulo;
        for (const QJsonValue &c : campos)
            porRotulo.insert(c.toArray()[1].toString(), c.toArray()[3].toString());
        EXPECT_EQ(porRotulo.value(QStringLiteral("Nome:")), QStringLiteral("JOSÉ DA CONCEIÇÃO"));
        EXPECT_EQ(porRotulo.value(QStringLiteral("CPF/ CNPJ :")), QStringLiteral("01234567890"));
        EXPECT_EQ(porRotulo.value(QStringLiteral("Nascimento:")), QStringLiteral("1980-02-29"));
        EXPECT_EQ(porRotulo.value(QStringLiteral("Limite:")), QStringLiteral("1500"));
    }
}

// The card as label/value rows: the label in A (bold), the value typed in B.
TEST_F(ExportaDadosTest, CardExportsLabelValueRows)
{
    const auto doc = gera(ficha());
    const QString arquivo = folder() + QStringLiteral("/ficha.xlsx");
    ASSERT_TRUE(exportaPlanilha(*doc, arquivo));
    const Planilha p = lePlanilha(arquivo);
    struct Par {
        const char *rotulo;
        QString valor;
        const char *tipo;
    };
    const Par pares[] = {
        {"Nome:", QStringLiteral("JOSÉ DA CONCEIÇÃO"), "s"},
        {"CPF/ CNPJ :", QStringLiteral("01234567890"), "s"},
        {"Cidade:", QStringLiteral("SÃO PAULO"), "s"},
        {"Nascimento:", QStringLiteral("1980-02-29T00:00:00"), "d"},
    };
    for (const Par &par : pares) {
        const int r = p.linhaCom(QString::fromUtf8(par.rotulo));
        ASSERT_GT(r, 0) << par.rotulo;
        EXPECT_EQ(p.celula(r, 1).value(QStringLiteral("c")).toInt(), 1);
        EXPECT_TRUE(p.celula(r, 1).value(QStringLiteral("b")).toBool());
        EXPECT_EQ(p.celula(r, 2).value(QStringLiteral("v")).toString(), par.valor) << par.rotulo;
        EXPECT_EQ(p.celula(r, 2).value(QStringLiteral("t")).toString(), QString::fromLatin1(par.tipo)) << par.rotulo;
    }
    const int limite = p.linhaCom(QStringLiteral("Limite:"));
    EXPECT_DOUBLE_EQ(p.celula(limite, 2).value(QStringLiteral("v")).toDouble(), 1500);
    EXPECT_EQ(p.celula(limite, 2).value(QStringLiteral("f")).toString(), QStringLiteral("#,##0.00"));
}

// Accents go into the rich text as \uN with their Windows-1252 byte for
// older readers; a page break of the report is a page break of the text.
TEST_F(ExportaDadosTest, RichTextEscapesAccentsAndBreaksPages)
{
    QList<QVariantList> muitas;
    for (int i = 1; i <= 150; ++i)
        muitas << QVariantList{QStringLiteral("%1").arg(i, 13, 10, QLatin1Char('0')), QStringLiteral("AÇÃO € %1").arg(i),
                               QDate(2026, 1, 1), i * 1.5, 1.0, QStringLiteral("X")};
    Definicao d = listagem(false);
    d.dados = Dados::linhas({QStringLiteral("CODBARRAS"), QStringLiteral("DESCRICAO"), QStringLiteral("VALIDADE"),
                             QStringLiteral("PRECO"), QStringLiteral("QTD"), QStringLiteral("CATEGORIA")},
                            muitas);
    const auto doc = gera(d);
    ASSERT_GT(doc->numeroPaginas(), 1);
    const QString arquivo = folder() + QStringLiteral("/acentos.rtf");
    ASSERT_TRUE(exportaRtf(*doc, arquivo));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    for (char b : bytes)
        ASSERT_LT(static_cast<unsigned char>(b), 0x80) << "ASCII only";
    EXPECT_TRUE(bytes.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    EXPECT_TRUE(bytes.contains("A\\u199\\'c7\\u195\\'c3O \\u8364\\'80 1"));
    EXPECT_EQ(bytes.count("\\page"), doc->numeroPaginas() - 1);
    // Amounts set right in their cells, the captions' row repeated on each page.
    EXPECT_TRUE(bytes.contains("\\qr 225,00\\cell"));
    EXPECT_EQ(bytes.count("\\trhdr"), doc->numeroPaginas());
    const Resultado texto = roda(QStringLiteral("pandoc"), {QStringLiteral("-f"), QStringLiteral("rtf"), QStringLiteral("-t"),
                                                             QStringLiteral("plain"), arquivo});
    ASSERT_EQ(texto.codigo, 0);
    EXPECT_TRUE(QString::fromUtf8(texto.saida).contains(QStringLiteral("AÇÃO € 150")));
    EXPECT_TRUE(QString::fromUtf8(texto.saida).contains(QStringLiteral("225,00")));
}

// A cancel half-way, a folder that does not exist and a name taken by a
// folder leave no file (and no leftover) behind, in each data format.
TEST_F(ExportaDadosTest, CancelOrUnwritableTargetLeavesNoFile)
{
    QList<QVariantList> muitas;
    for (int i = 1; i <= 6000; ++i)
        muitas << QVariantList{QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0')), QStringLiteral("ITEM %1").arg(i),
                               QDate(2026, 1, 1), i * 1.5, 1.0, QStringLiteral("X")};
    Definicao d = listagem(false);
    d.dados = Dados::linhas({QStringLiteral("CODBARRAS"), QStringLiteral("DESCRICAO"), QStringLiteral("VALIDADE"),
                             QStringLiteral("PRECO"), QStringLiteral("QTD"), QStringLiteral("CATEGORIA")},
                            muitas);
    const auto doc = gera(d);
    const QString pasta = folder() + QStringLiteral("/saida");
    ASSERT_TRUE(QDir().mkpath(pasta));
    for (Formato formato : {Formato::Planilha, Formato::Rtf, Formato::Xml}) {
        const QString ext = formato == Formato::Planilha ? QStringLiteral("xlsx")
                            : formato == Formato::Rtf   ? QStringLiteral("rtf")
                                                        : QStringLiteral("xml");
        SCOPED_TRACE(ext.toStdString());
        int chamadas = 0;
        QString erro;
        const QString arquivo = pasta + QStringLiteral("/cancelado.") + ext;
        EXPECT_FALSE(exporta(*doc, arquivo, formato, &erro, [&](int, int) { return ++chamadas < 2; }));
        EXPECT_EQ(chamadas, 2);
        EXPECT_TRUE(erro.contains(QStringLiteral("cancelada"))) << erro.toStdString();
        EXPECT_TRUE(QDir(pasta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
            << QDir(pasta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(QLatin1Char(' ')).toStdString();

        erro.clear();
        EXPECT_FALSE(exporta(*doc, pasta + QStringLiteral("/nao/existe.") + ext, formato, &erro));
        EXPECT_TRUE(erro.startsWith(QStringLiteral("Não foi possível gravar o arquivo"))) << erro.toStdString();

        // A folder already has the name: it stays a folder, nothing is left.
        const QString ocupado = pasta + QStringLiteral("/ocupado.") + ext;
        ASSERT_TRUE(QDir().mkpath(ocupado));
        erro.clear();
        EXPECT_FALSE(exporta(*doc, ocupado, formato, &erro));
        EXPECT_FALSE(erro.isEmpty());
        EXPECT_TRUE(QFileInfo(ocupado).isDir());
        ASSERT_TRUE(QDir(ocupado).removeRecursively());
        EXPECT_TRUE(QDir(pasta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
            << QDir(pasta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(QLatin1Char(' ')).toStdString();
    }
}

// A report of drawings only has no values: the data formats are not offered
// and not written; the page formats still are.
TEST_F(ExportaDadosTest, ChartsAreNotOfferedTheDataFormats)
{
    const auto doc = gera(grafico());
    ASSERT_TRUE(doc->completo);
    EXPECT_FALSE(doc->dados.capturados);
    EXPECT_EQ(EscolhaArquivo::filtroQt(filtrosDialogo(*doc)),
              QStringLiteral("Arquivo PDF (*.pdf);;Página HTML (*.html *.htm);;Texto (*.txt)"));
    QString erro;
    EXPECT_FALSE(exporta(*doc, folder() + QStringLiteral("/grafico.xlsx"), Formato::Planilha, &erro));
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/grafico.xlsx")));
    EXPECT_TRUE(exporta(*doc, folder() + QStringLiteral("/grafico.pdf"), Formato::Pdf, &erro)) << erro.toStdString();

    // In the preview, a typed .xlsx name gets a message and no file.
    RelatorioPreview preview(grafico(), OpcoesPreview::percentual(100, false));
    preview.show();
    QString oferecidos;
    EscolhaArquivo::setEscolhedor([&](QWidget *, const QString &filtros, const QString &) {
        oferecidos = filtros;
        return folder() + QStringLiteral("/grafico2.xlsx");
    });
    Ui::click(&preview, QStringLiteral("BtnExportar"));
    EXPECT_FALSE(oferecidos.contains(QStringLiteral("xlsx")));
    EXPECT_TRUE(dialogs->last().startsWith(QStringLiteral("Formato de arquivo não suportado"))) << dialogs->last().toStdString();
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/grafico2.xlsx")));
}

// The preview's "Exportar" with a .xlsx name, as the user does it, while the
// report is still being laid out: the whole listing lands in the sheet.
TEST_F(ExportaDadosTest, PreviewExportsTheWholeListingToASpreadsheet)
{
    loginAdmin();
    QList<QVariantList> muitas;
    for (int i = 1; i <= 3000; ++i)
        muitas << QVariantList{QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0')), QStringLiteral("MARCA %1").arg(i),
                               QDate(2026, 1, 1).addDays(i % 300), i * 1.25, 1.0, QStringLiteral("X")};
    Definicao d = listagem(false);
    d.dados = Dados::linhas({QStringLiteral("CODBARRAS"), QStringLiteral("DESCRICAO"), QStringLiteral("VALIDADE"),
                             QStringLiteral("PRECO"), QStringLiteral("QTD"), QStringLiteral("CATEGORIA")},
                            muitas);
    RelatorioPreview preview(d, OpcoesPreview::percentual(80, false));
    preview.show();
    ASSERT_FALSE(preview.paginacaoTerminada());
    QString oferecidos;
    const QString arquivo = folder() + QStringLiteral("/marcas.xlsx");
    EscolhaArquivo::setEscolhedor([&](QWidget *, const QString &filtros, const QString &) {
        oferecidos = filtros;
        return arquivo;
    });
    Ui::click(&preview, QStringLiteral("BtnExportar"));
    EXPECT_TRUE(dialogs->shown().empty()) << dialogs->last().toStdString();
    for (const char *f : {"*.pdf", "*.html", "*.txt", "*.xlsx", "*.rtf", "*.xml"})
        EXPECT_TRUE(oferecidos.contains(QString::fromLatin1(f))) << f;
    EXPECT_TRUE(Ui::text(&preview, QStringLiteral("LblProgresso")).startsWith(QStringLiteral("Gravado em")));
    const Planilha p = lePlanilha(arquivo);
    const int cab = p.linhaCom(QStringLiteral("Código"));
    ASSERT_GT(cab, 0);
    EXPECT_EQ(p.ultimaLinha(), cab + 3000);
    EXPECT_EQ(p.celula(cab + 3000, 2).value(QStringLiteral("v")).toString(), QStringLiteral("MARCA 3000"));
    EXPECT_EQ(p.celula(cab + 3000, 1).value(QStringLiteral("v")).toString(), QStringLiteral("7890000003000"));
    EXPECT_DOUBLE_EQ(p.celula(cab + 3000, 4).value(QStringLiteral("v")).toDouble(), 3750);
    if (const QString shots = qEnvironmentVariable("VENDRAL_SHOTS"); !shots.isEmpty())
        Ui::grab(&preview, shots + QStringLiteral("/preview_exportou_planilha.png"));
}

// A label sheet: one row per label, its texts side by side (the price a
// number in the label's mask, the bar code's digits as text).
TEST_F(ExportaDadosTest, LabelSheetExportsOneRowPerLabel)
{
    Etiquetas et;
    et.colunas = 3;
    et.altura = 25;
    et.inicio = 2; // the sheet's first slot was used before: no row for it
    et.dados = Dados::linhas({QStringLiteral("DESCRICAO"), QStringLiteral("PRECO"), QStringLiteral("CODBARRAS")},
                             {{QStringLiteral("AÇÚCAR"), 4.99, QStringLiteral("7891234567895")},
                              {QStringLiteral("CAFÉ"), 17.9, QStringLiteral("0012345678905")}});
    et.etiqueta = Banda({Elemento::campoLinha(QRectF(2, 2, 60, 0), QStringLiteral("DESCRICAO")),
                         Elemento::campoLinha(QRectF(2, 7, 30, 0), QStringLiteral("PRECO"), QStringLiteral("R$ 0.00")),
                         Elemento::code39Calculado(QRectF(2, 12, 50, 8), [](const Contexto &c) { return c[QStringLiteral("CODBARRAS")]; })});
    const auto doc = gera(et);
    ASSERT_TRUE(doc->completo);
    const QString arquivo = folder() + QStringLiteral("/etiquetas.xlsx");
    QString erro;
    ASSERT_TRUE(exportaPlanilha(*doc, arquivo, &erro)) << erro.toStdString();
    const Planilha p = lePlanilha(arquivo);
    EXPECT_EQ(p.ultimaLinha(), 2);
    const char *const descricoes[] = {"AÇÚCAR", "CAFÉ"};
    const double precos[] = {4.99, 17.9};
    const char *const barras[] = {"7891234567895", "0012345678905"};
    for (int r = 1; r <= 2; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(p.celula(r, 1).value(QStringLiteral("v")).toString(), QString::fromUtf8(descricoes[r - 1]));
        EXPECT_DOUBLE_EQ(p.celula(r, 2).value(QStringLiteral("v")).toDouble(), precos[r - 1]);
        EXPECT_EQ(p.celula(r, 2).value(QStringLiteral("f")).toString(), QStringLiteral("\"R$ \"0.00"));
        EXPECT_EQ(p.celula(r, 3).value(QStringLiteral("v")).toString(), QString::fromLatin1(barras[r - 1]));
        EXPECT_EQ(p.celula(r, 3).value(QStringLiteral("t")).toString(), QStringLiteral("s"));
    }
    ASSERT_TRUE(exportaXml(*doc, folder() + QStringLiteral("/etiquetas.xml")));
    const Resultado valida = roda(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"), esquema(),
                                                               folder() + QStringLiteral("/etiquetas.xml")});
    EXPECT_EQ(valida.codigo, 0) << valida.erros.toStdString();
}

namespace exportadados {

// A listing of `n` products, its code column as wide as `larguraCodigo` mm.
Definicao listagemLonga(int n, double larguraCodigo = 30)
{
    QList<QVariantList> muitas;
    for (int i = 1; i <= n; ++i)
        muitas << QVariantList{QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0')), QStringLiteral("PRODUTO %1").arg(i),
                               QDate(2026, 1, 1), i * 1.5, 1.0, QStringLiteral("X")};
    Definicao d = listagem(false);
    d.colunas[0].largura = larguraCodigo;
    d.dados = Dados::linhas({QStringLiteral("CODBARRAS"), QStringLiteral("DESCRICAO"), QStringLiteral("VALIDADE"),
                             QStringLiteral("PRECO"), QStringLiteral("QTD"), QStringLiteral("CATEGORIA")},
                            muitas);
    return d;
}

struct Extensao {
    const char *ext;
    bool cancelavel; // the export asks its progress box as it goes
};
const Extensao TodosOsFormatos[] = {{"pdf", true},  {"html", false}, {"txt", false},
                                    {"xlsx", true}, {"rtf", true},   {"xml", true}};

// What the process holds open under `pasta` (deleted files included).
QStringList abertosEm(const QString &pasta)
{
    QStringList r;
    const QByteArray prefixo = QFile::encodeName(QFileInfo(pasta).canonicalFilePath()) + '/';
    for (const QString &fd : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char alvo[4096];
        const ssize_t n = ::readlink(QFile::encodeName(QStringLiteral("/proc/self/fd/") + fd).constData(), alvo, sizeof alvo - 1);
        if (n > 0 && QByteArray(alvo, int(n)).startsWith(prefixo))
            r << QString::fromLocal8Bit(alvo, int(n));
    }
    return r;
}

QStringList conteudo(const QString &pasta)
{
    return QDir(pasta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// A small disk of the test's own (tmpfs), where the test may mount one.
class Disco {
public:
    Disco(const QString &pasta, unsigned long flags) : m_pasta(QFile::encodeName(pasta))
    {
        QDir().mkpath(pasta);
        m_montado = ::mount("tmpfs", m_pasta.constData(), "tmpfs", MS_NOSUID | MS_NODEV | flags, "size=64k") == 0;
    }
    ~Disco()
    {
        if (m_montado)
            ::umount2(m_pasta.constData(), MNT_DETACH);
    }
    bool montado() const { return m_montado; }

private:
    QByteArray m_pasta;
    bool m_montado = false;
};

// The page setup of the first sheet as openpyxl reads it.
QJsonObject paginaDaPlanilha(const QString &arquivo)
{
    const char *script = R"PY(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
ps = ws.page_setup
# An absent fitToWidth or fitToHeight is 1, the format's default.
d = lambda v: 1 if v is None else int(v)
print(json.dumps({'orientation': ps.orientation, 'fitToWidth': d(ps.fitToWidth), 'fitToHeight': d(ps.fitToHeight),
                  'paperSize': ps.paperSize, 'fitToPage': bool(ws.sheet_properties.pageSetUpPr and ws.sheet_properties.pageSetUpPr.fitToPage)}))
)PY";
    const Resultado r = roda(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), arquivo});
    EXPECT_EQ(r.codigo, 0) << r.erros.toStdString();
    return QJsonDocument::fromJson(r.saida).object();
}

// Presses "Cancelar" in the export's progress box (or the one that ends
// the layout first) as soon as it shows. The poll belongs to the preview,
// so nothing outlives the test.
void cancelaAoAparecer(QWidget &preview, const QString &caixa = QStringLiteral("Exportando o relatório..."))
{
    auto *espera = new QTimer(&preview);
    QObject::connect(espera, &QTimer::timeout, &preview, [&preview, espera, caixa] {
        for (auto *box : preview.findChildren<QProgressDialog *>()) {
            if (box->labelText() == caixa) {
                espera->stop();
                espera->deleteLater();
                box->cancel();
                return;
            }
        }
    });
    espera->start(0);
}

} // namespace exportadados

// Through the preview's "Exportar": a full disk, a read-only disk and the
// user's cancel, in each format. A failure says its cause in Portuguese with
// an error box, a cancel says it was cancelled with an information box; no
// file or scratch file is left, and nothing stays open on the disk (the
// spreadsheet library's deleted scratch files included).
TEST_F(ExportaDadosTest, FullOrReadOnlyDiskAndCancelSayWhatHappenedAndLeaveNothing)
{
    loginAdmin();
    RelatorioPreview preview(listagemLonga(6000), OpcoesPreview::percentual(80, false));
    preview.show();
    ASSERT_TRUE(preview.terminaPaginacao());

    const QString comum = folder() + QStringLiteral("/comum");
    ASSERT_TRUE(QDir().mkpath(comum));
    Disco cheio(folder() + QStringLiteral("/cheio"), 0);
    Disco soLeitura(folder() + QStringLiteral("/soleitura"), MS_RDONLY);
    // Without the right to mount, a full disk is a file size limit.
    const bool limite = !cheio.montado();
    if (limite)
        std::cout << "[ info ] tmpfs not mountable: the full disk is a file size limit, the read-only disk is not tried\n";

    struct Caso {
        const char *nome;
        QString pasta;
        bool tenta;
        QString mensagem;  // the cause after the file's name, or the whole text for a cancel
        bool cancela;
    };
    const Caso casos[] = {
        {"full disk", folder() + QStringLiteral("/cheio"), true,
         limite ? QStringLiteral("o arquivo ficou maior do que o permitido.") : QStringLiteral("não há espaço livre no disco."),
         false},
        {"read-only disk", folder() + QStringLiteral("/soleitura"), soLeitura.montado(),
         QStringLiteral("o disco só permite leitura."), false},
        {"cancel", comum, true, QStringLiteral("Exportação cancelada."), true},
    };
    for (const Caso &c : casos) {
        if (!c.tenta)
            continue;
        for (const Extensao &f : TodosOsFormatos) {
            if (c.cancela && !f.cancelavel)
                continue;
            SCOPED_TRACE(std::string(c.nome) + " " + f.ext);
            const QString arquivo = c.pasta + QStringLiteral("/relatorio.") + QLatin1String(f.ext);
            EscolhaArquivo::setEscolhedor([&](QWidget *, const QString &, const QString &) {
                if (c.cancela)
                    cancelaAoAparecer(preview); // the user presses "Cancelar" as soon as it runs
                return arquivo;
            });
            dialogs->clear();
            rlimit antes{};
            if (limite && !c.cancela) {
                ::getrlimit(RLIMIT_FSIZE, &antes);
                std::signal(SIGXFSZ, SIG_IGN);
                rlimit pouco = antes;
                pouco.rlim_cur = 64 * 1024;
                ::setrlimit(RLIMIT_FSIZE, &pouco);
            }
            Ui::click(&preview, QStringLiteral("BtnExportar"));
            if (limite && !c.cancela)
                ::setrlimit(RLIMIT_FSIZE, &antes);

            EXPECT_TRUE(conteudo(c.pasta).isEmpty()) << conteudo(c.pasta).join(QLatin1Char(' ')).toStdString();
            const QStringList abertos = abertosEm(c.pasta);
            EXPECT_TRUE(abertos.isEmpty()) << abertos.join(QLatin1Char(' ')).toStdString();
            EXPECT_EQ(dialogs->shown().size(), 1u) << dialogs->last().toStdString();
            const auto visto = dialogs->shown().empty() ? ScriptedDialogs::Shown{Dialogs::Kind::Question, {}, {}}
                                                        : dialogs->shown().front();
            if (c.cancela) {
                EXPECT_EQ(visto.kind, Dialogs::Kind::Info);
                EXPECT_EQ(visto.text.toStdString(), c.mensagem.toStdString());
            } else {
                EXPECT_EQ(visto.kind, Dialogs::Kind::Error);
                EXPECT_EQ(visto.text.toStdString(), QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                                        .arg(QDir::toNativeSeparators(arquivo), c.mensagem)
                                                        .toStdString());
            }
            // What a failing case left does not spoil the next one.
            for (const QString &sobra : conteudo(c.pasta)) {
                const QString caminho = c.pasta + QLatin1Char('/') + sobra;
                if (QFileInfo(caminho).isDir())
                    QDir(caminho).removeRecursively();
                else
                    QFile::remove(caminho);
            }
        }
    }
    EscolhaArquivo::setEscolhedor({});
}

// Every format is written with the mode a new file gets (0666 less the
// umask), and an overwrite keeps the mode the old file had.
TEST_F(ExportaDadosTest, EveryFormatGetsANewFilesModeAndKeepsTheOneItReplaces)
{
    loginAdmin();
    RelatorioPreview preview(listagem(true), OpcoesPreview::percentual(80, false));
    preview.show();
    ASSERT_TRUE(preview.terminaPaginacao());
    const mode_t mascara = ::umask(0);
    ::umask(mascara);
    const auto modo = [](const QString &arquivo) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(arquivo).constData(), &st), 0);
        return st.st_mode & 07777;
    };
    for (const Extensao &f : TodosOsFormatos) {
        SCOPED_TRACE(f.ext);
        const QString arquivo = folder() + QStringLiteral("/modo.") + QLatin1String(f.ext);
        EscolhaArquivo::setEscolhedor([&](QWidget *, const QString &, const QString &) { return arquivo; });
        Ui::click(&preview, QStringLiteral("BtnExportar"));
        EXPECT_TRUE(dialogs->shown().empty()) << dialogs->last().toStdString();
        EXPECT_EQ(modo(arquivo), 0666 & ~mascara);
        ASSERT_EQ(::chmod(QFile::encodeName(arquivo).constData(), 0640), 0);
        Ui::click(&preview, QStringLiteral("BtnExportar"));
        EXPECT_TRUE(dialogs->shown().empty()) << dialogs->last().toStdString();
        EXPECT_EQ(modo(arquivo), 0640u);
    }
    EscolhaArquivo::setEscolhedor({});
}

// For a word processor and a printer: the rich text's page breaks each in a
// paragraph of their own (a break right after a table row is lost by
// LibreOffice), the code column wide enough for a 13-digit bar code at the
// report's font; the spreadsheet printed on the report's paper and
// orientation, fitted to the page's width.
TEST_F(ExportaDadosTest, RichTextAndSpreadsheetFollowTheReportsPages)
{
    Definicao d = listagemLonga(150, 22); // the product listing's code column
    const auto doc = gera(d);
    ASSERT_GT(doc->numeroPaginas(), 1);
    const QString rtf = folder() + QStringLiteral("/paginas.rtf");
    QString erro;
    ASSERT_TRUE(exportaRtf(*doc, rtf, &erro)) << erro.toStdString();
    QFile f(rtf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes.count("\\page"), doc->numeroPaginas() - 1);
    for (qsizetype i = bytes.indexOf("\\page"); i >= 0; i = bytes.indexOf("\\page", i + 1)) {
        const QByteArray antes = bytes.left(bytes.lastIndexOf("\\pard", i)).trimmed();
        EXPECT_TRUE(antes.endsWith("\\par")) << antes.right(60).toStdString();
    }
    // The first cell's room (its right edge less the gaps on both sides of
    // its text) holds the code at Arial 8 as this machine draws it.
    const qsizetype cellx = bytes.indexOf("\\cellx");
    ASSERT_GT(cellx, 0);
    const int borda = bytes.mid(cellx + 6, 8).split('\\').first().toInt();
    QImage dispositivo(1, 1, QImage::Format_Mono);
    dispositivo.setDotsPerMeterX(int(std::lround(1440 / 0.0254)));
    dispositivo.setDotsPerMeterY(int(std::lround(1440 / 0.0254)));
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(8);
    const double codigo = QFontMetricsF(arial, &dispositivo).horizontalAdvance(QStringLiteral("7890000000150"));
    EXPECT_GE(borda - 2 * 60, codigo) << "twips";

    struct Caso {
        QPageLayout::Orientation orientacao;
        const char *nome;
    };
    for (const Caso &c : {Caso{QPageLayout::Portrait, "portrait"}, Caso{QPageLayout::Landscape, "landscape"}}) {
        SCOPED_TRACE(c.nome);
        Definicao p = listagem(false);
        p.orientacao = c.orientacao;
        const auto pdoc = gera(p);
        const QString xlsx = folder() + QStringLiteral("/pagina_") + QLatin1String(c.nome) + QStringLiteral(".xlsx");
        ASSERT_TRUE(exportaPlanilha(*pdoc, xlsx, &erro)) << erro.toStdString();
        const QJsonObject pagina = paginaDaPlanilha(xlsx);
        EXPECT_EQ(pagina.value(QStringLiteral("orientation")).toString().toStdString(), c.nome);
        EXPECT_TRUE(pagina.value(QStringLiteral("fitToPage")).toBool());
        EXPECT_EQ(pagina.value(QStringLiteral("fitToWidth")).toInt(-1), 1);
        EXPECT_EQ(pagina.value(QStringLiteral("fitToHeight")).toInt(-1), 0);
        EXPECT_EQ(pagina.value(QStringLiteral("paperSize")).toInt(), 1); // Letter
    }
    // Kept for a look when asked (a word processor's pages against the report's).
    if (const QString shots = qEnvironmentVariable("VENDRAL_SHOTS"); !shots.isEmpty()) {
        QFile::copy(rtf, shots + QStringLiteral("/exporta_paginas.rtf"));
        QFile::copy(folder() + QStringLiteral("/pagina_portrait.xlsx"), shots + QStringLiteral("/exporta_pagina.xlsx"));
        exportaPdf(*doc, shots + QStringLiteral("/exporta_paginas.pdf"));
    }
}

namespace exportadados {

// Sales with their items, grouped by sale: the sale's values printed after
// their labels on a line of the group's header, over the items' seven
// columns. The first sale has no discount (NULL).
Definicao vendasComItens()
{
    const auto nulo = QVariant();
    Definicao d = listagemDeCadastro(
        QStringLiteral("RESUMO DE VENDAS"),
        {Coluna(QStringLiteral("Código"), QStringLiteral("COD_ITEM"), 18),
         Coluna(QStringLiteral("Descrição"), QStringLiteral("DESCRICAO"), 80),
         Coluna(QStringLiteral("Valor Unit"), QStringLiteral("PRECO"), 20, Qt::AlignRight, QStringLiteral("###,##0.00")),
         Coluna(QStringLiteral("Quant"), QStringLiteral("QTD"), 16, Qt::AlignRight, QStringLiteral("0.000")),
         Coluna(QStringLiteral("Total"), QStringLiteral("TOTAL"), 22, Qt::AlignRight, QStringLiteral("###,##0.00")),
         Coluna(QStringLiteral("Lucro"), QStringLiteral("LUCRO"), 18, Qt::AlignRight, QStringLiteral("###,##0.00")),
         Coluna(QStringLiteral("Unid."), QStringLiteral("UNID"), 10)},
        Dados::linhas({QStringLiteral("CODORCAMENTO"), QStringLiteral("NOME_CLI"), QStringLiteral("VALORINICIAL"),
                       QStringLiteral("DESCONTO"), QStringLiteral("ENTRADA"), QStringLiteral("DATA"), QStringLiteral("COD_ITEM"),
                       QStringLiteral("DESCRICAO"), QStringLiteral("PRECO"), QStringLiteral("QTD"), QStringLiteral("TOTAL"),
                       QStringLiteral("LUCRO"), QStringLiteral("UNID")},
                      {{1001, QStringLiteral("MARIA DAS DORES"), 196.46, nulo, 0.0, QDate(2026, 3, 2), QStringLiteral("12"),
                        QStringLiteral("SABÃO EM PÓ"), 98.23, 2.0, 196.46, 40.0, QStringLiteral("UN")},
                       {1002, QStringLiteral("JOÃO PEREIRA"), 50.0, 5.0, 10.0, QDate(2026, 3, 3), QStringLiteral("13"),
                        QStringLiteral("CAFÉ"), 25.0, 2.0, 50.0, 9.5, QStringLiteral("UN")}}));
    d.ajustaTextos = false;
    const double h = 3.6;
    const double w = d.larguraUtil();
    Grupo g;
    g.campo = QStringLiteral("CODORCAMENTO");
    auto &b = g.cabecalho.elementos;
    b.push_back(Elemento::campoLinha(QRectF(0, 1, 110, h), QStringLiteral("NOME_CLI")).negrito());
    const auto texto = [&](double x, double largura, const char *campo, const char *rotulo, const QString &mascara = {}) {
        b.push_back(Elemento::campoLinha(QRectF(x, 1 + h, largura, h), QString::fromLatin1(campo), mascara)
                        .prefixo(QString::fromUtf8(rotulo)));
    };
    texto(0, 40, "VALORINICIAL", "Valor: ", QStringLiteral("###,##0.00"));
    texto(45, 40, "DESCONTO", "Desconto: ", QStringLiteral("###,##0.00"));
    texto(90, 40, "ENTRADA", "Entrada: ", QStringLiteral("###,##0.00"));
    texto(135, 30, "DATA", "Data: ");
    texto(168, w - 168, "CODORCAMENTO", "Controle: ");
    g.cabecalho.altura = 2 + 2 * h;
    d.grupos.push_back(std::move(g));
    return d;
}

// A listing of cheques: short values under long captions, in columns
// narrower than the captions' words.
Definicao cheques()
{
    Definicao d = listagemDeCadastro(QStringLiteral("Cheques Recebidos"),
                                     {Coluna(QStringLiteral("Nr. Cheque"), QStringLiteral("NR"), 5.8),
                                      Coluna(QStringLiteral("Quantidade"), QStringLiteral("QTD"), 7, Qt::AlignRight),
                                      Coluna(QStringLiteral("Emitente"), QStringLiteral("NOME"), 60)},
                                     Dados::linhas({QStringLiteral("NR"), QStringLiteral("QTD"), QStringLiteral("NOME")},
                                                   {{QStringLiteral("1"), 2, QStringLiteral("JOSÉ")},
                                                    {QStringLiteral("2"), 1, QStringLiteral("ANA")}}));
    d.ajustaTextos = false;
    return d;
}

// The bold Arial of the rich text at `pontos`, in twips, as this machine draws it.
double twips(const QString &texto, double pontos, bool negrito)
{
    QImage dispositivo(1, 1, QImage::Format_Mono);
    dispositivo.setDotsPerMeterX(int(std::lround(1440 / 0.0254)));
    dispositivo.setDotsPerMeterY(int(std::lround(1440 / 0.0254)));
    QFont arial(QStringLiteral("Arial"));
    arial.setStyleHint(QFont::SansSerif);
    arial.setPointSizeF(pontos);
    arial.setBold(negrito);
    return QFontMetricsF(arial, &dispositivo).horizontalAdvance(texto);
}

// The process's open descriptors with what each points at. The event
// descriptors of worker threads come and go with the threads (an idle pool
// thread ends on its own), so only files, pipes and sockets are listed.
QStringList descritores()
{
    QStringList r;
    for (const QString &fd : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char alvo[4096];
        const ssize_t n = ::readlink(QFile::encodeName(QStringLiteral("/proc/self/fd/") + fd).constData(), alvo, sizeof alvo - 1);
        if (n > 0 && !QByteArray(alvo, int(n)).startsWith("anon_inode:"))
            r << fd + QStringLiteral(" -> ") + QString::fromLocal8Bit(alvo, int(n));
    }
    return r;
}

} // namespace exportadados

// A sale without a discount: its "Desconto:" keeps an empty cell after it,
// so every pair after it stays in its place, as on a sale with one; the XML
// writes it as a labelled empty field; the rich text shows the label alone.
TEST_F(ExportaDadosTest, ABlankValueAfterItsLabelKeepsItsEmptyCell)
{
    const auto doc = gera(vendasComItens());
    ASSERT_TRUE(doc->completo) << doc->erro.toStdString();
    const QString base = folder() + QStringLiteral("/vendas");
    QString erro;
    ASSERT_TRUE(exportaPlanilha(*doc, base + QStringLiteral(".xlsx"), &erro)) << erro.toStdString();
    const Planilha p = lePlanilha(base + QStringLiteral(".xlsx"));
    struct Caso {
        const char *venda;
        double valor;
        std::optional<double> desconto;
        double entrada;
        const char *controle;
    };
    const Caso casos[] = {{"MARIA DAS DORES", 196.46, std::nullopt, 0, "1001"}, {"JOÃO PEREIRA", 50, 5.0, 10, "1002"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.venda);
        const int nome = p.linhaCom(QString::fromUtf8(c.venda));
        ASSERT_GT(nome, 0);
        const int r = nome + 1;
        const auto v = [&](int linha, int coluna) { return p.celula(linha, coluna).value(QStringLiteral("v")); };
        EXPECT_EQ(v(r, 1).toString(), QStringLiteral("Valor:"));
        EXPECT_DOUBLE_EQ(v(r, 2).toDouble(), c.valor);
        EXPECT_EQ(v(r, 3).toString(), QStringLiteral("Desconto:"));
        if (c.desconto)
            EXPECT_DOUBLE_EQ(v(r, 4).toDouble(), *c.desconto);
        else
            EXPECT_TRUE(p.celula(r, 4).isEmpty()) << v(r, 4).toString().toStdString();
        EXPECT_EQ(v(r, 5).toString(), QStringLiteral("Entrada:"));
        EXPECT_DOUBLE_EQ(v(r, 6).toDouble(), c.entrada);
        EXPECT_TRUE(p.celula(r, 7).isEmpty()) << v(r, 7).toString().toStdString();
        EXPECT_EQ(v(r + 1, 1).toString(), QStringLiteral("Data:"));
        EXPECT_EQ(v(r + 1, 3).toString(), QStringLiteral("Controle:"));
        EXPECT_EQ(v(r + 1, 4).toVariant().toString(), QString::fromLatin1(c.controle));
    }

    ASSERT_TRUE(exportaXml(*doc, base + QStringLiteral(".xml"), &erro)) << erro.toStdString();
    const Resultado valida =
        roda(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"), esquema(), base + QStringLiteral(".xml")});
    EXPECT_EQ(valida.codigo, 0) << valida.erros.toStdString();
    int cabecalhos = 0;
    for (const QJsonValue &l : leXml(base + QStringLiteral(".xml")).value(QStringLiteral("linhas")).toArray()) {
        if (l.toObject().value(QStringLiteral("tag")).toString() != QStringLiteral("cabecalho"))
            continue;
        ++cabecalhos;
        QMap<QString, QString> porRotulo;
        for (const QJsonValue &campo : l.toObject().value(QStringLiteral("campos")).toArray()) {
            const QJsonArray a = campo.toArray();
            // No label written as a value.
            EXPECT_FALSE(a[1].isNull() && a[3].toString().endsWith(QLatin1Char(':'))) << a[3].toString().toStdString();
            if (!a[1].isNull())
                porRotulo.insert(a[1].toString(), a[3].toString());
        }
        EXPECT_TRUE(porRotulo.contains(QStringLiteral("Desconto:")));
        EXPECT_EQ(porRotulo.value(QStringLiteral("Desconto:")),
                  cabecalhos == 1 ? QString() : QStringLiteral("5"));
        EXPECT_EQ(porRotulo.value(QStringLiteral("Controle:")), cabecalhos == 1 ? QStringLiteral("1001") : QStringLiteral("1002"));
    }
    EXPECT_EQ(cabecalhos, 2);

    ASSERT_TRUE(exportaRtf(*doc, base + QStringLiteral(".rtf"), &erro)) << erro.toStdString();
    const Resultado texto = roda(QStringLiteral("pandoc"), {QStringLiteral("-f"), QStringLiteral("rtf"), QStringLiteral("-t"),
                                                             QStringLiteral("plain"), QStringLiteral("--wrap=none"),
                                                             base + QStringLiteral(".rtf")});
    ASSERT_EQ(texto.codigo, 0) << texto.erros.toStdString();
    const QString lido = QString::fromUtf8(texto.saida).simplified();
    for (const char *t : {"Valor: 196,46 Desconto: Entrada: 0,00", "Valor: 50,00 Desconto: 5,00 Entrada: 10,00",
                          "Controle: 1001", "Controle: 1002"})
        EXPECT_TRUE(lido.contains(QString::fromUtf8(t))) << t << "\n" << lido.toStdString();
}

// Rich text for a word processor: each column at least as wide as the
// longest word of its caption (the captions never break inside a word),
// the table within the text's width; each label/value pair on a tab stop
// of its own, clear of the end of the pair before it.
TEST_F(ExportaDadosTest, RichTextColumnsHoldTheirCaptionsWordsAndPairsStandApart)
{
    const auto doc = gera(cheques());
    ASSERT_TRUE(doc->completo);
    const QString arquivo = folder() + QStringLiteral("/cheques.rtf");
    QString erro;
    ASSERT_TRUE(exportaRtf(*doc, arquivo, &erro)) << erro.toStdString();
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The captions' row: its cells' right edges.
    const qsizetype inicio = bytes.indexOf("\\trhdr");
    ASSERT_GT(inicio, 0);
    const QByteArray linha = bytes.mid(inicio, bytes.indexOf('\n', inicio) - inicio);
    std::vector<int> bordas;
    for (qsizetype i = linha.indexOf("\\cellx"); i >= 0; i = linha.indexOf("\\cellx", i + 1))
        bordas.push_back(linha.mid(i + 6).split('\\').first().toInt());
    const QStringList titulos = {QStringLiteral("Nr. Cheque"), QStringLiteral("Quantidade"), QStringLiteral("Emitente")};
    ASSERT_EQ(bordas.size(), size_t(titulos.size()));
    const double util = (215.9 - 20) * 1440 / 25.4;
    EXPECT_LE(bordas.back(), util);
    for (int c = 0; c < titulos.size(); ++c) {
        SCOPED_TRACE(titulos[c].toStdString());
        const int largura = bordas[size_t(c)] - (c > 0 ? bordas[size_t(c) - 1] : 0);
        for (const QString &palavra : titulos[c].split(QLatin1Char(' ')))
            EXPECT_GE(largura - 2 * 60, twips(palavra, 8, true)) << palavra.toStdString() << " in twips";
    }
    const Resultado html = roda(QStringLiteral("pandoc"), {QStringLiteral("-f"), QStringLiteral("rtf"), QStringLiteral("-t"),
                                                            QStringLiteral("html"), arquivo});
    ASSERT_EQ(html.codigo, 0);
    for (const QString &t : titulos)
        EXPECT_TRUE(QString::fromUtf8(html.saida).contains(QStringLiteral("<td><p><strong>%1</strong></p></td>").arg(t)))
            << t.toStdString() << "\n" << html.saida.toStdString();

    // The sales' pairs: every tab goes to a stop of the paragraph, at least
    // a space's width past the text before it.
    const auto vendas = gera(vendasComItens());
    const QString rtf = folder() + QStringLiteral("/pares.rtf");
    ASSERT_TRUE(exportaRtf(*vendas, rtf, &erro)) << erro.toStdString();
    QFile g(rtf);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    const QList<QByteArray> linhas = g.readAll().split('\n');
    int tabs = 0;
    for (const QByteArray &l : linhas) {
        if (!l.contains("\\tab "))
            continue;
        SCOPED_TRACE(l.toStdString());
        std::vector<int> paradas;
        static const QRegularExpression tx(QStringLiteral("\\\\tx(\\d+)"));
        for (auto it = tx.globalMatch(QString::fromLatin1(l)); it.hasNext();)
            paradas.push_back(it.next().captured(1).toInt());
        // The text of each pair, as a reader sees it.
        QString pares = QString::fromLatin1(l.mid(l.indexOf("\\fs18 ") + 6));
        pares.chop(QStringLiteral("\\par").size());
        const QStringList trechos = pares.split(QStringLiteral("\\tab "));
        ASSERT_EQ(paradas.size(), size_t(trechos.size() - 1));
        double x = 0;
        for (int i = 0; i < trechos.size(); ++i) {
            static const QRegularExpression negrito(QStringLiteral("^\\{\\\\b ([^}]*)\\}(.*)$"));
            const auto m = negrito.match(trechos[i]);
            const QString rotulo = m.hasMatch() ? m.captured(1) : QString();
            const QString valor = m.hasMatch() ? m.captured(2) : trechos[i];
            if (i > 0) {
                EXPECT_GE(paradas[size_t(i) - 1], x + twips(QStringLiteral(" "), 9, false)) << trechos[i].toStdString();
                x = paradas[size_t(i) - 1];
                ++tabs;
            }
            x += twips(rotulo, 9, true) + twips(valor, 9, false);
        }
        EXPECT_LE(x, util);
    }
    EXPECT_GT(tabs, 0);
    // Kept for a look in a word processor when asked.
    if (const QString shots = qEnvironmentVariable("VENDRAL_SHOTS"); !shots.isEmpty()) {
        QFile::copy(arquivo, shots + QStringLiteral("/exporta_cheques.rtf"));
        QFile::copy(rtf, shots + QStringLiteral("/exporta_pares.rtf"));
    }
}

// A spreadsheet export that fails (a full disk at several points of the
// writing), is cancelled or is refused for passing a sheet's rows leaves
// the process's open descriptors as it found them.
TEST_F(ExportaDadosTest, FailedOrCancelledSpreadsheetsLeaveNoDescriptorOpen)
{
    const QString comum = folder() + QStringLiteral("/comum");
    ASSERT_TRUE(QDir().mkpath(comum));
    QString erro;
    // Whatever the first export opens for good (fonts, the locale) is open before counting.
    ASSERT_TRUE(exportaPlanilha(*gera(listagemLonga(10)), folder() + QStringLiteral("/primeira.xlsx"), &erro)) << erro.toStdString();
    Disco cheio(folder() + QStringLiteral("/cheio"), 0);
    const bool limite = !cheio.montado();

    // More rows than a sheet holds: 1,025 rows of the report, each of 1,024
    // lines under the first column.
    const auto enorme = gera(listagemLonga(1));
    {
        DadosRelatorio &dd = enorme->dados;
        const quint32 primeiro = quint32(dd.modelos.size());
        LinhaDado l;
        for (int k = 0; k < 1024; ++k) {
            ModeloCampo m;
            m.temValor = true;
            m.alinhamento = Qt::AlignLeft;
            m.area = QRectF(dd.colunas[0].x, k * 4.0, 10, 3);
            dd.modelos.push_back(m);
            l.campos.push_back({QVariant(k), primeiro + quint32(k)});
        }
        dd.linhas.erase(std::remove_if(dd.linhas.begin(), dd.linhas.end(),
                                       [](const LinhaDado &x) { return x.tipo == LinhaDado::Tipo::Detalhe; }),
                        dd.linhas.end());
        dd.linhas.insert(dd.linhas.begin() + 1, 1025, l);
    }

    const QStringList antes = descritores();
    struct Caso {
        const char *nome;
        std::shared_ptr<Documento> doc;
        QString pasta;
        bool cancela;
        QString causa;
    };
    const QString semEspaco =
        limite ? QStringLiteral("o arquivo ficou maior do que o permitido.") : QStringLiteral("não há espaço livre no disco.");
    const QString cheia = folder() + QStringLiteral("/cheio");
    const std::vector<Caso> casos = {
        {"full disk, 6000 rows", gera(listagemLonga(6000)), cheia, false, semEspaco},
        {"full disk, 4000 rows", gera(listagemLonga(4000)), cheia, false, semEspaco},
        {"full disk, 2000 rows", gera(listagemLonga(2000)), cheia, false, semEspaco},
        {"full disk, 1000 rows", gera(listagemLonga(1000)), cheia, false, semEspaco},
        // On the small disk these rows fit in the scratch files, and the
        // disk fills as the library packs the sheet.
        {"full disk, while packing", gera(listagemLonga(limite ? 1500 : 250)), cheia, false, semEspaco},
        {"cancel", gera(listagemLonga(6000)), comum, true, QStringLiteral("exportação cancelada.")},
        {"too many rows", enorme, comum, false, QStringLiteral("o relatório passa do número de linhas de uma planilha.")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString arquivo = c.pasta + QStringLiteral("/relatorio.xlsx");
        rlimit antigo{};
        if (limite && c.pasta == cheia) {
            ::getrlimit(RLIMIT_FSIZE, &antigo);
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit pouco = antigo;
            pouco.rlim_cur = 64 * 1024;
            ::setrlimit(RLIMIT_FSIZE, &pouco);
        }
        erro.clear();
        const bool ok = exportaPlanilha(*c.doc, arquivo, &erro, [&](int, int) { return !c.cancela; });
        if (limite && c.pasta == cheia)
            ::setrlimit(RLIMIT_FSIZE, &antigo);
        EXPECT_FALSE(ok);
        EXPECT_EQ(erro.toStdString(),
                  QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(QDir::toNativeSeparators(arquivo), c.causa).toStdString());
        EXPECT_TRUE(conteudo(c.pasta).isEmpty()) << conteudo(c.pasta).join(QLatin1Char(' ')).toStdString();
    }
    const QStringList depois = descritores();
    EXPECT_EQ(depois, antes) << "before:\n" << antes.join(QLatin1Char('\n')).toStdString() << "\nafter:\n"
                                           << depois.join(QLatin1Char('\n')).toStdString();
}

// After an export that failed or was cancelled, the preview's status line
// says so, never the file an export before it wrote.
TEST_F(ExportaDadosTest, PreviewStatusLineSaysWhatTheLastExportDid)
{
    loginAdmin();
    RelatorioPreview preview(listagemLonga(6000), OpcoesPreview::percentual(80, false));
    preview.resize(1024, 768);
    preview.show();
    ASSERT_TRUE(preview.terminaPaginacao());
    struct Caso {
        const char *nome;
        QString arquivo;
        bool cancela;
        QString status; // empty: "Gravado em" the file
    };
    const QString faltando = folder() + QStringLiteral("/nao/existe.xlsx");
    const Caso casos[] = {
        {"written", folder() + QStringLiteral("/primeiro.xlsx"), false, {}},
        {"folder missing", faltando, false,
         QStringLiteral("Não foi possível gravar o arquivo %1: a pasta não existe.").arg(QDir::toNativeSeparators(faltando))},
        {"written again", folder() + QStringLiteral("/segundo.rtf"), false, {}},
        {"cancelled", folder() + QStringLiteral("/cancelado.rtf"), true, QStringLiteral("Exportação cancelada.")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EscolhaArquivo::setEscolhedor([&](QWidget *, const QString &, const QString &) {
            if (c.cancela)
                cancelaAoAparecer(preview);
            return c.arquivo;
        });
        dialogs->clear();
        Ui::click(&preview, QStringLiteral("BtnExportar"));
        const QString status = Ui::text(&preview, QStringLiteral("LblProgresso"));
        if (c.status.isEmpty()) {
            EXPECT_TRUE(dialogs->shown().empty()) << dialogs->last().toStdString();
            EXPECT_EQ(status.toStdString(), QStringLiteral("Gravado em %1").arg(QDir::toNativeSeparators(c.arquivo)).toStdString());
        } else {
            EXPECT_EQ(dialogs->shown().size(), 1u);
            EXPECT_EQ(status.toStdString(), c.status.toStdString());
            EXPECT_FALSE(QFile::exists(c.arquivo));
        }
        if (const QString shots = qEnvironmentVariable("VENDRAL_SHOTS"); !shots.isEmpty() && !c.status.isEmpty())
            Ui::grab(&preview, shots + QStringLiteral("/preview_status_") + QString::fromLatin1(c.nome).replace(QLatin1Char(' '), QLatin1Char('_'))
                                   + QStringLiteral(".png"));
    }
    EscolhaArquivo::setEscolhedor({});
}

// An export cancelled while the report is still being laid out: the status
// line keeps saying so while the layout goes on to its end.
TEST_F(ExportaDadosTest, PreviewStatusLineKeepsTheCancelWhileTheLayoutGoesOn)
{
    loginAdmin();
    struct Caso {
        const char *nome;
        const char *ext;
        QString caixa; // the progress box the user cancels
    };
    const Caso casos[] = {
        {"rich text, while laid out first", "rtf", QStringLiteral("Montando o relatório...")},
        {"PDF, laid out as it is written", "pdf", QStringLiteral("Exportando o relatório...")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        RelatorioPreview preview(listagemLonga(20000), OpcoesPreview::percentual(80, false));
        preview.resize(1024, 768);
        preview.show();
        ASSERT_FALSE(preview.paginacaoTerminada());
        const QString arquivo = folder() + QStringLiteral("/cancelado.") + QLatin1String(c.ext);
        EscolhaArquivo::setEscolhedor([&](QWidget *, const QString &, const QString &) {
            cancelaAoAparecer(preview, c.caixa);
            return arquivo;
        });
        dialogs->clear();
        Ui::click(&preview, QStringLiteral("BtnExportar"));
        ASSERT_EQ(dialogs->shown().size(), 1u);
        EXPECT_EQ(dialogs->shown().front().text.toStdString(), "Exportação cancelada.");
        // On a fast machine the layout may already be over; either way the
        // status line says the cancel until the end, and after it.
        while (!preview.paginacaoTerminada()) {
            QCoreApplication::processEvents();
            ASSERT_EQ(Ui::text(&preview, QStringLiteral("LblProgresso")).toStdString(), "Exportação cancelada.");
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(Ui::text(&preview, QStringLiteral("LblProgresso")).toStdString(), "Exportação cancelada.");
        EXPECT_FALSE(QFile::exists(arquivo));
        if (const QString shots = qEnvironmentVariable("VENDRAL_SHOTS"); !shots.isEmpty())
            Ui::grab(&preview, shots + QStringLiteral("/preview_cancelada_") + QLatin1String(c.ext) + QStringLiteral(".png"));
    }
    EscolhaArquivo::setEscolhedor({});
}

// A long rich-text export tells its progress, and takes a cancel, all along
// its work: while it measures the columns as well as while it writes.
TEST_F(ExportaDadosTest, RichTextTellsItsProgressFromTheStart)
{
    const int linhas = 6000;
    const auto doc = gera(listagemLonga(linhas));
    const int registros = int(doc->dados.linhas.size());
    const QString arquivo = folder() + QStringLiteral("/longo.rtf");
    std::vector<std::pair<int, int>> vistos;
    QString erro;
    ASSERT_TRUE(exportaRtf(*doc, arquivo, &erro, [&](int feito, int total) {
        vistos.emplace_back(feito, total);
        return true;
    })) << erro.toStdString();
    // A report at least every 2,000 rows of each of the two passes over the rows.
    ASSERT_GE(vistos.size(), size_t(2 * (registros / 2000)));
    for (size_t i = 1; i < vistos.size(); ++i) {
        EXPECT_GT(double(vistos[i].first) / vistos[i].second, double(vistos[i - 1].first) / vistos[i - 1].second) << i;
        EXPECT_LE(vistos[i].first, vistos[i].second);
    }
    EXPECT_EQ(vistos.back().first, vistos.back().second);
    // The first report comes before the first pass is over: a cancel there
    // ends the export with nothing written.
    EXPECT_LE(double(vistos.front().first) / vistos.front().second, 2000.0 / (2 * registros) + 1e-9);
    ASSERT_TRUE(QFile::remove(arquivo));
    int chamadas = 0;
    EXPECT_FALSE(exportaRtf(*doc, arquivo, &erro, [&](int, int) { return ++chamadas < 1; }));
    EXPECT_EQ(chamadas, 1);
    EXPECT_TRUE(erro.endsWith(QStringLiteral("exportação cancelada."))) << erro.toStdString();
    EXPECT_FALSE(QFile::exists(arquivo));
}

namespace exportadados {

// A receivables listing as wide as the shop's: a 13-digit code, a long
// description, a due date, an 18-digit "Nosso Número", an amount, a
// quantity and a long last caption over an amount, each value as wide as
// its column on paper (a column's values fit it in the report's face, not
// at the text's fixed pitch), the descriptions longer than theirs.
struct ValoresLargos {
    QString codigo, descricao;
    QDate vencimento;
    QString nossoNumero;
    double valor, quantidade, atualizado;
    QStringList impressos() const
    {
        const QLocale br(QLocale::Portuguese, QLocale::Brazil);
        return {codigo, descricao, vencimento.toString(QStringLiteral("dd/MM/yyyy")), nossoNumero,
                QStringLiteral("R$ ") + br.toString(valor, 'f', 2), br.toString(quantidade, 'f', 3).remove(QLatin1Char('.')),
                QStringLiteral("R$ ") + br.toString(atualizado, 'f', 2)};
    }
};

ValoresLargos valoresLargos(int i)
{
    static const char *const nomes[] = {"CAMISETA GOLA V ALGODÃO PENTEADO MANGA CURTA AZUL MARINHO TAMANHO GG",
                                        "MEIA", "CALÇA JEANS MASCULINA RETA LAVAGEM ESCURA COM ELASTANO TAMANHO 44"};
    return {QString::number(7898273680000LL + i), QString::fromUtf8(nomes[i % 3]) + QStringLiteral(" %1").arg(i),
            QDate(2026, 9, 18).addDays(i % 90), QStringLiteral("1098765432%1").arg(i, 8, 10, QLatin1Char('0')),
            1444.28 + i, 1.5 * (i % 7 + 1), 12345.67 + i};
}

Definicao listagemLarga(int linhas)
{
    QList<QVariantList> rows;
    for (int i = 1; i <= linhas; ++i) {
        const ValoresLargos v = valoresLargos(i);
        rows << QVariantList{v.codigo, v.descricao, v.vencimento, v.nossoNumero, v.valor, v.quantidade, v.atualizado};
    }
    const QString moeda = QStringLiteral("R$ ###,##0.00");
    Definicao d = listagemDeCadastro(
        QStringLiteral("Contas a Receber por Cliente"),
        {Coluna(QStringLiteral("Código"), QStringLiteral("CODIGO"), 22), Coluna(QStringLiteral("Descrição"), QStringLiteral("DESCRICAO"), 78),
         Coluna(QStringLiteral("Vencimento"), QStringLiteral("VENC"), 16),
         Coluna(QStringLiteral("Nosso Número"), QStringLiteral("NOSSO"), 30),
         Coluna(QStringLiteral("Valor"), QStringLiteral("VALOR"), 17, Qt::AlignRight, moeda),
         Coluna(QStringLiteral("Qtd"), QStringLiteral("QTD"), 13, Qt::AlignRight, QStringLiteral("0.000")),
         Coluna(QStringLiteral("Valor Atualizado"), QStringLiteral("ATUALIZADO"), 19.9, Qt::AlignRight, moeda)},
        Dados::linhas({QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"), QStringLiteral("VENC"), QStringLiteral("NOSSO"),
                       QStringLiteral("VALOR"), QStringLiteral("QTD"), QStringLiteral("ATUALIZADO")},
                      rows));
    d.linhasTimbre = QStringList{QStringLiteral("D'AVILA MODAS LTDA"), QStringLiteral("RUA DAS FLORES, 100"),
                                 QStringLiteral("CENTRO - SÃO PAULO/SP"), QStringLiteral("CNPJ 00.000.000/0001-00")};
    d.cabecalho = Banda({Elemento::rotulo(QRectF(0, 0, 150, 0), QStringLiteral("Período: 01/09/2026 a 31/12/2026"))});
    return d;
}

// The character columns where each value of a line starts and ends, in
// order, or nothing when one is missing or cut.
std::optional<std::vector<std::pair<qsizetype, qsizetype>>> posicoes(const QString &linha, const QStringList &valores)
{
    std::vector<std::pair<qsizetype, qsizetype>> r;
    qsizetype de = 0;
    for (const QString &v : valores) {
        const qsizetype i = linha.indexOf(v, de);
        if (i < 0)
            return std::nullopt;
        r.emplace_back(i, i + v.size());
        de = i + v.size();
    }
    return r;
}

// LibreOffice's PDF of a rich-text file (empty when LibreOffice is missing).
QString pdfDoLibreOffice(const QString &rtf, const QString &pasta)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return {};
    QProcess p;
    // A profile of its own: no other run's, no user's.
    p.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + pasta + QStringLiteral("/perfil"), QStringLiteral("--headless"),
                      QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), pasta, rtf});
    p.waitForFinished(180000);
    const QString pdf = pasta + QLatin1Char('/') + QFileInfo(rtf).completeBaseName() + QStringLiteral(".pdf");
    EXPECT_TRUE(QFile::exists(pdf)) << p.readAllStandardError().toStdString();
    return pdf;
}

int paginasPdfinfo(const QString &pdf)
{
    const Resultado r = roda(QStringLiteral("pdfinfo"), {pdf});
    static const QRegularExpression paginas(QStringLiteral("Pages:\\s+(\\d+)"));
    return paginas.match(QString::fromUtf8(r.saida)).captured(1).toInt();
}

} // namespace exportadados

// The plain text writes every value and caption whole, in the page's order,
// each column where it stands on paper as far as the text allows: a column
// whose values run wider than its room at the text's pitch pushes the
// columns right of it, on every line alike.
TEST_F(ExportaDadosTest, PlainTextWritesEveryValueWholeInItsColumn)
{
    const int linhas = 90;
    const auto doc = gera(listagemLarga(linhas));
    ASSERT_TRUE(doc->completo);
    ASSERT_GT(doc->numeroPaginas(), 1);
    const QString arquivo = folder() + QStringLiteral("/largo.txt");
    QString erro;
    ASSERT_TRUE(exportaTexto(*doc, arquivo, &erro)) << erro.toStdString();
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    const QStringList todas = texto.split(QLatin1Char('\n'));

    const QStringList titulos = {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Vencimento"),
                                 QStringLiteral("Nosso Número"), QStringLiteral("Valor"), QStringLiteral("Qtd"),
                                 QStringLiteral("Valor Atualizado")};
    const bool direita[] = {false, false, false, false, true, true, true};
    int comTitulos = 0;
    for (const QString &l : todas)
        comTitulos += posicoes(l, titulos).has_value();
    EXPECT_EQ(comTitulos, doc->numeroPaginas()) << texto.left(3000).toStdString();

    // Each row on a line of its own with all its values whole; each column
    // starts (set left) or ends (set right) on the same character column on
    // every line.
    std::vector<qsizetype> borda(size_t(titulos.size()), -1);
    for (int i = 1; i <= linhas; ++i) {
        const ValoresLargos v = valoresLargos(i);
        SCOPED_TRACE(v.codigo.toStdString());
        const auto linha = std::find_if(todas.cbegin(), todas.cend(), [&](const QString &l) { return l.contains(v.codigo); });
        ASSERT_NE(linha, todas.cend());
        const auto p = posicoes(*linha, v.impressos());
        ASSERT_TRUE(p.has_value()) << linha->toStdString() << "\n" << v.impressos().join(QLatin1Char('|')).toStdString();
        for (size_t c = 0; c < p->size(); ++c) {
            const qsizetype b = direita[c] ? (*p)[c].second : (*p)[c].first;
            if (borda[c] < 0)
                borda[c] = b;
            EXPECT_EQ(b, borda[c]) << "column " << c << ": " << linha->toStdString();
        }
    }
}

// The rich text of a wide report: each column keeps its caption's longest
// word and its longest amount, date or code on one line, the descriptions
// wrap to make room, and the table ends within the margin; the rich text
// read back with pandoc holds every value whole.
TEST_F(ExportaDadosTest, RichTextColumnsKeepTheirNumbersWholeWithinThePage)
{
    const int linhas = 30;
    const auto doc = gera(listagemLarga(linhas));
    ASSERT_TRUE(doc->completo);
    const QString arquivo = folder() + QStringLiteral("/largo.rtf");
    QString erro;
    ASSERT_TRUE(exportaRtf(*doc, arquivo, &erro)) << erro.toStdString();
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const qsizetype inicio = bytes.indexOf("\\trhdr");
    ASSERT_GT(inicio, 0);
    const QByteArray linha = bytes.mid(inicio, bytes.indexOf('\n', inicio) - inicio);
    std::vector<int> bordas;
    for (qsizetype i = linha.indexOf("\\cellx"); i >= 0; i = linha.indexOf("\\cellx", i + 1))
        bordas.push_back(linha.mid(i + 6).split('\\').first().toInt());
    ASSERT_EQ(bordas.size(), 7u);
    EXPECT_LE(bordas.back(), (215.9 - 20) * 1440 / 25.4);

    // Per column: what must stay on one line, at the text's size or bold.
    struct Caso {
        int coluna;
        QString inteiro;
        bool negrito;
    };
    const ValoresLargos maior = valoresLargos(linhas);
    const std::vector<Caso> casos = {
        {0, maior.codigo, false},          {1, QStringLiteral("Descrição"), true}, {2, maior.impressos()[2], false},
        {2, QStringLiteral("Vencimento"), true}, {3, maior.nossoNumero, false},    {4, maior.impressos()[4], false},
        {5, maior.impressos()[5], false},  {6, maior.impressos()[6], false},      {6, QStringLiteral("Atualizado"), true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.inteiro.toStdString());
        const int largura = bordas[size_t(c.coluna)] - (c.coluna > 0 ? bordas[size_t(c.coluna) - 1] : 0);
        EXPECT_GE(largura - 2 * 60, twips(c.inteiro, 8, c.negrito)) << "column " << c.coluna << " in twips";
    }
    const Resultado lido = roda(QStringLiteral("pandoc"), {QStringLiteral("-f"), QStringLiteral("rtf"), QStringLiteral("-t"),
                                                            QStringLiteral("plain"), QStringLiteral("--wrap=none"), arquivo});
    ASSERT_EQ(lido.codigo, 0) << lido.erros.toStdString();
    const QString texto = QString::fromUtf8(lido.saida);
    for (int i = 1; i <= linhas; ++i)
        for (const QString &v : valoresLargos(i).impressos())
            EXPECT_TRUE(texto.contains(v)) << v.toStdString();
}

// In a word processor (LibreOffice, when installed): every report page on
// one page of its own, so the page counts agree, and the amounts, dates and
// codes each whole on one line as pdftotext reads LibreOffice's PDF.
TEST_F(ExportaDadosTest, RichTextPagesAreTheReportsPagesInAWordProcessor)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    struct Caso {
        const char *nome;
        std::shared_ptr<Documento> doc;
        std::function<QStringList(int)> inteiros; // what must stand whole on a line, per row
        int linhas;
    };
    const std::vector<Caso> casos = {
        {"wide listing", gera(listagemLarga(160)),
         [](int i) {
             const QStringList v = valoresLargos(i).impressos();
             return QStringList{v[0], v[2], v[3], v[4], v[5], v[6]};
         },
         160},
        {"sales with items", gera(vendasComItens()), [](int) { return QStringList(); }, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(c.doc->completo);
        const QString pasta = folder() + QLatin1Char('/') + QString::fromLatin1(c.nome).replace(QLatin1Char(' '), QLatin1Char('_'));
        ASSERT_TRUE(QDir().mkpath(pasta));
        const QString rtf = pasta + QStringLiteral("/relatorio.rtf");
        QString erro;
        ASSERT_TRUE(exportaRtf(*c.doc, rtf, &erro)) << erro.toStdString();
        const QString pdf = pdfDoLibreOffice(rtf, pasta);
        EXPECT_EQ(paginasPdfinfo(pdf), c.doc->numeroPaginas());
        const Resultado lido = roda(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        const QString texto = QString::fromUtf8(lido.saida);
        for (int i = 1; i <= c.linhas; ++i)
            for (const QString &v : c.inteiros(i))
                EXPECT_TRUE(texto.contains(v)) << v.toStdString();
        if (const QString shots = qEnvironmentVariable("VENDRAL_SHOTS"); !shots.isEmpty())
            QFile::copy(pdf, shots + QStringLiteral("/exporta_") + QFileInfo(pasta).fileName() + QStringLiteral("_lo.pdf"));
    }
}
