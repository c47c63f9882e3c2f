#pragma once
// A keyboard and a screen at a distance: the real program runs on Qt's VNC
// platform (QT_QPA_PLATFORM=vnc:size=1024x768:port=N) and this client types
// into it as a user at the keyboard would, and reads what it shows. Only what
// the tests need of the protocol (RFB 3.3/3.8 without a password, raw
// pixels).
#include <QImage>
#include <QString>
#include <QTcpSocket>
#include <initializer_list>

class TelaRemota {
public:
    // X11 key symbols the tests press.
    enum : quint32 { Enter = 0xff0d, Esc = 0xff1b, Ctrl = 0xffe3 };

    // Connects to the program's screen, trying again until `msLimite` passes
    // (the program may still be starting).
    bool conecta(quint16 porta, int msLimite);
    // Presses the keys in order and releases them in reverse (a chord such as
    // {Ctrl, 'g'}).
    void tecla(std::initializer_list<quint32> teclas);
    void digita(const QString &texto);
    // The whole screen as the program last drew it (null on failure).
    QImage tela();
    QString erro() const { return m_erro; }

private:
    bool aperto(quint32 tecla, bool baixa);
    QByteArray le(int n);
    bool tentaConectar(quint16 porta);

    QTcpSocket m_socket;
    int m_largura = 0, m_altura = 0;
    QString m_erro;
};
