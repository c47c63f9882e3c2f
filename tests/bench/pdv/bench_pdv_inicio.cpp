// Benchmark of the till's start-up (not a test): from the main window's
// creation to the login window ready for the user name (the window shown,
// the emulated Bematech printer taken and prepared with its real pauses,
// "Confp.ini" read, the shop database connected, users and companies
// loaded); then the real program: from its start to the login holding the
// shop database open (offscreen), and the whole program, from its start to
// its login window on the screen of an X server (Xvfb, 1024x768, when
// installed): the moment the server maps the login window. Run it on the
// cores to measure with taskset (e.g. taskset -c 0,1): the children and the
// X server inherit them.
//
//   bench_pdv_inicio [rounds]   (default 10)
//
// VENDRAL_BENCH_VENDRAL1 names another VENDRAL1 to start (another build, to
// compare).
#include "Bancada.h"
#include "core/Clock.h"
#include "core/Config.h"
#include "core/DataModule.h"
#include "fiscal/logic/EmuladorEcf.h"
#include "GeradorDados.h"
#include "pos/sale/logic/ImpressoraCaixa.h"
#include "pos/sale/screens/TFrmLoginPdv.h"
#include "support/Programa.h"
#include "vendral1/TFrmPrincipal.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <poll.h>
#include <xcb/xcb.h>

namespace {

bool temAberto(qint64 pid, const QString &arquivo)
{
    const QString alvo = QFileInfo(arquivo).canonicalFilePath();
    QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &fd : fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System))
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() == alvo)
            return true;
    return false;
}

// An X server of the benchmark's own on a free display, and a connection
// that sees every top-level window the server maps.
class ServidorX {
public:
    ~ServidorX()
    {
        if (m_c)
            xcb_disconnect(m_c);
        if (m_xvfb.state() != QProcess::NotRunning) {
            m_xvfb.terminate();
            if (!m_xvfb.waitForFinished(5000))
                m_xvfb.kill();
        }
    }

    bool inicia()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return false;
        for (int n = 90; n < 140 && !m_c; ++n) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            m_display = QStringLiteral(":%1").arg(n);
            m_xvfb.start(xvfb, {m_display, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1024x768x24"),
                                QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (!m_xvfb.waitForStarted(5000))
                return false;
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 5000 && m_xvfb.state() == QProcess::Running) {
                xcb_connection_t *c = xcb_connect(m_display.toLatin1().constData(), nullptr);
                if (!xcb_connection_has_error(c)) {
                    m_c = c;
                    break;
                }
                xcb_disconnect(c);
                QThread::msleep(20);
            }
            if (!m_c) {
                m_xvfb.kill();
                m_xvfb.waitForFinished(5000);
            }
        }
        if (!m_c)
            return false;
        const uint32_t mascara = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root, XCB_CW_EVENT_MASK,
                                     &mascara);
        xcb_flush(m_c);
        return true;
    }

    const QString &display() const { return m_display; }

    // Events of earlier rounds are dropped.
    void esvazia()
    {
        while (xcb_generic_event_t *e = xcb_poll_for_event(m_c))
            std::free(e);
    }

    // Waits up to `msLimite` for a top-level window with WM_TRANSIENT_FOR
    // (a dialog, as the login is; the main window has none) to be mapped.
    bool esperaDialogo(int msLimite)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < msLimite) {
            xcb_generic_event_t *e = xcb_poll_for_event(m_c);
            if (!e) {
                if (xcb_connection_has_error(m_c))
                    return false;
                pollfd p{xcb_get_file_descriptor(m_c), POLLIN, 0};
                ::poll(&p, 1, 5);
                continue;
            }
            const bool mapa = (e->response_type & 0x7f) == XCB_MAP_NOTIFY;
            xcb_window_t janela = 0;
            if (mapa) {
                const auto *m = reinterpret_cast<const xcb_map_notify_event_t *>(e);
                if (!m->override_redirect)
                    janela = m->window;
            }
            std::free(e);
            if (janela && transiente(janela))
                return true;
        }
        return false;
    }

private:
    bool transiente(xcb_window_t janela)
    {
        xcb_get_property_reply_t *r = xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 0, janela, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1), nullptr);
        const bool sim = r && xcb_get_property_value_length(r) > 0;
        std::free(r);
        return sim;
    }

    QProcess m_xvfb;
    QString m_display;
    xcb_connection_t *m_c = nullptr;
};

