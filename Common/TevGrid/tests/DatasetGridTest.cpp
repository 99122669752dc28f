/*
 * Checks a grid bound to a data set of row objects, where an action on the grid has to change the
 * grid's cells and the row objects alike. The fixture binds five rows to a grid whose owner counts
 * notices and undo steps. The tests then edit, move, add or swap data through the grid, compare
 * both sides, and in many cases run undo and redo through the owner. Replaying a step must not
 * record a new one. Rows and sets are reference counted, so the order of release at the end
 * matters.
 */
#include "GridOwner.h"

#include "Testing/TestEnvironment.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QLineEdit>

using namespace TevGridTest;

namespace DatasetGridTesting {

// Gives each test a grid on the rows r1 to r5. The tests rely on row 2 holding 3 and row 4 holding
// 6, with the Twice column showing double the value.
class DatasetGridTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        Testing::TempEnvTest::SetUp();
        set = makeSet(5);
        grid = std::make_unique<TestGrid>(owner);
        grid->SetDataset(set);
        grid->Initialize();
        // Drops whatever the set-up itself left in the manager and in its record of added steps,
        // so that a test counts its steps from zero.
        owner.manager->RemoveAll(1, 0);
        owner.manager->added.clear();
    }
    void TearDown() override
    {
        owner.manager->RemoveAll(1, 0); // the undo tasks hold their data sets
        grid.reset();
        // A test that has released the set itself puts a null here first, which keeps the
        // reference from being given up twice.
        if (set)
            set->Release();
        if (other)
            other->Release();
        // By now the undo steps, the grid and the fixture have let go, so a row that is still
        // alive means that a reference was leaked.
        EXPECT_EQ(TestRow::live, 0);
        Testing::TempEnvTest::TearDown();
    }
    // Looks in the fixture's first set and not in the one the grid currently shows, so a test can
    // still read the old rows after a swap. Rows count from 1.
    TestRow* row(DWORD r) { return static_cast<TestRow*>(set->DataByRow(r)); }

    // Declared ahead of the grid, which is built on it, so that it is also destroyed after the
    // grid.
    Owner owner;
    TestDataset* set = nullptr;
    // The second set of a test that swaps data sets; TearDown releases it if it was made.
    TestDataset* other = nullptr;
    std::unique_ptr<TestGrid> grid;
};

TEST_F(DatasetGridTest, BoundGridShowsOneRowPerDataRowAndTheColumnsOfTheList)
{
    EXPECT_EQ(grid->GetRowCount(), 5u);
    EXPECT_EQ(grid->GetColCount(), 3u);
    EXPECT_EQ(grid->GetValueRowCol(0, 2), QStringLiteral("Value"));
    EXPECT_EQ(grid->GetValueRowCol(2, 0), QStringLiteral("r2"));
    EXPECT_EQ(grid->GetValueRowCol(2, 2), QStringLiteral("3"));
    EXPECT_EQ(grid->GetValueRowCol(2, 3), QStringLiteral("6"));
    EXPECT_TRUE(grid->IsColHidden(1));
    // The grid counts columns from 1 and the view from 0, so both checks concern the hidden Note
    // column.
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_EQ(grid->ComposeStyleRowCol(1, 2).GetHorizontalAlignment(), CGXStyle::right);
    EXPECT_EQ(grid->FindCol(fValue), 2u);
    EXPECT_EQ(grid->FieldIdOf(3), DWORD(fTwice));
    // A column that does not exist gives an id with all bits set, and a field that is not in the
    // list gives GX_INVALID, so callers have to test for these values.
    EXPECT_EQ(grid->FieldIdOf(9), 0xFFFFFFFFu);
    EXPECT_EQ(grid->FindCol(0x40), GX_INVALID);
}

