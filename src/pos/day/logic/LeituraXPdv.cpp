/*
 * Sends an X reading to the printer type set in TIPOIMPRES, with one helper for each vendor's
 * library. LeituraXPrincipal enters, leituraDoFabricante picks the helper, and exceptions that a
 * helper does not handle itself come back up to be shown. On Bematech the reading depends on
 * shared state: BloqueioFiscal in estadoPdv() is reset, VerificaUltimaReducaoZ may set it again,
 * and only then is the reading tried. A printer type without a case prints nothing and shows no
 * message.
 */
#include "pos/day/logic/LeituraXPdv.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "fiscal/logic/BematechApi.h"
#include "fiscal/logic/DarumaApi.h"
#include "fiscal/logic/Dllg2Api.h"
#include "fiscal/logic/ElginApi.h"
#include "fiscal/logic/Portas.h"
#include "fiscal/logic/SwedaSerialApi.h"
#include "pos/fiscalmenu/logic/PortaoFiscal.h"
#include "pos/sale/logic/EstadoPdv.h"
#include "pos/sale/logic/ImpressoraCaixa.h"
#include "pos/sale/logic/RetornoBematech.h"
#include "pos/sale/logic/TextosPdv.h"

#include <QByteArray>
#include <exception>

namespace Pdv {

namespace {

int tipoDaLeitura()
{
    return DM->parametro(QStringLiteral("TIPOIMPRES")).toInt();
}

bool confirmaLeitura(const QString &titulo = TituloLeituraX)
{
    return Dialogs::ask(PerguntaLeituraX, titulo);
}

QString textoExcecao(const std::exception &e)
{
    return QStringLiteral("Erro na Leitura X: %1").arg(QString::fromLocal8Bit(e.what()));
}

void leituraDataregis()
{
    // The driver is tested before the question, so without one the operator is not asked about a
    // reading that cannot run.
    Ecf::clDataregis *driver = impressoraCaixa().DriverDataregis();
    if (!driver || !confirmaLeitura())
        return;
    try {
        // A result other than 0 is a refusal without an exception; the driver is then asked for
        // the error's name and circumstance.
        if (driver->EmiteLeituraX(QString(), QString()) != 0) {
            QString nome, circunstancia;
            driver->ObtemErro(nome, circunstancia);
            Dialogs::warning(QStringLiteral("NomeErro: ") + nome + QLatin1Char('\n') + QStringLiteral("Circunstancia: ")
                             + circunstancia);
        }
    } catch (const std::exception &e) {
        Dialogs::error(textoExcecao(e));
    }
}

void leituraBematech(Ecf::Delay &espera)
{
    Ecf::BematechApi *api = bematech();
    if (!api || !confirmaLeitura())
        return;
    estadoEcf().limpaTextosECupom();
    espera.pausa(200);
    VerificaRetornoBematech(api->Bematech_FI_VerificaImpressoraLigada());
    estadoEcf().limpaTextosECupom();
    // The result is stored in the shared state before the two checks below, which take no argument
    // and so are not handed it directly.
    estadoEcf().RetornoBematech = api->Bematech_FI_LeituraX();
    MostraErroImpressoraFiscal();
    VerificaStatusBematech();
}

void leituraDaruma()
{
    Ecf::DarumaApi *api = impressoraCaixa().daruma();
    if (!api)
        return;
    Ecf::AcessoDaruma daruma(*api);
    try {
        // If this call throws, RetornoDaruma has received no result of the reading, so the method
        // returns without analysing it.
        daruma.RetornoDaruma = api->Daruma_FI_LeituraX();
    } catch (const std::exception &e) {
        Dialogs::error(textoExcecao(e));
        return;
    }
    daruma.DarumaAnalisaRetorno();
}

void leituraSweda()
{
    Ecf::AcessoSweda *sweda = impressoraCaixa().acessoSweda();
    if (!sweda)
        return;
    // The command is copied first because SwedaEnviaComando takes no argument. Nothing is caught
    // here: an exception goes up to LeituraXPrincipal.
    sweda->copiaComando(QStringLiteral("*15"));
    sweda->SwedaEnviaComando();
}

void leituraElgin()
{
    Ecf::AcessoElgin *elgin = impressoraCaixa().acessoElgin();
    if (!elgin)
        return;
    // The port is closed and reopened before the question is asked, and a failed analysis of
    // either step ends the reading. After that the port is closed here only when the reading
    // throws.
    if (!elgin->ElginAnalisaRetorno(elgin->ElginFechaPortaSerial()))
        return;
    if (!elgin->ElginAnalisaRetorno(elgin->ElginAbrePortaSerial()))
        return;
    if (!confirmaLeitura(QStringLiteral("Leitura X")))
        return;
    try {
        elgin->ElginAnalisaRetorno(elgin->ElginLeituraX());
    } catch (const std::exception &e) {
        Dialogs::error(textoExcecao(e));
        elgin->ElginAnalisaRetorno(elgin->ElginFechaPortaSerial());
    }
}

Ecf::Delay &esperaOuRelogio(Ecf::Delay *espera)
{
    // A local static outlives the call, so the returned reference stays valid; callers that pass
    // null share this one clock.
    static Ecf::DelayRelogio relogio;
    return espera ? *espera : relogio;
}

// Declared ahead because LeituraXPrincipal calls it before its definition. The two unnamed
// namespace blocks are one and the same within this source file.
void leituraDoFabricante(Ecf::Delay &pausa);

} // namespace

// This check sets BloqueioFiscal but never clears it, so a caller that wants a fresh answer resets
// the flag first, as leituraDoFabricante does. The tests run in order (driver, serial, last
// reduction) and the first one that blocks ends the check.
void VerificaUltimaReducaoZ(Ecf::Delay &espera, const std::function<void(const QString &)> &label10)
{
    Ecf::BematechApi *api = bematech();
    EstadoPdv &pdv = estadoPdv();
    espera.pausa(100);
    if (!api) {
        Dialogs::show(QStringLiteral("Sem Comunicação"));
        pdv.BloqueioFiscal = QStringLiteral("SIM");
        return;
    }
    // The zero fill leaves the text terminated as long as the library writes at most 20
    // characters.
    char serie[21] = {};
    const int retornoSerie = api->Bematech_FI_NumeroSerieMFD(serie);
    estadoEcf().RetornoBematech = retornoSerie;
    const QString registrada = DM->parametro(QStringLiteral("R1_NUMERO_FABRICACAO")).toString().trimmed();
    // The serials are compared only when the call returned 1. With another result the check goes
    // on, and the reduction data read below decide whether the printer counts as answering.
    if (retornoSerie == 1 && QString::fromLatin1(serie).trimmed() != registrada) {
        Dialogs::show(QStringLiteral("O Sistema [Vendral] Informa_: ! \n"
                                     "A série da impressora Bematech está diferente do Cadastro do Programa,\n")
                      + contatoSuporte());
        pdv.BloqueioFiscal = QStringLiteral("SIM");
        return;
    }
    estadoEcf().limpaTextosECupom();
    espera.pausa(200);
    VerificaRetornoBematech(api->Bematech_FI_VerificaImpressoraLigada());

    estadoEcf().limpaTextosECupom();
    espera.pausa(200);
    // The library receives only a pointer and no size, so this buffer must be large enough for the
    // whole reply.
    QByteArray dados(632, '\0');
    const int retorno = api->Bematech_FI_DadosUltimaReducao(dados.data());
    estadoEcf().RetornoBematech = retorno;
    if (retorno != 1) {
        Dialogs::show(QStringLiteral("Sem Comunicação"));
        pdv.BloqueioFiscal = QStringLiteral("SIM");
        return;
    }
    const QString texto = TextoDoBuffer(dados);
    // The six characters from position 595 are day, month and two-digit year: "050324" becomes
    // "05/03/2024", the same form as today's date below, so the two can be compared as text. A
    // reply too short to hold them gives "//20", which equals no date.
    const QString ddmmyy = texto.mid(595, 6);
    const QString data = ddmmyy.left(2) + QLatin1Char('/') + ddmmyy.mid(2, 2) + QStringLiteral("/20") + ddmmyy.mid(4, 2);
    if (const QString hoje = Clock::today().toString(QStringLiteral("dd/MM/yyyy")); data == hoje) {
        // The callback is optional, and calling an empty std::function would throw.
        if (label10)
            label10(QStringLiteral("Movimento Última Redução Z: ") + data + QStringLiteral(" ") +
                    QStringLiteral("Sistema_: ") + hoje);
        Dialogs::show(QStringLiteral("[VENDRAL] -> ATENÇÃO_:  Informações da Impressora Fiscal  ! \n"
                                     "Redução Z Já emitida, CAIXA ENCERRADO !!! "));
        pdv.BloqueioFiscal = QStringLiteral("SIM");
    }
}

void LeituraXPrincipal(Ecf::Delay *espera)
{
    try {
        leituraDoFabricante(esperaOuRelogio(espera));
    } catch (const std::exception &e) {
        Dialogs::error(textoExcecao(e));
    }
}

namespace {

void leituraDoFabricante(Ecf::Delay &pausa)
{
    switch (tipoDaLeitura()) {
    case ImpressoraDataregis:
        leituraDataregis();
        break;
    case ImpressoraBematech:
        // Reset so that a block left by an earlier check does not stop this reading; the check on
        // the next line sets it again if a reason still holds.
        estadoPdv().BloqueioFiscal = QStringLiteral("NAO");
        VerificaUltimaReducaoZ(pausa);
        if (estadoPdv().bloqueado())
            return;
        leituraBematech(pausa);
        break;
    case ImpressoraDaruma:
        leituraDaruma();
        break;
    case ImpressoraSweda:
        leituraSweda();
        break;
    case ImpressoraElgin:
        leituraElgin();
        break;
    default:
        break;
    }
}

} // namespace

} // namespace Pdv
