/*
 * Pairs seven fixed columns with a query over the company table that the caller names, sorted by
 * code.
 */
#include "registers/common/screens/ListagemEmpresas.h"

#include "core/DataModule.h"
#include "core/Sql.h"

Relatorio::Definicao listagemDeEmpresas(const QString &titulo, const QString &tabela)
{
    using Relatorio::Coluna;
    // The table name goes into the SQL text through Sql::nome, since a table name cannot be a
    // bound value. The table must have the columns named here; their widths add up to 182.
    return Relatorio::listagemDeCadastro(
        titulo,
        {Coluna(QStringLiteral("Código"), QStringLiteral("CONTROLE"), 14),
         Coluna(QStringLiteral("Nome"), QStringLiteral("EMPRESA"), 48),
         Coluna(QStringLiteral("Telefone"), QStringLiteral("TELEFONE"), 24),
         Coluna(QStringLiteral("Cidade"), QStringLiteral("CIDADE"), 28),
         Coluna(QStringLiteral("Estado"), QStringLiteral("ESTADO"), 10),
         Coluna(QStringLiteral("CNPJ/CPF"), QStringLiteral("CGC"), 28),
         Coluna(QStringLiteral("Contato"), QStringLiteral("CONTATO"), 30)},
        Relatorio::Dados::consulta(
            DM->IBDatabase1(),
            QStringLiteral("SELECT * FROM %1 WHERE CONTROLE <> 0 ORDER BY CONTROLE").arg(Sql::nome(tabela))));
}
