#pragma once
// A database on a server ("host:path") is first reached here, away from the
// window's thread and with a time limit (BANCO/TEMPO_CONEXAO of
// "vendral.ini"): a server that accepts the connection and never answers
// costs that many seconds, not minutes, and the window keeps painting
// meanwhile (user input waits until the answer or the time-out).
#include <QByteArray>
#include <QString>

namespace SondaServidor {

// The server part of a remote database name ("host" of "host:path",
// "host/port" included).
QString servidorDe(const QString &nomeRemoto);

// Attaches to `nomeRemoto` and lets go at once. True when the server
// answered and accepted the account; otherwise `erro` says which server did
// not answer, or what it said.
bool responde(const QString &nomeRemoto, int segundos, QString *erro);
// The same with the connection's own parameters (`dpb`, as the client
// library takes them, without a connect time-out): callable from any thread,
// it reads no settings.
bool respondeCom(const QString &nomeRemoto, QByteArray dpb, int segundos, QString *erro);

} // namespace SondaServidor
