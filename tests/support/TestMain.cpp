// Entry point of every test program: offscreen Qt, no real pauses.
#include "admin/logic/PadroesAdmin.h"
#include "core/Clock.h"
#include "finance/common/logic/PadroesFinanceiro.h"
#include "registers/common/logic/PadroesCadastros.h"
#include "sales/common/logic/PadroesVendas.h"
#include "ui/program/ProvedoresPadrao.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Offscreen, with the options a program's tests ask for (a screen of
    // the till's size, say) when they ask. VENDRAL_TESTE_X=1 keeps an X
    // server's platform ("xcb" on a bare Xvfb), to see the windows behave
    // where no window manager places or activates them.
    const bool servidorX = qEnvironmentVariable("VENDRAL_TESTE_X") == QLatin1String("1") &&
                           qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("xcb"));
    if (!servidorX && !qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen")))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VENDRAL"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    Clock::setPauseFactor(0);
    Ui::instalaProvedoresPadrao();
    Ui::carregaTraducoesPadrao();
    declaraPadroesAdmin();
    declaraPadroesCadastros();
    declaraPadroesVendas();
    declaraPadroesFinanceiro();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
