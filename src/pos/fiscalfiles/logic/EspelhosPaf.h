#pragma once
// The PAF mirror tables: copies of the live tables that the fiscal menu's
// PAF files compare with the live rows. R001 (of PARAMETROS) lives in the
// parameters database; P001 and P002 (of PRODUTOS), R002 (of the Sintegra
// 60 rows of TCONTASP), R004 and ITENS_R004 (of ORCAMENTO and ITENS) and
// E001 (of ESTOQUE) in the shop database. P002 has six columns of its own;
// R001 takes the identification columns of PARAMETROS; the others carry
// the columns of their source under the same names, and every one of them
// is copied.
//
// A mirror is rebuilt in one transaction (every row deleted, every source
// row copied by one INSERT ... SELECT): a failing copy leaves the old
// mirror as it was, and no other workstation ever sees it empty.
//
// The program's exit does not copy the whole history each time: the
// database's triggers note in ESPELHO_MUDANCA which documents, products and
// reduction rows either program wrote or deleted (db/main/500_fiscal.sql),
// and the refresh copies only those again, the same way, so that a mirror
// ends equal to what a rebuild would give. A mirror the notes ask whole (a
// new or updated database) is rebuilt. R001, one row, has its notes in the
// parameters database (db/param/030_espelho_r001.sql), one for each write
// of PARAMETROS, and is copied whole when it has any.
//
// The notes tell the programs' writes from those of another tool (plain SQL
// on the database, FORA): a part another tool changed is never copied by a
// refresh, so the PAF files go on showing it as changed outside the system
// ("?") after any exit; only a rebuild (the mirror screen's) takes it.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace Pdv {

enum class Espelho { R001, P002, R002, R004, ITENS_R004, E001, P001 };

// The mirror's table and its source.
QString tabelaEspelho(Espelho e);
QString origemEspelho(Espelho e);
// The columns the rebuild writes, and what it reads for each.
QStringList colunasEspelho(QSqlDatabase db, Espelho e);
QStringList colunasOrigem(QSqlDatabase db, Espelho e);

// Rebuilds one mirror on `db` (the parameters database for R001, the shop
// database for the others), and takes its notes of changes as done. Throws
// DbError; the mirror is then unchanged.
void reconstroiEspelho(QSqlDatabase db, Espelho e);

// Brings one mirror up to date: the parts the programs' notes name copied
// again (the whole mirror when a note asks it), and those notes deleted, in
// one transaction; notes another workstation writes meanwhile stay for the
// next time. A part another tool changed keeps its mirror rows and its
// notes. Throws DbError; the mirror and its notes are then unchanged.
void atualizaEspelho(QSqlDatabase db, Espelho e);

// The rebuilds of the program's exit, in their order (R001, P002, R002,
// R004 with ITENS_R004, E001, P001). Each mirror stands alone: one that
// fails keeps its old rows and the others are still rebuilt. Returns the
// failures' texts (empty when all went through).
QStringList reconstroiEspelhos(QSqlDatabase principal, QSqlDatabase parametros);

// The refresh of the program's exit: atualizaEspelho of the seven, in the
// same order and standing alone in the same way. Returns the failures' texts.
QStringList atualizaEspelhos(QSqlDatabase principal, QSqlDatabase parametros);

} // namespace Pdv
