/*
 * Builds the starting values of a new row from a function registered per table. declara files that
 * function under the upper-case table name, and Padroes looks it up by the same form, fills a Novo
 * with the session's company, user and date, runs the function on it and returns the values
 * collected. Declarations must therefore be made before the first Padroes call that needs them.
 */
#include "core/NovoRegistro.h"

#include "core/Chaves.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Sessao.h"
#include "core/Sql.h"

#include <QHash>
#include <QSqlQuery>

namespace NovoRegistro {
namespace {

QVariant inteiroDoTexto(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? QVariant(v) : QVariant();
}

QHash<QString, Declaracao> &declaracoes()
{
    static QHash<QString, Declaracao> d;
    return d;
}

} // namespace

void Novo::maxMaisUm(const QString &coluna)
{
    valores.insert(coluna, Chaves::NovoRegistroCodigo(tabela, coluna));
}

void Novo::proximaOuZero(const QString &coluna)
{
    valores.insert(coluna, Chaves::ProximaChaveOuZero(tabela, coluna));
}

bool Novo::tabelaVazia() const
{
    // A table name cannot be a bound parameter, so it is checked before it enters the SQL text.
    if (!Sql::nomeValido(tabela))
        return true;
    QSqlQuery q(DM->IBDatabase1());
    if (!q.exec(QStringLiteral("SELECT FIRST 1 1 FROM %1").arg(tabela)))
        return true;
    return !q.next();
}

QString horaTexto()
{
    return Clock::time().toString(QStringLiteral("HH:mm:ss"));
}

void declara(const QString &tabela, Declaracao declaracao)
{
    declaracoes().insert(tabela.toUpper(), std::move(declaracao));
}

QVariantMap Padroes(const QString &tabelaPedida)
{
    Novo n;
    n.tabela = tabelaPedida.toUpper();
    // An undeclared table yields an empty std::function, which tests false below.
    const Declaracao declaracao = declaracoes().value(n.tabela);
    if (!declaracao)
        return {};
    const Sessao &s = sessao();
    n.empresa = inteiroDoTexto(s.EditCoEmpresa);
    n.usuario = inteiroDoTexto(s.EditCodUSU);
    n.hoje = Clock::today();
    declaracao(n);
    return n.valores;
}

} // namespace NovoRegistro
