#pragma once
// Backup and restore of a database through the Firebird service manager
// (gbak run by the engine): embedded when the database is a local file,
// on the server of "host:path" otherwise. The service's output lines are
// handed over as they come, and the call returns only when the service has
// ended, with its error when it failed.
#include <QString>
#include <QStringList>
#include <functional>

namespace ServicoFirebird {

// Where a database name (as typed: a Windows path, a local path or
// "host:path") is served: the service manager to attach to and the file
// name as that server sees it.
struct Destino {
    QString gerenciador; // "service_mgr" (local) or "host:service_mgr"
    QString caminho;
    bool remoto = false;
};
Destino destino(const QString &nomeBanco);

// A file name given beside a database (the backup file): on a server it
// is passed as typed; locally a Windows path goes under its drive's base
// folder and a relative name under the program's folder.
QString caminhoArquivo(const QString &nome, bool remoto);

struct Resultado {
    bool ok = false;
    QString erro;             // the service's error text when it failed
    QStringList linhas;       // every output line
    bool bancoExiste = false; // a restore without replace met an existing database
};

// Called with each output line; also called with an empty text now and then
// while the service is quiet, so the caller can keep the window painted.
using Progresso = std::function<void(const QString &linha)>;

struct OpcoesBackup {
    bool ignoraLimbo = false;       // IgnoreLimbo
    bool naoTransportavel = false;  // NonTransportable
};

// Backs up `banco` into the file `arquivo` (one file).
Resultado backup(const QString &banco, const QString &arquivo, const OpcoesBackup &opcoes,
                 const Progresso &progresso = {});

// Restores the backup `arquivo` into `banco`. Without `substitui` an existing
// database is left alone and the result says so (bancoExiste).
Resultado restore(const QString &arquivo, const QString &banco, bool substitui,
                  const Progresso &progresso = {});

} // namespace ServicoFirebird
