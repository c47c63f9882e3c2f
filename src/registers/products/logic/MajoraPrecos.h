#pragma once
// The bulk price increase of the product report screen: the products the
// screen's filters select get a sale price of their purchase price raised by
// a percentage; their cost, margin, index and term prices are recomputed by
// price formation so every product stays consistent.
#include "core/Transaction.h"
#include "registers/products/logic/RelatorioProdutos.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace MajoraPrecos {

// The user's grant of the price-formation screen (16).
enum class Permissao {
    Permitida,   // exactly one row, not "NAO"
    Negada,      // one row with "NAO"
    SemRegistro, // no row
    Varias,      // more than one row: refused like "NAO"
};
Permissao permissao(QSqlDatabase db, int usuario);
// What the refusal says to `nomeUsuario` (empty for Permitida).
QString mensagem(Permissao p, const QString &nomeUsuario);

// The percentage as typed: a whole number above 0, or the message that
// refuses it.
struct Indice {
    int valor = 0;
    QString erro; // empty when valid
};
Indice indice(const QString &texto);

inline const QString MensagemVazio = QStringLiteral("Indice não pode ser vazio, tem que ser maior que 0(ZERO)");
inline const QString MensagemZero = QStringLiteral("Indice não Informado, tem que ser maior que 0(ZERO)");
inline const QString MensagemInvalido = QStringLiteral("Indice inválido, informe um número inteiro maior que 0(ZERO): ");
inline const QString SemResultado = QStringLiteral("Majora Preço não obteve resultado...");
QString mensagemConcluido(int alterados);

struct Resultado {
    int listados = 0;  // products the filters select
    int alterados = 0; // products whose prices were written
};

// Raises the prices of the products of `empresa` selected by `filtros`
// (the listing's statement: stock row of the company, existing category and
// supplier): sale price = purchase price + purchase price x `percentual` / 100,
// the cost from the purchase price by the product's regime, then the index
// and term prices and the margin. A product without a purchase price keeps
// its prices. Runs in the caller's transaction.
Resultado majora(Transaction &tx, const RelatorioProdutos::Filtros &filtros, int empresa, int percentual);

} // namespace MajoraPrecos
