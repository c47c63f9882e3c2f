#pragma once
// Backup and restore of a database through the Firebird service manager
// (gbak run by the engine): embedded when the database is a local file,
// on the server of "host:path" otherwise.
//
// The backup file is always a file of this workstation, read and written by
// the program while the engine streams it (backup to "stdout", restore from
// "stdin"), so that nothing is lost on the way:
// - a backup is written under a temporary name beside the file, readable by
//   the owner only, and renamed over the file only when the service ended
//   well and every byte is on the disk; an existing backup is replaced only
//   when the caller says so (after asking);
// - a restore reads the backup into a temporary database beside the target,
//   checks it (it opens, the tables of the backup are there), and only then
//   puts it in the target's place; the old database stays until the swap
//   succeeded. A cut-off backup, a file that is not a backup or a full disk
//   leave the target untouched; a restore that stops half way is finished
//   or undone by the next start (retomaRestauracoes).
// Success is only the service's own successful end; anything else is a
// failure with the engine's message in Portuguese words around it.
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
    QString servidor;    // "host" (empty when local)
    bool remoto = false;
};
Destino destino(const QString &nomeBanco);

// The backup file as this workstation opens it: a Windows path goes under
// its drive's base folder and a relative name under the program's folder.
QString caminhoArquivo(const QString &nome);

// The file that a database name opens on this machine: a local path, or the
// path of "host:path" when the host is this machine; empty when it cannot be
// told (another machine, an alias of the server).
QString arquivoNestaMaquina(const QString &nomeBanco);

// Whether two database names reach the same database: the same file (device
// and inode) however it is named (a local path, a server of this machine, a
// linked folder), or the same path on the same server.
bool mesmoBanco(const QString &a, const QString &b);

struct Resultado {
    bool ok = false;
    QString erro;              // why it failed, in Portuguese, with the engine's message
    QStringList linhas;        // every output line
    bool bancoExiste = false;  // a restore without replace met an existing database
    bool arquivoExiste = false; // a backup without replace met an existing file
};

// Called with each output line; also called with an empty text now and then
// while the service is quiet, so the caller can keep the window painted.
using Progresso = std::function<void(const QString &linha)>;

struct OpcoesBackup {
    bool ignoraLimbo = false;       // IgnoreLimbo
    bool naoTransportavel = false;  // NonTransportable
    bool substituiArquivo = false;  // an existing backup file may be replaced
};

// Backs up `banco` into the file `arquivo` (one file).
Resultado backup(const QString &banco, const QString &arquivo, const OpcoesBackup &opcoes,
                 const Progresso &progresso = {});

// Restores the backup `arquivo` into `banco`. Without `substitui` an existing
// database is left alone and the result says so (bancoExiste). A database
// that any connection has open (this program's, another workstation's
// through a server, another program's) is never replaced: the restore is
// refused and says so. The caller disconnects from it first.
Resultado restore(const QString &arquivo, const QString &banco, bool substitui,
                  const Progresso &progresso = {});

// A restore keeps a note of its step in the program's folder while it runs.
// One that stopped half way (the program killed, the machine turned off) is
// finished or undone here, at the next start of either program, before the
// shop database is opened: before its temporary database was checked, the
// old database is taken back (on a server, opened to the workstations
// again); after, the target gets the checked temporary database (on a
// server, restored from it once more). The temporary database is dropped and
// the file keeps its mode. Returns what was done, for the user (empty when
// nothing); a restore that still runs is left alone.
QString retomaRestauracoes();

} // namespace ServicoFirebird
