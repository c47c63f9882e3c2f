#pragma once
// The PAF item tables of the session's company: the stock file (E1, an E2
// per stock row, E9), total or of the products picked for it, and the
// product file (P1, a P2 per stock row, P9). A product whose live rows
// differ from the PAF mirrors (P001, E001), or has no copy there, shows "?"
// in its unit field. The picking of the partial file is kept per till in
// memory: one till's picks never touch another's, and PRODUTOS is not
// written.
#include "core/Recusa.h"

#include <QSet>
#include <QSqlDatabase>
#include <QStringList>

namespace Pdv {

enum class TabelaPaf { EstoqueTotal, EstoqueParcial, Produtos };

inline constexpr int LarguraE1 = 94, LarguraE2 = 104, LarguraP2 = 105, LarguraE9 = 36;
inline const QString MensagemTabelaVazia = QStringLiteral("Tabela de Produtos vazia...");

struct ArquivoTabelaPaf {
    QStringList registros;
    // The total stock file's notices, one per product found different from
    // its mirror: the first field that differs ("Codigo diferente", ...).
    QStringList diferencas;
};

// The total stock file's differences said once: how many products differ
// from their mirror (and were marked "?"), then how many by each first field
// that differs, in the order compared. Empty without differences.
QString avisoDiferencas(const QStringList &diferencas);

// The records of `tabela` for company `empresa`; for the partial stock file
// only the products in `selecionados`. MensagemTabelaVazia when there is no
// product row; a value that does not fit its field is refused with the
// product and field named. Throws DbError.
Resultado<ArquivoTabelaPaf> registrosTabelaPaf(QSqlDatabase db, int empresa, TabelaPaf tabela,
                                               const QSet<int> &selecionados = {});

// The file's name from the printer's serial and the menu's interval (two
// dates typed ddmmyy): "ECF_Tab_Prod_E_" (stock) or "ECF_Tab_Prod_P_"
// (products) + characters 1 to 15 of the serial + "_" + ddmmyyyy + "_" +
// ddmmyyyy + ".txt"; the partial stock file ends in "_Parcial.txt" so that
// it never replaces the total one. Typed parts keep letters and digits.
// Refused when an interval date is missing or not a ddmmyy date.
Resultado<QString> nomeArquivoTabelaPaf(TabelaPaf tabela, const QString &serieEcf, const QString &inicio,
                                        const QString &fim);

// The products picked for the partial stock file, per till (in memory).
QSet<int> &produtosSelecionados(const QString &caixa);

} // namespace Pdv
