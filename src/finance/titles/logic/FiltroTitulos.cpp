/*
 * Turns a title filter into the tail of a WHERE clause with its bound values, and builds the
 * search statement around that tail. condicaoTitulos runs the filter's fields through one local
 * builder, which appends a piece of SQL and its values in the same step, so the placeholders and
 * the value list stay in the same order. A refusal does not interrupt the run: it is remembered
 * and looked at once, before the condition is returned. sqlConsultaTitulos adds no placeholders of
 * its own, so the caller binds valores exactly as they come.
 */
#include "finance/titles/logic/FiltroTitulos.h"

namespace {

// Builds the condition; the first value refused stops it, and that refusal
// is what condicaoTitulos returns.
class Montagem {
public:
    // Fills the caller's condition in place through a reference, so that object must outlive the
    // builder.
    explicit Montagem(CondicaoTitulos &c) : m_c(c) {}

    // Later refusals are dropped, so the user hears about the earliest bad field in the order
    // condicaoTitulos calls the builder.
    void recusa(const QString &mensagem)
    {
        if (!m_recusa)
            m_recusa = Recusa{mensagem, QString(), Dialogs::Kind::Info};
    }
    const std::optional<Recusa> &recusada() const { return m_recusa; }

    // The column name goes into the statement as plain text and must therefore be a literal from
    // the code; the value is bound.
    void igual(const char *coluna, const QVariant &valor)
    {
        m_c.sql += QStringLiteral(" AND ") + QLatin1String(coluna) + QStringLiteral(" = ?");
        m_c.valores << valor;
    }
    // An empty optional adds no condition, but one that holds 0 does. Wrapping the value in a
    // QVariant selects the overload above instead of this template.
    template <class T>
    void igual(const char *coluna, const std::optional<T> &valor)
    {
        if (valor)
            igual(coluna, QVariant::fromValue(*valor));
    }
    void numero(const char *coluna, const QString &texto, const QString &nome)
    {
        const QString t = texto.trimmed();
        if (t.isEmpty())
            return;
        bool ok = false;
        const int n = t.toInt(&ok);
        bool digitos = ok;
        // toInt also accepts a sign, so "-5" converts but is stopped here by its first character.
        // A number too large for an int has already failed in toInt.
        for (const QChar ch : t)
            digitos = digitos && ch.isDigit();
        if (!digitos)
            return recusa(QStringLiteral("%1 deve ser um número inteiro: \"%2\".").arg(nome, t));
        igual(coluna, n);
    }
    void periodo(const char *coluna, const std::optional<PeriodoTitulos> &p, const QString &nome)
    {
        if (!p)
            return;
        // Validity is tested before the order of the dates, so a missing date gets its own
        // message.
        if (!p->de.isValid() || !p->ate.isValid())
            return recusa(QStringLiteral("Data inválida no período de %1.").arg(nome));
        if (p->ate < p->de)
            return recusa(QStringLiteral("O período de %1 termina antes de começar.").arg(nome));
        // BETWEEN includes both ends, so a period with de equal to ate is accepted and matches
        // that date.
        m_c.sql += QStringLiteral(" AND ") + QLatin1String(coluna) + QStringLiteral(" BETWEEN ? AND ?");
        m_c.valores << p->de << p->ate;
    }
    void contem(const char *coluna, const std::optional<QString> &texto)
    {
        if (!texto)
            return;
        // The ESCAPE character must stay the one padraoContem writes in front of wildcards.
        m_c.sql += QStringLiteral(" AND ") + QLatin1String(coluna) + QStringLiteral(" LIKE ? ESCAPE '\\'");
        m_c.valores << padraoContem(*texto);
    }
    // Meant for fixed conditions: a ? in the text would have no value here and would shift the
    // later bindings.
    void sql(const QString &texto) { m_c.sql += QStringLiteral(" AND ") + texto; }

private:
    CondicaoTitulos &m_c;
    std::optional<Recusa> m_recusa;
};

} // namespace

// The text "10%_a" becomes "%10\%\_a%". An empty text gives "%%", which still leaves out rows
// where the column is NULL.
QString padraoContem(const QString &texto)
{
    QString t;
    t.reserve(texto.size() + 4);
    for (const QChar ch : texto) {
        // The backslash is escaped too, or a typed one would be read as the start of an escape.
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('%') || ch == QLatin1Char('_'))
            t += QLatin1Char('\\');
        t += ch;
    }
    return QLatin1Char('%') + t + QLatin1Char('%');
}

