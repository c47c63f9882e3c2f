#pragma once
// The receipt of a till without a fiscal printer (PARAMETROS.TIPOIMPRES a
// report-printer mode): the coupon preview with the totals, the payment,
// the document, date and time, the seller and client block and the shop's
// opening hours appended, printed or shown by the mode once the paid sale
// is recorded.
//
//   0   the preview as it stands, printed by the screen's report
//   9   the lines appended, nothing printed
//   10  the sale document printout
//   11  plain text on the LPT1 printer ("vendral.ini" [IMPRESSORA] LPT1)
//   12  the text preview dialog
//   other values above 8: the lines appended, nothing printed
#include "core/Dinheiro.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace Pdv {

class VendaPdv;
struct VendaFechada;

// What the receipt lines say.
struct DadosRecibo {
    QString tender;            // "1-Dinheiro", "2-Cartão"...
    bool dinheiro = false;
    Dinheiro bruto, desconto, total, recebido, troco;
    int documento = 0;         // CODORCAMENTO of the paid sale
    QDate data;
    QString hora;              // hh:mm:ss
    QString loja;              // PARAMETROS.NRLOJA
    bool vendedorECliente = false; // PARAMETROS.NOMEVENDEDOR "SIM"
    QString vendedor;          // the seller's name
    int codCliente = 0;
    QString cliente, rua, bairro, cpf, identidade;
    bool horario = false;      // PARAMETROS.HORAFUNCIONAMENTO "SIM"
    QString textoFinal;        // PARAMETROS.TEXTOFINAL
    QString textoPromocional;  // PARAMETROS.TEXTOPROMOCIONAL
};

// The receipt's lines appended to the coupon preview `preview`.
QStringList linhasRecibo(const QStringList &preview, const DadosRecibo &d);

// The receipt's data of the recorded sale `documento`.
DadosRecibo dadosRecibo(QSqlDatabase db, QSqlDatabase parametros, const VendaFechada &v, int documento);

// Prints or shows the receipt of the recorded sale by the till's mode;
// nothing on a fiscal printer. A printer that cannot be written to is told
// to the cashier; the sale stays recorded.
void imprimeRecibo(VendaPdv &venda, const VendaFechada &v, int documento, const QStringList &preview);

} // namespace Pdv
