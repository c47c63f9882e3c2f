#pragma once
// How a bank reads a slip back: the bar code rebuilt from its typeable line,
// the line's three modulo-10 digits and the bar code's general digit.
#include "core/ZelkBoleto.h"

#include <QString>

// The bar code written back from a typeable line.
inline QString codigoDaLinha(const QString &linha)
{
    const QString L = QString(linha).remove(QLatin1Char(' ')).remove(QLatin1Char('.'));
    if (L.size() != 47)
        return {};
    return L.mid(0, 4) + L.mid(32, 1) + L.mid(33, 14) + L.mid(4, 5) + L.mid(10, 10) + L.mid(21, 10);
}

// Checks the three modulo-10 digits of a typeable line.
inline bool digitosDaLinhaConferem(const QString &linha)
{
    const QString L = QString(linha).remove(QLatin1Char(' ')).remove(QLatin1Char('.'));
    return L.size() == 47 && CalculaModulo10(L.mid(0, 9)) == L.mid(9, 1)
           && CalculaModulo10(L.mid(10, 10)) == L.mid(20, 1) && CalculaModulo10(L.mid(21, 10)) == L.mid(31, 1);
}

// The general digit (position 5) checks the rest of the bar code; remainders
// 0 and 1 give 1.
inline bool digitoGeralConfere(const QString &codigo)
{
    const QString corpo = codigo.left(4) + codigo.mid(5);
    const int r = CalculaModulo11(corpo, 9, true).toInt();
    return codigo.mid(4, 1) == (r <= 1 ? QStringLiteral("1") : QString::number(11 - r));
}
