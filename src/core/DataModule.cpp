#include "core/DataModule.h"
#include "core/TamanhoTexto.h"

#include "core/Config.h"
#include "core/EsperaBloqueio.h"
#include "core/SondaServidor.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "core/VigiaServidor.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

TDM *DM = nullptr;

TDM::TDM(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DM"));
}

TDM::~TDM()
{
    emit fechando();
    // The screens' queries and models are gone by now (the program frees its
    // windows first). What a connection still has pending is rolled back, so
    // that its detach goes through: the client library refuses to detach a
    // connection with an open transaction and would keep it to the end.
    for (const QString &name : {MainConnection, ParameterConnection, CounterConnection}) {
        if (QSqlDatabase::contains(name)) {
            {
                QSqlDatabase db = QSqlDatabase::database(name, false);
                if (db.isOpen())
                    db.rollback();
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        }
    }
    if (DM == this)
        DM = nullptr;
}

QSqlDatabase TDM::openConnection(const QString &name, const QString &path, QString *errorText)
{
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
    if (!db.isValid()) {
        if (errorText)
            *errorText = QStringLiteral("O driver do Firebird (QIBASE) não está instalado.");
        return db;
    }
    if (db.isOpen())
        db.close();
    if (!Config::isRemoteDatabase(path) && !QFileInfo::exists(path)) {
        if (errorText)
            *errorText = QStringLiteral("Banco de dados não encontrado: %1").arg(path);
        return db;
    }
    if (!Config::isRemoteDatabase(path) && QFileInfo(path).isDir()) {
        if (errorText)
            *errorText = QStringLiteral("O caminho do banco de dados %1 é uma pasta, não um arquivo de banco de dados.")
                             .arg(QDir::toNativeSeparators(path));
        return db;
    }
    // A server is asked first, with a time limit and away from the window's
    // thread: the driver's own connect would wait minutes for a server that
    // accepts and never answers.
    if (Config::isRemoteDatabase(path) && !SondaServidor::responde(path, Config::connectTimeoutSeconds(), errorText)) {
        if (errorText && ehBancoFechado(*errorText))
            *errorText = mensagemBancoFechado(path);
        return db;
    }
    // The lock wait of the transactions to come, and how long a call waits
    // for a server before it is asked whether it is still there, as the
    // settings say now.
    EsperaBloqueio::define(Config::lockWaitSeconds());
    VigiaServidor::define(Config::connectTimeoutSeconds());
    // Another database (or the same one, changed meanwhile): its tables' columns are read anew.
    Sql::esqueceTabelas();
    db.setDatabaseName(path);
    db.setUserName(Config::dbUser());
    db.setPassword(Config::dbPassword());
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8;ISC_DPB_SQL_ROLE_NAME="));
    if (!db.open()) {
        if (errorText) {
            const QString motivo = db.lastError().text();
            *errorText = ehBancoFechado(motivo)
                             ? mensagemBancoFechado(path)
                             : QStringLiteral("Não foi possível abrir o banco de dados %1:\n%2").arg(path, motivo);
        }
        return db;
    }
    // The connection says it is this system's (the session variable
    // VENDRAL_SISTEMA): the notes the shop database's triggers keep for the
    // PAF mirrors tell the programs' writes from those of any other tool
    // (db/main/500_fiscal.sql).
    {
        // A select's columns are evaluated as its row is fetched, not when
        // it is executed: the row is read, or the variable is never set.
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', 'VENDRAL_SISTEMA', 'S') FROM RDB$DATABASE")))
            q.next();
    }
    return db;
}

bool TDM::ehBancoFechado(const QString &erro)
{
    // isc_shutdown: "database ... shutdown"
    return erro.contains(QLatin1String("335544528"))
           || QRegularExpression(QStringLiteral("database .* shutdown")).match(erro).hasMatch();
}

QString TDM::mensagemBancoFechado(const QString &path)
{
    return QStringLiteral("O banco de dados %1 está fechado para a restauração de um backup (ou outra manutenção).\n"
                          "Entre de novo quando ela terminar.")
        .arg(path);
}

namespace {

// "Confp.ini" names no database (an empty NAME=).
QString mensagemSemCaminhoDoBanco()
{
    return QStringLiteral("Falta o caminho do banco de dados: a chave NAME da seção [CONFIG] de \"%1\" está vazia.\n"
                          "Informe nela o caminho do banco de dados (por exemplo C:\\VENDRAL2\\VENDRAL.SQL, ou "
                          "servidor:caminho).")
        .arg(QDir::toNativeSeparators(Config::confpPath()));
}

} // namespace

QSqlDatabase TDM::IBDatabase1() const
{
    QSqlDatabase db = QSqlDatabase::database(MainConnection, false);
    // A server connection that was lost (the server restarted, or it was cut
    // off as silent) is opened again for the action that asks for it; when
    // it cannot be, the action's statements say that it was lost.
    VigiaServidor::garante(db);
    return db;
}

QSqlDatabase TDM::IBDatabaseParametro() const
{
    return QSqlDatabase::database(ParameterConnection, false);
}

bool TDM::conectaPrincipal(const QString &databaseName, QString *errorText)
{
    // An empty name would be the program's folder.
    if (databaseName.trimmed().isEmpty()) {
        if (errorText)
            *errorText = mensagemSemCaminhoDoBanco();
        return false;
    }
    const QString path = Config::resolveDatabasePath(databaseName);
    fechaContador();
    TamanhoTexto::esquece(); // another database, or the same after an update of its schema
    QSqlDatabase db = openConnection(MainConnection, path, errorText);
    if (!db.isOpen())
        return false;
    // A database shut for a restore lets the administrator's account in
    // while the restore brings it back: a workstation does not stay there.
    {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT MON$SHUTDOWN_MODE FROM MON$DATABASE")) && q.next()
            && q.value(0).toInt() != 0) {
            q.finish();
            db.close();
            if (errorText)
                *errorText = mensagemBancoFechado(path);
            return false;
        }
    }
    m_mainPath = path;
    return true;
}

