// The kinetics module end to end, by keys alone, on the simulator's enzyme reactions (cell p of the
// six-cell changer holds substrate 2^(p-1), Km 2): a three-cell run in Manual timing stored by the
// Save Wizard, saved as "e2e.kin", opened at the next start with the same data sets and saved again
// alike; then an enzyme data set fed from the three courses, whose Lineweaver-Burk fit finds Km.
#include "Testing/Wait.h"
#include "Testing/WholeProgram/SavedFile.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

#include <gtest/gtest.h>

namespace WholeProgram {

namespace {

// The streams a data set keeps of its run; with each storage's event table.
const char* const kDataSetStreams[] = {"DataSetHeaderStream", "TmcSpecificParamStm", "DataArrayStm",
                                       "ActivityInfoStm", "MethodOcxStg"};

} // namespace

// The simulator started again with those options.
void WholeProgramTest::startKineticsSimulator(const QStringList& options)
{
    QProcess& sim = machine->simulator;
    if (sim.state() != QProcess::NotRunning) {
        sim.terminate();
        sim.waitForFinished(10000);
    }
    machine->simulatorAnswers.clear();
    ASSERT_NO_FATAL_FAILURE(startSimulator(options));
}

void WholeProgramTest::kineticsMethodSheet(RemoteProgram& program)
{
    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+M")));
    // Keys go to the sheet once its focus is there.
    ASSERT_TRUE(program.waitUntil(
        [](const WindowState& s) {
            return s.activeTitle() == QStringLiteral("Kinetics Method") &&
                   s.focus.value(QStringLiteral("title")).toString() == QStringLiteral("Kinetics Method");
        },
        60s))
        << program.last().describe().toStdString();
}

// The sheet's page that shows the widget of that name, by Ctrl+Tab.
void WholeProgramTest::kineticsMethodPage(RemoteProgram& program, const QString& shown)
{
    for (int i = 0; i < 12 && widget(program, shown).isEmpty(); ++i)
        ASSERT_TRUE(program.key(QStringLiteral("Ctrl+Tab")));
    ASSERT_FALSE(widget(program, shown).isEmpty())
        << shown.toStdString() << " on no page:\n"
        << QJsonDocument(program.find(QStringLiteral("QTabBar"))).toJson().toStdString();
}

void WholeProgramTest::sixCellChangerWithThreeCells(RemoteProgram& program)
{
    ASSERT_NO_FATAL_FAILURE(kineticsMethodSheet(program));
    shot(program, QStringLiteral("kinetics-method"));
    ASSERT_NO_FATAL_FAILURE(kineticsMethodPage(program, QStringLiteral("5243")));
    ASSERT_TRUE(focusByKey(program, QStringLiteral("Alt+A"), QStringLiteral("5243")))
        << program.last().describe().toStdString();
    ASSERT_TRUE(moveTo(program, QStringLiteral("5243"), QStringLiteral("6-Cell")))
        << program.state().describe().toStdString();
    ASSERT_TRUE(focusByKey(program, QStringLiteral("Alt+C"), QStringLiteral("5245")))
        << program.last().describe().toStdString();
    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+A")));
    ASSERT_TRUE(program.type(QStringLiteral("3")));
    shot(program, QStringLiteral("kinetics-method-six-cells"));
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
    // Three cells take longer than one: the timing follows, and the window says so.
    ASSERT_TRUE(waitForActive(program, QStringLiteral("QMessageBox")));
    EXPECT_TRUE(
        program.last().activeText().startsWith(QStringLiteral("Time related parameters were recalculated")))
        << program.last().describe().toStdString();
    shot(program, QStringLiteral("kinetics-method-timing-recalculated"));
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForMainFrame(program));
}

