#pragma once
// The product report tests' shop: two categories, two suppliers, a
// subcategory, a brand and a colour, five products with a stock row of the
// session company (1) and three that no listing shows (no stock row of
// company 1, a missing category, a missing supplier). The report screen is
// driven as the user drives it and the preview it opens is read back.
#include "registers/Fixture.h"
#include "core/Sql.h"
#include "registers/products/screens/TFrmRelProdutos.h"
#include "reports/RelatorioSaida.h"
#include "support/InsereLinha.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <optional>
#include <vector>

struct ProdutoFixo {
    int codigo;
    const char *barras;
    const char *descricao;
    int categoria;
    int fornecedor;
    std::optional<int> subcategoria, marca, cor;
    QDate validade;
    double custo, venda, atacado;
    int minimo;
    std::optional<double> estoque; // company 1's stock row; none when empty
    QDate alteracao;
    const char *unidade;
};

// Products 1..5 are listed; 6 has no stock row of company 1 (only of
// company 2), 7 points at a missing category, 8 at a missing supplier.
inline const std::vector<ProdutoFixo> &produtosFixos()
{
    static const std::vector<ProdutoFixo> p = {
        {1, "7890000000011", "AGUA MINERAL", 1, 10, 5, 7, 3, QDate(2026, 12, 20), 1.5, 3.0, 3.3, 0, 10, QDate(2026, 12, 1), "UN"},
        {2, "7890000000028", "CERVEJA LATA", 1, 20, {}, {}, {}, QDate(2027, 3, 1), 2.25, 4.5, 5.0, 5, 5, QDate(2026, 11, 15), "LT"},
        {3, "7890000000035", "DETERGENTE", 2, 10, {}, 7, {}, QDate(2026, 12, 15), 1.1, 2.49, 2.7, 5, 6, QDate(2026, 12, 10), "UN"},
        {4, "7890000000042", "DESINFETANTE", 2, 20, 5, {}, 3, QDate(2027, 1, 10), 3.0, 6.9, 7.5, 0, 0, QDate(2026, 10, 1), "LT"},
        {5, "7890000000059", "AGUA TONICA", 1, 20, {}, {}, {}, QDate(2027, 2, 2), 2.0, 3.99, 4.2, 3, -2, QDate(2026, 12, 5), "UN"},
        {6, "7890000000066", "AGUA SEM ESTOQUE", 1, 10, {}, {}, {}, QDate(2026, 12, 20), 1.0, 2.0, 2.2, 0, {}, QDate(2026, 12, 1), "UN"},
        {7, "7890000000073", "AGUA SEM CATEGORIA", 99, 10, {}, {}, {}, QDate(2026, 12, 20), 1.0, 2.0, 2.2, 0, 3, QDate(2026, 12, 1), "UN"},
        {8, "7890000000080", "AGUA SEM FORNECEDOR", 1, 999, {}, {}, {}, QDate(2026, 12, 20), 1.0, 2.0, 2.2, 0, 4, QDate(2026, 12, 1), "UN"},
    };
    return p;
}

inline QVariant opcional(const std::optional<int> &v)
{
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Int));
}

inline QString brl(double v)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2);
}