TEST_F(DatasetGridTest, EditUpdatesTheRowObjectAndRecordsOneStepThatUndoesAndRedoesWithoutNewSteps)
{
    ASSERT_TRUE(grid->EditCell(2, 2, QStringLiteral("10")));
    EXPECT_DOUBLE_EQ(row(2)->m_value, 10.0);
    EXPECT_EQ(grid->GetValueRowCol(2, 3), QStringLiteral("20")); // the field the row reported
    EXPECT_EQ(owner.steps(), 1u);
    EXPECT_EQ(owner.cellChanged, 1);
    // The number of modified notices is left open, but at least one has to arrive.
    EXPECT_GE(owner.modified, 1);

    ASSERT_EQ(owner.undo(), S_OK);
    EXPECT_DOUBLE_EQ(row(2)->m_value, 3.0);
    EXPECT_EQ(grid->GetValueRowCol(2, 2), QStringLiteral("3"));
    EXPECT_EQ(grid->GetValueRowCol(2, 3), QStringLiteral("6"));
    ASSERT_EQ(owner.redo(), S_OK);
    EXPECT_DOUBLE_EQ(row(2)->m_value, 10.0);
    EXPECT_EQ(grid->GetValueRowCol(2, 2), QStringLiteral("10"));
    // The count covers steps ever added, not those waiting to be undone. It stays at 1 because
    // undo and redo replay the recorded step.
    EXPECT_EQ(owner.steps(), 1u);
    EXPECT_EQ(owner.cellChanged, 3); // undo and redo tell the owner too
}

TEST_F(DatasetGridTest, AnEditInTheShownGridReachesTheRowObjectAsOneStep)
{
    grid->resize(400, 300);
    grid->show();
    const QModelIndex cell = grid->IndexOf(4, 2);
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto* editor = grid->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("6"));
    editor->setText(QStringLiteral("8.5"));
    // These two signals are what the delegate sends when a user finishes typing, so the edit takes
    // the same way through the model without key events.
    emit grid->itemDelegate()->commitData(editor);
    emit grid->itemDelegate()->closeEditor(editor);
    EXPECT_DOUBLE_EQ(row(4)->m_value, 8.5);
    // Model index (3, 2) is grid cell (4, 3), the Twice column, which must follow the edit: 2
    // times 8.5 is 17.
    EXPECT_EQ(grid->gridModel()->index(3, 2).data().toString(), QStringLiteral("17"));
    EXPECT_EQ(owner.steps(), 1u);
    ASSERT_EQ(owner.undo(), S_OK);
    EXPECT_DOUBLE_EQ(row(4)->m_value, 6.0);
    EXPECT_EQ(grid->gridModel()->index(3, 1).data().toString(), QStringLiteral("6"));
}

TEST_F(DatasetGridTest, EditsNeedTheRightAndARowThatAcceptsTheValue)
{
    owner.canEdit = FALSE;
    EXPECT_FALSE(grid->EditCell(2, 2, QStringLiteral("10")));
    EXPECT_FALSE(grid->ClickButton(2, 2));
    owner.canEdit = TRUE;
    // The result is TRUE although the row rejects this text. It tells that the edit was handled,
    // not that the value was taken, so the row has to be asked for that.
    EXPECT_TRUE(grid->EditCell(2, 2, QStringLiteral("refuse")));
    EXPECT_DOUBLE_EQ(row(2)->m_value, 3.0);
    EXPECT_EQ(grid->GetValueRowCol(2, 2), QStringLiteral("3")); // the cell shows the row's value again
    EXPECT_EQ(owner.steps(), 0u);
    EXPECT_EQ(owner.cellChanged, 0);
}

TEST_F(DatasetGridTest, RowDropsMoveGridAndDataSetAlikeAndUndoRestoresBoth)
{
    // The destination is counted before the move, and the block lands in front of the row that had
    // that number. Moving row 1 to 4 puts it ahead of r4 and gives r2 r3 r1 r4 r5. A destination
    // of 6 is one past the last row and means the end.
    struct Case {
        ROWCOL first, last, dest;
        const char* moved;
    } const cases[] = {{3, 4, 2, "r1 r3 r4 r2 r5"},
                       {1, 1, 4, "r2 r3 r1 r4 r5"},
                       {1, 2, 6, "r3 r4 r5 r1 r2"},
                       {4, 5, 1, "r4 r5 r1 r2 r3"}};
    for (const Case& c : cases) {
        // The total keeps growing over the cases, since undone steps stay in it, so each case
        // compares with its own start.
        const size_t before = owner.steps();
        ASSERT_TRUE(grid->DropRows(c.first, c.last, c.dest));
        EXPECT_EQ(rowNames(*set).join(u' '), QString::fromLatin1(c.moved));
        EXPECT_EQ(column(*grid, 0), QString::fromLatin1(c.moved));
        EXPECT_EQ(owner.steps(), before + 1);
        ASSERT_EQ(owner.undo(), S_OK);
        EXPECT_EQ(rowNames(*set).join(u' '), QStringLiteral("r1 r2 r3 r4 r5")) << c.first << " to " << c.dest;
        EXPECT_EQ(column(*grid, 0), QStringLiteral("r1 r2 r3 r4 r5"));
        ASSERT_EQ(owner.redo(), S_OK);
        EXPECT_EQ(rowNames(*set).join(u' '), QString::fromLatin1(c.moved));
        EXPECT_EQ(column(*grid, 0), QString::fromLatin1(c.moved));
        // Leaves the rows in their first order, which the next case starts from.
        ASSERT_EQ(owner.undo(), S_OK);
        EXPECT_EQ(owner.steps(), before + 1);
    }
    // A range whose first row lies behind its last is not a valid move.
    ur_grid_move backwards(grid.get(), 4, 3, 1);
    EXPECT_FALSE(backwards.IsValid());
}

