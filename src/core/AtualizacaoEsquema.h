#pragma once
// Brings a database made by an earlier version of the program to the schema
// of this one, read from the same SQL files a new database is made from
// (db/main for the shop, db/param for the workstation's parameters):
//
//   CREATE TABLE    a missing table is created; of an existing one, the
//                   missing columns are added and text columns shorter than
//                   the schema's are widened;
//   ALTER TABLE     the columns it adds or widens, when missing or shorter;
//   CREATE INDEX    a missing index (by name) is created;
//   CREATE TRIGGER  a missing trigger (by name) is created, and the copy it
//                   keeps is filled once from its source in the same
//                   transaction (CLIENTE_BUSCA from CLIENTE; RESUMO_VENDAS,
//                   the sales totals, from ORCAMENTO and ITENS);
//   CREATE PROCEDURE a missing procedure (by name) is created;
//   INSERT          a missing base row is added: one whose primary key is not
//                   there (the screen catalogue, the sale plan 1, the CFOPs...);
//                   a table without a key is matched on its first column, and
//                   a one-row table (NEXT, PARAMETROS) only filled when empty.
//
// What is there already is left as it is, so a second run changes nothing.
// Each change is committed by itself; a failure stops the update with the
// database's text, and what was done before stays done (the next run goes
// on from there).
#include <QSqlDatabase>

class Transaction;
#include <QString>
#include <QStringList>

namespace AtualizacaoEsquema {

struct Resultado {
    QStringList feitos; // what was changed, one line each, in order
    QString erro;       // empty when the update went to its end
    bool ok() const { return erro.isEmpty(); }
};

// Updates `db` to the schema files of <schema folder>/<subpasta>.
Resultado executa(QSqlDatabase db, const QString &subpasta = QStringLiteral("main"));

// Whether `db` is a shop database: it holds the users' and the companies'
// tables, which every version of it has. Only a shop database is updated;
// another database (an empty one, another system's) never becomes a shop:
// the shop's tables are made by "--criar-banco" or the first start's
// question. Throws DbError.
bool ehBancoDaLoja(QSqlDatabase db);

// Fills again, in `tx`, what the trigger `gatilho` keeps (what the update
// fills when it creates it); nothing for another trigger. Returns the rows
// written and names the table in `tabela`. Throws DbError.
int preenche(Transaction &tx, const QString &gatilho, QString *tabela = nullptr);

// Carries the rows the sales totals' triggers appended (RESUMO_VENDAS_MOVIMENTO)
// into the totals (RESUMO_VENDAS), in a transaction of its own, so that they
// never pile up: at the login and before each ranking. Another workstation
// doing the same, a transaction already open on `db` or a database without
// the totals leave it for the next time (false); the totals are exact
// either way.
bool consolidaResumoVendas(QSqlDatabase db);

// The message that tells the user what the update did ("" when nothing).
QString mensagem(const Resultado &r);

} // namespace AtualizacaoEsquema