void WholeProgramTest::manualTimingAt500nm(RemoteProgram& program, QString& cycle, QString& total)
{
    ASSERT_NO_FATAL_FAILURE(kineticsMethodSheet(program));
    ASSERT_NO_FATAL_FAILURE(kineticsMethodPage(program, QStringLiteral("1079")));
    // Manual timing: eleven readings, the cycle as short as the page allows.
    ASSERT_TRUE(program.key(QStringLiteral("Alt+M")));
    ASSERT_TRUE(Testing::waitFor(
        [&] { return widget(program, QStringLiteral("1079")).value(QStringLiteral("enabled")).toBool(); },
        30s))
        << "the cycle time is not open to entry";
    for (const auto& [label, value] : {std::pair{"Alt+C", "0.1"}, std::pair{"Alt+R", "11"},
                                       std::pair{"Alt+1", "500"}, std::pair{"Alt+Y", "0.8"}}) {
        ASSERT_TRUE(program.key(QString::fromLatin1(label)));
        ASSERT_TRUE(program.key(QStringLiteral("Ctrl+A")));
        ASSERT_TRUE(program.type(QString::fromLatin1(value)));
        ASSERT_TRUE(program.key(QStringLiteral("Tab")));
    }
    cycle = text(program, QStringLiteral("1079"));
    total = text(program, QStringLiteral("1077"));
    // The activity region spans the run.
    for (const auto& [label, value] : {std::pair{QStringLiteral("Alt+S"), QStringLiteral("0")},
                                       std::pair{QStringLiteral("Alt+E"), total}}) {
        ASSERT_TRUE(program.key(label));
        ASSERT_TRUE(program.key(QStringLiteral("Ctrl+A")));
        ASSERT_TRUE(program.type(value));
    }
    shot(program, QStringLiteral("kinetics-method-manual"));
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForMainFrame(program));
}

// Keys pressed (at most three times) until the focus is in the widget of that name or dialog item
// id: a mnemonic
// that a label and a button share goes to each in turn.
bool WholeProgramTest::focusByKey(RemoteProgram& program, const QString& key, const QString& name)
{
    for (int i = 0; i < 3; ++i) {
        if (!program.key(key))
            return false;
        if (program.waitUntil(
                [&](const WindowState& s) {
                    return s.focusName() == name || QString::number(s.focusId()) == name;
                },
                5s))
            return true;
    }
    return false;
}

// The rows of the first visible table of that class, its cells joined by tabs.
QStringList WholeProgramTest::tableRows(RemoteProgram& program, const QString& className)
{
    QStringList rows;
    const QJsonArray found = program.find(className, true);
    if (!found.isEmpty())
        for (const QJsonValue& row : found.first().toObject().value(QStringLiteral("cells")).toArray())
            rows << row.toString();
    return rows;
}

// F9 connects, Ctrl+F12 initialises the changer (the holder emptied: OK), F9 starts the run; the
// run's three curves grow in the overlay graph until the Save Wizard comes, which stores the cells
// as storages of one file.
void WholeProgramTest::measureThreeCells(RemoteProgram& program, const QString& file)
{
    ASSERT_TRUE(program.key(QStringLiteral("F9")));
    ASSERT_TRUE(Testing::waitFor([&] { return toolButtonEnabled(program, QStringLiteral("Start")); }, 60s))
        << program.state().describe().toStdString();
    ASSERT_TRUE(toolButton(program, QStringLiteral("Init MultiCell")))
        << program.state().describe().toStdString();
    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+F12")));
    ASSERT_TRUE(waitForActive(program, QStringLiteral("QMessageBox")));
    shot(program, QStringLiteral("kinetics-init-multicell"));
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForMainFrame(program));
    ASSERT_TRUE(Testing::waitFor([&] { return toolButtonEnabled(program, QStringLiteral("Start")); }, 60s))
        << program.state().describe().toStdString();

    ASSERT_TRUE(program.key(QStringLiteral("F9")));
    ASSERT_TRUE(Testing::waitFor([&] { return toolButton(program, QStringLiteral("Stop")); }, 60s))
        << program.state().describe().toStdString();
    shot(program, QStringLiteral("kinetics-run-started"), true);
    ASSERT_TRUE(program.waitUntil(
        [](const WindowState& s) { return s.activeTitle() == QStringLiteral("Save Wizard"); }, 300s))
        << program.last().describe().toStdString();
    shot(program, QStringLiteral("kinetics-run-ended"), true);

    // Each cell as a storage of one file.
    shot(program, QStringLiteral("kinetics-save-wizard"));
    ASSERT_TRUE(program.key(QStringLiteral("Alt+S")));
    ASSERT_TRUE(program.key(QStringLiteral("Alt+N")));
    ASSERT_TRUE(program.waitUntil([](const WindowState& s) {
        return s.focusId() == 1133 || s.focusId() == 1131 || s.focusId() == 1007;
    })) << program.last().describe().toStdString();
    ASSERT_TRUE(focusByKey(program, QStringLiteral("Alt+L"), QStringLiteral("1133")))
        << program.last().describe().toStdString();
    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+A")));
    ASSERT_TRUE(program.type(file));
    ASSERT_TRUE(focusByKey(program, QStringLiteral("Alt+S"), QStringLiteral("1131")))
        << program.last().describe().toStdString();
    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+A")));
    ASSERT_TRUE(program.type(QStringLiteral("S")));
    shot(program, QStringLiteral("kinetics-save-wizard-names"));
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForMainFrame(program));
    shot(program, QStringLiteral("kinetics-run-stored"), true);
}

