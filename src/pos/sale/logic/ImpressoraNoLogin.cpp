#include "pos/sale/logic/ImpressoraNoLogin.h"

#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/RelogioMaquina.h"
#include "fiscal/logic/BematechApi.h"
#include "fiscal/logic/Portas.h"
#include "pos/sale/logic/RetornoBematech.h"

#include <QDebug>

namespace Pdv {

QString dataDaImpressora(const QString &ddmmyy)
{
    return ddmmyy.mid(0, 2) + QLatin1Char('/') + ddmmyy.mid(2, 2) + QStringLiteral("/20") + ddmmyy.mid(4, 2);
}

QDateTime momentoDaImpressora(const QString &ddmmyy, const QString &hhmmss)
{
    const QDate dia(2000 + ddmmyy.mid(4, 2).toInt(), ddmmyy.mid(2, 2).toInt(), ddmmyy.mid(0, 2).toInt());
    const QTime hora(hhmmss.mid(0, 2).toInt(), hhmmss.mid(2, 2).toInt(), hhmmss.mid(4, 2).toInt(), 0);
    if (ddmmyy.size() != 6 || hhmmss.size() != 6 || !dia.isValid() || !hora.isValid())
        return {};
    return QDateTime(dia, hora);
}

void preparaBematechNoLogin(Ecf::Delay &espera)
{
    Ecf::BematechApi *api = bematech();
    if (!api)
        return;
    api->Bematech_FI_HabilitaDesabilitaRetornoEstendidoMFD("1");
    espera.pausa(200);
    char cupom[7] = {};
    estadoEcf().RetornoBematech = api->Bematech_FI_NumeroCupom(cupom);
    VerificaStatusBematechMFD();
}

void confereBematechNoLogin(const QString &serieRegistrada, Ecf::Delay &espera, bool podeGravarSerie)
{
    Ecf::BematechApi *api = bematech();
    if (!api)
        return;
    // Date: the computer's against the printer's, as texts.
    const QString hoje = Clock::today().toString(QStringLiteral("dd/MM/yyyy"));
    espera.pausa(200);
    char data[7] = "000000";
    char hora[7] = "000000";
    const int retornoData = api->Bematech_FI_DataHoraImpressora(data, hora);
    estadoEcf().RetornoBematech = retornoData;
    const QString ddmmyy = QString::fromLatin1(data);
    const QString hhmmss = QString::fromLatin1(hora);
    // A printer that is off or does not answer gave no date: that is what
    // the cashier is told (its error, as the status checks give it), not
    // that the dates differ.
    const bool semResposta = retornoData != 1;
    if (semResposta) {
        MostraErroImpressoraFiscal();
        Dialogs::show(MensagemDataNaoLida);
    } else if (dataDaImpressora(ddmmyy) != hoje) {
        Dialogs::show(MensagemDataImpressora);
        const QDateTime momento = momentoDaImpressora(ddmmyy, hhmmss);
        QString erro;
        // The cashier is not troubled with a refusal (the program has no
        // right to the clock, say); it is kept in the log.
        if (momento.isValid() && !relogioMaquina().ajusta(momento, &erro))
            qWarning().noquote() << QStringLiteral("Relógio do computador não acertado para %1: %2")
                                        .arg(momento.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")), erro);
    }

    // State of the printer.
    estadoEcf().limpaTextos();
    espera.pausa(200);
    estadoEcf().RetornoBematech = api->Bematech_FI_VerificaImpressoraLigada();
    VerificaStatusBematech();

    // Serial number against the one registered for the till.
    estadoEcf().limpaTextos();
    char serie[21] = {};
    const int retornoSerie = api->Bematech_FI_NumeroSerieMFD(serie);
    estadoEcf().RetornoBematech = retornoSerie;
    // A serial that was not read differs from nothing (the printer's
    // silence was said above).
    if (retornoSerie == 1 && QString::fromLatin1(serie) != serieRegistrada)
        Dialogs::show(podeGravarSerie ? MensagemSerieImpressora : MensagemSerieSemCadastro);
}

} // namespace Pdv
