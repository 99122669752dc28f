// Rows the grid deletes (with their repeats and statistics rows), selections, VARIANT arrays and
// a few small members of the table control.
#include "Common/TevUtil/RecordingMessageService.h"
#include "TableTestSupport.h"
#include "TestTable.h"

#include <QSignalSpy>

#include <memory>

#include <gtest/gtest.h>

using namespace PhotoTbl;
using namespace PhotoTblTest;
using TevGrid::ROWCOL;

namespace TableRowDeletionTesting {

// Records the deleted rows it is asked to keep for undo.
class RecordingUndo : public CTableUndo {
public:
    // Keeps a reference to the caller's list and not a copy, so the test can read what was
    // recorded from the table.
    RecordingUndo(CPhotoTblCtrl& table, QStringList& undo) : CTableUndo(table), m_undo(undo) {}
    void RecordRowUndo(short row, int, const QString& id) override
    {
        // The entry joins the ID and the row, so the average row at position 3 is noted as
        // S1-Avg@3.
        m_undo.append(QStringLiteral("%1@%2").arg(id).arg(row));
    }

private:
    QStringList& m_undo;
};

// A table that makes deletions observable: its undo part is replaced by the recorder above, and
// each row history line is copied into a list as ID and kind.
class HistoryTable : public TestTable {
public:
    HistoryTable()
    {
        // The two lists are members and exist by the time the constructor's body runs, so the
        // recorder gets a valid reference.
        Parts().undo = std::make_unique<RecordingUndo>(*this, undo);
        RecordRowHistory([this](const QString& id, int kind) {
            history.append(QStringLiteral("%1:%2").arg(id).arg(kind));
        });
    }
    QStringList history, undo;
};

// Holds one reference to the table for the length of a scope, so the table is released even when
// an ASSERT leaves the test early.
struct Held {
    Held() : t(new HistoryTable)
    {
        t->AddRef();
        // EXPECT and not ASSERT, because an ASSERT returns from its function and cannot be used in
        // a constructor.
        EXPECT_EQ(t->OnCreate(), 0);
    }
    ~Held() { t->Release(); }
    HistoryTable* operator->() const { return t; }
    HistoryTable* t;
};

// Asks the sample ID column itself, ignoring case, and not the grid's text, so a row that is gone
// from the display but still stored would be noticed.
bool present(TestTable& t, const QString& id)
{
    return t.Model().FindColumnByType(colSampleId)->FindCellNoCase(id) != nullptr;
}

// Deleting the average at row 3 must take the two repeats above it and the SD row below it, and
// stop before S2.
TEST(TableRowDeletion, AverageRowGoesWithItsRepeatsAndItsStatisticsRow)
{
    TevUtil::ScopedRecordingMessages messages;
    Held t;
    t->RepeatState().SetRepetitionCount(2);
    struct Row {
        const char* id;
        short type;
    } rows[] = {{"S1-1", sampleRepeat},
                {"S1-2", sampleRepeat},
                {"S1-Avg", sampleAverage},
                {"S1-SD", sampleStdDev},
                {"S2", sampleUnknown}};
    QStringList names;
    for (const Row& r : rows) {
        t->AddSample(QString::fromLatin1(r.id), r.type);
        names.append(QString::fromLatin1(r.id));
    }
    // Adding the rows may leave history lines too, so the list is emptied to hold only those of
    // the deletion.
    t->history.clear();
    std::vector<short> deleted;
    EXPECT_TRUE(
        t->RowOperations().DeleteSampleRowWithRepeats(QStringLiteral("S1-Avg"), names, 3, deleted, TRUE));
    // The positions are those the rows had before the deletion, although rows move up as others
    // go.
    EXPECT_EQ(deleted, (std::vector<short>{1, 2, 3, 4}));
    EXPECT_EQ(names, QStringList{QStringLiteral("S2")});
    for (const char* id : {"S1-1", "S1-2", "S1-Avg", "S1-SD"})
        EXPECT_FALSE(present(*t.t, QString::fromLatin1(id))) << id;
    EXPECT_TRUE(present(*t.t, QStringLiteral("S2")));
    EXPECT_EQ(t->history, (QStringList{QStringLiteral("S1-1:1"), QStringLiteral("S1-2:1"),
                                       QStringLiteral("S1-Avg:1"), QStringLiteral("S1-SD:1")}));
    // Each of the four rows gets its history line, but undo gets a single record, for the row the
    // deletion was asked for. The four rows are thus one undo step.
    EXPECT_EQ(t->undo, QStringList{QStringLiteral("S1-Avg@3")});
    EXPECT_EQ(t->EntryState().UndoPending(), 1);
}

// The row is a stored blank here, so its deletion must also end the active blank and send
// DeletedBlank once.
TEST(TableRowDeletion, DeletingABlankRowDeletesTheBlankWithoutAHistoryLineOfItsOwn)
{
    TevUtil::ScopedRecordingMessages messages;
    Held t;
    t->AddSample(QStringLiteral("B1"), sampleBlank);
    t->AddSample(QStringLiteral("S1"), sampleUnknown);
    // Without this the row would only have the blank type; storing it is what makes the blank
    // active.
    ASSERT_TRUE(t->Blanks().StoreBlankSample(QStringLiteral("B1"), 1));
    QSignalSpy blanks(t.t, &CPhotoTblCtrl::DeletedBlank);
    // The list spells the ID in lower case while the deletion is asked for B1, so its removal from
    // the list has to ignore case.
    QStringList names = {QStringLiteral("b1"), QStringLiteral("S1")};
    std::vector<short> deleted;
    t->history.clear();
    EXPECT_TRUE(t->RowOperations().DeleteSampleRow(QStringLiteral("B1"), names, 1, deleted, TRUE));
    EXPECT_EQ(blanks.count(), 1);
    EXPECT_FALSE(t->Equations().IsBlankActive());
    EXPECT_EQ(names, QStringList{QStringLiteral("S1")});
    EXPECT_EQ(deleted, std::vector<short>{1});
    // The blank's own line comes from the blank deletion.
    EXPECT_EQ(t->history, QStringList{QStringLiteral("Blank Row:1")});
    EXPECT_EQ(t->undo, QStringList{QStringLiteral("B1@1")});
}

// Names match regardless of case and the first match wins: removing B takes out the earlier b and
// leaves B in place. A name that is not listed changes nothing.
TEST(TableRowDeletion, NameListLosesOnlyTheFirstMatch)
{
    QStringList names = {QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("B")};
    CTableRowOperations::RemoveNameFromList(names, QStringLiteral("B"));
    EXPECT_EQ(names, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    CTableRowOperations::RemoveNameFromList(names, QStringLiteral("none"));
    EXPECT_EQ(names.size(), 2);
}

TEST(TableRowDeletion, SelectionAndAverageRowQueries)
{
    TevUtil::ScopedRecordingMessages messages;
    Held t;
    for (const char* id : {"S1-1", "S1-Avg", "S2"})
        t->AddSample(QString::fromLatin1(id), sampleUnknown);
    EXPECT_TRUE(t->View().IsSampleIdListed({1, 3}, 0));
    EXPECT_FALSE(t->View().IsSampleIdListed({1, 3}, 1));
    EXPECT_FALSE(t->View().IsSampleIdListed({1, 3}, 2));
    // A range with only its rows set covers the whole of row 3, which is S2. The query below finds
    // it under the name s2, so case does not matter there either.
    t->Grid()->SelectRange(TevGrid::CGXRange().SetRows(3));
    EXPECT_TRUE(t->View().IsSampleInSelection(QStringLiteral("s2")));
    EXPECT_FALSE(t->View().IsSampleInSelection(QStringLiteral("S1-1")));
    // The second list starts with an entry to show that the call empties it instead of adding to
    // it.
    std::vector<short> positions, second = {9};
    t->View().GetSampleTblPositions(positions, {QStringLiteral("S2"), QString(), QStringLiteral("S1-1")},
                                    second);
    // The positions follow the order of the names asked for, not that of the table, and the empty
    // name yields no entry.
    EXPECT_EQ(positions, (std::vector<short>{3, 1}));
    EXPECT_TRUE(second.empty());
}

// An empty list gives an empty VARIANT and not an array of length zero. Each reader accepts only
// its own element type and returns FALSE for the other.
TEST(TableVariants, ArraysInAndOut)
{
    Platform::Com::Variant v;
    PhotoTbl::StringArrayToVariant(&v, {});
    EXPECT_EQ(v.vt, VT_EMPTY);
    PhotoTbl::StringArrayToVariant(&v, {QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(v.vt, VT_ARRAY | VT_BSTR);
    // The entry already present must survive: reading a VARIANT appends to the list.
    QStringList back = {QStringLiteral("x")};
    EXPECT_TRUE(PhotoTbl::VariantToStringArray(v, back));
    EXPECT_EQ(back, (QStringList{QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("b")}));
    std::vector<double> values;
    EXPECT_FALSE(PhotoTbl::VariantToDoubleArray(v, values));
    Platform::Com::Variant d;
    d.vt = VT_ARRAY | VT_R8;
    // A vector of two doubles with lower bound 0, filled with 1.5 and 3.0 by the loop below.
    d.parray = SafeArrayCreateVector(VT_R8, 0, 2);
    for (LONG i = 0; i < 2; ++i) {
        double x = 1.5 * (i + 1);
        ASSERT_EQ(SafeArrayPutElement(d.parray, &i, &x), S_OK);
    }
    EXPECT_TRUE(PhotoTbl::VariantToDoubleArray(d, values));
    EXPECT_EQ(values, (std::vector<double>{1.5, 3.0}));
    EXPECT_FALSE(PhotoTbl::VariantToStringArray(d, back));
}

// A host's array whose label names other elements than it holds is refused, not read at the
// label's element size (an array of VARIANTs read as numbers or texts overran the value read).
TEST(TableVariants, MislabelledArraysAreRefused)
{
    // The array really holds VARIANTs. Only the label vt is changed below, first to doubles and
    // then to texts, so a reader that trusts the label alone would accept it.
    Platform::Com::Variant held;
    held.parray = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    ASSERT_TRUE(held.parray);
    std::vector<double> values;
    QStringList texts;
    held.vt = VT_ARRAY | VT_R8;
    EXPECT_FALSE(PhotoTbl::VariantToDoubleArray(held, values));
    held.vt = VT_ARRAY | VT_BSTR;
    EXPECT_FALSE(PhotoTbl::VariantToStringArray(held, texts));
    EXPECT_TRUE(Platform::Com::ReadBstrVector(&held).isEmpty());
    // A refusal must also leave the output as it was, with no partly read elements.
    EXPECT_TRUE(values.empty());
    EXPECT_TRUE(texts.isEmpty());
    // Puts the true label back before held goes out of scope, so that label and contents agree
    // when the array is given up.
    held.vt = VT_ARRAY | VT_VARIANT;
}

TEST(TableSmallMembers, UndoRedoTextAndKeepingTheFontOut)
{
    TevUtil::ScopedRecordingMessages messages;
    Held t;
    t->AddSample(QStringLiteral("S1"), sampleUnknown);
    // Column 6 takes the text straight into the grid. Column 40 below is refused with a single
    // message that names the operation.
    t->Undo().UpdateTableUndoRedoTask(1, 6, QStringLiteral("again"));
    EXPECT_EQ(t->Grid()->GetValueRowCol(1, 6), QStringLiteral("again"));
    t->Undo().UpdateTableUndoRedoTask(1, 40, QStringLiteral("x"));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("Table: UpdateTableUndoRedoTask()."));

    // A stored font replaces the grid's unless the table keeps it out.
    QFont big = t->Grid()->font();
    // Size and slant both change, so a font taken from the storage can be told from the default by
    // either.
    big.setPointSize(big.pointSize() + 7);
    big.setItalic(true);
    t->Grid()->setFont(big);
    ComPtr<IStorage> storage = memoryStorage();
    ASSERT_EQ(t->Storage().WriteToStg(storage.get()), S_OK);
    // Two fresh tables read the same storage and differ only in the setting: plain shows that the
    // stored font does arrive, kept that it can be held off.
    Held plain, kept;
    const QFont before = kept->Grid()->font();
    // Has to be set before ReadFromStg, which is where the grid's font would be replaced.
    kept->DontSerializeOnFont(TRUE);
    ASSERT_EQ(plain->Storage().ReadFromStg(storage.get()), S_OK);
    ASSERT_EQ(kept->Storage().ReadFromStg(storage.get()), S_OK);
    EXPECT_EQ(plain->Grid()->font().pointSize(), big.pointSize());
    EXPECT_TRUE(plain->Grid()->font().italic());
    EXPECT_EQ(kept->Grid()->font().pointSize(), before.pointSize());
    EXPECT_FALSE(kept->Grid()->font().italic());
}

// A table whose column 7 counts as having no type, while its other columns count as present. This
// reaches the refusal without having to build such a column.
class MissingTypeTable : public TestTable {
public:
    MissingTypeTable() { Parts().placement = std::make_unique<MissingType>(*this); }

private:
    // The inherited constructors let the part be built from the table alone, like the one it
    // replaces.
    struct MissingType : CTableColumnPlacement {
        using CTableColumnPlacement::CTableColumnPlacement;
        BOOL IsColumnTypeMissing(short col) override { return col == 7; }
    };
};

// The grid's answer is 1 when it refuses the value and 0 when it passes it on to the table. A
// refused value must reach neither the cell nor the recorded edits.
TEST(TableGridEdits, ValueToGridGoesToTheTableUnlessTheColumnTypeIsMissing)
{
    TevUtil::ScopedRecordingMessages messages;
    auto* t = new MissingTypeTable;
    t->AddRef();
    ASSERT_EQ(t->OnCreate(), 0);
    t->AddSample(QStringLiteral("S1"), sampleUnknown);
    // Edits recorded while the sample was added are dropped, so the list holds only what the two
    // calls below cause.
    t->edits.clear();
    EXPECT_EQ(t->Grid()->SetValueToGridUpdateCol(1, 7, QStringLiteral("2.5"), 2.5), 1);
    EXPECT_EQ(t->Grid()->GetValueRowCol(1, 7), QString());
    EXPECT_TRUE(t->edits.isEmpty());
    // A note is text without a number, hence the invalid value beside it.
    EXPECT_EQ(t->Grid()->SetValueToGridUpdateCol(1, 6, QStringLiteral("note"), kInvalidValue), 0);
    EXPECT_EQ(t->Grid()->GetValueRowCol(1, 6), QStringLiteral("note"));
    EXPECT_EQ(t->edits, QStringList{QStringLiteral("note")});
    t->Release();
}

TEST(TableGridEdits, RowSelectionModeSelectsWholeRows)
{
    TevUtil::ScopedRecordingMessages messages;
    auto* t = new TestTable;
    t->AddRef();
    ASSERT_EQ(t->OnCreate(), 0);
    for (const char* id : {"S1", "S2", "S3"})
        t->AddSample(QString::fromLatin1(id), sampleUnknown);
    // Rows 1 to 2 in columns 3 to 4. A block of cells is no row selection, so no selected rows are
    // reported until row mode widens it to whole rows.
    t->Grid()->SelectRange(TevGrid::CGXRange(1, 3, 2, 4));
    EXPECT_TRUE(t->Grid()->GetSelectedRows().empty());
    t->Grid()->SetRowSelectionMode(TRUE);
    EXPECT_TRUE(t->Grid()->RowSelectionMode());
    EXPECT_EQ(t->Grid()->GetSelectedRows(), (std::vector<ROWCOL>{1, 2}));
    t->Grid()->SetRowSelectionMode(FALSE);
    EXPECT_FALSE(t->Grid()->RowSelectionMode());
    // Leaving the mode drops the selection instead of shrinking it back to the old block.
    EXPECT_TRUE(t->Grid()->GetSelection().empty());
    // Without a selection the current row is taken.
    t->Grid()->SetCurrentCell(3, 2);
    t->Grid()->SetRowSelectionMode(TRUE);
    EXPECT_EQ(t->Grid()->GetSelectedRows(), std::vector<ROWCOL>{3});
    t->Release();
}

} // namespace TableRowDeletionTesting
