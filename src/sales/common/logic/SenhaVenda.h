#pragma once
// The supervisor password of the sale screens: who must give it, the masked
// prompt (`PedeSenha`) and the check against PARAMETROS.SENHADESC (stored as
// a hash, compared as the settlement compares it). A user whose USUARIO.TIPO
// is not empty is never asked.
#include <QSqlDatabase>
#include <QString>

namespace Venda {

// True when the user's USUARIO.TIPO is not empty.
bool usuarioDispensaSenha(QSqlDatabase db, int usuario);

// Asks for a password, every character shown as '*'; the typed text, or an
// empty text when the user cancelled.
QString PedeSenha(const QString &titulo, const QString &prompt);

// The typed text is the supervisor password (an empty password never is).
bool senhaSupervisorCerta(const QString &digitada);

// The supervisor password for an action that needs it: a user without TIPO
// is asked (caption `titulo`, prompt `prompt`); a wrong answer (or none)
// shows `errada`, the right one `certa`. True when the user is exempt or
// gave the right password.
bool LiberaComSenha(QSqlDatabase db, int usuario, const QString &titulo, const QString &prompt, const QString &errada,
                    const QString &certa);

// A changed invoice number (the number field left with a number other than
// the one proposed): a user without TIPO gives the supervisor password
// ("Senha Parâmetro, Alterar Documento "); a wrong one says "Senha
// Administrador Errada" and gives the proposed number back, the right one
// says "Sequencia da Nota Fiscal Alterada". Returns the number the document
// keeps. The counters are not touched: the number is recorded by the save.
QString ConfirmaNumeroNota(QSqlDatabase db, int usuario, const QString &proposto, const QString &digitado);

} // namespace Venda
