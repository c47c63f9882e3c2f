#pragma once
// The till's movement summary of one product: the same figures as the back
// office's, read through the document's transaction (TIPODOCUMENTO), so a
// line whose transaction has no row there is not listed. The exits grid
// lists every sale line printed "NF"; only the lines whose transaction
// takes stock out ("SAIDA") and whose sale is not "Cancelada" count in the
// exits' quantity and value, and so in the stock before the period.
#include "registers/stock/logic/ResumoProduto.h"

#include <QDate>
#include <QSqlDatabase>

namespace MovimentoProdutoPdv {

// The exit lines, with the columns of ResumoProduto::saidas and the
// transaction's stock effect ESTOQUE_TRANSACAO.
ResumoProduto::Consulta saidas(int produto, int empresa, const QDate &inicio, const QDate &fim);
// The entry lines, with the columns of ResumoProduto::entradas.
ResumoProduto::Consulta entradas(int produto, int empresa, const QDate &inicio, const QDate &fim);
// The figures of the panel. Throws DbError.
ResumoProduto::Movimento movimento(QSqlDatabase db, int produto, int empresa, const QDate &inicio, const QDate &fim);

} // namespace MovimentoProdutoPdv
