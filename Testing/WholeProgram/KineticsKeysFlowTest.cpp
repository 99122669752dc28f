// The kinetics window's keys where a user meets them, on the simulator's enzyme reactions: the
// method sheet shows the timing it recalculated when the cells in use changed, F9 starts a run
// while the activity table has the keyboard, and the enzyme table takes [S] and Weight typed by
// keys and is exported as text.
#include "Testing/Wait.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

namespace WholeProgram {

TEST_F(WholeProgramTest, KineticsKeysReachTheMethodTheActivityTableAndTheEnzymeTable)
{
    const PlainSimulatorAgain plainAgain;
    ASSERT_NO_FATAL_FAILURE(startEnzymeSimulator());
    const QString home = machine->accounts.first.home;
    RemoteProgram* program = startProgram();
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(logIn(*program, kNewPassword));
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_NO_FATAL_FAILURE(openModuleWindow(*program, QStringLiteral("Kinetics")));
    ASSERT_TRUE(Testing::waitFor(
        [&] { return text(*program, QStringLiteral("23090")) == QStringLiteral("Active Data Set: None"); },
        60s))
        << program->state().describe().toStdString();

    // The cells in use on the method sheet's attachment page; OK, and the notice that the timing
    // followed.
    // Edit > Method (Ctrl+M), pressed again while the window still settles after the last sheet.
    const auto methodSheet = [&] {
        const auto open = [](const WindowState& s) {
            return s.activeTitle() == QStringLiteral("Kinetics Method") &&
                   s.focus.value(QStringLiteral("title")).toString() == QStringLiteral("Kinetics Method");
        };
        for (int i = 0; i < 3 && !open(program->state()); ++i) {
            ASSERT_TRUE(program->key(QStringLiteral("Ctrl+M")));
            program->waitUntil(open, 20s);
        }
        ASSERT_TRUE(open(program->last())) << program->last().describe().toStdString();
    };
    const auto cellsInUse = [&](const QString& cells) {
        ASSERT_NO_FATAL_FAILURE(methodSheet());
        ASSERT_NO_FATAL_FAILURE(kineticsMethodPage(*program, QStringLiteral("5243")));
        ASSERT_TRUE(focusByKey(*program, QStringLiteral("Alt+A"), QStringLiteral("5243")));
        ASSERT_TRUE(moveTo(*program, QStringLiteral("5243"), QStringLiteral("6-Cell")));
        ASSERT_TRUE(focusByKey(*program, QStringLiteral("Alt+C"), QStringLiteral("5245")));
        ASSERT_TRUE(program->key(QStringLiteral("Ctrl+A")));
        ASSERT_TRUE(program->type(cells));
        ASSERT_TRUE(program->key(QStringLiteral("Return")));
        // Another number of cells: the timing follows, and the window says so.
        ASSERT_TRUE(waitForActive(*program, QStringLiteral("QMessageBox")));
        EXPECT_TRUE(program->last().activeText().startsWith(
            QStringLiteral("Time related parameters were recalculated")))
            << program->last().describe().toStdString();
        ASSERT_TRUE(program->key(QStringLiteral("Return")));
        ASSERT_TRUE(waitForMainFrame(*program));
    };
    // Two cells, the shortest manual cycle for them; then three cells: the sheet opened again
    // shows the cycle and total time recalculated for three.
    ASSERT_NO_FATAL_FAILURE(cellsInUse(QStringLiteral("2")));
    QString twoCellCycle, twoCellTotal;
    ASSERT_NO_FATAL_FAILURE(manualTimingAt500nm(*program, twoCellCycle, twoCellTotal));
    ASSERT_NO_FATAL_FAILURE(cellsInUse(QStringLiteral("3")));
    ASSERT_NO_FATAL_FAILURE(methodSheet());
    ASSERT_NO_FATAL_FAILURE(kineticsMethodPage(*program, QStringLiteral("1079")));
    const double cycle = text(*program, QStringLiteral("1079")).toDouble();
    const double total = text(*program, QStringLiteral("1077")).toDouble();
    shot(*program, QStringLiteral("kinetics-keys-timing-recalculated"));
    EXPECT_GT(cycle, twoCellCycle.toDouble()) << twoCellCycle.toStdString();
    EXPECT_DOUBLE_EQ(total, 10 * cycle);
    // The activity region over the whole run again.
    ASSERT_TRUE(program->key(QStringLiteral("Alt+E")));
    ASSERT_TRUE(program->key(QStringLiteral("Ctrl+A")));
    ASSERT_TRUE(program->type(QString::number(total)));
    ASSERT_TRUE(program->key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForMainFrame(*program));

    ASSERT_NO_FATAL_FAILURE(measureThreeCells(*program, home + QStringLiteral("/keys.kin")));

    // F9 starts a run whatever holds the keys: where the Save Wizard left them (the legend), then
    // each pane in turn; F10 stops each at once, too short to keep.
    const auto startAndStop = [&](const QString& where) {
        SCOPED_TRACE(where.toStdString());
        ASSERT_TRUE(program->key(QStringLiteral("F9")));
        ASSERT_TRUE(Testing::waitFor([&] { return toolButton(*program, QStringLiteral("Stop")); }, 60s))
            << program->state().describe().toStdString();
        ASSERT_TRUE(program->key(QStringLiteral("F10")));
        ASSERT_TRUE(waitForActive(*program, QStringLiteral("QMessageBox")));
        EXPECT_TRUE(program->last().activeText().startsWith(QStringLiteral("Data set is not complete")))
            << program->last().describe().toStdString();
        ASSERT_TRUE(program->key(QStringLiteral("Return")));
        ASSERT_TRUE(waitForMainFrame(*program));
        ASSERT_TRUE(
            Testing::waitFor([&] { return toolButtonEnabled(*program, QStringLiteral("Start")); }, 60s))
            << program->state().describe().toStdString();
    };
    ASSERT_NO_FATAL_FAILURE(
        startAndStop(QStringLiteral("after the Save Wizard, in ") + program->state().focusClass()));
    for (const char* pane : {"OperationPane", "TimeCourseGraphPane", "InformationPane", "EnzymeGraphPane"}) {
        ASSERT_NO_FATAL_FAILURE(focusKineticsPane(*program, QString::fromLatin1(pane)));
        ASSERT_NO_FATAL_FAILURE(startAndStop(QString::fromLatin1(pane)));
    }

    // A finished run left with Escape on the Save Wizard: the question comes before anything is
    // thrown away. Return (No) goes back to the wizard; Yes throws the readings away, which the
    // audit log records.
    ASSERT_TRUE(program->key(QStringLiteral("F9")));
    ASSERT_TRUE(program->waitUntil(
        [](const WindowState& s) { return s.activeTitle() == QStringLiteral("Save Wizard"); }, 300s))
        << program->last().describe().toStdString();
    const auto escapeAsks = [&] {
        ASSERT_TRUE(program->key(QStringLiteral("Escape")));
        ASSERT_TRUE(waitForActive(*program, QStringLiteral("QMessageBox")));
        EXPECT_TRUE(program->last().activeText().contains(QStringLiteral("have not been stored")))
            << program->last().describe().toStdString();
    };
    ASSERT_NO_FATAL_FAILURE(escapeAsks());
    shot(*program, QStringLiteral("kinetics-keys-save-wizard-escape"));
    ASSERT_TRUE(program->key(QStringLiteral("Return")));
    ASSERT_TRUE(program->waitUntil(
        [](const WindowState& s) { return s.activeTitle() == QStringLiteral("Save Wizard"); }, 30s))
        << program->last().describe().toStdString();
    ASSERT_NO_FATAL_FAILURE(escapeAsks());
    ASSERT_TRUE(program->key(QStringLiteral("Alt+Y")));
    ASSERT_TRUE(waitForMainFrame(*program));
    const QStringList audit = auditLog();
    EXPECT_TRUE(std::any_of(audit.cbegin(), audit.cend(), [](const QString& line) {
        return line.contains(QStringLiteral("were thrown away by the user"));
    })) << audit.join(u'\n').toStdString();

    // The enzyme table fed from the three courses; [S] and Weight typed into the first row.
    ASSERT_NO_FATAL_FAILURE(newMichaelisMentenSet(*program, home + QStringLiteral("/keys-enzyme")));
    for (int cell = 0; cell < 3; ++cell)
        ASSERT_NO_FATAL_FAILURE(loadActivity(*program, cell,
                                             QStringLiteral("S_%1").arg(cell + 1, 3, 10, QLatin1Char('0')),
                                             QString::number(1 << cell)));
    // Ctrl+P with no preset chosen prints the enzyme graph's and the enzyme table's default reports
    // (under GLP the set's file is saved first; the values typed next change it again): Graph > Enzyme Graph
    // Active and Auto Scale (Ctrl+D), the graph with its title; the table with each course it took.
    ASSERT_NO_FATAL_FAILURE(menuPath(*program, {QStringLiteral("Alt+G"), QStringLiteral("C")}));
    ASSERT_TRUE(program->key(QStringLiteral("Ctrl+D")));
    ASSERT_NO_FATAL_FAILURE(printKineticsDefaultReport(
        *program, QStringLiteral("EnzymeGraphPane"), QStringLiteral("Active Michaelis Menten Enzyme Graph"),
        {QStringLiteral("Michaelis-Menten")}, QStringLiteral("kinetics-enzyme-graph-default-report-page")));
    ASSERT_NO_FATAL_FAILURE(printKineticsDefaultReport(
        *program, QStringLiteral("InformationPane"), QStringLiteral("Michaelis Menten Table"),
        {QStringLiteral("S_001"), QStringLiteral("S_002"), QStringLiteral("S_003")},
        QStringLiteral("kinetics-enzyme-table-default-report-page")));
    const QString grid = QStringLiteral("EnzymeFit::CMmGrid");
    const QJsonArray found = program->find(grid, true);
    ASSERT_FALSE(found.isEmpty());
    QStringList headers;
    for (const QJsonValue& h : found.first().toObject().value(QStringLiteral("headers")).toArray())
        headers << h.toString();
    const auto columnOf = [&](const QString& start) {
        for (int c = 0; c < headers.size(); ++c)
            if (headers[c].startsWith(start))
                return c;
        return -1;
    };
    const int substrate = columnOf(QStringLiteral("[S]")), weight = columnOf(QStringLiteral("Weight"));
    ASSERT_GE(substrate, 0) << headers.join(u'|').toStdString();
    ASSERT_GE(weight, 0) << headers.join(u'|').toStdString();
    const auto typeInto = [&](int column, const QString& value) {
        // The grid by Tab, as after the load row's dialog.
        for (int i = 0; i < 6 && program->state().focusClass() != grid; ++i)
            ASSERT_TRUE(program->key(QStringLiteral("Tab")));
        ASSERT_EQ(program->state().focusClass(), grid) << program->last().describe().toStdString();
        ASSERT_TRUE(program->key(QStringLiteral("Ctrl+Home")));
        if (column > 0) {
            ASSERT_TRUE(program->key(QStringLiteral("Right"), column));
        }
        ASSERT_TRUE(program->key(QStringLiteral("F2")));
        ASSERT_TRUE(program->waitUntil([](const WindowState& s) {
            return s.focusClass() == QStringLiteral("QLineEdit");
        })) << program->last().describe().toStdString();
        ASSERT_TRUE(program->type(value));
        EXPECT_EQ(program->state().focusText(), value) << program->last().describe().toStdString();
        shot(*program, QStringLiteral("kinetics-keys-enzyme-typing"), true);
        ASSERT_TRUE(program->key(QStringLiteral("Return")));
        ASSERT_TRUE(program->waitUntil([&](const WindowState& s) { return s.focusClass() == grid; }))
            << program->last().describe().toStdString();
    };
    ASSERT_NO_FATAL_FAILURE(typeInto(substrate, QStringLiteral("1.5")));
    ASSERT_NO_FATAL_FAILURE(typeInto(weight, QStringLiteral("3")));
    QStringList rows;
    ASSERT_TRUE(Testing::waitFor(
        [&] {
            rows = tableRows(*program, grid);
            return !rows.isEmpty() && rows.first().split(u'\t').value(substrate).toDouble() == 1.5;
        },
        30s))
        << rows.join(u'\n').toStdString();
    EXPECT_EQ(rows.first().split(u'\t').value(weight).toDouble(), 3.0) << rows.first().toStdString();
    shot(*program, QStringLiteral("kinetics-keys-enzyme-typed"), true);

    // File > Save As, type "Michaelis Menten Table": the table as text, with the typed values.
    const QString exported = home + QStringLiteral("/keys-enzyme.txt");
    ASSERT_NO_FATAL_FAILURE(menuPath(*program, {QStringLiteral("Alt+F"), QStringLiteral("A")}));
    ASSERT_TRUE(program->waitUntil(
        [](const WindowState& s) {
            return s.activeTitle() == QStringLiteral("Save Kinetics File") &&
                   s.focusName() == QStringLiteral("fileNameEdit");
        },
        60s))
        << program->last().describe().toStdString();
    for (int i = 0; i < 10 && program->state().focusName() != QStringLiteral("fileTypeCombo"); ++i)
        ASSERT_TRUE(program->key(QStringLiteral("Tab")));
    ASSERT_EQ(program->state().focusName(), QStringLiteral("fileTypeCombo"))
        << program->last().describe().toStdString();
    const QString tableType = QStringLiteral("Michaelis Menten Table (*.txt)");
    ASSERT_TRUE(program->key(QStringLiteral("Home")));
    for (int i = 0; i < 20 && text(*program, QStringLiteral("fileTypeCombo")) != tableType; ++i)
        ASSERT_TRUE(program->key(QStringLiteral("Down")));
    ASSERT_EQ(text(*program, QStringLiteral("fileTypeCombo")), tableType);
    for (int i = 0; i < 10 && program->state().focusName() != QStringLiteral("fileNameEdit"); ++i)
        ASSERT_TRUE(program->key(QStringLiteral("Shift+Tab")));
    ASSERT_TRUE(program->key(QStringLiteral("Ctrl+A")));
    ASSERT_TRUE(program->type(exported));
    shot(*program, QStringLiteral("kinetics-keys-enzyme-save-as"));
    ASSERT_TRUE(program->key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_TRUE(Testing::waitFor([&] { return QFile::exists(exported); }, 60s)) << exported.toStdString();
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines =
        QString::fromUtf8(file.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")));
    ASSERT_GT(lines.size(), 3) << lines.join(u'\n').toStdString();
    // The heading, then the first activity row with the typed [S] and Weight.
    const int first = lines.indexOf(QRegularExpression(QStringLiteral(".*S_001.*")));
    ASSERT_GE(first, 0) << lines.join(u'\n').toStdString();
    // Comma-separated, the row's title first.
    const QStringList cells = lines[first].split(u',');
    EXPECT_EQ(cells.value(substrate + 1).toDouble(), 1.5) << lines[first].toStdString();
    EXPECT_EQ(cells.value(weight + 1).toDouble(), 3.0) << lines[first].toStdString();

    // F9 (Start) with the activity table's grid holding the keyboard starts the next run; F10
    // stops it at once, too short to keep.
    const auto focusActivityTable = [&] {
        ASSERT_NO_FATAL_FAILURE(menuPath(*program, {QStringLiteral("Alt+O"), QStringLiteral("C")}));
        ASSERT_TRUE(Testing::waitFor(
            [&] { return !widget(*program, QStringLiteral("Activity::CActivityGrid")).isEmpty(); }, 30s));
        for (int i = 0; i < 5 && program->state().focusClass() != QStringLiteral("Activity::CActivityGrid");
             ++i) {
            const QString from = program->last().focusName();
            ASSERT_TRUE(program->key(QStringLiteral("Shift+F6")));
            program->waitUntil([&](const WindowState& s) { return s.focusName() != from; });
            if (program->last().focusName() == QStringLiteral("OperationPane")) {
                ASSERT_TRUE(program->key(QStringLiteral("Tab")));
            }
        }
        ASSERT_EQ(program->state().focusClass(), QStringLiteral("Activity::CActivityGrid"))
            << program->last().describe().toStdString();
    };
    ASSERT_NO_FATAL_FAILURE(focusActivityTable());
    ASSERT_TRUE(program->key(QStringLiteral("F9")));
    ASSERT_TRUE(Testing::waitFor([&] { return toolButton(*program, QStringLiteral("Stop")); }, 60s))
        << program->state().describe().toStdString();
    shot(*program, QStringLiteral("kinetics-keys-started-from-the-activity-table"), true);
    ASSERT_TRUE(program->key(QStringLiteral("F10")));
    ASSERT_TRUE(waitForActive(*program, QStringLiteral("QMessageBox")));
    EXPECT_TRUE(program->last().activeText().startsWith(QStringLiteral("Data set is not complete")))
        << program->last().describe().toStdString();
    ASSERT_TRUE(program->key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_NO_FATAL_FAILURE(quitWithoutSavingKinetics(*program));
}

} // namespace WholeProgram
