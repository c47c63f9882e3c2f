/*
 * Registers one function per table that fills a new row: maxMaisUm for the code column, plus
 * DISPONIVEL as SIM on the two button tables.
 */
#include "admin/logic/PadroesAdmin.h"

#include "core/NovoRegistro.h"

using NovoRegistro::Novo;

void declaraPadroesAdmin()
{
    NovoRegistro::declara(QStringLiteral("USUARIO"), [](Novo &n) { n.maxMaisUm(QStringLiteral("CODUSUARIO")); });
    NovoRegistro::declara(QStringLiteral("JANELAS"), [](Novo &n) { n.maxMaisUm(QStringLiteral("COD_ID")); });
    // Both tables name these columns alike, so one function serves them.
    for (const QString &t : {QStringLiteral("TELA_BOTOES"), QStringLiteral("USUARIO_BOTOES")})
        NovoRegistro::declara(t, [](Novo &n) {
            n.maxMaisUm(QStringLiteral("CODBOTOES"));
            n.define(QStringLiteral("DISPONIVEL"), QStringLiteral("SIM"));
        });
    NovoRegistro::declara(QStringLiteral("USUARIO_TELA"), [](Novo &n) { n.maxMaisUm(QStringLiteral("USU_TELA_CODIGO")); });
}
