// The data list's table by mouse and keyboard: a data set's header chooses it once until another
// column is clicked, column blocks move with renumbering and one undo task (the X column never
// moves), dragged widths stay with their data sets, the context menu's states and commands; and
// the column order list's live drag.
#include "Spectro/SpectrumComponents/DataList/OrderList.h"
#include "Spectro/SpectrumComponents/DataList/tests/DataListFixture.h"
#include "Testing/Wait.h"

#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

namespace DataListGridTesting {

using namespace DataListTesting;

// Drives the table through its own handlers and through real mouse and key events, then reads back
// column numbers, cell texts, widths and undo tasks. Five constant series give every data set a
// value of its own, so a cell tells which data set stands in its column.
class DataListGridTest : public DataListFixture {
protected:
    void addFive()
    {
        for (int i = 0; i < 5; ++i) {
            // s1 is 1 everywhere, s2 is 2 and so on, so a cell reading "4.0" can only belong to
            // s4. Each series has 11 points, X from 0 to 10.
            series.emplace_back(0, 10, 1, [i](double) { return double(i + 1); });
            // A failed ASSERT leaves this helper only, not the test that called it.
            ASSERT_TRUE(add(names[i], series.back()));
        }
    }
    std::vector<int> columns() const
    {
        // The result is ordered by data set, not by column: {2, 4, 5, 3, 6} means that s1 is in
        // column 2, s2 in 4, s3 in 5, s4 in 3 and s5 in 6.
        std::vector<int> out;
        for (const char* n : names)
            out.push_back(column(n));
        return out;
    }
    // The texts of the context menu's items ("-" for a separator) and the enabled ones.
    QStringList menuItems(QStringList* enabled = nullptr, QStringList* checked = nullptr)
    {
        // The control fills a menu that is never opened; its actions are read before it goes out
        // of scope. The two output lists are appended to, so a caller that reuses one clears it
        // first.
        QMenu menu;
        EXPECT_TRUE(ctrl->GetContextMenu(menu, QPoint()));
        QStringList items;
        for (QAction* a : menu.actions()) {
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
            if (enabled && a->isEnabled() && !a->isSeparator())
                *enabled << a->text();
            if (checked && a->isChecked())
                *checked << a->text();
        }
        return items;
    }

    const char* names[5] = {"s1", "s2", "s3", "s4", "s5"};
    // A deque leaves its earlier elements in place when one is added at the end, so pointers
    // already handed to AddData stay valid.
    std::deque<Series> series;
};

TEST_F(DataListGridTest, AHeaderChoosesItsDataSetOnceUntilAnotherColumnIsClicked)
{
    addFive();
    CTblGrid& t = ctrl->table();
    t.ClickCell(0, 2);
    // The second click on the same header must send no further signal; the list below holds s1
    // once.
    t.ClickCell(0, 2);
    EXPECT_EQ(selected, QStringList{"s1"});
    t.ClickCell(4, 2); // a cell of the same column changes nothing
    t.ClickCell(0, 2);
    EXPECT_EQ(selected.size(), 1);
    // A click in column 3 makes the header of column 2 count as new again, hence the second s1.
    // Column 4 then gives s3, as the first data set is in column 2.
    t.ClickCell(4, 3);
    t.ClickCell(0, 2);
    t.ClickCell(0, 4);
    EXPECT_EQ(selected, (QStringList{"s1", "s1", "s3"}));
    t.ClickCell(0, 1); // the X header chooses nothing
    EXPECT_EQ(selected.size(), 3);

    // By mouse on the header, and by keyboard (Space on a cell) with AutoFit 1, which refits.
    ctrl->resize(600, 300);
    ctrl->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ctrl.get()));
    QHeaderView* header = t.horizontalHeader();
    // The section's position is used for the click below, so the header must have been laid out
    // first.
    ASSERT_TRUE(Testing::waitFor([&] { return header->sectionSize(5) > 0 && header->isVisible(); }));
    // Header sections count from 0 and grid columns from 1, so section 5 is column 6, where s5
    // stands. The click lands 5 pixels inside its left edge.
    const QPoint onS5(header->sectionViewportPosition(5) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onS5);
    EXPECT_EQ(selected.last(), "s5");
    Series wide(100, 200, 2, [](double x) { return x; });
    ASSERT_TRUE(add("wide", wide));
    ctrl->SetAutoFit(1);
    t.setFocus();
    // Space acts on the current cell, so that cell is put into the column of the new data set
    // first.
    t.setCurrentIndex(t.IndexOf(1, ROWCOL(column("wide"))));
    QTest::keyClick(&t, Qt::Key_Space);
    EXPECT_EQ(selected.last(), "wide");
    // The range now starts at wide's first X and has its spacing of 2, which shows that choosing
    // by keyboard also refitted the table.
    EXPECT_EQ(ctrl->GetStartValue(), 100.0);
    EXPECT_EQ(ctrl->GetInterval(), 2.0);
}

