#pragma once
// A database server that stops answering, or that was restarted, must not
// hold a window for good nor leave every later action failing.
//
// Every call of the client library that waits for the server (statements,
// fetches, transactions, blobs) is watched: this unit stands in for those
// calls of the library (every program exports them, see src/CMakeLists.txt,
// so Qt's driver plugin calls them too). Firebird 3 gives a remote statement
// no time limit of its own (statement and session time-outs came with
// Firebird 4; isc_dpb_connect_timeout covers the attach only, and TCP
// keep-alive gets answers from a frozen server's kernel), so a call that
// waits longer than segundos() makes a watcher thread ask the server with a
// new attach under the same limit (a busy server answers it; a long report
// goes on). When that attach gets no answer either, every connection to that
// server is cut from the client's side (fb_cancel_operation with
// fb_cancel_abort): the waiting call returns at once with a network error and
// the server rolls back what its transaction had not committed.
//
// The texts of those network errors are the program's own, in Portuguese
// (the library's message lookup, fb_interpret, is stood in for as well), so
// the driver's English never reaches a window. A transaction of a lost
// connection counts as rolled back (the server drops it), so that the
// driver's state lets the connection be opened again.
//
// garante() reopens a lost connection at the start of the next action.
#include <QSqlDatabase>
#include <QString>

namespace VigiaServidor {

// Seconds a call may wait before the server is asked whether it is still
// there ([BANCO] TEMPO_CONEXAO; the data module sets it when it opens a
// connection). 1 at least.
void define(int segundos);
int segundos();

// Before an action on `db`: a connection to a server whose calls failed on the
// network since it was last checked, or that has had nothing to do for a
// while, is pinged, and a lost one is opened again (with the attach's time
// limit). A local database, or a connection in use a moment ago, costs
// nothing. False, with the reason in Portuguese, when it cannot be reopened.
bool garante(QSqlDatabase db, QString *erro = nullptr);

// A Transaction guard open on `db` (true) or ended (false): while one is,
// garante() leaves the connection as it is (its work belongs to that
// transaction, which a reopened connection would not have).
void transacaoAberta(const QSqlDatabase &db, bool aberta);

// How many calls have failed on the network so far (a loss is told by a
// change of the count).
quint64 falhasDeRede();
// Whether this thread's last call that failed on the network had itself
// waited for a silent server and was cut off by the watcher (rather than
// failing at once on a connection lost before).
bool ultimaFoiSemResposta();

// Connections idle for longer than this are pinged by garante() (2 s; tests
// set 0, so that every action checks).
void defineOciosa(int milissegundos);

// Whether the connection still answers (the same check, without reopening).
// When the check itself waited for a silent server and was cut off,
// `semResposta` gets the message that says so.
bool responde(QSqlDatabase db, QString *semResposta = nullptr);

// The texts of the failures.
QString mensagemSemResposta(const QString &servidor, int segundos, bool concluindo);
QString mensagemPerdida(bool concluindo);

} // namespace VigiaServidor
