#include "admin/logic/Acessos.h"

#include "core/Chaves.h"
#include "core/DataModule.h"
#include "core/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVector>

namespace Acessos {
namespace {

QSqlQuery executa(QSqlDatabase db, const QString &sql, const QVariantList &valores = {})
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(q.lastError().text());
    for (const QVariant &v : valores)
        q.addBindValue(v);
    if (!q.exec())
        throw DbError(q.lastError().text());
    return q;
}

void exigeUsuario(QSqlDatabase db, int codUsuario)
{
    QSqlQuery q = executa(db, QStringLiteral("SELECT 1 FROM USUARIO WHERE CODUSUARIO = ?"), {codUsuario});
    if (!q.next())
        throw DbError(QStringLiteral("Usuário %1 não cadastrado!").arg(codUsuario));
}

// Keys of new grant rows: the largest plus one over the whole table, read
// once inside the transaction and then counted on.
class NovaChave {
public:
    NovaChave(QSqlDatabase db, QString tabela, QString campo)
        : m_db(std::move(db)), m_tabela(std::move(tabela)), m_campo(std::move(campo))
    {
    }
    int proxima()
    {
        if (m_valor == 0)
            m_valor = Chaves::NovoRegistroCodigo(m_tabela, m_campo, m_db);
        return m_valor++;
    }

private:
    QSqlDatabase m_db;
    QString m_tabela;
    QString m_campo;
    int m_valor = 0;
};

struct TelaCatalogo {
    int codTela = 0;
    QString descTela;
};

struct BotaoCatalogo {
    QVariant tag;
    QString descBotao;
    QString nomeBotao;
};

QVector<TelaCatalogo> telasDoCatalogo(QSqlDatabase db)
{
    QVector<TelaCatalogo> telas;
    QSqlQuery q = executa(db, QStringLiteral("SELECT CODTELA, DESCTELA FROM TELA ORDER BY CODTELA"));
    while (q.next())
        telas.append({q.value(0).toInt(), q.value(1).toString()});
    return telas;
}

QVector<BotaoCatalogo> botoesDoCatalogo(QSqlDatabase db, int codTela)
{
    QVector<BotaoCatalogo> botoes;
    QSqlQuery q = executa(db,
                          QStringLiteral("SELECT TAG_BOTAO, DESCBOTAO, NOMEBOTAO FROM TELA_BOTOES WHERE CODTELA = ? "
                                         "ORDER BY CODBOTOES"),
                          {codTela});
    while (q.next())
        botoes.append({q.value(0), q.value(1).toString(), q.value(2).toString()});
    return botoes;
}

int insereTela(QSqlDatabase db, NovaChave &chave, int codUsuario, const TelaCatalogo &tela)
{
    const int codigo = chave.proxima();
    executa(db,
            QStringLiteral("INSERT INTO USUARIO_TELA (USU_TELA_CODIGO, USU_CODUSUARIO, CODTELA, DESCTELA, DISPONIVEL) "
                           "VALUES (?, ?, ?, ?, 'SIM')"),
            {codigo, codUsuario, tela.codTela, tela.descTela});
    return codigo;
}

void insereBotao(QSqlDatabase db, NovaChave &chave, int codUsuario, int codTela, int codUsuarioTela,
                 const BotaoCatalogo &botao)
{
    executa(db,
            QStringLiteral("INSERT INTO USUARIO_BOTOES (CODBOTOES, CODTELA, COD_USUARIOTELA, TAG_BOTAO, DESCBOTAO, "
                           "NOMEBOTAO, DISPONIVEL, CODIGO_USUARIO) VALUES (?, ?, ?, ?, ?, ?, 'SIM', ?)"),
            {chave.proxima(), codTela, codUsuarioTela, botao.tag, botao.descBotao, botao.nomeBotao, codUsuario});
}

// Button grants of the user: its own rows, and rows without a user that
// hang on one of its screen grants.
const QString BotoesDoUsuario = QStringLiteral(
    "DELETE FROM USUARIO_BOTOES WHERE CODIGO_USUARIO = ? OR (CODIGO_USUARIO IS NULL AND COD_USUARIOTELA IN "
    "(SELECT USU_TELA_CODIGO FROM USUARIO_TELA WHERE USU_CODUSUARIO = ?))");

int excluiGrants(QSqlDatabase db, int codUsuario)
{
    int linhas = executa(db, BotoesDoUsuario, {codUsuario, codUsuario}).numRowsAffected();
    linhas += executa(db, QStringLiteral("DELETE FROM USUARIO_TELA WHERE USU_CODUSUARIO = ?"), {codUsuario})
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

Atualizacao AtualizaAcessos(int codUsuario)
{
    Transaction tx(DM->IBDatabase1());
    QSqlDatabase db = tx.db();
    exigeUsuario(db, codUsuario);
    Atualizacao r;
    {
        QSqlQuery q = executa(db, QStringLiteral("SELECT FIRST 1 1 FROM USUARIO_TELA WHERE USU_CODUSUARIO = ?"),
                              {codUsuario});
        if (q.next()) {
            r.jaExistiam = true;
            return r;
        }
    }
    NovaChave chaveTela(db, QStringLiteral("USUARIO_TELA"), QStringLiteral("USU_TELA_CODIGO"));
    NovaChave chaveBotao(db, QStringLiteral("USUARIO_BOTOES"), QStringLiteral("CODBOTOES"));
    for (const TelaCatalogo &tela : telasDoCatalogo(db)) {
        const int grant = insereTela(db, chaveTela, codUsuario, tela);
        ++r.telas;
        for (const BotaoCatalogo &botao : botoesDoCatalogo(db, tela.codTela)) {
            insereBotao(db, chaveBotao, codUsuario, tela.codTela, grant, botao);
            ++r.botoes;
        }
    }
    tx.commit();
    return r;
}

int ExcluiAcessos(int codUsuario)
{
    Transaction tx(DM->IBDatabase1());
    const int linhas = excluiGrants(tx.db(), codUsuario);
    tx.commit();
    return linhas;
}

namespace {
QString alterna(const QString &tabela, const QString &filtro, const QVariantList &chaves, const QString &ausente)
{
    Transaction tx(DM->IBDatabase1());
    QSqlDatabase db = tx.db();
    QString atual;
    {
        QSqlQuery q = executa(db, QStringLiteral("SELECT DISPONIVEL FROM %1 WHERE %2").arg(tabela, filtro), chaves);
        if (!q.next())
            throw DbError(ausente);
        atual = q.value(0).toString();
    }
    const QString novo = alternado(atual);
    QVariantList valores{novo};
    valores << chaves;
    executa(db, QStringLiteral("UPDATE %1 SET DISPONIVEL = ? WHERE %2").arg(tabela, filtro), valores);
    tx.commit();
    return novo;
}
} // namespace

QString AlternaTela(int codUsuario, int codTela)
{
    return alterna(QStringLiteral("USUARIO_TELA"), QStringLiteral("USU_CODUSUARIO = ? AND CODTELA = ?"),
                   {codUsuario, codTela}, QStringLiteral("Tela não encontrada!!"));
}

QString AlternaBotao(int codUsuario, int codTela, int tagBotao)
{
    return alterna(QStringLiteral("USUARIO_BOTOES"),
                   QStringLiteral("CODIGO_USUARIO = ? AND CODTELA = ? AND TAG_BOTAO = ?"),
                   {codUsuario, codTela, tagBotao}, MsgBotaoNaoEncontrado);
}

void ExcluiUsuario(int codUsuario)
{
    Transaction tx(DM->IBDatabase1());
    excluiGrants(tx.db(), codUsuario);
    executa(tx.db(), QStringLiteral("DELETE FROM USUARIO WHERE CODUSUARIO = ?"), {codUsuario});
    tx.commit();
}

Verificacao VerificaTelas(int codUsuario, bool atualizar, const Acompanhamento &acompanha)
{
    Verificacao r;
    auto registra = [&](const QString &linha) {
        r.log << linha;
        if (acompanha.registra)
            acompanha.registra(linha);
    };
    auto escape = [&] { return acompanha.escape && acompanha.escape(); };

    Transaction tx(DM->IBDatabase1());
    QSqlDatabase db = tx.db();
    exigeUsuario(db, codUsuario);
    NovaChave chaveTela(db, QStringLiteral("USUARIO_TELA"), QStringLiteral("USU_TELA_CODIGO"));
    NovaChave chaveBotao(db, QStringLiteral("USUARIO_BOTOES"), QStringLiteral("CODBOTOES"));

    const QVector<TelaCatalogo> telas = telasDoCatalogo(db);
    if (acompanha.telas)
        acompanha.telas(0, int(telas.size()));
    int feitas = 0;
    for (const TelaCatalogo &tela : telas) {
        // The user's grant for this screen (the first one, should there be two).
        QVariant grant;
        {
            QSqlQuery q = executa(db,
                                  QStringLiteral("SELECT USU_TELA_CODIGO FROM USUARIO_TELA WHERE USU_CODUSUARIO = ? "
                                                 "AND CODTELA = ? ORDER BY USU_TELA_CODIGO"),
                                  {codUsuario, tela.codTela});
            if (q.next())
                grant = q.value(0);
        }
        if (!grant.isValid()) {
            for (const QString &linha : linhasTelaAusente(tela.codTela))
                registra(linha);
            if (atualizar) {
                grant = insereTela(db, chaveTela, codUsuario, tela);
                ++r.telasIncluidas;
            }
        }

        const QVector<BotaoCatalogo> botoes = botoesDoCatalogo(db, tela.codTela);
        if (acompanha.botoes)
            acompanha.botoes(0, int(botoes.size()));
        if (escape()) {
            r.interrompida = true;
            break;
        }
        int feitos = 0;
        for (const BotaoCatalogo &botao : botoes) {
            QSqlQuery q = executa(db,
                                  QStringLiteral("SELECT FIRST 1 1 FROM USUARIO_BOTOES WHERE CODIGO_USUARIO = ? AND "
                                                 "CODTELA = ? AND TAG_BOTAO IS NOT DISTINCT FROM ?"),
                                  {codUsuario, tela.codTela, botao.tag});
            if (!q.next()) {
                registra(linhaBotaoAusente(tela.descTela, botao.tag));
                if (atualizar && grant.isValid()) {
                    insereBotao(db, chaveBotao, codUsuario, tela.codTela, grant.toInt(), botao);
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
    tx.commit();
    return r;
}

} // namespace Acessos
