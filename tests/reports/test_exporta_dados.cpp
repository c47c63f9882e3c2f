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
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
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
                if (c.cancela) {
                    // The user presses "Cancelar" in the progress box as soon as it runs.
                    // The poll belongs to the preview, so nothing outlives the test.
                    auto *espera = new QTimer(&preview);
                    QObject::connect(espera, &QTimer::timeout, &preview, [&preview, espera] {
                        for (auto *box : preview.findChildren<QProgressDialog *>()) {
                            if (box->labelText() == QStringLiteral("Exportando o relatório...")) {
                                espera->stop();
                                espera->deleteLater();
                                box->cancel();
                                return;
                            }
                        }
                    });
                    espera->start(0);
                }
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
