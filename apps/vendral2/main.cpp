// VENDRAL2, the back office.
#include "admin/screens/TFrmLogin.h"
#include "core/Config.h"
#include "core/DatabaseCreator.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/EncerramentoPorSinal.h"
#include "Encerramento.h"
#include "Telas.h"
#include "ui/program/InicioPrograma.h"
#include "vendral2/TFrmPrincipal.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QTextStream>
#include <cstdio>
#include <memory>
#include <termios.h>
#include <unistd.h>

namespace {

QString readSecret(const QString &prompt)
{
    QTextStream out(stdout);
    out << prompt << Qt::flush;
    termios old{};
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    QTextStream in(stdin);
    QString line = in.readLine();
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        out << Qt::endl;
    }
    return line;
}

// Command-line creation of both databases (used by the set-up script and the
// tests). The administrator's password comes from VENDRAL_ADMIN_PASSWORD or
// is asked on the terminal, never from the command line.
int createFromCommandLine(const QString &target, const QString &adminName)
{
    QTextStream err(stderr);
    QString name = adminName;
    if (name.isEmpty()) {
        QTextStream out(stdout);
        out << "Nome do administrador: " << Qt::flush;
        name = QTextStream(stdin).readLine();
    }
    QString password = qEnvironmentVariable("VENDRAL_ADMIN_PASSWORD");
    if (password.isEmpty()) {
        password = readSecret(QStringLiteral("Senha do administrador: "));
        if (readSecret(QStringLiteral("Confirme a senha: ")) != password) {
            err << "As senhas não conferem." << Qt::endl;
            return 2;
        }
    }
    QString error;
    const QString path = Config::resolveDatabasePath(target.isEmpty() ? Config::databaseName() : target);
    if (!DatabaseCreator::createShopDatabase(path, name, password, &error)) {
        err << error << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << "Banco de dados criado: " << path << Qt::endl;
    const QString param = Config::parameterDatabasePath();
    if (!QFileInfo::exists(param)) {
        if (!DatabaseCreator::createParameterDatabase(param, &error)) {
            err << error << Qt::endl;
            return 1;
        }
        QTextStream(stdout) << "Banco de parâmetros criado: " << param << Qt::endl;
    }
    return 0;
}

// A new installation: the parameters database is made silently; the shop
// database only after the person installing says so and names the
// administrator.
bool ensureDatabases(QString *error)
{
    const QString param = Config::parameterDatabasePath();
    if (!QFileInfo::exists(param)) {
        const bool criado = DatabaseCreator::createParameterDatabase(param, error);
        // The database client library's first attachment put its signal
        // handlers in place of the program's: they go back before a box.
        EncerramentoPorSinal::reforca();
        if (!criado)
            return false;
    }
    const QString name = Config::databaseName();
    const QString path = Config::resolveDatabasePath(name);
    if (Config::isRemoteDatabase(path) || QFileInfo::exists(path))
        return true;
    if (!Dialogs::ask(QStringLiteral("O banco de dados %1 não existe.\nCriar um novo banco de dados?").arg(path)))
        return true; // the login lets the user pick another file
    QString admin;
    if (!Dialogs::askText(QStringLiteral("Nome do administrador:"), admin) || admin.trimmed().isEmpty())
        return true;
    QString password, again;
    if (!Dialogs::askText(QStringLiteral("Senha do administrador:"), password, QString(), true))
        return true;
    if (!Dialogs::askText(QStringLiteral("Confirme a senha:"), again, QString(), true) || again != password) {
        Dialogs::warning(QStringLiteral("As senhas não conferem."));
        return true;
    }
    return DatabaseCreator::createShopDatabase(path, admin, password, error);
}

// Whether the command line asks for the databases only: that runs without
// a window, so it must not need a display (servers, CI).
bool pedeSoCriarBanco(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--")
            break;
        if (arg == "--criar-banco")
            return true;
    }
    return false;
}

struct Opcoes {
    QCommandLineOption folder{QStringLiteral("pasta"), QStringLiteral("Pasta do programa (Confp.ini, VDR_PAR.VDR)."),
                              QStringLiteral("pasta")};
    QCommandLineOption create{QStringLiteral("criar-banco"),
                              QStringLiteral("Cria o banco de dados (o de Confp.ini quando vazio) e o de parâmetros.")};
    QCommandLineOption admin{QStringLiteral("admin"), QStringLiteral("Nome do primeiro administrador."),
                             QStringLiteral("nome")};
};

void preparaLinhaDeComando(QCommandLineParser &parser, const Opcoes &o)
{
    parser.setApplicationDescription(QStringLiteral("VENDRAL2 - retaguarda"));
    parser.addHelpOption();
    parser.addOptions({o.folder, o.create, o.admin});
    parser.addPositionalArgument(QStringLiteral("banco"), QStringLiteral("Banco a criar com --criar-banco."), QStringLiteral("[banco]"));
}

} // namespace

int main(int argc, char *argv[])
{
    const Opcoes opcoes;
    if (pedeSoCriarBanco(argc, argv)) {
        // No window at all: the plain application object needs no display.
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("VENDRAL"));
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        QCommandLineParser parser;
        preparaLinhaDeComando(parser, opcoes);
        parser.process(app);
        if (parser.isSet(opcoes.folder))
            Config::setProgramFolder(parser.value(opcoes.folder));
        return createFromCommandLine(parser.positionalArguments().value(0), parser.value(opcoes.admin));
    }

    QApplication app(argc, argv);
    Ui::preparaAplicacao();

    QCommandLineParser parser;
    preparaLinhaDeComando(parser, opcoes);
    parser.process(app);

    if (parser.isSet(opcoes.folder))
        Config::setProgramFolder(parser.value(opcoes.folder));

    // SIGTERM, SIGINT and SIGHUP end the program as "Sair" does, without
    // questions (pending edits are not saved), from the first box on: every
    // running loop returns and the main window, once it exists, is closed;
    // the connections close as the program ends. The database client
    // library's first attachment puts its own handlers in (they would drop
    // every connection and leave the program running): ours go back after it.
    static QPointer<TFrmPrincipal> janela;
    EncerramentoPorSinal::instala([] {
        if (janela)
            janela->encerra();
        QCoreApplication::exit(0);
    });

    // A new installation gets its databases before anything else.
    QString error;
    const bool bancos = ensureDatabases(&error);
    EncerramentoPorSinal::reforca();
    if (!bancos) {
        Dialogs::error(error);
        return EncerramentoPorSinal::pedido() ? 0 : 1;
    }
    if (EncerramentoPorSinal::pedido())
        return 0;
    registraTelasRetaguarda();

    // Start-up order: the main window, stored disabled and maximised; the
    // data module with the parameters database (the shop database is
    // connected by the login, which re-points it anyway); the main window
    // shown; the login, modally; then the message loop until the main
    // window closes.
    auto principal = std::make_unique<TFrmPrincipal>();
    janela = principal.get();
    // The parameters database of an earlier version gets this one's schema.
    if (!Ui::abreDataModuleComParametros(&app) || EncerramentoPorSinal::pedido())
        return EncerramentoPorSinal::pedido() ? 0 : 1;
    principal->showMaximized();
    {
        TFrmLogin login(principal.get(), principal.get());
        login.exec();
    }
    const int resultado = (principal->encerrado() || !principal->isVisible()) ? 0 : app.exec();
    // Windows, then connections, then (after a signal) the engine, while the
    // application still lives.
    encerraRetaguarda(std::move(principal));
    return resultado;
}
