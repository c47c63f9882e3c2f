#pragma once
// Bank-slip bar codes drawn on a page, a preview or a printer.
#include <QRectF>
#include <QString>
#include <vector>

class QPainter;

// Draws `digitos` as Interleaved 2 of 5 on `superficie` in its current
// coordinates: a white area from x 1 to 2000 and y 0 to 79, then from x 0
// the start pattern, one group per pair of digits (an odd last digit is left
// out) and the stop pattern; narrow elements 1 unit wide, wide ones 3, bars
// 80 units high (y 0 to 79). Draws nothing and returns false when the text
// holds anything but digits.
bool DesenhaCodigoBarras(const QString &digitos, QPainter &superficie);

// Code 39 (shelf labels), drawn from its symbol table: each character is
// nine elements (five bars, four spaces), three of them wide; characters are
// parted by one narrow space. The text is encoded as given, so it carries its
// own start and stop characters ("*" + code + "*").

// The elements of `texto`: bars and spaces alternating from a bar, true for a
// wide element, with the narrow gap between characters. Empty when the text
// holds a character Code 39 lacks (digits, upper-case letters, space and
// "-.$/+%*" only).
std::vector<bool> ElementosCode39(const QString &texto);
// Draws `texto` in Code 39 filling `area` (the painter's coordinates) on a
// white ground, wide elements three times the narrow ones. Draws nothing and
// returns false when the text cannot be encoded.
bool DesenhaCode39(const QString &texto, QPainter &superficie, const QRectF &area);
