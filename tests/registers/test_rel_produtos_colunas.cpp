// Each printed kind of the product report screen reads only the columns it
// uses. A field a report names but its statement no longer reads would
// print empty without a word, so for every listing and label sheet: every
// field its columns, bands, groups and sums name is among the columns of
// its real statement, and the pages laid out from that statement are the
// very pages laid out from the statement that reads every column (which
// also covers the fields the computed amounts and bar codes read).
#include "registers/RelProdutosFixture.h"

#include "registers/products/logic/RelatorioProdutos.h"
#include "registers/products/screens/ImpressaoProdutos.h"

#include <QSqlRecord>
#include <functional>

using RelatorioProdutos::Tipo;

namespace {

void nomeados(const Relatorio::Banda &b, QStringList &campos)
{
    for (const auto &e : b.elementos)
        if (!e.campo.isEmpty())
            campos << e.campo;
}

// Every field the declaration names.
QStringList nomeados(const Relatorio::Definicao &d)
{
    QStringList campos;
    for (const auto &c : d.colunas)
        if (!c.campo.isEmpty())
            campos << c.campo;
    for (const auto &s : d.somas)
        if (!s.campo.isEmpty())
            campos << s.campo;
    for (const auto &g : d.grupos) {
        if (!g.campo.isEmpty())
            campos << g.campo;
        nomeados(g.cabecalho, campos);
        nomeados(g.rodape, campos);
    }
    for (const Relatorio::Banda *b : {&d.cabecalho, &d.detalhe, &d.resumo, &d.rodapePagina})
        nomeados(*b, campos);
    return campos;
}

QStringList nomeados(const Relatorio::Etiquetas &e)
{
    QStringList campos;
    nomeados(e.etiqueta, campos);
    return campos;
}

// The names of the statement's columns, as the database hands them over.
QStringList colunasDa(QSqlDatabase db, const RelatorioProdutos::Consulta &c)
{
    QSqlQuery q = Sql::consulta(db, c.sql, c.valores);
    const QSqlRecord r = q.record();
    QStringList nomes;
    for (int i = 0; i < r.count(); ++i)
        nomes << r.fieldName(i).toUpper();
    return nomes;
}

QStringList desconhecidos(const QStringList &campos, const QStringList &colunas)
{
    QStringList r;
    for (const QString &c : campos)
        if (!colunas.contains(c.toUpper()))
            r << c;
    return r;
}

// What a user sees on the pages: every placed text, and the values the
// drawings (bar codes) were made from.
QString paginas(const Relatorio::Documento &doc)
{
    QString r = doc.dump();
    for (const auto &x : doc.extras)
        r += QStringLiteral("extra\t") + x.valor.toString() + QLatin1Char('\n');
    return r;
}

struct Impresso {
    const char *nome;
    Tipo tipo;
    // Builds the kind's printed form over `dados`: names its fields and lays it out.
    std::function<QStringList(Relatorio::Dados)> campos;
    std::function<std::shared_ptr<Relatorio::Documento>(Relatorio::Dados)> gera;
};

Impresso listagem(const char *nome, Tipo tipo, bool semPreco = false)
{
    return {nome, tipo,
            [=](Relatorio::Dados d) { return nomeados(ImpressaoProdutos::listagem(tipo, std::move(d), semPreco)); },
            [=](Relatorio::Dados d) { return Relatorio::gera(ImpressaoProdutos::listagem(tipo, std::move(d), semPreco)); }};
}

Impresso etiquetas(const char *nome, Tipo tipo, bool oferta = false)
{
    return {nome, tipo,
            [=](Relatorio::Dados d) { return nomeados(ImpressaoProdutos::etiquetas(tipo, std::move(d), 2, oferta)); },
            [=](Relatorio::Dados d) {
                return Relatorio::gera(ImpressaoProdutos::etiquetas(tipo, std::move(d), 2, oferta));
            }};
}

const std::vector<Impresso> &impressos()
{
    static const std::vector<Impresso> t = {
        listagem("margem bruta", Tipo::MargemBruta),
        listagem("por categoria", Tipo::PorCategoria),
        listagem("inventário por categoria", Tipo::InventarioCategoria),
        listagem("validade", Tipo::Validade),
        listagem("fiscal", Tipo::Fiscal),
        listagem("por fornecedor", Tipo::PorFornecedor),
        listagem("inventário", Tipo::Inventario),
        listagem("geral", Tipo::Geral),
        listagem("geral sem preço", Tipo::Geral, true),
        listagem("simples conferência", Tipo::SimplesConferencia),
        listagem("tabela de preço", Tipo::TabelaPreco),
        etiquetas("etiqueta varejo A4", Tipo::EtiquetaVarejo),
        etiquetas("etiqueta carta", Tipo::EtiquetaA4),
        etiquetas("etiqueta 104 x 20", Tipo::EtiquetaArgoxBijoux),
        etiquetas("etiqueta de preço", Tipo::EtiquetaPrecos),
        etiquetas("etiqueta de preço com oferta", Tipo::EtiquetaPrecos, true),
        etiquetas("etiqueta de roupas", Tipo::EtiquetaRoupas),
    };
    return t;
}

class RelProdutosColunasTest : public RelProdutosTest {
protected:
    void SetUp() override
    {
        RelProdutosTest::SetUp();
        // Every field some report prints holds a value, so that one read no
        // more would show on the pages.
        exec("UPDATE PRODUTOS SET LARGURA = 'FAB' || CODPRODUTO, PARCELA = 'ORIG' || CODPRODUTO, "
             "FABRICANTE = '2201' || CODPRODUTO");
    }

