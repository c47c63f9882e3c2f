#pragma once
// Why writing a file failed, in the user's words ("não há espaço livre no
// disco."): the exports, Sintegra's file and the till's signed listings.
#include <QByteArray>
#include <QString>

class QFileDevice;

namespace GravacaoArquivo {

// The cause of a failed file operation, from its errno.
QString causaDoErro(int erro);
// Whether `erro` tells something of the disk (full, read-only, no rights,
// too many files open...) rather than of the program.
bool erroDeDisco(int erro);
// The errno that the state of the disk of `pasta` tells (EROFS when it only
// reads, ENOSPC when it is full), 0 when it tells nothing.
int erroPeloDisco(const QString &pasta);

// Writes `bytes` into the open `arquivo` and flushes them to the system. On
// failure `causa` says why, in the user's words: by the errno the failed
// write left, else by the state of the disk, else Qt's text.
bool gravaTudo(QFileDevice &arquivo, const QByteArray &bytes, QString *causa);

// The whole file `caminho` at once (written beside it and renamed over it:
// a failure leaves the old file, or none); false with the cause as above.
bool gravaArquivo(const QString &caminho, const QByteArray &bytes, QString *causa);

} // namespace GravacaoArquivo
