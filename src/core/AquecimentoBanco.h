#pragma once
// The embedded database engine's first attachment in a process is slow: the
// engine loads and looks for its Unicode library (about a second on a busy
// two-core machine); every later attachment takes milliseconds. A program
// makes that first attachment to its parameters database in a thread of its
// own (and detaches) while it builds its windows, and waits for it before it
// connects for real.
#include <QString>

namespace AquecimentoBanco {

// Starts the attachment to the local database file `arquivo` (nothing for a
// server path or a file that is not there). Errors are ignored: the real
// connection reports them.
void inicia(const QString &arquivo);

// Waits for it; nothing when none was started. The database client library's
// signal handlers are in place afterwards (core/EncerramentoPorSinal).
void espera();

} // namespace AquecimentoBanco
