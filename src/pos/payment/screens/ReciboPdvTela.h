#pragma once
// The receipt of the report-printer modes that a window gives, once the paid
// sale is recorded (pos/payment/logic/ReciboPdv.h):
//   0   asks "Você deseja imprimir o cupom?" and prints the coupon preview
//       as it stands, PARAMETROS.WIDTHCUPOM characters wide, on the printer
//       the cashier chooses;
//   10  asks "Deseja Imprimir Documento?" and previews the sale document
//       printout of the paid sale, its total the amount less the down
//       payment and the discount;
//   12  shows the receipt's lines in the text preview, modally.
// Any other mode shows nothing here. The sale stays recorded whatever is
// answered or fails.
#include <QString>
#include <QStringList>

namespace Pdv {

inline const QString PerguntaImprimeCupom = QStringLiteral("Você deseja imprimir o cupom?");
inline const QString TituloImprimeCupom = QStringLiteral("Confirmação");
inline const QString PerguntaImprimeDocumento = QStringLiteral("Deseja Imprimir Documento?");
inline const QString TituloImprimeDocumento = QStringLiteral("Impressão jato de tinha...");
inline const QString VendaNaoEncontrada = QStringLiteral("Venda não encontrada!!");

// Mode `modo`'s output of the receipt `linhas` of paid document `documento`.
void mostraReciboPdv(int modo, const QStringList &linhas, int documento);

} // namespace Pdv
