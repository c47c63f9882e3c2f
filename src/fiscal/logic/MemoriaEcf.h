#pragma once
// The emulated printer's memory: the file "ecf_memoria.dat" in its folder,
// the whole state (EstadoEcf.h) after every command, with a mark, a length
// and a digest. It is written to a new file that then replaces the old one,
// so a program killed at any point leaves the memory of the last command
// it finished, never a part of one (a power cut may still lose the last
// commands: there is no sync per command). Only the till's user may read
// or write it.
//
// A memory that is missing or does not check is never made again here: the
// printer stays in error (EmuladorEcf) until a new printer is made on
// purpose (ecfctl PASTA cria), since a fiscal printer's counters and grand
// total never go back.
#include <QString>

namespace Ecf {

struct Estado;

namespace Memoria {

QString caminho(const QString &pasta);
bool existe(const QString &pasta);

enum class Leitura { Lida, Ausente, Danificada };
// Reads the memory of the printer of `pasta` into `e`; when it is not
// Lida, `erro` says why and names the file.
Leitura le(const QString &pasta, Estado &e, QString *erro = nullptr);
bool grava(const QString &pasta, const Estado &e, QString *erro = nullptr);
// Moves a damaged memory aside (to "ecf_memoria.dat.danificada-<moment>")
// before a new printer is made, so that it is never lost.
bool afasta(const QString &pasta, QString *erro = nullptr);

} // namespace Memoria
} // namespace Ecf
