#pragma once
// The searches of the till's sale screen, without windows: the client
// search of F6 and of the payment panel's client (six keys), the client a
// credit sale needs, the product the product search chose, and the price
// query of F5. The screen shows the dialogs (the program's search dialogs)
// and what these return. Whatever the cashier types is only ever a bound
// value.
#include "core/Recusa.h"
#include "registers/clients/logic/Clientes.h"
#include "sales/document/logic/RegrasVenda.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace Pdv {

class VendaPdv;

// ---- clients ------------------------------------------------------------------
// The keys of the till's client search, in order, and the one selected at
// first.
const QStringList &ChavesClientePdv();
inline const QString ChaveClientePdvPadrao = QStringLiteral("Nome");
// The grid's columns (field, title).
const QList<QPair<QString, QString>> &ColunasClientePdv();
// The statement for `chave` and the typed `texto`: "Código" the code (a
// number), "Nome" the start of the name, "TELEFONE", "CIDADE", "UF" and "CPF"
// the whole text (phone and CPF compared by their digits, as they are kept).
// An unknown key: "Você não selecionou chave de pesquisa".
Clientes::Consulta ConsultaClientePdv(const QString &chave, const QString &texto);

// The client chosen before the coupon opens (F6): it goes on the coupon
// (CodClienteTexto, CodClienteCupom) and on the sale in progress when its
// row is written. "Cliente não encontrado!" when the code is gone; a sale
// with lines refuses ("O cliente deve ser escolhido antes de abrir o Cupom
// Fiscal !").
Resultado<> defineClienteVenda(VendaPdv &venda, QSqlDatabase db, int codigo);

// The back office's message for a credit sale without client.
inline const QString &MsgPrazoSemCliente = Venda::Mensagem::PrazoSemCliente;
inline const QString MsgClienteInadimplente = QStringLiteral("O cliente necessita de autorização. !!!");
// The client of a sale under a plan of tender `finalizadora`: a credit plan
// (4) needs a client (MsgPrazoSemCliente, on the plan field) who is not a
// defaulter (MsgClienteInadimplente, on the client field). Other tenders
// take any client or none. The payment panel asks the same before it
// concludes (unless the supervisor released that client and plan).
Resultado<> confereClientePlano(QSqlDatabase db, int finalizadora, int cliente);

// ---- products -----------------------------------------------------------------
// The keys of the till's product search (their indexes are those of the
// product picker), "Nome" selected at first.
const QStringList &ChavesProdutoPdv();

// What the product search hands to the item entry: the code to sell, the
// quantity ("1,000") and the unit price of that next item ("12,50", the
// index price when PrecoIndex is "S").
struct ProdutoPesquisado {
    QString codBarras;
    QString quantidade;
    QString precoItem;
};
// The product `codigo` chosen in the search with `quantidade`; "Produto não
// encontrado!" when it is gone meanwhile.
Resultado<ProdutoPesquisado> produtoPesquisado(QSqlDatabase db, int codigo, double quantidade);

// ---- price query --------------------------------------------------------------
inline const QString PrecoConsultaVazio = QStringLiteral("R$ 0,000");
inline const QString MsgConsultaNaoEncontrado = QStringLiteral("Vendral -> Produto não Encontrado !");
// What the price query shows of a bar code: the code, the description and
// the price ("R$ 12,500"), the index price when PrecoIndex is "S".
struct PrecoConsultado {
    QString codBarras;
    QString descricao;
    QString preco;
};
Resultado<PrecoConsultado> consultaPreco(VendaPdv &venda, const QString &codigo);

} // namespace Pdv
