// A saved photometric assay goes on after the program starts again: the .pho opened, two more
// samples read into it; F9 with every sample read says why nothing is read, and the keys go to the
// table again; the tables open their menus by the menu keys. An instrument pulled
// during a reading is named with its port and the reason, and the readings made stay. Dilution
// factors typed before and after the readings are kept by the file and the text export, and an
// equation over them follows every edit.
#include "Testing/Wait.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>

namespace WholeProgram {
namespace {

const QString kGoesOnSamples = QStringLiteral("Sample Table");
const QString kGoesOnNothingToRead = QStringLiteral("The Sample Table has no sample to read");
const QString kGoesOnLost = QStringLiteral("The reading on the instrument \"");
const QString kGoesOnReading = QStringLiteral("WL565.0");

// The cells of the text export's row whose first cell is the sample, by the header line's names.
QMap<QString, QString> exportedRow(const QString& path, const QString& sample)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return {};
    // The delimiter is the window's setting (an earlier case may have chosen another): the one that
    // splits the header line most.
    QChar delimiter = u',';
    for (const QChar candidate : {u';', u'\t'})
        if (lines.constFirst().count(candidate) > lines.constFirst().count(delimiter))
            delimiter = candidate;
    const auto cells = [&](const QString& line) {
        QStringList out = line.split(delimiter);
        for (QString& cell : out)
            cell = cell.trimmed().remove(u'"');
        return out;
    };
    const QStringList names = cells(lines.constFirst());
    for (const QString& line : lines.mid(1)) {
        const QStringList row = cells(line);
        if (row.isEmpty() || row.constFirst() != sample)
            continue;
        QMap<QString, QString> out;
        for (int i = 0; i < names.size() && i < row.size(); ++i)
            out.insert(names[i], row[i]);
        return out;
    }
    return {};
}

} // namespace

void WholeProgramTest::photometricAssayWithOneSampleRead(RemoteProgram*& program, const QString& dataFile,
                                                         QString& firstReading)
{
    ASSERT_FALSE(installedInstruments().isEmpty()) << "the first start adds the instrument";
    ASSERT_NO_FATAL_FAILURE(startKineticsSimulator({}));
    ASSERT_NO_FATAL_FAILURE(startPhotometricWindow(program));
    QFile::remove(dataFile);
    ASSERT_NO_FATAL_FAILURE(
        photometricMethodWizardByKeys(*program, QStringLiteral("565"), QStringLiteral("mg/l"), dataFile));
    ASSERT_NO_FATAL_FAILURE(connectPhotometerByF9(*program));
    ASSERT_NO_FATAL_FAILURE(readStandardsByKeys(*program, kGoesOnReading, {0.5, 1.0, 2.0}));
    ASSERT_NO_FATAL_FAILURE(activateSampleTableByShiftF6(*program));
    ASSERT_NO_FATAL_FAILURE(readSamplesByKeys(*program, {0.8}));
    firstReading = cellOf(photometricGrid(*program, kGoesOnSamples), 0, kGoesOnReading);
    ASSERT_FALSE(firstReading.isEmpty());
}