Resultado<CondicaoTitulos> condicaoTitulos(const FiltroTitulos &f)
{
    CondicaoTitulos c;
    Montagem m(c);

    namespace S = SituacaoFiltro;
    const QString situacao = f.situacao.trimmed();
    if (situacao.isEmpty() || situacao == S::NaoPaga)
        m.igual("C.CONT_SITUACAO", S::NaoPaga);
    else if (situacao == S::Ativo)
        m.sql(QStringLiteral("C.CONT_SITUACAO <> 'Cancelada'"));
    else if (situacao == S::Paga || situacao == S::Cancelada)
        m.igual("C.CONT_SITUACAO", situacao);
    else if (situacao != S::Todos)
        m.recusa(QStringLiteral("Situação desconhecida: \"%1\".").arg(situacao));

    m.igual("C.CONT_TIPOCONTA", f.tipoConta);
    m.igual("C.CONT_ESPECIECONTA", f.especieConta);
    m.numero("C.CONT_CODIGO", f.codigoConta, QStringLiteral("O controle da conta"));
    m.igual("C.CONT_CODFORNECEDOR", f.fornecedor);
    m.igual("C.CONT_TRANSPORTRA", f.transportadora);
    m.igual("C.CONT_CODFUNCIONARIO", f.funcionario);
    m.igual("C.CONT_CODCLIENTE", f.cliente);
    m.igual("C.CONT_CODBANCO", f.banco);
    m.contem("C.CONT_AGENCIA", f.agencia);
    m.igual("C.CONT_CONTA_CORR", f.numeroConta);
    m.igual("C.CONT_NUMCHEQUE", f.numeroCheque);
    m.igual("C.CONT_CODBARRAS", f.codigoBarras);
    m.igual("C.CONT_TIPODOC", f.tipoDoc);
    m.igual("C.CONT_NUMERODOC", f.numeroDoc);
    m.igual("C.NOSSO_NUMERO", f.nossoNumero);
    m.numero("C.CONT_CODVENDA", f.codigoVenda, QStringLiteral("O código da venda"));
    m.periodo("C.CONT_DATAVENCIMENTO", f.vencimento, QStringLiteral("vencimento"));
    m.periodo("C.CONT_DATAPAGA", f.pagamento, QStringLiteral("pagamento"));
    m.periodo("C.CONT_DATAEMISSAO", f.emissao, QStringLiteral("emissão"));
    m.igual("C.CONT_ESPECIFICACAO", f.especificacao);
    m.igual("C.CONT_CODCOBRANCA", f.cobranca);
    m.periodo("C.CONT_DT_DEPOSITO1", f.deposito, QStringLiteral("depósito"));
    m.igual("C.CONT_CODEMPRESA", f.empresa);
    // The builder cannot end this function by itself, so a refused filter reaches this point with
    // a partly built condition, which is dropped here.
    if (m.recusada())
        return *m.recusada();
    // Columns every row shares lead the order (it stays by due date) so that
    // the index of kind, situation and due date gives the rows in order.
    if (f.especieConta) {
        c.ordemFixa = QStringLiteral("C.CONT_ESPECIECONTA, ");
        if (situacao.isEmpty() || situacao == S::NaoPaga || situacao == S::Paga || situacao == S::Cancelada)
            c.ordemFixa += QStringLiteral("C.CONT_SITUACAO, ");
    }
    return c;
}

// The pieces join without further checks because sql is empty or starts with " AND ", and
// ordemFixa is empty or ends with a comma and a space.
QString sqlConsultaTitulos(const CondicaoTitulos &condicao)
{
    // One table in the FROM, so the order is the statement's own and the
    // engine can walk the index of kind, situation and due date: the
    // counterparts are looked up per title, and a title shows only when all
    // of them exist (as inner joins would do).
    return QStringLiteral(
               "SELECT C.CONT_CODIGO, "
               "(SELECT F.EMPRESA FROM TBFORNECEDOR F WHERE F.CONTROLE = C.CONT_CODFORNECEDOR) AS FORNECEDOR, "
               "(SELECT CLI.NOME_CLI FROM CLIENTE CLI WHERE CLI.COD_CLI = C.CONT_CODCLIENTE) AS NOME_CLI, "
               "(SELECT EC.EC_DESCRICAO FROM ESPECIE_CONTA EC WHERE EC.EC_CODIGO = C.CONT_ESPECIECONTA) AS EC_DESCRICAO, "
               "C.CONT_VALOR, C.CONT_DATAVENCIMENTO, C.CONT_SITUACAO, C.CONT_NUMERODOC, C.CONT_DATAPAGA, "
               "C.CONT_VALORJUROS, C.CONT_DESCRICAO, C.NOSSO_NUMERO "
               "FROM CONTA C WHERE "
               "EXISTS (SELECT 1 FROM TIPO_CONTA TC WHERE TC.TC_CODIGO = C.CONT_TIPOCONTA) "
               "AND EXISTS (SELECT 1 FROM ESPECIE_CONTA EC WHERE EC.EC_CODIGO = C.CONT_ESPECIECONTA) "
               "AND EXISTS (SELECT 1 FROM TBFORNECEDOR F WHERE F.CONTROLE = C.CONT_CODFORNECEDOR) "
               "AND EXISTS (SELECT 1 FROM TRANSPORTADORA T WHERE T.CONTROLE = C.CONT_TRANSPORTRA) "
               "AND EXISTS (SELECT 1 FROM FUNCIONARIOS FUN WHERE FUN.CODIGO = C.CONT_CODFUNCIONARIO) "
               "AND EXISTS (SELECT 1 FROM CLIENTE CLI WHERE CLI.COD_CLI = C.CONT_CODCLIENTE) "
               "AND EXISTS (SELECT 1 FROM TBANCOS B WHERE B.CONTROLE = C.CONT_CODBANCO)")
        + condicao.sql + QStringLiteral(" ORDER BY ") + condicao.ordemFixa
        + QStringLiteral("C.CONT_DATAVENCIMENTO, C.CONT_CODIGO");
}
