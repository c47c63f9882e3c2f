/*
 * Maintains two lists that hang off a product: the components that make up a kit, and the
 * descriptions of what the product is applied to. Both follow the same pattern: reads use a plain
 * connection, while writes take the caller's transaction and leave committing to it. An insertion
 * validates its input, draws a new code, writes the row and returns the code. Refusals are
 * returned before anything is written.
 */
#include "registers/products/logic/KitProduto.h"

#include "core/Chaves.h"
#include "core/Mapeamento.h"
#include "core/Sql.h"

#include <cmath>

namespace KitProduto {

namespace {

// The names are those of the result columns, so DESCRICAO comes from the joined product and the
// rest from the kit line.
const Mapeamento::Coluna<Componente> ColunasComponente[] = {
    {"PK_CODIGO", &Componente::codigo}, {"PK_CODPRODUTO", &Componente::produto},
    {"DESCRICAO", &Componente::descricao}, {"PK_UNIDA", &Componente::unidade},
    {"PK_QUANT", &Componente::quantidade}, {"PK_PRECO", &Componente::preco},
    {"PK_TOTAL", &Componente::total},
};

} // namespace

QList<Componente> componentes(QSqlDatabase db, int kit)
{
    // The LEFT JOIN keeps a component in the list, without a description, even when its product no
    // longer exists; an inner join would hide a line that `total` still sums.
    QSqlQuery q = Sql::consulta(db,
                                QStringLiteral("SELECT K.PK_CODIGO, K.PK_CODPRODUTO, P.DESCRICAO, K.PK_UNIDA, K.PK_QUANT, "
                                               "K.PK_PRECO, K.PK_TOTAL FROM PRODUTO_KIT K LEFT JOIN PRODUTOS P "
                                               "ON P.CODPRODUTO = K.PK_CODPRODUTO WHERE K.PK_COD_PRODUTO_FK = ? "
                                               "ORDER BY K.PK_CODIGO"),
                                {kit});
    return Mapeamento::linhas<Componente>(ColunasComponente, q);
}

double total(QSqlDatabase db, int kit)
{
    // SUM over no rows is null, so COALESCE turns an empty kit into 0.
    return Sql::valor(db, QStringLiteral("SELECT COALESCE(SUM(PK_TOTAL), 0) FROM PRODUTO_KIT WHERE PK_COD_PRODUTO_FK = ?"),
                      {kit})
        .toDouble();
}

double quantidadeGuardada(double quantidade)
{
    // Two decimals, with halves going away from zero: 1.236 becomes 123.6, then 124, then 1.24.
    return std::round(quantidade * 100.0) / 100.0;
}

Resultado<int> inclui(Transaction &tx, int kit, int produto, double quantidade)
{
    // The product screens have always shown these as information.
    auto recusa = [](const QString &m) { return Recusa{m, QString(), Dialogs::Kind::Info}; };
    // Rounded before the check, so that 0.004, which would be stored as 0, is refused as well.
    const double q = quantidadeGuardada(quantidade);
    // Written as a negation because any comparison with NaN is false: `q <= 0` would let NaN
    // through. The second test stops infinity.
    if (!(q > 0) || !std::isfinite(q))
        return recusa(QuantidadeInvalida);
    // A product may appear only once in a kit, whatever its quantity.
    if (Sql::valor(tx, QStringLiteral("SELECT FIRST 1 1 FROM PRODUTO_KIT WHERE PK_COD_PRODUTO_FK = ? AND PK_CODPRODUTO = ?"),
                   {kit, produto})
            .isValid())
        return recusa(JaCadastrado);
    // Unit and cost price are copied into the kit line, so a later change to the product does not
    // alter lines already stored.
    QSqlQuery p = Sql::executa(tx, QStringLiteral("SELECT UNIDADE, PRECOCUSTO FROM PRODUTOS WHERE CODPRODUTO = ?"),
                               {produto});
    if (!p.next())
        return recusa(QStringLiteral("Produto %1 não encontrado.").arg(produto));
    const QString unidade = p.value(0).toString();
    const double preco = p.value(1).toDouble();
    const int codigo = Chaves::NovoRegistroCodigo(tx, QStringLiteral("PRODUTO_KIT"), QStringLiteral("PK_CODIGO"));
    // The total uses the rounded quantity, so it agrees with the stored one: a price of 10 and a
    // typed 1.236 give 1.24 and 12.40.
    Sql::executa(tx,
                 QStringLiteral("INSERT INTO PRODUTO_KIT (PK_CODIGO, PK_COD_PRODUTO_FK, PK_CODPRODUTO, PK_UNIDA, PK_QUANT, "
                                "PK_PRECO, PK_TOTAL) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {codigo, kit, produto, unidade, q, preco, preco * q});
    return codigo;
}

// `codigo` is the code of the kit line, not of the product; if no line has it, nothing is deleted.
void exclui(Transaction &tx, int codigo)
{
    Sql::executa(tx, QStringLiteral("DELETE FROM PRODUTO_KIT WHERE PK_CODIGO = ?"), {codigo});
}

} // namespace KitProduto

namespace AplicacoesProduto {
namespace {
const Mapeamento::Coluna<Aplicacao> ColunasAplicacao[] = {
    {"TA_CODIGO", &Aplicacao::codigo},
    {"TA_DESCRICAO", &Aplicacao::descricao},
};

// Gives the description in the form it is stored, or a refusal when only blanks were typed. Both
// `inclui` and `altera` go through it, so new and edited rows follow the same rule.
Resultado<QString> confereDescricao(const QString &descricao)
{
    const QString d = descricao.trimmed().toUpper();
    if (d.isEmpty())
        return Recusa{DescricaoVazia, QString(), Dialogs::Kind::Info};
    // Cut last, since upper-casing can lengthen a text ("ß" becomes "SS"). Longer text is
    // shortened silently, not refused.
    return d.left(TamanhoDescricao);
}
} // namespace

QList<Aplicacao> aplicacoes(QSqlDatabase db, int produto)
{
    QSqlQuery q = Sql::consulta(
        db, QStringLiteral("SELECT TA_CODIGO, TA_DESCRICAO FROM TIPO_APLICACAO WHERE TA_COD_PRODUTO = ? ORDER BY TA_CODIGO"),
        {produto});
    return Mapeamento::linhas<Aplicacao>(ColunasAplicacao, q);
}

Resultado<int> inclui(Transaction &tx, int produto, const QString &descricao)
{
    const Resultado<QString> conferida = confereDescricao(descricao);
    // The refusal is passed on before a code is drawn, so a rejected description uses none up.
    if (!conferida)
        return conferida.recusa();
    const QString &d = *conferida;
    const int codigo = Chaves::NovoRegistroCodigo(tx, QStringLiteral("TIPO_APLICACAO"), QStringLiteral("TA_CODIGO"));
    Sql::executa(tx, QStringLiteral("INSERT INTO TIPO_APLICACAO (TA_CODIGO, TA_COD_PRODUTO, TA_DESCRICAO) VALUES (?, ?, ?)"),
                 {codigo, produto, d});
    return codigo;
}

Resultado<> altera(Transaction &tx, int codigo, const QString &descricao)
{
    const Resultado<QString> d = confereDescricao(descricao);
    if (!d)
        return d.recusa();
    // Only the text changes; the row stays with its product. A code without a row updates nothing
    // and still returns success.
    Sql::executa(tx, QStringLiteral("UPDATE TIPO_APLICACAO SET TA_DESCRICAO = ? WHERE TA_CODIGO = ?"), {*d, codigo});
    return {};
}

void exclui(Transaction &tx, int codigo)
{
    // Takes the code of the description row, not the product's, and removes just that one.
    Sql::executa(tx, QStringLiteral("DELETE FROM TIPO_APLICACAO WHERE TA_CODIGO = ?"), {codigo});
}

} // namespace AplicacoesProduto
