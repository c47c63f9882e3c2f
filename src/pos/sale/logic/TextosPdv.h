#pragma once
// Text helpers of the till.
#include <QByteArray>
#include <QString>

// Accented letters become plain ones ("Ç" "c", "Ã" "A" ...) and the
// apostrophe a double quote; every other character, punctuation included,
// is kept (the back office's RetiraAcento also blanks punctuation). The
// till's client register uses this one before saving.
QString RetiraAcentoPDV(const QString &texto);

// Field `n` (from 1) of `texto` split at `separador`. A text ending with the
// separator has an empty last field; an `n` beyond the fields, or of 0 and
// below, gives the text after the last separator. The separator is compared
// with single characters, so one of several characters never matches and
// the whole text comes back.
QString PegaCampo(const QString &texto, const QString &separador, int n);

// The characters of `texto` that belong to `conjunto`, in their order (an
// empty text for none): the digits and the comma of an amount shown with
// "R$ " and thousands points ("R$ 1.234,50", "0123456789," gives "1234,50").
QString FiltraCaracteres(const QString &texto, const QString &conjunto);

// What a printer library left in a buffer: its text up to the first NUL (the
// whole buffer when it has none).
QString TextoDoBuffer(const QByteArray &buffer);
