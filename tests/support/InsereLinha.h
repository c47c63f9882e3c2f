#pragma once
// A row for a table whose other required columns do not matter to a test:
// the columns it does not name get a value of their type.
#include "core/DataModule.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace TestDb {

// Inserts a row with `valores`; required columns that it does not name get
// a value of their type, so the row fits whichever version of the table
// the database has.
inline void insereLinha(const QString &tabela, QVariantMap valores)
{
    static int sequencia = 1000;
    QSqlDatabase db = DM->IBDatabase1();
    QSqlQuery campos(db);
    campos.prepare(QStringLiteral(
        "SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, COALESCE(F.RDB$CHARACTER_LENGTH, 0) "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE RF.RDB$RELATION_NAME = ? AND (RF.RDB$NULL_FLAG = 1 OR F.RDB$NULL_FLAG = 1) "
        "AND RF.RDB$DEFAULT_SOURCE IS NULL AND F.RDB$DEFAULT_SOURCE IS NULL"));
    campos.addBindValue(tabela);
    ASSERT_TRUE(campos.exec()) << campos.lastError().text().toStdString();
    while (campos.next()) {
        const QString nome = campos.value(0).toString();
        if (valores.contains(nome))
            continue;
        const int tipo = campos.value(1).toInt();
        if (tipo == 14 || tipo == 37) // CHAR, VARCHAR
            valores.insert(nome, QStringLiteral("X").left(qMax(1, campos.value(2).toInt())));
        else if (tipo == 12 || tipo == 35) // DATE, TIMESTAMP
            valores.insert(nome, QDate(2026, 12, 13));
        else
            valores.insert(nome, ++sequencia);
    }
    QStringList nomes;
    QStringList marcas;
    for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
        nomes << it.key();
        marcas << QStringLiteral("?");
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(tabela, nomes.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))));
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        q.addBindValue(it.value());
    ASSERT_TRUE(q.exec()) << tabela.toStdString() << ": " << q.lastError().text().toStdString();
}

} // namespace TestDb
