/*
 * Builds the SQL of the collection and commission listings, reads a result whole into memory, and
 * writes collection dates and returns to CARNE. Both listing builders start from a select supplied
 * by Venda, append one condition for each filter in use and end with an ORDER BY; le then runs the
 * Consulta they return. Placeholders are positional, so the text and the value list must grow
 * together, in the same order. The writes run on the caller's Transaction.
 */
#include "sales/booklet/logic/Cobranca.h"

#include "core/Sql.h"
#include "sale/Venda.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace Cobranca {
namespace {

// Both ends are included, and a period given in reverse matches nothing. The column name goes into
// the SQL as text, so it must stay a constant of this code; only the dates are bound.
void entre(Consulta &c, const QString &coluna, const std::optional<Periodo> &p)
{
    if (!p)
        return;
    c.sql += QStringLiteral(" AND %1 BETWEEN ? AND ?").arg(coluna);
    c.valores << p->first << p->second;
}

// An equality never matches NULL in SQL, so callers looking for an absent value append IS NULL
// themselves.
void igualCobranca(Consulta &c, const QString &coluna, const QVariant &v)
{
    c.sql += QStringLiteral(" AND %1 = ?").arg(coluna);
    c.valores << v;
}

QVariant dataOuNulo(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

} // namespace

QVariant Listagem::valor(int linha, const QString &campo) const
{
    // An unknown column gives -1 and so an empty QVariant, as does a row out of range. The name
    // must match exactly, case included.
    const int i = int(campos.indexOf(campo));
    if (linha < 0 || linha >= linhas.size() || i < 0)
        return {};
    return linhas[linha].value(i);
}

Listagem le(QSqlDatabase db, const Consulta &c)
{
    Listagem l;
    QSqlQuery q = Sql::consulta(db, c.sql, c.valores);
    // Taken before the first row is fetched, so an empty result still has its column names.
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        l.campos << r.fieldName(i);
    while (Sql::proxima(q)) {
        QVariantList linha;
        linha.reserve(r.count());
        for (int i = 0; i < r.count(); ++i)
            linha << q.value(i);
        l.linhas << linha;
    }
    return l;
}

Consulta listagem(const Filtro &f, Ordem ordem)
{
    Consulta c;
    // Conditions are appended starting with AND, so this select must already end inside a WHERE
    // clause and define the aliases O, C and CL.
    c.sql = Venda::selecaoCobranca();
    if (f.empresa)
        igualCobranca(c, QStringLiteral("O.CODEMPRESA"), *f.empresa);
    if (f.cliente)
        igualCobranca(c, QStringLiteral("O.CODCLIENTE"), *f.cliente);
    entre(c, QStringLiteral("O.DATA"), f.dataVenda);
    entre(c, QStringLiteral("C.DATA_VENC"), f.vencimento);
    entre(c, QStringLiteral("C.DATA_COBRANCA"), f.cobranca);
    entre(c, QStringLiteral("C.RETORNO_COBRANCA"), f.retorno);
    // The flag decides first: while it is false, a seller left in the filter is ignored.
    if (f.porVendedor) {
        if (f.vendedor)
            igualCobranca(c, QStringLiteral("O.CODVENDEDOR"), *f.vendedor);
        else
            c.sql += QStringLiteral(" AND O.CODVENDEDOR IS NULL");
    }
    if (f.porCobrador) {
        if (f.cobrador)
            igualCobranca(c, QStringLiteral("O.COD_COBRADOR"), *f.cobrador);
        else
            c.sql += QStringLiteral(" AND O.COD_COBRADOR IS NULL");
    }
    if (f.venda)
        igualCobranca(c, QStringLiteral("O.CODORCAMENTO"), *f.venda);
    if (f.parcela)
        igualCobranca(c, QStringLiteral("C.NUM_PRES"), *f.parcela);
    if (f.situacao)
        igualCobranca(c, QStringLiteral("C.SITUACAO"), *f.situacao);
    // Unset means no condition, while an empty text selects NULL, which is what registraRetorno
    // stores for an empty situation.
    if (f.situacaoCobranca) {
        if (f.situacaoCobranca->isEmpty())
            c.sql += QStringLiteral(" AND C.SITUACAO_COBRANCA IS NULL");
        else
            igualCobranca(c, QStringLiteral("C.SITUACAO_COBRANCA"), *f.situacaoCobranca);
    }
    switch (ordem) {
    case Ordem::Venda:
        c.sql += QStringLiteral(" ORDER BY O.CODORCAMENTO, C.NUM_PRES");
        break;
    case Ordem::DataVenda:
        c.sql += QStringLiteral(" ORDER BY O.DATA, O.CODORCAMENTO, C.NUM_PRES");
        break;
    case Ordem::Vencimento:
        c.sql += QStringLiteral(" ORDER BY C.DATA_VENC, O.CODORCAMENTO, C.NUM_PRES");
        break;
    case Ordem::ClienteParcela:
        // The instalment number comes before the sale: a client with sales 10 and 12 gets
        // instalment 1 of both, then instalment 2 of both.
        c.sql += QStringLiteral(" ORDER BY CL.NOME_CLI, C.NUM_PRES, O.CODORCAMENTO");
        break;
    case Ordem::CodigoCliente:
        c.sql += QStringLiteral(" ORDER BY O.CODCLIENTE, C.NUM_PRES, O.CODORCAMENTO");
        break;
    }
    return c;
}

const QStringList &situacoesRetorno()
{
    static const QStringList s{QStringLiteral("Nao Paga"), QStringLiteral("Ausente"), QStringLiteral("Recusado")};
    return s;
}

const QStringList &situacoesCobranca()
{
    static const QStringList s{QString(), QStringLiteral("Paga"), QStringLiteral("Nao Paga"),
                               QStringLiteral("Ausente"), QStringLiteral("Recusado")};
    return s;
}

// A pair that matches no row raises no error here, unlike in registraRetorno; it only leaves the
// returned count lower.
int marcaCobranca(Transaction &tx, const QList<QPair<int, int>> &parcelas, const QDate &dia)
{
    int n = 0;
    for (const auto &[carne, numero] : parcelas)
        n += Sql::executa(tx, QStringLiteral("UPDATE CARNE SET DATA_COBRANCA = ? WHERE COD_CARNE = ? AND NUM_PRES = ?"),
                          {dia, carne, numero})
                 .numRowsAffected();
    return n;
}

// All three columns are overwritten together, so an empty field in the return clears what was
// stored before.
void registraRetorno(Transaction &tx, int carne, int numero, const Retorno &r)
{
    if (!r.situacao.isEmpty() && !situacoesRetorno().contains(r.situacao))
        throw DbError(QStringLiteral("Situação da cobrança inválida: \"%1\".").arg(r.situacao));
    const int n = Sql::executa(tx,
                               QStringLiteral("UPDATE CARNE SET DATA_COBRANCA = ?, RETORNO_COBRANCA = ?, "
                                              "SITUACAO_COBRANCA = ? WHERE COD_CARNE = ? AND NUM_PRES = ?"),
                               {dataOuNulo(r.cobranca), dataOuNulo(r.retorno),
                                r.situacao.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(r.situacao),
                                carne, numero})
                      .numRowsAffected();
    // An UPDATE that finds no row is not an SQL error, so the row count is what reveals a missing
    // instalment.
    if (n == 0)
        throw DbError(QStringLiteral("Parcela %1 da venda %2 não encontrada.").arg(numero).arg(carne));
}

Consulta listagemComissao(const FiltroComissao &f, OrdemComissao ordem)
{
    Consulta c;
    // In this select C is the cash row, not the instalment, so C.DATA below is the cash row's day.
    c.sql = Venda::selecaoComissaoCobrador();
    if (f.cobrador)
        igualCobranca(c, QStringLiteral("O.COD_COBRADOR"), *f.cobrador);
    entre(c, QStringLiteral("O.DATA"), f.dataVenda);
    entre(c, QStringLiteral("C.DATA"), f.pagamento);
    c.sql += ordem == OrdemComissao::Venda ? QStringLiteral(" ORDER BY O.CODORCAMENTO, C.CODCAIXA")
                                           : QStringLiteral(" ORDER BY C.DATA, C.CODCAIXA");
    return c;
}

} // namespace Cobranca
