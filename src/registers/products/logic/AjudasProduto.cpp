/*
 * Backs the fields of the product form with lookups, defaults and small calculations. A search key
 * and a typed text become a statement with bound values, which the caller runs; the other database
 * helpers run their own query and return the answer. Nothing here writes to the database or shows
 * a message: a missing row comes back as false, as an empty optional or as a flagged default, and
 * the caller decides what to tell the user.
 */
#include "registers/products/logic/AjudasProduto.h"

#include "core/Mapeamento.h"
#include "core/Sql.h"

#include <QRegularExpression>

namespace AjudasProduto {

const QStringList &chavesConsulta()
{
    // The position in this list is the key that `consulta` receives, so reordering an entry
    // changes which search it starts.
    static const QStringList c{QStringLiteral("Cód: Barras/REF."),
                               QStringLiteral("Nome"),
                               QStringLiteral("Preço Venda"),
                               QStringLiteral("Consulta Por Código do Fornecedor"),
                               QStringLiteral("Consulta por Trecho"),
                               QStringLiteral("Consulta por Categoria"),
                               QStringLiteral("Consulta por Fabricante"),
                               QStringLiteral("Consulta por N.Orginal")};
    return c;
}

const QStringList &chavesKit()
{
    // These five stand at the same positions, 0 to 4, as their counterparts in `chavesConsulta`,
    // so an index from either list means the same search.
    static const QStringList c{QStringLiteral("Código Barras"), QStringLiteral("Nome"), QStringLiteral("Preço Venda"),
                               QStringLiteral("Consulta Por Código do Fornecedor"),
                               QStringLiteral("Consulta por Trecho")};
    return c;
}

ConsultaDigitada consulta(int chave, const QString &texto, int empresa)
{
    using Talvez = std::optional<ConsultaProdutos>;
    // The key is checked before the text, so a bad key is refused even when the text is empty.
    if (chave < 0 || chave > PesquisaProdutos::Original)
        return PesquisaProdutos::recusa(SemChave);
    if (texto.trimmed().isEmpty())
        return Talvez(PesquisaProdutos::todos(empresa));
    if (chave == PesquisaProdutos::Fabricante || chave == PesquisaProdutos::Original) {
        const QString coluna = chave == PesquisaProdutos::Fabricante ? QStringLiteral("P.LARGURA")
                                                                     : QStringLiteral("P.PARCELA");
        // Two values are bound but only one placeholder is written here, after the column list:
        // the list itself carries the one for `empresa`, which is why that value comes first.
        return Talvez(ConsultaProdutos{QStringLiteral("SELECT ") + PesquisaProdutos::colunas()
                                           + QStringLiteral(" FROM PRODUTOS P WHERE ") + coluna
                                           + QStringLiteral(" = CAST(? AS VARCHAR(102)) ORDER BY P.DESCRICAO"),
                                       {empresa, texto.trimmed()}});
    }
    return PesquisaProdutos::porChave(chave, texto, empresa);
}

bool nomeDeOutroProduto(QSqlDatabase db, const QString &descricao, int produto)
{
    const QString d = descricao.trimmed();
    if (d.isEmpty())
        return false;
    // Only the existence of a row matters, so the test is whether a value came back, not what it
    // is. `produto` is excluded so that saving a product under its own name raises no warning.
    return Sql::valor(db,
                      QStringLiteral("SELECT FIRST 1 CODPRODUTO FROM PRODUTOS WHERE DESCRICAO = CAST(? AS VARCHAR(102)) "
                                     "AND CODPRODUTO <> ?"),
                      {d, produto})
        .isValid();
}

Regime regimeDaEmpresa(QSqlDatabase db, int empresa)
{
    const QString r =
        Sql::valor(db, QStringLiteral("SELECT NFECODCID FROM EMPRESA WHERE CODEMPRESA = ?"), {empresa}).toString().trimmed();
    // A company without a row and one with a blank field both end up here.
    if (r.isEmpty())
        return {QStringLiteral("S"), true};
    return {r.left(1), false};
}

bool regimeValido(const QString &texto)
{
    // The match is exact: an empty text or one with a blank around the letter is not accepted.
    static const QStringList validos{QStringLiteral("S"), QStringLiteral("s"), QStringLiteral("N"), QStringLiteral("n")};
    return validos.contains(texto);
}

std::optional<Tributo> tributo(QSqlDatabase db, const QString &codigoAuto, const QString &clasFiscal)
{
    QSqlQuery q = Sql::consulta(db,
                                QStringLiteral("SELECT FIRST 1 TT_CODIGO, TT_ICMS_NF_PJ, TT_CFOP_NF FROM TIPO_TRIBUTO "
                                               "WHERE TT_CODIGO_AUTO = CAST(? AS VARCHAR(10))"),
                                {codigoAuto});
    if (!q.next())
        return std::nullopt;
    static const Mapeamento::Coluna<Tributo> colunas[] = {
        {"TT_CODIGO", &Tributo::sitTributaria},
        {"TT_ICMS_NF_PJ", &Tributo::debitoIcms},
        {"TT_CFOP_NF", &Tributo::cfop},
    };
    Tributo t = Mapeamento::daLinha<Tributo>(colunas, q);
    // ALIQUOTA holds four characters: "17", "7.5", "12.3".
    t.aliquota = QString::number(t.debitoIcms);
    // The text is shortened in steps until it fits. 17 gives "17" at once; 12.345 gives "12.345",
    // then "12.3"; 123.46 gives "123.46", then "123.5", still five characters, and finally "123".
    if (t.aliquota.size() > 4)
        t.aliquota = QString::number(t.debitoIcms, 'f', 1);
    if (t.aliquota.size() > 4)
        t.aliquota = QString::number(qRound(t.debitoIcms));
    t.cfop = t.cfop.trimmed();
    if (t.cfop.isEmpty())
        t.cfop = QStringLiteral("5102");
    // This comes last so that it overrides the rate read above; the tax situation and the CFOP
    // stay as they were found.
    if (clasFiscal.trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0) {
        t.debitoIcms = 0;
        t.aliquota = QStringLiteral("0");
    }
    return t;
}

bool cfopCadastrado(QSqlDatabase db, const QString &codigo)
{
    return Sql::valor(db, QStringLiteral("SELECT FIRST 1 1 FROM CFOP WHERE CFO_CODI = CAST(? AS VARCHAR(10))"),
                      {codigo.trimmed()})
        .isValid();
}

double precoIndexado(double precoVenda, double indice)
{
    // A price of 200 with an index of 5 gives 10 + 200 = 210.
    return precoVenda * indice / 100 + precoVenda;
}

} // namespace AjudasProduto
