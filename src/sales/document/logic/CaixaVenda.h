#pragma once
// The cash rows (CAIXA) that sales append themselves: the sale posted to the
// cash book by its first save, the down payment, the pre-sale closing. Each
// is written inside the caller's transaction with the next key (MAX + 1 of
// CODCAIXA, 0 for the first row), taken again when another workstation
// wrote that key first.
//
// A document's rows are found by its key (CODDOCUMENTO = CODORCAMENTO) and
// their kind, never by the key alone nor by the day and till (other rows
// carry the same number in CODDOCUMENTO: booklet payments, the settlement of
// a title whose number equals the key):
// - the sale's own row: a plan (COD_TIPO_VENDA), no row kind (ABERTURA_FECH
//   empty) and the sale's description (" " + plan + ...);
// - the down payment: kind "S", no plan, the description "ENTRADA DO
//   CLIENTE ...". A document has at most one of each.
// The till's recording of a paid coupon writes rows of its own kind (its
// descriptions below, the plan on both): a save here never touches them,
// and the document's removal removes them with the others.
#include "core/Dinheiro.h"
#include "core/Recusa.h"

#include <QDate>
#include <QString>
#include <optional>

class Transaction;

namespace Venda {

struct LancamentoVenda {
    int codigo = -1;                 // CODCAIXA (-1: a new row)
    QDate data;                      // DATA
    QString hora;                    // HORA
    int documento = 0;               // CODDOCUMENTO: the sale's key
    std::optional<int> parcela;      // CODPARCELA: the document number, when it is one
    int funcionario = 0;             // CODFUNCIONARIO: the seller
    Dinheiro credito;                // CCREDITO: the amount received
    Dinheiro comissao;               // COMISSAO
    QString descricao;               // DESCRICAO (at most 100 characters are kept)
    int empresa = 0;                 // CODEMPRESA
    int processo = 0;                // PROCESSO: the till
    int usuario = 0;                 // COD_USUARIO
    std::optional<int> tipoVenda;    // COD_TIPO_VENDA: the plan
    std::optional<int> contaCaixa;   // CA_CODIGOCONTA: the cash account
    QString marca;                   // ABERTURA_FECH ("S" for a down payment)
};

// What a save did with the document's down payment (ENTRADA).
enum class Entrada {
    Nenhuma,    // no down payment, no row
    Lancada,    // its row appended
    Atualizada, // its one row now holds the changed amount
    Retirada,   // the down payment was taken away: its row removed
    JaNoCaixa,  // its row already holds that amount ("Esta nota já foi para o caixa!!")
};
struct ResultadoEntrada {
    Entrada entrada = Entrada::Nenhuma;
    std::optional<int> caixa; // CODCAIXA of its row, while it has one
};

// The till's descriptions of a paid coupon's rows (the sale's, and the
// down payment's of a tender other than cash), before the client's name.
inline const QString DescricaoVendaPdv = QStringLiteral("Venda PAF-ECF : ");
inline const QString DescricaoEntradaPdv = QStringLiteral("Entrada do Cliente PAF-ECF : ");

// " " + plan + " - " + the client's name (20 characters) + " - Doc.: " + number.
QString descricaoVenda(const QString &plano, const QString &cliente, const QString &numDoc);
// "ENTRADA DO CLIENTE " + the client code (16 characters) + " " + code and
// name + " - Doc.: " + number.
QString descricaoEntrada(int cliente, const QString &nomeCliente, const QString &numDoc);
// " " + plan + " - " + the client's name (14 characters) + " Fecha NF - Doc.: " + number.
QString descricaoFechamento(const QString &plano, const QString &cliente, const QString &numDoc);

// NUM_DOC as the integer CODPARCELA takes; nothing when it is not one.
std::optional<int> parcelaDoDocumento(const QString &numDoc);

// The sale's own cash row, if it has one.
std::optional<int> lancamentoDaVenda(Transaction &tx, int codOrcamento);
// The down payment's cash row (its key and amount), if it has one.
struct LancamentoEntrada {
    int codigo = 0;
    Dinheiro credito;
};
std::optional<LancamentoEntrada> lancamentoDeEntrada(Transaction &tx, int codOrcamento);
// Appends the row with the next key and returns it, or refuses an amount
// the row cannot keep.
[[nodiscard]] ::Resultado<int> insereLancamento(Transaction &tx, const LancamentoVenda &l);
// Rewrites what a later save changes in the sale's row (not its date, time
// or user), or refuses an amount the row cannot keep. Throws DbError when
// the row is gone.
[[nodiscard]] ::Resultado<> atualizaLancamento(Transaction &tx, const LancamentoVenda &l);
// Removes the document's sale and down-payment rows, the till's included,
// whatever their day, till or plan; the number removed.
int excluiLancamentosDaVenda(Transaction &tx, int codOrcamento);
// Removes one row by its key.
void excluiLancamento(Transaction &tx, int codCaixa);

} // namespace Venda