// The table the Operations menu's item shows in the information pane: its rows once it has that
// many.
QStringList WholeProgramTest::kineticsTable(RemoteProgram& program, const QString& item,
                                            const QString& className, int rows)
{
    menuPath(program, {QStringLiteral("Alt+O"), item});
    QStringList found;
    Testing::waitFor(
        [&] {
            found = tableRows(program, className);
            return found.size() >= rows;
        },
        60s);
    return found;
}

// What the run left, as the window shows it: the main and activity tables, the method text.
KineticsView WholeProgramTest::kineticsView(RemoteProgram& program)
{
    KineticsView view;
    view.mainTable =
        kineticsTable(program, QStringLiteral("T"), QStringLiteral("KineMainGrid::CKineticsGrid"), 3);
    shot(program, QStringLiteral("kinetics-main-table"), true);
    view.activityTable =
        kineticsTable(program, QStringLiteral("C"), QStringLiteral("Activity::CActivityGrid"), 3);
    shot(program, QStringLiteral("kinetics-activity-table"), true);
    menuPath(program, {QStringLiteral("Alt+O"), QStringLiteral("E")});
    // The method view's text of the active data set.
    Testing::waitFor(
        [&] {
            for (const QJsonValue& v : program.find(QStringLiteral("text")))
                if (const QString t = v.toObject().value(QStringLiteral("text")).toString();
                    t.contains(QStringLiteral("Measurement Properties")))
                    view.method = t;
            return !view.method.isEmpty();
        },
        60s);
    shot(program, QStringLiteral("kinetics-method-text"), true);
    return view;
}

// File > Save As in the kinetics window: the time-course file of the active data set under the
// path typed.
void WholeProgramTest::saveKineticsFileAs(RemoteProgram& program, const QString& path)
{
    ASSERT_NO_FATAL_FAILURE(menuPath(program, {QStringLiteral("Alt+F"), QStringLiteral("A")}));
    ASSERT_TRUE(program.waitUntil(
        [](const WindowState& s) {
            return s.activeTitle() == QStringLiteral("Save Kinetics File") &&
                   s.focusName() == QStringLiteral("fileNameEdit");
        },
        60s))
        << program.last().describe().toStdString();
    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+A")));
    ASSERT_TRUE(program.type(path));
    shot(program, QStringLiteral("kinetics-save-as"));
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForMainFrame(program));
    ASSERT_TRUE(Testing::waitFor([&] { return QFile::exists(path); }, 60s)) << path.toStdString();
}

// File > Open (Ctrl+O) of a kinetics file by its path.
void WholeProgramTest::openKineticsFile(RemoteProgram& program, const QString& path)
{
    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+O")));
    ASSERT_TRUE(program.waitUntil(
        [](const WindowState& s) {
            return s.activeTitle() == QStringLiteral("Open Kinetics File") &&
                   s.focusName() == QStringLiteral("fileNameEdit");
        },
        60s))
        << program.last().describe().toStdString();
    ASSERT_TRUE(program.type(path));
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForMainFrame(program));
}