TEST_F(DataListGridTest, MovesColumnBlocksWithOneTaskWhoseUndoAndRedoAddNone)
{
    addFive();
    // The total of tasks ever added is compared, not the length of the undo list, which changes
    // with undo and redo themselves.
    const size_t before = undo->added.size();
    // Columns 3 to 4 go in front of column 6: s4 slides from 5 to 3, s2 and s3 land in 4 and 5,
    // and s5 stays in 6.
    ASSERT_TRUE(ctrl->table().DropCols(3, 4, 6));
    EXPECT_EQ(columns(), (std::vector<int>{2, 4, 5, 3, 6}));
    EXPECT_EQ(cell(1, 3), "4.0"); // s4's values moved with it
    EXPECT_EQ(cell(1, 5), "3.0");
    EXPECT_TRUE(cell(0, 3).contains("s4"));
    ASSERT_EQ(undo->added.size(), before + 1);
    EXPECT_EQ(newestText(), "Move Columns");

    undoNewest();
    EXPECT_EQ(columns(), (std::vector<int>{2, 3, 4, 5, 6}));
    EXPECT_EQ(cell(1, 3), "2.0");
    redoNewest();
    EXPECT_EQ(columns(), (std::vector<int>{2, 4, 5, 3, 6}));
    // Undo and redo moved the columns back and forth without recording moves of their own;
    // otherwise each would add a task.
    EXPECT_EQ(undo->added.size(), before + 1);

    // Leftwards, and back by undo.
    ASSERT_TRUE(ctrl->table().DropCols(6, 6, 2));
    // s5 goes from 6 to 2 and the four others shift right by one: s1 to 3, s4 to 4, s2 to 5 and s3
    // to 6.
    EXPECT_EQ(columns(), (std::vector<int>{3, 5, 6, 4, 2}));
    undoNewest();
    EXPECT_EQ(columns(), (std::vector<int>{2, 4, 5, 3, 6}));

    // The X column never moves, and nothing moves in front of it.
    const size_t tasksBefore = undo->added.size();
    EXPECT_FALSE(ctrl->table().DropCols(1, 1, 4));
    EXPECT_FALSE(ctrl->table().DropCols(3, 3, 1));
    // A block dropped in front of itself is no move either: it returns false and, like the two
    // refusals above, adds no task.
    EXPECT_FALSE(ctrl->table().DropCols(3, 3, 3));
    EXPECT_EQ(columns(), (std::vector<int>{2, 4, 5, 3, 6}));
    EXPECT_EQ(cell(1, 1), "0.0");
    EXPECT_EQ(undo->added.size(), tasksBefore);
}

