// The kinetics window prints with no preset chosen for its item: e2e.kin (the kinetics case's run)
// opened, the active time-course graph shown, Ctrl+P prints the graph's default report, which the
// install made and registered, in the background into a PDF that the output window names.
#include "Testing/PdfText.h"
#include "Testing/Wait.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QFileInfo>

namespace WholeProgram {
namespace {

TEST_F(WholeProgramTest, TheKineticsActiveGraphPrintsItsDefaultReportByCtrlP)
{
    const QString e2e = machine->accounts.first.home + QStringLiteral("/e2e.kin");
    ASSERT_TRUE(QFileInfo::exists(e2e)) << "the kinetics case saves " << e2e.toStdString();
    const QString report =
        buildDir() + QStringLiteral("/share/orvexa/Reports/Kinetics/Active Time Course Graph.rpt");
    ASSERT_TRUE(QFileInfo(report).isReadable()) << "the install makes " << report.toStdString();
    RemoteProgram* program = nullptr;
    ASSERT_NO_FATAL_FAILURE(startInKineticsWindow(program));
    ASSERT_NO_FATAL_FAILURE(openKineticsFile(*program, e2e));
    ASSERT_FALSE(kineticsView(*program).mainTable.isEmpty());
    // Graph > Active, then Shift+F6 to the time-course graph's pane.
    ASSERT_NO_FATAL_FAILURE(menuPath(*program, {QStringLiteral("Alt+G"), QStringLiteral("A")}));
    ASSERT_NO_FATAL_FAILURE(focusTimeCourseGraph(*program));
    QString pdf;
    ASSERT_NO_FATAL_FAILURE(printInTheBackground(*program, report, kKineticsPrintCommands, {}, &pdf));
    EXPECT_TRUE(Testing::waitFor(
        [&] {
            return text(*program, QStringLiteral("OutputTab"))
                .contains(QStringLiteral("The report was printed to %1.").arg(pdf));
        },
        60s))
        << text(*program, QStringLiteral("OutputTab")).toStdString();
    EXPECT_TRUE(everyObjectLinked(*program));
    QString why;
    const std::optional<QString> printed = Testing::pdfText(pdf, why);
    ASSERT_TRUE(printed) << why.toStdString();
    // The window's graph as it shows the run: its title and its time axis's title, which an object
    // that is not linked leaves out.
    for (const char* title : {"Time Course Graph", "Time ( Second )"})
        EXPECT_TRUE(printed->contains(QString::fromLatin1(title))) << title << " not in\n"
                                                                   << printed->toStdString();
    ASSERT_NO_FATAL_FAILURE(renderFirstPage(pdf, QStringLiteral("kinetics-default-report-page")));
    ASSERT_NO_FATAL_FAILURE(quit(*program));
}

} // namespace
} // namespace WholeProgram
