#pragma once
// The emulated printer's paper, one layout per vendor: the paper's width,
// the document header, an item's lines, an item's cancellation and the
// coupon's closing lines. The texts common to every vendor (totals,
// payments, readings) are made by the printer with the helpers below.
#include "fiscal/logic/EstadoEcf.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace Ecf {

class Leiaute {
public:
    virtual ~Leiaute() = default;
    // The layout of the vendor's printers.
    static const Leiaute &de(Fabricante f);

    virtual int largura() const { return 48; }
    // Header of a document printed at `momento` with the counters of `e`
    // (CCF and COO on a coupon, COO on the others).
    QStringList cabecalho(const Estado &e, const QString &titulo, const QDateTime &momento) const;
    // An item's lines.
    virtual QStringList item(const Item &it) const = 0;
    QString cancelamentoItem(int numero, Dinheiro total) const;
    // The footer's lines (at most 8) and the printer's identification.
    QStringList fechamento(const Identidade &id, const QString &rodape) const;

    // Helpers.
    static QString centro(const QString &t, int largura);
    // Label on the left, value on the right, `largura` characters.
    static QString colunas(const QString &esq, const QString &dir, int largura);
    static QString quantidadeTexto(qint64 milesimos);
    static QString precoTexto(qint64 milesimos, int casas);
    // "T17,00%", "S05,00%", "FF", "II", "NN".
    static QString rotuloTotalizador(const QString &chave);
    // A text cut into lines of `largura` (its own line breaks kept).
    static QStringList quebra(const QString &texto, int largura);

protected:
    // The words of an item's cancellation, %1 the item's number.
    virtual QString rotuloCancelamento() const;
};

} // namespace Ecf
