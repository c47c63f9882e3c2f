#pragma once
// Closing a goods-inward note: "&Gravar F2" spreads the note's discount over
// its items (COMISSAO), reprices the products of a repricing entry ("EF"
// under stock effect "ENTRADA") through the price formation functions,
// totals the IPI and ICMS of the items, sets the ICMS base, the status and
// the freight percentage; the closing panel ("DADOS DO FECHAMENTO") then
// shows the totals for correction and stores them.
//
// Every operation runs inside the caller's transaction and never commits;
// all its checks run before its first write, so a refusal (a value,
// core/Recusa.h) writes nothing; DbError is what the database did not do. Repricing is a function of the note and of
// the product's own percentages only: saving the same note twice gives the
// same prices.
#include "core/Calculos.h"
#include "core/Recusa.h"

#include <QString>

class Transaction;

namespace FechamentoEntrada {

// The messages of the checks that need the stored note.
QString mensagemSemItens();
QString mensagemTotalZero();

// The values of the closing panel (ENTRADAMERCADORIA columns); the note's
// totals (Calculos::TotaisEntrada: VALORINICIAL the products, TOTAL_IPI,
// VALORFRETE, DESPESAS and SEGURO (not corrected here), DESCONTO, VAL_TROCO
// the tax substitution ICMS, CODTRANSPORT read only) and these.
struct Painel : Calculos::TotaisEntrada {
    double valorEntrada = 0;  // VALORENTRADA: products + IPI
    double baseIcms = 0;      // VAL_PAGO: the ICMS base
    double totalIcms = 0;     // TOTAL_ICMS
    double porcenFrete = 0;   // PORCEN_FRETE
    double baseSubstituicao = 0;  // VALORPARCELAS: tax substitution base
    QString status;           // STATUS (read only)
};

// What a save did.
struct Resultado {
    Painel painel;
    int produtosReprecificados = 0;
};

// The save: refuses a note without items and a note whose products total
// 0 (and an item priced 0 under tax substitution, whose percentage would
// divide by zero), an item's quantity, price or rate and a note's amount
// that is not a finite number, negative or beyond its column; then writes each item's COMISSAO and VALOR_TOTAL, the
// repricing, and the note's VALORINICIAL, TOTAL_ICMS, VAL_PAGO, STATUS,
// TOTAL_IPI, VALORENTRADA and PORCEN_FRETE. `empresa` is the session
// company (its state decides tax substitution in or out of state).
::Resultado<Resultado> Grava(Transaction &tx, int codEntrada, int empresa);

// The closing panel of a stored note (refused when another workstation
// deleted the note).
::Resultado<Painel> LePainel(Transaction &tx, int codEntrada);

// The panel's values: each a finite number, not negative, up to the largest
// amount a column keeps to the cent; a refusal names the field by its
// caption in the panel ("Desconto", "% Frete").
::Resultado<> ConferePainel(const Painel &painel);

// Stores what the panel shows (the corrected totals, freight, discount and
// tax substitution values), refused as ConferePainel refuses it.
::Resultado<> GravaPainel(Transaction &tx, int codEntrada, const Painel &painel);

// "&Imprimir": the panel of a saved note with its freight percentage
// written again on the products' total; the tax totals of the last save stay.
::Resultado<Painel> PreparaImpressao(Transaction &tx, int codEntrada);

// Leaving the discount: with a discount and ICMS, the ICMS base becomes the
// products (plus freight and expenses for carrier 1) less the discount, and
// the ICMS the rate of the save's ICMS on the products (TOTAL_ICMS /
// VALORINICIAL) on the new base; after a discount already moved the base,
// the rate of the ICMS on that base. Changes nothing without a discount or
// without ICMS.
void AplicaDesconto(Painel &painel);

// Freight as a percentage of the products, rounded to 2 decimals half away
// from zero (0 when there are no products); a percentage that cannot be
// rounded (not finite, too large) is returned as it is, for the caller's
// checks to refuse.
double PorcentagemFrete(double valorFrete, double valorInicial);

// The ICMS base of the save: the products, plus freight and expenses when
// the note's carrier is carrier 1.
double BaseIcms(double valorInicial, double valorFrete, double despesas, int transportadora);

} // namespace FechamentoEntrada
