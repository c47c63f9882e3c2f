#pragma once
// The till's reading of what the Bematech library answers: the result code
// of a call, the status bytes after it, the message of each error code, and
// two text helpers for printer commands. The findings are kept in the
// fields the callers read before going on with a fiscal action.
//
// The till's program-wide printer state, the status register of its main
// window (the bit labels) and the status routines that end the program on
// NAK are in pos/sale/logic/RetornoBematech.h, over this reading.
#include "fiscal/logic/BematechApi.h"

#include <QString>
#include <functional>

namespace Ecf {

class AnaliseBematech {
public:
    // `painel` shows a text in the sale screen's message panel; without a
    // sale screen it may be empty and the texts go nowhere.
    explicit AnaliseBematech(BematechApi &api, std::function<void(const QString &)> painel = {})
        : m_api(api), m_painel(std::move(painel))
    {
    }

    int RetornoBematech = 0;
    int BematechACK = 0, BematechST1 = 0, BematechST2 = 0;
    QString StatusECF;
    QString MensagemErroECF;
    QString FimPapelECF;
    QString CupomAbertoECF;
    QString NumeroCupomECF;

    // True when the caller may go on (see the retry questions and the
    // out-of-paper notices it may show). A communication failure asks
    // whether to try again; "No" is a failure (StatusECF "ERRO", false).
    bool VerificaRetornoBematech(int codigo);
    // The message of the code in RetornoBematech; for 0 and below also the
    // generic text, kept in MensagemErroECF.
    void MostraErroImpressoraFiscal();
    // The same for any code, without a printer: shows the boxes and returns
    // the generic text for 0 and below (empty otherwise).
    static QString mostraErro(int codigo);

    // Digits only: "12,5", 15, 2 gives "000000000001250"; the decimals are
    // cut, not rounded; a longer integer part is kept whole.
    static QString FormataNumeroZeros(const QString &texto, int largura, int decimais);
    // The text padded with blanks to `largura` (an empty text stays empty, a
    // longer one is unchanged).
    static QString CompletaEspacos(const QString &texto, int largura);

    // Bematech_FI_NumeroCupom into `numero` (6 characters); its result.
    static int leNumeroCupom(BematechApi &api, QString &numero);

private:
    BematechApi &m_api;
    std::function<void(const QString &)> m_painel;
};

} // namespace Ecf
