// The data list control: rows of a range (bad intervals and ends never enter), values and blanks at
// the common X positions, arrows at peaks, order and limits, fits with their undo rules, batches
// and freezing, and the data sets' registry.
#include "Spectro/SpectrumComponents/DataList/tests/DataListFixture.h"

#include <limits>

namespace DataListCtrlTesting {

using namespace DataListTesting;
using Platform::Com::Variant;
using SpectroControl::kListBlankSymbolCell;
using SpectroControl::kListDownSymbolCell;
using SpectroControl::kListUpSymbolCell;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using DataListCtrlTest = DataListFixture;

TEST_F(DataListCtrlTest, ListsTheRangeAndRefusesIntervalsAndEndsThatAreNoNumbers)
{
    // 0 to 300 in steps of 1 gives 301 rows; row 0 holds the headings, so position x stands in row
    // x + 1.
    EXPECT_EQ(rows(), 301);
    EXPECT_EQ(cell(0, 1), "Wavelength nm.");
    EXPECT_EQ(cell(1, 1), "0.0");
    EXPECT_EQ(cell(301, 1), "300.0");
    // Each bad value goes in through the method and through the property; the property put still
    // answers S_OK, and the interval stays 1.
    for (double bad : {0.0, -1.0, kNaN, kInf, -kInf}) {
        ctrl->SetInterval(bad);
        EXPECT_EQ(ctrl->PutProperty(DISPID_INTERVAL, Variant::fromDouble(bad)), S_OK);
        EXPECT_EQ(ctrl->GetInterval(), 1.0) << bad;
    }
    ctrl->SetStartValue(kNaN);
    ctrl->SetEndValue(kInf);
    EXPECT_EQ(ctrl->GetStartValue(), 0.0);
    EXPECT_EQ(ctrl->GetEndValue(), 300.0);
    EXPECT_EQ(rows(), 301);
    // A refused value is no change, so it leaves no undo task.
    EXPECT_EQ(tasks(), 0u);

    // The end lies 1e-8 short of 1.0, yet the eleventh position counts: 0.99999999 / 0.1 is
    // 9.9999999 steps, taken as 10, and the last row reads 1.0.
    ctrl->SetEndValue(0.99999999);
    ctrl->SetInterval(0.1);
    EXPECT_EQ(rows(), 11);
    EXPECT_EQ(cell(11, 1), "1.0");

    // A tiny interval lists 32,000 positions from the lower end, not an astronomical count.
    ctrl->SetEndValue(300);
    ctrl->SetInterval(1e-9);
    EXPECT_EQ(rows(), 32000);
    // Compared exactly: the last position is its index times the interval, not a running sum that
    // would gather rounding errors.
    EXPECT_EQ(ctrl->plan().positions[31999], 31999 * 1e-9);
}

// Another library that started first has its own text 110 (the area meter's description heading):
// the X column's heading is still the data list's own.
TEST_F(DataListCtrlTest, TheXHeadingIsTheLibrarysOwnWhicheverLibraryStartedFirst)
{
    const OrvexaStringEntry other[] = {{IDS_MAIN_COLUMN, ",Description,100"}, {IDS_CAPTION, "Peak Area"}};
    const Platform::Resources::ResourceModule otherBuiltIn(QStringLiteral("areameter"), other);
    Platform::Resources::resetResourceChain();
    // The other library's strings stand alone in the chain before the control is made, so a lookup
    // by number alone would find its heading first.
    Platform::Resources::addToResourceChain({&otherBuiltIn, nullptr});
    ComPtr<CDListCtrl> list(new CDListCtrl);
    EXPECT_EQ(list->GetMainColumnText(), QStringLiteral("Wavelength nm."));
    EXPECT_EQ(list->table().GetValueRowCol(0, 1), QStringLiteral("Wavelength nm."));
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Data List"));
    // The control goes first, then the chain is emptied while otherBuiltIn, whose address it
    // holds, still lives.
    list = nullptr;
    Platform::Resources::resetResourceChain();
}

TEST_F(DataListCtrlTest, ShowsValuesAtCommonPositionsAndBlanksElsewhere)
{
    Series up(200, 300, 1, [](double x) { return x + 0.5; });
    Series down = up;
    std::reverse(down.x.begin(), down.x.end());
    std::reverse(down.y.begin(), down.y.end());
    Series near = up, off = up;
    // Only X moves at index 50 (250): 0.0004 off still meets the listed 250 and shows 250.5, 0.002
    // off misses it and shows a blank.
    near.x[50] = 250.0004;
    off.x[50] = 250.002;
    ASSERT_TRUE(add("up", up));
    ASSERT_TRUE(add("down", down));
    ASSERT_TRUE(add("near", near));
    ASSERT_TRUE(add("off", off));
    ASSERT_EQ(rows(), 301);
    // Ascending and descending X must list alike. Position x stands in row x + 1, so row 200 (x =
    // 199) is the last before the data.
    for (int col = 2; col <= 3; ++col) {
        EXPECT_EQ(cell(1, col), " ");
        EXPECT_EQ(cell(200, col), " ");     // 199
        EXPECT_EQ(cell(201, col), "200.5"); // 200
        EXPECT_EQ(cell(251, col), "250.5");
        EXPECT_EQ(cell(301, col), "300.5");
        EXPECT_EQ(kind(201, col), kListBlankSymbolCell);
    }
    EXPECT_EQ(cell(251, column("near")), "250.5");
    EXPECT_EQ(cell(251, column("off")), " ");

    // With half steps row r lists (r - 1) / 2: row 402 is 200.5, between two points and blank, and
    // row 403 is 201.
    ctrl->SetInterval(0.5);
    ASSERT_EQ(rows(), 601);
    EXPECT_EQ(cell(401, 1), "200.0");
    EXPECT_EQ(cell(401, 2), "200.5");
    EXPECT_EQ(cell(402, 2), " ");
    EXPECT_EQ(cell(403, 2), "201.5");
    EXPECT_EQ(cell(402, 3), " ");
    EXPECT_EQ(cell(403, 3), "201.5");
}

TEST_F(DataListCtrlTest, MarksPeaksAndValleysWhereAPositionMeetsThem)
{
    Series s = spectrum();
    ASSERT_TRUE(add("s", s));
    ctrl->SetStartValue(400);
    ctrl->SetEndValue(600);
    ASSERT_EQ(rows(), 201);
    EXPECT_EQ(kind(rowOf("450.0"), 2), kListUpSymbolCell);
    EXPECT_EQ(kind(rowOf("550.0"), 2), kListUpSymbolCell);
    EXPECT_EQ(kind(rowOf("500.0"), 2), kListDownSymbolCell);
    // Two peaks, one valley and 198 blanks account for all 201 rows.
    EXPECT_EQ(countKind(2, kListUpSymbolCell), 2);
    EXPECT_EQ(countKind(2, kListBlankSymbolCell), 198);

    // Mark Peaks off: every up arrow becomes a blank at once; the valley stays.
    ctrl->OnMenuCommand(ID_MARK_PEAKS);
    EXPECT_FALSE(ctrl->markPeaks());
    EXPECT_EQ(countKind(2, kListUpSymbolCell), 0);
    EXPECT_EQ(countKind(2, kListDownSymbolCell), 1);
    ctrl->OnMenuCommand(ID_MARK_PEAKS);
    EXPECT_EQ(countKind(2, kListUpSymbolCell), 2);

    // Positions half a step off every result: no arrow.
    ctrl->SetStartValue(400.5);
    EXPECT_EQ(countKind(2, kListUpSymbolCell) + countKind(2, kListDownSymbolCell), 0);
}

TEST_F(DataListCtrlTest, SortsByTheXHeaderAndListsTheHighestUnderALimit)
{
    ctrl->SetSortType(2);
    EXPECT_EQ(cell(1, 1), "300.0");
    EXPECT_EQ(cell(301, 1), "0.0");
    struct Step {
        SHORT before, after;
    };
    // A click turns 1 into 2 and each other value tried here into 1, so an odd sort type falls
    // back to lowest first.
    for (Step s : {Step{2, 1}, Step{1, 2}, Step{3, 1}, Step{0, 1}}) {
        ctrl->SetSortType(s.before);
        ctrl->table().ClickCell(0, 1);
        EXPECT_EQ(ctrl->GetSortType(), s.after) << s.before;
        EXPECT_EQ(cell(1, 1), s.after == 2 ? "300.0" : "0.0");
    }
    EXPECT_TRUE(selected.isEmpty());

    // A host's limit: the ten highest, the range stays.
    ctrl->SetSortType(2);
    ctrl->SetLimitDisplay(10);
    ctrl->RefillTable();
    ASSERT_EQ(rows(), 10);
    EXPECT_EQ(cell(1, 1), "300.0");
    EXPECT_EQ(cell(10, 1), "291.0");
    EXPECT_EQ(ctrl->GetStartValue(), 0.0);
    EXPECT_EQ(ctrl->GetEndValue(), 300.0);

    // A fit's limit of 32,000 without a host's limit: the highest, and the range moves to them.
    ctrl->SetLimitDisplay(0);
    // 40,001 points against 32,000 rows: the highest kept run from 40,000 down to 40,000 - 31,999
    // = 8,001.
    Series big(0, 40000, 1, [](double x) { return x; });
    ASSERT_TRUE(add("big", big));
    ctrl->SetAutoFit(2);
    ASSERT_EQ(rows(), 32000);
    EXPECT_EQ(cell(1, 1), "40,000.0");
    EXPECT_EQ(cell(32000, 1), "8,001.0");
    EXPECT_EQ(cell(1, 2), "40,000.0");
    EXPECT_EQ(ctrl->GetStartValue(), 8001.0);
    EXPECT_EQ(ctrl->GetEndValue(), 40000.0);
}

TEST_F(DataListCtrlTest, FitsTakeTheirRangeEmptyTheUndoListAndRecordNoRangeTask)
{
    Series a(200, 300, 1, [](double x) { return x; });
    Series b(100, 250, 0.5, [](double x) { return x; });
    ASSERT_TRUE(add("a", a));
    ASSERT_TRUE(add("b", b));

    // Under 0 a range change is one task; its undo refills without a new one.
    ctrl->SetStartValue(10);
    ASSERT_EQ(tasks(), 1u);
    EXPECT_EQ(rows(), 291);
    // Counted before the undo, to show that going back records no task of its own.
    const size_t added = undo->added.size();
    undoNewest();
    EXPECT_EQ(ctrl->GetStartValue(), 0.0);
    EXPECT_EQ(rows(), 301);
    EXPECT_EQ(undo->added.size(), added);

    // AutoFit 1 without a selected data set: range kept, limit 32,000.
    ctrl->SetStartValue(5);
    ASSERT_TRUE(ctrl->SelectData("a"));
    ctrl->RemoveData("zz"); // nothing
    // Data set a is selected, so the fit takes its start 200 in place of the 5 just set, and the
    // task for that 5 is gone.
    ctrl->SetAutoFit(1);
    EXPECT_EQ(ctrl->GetStartValue(), 200.0);
    EXPECT_EQ(ctrl->rowLimit(), 32000);
    EXPECT_EQ(tasks(), 0u);
    // Under fit 1 choosing another data set moves the range to it at once, spacing included.
    ASSERT_TRUE(ctrl->SelectData("b"));
    EXPECT_EQ(ctrl->GetStartValue(), 100.0);
    EXPECT_EQ(ctrl->GetEndValue(), 250.0);
    EXPECT_EQ(ctrl->GetInterval(), 0.5);
    ctrl->SetEndValue(260);
    EXPECT_EQ(tasks(), 0u);

    // Fit 2 spans the data sets together: 100 from b, 300 from a, and the finer spacing 0.5, so
    // 200 / 0.5 + 1 = 401 rows.
    ctrl->SetAutoFit(2);
    EXPECT_EQ(ctrl->GetStartValue(), 100.0);
    EXPECT_EQ(ctrl->GetEndValue(), 300.0);
    EXPECT_EQ(ctrl->GetInterval(), 0.5);
    EXPECT_EQ(rows(), 401);
    ctrl->SetInterval(2);
    EXPECT_EQ(tasks(), 0u);

    // A batch and a freeze rebuild once, at their end.
    ctrl->SetAutoFit(0);
    ctrl->OpenBatch();
    ctrl->SetStartValue(0);
    ctrl->SetEndValue(10);
    ctrl->SetInterval(0.5);
    // Still the old table, 100 to 300 in steps of 2; closing the batch then lists 0 to 10 in steps
    // of 0.5, 21 rows.
    EXPECT_EQ(rows(), 101);
    ctrl->CloseBatch();
    EXPECT_EQ(rows(), 21);
    ctrl->FreezeUpdate(TRUE);
    ctrl->SetEndValue(20);
    EXPECT_EQ(rows(), 21);
    ctrl->FreezeUpdate(FALSE);
    EXPECT_EQ(rows(), 41);
}

TEST_F(DataListCtrlTest, HidingTheOnlyShownDataSetUnderFitTwoKeepsTheRange)
{
    Series c(200, 300, 0.5, [](double x) { return x; });
    Series one(250, 250, 1, [](double x) { return x; });
    ASSERT_TRUE(add("c", c));
    ctrl->SetAutoFit(2);
    EXPECT_EQ(ctrl->GetInterval(), 0.5);
    // One point adds no spacing: the interval stays a step.
    ASSERT_TRUE(add("one", one));
    EXPECT_EQ(ctrl->GetInterval(), 0.5);
    ASSERT_TRUE(ctrl->HideData("one"));
    // With c hidden as well nothing is left to fit: start and end stay, but the interval goes back
    // to 1.
    ASSERT_TRUE(ctrl->HideData("c"));
    EXPECT_EQ(ctrl->GetStartValue(), 200.0);
    EXPECT_EQ(ctrl->GetEndValue(), 300.0);
    EXPECT_EQ(ctrl->GetInterval(), 1.0);
    // Hiding sets the column's width to 0 and showing brings back the data set's own 75.
    EXPECT_EQ(grid().GetColWidth(ROWCOL(column("c"))), 0);
    ASSERT_TRUE(ctrl->ShowData("c"));
    EXPECT_EQ(grid().GetColWidth(ROWCOL(column("c"))), 75);
    EXPECT_EQ(ctrl->GetInterval(), 0.5);
    EXPECT_FALSE(ctrl->HideData("none"));
}

TEST_F(DataListCtrlTest, KeepsDataSetsByExactNameAndRenumbersColumnsOnRemoval)
{
    Series s(0, 10, 1, [](double x) { return x; });
    // Names differ by case, so a joins A; a rename to the name it has or to one in use is refused.
    EXPECT_TRUE(add("A", s));
    EXPECT_FALSE(add("A", s));
    EXPECT_TRUE(add("a", s));
    EXPECT_FALSE(ctrl->RenameData("a", "a"));
    EXPECT_FALSE(ctrl->RenameData("a", "A"));
    EXPECT_FALSE(ctrl->SetDataSetNameFormat(15));
    EXPECT_FALSE(ctrl->SetDataSetNameFormat(-1));
    EXPECT_TRUE(ctrl->SetDataSetNameFormat(0));
    ctrl->RemoveAllData();
    EXPECT_EQ(ctrl->GetNumDataSets(), 0);
    EXPECT_EQ(grid().GetColCount(), 1u);

    // Each data set has one constant value, so a cell shows whose column it stands in after the
    // removal.
    Series w(0, 10, 1, [](double) { return 1.0; }), x(0, 10, 1, [](double) { return 2.0; }),
        y(0, 10, 1, [](double) { return 3.0; }), z(0, 10, 1, [](double) { return 4.0; });
    ASSERT_TRUE(add("w", w));
    ASSERT_TRUE(add("x", x));
    ASSERT_TRUE(add("y", y));
    ASSERT_TRUE(add("z", z));
    EXPECT_EQ(column("x"), 3);
    // Leaves one undo task, so the count of 0 below proves that the removal empties the list.
    ctrl->SetStartValue(1);
    ASSERT_EQ(tasks(), 1u);
    ASSERT_TRUE(ctrl->RemoveData("x"));
    EXPECT_EQ(column("w"), 2);
    EXPECT_EQ(column("y"), 3);
    EXPECT_EQ(column("z"), 4);
    EXPECT_EQ(tasks(), 0u);
    EXPECT_EQ(grid().GetColCount(), 4u);
    EXPECT_EQ(cell(1, 3), "3.0");
    EXPECT_EQ(cell(1, 4), "4.0");
    EXPECT_EQ(cell(0, 3), grid().GetValueRowCol(0, 3));
    EXPECT_TRUE(cell(0, 4).contains("z"));
    ASSERT_TRUE(ctrl->RenameData("z", "zed"));
    EXPECT_TRUE(cell(0, 4).contains("zed"));
}

TEST_F(DataListCtrlTest, AThresholdChangeWithdrawsEveryMarkedKindThenDetectsAgain)
{
    Series p = spectrum(), q = spectrum(10);
    ASSERT_TRUE(add("p", p));
    ASSERT_TRUE(add("q", q));
    ctrl->SetStartValue(400);
    ctrl->SetEndValue(610);
    ctrl->SetPeakThreshold(2.0); // above every height: nothing found
    // Two data sets times two kinds, peaks before valleys within each; the counts are those found
    // before the change.
    ASSERT_EQ(unmarks.size(), 4u);
    EXPECT_EQ(unmarks[0].name, "p");
    EXPECT_EQ(unmarks[0].count, 2); // peaks
    EXPECT_EQ(unmarks[1].count, 1); // valleys
    EXPECT_EQ(unmarks[2].name, "q");
    EXPECT_EQ(countKind(2, kListUpSymbolCell) + countKind(3, kListUpSymbolCell), 0);
    EXPECT_EQ(tasks(), 3u); // start, end, threshold
    EXPECT_EQ(newestText(), "Set Threshold");

    unmarks.clear();
    ctrl->SetPeakThreshold(0.01);
    // Nothing was found at 2.0, yet each kind is still withdrawn, now with a count of 0.
    ASSERT_EQ(unmarks.size(), 4u);
    EXPECT_EQ(unmarks[0].count, 0);
    EXPECT_EQ(countKind(3, kListUpSymbolCell), 2);
    // q is the same spectrum shifted by 10, so its first peak lies at 460 rather than 450.
    EXPECT_EQ(kind(rowOf("460.0"), 3), kListUpSymbolCell);

    // With both kinds unmarked nothing is withdrawn.
    ctrl->OnMenuCommand(ID_MARK_PEAKS);
    ctrl->OnMenuCommand(ID_MARK_VALLEYS);
    unmarks.clear();
    ctrl->SetPeakThreshold(0.02);
    EXPECT_TRUE(unmarks.empty());
}

} // namespace DataListCtrlTesting
