// The photometric steps of the whole-program tests around the import of standards, by keys alone:
// samples read before there is a curve, and the file history of the document.
#include "Testing/Wait.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QJsonArray>

namespace WholeProgram {

// Fills the table from its first row, one row per concentration: {0.8, 1.5} gives S1 in row 0 and
// S2 in row 1. Success is judged by the reading column alone, so no curve or calculated
// concentration is needed.
void WholeProgramTest::readSampleReadingsByKeys(RemoteProgram& program, const QString& readingColumn,
                                                const QList<double>& concentrations)
{
    const QString table = QStringLiteral("Sample Table");
    const auto samples = [&] { return photometricGrid(program, table); };
    for (int i = 0; i < concentrations.size(); ++i) {
        const QString id = QStringLiteral("S%1").arg(i + 1);
        ASSERT_NO_FATAL_FAILURE(cellByKeys(program, table, i, QStringLiteral("Sample ID")));
        ASSERT_TRUE(program.type(id));
        ASSERT_TRUE(program.key(QStringLiteral("Return")));
        // The ID must show in the grid before F9 is sent, so that the reading does not start while
        // the cell is still being edited.
        ASSERT_TRUE(
            Testing::waitFor([&] { return cellOf(samples(), i, QStringLiteral("Sample ID")) == id; }, 30s))
            << tableText(samples()).toStdString();
        // Set before F9, or the sample would be read at the previous row's concentration.
        ASSERT_TRUE(tellSimulator(QStringLiteral("concentration ") + QString::number(concentrations[i])));
        ASSERT_TRUE(program.key(QStringLiteral("F9")));
        // Any text ends this wait; the value itself is not checked, and a cell filled beforehand
        // would pass at once.
        ASSERT_TRUE(Testing::waitFor([&] { return !cellOf(samples(), i, readingColumn).isEmpty(); }, 60s))
            << tableText(samples()).toStdString() << "\n"
            << methodScreenOf(program).toStdString();
        shot(program, QStringLiteral("photometric-sample-reading-%1").arg(i + 1), true);
    }
}

QStringList WholeProgramTest::fileHistoryByKeys(RemoteProgram& program)
{
    const QString sheet = QStringLiteral("File Properties");
    QStringList descriptions;
    // ASSERT_ macros return without a value, so they need a void lambda here; after a failure the
    // method still returns, with the descriptions gathered so far.
    [&] {
        ASSERT_NO_FATAL_FAILURE(menuPath(program, {QStringLiteral("Alt+F"), QStringLiteral("R")}));
        ASSERT_TRUE(program.waitUntil([&](const WindowState& s) { return s.activeTitle() == sheet; }, 60s))
            << methodScreenOf(program).toStdString();
        ASSERT_NO_FATAL_FAILURE(sheetPage(program, QStringLiteral("History")));
        // Matched by window title, as other windows may have trees too; no match counts as empty
        // and keeps the wait below going.
        const auto list = [&] {
            for (const QJsonValue& v : program.find(QStringLiteral("QTreeWidget"), true))
                if (v.toObject().value(QStringLiteral("title")).toString() == sheet)
                    return v.toObject().value(QStringLiteral("cells")).toArray();
            return QJsonArray();
        };
        // A history that stays empty fails here.
        ASSERT_TRUE(Testing::waitFor([&] { return !list().isEmpty(); }, 30s))
            << methodScreenOf(program).toStdString();
        // Keeps the text before the first tab: "a\tb" gives "a".
        for (const QJsonValue& row : list())
            descriptions << row.toString().section(u'\t', 0, 0);
        shot(program, QStringLiteral("photometric-file-history"));
        ASSERT_TRUE(program.key(QStringLiteral("Escape")));
        ASSERT_TRUE(waitForMainFrame(program));
    }();
    return descriptions;
}

} // namespace WholeProgram
