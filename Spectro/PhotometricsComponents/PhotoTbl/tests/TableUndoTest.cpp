// Undo of the table's changes through the container's undo manager: a deleted row is recorded with
// its sample, undo restores it (on a table that restores rows) and renumbers the row headers, redo
// deletes it again; the tasks go with the table, and a task that outlives it does nothing.
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/DescripTask.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TextColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/tests/CommandTable.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/tests/ModelBytes.h"

#include <QSignalSpy>

#include <functional>

using namespace PhotoTbl;
using namespace PhotoTblTest;
using TevGrid::CGXRange;
using TevGrid::ROWCOL;

namespace TableUndoTesting {

// Row deletions and cell edits are recorded as tasks in an undo manager, and the tests step them
// back and forth while comparing the grid, the model, the signals and the two task lists.
// UndoableTable joins a table, its grid and that manager; with RestoringTable an undone deletion
// brings the row back, with the default table it does not. A change is recorded only while the
// undo-pending flag is set, and recording it clears the flag. The last tests cover neighbouring
// commands: purging columns, the auto-fill and step entries, and the registered rights.
QString newestDescription(Container::UndoManager& manager)
{
    // Index 0 is the newest task. An empty list gives an empty string, so a comparison fails
    // cleanly instead of reading a missing value.
    return manager.undoDescription(0).value_or(QString());
}

// Works for both kinds of table. A failed ASSERT inside leaves only this helper, which is why the
// tests check the rows or the undo count after calling it.
template <class T> void deleteRow(UndoableTable<T>& t, ROWCOL row)
{
    // The row reaches DeleteTblRows only through the grid's selection, so an older selection must
    // be cleared first or its rows would be deleted too.
    t.grid().ClearSelection();
    t.grid().SelectRange(CGXRange().SetRows(row));
    ASSERT_TRUE(t->RowOperations().DeleteTblRows(0, FALSE, TRUE, 0));
}

TEST(TableUndo, ADeletedRowIsRecordedWithItsSampleAndReported)
{
    TevUtil::ScopedRecordingMessages messages;
    UndoableTable<> t;
    t.addSamples({"S1", "S2", "S3"});
    // The spy is created after the samples are added, so it counts only what the deletion sends.
    QSignalSpy deleted(t.table, &CPhotoTblCtrl::DeletedRow);
    deleteRow(t, 2);
    EXPECT_EQ(t.rows(), (QStringList{"S1", "S3"}));
    ASSERT_EQ(t.manager.UndoCount(), 1u);
    EXPECT_EQ(newestDescription(t.manager), QStringLiteral("Deleted row - S2"));
    ASSERT_EQ(deleted.count(), 1);
    EXPECT_EQ(deleted.at(0).at(0).toString(), QStringLiteral("S2"));
    // Recording has used up the pending flag; the next change must set it again to be recorded.
    EXPECT_EQ(t->EntryState().UndoPending(), 0);

    // Without the event flag the deletion is still recorded, but not reported.
    t->EntryState().SetEventFlag(FALSE);
    deleteRow(t, 1);
    EXPECT_EQ(t.manager.UndoCount(), 2u);
    EXPECT_EQ(newestDescription(t.manager), QStringLiteral("Deleted row - S1"));
    EXPECT_EQ(deleted.count(), 1);
}

TEST(TableUndo, ARecordingWithoutUndoPendingAddsNothing)
{
    TevUtil::ScopedRecordingMessages messages;
    UndoableTable<> t;
    t.addSamples({"S1"});
    QSignalSpy deleted(t.table, &CPhotoTblCtrl::DeletedRow);
    // Nothing has set the pending flag, so both calls return without adding a task, and the row
    // call does not report a deletion either.
    t->Undo().RecordRowUndo(1, 1, QStringLiteral("S1"));
    t->Undo().RecordCellEditUndo(6, 1, colComments, QStringLiteral("new"), QStringLiteral("old"));
    EXPECT_EQ(t.manager.UndoCount(), 0u);
    EXPECT_EQ(deleted.count(), 0);
}

TEST(TableUndo, OnTheFrameworksTableUndoOnlyRenumbersTheRowHeaders)
{
    TevUtil::ScopedRecordingMessages messages;
    UndoableTable<> t;
    t.addSamples({"S1", "S2", "S3", "S4"});
    deleteRow(t, 2);
    // The headers are spoiled on purpose: the deletion may already have left 1, 2, 3 there, and
    // only overwritten cells prove that undo writes them again.
    for (ROWCOL r = 1; r <= 3; ++r)
        t.grid().SetValueRange(CGXRange(r, 0), QStringLiteral("x"));
    t.undo();
    EXPECT_EQ(t.rows(), (QStringList{"S1", "S3", "S4"}));
    EXPECT_EQ(t.rowHeaders(), (QStringList{"1", "2", "3"}));
    // -1 means the model has no such sample: this table's undo brings S2 back neither in the grid
    // nor in the model.
    EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QStringLiteral("S2")), -1);
    // The task moves to the redo list even though no row came back, so the redo below really runs.
    ASSERT_EQ(t.manager.RedoCount(), 1u);

    // Redo finds no S2 to delete: the row that now stands in its place stays.
    QSignalSpy deleted(t.table, &CPhotoTblCtrl::DeletedRow);
    t.redo();
    EXPECT_EQ(t.rows(), (QStringList{"S1", "S3", "S4"}));
    EXPECT_EQ(deleted.count(), 0);
}

