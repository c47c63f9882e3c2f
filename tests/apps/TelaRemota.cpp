/*
 * Works as a small RFB (VNC) client on the local machine, with which tests press keys in a running
 * program and fetch its screen as a QImage. conecta() must succeed first: it sets the screen size
 * and the pixel format that tela() relies on. All input passes through le(), whose empty result is
 * handed up as a failure. Messages share one byte stream, so each must be read to its exact
 * length, even when its content is not used.
 */
#include "apps/TelaRemota.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtEndian>
#include <cstring>

namespace {
constexpr int Espera = 10000; // ms for one answer of the program
} // namespace

// Returns exactly n bytes or none; a partial answer is dropped. The time limit covers the whole
// request, not each 100 ms wait. Zero bytes also give an empty array, so callers test for a zero
// length first where it is valid.
QByteArray TelaRemota::le(int n)
{
    QByteArray dados;
    QElapsedTimer relogio;
    relogio.start();
    while (dados.size() < n) {
        if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(100)) {
            if (m_socket.state() != QAbstractSocket::ConnectedState || relogio.elapsed() > Espera) {
                m_erro = QStringLiteral("the program's screen did not answer");
                return {};
            }
            continue;
        }
        dados += m_socket.read(n - dados.size());
    }
    return dados;
}

bool TelaRemota::tentaConectar(quint16 porta)
{
    // Drops whatever an earlier attempt left in the socket, so its bytes are not taken for the new
    // greeting.
    m_socket.abort();
    m_socket.connectToHost(QStringLiteral("127.0.0.1"), porta);
    if (!m_socket.waitForConnected(1000))
        return false;
    const QByteArray versao = le(12);
    if (!versao.startsWith("RFB "))
        return false;
    m_socket.write(versao);
    if (versao == "RFB 003.003\n") {
        if (le(4).size() != 4) // the security type the server chose
            return false;
    } else {
        const QByteArray n = le(1);
        // A count of zero makes le() return nothing, so a server that offers no security type ends
        // the attempt here.
        if (n.size() != 1 || le(quint8(n[0])).isEmpty())
            return false;
        m_socket.write(QByteArray(1, '\x01')); // no password
        const QByteArray resultado = le(4);
        if (resultado.size() != 4 || qFromBigEndian<quint32>(resultado.constData()) != 0)
            return false;
    }
    m_socket.write(QByteArray(1, '\x01')); // shared
    const QByteArray inicio = le(24);
    if (inicio.size() != 24)
        return false;
    m_largura = qFromBigEndian<quint16>(inicio.constData());
    m_altura = qFromBigEndian<quint16>(inicio.constData() + 2);
    // Byte 0 is bits per pixel, byte 2 the byte order, bytes 10 to 12 the shifts of red, green and
    // blue.
    const QByteArray formato = inicio.mid(4, 16);
    const quint32 nome = qFromBigEndian<quint32>(inicio.constData() + 20);
    // The name is not used but must be read, or its bytes would be taken for the next message.
    if (nome && le(int(nome)).isEmpty())
        return false;
    // The pixels as 32-bit words 0x00RRGGBB, least significant byte first.
    if (quint8(formato[0]) != 32 || formato[2] != 0 || quint8(formato[10]) != 16 || quint8(formato[11]) != 8
        || quint8(formato[12]) != 0) {
        m_erro = QStringLiteral("unexpected pixel format of the program's screen");
        return false;
    }
    QByteArray mensagem(4, '\0'); // SetPixelFormat: the server's own
    mensagem += formato;
    m_socket.write(mensagem);
    QByteArray codificacoes(8, '\0'); // SetEncodings: raw only
    codificacoes[0] = 2;
    codificacoes[3] = 1;
    m_socket.write(codificacoes);
    // waitForBytesWritten() also returns false when nothing is left to send, so an empty buffer
    // counts as success.
    return m_socket.waitForBytesWritten(Espera) || m_socket.bytesToWrite() == 0;
}

