#pragma once
// Sends one e-mail through an SMTP server (libcurl): login with the
// account's user and password, STARTTLS when the server offers it, a MIME
// message with To and CC lists, subject, priority, a text body and file
// attachments. The connection is closed in every case.
#include <QString>
#include <QStringList>
#include <functional>

namespace EnvioEmail {

enum class Prioridade { Alta, Normal, Baixa };

struct Conta {
    QString servidor; // "host" (port 25) or "host:port"
    QString usuario;  // empty: no login
    QString senha;
};

struct Mensagem {
    QString remetente;     // sender address
    QString nomeRemetente; // sender's display name (may be empty)
    QString para;          // addresses separated by commas or semicolons
    QString copias;        // idem, may be empty
    QString assunto;
    QStringList corpo;     // body lines
    Prioridade prioridade = Prioridade::Normal;
    QStringList anexos;    // files, in order
};

struct Resultado {
    bool ok = false;
    QString erro;
};

// One address of a list: what goes to the server and what the header shows.
struct Endereco {
    QString nome;   // display name, may be empty
    QString email;  // the address itself
};

// Splits a list "a@x.com; Nome <b@y.com>, c@z.com" into its addresses;
// false (with the offending item in `invalido`) when one is not an address.
bool enderecos(const QString &lista, QList<Endereco> *saida, QString *invalido = nullptr);

// "Alta", "Normal", "Baixa" (anything else is normal).
Prioridade prioridade(const QString &texto);

// Host and port of "host[:port]" (25 when none is given).
void servidorPorta(const QString &servidor, QString *host, int *porta);

// A header value with non-ASCII text as RFC 2047 encoded words; line breaks
// are removed so that a value can never start another header.
QString cabecalho(const QString &texto);

// Sends the message; `espera` is called now and then while the transfer
// runs (the screen keeps itself painted with it).
Resultado envia(const Conta &conta, const Mensagem &mensagem, const std::function<void()> &espera = {});

} // namespace EnvioEmail
