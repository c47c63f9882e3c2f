#pragma once
// A change made with another tool than the programs: plain SQL on a
// connection of its own to the test's shop database (or to `sistema`, the
// parameters database), opened without the programs' data module (so it
// does not say it is the system's).
#include "core/DataModule.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace TestDb {

inline void foraDoSistema(const QString &sql, const QSqlDatabase &sistema = DM->IBDatabase1())
{
    const QString nome = QStringLiteral("outra_ferramenta");
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
        d.setDatabaseName(sistema.databaseName());
        d.setUserName(sistema.userName());
        d.setPassword(sistema.password());
        ASSERT_TRUE(d.open()) << d.lastError().text().toStdString();
        {
            QSqlQuery q(d);
            EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        }
        d.close();
    }
    QSqlDatabase::removeDatabase(nome);
}

} // namespace TestDb
