// VENDRAL1, the point of sale.
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/DatabaseCreator.h"
#include "core/Dialogs.h"
#include "core/EncerramentoPorSinal.h"
#include "pos/logic/ImpressoraCaixa.h"
#include "pos/logic/RetornoBematech.h"
#include "pos/screens/TFrmLoginPdv.h"
#include "ui/EncerramentoPrograma.h"
#include "ui/InicioPrograma.h"
#include "ui/ProvedoresPadrao.h"
#include "vendral1/TFrmPrincipal.h"
#include "Telas.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QLocale>
#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VENDRAL"));
    Ui::instalaProvedoresPadrao();
    Ui::carregaTraducoesPadrao();
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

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

    // The workstation's parameters database is made when missing; the shop
    // database is the back office's (the login names another when it fails).
    QString error;
    const QString param = Config::parameterDatabasePath();
    if (!QFileInfo::exists(param) && !DatabaseCreator::createParameterDatabase(param, &error)) {
        Dialogs::error(error);
        return 1;
    }
    registraTelasPdv();

    // Start-up order: the main window, stored disabled; the data module with
    // the parameters database (the login connects the shop database); the
    // main window shown, whose first showing takes the fiscal printer and
    // reads "Confp.ini"; the login, modally; then the message loop until the
    // main window closes.
    auto principal = std::make_unique<Pdv::TFrmPrincipal>();
    if (!Ui::abreDataModuleComParametros(&app))
        return 1;
    // SIGTERM, SIGINT and SIGHUP end the program without questions, as the
    // back office does.
    Pdv::TFrmPrincipal *janela = principal.get();
    EncerramentoPorSinal::instala([janela] {
        janela->encerra();
        QCoreApplication::exit(0);
    });
    // A NAK of the fiscal printer ends the program: the main window closes
    // and every running loop (a modal box's, the login's) returns.
    bool abortado = false;
    Pdv::usaFimPrograma([janela, &abortado] {
        abortado = true;
        janela->encerra();
        QCoreApplication::exit(1);
    });
    principal->showMaximized();
    {
        TFrmLoginPdv login(janela, janela);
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
