#pragma once
// SIGTERM, SIGINT and SIGHUP (logout, shutdown, Ctrl+C) end the program as
// "Sair" does, without questions, whatever box or window is up. The database
// client library installs its own handlers for them at its first attachment
// (made or refused), which close every connection and leave the program
// running without a database: instala() is called at the program's start,
// and reforca() right after that first attachment, before any box can show.
//
// The handler only writes a byte to a pipe; the function runs later in the
// thread of the application object. A program that has not ended some
// seconds after the first signal is ended by the alarm that signal set.
#include <functional>

namespace EncerramentoPorSinal {

void instala(std::function<void()> aoReceber);

// Puts this program's handlers back in place of the database client
// library's; nothing when instala() was not called.
void reforca();

// True once a signal arrived (long loops may look at it to stop early).
bool pedido();

// Shuts the database engine down (every attachment closed, what was not
// committed rolled back) within about a second; for the end after a signal.
void encerraBanco();

} // namespace EncerramentoPorSinal
