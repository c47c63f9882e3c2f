#pragma once
// The client's record card ("CADASTRO DE CLIENTES"): code, name, documents,
// address, phones, contacts, e-mail, dates, the photo and ruled lines for
// notes, one card per client on A4 portrait.
#include "reports/RelatorioPagina.h"

#include <QSqlDatabase>
#include <optional>

// The card of client `codigo` ("Ficha Individual"), or of every client in
// code order, the final consumer included ("Ficha Completa").
Relatorio::Definicao fichaCliente(QSqlDatabase db, std::optional<int> codigo);

// The same cards for the rows of `dados` (which hold the columns of
// colunasFichaCliente()).
Relatorio::Definicao fichasClientes(Relatorio::Dados dados);
const QString &colunasFichaCliente();
