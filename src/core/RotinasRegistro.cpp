/*
 * Finds a register's next key and the session's company row, and picks between two values.
 * Database failures in the look-ups come back as an invalid QVariant or an empty record.
 */
#include "core/RotinasRegistro.h"

#include "core/Chaves.h"
#include "core/DataModule.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/Transaction.h"

#include <QSqlQuery>

QVariant ProximoCodigoMax(const QString &tabela, const QString &chave, QString *erro)
{
    // Both names must pass before Chaves receives them. The caller has to test the result with
    // isValid(), since `erro` is optional.
    if (!Sql::nomeValido(tabela) || !Sql::nomeValido(chave)) {
        if (erro)
            *erro = QStringLiteral("Tabela ou chave inválida: %1.%2").arg(tabela, chave);
        return {};
    }
    try {
        return QVariant(Chaves::NovoRegistroCodigo(tabela, chave));
    } catch (const DbError &e) {
        if (erro)
            *erro = e.text();
        return {};
    }
}

QSqlRecord LocalizaEmpresaAtual()
{
    bool ok = false;
    // An empty or non-numeric company code ends here, without a query.
    const int codigo = sessao().EditCoEmpresa.trimmed().toInt(&ok);
    if (!ok)
        return QSqlRecord();
    QSqlQuery q(DM->IBDatabase1());
    q.prepare(QStringLiteral("SELECT * FROM EMPRESA WHERE CODEMPRESA = ?"));
    q.addBindValue(codigo);
    if (q.exec() && q.next())
        return q.record();
    return QSqlRecord();
}

QString IIfTexto(bool condicao, const QString &verdadeiro, const QString &falso)
{
    return condicao ? verdadeiro : falso;
}

QString IIfVariant(bool condicao, const QVariant &verdadeiro, const QVariant &falso)
{
    // The chosen value is converted with toString(), so a null one gives an empty text.
    return (condicao ? verdadeiro : falso).toString();
}
