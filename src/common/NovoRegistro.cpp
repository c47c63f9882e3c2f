/*
 * Builds the starting values of a new row as a map from column to value. Padroes picks a branch by
 * table name, takes the key through the Chaves helpers and adds dates, session values and fixed
 * defaults. It writes no row itself; the caller puts the map into one. For CONTA it also reads the
 * global texts of TextosPrincipal, which therefore have to be set before the call.
 */
#include "NovoRegistro.h"

#include "Chaves.h"
#include "Clock.h"
#include "DataModule.h"
#include "Session.h"
#include "TextosPrincipal.h"

#include <QSqlQuery>

namespace NovoRegistro {
namespace {

// Turns a session or global text into a number to store. " 12 " gives 12, while an empty or
// non-numeric text gives a null QVariant, so the column receives NULL and not a misleading 0.
QVariant inteiroDoTexto(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? QVariant(v) : QVariant();
}

bool tabelaVazia(const QString &tabela)
{
    QSqlQuery q(DM->IBDatabase1());
    // FIRST 1 stops at the first row, so the size of the table does not matter. A query that fails
    // counts as an empty table. The name goes straight into the SQL text, so it must be a known
    // table name.
    if (!q.exec(QStringLiteral("SELECT FIRST 1 1 FROM %1").arg(tabela)))
        return true;
    return !q.next();
}

} // namespace

QString horaTexto()
{
    // Two digits per part on a 24-hour clock, such as 09:05:03, so that stored texts sort in time
    // order.
    return Clock::time().toString(QStringLiteral("HH:mm:ss"));
}

QVariantMap Padroes(const QString &tabelaPedida)
{
    // The comparisons below and the key helpers work with the upper-case name, so the caller may
    // write it in any case.
    const QString tabela = tabelaPedida.toUpper();
    const Sessao &s = sessao();
    const QVariant empresa = inteiroDoTexto(s.EditCoEmpresa);
    const QVariant usuario = inteiroDoTexto(s.EditCodUSU);
    const QDate hoje = Clock::today();
    QVariantMap v;

    // Takes the key of column `campo` from Chaves and stores it under the same name; the branches
    // differ mostly in the column they pass.
    auto maxMaisUm = [&](const QString &campo) { v.insert(campo, Chaves::NovoRegistroCodigo(tabela, campo)); };

    if (tabela == QLatin1String("FUNCIONARIOS")) {
        maxMaisUm(QStringLiteral("CODIGO"));
    } else if (tabela == QLatin1String("PRODUTOS")) {
        const bool vazia = tabelaVazia(tabela);
        maxMaisUm(QStringLiteral("CODPRODUTO"));
        v.insert(QStringLiteral("CODCATEGORIA"), 0);
        // The placeholder bar code is given only when the table already has rows; the first
        // product starts without one.
        if (!vazia)
            v.insert(QStringLiteral("CODBARRAS"), QStringLiteral("0000000000"));
    } else if (tabela == QLatin1String("ITENS")) {
        // ITEM holds the next id to give: use it, then increase it.
        v.insert(QStringLiteral("COD_ID"), Chaves::TomaContador(QStringLiteral("ITEM")).anterior);
        v.insert(QStringLiteral("QUANTIDADE"), 1);
        // The map key must match the column name of the table: ITENS and ITENS_ENTRADA use
        // CODEMRPRESA, CAIXA uses CODEMPRESA.
        v.insert(QStringLiteral("CODEMRPRESA"), empresa);
    } else if (tabela == QLatin1String("CAIXA")) {
        v.insert(QStringLiteral("CODCAIXA"), Chaves::ProximaChaveOuZero(tabela, QStringLiteral("CODCAIXA")));
        v.insert(QStringLiteral("DATA"), hoje);
        v.insert(QStringLiteral("CODEMPRESA"), empresa);
        v.insert(QStringLiteral("COD_USUARIO"), usuario);
        v.insert(QStringLiteral("HORA"), horaTexto());
    } else if (tabela == QLatin1String("ITENS_ENTRADA")) {
        v.insert(QStringLiteral("COD_ID"), Chaves::ProximaChaveOuZero(tabela, QStringLiteral("COD_ID")));
        v.insert(QStringLiteral("QUANTIDADE"), 1);
        v.insert(QStringLiteral("CODEMRPRESA"), empresa);
    } else if (tabela == QLatin1String("PLANOCONTAS") || tabela == QLatin1String("LANCACONTAS")) {
        maxMaisUm(QStringLiteral("CODIGO"));
        if (tabela == QLatin1String("LANCACONTAS"))
            v.insert(QStringLiteral("DATA"), hoje);
    } else if (tabela == QLatin1String("TCONTASP")) {
        maxMaisUm(QStringLiteral("CONTROLE"));
        v.insert(QStringLiteral("EMISSAO"), hoje);
    } else if (tabela == QLatin1String("TBFORNECEDOR") || tabela == QLatin1String("TRANSPORTADORA")) {
        maxMaisUm(QStringLiteral("CONTROLE"));
    } else if (tabela == QLatin1String("USUARIO")) {
        maxMaisUm(QStringLiteral("CODUSUARIO"));
    } else if (tabela == QLatin1String("JANELAS")) {
        maxMaisUm(QStringLiteral("COD_ID"));
    } else if (tabela == QLatin1String("SERIE")) {
        maxMaisUm(QStringLiteral("SE_CODSERIE"));
    } else if (tabela == QLatin1String("INADIPLENTES")) {
        maxMaisUm(QStringLiteral("CODIGO"));
        v.insert(QStringLiteral("DATADAENTRADA"), hoje);
    } else if (tabela == QLatin1String("TELA_BOTOES") || tabela == QLatin1String("USUARIO_BOTOES")) {
        maxMaisUm(QStringLiteral("CODBOTOES"));
        v.insert(QStringLiteral("DISPONIVEL"), QStringLiteral("SIM"));
    } else if (tabela == QLatin1String("USUARIO_TELA")) {
        maxMaisUm(QStringLiteral("USU_TELA_CODIGO"));
    } else if (tabela == QLatin1String("DEVOLUCAO_MERCADORIA")) {
        maxMaisUm(QStringLiteral("DV_MCODIGO"));
    } else if (tabela == QLatin1String("ITENS_DEVMERC")) {
        maxMaisUm(QStringLiteral("I_CODIGO"));
    } else if (tabela == QLatin1String("CONTA")) {
        maxMaisUm(QStringLiteral("CONT_CODIGO"));
        v.insert(QStringLiteral("CONT_DATAEMISSAO"), hoje);
        v.insert(QStringLiteral("CONT_DATAVENCIMENTO"), hoje);
        // The kind and type codes are read from the globals at this moment. An empty text becomes
        // NULL through inteiroDoTexto, while SituacaoConta is stored as the text it is.
        v.insert(QStringLiteral("CONT_ESPECIECONTA"), inteiroDoTexto(CodEspecieConta));
        v.insert(QStringLiteral("CONT_CODEMPRESA"), empresa);
        v.insert(QStringLiteral("CONT_TIPOCONTA"), inteiroDoTexto(CodTipoConta));
        v.insert(QStringLiteral("CONT_SITUACAO"), SituacaoConta);
        // These references start at 0 and not NULL, so a new title carries a value in each of them
        // until a screen sets another.
        for (const char *col : {"CONT_CODFORNECEDOR", "CONT_TRANSPORTRA", "CONT_CODFUNCIONARIO", "CONT_CODCLIENTE",
                                "CONT_CODVENDA", "CONT_CODBANCO", "CONT_ESPECIFICACAO"})
            v.insert(QString::fromLatin1(col), 0);
    }
    return v;
}

} // namespace NovoRegistro
