/*
 * Turns the reductions kept in fiscal memory into text lines, in two shapes built from the same
 * fields. The period export walks the reductions in stored order and emits fixed-width records,
 * while the two reports look only at the last entry and emit dotted label lines. The state is only
 * read, so the functions do not depend on one another or on a call order. Totals are told apart by
 * their map keys: CANC, DESC, ACRE, F, I, N, or a T or S prefix.
 */
#include "fiscal/logic/Registros60.h"

#include "fiscal/logic/Retornos.h"

namespace Ecf::Registros60 {

QStringList sintegra(const Estado &e, QDate de, QDate ate)
{
    QStringList l;
    const Identidade &id = e.id;
    // The true argument also cuts a longer serial to 20 characters, which keeps the columns after
    // it in place.
    const QString serie = id.serie.leftJustified(20, QLatin1Char(' '), true);
    auto numero = [](Dinheiro d, int largura) { return zeros(d.centavos(), largura); };
    for (const Reducao &r : e.memoriaFiscal) {
        if (r.movimento < de || r.movimento > ate)
            continue;
        const QString data = r.movimento.toString(QStringLiteral("yyyyMMdd"));
        // The fields add up to 89 characters (3+8+20+3+2+6+6+6+3+16+16) and spaces fill the rest
        // up to 126. zeros pads but does not cut, so the columns hold only while each number fits
        // its width.
        l << (QStringLiteral("60M") + data + serie + zeros(id.numeroCaixa.toInt(), 3) + QStringLiteral("2D") +
              zeros(r.cooInicial, 6) + zeros(r.cooFinal, 6) + zeros(r.crz, 6) + zeros(r.cro, 3) +
              numero(r.vendaBruta, 16) + numero(r.grandeTotal, 16))
                 .leftJustified(126, QLatin1Char(' '));
        for (auto it = r.totais.begin(); it != r.totais.end(); ++it) {
            // A reduction whose totals are all zero therefore yields a 60M with no 60A after it.
            if (it.value().zero() || it.key() == QLatin1String("ACRE"))
                continue;
            // T1700 goes out as 1700, and a key starting with S becomes plain ISS, so two such
            // totals give two ISS lines. Other keys, such as CANC or F, are written as they are.
            QString codigo = it.key();
            if (codigo.startsWith(QLatin1Char('T')))
                codigo = codigo.mid(1);
            else if (codigo.startsWith(QLatin1Char('S')))
                codigo = QStringLiteral("ISS");
            l << (QStringLiteral("60A") + data + serie + codigo.leftJustified(4, QLatin1Char(' ')) +
                  numero(it.value(), 12))
                     .leftJustified(126, QLatin1Char(' '));
        }
    }
    return l;
}

namespace {

// "Label ...... value" with the value ending at column 52.
QString linha52(const QString &rotulo, const QString &valor)
{
    // The label gets the room the value leaves and is cut if it is longer: Subtipo with M is 7
    // letters, 44 dots and the value in column 52.
    return rotulo.leftJustified(52 - int(valor.size()), QLatin1Char('.'), true) + valor;
}

// 15 integer digits grouped by points, a comma and two decimals: 22 characters.
QString valor22(Dinheiro d)
{
    // 123456 centavos become 00000000000123456 here and 000.000.000.001.234,56 at the end.
    const QString digitos = zeros(d.centavos(), 17);
    QString r;
    const QString inteira = digitos.left(15);
    for (int i = 0; i < 15; i += 3) {
        if (i)
            r += QLatin1Char('.');
        r += inteira.mid(i, 3);
    }
    return r + QLatin1Char(',') + digitos.right(2);
}

} // namespace

QStringList relatorioMestre(const Estado &e)
{
    if (e.memoriaFiscal.isEmpty())
        return {};
    const Reducao &r = e.memoriaFiscal.last();
    const Identidade &id = e.id;
    return {linha52(QStringLiteral("Tipo do registro"), QStringLiteral("60")),
            linha52(QStringLiteral("Subtipo"), QStringLiteral("M")),
            linha52(QStringLiteral("Data de emissão"), r.movimento.toString(QStringLiteral("dd/MM/yy"))),
            linha52(QStringLiteral("Número de série"), id.serie.rightJustified(22, QLatin1Char(' '))),
            linha52(QStringLiteral("Número do equipamento"), zeros(id.numeroCaixa.toInt(), 4)),
            linha52(QStringLiteral("Modelo do documento fiscal"), QStringLiteral("2D")),
            linha52(QStringLiteral("COO inicial"), zeros(r.cooInicial, 6)),
            linha52(QStringLiteral("COO final"), zeros(r.cooFinal, 6)),
            linha52(QStringLiteral("Contador de reduções"), zeros(r.crz, 4)),
            linha52(QStringLiteral("Reinicio de operação"), zeros(r.cro, 4)),
            linha52(QStringLiteral("Venda Bruta"), valor22(r.vendaBruta)),
            linha52(QStringLiteral("Totalizador geral"), valor22(r.grandeTotal))};
}

QStringList relatorioAnalitico(const Estado &e)
{
    if (e.memoriaFiscal.isEmpty())
        return {};
    const Reducao &r = e.memoriaFiscal.last();
    QStringList l{linha52(QStringLiteral("Tipo do registro"), QStringLiteral("60")),
                  linha52(QStringLiteral("Subtipo"), QStringLiteral("A")),
                  linha52(QStringLiteral("Data de emissão"), r.movimento.toString(QStringLiteral("dd/MM/yy"))),
                  linha52(QStringLiteral("Número de série"), e.id.serie.rightJustified(22, QLatin1Char(' ')))};
    // Unlike the Sintegra records, this report also prints totals that are zero.
    for (auto it = r.totais.begin(); it != r.totais.end(); ++it) {
        const QString &k = it.key();
        QString rotulo;
        // The whole-key tests come before the T and S prefixes, and a key that matches nothing,
        // such as ACRE, is left out. T1700 is labelled 1700 ICMS and S0500 is labelled ISS 0500.
        if (k == QLatin1String("CANC"))
            rotulo = QStringLiteral("Cancelamentos");
        else if (k == QLatin1String("DESC"))
            rotulo = QStringLiteral("Descontos");
        else if (k == QLatin1String("F"))
            rotulo = QStringLiteral("F. Substituição tributária");
        else if (k == QLatin1String("I"))
            rotulo = QStringLiteral("I. Isento");
        else if (k == QLatin1String("N"))
            rotulo = QStringLiteral("N. Não tributado");
        else if (k.startsWith(QLatin1Char('T')))
            rotulo = k.mid(1) + QStringLiteral(" ICMS");
        else if (k.startsWith(QLatin1Char('S')))
            rotulo = QStringLiteral("ISS ") + k.mid(1);
        else
            continue;
        l << linha52(rotulo, valor22(it.value()));
    }
    return l;
}

} // namespace Ecf::Registros60