TEST(TableUndo, UndoRestoresTheRowAndRedoDeletesItAgain)
{
    TevUtil::ScopedRecordingMessages messages;
    UndoableTable<RestoringTable> t;
    t.addSamples({"S1", "S2", "S3"});
    deleteRow(t, 2);
    ASSERT_EQ(t.rows(), (QStringList{"S1", "S3"}));

    t.undo();
    EXPECT_EQ(t.rows(), (QStringList{"S1", "S2", "S3"}));
    // S2 returns to its old position, and S3, which had moved up to 2, is pushed down to 3 again.
    EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QStringLiteral("S2")), 2);
    EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QStringLiteral("S3")), 3);
    EXPECT_EQ(t.rowHeaders(), (QStringList{"1", "2", "3"}));
    EXPECT_TRUE(t->history.contains(QStringLiteral("2 S2")));
    EXPECT_TRUE(t->Automation().IsTableWithRowData());

    QSignalSpy deleted(t.table, &CPhotoTblCtrl::DeletedRow);
    // Cleared so that the whole list can be compared after redo and an extra entry would show.
    t->history.clear();
    t.redo();
    EXPECT_EQ(t.rows(), (QStringList{"S1", "S3"}));
    ASSERT_EQ(deleted.count(), 1);
    EXPECT_EQ(deleted.at(0).at(0).toString(), QStringLiteral("S2"));
    EXPECT_EQ(t->history, (QStringList{"1 S2"}));
    EXPECT_EQ(t.rowHeaders(), (QStringList{"1", "2"}));
    // Redo recorded nothing new: the task moved back to the undo list.
    EXPECT_EQ(t.manager.UndoCount(), 1u);
    EXPECT_EQ(t.manager.RedoCount(), 0u);
}

TEST(TableUndo, ACellEditIsUndoneToItsOldTextAndRedoneToItsNewText)
{
    TevUtil::ScopedRecordingMessages messages;
    UndoableTable<> t;
    t.addSamples({"S1"});
    // The column is looked up by name and must be above 0, since column 0 holds the row headers.
    const short comments = t->Model().GetColumnTblPos(t->Automation().GetCommentsColName());
    ASSERT_GT(comments, 0);
    // This call takes the row first and then the column, while RecordCellEditUndo takes the column
    // first. Swapping them compiles without complaint, as both are plain numbers.
    t->Undo().UpdateTableUndoRedoTask(1, comments, QStringLiteral("new"));
    struct Case {
        short type;
        const char* description;
    } cases[] = {{colComments, "Comments changed"},
                 {colConcentration, "Conc changed"},
                 {colFactor, "Factors changed"},
                 {colDate, "Deleted row - "}};
    // The type passed in picks the description, not the column edited: the comments cell is used
    // in all four cases. colDate has no wording of its own and gets that of a row deletion, with
    // no sample ID after it.
    for (const Case& c : cases) {
        // Set anew in each round, because the recording before it cleared the flag.
        t->EntryState().SetUndoPending(TRUE);
        t->Undo().RecordCellEditUndo(comments, 1, c.type, QStringLiteral("new"), QStringLiteral("old"));
        EXPECT_EQ(newestDescription(t.manager), QString::fromUtf8(c.description)) << c.type;
        EXPECT_EQ(t->EntryState().UndoPending(), 0);
    }
    // Drops the four tasks recorded above, so the undo that follows works on a list with a single
    // known task.
    t.manager.removeAll(UndoableTable<>::kOwner, 0);
    t->EntryState().SetUndoPending(TRUE);
    t->Undo().RecordCellEditUndo(comments, 1, colComments, QStringLiteral("new"), QStringLiteral("old"));
    t.undo();
    EXPECT_EQ(t.grid().GetValueRowCol(1, ROWCOL(comments)), QStringLiteral("old"));
    QString text;
    // The model is checked besides the grid, because undo has to write both; a text put back only
    // in the grid would leave the model at "new".
    t->Model().FindColumnByTblPos(comments, FALSE)->GetCellText(1, text);
    EXPECT_EQ(text, QStringLiteral("old"));
    t.redo();
    EXPECT_EQ(t.grid().GetValueRowCol(1, ROWCOL(comments)), QStringLiteral("new"));
}