TEST_F(DatasetGridTest, DraggingHeadersMovesRowsAndSizesColumnsThroughTheGrid)
{
    grid->show();
    grid->verticalHeader()->moveSection(0, 2); // the user drags row 1 below row 3
    EXPECT_EQ(rowNames(*set).join(u' '), QStringLiteral("r2 r3 r1 r4 r5"));
    EXPECT_EQ(column(*grid, 0), QStringLiteral("r2 r3 r1 r4 r5"));
    // The header would otherwise keep its own display order on top of the reordered store, and the
    // row would appear moved twice. The grid takes the drag into the store and sets the header
    // straight again.
    EXPECT_EQ(grid->verticalHeader()->visualIndex(0), 0); // the view shows the store's order
    EXPECT_EQ(grid->gridModel()->headerData(2, Qt::Vertical).toString(), QStringLiteral("r1"));
    EXPECT_EQ(owner.steps(), 1u);

    // Section 1 of the view is grid column 2; the new width must also reach the column list, which
    // is what gets saved.
    grid->horizontalHeader()->resizeSection(1, 97); // the user drags the width of Value
    EXPECT_EQ(grid->GetColWidth(2), 97);
    EXPECT_TRUE(grid->GetColumnString().contains(QStringLiteral(",0x2,97,+,Value")));
}

TEST_F(DatasetGridTest, ColumnMaskShowsColumnsRewritesTheListAndUndoes)
{
    // The third field of a column's text is its visibility: a minus hides it and an empty one
    // shows it. B alone counts at first, so the mask is 2. This grid shares the fixture's owner,
    // so its steps are counted there.
    TestGrid three(owner, QStringLiteral("|,0x0,30,,|,0x1,50,-,A|,0x2,60,,B"));
    three.Initialize();
    EXPECT_EQ(three.GetColCount(), 2u);
    EXPECT_TRUE(three.IsColHidden(1));
    EXPECT_EQ(three.GetColumnMask(), 2u);
    const QString original = three.GetColumnString();
    // The mask adds up field ids, and 3 stands for 1 and 2, so A and B are both shown. The list is
    // written anew with a plus where the field was empty, which is why undo is compared with the
    // exact original text.
    three.SetColumnMask(3);
    EXPECT_FALSE(three.IsColHidden(1));
    EXPECT_EQ(three.GetColumnString(), QStringLiteral("|,0x0,30,+,|,0x1,50,+,A|,0x2,60,+,B"));
    ASSERT_EQ(owner.steps(), 1u);
    ASSERT_EQ(owner.undo(), S_OK);
    EXPECT_EQ(three.GetColumnString(), original);
    EXPECT_TRUE(three.IsColHidden(1));
    ASSERT_EQ(owner.redo(), S_OK);
    EXPECT_FALSE(three.IsColHidden(1));
    EXPECT_EQ(owner.steps(), 1u);

    // Before the grid is built only the text changes.
    TestGrid unbuilt(owner, QStringLiteral("|,0x0,30,,|,0x1,50,-,A|,0x2,60,,B"));
    unbuilt.SetColumnMask(1);
    EXPECT_EQ(unbuilt.GetColumnMask(), 1u);
    EXPECT_EQ(owner.steps(), 1u);
}

