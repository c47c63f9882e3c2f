/*
 * Tests whether a Firebird server answers by attaching to the database on a separate thread while
 * the caller waits for a limited time. responde builds the parameters from the settings;
 * respondeCom adds the time-out, starts tenta and waits, in an event loop on the application's
 * thread or on a condition variable elsewhere. The two threads share only Estado.
 */
#include "core/SondaServidor.h"

#include "core/Config.h"
#include "core/FirebirdStatus.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <ibase.h>

namespace SondaServidor {
namespace {

// Owned jointly by the caller and the attempt's thread, so it outlives whichever ends first. The
// fields are used with the mutex held; `ok` and `erro` have meaning only once `terminou` is true.
struct Estado {
    std::mutex mutex;
    std::condition_variable pronto;
    bool terminou = false;
    bool abandonado = false; // the caller stopped waiting
    bool ok = false;
    QString erro;
};

void adiciona(QByteArray &dpb, char tag, const QByteArray &valor)
{
    // An entry is a tag, one length byte and the value. One byte counts up to 255, so a longer
    // value is cut to keep the entries after it readable.
    const int n = qMin<int>(valor.size(), 255);
    dpb.append(tag);
    dpb.append(char(n));
    dpb.append(valor.constData(), n);
}

void tenta(const std::shared_ptr<Estado> &estado, const QByteArray &nome, const QByteArray &dpb)
{
    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = 0;
    const bool ok = isc_attach_database(status, 0, nome.constData(), &handle, static_cast<short>(dpb.size()),
                                        dpb.constData())
                    == 0;
    const QString erro = ok ? QString() : FirebirdStatusText(status);
    if (ok) {
        ISC_STATUS_ARRAY s{};
        isc_detach_database(s, &handle);
    }
    std::lock_guard<std::mutex> lock(estado->mutex);
    estado->ok = ok;
    estado->erro = erro;
    estado->terminou = true;
    estado->pronto.notify_all();
}

} // namespace

QString servidorDe(const QString &nomeRemoto)
{
    const QString t = nomeRemoto.trimmed();
    // "host/3050:/dados/x.fdb" gives "host/3050"; a name without a colon, or starting with one,
    // comes back whole.
    const int colon = int(t.indexOf(QLatin1Char(':')));
    return colon > 0 ? t.left(colon) : t;
}

bool responde(const QString &nomeRemoto, int segundos, QString *erro)
{
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    adiciona(dpb, char(isc_dpb_user_name), Config::dbUser().toUtf8());
    adiciona(dpb, char(isc_dpb_password), Config::dbPassword().toUtf8());
    dpb.append(char(isc_dpb_utf8_filename));
    // Length zero: the entry has no value, and its presence alone says that the database name is
    // in UTF-8, as respondeCom encodes it.
    dpb.append(char(0));
    return respondeCom(nomeRemoto, dpb, segundos, erro);
}

bool respondeCom(const QString &nomeRemoto, QByteArray dpb, int segundos, QString *erro)
{
    segundos = qMax(1, segundos);
    dpb.append(char(isc_dpb_connect_timeout));
    dpb.append(char(4));
    // Least significant byte first, as the parameter block requires: 10 seconds become the bytes
    // 10, 0, 0, 0.
    for (int i = 0; i < 4; ++i)
        dpb.append(char((quint32(segundos) >> (8 * i)) & 0xff));

    auto estado = std::make_shared<Estado>();
    // Detached so that a time-out can return while the attach is still blocked. The thread gets
    // its own copies of the arguments and uses no local of this call.
    std::thread(tenta, estado, nomeRemoto.trimmed().toUtf8(), dpb).detach();

    // The client library's own limit covers the answer; a little more covers
    // a name look-up or a connect that does not honour it.
    const int limite = segundos * 1000 + 800;
    QElapsedTimer relogio;
    relogio.start();
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        QEventLoop espera;
        QTimer verifica;
        verifica.setInterval(20);
        // The attempt's thread does not touch this event loop; the timer looks at the shared flag
        // every 20 ms and also ends the wait at the limit.
        QObject::connect(&verifica, &QTimer::timeout, &espera, [&] {
            std::lock_guard<std::mutex> lock(estado->mutex);
            if (estado->terminou || relogio.elapsed() >= limite)
                espera.quit();
        });
        verifica.start();
        // Painting and timers go on; clicks and keys wait for the answer, so
        // nothing starts a second connection meanwhile.
        espera.exec(QEventLoop::ExcludeUserInputEvents);
    } else {
        std::unique_lock<std::mutex> lock(estado->mutex);
        // The condition is tested before waiting, so an answer that came earlier is not missed,
        // and again after each wake-up.
        estado->pronto.wait_for(lock, std::chrono::milliseconds(limite), [&] { return estado->terminou; });
    }

    std::lock_guard<std::mutex> lock(estado->mutex);
    const QString servidor = servidorDe(nomeRemoto);
    const QString semResposta =
        QStringLiteral("O servidor de banco de dados %1 não respondeu em %2 segundos.").arg(servidor).arg(segundos);
    // Tested again under the lock: an answer that arrives just after the wait ended still counts.
    if (!estado->terminou) {
        estado->abandonado = true;
        if (erro)
            *erro = semResposta;
        return false;
    }
    // From here on the server answered with a failure or the library gave up. With a limit of 5
    // seconds, a failure from 4900 ms on is reported as no answer.
    if (estado->ok)
        return true;
    // Ended by the library's own limit: its words for that ("connection
    // rejected by remote interface") say nothing more than ours.
    if (erro)
        *erro = relogio.elapsed() >= segundos * 1000 - 100
                    ? semResposta
                    : QStringLiteral("Não foi possível conectar ao servidor de banco de dados %1:\n%2")
                          .arg(servidor, estado->erro);
    return false;
}

} // namespace SondaServidor
