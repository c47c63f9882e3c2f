// Starts the back office's main window on a fresh copy of the test
// databases, logs in as the seeded administrator through the login form and
// saves a picture of the screen. Run under Xvfb by scripts/screenshot-main.sh.
#include "admin/screens/TFrmLogin.h"
#include "core/Config.h"
#include "core/DataModule.h"
#include "support/TestDb.h"
#include "Telas.h"
#include "ui/program/ProvedoresPadrao.h"
#include "vendral2/TFrmPrincipal.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VENDRAL"));
    Ui::instalaProvedoresPadrao();
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QString saida = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("principal.png");

    QTemporaryDir pasta;
    TestDb::installTemplates(pasta.path());
    Config::setProgramFolder(pasta.path());

    TFrmPrincipal principal;
    registraTelasRetaguarda();
    DM = new TDM(&app);
    QString erro;
    if (!DM->conectaParametro(&erro)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 1;
    }
    // Without a window manager "maximised" is not applied: take the screen.
    principal.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    principal.show();

    int resultado = 1;
    QTimer::singleShot(300, [&] {
        auto *login = qobject_cast<TFrmLogin *>(QApplication::activeModalWidget());
        if (!login) {
            std::fprintf(stderr, "the login form did not open\n");
            QApplication::exit(1);
            return;
        }
        QTest::keyClicks(login->EditNome->lineEdit(), TestDb::AdminName);
        QTest::keyClicks(login->EditSenha, TestDb::AdminPassword);
        login->BtnOk->click();
    });
    {
        TFrmLogin login(&principal, &principal);
        login.exec();
    }
    if (!principal.isEnabled()) {
        std::fprintf(stderr, "login refused\n");
        return 1;
    }
    QTimer::singleShot(500, [&] {
        const QPixmap tela = QGuiApplication::primaryScreen()->grabWindow(0);
        resultado = tela.save(saida) ? 0 : 1;
        if (resultado)
            std::fprintf(stderr, "cannot write %s\n", qPrintable(saida));
        principal.encerra();
    });
    app.exec();
    return resultado;
}
