// VENDRAL1, the point of sale.
#include "core/AquecimentoBanco.h"
#include "core/Config.h"
#include "core/DatabaseCreator.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/EncerramentoPorSinal.h"
#include "core/IniFile.h"
#include "fiscal/logic/Portas.h"
#include "pos/sale/logic/ImpressoraCaixa.h"
#include "pos/sale/logic/RetornoBematech.h"
#include "pos/sale/screens/TFrmLoginPdv.h"
#include "Telas.h"
#include "ui/program/EncerramentoPrograma.h"
#include "ui/program/InicioPrograma.h"
#include "vendral1/TFrmPrincipal.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QPointer>
#include <memory>

namespace {

// The program folder of the command line ("--pasta DIR" or "--pasta=DIR"),
// read before the application exists; empty when none is given.
QString pastaDosArgumentos(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--pasta") && i + 1 < argc)
            return QString::fromLocal8Bit(argv[i + 1]);
        if (a.startsWith(QLatin1String("--pasta=")))
            return a.mid(8);
    }
    return {};
}

} // namespace

int main(int argc, char *argv[])
{
    // The database engine's slow first attachment (to the parameters
    // database, when there is one) runs while the application and the
    // windows are made; the data module waits for it.
    Config::setProgramFolder(pastaDosArgumentos(argc, argv));
    AquecimentoBanco::inicia(Config::parameterDatabasePath());

    QApplication app(argc, argv);
    Ui::preparaAplicacao();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("VENDRAL1 - ponto de venda"));
    parser.addHelpOption();
    QCommandLineOption folder(QStringLiteral("pasta"),
                              QStringLiteral("Pasta do programa (Confp.ini, vendral.ini, VDR_PAR.VDR)."),
                              QStringLiteral("pasta"));
    parser.addOption(folder);
    parser.process(app);
    if (parser.isSet(folder))
        Config::setProgramFolder(parser.value(folder));

    // SIGTERM, SIGINT and SIGHUP end the program without questions, as the
    // back office does, from the first box on: every running loop (a box's,
    // the login's, the program's) returns and the main window, once it
    // exists, is closed.
    static QPointer<Pdv::TFrmPrincipal> janela;
    EncerramentoPorSinal::instala([] {
        if (janela)
            janela->encerra();
        QCoreApplication::exit(0);
    });

    // The workstation's parameters database is made when missing; the shop
    // database is the back office's (the login names another when it fails).
    QString error;
    const QString param = Config::parameterDatabasePath();
    if (!QFileInfo::exists(param)) {
        const bool criado = DatabaseCreator::createParameterDatabase(param, &error);
        // The database client library's first use put its own handlers in.
        EncerramentoPorSinal::reforca();
        if (!criado) {
            Dialogs::error(error);
            return EncerramentoPorSinal::pedido() ? 0 : 1;
        }
    }
    registraTelasPdv();
    instalaPassosFiscaisPdv();
    // The pauses between fiscal-printer calls: the emulated printer needs
    // none; a device that does is named in "vendral.ini" ([ECF] PAUSAS=SIM).
    Ecf::usaPausasImpressora(
        IniFile(Config::settingsPath()).value(QStringLiteral("ECF"), QStringLiteral("PAUSAS")).trimmed().toUpper()
        == QLatin1String("SIM"));

    // Start-up order: the main window, stored disabled; the data module with
    // the parameters database (the login connects the shop database); the
    // main window shown, whose first showing takes the fiscal printer and
    // reads "Confp.ini"; the login, modally; then the message loop until the
    // main window closes.
    auto principal = std::make_unique<Pdv::TFrmPrincipal>();
    janela = principal.get();
    if (!Ui::abreDataModuleComParametros(&app) || EncerramentoPorSinal::pedido())
        return EncerramentoPorSinal::pedido() ? 0 : 1;
    // A NAK of the fiscal printer ends the program: the main window closes
    // and every running loop (a modal box's, the login's) returns.
    bool abortado = false;
    Pdv::usaFimPrograma([&abortado] {
        abortado = true;
        if (janela)
            janela->encerra();
        QCoreApplication::exit(1);
    });
    principal->showMaximized();
    {
        TFrmLoginPdv login(principal.get(), principal.get());
        login.exec();
    }
    int resultado = (principal->encerrado() || !principal->isVisible()) ? 0 : app.exec();
    if (abortado)
        resultado = 1;
    Pdv::usaFimPrograma({});
    encerraProgramaPrincipal(std::move(principal));
    Pdv::impressoraCaixa().fecha();
    return resultado;
}
