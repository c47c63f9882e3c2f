/*
 * Answers whether the session's user may open a screen or use a button, from the rows of
 * USUARIO_TELA and USUARIO_BOTOES. permissaoTela and permissaoBotao only query and classify,
 * taking the user as an argument; the VerificaPermissao functions call them for the session's user
 * and show the message that fits a refusal. Each query also leaves the description it read in a
 * file-level variable, which the two functions at the end return.
 */
#include "core/Permissoes.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Sessao.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QObject>

namespace {
// These hold the result of the latest check only, so a caller must read them before another check
// of the same kind runs.
QString g_ultimaTela;
QString g_ultimoBotao;

Permissao regra(QSqlQuery &q, QString *descricao, const QString &coluna)
{
    int rows = 0;
    QString disponivel;
    // The loop runs through all rows because their number matters: none is SemRegistro, more than
    // one is Duplicado whatever the rows say. The description comes from the first row.
    while (q.next()) {
        ++rows;
        if (rows == 1) {
            disponivel = q.value(QStringLiteral("DISPONIVEL")).toString();
            if (descricao)
                *descricao = q.value(coluna).toString();
        }
    }
    if (rows == 0)
        return Permissao::SemRegistro;
    if (rows > 1)
        return Permissao::Duplicado;
    // With a single row, only the exact text "NAO" denies; any other content of DISPONIVEL
    // permits.
    return disponivel == QLatin1String("NAO") ? Permissao::Negado : Permissao::Permitido;
}
} // namespace

int tagOf(const QObject *object)
{
    // An object without the property reads as 0, the same as a null object, so 0 cannot tell a
    // missing tag from a tag of zero.
    return object ? object->property("Tag").toInt() : 0;
}

void setTag(QObject *object, int tag)
{
    if (object)
        object->setProperty("Tag", tag);
}

namespace {

// Runs the rights query `q` and reads its rule; `descricao` keeps the
// description of the row read (cleared on a database error).
Permissao consultaPermissao(QSqlQuery &q, const QString &colunaDescricao, QString &descricao, QString *erro)
{
    if (!q.exec()) {
        descricao.clear();
        if (erro)
            *erro = q.lastError().text();
        return Permissao::Erro;
    }
    QString desc;
    const Permissao p = regra(q, &desc, colunaDescricao);
    // When no row was found desc is still empty, so the description of an earlier check does not
    // linger.
    descricao = desc;
    return p;
}

} // namespace

Permissao permissaoTela(int codTela, const QString &codUsuario, QString *erro)
{
    QSqlQuery q(DM->IBDatabase1());
    q.prepare(QStringLiteral("SELECT * FROM USUARIO_TELA UT WHERE UT.CODTELA = ? AND UT.USU_CODUSUARIO = ?"));
    q.addBindValue(codTela);
    // A user code that is blank or not a number becomes 0, and the query then looks for user 0.
    q.addBindValue(codUsuario.trimmed().toInt());
    return consultaPermissao(q, QStringLiteral("DESCTELA"), g_ultimaTela, erro);
}

Permissao permissaoBotao(int codTela, int tagBotao, const QString &codUsuario, QString *erro)
{
    QSqlQuery q(DM->IBDatabase1());
    q.prepare(QStringLiteral("SELECT * FROM USUARIO_BOTOES UB WHERE UB.CODTELA = ? AND UB.CODIGO_USUARIO = ? "
                             "AND UB.TAG_BOTAO = ?"));
    q.addBindValue(codTela);
    q.addBindValue(codUsuario.trimmed().toInt());
    q.addBindValue(tagBotao);
    return consultaPermissao(q, QStringLiteral("DESCBOTAO"), g_ultimoBotao, erro);
}

QString mensagemSemPermissaoTela(const QString &nomeUsuario)
{
    return QStringLiteral("Usuário: ") + nomeUsuario + QStringLiteral(" sem permissão para esta tela !");
}

QString mensagemSemPermissao(const QString &nomeUsuario)
{
    return QStringLiteral("Usuário: ") + nomeUsuario + QStringLiteral(" sem permissão !");
}

QString mensagemSemRegistro(const QString &nomeUsuario)
{
    return mensagemSemPermissao(nomeUsuario) + QLatin1Char('\n')
           + QStringLiteral("Definição da TAG do Botão não definida contactar a Vendral, ") + QLatin1Char('\n')
           + QStringLiteral("e ou, acesse o Cadastro de Usuários e Confirme a verficação  ") + QLatin1Char('\n')
           + QStringLiteral("de telas referente ao mesmo.");
}

bool VerificaPermissaoTela(int codTela)
{
    const Sessao &s = sessao();
    QString erro;
    switch (permissaoTela(codTela, s.EditCodUSU, &erro)) {
    case Permissao::Permitido: return true;
    case Permissao::Negado: Dialogs::show(mensagemSemPermissaoTela(s.EditNomeUSU)); return false;
    case Permissao::SemRegistro: Dialogs::show(mensagemSemRegistro(s.EditNomeUSU)); return false;
    // Duplicate rows refuse without any message, unlike the other refusals.
    case Permissao::Duplicado: return false;
    case Permissao::Erro: Dialogs::error(erro); return false;
    }
    return false;
}

bool VerificaPermissaoBotao(int codTela, int tagBotao)
{
    const Sessao &s = sessao();
    QString erro;
    switch (permissaoBotao(codTela, tagBotao, s.EditCodUSU, &erro)) {
    case Permissao::Permitido: return true;
    case Permissao::Negado: Dialogs::show(mensagemSemPermissao(s.EditNomeUSU)); return false;
    case Permissao::SemRegistro: Dialogs::show(mensagemSemRegistro(s.EditNomeUSU)); return false;
    case Permissao::Duplicado: return false;
    case Permissao::Erro: Dialogs::error(erro); return false;
    }
    return false;
}

QString ultimaTelaVerificada() { return g_ultimaTela; }
QString ultimoBotaoVerificado() { return g_ultimoBotao; }
