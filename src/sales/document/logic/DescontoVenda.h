#pragma once
// The header discount of a sale as the user types it in the discount field:
// with PARAMETROS.NAOIMPRIMIR "P" the number typed is a percentage of the
// subtotal (VALORINICIAL) and the discount stored is that share of it; with
// any other value the number typed is the amount itself. The label next to
// the field shows the percentage, and a discount above the limit
// (PARAMETROS.VALORDESCONTO, whole percent) needs the supervisor password
// from a user without USUARIO.TIPO.
#include "core/Dinheiro.h"

#include <QString>
#include <optional>

namespace Venda {

struct Desconto {
    Dinheiro valor;            // DESCONTO
    QString rotulo;            // the label: "5,00 %" (percentage typed) or "15 %" (amount typed)
    bool acimaDoLimite = false; // above VALORDESCONTO: the supervisor password is asked
};

namespace MensagemDesconto {
inline const QString AcimaDaVenda = QStringLiteral("O desconto não pode superar o valor da venda !!!");
inline const QString Titulo = QStringLiteral("Senha");
inline const QString Pede = QStringLiteral("Digite sua senha:");
inline const QString Errada = QStringLiteral("Senha Errada");
inline const QString Correta = QStringLiteral("Senha Correta");
} // namespace MensagemDesconto

// The discount of `digitado` (a percentage when `percentual`, else an
// amount in reais) on `valorInicial` with the limit `limite` percent.
// Nothing when the number cannot be a discount (below zero, or above the
// subtotal: the total would be negative).
std::optional<Desconto> calculaDesconto(bool percentual, double digitado, Dinheiro valorInicial, int limite);

} // namespace Venda
