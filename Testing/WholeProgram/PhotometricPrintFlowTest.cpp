// The photometric sample table printed by keys alone: two samples read into a method's sample table,
// a report holding the sample table object chosen as the table's print preset, and Ctrl+P on the
// sample pane printing it into a PDF that holds the samples.
#include "Testing/Wait.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QFile>

namespace WholeProgram {
namespace {

constexpr int kSampleIdColumn = 0, kReadingColumn = 6; // "Sample ID", "WL565.0"

TEST_F(WholeProgramTest, ThePhotometricSampleTablePrintsThroughItsPresetByCtrlP)
{
    ASSERT_FALSE(installedInstruments().isEmpty()) << "the first start adds the instrument";
    ASSERT_NO_FATAL_FAILURE(startKineticsSimulator({}));
    RemoteProgram* program = nullptr;
    ASSERT_NO_FATAL_FAILURE(startPhotometricWindow(program));
    const QString dataFile = machine->accounts.first.home + QStringLiteral("/printed.pho");
    ASSERT_NO_FATAL_FAILURE(
        photometricMethodWizardByKeys(*program, QStringLiteral("565"), QStringLiteral("mg/l"), dataFile));
    ASSERT_NO_FATAL_FAILURE(connectPhotometerByF9(*program));
    ASSERT_NO_FATAL_FAILURE(initialiseCellChanger(*program));
    ASSERT_NO_FATAL_FAILURE(activateSampleTableByShiftF6(*program));

    // Each sample's ID typed into the entry row, F9 reads it; Down goes on to the next entry row.
    // (A sample ID may not hold a '-'.)
    const QStringList ids{QStringLiteral("RiverA"), QStringLiteral("RiverB")};
    for (int row = 0; row < ids.size(); ++row) {
        if (row > 0) {
            ASSERT_TRUE(program->key(QStringLiteral("Down")));
        }
        ASSERT_TRUE(program->type(ids[row]));
        ASSERT_TRUE(program->key(QStringLiteral("Return")));
        ASSERT_TRUE(Testing::waitFor(
            [&] {
                const Table t = sampleTable(*program);
                return t.rows.size() > row && t.rows[row].value(kSampleIdColumn) == ids[row];
            },
            30s))
            << program->state().describe().toStdString();
        ASSERT_TRUE(program->key(QStringLiteral("F9")));
        ASSERT_TRUE(Testing::waitFor(
            [&] {
                const Table t = sampleTable(*program);
                return t.rows.size() > row && !t.rows[row].value(kReadingColumn).isEmpty();
            },
            60s))
            << sampleTable(*program).rows.value(row).join(u'|').toStdString();
    }
    const Table read = sampleTable(*program);
    ASSERT_EQ(read.headers.value(kReadingColumn), QStringLiteral("WL565.0"));
    shot(*program, QStringLiteral("photometric-samples-read"), true);

    // Under GLP a report of the window's data prints what is saved: Ctrl+S, the rights notice
    // (Return), the File Properties sheet with the wizard's file (Return) write it first.
    ASSERT_TRUE(program->key(QStringLiteral("Ctrl+S")));
    ASSERT_TRUE(waitForActive(*program, QStringLiteral("QMessageBox")));
    shot(*program, QStringLiteral("photometric-print-save-notice"));
    ASSERT_TRUE(program->key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForActive(*program, QStringLiteral("Photometric::CFilePropSheet")));
    shot(*program, QStringLiteral("photometric-print-save-properties"));
    ASSERT_TRUE(program->key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_TRUE(Testing::waitFor([&] { return QFile::exists(dataFile); }, 60s)) << dataFile.toStdString();
    // The report: the sample table object linked to the window's table, saved in the reports folder.
    const QString report = reportsFile(QStringLiteral("samples.rpt"));
    ASSERT_NO_FATAL_FAILURE(samplesReportByKeys(*program, QStringLiteral("samples.rpt")));
    // Back in the photometric window: the preset, then Ctrl+P on the sample pane.
    ASSERT_NO_FATAL_FAILURE(openModuleWindow(*program, QStringLiteral("Photometric")));
    ASSERT_NO_FATAL_FAILURE(setPhotometricPrintPreset(*program, QStringLiteral("Sample Table"), report));
    ASSERT_NO_FATAL_FAILURE(activateSampleTableByShiftF6(*program));
    QStringList mustHold = ids;
    for (int row = 0; row < ids.size(); ++row)
        mustHold << read.rows[row].value(kReadingColumn);
    ASSERT_NO_FATAL_FAILURE(printSampleTableByCtrlP(*program, report, mustHold));
    // The program ends with the test.
}

} // namespace
} // namespace WholeProgram
