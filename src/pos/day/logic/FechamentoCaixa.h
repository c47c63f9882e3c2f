#pragma once
// The figures of the day-sales closing report of the till: the day's sales
// documents and the sums of its footer.
#include "core/Dinheiro.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

namespace FechamentoCaixa {

struct Linha {
    QString cupom;     // NRCUPOM
    Dinheiro valor;    // VALORINICIAL
    QString tipoVenda; // TIPOVENDA
    QString vendedor;  // VENDEDOR
};

// The sales documents (ORCAMENTO) dated `dia`, in the order of the date.
// Throws DbError.
QVector<Linha> vendasDoDia(QSqlDatabase db, const QDate &dia);

// The sum of amount texts as the report shows them ("1.234,56"): each text
// reduced to its digits and commas and read as an amount; a text that is no
// amount counts as zero.
Dinheiro somaTextos(const QStringList &textos);

} // namespace FechamentoCaixa
