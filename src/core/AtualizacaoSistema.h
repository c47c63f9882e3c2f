#pragma once
// "Atualizar o Sistema": brings an older shop database up to the tables and
// columns this program uses. Each step first looks in the system tables
// (RDB$RELATIONS, RDB$RELATION_FIELDS) and changes only what is missing; an
// up-to-date database is left untouched and nobody is asked anything.
//
// Order and questions:
//   1. table DEVOLUCAO_MERCADORIA  (asks "Deseja Atualizar?")
//   2. table ITENS_DEVMERC         (asks)
//   3. column CLIENTE.TIPO_CLIENTE (without asking)
//   4. CLIENTE.CPF of 15 characters widened to 18 (without asking)
//   5. table ESTOQUE               (asks)
// Answering No skips that step only. A failed statement shows the database
// error and stops; the steps already done stay done.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace AtualizacaoSistema {

// Runs the steps on `db` (the shop database when not given); returns false
// when a statement failed (its error was shown).
bool Executa(QSqlDatabase db = QSqlDatabase());

// The probes, for callers and tests.
bool existeTabela(QSqlDatabase db, const QString &tabela);
bool existeColuna(QSqlDatabase db, const QString &tabela, const QString &coluna);
// Declared length in characters of a text column (0 when there is none).
int tamanhoColuna(QSqlDatabase db, const QString &tabela, const QString &coluna);

} // namespace AtualizacaoSistema
