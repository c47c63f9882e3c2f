#include "admin/logic/ParametroSistema.h"

#include "core/Config.h"
#include "core/DataModule.h"
#include "core/IniFile.h"
#include "core/Transaction.h"
#include "core/ZelkLib.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <vector>

namespace ParametroSistema {

QMap<QString, int> TamanhosColunas(const QSqlDatabase &db, const QString &tabela)
{
    QMap<QString, int> tamanhos;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF "
                             "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                             "WHERE RF.RDB$RELATION_NAME = ? AND F.RDB$CHARACTER_LENGTH IS NOT NULL"));
    q.addBindValue(tabela);
    if (q.exec())
        while (q.next())
            tamanhos.insert(q.value(0).toString(), q.value(1).toInt());
    return tamanhos;
}

const QStringList &SiglasUF()
{
    static const QStringList siglas{
        QString(),          QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AM"), QStringLiteral("AP"),
        QStringLiteral("BA"), QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"), QStringLiteral("GO"),
        QStringLiteral("MA"), QStringLiteral("MG"), QStringLiteral("MS"), QStringLiteral("MT"), QStringLiteral("PA"),
        QStringLiteral("PB"), QStringLiteral("PE"), QStringLiteral("PI"), QStringLiteral("PR"), QStringLiteral("RJ"),
        QStringLiteral("RN"), QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("RS"), QStringLiteral("SC"),
        QStringLiteral("SE"), QStringLiteral("SP"), QStringLiteral("TO")};
    return siglas;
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

std::optional<qint64> SequenciaNotaFiscal(QString *erro)
{
    if (!DM)
        return std::nullopt;
    QSqlDatabase db = DM->conexaoContador(erro);
    if (!db.isOpen())
        return std::nullopt;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT CODIGODATA FROM NEXT")) || !q.next()) {
        if (erro)
            *erro = q.lastError().isValid() ? q.lastError().text() : QStringLiteral("A tabela NEXT não tem a sua linha.");
        return std::nullopt;
    }
    return q.value(0).isNull() ? 0 : q.value(0).toLongLong();
}

bool GravaSequenciaNotaFiscal(qint64 anterior, qint64 novo, QString *erro)
{
    if (!DM)
        return false;
    try {
        QSqlDatabase db = DM->conexaoContador(erro);
        if (!db.isOpen())
            return false;
        Transaction tx(db);
        QSqlQuery q(tx.db());
        q.prepare(QStringLiteral("UPDATE NEXT SET CODIGODATA = ? WHERE COALESCE(CODIGODATA, 0) = ?"));
        q.addBindValue(novo);
        q.addBindValue(anterior);
        if (!q.exec())
            throw DbError(q.lastError().text());
        if (q.numRowsAffected() != 1) {
            q.finish();
            tx.rollback();
            const auto atual = SequenciaNotaFiscal();
            throw DbError(QStringLiteral("A Sequencia Nota Fiscal foi alterada em outra estação (agora %1).\n"
                                         "Confira o número e grave novamente.")
                              .arg(atual ? QString::number(*atual) : QString()));
        }
        q.finish();
        tx.commit();
    } catch (const DbError &e) {
        if (erro)
            *erro = e.text();
        return false;
    }
    return true;
}

// ---- header lines -------------------------------------------------------------

QVariantMap LinhasCabecalho(const QVariantMap &p)
{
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
int conta(const char *sql)
{
    if (!DM)
        return 0;
    QSqlQuery q(DM->IBDatabase1());
    return q.exec(QString::fromLatin1(sql)) && q.next() ? q.value(0).toInt() : 0;
}

bool apaga(std::initializer_list<const char *> comandos, QString *erro)
{
    if (!DM)
        return false;
    try {
        Transaction tx(DM->IBDatabase1());
        for (const char *sql : comandos) {
            QSqlQuery q(tx.db());
            if (!q.exec(QString::fromLatin1(sql)))
                throw DbError(q.lastError().text());
        }
        tx.commit();
    } catch (const DbError &e) {
        if (erro)
            *erro = e.text();
        return false;
    }
    return true;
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

bool ExcluiAuxilioVendas(QString *erro)
{
    return apaga({"DELETE FROM AUXILIOVENDA", "DELETE FROM AUXILIO"}, erro);
}

bool ExcluiComissoes(QString *erro)
{
    return apaga({"DELETE FROM COMISSAO"}, erro);
}

// ---- accent cleaning -----------------------------------------------------------

QString RetiraAcentoCadastro(const QString &texto)
{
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

void limpaCadastro(QSqlDatabase &db, const Cadastro &c, const ProgressoLimpeza &entreLinhas)
{
    const QString tabela = QString::fromLatin1(c.tabela);
    const QStringList lidas = c.chaves + c.colunas;
    QSqlQuery leitura(db);
    leitura.setForwardOnly(true);
    if (!leitura.exec(QStringLiteral("SELECT %1 FROM %2").arg(lidas.join(QStringLiteral(", ")), tabela)))
        throw DbError(leitura.lastError().text());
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
    if (c.chaves.isEmpty())
        for (const QString &coluna : c.colunas)
            condicoes << coluna + QStringLiteral(" IS NOT DISTINCT FROM ?");
    QSqlQuery grava(db);
    grava.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                      .arg(tabela, sets.join(QStringLiteral(", ")), condicoes.join(QStringLiteral(" AND "))));

    const int nChaves = int(c.chaves.size());
    int numero = 0;
    for (const QVariantList &linha : linhas) {
        if (entreLinhas)
            entreLinhas(tabela, ++numero, int(linhas.size()));
        QVariantList novos;
        bool mudou = false;
        for (int i = nChaves; i < linha.size(); ++i) {
            const QVariant &antigo = linha[i];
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
        int pos = 0;
        for (const QVariant &v : novos)
            grava.bindValue(pos++, v);
        // Rows of a table without a key are found by their old texts (equal
        // rows become equal again).
        const int nCondicoes = c.chaves.isEmpty() ? int(linha.size()) : nChaves;
        for (int i = 0; i < nCondicoes; ++i)
            grava.bindValue(pos++, linha[i]);
        if (!grava.exec())
            throw DbError(grava.lastError().text());
    }
}
} // namespace

bool RetiraAcentoCadastros(const ProgressoLimpeza &entreLinhas, QString *erro)
{
    if (!DM)
        return false;
    try {
        Transaction tx(DM->IBDatabase1());
        for (const Cadastro &c : cadastros())
            limpaCadastro(tx.db(), c, entreLinhas);
        tx.commit();
    } catch (const DbError &e) {
        if (erro)
            *erro = e.text();
        return false;
    }
    const QVariant mensagem = DM->parametro(QStringLiteral("MESSAGEM"));
    if (!mensagem.isNull()) {
        const QString limpa = RetiraAcentoCadastro(mensagem.toString());
        if (limpa != mensagem.toString())
            return DM->gravaParametro(QStringLiteral("MESSAGEM"), limpa, erro);
    }
    return true;
}

} // namespace ParametroSistema
