/*
 * Reads and changes settings kept in several places: the Confp.ini file, the shop tables reached
 * through DM or a caller's Transaction, the NEXT counter on its own connection and a message among
 * DM's parameters. The checks and row counts answer false or 0 when the database cannot be asked,
 * while the counter and message functions throw DbError. Purges and register cleaning work in the
 * transaction they receive, so the caller decides whether their changes stay.
 */
#include "admin/logic/ParametroSistema.h"

#include "core/Config.h"
#include "core/DataModule.h"
#include "core/IniFile.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "core/ZelkLib.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <vector>

namespace ParametroSistema {

QMap<QString, int> TamanhosColunas(const QSqlDatabase &db, const QString &tabela)
{
    QMap<QString, int> tamanhos;
    QSqlQuery q(db);
    // System names are blank-padded CHAR columns, so TRIM keeps trailing spaces out of the map's
    // keys. Numeric and date columns have a NULL character length and drop out here. If the query
    // fails, the map stays empty, as for a table without text columns.
    q.prepare(QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF "
                             "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                             "WHERE RF.RDB$RELATION_NAME = ? AND F.RDB$CHARACTER_LENGTH IS NOT NULL"));
    q.addBindValue(tabela);
    if (q.exec())
        while (q.next())
            tamanhos.insert(q.value(0).toString(), q.value(1).toInt());
    return tamanhos;
}


// ---- "Confp.ini" ---------------------------------------------------------------

namespace {
QString secaoDe(const QString &chave)
{
    return chave == ChaveQtdLinha ? QStringLiteral("CONFIG") : QStringLiteral("TEF");
}

QString padraoDe(const QString &chave)
{
    return chave == ChaveQtdLinha ? Config::DefaultQtdLinhaOrcamento : Config::DefaultTefFolder;
}
} // namespace

QStringList ChavesConfp()
{
    QStringList chaves = Config::tefKeys();
    chaves << ChaveQtdLinha;
    return chaves;
}

QMap<QString, QString> LeChavesConfp()
{
    IniFile ini(Config::confpPath());
    QMap<QString, QString> valores;
    for (const QString &chave : ChavesConfp())
        valores.insert(chave, ini.value(secaoDe(chave), chave, padraoDe(chave)));
    return valores;
}

bool GravaChavesConfp(const QMap<QString, QString> &valores, QString *erro)
{
    IniFile ini(Config::confpPath());
    // With the file unreadable, a line count left at 999 passes as success, while 500 returns
    // false with the read error.
    if (!ini.readable()) {
        // The screen showed the defaults: only a value typed over them is
        // worth reporting that the file cannot take it.
        for (const QString &chave : ChavesConfp()) {
            if (valores.contains(chave) && valores.value(chave) != padraoDe(chave)) {
                if (erro)
                    *erro = ini.readError();
                return false;
            }
        }
        return true;
    }
    bool mudou = !ini.exists();
    for (const QString &chave : ChavesConfp()) {
        if (!valores.contains(chave))
            continue;
        const QString secao = secaoDe(chave);
        const QString valor = valores.value(chave);
        // Testing contains first makes an absent key get written even when its new value is empty,
        // which a comparison of values alone could take for unchanged.
        if (ini.contains(secao, chave) && ini.value(secao, chave) == valor)
            continue;
        ini.setValue(secao, chave, valor);
        mudou = true;
    }
    return !mudou || ini.save(erro);
}

// ---- checks ----------------------------------------------------------------------

namespace {
bool existe(const char *sql, const QString &codigo)
{
    bool ok = false;
    // Empty text, 12a or 1.5 fail the conversion and return false without a query. A missing DM or
    // a failed query also gives false, so callers cannot tell these from a code that does not
    // exist.
    const qlonglong numero = codigo.trimmed().toLongLong(&ok);
    if (!ok || !DM)
        return false;
    QSqlQuery q(DM->IBDatabase1());
    q.prepare(QString::fromLatin1(sql));
    q.addBindValue(numero);
    return q.exec() && q.next();
}
} // namespace

bool ExistePlano(const QString &codigo)
{
    // The plan column is a double on the parameters row: "1" and "1,0" both
    // name plan 1; a fraction names none.
    QString texto = codigo.trimmed();
    texto.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double valor = texto.toDouble(&ok);
    if (!ok || valor != double(qlonglong(valor)))
        return false;
    return existe("SELECT NUMERO FROM TIPOVENDA WHERE NUMERO = ?", QString::number(qlonglong(valor)));
}

bool ExisteEmpresa(const QString &codigo)
{
    return existe("SELECT CODEMPRESA FROM EMPRESA WHERE CODEMPRESA = ?", codigo);
}

// ---- invoice counter -----------------------------------------------------------

namespace {
QSqlDatabase contador()
{
    if (!DM)
        throw DbError(QStringLiteral("Banco de dados não conectado."));
    QString erro;
    QSqlDatabase db = DM->conexaoContador(&erro);
    if (!db.isOpen())
        throw DbError(erro);
    return db;
}
} // namespace

qint64 SequenciaNotaFiscal()
{
    QSqlQuery q = Sql::consulta(contador(), QStringLiteral("SELECT CODIGODATA FROM NEXT"));
    if (!q.next())
        throw DbError(QStringLiteral("A tabela NEXT não tem a sua linha."));
    // NULL reads as 0, matching the COALESCE in GravaSequenciaNotaFiscal, so a counter never set
    // can be moved by passing 0 as `anterior`.
    return q.value(0).isNull() ? 0 : q.value(0).toLongLong();
}

Resultado<> GravaSequenciaNotaFiscal(qint64 anterior, qint64 novo)
{
    // A counter row that another workstation holds is waited for as any
    // row: at most the lock wait, then RegistroOcupado.
    int linhas = 0;
    emTransacao(contador(), [&](Transaction &tx) {
        // Comparing and writing in one statement leaves no gap for another workstation. Moving 100
        // to 150 when the counter already stands at 101 matches no row, `linhas` is 0 and the
        // refusal shows 101.
        linhas = Sql::executa(tx, QStringLiteral("UPDATE NEXT SET CODIGODATA = ? WHERE COALESCE(CODIGODATA, 0) = ?"),
                              {novo, anterior})
                     .numRowsAffected();
    });
    if (linhas != 1) {
        QString atual;
        // An empty NEXT also ends up here: the update finds no row, then this read throws and the
        // message goes out with no number.
        try {
            atual = QString::number(SequenciaNotaFiscal());
        } catch (const DbError &e) {
            // Only completes the refusal returned below, which still reaches the
            // user; the number is left out of it.
            qWarning().noquote() << QStringLiteral("Sequencia Nota Fiscal:") << e.text();
        }
        return Recusa{.mensagem = QStringLiteral("A Sequencia Nota Fiscal foi alterada em outra estação (agora %1).\n"
                                                 "Confira o número e grave novamente.")
                                      .arg(atual),
                      .tipo = Dialogs::Kind::Error};
    }
    return {};
}

// ---- header lines -------------------------------------------------------------

QVariantMap LinhasCabecalho(const QVariantMap &p)
{
    // A missing or NULL column gives an empty text, so NOME4 and NOME5 keep their labels with
    // nothing after them.
    auto t = [&](const char *coluna) { return p.value(QString::fromLatin1(coluna)).toString(); };
    return {
        {QStringLiteral("NOME1"), t("NOME")},
        {QStringLiteral("NOME2"), t("NOMEFANT")},
        {QStringLiteral("NOME3"), t("ENDERECO")},
        {QStringLiteral("NOME4"), QStringLiteral("CNPJ : ") + t("CGC") + QStringLiteral(" INSC. EST. : ") + t("IE")},
        {QStringLiteral("NOME5"), QStringLiteral("Fone : ") + t("FONE")},
    };
}

// ---- purges ------------------------------------------------------------------------

namespace {
// 0 also stands for no DM or a failed query, so it does not prove that the tables are empty.
int conta(const char *sql)
{
    if (!DM)
        return 0;
    QSqlQuery q(DM->IBDatabase1());
    return q.exec(QString::fromLatin1(sql)) && q.next() ? q.value(0).toInt() : 0;
}
} // namespace

int LinhasAuxilioVendas()
{
    return conta("SELECT (SELECT COUNT(*) FROM AUXILIOVENDA) + (SELECT COUNT(*) FROM AUXILIO) FROM RDB$DATABASE");
}

int LinhasComissoes()
{
    return conta("SELECT COUNT(*) FROM COMISSAO");
}

void ExcluiAuxilioVendas(Transaction &tx)
{
    Sql::executa(tx, QStringLiteral("DELETE FROM AUXILIOVENDA"));
    Sql::executa(tx, QStringLiteral("DELETE FROM AUXILIO"));
}

void ExcluiComissoes(Transaction &tx)
{
    Sql::executa(tx, QStringLiteral("DELETE FROM COMISSAO"));
}

// ---- accent cleaning -----------------------------------------------------------

QString RetiraAcentoCadastro(const QString &texto)
{
    // RetiraAcento only sees the pieces between apostrophes: D'ÁVILA splits into D and ÁVILA,
    // which are cleaned and joined as D'AVILA. Text without an apostrophe is a single piece.
    QStringList partes = texto.split(QLatin1Char('\''));
    for (QString &parte : partes)
        parte = RetiraAcento(parte);
    return partes.join(QLatin1Char('\''));
}

namespace {
struct Cadastro {
    const char *tabela;
    QStringList chaves; // empty: rows are found by their old texts
    QStringList colunas;
};

const std::vector<Cadastro> &cadastros()
{
    static const std::vector<Cadastro> lista{
        {"PRODUTOS", {QStringLiteral("CODPRODUTO"), QStringLiteral("CODBARRAS")}, {QStringLiteral("DESCRICAO")}},
        {"CLIENTE",
         {QStringLiteral("COD_CLI")},
         {QStringLiteral("NOME_CLI"), QStringLiteral("APELIDO"), QStringLiteral("CIDADE"), QStringLiteral("BAIRRO")}},
        {"CFOP", {}, {QStringLiteral("CFO_DESC"), QStringLiteral("CFO_DESR")}},
        {"TBFORNECEDOR",
         {QStringLiteral("CONTROLE")},
         {QStringLiteral("FANTASIA"), QStringLiteral("EMPRESA"), QStringLiteral("ENDERECO"), QStringLiteral("BAIRRO"),
          QStringLiteral("CIDADE")}},
        {"EMPRESA",
         {QStringLiteral("CODEMPRESA")},
         {QStringLiteral("RAZAO"), QStringLiteral("NOME_FANTASIA"), QStringLiteral("ENDERECO"), QStringLiteral("BAIRRO"),
          QStringLiteral("COMPLEMENTO"), QStringLiteral("NOME_MUNICIPIO")}},
    };
    return lista;
}

// Reads the whole table first, then updates just the rows whose texts change. An exception leaves
// the rows already written to the caller's rollback.
void limpaCadastro(Transaction &tx, const Cadastro &c, const ProgressoLimpeza &entreLinhas)
{
    const QString tabela = QString::fromLatin1(c.tabela);
    // Keys come first in each row read, then the texts. For CLIENTE position 0 is COD_CLI and 1 to
    // 4 are the texts, which is why the loops below split the row at `nChaves`.
    const QStringList lidas = c.chaves + c.colunas;
    for (const QString &coluna : lidas)
        Sql::nome(coluna);
    QSqlQuery leitura =
        Sql::executa(tx, QStringLiteral("SELECT %1 FROM %2").arg(lidas.join(QStringLiteral(", ")), Sql::nome(tabela)));
    // Copying the rows lets the SELECT finish before the table it reads is updated, and gives the
    // progress callback its total.
    std::vector<QVariantList> linhas;
    while (leitura.next()) {
        QVariantList linha;
        for (int i = 0; i < lidas.size(); ++i)
            linha << leitura.value(i);
        linhas.push_back(linha);
    }
    leitura.finish();

    QStringList sets, condicoes;
    for (const QString &coluna : c.colunas)
        sets << coluna + QStringLiteral(" = ?");
    for (const QString &chave : c.chaves)
        condicoes << chave + QStringLiteral(" = ?");
    // Without a key the old texts are the condition. A plain = is never true for NULL, so a CFOP
    // row with a NULL description would not be found.
    if (c.chaves.isEmpty())
        for (const QString &coluna : c.colunas)
            condicoes << coluna + QStringLiteral(" IS NOT DISTINCT FROM ?");
    const QString atualiza = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                 .arg(tabela, sets.join(QStringLiteral(", ")), condicoes.join(QStringLiteral(" AND ")));

    const int nChaves = int(c.chaves.size());
    int numero = 0;
    for (const QVariantList &linha : linhas) {
        if (entreLinhas)
            entreLinhas(tabela, ++numero, int(linhas.size()));
        QVariantList novos;
        bool mudou = false;
        for (int i = nChaves; i < linha.size(); ++i) {
            const QVariant &antigo = linha[i];
            // NULL stays NULL; going through toString would store an empty text instead.
            if (antigo.isNull()) {
                novos << antigo;
                continue;
            }
            const QString limpo = RetiraAcentoCadastro(antigo.toString());
            mudou = mudou || limpo != antigo.toString();
            novos << limpo;
        }
        if (!mudou)
            continue;
        QVariantList valores = novos;
        // Rows of a table without a key are found by their old texts (equal
        // rows become equal again).
        const int nCondicoes = c.chaves.isEmpty() ? int(linha.size()) : nChaves;
        // Values follow the order of the placeholders, SET before WHERE: a CLIENTE row binds four
        // new texts and its key, a CFOP row two new texts and the two old ones.
        for (int i = 0; i < nCondicoes; ++i)
            valores << linha[i];
        Sql::executa(tx, atualiza, valores);
    }
}
} // namespace

void RetiraAcentoCadastros(Transaction &tx, const ProgressoLimpeza &entreLinhas)
{
    for (const Cadastro &c : cadastros())
        limpaCadastro(tx, c, entreLinhas);
}

void RetiraAcentoMensagem()
{
    if (!DM)
        return;
    const QVariant mensagem = DM->parametro(QStringLiteral("MESSAGEM"));
    if (mensagem.isNull())
        return;
    const QString limpa = RetiraAcentoCadastro(mensagem.toString());
    QString erro;
    // Unchanged text is not written, and a failed write throws; a missing DM or a NULL message has
    // already returned without an error.
    if (limpa != mensagem.toString() && !DM->gravaParametro(QStringLiteral("MESSAGEM"), limpa, &erro))
        throw DbError(erro);
}

} // namespace ParametroSistema
