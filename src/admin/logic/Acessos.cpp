/*
 * Gives users their screen and button grants from the catalogue tables, and toggles, checks and
 * removes those grants through the transaction the caller passes in, which nothing here commits.
 * AtualizaAcessos fills a user who has no screen grant at all, while VerificaTelas walks the same
 * catalogue and adds just what is missing. Both insert a screen grant before its button grants,
 * because each button row stores the key of the screen grant it hangs on. Refusals are returned
 * before the first write, so a refused call leaves the tables as they were.
 */
#include "admin/logic/Acessos.h"

#include "core/Chaves.h"
#include "core/Mapeamento.h"
#include "core/Sql.h"

#include <QSqlQuery>
#include <QVector>

namespace Acessos {
namespace {

// The grant editor has always shown its refusals as errors.
Recusa recusa(const QString &mensagem)
{
    return {.mensagem = mensagem, .tipo = Dialogs::Kind::Error};
}

// An empty result means the user exists. The functions that insert grants call this first, so that
// no grant is written for a code without a USUARIO row.
Resultado<> exigeUsuario(Transaction &tx, int codUsuario)
{
    QSqlQuery q = Sql::executa(tx, QStringLiteral("SELECT 1 FROM USUARIO WHERE CODUSUARIO = ?"), {codUsuario});
    if (!q.next())
        return recusa(QStringLiteral("Usuário %1 não cadastrado!").arg(codUsuario));
    return {};
}

// Keys of new grant rows: the largest plus one over the whole table, read
// once inside the transaction and then counted on.
class NovaChave {
public:
    NovaChave(Transaction &tx, QString tabela, QString campo)
        : m_tx(tx), m_tabela(std::move(tabela)), m_campo(std::move(campo))
    {
    }
    // Returns the current key and moves on to the next. If the first read yields 41, successive
    // calls return 41, 42 and 43 without querying again. Use one object per table for a whole run,
    // so that the numbering carries on from screen to screen.
    int proxima()
    {
        if (m_valor == 0)
            m_valor = Chaves::NovoRegistroCodigo(m_tx, m_tabela, m_campo);
        return m_valor++;
    }

private:
    // Held by reference, so the object must not outlive the transaction.
    Transaction &m_tx;
    QString m_tabela;
    QString m_campo;
    // Zero means "not read yet": the table is queried only when a first row is really to be
    // inserted.
    int m_valor = 0;
};

struct TelaCatalogo {
    int codTela = 0;
    QString descTela;
};

// Pairs each column with the member it fills. The SELECT in telasDoCatalogo has to deliver these
// same columns.
const Mapeamento::Coluna<TelaCatalogo> ColunasTelaCatalogo[] = {
    {"CODTELA", &TelaCatalogo::codTela},
    {"DESCTELA", &TelaCatalogo::descTela},
};

struct BotaoCatalogo {
    // Kept as a QVariant so that a NULL TAG_BOTAO stays NULL when it is compared and inserted; as
    // an int it would turn into 0.
    QVariant tag;
    QString descBotao;
    QString nomeBotao;
};

// The whole list is in memory before the callers start inserting. The ORDER BY makes new grant
// keys rise in the order of the screen codes.
QVector<TelaCatalogo> telasDoCatalogo(Transaction &tx)
{
    QSqlQuery q = Sql::executa(tx, QStringLiteral("SELECT CODTELA, DESCTELA FROM TELA ORDER BY CODTELA"));
    return Mapeamento::linhas<TelaCatalogo>(ColunasTelaCatalogo, q);
}

QVector<BotaoCatalogo> botoesDoCatalogo(Transaction &tx, int codTela)
{
    QVector<BotaoCatalogo> botoes;
    QSqlQuery q = Sql::executa(tx,
                          QStringLiteral("SELECT TAG_BOTAO, DESCBOTAO, NOMEBOTAO FROM TELA_BOTOES WHERE CODTELA = ? "
                                         "ORDER BY CODBOTOES"),
                          {codTela});
    // Values are taken by position, so the order of the SELECT list must match the members of
    // BotaoCatalogo.
    while (q.next())
        botoes.append({q.value(0), q.value(1).toString(), q.value(2).toString()});
    return botoes;
}

// Returns the key of the new row, which insereBotao needs as codUsuarioTela.
int insereTela(Transaction &tx, NovaChave &chave, int codUsuario, const TelaCatalogo &tela)
{
    const int codigo = chave.proxima();
    Sql::executa(tx,
            QStringLiteral("INSERT INTO USUARIO_TELA (USU_TELA_CODIGO, USU_CODUSUARIO, CODTELA, DESCTELA, DISPONIVEL) "
                           "VALUES (?, ?, ?, ?, 'SIM')"),
            {codigo, codUsuario, tela.codTela, tela.descTela});
    return codigo;
}

// The user's code is stored on the button row as well as the screen grant's key, which lets the
// checks and toggles find a button grant without a join.
void insereBotao(Transaction &tx, NovaChave &chave, int codUsuario, int codTela, int codUsuarioTela,
                 const BotaoCatalogo &botao)
{
    Sql::executa(tx,
            QStringLiteral("INSERT INTO USUARIO_BOTOES (CODBOTOES, CODTELA, COD_USUARIOTELA, TAG_BOTAO, DESCBOTAO, "
                           "NOMEBOTAO, DISPONIVEL, CODIGO_USUARIO) VALUES (?, ?, ?, ?, ?, ?, 'SIM', ?)"),
            {chave.proxima(), codTela, codUsuarioTela, botao.tag, botao.descBotao, botao.nomeBotao, codUsuario});
}

// Button grants of the user: its own rows, and rows without a user that
// hang on one of its screen grants.
const QString BotoesDoUsuario = QStringLiteral(
    "DELETE FROM USUARIO_BOTOES WHERE CODIGO_USUARIO = ? OR (CODIGO_USUARIO IS NULL AND COD_USUARIOTELA IN "
    "(SELECT USU_TELA_CODIGO FROM USUARIO_TELA WHERE USU_CODUSUARIO = ?))");

// Buttons must go first: the statement for them looks up the user's rows in USUARIO_TELA, and once
// those were deleted the button rows without a user could no longer be found. The result adds up
// both deletes, so 3 screens and 10 buttons give 13.
int excluiGrants(Transaction &tx, int codUsuario)
{
    int linhas = Sql::executa(tx, BotoesDoUsuario, {codUsuario, codUsuario}).numRowsAffected();
    linhas += Sql::executa(tx, QStringLiteral("DELETE FROM USUARIO_TELA WHERE USU_CODUSUARIO = ?"), {codUsuario})
                  .numRowsAffected();
    return linhas;
}

} // namespace

QString alternado(const QString &disponivel)
{
    return disponivel == QLatin1String("SIM") ? QStringLiteral("NAO") : QStringLiteral("SIM");
}

QStringList linhasTelaAusente(int codTela)
{
    return {QStringLiteral("_______________________________________________"),
            QStringLiteral("Tela ") + QString::number(codTela) + QStringLiteral(" não esta cadastrada"),
            QStringLiteral("---------------------------------------------------------------------")};
}

QString linhaBotaoAusente(const QString &descTela, const QVariant &tagBotao)
{
    return descTela + QStringLiteral("  Botão ") + tagBotao.toString() + QStringLiteral(" TAG não esta cadastrada");
}

// A catalogue of two screens with 3 and 1 buttons gives telas = 2 and botoes = 4.
Resultado<Atualizacao> AtualizaAcessos(Transaction &tx, int codUsuario)
{
    if (auto r = exigeUsuario(tx, codUsuario); !r)
        return r.recusa();
    Atualizacao r;
    {
        // A single screen grant is enough to stop here, even when others are missing; filling such
        // gaps is the work of VerificaTelas.
        QSqlQuery q = Sql::executa(tx, QStringLiteral("SELECT FIRST 1 1 FROM USUARIO_TELA WHERE USU_CODUSUARIO = ?"),
                                   {codUsuario});
        if (q.next()) {
            r.jaExistiam = true;
            return r;
        }
    }
    NovaChave chaveTela(tx, QStringLiteral("USUARIO_TELA"), QStringLiteral("USU_TELA_CODIGO"));
    NovaChave chaveBotao(tx, QStringLiteral("USUARIO_BOTOES"), QStringLiteral("CODBOTOES"));
    for (const TelaCatalogo &tela : telasDoCatalogo(tx)) {
        const int grant = insereTela(tx, chaveTela, codUsuario, tela);
        ++r.telas;
        for (const BotaoCatalogo &botao : botoesDoCatalogo(tx, tela.codTela)) {
            insereBotao(tx, chaveBotao, codUsuario, tela.codTela, grant, botao);
            ++r.botoes;
        }
    }
    return r;
}

int ExcluiAcessos(Transaction &tx, int codUsuario)
{
    return excluiGrants(tx, codUsuario);
}

namespace {
// Reads the present value, then writes its opposite under the same filter. The table and filter
// become part of the SQL text, so they must be fixed strings like those of the two callers; the
// values travel as parameters. Should several rows match, the first one read decides and all of
// them receive the same new value.
Resultado<QString> alterna(Transaction &tx, const QString &tabela, const QString &filtro, const QVariantList &chaves,
                           const QString &ausente)
{
    QString atual;
    {
        QSqlQuery q = Sql::executa(tx, QStringLiteral("SELECT DISPONIVEL FROM %1 WHERE %2").arg(tabela, filtro), chaves);
        if (!q.next())
            return recusa(ausente);
        atual = q.value(0).toString();
    }
    const QString novo = alternado(atual);
    // The new value leads the list because the placeholder of SET comes before those of WHERE.
    QVariantList valores{novo};
    valores << chaves;
    Sql::executa(tx, QStringLiteral("UPDATE %1 SET DISPONIVEL = ? WHERE %2").arg(tabela, filtro), valores);
    return novo;
}
} // namespace

Resultado<QString> AlternaTela(Transaction &tx, int codUsuario, int codTela)
{
    return alterna(tx, QStringLiteral("USUARIO_TELA"), QStringLiteral("USU_CODUSUARIO = ? AND CODTELA = ?"),
                   {codUsuario, codTela}, QStringLiteral("Tela não encontrada!!"));
}

Resultado<QString> AlternaBotao(Transaction &tx, int codUsuario, int codTela, int tagBotao)
{
    return alterna(tx, QStringLiteral("USUARIO_BOTOES"),
                   QStringLiteral("CODIGO_USUARIO = ? AND CODTELA = ? AND TAG_BOTAO = ?"),
                   {codUsuario, codTela, tagBotao}, MsgBotaoNaoEncontrado);
}

// Does not check that the user exists: an unknown code simply deletes no rows and nothing is
// reported.
void ExcluiUsuario(Transaction &tx, int codUsuario)
{
    excluiGrants(tx, codUsuario);
    Sql::executa(tx, QStringLiteral("DELETE FROM USUARIO WHERE CODUSUARIO = ?"), {codUsuario});
}

// With atualizar false this only reads and fills the log. With it true, the same lines are logged
// and the missing grants are inserted as they are found, so the log also tells what was added.
Resultado<Verificacao> VerificaTelas(Transaction &tx, int codUsuario, bool atualizar, const Acompanhamento &acompanha)
{
    Verificacao r;
    // Every line goes both to the returned log and, when the caller gave a callback, to the screen
    // as it happens.
    auto registra = [&](const QString &linha) {
        r.log << linha;
        if (acompanha.registra)
            acompanha.registra(linha);
    };
    // Callbacks are optional: without one for Escape, the check runs through the whole catalogue.
    auto escape = [&] { return acompanha.escape && acompanha.escape(); };

    if (auto existe = exigeUsuario(tx, codUsuario); !existe)
        return existe.recusa();
    NovaChave chaveTela(tx, QStringLiteral("USUARIO_TELA"), QStringLiteral("USU_TELA_CODIGO"));
    NovaChave chaveBotao(tx, QStringLiteral("USUARIO_BOTOES"), QStringLiteral("CODBOTOES"));

    const QVector<TelaCatalogo> telas = telasDoCatalogo(tx);
    if (acompanha.telas)
        acompanha.telas(0, int(telas.size()));
    int feitas = 0;
    for (const TelaCatalogo &tela : telas) {
        // The user's grant for this screen (the first one, should there be two).
        QVariant grant;
        {
            QSqlQuery q = Sql::executa(tx,
                                  QStringLiteral("SELECT USU_TELA_CODIGO FROM USUARIO_TELA WHERE USU_CODUSUARIO = ? "
                                                 "AND CODTELA = ? ORDER BY USU_TELA_CODIGO"),
                                  {codUsuario, tela.codTela});
            if (q.next())
                grant = q.value(0);
        }
        // An invalid QVariant means that the query above found no row.
        if (!grant.isValid()) {
            for (const QString &linha : linhasTelaAusente(tela.codTela))
                registra(linha);
            if (atualizar) {
                // Keeps the new key, so the button loop below can attach its rows to this grant in
                // the same pass.
                grant = insereTela(tx, chaveTela, codUsuario, tela);
                ++r.telasIncluidas;
            }
        }

        const QVector<BotaoCatalogo> botoes = botoesDoCatalogo(tx, tela.codTela);
        if (acompanha.botoes)
            acompanha.botoes(0, int(botoes.size()));
        // Leaving here is not a refusal: grants already inserted stay in the caller's transaction
        // and are counted in the result.
        if (escape()) {
            r.interrompida = true;
            break;
        }
        int feitos = 0;
        for (const BotaoCatalogo &botao : botoes) {
            // IS NOT DISTINCT FROM treats two NULLs as equal. With a plain "=", a button whose tag
            // is NULL would be found missing on each run and inserted again.
            QSqlQuery q = Sql::executa(tx,
                                  QStringLiteral("SELECT FIRST 1 1 FROM USUARIO_BOTOES WHERE CODIGO_USUARIO = ? AND "
                                                 "CODTELA = ? AND TAG_BOTAO IS NOT DISTINCT FROM ?"),
                                  {codUsuario, tela.codTela, botao.tag});
            if (!q.next()) {
                registra(linhaBotaoAusente(tela.descTela, botao.tag));
                // When only checking, a missing screen leaves grant invalid, and there is no key
                // for a button row to hang on.
                if (atualizar && grant.isValid()) {
                    insereBotao(tx, chaveBotao, codUsuario, tela.codTela, grant.toInt(), botao);
                    ++r.botoesIncluidos;
                }
            }
            if (acompanha.botoes)
                acompanha.botoes(++feitos, int(botoes.size()));
            if (escape())
                break;
        }
        if (acompanha.telas)
            acompanha.telas(++feitas, int(telas.size()));
    }
    return r;
}

} // namespace Acessos