class RelProdutosTest : public RegistrosTest {
protected:
    void SetUp() override
    {
        RegistrosTest::SetUp();
        exec("INSERT INTO CATEG_PRODUTO (CTG_PRO_CODIGO, CTG_PRO_DESCRICAO) VALUES (1, 'BEBIDAS')");
        exec("INSERT INTO CATEG_PRODUTO (CTG_PRO_CODIGO, CTG_PRO_DESCRICAO) VALUES (2, 'LIMPEZA')");
        exec("INSERT INTO TBFORNECEDOR (CONTROLE, CODIGO, EMPRESA) VALUES (10, '10', 'ALFA DISTRIBUIDORA')");
        exec("INSERT INTO TBFORNECEDOR (CONTROLE, CODIGO, EMPRESA) VALUES (20, '20', 'BETA COMERCIO')");
        exec("INSERT INTO SUB_CATEG_PRODUTO (SUB_CTG_PRO_CODIGO, SUB_CTG_PRO_DESCRICAO) VALUES (5, 'MINERAIS')");
        exec("INSERT INTO MARCA (MAR_CODIGO, MAR_DESCRICAO) VALUES (7, 'CRISTAL')");
        exec("INSERT INTO CORES (COR_CODIGO, COR_DESCRICAO) VALUES (3, 'AZUL')");
        for (const auto &p : produtosFixos()) {
            TestDb::insereLinha(QStringLiteral("PRODUTOS"),
                                {{"CODPRODUTO", p.codigo},
                                 {"CODBARRAS", QString::fromLatin1(p.barras)},
                                 {"DESCRICAO", QString::fromLatin1(p.descricao)},
                                 {"CODCATEGORIA", p.categoria},
                                 {"CODFORNECEDOR", p.fornecedor},
                                 {"COD_SUBCATEGORIA", opcional(p.subcategoria)},
                                 {"CODMARCA", opcional(p.marca)},
                                 {"CODCOR", opcional(p.cor)},
                                 {"VALIDADE", p.validade},
                                 {"PRECOCUSTO", p.custo},
                                 {"PRECOVENDA", p.venda},
                                 {"PRECOATACADO", p.atacado},
                                 {"MARLUCRO", 100.0},
                                 {"ESTOQUEMIN", p.minimo},
                                 {"UNIDADE", QString::fromLatin1(p.unidade)},
                                 {"LOCALIZACAO", QStringLiteral("P%1").arg(9 - p.codigo)},
                                 {"ALIQUOTA", QStringLiteral("18")},
                                 {"CREDITO_ICMS", 12.0},
                                 {"IPI_S_PRECOCOMPRA", 5.0}});
            if (p.estoque)
                exec("INSERT INTO ESTOQUE (EST_CODIGO_PRO, EST_CODIGO, EST_CODFILIAL, EST_QUANTIDADE, EST_DATA_ALTERACAO) "
                     "VALUES (?, ?, 1, ?, ?)",
                     {p.codigo, p.codigo, *p.estoque, p.alteracao});
            // Every product also has a stock row of company 2, which company 1 never lists.
            exec("INSERT INTO ESTOQUE (EST_CODIGO_PRO, EST_CODIGO, EST_CODFILIAL, EST_QUANTIDADE) VALUES (?, ?, 2, 50)",
                 {p.codigo, 100 + p.codigo});
        }
    }

    // The listed products: fixture rows 1..5 narrowed by `aceita`.
    template <class F>
    static std::vector<const ProdutoFixo *> listados(F aceita)
    {
        std::vector<const ProdutoFixo *> r;
        for (const auto &p : produtosFixos())
            if (p.codigo <= 5 && aceita(p))
                r.push_back(&p);
        return r;
    }

    // Clicks "&Visualizar" and, when a preview opens, lays it out whole, keeps
    // its document (and its PDF in `pdf` when given) and closes it.
    std::shared_ptr<const Relatorio::Documento> visualiza(TFrmRelProdutos *form, bool esperaPreview = true,
                                                          const QString &pdf = {})
    {
        std::shared_ptr<const Relatorio::Documento> doc;
        if (esperaPreview) {
            Ui::quandoModal(
                [&](QWidget *w) {
                    auto *preview = qobject_cast<RelatorioPreview *>(w);
                    ASSERT_TRUE(preview);
                    EXPECT_TRUE(preview->terminaPaginacao());
                    doc = preview->documento();
                    if (!pdf.isEmpty()) {
                        QString erro;
                        EXPECT_TRUE(preview->exporta(pdf, &erro)) << erro.toStdString();
                    }
                    preview->close();
                },
                "RelatorioPreview");
        }
        // A preview that should not open is closed (and fails the test)
        // rather than left waiting for a user.
        QTimer guarda;
        if (!esperaPreview) {
            guarda.setInterval(50);
            QObject::connect(&guarda, &QTimer::timeout, [] {
                if (auto *w = qobject_cast<RelatorioPreview *>(QApplication::activeModalWidget())) {
                    ADD_FAILURE() << "a preview opened";
                    w->close();
                }
            });
            guarda.start();
        }
        Ui::click(form, QStringLiteral("BitBtn1"));
        return doc;
    }

    // The product codes in the screen's grid (its "Cod. Estoque" column holds
    // the product code in this fixture), in the grid's order.
    static std::vector<int> codigosDaGrade(TFrmRelProdutos *form)
    {
        auto *m = static_cast<QSqlQueryModel *>(form->DBGrid1->model());
        while (m->canFetchMore())
            m->fetchMore();
        std::vector<int> r;
        for (int i = 0; i < m->rowCount(); ++i)
            r.push_back(m->index(i, 1).data().toInt());
        return r;
    }

    static QStringList textos(const Relatorio::Documento &doc)
    {
        QStringList t;
        for (const auto &x : doc.textos())
            t << x.texto;
        return t;
    }
};

// The page size written into a PDF (its first /MediaBox), in points.
inline QSizeF tamanhoNoPdf(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression caixa(
        QStringLiteral("/MediaBox\\s*\\[\\s*([-0-9.]+)\\s+([-0-9.]+)\\s+([-0-9.]+)\\s+([-0-9.]+)\\s*\\]"));
    const auto m = caixa.match(QString::fromLatin1(f.readAll()));
    if (!m.hasMatch())
        return {};
    return QSizeF(m.captured(3).toDouble() - m.captured(1).toDouble(), m.captured(4).toDouble() - m.captured(2).toDouble());
}
