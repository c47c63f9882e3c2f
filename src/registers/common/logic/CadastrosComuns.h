#pragma once
// Small pieces that the registers of people and companies share.
#include <QString>
#include <QStringList>

namespace Cadastros {


// Checks of the document fields, as the registers run them when a field is
// left and on save: true when valid, else the message has been shown.
// A CNPJ (or CPF) typed in a CNPJ field.
bool VerificaCNPJ(const QString &texto);
// The same where the document may be left out: an empty box (or one with
// the mask's punctuation only) passes.
bool VerificaCNPJOpcional(const QString &texto);
// A partner's CPF: empty, eleven or fourteen zeros are taken as "none".
bool VerificaCPFSocio(const QString &texto);
// A state registration of the state `uf` ("ISENTO" is valid everywhere).
bool VerificaInscricao(const QString &inscricao, const QString &uf);

inline const QString DicaIsento = QStringLiteral("Para Pessoa Jurídica Isento, Digite: [Isento]");
inline const QString Isento = QStringLiteral("ISENTO");

} // namespace Cadastros
