#pragma once
// What the till's screens hand to one another for the whole run: the fiscal
// block, the till number given to the sale screen, and the fiscal steps that
// the main window runs but the fiscal screens provide (until they are
// installed, the grand-total and serial gate leaves the block as it is and
// the refresh of the electronic files does nothing).
#include <QString>
#include <functional>

namespace Pdv {

struct EstadoPdv {
    // "SIM" while fiscal actions are blocked.
    QString BloqueioFiscal;
    // The block was set because the printer did not answer the gate: the
    // next gate that finds it answering lifts it.
    bool BloqueioSemResposta = false;
    // PARAMETROS.INDICE as a number, set just before the sale screen opens.
    int NumeroCaixa = 0;
    // Tag of the last toolbar button that opened the stock screen.
    int TagBotaoEstoque = 0;

    bool bloqueado() const { return BloqueioFiscal == QLatin1String("SIM"); }
};

EstadoPdv &estadoPdv();

// Who runs the grand-total and serial gate: the three differ only in how
// they read the printer's answer to the power-on query.
enum class OrigemPortao { Principal, Venda, MenuFiscal };

struct PassosFiscais {
    // The grand-total and serial gate (pos/fiscalmenu/logic/PortaoFiscal.h): sets
    // BloqueioFiscal (and says why) when the printer is not the registered
    // one.
    std::function<void(OrigemPortao)> verificaGtSerie;
    // Rebuilds the electronic files' mirror tables from the live ones.
    std::function<void()> atualizaArquivosEletronicos;
    // Records the printer's identification ("Configura Impressora Fiscal").
    std::function<void()> configuraImpressora;
    // The X reading and the fiscal-memory reading on the till's printer.
    std::function<void()> leituraX;
    std::function<void()> memoriaFiscal;
    // Reads the Bematech serial number and registers it for the till.
    std::function<void()> gravaSerieBematech;
};

PassosFiscais &passosFiscais();

// Runs the gate, when there is one; true when fiscal actions may go on.
bool liberadoPeloFiscal(OrigemPortao origem = OrigemPortao::Principal);
void AtualizaArquivosEletronicos();

} // namespace Pdv
