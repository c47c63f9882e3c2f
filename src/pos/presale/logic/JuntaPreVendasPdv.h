#pragma once
// The merge of pre-sales at the till (HOME): the cashier marks open
// pre-sales of the back office (ORCAMENTO.IDENT "S") and confirms; the
// marked ones become one new pre-sale (IDENT "M") carrying all their lines
// and the sum of their discounts, and are written cancelled, keeping their
// pre-sale numbers and dates. The till then imports the new one as any
// pre-sale. With a Bematech printer each marked pre-sale is first printed
// as a coupon and cancelled at once, as the fiscal journal wants it; the
// first printer error stops the merge with the pre-sales as they were.
#include "core/Dinheiro.h"
#include "core/Recusa.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

namespace Pdv {

struct ImpressorasVenda;
class VendaPdv;

// A row of the merge list.
struct PreVendaListada {
    int codigo = 0;       // CODORCAMENTO
    QString marca;        // IDENT
    QString numero;       // PAF_DOC_PV
    QString sigla;        // TIPO_NOTA
    QString numCaixa;     // PAF_NUM_CAIXA
    QString cliente;      // NOME_CLI
    QDate data;
    Dinheiro valor;       // VALORINICIAL
};

// The open pre-sales (kind "PV", non-fiscal transaction), by date and number.
QList<PreVendaListada> preVendasParaMesclar(QSqlDatabase db);

// HOME with no open pre-sale: the cashier is told there is nothing to merge.
inline const QString NadaParaMesclar = QStringLiteral("Não há Pré-Vendas em aberto para mesclar !");

// Double click or Enter on a row: its mark one step ("N" or empty to "S",
// "S" to "N"; "M" stays). The mark it holds now.
Resultado<QString> alternaMarca(QSqlDatabase db, int codigo);

// What the merge tells the cashier as it goes (the list's message group).
using MensagemMescla = std::function<void(const QString &)>;
inline const QString TextoDesmarcando = QStringLiteral("Desmarcando Mesclagem de  Pre Vendas");
inline const QString TextoCancelandoEmAberto = QStringLiteral("Aguarde - Cancelando Pré-Vendas em Aberto ");
inline const QString TextoAdicionando = QStringLiteral("Adcionando Novas Pre Vendas Mescladas");
inline const QString TextoCancelandoMescladas = QStringLiteral("Cancelando Pre Vendas Mescladas");
// "Aguarde-Cancelando Pré-Vendas em Aberto: PV0000000321 Data: 14/12/2026"
QString textoCancelandoPreVenda(int numero, const QDate &data);

// Every mark cleared (the list's showing and "&Fechar"); `mensagem` is told
// when there were marks to clear.
void desmarcaTodas(QSqlDatabase db, const MensagemMescla &mensagem = {});

// "&Confirma": the marked pre-sales dated up to today merged. The new
// pre-sale's number; when nothing was marked, nothing is written and the
// number is the first (by date and number) of the pre-sales earlier merges
// made ("M"), none when there is none. `mensagem` is told of each marked
// pre-sale as it is printed and cancelled on a Bematech, as its lines are
// added to the new pre-sale and as it is written cancelled.
Resultado<std::optional<int>> mesclaMarcadas(const ImpressorasVenda &impressoras, QSqlDatabase db,
                                             QSqlDatabase parametros, const MensagemMescla &mensagem = {});

} // namespace Pdv
