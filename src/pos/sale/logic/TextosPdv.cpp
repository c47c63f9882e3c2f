/*
 * Stateless text helpers for the till: each builds and returns a new string from its arguments and
 * leaves its input as it was.
 */
#include "pos/sale/logic/TextosPdv.h"

#include "core/ZelkLib.h"

QString RetiraAcentoPDV(const QString &texto)
{
    // The back office's letter mapping, character for character, without its
    // blanking of punctuation: where it blanks a character, the character
    // stays.
    QString r = RetiraAcento(texto);
    // Both strings are walked with one index, which relies on RetiraAcento giving back one
    // character for each one it reads.
    for (qsizetype i = 0; i < r.size(); ++i) {
        if (r.at(i) == QLatin1Char(' ') && texto.at(i) != QLatin1Char(' '))
            r[i] = texto.at(i);
    }
    return r;
}

QString PegaCampo(const QString &texto, const QString &separador, int n)
{
    QString campo;
    int fechados = 0;
    for (const QChar c : texto) {
        if (separador.size() == 1 && c == separador.at(0)) {
            ++fechados;
            // For "a;b;" and n = 2 the second separator returns "b"; for n = 3 the loop runs out
            // and returns the empty rest.
            if (fechados == n)
                return campo;
            campo.clear();
        } else {
            campo += c;
        }
    }
    return campo;
}

QString FiltraCaracteres(const QString &texto, const QString &conjunto)
{
    QString r;
    for (const QChar c : texto)
        if (conjunto.contains(c))
            r += c;
    return r;
}

QString TextoDoBuffer(const QByteArray &buffer)
{
    return QString::fromLatin1(buffer.constData(), qsizetype(qstrnlen(buffer.constData(), size_t(buffer.size()))));
}