TEST_F(DataListGridTest, KeepsDraggedWidthsWithTheirDataSetsAndRefitsTheHeader)
{
    Series s(0, 10, 1, [](double x) { return x; });
    ASSERT_TRUE(add("C:/data/a very long file name.spc?Storage|a long data set name", s));
    CTblGrid& t = ctrl->table();
    // The same header is read at a wide and at a narrow width; the text must be fitted again after
    // each drag, so the second one is shorter.
    t.OnTrackColWidthEnd(2, 600);
    const QString wide = cell(0, 2);
    t.OnTrackColWidthEnd(2, 30);
    CYDataObj* set = ctrl->dataSetInColumn(2);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->width, 30);
    EXPECT_EQ(t.GetColWidth(2), 30);
    EXPECT_LT(cell(0, 2).size(), wide.size());
    // The X column belongs to no data set, so its width is read from the control itself.
    t.OnTrackColWidthEnd(1, 130);
    EXPECT_EQ(ctrl->xColumnWidth(), 130);
    // A column move keeps the width with its data set.
    Series s2(0, 10, 1, [](double x) { return x; });
    ASSERT_TRUE(add("b", s2));
    // Moving b in front of the first data set pushes that one to column 3. The pointer taken
    // before the move still reaches it, and the width of 30 has to follow it there.
    ASSERT_TRUE(t.DropCols(3, 3, 2));
    EXPECT_EQ(set->column, 3);
    EXPECT_EQ(t.GetColWidth(3), 30);
}

TEST_F(DataListGridTest, OffersTheContextMenuWithItsStatesAndCommands)
{
    addFive();
    QStringList enabled, checked;
    EXPECT_EQ(menuItems(&enabled, &checked), (QStringList{"&Copy", "&Select All", "-", "&Fit to Active",
                                                          "&Hide", "Mark Pea&ks", "Mark &Valleys"}));
    EXPECT_TRUE(enabled.contains("&Fit to Active"));
    // With no column selected there is nothing to hide, so the item is disabled until SelectAll
    // below.
    EXPECT_FALSE(enabled.contains("&Hide"));
    EXPECT_EQ(checked, (QStringList{"Mark Pea&ks", "Mark &Valleys"}));
    ctrl->SelectAll();
    enabled.clear();
    menuItems(&enabled);
    EXPECT_TRUE(enabled.contains("&Hide"));
    ctrl->SetAutoFit(1);
    enabled.clear();
    menuItems(&enabled);
    // With AutoFit at 1 the item is disabled; it is set back to 0 so that the command can be tried
    // further down.
    EXPECT_FALSE(enabled.contains("&Fit to Active"));
    ctrl->SetAutoFit(0);

    // Hide acts on the columns under the right click.
    ctrl->table().ClearSelection();
    ctrl->table().OnRButtonClickedRowCol(3, 4, 0, QPoint(5, 5));
    EXPECT_EQ(ctrl->table().GetMenuColumns(), std::vector<ROWCOL>{4});
    ctrl->OnMenuCommand(ID_HIDE);
    EXPECT_FALSE(ctrl->dataSet("s3")->shown);
    EXPECT_EQ(grid().GetColWidth(4), 0);

    // Fit to Active takes the selected data set's range and keeps the undo list.
    Series wide(100, 200, 2, [](double x) { return x; });
    ASSERT_TRUE(add("wide", wide));
    // Sets an end other than wide's, so that the 200 expected below can only come from the fit.
    ctrl->SetEndValue(250);
    const size_t kept = tasks();
    ASSERT_TRUE(ctrl->SelectData("wide"));
    ctrl->OnMenuCommand(ID_FIT_TO_ACTIVE);
    EXPECT_EQ(ctrl->GetStartValue(), 100.0);
    EXPECT_EQ(ctrl->GetEndValue(), 200.0);
    EXPECT_EQ(ctrl->GetInterval(), 2.0);
    // 100 to 200 in steps of 2 makes 50 steps and 51 rows.
    EXPECT_EQ(rows(), 51);
    EXPECT_EQ(tasks(), kept);

    // Print and Properties are not among the menu's items, yet the command handler takes their ids
    // and passes them on as signals.
    QSignalSpy print(ctrl.get(), &CDListCtrl::Print);
    QSignalSpy properties(ctrl.get(), &CDListCtrl::Properties);
    ctrl->OnMenuCommand(ID_PRINT);
    ctrl->OnMenuCommand(ID_PROPERTIES);
    EXPECT_EQ(print.count(), 1);
    ASSERT_EQ(properties.count(), 1);
    EXPECT_EQ(properties.at(0).at(1).toString(), "Data List Properties");
}

