// Deleting standards read with repeats: an average goes with its repeat set (and statistics row),
// a repeat of a closed set stays, a set the instrument has not finished goes as a whole, and all
// the rows leave the grid at once yet as the one-by-one walk leaves them.
#include "Container/Undo/UndoManager.h"
#include "Container/Undo/UndoManagerFace.h"
#include "StandardGridTestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <string>
#include <vector>

using namespace StandardGrid;
using PhotoTbl::CPhotoTblCtrl;
using StandardGridTest::Table;
using TevGrid::ROWCOL;

namespace StandardGridRepeatDeletionTesting {

using StandardGridTest::number;
using StandardGridTest::readA500;

// Deletes rows from tables filled with two closed repeat sets and one open set, and compares what
// is left with a list worked out by ID. For the main test a helper builds a new table for each
// run, selects rows, deletes them and returns a snapshot, so that the table's own deletion and the
// base class's one-by-one walk start from equal contents and can be compared. The other tests work
// on a live table: they read a deleted set again, undo deletions, or delete by the host's
// DeleteRow. IDs are listed without the empty rows.
QStringList shownIds(const Table& t)
{
    QStringList ids;
    for (ROWCOL r = 1; r <= t->Grid()->GetRowCount(); ++r)
        if (const QString id = t.cellAt(int(r), 1); !id.isEmpty())
            ids.append(id);
    return ids;
}

// Three repeats each: Std_1 and Std_2 closed by their averages, Std_3 read twice so far.
void fill(Table& t, SHORT distribution)
{
    t.addCurveWavelength(QStringLiteral("A500"));
    t->OwnAutomation().SetRepeatCount(3);
    t->TitledAutomation().SetStandardDistribution(distribution);
    const std::pair<const char*, int> sets[] = {{"Std_1", 3}, {"Std_2", 3}, {"Std_3", 2}};
    // The value runs on through the sets, so no two readings are alike: Std_1 gets 0.10 to 0.12,
    // Std_2 0.13 to 0.15 and Std_3 0.16 and 0.17. The averages, 0.11 and 0.14, therefore tell the
    // closed sets apart.
    double v = 0.1;
    for (const auto& [id, readings] : sets) {
        ASSERT_EQ(t->Automation().AddRow(QLatin1String(id)), 0);
        for (int i = 0; i < readings; ++i, v += 0.01)
            readA500(t, QLatin1String(id), v);
    }
}

// Adds the rows to the selection one by one. They are looked up by ID because the row numbers
// shift when the sets have an SD row. A failed ASSERT leaves only this helper, not the test that
// called it.
void select(Table& t, const QStringList& ids)
{
    for (const QString& id : ids) {
        const short row = t->Model().GetRowPosBySampleIdName(id);
        ASSERT_GE(row, 1) << id.toStdString();
        t->Grid()->SelectRange(TevGrid::CGXRange().SetRows(ROWCOL(row)), TRUE);
    }
}

using Texts = std::vector<std::string>;

// Standard strings, so that a failed comparison prints the IDs as readable text.
Texts texts(const QStringList& list)
{
    Texts out;
    for (const QString& s : list)
        out.push_back(s.toStdString());
    return out;
}

// What one deletion leaves behind, in types that compare with a plain equality.
struct Outcome {
    Texts ids;
    // Every cell text, row after row, with the empty rows included.
    Texts cells;
    // The first argument of each HistoryUpdate, in the order fired.
    Texts history;
    // The first argument of each DeletedRow, in the order fired.
    Texts deleted;
    std::vector<ROWCOL> selected;
};

Outcome deleteSelected(SHORT distribution, const QStringList& chosen, BOOL undo, bool oneByOne)
{
    Table t;
    fill(t, distribution);
    select(t, chosen);
    // The spies come after filling and selecting, so the history lines of the readings are not
    // counted.
    QSignalSpy history(t.control, &CPhotoTblCtrl::HistoryUpdate);
    QSignalSpy deleted(t.control, &CPhotoTblCtrl::DeletedRow);
    // The qualified name switches off virtual dispatch: the base class's DeleteTblRows runs on the
    // same object with the same arguments. Without the qualifier both branches would run the same
    // override and the comparison would prove nothing.
    const BOOL done = oneByOne ? t->RowOperations().CTableRowOperations::DeleteTblRows(0, FALSE, undo, 0)
                               : t->RowOperations().DeleteTblRows(0, FALSE, undo, 0);
    // An ASSERT cannot stand here, since it returns no value and this function must return one.
    EXPECT_TRUE(done);
    Outcome out;
    out.ids = texts(shownIds(t));
    for (ROWCOL r = 1; r <= t->Grid()->GetRowCount(); ++r)
        for (ROWCOL c = 1; c <= t->Grid()->GetColCount(); ++c)
            out.cells.push_back(t.cellAt(int(r), int(c)).toStdString());
    for (const auto& h : history)
        out.history.push_back(h.at(0).toString().toStdString());
    for (const auto& d : deleted)
        out.deleted.push_back(d.at(0).toString().toStdString());
    out.selected = t->Grid()->GetSelectedRows();
    return out;
}

// The IDs of one closed set in grid order. With distribution 1, Std_2 gives Std_2, Std_2-2,
// Std_2-3, Std_2-Avg and Std_2-SD. The three repeats match the repeat count that fill sets, so the
// two must change together.
QStringList set(const char* base, SHORT distribution)
{
    const QString b = QLatin1String(base);
    QStringList rows{b, b + "-2", b + "-3", b + "-Avg"};
    if (distribution == 1)
        rows.append(b + "-SD");
    return rows;
}

// The history text expected for each deleted row, one line per ID in the order given.
QStringList deletedLines(const QStringList& ids)
{
    QStringList lines;
    for (const QString& id : ids)
        lines.append(QStringLiteral("Standard - Deleted %1 Row").arg(id));
    return lines;
}

// Each case names the rows selected and the rows that must go. A repeat of a closed set or an SD
// row selected alone removes nothing, yet the deletion still answers true. Either row of the open
// set takes the other with it.
TEST(StandardGridRepeatDeletion, AnAverageTakesItsSetAndAnUnfinishedSetGoesAsAWhole)
{
    struct Case {
        const char* name;
        SHORT distribution;
        QStringList chosen;
        BOOL undo;
        QStringList gone;
        bool asTheWalk; // the framework's one-by-one walk leaves the same table
    } cases[] = {
        {"an average", 0, {"Std_1-Avg"}, TRUE, set("Std_1", 0), true},
        {"an average with its SD row", 1, {"Std_2-Avg"}, TRUE, set("Std_2", 1), true},
        {"two averages", 1, {"Std_1-Avg", "Std_2-Avg"}, FALSE, set("Std_1", 1) + set("Std_2", 1), true},
        {"a repeat of a closed set", 0, {"Std_1-2"}, TRUE, {}, true},
        {"an SD row", 1, {"Std_1-SD"}, TRUE, {}, false},
        {"the unfinished set's first row", 0, {"Std_3"}, TRUE, {"Std_3", "Std_3-2"}, true},
        {"the unfinished set's last row", 1, {"Std_3-2"}, TRUE, {"Std_3", "Std_3-2"}, false},
        {"a repeat and its average", 0, {"Std_2-3", "Std_2-Avg"}, TRUE, set("Std_2", 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TevUtil::ScopedRecordingMessages messages;
        // The full table before deletion: 4 + 4 + 2 = 10 IDs without SD rows, 5 + 5 + 2 = 12 with
        // them. Taking away the rows that go leaves the expected list in grid order.
        QStringList all = set("Std_1", c.distribution) + set("Std_2", c.distribution);
        all << "Std_3"
            << "Std_3-2";
        QStringList left = all;
        for (const QString& id : c.gone)
            left.removeAll(id);

        const Outcome batch = deleteSelected(c.distribution, c.chosen, c.undo, false);
        EXPECT_EQ(batch.ids, texts(left));
        // Each row that went has its line; the average's only when its deletion can be undone.
        QStringList lines = c.gone;
        // Matters for the case of two averages without undo: ten rows go, but only eight lines are
        // expected.
        if (!c.undo)
            lines.removeIf([](const QString& id) { return id.endsWith(QLatin1String("-Avg")); });
        EXPECT_EQ(batch.history, texts(deletedLines(lines)));
        // DeletedRow is expected once for each average and only with undo. The repeats, the SD row
        // and the rows of the open set fire none.
        QStringList averages = c.gone.filter(QStringLiteral("-Avg"));
        EXPECT_EQ(batch.deleted, texts(c.undo ? averages : QStringList()));
        // What stays is no longer selected.
        EXPECT_TRUE(batch.selected.empty());
        // The walk runs on a second table filled the same way. The cells include the ID column, so
        // the IDs need no comparison of their own.
        if (c.asTheWalk) {
            const Outcome walk = deleteSelected(c.distribution, c.chosen, c.undo, true);
            EXPECT_EQ(batch.cells, walk.cells);
            EXPECT_EQ(batch.history, walk.history);
            EXPECT_EQ(batch.deleted, walk.deleted);
        }
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

// Deleting the open set must also clear the table's knowledge of the two repeats already read.
// Otherwise the new readings would not give three repeats and an average of (0.30 + 0.32 + 0.34) /
// 3 = 0.32.
TEST(StandardGridRepeatDeletion, ADeletedUnfinishedSetIsReadAgainFromItsFirstRepeat)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    fill(t, 0);
    ASSERT_TRUE(t->RowOperations().DeleteTblRowsWithUndo(
        t->Model().GetRowPosBySampleIdName(QStringLiteral("Std_3-2")), TRUE));
    // -1 means not found: the first row went too, although the deletion named the second.
    ASSERT_EQ(t->Model().GetRowPosBySampleIdName(QStringLiteral("Std_3")), -1);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_3")), 0);
    for (double v : {0.30, 0.32, 0.34})
        readA500(t, QStringLiteral("Std_3"), v);
    EXPECT_EQ(shownIds(t), set("Std_1", 0) + set("Std_2", 0) + set("Std_3", 0));
    const short average = t->Model().GetRowPosBySampleIdName(QStringLiteral("Std_3-Avg"));
    ASSERT_GE(average, 1);
    EXPECT_EQ(t.cellAt(average, t->Model().GetColumnTblPos(QStringLiteral("A500"))), QStringLiteral("0.320"));
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST(StandardGridRepeatDeletion, UndoBringsBackDeletedAveragesWithTheirSetsInOrder)
{
    TevUtil::ScopedRecordingMessages messages;
    // Declared before the table and so destroyed after it; the table never outlives the manager it
    // was given.
    Container::UndoManager manager;
    ComPtr<ITEVUndoManager> face = Container::makeUndoManagerObject(manager);
    Table t;
    // The table gets its manager before any row exists.
    t->InitUndoRedo(face.get(), 7);
    fill(t, 1);
    const QStringList before = shownIds(t);
    const QString column = QStringLiteral("A500");
    // Kept as text before the deletion, to be compared with the restored cell.
    const QString std2Average = t.cellAt(t->Model().GetRowPosBySampleIdName(QStringLiteral("Std_2-Avg")),
                                         t->Model().GetColumnTblPos(column));
    select(t, {QStringLiteral("Std_1-Avg"), QStringLiteral("Std_2-Avg")});
    ASSERT_TRUE(t->RowOperations().DeleteTblRows(0, FALSE, TRUE, 0));
    ASSERT_EQ(shownIds(t), (QStringList{QStringLiteral("Std_3"), QStringLiteral("Std_3-2")}));
    // Two steps for ten rows: a set comes back as one step with its average, not row by row.
    ASSERT_EQ(manager.UndoCount(), 2u);
    // The newest step is asked for again each time, because the first undo changes which one that
    // is.
    manager.undoTo(manager.NewestUndo().get(), 0);
    manager.undoTo(manager.NewestUndo().get(), 0);
    EXPECT_EQ(shownIds(t), before);
    // The list counts from 0 and the grid from 1. The check also fails if an empty row is left
    // between the restored sets.
    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ(t->Model().GetRowPosBySampleIdName(before[i]), i + 1) << before[i].toStdString();
    EXPECT_EQ(t.cellAt(t->Model().GetRowPosBySampleIdName(QStringLiteral("Std_2-Avg")),
                       t->Model().GetColumnTblPos(column)),
              std2Average);
    EXPECT_TRUE(messages.messages().isEmpty());
}

// Whether the table still counts as measured must follow from the rows that are left, not from the
// fact that something was read before. When Std_1 was never read, deleting Std_2 takes the only
// reading away.
TEST(StandardGridRepeatDeletion, TheHostsDeleteRowLeavesTheTableReadyForTheNextReading)
{
    struct Case {
        const char* name;
        bool firstRead; // Std_1 was read before Std_2
        BOOL measured;  // what HaveMeasuredData answers after Std_2 is deleted
    } cases[] = {{"a read standard is left", true, TRUE}, {"only an unread standard is left", false, FALSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addCurveWavelength(QStringLiteral("A500"));
        for (const char* id : {"Std_1", "Std_2"})
            ASSERT_EQ(t->Automation().AddRow(QLatin1String(id)), 0);
        if (c.firstRead)
            readA500(t, QStringLiteral("Std_1"), 0.1);
        readA500(t, QStringLiteral("Std_2"), 0.2);
        ASSERT_TRUE(t->Automation().HaveMeasuredData());
        EXPECT_EQ(t->Automation().DeleteRow(QStringLiteral("Std_2")), 0);
        EXPECT_EQ(t->Automation().HaveMeasuredData(), c.measured);
        EXPECT_EQ(shownIds(t), QStringList{QStringLiteral("Std_1")});
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

// With 37 of 40 standards read, Std_38 is the next to be read. Deleting Std_5 moves it from row 38
// to row 37, and the table must scroll there by itself.
TEST(StandardGridRepeatDeletion, AfterTheHostsDeleteRowTheRowReadNextIsInView)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addCurveWavelength(QStringLiteral("A500"));
    for (int i = 1; i <= 40; ++i)
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_%1").arg(i)), 0);
    for (int i = 1; i <= 37; ++i)
        readA500(t, QStringLiteral("Std_%1").arg(i), 0.01 * i);
    // Too low for 40 rows, so Std_38 cannot be in view from the top.
    t->resize(700, 200);
    t->show();
    // Cell positions mean something only once the window is shown and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(t.control));
    auto* grid = t->Grid();
    grid->scrollToTop();
    // Looks the row up by ID at each call, since the deletion shifts it. The cell's centre
    // decides, so a cell cut off at the edge may still count as in view.
    const auto inView = [&](const QString& id) {
        const QRect cell = grid->visualRect(grid->IndexOf(ROWCOL(t->Model().GetRowPosBySampleIdName(id)), 1));
        return grid->viewport()->rect().contains(cell.center());
    };
    // Without this the final check could pass with no scrolling at all.
    ASSERT_FALSE(inView(QStringLiteral("Std_38")));
    EXPECT_EQ(t->Automation().DeleteRow(QStringLiteral("Std_5")), 0);
    EXPECT_TRUE(inView(QStringLiteral("Std_38")));
    EXPECT_TRUE(messages.messages().isEmpty());
}

} // namespace StandardGridRepeatDeletionTesting
