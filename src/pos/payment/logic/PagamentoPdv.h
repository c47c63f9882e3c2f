#pragma once
// What the till's payment panel fixes and the close of the coupon uses: the
// plan, its tender, the seller and client, the amounts. The panel fills one
// PagamentoVenda; the close takes it as it stands and never reads a widget.

#include "core/Dinheiro.h"
#include "core/Recusa.h"

#include <QString>

#include <functional>

namespace Pdv {

class VendaPdv;

// The tender of a plan, by its TIPOVENDA.COD_FINALIZADORA.
enum class Finalizadora { Nenhuma = 0, Dinheiro = 1, Cartao = 2, Cheque = 3, Prazo = 4 };

// The tender of a COD_FINALIZADORA; Nenhuma outside 1 to 4.
inline Finalizadora finalizadoraDoCodigo(int codigo)
{
    return codigo >= 1 && codigo <= 4 ? static_cast<Finalizadora>(codigo) : Finalizadora::Nenhuma;
}

// "1-Dinheiro", "2-Cartão", "3-Cheque", "4-Prazo"; empty for none. This is
// the text stored in ORCAMENTO.TIPOVENDA.
inline QString textoFinalizadora(Finalizadora f)
{
    switch (f) {
    case Finalizadora::Dinheiro: return QStringLiteral("1-Dinheiro");
    case Finalizadora::Cartao: return QStringLiteral("2-Cartão");
    case Finalizadora::Cheque: return QStringLiteral("3-Cheque");
    case Finalizadora::Prazo: return QStringLiteral("4-Prazo");
    case Finalizadora::Nenhuma: break;
    }
    return {};
}

// The payment-form word the printers take: "Dinheiro", "Cartao", "Cheque",
// "Prazo"; empty for none.
inline QString palavraFinalizadora(Finalizadora f)
{
    switch (f) {
    case Finalizadora::Dinheiro: return QStringLiteral("Dinheiro");
    case Finalizadora::Cartao: return QStringLiteral("Cartao");
    case Finalizadora::Cheque: return QStringLiteral("Cheque");
    case Finalizadora::Prazo: return QStringLiteral("Prazo");
    case Finalizadora::Nenhuma: break;
    }
    return {};
}

// The payment of the sale as the cashier concluded it.
struct PagamentoVenda {
    int codPlano = 0;               // TIPOVENDA.NUMERO
    Finalizadora finalizadora = Finalizadora::Nenhuma;
    int codVendedor = 0;            // FUNCIONARIOS.CODIGO
    int codCliente = 0;             // CLIENTE.COD_CLI; 0 the consumer
    Dinheiro bruto;                 // gross: the coupon's total on the printer
    Dinheiro desconto;              // discount taken off the gross (never negative)
    // Cash: the amount tendered. Other tenders: the down payment (0: none).
    Dinheiro recebido;
    // Cash: the change. Other tenders: the remainder (liquido() - recebido).
    Dinheiro trocoOuRestante;
    int codOperadoraCartao = 0;     // the card network chosen (card tender)
    int parcelasCartao = 0;         // the card's instalments
    // The printer's subtotal read when the panel opened ("1234,56"), shown
    // beside the computed one; empty when the printer gives none.
    QString subtotalImpressora;

    Dinheiro liquido() const { return bruto - desconto; }
    bool dinheiro() const { return finalizadora == Finalizadora::Dinheiro; }
    bool temEntrada() const { return !dinheiro() && recebido != Dinheiro(); }
};

// Closes the coupon on the printer with the payment and records the paid
// sale; a refusal leaves the coupon open and nothing recorded as paid.
using FechaVenda = std::function<Resultado<>(VendaPdv &, const PagamentoVenda &)>;

} // namespace Pdv