TEST_F(WholeProgramTest, ASavedAssayOpenedAfterARestartReadsTwoMoreSamplesAndF9OnAnEmptyRowSaysWhy)
{
    RemoteProgram* program = nullptr;
    const QString dataFile = machine->accounts.first.home + QStringLiteral("/assay-goes-on.pho");
    QString first;
    ASSERT_NO_FATAL_FAILURE(photometricAssayWithOneSampleRead(program, dataFile, first));
    const auto samples = [&] { return photometricGrid(*program, kGoesOnSamples); };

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
    // The question answered, the keys go to the sample table again.
    ASSERT_TRUE(program->waitUntil([](const WindowState& s) {
        return s.focusClass() == QStringLiteral("PhotoTbl::CTblGrid");
    })) << program->last().describe().toStdString();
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

// The photometric tables open their own menus by the keyboard's menu keys; Escape gives the keys
// back to the table.
TEST_F(WholeProgramTest, ThePhotometricTablesOpenTheirMenusByShiftF10AndTheMenuKey)
{
    RemoteProgram* program = nullptr;
    const QString dataFile = machine->accounts.first.home + QStringLiteral("/assay-menus.pho");
    QString first;
    ASSERT_NO_FATAL_FAILURE(photometricAssayWithOneSampleRead(program, dataFile, first));
    const auto inGrid = [](const WindowState& s) {
        return s.activeClass() != QStringLiteral("QMenu") &&
               s.focusClass() == QStringLiteral("PhotoTbl::CTblGrid");
    };
    ASSERT_TRUE(program->waitUntil(inGrid)) << program->last().describe().toStdString();
    for (const QString& key : {QStringLiteral("Shift+F10"), QStringLiteral("Menu")}) {
        SCOPED_TRACE(key.toStdString());
        ASSERT_TRUE(program->key(key));
        ASSERT_TRUE(waitForActive(*program, QStringLiteral("QMenu")));
        QStringList items;
        for (const QJsonValue& item : program->last().active.value(QStringLiteral("items")).toArray())
            items << item.toString().remove(u'&');
        EXPECT_TRUE(items.contains(QStringLiteral("Properties"))) << items.join(u',').toStdString();
        shot(*program, QStringLiteral("photometric-table-menu"));
        ASSERT_TRUE(program->key(QStringLiteral("Escape")));
        ASSERT_TRUE(program->waitUntil(inGrid)) << program->last().describe().toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(cellByKeys(*program, kGoesOnSamples, 0, QStringLiteral("Sample ID")));
    ASSERT_NO_FATAL_FAILURE(savePhotometricByCtrlS(*program, dataFile));
    ASSERT_NO_FATAL_FAILURE(quit(*program));
}

TEST_F(WholeProgramTest, AnInstrumentPulledDuringAReadingIsNamedWithItsPortAndTheReadingsMadeStay)
{
    RemoteProgram* program = nullptr;
    const QString dataFile = machine->accounts.first.home + QStringLiteral("/assay-pulled.pho");
    QString first;
    ASSERT_NO_FATAL_FAILURE(photometricAssayWithOneSampleRead(program, dataFile, first));
    const auto samples = [&] { return photometricGrid(*program, kGoesOnSamples); };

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

TEST_F(WholeProgramTest, DilutionFactorsTypedBeforeAndAfterTheReadingsAreKeptAndTheEquationFollowsEachEdit)
{
    ASSERT_FALSE(installedInstruments().isEmpty()) << "the first start adds the instrument";
    ASSERT_NO_FATAL_FAILURE(startKineticsSimulator({}));
    RemoteProgram* program = nullptr;
    ASSERT_NO_FATAL_FAILURE(startPhotometricWindow(program));
    const QString dataFile = machine->accounts.first.home + QStringLiteral("/assay-factors.pho");
    const QString exported = machine->accounts.first.home + QStringLiteral("/assay-factors.txt");
    const QString exportedAgain = machine->accounts.first.home + QStringLiteral("/assay-factors-again.txt");
    for (const QString& path : {dataFile, exported, exportedAgain})
        QFile::remove(path);
    ASSERT_NO_FATAL_FAILURE(
        photometricMethodWizardByKeys(*program, QStringLiteral("565"), QStringLiteral("mg/l"), dataFile));

    // The method sheet: the factor DIL (1) and the equation EQU_1 = WL565.0*DIL.
    ASSERT_TRUE(program->key(QStringLiteral("Ctrl+M")));
    ASSERT_TRUE(waitForActive(*program, QStringLiteral("Photometric::CPhotoMethodSht")));
    ASSERT_NO_FATAL_FAILURE(sheetPage(*program, QStringLiteral("Pass/Fail")));
    ASSERT_TRUE(program->key(QStringLiteral("Alt+F")));
    ASSERT_TRUE(waitForActive(*program, QStringLiteral("Photometric::CFactorsDlg")));
    ASSERT_TRUE(keys(*program, {QStringLiteral("Alt+N"), QStringLiteral("Ctrl+A")}));
    ASSERT_TRUE(program->type(QStringLiteral("DIL")));
    ASSERT_TRUE(keys(*program, {QStringLiteral("Alt+V"), QStringLiteral("Ctrl+A")}));
    ASSERT_TRUE(program->type(QStringLiteral("1")));
    ASSERT_TRUE(program->key(QStringLiteral("Alt+A")));
    ASSERT_TRUE(
        Testing::waitFor([&] { return entries(*program) == QStringList{QStringLiteral("DIL")}; }, 30s))
        << methodScreenOf(*program).toStdString();
    ASSERT_TRUE(program->key(QStringLiteral("Alt+C")));
    ASSERT_TRUE(waitForActive(*program, QStringLiteral("Photometric::CPhotoMethodSht")));
    ASSERT_NO_FATAL_FAILURE(sheetPage(*program, QStringLiteral("Equations")));
    ASSERT_TRUE(keys(*program, {QStringLiteral("Alt+E"), QStringLiteral("Ctrl+A")}));
    ASSERT_TRUE(program->type(QStringLiteral("WL565.0*DIL")));
    ASSERT_TRUE(program->key(QStringLiteral("Alt+A")));
    ASSERT_TRUE(
        Testing::waitFor([&] { return entries(*program) == QStringList{QStringLiteral("EQU_1")}; }, 30s))
        << methodScreenOf(*program).toStdString();
    shot(*program, QStringLiteral("photometric-factor-equation"));
    ASSERT_TRUE(keys(*program, {QStringLiteral("Alt+N"), QStringLiteral("Return")}));
    ASSERT_TRUE(program->waitUntil([](const WindowState& s) {
        return s.activeClass() != QStringLiteral("Photometric::CPhotoMethodSht");
    })) << methodScreenOf(*program).toStdString();

    // F9 connects; the method sheet handed the keyboard back to the sample table, which the read
    // button then names.
    ASSERT_TRUE(program->key(QStringLiteral("F9")));
    ASSERT_TRUE(Testing::waitFor(
        [&] { return toolButtonEnabled(*program, QStringLiteral("Disconnect From Instrument (F10)")); }, 60s))
        << program->state().describe().toStdString();
    ASSERT_NO_FATAL_FAILURE(readStandardsByKeys(*program, kGoesOnReading, {0.5, 1.0, 2.0}));
    ASSERT_NO_FATAL_FAILURE(activateSampleTableByShiftF6(*program));
    const auto samples = [&] { return photometricGrid(*program, kGoesOnSamples); };
    // A text typed into the cell; the cell then shows it (a number in the table's decimals).
    const auto typeInto = [&](int row, const QString& column, const QString& typed) {
        ASSERT_NO_FATAL_FAILURE(cellByKeys(*program, kGoesOnSamples, row, column));
        ASSERT_TRUE(program->type(typed));
        ASSERT_TRUE(program->key(QStringLiteral("Return")));
        bool number = false;
        const double value = typed.toDouble(&number);
        ASSERT_TRUE(Testing::waitFor(
            [&] {
                const QString shown = cellOf(samples(), row, column);
                return number ? !shown.isEmpty() && shown.toDouble() == value : shown == typed;
            },
            30s))
            << tableText(samples()).toStdString();
    };
    const auto read = [&](int row, double concentration) {
        ASSERT_TRUE(tellSimulator(QStringLiteral("concentration ") + QString::number(concentration)));
        ASSERT_NO_FATAL_FAILURE(cellByKeys(*program, kGoesOnSamples, row, QStringLiteral("Sample ID")));
        ASSERT_TRUE(program->key(QStringLiteral("F9")));
        ASSERT_TRUE(Testing::waitFor([&] { return !cellOf(samples(), row, kGoesOnReading).isEmpty(); }, 60s))
            << tableText(samples()).toStdString() << "\n"
            << program->state().describe().toStdString();
    };
    // The equation's value in the table: the reading times the row's factor.
    const auto equationFollows = [&](int row, double factor) {
        const Table table = samples();
        const double reading = cellOf(table, row, kGoesOnReading).toDouble();
        EXPECT_DOUBLE_EQ(cellOf(table, row, QStringLiteral("DIL")).toDouble(), factor)
            << tableText(table).toStdString();
        EXPECT_NEAR(cellOf(table, row, QStringLiteral("EQU_1")).toDouble(), reading * factor, 0.0015 * factor)
            << tableText(table).toStdString();
    };

    // S1: its factor 4 typed before its reading; S2: read, then its factor 2.
    ASSERT_NO_FATAL_FAILURE(typeInto(0, QStringLiteral("Sample ID"), QStringLiteral("S1")));
    ASSERT_NO_FATAL_FAILURE(typeInto(0, QStringLiteral("DIL"), QStringLiteral("4")));
    ASSERT_NO_FATAL_FAILURE(read(0, 0.8));
    equationFollows(0, 4);
    ASSERT_NO_FATAL_FAILURE(typeInto(1, QStringLiteral("Sample ID"), QStringLiteral("S2")));
    ASSERT_NO_FATAL_FAILURE(read(1, 1.0));
    equationFollows(1, 1);
    // Each edit after the readings: the equation follows.
    const struct {
        int row;
        double factor;
    } edits[] = {{1, 2}, {0, 1}, {1, 3}};
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.factor);
        ASSERT_NO_FATAL_FAILURE(typeInto(edit.row, QStringLiteral("DIL"), QString::number(edit.factor)));
        equationFollows(edit.row, edit.factor);
    }
    shot(*program, QStringLiteral("photometric-factors-edited"), true);
    const Table before = samples();
    ASSERT_NO_FATAL_FAILURE(savePhotometricByCtrlS(*program, dataFile));
    // The file's history has each factor edit, from the old value to the new.
    const QStringList history = photometricFileHistoryOf(dataFile);
    for (const char* change : {R"(Row\(S1\)/Col\.\(DIL\) data \[1\.0+\]->\[4\.0+\])",
                               R"(Row\(S2\)/Col\.\(DIL\) data \[1\.0+\]->\[2\.0+\])",
                               R"(Row\(S1\)/Col\.\(DIL\) data \[4\.0+\]->\[1\.0+\])",
                               R"(Row\(S2\)/Col\.\(DIL\) data \[2\.0+\]->\[3\.0+\])"})
        EXPECT_EQ(history.filter(QRegularExpression(QLatin1String(change))).size(), 1)
            << change << " in\n"
            << history.join(u'\n').toStdString();
    // The text export of the sample table has the factors and equations the table shows.
    const auto exportMatches = [&](const QString& path) {
        QFile file(path);
        const QString written =
            file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        for (int row = 0; row < 2; ++row) {
            const QString id = cellOf(before, row, QStringLiteral("Sample ID"));
            const QMap<QString, QString> cells = exportedRow(path, id);
            for (const char* column : {"DIL", "EQU_1"}) {
                const QString name = QLatin1String(column);
                EXPECT_DOUBLE_EQ(cells.value(name).toDouble(), cellOf(before, row, name).toDouble())
                    << id.toStdString() << " " << column << " in " << path.toStdString() << ":\n"
                    << written.toStdString();
                EXPECT_FALSE(cells.value(name).isEmpty()) << id.toStdString() << " " << column;
            }
        }
    };
    ASSERT_NO_FATAL_FAILURE(photometricSaveAs(*program, QStringLiteral("ASCII (*.txt)"),
                                              QStringLiteral("Saves the active table as text."), exported));
    exportMatches(exported);
    ASSERT_NO_FATAL_FAILURE(quit(*program));

    // The next start: the file gives every row its own factor and equation back.
    ASSERT_NO_FATAL_FAILURE(startPhotometricWindow(program));
    ASSERT_NO_FATAL_FAILURE(openPhotometricDataFile(*program, dataFile));
    ASSERT_NO_FATAL_FAILURE(focusPhotometricTable(*program, kGoesOnSamples));
    const Table after = samples();
    for (int row = 0; row < 2; ++row)
        for (const QString& column :
             {QStringLiteral("Sample ID"), kGoesOnReading, QStringLiteral("DIL"), QStringLiteral("EQU_1")})
            EXPECT_EQ(cellOf(after, row, column), cellOf(before, row, column))
                << column.toStdString() << "\n"
                << tableText(after).toStdString();
    ASSERT_NO_FATAL_FAILURE(photometricSaveAs(*program, QStringLiteral("ASCII (*.txt)"),
                                              QStringLiteral("Saves the active table as text."),
                                              exportedAgain));
    exportMatches(exportedAgain);
    shot(*program, QStringLiteral("photometric-factors-reopened"), true);
    ASSERT_NO_FATAL_FAILURE(quit(*program));
}

} // namespace WholeProgram