// Each kind of step, undone, leaves the table's model exactly as before the change, and redone,
// exactly as after it; the grid shows the model. A row put back moves the rows below it down
// again, and a moved cell remembers the row it came from: that memory is the one difference.
TEST(TableUndo, UndoAndRedoOfEachStepKindRestoreTheModelExactly)
{
    TevUtil::ScopedRecordingMessages messages;
    const struct {
        const char* what;
        // True where undo puts a row back and so shifts the rows below it; the comparison then
        // leaves out the memory of the old row. For a cell edit everything is compared.
        bool movesRows;
        std::function<void(UndoableTable<RestoringTable>&, short comments)> change;
    } cases[] = {
        {"a deleted row", true, [](auto& t, short) { deleteRow(t, 2); }},
        {"an edited cell", false,
         [](auto& t, short comments) {
             t->EntryState().SetUndoPending(TRUE);
             // Both texts are handed over as arguments, so the recording can come before the cell
             // is written.
             t->Undo().RecordCellEditUndo(comments, 2, colComments, QStringLiteral("new"),
                                          QStringLiteral("old"));
             t->Undo().UpdateTableUndoRedoTask(2, comments, QStringLiteral("new"));
         }},
    };
    for (const auto& c : cases) {
        // A fresh table for each case keeps the undo count at exactly 1 after the change.
        UndoableTable<RestoringTable> t;
        t.addSamples({"S1", "S2", "S3"});
        const short comments = t->Model().GetColumnTblPos(t->Automation().GetCommentsColName());
        ASSERT_GT(comments, 0);
        // Puts a known text in row 2 before the first snapshot without adding a task. In the
        // deletion case it also shows later that the restored row has its comment back.
        t->Undo().UpdateTableUndoRedoTask(2, comments, QStringLiteral("old"));
        const QByteArray before = modelBytes(t->Model(), !c.movesRows);
        const QStringList shownBefore = t.rows();
        c.change(t, comments);
        // Guards the test itself: if the change altered nothing, undo could do nothing and still
        // match.
        ASSERT_NE(modelBytes(t->Model(), !c.movesRows), before) << c.what;
        // Taken in full even for a deleted row, because redo has to reach this state without any
        // difference.
        const QByteArray after = modelBytes(t->Model());
        ASSERT_EQ(t.manager.UndoCount(), 1u) << c.what;
        t.undo();
        EXPECT_EQ(modelBytes(t->Model(), !c.movesRows), before) << c.what;
        EXPECT_EQ(t.rows(), shownBefore) << c.what;
        EXPECT_EQ(t.grid().GetValueRowCol(2, ROWCOL(comments)), QStringLiteral("old")) << c.what;
        t.redo();
        EXPECT_EQ(modelBytes(t->Model()), after) << c.what;
    }
}

TEST(TableUndo, ResetDropsTheTablesTasksAndTheDeletedBlanks)
{
    TevUtil::ScopedRecordingMessages messages;
    UndoableTable<> t;
    t.addSamples({"S1", "S2"});
    deleteRow(t, 1);
    ASSERT_EQ(t.manager.UndoCount(), 1u);
    // A blank has to be stored before it can be deleted; the deletion then puts it in the list of
    // deleted blanks that the reset must empty.
    t->Blanks().BlankManager().StoreBlank(QStringLiteral("B1"), 1);
    ASSERT_TRUE(t->Blanks().BlankManager().DeleteBlank(QStringLiteral("B1")));
    // Checked beforehand, so that the empty list at the end can only come from the reset.
    ASSERT_FALSE(t->Blanks().BlankManager().DeletedBlanks().empty());
    t->Undo().ResetUndoState();
    EXPECT_EQ(t.manager.UndoCount(), 0u);
    EXPECT_TRUE(t->Blanks().BlankManager().DeletedBlanks().empty());
}

TEST(TableUndo, UndoAfterTheTableIsClosedDoesNothing)
{
    TevUtil::ScopedRecordingMessages messages;
    UndoableTable<RestoringTable> t;
    t.addSamples({"S1", "S2"});
    deleteRow(t, 1);
    // A task the undo list hands out stays alive while someone holds it.
    ComPtr<ITEVUndoRedo> held = t.manager.NewestUndo();
    ASSERT_TRUE(held);
    t.close();
    EXPECT_EQ(t.manager.UndoCount(), 0u) << "the table removes its tasks when it goes";
    // Without its table the task reports success and changes nothing, so whoever holds it gets no
    // error to handle.
    EXPECT_EQ(held->Undo(), S_OK);
    EXPECT_EQ(held->Redo(), S_OK);
    QString description;
    // The description is still available after the table has gone, so it does not depend on the
    // table.
    EXPECT_EQ(held->GetDescription(&description), S_OK);
    EXPECT_EQ(description, QStringLiteral("Deleted row - S1"));
}

