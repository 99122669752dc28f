// The photometric sample table printed by keys alone: the assay saved by the case before opened
// again, a report holding the sample table object chosen as the table's print preset, and Ctrl+P on
// the sample pane printing it into a PDF that holds each sample with its concentration.
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QFileInfo>

namespace WholeProgram {
namespace {

TEST_F(WholeProgramTest, ThePhotometricSampleTablePrintsThroughItsPresetByCtrlP)
{
    // The calibrated assay with two samples read at 0.8 and 1.5 mg/l.
    const QString dataFile = machine->accounts.first.home + QStringLiteral("/assay.pho");
    ASSERT_TRUE(QFileInfo::exists(dataFile)) << "the photometric assay case saves " << dataFile.toStdString();
    RemoteProgram* program = nullptr;
    ASSERT_NO_FATAL_FAILURE(startPhotometricWindow(program));
    ASSERT_NO_FATAL_FAILURE(openPhotometricDataFile(*program, dataFile));
    const Table samples = photometricGrid(*program, QStringLiteral("Sample Table"));
    // Two rows read, then the entry row.
    ASSERT_TRUE(cellOf(samples, 2, QStringLiteral("Sample ID")).isEmpty())
        << tableText(samples).toStdString();
    // Each printed row: its number, the sample's ID, its concentration and its reading as the table shows
    // them.
    QList<QStringList> printedRows;
    const QList<double> concentrations{0.8, 1.5};
    for (int row = 0; row < concentrations.size(); ++row) {
        const QString id = cellOf(samples, row, QStringLiteral("Sample ID")),
                      conc = cellOf(samples, row, QStringLiteral("Conc"));
        ASSERT_FALSE(id.isEmpty()) << tableText(samples).toStdString();
        EXPECT_NEAR(conc.toDouble(), concentrations[row], 0.01 * concentrations[row])
            << tableText(samples).toStdString();
        printedRows << QStringList{QString::number(row + 1), id, conc,
                                   cellOf(samples, row, QStringLiteral("WL565.0"))};
    }
    // The report: the sample table object linked to the window's table, saved in the reports folder.
    const QString report = reportsFile(QStringLiteral("samples.rpt"));
    ASSERT_NO_FATAL_FAILURE(samplesReportByKeys(*program, QStringLiteral("samples.rpt")));
    // Back in the photometric window: the preset, then Ctrl+P on the sample pane.
    ASSERT_NO_FATAL_FAILURE(openModuleWindow(*program, QStringLiteral("Photometric")));
    ASSERT_NO_FATAL_FAILURE(
        choosePrintPreset(*program, report, QStringLiteral("Sample Table"), kPhotometricPrintCommands));
    ASSERT_NO_FATAL_FAILURE(activateSampleTableByShiftF6(*program));
    ASSERT_NO_FATAL_FAILURE(printSampleTableByCtrlP(*program, report, printedRows));
    // The program ends with the test.
}

} // namespace
} // namespace WholeProgram
