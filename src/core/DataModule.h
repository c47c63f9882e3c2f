#pragma once
// The data module: the shop database (IBDatabase1) and the workstation's
// parameters database (IBDatabaseParametro, "VDR_PAR.VDR" in the program's
// folder). One instance, DM, lives from start-up to the end of the program.
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;

    static inline const QString MainConnection = QStringLiteral("IBDatabase1");
    static inline const QString ParameterConnection = QStringLiteral("IBDatabaseParametro");
    static inline const QString CounterConnection = QStringLiteral("IBDatabaseContador");

    // Opens a Firebird connection named `name` on `path` (resolved: local file
    // embedded, "host:path" on a server) with the administrator settings,
    // UTF8 and dialect 3. On failure the returned database is closed and
    // errorText says why.
    static QSqlDatabase openConnection(const QString &name, const QString &path, QString *errorText);
    // The engine's refusal of a database shut down (a restore running on a
    // server), and what the workstation is told then.
    static bool ehBancoFechado(const QString &erro);
    static QString mensagemBancoFechado(const QString &path);

    QSqlDatabase IBDatabase1() const;
    QSqlDatabase IBDatabaseParametro() const;

    // The shop database named as in "Confp.ini" (Windows path, local path or
    // "host:path").
    bool conectaPrincipal(const QString &databaseName, QString *errorText);
    void desconectaPrincipal();
    bool principalConectado() const;
    QString caminhoPrincipal() const { return m_mainPath; }
    // Connections to the shop database that are not this program's (other
    // workstations or programs on a server); -1 when it cannot be told.
    int outrasConexoesPrincipal(QString *errorText = nullptr) const;

    // A second connection to the shop database, used only to take NEXT
    // counters in their own short transactions (whatever the screens have
    // pending on IBDatabase1). Opened on first use, follows the main path.
    QSqlDatabase conexaoContador(QString *errorText);

    bool conectaParametro(QString *errorText);
    bool parametroConectado() const;

    // The refresh step: ends whatever is pending on the shop connection and
    // reconnects it when it was lost, so the next reads see every
    // workstation's committed rows.
    bool Atualiza(QString *errorText = nullptr);

    // The one PARAMETROS row, read fresh from the parameters database.
    QVariant parametro(const QString &column) const;
    QVariantMap parametros() const;
    // Saves columns of PARAMETROS and commits at once, so another program on
    // the same parameters file sees them immediately.
    bool gravaParametros(const QVariantMap &values, QString *errorText);
    bool gravaParametro(const QString &column, const QVariant &value, QString *errorText);

signals:
    // The data module is going: emitted before its connections close, so
    // that what shows their rows (the kept single instances of screens) goes
    // first.
    void fechando();

private:
    void fechaContador();
    QString m_mainPath;
    QString m_counterPath;
};

// The single instance, created at start-up.
extern TDM *DM;
