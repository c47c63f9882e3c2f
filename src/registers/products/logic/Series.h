#pragma once
// Serial numbers of serial-tracked products (PRODUTOS.SERIE "SIM"): one SERIE
// row per unit received on goods inward, tied to the inward item
// (SE_CODITEM_ID = ITENS_ENTRADA.COD_ID). A sale writes the serial it takes
// into its line (ITENS.N_SERIE). Operations run inside the caller's
// transaction; a serial they refuse comes back as the refusal to show, naming
// the serial's box (DBEdit1).
#include "core/Recusa.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

class Transaction;

namespace Series {

// One serial received, as stored.
struct Serie {
    int codigo = 0;        // SE_CODSERIE
    int item = 0;          // SE_CODITEM_ID
    int produto = 0;       // SE_CODPRODUTO
    QString codBarras;     // SE_CODBARRAS
    QString numero;        // SE_NUMERO_SERIE
    QString numeroDoc;     // SE_NUMERO_DOC
    int entrada = 0;       // SE_CODENTRADA
    int fornecedor = 0;    // SE_CODFORNECEDOR
};

// Records the serial of one unit of the inward item `codItemId` (product, bar
// code, the note's number, key and supplier taken from the item and its
// note). The number is stored in upper case. Refuses an empty number and a
// number already received for the same product. Returns SE_CODSERIE.
Resultado<int> RegistraSerie(Transaction &tx, int codItemId, const QString &numero);

// How many serials the inward item has.
int QuantidadeSeries(Transaction &tx, int codItemId);
int QuantidadeSeries(QSqlDatabase db, int codItemId);

// The serials of an inward item, and those with a number (the lookup).
QList<Serie> SeriesDoItem(QSqlDatabase db, int codItemId);
QList<Serie> SeriesPorNumero(QSqlDatabase db, const QString &numero);

// Deletes one serial row.
void ExcluiSerie(Transaction &tx, int codSerie, int produto);

// The sale side: checks the serial typed for one unit of `produto` and
// writes it into the sale line (ITENS.COD_ID = `codIdLinha`). Refuses an
// empty number, a number never received, a number of another product and a
// number already on another sale line. The serial's row is locked for the
// caller's transaction, so two sales taking the same serial at the same
// moment meet: the second gets ConflitoConcorrente and, run again, is
// refused as sold.
Resultado<> VendeSerie(Transaction &tx, int produto, const QString &numero, int codIdLinha);

} // namespace Series