    // The kind's statement as the screen runs it, and the one reading every column.
    static RelatorioProdutos::Consulta estreita(Tipo t, const RelatorioProdutos::Filtros &f = {})
    {
        return RelatorioProdutos::consulta(f, 1, RelatorioProdutos::ordenacaoPadrao(t), t);
    }
    static RelatorioProdutos::Consulta larga(Tipo t, const RelatorioProdutos::Filtros &f = {})
    {
        return RelatorioProdutos::consulta(f, 1, RelatorioProdutos::ordenacaoPadrao(t), RelatorioProdutos::agrupamento(t),
                                           RelatorioProdutos::Colunas::Todas);
    }
    Relatorio::Dados dados(const RelatorioProdutos::Consulta &c) { return Relatorio::Dados::consulta(db(), c.sql, c.valores); }
};

} // namespace

TEST_F(RelProdutosColunasTest, EveryFieldAReportNamesIsReadAndItsPagesAreThoseOfTheWholeRow)
{
    for (const Impresso &i : impressos()) {
        SCOPED_TRACE(i.nome);
        const auto c = estreita(i.tipo);
        const QStringList colunas = colunasDa(db(), c);
        ASSERT_FALSE(colunas.isEmpty()) << c.sql.toStdString();
        // Far fewer than the whole row.
        EXPECT_LT(colunas.size(), 15);
        const QStringList campos = i.campos(dados(c));
        EXPECT_FALSE(campos.isEmpty());
        EXPECT_EQ(desconhecidos(campos, colunas), QStringList());

        const auto doc = i.gera(dados(c));
        const auto todas = i.gera(dados(larga(i.tipo)));
        ASSERT_TRUE(doc->completo) << doc->erro.toStdString();
        ASSERT_TRUE(todas->completo) << todas->erro.toStdString();
        EXPECT_EQ(doc->linhas, 5);
        EXPECT_EQ(paginas(*doc), paginas(*todas));
    }
}

TEST_F(RelProdutosColunasTest, TheNarrowStatementKeepsTheFiltersBindingsAndOrder)
{
    // The same WHERE, joins, order and values as the statement reading every
    // column: only the column list differs.
    RelatorioProdutos::Filtros f;
    f.produto = QStringLiteral("AGUA");
    f.categoria = 1;
    f.estoque = RelatorioProdutos::FiltroEstoque::Saldo;
    f.validade = std::make_pair(QDate(2026, 1, 1), QDate(2027, 12, 31));
    for (const Impresso &i : impressos()) {
        SCOPED_TRACE(i.nome);
        const auto a = estreita(i.tipo, f);
        const auto b = larga(i.tipo, f);
        EXPECT_EQ(a.valores, b.valores);
        const auto depoisDoFrom = [](const QString &sql) { return sql.mid(sql.indexOf(QStringLiteral(" FROM "))); };
        EXPECT_EQ(depoisDoFrom(a.sql), depoisDoFrom(b.sql));
        QSqlQuery q = Sql::consulta(db(), a.sql, a.valores);
        QStringList descricoes;
        while (q.next())
            descricoes << q.value(QStringLiteral("DESCRICAO")).toString();
        if (i.tipo != Tipo::EtiquetaArgoxBijoux) { // the 104 x 20 mm label prints no name
            EXPECT_EQ(descricoes, (QStringList{QStringLiteral("AGUA MINERAL")}));
        }
    }
}

TEST_F(RelProdutosColunasTest, TheCheckCatchesAReportWhoseStatementLacksAField)
{
    // The general check laid out from the inventory's statement: the fields
    // it names and the inventory does not read are caught, and its pages
    // differ from those of the whole row.
    const Impresso &geral = impressos()[7];
    ASSERT_EQ(geral.tipo, Tipo::Geral);
    const auto c = estreita(Tipo::Inventario);
    const QStringList faltam = desconhecidos(geral.campos(dados(c)), colunasDa(db(), c));
    for (const char *campo : {"CTG_PRO_DESCRICAO", "ALIQUOTA", "FABRICANTE", "EMPRESA", "LOCALIZACAO"})
        EXPECT_TRUE(faltam.contains(QString::fromLatin1(campo))) << campo;
    EXPECT_NE(paginas(*geral.gera(dados(c))), paginas(*geral.gera(dados(larga(Tipo::Geral)))));

    // The A4 label's bar code is drawn from CODBARRAS, which no element
    // names: over a statement without it the names check passes, yet the
    // bars are drawn from nothing, and the page comparison sees it.
    const Impresso &varejo = impressos()[11];
    ASSERT_EQ(varejo.tipo, Tipo::EtiquetaVarejo);
    const auto v = estreita(Tipo::EtiquetaVarejo);
    const auto semBarras =
        RelatorioProdutos::Consulta{QString(v.sql).replace(QStringLiteral(", P.CODBARRAS "), QStringLiteral(" ")), v.valores};
    ASSERT_NE(semBarras.sql, v.sql);
    EXPECT_EQ(desconhecidos(varejo.campos(dados(semBarras)), colunasDa(db(), semBarras)), QStringList());
    EXPECT_NE(paginas(*varejo.gera(dados(semBarras))), paginas(*varejo.gera(dados(larga(Tipo::EtiquetaVarejo)))));
}
