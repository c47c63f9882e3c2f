/*
 * Gives NovoRegistro one function per table, which fills the key and starting values of a new row.
 * Each lambda captures nothing and works on the Novo it receives.
 */
#include "registers/common/logic/PadroesCadastros.h"

#include "core/NovoRegistro.h"

using NovoRegistro::Novo;

void declaraPadroesCadastros()
{
    NovoRegistro::declara(QStringLiteral("FUNCIONARIOS"), [](Novo &n) { n.maxMaisUm(QStringLiteral("CODIGO")); });
    // With 41 as the largest CODPRODUTO the new product gets 42, and it starts in category 0. The
    // zero barcode is given only when the table already holds products.
    NovoRegistro::declara(QStringLiteral("PRODUTOS"), [](Novo &n) {
        const bool vazia = n.tabelaVazia();
        n.maxMaisUm(QStringLiteral("CODPRODUTO"));
        n.define(QStringLiteral("CODCATEGORIA"), 0);
        if (!vazia)
            n.define(QStringLiteral("CODBARRAS"), QStringLiteral("0000000000"));
    });
    NovoRegistro::declara(QStringLiteral("ITENS_ENTRADA"), [](Novo &n) {
        n.proximaOuZero(QStringLiteral("COD_ID"));
        n.define(QStringLiteral("QUANTIDADE"), 1);
        n.define(QStringLiteral("CODEMRPRESA"), n.empresa);
    });
    // Both company tables use CONTROLE as their key, so one rule serves them.
    for (const QString &t : {QStringLiteral("TBFORNECEDOR"), QStringLiteral("TRANSPORTADORA")})
        NovoRegistro::declara(t, [](Novo &n) { n.maxMaisUm(QStringLiteral("CONTROLE")); });
    NovoRegistro::declara(QStringLiteral("SERIE"), [](Novo &n) { n.maxMaisUm(QStringLiteral("SE_CODSERIE")); });
    NovoRegistro::declara(QStringLiteral("DEVOLUCAO_MERCADORIA"), [](Novo &n) { n.maxMaisUm(QStringLiteral("DV_MCODIGO")); });
    NovoRegistro::declara(QStringLiteral("ITENS_DEVMERC"), [](Novo &n) { n.maxMaisUm(QStringLiteral("I_CODIGO")); });
}
