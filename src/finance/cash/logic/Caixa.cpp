/*
 * Keeps the rules of the till day and builds the cash statements. A day operation reads that day's
 * "A" and "F" rows, lets `recusa` judge them, turns the typed entry into a `Linha` and inserts it
 * in the caller's transaction. Edits take the same conversion to an update, and reading an entry
 * back reverses it. Totals, listing and reports pair an SQL text with a list of values bound by
 * position, so markers and values must be added in the same order. Nothing is remembered between
 * calls; the database's unique day index has the last word when two stations collide.
 */
#include "finance/cash/logic/Caixa.h"

#include "finance/cash/logic/LinhaCaixa.h"

#include "core/Clock.h"
#include "core/NovoRegistro.h"
#include "core/Numero.h"
#include "core/Sql.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

namespace Caixa {
namespace {

// A stored amount summed as whole cents by the database.
QString emCentavos(const QString &coluna)
{
    // Each row is rounded before the sum, so binary fractions cannot pile up: 10.10 and 0.20 are
    // added as 1010 + 20 = 1030. A null amount counts as 0.
    return QStringLiteral("SUM(CAST(ROUND(COALESCE(%1, 0) * 100, 0) AS BIGINT))").arg(coluna);
}

// An unset value becomes a null typed as integer for the binding. In SQL "CODEMPRESA = NULL" is
// never true, so a `Periodo` without company or till selects no rows, whereas in `Filtros` an
// unset one just drops its condition.
QVariant inteiroOuNulo(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QVariant(QMetaType(QMetaType::Int));
    return v;
}

// The rows may come in any order and either may be missing, so each flag is only ever switched on.
Dia leDia(QSqlQuery &q)
{
    Dia d;
    while (q.next()) {
        const QString marca = q.value(0).toString();
        d.aberto = d.aberto || marca == QLatin1String("A");
        d.fechado = d.fechado || marca == QLatin1String("F");
    }
    return d;
}

// Withdrawals and supplies ("S") are left out, as they do not change the state of the day. Values
// go in the order day, company, till.
const QString SqlDia = QStringLiteral("SELECT ABERTURA_FECH FROM CAIXA WHERE DATA = ? AND CODEMPRESA = ? "
                                      "AND PROCESSO = ? AND ABERTURA_FECH IN ('A', 'F')");

// Credits must stay first and debits second, since `leTotais` reads them by position. Both end
// dates are included, and rows of every kind are summed.
const QString SqlTotais = QStringLiteral("SELECT %1, %2 FROM CAIXA WHERE DATA BETWEEN ? AND ? AND CODEMPRESA = ? "
                                         "AND PROCESSO = ?");

// A sum without GROUP BY gives one row even for an empty period; its null sums then read as 0.
Totais leTotais(QSqlQuery &q)
{
    Totais t;
    if (q.next()) {
        t.creditos = Dinheiro::deCentavos(q.value(0).toLongLong());
        t.debitos = Dinheiro::deCentavos(q.value(1).toLongLong());
    }
    return t;
}

// The order follows the markers of both `SqlTotais` and `sqlListagem`; changing it means changing
// both statements.
QVariantList valoresPeriodo(const Periodo &p)
{
    return {p.inicio, p.fim, inteiroOuNulo(p.empresa), inteiroOuNulo(p.processo)};
}

// The conditions of the checked filters, in the screen's order.
void condicoes(const Filtros &f, bool doResumo, QString &sql, QVariantList &v)
{
    if (!f.empresa.isNull() && f.empresa.isValid()) {
        sql += QStringLiteral(" AND CX.CODEMPRESA = ?");
        // The value is appended together with its marker, here and in each condition below,
        // because the binding goes by position alone.
        v << f.empresa;
    }
    // The summary skips user, heading and row kinds even when they are set in the filters.
    if (!doResumo) {
        if (!f.usuario.isNull() && f.usuario.isValid()) {
            sql += QStringLiteral(" AND CX.COD_USUARIO = ?");
            v << f.usuario;
        }
        if (!f.especificacao.isNull() && f.especificacao.isValid()) {
            sql += QStringLiteral(" AND CX.CA_CODIGOCONTA = ?");
            v << f.especificacao;
        }
        // Each checked kind is one more condition: two kinds select nothing.
        if (f.sangria)
            sql += QStringLiteral(" AND CX.ABERTURA_FECH = 'S'");
        if (f.abertura)
            sql += QStringLiteral(" AND CX.ABERTURA_FECH = 'A'");
        if (f.fechamento)
            sql += QStringLiteral(" AND CX.ABERTURA_FECH = 'F'");
    }
    if (!f.processo.isNull() && f.processo.isValid()) {
        sql += QStringLiteral(" AND CX.PROCESSO = ?");
        v << f.processo;
    }
    if (!f.lancamento.isNull() && f.lancamento.isValid()) {
        sql += QStringLiteral(" AND CX.CODCAIXA = ?");
        v << f.lancamento;
    }
    if (f.porData) {
        sql += QStringLiteral(" AND CX.DATA BETWEEN ? AND ?");
        v << f.inicio << f.fim;
    }
}

// Unset stays unset and is stored as null, while a typed 0 is kept as 0.
std::optional<int> inteiro(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return v.toInt();
}

// A typed entry as its cash row: the row keeps the credit less the discount.
Linha daLancamento(const Lancamento &l)
{
    // Fields of `Linha` not set here, such as `cliente` and `valor`, keep their defaults. An
    // insert stores those; an alteration names its columns and so leaves the stored ones alone.
    Linha r;
    r.codigo = l.codigo;
    r.data = l.data;
    r.hora = l.hora;
    r.documento = inteiro(l.documento);
    r.parcela = inteiro(l.parcela);
    r.funcionario = inteiro(l.funcionario);
    r.descricao = l.descricao.left(100);
    // A credit of 100.00 with a discount of 10.00 is stored as 90.00 beside the 10.00, which lets
    // `leLancamento` rebuild the typed amount.
    r.credito = l.credito - l.desconto;
    r.debito = l.debito;
    r.comissao = l.comissao;
    r.desconto = l.desconto;
    r.contaCaixa = inteiro(l.especificacao);
    r.marca = l.marca;
    r.empresa = inteiro(l.empresa);
    r.processo = inteiro(l.processo);
    r.usuario = inteiro(l.usuario);
    return r;
}

// The clash is recognised by the index's name in the error text, so renaming the index in the
// database means changing it here too.
bool ehDoDia(const QString &erro)
{
    return erro.contains(QLatin1String("UX_CAIXA_DIA"), Qt::CaseInsensitive);
}

} // namespace

// ---------------------------------------------------------------- the till day

Dia diaDoCaixa(Transaction &tx, const QDate &dia, int empresa, int processo)
{
    // Reads inside the caller's transaction, so rows it has already written count too.
    QSqlQuery q = Sql::executa(tx, SqlDia, {dia, empresa, processo});
    return leDia(q);
}

Dia diaDoCaixa(QSqlDatabase db, const QDate &dia, int empresa, int processo)
{
    QSqlQuery q = Sql::consulta(db, SqlDia, {dia, empresa, processo});
    return leDia(q);
}

// The order of the tests picks the message. A day both opened and closed has both flags set: a new
// opening must hear "Fechado", so `fechado` is tested first. For a withdrawal the opening is
// tested first, so a day closed without ever being opened answers "não foi aberto ainda".
QString recusa(Operacao operacao, const Dia &dia)
{
    switch (operacao) {
    case Operacao::Abertura:
        if (dia.fechado)
            return QStringLiteral("Caixa está Fechado!!");
        if (dia.aberto)
            return QStringLiteral("Caixa já Aberto!!!");
        return {};
    case Operacao::Fechamento:
        // A till not opened that day may be closed.
        return dia.fechado ? QStringLiteral("Caixa já Fechado!!!") : QString();
    case Operacao::Sangria:
    case Operacao::Suprimento:
        if (!dia.aberto)
            return QStringLiteral("Caixa não foi aberto ainda...");
        if (dia.fechado)
            return QStringLiteral("Caixa já foi fechado...");
        return {};
    }
    // Reached only by a value outside the enumeration.
    return {};
}

Lancamento novoLancamento(Operacao operacao, int empresa, int processo)
{
    Lancamento l;
    l.data = Clock::today();
    // A real 0, not an unset value, so the column gets 0 instead of null.
    l.documento = 0;
    l.empresa = empresa;
    l.processo = processo;
    switch (operacao) {
    case Operacao::Abertura:
        l.descricao = QStringLiteral("ABERTURA DO CAIXA");
        l.marca = QStringLiteral("A");
        break;
    case Operacao::Fechamento:
        l.descricao = QStringLiteral("FECHAMENTO DO CAIXA");
        l.marca = QStringLiteral("F");
        break;
    // Both operations share the mark "S" and get no preset description; the stored row does not
    // record which of the two it was.
    case Operacao::Sangria:
    case Operacao::Suprimento:
        l.marca = QStringLiteral("S");
        break;
    }
    return l;
}

// Looks at the credit as typed, before the discount is taken off. The row layer checks the amounts
// again as they will be stored.
Resultado<> confereValores(const Lancamento &l)
{
    return Numero::confereValores({{l.credito, QStringLiteral("Crédito")},
                                   {l.debito, QStringLiteral("Débito")},
                                   {l.comissao, QStringLiteral("Comissão")},
                                   {l.desconto, QStringLiteral("Desconto")}});
}

namespace {
::Recusa recusaDoDia(const QString &motivo)
{
    return ::Recusa{motivo, QString(), Dialogs::Kind::Info};
}
} // namespace

// Amounts first, then the day, then the insert: a refusal at either check leaves the table
// untouched.
Resultado<int> registraOperacao(Transaction &tx, Operacao operacao, const Lancamento &l)
{
    if (Resultado<> c = confereValores(l); !c)
        return c.recusa();
    const int empresa = l.empresa.toInt();
    const int processo = l.processo.toInt();
    const QString motivo = recusa(operacao, diaDoCaixa(tx, l.data, empresa, processo));
    if (!motivo.isEmpty())
        return recusaDoDia(motivo);

    Linha linha = daLancamento(l);
    // The row gets the very numbers the day was checked with. An unset company, read as 0 above,
    // is therefore stored as 0 and not as null.
    linha.empresa = empresa;
    linha.processo = processo;
    linha.hora = l.hora.isEmpty() ? NovoRegistro::horaTexto() : l.hora;
    try {
        return insereLinha(tx, linha);
    } catch (const ConflitoConcorrente &) {
        // Already the exception that makes the caller's action run again, so it passes unchanged.
        throw;
    } catch (const DbError &e) {
        // Another workstation wrote the same day's opening or closing first:
        // the action runs again and sees its row.
        if (ehDoDia(e.text()))
            throw ConflitoConcorrente(e.text());
        throw;
    }
}

// Does not read the day beforehand; an opening or closing moved onto an occupied day shows up only
// as the index's error.
Resultado<> alteraLancamento(Transaction &tx, const Lancamento &l)
{
    if (Resultado<> c = confereValores(l); !c)
        return c;
    Resultado<bool> r = false;
    try {
        // Only these columns are written. Time, row kind, company, till and user keep their stored
        // values, whatever `l` holds.
        r = alteraLinha(tx, daLancamento(l),
                        {QStringLiteral("DATA"), QStringLiteral("CODDOCUMENTO"), QStringLiteral("CODPARCELA"),
                         QStringLiteral("CODFUNCIONARIO"), QStringLiteral("DESCRICAO"), QStringLiteral("CCREDITO"),
                         QStringLiteral("DEBITO"), QStringLiteral("COMISSAO"), QStringLiteral("DESCONTO"),
                         QStringLiteral("CA_CODIGOCONTA")});
    } catch (const ConflitoConcorrente &) {
        throw;
    } catch (const DbError &e) {
        // Unlike in `registraOperacao`, running again would not help: the other row stays on that
        // day, so the user gets a refusal. `l.marca` only chooses its text.
        if (ehDoDia(e.text()))
            return recusaDoDia(l.marca == QLatin1String("A") ? QStringLiteral("Caixa já Aberto!!!")
                                                             : QStringLiteral("Caixa já Fechado!!!"));
        throw;
    }
    // Two different outcomes: a refused amount is passed on here, while a false value below means
    // the update did not hit its row.
    if (!r)
        return r.recusa();
    if (!r.valor()) // another workstation removed it: shown as the error it always was
        return ::Recusa{QStringLiteral("Lançamento não encontrado: outra estação pode tê-lo excluído."), QString(),
                        Dialogs::Kind::Error};
    return {};
}

Lancamento leLancamento(QSqlDatabase db, int codigo)
{
    Lancamento l;
    const std::optional<Linha> linha = leLinha(db, codigo);
    if (!linha)
        return l;
    // The reverse of `inteiro`: a null column becomes an unset value, not 0.
    auto variante = [](const std::optional<int> &v) { return v ? QVariant(*v) : QVariant(); };
    l.codigo = linha->codigo;
    l.data = linha->data;
    l.descricao = linha->descricao;
    l.documento = variante(linha->documento);
    l.parcela = variante(linha->parcela);
    l.funcionario = variante(linha->funcionario);
    // Must be read before the credit, which adds it back: 90.00 stored plus 10.00 gives the 100.00
    // typed.
    l.desconto = nadaSeNulo(linha->desconto);
    l.credito = nadaSeNulo(linha->credito) + l.desconto; // as typed, before the discount
    l.debito = nadaSeNulo(linha->debito);
    l.comissao = nadaSeNulo(linha->comissao);
    l.especificacao = variante(linha->contaCaixa);
    l.marca = linha->marca;
    l.empresa = variante(linha->empresa);
    l.processo = variante(linha->processo);
    l.usuario = variante(linha->usuario);
    l.cliente = variante(linha->cliente);
    l.hora = linha->hora;
    return l;
}

// ---------------------------------------------------------------- period

Totais totais(QSqlDatabase db, const Periodo &p)
{
    QSqlQuery q = Sql::consulta(db, SqlTotais.arg(emCentavos(QStringLiteral("CCREDITO")), emCentavos(QStringLiteral("DEBITO"))),
                                valoresPeriodo(p));
    return leTotais(q);
}

// Same statement within the caller's transaction, so its own unsaved rows are included.
Totais totais(Transaction &tx, const Periodo &p)
{
    QSqlQuery q = Sql::executa(tx, SqlTotais.arg(emCentavos(QStringLiteral("CCREDITO")), emCentavos(QStringLiteral("DEBITO"))),
                               valoresPeriodo(p));
    return leTotais(q);
}

QString sqlListagem()
{
    // "CODCAIXA + 0": sorting the period's rows is cheaper than walking the
    // whole key index in order.
    return QStringLiteral("SELECT CODDOCUMENTO, DESCRICAO, CODPARCELA, DATA, CA_CODIGOCONTA, CODEMPRESA, PROCESSO, "
                          "DEBITO, CCREDITO, CODCAIXA FROM CAIXA WHERE DATA BETWEEN ? AND ? AND CODEMPRESA = ? "
                          "AND PROCESSO = ? ORDER BY CODCAIXA + 0, DATA");
}

// The same values as the totals, so listing and totals cover the same rows.
QVariantList valoresListagem(const Periodo &p) { return valoresPeriodo(p); }

// ---------------------------------------------------------------- reports

Filtros filtrosDoPeriodo(const Periodo &p)
{
    Filtros f;
    f.empresa = p.empresa;
    f.processo = p.processo;
    f.porData = true;
    f.inicio = p.inicio;
    f.fim = p.fim;
    return f;
}

Consulta consultaAnalitica(const Filtros &f)
{
    Consulta c;
    // "1 = 1" lets each condition start with AND, even when no filter is set.
    c.sql = QStringLiteral("SELECT CX.*, E.NOME1, U.NOME AS NOME_USUARIO, EC.ESC_DESCRICAO FROM CAIXA CX "
                           "LEFT JOIN EMPRESA E ON E.CODEMPRESA = CX.CODEMPRESA "
                           "LEFT JOIN USUARIO U ON U.CODUSUARIO = CX.COD_USUARIO "
                           "LEFT JOIN ESPECIFICACAO_CONTA EC ON EC.ESC_CODIGO = CX.CA_CODIGOCONTA "
                           "WHERE 1 = 1");
    condicoes(f, false, c.sql, c.valores);
    c.sql += QStringLiteral(" ORDER BY CX.DATA, CX.CODCAIXA");
    return c;
}

bool temLinhasAnaliticas(QSqlDatabase db, const Filtros &f)
{
    // Shares `condicoes` with the report, so both agree on the rows. The joins can be left out
    // because a left join never removes a cash row.
    QString sql = QStringLiteral("SELECT FIRST 1 1 FROM CAIXA CX WHERE 1 = 1");
    QVariantList v;
    condicoes(f, false, sql, v);
    QSqlQuery q = Sql::consulta(db, sql, v);
    return q.next();
}

Consulta consultaResumo(const Filtros &f)
{
    Consulta c;
    // The test for heading 0 belongs in the join: in WHERE it would drop rows. Here such rows keep
    // a null heading and fall into one group with those whose heading is missing or unknown.
    c.sql = QStringLiteral("SELECT EC.ESC_CODIGO, EC.ESC_DESCRICAO, %1 AS ENTRADAS, %2 AS SAIDAS, "
                           "COUNT(CX.CODCAIXA) AS QUANT_VENDAS FROM CAIXA CX "
                           "LEFT JOIN ESPECIFICACAO_CONTA EC ON EC.ESC_CODIGO = CX.CA_CODIGOCONTA AND EC.ESC_CODIGO <> 0 "
                           "WHERE 1 = 1")
                .arg(emCentavos(QStringLiteral("CX.CCREDITO")), emCentavos(QStringLiteral("CX.DEBITO")));
    condicoes(f, true, c.sql, c.valores);
    // Column 1 is the heading's code.
    c.sql += QStringLiteral(" GROUP BY EC.ESC_CODIGO, EC.ESC_DESCRICAO ORDER BY 1 NULLS LAST");
    return c;
}

QList<LinhaResumo> resumo(QSqlDatabase db, const Filtros &f)
{
    const Consulta c = consultaResumo(f);
    QSqlQuery q = Sql::consulta(db, c.sql, c.valores);
    QList<LinhaResumo> linhas;
    while (q.next()) {
        LinhaResumo l;
        l.codigo = q.value(0);
        // A null code marks the group without heading, whose description is null as well.
        l.descricao = l.codigo.isNull() ? SemEspecificacao : q.value(1).toString();
        l.entradas = Dinheiro::deCentavos(q.value(2).toLongLong());
        l.saidas = Dinheiro::deCentavos(q.value(3).toLongLong());
        l.quantidade = q.value(4).toInt();
        linhas << l;
    }
    return linhas;
}

} // namespace Caixa
