// The kinetics window's steps of the whole-program tests, by keys alone.
#include "Testing/Wait.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"
#include <QFileInfo>
#include <QJsonArray>

namespace WholeProgram {

namespace {

// Ties a pane to both ways the steps reach it: the letter pressed in the open View menu, and the
// name that is compared with the focus and looked up with widget(). The order of kPanes matters,
// because kineticsWindowByKeys takes the next pane of the Shift+F6 walk from the next index,
// wrapping after the fourth.
struct PaneToggle {
    const char* key;  // the View menu's mnemonic
    const char* name; // the pane's object name
};
// In the splitter's order: Operation, time-course graph, information, enzyme graph.
const PaneToggle kPanes[] = {
    {"E", "OperationPane"}, {"G", "TimeCourseGraphPane"}, {"F", "InformationPane"}, {"Z", "EnzymeGraphPane"}};

} // namespace

// The program is handed back through the reference because gtest's ASSERT macros need a function
// returning void. It is assigned before the first check, so after a failed start the caller may
// hold null; call this inside ASSERT_NO_FATAL_FAILURE.
void WholeProgramTest::startInKineticsWindow(RemoteProgram*& program)
{
    program = startProgram();
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(logIn(*program, kNewPassword));
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_NO_FATAL_FAILURE(openModuleWindow(*program, QStringLiteral("Kinetics")));
}

// A failure inside focusKineticsPane only ends that function, so the caller has to check for fatal
// failures before sending keys meant for the graph.
void WholeProgramTest::focusTimeCourseGraph(RemoteProgram& program)
{
    focusKineticsPane(program, QStringLiteral("TimeCourseGraphPane"));
}

// Presses Shift+F6 until the wanted pane has the focus: no press if it is there already, two from
// OperationPane to InformationPane, and at most four, one full round of the panes.
void WholeProgramTest::focusKineticsPane(RemoteProgram& program, const QString& pane)
{
    for (int i = 0; i < 4 && program.state().focusName() != pane; ++i) {
        const QString from = program.last().focusName();
        ASSERT_TRUE(program.key(QStringLiteral("Shift+F6")));
        // Without this wait the loop could read the old focus and press once too often, stepping
        // past the pane. The result is not checked here; the assertion after the loop decides.
        program.waitUntil([&](const WindowState& s) { return s.focusName() != from; });
    }
    ASSERT_EQ(program.state().focusName(), pane) << program.last().describe().toStdString();
}

// The item is the report's file name without its extension, and step names the rendered first
// page. The pane gets the focus before printing, as the focus selects which default report Ctrl+P
// prints.
void WholeProgramTest::printKineticsDefaultReport(RemoteProgram& program, const QString& pane,
                                                  const QString& item, const QStringList& mustHold,
                                                  const QString& step)
{
    const QString report =
        buildDir() + QStringLiteral("/share/orvexa/Reports/Kinetics/") + item + QStringLiteral(".rpt");
    // Checked before any key is sent, so a report that was not installed fails here with its path
    // and not later as a printing problem.
    ASSERT_TRUE(QFileInfo(report).isReadable()) << "the install makes " << report.toStdString();
    ASSERT_NO_FATAL_FAILURE(focusKineticsPane(program, pane));
    QString pdf;
    // Fills pdf with the printed file, which renderFirstPage then needs.
    ASSERT_NO_FATAL_FAILURE(printInTheBackground(program, report, kKineticsPrintCommands, mustHold, &pdf));
    ASSERT_NO_FATAL_FAILURE(renderFirstPage(pdf, step));
}

// Needs an earlier start that has measured and left machine->firstCurve filled; otherwise it stops
// before starting the simulator.
void WholeProgramTest::startEnzymeSimulator()
{
    ASSERT_FALSE(machine->firstCurve.isEmpty()) << "the first start did not measure";
    ASSERT_NO_FATAL_FAILURE(startKineticsSimulator({QStringLiteral("--kinetics")}));
}

// Expects no active data set and all four panes visible. The walk ends on the pane it began with,
// and the toggles leave every pane shown again.
void WholeProgramTest::kineticsWindowByKeys(RemoteProgram& program)
{
    ASSERT_NO_FATAL_FAILURE(openModuleWindow(program, QStringLiteral("Kinetics")));
    // The pane and tool bar checks that follow look only once, so the window has to be settled
    // first.
    ASSERT_TRUE(Testing::waitFor(
        [&] { return text(program, QStringLiteral("23090")) == QStringLiteral("Active Data Set: None"); },
        60s))
        << program.state().describe().toStdString();
    for (const PaneToggle& pane : kPanes)
        EXPECT_FALSE(widget(program, QString::fromLatin1(pane.name)).isEmpty()) << pane.name;
    for (const char* bar : {"KineticsToolBar", "KineticsInstrumentToolBar", "KineticsLegendBar"})
        EXPECT_FALSE(widget(program, QString::fromLatin1(bar)).isEmpty()) << bar;
    // Not connected: the basic commands with Connect and Disconnect.
    EXPECT_TRUE(toolButton(program, QStringLiteral("Connect")));
    EXPECT_TRUE(toolButton(program, QStringLiteral("Cell Blank")));
    shot(program, QStringLiteral("kinetics-window"), true);

    // Shift+F6 walks the panes in order from the one that has the focus.
    const WindowState opened = program.state();
    // Stays -1 if none of the four panes has the focus; the walk then has no starting point and
    // the test stops.
    int at = -1;
    for (int i = 0; i < 4; ++i)
        if (opened.focusName() == QString::fromLatin1(kPanes[i].name))
            at = i;
    ASSERT_GE(at, 0) << opened.describe().toStdString();
    // Four steps make the full circle, wrap included: from index 2 the expected panes are 3, 0, 1
    // and 2.
    for (int step = 1; step <= 4; ++step) {
        const QString name = QString::fromLatin1(kPanes[(at + step) % 4].name);
        ASSERT_TRUE(program.key(QStringLiteral("Shift+F6")));
        ASSERT_TRUE(program.waitUntil([&](const WindowState& s) { return s.focusName() == name; }))
            << name.toStdString() << "\n"
            << program.last().describe().toStdString();
    }
    shot(program, QStringLiteral("kinetics-pane-walked"), true);

    // Each View toggle hides its pane and shows it again.
    for (const PaneToggle& pane : kPanes) {
        const QString name = QString::fromLatin1(pane.name);
        // Hiding comes first because the pane is visible at this point; the second pass brings it
        // back before the next pane's turn.
        for (const bool shown : {false, true}) {
            ASSERT_TRUE(program.key(QStringLiteral("Alt+V")));
            ASSERT_TRUE(program.waitUntil([](const WindowState& s) {
                return s.activeClass() == QStringLiteral("QMenu");
            })) << program.last().describe().toStdString();
            ASSERT_TRUE(program.key(QString::fromLatin1(pane.key)));
            // For shown = false this waits until the lookup is empty, for shown = true until it
            // finds the pane again.
            ASSERT_TRUE(Testing::waitFor([&] { return widget(program, name).isEmpty() != shown; }, 30s))
                << name.toStdString() << (shown ? " not shown again" : " not hidden");
            if (!shown)
                shot(program, QStringLiteral("kinetics-without-") + name, true);
        }
    }
}

// Needs a data set with unsaved changes: if the program closes without asking, the wait for the
// message box fails.
void WholeProgramTest::quitWithoutSavingKinetics(RemoteProgram& program)
{
    ASSERT_TRUE(program.key(QStringLiteral("Alt+F4")));
    ASSERT_TRUE(waitForActive(program, QStringLiteral("QMessageBox"))) << program.output().toStdString();
    EXPECT_TRUE(program.last().activeText().contains(QStringLiteral("has not been saved")))
        << program.last().describe().toStdString();
    ASSERT_TRUE(program.key(QStringLiteral("Alt+N")));
    // The exit code is read only once the process has ended, so a program still running stops the
    // test here.
    ASSERT_TRUE(program.waitForExit(60s)) << program.state().describe().toStdString();
    EXPECT_EQ(program.exitCode(), 0) << program.output().toStdString();
}

// Both the menu and the New dialog are reached through the focused information pane, so the enzyme
// table must be showing there first. On success the main window is active again with the new set.
void WholeProgramTest::newMichaelisMentenSet(RemoteProgram& program, const QString& file)
{
    // Operations > Enzyme Table: the information pane shows the enzyme table.
    ASSERT_NO_FATAL_FAILURE(menuPath(program, {QStringLiteral("Alt+O"), QStringLiteral("N")}));
    ASSERT_TRUE(Testing::waitFor(
        [&] { return !widget(program, QStringLiteral("EnzymeFit::CMmCtrl")).isEmpty(); }, 30s))
        << program.state().describe().toStdString();
    // The pane takes the focus (Shift+F6).
    for (int i = 0; i < 4 && program.state().focusName() != QStringLiteral("InformationPane"); ++i) {
        // Remembered before the press, so that the wait below ends as soon as the focus has moved
        // on.
        const QString from = program.last().focusName();
        ASSERT_TRUE(program.key(QStringLiteral("Shift+F6")));
        program.waitUntil([&](const WindowState& s) { return s.focusName() != from; });
    }
    ASSERT_EQ(program.state().focusName(), QStringLiteral("InformationPane"))
        << program.last().describe().toStdString();
    shot(program, QStringLiteral("kinetics-enzyme-table"), true);
    ASSERT_TRUE(program.key(QStringLiteral("Shift+F10"))); // the pane's menu key: the table's menu
    ASSERT_TRUE(waitForActive(program, QStringLiteral("QMenu")));
    shot(program, QStringLiteral("kinetics-enzyme-table-menu"));
    // The table's New, and Print and Properties once each (the window's).
    QStringList items;
    // Mnemonic marks are stripped so that an entry such as "&New" compares equal to "New".
    for (const QJsonValue& item : program.last().active.value(QStringLiteral("items")).toArray())
        items << item.toString().remove(u'&');
    EXPECT_TRUE(items.contains(QStringLiteral("New"))) << items.join(u',').toStdString();
    // An exact count catches an entry that is missing as well as one that was added twice.
    EXPECT_EQ(items.count(QStringLiteral("Print")), 1) << items.join(u',').toStdString();
    EXPECT_EQ(items.count(QStringLiteral("Properties")), 1) << items.join(u',').toStdString();
    ASSERT_TRUE(program.key(QStringLiteral("N"))); // New
    ASSERT_TRUE(waitForActive(program, QStringLiteral("CKuiNewDataset")));
    shot(program, QStringLiteral("kinetics-new-enzyme-data-set"));
    // The file's name by its label's key; Return is Finish.
    ASSERT_TRUE(program.key(QStringLiteral("Alt+I")));
    // Selects whatever name the field already holds, so that typing replaces it.
    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+A")));
    ASSERT_TRUE(program.type(file));
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
    ASSERT_TRUE(program.waitUntil(
        [](const WindowState& s) { return s.activeClass() != QStringLiteral("CKuiNewDataset"); }, 60s))
        << program.last().describe().toStdString();
    // The wait above ends when any other window becomes active, a message box included; this tells
    // such a box apart from a finished dialog and prints its state.
    ASSERT_NE(program.last().activeClass(), QStringLiteral("QMessageBox"))
        << program.last().describe().toStdString();
    ASSERT_TRUE(waitForMainFrame(program));
    shot(program, QStringLiteral("kinetics-new-enzyme-data-set-made"), true);
}

// Makes the set first, then activates its graph before opening the properties, which are read and
// left with Escape.
void WholeProgramTest::newEnzymeDataSetByKeys(RemoteProgram& program)
{
    ASSERT_NO_FATAL_FAILURE(
        newMichaelisMentenSet(program, machine->accounts.first.home + QStringLiteral("/first-enzyme")));

    // The enzyme graph pane's active graph: its properties name it and lend the enzyme pages.
    for (const char* command : {"C", "E"}) { // Enzyme Graph Active, Customize Enzyme Graph
        // Choosing a command closes the menu, so it is opened afresh for each one, and the letter
        // is sent only once the menu is active.
        ASSERT_TRUE(program.key(QStringLiteral("Alt+G")));
        ASSERT_TRUE(waitForActive(program, QStringLiteral("QMenu")));
        ASSERT_TRUE(program.key(QString::fromLatin1(command)));
    }
    ASSERT_TRUE(waitForDialog(program, QStringLiteral("QDialog"), QStringLiteral("title")));
    // Reads the text of the focused field, which is why the dialog was awaited together with its
    // title field.
    EXPECT_EQ(program.last().focusText(), QStringLiteral("Michaelis-Menten Graph (L-B)"));
    shot(program, QStringLiteral("kinetics-enzyme-graph-properties"));
    ASSERT_TRUE(program.key(QStringLiteral("Escape")));
    ASSERT_TRUE(program.waitUntil([](const WindowState& s) {
        return s.activeClass() != QStringLiteral("QDialog");
    })) << program.last().describe().toStdString();
    shot(program, QStringLiteral("kinetics-new-enzyme-graph"), true);
}

} // namespace WholeProgram