// The enzyme table's load row (Return on it): the time course of that storage with its
// substrate concentration.
void WholeProgramTest::loadActivity(RemoteProgram& program, int loaded, const QString& storage,
                                    const QString& concentration)
{
    const QString grid = QStringLiteral("EnzymeFit::CMmGrid");
    for (int i = 0; i < 6 && program.state().focusClass() != grid; ++i)
        ASSERT_TRUE(program.key(QStringLiteral("Tab")));
    ASSERT_EQ(program.state().focusClass(), grid) << program.last().describe().toStdString();
    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+Home")));
    if (loaded > 0) {
        ASSERT_TRUE(program.key(QStringLiteral("Down"), loaded));
    }
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
    ASSERT_TRUE(program.waitUntil(
        [](const WindowState& s) { return s.activeTitle() == QStringLiteral("Select Activity Data Set"); },
        60s))
        << program.last().describe().toStdString();
    // The file's tree opened whole: the storage, then its data set.
    ASSERT_TRUE(program.key(QStringLiteral("*")));
    ASSERT_TRUE(moveTo(program, QStringLiteral("DataNavTree"), storage))
        << program.last().describe().toStdString();
    ASSERT_TRUE(program.key(QStringLiteral("Down")));
    ASSERT_EQ(widget(program, QStringLiteral("DataNavTree")).value(QStringLiteral("current")).toString(),
              QStringLiteral("RawData"));
    shot(program, QStringLiteral("kinetics-select-activity-") + storage);
    ASSERT_TRUE(program.key(QStringLiteral("Alt+C")));
    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+A")));
    ASSERT_TRUE(program.type(concentration));
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForMainFrame(program));
}

namespace {

// Cells 1 to 3 hold substrate 1, 2 and 4 (the simulator's default), Vmax 0.01 Abs/s, Km 2: each
// cell's absorbance grows by Vmax S / (Km + S) a second.
constexpr double kSubstrates[] = {1.0, 2.0, 4.0};
constexpr double kVmax = 0.01, kKm = 2.0;
double rateOfCell(int cell)
{
    return kVmax * kSubstrates[cell] / (kKm + kSubstrates[cell]);
}

QString storageOf(int cell)
{
    return QStringLiteral("S_%1").arg(cell + 1, 3, 10, QLatin1Char('0'));
}

// The text of a stream written through the class library's archive (a short length first).
QString archivedString(const QByteArray& stream)
{
    return stream.isEmpty() ? QString() : QString::fromLatin1(stream.mid(1, quint8(stream[0])));
}

} // namespace

