/*
 * Sends one plain-text message with optional attachments over SMTP through libcurl. The helpers
 * turn typed text into what the protocol needs: enderecos and servidorPorta take apart lists and
 * server names, while cabecalho and caixaPostal make text fit for header lines. envia checks
 * server, sender, recipients and attachments before it creates the curl handle, and stops at the
 * first problem with a message in erro. It then sets up the envelope, the headers and the MIME
 * parts, in that order, and blocks until the transfer ends.
 */
#include "admin/logic/EnvioEmail.h"

#include "core/Clock.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <curl/curl.h>
#include <mutex>

namespace EnvioEmail {
namespace {

// Turns each control character into a space, keeping the length. A line break left in a subject or
// name would end the header line and start another: "Oi\r\nX" becomes "Oi", two spaces and "X".
QString semControles(const QString &texto)
{
    QString s;
    s.reserve(texto.size());
    for (const QChar c : texto)
        s += (c.unicode() < 0x20 || c.unicode() == 0x7f) ? QLatin1Char(' ') : c;
    return s;
}

// Control characters pass this test, so callers run semControles first.
bool ascii(const QString &texto)
{
    for (const QChar c : texto)
        if (c.unicode() > 0x7e)
            return false;
    return true;
}

// Wants exactly one "@" with text on both sides, and no spaces, angle brackets, quotes or list
// separators. This lets the callers wrap the address in "<" and ">" as it is. A domain without a
// dot passes, as in "a@b".
bool enderecoValido(const QString &email)
{
    static const QRegularExpression re(QStringLiteral("^[^\\s<>@,;:\"()\\[\\]\\\\]+@[^\\s<>@,;:\"()\\[\\]\\\\]+$"));
    return re.match(email).hasMatch();
}

// Gives the address alone when there is no name, otherwise the name followed by the address in
// angle brackets. A name such as Silva, Ana is put in quotes, since its comma would otherwise read
// as the end of one recipient.
QString caixaPostal(const Endereco &e)
{
    if (e.nome.isEmpty())
        return e.email;
    QString nome = semControles(e.nome).trimmed();
    // An encoded name is left without quotes, because mail readers do not decode encoded words
    // inside a quoted string.
    if (!ascii(nome)) {
        nome = cabecalho(nome);
    } else {
        static const QRegularExpression especiais(QStringLiteral("[()<>\\[\\]:;@\\\\,.\"]"));
        if (nome.contains(especiais)) {
            // Backslashes are doubled before quotes are escaped. In the other order, the backslash
            // added in front of each quote would itself be doubled and the quote would end the
            // string early.
            nome.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
            nome.replace(QLatin1Char('"'), QStringLiteral("\\\""));
            nome = QLatin1Char('"') + nome + QLatin1Char('"');
        }
    }
    return nome + QStringLiteral(" <") + e.email + QLatin1Char('>');
}

QStringList caixas(const QList<Endereco> &lista)
{
    QStringList out;
    for (const Endereco &e : lista)
        out << caixaPostal(e);
    return out;
}

// Owns everything libcurl needs for one message, so that each early return in envia releases it.
// It must not be copied, as two objects would free the same pointers. The handle can be null after
// construction, which envia tests.
struct Curl {
    CURL *handle = nullptr;
    curl_slist *destinatarios = nullptr;
    curl_slist *cabecalhos = nullptr;
    curl_mime *mime = nullptr;
    Curl()
    {
        // The global set-up must run once per process; call_once ensures this even if two threads
        // send their first message together.
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        handle = curl_easy_init();
    }
    ~Curl()
    {
        // Cleaning the handle closes the connection (QUIT), also after errors.
        if (handle)
            curl_easy_cleanup(handle);
        // Freed only after the handle, which refers to the lists and the MIME tree during the
        // transfer. Those never filled are null, which these functions accept.
        curl_slist_free_all(destinatarios);
        curl_slist_free_all(cabecalhos);
        curl_mime_free(mime);
    }
};

// Called by libcurl over and over during the transfer, on the thread that is inside
// curl_easy_perform. The pointer is the caller's function object. Any result other than 0 would
// abort the sending.
int progresso(void *espera, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *f = static_cast<const std::function<void()> *>(espera);
    if (f && *f)
        (*f)();
    return 0;
}

QByteArray linhaPrioridade(Prioridade p)
{
    switch (p) {
    case Prioridade::Alta: return "X-Priority: 2 (High)";
    case Prioridade::Baixa: return "X-Priority: 4 (Low)";
    case Prioridade::Normal: break;
    }
    return "X-Priority: 3 (Normal)";
}

QByteArray linhaImportancia(Prioridade p)
{
    switch (p) {
    case Prioridade::Alta: return "Importance: High";
    case Prioridade::Baixa: return "Importance: Low";
    case Prioridade::Normal: break;
    }
    return "Importance: Normal";
}

} // namespace

// Accepts commas and semicolons as separators and skips empty items, so "Ana <a@b>; ; c@d" gives
// two entries. An empty list is a success with no entries, which is why envia tests for a missing
// recipient itself. On the first bad address it returns false with that item in invalido and
// leaves saida untouched.
bool enderecos(const QString &lista, QList<Endereco> *saida, QString *invalido)
{
    static const QRegularExpression separador(QStringLiteral("[,;]"));
    static const QRegularExpression comNome(QStringLiteral("^(.*)<([^<>]*)>\\s*$"));
    QList<Endereco> out;
    for (const QString &parte : lista.split(separador)) {
        const QString item = parte.trimmed();
        if (item.isEmpty())
            continue;
        Endereco e;
        const auto m = comNome.match(item);
        if (m.hasMatch()) {
            e.nome = m.captured(1).trimmed();
            // The size test keeps a lone quote character from counting as both the opening and the
            // closing one.
            if (e.nome.size() >= 2 && e.nome.startsWith(QLatin1Char('"')) && e.nome.endsWith(QLatin1Char('"')))
                e.nome = e.nome.mid(1, e.nome.size() - 2);
            e.email = m.captured(2).trimmed();
        } else {
            e.email = item;
        }
        if (!enderecoValido(e.email)) {
            if (invalido)
                *invalido = item;
            return false;
        }
        out << e;
    }
    if (saida)
        *saida = out;
    return true;
}

// The match is exact, capitals included: "alta" gives Normal, as does any unknown text.
Prioridade prioridade(const QString &texto)
{
    if (texto == QLatin1String("Alta"))
        return Prioridade::Alta;
    if (texto == QLatin1String("Baixa"))
        return Prioridade::Baixa;
    return Prioridade::Normal;
}

// "mail:587" gives host "mail" and port 587; "mail" alone gives port 25.
void servidorPorta(const QString &servidor, QString *host, int *porta)
{
    QString h = servidor.trimmed();
    int p = 25;
    const int colon = h.lastIndexOf(QLatin1Char(':'));
    // Splits only at a single colon that is not the first character. If what follows is not a port
    // from 1 to 65535, the text stays whole, and envia then refuses it because its host pattern
    // allows no colon.
    if (colon > 0 && h.indexOf(QLatin1Char(':')) == colon) {
        bool ok = false;
        const int n = h.mid(colon + 1).toInt(&ok);
        if (ok && n > 0 && n < 65536) {
            p = n;
            h = h.left(colon);
        }
    }
    if (host)
        *host = h;
    if (porta)
        *porta = p;
}

// Plain ASCII comes back unencoded. Otherwise the text is cut into Base64 words joined by spaces,
// which mail readers drop between neighbouring encoded words. Thirty letters "ã" are 60 bytes: the
// first word closes at 22 letters (44 bytes), as one more would make 46, and the second takes the
// other 8.
QString cabecalho(const QString &texto)
{
    const QString limpo = semControles(texto);
    if (ascii(limpo))
        return limpo;
    // Encoded words of at most 45 bytes of UTF-8 each (75 characters encoded).
    QStringList palavras;
    QByteArray atual;
    for (int i = 0; i < limpo.size(); ++i) {
        // A surrogate pair is taken as one unit, since each encoded word has to be valid UTF-8 by
        // itself.
        int n = (limpo[i].isHighSurrogate() && i + 1 < limpo.size()) ? 2 : 1;
        const QByteArray bytes = limpo.mid(i, n).toUtf8();
        i += n - 1;
        if (atual.size() + bytes.size() > 45) {
            palavras << QStringLiteral("=?UTF-8?B?") + QString::fromLatin1(atual.toBase64()) + QStringLiteral("?=");
            atual.clear();
        }
        atual += bytes;
    }
    if (!atual.isEmpty())
        palavras << QStringLiteral("=?UTF-8?B?") + QString::fromLatin1(atual.toBase64()) + QStringLiteral("?=");
    return palavras.join(QLatin1Char(' '));
}

Resultado envia(const Conta &conta, const Mensagem &m, const std::function<void()> &espera)
{
    Resultado r;
    QString host;
    int porta = 25;
    servidorPorta(conta.servidor, &host, &porta);
    // The host becomes part of a URL, where characters such as "/" or "@" would change its
    // meaning.
    static const QRegularExpression hostValido(QStringLiteral("^[A-Za-z0-9.-]+$"));
    if (host.isEmpty()) {
        r.erro = QStringLiteral("Informe o provedor (servidor SMTP) da conta de e-mail.");
        return r;
    }
    if (!hostValido.match(host).hasMatch()) {
        r.erro = QStringLiteral("Provedor inválido: %1").arg(host);
        return r;
    }
    const QString remetente = m.remetente.trimmed();
    if (remetente.isEmpty()) {
        r.erro = QStringLiteral("Informe o e-mail do remetente.");
        return r;
    }
    if (!enderecoValido(remetente)) {
        r.erro = QStringLiteral("Endereço de e-mail inválido: %1").arg(remetente);
        return r;
    }
    QList<Endereco> para, copias;
    QString invalido;
    // The second list is parsed only if the first is good, so invalido holds the first bad item.
    if (!enderecos(m.para, &para, &invalido) || !enderecos(m.copias, &copias, &invalido)) {
        r.erro = QStringLiteral("Endereço de e-mail inválido: %1").arg(invalido);
        return r;
    }
    if (para.isEmpty()) {
        r.erro = QStringLiteral("Informe o e-mail do destinatário.");
        return r;
    }
    // Tested before connecting, so that an unreadable attachment is reported without contacting
    // the server.
    for (const QString &anexo : m.anexos) {
        const QFileInfo info(anexo);
        if (!info.isFile() || !info.isReadable()) {
            r.erro = QStringLiteral("Não foi possível ler o arquivo anexo %1").arg(anexo);
            return r;
        }
    }

    Curl c;
    if (!c.handle) {
        r.erro = QStringLiteral("Não foi possível iniciar o envio de e-mail.");
        return r;
    }
    char erroCurl[CURL_ERROR_SIZE] = {};
    const QByteArray url = QStringLiteral("smtp://%1:%2").arg(host).arg(porta).toUtf8();
    curl_easy_setopt(c.handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(c.handle, CURLOPT_ERRORBUFFER, erroCurl);
    // Keeps libcurl from using signals for its timeouts, which matters in a program with other
    // threads or handlers.
    curl_easy_setopt(c.handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c.handle, CURLOPT_CONNECTTIMEOUT, 30L);
    // Gives up when less than 1 byte per second moves for 60 seconds. There is no limit on the
    // total time, so a large attachment on a slow line can still finish.
    curl_easy_setopt(c.handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c.handle, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(c.handle, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    const QByteArray usuario = conta.usuario.toUtf8();
    const QByteArray senha = conta.senha.toUtf8();
    // Without a user name no credentials are handed to libcurl.
    if (!conta.usuario.isEmpty()) {
        curl_easy_setopt(c.handle, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(c.handle, CURLOPT_PASSWORD, senha.constData());
    }
    const QByteArray de = (QLatin1Char('<') + remetente + QLatin1Char('>')).toUtf8();
    curl_easy_setopt(c.handle, CURLOPT_MAIL_FROM, de.constData());
    // The server delivers to this envelope list, not to the To and Cc headers, so the copies must
    // be in it too. Appending copies the string, so the temporary may go.
    for (const Endereco &e : para + copias)
        c.destinatarios = curl_slist_append(c.destinatarios, (QLatin1Char('<') + e.email + QLatin1Char('>')).toUtf8().constData());
    curl_easy_setopt(c.handle, CURLOPT_MAIL_RCPT, c.destinatarios);

    QList<QByteArray> cabecalhos;
    cabecalhos << "Date: " + Clock::now().toString(Qt::RFC2822Date).toUtf8();
    cabecalhos << "From: " + caixaPostal({m.nomeRemetente.trimmed(), remetente}).toUtf8();
    cabecalhos << "To: " + caixas(para).join(QStringLiteral(", ")).toUtf8();
    if (!copias.isEmpty())
        cabecalhos << "Cc: " + caixas(copias).join(QStringLiteral(", ")).toUtf8();
    cabecalhos << "Subject: " + cabecalho(m.assunto).toUtf8();
    cabecalhos << linhaPrioridade(m.prioridade) << linhaImportancia(m.prioridade);
    for (const QByteArray &h : cabecalhos)
        c.cabecalhos = curl_slist_append(c.cabecalhos, h.constData());
    curl_easy_setopt(c.handle, CURLOPT_HTTPHEADER, c.cabecalhos);

    c.mime = curl_mime_init(c.handle);
    curl_mimepart *texto = curl_mime_addpart(c.mime);
    // Mail lines end in CR LF, whatever the platform uses.
    const QByteArray corpo = m.corpo.join(QStringLiteral("\r\n")).toUtf8();
    curl_mime_data(texto, corpo.constData(), static_cast<size_t>(corpo.size()));
    curl_mime_type(texto, "text/plain; charset=UTF-8");
    curl_mime_encoder(texto, "quoted-printable");
    for (const QString &anexo : m.anexos) {
        curl_mimepart *parte = curl_mime_addpart(c.mime);
        // Can still fail after the earlier check, if the file has gone or become unreadable since.
        if (curl_mime_filedata(parte, QFile::encodeName(anexo).constData()) != CURLE_OK) {
            r.erro = QStringLiteral("Não foi possível ler o arquivo anexo %1").arg(anexo);
            return r;
        }
        // Only the file name is sent, not the folder it came from.
        curl_mime_filename(parte, QFileInfo(anexo).fileName().toUtf8().constData());
        curl_mime_encoder(parte, "base64");
    }
    curl_easy_setopt(c.handle, CURLOPT_MIMEPOST, c.mime);

    if (espera) {
        curl_easy_setopt(c.handle, CURLOPT_XFERINFOFUNCTION, progresso);
        // Passes the address of the caller's object without copying it; that holds because the
        // transfer ends before envia returns.
        curl_easy_setopt(c.handle, CURLOPT_XFERINFODATA, const_cast<std::function<void()> *>(&espera));
        // Progress reports are off by default, and the callback would not be called without this.
        curl_easy_setopt(c.handle, CURLOPT_NOPROGRESS, 0L);
    }

    const CURLcode code = curl_easy_perform(c.handle);
    if (code != CURLE_OK) {
        // The error buffer usually has more detail; the general text for the code serves when it
        // is empty.
        QString motivo = QString::fromUtf8(erroCurl).trimmed();
        if (motivo.isEmpty())
            motivo = QString::fromUtf8(curl_easy_strerror(code));
        // Stays 0 when the server never answered, and is then left out of the message. A refusal
        // with reply 550 adds that number.
        long resposta = 0;
        curl_easy_getinfo(c.handle, CURLINFO_RESPONSE_CODE, &resposta);
        if (resposta > 0)
            motivo += QStringLiteral(" (resposta do servidor: %1)").arg(resposta);
        r.erro = QStringLiteral("Não foi possível enviar o e-mail:\n%1").arg(motivo);
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace EnvioEmail
