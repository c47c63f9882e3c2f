#pragma once
// The ranking of the best- or worst-selling products of a company in a
// period, computed for each request (nothing is written, so two
// workstations ranking different periods at once each get their own). Each
// sale line counts its quantity rounded to a whole number, halves to the
// even number (1.5 -> 2, 2.5 -> 2), summed per bar code.
//
// Best sellers count the closed and settled documents (IMPRESSAO "NF",
// QUITADO "S") whose transaction exists; worst sellers every document of
// the period, whatever its status. Lines of products no longer registered
// are left out.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

namespace RankingVendas {

enum class Tipo { MaisVendidos, MenosVendidos };

struct Linha {
    QString codigo;    // the lines' bar code
    QString descricao; // the lines' description
    qint64 quantidade = 0;
    QDate data;        // the date of the last line counted
};

constexpr int Fatias = 9;

// Where the quantities are read from: the lines of the period, or the sales
// totals (RESUMO_VENDAS) less the lines outside the period. Both give the
// same ranking; Automatica takes the totals when the company has fewer
// documents outside the period than inside it.
enum class Leitura { Automatica, Linhas, Totais };

// The first `fatias` products, most sold first (MaisVendidos) or least sold
// first (MenosVendidos); ties by bar code. Throws DbError.
QVector<Linha> calcula(QSqlDatabase db, int empresa, const QDate &inicio, const QDate &fim, Tipo tipo,
                       int fatias = Fatias, Leitura leitura = Leitura::Automatica);

// The chart's title for the period as typed.
QString titulo(const QString &inicio, const QString &fim);

} // namespace RankingVendas
