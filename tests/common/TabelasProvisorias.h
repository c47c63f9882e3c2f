/*
 * Creates, on the test's main connection, tables that may be missing, and puts rows in them. The
 * table functions hand a name and a column list to cria, which leaves an existing table as it is;
 * insere then reads the catalogue to learn which columns the table really requires. Call the table
 * function before inserting. Failures are reported through gtest assertions, which leave the
 * helper but not the test that called it, so a test that must stop has to check for that itself.
 */
#pragma once
// Tables that the main window reads and that the full schema brings. Until
// they are part of db/, the tests create them here with the columns of the
// data model, only when the database does not have them yet.
#include "common/DataModule.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace TabelasProvisorias {

// The name is compared with the catalogue as stored, which for unquoted names is upper case. A
// query that fails also gives false, and cria then tries the creation and reports its error.
inline bool existe(const QString &tabela)
{
    QSqlQuery q(DM->IBDatabase1());
    q.prepare(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"));
    q.addBindValue(tabela);
    return q.exec() && q.next();
}

inline void cria(const QString &tabela, const QString &colunas)
{
    if (existe(tabela))
        return;
    QSqlDatabase db = DM->IBDatabase1();
    QSqlQuery q(db);
    // Names and column lists cannot be bound as parameters in DDL, so they go into the text; pass
    // fixed text from the tests here.
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(tabela, colunas)))
        << tabela.toStdString() << ": " << q.lastError().text().toStdString();
    // Firebird makes a new table usable for data once its creation is committed, so this comes
    // before any insert.
    db.commit();
}

inline void caixa()
{
    cria(QStringLiteral("CAIXA"),
         QStringLiteral("CODCAIXA INTEGER NOT NULL PRIMARY KEY, DATA DATE, HORA VARCHAR(10), CODEMPRESA INTEGER, "
                        "COD_USUARIO INTEGER, PROCESSO INTEGER, ABERTURA_FECH VARCHAR(1), CODDOCUMENTO INTEGER, "
                        "CODPARCELA INTEGER, CODFUNCIONARIO INTEGER, CODCLIENTE INTEGER, VALOR DOUBLE PRECISION, "
                        "CCREDITO DOUBLE PRECISION, DEBITO DOUBLE PRECISION, DESCONTO DOUBLE PRECISION, "
                        "DESCRICAO VARCHAR(100), COMISSAO DOUBLE PRECISION, PORCENT_COBRADOR DOUBLE PRECISION, "
                        "COMISSAO_COBRADOR DOUBLE PRECISION, COD_TIPO_VENDA INTEGER, CA_CODIGOCONTA INTEGER, "
                        "COD_OPERACAO INTEGER"));
}

inline void especieConta()
{
    cria(QStringLiteral("ESPECIE_CONTA"),
         QStringLiteral("EC_CODIGO INTEGER NOT NULL PRIMARY KEY, EC_COD_TIPO_CONTA INTEGER, "
                        "EC_DESCRICAO VARCHAR(70), EC_VINCULACAO VARCHAR(40)"));
}

inline void vendasEmAndamento()
{
    // These tables are checked one by one, so a database that already has AUXILIO still gets the
    // others.
    cria(QStringLiteral("AUXILIO"),
         QStringLiteral("CODIGO INTEGER NOT NULL PRIMARY KEY, COD_DOCUMENTO INTEGER, COD_VENDA INTEGER, "
                        "COD_VENDEDOR INTEGER, COD_CLIENTE INTEGER, NUMERO_CUPOM VARCHAR(15), "
                        "VALOR_VENDA DOUBLE PRECISION, FINALIZADO VARCHAR(1)"));
    cria(QStringLiteral("AUXILIOVENDA"),
         QStringLiteral("CODIGO INTEGER NOT NULL, COD_ID INTEGER NOT NULL, NUMERO INTEGER NOT NULL, "
                        "PRODUTO VARCHAR(50), QUANT VARCHAR(4), CODIGOPROD VARCHAR(13), VALOR VARCHAR(10), "
                        "N_SERIE VARCHAR(45), N_GRADE VARCHAR(45), ALIQUOTA VARCHAR(3), SITUACAO_ITEM VARCHAR(1), "
                        "PRIMARY KEY (CODIGO, COD_ID, NUMERO)"));
    cria(QStringLiteral("COMISSAO"), QStringLiteral("NRCUPOM INTEGER"));
}

inline void orcamento()
{
    // Just the key, enough for rows that need only exist; where the full table is present, insere
    // fills in its other required columns.
    cria(QStringLiteral("ORCAMENTO"), QStringLiteral("CODORCAMENTO INTEGER NOT NULL PRIMARY KEY"));
}

// Inserts a row with `valores`; required columns that it does not name get
// a value of their type, so the row fits whichever version of the table
// the database has.
inline void insere(const QString &tabela, QVariantMap valores)
{
    // One counter serves every table for the life of the process, so the made-up numbers, 1001,
    // 1002 and on, do not repeat between rows or tests.
    static int sequencia = 1000;
    QSqlDatabase db = DM->IBDatabase1();
    QSqlQuery campos(db);
    // A column needs a value if it or its domain forbids NULL and neither has a default; both
    // places must be looked at, as Firebird allows either.
    campos.prepare(QStringLiteral(
        "SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, COALESCE(F.RDB$CHARACTER_LENGTH, 0) "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE RF.RDB$RELATION_NAME = ? AND (RF.RDB$NULL_FLAG = 1 OR F.RDB$NULL_FLAG = 1) "
        "AND RF.RDB$DEFAULT_SOURCE IS NULL AND F.RDB$DEFAULT_SOURCE IS NULL"));
    campos.addBindValue(tabela);
    ASSERT_TRUE(campos.exec()) << campos.lastError().text().toStdString();
    while (campos.next()) {
        const QString nome = campos.value(0).toString();
        // Keys must be written as in the catalogue, in upper case. A key in lower case would not
        // match, and the column would enter the INSERT twice.
        if (valores.contains(nome))
            continue;
        const int tipo = campos.value(1).toInt();
        // Text columns get a single X whatever their length, so two rows with a required text
        // under a unique key need that value from the caller.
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
    // Binding walks the same unchanged map as the loop that wrote the names, so the values fall on
    // their own columns.
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        q.addBindValue(it.value());
    ASSERT_TRUE(q.exec()) << tabela.toStdString() << ": " << q.lastError().text().toStdString();
}

} // namespace TabelasProvisorias