// Carries a number by which the test knows an item after it has moved. The list hands back base
// pointers; casting them down is valid because it is only given objects of this type.
struct Item : CPropOrderItem {
    explicit Item(int n) : number(n) {}
    int number;
};

TEST(OrderListTest, TheDraggedRowSlidesLiveAndTheDropReportsItsRow)
{
    std::vector<Item> items{Item(1), Item(2), Item(3), Item(4), Item(5)};
    COrderList list;
    // A null item is refused; the five that follow get their zero-based position as m_nOrder, so
    // the fifth has 4.
    EXPECT_FALSE(list.AddItem(nullptr));
    for (Item& i : items)
        ASSERT_TRUE(list.AddItem(&i));
    EXPECT_EQ(items[4].m_nOrder, 4);
    list.SetTextProvider([](CPropOrderItem* item, int column) {
        return column == 0 ? QString::number(static_cast<Item*>(item)->number) : QStringLiteral("Display");
    });
    // Inserting columns fails as long as none has been described; Init succeeds after the two
    // AddColumn calls.
    EXPECT_FALSE(list.InsertColumns());
    list.AddColumn(QStringLiteral("Column"), 0.23333333333333334);
    list.AddColumn(QStringLiteral("Data Set"), 120);
    list.resize(301, 200);
    ASSERT_TRUE(list.Init());
    EXPECT_EQ(list.columnWidth(1), 120);
    list.show();
    QSignalSpy started(&list, &COrderList::dragStarted);
    QSignalSpy dropped(&list, &COrderList::dropped);
    // Looks up whatever item is in the row at the time of the call, so it stays right while rows
    // slide during the drag.
    auto centre = [&](int row) { return list.visualItemRect(list.topLevelItem(row)).center(); };
    auto order = [&] {
        std::vector<int> out;
        for (CPropOrderItem* i : list.items())
            out.push_back(static_cast<Item*>(i)->number);
        return out;
    };
    // Presses on the third row, item 3, and crosses one row per move: 1 2 3 becomes 1 3 2 and then
    // 3 1 2. The order is checked before the button is released, so the sliding must happen during
    // the drag.
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, centre(2));
    QTest::mouseMove(list.viewport(), centre(1));
    QTest::mouseMove(list.viewport(), centre(0));
    EXPECT_EQ(order(), (std::vector<int>{3, 1, 2, 4, 5}));
    EXPECT_EQ(list.topLevelItem(0)->text(0), "3");
    ASSERT_EQ(started.count(), 1);
    // The start signal carries the row where the drag began, 2, and comes once although the mouse
    // moved twice.
    EXPECT_EQ(started.at(0).at(0).toInt(), 2);
    EXPECT_EQ(dropped.count(), 0);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, centre(0));
    ASSERT_EQ(dropped.count(), 1);
    // The drop reports the row where the item ended, not where it came from.
    EXPECT_EQ(dropped.at(0).at(0).toInt(), 0);

    // By keyboard: Alt+Down moves the current row one place.
    list.setCurrentItem(list.topLevelItem(0));
    QTest::keyClick(&list, Qt::Key_Down, Qt::AltModifier);
    // Item 3 goes from row 0 to row 1, and the key reports this through the same dropped signal as
    // the mouse.
    EXPECT_EQ(order(), (std::vector<int>{1, 3, 2, 4, 5}));
    EXPECT_EQ(dropped.last().at(0).toInt(), 1);
    list.RemoveAll();
    EXPECT_EQ(list.topLevelItemCount(), 0);
    EXPECT_EQ(items[0].number, 1); // items are not deleted
}

} // namespace DataListGridTesting
