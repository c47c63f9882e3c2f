/*
 * Turns a search key and a typed text into a statement with its bound values, and words the debt
 * warnings of a client. The searches run nothing: they join a base selection, one client condition
 * and the common order, and hand the result to the caller. AvisosDebito does query, on the
 * connection it is given.
 */
#include "sales/document/logic/ConsultasVenda.h"

#include "core/Sql.h"
#include "finance/titles/logic/FiltroTitulos.h"

#include <QSqlQuery>

namespace Venda {

// The positions matter: condicaoCliente switches on the index in this list, so a label moved or
// inserted here needs its case moved too.
QStringList ChavesPesquisaCliente()
{
    return {QStringLiteral("Código"), QStringLiteral("Nome"),     QStringLiteral("TELEFONE"),
            QStringLiteral("CIDADE"), QStringLiteral("UF"),       QStringLiteral("CPF/CNPJ"),
            QStringLiteral("Consulta por Trecho")};
}

namespace {

// The client condition of the key and text (the text always bound); nothing
// for an unknown key or a code that is not a number.
std::optional<ConsultaVenda> condicaoCliente(const QString &chave, const QString &texto)
{
    const QStringList chaves = ChavesPesquisaCliente();
    const QString t = texto.trimmed();
    // An unknown key has index -1 and ends in the default.
    switch (chaves.indexOf(chave)) {
    case 0: {
        bool ok = false;
        const int n = t.toInt(&ok);
        if (!ok)
            return std::nullopt;
        return ConsultaVenda{QStringLiteral("CL.COD_CLI = ?"), {n}};
    }
    // STARTING WITH has no wildcards, so the text needs no escaping here, unlike the LIKE of case
    // 6.
    case 1: return ConsultaVenda{QStringLiteral("CL.NOME_CLI STARTING WITH ?"), {t}};
    case 2: return ConsultaVenda{QStringLiteral("CL.TELEFONE = ?"), {t}};
    case 3: return ConsultaVenda{QStringLiteral("CL.CIDADE = ?"), {t}};
    case 4: return ConsultaVenda{QStringLiteral("CL.UF = ?"), {t}};
    case 5: return ConsultaVenda{QStringLiteral("CL.CPF = ?"), {t}};
    // The SQL receives a single backslash as its escape character; padraoContem must escape with
    // the same one for '%' and '_' to match as typed.
    case 6: return ConsultaVenda{QStringLiteral("CL.NOME_CLI LIKE ? ESCAPE '\\'"), {padraoContem(t)}};
    default: return std::nullopt;
    }
}

// The condition is appended directly to the base, which must therefore end where a condition can
// follow. The values stay those of the condition alone, so neither base nor order may hold a
// placeholder.
std::optional<ConsultaVenda> consultaComCliente(const QString &base, const QString &chave, const QString &texto)
{
    std::optional<ConsultaVenda> c = condicaoCliente(chave, texto);
    if (c)
        c->sql = base + c->sql + ordemSelecao();
    return c;
}

} // namespace

std::optional<ConsultaVenda> ConsultaVendasNaoPagas(const QString &chave, const QString &texto)
{
    return consultaComCliente(selecaoNaoPagas(), chave, texto);
}

std::optional<ConsultaVenda> ConsultaVendasNaoQuitadas(const QString &chave, const QString &texto)
{
    return consultaComCliente(selecaoNaoQuitadas(), chave, texto);
}

QStringList AvisosDebito(QSqlDatabase db, int cliente)
{
    QStringList avisos;
    QSqlQuery dados =
        Sql::consulta(db, QStringLiteral("SELECT NOMCONJUGE, AVALISTA FROM CLIENTE WHERE COD_CLI = ?"), {cliente});
    QString conjuge, avalista;
    // For a client that is not found both names stay empty, and just the search by code below is
    // made.
    if (dados.next()) {
        conjuge = dados.value(0).toString().trimmed();
        avalista = dados.value(1).toString().trimmed();
    }
    // Open instalments of sale documents (with their plan), by the client's
    // code or by a client name; the count and the last document.
    auto aviso = [&](const DebitoCarne &d, const QString &inicio) {
        // Three instalments with last document 120 give "Este cliente está com débito de 3
        // parcelas carnê nº 120".
        if (d.parcelas > 0)
            avisos << inicio + QString::number(d.parcelas) + QStringLiteral(" parcelas carnê nº ") + d.ultimo.toString();
    };
    aviso(debitoDoCliente(db, cliente), QStringLiteral("Este cliente está com débito de "));
    if (!conjuge.isEmpty())
        aviso(debitoDoNome(db, conjuge), QStringLiteral("O conjuge deste cliente está com débito de "));
    if (!avalista.isEmpty())
        aviso(debitoDoNome(db, avalista), QStringLiteral("O avalista deste cliente está com débito de "));
    return avisos;
}

} // namespace Venda
