#pragma once
// A program's end, once its message loop is over (closed by "Sair" or ended
// by a signal); both programs end the same way.
#include <memory>

class QWidget;

// Frees, in this order: every window (the main window with the screens it
// keeps, then any window left without a parent, such as the registers' single
// instances), since their queries and models hold statements and transactions
// on the connections; when a signal ended the program, the database engine
// (fb_shutdown: every attachment rolled back and closed within a second; a
// plain detach of an embedded database after a signal can keep the engine
// busy for many seconds); then the data module, which ends what is still
// pending on each connection and detaches it. With a screen's query still
// alive on a server database, the client library crashed inside fb_shutdown.
void encerraProgramaPrincipal(std::unique_ptr<QWidget> principal);
