/*
 * Adds user messages to the document number checks: each function returns true for accepted text,
 * and otherwise shows why and returns false.
 */
#include "registers/common/logic/CadastrosComuns.h"

#include "core/Dialogs.h"
#include "core/ZelkLib.h"

namespace Cadastros {

bool VerificaCNPJ(const QString &texto)
{
    if (ValidaCPFCNPJ(texto))
        return true;
    Dialogs::show(QStringLiteral("CNPJ inválido tente novamente!"));
    return false;
}

bool VerificaCNPJOpcional(const QString &texto)
{
    // Blank text stops at the ||, so no message appears for it.
    return SoNumeros(texto).isEmpty() || VerificaCNPJ(texto);
}

bool VerificaCPFSocio(const QString &texto)
{
    const QString n = SoNumeros(texto);
    // Blank, or all zeros at CPF length (11) or CNPJ length (14), counts as not given and passes
    // without the check digit test.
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
