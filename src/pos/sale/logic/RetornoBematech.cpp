#include "pos/sale/logic/RetornoBematech.h"

#include "core/Dialogs.h"
#include "core/EncerramentoPorSinal.h"
#include "fiscal/logic/AnaliseBematech.h"
#include "fiscal/logic/BematechApi.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdlib>

namespace Pdv {

namespace {

Ecf::BematechApi *g_api = nullptr;
std::function<void(const QString &)> g_painel;
std::function<void()> g_fim;

constexpr int ACK = 6;
constexpr int NAK = 21;

// Bit numbers of the labels the retry loops read back.
constexpr int BitFimPapel = 7;     // ST1 128
constexpr int BitErro = 4;         // ST1 16
constexpr int BitCupomAberto = 1;  // ST1 2

void fimPadrao()
{
    // Inside the event loop (or a modal box's) the program ends when control
    // gets back to it; before the loop runs there is nothing to return to.
    if (QCoreApplication::instance() && QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(1);
    else
        std::exit(1);
}

void avisa()
{
    emit avisoRegistro().mudou();
}

// The texts of the status routines per set bit, from bit 7 down; null: the
// label only. `mostra`: the text is also shown in a box.
struct TextoBit {
    const char *texto;
    bool mostra;
};

struct TextosStatus {
    std::array<TextoBit, 8> st1;
    std::array<TextoBit, 8> st2;
};

const TextosStatus &textosMfd()
{
    static const TextosStatus t{
        {{{"Retorno PAF - Fim de Papel", true},
          {nullptr, false},
          {"Erro no Relogio", true},
          {"Impressora em ERRO", true},
          {"CMD nao iniciado com ESC", true},
          {"Comando Inexistente", true},
          {"Retorno Impressora_PAF Cupom Aberto", true},
          {"Nr. Parametro Invalido", true}}},
        {{{"Tipo de Parametro Invalido", true},
          {"Memoria Fiscal Lotada", true},
          {"CMOS nao Volátil", true},
          {"Aliquota nao programada", true},
          {"Aliquotas lotadas", true},
          {"Cancelamento nao permitido", true},
          {"CNPJ/IE nao programado", true},
          {"Comando não Executado", false}}},
    };
    return t;
}

// The standard routine differs in two texts.
const TextosStatus &textosPadrao()
{
    static const TextosStatus t = [] {
        TextosStatus r = textosMfd();
        r.st1[0].texto = "Retorno Impressora Fim de Papel";
        r.st1[6].texto = "Cupom Aberto";
        return r;
    }();
    return t;
}

// Tests the bits of `byte` from the highest down, subtracting each as it is
// found (the byte read as a sum of bits), marking its label and giving its
// text.
void leBits(int byte, std::array<bool, 8> &labels, const std::array<TextoBit, 8> &textos)
{
    for (int bit = 7; bit >= 0; --bit) {
        const int valor = 1 << bit;
        if (byte < valor)
            continue;
        byte -= valor;
        labels[bit] = true;
        const TextoBit &t = textos[7 - bit];
        if (!t.texto)
            continue;
        estadoEcf().StatusECF = QString::fromUtf8(t.texto);
        if (t.mostra)
            Dialogs::show(estadoEcf().StatusECF);
    }
}

// Shows ACK/ST1/ST2/ST3 in the register and the boxes of the set bits.
// False after a NAK, once the program has been asked to end.
bool mostraStatus(int ack, int st1, int st2, int st3, const TextosStatus &textos)
{
    EstadoEcf &e = estadoEcf();
    RegistroStatus &reg = e.registro;
    reg = RegistroStatus();
    reg.st3 = st3;
    avisa();

    if (ack == NAK) {
        e.StatusECF = QStringLiteral("A Impressora retornou NAK. O programa será abortado!");
        Dialogs::show(e.StatusECF);
        reg.nak = true;
        avisa();
        Dialogs::error(e.StatusECF, QStringLiteral("Erro"));
        if (g_fim)
            g_fim();
        else
            fimPadrao();
        return false;
    }
    if (ack == ACK) {
        reg.ack = true;
        leBits(st1, reg.st1, textos.st1);
        leBits(st2, reg.st2, textos.st2);
        if (st3 >= 66) {
            e.StatusECF = QStringLiteral("Reducao Z Pendente");
            Dialogs::show(e.StatusECF);
        }
        avisa();
    }
    return true;
}

// One read of the extended status, shown.
bool leStatusMfd(Ecf::BematechApi &api)
{
    EstadoEcf &e = estadoEcf();
    e.RetornoEstendidoMFD = true;
    api.Bematech_FI_HabilitaDesabilitaRetornoEstendidoMFD("1");
    int ack = 0, st1 = 0, st2 = 0, st3 = 0;
    e.RetornoBematech = api.Bematech_FI_RetornoImpressoraMFD(ack, st1, st2, st3);
    return mostraStatus(ack, st1, st2, st3, textosMfd());
}

// One read of the status, extended once the extended return was switched on.
bool leStatus(Ecf::BematechApi &api)
{
    EstadoEcf &e = estadoEcf();
    int ack = 0, st1 = 0, st2 = 0, st3 = 0;
    if (e.RetornoEstendidoMFD)
        e.RetornoBematech = api.Bematech_FI_RetornoImpressoraMFD(ack, st1, st2, st3);
    else
        e.RetornoBematech = api.Bematech_FI_RetornoImpressora(ack, st1, st2);
    return mostraStatus(ack, st1, st2, st3, textosPadrao());
}

} // namespace

EstadoEcf &estadoEcf()
{
    static EstadoEcf estado;
    return estado;
}

Ecf::BematechApi *usaBematech(Ecf::BematechApi *api)
{
    Ecf::BematechApi *antes = g_api;
    g_api = api;
    return antes;
}

Ecf::BematechApi *bematech()
{
    return g_api;
}

std::function<void(const QString &)> usaPainelMensagem(std::function<void(const QString &)> painel)
{
    auto antes = std::move(g_painel);
    g_painel = std::move(painel);
    return antes;
}

AvisoRegistro &avisoRegistro()
{
    static AvisoRegistro aviso;
    return aviso;
}

std::function<void()> usaFimPrograma(std::function<void()> fim)
{
    auto antes = std::move(g_fim);
    g_fim = std::move(fim);
    return antes;
}

bool VerificaRetornoBematech(int retorno)
{
    EstadoEcf &e = estadoEcf();
    if (!g_api) {
        // No Bematech printer to ask: nothing may go on as if it answered.
        e.StatusECF = QStringLiteral("ERRO");
        return false;
    }
    // The reading itself is the fiscal layer's; the program-wide state goes
    // in and comes back out.
    Ecf::AnaliseBematech analise(*g_api, [](const QString &texto) {
        if (g_painel)
            g_painel(texto);
    });
    analise.RetornoBematech = e.RetornoBematech;
    analise.BematechACK = e.BematechACK;
    analise.BematechST1 = e.BematechST1;
    analise.BematechST2 = e.BematechST2;
    analise.StatusECF = e.StatusECF;
    analise.MensagemErroECF = e.MensagemErroECF;
    analise.FimPapelECF = e.FimPapelECF;
    analise.CupomAbertoECF = e.CupomAbertoECF;
    analise.NumeroCupomECF = e.NumeroCupomECF;
    const bool r = analise.VerificaRetornoBematech(retorno);
    e.BematechACK = analise.BematechACK;
    e.BematechST1 = analise.BematechST1;
    e.BematechST2 = analise.BematechST2;
    e.StatusECF = analise.StatusECF;
    e.FimPapelECF = analise.FimPapelECF;
    e.CupomAbertoECF = analise.CupomAbertoECF;
    e.NumeroCupomECF = analise.NumeroCupomECF;
    return r;
}

void MostraErroImpressoraFiscal()
{
    EstadoEcf &e = estadoEcf();
    const QString generica = Ecf::AnaliseBematech::mostraErro(e.RetornoBematech);
    if (!generica.isEmpty())
        e.MensagemErroECF = generica;
}

void VerificaStatusBematechMFD()
{
    Ecf::BematechApi *api = g_api;
    if (!api)
        return;
    for (;;) {
        if (!leStatusMfd(*api))
            return;
        // The cashier cannot leave until the printer stops reporting the
        // error (or the program is being ended by a signal: its boxes no
        // longer wait).
        if (!estadoEcf().registro.st1[BitErro] || EncerramentoPorSinal::pedido())
            break;
        Dialogs::show(QStringLiteral("Erro na Impressora Bematech ! "));
        estadoEcf().RetornoBematech = Ecf::AnaliseBematech::leNumeroCupom(*api, estadoEcf().NumeroCupomECF);
    }
    avisa();
}

void VerificaStatusBematech()
{
    Ecf::BematechApi *api = g_api;
    if (!api)
        return;
    EstadoEcf &e = estadoEcf();
    for (;;) {
        if (!leStatus(*api))
            return;
        if (!e.registro.st1[BitFimPapel] || EncerramentoPorSinal::pedido())
            break;
        e.StatusECF = QStringLiteral("Retorno Impressora Fim de Papel");
        Dialogs::show(QStringLiteral("Retorno Impressora: Verifique o Papel da Impressora"));
        e.RetornoBematech = Ecf::AnaliseBematech::leNumeroCupom(*api, estadoEcf().NumeroCupomECF);
    }
    if (e.registro.st1[BitCupomAberto]) {
        e.StatusECF = QStringLiteral("Cupom Aberto !!!");
        Dialogs::show(QStringLiteral("Retorno Impressora: Existe Cupom Aberto"));
    } else {
        avisa();
    }
}

} // namespace Pdv
