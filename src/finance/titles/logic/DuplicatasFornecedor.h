#pragma once
// The supplier payables of one goods-inward note (CONTA titles with
// CONT_CODENTRADA = the note): the first title pre-filled from the note,
// saving and deleting a title, and the split of the one title into n
// monthly instalments. Operations run inside the caller's transaction and
// never commit; a rule's refusal is returned (core/Recusa.h) before any
// write, and a database failure throws DbError.
#include "core/Dinheiro.h"
#include "core/Recusa.h"
#include "core/Transaction.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

namespace DuplicatasFornecedor {

// Sets the four account-kind texts of a supplier duplicate ("1", "1",
// "Nao Paga", "Fornecedor") that a new title's defaults read.
void preparaTextos();

// A new title of the note: the defaults of a new CONTA row (key, today,
// company, kind, type, situation, 0 counterparts) and, from the note, its
// key, supplier, number (first 15 characters), entry date as the issue
// date, total (to the cent, half away from zero), first due date, status
// (first 3 characters) as the document type and plan. Refused when the note
// does not exist (another workstation deleted it) or its total is no amount
// a title keeps (negative, beyond its column).
Resultado<QVariantMap> NovoTitulo(QSqlDatabase db, int codEntrada);

// The note's total as the payables take it (the note's calculated total);
// refused when the note does not exist.
Resultado<double> TotalDaNota(QSqlDatabase db, int codEntrada);

// The note's titles in code order.
QList<QVariantMap> TitulosDaNota(QSqlDatabase db, int codEntrada);

// The title's value ("Valor Parcela"): an amount in whole cents, not
// negative, up to the largest amount a column keeps to the cent. LeValor
// reads it as typed ("1.234,56", "1234,56", "1234.56"; an empty text is
// mensagemValorVazio()); ValorDoTitulo checks the CONT_VALOR a caller hands
// in (a double within a millionth of a cent of a whole cent). Both refuse
// naming the field.
Resultado<Dinheiro> LeValor(const QString &digitado);
Resultado<Dinheiro> ValorDoTitulo(const QVariant &valor);
QString mensagemValorVazio();

// Writes a title (insert when `novo`), its value checked as ValorDoTitulo
// checks it; returns its code. Title 0 and a title another workstation
// removed are refused.
Resultado<int> Grava(Transaction &tx, const QVariantMap &titulo, bool novo);

// Deletes a title; a paid title is refused (its settlement wrote the cash).
Resultado<> Exclui(Transaction &tx, int codigo);
QString mensagemExcluiPaga();

// Messages of the split.
QString mensagemQuantidadeVazia();
QString mensagemQuantidadeZero();
QString mensagemJaParcelado();
QString mensagemCheque();
QString mensagemCodBarras();
QString mensagemSucesso();

// Numbers a digits-only text by adding `i` (as text, keeping its width):
// "1000" + 2 = "1002"; a 44-digit bar code stays 44 digits. Empty for a
// text whose value is 0.
QString numera(const QString &digitos, int i);

// "Gerar Parcelas": stores the title as the screen holds it (`novo` when it
// was never saved), refuses a note that already has two titles or more, a
// cheque or bar code with anything but digits and a value ValorDoTitulo
// refuses, then splits the value into `n` instalments of whole cents that
// add up to it exactly (the cents left over on the last: 100,00 in 3 is
// 33,33 + 33,33 + 33,34) and appends the n - 1 other instalments, due
// month after month from the title's due date (the month's last day when
// it is shorter), with cheque and bar code numbered + i. Returns the first
// title's code.
Resultado<int> GeraParcelas(Transaction &tx, const QVariantMap &titulo, bool novo, int n);

} // namespace DuplicatasFornecedor
