#pragma once
// What the sale screen looks up without changing anything: a document by its
// control number, document number or pre-sale number; the first, last,
// previous and next documents; the unpaid sales of a client search; the
// debt warnings of a client (own, spouse's and guarantor's open booklet
// instalments). Every value typed is a bound parameter and is matched as
// typed ('%' and '_' are letters like any other).
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace Venda {

enum class CampoPesquisa {
    Controle,  // CODORCAMENTO
    Documento, // NUM_DOC
    PreVenda,  // PAF_DOC_PV
};
// The document with that number (the lowest key when several have it);
// nothing when there is none or the text cannot be that number.
std::optional<int> LocalizaVenda(QSqlDatabase db, CampoPesquisa campo, const QString &texto);

// The documents in key order; the placeholder row 0 is none.
std::optional<int> PrimeiraVenda(QSqlDatabase db);
std::optional<int> UltimaVenda(QSqlDatabase db);
// The document before / after `codigo` (nothing at either end).
std::optional<int> VendaAnterior(QSqlDatabase db, int codigo);
std::optional<int> ProximaVenda(QSqlDatabase db, int codigo);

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