TEST_F(DatasetGridTest, DataSetChangeUndoesWithoutNewSteps)
{
    other = makeSet(2, QStringLiteral("Other"));
    static_cast<TestRow*>(other->DataByRow(1))->m_name = QStringLiteral("o1");
    grid->SetDataset(other);
    EXPECT_EQ(grid->GetRowCount(), 2u);
    ASSERT_EQ(owner.steps(), 1u);

    ASSERT_EQ(owner.undo(), S_OK);
    // Undo has to bring back the very same set and not a copy, hence the comparison of pointers.
    EXPECT_EQ(grid->GetDataset(), set);
    EXPECT_EQ(grid->GetRowCount(), 5u);
    EXPECT_EQ(grid->GetValueRowCol(1, 0), QStringLiteral("r1"));
    ASSERT_EQ(owner.redo(), S_OK);
    EXPECT_EQ(grid->GetDataset(), other);
    EXPECT_EQ(grid->GetValueRowCol(1, 0), QStringLiteral("o1"));
    EXPECT_EQ(owner.steps(), 1u);
}

TEST_F(DatasetGridTest, UndoFindsAReplacedDataSetThatItsOwnerLetGo)
{
    other = makeSet(1, QStringLiteral("Other"));
    grid->SetDataset(other);
    set->Release(); // the owner keeps only the set it shows
    set = nullptr;
    // The new set has one row, so more than one live row shows that the old rows still exist.
    EXPECT_GT(TestRow::live, 1); // the undo step keeps the replaced set and its rows
    ASSERT_EQ(owner.undo(), S_OK);
    EXPECT_EQ(grid->GetRowCount(), 5u);
    EXPECT_EQ(grid->GetValueRowCol(5, 0), QStringLiteral("r5"));
    ASSERT_EQ(owner.redo(), S_OK);
    EXPECT_EQ(grid->GetRowCount(), 1u);
}

TEST_F(DatasetGridTest, AnEditOfAReplacedDataSetUpdatesItsRowButNotTheGrid)
{
    ASSERT_TRUE(grid->EditCell(1, 2, QStringLiteral("42")));
    // An edit record made by hand, with 1.5 as the old and 42 as the new text. It has to be built
    // before the swap, since it belongs to the set shown at that time.
    const ur_grid_editcell edit(grid.get(), 1, 2, QStringLiteral("1.5"), QStringLiteral("42"), &owner);
    EXPECT_TRUE(edit.CanUpdateGrid());
    other = makeSet(2, QStringLiteral("Other"));
    static_cast<TestRow*>(other->DataByRow(1))->m_value = 100;
    grid->SetDataset(other);
    EXPECT_FALSE(edit.CanUpdateGrid());

    // Passing true undoes, so the old text 1.5 goes into the first set's row. The grid shows the
    // other set by then and must keep its 100 in the same cell.
    ur_grid_editcell copy = edit;
    ASSERT_EQ(GUREditCell()(true, copy), S_OK);
    EXPECT_DOUBLE_EQ(row(1)->m_value, 1.5);
    EXPECT_EQ(grid->GetValueRowCol(1, 2), QStringLiteral("100"));

    // Row 9 is not in the set, so the functor reports failure; so does a record without a grid.
    ur_grid_editcell nowhere(grid.get(), 9, 2, {}, {}, nullptr);
    EXPECT_EQ(GUREditCell()(true, nowhere), E_FAIL);
    ur_grid_editcell noGrid(nullptr, 1, 2, {}, {}, nullptr);
    EXPECT_FALSE(noGrid.IsValid());
    EXPECT_EQ(GUREditCell()(true, noGrid), E_FAIL);
}

TEST_F(DatasetGridTest, AddReplaceAndRemoveKeepGridAndDataSetInStep)
{
    // Names are matched without regard to case, so R2 takes the place of r2. The test keeps no
    // pointer to the new rows, and the live count in TearDown checks that they are freed.
    EXPECT_TRUE(grid->AddData(new TestRow(QStringLiteral("R2"), 99)));
    EXPECT_EQ(grid->GetRowCount(), 5u); // replaced, no new grid row
    EXPECT_EQ(grid->GetValueRowCol(2, 2), QStringLiteral("99"));
    EXPECT_TRUE(grid->AddData(new TestRow(QStringLiteral("r6"), 7)));
    EXPECT_EQ(grid->GetRowCount(), 6u);
    EXPECT_EQ(grid->GetValueRowCol(6, 2), QStringLiteral("7"));
    EXPECT_EQ(owner.notices, 1);
    EXPECT_FALSE(grid->AddData(nullptr));

    // The cast picks the overload that takes a row number; the one below takes a name.
    EXPECT_TRUE(grid->RemoveData(DWORD(1)));
    EXPECT_EQ(column(*grid, 0), QStringLiteral("R2 r3 r4 r5 r6"));
    EXPECT_TRUE(grid->RemoveData(QStringLiteral("r4")));
    EXPECT_EQ(column(*grid, 0), QStringLiteral("R2 r3 r5 r6"));
    EXPECT_FALSE(grid->RemoveData(QStringLiteral("r4")));

    grid->SelectRange(CGXRange().SetRows(2, 3));
    Platform::Com::Variant names;
    ASSERT_TRUE(grid->GetListOfFiles(&names, TRUE));
    // Starts at -1 so that a failed call cannot pass for a result. Rows 2 and 3 are selected, and
    // an upper bound of 1 means two names counted from 0.
    LONG upper = -1;
    SafeArrayGetUBound(names.parray, 1, &upper);
    EXPECT_EQ(upper, 1);

    grid->RemoveAllData();
    EXPECT_EQ(grid->GetRowCount(), 0u);
    EXPECT_EQ(set->RowCount(), 0u);
    EXPECT_EQ(owner.steps(), 0u); // notices are not undo steps
}

