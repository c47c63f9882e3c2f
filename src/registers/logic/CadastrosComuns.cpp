/*
 * Checks the company, partner and state registration numbers typed into a register, and supplies
 * the list of state codes. Each check returns true when the text is accepted. Otherwise it shows
 * its own message and returns false, so the caller only has to stop and needs no message of its
 * own.
 */
#include "registers/logic/CadastrosComuns.h"

#include "core/Dialogs.h"
#include "core/ZelkLib.h"

namespace Cadastros {

const QStringList &UnidadesFederativas()
{
    // The first entry is a null string, which gives a blank choice at index 0; the 27 codes follow
    // from index 1.
    static const QStringList ufs{QString(),          QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AM"),
                                 QStringLiteral("AP"), QStringLiteral("BA"), QStringLiteral("CE"), QStringLiteral("DF"),
                                 QStringLiteral("ES"), QStringLiteral("GO"), QStringLiteral("MA"), QStringLiteral("MG"),
                                 QStringLiteral("MS"), QStringLiteral("MT"), QStringLiteral("PA"), QStringLiteral("PB"),
                                 QStringLiteral("PE"), QStringLiteral("PI"), QStringLiteral("PR"), QStringLiteral("RJ"),
                                 QStringLiteral("RN"), QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("RS"),
                                 QStringLiteral("SC"), QStringLiteral("SE"), QStringLiteral("SP"), QStringLiteral("TO")};
    return ufs;
}

bool VerificaCNPJ(const QString &texto)
{
    if (ValidaCPFCNPJ(texto))
        return true;
    Dialogs::show(QStringLiteral("CNPJ inválido tente novamente!"));
    return false;
}

bool VerificaCNPJOpcional(const QString &texto)
{
    // With no digits left the left side already decides, so a blank field passes without a
    // message.
    return SoNumeros(texto).isEmpty() || VerificaCNPJ(texto);
}

bool VerificaCPFSocio(const QString &texto)
{
    const QString n = SoNumeros(texto);
    // Eleven or fourteen zeros count as not filled in, just like no digits, and this is tested
    // first so that they pass whatever the validator would say.
    if (n.isEmpty() || n == QLatin1String("00000000000") || n == QLatin1String("00000000000000"))
        return true;
    if (ValidaCPFCNPJ(n))
        return true;
    Dialogs::show(QStringLiteral("CPF inválido tente novamente!"));
    return false;
}

bool VerificaInscricao(const QString &inscricao, const QString &uf)
{
    if (ValidaInscricaoEstadual(inscricao, uf))
        return true;
    Dialogs::show(QStringLiteral("Inscrição Estadual inválida tente novamente!\n"
                                 "Verifique a Unidade Federativa e/ou Mascara \n"
                                 "de Formato do Estado !"));
    return false;
}

} // namespace Cadastros
