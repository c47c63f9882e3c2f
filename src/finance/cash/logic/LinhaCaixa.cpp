/*
 * Moves cash rows between the `Linha` structure and the table CAIXA. One column list drives it
 * all: the insert and select texts, the values bound and the reading of results follow its order,
 * so a new column needs just one entry there. Updates instead take column names and look them up
 * in the list. Amounts are checked before anything is written, and writes run in the caller's
 * transaction.
 */
#include "finance/cash/logic/LinhaCaixa.h"

#include "core/InsereComChave.h"
#include "core/Sql.h"
#include "core/Transaction.h"

#include <QSqlQuery>

namespace Caixa {
namespace {

using Mapeamento::VazioNulo;
using C = Mapeamento::Coluna<Linha>;

// The key first.
const C Colunas[] = {
    {"CODCAIXA", &Linha::codigo},
    {"CODDOCUMENTO", &Linha::documento},
    {"CODPARCELA", &Linha::parcela},
    {"CODFUNCIONARIO", &Linha::funcionario},
    {"VALOR", &Linha::valor, "Valor"},
    {"DATA", &Linha::data},
    {"HORA", &Linha::hora, nullptr, VazioNulo},
    {"PROCESSO", &Linha::processo},
    {"DEBITO", &Linha::debito, "Débito"},
    {"CCREDITO", &Linha::credito, "Crédito"},
    {"DESCRICAO", &Linha::descricao, nullptr, VazioNulo},
    {"COMISSAO", &Linha::comissao, "Comissão"},
    {"DESCONTO", &Linha::desconto, "Desconto"},
    {"CODCLIENTE", &Linha::cliente},
    {"CODEMPRESA", &Linha::empresa},
    {"COMISSAO_COBRADOR", &Linha::comissaoCobrador, "Comissão Cobrador"},
    {"COD_USUARIO", &Linha::usuario},
    {"PORCENT_COBRADOR", &Linha::porcentCobrador},
    {"COD_TIPO_VENDA", &Linha::tipoVenda},
    {"CA_CODIGOCONTA", &Linha::contaCaixa},
    {"ABERTURA_FECH", &Linha::marca, nullptr, VazioNulo},
    {"COD_OPERACAO", &Linha::operacao},
    {"CX_PAF_GNF", &Linha::pafGnf, nullptr, VazioNulo},
    {"CX_PAF_COO", &Linha::pafCoo, nullptr, VazioNulo},
    {"CX_PAF_TIPO", &Linha::pafTipo, nullptr, VazioNulo},
    {"CX_PAF_NUM_CAIXA", &Linha::pafNumCaixa, nullptr, VazioNulo},
    {"DATA_PAGAMENTO", &Linha::dataPagamento},
};

const QString Chave = QStringLiteral("CODCAIXA");

// Built once, on the first call, with one marker for each column in the order of `Colunas`;
// `insereLinha` collects its values by the same loop.
const QString &sqlInsere()
{
    static const QString sql = [] {
        QStringList nomes, marcas;
        for (const C &c : Colunas) {
            nomes << QLatin1String(c.nome);
            marcas << QStringLiteral("?");
        }
        return QStringLiteral("INSERT INTO CAIXA (") + nomes.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
               + marcas.join(QStringLiteral(", ")) + QStringLiteral(")");
    }();
    return sql;
}

// Selects in the order of `Colunas`, the list `doResultado` uses to turn the result into a row.
const QString &sqlLe()
{
    static const QString sql = [] {
        QStringList nomes;
        for (const C &c : Colunas)
            nomes << QLatin1String(c.nome);
        return QStringLiteral("SELECT ") + nomes.join(QStringLiteral(", ")) + QStringLiteral(" FROM CAIXA WHERE CODCAIXA = ?");
    }();
    return sql;
}

std::optional<Linha> doResultado(QSqlQuery &q)
{
    if (!Sql::proxima(q))
        return std::nullopt;
    return Mapeamento::daLinha<Linha>(Colunas, q);
}

} // namespace

Mapeamento::Tabela<Linha> colunasLinha() { return Colunas; }

Resultado<int> insereLinha(Transaction &tx, const Linha &l)
{
    // Checked before a key is asked for, so a refused row uses none.
    if (Resultado<> r = Mapeamento::confereValores<Linha>(Colunas, l); !r)
        return r.recusa();
    QVariantList valores;
    valores.reserve(int(std::size(Colunas)));
    for (const C &c : Colunas)
        valores << Mapeamento::valor(l, c);
    return InsereComChave(
        tx, QStringLiteral("CAIXA"), Chave,
        [&](int chave) {
            // Slot 0 is the key because CODCAIXA comes first in `Colunas`. The code held in `l`,
            // such as -1 for a new entry, is overwritten and never stored.
            valores[0] = chave;
            Sql::executa(tx, sqlInsere(), valores);
        },
        PrimeiraChave::Zero);
}

// For DATA and DEBITO the text is "UPDATE CAIXA SET DATA = ?, DEBITO = ? WHERE CODCAIXA = ?".
// `colunas` must name at least one column, or the SET part is empty.
Resultado<bool> alteraLinha(Transaction &tx, const Linha &l, const QStringList &colunas)
{
    QStringList sets;
    QVariantList valores;
    for (const QString &nome : colunas) {
        const C *c = Mapeamento::coluna<Linha>(Colunas, nome);
        // The key cannot be altered, and an unknown name is a programming error, hence an
        // exception and not a refusal.
        if (!c || c == &Colunas[0])
            throw DbError(QStringLiteral("Coluna desconhecida em CAIXA: %1").arg(nome));
        if (Resultado<> r = Mapeamento::confereValor(l, *c); !r)
            return r.recusa();
        sets << QLatin1String(c->nome) + QStringLiteral(" = ?");
        valores << Mapeamento::valor(l, *c);
    }
    // Goes last, as the marker of WHERE follows those of SET.
    valores << l.codigo;
    const int linhas =
        Sql::executa(tx, QStringLiteral("UPDATE CAIXA SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE CODCAIXA = ?"),
                     valores)
            .numRowsAffected();
    // False means no row has this key any more; `alteraLancamento` turns that into its message.
    return linhas == 1;
}

// False when the row was already gone.
bool excluiLinha(Transaction &tx, int codigo)
{
    return Sql::executa(tx, QStringLiteral("DELETE FROM CAIXA WHERE CODCAIXA = ?"), {codigo}).numRowsAffected() > 0;
}

std::optional<Linha> leLinha(Transaction &tx, int codigo)
{
    QSqlQuery q = Sql::executa(tx, sqlLe(), {codigo});
    return doResultado(q);
}

std::optional<Linha> leLinha(QSqlDatabase db, int codigo)
{
    QSqlQuery q = Sql::consulta(db, sqlLe(), {codigo});
    return doResultado(q);
}

} // namespace Caixa
