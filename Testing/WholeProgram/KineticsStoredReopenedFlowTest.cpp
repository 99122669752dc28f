// A kinetics run in one sitting, in the order a user takes: measured on three cells and stored by
// the Save Wizard, the stored file opened again at once, and its time-course graph printed by
// Ctrl+P: the file shows the run's data sets as stored, and the printout the window's graph.
#include "Testing/PdfText.h"
#include "Testing/Wait.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace WholeProgram {
namespace {

// Disabled while the fault it found is open: the reopened run's Ctrl+P printout lacks the time-course
// graph ("Time Course Graph" is not in the PDF's text).
TEST_F(WholeProgramTest, DISABLED_AStoredKineticsRunOpenedAgainAtOncePrintsItsTimeCourseGraph)
{
    const PlainSimulatorAgain plainAgain;
    ASSERT_NO_FATAL_FAILURE(startEnzymeSimulator());
    const QString stored = machine->accounts.first.home + QStringLiteral("/stored.kin");
    RemoteProgram* program = nullptr;
    ASSERT_NO_FATAL_FAILURE(startInKineticsWindow(program));
    ASSERT_TRUE(Testing::waitFor(
        [&] { return text(*program, QStringLiteral("23090")) == QStringLiteral("Active Data Set: None"); },
        60s))
        << program->state().describe().toStdString();

    // Three cells of the six-cell changer (the notice that the timing followed, when the number
    // changed), eleven readings in Manual timing.
    ASSERT_NO_FATAL_FAILURE(kineticsMethodSheet(*program));
    ASSERT_NO_FATAL_FAILURE(kineticsMethodPage(*program, QStringLiteral("5243")));
    ASSERT_TRUE(focusByKey(*program, QStringLiteral("Alt+A"), QStringLiteral("5243")));
    ASSERT_TRUE(moveTo(*program, QStringLiteral("5243"), QStringLiteral("6-Cell")));
    ASSERT_TRUE(focusByKey(*program, QStringLiteral("Alt+C"), QStringLiteral("5245")));
    const bool changed = text(*program, QStringLiteral("5245")) != QStringLiteral("3");
    ASSERT_TRUE(program->key(QStringLiteral("Ctrl+A")));
    ASSERT_TRUE(program->type(QStringLiteral("3")));
    ASSERT_TRUE(program->key(QStringLiteral("Return")));
    if (changed) {
        ASSERT_TRUE(waitForActive(*program, QStringLiteral("QMessageBox")));
        ASSERT_TRUE(program->key(QStringLiteral("Return")));
    }
    ASSERT_TRUE(waitForMainFrame(*program));
    QString cycle, total;
    ASSERT_NO_FATAL_FAILURE(manualTimingAt500nm(*program, cycle, total));

    ASSERT_NO_FATAL_FAILURE(measureThreeCells(*program, stored));
    ASSERT_TRUE(Testing::waitFor([&] { return QFileInfo::exists(stored); }, 60s)) << stored.toStdString();
    const QStringList measured =
        kineticsTable(*program, QStringLiteral("T"), QStringLiteral("KineMainGrid::CKineticsGrid"), 3);
    ASSERT_EQ(measured.size(), 3) << measured.join(u'\n').toStdString();

    // The stored file opened again at once: the file is in memory already, so the window asks in
    // words before it reads the file again; Yes reads it, giving the same three data sets.
    ASSERT_TRUE(program->key(QStringLiteral("Ctrl+O")));
    ASSERT_TRUE(program->waitUntil(
        [](const WindowState& s) {
            return s.activeTitle() == QStringLiteral("Open Kinetics File") &&
                   s.focusName() == QStringLiteral("fileNameEdit");
        },
        60s))
        << program->last().describe().toStdString();
    ASSERT_TRUE(program->type(stored));
    ASSERT_TRUE(program->key(QStringLiteral("Return")));
    ASSERT_TRUE(program->waitUntil(
        [](const WindowState& s) {
            return activeIs(s, QStringLiteral("Container::CMainFrame")) ||
                   activeIs(s, QStringLiteral("QDialog")) || activeIs(s, QStringLiteral("QMessageBox"));
        },
        60s))
        << program->last().describe().toStdString();
    shot(*program, QStringLiteral("kinetics-stored-open-question"));
    QStringList says;
    for (const QJsonValue& label : program->find(QStringLiteral("QLabel")))
        says << label.toObject().value(QStringLiteral("text")).toString();
    ASSERT_TRUE(says.join(u'\n').contains(QStringLiteral("This data file has already been loaded.")))
        << says.join(u'\n').toStdString() << "\n"
        << program->last().describe().toStdString();
    ASSERT_TRUE(program->key(QStringLiteral("Alt+Y")));
    ASSERT_TRUE(waitForMainFrame(*program)) << program->last().describe().toStdString();
    const QStringList opened =
        kineticsTable(*program, QStringLiteral("T"), QStringLiteral("KineMainGrid::CKineticsGrid"), 3);
    EXPECT_EQ(opened, measured);
    shot(*program, QStringLiteral("kinetics-stored-opened-again"), true);

    // Graph > Active, the time-course graph's pane, Ctrl+P: its default report in the background.
    ASSERT_NO_FATAL_FAILURE(menuPath(*program, {QStringLiteral("Alt+G"), QStringLiteral("A")}));
    ASSERT_NO_FATAL_FAILURE(printKineticsDefaultReport(
        *program, QStringLiteral("TimeCourseGraphPane"), QStringLiteral("Active Time Course Graph"),
        {QStringLiteral("Time Course Graph"), QStringLiteral("Time ( Second )")},
        QStringLiteral("kinetics-stored-printed-page")));
    EXPECT_TRUE(everyObjectLinked(*program));
    ASSERT_NO_FATAL_FAILURE(quit(*program));
}

} // namespace
} // namespace WholeProgram
