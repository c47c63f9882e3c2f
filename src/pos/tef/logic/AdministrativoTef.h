#pragma once
// The administrative functions of a card-payment manager: the manager is
// asked whether it runs (ATV), then the ADM request; its answer with receipt
// lines is printed once as a management report on the fiscal printer and
// confirmed (CNF) only when it was printed; an answer with a message only
// shows the message and is removed unconfirmed; an answer whose status
// (field 009) is not 0 is shown as not carried out, removed unconfirmed and
// unprinted. A file that is no answer, or the answer of another request
// (not ADM, or another id than the request's), is refused with a message:
// nothing printed nor confirmed, the file left where it is.
#include "pos/tef/logic/TefArquivos.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace Ecf {
class BematechApi;
}

namespace Pdv {

struct ImpressorasVenda;

// The result check of a Bematech report call: the code's message, or for
// code 1 the printer's status bytes (NAK, then every ST1 and ST2 bit that is
// set, ST1 from bit 7 to 0, then ST2), shown in one box "Atenção". True
// only for code 1 with both status bytes 0.
bool AnalisaRetornoBematech(int codigo, Ecf::BematechApi *api);
// The same with the status bytes given.
bool AnalisaRetornoBematech(int codigo, int ack, int st1, int st2);

struct ResultadoAdm {
    // SemResposta: no answer came (or the cashier stopped waiting for it).
    enum class Tipo { Inativo, SemResposta, Relatorio, Mensagem, Erro } tipo = Tipo::Erro;
    QString mensagem;
    QStringList relatorio; // the lines printed
    bool confirmada = false;
};

// The whole administrative request to manager `rede`, the printer of `imp`
// printing the report; `painel` gets the status texts. `desiste`, asked
// between the steps and at every poll of the answer, ends the request early
// when true (SemResposta): nothing is printed and nothing confirmed.
ResultadoAdm administrativoTef(Tef::Rede rede, const ImpressorasVenda &imp,
                               const std::function<void(const QString &)> &painel,
                               const std::function<bool()> &desiste = {});
// An administrative answer already in manager `rede`'s response folder (one
// that came after the cashier stopped waiting), handled as the request's
// own: printed and confirmed, or its message shown, when it answers the
// last administrative request this run sent to `rede`. SemResposta when
// there is none or the answer is not an administrative one (left in place).
ResultadoAdm respostaAdmPresente(Tef::Rede rede, const ImpressorasVenda &imp,
                                 const std::function<void(const QString &)> &painel);

} // namespace Pdv
