// Test main: GoogleTest inside a Qt application object, offscreen for widget tests.
#include "Testing/IsolatedTestProcess.h"

#include <gtest/gtest.h>

#ifdef ORVEXA_TEST_GUI
#include <QApplication>
#else
#include <QCoreApplication>
#endif
#include <clocale>

int main(int argc, char** argv)
{
    // Before the application object reads the language, the home or the runtime folder.
    Testing::IsolatedTestProcess::install();
#ifdef ORVEXA_TEST_GUI
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    // File formats use C conventions whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
