/*
 * Turns what is typed in the product picker into a statement with bound values. porChave picks the
 * condition for the chosen key and `com` joins it to the shared column list, so the statements
 * give the same columns in the same description order. The outcome is a statement, an empty
 * optional that means no new search, or a refusal with its message.
 */
#include "registers/products/logic/PesquisaProdutos.h"

#include "core/Numero.h"

#include <QRegularExpression>
#include <limits>

namespace PesquisaProdutos {
namespace {

// The typed text is cast to a text wider than any column compared, so a
// text longer than the column finds nothing instead of failing.
const QString TextoPesquisa = QStringLiteral("CAST(? AS VARCHAR(%1))").arg(TamanhoTexto * 2 + 2);

// `empresa` is bound first because the placeholder in colunas() stands in the SELECT list, ahead
// of the WHERE; `condicao` must bring exactly one placeholder, for `valor`.
ConsultaProdutos com(int empresa, const QString &condicao, const QVariant &valor)
{
    return {QStringLiteral("SELECT ") + colunas() + QStringLiteral(" FROM PRODUTOS P WHERE ") + condicao
                + QStringLiteral(" ORDER BY P.DESCRICAO"),
            {empresa, valor}};
}

using Talvez = std::optional<ConsultaProdutos>;

// The statement over an integer column for a whole number; refused with
// `mensagem` when the text is not one.
ConsultaDigitada comInteiro(int empresa, const QString &condicao, const QString &texto, const QString &mensagem)
{
    static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
    bool ok = false;
    const qlonglong n = texto.toLongLong(&ok);
    // The pattern turns away signs such as "-5", which toLongLong accepts, and the limit turns
    // away 3000000000, which fits a qlonglong but not the int that is bound.
    if (!digitos.match(texto).hasMatch() || !ok || n > std::numeric_limits<int>::max())
        return recusa(mensagem);
    return Talvez(com(empresa, condicao, int(n)));
}

} // namespace

Recusa recusa(const QString &mensagem)
{
    return Recusa{mensagem, QString(), Dialogs::Kind::Info};
}

QString semCuringas(const QString &texto)
{
    QString r;
    for (const QChar c : texto) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            r += QLatin1Char('\\');
        r += c;
    }
    return r;
}

QString colunas()
{
    // FIRST 1 takes the stock row with the lowest EST_CODIGO; without it a second row for the same
    // company would make the subquery fail. A product with no stock row still appears, with a null
    // ESTOQUE.
    return QStringLiteral(
        "P.CODPRODUTO, P.CODBARRAS, P.DESCRICAO, P.UNIDADE, P.PRECOVENDA, P.LOCALIZACAO, P.FABRICANTE, "
        "P.CODFORNECEDOR, (SELECT F.EMPRESA FROM TBFORNECEDOR F WHERE F.CONTROLE = P.CODFORNECEDOR) AS FORNECEDOR, "
        "(SELECT FIRST 1 E.EST_QUANTIDADE FROM ESTOQUE E WHERE E.EST_CODIGO_PRO = P.CODPRODUTO "
        "AND E.EST_CODFILIAL = ? ORDER BY E.EST_CODIGO) AS ESTOQUE");
}

ConsultaProdutos todos(int empresa)
{
    return {QStringLiteral("SELECT ") + colunas() + QStringLiteral(" FROM PRODUTOS P ORDER BY P.DESCRICAO"),
            {empresa}};
}

std::optional<double> lePreco(const QString &texto)
{
    return Numero::numeroDaPesquisa(texto.trimmed(), false);
}

ConsultaDigitada porChave(int chave, const QString &texto, int empresa)
{
    // The trimmed copy serves the empty test and the number keys; the text keys bind the text as
    // typed, so a leading or trailing space takes part in the search.
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return Talvez();
    switch (chave) {
    case CodigoBarras:
        return Talvez(com(empresa, QStringLiteral("P.CODBARRAS = ") + TextoPesquisa, texto));
    case Nome:
        return Talvez(com(empresa, QStringLiteral("P.DESCRICAO STARTING WITH ") + TextoPesquisa, texto));
    case Trecho:
        // Escaping comes before the outer '%' signs are added, or those would be escaped too.
        // Fifty typed wildcards become 100 characters plus these 2, which is the 102 that
        // TextoPesquisa casts to.
        return Talvez(com(empresa,
                          QStringLiteral("P.DESCRICAO LIKE ") + TextoPesquisa + QStringLiteral(" ESCAPE '\\'"),
                          QLatin1Char('%') + semCuringas(texto) + QLatin1Char('%')));
    case PrecoVenda: {
        const QString soNumeros = QStringLiteral("Para pesquisar por Preço de Venda informe somente números!");
        static const QRegularExpression numero(QStringLiteral("^[0-9.,]+$"));
        if (!numero.match(t).hasMatch())
            return recusa(soNumeros);
        const auto preco = lePreco(t);
        if (!preco) {
            // Still being typed ("12,") or more than one comma.
            if (t.count(QLatin1Char(',')) > 1)
                return recusa(soNumeros);
            return Talvez();
        }
        return Talvez(com(empresa, QStringLiteral("P.PRECOVENDA = ?"), *preco));
    }
    case Fornecedor:
        return comInteiro(empresa, QStringLiteral("P.CODFORNECEDOR = ?"), t,
                          QStringLiteral("Para pesquisar por Código do Fornecedor informe somente números!"));
    case Categoria:
        return comInteiro(empresa, QStringLiteral("P.CODCATEGORIA = ?"), t,
                          QStringLiteral("Para pesquisar por Categoria informe o código da categoria, "
                                         "somente números!"));
    default:
        return Talvez();
    }
}

} // namespace PesquisaProdutos
