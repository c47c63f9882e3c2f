#pragma once
// The test's shop database copied to a folder that the local Firebird server
// (scripts/test.sh starts it; its own user) and this program both reach, and
// reached through a relay of the test's own (support/Retransmissor.h), which
// the test can freeze or "restart". "vendral.ini" gets the server's password
// and `[BANCO] TEMPO_CONEXAO` (kept short, so a wait for a silent server ends
// soon). The data module's shop connection is let go for the copy; conecta()
// points it at the relay, and the end lets it go again.
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/IniFile.h"
#include "core/Sql.h"
#include "support/Retransmissor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

class LojaNoServidor {
public:
    LojaNoServidor(const QString &origem, int segundosConexao)
        : m_pasta(QDir::tempPath() + QStringLiteral("/vendral-srv-XXXXXX"))
    {
        const QString senha = qEnvironmentVariable("VENDRAL_TEST_SERVER_PASSWORD");
        if (senha.isEmpty() || !m_pasta.isValid())
            return;
        DM->desconectaPrincipal();
        QFile::setPermissions(m_pasta.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                  | QFileDevice::ReadOther | QFileDevice::WriteOther
                                                  | QFileDevice::ExeOther);
        if (!QFile::copy(origem, arquivo()))
            return;
        QFile::setPermissions(arquivo(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                                             | QFileDevice::WriteOther);
        IniFile ini(Config::settingsPath());
        ini.setValue(QStringLiteral("BANCO"), QStringLiteral("SENHA"), senha);
        ini.setValue(QStringLiteral("BANCO"), QStringLiteral("TEMPO_CONEXAO"), QString::number(segundosConexao));
        if (!ini.save())
            return;
        m_rele = std::make_unique<Retransmissor>();
    }
    ~LojaNoServidor() { DM->desconectaPrincipal(); }
    LojaNoServidor(const LojaNoServidor &) = delete;
    LojaNoServidor &operator=(const LojaNoServidor &) = delete;

    // False when there is no local server (the test is skipped).
    bool pronta() const { return m_rele != nullptr; }
    // The data module's shop connection through the relay.
    bool conecta(QString *erro) { return DM->conectaPrincipal(peloRele(), erro); }
    // The first column of the first row of `sql`, read straight from the
    // server on a connection of its own.
    QVariant valorDireto(const QString &sql)
    {
        const QString nome = QStringLiteral("direto-do-servidor");
        QVariant valor;
        {
            QString erro;
            QSqlDatabase d = TDM::openConnection(nome, direto(), &erro);
            if (d.isOpen())
                valor = Sql::valor(d, sql);
            d.close();
        }
        QSqlDatabase::removeDatabase(nome);
        return valor;
    }
    QString arquivo() const { return m_pasta.path() + QStringLiteral("/LOJA.FDB"); }
    // The database through the relay, and straight from the server.
    QString peloRele() const { return m_rele->nome(arquivo()); }
    QString direto() const { return QStringLiteral("localhost:") + arquivo(); }
    Retransmissor &rele() { return *m_rele; }

private:
    QTemporaryDir m_pasta;
    std::unique_ptr<Retransmissor> m_rele;
};
