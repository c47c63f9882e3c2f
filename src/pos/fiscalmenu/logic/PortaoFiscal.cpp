/*
 * Compares the grand total and serial number recorded for this till with those the Bematech
 * printer reports, and blocks fiscal operations when they differ or the printer is silent. One
 * function talks to the printer and returns a single outcome; another turns that outcome into a
 * message and the block. Two shared flags carry the state: BloqueioFiscal is the block itself, and
 * BloqueioSemResposta says that silence caused it. That second flag decides whether a later
 * routine check may lift the block.
 */
#include "pos/fiscalmenu/logic/PortaoFiscal.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "fiscal/logic/BematechApi.h"
#include "fiscal/logic/Portas.h"
#include "pos/sale/logic/ImpressoraCaixa.h"
#include "pos/sale/logic/RetornoBematech.h"
#include "pos/sale/logic/TextosPdv.h"

#include <QByteArray>

namespace Pdv {

namespace {

// OutraImpressora counts as a pass, since the comparison is made only with a Bematech printer.
enum class Comparacao { OutraImpressora, SemResposta, GtDiferente, SerieDiferente, Aprovada };

bool soDigitosGt(const QString &t)
{
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (!c.isDigit())
            return false;
    return true;
}

// A grand total in digits, compared as a number: without its leading zeros.
QString semZerosAEsquerda(const QString &t)
{
    // The loop stops before the last character, so "000" becomes "0" and not an empty text;
    // "00012345" and "12345" both give "12345".
    qsizetype i = 0;
    while (i + 1 < t.size() && t.at(i) == QLatin1Char('0'))
        ++i;
    return t.mid(i);
}

QString parametroTexto(const char *coluna)
{
    return DM->parametro(QString::fromLatin1(coluna)).toString();
}

// The first test that fails decides the outcome, in the order printer type, answer, grand total,
// serial. A till with both values wrong therefore reports only the total.
Comparacao compara(OrigemPortao origem, Ecf::Delay &espera)
{
    if (DM->parametro(QStringLiteral("TIPOIMPRES")).toInt() != ImpressoraBematech)
        return Comparacao::OutraImpressora;
    Ecf::BematechApi *api = bematech();
    if (!api)
        return Comparacao::SemResposta;

    EstadoEcf &e = estadoEcf();
    e.limpaTextosECupom();
    espera.pausa(200);
    const int ligada = api->Bematech_FI_VerificaImpressoraLigada();
    bool responde = false;
    // Each origin judges the answer differently. Venda and Principal go by the code of the call
    // just made, while MenuFiscal reads RetornoBematech again after VerificaStatusBematech, so
    // whatever that call leaves there decides.
    switch (origem) {
    case OrigemPortao::Venda:
        e.RetornoBematech = ligada;
        VerificaRetornoBematech(ligada);
        responde = ligada == 1;
        break;
    case OrigemPortao::Principal:
        VerificaStatusBematech();
        responde = ligada == 1;
        break;
    case OrigemPortao::MenuFiscal:
        e.RetornoBematech = ligada;
        VerificaStatusBematech();
        responde = e.RetornoBematech == 1;
        break;
    }
    if (!responde)
        return Comparacao::SemResposta;

    // A plain number was not enciphered by the library: refused as it is.
    const QString gtGravado = parametroTexto("R1_PAF_GT").trimmed();
    if (gtGravado.isEmpty() || soDigitosGt(gtGravado))
        return Comparacao::GtDiferente;
    espera.pausa(100);
    // The library writes into this buffer, which must be large enough for its reply. The zero fill
    // means that a call which writes nothing leaves no stray text.
    QByteArray claro(32, '\0');
    e.RetornoBematech = api->Bematech_FI_GrandeTotalDescriptografado(gtGravado.toLatin1().constData(), claro.data());
    const QString gtSistema = TextoDoBuffer(claro).trimmed();
    espera.pausa(100);
    QByteArray doEcf(32, '\0');
    e.RetornoBematech = api->Bematech_FI_GrandeTotal(doEcf.data());
    // A printer that stops answering here is no difference: it blocks as
    // silence does.
    if (e.RetornoBematech != 1)
        return Comparacao::SemResposta;
    const QString gtImpressora = TextoDoBuffer(doEcf).trimmed();
    espera.pausa(100);
    // A total that is no number (a library that refused the text) is a
    // difference, never a pass.
    if (!soDigitosGt(gtSistema) || !soDigitosGt(gtImpressora)
        || semZerosAEsquerda(gtSistema) != semZerosAEsquerda(gtImpressora))
        return Comparacao::GtDiferente;

    espera.pausa(100);
    // The recorded text is trimmed only for the empty test; the library receives it exactly as
    // stored.
    const QString serieGravada = parametroTexto("ECF_NUMERO_FABRICACAO");
    if (serieGravada.trimmed().isEmpty())
        return Comparacao::SerieDiferente;
    espera.pausa(100);
    QByteArray serieClara(40, '\0');
    e.RetornoBematech = api->Bematech_FI_NumeroSerieDescriptografado(serieGravada.toLatin1().constData(),
                                                                     serieClara.data());
    // Both serials are cut to 15 characters, so anything a reply carries beyond them cannot cause
    // a difference.
    const QString serieSistema = TextoDoBuffer(serieClara).trimmed().left(15);
    espera.pausa(100);
    QByteArray serieEcf(40, '\0');
    e.RetornoBematech = api->Bematech_FI_NumeroSerie(serieEcf.data());
    if (e.RetornoBematech != 1)
        return Comparacao::SemResposta;
    const QString serieImpressora = TextoDoBuffer(serieEcf).trimmed().left(15);
    // The empty test is needed because two empty replies would otherwise compare as equal and
    // pass.
    if (serieSistema.isEmpty() || serieSistema != serieImpressora)
        return Comparacao::SerieDiferente;
    return Comparacao::Aprovada;
}

void bloqueiaComMensagem(const QString &mensagem)
{
    Dialogs::show(mensagem);
    estadoPdv().BloqueioFiscal = QStringLiteral("SIM");
}

// Says why and blocks, for a comparison that did not pass; true when it did.
bool aplicaComparacao(Comparacao c)
{
    switch (c) {
    case Comparacao::OutraImpressora:
    case Comparacao::Aprovada:
        return true;
    // Returns before the common ending, which would clear the flag just set. The two real
    // differences do reach that ending, so a difference found after a silence turns the block into
    // one that a routine check no longer lifts.
    case Comparacao::SemResposta:
        bloqueiaComMensagem(mensagemImpressoraSemResposta());
        estadoPdv().BloqueioSemResposta = true;
        return false;
    case Comparacao::GtDiferente:
        bloqueiaComMensagem(mensagemGtDiferente());
        break;
    case Comparacao::SerieDiferente:
        bloqueiaComMensagem(mensagemSerieDiferente());
        break;
    }
    estadoPdv().BloqueioSemResposta = false;
    return false;
}

Ecf::Delay &esperaPadrao(Ecf::Delay *espera)
{
    // Created on first use and kept for later calls; a caller that passes its own delay object
    // controls the pauses instead.
    static Ecf::DelayRelogio relogio;
    return espera ? *espera : relogio;
}

} // namespace

QString contatoSuporte()
{
    return QStringLiteral("Em caso de dúvida entre em contato com o suporte da ") + FirmaSuporte
           + QStringLiteral("\nFone: ") + FoneSuporte + QStringLiteral("  -  Falar com: ") + ContatoSuporte;
}

QString ondeRegistrarImpressora()
{
    return QStringLiteral("Para registrar a impressora deste caixa (série e GT), use o menu "
                          "Vendas: (PAF/ECF/TEF) > PDV > Configura Impressora Fiscal.\n");
}

QString mensagemGtDiferente()
{
    return QStringLiteral("O Sistema [Vendral] Informa_: ! \n"
                          "O GT (Totalizador Geral) do Sistema Vendral está diferente da impressora fiscal,\n"
                          "O Usuário está impossibilitado de realizar operações Fiscais.\n")
           + ondeRegistrarImpressora() + contatoSuporte();
}

QString mensagemSerieDiferente()
{
    return QStringLiteral("O Sistema [Vendral] Informa_: ! \n"
                          "A série da impressora Bematech está diferente do Cadastro do Programa,\n")
           + ondeRegistrarImpressora() + contatoSuporte();
}

QString mensagemImpressoraSemResposta()
{
    return QStringLiteral("O Sistema [Vendral] Informa_: ! \n"
                          "A impressora fiscal não respondeu: o GT e a série não puderam ser conferidos.\n"
                          "As operações Fiscais ficam bloqueadas até que a impressora responda.\n")
           + contatoSuporte();
}

// A pass lifts only a block caused by silence. If an earlier check found a different total,
// BloqueioSemResposta is false and the block stays even though the values now agree;
// liberaBloqueioFiscal is the way to clear it.
void VerificaGtSerie(OrigemPortao origem, Ecf::Delay *espera)
{
    const Comparacao c = compara(origem, esperaPadrao(espera));
    if (c == Comparacao::Aprovada && estadoPdv().BloqueioSemResposta) {
        // The printer answers again: the block it caused goes.
        estadoPdv().BloqueioSemResposta = false;
        estadoPdv().BloqueioFiscal.clear();
        return;
    }
    aplicaComparacao(c);
}

// Repeats the comparison and, on a pass, clears the block whatever caused it. A printer of another
// make passes too. A failure shows its message and sets the block again.
bool liberaBloqueioFiscal(Ecf::Delay *espera)
{
    const Comparacao c = compara(OrigemPortao::Principal, esperaPadrao(espera));
    if (!aplicaComparacao(c))
        return false;
    estadoPdv().BloqueioFiscal.clear();
    estadoPdv().BloqueioSemResposta = false;
    return true;
}

} // namespace Pdv
