// The photometric flow's readings by keys alone: standards typed into the standard table and read
// from the simulated instrument, the calibration curve they give, samples read against it, and the
// saved assay opened again.
#include "Testing/Wait.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace WholeProgram {

namespace {

// Both photometric tables report this one class for their focus, so the class shows that a grid
// has the keys but not which table it is. The titles below make that choice.
const QString kReadingGrid = QStringLiteral("PhotoTbl::CTblGrid");
const QString kStandards = QStringLiteral("Standard Table");
const QString kSamples = QStringLiteral("Sample Table");

// Gives -1 when the focus carries no row, as on a widget that is not a grid, so a negative value
// means "no current cell" to cellByKeys.
int currentRow(const WindowState& s)
{
    return s.focus.value(QStringLiteral("row")).toInt(-1);
}
int currentColumn(const WindowState& s)
{
    return s.focus.value(QStringLiteral("column")).toInt(-1);
}

} // namespace

// A header line, then a line for each row, cells parted by a bar. It goes into failure messages,
// so a failed wait shows the whole table and not just the cell that was missed.
QString WholeProgramTest::tableText(const Table& table)
{
    QString out = table.headers.join(u'|');
    for (const QStringList& row : table.rows)
        out += u'\n' + row.join(u'|');
    return out;
}

// Walks to a zero-based row and a named column with single key presses, first the row, then the
// column. The target row has to exist already, as no key here adds one.
void WholeProgramTest::cellByKeys(RemoteProgram& program, const QString& owner, int row,
                                  const QString& column)
{
    const Table table = photometricGrid(program, owner);
    // The position among the headers is compared directly with the column the focus reports, so
    // both have to count from the same first column. A heading that is not there gives -1 and
    // stops here.
    const int at = int(table.headers.indexOf(column));
    ASSERT_GE(at, 0) << column.toStdString() << " not in " << tableText(table).toStdString();
    // A key, then its move seen.
    const auto press = [&](const QString& key) {
        // The position is taken before the key, since the wait looks for a difference from it. A
        // key that leaves both row and column as they were, as at the table's edge, is a failure.
        // The assertions leave just this lambda, so its callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop as well.
        const WindowState before = program.state();
        ASSERT_TRUE(program.key(key));
        ASSERT_TRUE(program.waitUntil([&](const WindowState& s) {
            return currentRow(s) != currentRow(before) || currentColumn(s) != currentColumn(before);
        })) << key.toStdString()
            << " did not move in " << owner.toStdString() << "\n"
            << program.last().describe().toStdString();
    };
    ASSERT_NO_FATAL_FAILURE(focusPhotometricTable(program, owner));
    // The steps below decide from the last state seen, so that state must already be one with the
    // grid in focus.
    ASSERT_TRUE(program.waitUntil([](const WindowState& s) { return s.focusClass() == kReadingGrid; }))
        << program.last().describe().toStdString();
    // No current cell yet: the first one.
    if (currentRow(program.last()) < 0 || currentColumn(program.last()) < 0) {
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Ctrl+Home")));
    }
    // Up and Down away from the sample-ID column, where they fill in the next sample's ID.
    if (currentRow(program.last()) != row && currentColumn(program.last()) == 0) {
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Right")));
    }
    // From row 0 to row 2 this presses Down twice. The limit of 20 keeps a grid that moves the
    // wrong way from looping forever; a row farther off than that ends in the assertion on the row
    // below.
    for (int i = 0; i < 20 && currentRow(program.last()) != row; ++i)
        ASSERT_NO_FATAL_FAILURE(
            press(currentRow(program.last()) < row ? QStringLiteral("Down") : QStringLiteral("Up")));
    // A column to the left is reached through Home and then Right: from column 5 to column 2,
    // Home, then Right until 2. This also undoes the sidestep above when the target is column 0.
    if (currentColumn(program.last()) > at) {
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Home")));
    }
    for (int i = 0; i < 20 && currentColumn(program.last()) < at; ++i)
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Right")));
    ASSERT_EQ(currentRow(program.last()), row) << program.last().describe().toStdString();
    ASSERT_EQ(currentColumn(program.last()), at) << program.last().describe().toStdString();
}

void WholeProgramTest::initialiseCellChanger(RemoteProgram& program)
{
    // A cell changer that earlier work configured for the instrument is initialised first, as a
    // user does after the instrument was switched on: Ctrl+F12, the request to empty the cell
    // positioner confirmed, until the window shows the cell.
    if (!toolButton(program, QStringLiteral("Initialize MultiCell(Ctrl+F12)")))
        return;
    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+F12")));
    // The condition acts as well as checks: each poll confirms a message box that is active, so a
    // box that appears late or a second one is answered too.
    ASSERT_TRUE(Testing::waitFor(
        [&] {
            if (activeIs(program.state(), QStringLiteral("QMessageBox")))
                program.key(QStringLiteral("Return"));
            return text(program, QStringLiteral("22951")).startsWith(QStringLiteral("Cell Position: "));
        },
        60s))
        << program.state().describe().toStdString();
}

