/*
 * Asks for the supervisor password when a user changes the proposed invoice number.
 * ConfirmaNumeroNota ties the steps together: it compares the numbers, looks up the user, prompts
 * through PedeSenha, checks through senhaSupervisorCerta and returns the number to use.
 */
#include "sales/logic/SenhaVenda.h"

#include "core/Dialogs.h"
#include "core/Sql.h"
#include "finance/settlement/logic/BaixaTitulos.h"

namespace Venda {

bool usuarioDispensaSenha(QSqlDatabase db, int usuario)
{
    // A user with anything in TIPO is exempt; a blank or NULL TIPO, or an unknown user, is not.
    return !Sql::valor(db, QStringLiteral("SELECT TIPO FROM USUARIO WHERE CODUSUARIO = ?"), {usuario})
                .toString()
                .trimmed()
                .isEmpty();
}

QString PedeSenha(const QString &titulo, const QString &prompt)
{
    QString digitada;
    if (!Dialogs::askText(prompt, digitada, titulo, true))
        return {};
    return digitada;
}

bool senhaSupervisorCerta(const QString &digitada)
{
    // A cancelled prompt arrives here as an empty text and is refused without calling
    // confereSenhaSupervisor.
    if (digitada.isEmpty())
        return false;
    return BaixaTitulos::confereSenhaSupervisor(digitada) == BaixaTitulos::Senha::Certa;
}

QString ConfirmaNumeroNota(QSqlDatabase db, int usuario, const QString &proposto, const QString &digitado)
{
    // Spaces around the number do not count as a change, and the user is looked up only if the
    // numbers differ.
    if (digitado.trimmed() == proposto.trimmed() || usuarioDispensaSenha(db, usuario))
        return digitado;
    const QString senha = PedeSenha(QStringLiteral("Senha Parâmetro, Alterar Documento "),
                                    QStringLiteral("Digite Senha para alterar Nr. Documento:"));
    if (!senhaSupervisorCerta(senha)) {
        Dialogs::warning(QStringLiteral("Senha Administrador Errada"));
        return proposto;
    }
    Dialogs::show(QStringLiteral("Sequencia da Nota Fiscal Alterada"));
    return digitado;
}

} // namespace Venda
