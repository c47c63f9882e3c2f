#pragma once
// What the Bematech printer library answers, read the way every fiscal step
// of the till reads it: the return code of the last call, the status bytes,
// and the texts the callers look at before they go on. One instance for the
// whole run; the routines talk to the cashier through core/Dialogs.
#include "fiscal/logic/AnaliseBematech.h"

#include <QObject>
#include <QString>
#include <array>
#include <functional>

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
    // The extended byte of the last extended read (no label of its own: 66
    // and above means a Z reduction is pending).
    int st3 = 0;

    bool operator==(const RegistroStatus &) const = default;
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

    // Before a new question to the printer: the status, error and paper
    // texts of the last answer are cleared.
    void limpaTextos()
    {
        StatusECF.clear();
        MensagemErroECF.clear();
        FimPapelECF.clear();
    }
    // The same, and the open coupon and its number too.
    void limpaTextosECupom()
    {
        limpaTextos();
        CupomAbertoECF.clear();
        NumeroCupomECF.clear();
    }
};

// The program-wide state.
EstadoEcf &estadoEcf();

// The printer the routines ask; nullptr when the till's printer is not a
// Bematech. Returns the previous one.
Ecf::BematechApi *usaBematech(Ecf::BematechApi *api);
Ecf::BematechApi *bematech();

// Checks the return code of a library call and, on success, the printer's
// status. True means the caller may go on.
// The texts it writes for the sale screen's message panel go to the panel
// installed by usaPainelMensagem (nowhere without a sale screen).
bool VerificaRetornoBematech(int retorno);
// Shows the message of the code held in RetornoBematech.
void MostraErroImpressoraFiscal();
// Reads and shows the status bytes (extended once RetornoEstendidoMFD is
// set), waits while the paper is out, reports an open coupon.
void VerificaStatusBematech();
// Switches to the extended return, reads ACK/ST1/ST2/ST3 and shows them;
// waits while the printer reports an error.
void VerificaStatusBematechMFD();

// Where VerificaRetornoBematech writes its panel texts ("Fim de Papel",
// "Cupom Fiscal Aberto" ...): the sale screen installs its message panel.
// Returns the previous one.
std::function<void(const QString &)> usaPainelMensagem(std::function<void(const QString &)> painel);

// Tells the status panel that RegistroStatus changed (the routines' repaint
// of the main window).
class AvisoRegistro : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void mudou();
};
AvisoRegistro &avisoRegistro();

// How the status routines end the program after a NAK: by default the
// application is asked to quit (it ends when control returns to its event
// loop; without a running loop the process exits). The program or a test
// may install another way. Returns the previous one.
std::function<void()> usaFimPrograma(std::function<void()> fim);

// Digits only, for number fields of printer commands: "12,5", 15, 2 gives
// "000000000001250" (decimals cut, not rounded; a longer integer part is
// kept whole).
inline QString FormataNumeroZeros(const QString &texto, int largura, int decimais)
{
    return Ecf::AnaliseBematech::FormataNumeroZeros(texto, largura, decimais);
}
// The text padded with blanks on the right up to `largura`; an empty text
// stays empty and a longer one is unchanged.
inline QString CompletaEspacos(const QString &texto, int largura)
{
    return Ecf::AnaliseBematech::CompletaEspacos(texto, largura);
}

} // namespace Pdv
