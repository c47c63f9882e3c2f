// Entry point of every test program: offscreen Qt, no real pauses.
#include "common/Clock.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VENDRAL"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    Clock::setPauseFactor(0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
