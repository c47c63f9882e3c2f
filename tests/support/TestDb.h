#pragma once
// Fixture that gives every test its own program folder with a fresh shop
// database (at the default "C:\VENDRAL2\VENDRAL.SQL" of "Confp.ini") and a
// fresh parameters database, both copied from templates made once from db/.
// The data module DM is connected to both; the clock is fixed at
// 13/12/2026 10:00; message boxes are answered by `dialogs`.
#include "support/ScriptedDialogs.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>

namespace TestDb {
inline const QString AdminName = QStringLiteral("ADMIN");
inline const QString AdminPassword = QStringLiteral("segredo");

// Folder holding VENDRAL.SQL and VDR_PAR.VDR made from the current schema.
QString templateFolder();
// Copies both template files into `programFolder` (shop database under
// C/VENDRAL2/VENDRAL.SQL, parameters database as VDR_PAR.VDR).
void installTemplates(const QString &programFolder);

// Empties every file of `dir` and keeps the folder until the program ends.
// The embedded engine of one test program knows a database by its file's
// inode; deleting a test database lets another program, running side by
// side, create a new database on the same inode, and the first engine then
// refuses it ("Database already opened with engine instance..."). Keeping
// the emptied files holds their inodes while this program lives.
void guardaAteOFim(std::unique_ptr<QTemporaryDir> dir);
} // namespace TestDb

class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString folder() const { return m_dir->path(); }
    QString mainPath() const;
    QSqlDatabase db() const;      // the shop database
    QSqlDatabase paramDb() const; // the parameters database

    // Runs a statement with positional values on the shop database; fails the
    // test on error. Returns the rows affected.
    int exec(const QString &sql, const QVariantList &values = {});
    // First column of the first row (invalid when there is none).
    QVariant scalar(const QString &sql, const QVariantList &values = {});
    QVariant paramScalar(const QString &sql, const QVariantList &values = {});

    // Logs the session in as the seeded administrator (user 1, company 1).
    void loginAdmin();

    std::shared_ptr<ScriptedDialogs> dialogs;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};
