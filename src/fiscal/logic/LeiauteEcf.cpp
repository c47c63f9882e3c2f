/*
 * Turns the printer's state and items into lines of text for the vendor's paper. de() picks one
 * shared layout; the base class builds the header, cancellation and closing lines and asks the
 * virtual largura() and rotuloCancelamento() for what differs, so a vendor supplies its item lines
 * and, where needed, its width and words. Amounts arrive as whole thousandths or as Dinheiro and
 * become text through the static helpers. The layouts do not change after construction.
 */
#include "fiscal/logic/LeiauteEcf.h"

#include "fiscal/logic/Retornos.h"

namespace Ecf {

QString Leiaute::centro(const QString &t, int largura)
{
    // A text wider than the paper gets no indent and is returned whole. An odd gap leaves the
    // extra column on the right: 13 characters in 48 get 17 blanks.
    const int esquerda = std::max<int>(0, (largura - int(t.size())) / 2);
    return QString(esquerda, QLatin1Char(' ')) + t;
}

QString Leiaute::colunas(const QString &esq, const QString &dir, int largura)
{
    // One blank always stays between the two texts, even when they do not fit: 40 and 10
    // characters in a width of 48 give a line of 51.
    const int meio = std::max<int>(1, largura - int(esq.size()) - int(dir.size()));
    return esq + QString(meio, QLatin1Char(' ')) + dir;
}

QString Leiaute::quantidadeTexto(qint64 milesimos)
{
    return QStringLiteral("%1,%2").arg(milesimos / 1000).arg(milesimos % 1000, 3, 10, QLatin1Char('0'));
}

QString Leiaute::precoTexto(qint64 milesimos, int casas)
{
    if (casas == 3)
        return quantidadeTexto(milesimos);
    // Rounds half up to cents: 2345 thousandths become 235 cents, 2344 become 234. Any casas other
    // than 3 ends here.
    const qint64 c = (milesimos + 5) / 10;
    return Dinheiro::deCentavos(c).textoSemMilhar();
}

QString Leiaute::rotuloTotalizador(const QString &chave)
{
    // The digits are split by position: "T1700" gives "T", "17" and "00".
    if (chave.startsWith(QLatin1Char('T')) || chave.startsWith(QLatin1Char('S')))
        return QStringLiteral("%1%2,%3%").arg(chave.left(1), chave.mid(1, 2), chave.mid(3, 2));
    return chave + chave; // "FF", "II", "NN"
}

QStringList Leiaute::quebra(const QString &texto, int largura)
{
    QStringList linhas;
    // An empty text still yields one empty line. largura must be above zero, or the inner loop
    // would never shorten the part.
    for (QString parte : texto.split(QLatin1Char('\n'))) {
        parte.remove(QLatin1Char('\r'));
        if (parte.isEmpty())
            linhas << QString();
        while (!parte.isEmpty()) {
            linhas << parte.left(largura);
            parte = parte.mid(largura);
        }
    }
    return linhas;
}

QStringList Leiaute::cabecalho(const Estado &e, const QString &titulo, const QDateTime &momento) const
{
    const Identidade &id = e.id;
    const int w = largura();
    QStringList l;
    // documentosMfd() finds documents on the roll by this order: four lines, with CNPJ and IE
    // last, then the date line ending in the COO, then the title. Change both together.
    l << QString(w, QLatin1Char('-')) << centro(id.marca + QLatin1Char(' ') + id.modelo, w)
      << QStringLiteral("CNPJ:%1").arg(id.cnpj) << QStringLiteral("IE:%1").arg(id.ie);
    const QString contadores = titulo == QLatin1String("CUPOM FISCAL")
                                   ? QStringLiteral("CCF:%1 COO:%2").arg(zeros(e.ccf, 6), zeros(e.coo, 6))
                                   : QStringLiteral("COO:%1").arg(zeros(e.coo, 6));
    l << colunas(momento.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")), contadores, w) << centro(titulo, w);
    return l;
}

QString Leiaute::cancelamentoItem(int numero, Dinheiro total) const
{
    return colunas(rotuloCancelamento().arg(zeros(numero, 3)), QStringLiteral("-") + total.texto(), largura());
}

QString Leiaute::rotuloCancelamento() const
{
    return QStringLiteral("CANCELAMENTO ITEM %1");
}

QStringList Leiaute::fechamento(const Identidade &id, const QString &rodape) const
{
    const int w = largura();
    // The footer is wrapped before it is cut, so a long line counts as several of the eight.
    QStringList l = quebra(rodape, w).mid(0, 8);
    l << colunas(id.marca + QStringLiteral(" ECF-IF VERSÃO:") + id.firmware, QStringLiteral("ECF:") + id.numeroCaixa, w)
      << colunas(QStringLiteral("FAB:") + id.serie, QStringLiteral("BR"), w);
    return l;
}

namespace {

// An item on two lines: number, code and description; then quantity, unit,
// price and rate, with the total on the right. The vendors differ in the
// words around them and in the price's decimals.
class LeiauteDuasLinhas : public Leiaute {
public:
    LeiauteDuasLinhas(const char *titulo, const char *detalhe, int casasPreco,
                      const char *cancelamento = "CANCELAMENTO ITEM %1")
        : m_titulo(QLatin1String(titulo)), m_detalhe(QLatin1String(detalhe)),
          m_cancelamento(QLatin1String(cancelamento)), m_casasPreco(casasPreco)
    {
    }
    QStringList item(const Item &it) const override
    {
        // One arg() call fills all the places at once, so a "%1" inside a description is printed
        // as it is.
        return {m_titulo.arg(zeros(it.numero, 3), it.codigo, it.descricao),
                colunas(m_detalhe.arg(quantidadeTexto(it.quantidadeMilesimos), it.unidade,
                                      precoTexto(it.precoMilesimos, m_casasPreco), rotuloTotalizador(it.totalizador)),
                        it.total.texto(), largura())};
    }

protected:
    QString rotuloCancelamento() const override { return m_cancelamento; }

private:
    QString m_titulo, m_detalhe, m_cancelamento;
    int m_casasPreco;
};

class LeiauteDaruma : public Leiaute {
public:
    QStringList item(const Item &it) const override
    {
        // All on one line, so the description is cut to 20 characters and the rate loses its
        // decimals: "T1700" prints as "T17".
        return {colunas(QStringLiteral("%1 %2 %3 %4%5 X %6 %7")
                            .arg(zeros(it.numero, 3), it.codigo, it.descricao.left(20),
                                 quantidadeTexto(it.quantidadeMilesimos), it.unidade, precoTexto(it.precoMilesimos, 2),
                                 it.totalizador.left(3)),
                        it.total.texto(), largura())};
    }

protected:
    QString rotuloCancelamento() const override { return QStringLiteral("CANCELAMENTO DO ITEM %1"); }
};

class LeiauteElgin : public Leiaute {
public:
    QStringList item(const Item &it) const override
    {
        return {QStringLiteral("%1 %2 %3").arg(zeros(it.numero, 3), it.codigo, it.descricao),
                colunas(QStringLiteral("    %1 X %2 = ")
                            .arg(quantidadeTexto(it.quantidadeMilesimos), precoTexto(it.precoMilesimos, 2)),
                        QStringLiteral("%1 %2").arg(it.total.texto(), rotuloTotalizador(it.totalizador)), largura())};
    }
};

class LeiauteDataregis : public Leiaute {
public:
    int largura() const override { return 40; }
    QStringList item(const Item &it) const override
    {
        // The code moves to the second line to leave the description more of the narrower paper.
        return {QStringLiteral("%1 %2").arg(zeros(it.numero, 3), it.descricao),
                colunas(QStringLiteral("  %1 %2 x %3")
                            .arg(it.codigo, quantidadeTexto(it.quantidadeMilesimos), precoTexto(it.precoMilesimos, 3)),
                        it.total.texto() + QLatin1Char(' ') + it.totalizador.left(1), largura())};
    }
};

} // namespace

// The layouts are built at the first call and live until the program ends, so the reference may be
// kept.
const Leiaute &Leiaute::de(Fabricante f)
{
    static const LeiauteDuasLinhas bematech("%1 %2 %3", "    %1 %2 x %3  %4", 3);
    static const LeiauteDaruma daruma;
    static const LeiauteElgin elgin;
    static const LeiauteDuasLinhas sweda("ITEM %1 %2 %3", "     %1%2 x %3 %4", 2, "ITEM %1 CANCELADO");
    static const LeiauteDataregis dataregis;
    switch (f) {
    case Fabricante::Daruma: return daruma;
    case Fabricante::Elgin: return elgin;
    case Fabricante::Sweda: return sweda;
    case Fabricante::Dataregis: return dataregis;
    // Leaves the switch for the return below, which also answers a number outside the enum, as
    // leEstado() casts the stored vendor without checking it.
    case Fabricante::Bematech: break;
    }
    return bematech;
}

} // namespace Ecf
