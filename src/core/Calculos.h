#pragma once
// Values that every screen shows without computing them: document totals,
// line totals, the IPI/ICMS of a line, the unpaid-document total, and the
// subtotal of a goods-inward note summed again from its lines.
// Nothing is rounded here; screens round where they format.
#include "core/Dinheiro.h"

#include <QString>
#include <optional>

class Transaction;

namespace Calculos {

// ORCAMENTO.VALORTOTAL = VALORINICIAL - DESCONTO + JUROS
double ValorTotalOrcamento(double valorInicial, double desconto, double juros);
// ITENS.VALOR_TOTAL = QUANTIDADE x PRECO_UNI
double ValorTotalItem(double quantidade, double precoUnitario);
// A sale line's total as money: quantity x unit price to the cent, half away
// from zero; nothing when the product is no amount of money (not finite, or
// beyond what a money column keeps). The one place the line total is worked
// out: the sale (Venda::totalLinha), its printouts, reports and Sintegra.
std::optional<Dinheiro> TotalLinha(double quantidade, double precoUnitario);

// A tax percentage kept as text with the decimal comma ("12,00").
struct Percentual {
    std::optional<double> valor; // empty when the text is empty
    QString erro;                // set when the text is not a number
    bool ok() const { return erro.isEmpty(); }
};
Percentual LePercentual(const QString &texto);

// TP_VALORIPI / TP_VALORICMS = QUANTIDADE x PRECO_UNI x percent / 100; empty
// (not 0) when the percentage text is empty. A text that is not a number
// gives the error instead.
Percentual ValorImposto(double quantidade, double precoUnitario, const QString &percentual);

// ENTRADAMERCADORIA.VALORTOTAL: VALORINICIAL + SEGURO + TOTAL_IPI + VAL_TROCO
// - DESCONTO + DESPESAS, plus VALORFRETE when the note's own carrier is 1.
struct TotaisEntrada {
    double valorInicial = 0, seguro = 0, totalIpi = 0, valTroco = 0, desconto = 0, despesas = 0, valorFrete = 0;
    int transportadora = 0; // ENTRADAMERCADORIA.CODTRANSPORT
};
double ValorTotalEntrada(const TotaisEntrada &nota);

// Unpaid documents: VALORINICIAL - ENTRADA - DESCONTO + JUROS
double ValorTotalFechDup(double valorInicial, double entrada, double desconto, double juros);

// Sum of the lines of a goods-inward note (the stored VALOR_TOTAL of its
// ITENS_ENTRADA); 0 without lines. Read inside the caller's transaction (its
// unsaved lines count). The sale's own are Venda::SomaLinhas and
// Venda::AtualizaValorInicial (sale/Venda.h).
double SomaItensEntrada(Transaction &tx, int codEntrada);

// After a line was posted or deleted: writes the sum into the note's
// VALORINICIAL inside the caller's transaction and returns it.
double AtualizaValorInicialEntrada(Transaction &tx, int codEntrada);

} // namespace Calculos