bool TelaRemota::conecta(quint16 porta, int msLimite)
{
    QElapsedTimer relogio;
    relogio.start();
    while (relogio.elapsed() < msLimite) {
        if (tentaConectar(porta))
            return true;
        QThread::msleep(100);
    }
    // An error already noted by an attempt is kept, as it says more than this one.
    if (m_erro.isEmpty())
        m_erro = QStringLiteral("could not reach the program's screen on port %1").arg(porta);
    return false;
}

bool TelaRemota::aperto(quint32 tecla, bool baixa)
{
    QByteArray m(8, '\0'); // KeyEvent
    m[0] = 4;
    m[1] = baixa ? 1 : 0;
    qToBigEndian<quint32>(tecla, m.data() + 4);
    m_socket.write(m);
    return m_socket.waitForBytesWritten(Espera) || m_socket.bytesToWrite() == 0;
}

void TelaRemota::tecla(std::initializer_list<quint32> teclas)
{
    for (quint32 t : teclas)
        aperto(t, true);
    // Released in reverse, so for {Ctrl, S} Ctrl stays down until S is up.
    for (auto it = std::rbegin(teclas); it != std::rend(teclas); ++it)
        aperto(*it, false);
}

void TelaRemota::digita(const QString &texto)
{
    // For printable Latin-1 characters the key code equals the Unicode value: "a" is sent as 0x61.
    for (QChar c : texto)
        tecla({quint32(c.unicode())});
}

QImage TelaRemota::tela()
{
    // Byte 1 stays 0, which asks for the full picture and not only for changes.
    QByteArray pedido(10, '\0'); // FramebufferUpdateRequest, the whole screen
    pedido[0] = 3;
    qToBigEndian<quint16>(quint16(m_largura), pedido.data() + 6);
    qToBigEndian<quint16>(quint16(m_altura), pedido.data() + 8);
    m_socket.write(pedido);
    QImage imagem(m_largura, m_altura, QImage::Format_RGB32);
    imagem.fill(Qt::black);
    // Other messages may come before the picture; they are read and skipped until an update
    // arrives.
    for (;;) {
        const QByteArray tipo = le(1);
        if (tipo.isEmpty())
            return {};
        if (tipo[0] == 0) { // FramebufferUpdate
            const QByteArray cabeca = le(3);
            if (cabeca.size() != 3)
                return {};
            const int retangulos = qFromBigEndian<quint16>(cabeca.constData() + 1);
            for (int r = 0; r < retangulos; ++r) {
                const QByteArray ret = le(12);
                if (ret.size() != 12 || qFromBigEndian<qint32>(ret.constData() + 8) != 0)
                    return {};
                const int x = qFromBigEndian<quint16>(ret.constData());
                const int y = qFromBigEndian<quint16>(ret.constData() + 2);
                const int w = qFromBigEndian<quint16>(ret.constData() + 4);
                const int h = qFromBigEndian<quint16>(ret.constData() + 6);
                // Raw pixels take four bytes each: 100 x 20 needs 8000.
                const QByteArray px = le(w * h * 4);
                if (px.size() != w * h * 4)
                    return {};
                for (int linha = 0; linha < h && y + linha < m_altura; ++linha)
                    std::memcpy(imagem.scanLine(y + linha) + x * 4, px.constData() + linha * w * 4,
                                size_t(qMin(w, m_largura - x)) * 4);
            }
            return imagem;
        }
        if (tipo[0] == 1) { // SetColourMapEntries
            const QByteArray c = le(5);
            if (c.size() != 5)
                return {};
            // Six bytes per colour: 3 entries take 18.
            const int n = qFromBigEndian<quint16>(c.constData() + 3) * 6;
            if (n && le(n).isEmpty())
                return {};
        } else if (tipo[0] == 3) { // ServerCutText
            const QByteArray c = le(7);
            if (c.size() != 7)
                return {};
            const quint32 n = qFromBigEndian<quint32>(c.constData() + 3);
            if (n && le(int(n)).isEmpty())
                return {};
        } else if (tipo[0] != 2) { // not a bell either
            // The length of an unknown message is not known, so the next one could not be found.
            m_erro = QStringLiteral("unexpected message from the program's screen");
            return {};
        }
    }
}
