// The spectrum window when the instrument is pulled between two scans, as a user unplugs the
// cable and plugs it in again: the scan that finds the instrument gone says so, naming its port; the
// window offers to connect again, and once the instrument is back it connects and scans the whole
// range as before.
#include "Testing/Wait.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <gtest/gtest.h>

namespace WholeProgram {
namespace {

TEST_F(WholeProgramTest, AScanAfterTheInstrumentWasPulledAndPluggedInAgainCoversTheWholeRange)
{
    ASSERT_FALSE(machine->firstCurve.isEmpty()) << "the first start did not measure";
    ASSERT_NO_FATAL_FAILURE(startKineticsSimulator({}));
    RemoteProgram* program = startProgram();
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(logIn(*program, kNewPassword));
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_NO_FATAL_FAILURE(openSpectrumWindow(*program));

    // F9 scans a data set of the name typed (F9 connecting first when the window is not connected);
    // the scan's end leaves Start enabled again.
    const auto connect = [&] {
        ASSERT_TRUE(program->key(QStringLiteral("F9")));
        ASSERT_TRUE(
            waitForButtons(*program, {QStringLiteral("Start (F9)"), QStringLiteral("Disconnect (F10)")}));
    };
    // Each scan in a file of its own: the name the dialog proposes counts the seconds, and scans
    // of the simulator follow each other within one.
    const auto nameDataSet = [&](const QString& name) {
        ASSERT_TRUE(program->key(QStringLiteral("Alt+F")));
        ASSERT_TRUE(program->key(QStringLiteral("Ctrl+A")));
        ASSERT_TRUE(program->type(machine->env.homeDir() + QLatin1Char('/') + name.toLower() +
                                  QStringLiteral(".spc")));
        ASSERT_TRUE(program->key(QStringLiteral("Alt+S")));
        ASSERT_TRUE(program->type(name));
    };
    const auto scanNamed = [&](const QString& name) {
        ASSERT_TRUE(program->key(QStringLiteral("F9")));
        ASSERT_TRUE(waitForActive(*program, QStringLiteral("Spectrum::CStoreDataNameDlg")));
        ASSERT_NO_FATAL_FAILURE(nameDataSet(name));
        ASSERT_TRUE(program->key(QStringLiteral("Return")));
    };
    ASSERT_NO_FATAL_FAILURE(connect());
    ASSERT_NO_FATAL_FAILURE(scanNamed(QStringLiteral("Before")));
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_TRUE(Testing::waitFor(
        [&] {
            return text(*program, QStringLiteral("21102"))
                       .startsWith(QStringLiteral("Active Spectrum: Before - ")) &&
                   toolButtonEnabled(*program, QStringLiteral("Start (F9)"));
        },
        120s))
        << text(*program, QStringLiteral("21102")).toStdString();
    shot(*program, QStringLiteral("scanned-before-the-pull"), true);

    // The cable pulled: the next scan finds no instrument and says so, naming it.
    machine->simulator.terminate();
    ASSERT_TRUE(machine->simulator.waitForFinished(30000));
    ASSERT_TRUE(program->key(QStringLiteral("F9")));
    QString said;
    for (int step = 0; step < 6 && said.isEmpty(); ++step) {
        ASSERT_TRUE(program->waitUntil(
            [](const WindowState& s) {
                return s.activeClass() == QStringLiteral("Spectrum::CStoreDataNameDlg") ||
                       s.activeClass() == QStringLiteral("QMessageBox");
            },
            120s))
            << program->last().describe().toStdString();
        if (program->last().activeClass() == QStringLiteral("QMessageBox")) {
            said = program->last().activeText();
            shot(*program, QStringLiteral("scan-without-the-instrument"));
        } else {
            ASSERT_NO_FATAL_FAILURE(nameDataSet(QStringLiteral("Pulled")));
        }
        ASSERT_TRUE(program->key(QStringLiteral("Return")));
    }
    // The port that could not be opened is named, with the reason.
    EXPECT_TRUE(said.contains(QStringLiteral("COM3"))) << said.toStdString();
    // What the status bar's readings of the instrument that is gone may say once more.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(program->waitUntil([](const WindowState& s) {
            return s.activeClass() == QStringLiteral("QMessageBox") ||
                   s.activeClass() == QStringLiteral("Container::CMainFrame");
        })) << program->last().describe().toStdString();
        if (program->last().activeClass() != QStringLiteral("QMessageBox"))
            break;
        ASSERT_TRUE(program->key(QStringLiteral("Return")));
    }
    ASSERT_TRUE(waitForMainFrame(*program));
    // The window no longer counts on the instrument: it offers to connect.
    ASSERT_TRUE(waitForButtons(*program, {QStringLiteral("Connect (F9)")}));
    shot(*program, QStringLiteral("instrument-gone-connect-offered"), true);

    // Plugged in again: F9 connects, F9 scans the whole range, point for point as the first scan.
    ASSERT_NO_FATAL_FAILURE(startSimulator());
    ASSERT_NO_FATAL_FAILURE(connect());
    ASSERT_NO_FATAL_FAILURE(scanNamed(QStringLiteral("After")));
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_TRUE(Testing::waitFor(
        [&] {
            return text(*program, QStringLiteral("21102"))
                       .startsWith(QStringLiteral("Active Spectrum: After - ")) &&
                   toolButtonEnabled(*program, QStringLiteral("Start (F9)"));
        },
        120s))
        << text(*program, QStringLiteral("21102")).toStdString();
    ASSERT_NO_FATAL_FAILURE(menuPath(*program, {QStringLiteral("Alt+O"), QStringLiteral("D")}));
    QStringList after;
    ASSERT_TRUE(Testing::waitFor(
        [&] {
            after = dataList(*program);
            return after.size() >= machine->firstCurve.size();
        },
        60s))
        << after.join(u'\n').toStdString();
    EXPECT_EQ(after.size(), machine->firstCurve.size());
    EXPECT_TRUE(after.first().startsWith(QStringLiteral("400.00\t"))) << after.first().toStdString();
    EXPECT_TRUE(after.last().startsWith(QStringLiteral("800.00\t"))) << after.last().toStdString();
    // The newest scan's column, beside those of the window's other data sets.
    for (const QString& row : after)
        ASSERT_FALSE(row.section(u'\t', -1).isEmpty()) << "no value at " << row.toStdString();
    shot(*program, QStringLiteral("scanned-after-the-instrument-came-back"), true);
    ASSERT_NO_FATAL_FAILURE(quit(*program));
}

} // namespace
} // namespace WholeProgram
