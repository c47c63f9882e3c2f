#pragma once
// The main window's printer-status panel " Retorno da Impressora ": ACK or
// NAK and one label per status bit of ST1 and ST2, enabled while the bit is
// set. It shows the status register of the printer checks and follows it
// as they change it; the panel itself changes nothing.
#include "pos/sale/logic/RetornoBematech.h"

#include <QGroupBox>
#include <array>

class QLabel;
class QRadioButton;

class PainelRetornoImpressora : public QGroupBox {
    Q_OBJECT
public:
    explicit PainelRetornoImpressora(QWidget *parent = nullptr);

    // Shows `registro` (the panel follows Pdv::estadoEcf().registro by
    // itself; this is for showing another one).
    void mostra(const Pdv::RegistroStatus &registro);

    // The labels by bit number (7 = 128 ... 0 = 1).
    QLabel *rotuloSt1(int bit) const { return m_st1[bit]; }
    QLabel *rotuloSt2(int bit) const { return m_st2[bit]; }
    QRadioButton *botaoAck() const { return m_ack; }
    QRadioButton *botaoNak() const { return m_nak; }

private:
    QRadioButton *m_ack = nullptr;
    QRadioButton *m_nak = nullptr;
    std::array<QLabel *, 8> m_st1{};
    std::array<QLabel *, 8> m_st2{};
};
