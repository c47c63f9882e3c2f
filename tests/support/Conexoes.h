#pragma once
// What a database server says of the programs attached to a database.
#include "core/DataModule.h"
#include "core/Sql.h"

#include <QSqlDatabase>

// Attachments to `banco` of process `pid` (any process when `pid` is 0: an
// embedded engine gives no process), seen from a connection of its own, which
// is left out; -1 when the database cannot be asked.
inline int conexoesDe(const QString &banco, qint64 pid)
{
    const QString nome = QStringLiteral("observador");
    int n = -1;
    {
        QString erro;
        QSqlDatabase db = TDM::openConnection(nome, banco, &erro);
        if (db.isOpen()) {
            try {
                n = Sql::valor(db,
                               QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS "
                                              "WHERE (MON$REMOTE_PID = ? OR ? = 0) "
                                              "AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                                              "AND COALESCE(MON$SYSTEM_FLAG, 0) = 0"),
                               {pid, pid})
                        .toInt();
            } catch (const DbError &) {
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(nome);
    return n;
}