// Fills the rows from 0 on, one standard to a row, and reads each before the next is typed. The
// reading column of those rows has to be empty beforehand, or the wait after F9 would end before
// the reading came.
void WholeProgramTest::readStandardsByKeys(RemoteProgram& program, const QString& readingColumn,
                                           const QList<double>& concentrations)
{
    const auto standards = [&] { return photometricGrid(program, kStandards); };
    ASSERT_NO_FATAL_FAILURE(initialiseCellChanger(program));
    for (int i = 0; i < concentrations.size(); ++i) {
        // One string serves the table and the simulator, so the typed and the simulated value
        // cannot differ by formatting: 1.0 is "1" in both.
        const QString concentration = QString::number(concentrations[i]);
        ASSERT_NO_FATAL_FAILURE(enterStandard(program, i, concentration));
        // The simulator has to know the concentration before F9, as the reading it answers with
        // depends on it.
        ASSERT_TRUE(tellSimulator(QStringLiteral("concentration ") + concentration));
        ASSERT_TRUE(program.key(QStringLiteral("F9")));
        if (i == 0) {
            // The table has no blank: the first reading asks whether to go on without one.
            ASSERT_TRUE(program.waitUntil([](const WindowState& s) {
                // The focus rests on No, so Return would decline the reading; Alt+Y below picks
                // the other answer.
                return s.activeClass() == QStringLiteral("QDialog") && s.focusText() == QStringLiteral("&No");
            })) << program.last().describe().toStdString();
            EXPECT_TRUE(
                anyLabelSays(program, QStringLiteral("There is no associated blank for this standard.")));
            shot(program, QStringLiteral("photometric-no-blank"));
            ASSERT_TRUE(program.key(QStringLiteral("Alt+Y")));
        }
        ASSERT_TRUE(Testing::waitFor([&] { return !cellOf(standards(), i, readingColumn).isEmpty(); }, 60s))
            << tableText(standards()).toStdString() << "\n"
            << program.state().describe().toStdString();
        shot(program, QStringLiteral("photometric-standard-%1-read").arg(i + 1), true);
    }
}

// Expects a curve view that shows no equation yet, and returns the text that appears after the
// menu command. The checks are EXPECT because a fatal assertion cannot be used in a function that
// returns a value; when no equation comes, the result is empty.
QString WholeProgramTest::curveEquationByKeys(RemoteProgram& program)
{
    const auto equation = [&] {
        for (const QJsonValue& v : program.find(QStringLiteral("CurveView::CCurveViewCtrl")))
            if (const QString text = v.toObject().value(QStringLiteral("description")).toString();
                text.startsWith(QStringLiteral("y = ")))
                return text;
        return QString();
    };
    EXPECT_TRUE(equation().isEmpty()) << equation().toStdString();
    // Graph > Standard Curve Statistics > Equation.
    menuPath(program, {QStringLiteral("Alt+G"), QStringLiteral("S"), QStringLiteral("E")});
    EXPECT_TRUE(Testing::waitFor([&] { return !equation().isEmpty(); }, 30s))
        << QJsonDocument(program.find(QStringLiteral("CurveView::CCurveViewCtrl"))).toJson().toStdString();
    shot(program, QStringLiteral("photometric-curve-equation"), true);
    return equation();
}

// Types and reads by turns, unlike a flow that types all IDs first. Sample i goes to row i as S1,
// S2 and so on, so the table should start without samples. The caller names the column whose
// filling marks the reading as done.
void WholeProgramTest::readSamplesByKeys(RemoteProgram& program, const QList<double>& concentrations,
                                         const QString& filledColumn)
{
    const auto samples = [&] { return photometricGrid(program, kSamples); };
    for (int i = 0; i < concentrations.size(); ++i) {
        const QString id = QStringLiteral("S%1").arg(i + 1);
        // The cell is sought afresh in each round, so it does not matter where the previous
        // reading left the focus.
        ASSERT_NO_FATAL_FAILURE(cellByKeys(program, kSamples, i, QStringLiteral("Sample ID")));
        ASSERT_TRUE(program.type(id));
        ASSERT_TRUE(program.key(QStringLiteral("Return")));
        ASSERT_TRUE(
            Testing::waitFor([&] { return cellOf(samples(), i, QStringLiteral("Sample ID")) == id; }, 30s))
            << tableText(samples()).toStdString();
        ASSERT_TRUE(tellSimulator(QStringLiteral("concentration ") + QString::number(concentrations[i])));
        ASSERT_TRUE(program.key(QStringLiteral("F9")));
        ASSERT_TRUE(Testing::waitFor([&] { return !cellOf(samples(), i, filledColumn).isEmpty(); }, 60s))
            << tableText(samples()).toStdString() << "\n"
            << program.state().describe().toStdString();
        shot(program, QStringLiteral("photometric-sample-%1-read").arg(i + 1), true);
    }
}

// The main frame being active does not yet mean the document is loaded, so the wait goes on until
// the window names the file. Just the file name is compared, not its folder.
void WholeProgramTest::openPhotometricDataFile(RemoteProgram& program, const QString& path)
{
    ASSERT_NO_FATAL_FAILURE(photometricOpen(program, path));
    ASSERT_TRUE(waitForMainFrame(program));
    const QString shown = QStringLiteral("Filename: ") + QFileInfo(path).fileName();
    ASSERT_TRUE(Testing::waitFor([&] { return text(program, QStringLiteral("22954")) == shown; }, 60s))
        << text(program, QStringLiteral("22954")).toStdString();
    shot(program, QStringLiteral("photometric-opened"), true);
}

} // namespace WholeProgram
