// The photometric module end to end, by keys alone: a method made in the wizard, standards read
// from the simulated instrument into a calibration curve, samples read against it, the assay saved
// and opened again at the next start.
#include "Testing/Wait.h"
#include "Testing/WholeProgram/SavedFile.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>

namespace WholeProgram {
namespace {

// What a control writes anew once it is shown again, set alike in both streams: a table's column
// layout list (the widths its grid shows, -1 for a column whose width the grid has not reported
// yet) and a control's "EnableSecurity" switch (its clipboard right, which every exchange resets
// until the host sets it again).
void maskShownState(QByteArray& first, QByteArray& second)
{
    const QByteArray security = QByteArrayLiteral("\x0e"
                                                  "EnableSecurity");
    for (QByteArray* stream : {&first, &second})
        if (const qsizetype at = stream->indexOf(security);
            at >= 0 && at + security.size() + 10 <= stream->size())
            stream->replace(at + security.size() + 8, 2, QByteArray(2, '\0'));
    // The layout list: 100 entries after their count, where the records part.
    const qsizetype size = std::min(first.size(), second.size());
    qsizetype differs = 0;
    while (differs < size && first[differs] == second[differs])
        ++differs;
    const QByteArray count("\x64\0\0\0", 4);
    for (qsizetype at = std::max<qsizetype>(0, differs - 404); at + 4 <= differs; ++at)
        if (first.mid(at, 4) == count && (differs - at) % 4 == 0 && at + 404 <= size) {
            first.replace(at + 4, 400, QByteArray(400, '\0'));
            second.replace(at + 4, 400, QByteArray(400, '\0'));
            return;
        }
}

// In a photometric window the method wizard makes a Multi Point method at a band of the simulator;
// F9 connects to the simulated instrument and F10 disconnects. Three standards typed into the
// standard table and read give the curve and its equation; two samples read in the sample table
// get their concentrations from it. Ctrl+S saves the assay; the next start opens it with the same
// tables and saves it again under another name alike.
TEST_F(WholeProgramTest, APhotometricAssayIsCalibratedReadSavedAndOpenedAgainByKeys)
{
    ASSERT_FALSE(installedInstruments().isEmpty()) << "the first start adds the instrument";
    // The plain instrument, whatever the cases before left running.
    ASSERT_NO_FATAL_FAILURE(startKineticsSimulator({}));
    RemoteProgram* program = nullptr;
    ASSERT_NO_FATAL_FAILURE(startPhotometricWindow(program));
    const QString dataFile = machine->accounts.first.home + QStringLiteral("/assay.pho");
    ASSERT_NO_FATAL_FAILURE(
        photometricMethodWizardByKeys(*program, QStringLiteral("565"), QStringLiteral("mg/l"), dataFile));
    ASSERT_NO_FATAL_FAILURE(connectPhotometerByF9(*program));
    ASSERT_NO_FATAL_FAILURE(disconnectPhotometerByF10(*program));
    // F9 connects again.
    ASSERT_NO_FATAL_FAILURE(connectPhotometerByF9(*program));
    // The standard table's pane has the focus; keys reach its grid.
    ASSERT_TRUE(program->waitUntil([](const WindowState& s) {
        return s.focusClass() == QStringLiteral("PhotoTbl::CTblGrid");
    })) << program->last().describe().toStdString();
    // Three standards, whose readings are proportional to their concentrations at the band.
    const QString reading = QStringLiteral("WL565.0");
    const QList<double> standards{0.5, 1.0, 2.0};
    ASSERT_NO_FATAL_FAILURE(readStandardsByKeys(*program, reading, standards));
    const Table standardTable = photometricGrid(*program, QStringLiteral("Standard Table"));
    const double slope = cellOf(standardTable, 1, reading).toDouble() / standards[1];
    ASSERT_GT(slope, 0.1) << tableText(standardTable).toStdString();
    for (int i = 0; i < standards.size(); ++i)
        EXPECT_NEAR(cellOf(standardTable, i, reading).toDouble(), slope * standards[i], 0.002)
            << tableText(standardTable).toStdString();
    // The curve through them, with its equation shown: y = k1 x + k0.
    const QRegularExpressionMatch equation =
        QRegularExpression(QStringLiteral("^y = ([0-9.]+) x ([+-]) ([0-9.]+)"))
            .match(curveEquationByKeys(*program));
    ASSERT_TRUE(equation.hasMatch()) << equation.captured(0).toStdString();
    EXPECT_NEAR(equation.captured(1).toDouble(), slope, 0.01 * slope) << equation.captured(0).toStdString();
    EXPECT_LT(equation.captured(3).toDouble(), 0.005) << equation.captured(0).toStdString();
    // Two samples read against it in the sample table, reached by keys.
    ASSERT_NO_FATAL_FAILURE(activateSampleTableByShiftF6(*program));
    const QList<double> samples{0.8, 1.5};
    ASSERT_NO_FATAL_FAILURE(readSamplesByKeys(*program, samples));
    const Table sampleTable = photometricGrid(*program, QStringLiteral("Sample Table"));
    for (int i = 0; i < samples.size(); ++i)
        EXPECT_NEAR(cellOf(sampleTable, i, QStringLiteral("Conc")).toDouble(), samples[i], 0.01 * samples[i])
            << tableText(sampleTable).toStdString();
    // Ctrl+S saves the assay; the program ends.
    ASSERT_NO_FATAL_FAILURE(savePhotometricByCtrlS(*program, dataFile));
    ASSERT_NO_FATAL_FAILURE(quit(*program));

    // The next start opens it by File > Open: the same tables.
    ASSERT_NO_FATAL_FAILURE(startPhotometricWindow(program));
    ASSERT_NO_FATAL_FAILURE(openPhotometricDataFile(*program, dataFile));
    EXPECT_EQ(photometricGrid(*program, QStringLiteral("Standard Table")).rows, standardTable.rows)
        << tableText(photometricGrid(*program, QStringLiteral("Standard Table"))).toStdString();
    EXPECT_EQ(photometricGrid(*program, QStringLiteral("Sample Table")).rows, sampleTable.rows)
        << tableText(photometricGrid(*program, QStringLiteral("Sample Table"))).toStdString();
    // Saved again under another name: the tables' and the curve's storages as they were.
    const QString again = machine->accounts.first.home + QStringLiteral("/assay-again.pho");
    ASSERT_NO_FATAL_FAILURE(photometricSaveAs(*program, QStringLiteral("Photometric Files (*.pho)"),
                                              QStringLiteral("Saves the standard and sample tables."),
                                              again));
    for (const char* storage : {"Standard Table", "Sample Table", "Calibration Curve"}) {
        const QMap<QString, QByteArray> first = streamsOf(dataFile, QLatin1String(storage)),
                                        second = streamsOf(again, QLatin1String(storage));
        EXPECT_GT(first.size(), 3) << storage;
        EXPECT_EQ(first.keys(), second.keys()) << storage;
        for (auto it = first.begin(); it != first.end(); ++it) {
            QByteArray before = it.value(), after = second.value(it.key());
            maskShownState(before, after);
            EXPECT_EQ(before.toHex().toStdString(), after.toHex().toStdString()) << it.key().toStdString();
        }
    }
}

} // namespace
} // namespace WholeProgram