TEST(TableUndo, TheTaskHoldsTheTableWeakly)
{
    TevUtil::ScopedRecordingMessages messages;
    UndoableTable<> t;
    t.addSamples({"S1"});
    // The task goes into no manager; the test holds it alone and gives it back with the Release at
    // the end.
    auto* task =
        new CDescripTask(*t.table, QStringLiteral("S1"), 1, TRUE, QStringLiteral("Deleted row - S1"));
    EXPECT_EQ(task->Table(), t.table);
    EXPECT_TRUE(task->IsRowDeletion());
    // A row deletion belongs to no column, which the task shows as -1.
    EXPECT_EQ(task->Column(), -1);
    t.close();
    // The pointer turns null when the table closes, so the task can test for it instead of
    // following a dangling pointer.
    EXPECT_EQ(task->Table(), nullptr);
    EXPECT_EQ(task->Undo(), S_OK);
    task->Release();
}

TEST(TableCommands, PurgingANameOnlyAnUndeletedColumnHasChangesNothing)
{
    TevUtil::ScopedRecordingMessages messages;
    UndoableTable<> t;
    ASSERT_EQ(t->Placement().CreateColumn(colFactor, TRUE, QStringLiteral("F"), QString()), 1);
    ASSERT_EQ(t->Placement().CreateColumn(colFactor, TRUE, QStringLiteral("G"), QString()), 1);
    // The column is only marked as deleted: it can still be found when the second argument of
    // FindColumnByName is TRUE.
    t->Placement().DeleteColumnByName(QStringLiteral("G"));
    // F exists but is not deleted, so purging its name must leave both columns as they are.
    t->Undo().PurgeDeletedColumn(QStringLiteral("f"));
    EXPECT_EQ(t->Model().GetColumnType(QStringLiteral("F")), colFactor);
    ASSERT_NE(t->Model().FindColumnByName(QStringLiteral("G"), TRUE), nullptr);

    // The lower-case name removes G, so names are matched without regard to case. That also means
    // the "f" above did match F and was held back only by its not being deleted.
    t->Undo().PurgeDeletedColumn(QStringLiteral("g"));
    EXPECT_EQ(t->Model().FindColumnByName(QStringLiteral("G"), TRUE), nullptr);
    EXPECT_NE(t->Model().FindColumnByName(QStringLiteral("F"), FALSE), nullptr);
}

TEST(TableCommands, TheBaseEntriesOfAutoFillAndStepAnswerNeutrallyAfterBeingSet)
{
    TevUtil::ScopedRecordingMessages messages;
    UndoableTable<> t;
    // Cleared first, so that the modified flag seen below comes from setting the switch.
    t->SetModifiedFlag(false);
    t->Automation().SetAutoFillSelected(TRUE);
    // The same switch has two readers: the Automation() one answers false whatever was set, while
    // the RowOperations() one gives the real state. The step value behaves alike, with 0 from the
    // first and 5 from the second.
    EXPECT_FALSE(t->Automation().GetAutoFillSelected());
    EXPECT_TRUE(t->RowOperations().IsAutoFillSelected()) << "the switch went into the sample-ID column";
    EXPECT_TRUE(t->IsModified());
    t->Automation().SetStepValue(5);
    EXPECT_EQ(t->Automation().GetStepValue(), 0);
    EXPECT_EQ(t->RowOperations().GetAutoStepValue(), 5);
}

TEST(TableCommands, TheTwoRightsAreRegisteredEnabled)
{
    TevUtil::ScopedRecordingMessages messages;
    UndoableTable<> t;
    // Security is switched on before the rights are built again, so both permissions are checked
    // with it active.
    t->Automation().SetSecurityMode(TRUE);
    ASSERT_TRUE(t->ReInitRights());
    EXPECT_TRUE(t->IsRowDeletionAllowed());
    EXPECT_TRUE(t->IsClipboardAllowed());
    SECURITY_TOKEN* tokens = nullptr;
    int count = 0;
    // The call hands over an array that the caller must free with CoTaskMemFree. The names are
    // copied into strings before that, since they are read from the array.
    ASSERT_TRUE(t->GetRights(tokens, count));
    ASSERT_EQ(count, 2);
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(QString::fromUtf8(tokens[i].szName) + QLatin1Char('=') +
                     QString::number(tokens[i].dwRightID));
    CoTaskMemFree(tokens);
    // Sorted so that the check does not depend on the order in which the rights were registered.
    names.sort();
    EXPECT_EQ(names, (QStringList{"Clipboard Operations=4104", "Delete Rows=0"}));
}

} // namespace TableUndoTesting
