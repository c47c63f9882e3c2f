/*
 * Checks and reshapes the interval ends and name parts typed for the fiscal readings, decodes the
 * text files read back, and hands out the Daruma and Elgin library objects. The checks have to run
 * before the converters, which cut their input by position and test nothing. Each library pointer
 * sits in one static slot, and a null slot means the till's own printer is asked.
 */
#include "pos/fiscalmenu/logic/LeiturasMfd.h"

#include "pos/sale/logic/ImpressoraCaixa.h"

#include <QDate>
#include <QFile>
#include <QStringDecoder>

namespace Pdv {

namespace {

// Returns the slot itself by reference, so usaDarumaLeituras can assign through it.
Ecf::DarumaApi *&darumaPosta()
{
    static Ecf::DarumaApi *api = nullptr;
    return api;
}

Ecf::ElginApi *&elginPosta()
{
    static Ecf::ElginApi *api = nullptr;
    return api;
}

bool todosDigitos(const QString &t)
{
    if (t.isEmpty())
        return false;
    // The plain range test keeps out digits of other scripts, which QChar::isDigit would let in.
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

QString letrasEDigitos(const QString &texto)
{
    QString r;
    for (const QChar c : texto)
        if (c.unicode() < 128 && c.isLetterOrNumber())
            r += c;
    return r;
}

bool dataDigitada(const QString &ddmmaa)
{
    // The century is put in before parsing because Qt reads a two-digit year as 19aa. 290224
    // becomes 29022024 and passes, while 290223 is no real date and fails.
    return ddmmaa.size() == 6 && todosDigitos(ddmmaa)
           && QDate::fromString(ddmmaa.left(4) + QStringLiteral("20") + ddmmaa.mid(4), QStringLiteral("ddMMyyyy")).isValid();
}

bool numeroDigitado(const QString &texto)
{
    // The six-character limit is tested first, so toInt sees at most 999999 and cannot overflow.
    return texto.size() <= 6 && todosDigitos(texto) && texto.toInt() > 0;
}

bool intervaloEmOrdem(const QString &inicio, const QString &fim, bool porData)
{
    if (!porData)
        return inicio.toInt() <= fim.toInt();
    // Dates are compared as QDate because ddmmaa text would sort by day: 311223 comes before
    // 010124.
    auto data = [](const QString &d) {
        return QDate::fromString(d.left(4) + QStringLiteral("20") + d.mid(4), QStringLiteral("ddMMyyyy"));
    };
    return data(inicio) <= data(fim);
}

QString dataBarras20(const QString &d)
{
    return d.left(2) + QLatin1Char('/') + d.mid(2, 2) + QStringLiteral("/20") + d.mid(4, 2);
}

QString dataBarras(const QString &d)
{
    return d.left(2) + QLatin1Char('/') + d.mid(2, 2) + QLatin1Char('/') + d.mid(4, 2);
}

QString data20(const QString &d)
{
    return d.left(4) + QStringLiteral("20") + d.mid(4, 2);
}

QString seisDigitos(const QString &numero)
{
    // "42" gives "000042"; text that is no number gives "000000", and a longer number is not cut.
    return QStringLiteral("%1").arg(numero.trimmed().toLongLong(), 6, 10, QLatin1Char('0'));
}

bool bematechSemMfd(const QString &modelo)
{
    const QString m = modelo.trimmed();
    return m == QLatin1String("MP20FI") || m == QLatin1String("MP40FI") || m == QLatin1String("MP25FI")
           || m == QLatin1String("MP50FI");
}

bool leArquivoTexto(const QString &caminho, QStringList *linhas)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QStringDecoder dec("Windows-1252");
    QString texto = dec(f.readAll());
    texto.remove(QLatin1Char('\r'));
    QStringList l = texto.split(QLatin1Char('\n'));
    // Only the empty piece after the final line feed goes, so blank lines inside the file stay and
    // an empty file gives an empty list.
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    *linhas = l;
    return true;
}

QStringList linhasImpressoraElgin(const QByteArray &bytes)
{
    QStringList linhas;
    QByteArray atual;
    QStringDecoder dec("Windows-1252");
    auto fecha = [&] {
        linhas << dec(atual);
        atual.clear();
    };
    // A line feed right after a line was cut at 48 ends that same line: a
    // full-width printer line is not followed by an empty one.
    bool cortada = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char b = bytes.at(i);
        if (b == '\n') {
            if (!cortada)
                fecha();
            cortada = false;
            continue;
        }
        // Escape pairs do not count towards the 48 and leave `cortada` alone, so a pair between a
        // cut and its line feed changes nothing.
        if (b == 27) {
            ++i; // the control byte after the escape
            continue;
        }
        atual += b;
        cortada = false;
        // 48 bytes and a line feed give one line; 60 bytes and a line feed give one of 48 and one
        // of 12.
        if (atual.size() == LarguraImpressoraElgin) {
            fecha();
            cortada = true;
        }
    }
    // A part after the last line feed (the library ends its files with
    // one) is not a whole line and is left out.
    return linhas;
}

Ecf::DarumaApi *darumaLeituras()
{
    if (darumaPosta())
        return darumaPosta();
    return impressoraCaixa().daruma();
}

Ecf::DarumaApi *usaDarumaLeituras(Ecf::DarumaApi *api)
{
    // The former pointer is returned so the caller can put it back; passing null goes back to the
    // till's printer. The object is not owned here.
    Ecf::DarumaApi *antes = darumaPosta();
    darumaPosta() = api;
    return antes;
}

Ecf::ElginApi *elginLeituras()
{
    if (elginPosta())
        return elginPosta();
    return impressoraCaixa().elgin();
}

Ecf::ElginApi *usaElginLeituras(Ecf::ElginApi *api)
{
    Ecf::ElginApi *antes = elginPosta();
    elginPosta() = api;
    return antes;
}

} // namespace Pdv
