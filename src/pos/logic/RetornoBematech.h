#pragma once
// What the Bematech printer library answers, read the way every fiscal step
// of the till reads it: the return code of the last call, the status bytes,
// and the texts the callers look at before they go on. One instance for the
// whole run; the routines talk to the cashier through core/Dialogs.
#include <QString>
#include <array>

namespace Ecf {
class BematechApi;
}

namespace Pdv {

// The status register the main window shows (" Retorno da Impressora "):
// ACK or NAK, and one flag per status bit that is set.
struct RegistroStatus {
    bool ack = false;
    bool nak = false;
    std::array<bool, 8> st1{}; // index = bit number (7 = out of paper ... 0)
    std::array<bool, 8> st2{};
};

struct EstadoEcf {
    int RetornoBematech = 1;
    int BematechACK = 0;
    int BematechST1 = 0;
    int BematechST2 = 0;
    bool RetornoEstendidoMFD = false;
    QString StatusECF;
    QString MensagemErroECF;
    QString FimPapelECF;
    QString CupomAbertoECF;
    QString NumeroCupomECF;
    RegistroStatus registro;
};

// The program-wide state.
EstadoEcf &estadoEcf();

// The printer the routines ask; nullptr when the till's printer is not a
// Bematech. Returns the previous one.
Ecf::BematechApi *usaBematech(Ecf::BematechApi *api);
Ecf::BematechApi *bematech();

// Checks the return code of a library call and, on success, the printer's
// status. True means the caller may go on.
bool VerificaRetornoBematech(int retorno);
// Shows the message of the code held in RetornoBematech.
void MostraErroImpressoraFiscal();
// Reads and shows the status bytes (extended once RetornoEstendidoMFD is
// set), waits while the paper is out, reports an open coupon.
void VerificaStatusBematech();
// Switches to the extended return, reads ACK/ST1/ST2/ST3 and shows them;
// waits while the printer reports an error.
void VerificaStatusBematechMFD();

} // namespace Pdv