void imprime(const char *oque, const std::vector<double> &v)
{
    std::printf("%-44s mediana %8.1f ms   máximo %8.1f ms   (%zu vezes)\n", oque, Bancada::mediana(v),
                Bancada::maximo(v), v.size());
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rodadas = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10;
    Bancada::cabecalho(QStringLiteral("bench_pdv_inicio"), QStringLiteral("banco novo do esquema"),
                       QStringLiteral("impressora Bematech emulada, %1 rodadas").arg(rodadas));
    QTemporaryDir pasta;
    auto dialogos = Bancada::abreLoja(pasta.path());
    if (!dialogos)
        return 0;
    // The printer's pauses are part of the start-up.
    Clock::setPauseFactor(1);
    QString erro;
    if (!DM->gravaParametros({{QStringLiteral("TIPOIMPRES"), 2}}, &erro)) {
        std::printf("parameters: %s\n", qPrintable(erro));
        return 1;
    }
    // The till's printer, as ecfctl makes it.
    if (!Ecf::EmuladorEcf(Pdv::pastaImpressoraFiscal()).cria(Ecf::Fabricante::Bematech, QString(), &erro)) {
        std::printf("printer: %s\n", qPrintable(erro));
        return 1;
    }

    std::vector<double> tempos;
    for (int i = 0; i < rodadas; ++i) {
        DM->desconectaPrincipal();
        QElapsedTimer t;
        t.start();
        auto principal = std::make_unique<Pdv::TFrmPrincipal>();
        principal->show();
        QApplication::processEvents();
        auto login = std::make_unique<TFrmLoginPdv>(principal.get(), principal.get());
        login->show();
        QApplication::processEvents();
        tempos.push_back(Bancada::ms(t));
        if (!DM->principalConectado()) {
            std::printf("the login did not connect\n");
            return 1;
        }
        login.reset();
        principal.reset();
        Pdv::impressoraCaixa().fecha();
    }
    imprime("janela principal até o login (no processo)", tempos);

    // The real program: its own embedded engine needs the files free.
    const QString binario = qEnvironmentVariable("VENDRAL_BENCH_VENDRAL1", QStringLiteral(VENDRAL1_BINARY));
    std::printf("programa: %s\n", qPrintable(binario));
    const QString banco = Config::resolveDatabasePath(Config::databaseName());
    DM->desconectaPrincipal();
    DM->IBDatabaseParametro().close();
    // One start of the program in `env`, timed until `pronto` says the login
    // is there; the program is then asked to end. Below zero: it failed.
    const auto umaPartida = [&](const QProcessEnvironment &env, const std::function<bool(qint64)> &pronto) {
        QProcess vendral;
        vendral.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        vendral.start(binario, {QStringLiteral("--pasta"), pasta.path()});
        if (!vendral.waitForStarted(10000)) {
            std::printf("VENDRAL1 did not start\n");
            return -1.0;
        }
        const bool chegou = pronto(vendral.processId());
        const double ms = Bancada::ms(t);
        ::kill(pid_t(vendral.processId()), SIGTERM);
        if (!vendral.waitForFinished(10000))
            vendral.kill();
        vendral.waitForFinished(5000);
        return chegou ? ms : -1.0;
    };
    std::vector<double> programa;
    for (int i = 0; i < std::min(rodadas, 5); ++i) {
        const double ms = umaPartida(ambienteDoPrograma(QStringLiteral("offscreen")), [&](qint64 pid) {
            QElapsedTimer espera;
            espera.start();
            while (!temAberto(pid, banco) && espera.elapsed() < 30000)
                QThread::usleep(500);
            return true;
        });
        if (ms < 0)
            return 1;
        programa.push_back(ms);
    }
    imprime("VENDRAL1 do início até o login conectado", programa);

    // The whole program on an X server: from its start to its login window
    // mapped on the screen.
    ServidorX x;
    if (!x.inicia()) {
        std::printf("%-44s (sem Xvfb)\n", "VENDRAL1 do início até o login na tela");
        return 0;
    }
    QProcessEnvironment env = ambienteDoPrograma(QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), x.display());
    // A desktop session has its message bus; without one the program would
    // start a bus daemon of its own (dbus-launch), which no shop's screen
    // costs.
    if (!env.contains(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")))
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    std::vector<double> tela;
    for (int i = 0; i < std::min(rodadas, 5); ++i) {
        x.esvazia();
        const double ms = umaPartida(env, [&](qint64) { return x.esperaDialogo(30000); });
        if (ms < 0) {
            std::printf("VENDRAL1 showed no login on the X server\n");
            return 1;
        }
        tela.push_back(ms);
    }
    imprime("VENDRAL1 do início até o login na tela (Xvfb)", tela);
    return 0;
}
