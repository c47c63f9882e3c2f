/*
 * Hands NovoRegistro one function per table (ITENS, INADIPLENTES, RECIBO) that fills the starting
 * values of a new row.
 */
#include "sales/common/logic/PadroesVendas.h"

#include "core/Chaves.h"
#include "core/NovoRegistro.h"

using NovoRegistro::Novo;

void declaraPadroesVendas()
{
    NovoRegistro::declara(QStringLiteral("ITENS"), [](Novo &n) {
        // ITEM holds the next id to give: use it, then increase it.
        n.define(QStringLiteral("COD_ID"), Chaves::TomaContador(QStringLiteral("ITEM")).anterior);
        // The quantity starts at 1 rather than empty.
        n.define(QStringLiteral("QUANTIDADE"), 1);
        n.define(QStringLiteral("CODEMRPRESA"), n.empresa);
    });
    NovoRegistro::declara(QStringLiteral("INADIPLENTES"), [](Novo &n) {
        // Unlike ITENS, this key comes from maxMaisUm on the column itself and takes nothing from
        // a counter.
        n.maxMaisUm(QStringLiteral("CODIGO"));
        n.define(QStringLiteral("DATADAENTRADA"), n.hoje);
    });
    NovoRegistro::declara(QStringLiteral("RECIBO"), [](Novo &n) {
        n.maxMaisUm(QStringLiteral("R_CODIGO"));
        n.define(QStringLiteral("R_DATA"), n.hoje);
    });
}
