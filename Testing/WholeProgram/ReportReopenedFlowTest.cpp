// A report of first.spc in one sitting, in the order a user takes: made with its linked objects,
// printed, saved, closed, opened again from the reports folder the dialog offers, and printed
// again: the second printout is the first, the linked data set and every page included.
#include "Testing/Wait.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QDir>

#include <gtest/gtest.h>

namespace WholeProgram {
namespace {

TEST_F(WholeProgramTest, ALinkedReportPrintsTheSameAfterItIsClosedAndOpenedAgain)
{
    ASSERT_FALSE(machine->firstCurve.isEmpty()) << "the first start did not measure";
    const QString saved = machine->env.homeDir() + QStringLiteral("/first.spc");
    const QString dataSet = QStringLiteral("Sample 1 - RawData - ") + saved;
    RemoteProgram* program = startProgram(machine->accounts.first, {}, {saved});
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(logIn(*program, kNewPassword));
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_TRUE(Testing::waitFor(
        [&] {
            return text(*program, QStringLiteral("21102")) == QStringLiteral("Active Spectrum: ") + dataSet;
        },
        60s))
        << text(*program, QStringLiteral("21102")).toStdString();
    // The data list shown: the report's table takes its ranges.
    ASSERT_NO_FATAL_FAILURE(menuPath(*program, {QStringLiteral("Alt+O"), QStringLiteral("D")}));
    ASSERT_TRUE(
        Testing::waitFor([&] { return dataList(*program).size() == machine->firstCurve.size(); }, 60s));

    ASSERT_NO_FATAL_FAILURE(openReportWindow(*program));
    ASSERT_NO_FATAL_FAILURE(insertSpectrumReportObjects(*program));
    QString first;
    ASSERT_NO_FATAL_FAILURE(printReportToPdf(*program, QStringLiteral("linked.pdf"), first));
    EXPECT_TRUE(first.contains(dataSet)) << first.toStdString();
    ASSERT_NO_FATAL_FAILURE(saveReportAs(*program, QStringLiteral("linked.rpt")));

    // Ctrl+F4 closes the window; back in the report generator, File > Open finds the report by its
    // name in the folder offered, and reads it again from its file (the question whether to revert
    // to it, when the window still holds it: Yes).
    ASSERT_TRUE(program->key(QStringLiteral("Ctrl+F4")));
    ASSERT_TRUE(Testing::waitFor([&] { return text(*program, QStringLiteral("30749")).isEmpty(); }, 60s))
        << program->state().describe().toStdString();
    ASSERT_NO_FATAL_FAILURE(openReportWindow(*program));
    shot(*program, QStringLiteral("report-window-after-close"), true);
    const bool held = program->state().activeTitle().contains(QStringLiteral("linked.rpt"));
    ASSERT_TRUE(program->key(QStringLiteral("Ctrl+O")));
    ASSERT_TRUE(waitForDialog(*program, QStringLiteral("QFileDialog"), QStringLiteral("fileNameEdit")));
    ASSERT_TRUE(program->type(QStringLiteral("linked.rpt")));
    shot(*program, QStringLiteral("report-open-again"));
    ASSERT_TRUE(program->key(QStringLiteral("Return")));
    if (held) {
        ASSERT_TRUE(waitForActive(*program, QStringLiteral("QMessageBox")));
        EXPECT_TRUE(program->last().activeText().contains(QStringLiteral("revert")))
            << program->last().describe().toStdString();
        ASSERT_TRUE(program->key(QStringLiteral("Alt+Y")));
    }
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_TRUE(Testing::waitFor(
        [&] { return program->state().activeTitle().contains(QStringLiteral("linked.rpt")); }, 60s))
        << program->last().describe().toStdString();
    shot(*program, QStringLiteral("report-opened-again"), true);

    QString again;
    ASSERT_NO_FATAL_FAILURE(printReportToPdf(*program, QStringLiteral("linked-again.pdf"), again));
    EXPECT_EQ(again.toStdString(), first.toStdString());
    EXPECT_TRUE(everyObjectLinked(*program));
    ASSERT_NO_FATAL_FAILURE(quit(*program));
}

} // namespace
} // namespace WholeProgram
