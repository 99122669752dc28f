// A saved photometric assay goes on after the program starts again: the .pho opened, two more
// samples read into it; F9 with every sample read says why nothing is read. An instrument pulled
// during a reading is named with its port and the reason, and the readings made stay.
#include "Testing/Wait.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QFile>
#include <QJsonDocument>

namespace WholeProgram {
namespace {

const QString kGoesOnSamples = QStringLiteral("Sample Table");
const QString kGoesOnNothingToRead = QStringLiteral("The Sample Table has no sample to read");
const QString kGoesOnLost = QStringLiteral("The reading on the instrument \"");

} // namespace

TEST_F(WholeProgramTest, ASavedAssayOpenedAfterARestartReadsTwoMoreSamplesAndF9OnAnEmptyRowSaysWhy)
{
    ASSERT_FALSE(installedInstruments().isEmpty()) << "the first start adds the instrument";
    ASSERT_NO_FATAL_FAILURE(startKineticsSimulator({}));
    RemoteProgram* program = nullptr;
    ASSERT_NO_FATAL_FAILURE(startPhotometricWindow(program));
    const QString dataFile = machine->accounts.first.home + QStringLiteral("/assay-goes-on.pho");
    QFile::remove(dataFile);
    ASSERT_NO_FATAL_FAILURE(
        photometricMethodWizardByKeys(*program, QStringLiteral("565"), QStringLiteral("mg/l"), dataFile));
    ASSERT_NO_FATAL_FAILURE(connectPhotometerByF9(*program));
    ASSERT_NO_FATAL_FAILURE(readStandardsByKeys(*program, QStringLiteral("WL565.0"), {0.5, 1.0, 2.0}));
    ASSERT_NO_FATAL_FAILURE(activateSampleTableByShiftF6(*program));
    ASSERT_NO_FATAL_FAILURE(readSamplesByKeys(*program, {0.8}));
    const auto samples = [&] { return photometricGrid(*program, kGoesOnSamples); };
    const QString first = cellOf(samples(), 0, QStringLiteral("WL565.0"));
    ASSERT_FALSE(first.isEmpty());

    // F9 on the empty row after the last sample read: a message says why, and nothing is read.
    ASSERT_NO_FATAL_FAILURE(cellByKeys(*program, kGoesOnSamples, 1, QStringLiteral("Sample ID")));
    ASSERT_TRUE(program->key(QStringLiteral("F9")));
    ASSERT_TRUE(program->waitUntil([](const WindowState& s) {
        return s.activeClass() == QStringLiteral("QMessageBox") &&
               s.activeText().startsWith(kGoesOnNothingToRead);
    })) << program->last().describe().toStdString();
    shot(*program, QStringLiteral("photometric-nothing-to-read"));
    ASSERT_TRUE(program->key(QStringLiteral("Return")));
    ASSERT_TRUE(program->waitUntil(
        [](const WindowState& s) { return s.activeClass() != QStringLiteral("QMessageBox"); }));
    EXPECT_EQ(cellOf(samples(), 0, QStringLiteral("WL565.0")), first) << tableText(samples()).toStdString();
    EXPECT_TRUE(cellOf(samples(), 1, QStringLiteral("Sample ID")).isEmpty())
        << tableText(samples()).toStdString();

    ASSERT_NO_FATAL_FAILURE(savePhotometricByCtrlS(*program, dataFile));
    ASSERT_NO_FATAL_FAILURE(quit(*program));

    // The next start: the assay opened, F9 connects, two more samples typed and read.
    ASSERT_NO_FATAL_FAILURE(startPhotometricWindow(program));
    ASSERT_NO_FATAL_FAILURE(openPhotometricDataFile(*program, dataFile));
    // F9 connects; the assay's standards are read, so the read button reads the next sample.
    ASSERT_TRUE(program->key(QStringLiteral("F9")));
    ASSERT_TRUE(Testing::waitFor(
        [&] { return toolButtonEnabled(*program, QStringLiteral("Disconnect From Instrument (F10)")); }, 60s))
        << program->state().describe().toStdString();
    EXPECT_TRUE(toolButton(*program, QStringLiteral("Read Next Unknown (F9)")))
        << QJsonDocument(program->find(QStringLiteral("QToolButton"))).toJson().toStdString();
    shot(*program, QStringLiteral("photometric-reopened-connected"), true);
    ASSERT_NO_FATAL_FAILURE(activateSampleTableByShiftF6(*program));
    const QList<double> more{1.5, 0.4};
    for (int i = 0; i < more.size(); ++i) {
        const int row = i + 1;
        const QString id = QStringLiteral("S%1").arg(row + 1);
        ASSERT_NO_FATAL_FAILURE(cellByKeys(*program, kGoesOnSamples, row, QStringLiteral("Sample ID")));
        ASSERT_TRUE(program->type(id));
        ASSERT_TRUE(program->key(QStringLiteral("Return")));
        ASSERT_TRUE(
            Testing::waitFor([&] { return cellOf(samples(), row, QStringLiteral("Sample ID")) == id; }, 30s))
            << tableText(samples()).toStdString();
        ASSERT_TRUE(tellSimulator(QStringLiteral("concentration ") + QString::number(more[i])));
        ASSERT_TRUE(program->key(QStringLiteral("F9")));
        ASSERT_TRUE(
            Testing::waitFor([&] { return !cellOf(samples(), row, QStringLiteral("Conc")).isEmpty(); }, 60s))
            << tableText(samples()).toStdString() << "\n"
            << program->state().describe().toStdString();
        EXPECT_NEAR(cellOf(samples(), row, QStringLiteral("Conc")).toDouble(), more[i], 0.01 * more[i])
            << tableText(samples()).toStdString();
    }
    // The sample read before the save kept its reading.
    EXPECT_EQ(cellOf(samples(), 0, QStringLiteral("WL565.0")), first) << tableText(samples()).toStdString();
    EXPECT_NEAR(cellOf(samples(), 0, QStringLiteral("Conc")).toDouble(), 0.8, 0.008)
        << tableText(samples()).toStdString();
    shot(*program, QStringLiteral("photometric-assay-goes-on"), true);
    ASSERT_NO_FATAL_FAILURE(savePhotometricByCtrlS(*program, dataFile));
    ASSERT_NO_FATAL_FAILURE(quit(*program));
}

TEST_F(WholeProgramTest, AnInstrumentPulledDuringAReadingIsNamedWithItsPortAndTheReadingsMadeStay)
{
    ASSERT_FALSE(installedInstruments().isEmpty()) << "the first start adds the instrument";
    ASSERT_NO_FATAL_FAILURE(startKineticsSimulator({}));
    RemoteProgram* program = nullptr;
    ASSERT_NO_FATAL_FAILURE(startPhotometricWindow(program));
    const QString dataFile = machine->accounts.first.home + QStringLiteral("/assay-pulled.pho");
    QFile::remove(dataFile);
    ASSERT_NO_FATAL_FAILURE(
        photometricMethodWizardByKeys(*program, QStringLiteral("565"), QStringLiteral("mg/l"), dataFile));
    ASSERT_NO_FATAL_FAILURE(connectPhotometerByF9(*program));
    ASSERT_NO_FATAL_FAILURE(readStandardsByKeys(*program, QStringLiteral("WL565.0"), {0.5, 1.0, 2.0}));
    ASSERT_NO_FATAL_FAILURE(activateSampleTableByShiftF6(*program));
    ASSERT_NO_FATAL_FAILURE(readSamplesByKeys(*program, {0.8}));
    const auto samples = [&] { return photometricGrid(*program, kGoesOnSamples); };
    const QString first = cellOf(samples(), 0, QStringLiteral("WL565.0"));
    ASSERT_FALSE(first.isEmpty());

    // The next sample typed; the instrument goes away once it is asked for the reading.
    ASSERT_NO_FATAL_FAILURE(cellByKeys(*program, kGoesOnSamples, 1, QStringLiteral("Sample ID")));
    ASSERT_TRUE(program->type(QStringLiteral("S2")));
    ASSERT_TRUE(program->key(QStringLiteral("Return")));
    ASSERT_TRUE(Testing::waitFor(
        [&] { return cellOf(samples(), 1, QStringLiteral("Sample ID")) == QStringLiteral("S2"); }, 30s))
        << tableText(samples()).toStdString();
    ASSERT_TRUE(tellSimulator(QStringLiteral("gone at R")));
    ASSERT_TRUE(program->key(QStringLiteral("F9")));
    ASSERT_TRUE(program->waitUntil(
        [](const WindowState& s) {
            return s.activeClass() == QStringLiteral("QMessageBox") && s.activeText().startsWith(kGoesOnLost);
        },
        120s))
        << program->last().describe().toStdString();
    const QString said = program->last().activeText();
    shot(*program, QStringLiteral("photometric-instrument-pulled"));
    EXPECT_TRUE(Testing::waitFor([] { return machine->simulator.state() == QProcess::NotRunning; }, 30s));
    // The instrument's name, its port and a reason that is the line's, not an unknown error.
    EXPECT_TRUE(said.startsWith(kGoesOnLost + QStringLiteral("RX-230\" stopped: COM3 (")))
        << said.toStdString();
    const QString reason = said.section(QStringLiteral("COM3 ("), 1).section(u')', 0, 0);
    EXPECT_FALSE(reason.isEmpty()) << said.toStdString();
    EXPECT_FALSE(reason.contains(QStringLiteral("unknown"), Qt::CaseInsensitive)) << said.toStdString();
    ASSERT_TRUE(program->key(QStringLiteral("Return")));
    ASSERT_TRUE(program->waitUntil(
        [](const WindowState& s) { return s.activeClass() != QStringLiteral("QMessageBox"); }));
    // The sample read before keeps its reading; the one cut short has none; the window says it is
    // no longer connected.
    EXPECT_EQ(cellOf(samples(), 0, QStringLiteral("WL565.0")), first) << tableText(samples()).toStdString();
    EXPECT_TRUE(cellOf(samples(), 1, QStringLiteral("WL565.0")).isEmpty())
        << tableText(samples()).toStdString();
    EXPECT_TRUE(Testing::waitFor(
        [&] { return !toolButtonEnabled(*program, QStringLiteral("Disconnect From Instrument (F10)")); },
        60s))
        << program->state().describe().toStdString();

    // The instrument plugged in again: F9 connects and reads the sample cut short.
    ASSERT_NO_FATAL_FAILURE(startKineticsSimulator({}));
    ASSERT_TRUE(tellSimulator(QStringLiteral("concentration 1.5")));
    ASSERT_NO_FATAL_FAILURE(cellByKeys(*program, kGoesOnSamples, 1, QStringLiteral("Sample ID")));
    ASSERT_TRUE(program->key(QStringLiteral("F9")));
    ASSERT_TRUE(Testing::waitFor(
        [&] { return toolButtonEnabled(*program, QStringLiteral("Disconnect From Instrument (F10)")); }, 60s))
        << program->state().describe().toStdString();
    ASSERT_TRUE(program->key(QStringLiteral("F9")));
    ASSERT_TRUE(
        Testing::waitFor([&] { return !cellOf(samples(), 1, QStringLiteral("Conc")).isEmpty(); }, 60s))
        << tableText(samples()).toStdString() << "\n"
        << program->state().describe().toStdString();
    EXPECT_NEAR(cellOf(samples(), 1, QStringLiteral("Conc")).toDouble(), 1.5, 0.015)
        << tableText(samples()).toStdString();
    EXPECT_EQ(cellOf(samples(), 0, QStringLiteral("WL565.0")), first) << tableText(samples()).toStdString();
    ASSERT_NO_FATAL_FAILURE(savePhotometricByCtrlS(*program, dataFile));
    ASSERT_NO_FATAL_FAILURE(quit(*program));
}

} // namespace WholeProgram
