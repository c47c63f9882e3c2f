#pragma once
// Bank-slip bar codes drawn on a page, a preview or a printer.
#include <QString>

class QPainter;

// Draws `digitos` as Interleaved 2 of 5 on `superficie` in its current
// coordinates: a white area from x 1 to 2000 and y 0 to 79, then from x 0
// the start pattern, one group per pair of digits (an odd last digit is left
// out) and the stop pattern; narrow elements 1 unit wide, wide ones 3, bars
// 80 units high (y 0 to 79). Draws nothing and returns false when the text
// holds anything but digits.
bool DesenhaCodigoBarras(const QString &digitos, QPainter &superficie);
