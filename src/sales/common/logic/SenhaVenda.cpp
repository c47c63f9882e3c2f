/*
 * Decides whether a sale action may go on for a user. LiberaComSenha ties the steps together: the
 * exemption by TIPO, the masked prompt, the check and the message; ConfirmaNumeroNota puts it in
 * front of a changed document number. The password comparison itself is left to BaixaTitulos.
 */
#include "sales/common/logic/SenhaVenda.h"

#include "core/Dialogs.h"
#include "core/Sql.h"
#include "finance/settlement/logic/BaixaTitulos.h"

namespace Venda {

bool usuarioDispensaSenha(QSqlDatabase db, int usuario)
{
    // A NULL or all-blank TIPO gives an empty text after the trim, so such a user is not exempt.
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
    // A cancelled prompt arrives here as an empty text and is refused before BaixaTitulos is
    // asked.
    if (digitada.isEmpty())
        return false;
    return BaixaTitulos::confereSenhaSupervisor(digitada) == BaixaTitulos::Senha::Certa;
}

bool LiberaComSenha(QSqlDatabase db, int usuario, const QString &titulo, const QString &prompt, const QString &errada,
                    const QString &certa)
{
    if (usuarioDispensaSenha(db, usuario))
        return true;
    if (!senhaSupervisorCerta(PedeSenha(titulo, prompt))) {
        Dialogs::warning(errada);
        return false;
    }
    Dialogs::show(certa);
    return true;
}

QString ConfirmaNumeroNota(QSqlDatabase db, int usuario, const QString &proposto, const QString &digitado)
{
    // Blanks around the number are no change: "123 " against "123" returns the typed text, blank
    // included, without a prompt.
    if (digitado.trimmed() == proposto.trimmed())
        return digitado;
    return LiberaComSenha(db, usuario, QStringLiteral("Senha Parâmetro, Alterar Documento "),
                          QStringLiteral("Digite Senha para alterar Nr. Documento:"),
                          QStringLiteral("Senha Administrador Errada"), QStringLiteral("Sequencia da Nota Fiscal Alterada"))
               ? digitado
               : proposto;
}

} // namespace Venda