void TDM::fechaContador()
{
    if (QSqlDatabase::contains(CounterConnection)) {
        QSqlDatabase db = QSqlDatabase::database(CounterConnection, false);
        if (db.isOpen())
            db.close();
    }
    m_counterPath.clear();
}

QSqlDatabase TDM::conexaoContador(QString *errorText)
{
    if (m_mainPath.isEmpty()) {
        if (errorText)
            *errorText = QStringLiteral("Banco de dados não conectado.");
        return {};
    }
    if (m_counterPath == m_mainPath && QSqlDatabase::contains(CounterConnection)) {
        QSqlDatabase db = QSqlDatabase::database(CounterConnection, false);
        if (db.isOpen())
            return db;
    }
    QSqlDatabase db = openConnection(CounterConnection, m_mainPath, errorText);
    if (db.isOpen())
        m_counterPath = m_mainPath;
    return db;
}

void TDM::desconectaPrincipal()
{
    fechaContador();
    if (QSqlDatabase::contains(MainConnection)) {
        QSqlDatabase db = QSqlDatabase::database(MainConnection, false);
        if (db.isOpen())
            db.close();
    }
}

bool TDM::principalConectado() const
{
    return QSqlDatabase::contains(MainConnection) && QSqlDatabase::database(MainConnection, false).isOpen();
}

bool TDM::conectaParametro(QString *errorText)
{
    QSqlDatabase db = openConnection(ParameterConnection, Config::parameterDatabasePath(), errorText);
    return db.isOpen();
}

bool TDM::parametroConectado() const
{
    return QSqlDatabase::contains(ParameterConnection) && IBDatabaseParametro().isOpen();
}

bool TDM::Atualiza(QString *errorText)
{
    QSqlDatabase db = IBDatabase1();
    if (db.isOpen()) {
        // A pending transaction would hide the others' rows: end it.
        db.commit();
        QSqlQuery probe(db);
        if (probe.exec(QStringLiteral("SELECT 1 FROM RDB$DATABASE")))
            return true;
        db.close();
    }
    if (m_mainPath.isEmpty()) {
        if (errorText)
            *errorText = QStringLiteral("Banco de dados não conectado.");
        return false;
    }
    return openConnection(MainConnection, m_mainPath, errorText).isOpen();
}

int TDM::outrasConexoesPrincipal(QString *errorText) const
{
    // Our own connections share this connection's process and address (an
    // embedded engine gives none: all its attachments are this program's).
    QSqlQuery q(IBDatabase1());
    if (!q.exec(QStringLiteral(
            "SELECT COUNT(*) FROM MON$ATTACHMENTS A, MON$ATTACHMENTS EU "
            "WHERE EU.MON$ATTACHMENT_ID = CURRENT_CONNECTION AND A.MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
            "AND COALESCE(A.MON$SYSTEM_FLAG, 0) = 0 "
            "AND (A.MON$REMOTE_PID IS DISTINCT FROM EU.MON$REMOTE_PID "
            "OR A.MON$REMOTE_ADDRESS IS DISTINCT FROM EU.MON$REMOTE_ADDRESS)"))
        || !q.next()) {
        if (errorText)
            *errorText = q.lastError().text();
        return -1;
    }
    const int n = q.value(0).toInt();
    q.finish();
    // The monitoring snapshot lives in the transaction: let it go.
    IBDatabase1().commit();
    return n;
}

QVariantMap TDM::parametros() const
{
    QVariantMap values;
    QSqlQuery q(IBDatabaseParametro());
    if (q.exec(QStringLiteral("SELECT * FROM PARAMETROS ORDER BY CODPARAMETRO ROWS 1")) && q.next()) {
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            values.insert(rec.fieldName(i).toUpper(), q.value(i));
    }
    return values;
}

QVariant TDM::parametro(const QString &column) const
{
    if (!Sql::nomeValido(column))
        return {};
    QSqlQuery q(IBDatabaseParametro());
    if (q.exec(QStringLiteral("SELECT %1 FROM PARAMETROS ORDER BY CODPARAMETRO ROWS 1").arg(column)) && q.next())
        return q.value(0);
    return {};
}

bool TDM::gravaParametros(const QVariantMap &values, QString *errorText)
{
    if (values.isEmpty())
        return true;
    QStringList sets;
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (!Sql::nomeValido(it.key())) {
            if (errorText)
                *errorText = QStringLiteral("Coluna inválida: %1").arg(it.key());
            return false;
        }
        sets << it.key() + QStringLiteral(" = ?");
    }
    try {
        Transaction tx(IBDatabaseParametro());
        QSqlQuery q(tx.db());
        q.prepare(QStringLiteral("UPDATE PARAMETROS SET %1 WHERE CODPARAMETRO = "
                                 "(SELECT MIN(CODPARAMETRO) FROM PARAMETROS)").arg(sets.join(QStringLiteral(", "))));
        for (auto it = values.begin(); it != values.end(); ++it)
            q.addBindValue(it.value());
        if (!q.exec())
            throw DbError(q.lastError().text());
        if (q.numRowsAffected() != 1)
            throw DbError(QStringLiteral("A tabela PARAMETROS não tem a sua linha."));
        q.finish();
        tx.commit();
    } catch (const DbError &e) {
        if (errorText)
            *errorText = e.text();
        return false;
    }
    return true;
}

bool TDM::gravaParametro(const QString &column, const QVariant &value, QString *errorText)
{
    return gravaParametros({{column, value}}, errorText);
}