// A measurement in Manual timing on three cells of the six-cell changer, stored by the Save Wizard
// as storages S_001 to S_003 and saved as e2e.kin; the next start opens it with the same tables and
// method and saves it again alike; then a Michaelis-Menten set takes the three courses' activities
// at [S] 1, 2 and 4, and its Lineweaver-Burk fit finds the simulator's Km.
TEST_F(WholeProgramTest, AKineticsRunIsStoredSavedOpenedAgainAndFittedByKeys)
{
    // The plain instrument again afterwards.
    const PlainSimulatorAgain plainAgain;
    ASSERT_NO_FATAL_FAILURE(startEnzymeSimulator());
    const QString home = machine->accounts.first.home;
    const QString run = home + QStringLiteral("/run.kin"), e2e = home + QStringLiteral("/e2e.kin"),
                  again = home + QStringLiteral("/again.kin");
    const auto openKineticsWindow = [&](RemoteProgram& program) {
        ASSERT_NO_FATAL_FAILURE(logIn(program, kNewPassword));
        ASSERT_TRUE(waitForMainFrame(program));
        ASSERT_NO_FATAL_FAILURE(openModuleWindow(program, QStringLiteral("Kinetics")));
        ASSERT_TRUE(Testing::waitFor(
            [&] { return text(program, QStringLiteral("23090")) == QStringLiteral("Active Data Set: None"); },
            60s))
            << program.state().describe().toStdString();
    };
    KineticsView before;
    {
        RemoteProgram* program = startProgram();
        ASSERT_TRUE(program);
        ASSERT_NO_FATAL_FAILURE(openKineticsWindow(*program));
        ASSERT_NO_FATAL_FAILURE(sixCellChangerWithThreeCells(*program));
        QString cycle, total;
        ASSERT_NO_FATAL_FAILURE(manualTimingAt500nm(*program, cycle, total));
        // Eleven readings: ten cycles, each long enough for three cells.
        EXPECT_GT(cycle.toDouble(), 0.1);
        EXPECT_DOUBLE_EQ(total.toDouble(), 10 * cycle.toDouble()) << cycle.toStdString();
        ASSERT_NO_FATAL_FAILURE(measureThreeCells(*program, run));
        ASSERT_NO_FATAL_FAILURE(saveKineticsFileAs(*program, e2e));
        before = kineticsView(*program);
        ASSERT_NO_FATAL_FAILURE(quit(*program));
    }
    // One storage per cell, in the cells' order.
    const QMap<QString, QByteArray> saved = streamsOf(e2e);
    for (int cell = 0; cell < 3; ++cell)
        EXPECT_EQ(archivedString(saved.value(QStringLiteral("DataStg%1/DataStgName").arg(cell + 1))),
                  storageOf(cell));
    // The main table's data sets in the cells' order, each with its cell's activity (a minute's
    // growth); the activity table's per-second activities likewise.
    ASSERT_EQ(before.mainTable.size(), 3) << before.mainTable.join(u'\n').toStdString();
    for (int cell = 0; cell < 3; ++cell) {
        const QStringList cells = before.mainTable[cell].split(u'\t');
        ASSERT_GT(cells.size(), 3) << before.mainTable[cell].toStdString();
        EXPECT_NEAR(cells[3].toDouble(), 60 * rateOfCell(cell), 0.03 * 60 * rateOfCell(cell))
            << before.mainTable[cell].toStdString();
    }
    ASSERT_GT(before.activityTable.size(), 12) << before.activityTable.join(u'\n').toStdString();
    const QStringList late = before.activityTable[12].split(u'\t');
    ASSERT_EQ(late.size(), 12) << before.activityTable[12].toStdString();
    // Read between two readings, whose times jitter against the schedule.
    for (int cell = 0; cell < 3; ++cell)
        EXPECT_NEAR(late[4 * cell + 3].toDouble(), rateOfCell(cell), 0.1 * rateOfCell(cell))
            << before.activityTable[12].toStdString();
    EXPECT_LT(late[3].toDouble(), late[7].toDouble());
    EXPECT_LT(late[7].toDouble(), late[11].toDouble());
    EXPECT_TRUE(before.method.contains(QStringLiteral("Manual"))) << before.method.toStdString();

    // The next start opens e2e.kin: the same data sets, regions, activities and method.
    RemoteProgram* program = startProgram();
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(openKineticsWindow(*program));
    ASSERT_NO_FATAL_FAILURE(openKineticsFile(*program, e2e));
    const KineticsView opened = kineticsView(*program);
    EXPECT_EQ(opened.mainTable, before.mainTable);
    EXPECT_EQ(opened.activityTable, before.activityTable);
    EXPECT_EQ(opened.method, before.method);
    ASSERT_NO_FATAL_FAILURE(saveKineticsFileAs(*program, again));
    // Saved again under another name: each data set's streams of its run and each storage's event
    // table byte for byte.
    const QMap<QString, QByteArray> savedAgain = streamsOf(again);
    int compared = 0;
    for (auto it = saved.begin(); it != saved.end(); ++it) {
        const QStringList path = it.key().split(u'/');
        const bool ofTheRun =
            std::any_of(std::begin(kDataSetStreams), std::end(kDataSetStreams),
                        [&](const char* stream) { return path.contains(QLatin1String(stream)); });
        if (!ofTheRun && path.last() != QStringLiteral("EventTableStream"))
            continue;
        ++compared;
        EXPECT_EQ(savedAgain.value(it.key()).toHex().toStdString(), it.value().toHex().toStdString())
            << it.key().toStdString();
    }
    EXPECT_EQ(compared, 3 * (4 + 7 + 1)) << saved.keys().join(u' ').toStdString();

    // The enzyme table: a Michaelis-Menten set fed from the load row with each cell's course at its
    // substrate concentration.
    ASSERT_NO_FATAL_FAILURE(newMichaelisMentenSet(*program, home + QStringLiteral("/e2e-enzyme")));
    for (int cell = 0; cell < 3; ++cell)
        ASSERT_NO_FATAL_FAILURE(
            loadActivity(*program, cell, storageOf(cell), QString::number(kSubstrates[cell])));
    QStringList enzyme;
    const QRegularExpression km(QStringLiteral("Km=([0-9.]+)"));
    ASSERT_TRUE(Testing::waitFor(
        [&] {
            enzyme = tableRows(*program, QStringLiteral("EnzymeFit::CMmGrid"));
            return enzyme.size() > 3 && km.match(enzyme.join(u'\n')).hasMatch();
        },
        30s))
        << enzyme.join(u'\n').toStdString();
    for (int cell = 0; cell < 3; ++cell) {
        const QStringList cells = enzyme[cell].split(u'\t');
        ASSERT_GT(cells.size(), 1) << enzyme[cell].toStdString();
        EXPECT_TRUE(cells[0].endsWith(storageOf(cell) + QStringLiteral("|RawData")))
            << cells[0].toStdString();
        EXPECT_DOUBLE_EQ(cells[1].toDouble(), kSubstrates[cell]) << enzyme[cell].toStdString();
    }
    // Lineweaver-Burk, the table's first method.
    EXPECT_NEAR(km.match(enzyme.join(u'\n')).captured(1).toDouble(), kKm, 0.05 * kKm)
        << enzyme.join(u'\n').toStdString();
    // Graph > Enzyme Graph Active, Auto Scale (Ctrl+D): the pane draws the fit.
    ASSERT_NO_FATAL_FAILURE(menuPath(*program, {QStringLiteral("Alt+G"), QStringLiteral("C")}));
    ASSERT_TRUE(program->key(QStringLiteral("Ctrl+D")));
    shot(*program, QStringLiteral("kinetics-enzyme-fit"), true);
    // A report for the overlay graph, made by keys: Insert > Insert Object > Kinetics > Graph, a
    // Kinetics Graph linked to "Overlay Time Course Files", made larger and saved.
    ASSERT_NO_FATAL_FAILURE(openReportWindow(*program));
    ASSERT_NO_FATAL_FAILURE(menuPath(*program, {QStringLiteral("Alt+I"), QStringLiteral("B"),
                                                QStringLiteral(">Kinetics"), QStringLiteral("G")}));
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_NO_FATAL_FAILURE(placeSelection(*program, 0, 420, 260));
    shot(*program, QStringLiteral("kinetics-report-graph"), true);
    ASSERT_NO_FATAL_FAILURE(saveReportAs(*program, QStringLiteral("e2e-overlay.rpt")));
    // The graph object keeps its link to the overlay's files.
    const QMap<QString, QByteArray> report = streamsOf(
        QDir(machine->accounts.first.containerHome).filePath(QStringLiteral("Reports/e2e-overlay.rpt")));
    const QString overlayFiles = QStringLiteral("Overlay Time Course Files");
    EXPECT_TRUE(std::any_of(report.begin(), report.end(), [&](const QByteArray& stream) {
        return stream.contains(overlayFiles.toLatin1()) ||
               stream.contains(
                   QByteArray(reinterpret_cast<const char*>(overlayFiles.utf16()), overlayFiles.size() * 2));
    })) << report.keys().join(u' ').toStdString();

    // Back in the kinetics window, on the overlay tab: Settings (Ctrl+T) chooses the report for the
    // overlay graph among the printable items, and Print (Ctrl+P) prints it in the background, no
    // printer being installed, into the PDF the report generator names.
    ASSERT_NO_FATAL_FAILURE(openModuleWindow(*program, QStringLiteral("Kinetics")));
    ASSERT_NO_FATAL_FAILURE(menuPath(*program, {QStringLiteral("Alt+G"), QStringLiteral("O")}));
    ASSERT_NO_FATAL_FAILURE(focusTimeCourseGraph(*program));
    QString pdf;
    ASSERT_NO_FATAL_FAILURE(printPresetReportInTheBackground(
        *program,
        QDir(machine->accounts.first.containerHome).filePath(QStringLiteral("Reports/e2e-overlay.rpt")),
        QStringLiteral("Overlay Time Course Graph"), {}, kKineticsPrintCommands, &pdf));
    // The first page's picture goes with the window's pictures, to be looked at.
    ASSERT_NO_FATAL_FAILURE(renderFirstPage(pdf, QStringLiteral("kinetics-printed-page")));
    // The enzyme data is not saved: Exit asks first, and No closes without writing the file.
    const QDateTime written = QFileInfo(again).lastModified();
    ASSERT_NO_FATAL_FAILURE(quitWithoutSavingKinetics(*program));
    EXPECT_EQ(QFileInfo(again).lastModified(), written);
}

} // namespace WholeProgram
