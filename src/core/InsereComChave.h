#pragma once
// A row keyed by the table's largest key plus one (MAX + 1), written so that
// two workstations never fail and never share a key.
//
// A transaction reads MAX + 1 in its own snapshot, which cannot see a row
// that another workstation committed after the transaction began; that
// workstation may also be writing the same key right now. The unique index
// on the key is the arbiter: when the database refuses the key as taken,
// the next one is tried, inside the same transaction (Firebird undoes only
// the refused statement), until one is free.
//
//     const int codigo = InsereComChave(tx, "RECIBO", "R_CODIGO", [&](int chave) {
//         Sql::executa(tx, "INSERT INTO RECIBO (R_CODIGO, R_VALOR) VALUES (?, ?)", {chave, valor});
//     });
//
// The table must have a primary key or a unique index on the column, or a
// taken key is never refused.
#include <QString>
#include <functional>

class Transaction;

enum class PrimeiraChave {
    Um,   // an empty table starts at 1 (the registers' MAX + 1)
    Zero, // an empty table starts at 0 (the cash rows' next key)
};

// Runs `insere` with MAX + 1 of `campo` in `tabela` (read inside `tx`) and,
// while the database refuses that key as taken, with the next one, at most
// `tentativas` times. Returns the key written. Throws the database's
// DbError for any other failure (ConflitoConcorrente stays itself, so that
// emTransacao runs the action again), and after the last attempt.
int InsereComChave(Transaction &tx, const QString &tabela, const QString &campo, const std::function<void(int chave)> &insere,
                   PrimeiraChave primeira = PrimeiraChave::Um, int tentativas = 100);
