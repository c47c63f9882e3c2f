#pragma once
// The numbers of a sale document, all from the one-row table NEXT, each taken
// in a short transaction of its own on the counter connection (`contador`),
// so two workstations never get the same one:
// - the key CODORCAMENTO from NEXT.CODORCARMENTO (the last key given),
//   skipping keys already used;
// - the pre-sale number (NUM_DOC and PAF_DOC_PV of "PV" and "OR" documents)
//   from NEXT.PEDIDO_CLIENTE, advanced at once;
// - the invoice number: NEXT.CODIGODATA + 1 proposed, and the number saved
//   recorded in NEXT.CODIGODATA and PARAMETROS.ULTMATRICULA only when it is
//   larger, so the sequence never runs backwards.
#include <QSqlDatabase>

class Transaction;

namespace Venda {

// Takes NEXT.CODORCARMENTO + 1 and, while a document already has that key
// (checked inside `tx`), takes the next one. The counter is left at the key
// given.
int NovaChaveOrcamento(Transaction &tx, QSqlDatabase contador);

// Takes NEXT.PEDIDO_CLIENTE + 1 (the counter is left at it).
int TomaNumeroPreVenda(QSqlDatabase contador);

// NEXT.CODIGODATA + 1, not taken.
qint64 NumeroNotaProposto(QSqlDatabase contador);

// Records the invoice number saved: NEXT.CODIGODATA (in its own transaction
// on `contador`, again when another workstation moved it at the same moment)
// and, when `parametros` and the parameters database is connected,
// PARAMETROS.ULTMATRICULA, each only when `numero` is larger than what it
// holds. The save calls it last, once everything else went through; that
// two workstations never save one number is the save's own lock (see
// GravaVenda), not this counter.
void RegistraNumeroNota(QSqlDatabase contador, qint64 numero, bool parametros = true);

} // namespace Venda