TEST_F(DatasetGridTest, ColumnDropsMoveTheSpecificationsAndWidthTrackingRewritesTheList)
{
    ASSERT_TRUE(grid->DropCols(2, 3, 1));
    // Value and Twice move in front of Note as a block, and the widths, visibility and titles go
    // along with their fields.
    EXPECT_EQ(grid->GetColumnString(),
              QStringLiteral("|,0x0,40,+,Name|,0x2,60,+,Value|,0x8,60,+,Twice|,0x4,50,-,Note"));
    EXPECT_EQ(grid->GetValueRowCol(0, 1), QStringLiteral("Value"));
    EXPECT_EQ(grid->FieldIdOf(1), DWORD(fValue));
    EXPECT_TRUE(grid->IsColHidden(3));

    // The column number is the one after the drop, so column 1 is now Value. The header change
    // below goes by field id instead and finds Twice in column 2.
    ASSERT_TRUE(grid->OnTrackColWidthEnd(1, 95));
    EXPECT_EQ(grid->GetColWidth(1), 95);
    EXPECT_TRUE(grid->GetColumnString().contains(QStringLiteral(",0x2,95,+,Value")));
    grid->ChangeColumnHeader(fTwice, QStringLiteral("2x"));
    EXPECT_EQ(grid->GetValueRowCol(0, 2), QStringLiteral("2x"));
}

TEST_F(DatasetGridTest, ColumnSettingsRoundTripThroughTheOwnersStorage)
{
    ComPtr<IStorage> storage = memoryStorage();
    grid->SetColumnMask(fValue | fNote);
    const QString saved = grid->GetColumnString();
    ASSERT_EQ(grid->SaveColumnWidthSettings(storage.get()), S_OK);
    {
        // The inner block closes this storage before the settings are loaded, because it was
        // opened for exclusive use.
        ComPtr<IStorage> sub;
        // Both names belong to the saved form and must match letter for letter, or settings
        // already saved would not be found.
        ASSERT_EQ(storage->OpenStorage(olestr(QStringLiteral("ColumnStrage")), nullptr,
                                       STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, sub.put()),
                  S_OK);
        // The stream holds the length in one byte and then the text. The comparison works because
        // this list is short and plain ASCII, so characters and bytes agree in number.
        EXPECT_EQ(streamBytes(sub.get(), QStringLiteral("ColumnStream")),
                  char(saved.size()) + saved.toUtf8());
    }

    // Changes the columns first, so that loading has something visible to put back.
    grid->SetColumnMask(fTwice);
    ASSERT_EQ(grid->LoadColumnWidthSettings(storage.get()), S_OK);
    EXPECT_EQ(grid->GetColumnString(), saved);
    EXPECT_FALSE(grid->IsColHidden(1));
    EXPECT_TRUE(grid->IsColHidden(3));

    ComPtr<IStorage> empty = memoryStorage();
    // A storage without saved settings gives an error and leaves the present columns as they were.
    EXPECT_EQ(grid->LoadColumnWidthSettings(empty.get()), STG_E_FILENOTFOUND);
    EXPECT_EQ(grid->GetColumnString(), saved);

    // Resetting goes back to the built-in list and also empties the grid of rows.
    grid->OnResetState();
    EXPECT_EQ(grid->GetColumnString(), kColumns);
    EXPECT_EQ(grid->GetRowCount(), 0u);
}

} // namespace DatasetGridTesting
