/*
 * Splits the roll's printed lines back into documents and builds the MFD mirror and the
 * fixed-width records from them. espelhoMfd() and atoCotepeMfd() each run documentosMfd() over the
 * whole roll and keep what IntervaloMfd::contem() accepts; the second also takes the Z reductions
 * from the state's fiscal memory. Nothing is kept between calls.
 */
#include "fiscal/logic/MfdEcf.h"

#include "fiscal/logic/Retornos.h"

#include <QRegularExpression>

namespace Ecf {

namespace {

// A text field of a record: cut or padded with blanks to `largura`.
QString campo(const QString &texto, int largura)
{
    return texto.left(largura).leftJustified(largura, QLatin1Char(' '));
}

QString data8(QDate d)
{
    // A missing date still fills its eight columns, so the fields after it do not shift.
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString(8, QLatin1Char('0'));
}

} // namespace

QString nomeAtoCotepeBematech(const QString &serie, const QString &inicial, const QString &final)
{
    // Keeps ASCII letters and digits only: "12/34-Ç" becomes "1234".
    auto limpo = [](const QString &t) {
        QString r;
        for (const QChar c : t)
            if (c.isLetterOrNumber() && c.unicode() < 128)
                r += c;
        return r;
    };
    return QStringLiteral("TDM") + limpo(serie) + QStringLiteral("97771_") + limpo(inicial) + QLatin1Char('_')
           + limpo(final) + QStringLiteral(".txt");
}

QVector<DocumentoMfd> documentosMfd(const QStringList &bobina)
{
    // Whatever stands between the time and the COO is skipped, as a coupon prints its CCF there.
    static const QRegularExpression momento(
        QStringLiteral("^(\\d\\d/\\d\\d/\\d{4}) (\\d\\d:\\d\\d:\\d\\d)\\s.*COO:(\\d{6})\\s*$"));
    QVector<DocumentoMfd> docs;
    int inicio = -1;
    // Gives the last document found its lines, up to but not including fim. Lines before the first
    // header belong to no document.
    auto fechaAte = [&](int fim) {
        if (!docs.isEmpty() && inicio >= 0)
            docs.last().linhas = bobina.mid(inicio, fim - inicio);
    };
    // The date is the header's fifth line, so no header can have it before index 4. The CNPJ and
    // IE lines above it are checked too, so that a similar line of text does not start a document.
    for (int i = 4; i < bobina.size(); ++i) {
        const auto m = momento.match(bobina.at(i));
        if (!m.hasMatch() || !bobina.at(i - 2).startsWith(QLatin1String("CNPJ:"))
            || !bobina.at(i - 1).startsWith(QLatin1String("IE:")))
            continue;
        fechaAte(i - 4);
        DocumentoMfd d;
        d.data = QDate::fromString(m.captured(1), QStringLiteral("dd/MM/yyyy"));
        d.hora = m.captured(2);
        d.coo = m.captured(3).toInt();
        d.titulo = i + 1 < bobina.size() ? bobina.at(i + 1).trimmed() : QString();
        docs << d;
        inicio = i - 4;
    }
    fechaAte(bobina.size());
    return docs;
}

bool IntervaloMfd::contem(const DocumentoMfd &d) const
{
    if (porCoo)
        return d.coo >= cooDe && d.coo <= cooAte;
    // A printed date that does not exist in the calendar is in no interval by date, but the
    // document can still be found by COO.
    return d.data.isValid() && d.data >= de && d.data <= ate;
}

QString IntervaloMfd::texto() const
{
    if (porCoo)
        return QStringLiteral("COO %1 A %2").arg(zeros(cooDe, 6), zeros(cooAte, 6));
    return QStringLiteral("%1 A %2").arg(de.toString(QStringLiteral("dd/MM/yyyy")),
                                         ate.toString(QStringLiteral("dd/MM/yyyy")));
}

QStringList espelhoMfd(const Estado &estado, const QStringList &bobina, const IntervaloMfd &intervalo)
{
    const Identidade &id = estado.id;
    QStringList l;
    l << QStringLiteral("ESPELHO DA MEMÓRIA DE FITA-DETALHE")
      << QStringLiteral("ECF: %1 %2  SÉRIE: %3").arg(id.marca, id.modelo, id.serie)
      << QStringLiteral("CNPJ: %1  IE: %2").arg(id.cnpj, id.ie)
      << QStringLiteral("INTERVALO: %1").arg(intervalo.texto());
    int n = 0;
    for (const DocumentoMfd &d : documentosMfd(bobina)) {
        if (!intervalo.contem(d))
            continue;
        l << d.linhas;
        ++n;
    }
    l << QStringLiteral("DOCUMENTOS NO INTERVALO: %1").arg(n);
    return l;
}

QStringList atoCotepeMfd(const Estado &estado, const QStringList &bobina, const IntervaloMfd &intervalo)
{
    const Identidade &id = estado.id;
    const QString serie = campo(id.serie, 20);
    QStringList l;
    l << QStringLiteral("E01") + serie + campo(id.marca, 20) + campo(id.modelo, 20) + campo(id.tipo, 7);
    l << QStringLiteral("E02") + serie + campo(id.cnpj, 14) + campo(id.ie, 14);
    for (const Reducao &r : estado.memoriaFiscal) {
        // By date, a reduction is chosen by its movement date, while documents go by the date
        // printed on them.
        const bool dentro = intervalo.porCoo ? (r.coo >= intervalo.cooDe && r.coo <= intervalo.cooAte)
                                             : (r.movimento >= intervalo.de && r.movimento <= intervalo.ate);
        if (!dentro)
            continue;
        l << QStringLiteral("E12") + serie + zeros(r.crz, 6) + zeros(r.coo, 6) + zeros(r.cro, 6) + data8(r.movimento)
                 + zeros(r.vendaBruta.centavos(), 14);
    }
    for (const DocumentoMfd &d : documentosMfd(bobina)) {
        if (!intervalo.contem(d))
            continue;
        QString hora = d.hora;
        hora.remove(QLatin1Char(':'));
        // Must be the same title that Leiaute::cabecalho() tests for a coupon. The other documents
        // carry their title in the record.
        if (d.titulo == QLatin1String("CUPOM FISCAL"))
            l << QStringLiteral("E14") + serie + zeros(d.coo, 6) + data8(d.data) + hora;
        else
            l << QStringLiteral("E16") + serie + zeros(d.coo, 6) + data8(d.data) + hora + campo(d.titulo, 40);
    }
    return l;
}

} // namespace Ecf
