#pragma once
// What the sale screen looks up without changing anything: a document by its
// control number, document number or pre-sale number; the first, last,
// previous and next documents; the unpaid sales of a client search; the
// debt warnings of a client (own, spouse's and guarantor's open booklet
// instalments). Every value typed is a bound parameter and is matched as
// typed ('%' and '_' are letters like any other). The statements are the
// sale's owner's (sale/Venda.h, which also has the look-ups by
// number and the documents in key order).
#include "sale/Venda.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace Venda {

// The client keys of the sale screen's searches, "Nome" selected.
QStringList ChavesPesquisaCliente();
struct ConsultaVenda {
    QString sql;
    QVariantList valores;
};
// The unpaid sales ("Nao Pago") of the clients the key and text give, with
// the client's columns: NUM_DOC, NOME_CLI, VALORINICIAL, STATUS, DATA,
// CODORCAMENTO. Nothing for an unknown key or a code that is not a number.
std::optional<ConsultaVenda> ConsultaVendasNaoPagas(const QString &chave, const QString &texto);
// The unsettled documents (QUITADO not "S": pre-sales and quotations not yet
// closed) of the clients the key and text give: COD_CLI, NOME_CLI, DATA,
// CODDOCUMENTO, VALORINICIAL, NUM_DOC, STATUS, CODORCAMENTO.
std::optional<ConsultaVenda> ConsultaVendasNaoQuitadas(const QString &chave, const QString &texto);

// The warnings of a client's open booklet instalments (CARNE "Nao Paga" of
// sale documents, with their plan), in this order and each only when there
// are some: the client's own, its spouse's (NOMCONJUGE as a client name),
// its guarantor's (AVALISTA as a client name). Each names the count and the
// last document.
QStringList AvisosDebito(QSqlDatabase db, int cliente);

} // namespace Venda
