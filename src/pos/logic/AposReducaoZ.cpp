/*
 * Chains the work due after a Z reduction, passing one movement day through all of it: the
 * Bematech import may replace that day, and the optional movement step and the SPED import then
 * use the result.
 */
#include "pos/logic/AposReducaoZ.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Sessao.h"
#include "fiscal/logic/BematechApi.h"
#include "pos/logic/ImpressoraCaixa.h"
#include "pos/logic/Sintegra60Pdv.h"
#include "pos/logic/SpedDiario.h"

namespace Pdv {

PassosAposZ &passosAposZ()
{
    static PassosAposZ passos;
    return passos;
}

Resultado<> aposReducaoZ(QSqlDatabase principal, Ecf::BematechApi *bematech, int tipoImpres, QDate dataReducao,
                         Ecf::Delay *delay)
{
    QDate dia = dataReducao;
    if (tipoImpres == ImpressoraBematech) {
        // This refusal comes before any step has run, so nothing is half done.
        if (!bematech)
            return Recusa{QStringLiteral("A biblioteca da impressora Bematech não está disponível: os dados do "
                                         "Sintegra não foram gravados.")};
        Resultado<QDate> importado = importaSintegra60Bematech(principal, *bematech, delay);
        if (!importado)
            return importado.recusa();
        dia = *importado;
    }
    if (passosAposZ().movimentoPorEcf)
        passosAposZ().movimentoPorEcf(dia, dia);
    // Without a data module, or with an INDICE that is not a number, the till number is 0.
    const int caixa = DM ? DM->parametro(QStringLiteral("INDICE")).toString().trimmed().toInt() : 0;
    const Resultado<int> sped =
        importaSpedDiario(principal, bematech, dia, dia, caixa, sessao().EditCoEmpresa.trimmed().toInt(), delay);
    // A SPED refusal is only shown: the chain still returns success, unlike a Sintegra refusal.
    if (sped)
        Dialogs::show(MensagemSpedImportado);
    else
        Dialogs::show(sped.recusa().mensagem);
    return {};
}

} // namespace Pdv
