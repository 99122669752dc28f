// The area meter control without its window: data sets and tabs, regions and their events, the
// table's edit rules, history lines, the delete command with its right, settings and dispatch.
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterCtrl.h"

#include "Common/Index/IndexCtrl.h"
#include "Common/TevOcx/FontDispatch.h"
#include "Common/TevUtil/DatasetName.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Platform/Registry/Registry.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterGridWnd.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterIds.h"
#include "Testing/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace AreaMeterCtrlTesting {

using namespace AreaMeter;
using Platform::Com::Variant;

// The helper add hands AddData raw pointers into these two vectors and takes the point count from
// x, so both must have the same length.
struct Points {
    std::vector<double> x, y;
};

// X 0..4, Y 1, 2, 3, 2, 1.
Points Triangle()
{
    // The trapezoids between neighbouring points are 1.5, 2.5, 2.5 and 1.5. Down to zero, X 1..3
    // therefore has the area 5 and X 0..4 the area 8, the figures the tests below expect.
    return {{0, 1, 2, 3, 4}, {1, 2, 3, 2, 1}};
}

// One record serves all three area signals, so that their order across kinds is kept in a single
// list. RemoveArea carries no colour, hatch or baseline flag, and those fields are then 0.
struct Area {
    char kind; // 'A' add, 'U' update, 'R' remove
    QString name;
    SHORT id;
    double start, end;
    LONG colour;
    SHORT hatch;
    BOOL zero;
};

// Listens to the control's signals and keeps what they carry, in the order of arrival. Tests call
// clear() before the step they look at, since everything since the last clear() counts in kinds()
// and in the lists.
struct Recorder {
    explicit Recorder(CAreaMeterCtrl& c)
    {
        QObject::connect(&c, &CAreaMeterCtrl::AddArea,
                         [this](const QString& n, SHORT id, double s, double e, LONG col, SHORT h, BOOL z) {
                             areas.push_back({'A', n, id, s, e, col, h, z});
                         });
        QObject::connect(&c, &CAreaMeterCtrl::UpdateArea,
                         [this](const QString& n, SHORT id, double s, double e, LONG col, SHORT h, BOOL z) {
                             areas.push_back({'U', n, id, s, e, col, h, z});
                         });
        QObject::connect(&c, &CAreaMeterCtrl::RemoveArea,
                         [this](const QString& n, SHORT id, double s, double e) {
                             areas.push_back({'R', n, id, s, e, 0, 0, 0});
                         });
        QObject::connect(&c, &CAreaMeterCtrl::HistoryChange,
                         [this](const QString&, const QString& t, LONG category) {
                             history << t;
                             // Checked inside the handler, so each test that causes a history line
                             // also checks its category.
                             EXPECT_EQ(category, 1);
                         });
        QObject::connect(&c, &CAreaMeterCtrl::DataSetSelected, [this](const QString& n) { selected << n; });
        // Switch and name are joined as "1:s" or "0:s", which lets a test compare a whole sequence
        // of requests as one string list.
        QObject::connect(&c, &CAreaMeterCtrl::EnableRangeSelection,
                         [this](BOOL on, const QString& n) { ranges << QString("%1:%2").arg(on).arg(n); });
    }
    // Gives the event order as one letter per event: an add followed by two updates reads "AUU".
    QString kinds() const
    {
        QString k;
        for (const Area& a : areas)
            k += a.kind;
        return k;
    }
    void clear()
    {
        areas.clear();
        history.clear();
        selected.clear();
        ranges.clear();
    }
    std::vector<Area> areas;
    QStringList history, selected, ranges;
};

// Rights as a security store would give them: every token enabled but the ones taken away.
class RightsControl : public CAreaMeterCtrl {
public:
    std::set<UINT> denied;
    // The set is looked up at every call, so a test can take a right away or give it back halfway
    // through.
    BOOL IsTokenEnabled(UINT id) const override { return denied.count(id) ? FALSE : TRUE; }
};

// Builds a fresh control with a recorder for each test. The control is not shown here; a test that
// needs show() calls it itself.
class AreaMeterCtrlTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        // The expected texts such as "1.00" and the typed "1.2" need a decimal point, so the
        // locale is fixed and put back to C in TearDown.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ctrl = ComPtr<RightsControl>(new RightsControl);
        // Already listening when the baseline is set below. Tests that read history[0] or compare
        // the whole history rely on that call leaving no line while there are no data sets.
        rec = std::make_unique<Recorder>(*ctrl);
        // Down to zero unless a test says otherwise (new data sets take the control's setting).
        ctrl->SetZeroBaseline(TRUE);
    }
    void TearDown() override
    {
        rec.reset();
        ctrl = nullptr;
        QLocale::setDefault(QLocale::c());
        TempEnvTest::TearDown();
    }
    BOOL add(const char* name, Points& p)
    {
        return ctrl->AddData(name, p.x.data(), p.y.data(), LONG(p.x.size()), 2);
    }
    // Reads one figure of a table row, rows counting from 1. As used here, kind 0 is the AreaID, 2
    // the start, 3 the end, 4 the divisor, 5 the area and 6 the result. A failed read is reported
    // by the EXPECT_TRUE; the -1 alone would not tell, as it is also a real limit in the negative
    // X test.
    double value(int row, int kind)
    {
        double v = -1;
        EXPECT_TRUE(ctrl->GetRegionValue(row, v, kind)) << row << "/" << kind;
        return v;
    }

    ComPtr<RightsControl> ctrl;
    std::unique_ptr<Recorder> rec;
    TevUtil::ScopedRecordingMessages messages;
    Points tri = Triangle();
};

// Covers the way from AddRegion to the computed figures, then changes both settings and expects
// the existing regions to be recomputed and announced again.
TEST_F(AreaMeterCtrlTest, AddedRegionsAreComputedAnnouncedAndFollowTheSettings)
{
    ASSERT_TRUE(add("s", tri));
    ASSERT_TRUE(ctrl->AddRegion("s", 1, 3, 0x0000FF, 2, "a"));
    // Limits given in reverse are accepted and cover X 0..4. The -1 for the hatch asks for the
    // default, as the check against kDefaultHatch shows.
    ASSERT_TRUE(ctrl->AddRegion("s", 4, 0, -1, -1, ""));
    // Two regions and the new-region row, which RowCount includes; a data set without regions thus
    // has the count 1.
    EXPECT_EQ(ctrl->dataSet("s")->regions.RowCount(), 3);
    EXPECT_EQ(rec->kinds(), "AA");
    EXPECT_EQ(rec->areas[0].id, 1);
    EXPECT_EQ(rec->areas[0].colour, 0x0000FF);
    EXPECT_EQ(rec->areas[0].hatch, 2);
    EXPECT_EQ(rec->areas[1].id, 2);
    EXPECT_EQ(rec->areas[1].hatch, kDefaultHatch);
    EXPECT_EQ(rec->history[0], "峰面积 - 加入区域 1. 开始: 1.00, 结束: 3.00");
    EXPECT_EQ(value(1, 5), 5.0);
    EXPECT_EQ(value(2, 5), 8.0);
    EXPECT_EQ(value(2, 4), 1.0);

    rec->clear();
    ctrl->SetZeroBaseline(FALSE);
    EXPECT_EQ(rec->history.last(), "峰面积 - 改变零基线设置. 从: 打开  到: 关闭");
    // Without the zero baseline, the part under the straight line between the region's end points
    // is taken off. For X 1..3 that line lies at Y 2, so 5 - 2 * 2 = 1; for X 0..4 it lies at Y 1,
    // so 8 - 4 * 1 = 4.
    EXPECT_EQ(value(1, 5), 1.0);
    EXPECT_EQ(value(2, 5), 4.0);
    EXPECT_EQ(rec->kinds(), "UU"); // every region announced again, last row first
    EXPECT_EQ(rec->areas[0].id, 2);
    EXPECT_EQ(rec->areas[0].zero, FALSE);

    rec->clear();
    ctrl->SetFactor(2.0);
    EXPECT_EQ(rec->kinds(), "UU");
    EXPECT_EQ(rec->history.last(), "峰面积 - 改变因子. 从: 1.00  到: 2.00");
    // The factor scales the result and not the area: the area is still 4 from the step before, and
    // 4 * 2 = 8.
    EXPECT_EQ(value(2, 6), 8.0);
    EXPECT_EQ(ctrl->dataSet("s")->factor, 2.0);
}

// A refused region must leave no trace: no event and no row besides the new-region row.
TEST_F(AreaMeterCtrlTest, AddRegionRefusesWhatHasNoArea)
{
    Points one{{5}, {1}};
    ASSERT_TRUE(add("s", tri));
    ASSERT_TRUE(add("one", one));
    struct Case {
        const char* name;
        double s, e;
    };
    // In order: a start below the first X, an end beyond the last X, a data set of a single point,
    // which has no width, and a name that was never added.
    const Case cases[] = {{"s", -0.5, 3}, {"s", 1, 4.5}, {"one", 5, 5}, {"unknown", 1, 2}};
    for (const Case& c : cases)
        EXPECT_FALSE(ctrl->AddRegion(c.name, c.s, c.e, -1, -1, "")) << c.name << " " << c.s << ".." << c.e;
    EXPECT_TRUE(rec->areas.empty());
    EXPECT_EQ(ctrl->dataSet("s")->regions.RowCount(), 1);
}

// Typing into the new-region row stores limits until both are there, and then makes a region. Each
// limit is moved to the nearest data X, so 1.2 is stored as 1.
TEST_F(AreaMeterCtrlTest, TypedLimitsMakeRegionsWithTheRulesOfTheTable)
{
    ASSERT_TRUE(add("s", tri));
    // A lone limit is only stored.
    EXPECT_TRUE(ctrl->CommitCell(1, kColumnStart, "1.2"));
    EXPECT_TRUE(rec->areas.empty());
    EXPECT_EQ(ctrl->RowTexts(1)[1], "1.00");
    EXPECT_TRUE(ctrl->CommitCell(1, kColumnEnd, "3"));
    ASSERT_EQ(rec->kinds(), "A");
    EXPECT_EQ(rec->areas[0].id, 1);
    EXPECT_EQ(rec->history, QStringList{"峰面积 - 加入区域 1. 开始: 1.00, 结束: 3.00"});
    // The row typed into has become region 1, and a new empty row has been put below it.
    EXPECT_EQ(ctrl->dataSet("s")->regions.RowCount(), 2);
    EXPECT_EQ(ctrl->RowTexts(1), (QStringList{"5", "1.00", "3.00", "1.00", "5.00", "5.00", ""}));

    // Outside the data: refused with 32777, the cell keeps the old value.
    messages.clear();
    // 4.01 would snap to 4, the last X. That it is refused shows that the range is checked on the
    // typed value, before snapping.
    EXPECT_FALSE(ctrl->CommitCell(1, kColumnEnd, "4.01"));
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_RANGE_OUTSIDE_DATA});
    EXPECT_EQ(ctrl->RowTexts(1)[2], "3.00");
    // A zero divisor: 32796.
    messages.clear();
    EXPECT_FALSE(ctrl->CommitCell(1, kColumnDivisor, "0"));
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_ZERO_DIVISOR});
    EXPECT_TRUE(ctrl->CommitCell(1, kColumnDivisor, "4"));
    EXPECT_EQ(rec->history.last(), "峰面积 - 修改区域 1. 旧除数值: 1.00, 新除数值: 4.00");
    // The result is the area over the divisor: 5 / 4 = 1.25, with the factor at 1.
    EXPECT_EQ(value(1, 6), 1.25);

    // The second region inherits the first's divisor; a start typed above the end swaps them.
    EXPECT_TRUE(ctrl->CommitCell(2, kColumnEnd, "1"));
    // The end is 1 already, so the start 4 completes the pair and both are swapped to 1..4. The
    // divisor 4 comes from region 1, not from this row's own input.
    EXPECT_TRUE(ctrl->CommitCell(2, kColumnStart, "4"));
    EXPECT_EQ(value(2, 2), 1.0);
    EXPECT_EQ(value(2, 3), 4.0);
    EXPECT_EQ(value(2, 4), 4.0);
    EXPECT_EQ(rec->areas.back().id, 2);
    // 3.9 snaps to 4, which is above the old end 3, so the swap gives 3..4. An existing region is
    // reported as an update with its old and new limits, not as a removal and an add.
    EXPECT_TRUE(ctrl->CommitCell(1, kColumnStart, "3.9"));
    EXPECT_EQ(value(1, 2), 3.0);
    EXPECT_EQ(value(1, 3), 4.0);
    EXPECT_EQ(rec->history.last(),
              "峰面积 - 修改区域 1. 旧开始值: 1.00,  旧结束值: 3.00 --  新开始值: 3.00,  新结束值: 4.00");
    EXPECT_EQ(rec->areas.back().kind, 'U');
    // An empty text is refused for a limit; a region cannot lose its start again by clearing the
    // cell.
    EXPECT_EQ(ctrl->CommitCell(1, kColumnStart, ""), FALSE);
}

// The limits are ordered by signed value and not by size: the start -1 is above the end -3, so the
// region becomes -3..-1. It spans the Y values 2, 3, 2 and has the area 5.
TEST_F(AreaMeterCtrlTest, NegativeXLimitsAreSwappedToo)
{
    Points neg{{-4, -3, -2, -1, 0}, {1, 2, 3, 2, 1}};
    ASSERT_TRUE(add("n", neg));
    EXPECT_TRUE(ctrl->CommitCell(1, kColumnEnd, "-3"));
    EXPECT_TRUE(ctrl->CommitCell(1, kColumnStart, "-1"));
    EXPECT_EQ(value(1, 2), -3.0);
    EXPECT_EQ(value(1, 3), -1.0);
    EXPECT_EQ(value(1, 5), 5.0);
}

// SetRange takes a range chosen outside the table. What it does depends on the current row: on the
// new-region row it adds a region, on a region's row it changes that region's limits.
TEST_F(AreaMeterCtrlTest, SetRangeFillsTheNewRowOrChangesTheCurrentOne)
{
    ASSERT_TRUE(add("s", tri));
    // 3.2 snaps to 3 and 0.9 to 1; after the swap the region is 1..3.
    ctrl->SetRange(3.2, 0.9); // swapped and snapped
    ASSERT_EQ(rec->kinds(), "A");
    EXPECT_EQ(rec->areas[0].start, 1.0);
    EXPECT_EQ(rec->areas[0].end, 3.0);
    messages.clear();
    ctrl->SetRange(-1, 2);
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_RANGE_OUTSIDE_DATA});
    EXPECT_EQ(rec->kinds(), "A");

    // Makes region 1 the target of the next SetRange calls, which would otherwise not be sure to
    // change it.
    ctrl->SetCurrentCell(1);
    EXPECT_EQ(rec->kinds(), "AU"); // the current row's region announced
    ctrl->SetRange(1, 3);          // unchanged: nothing
    EXPECT_EQ(rec->kinds(), "AU");
    ctrl->SetRange(0, 4);
    EXPECT_EQ(rec->kinds(), "AUU");
    EXPECT_EQ(value(1, 5), 8.0);
    EXPECT_EQ(rec->history.last(),
              "峰面积 - 修改区域 1. 旧开始值: 1.00,  旧结束值: 3.00 --  新开始值: 0.00,  新结束值: 4.00");

    // Without the edit right the range is dropped silently: no event follows.
    ctrl->denied = {kTokenEdit};
    ctrl->SetRange(1, 2);
    EXPECT_EQ(rec->kinds(), "AUU");
}

// Deleting goes through two gates, the right and the question to the user, and both must let it
// pass before a row is removed.
TEST_F(AreaMeterCtrlTest, DeleteNeedsItsRightAndAsksFirst)
{
    ASSERT_TRUE(add("s", tri));
    ASSERT_TRUE(ctrl->AddRegion("s", 0, 1, -1, -1, ""));
    ASSERT_TRUE(ctrl->AddRegion("s", 1, 2, -1, -1, ""));
    ASSERT_TRUE(ctrl->AddRegion("s", 2, 3, -1, -1, ""));
    rec->clear();
    // Puts the current row on a real region, so that the missing right is the reason why DeleteKey
    // does nothing. The call also announces that region, which is why the recorder is cleared
    // again before the deletion below.
    ctrl->SetCurrentCell(2);
    ctrl->denied = {kTokenDelete};
    ctrl->DeleteKey();
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(ctrl->dataSet("s")->regions.RowCount(), 4);

    ctrl->denied.clear();
    // The answer has to be queued before the call, because the question is asked and answered
    // inside OnDeleteRegions.
    messages.queueAnswer(IDNO);
    ctrl->OnDeleteRegions(1, 4); // the new-region row is left out
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text, "是否除去 1到3的区域?");
    EXPECT_EQ(ctrl->dataSet("s")->regions.RowCount(), 4);

    messages.clear();
    rec->clear();
    messages.queueAnswer(IDYES);
    ctrl->OnDeleteRegions(1, 2);
    EXPECT_EQ(messages.messages()[0].text, "是否除去 1到2的区域?");
    EXPECT_EQ(rec->kinds(), "RR");
    EXPECT_EQ(rec->areas[0].id, 2); // last row first
    EXPECT_EQ(rec->areas[1].id, 1);
    EXPECT_EQ(ctrl->dataSet("s")->regions.RowCount(), 2);
    // Rows are positions and close up after a deletion, while the AreaID stays with its region:
    // the region with id 3 is now in row 1.
    EXPECT_EQ(value(1, 0), 3.0); // the remaining region moved up with its AreaID
    ctrl->OnDeleteRegions(2, 2); // only the new-region row: nothing, not even a question
    EXPECT_EQ(messages.messages().size(), 1);
}

// Limits are snapped when a region is added but not when one is looked up for removal. A caller
// has to pass the stored limits, here 1 and 3, not those it once gave to AddRegion.
TEST_F(AreaMeterCtrlTest, RemoveRegionMatchesExactLimits)
{
    ASSERT_TRUE(add("s", tri));
    ASSERT_TRUE(ctrl->AddRegion("s", 1.1, 2.9, -1, -1, "")); // stored as 1 and 3
    rec->clear();
    EXPECT_FALSE(ctrl->RemoveRegion("s", 1.1, 2.9));
    EXPECT_TRUE(ctrl->RemoveRegion("s", 1, 3));
    EXPECT_EQ(rec->kinds(), "R");
    EXPECT_EQ(rec->history.last(), "峰面积 - 除去区域 1. 开始: 1.00, 结束: 3.00");
    ASSERT_TRUE(ctrl->AddRegion("s", 0, 4, -1, -1, ""));
    // The new-region row already holds the id that the next region will get. It was 2 after the
    // first add, and removing region 1 does not change it; the row below then receives 3.
    EXPECT_EQ(rec->areas.back().id, 2); // the new-region row's; 1 is not reused
    EXPECT_EQ(ctrl->dataSet("s")->regions.FindByRow(2)->areaId, 3);
    ctrl->RemoveAllRegions("s");
    EXPECT_EQ(ctrl->dataSet("s")->regions.RowCount(), 1);
    EXPECT_EQ(rec->kinds(), "RAR");
}

// Data set numbers are given out once and are not filled up again: "b" had 2, so "d" gets 4. The
// refused second "a" uses up no number.
TEST_F(AreaMeterCtrlTest, DataSetsKeepTheirNumbersAndTheShownOneMovesOn)
{
    Points a = Triangle(), b = Triangle(), c = Triangle(), d = Triangle();
    ASSERT_TRUE(add("a", a));
    ASSERT_TRUE(add("b", b));
    ASSERT_TRUE(add("c", c));
    EXPECT_FALSE(add("a", d));
    ASSERT_TRUE(ctrl->RemoveData("b"));
    ASSERT_TRUE(add("d", d));
    std::vector<int> numbers;
    for (const char* n : {"a", "c", "d"})
        numbers.push_back(ctrl->dataSet(n)->number);
    EXPECT_EQ(numbers, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(ctrl->shownName(), "d"); // each new data set is shown

    ASSERT_TRUE(ctrl->SelectData("a"));
    ASSERT_TRUE(ctrl->AddRegion("a", 1, 3, -1, -1, ""));
    rec->clear();
    // Removing the shown data set removes its region with an event, and then shows "c", the next
    // one, and reports it as selected.
    ASSERT_TRUE(ctrl->RemoveData("a"));
    EXPECT_EQ(rec->selected, QStringList{"c"});
    EXPECT_EQ(rec->kinds(), "R");
    EXPECT_EQ(ctrl->shownName(), "c");
    ctrl->RemoveAllData();
    // With the last data set gone, range selection is switched off under an empty name. It is the
    // only request since the clear, so moving on from "a" to "c" made none.
    EXPECT_EQ(rec->ranges, QStringList{"0:"});
    EXPECT_TRUE(ctrl->shownName().isEmpty());
}

// A rename to a name in use or from an unknown name changes nothing. One that succeeds announces
// the regions as added under the new name, without a removal under the old one.
TEST_F(AreaMeterCtrlTest, RenameRefusesAHeldNameAndAnnouncesUnderTheNewOne)
{
    Points a = Triangle(), b = Triangle();
    ASSERT_TRUE(add("a", a));
    ASSERT_TRUE(add("b", b));
    ASSERT_TRUE(ctrl->AddRegion("a", 1, 3, -1, -1, ""));
    rec->clear();
    EXPECT_FALSE(ctrl->RenameData("a", "b"));
    EXPECT_NE(ctrl->dataSet("b"), nullptr);
    EXPECT_EQ(ctrl->dataSet("a")->regions.RowCount(), 2);
    EXPECT_FALSE(ctrl->RenameData("zz", "c"));
    EXPECT_TRUE(ctrl->RenameData("a", "c"));
    ASSERT_EQ(rec->kinds(), "A");
    EXPECT_EQ(rec->areas[0].name, "c");
    EXPECT_EQ(ctrl->dataSet("a"), nullptr);
    // "b" was added last and is the one shown, so renaming "a" leaves it alone.
    EXPECT_EQ(ctrl->shownName(), "b");
    EXPECT_TRUE(ctrl->RenameData("b", "d"));
    EXPECT_EQ(ctrl->shownName(), "d"); // the shown name follows
}

TEST_F(AreaMeterCtrlTest, ShowAndHideAskTheHostForRangeSelectionWithTheRight)
{
    ASSERT_TRUE(add("s", tri));
    ctrl->show();
    ctrl->hide();
    EXPECT_EQ(rec->ranges, (QStringList{"1:s", "0:s"}));
    ctrl->denied = {kTokenEdit};
    // The control is hidden at this point. Without the edit right neither show() nor hide() sends
    // a request, so the second one is silent as well.
    rec->clear();
    ctrl->show();
    ctrl->hide();
    EXPECT_TRUE(rec->ranges.isEmpty());
}

// Checks that Invoke converts arguments and results for a method, a property put and a property
// get, and that it refuses a wrong argument count.
TEST_F(AreaMeterCtrlTest, MembersAnswerThroughInvoke)
{
    ASSERT_TRUE(add("s", tri));
    // Automation passes arguments last first. Read from the end this is AddRegion("s", 1.0, 3.0,
    // -1, -1, "").
    Variant args[6] = {Variant::fromString(""),  Variant::fromLong(-1),    Variant::fromLong(-1),
                       Variant::fromDouble(3.0), Variant::fromDouble(1.0), Variant::fromString("s")};
    DISPPARAMS params{args, nullptr, 6, 0};
    Variant result;
    ASSERT_EQ(ctrl->Invoke(DISPID_ADDREGION, DISPATCH_METHOD, &params, &result), S_OK);
    // The BOOL result arrives as a 32-bit integer, not as VT_BOOL.
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, TRUE);
    EXPECT_EQ(rec->kinds(), "A");

    Variant factor[1] = {Variant::fromDouble(3.0)};
    DISPPARAMS put{factor, nullptr, 1, 0};
    ASSERT_EQ(ctrl->Invoke(DISPID_FACTOR, DISPATCH_PROPERTYPUT, &put, nullptr), S_OK);
    // The area 5 times the factor 3, with the divisor 1.
    EXPECT_EQ(value(1, 6), 15.0);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    Variant got;
    ASSERT_EQ(ctrl->Invoke(DISPID_ZEROBASELINE, DISPATCH_PROPERTYGET, &none, &got), S_OK);
    EXPECT_EQ(got.lVal, TRUE);
    // Reuses the single argument of the property put, where the method takes six.
    EXPECT_EQ(ctrl->Invoke(DISPID_ADDREGION, DISPATCH_METHOD, &put, &result), DISP_E_BADPARAMCOUNT);
}

// The stock Font through dispatch: a font object put reaches every data set's table; a get answers
// a font object of the control's font; what is no font object changes nothing.
TEST_F(AreaMeterCtrlTest, FontThroughDispatchReachesEveryTable)
{
    Points other = Triangle();
    ASSERT_TRUE(add("s", tri));
    ASSERT_TRUE(add("t", other));
    QFont chosen(QStringLiteral("Courier"));
    chosen.setPointSize(15);
    chosen.setBold(true);
    chosen.setItalic(true);
    Variant font;
    font.vt = VT_DISPATCH;
    // detach() gives up the smart pointer's reference without releasing it, so the object lives on
    // in the variant.
    font.pdispVal = TevOcx::MakeFontDispatch(chosen).detach();
    DISPPARAMS put{&font, nullptr, 1, 0};
    ASSERT_EQ(ctrl->Invoke(TevOcx::DISPID_FONT, DISPATCH_PROPERTYPUT, &put, nullptr), S_OK);
    for (const char* name : {"s", "t"}) {
        // shownTable() answers the table of the shown data set, so each one has to be selected
        // before its font can be read.
        ASSERT_TRUE(ctrl->SelectData(name)) << name;
        const QFont shown = ctrl->shownTable()->font();
        EXPECT_EQ(shown.family(), QStringLiteral("Courier")) << name;
        EXPECT_EQ(shown.pointSize(), 15) << name;
        EXPECT_TRUE(shown.bold() && shown.italic()) << name;
    }

    DISPPARAMS none{nullptr, nullptr, 0, 0};
    Variant got;
    ASSERT_EQ(ctrl->Invoke(TevOcx::DISPID_FONT, DISPATCH_PROPERTYGET, &none, &got), S_OK);
    ASSERT_EQ(got.vt, VT_DISPATCH);
    QFont answered;
    ASSERT_TRUE(TevOcx::ReadFontDispatch(got.pdispVal, answered));
    EXPECT_EQ(answered.family(), QStringLiteral("Courier"));
    EXPECT_EQ(answered.pointSizeF(), 15.0);
    EXPECT_TRUE(answered.bold() && answered.italic());

    // A number and an empty object are no font; an object without the font members names none.
    Variant refused[2] = {Variant::fromLong(12), Variant()};
    // Marked as an object but holding no pointer, which must be refused like the number and not be
    // called.
    refused[1].vt = VT_DISPATCH;
    for (Variant& bad : refused) {
        DISPPARAMS p{&bad, nullptr, 1, 0};
        EXPECT_EQ(ctrl->Invoke(TevOcx::DISPID_FONT, DISPATCH_PROPERTYPUT, &p, nullptr), DISP_E_TYPEMISMATCH);
    }
    struct NoFont final : Platform::Com::ComObject<IDispatch> {};
    Variant mute;
    mute.vt = VT_DISPATCH;
    mute.pdispVal = ComPtr<IDispatch>(new NoFont).detach();
    DISPPARAMS p{&mute, nullptr, 1, 0};
    // Just a failure is expected here, without a certain code, unlike for the values above that
    // are no objects.
    EXPECT_TRUE(FAILED(ctrl->Invoke(TevOcx::DISPID_FONT, DISPATCH_PROPERTYPUT, &p, nullptr)));
    EXPECT_EQ(ctrl->shownTable()->font().family(), QStringLiteral("Courier"));
}

TEST_F(AreaMeterCtrlTest, RegistryKeepsFactorAndZeroBaselineAsBinaryValues)
{
    using Platform::Registry::Key;
    Key key, empty;
    ASSERT_EQ(Key::currentUser().create(QStringLiteral("Software\\Test\\AreaMeter"), key), ERROR_SUCCESS);
    ASSERT_EQ(Key::currentUser().create(QStringLiteral("Software\\Test\\AreaMeterEmpty"), empty),
              ERROR_SUCCESS);
    // 2.5 and TRUE both differ from what a new control starts with, 1.0 and FALSE, so the later
    // checks can tell loaded values from defaults.
    ctrl->SetFactor(2.5);
    ctrl->SetZeroBaseline(TRUE);
    ASSERT_TRUE(ctrl->SaveToRegistry(key));
    for (const auto& [name, size] : {std::pair{"Factor", 8u}, {"ZeroBaseline", 4u}}) {
        Platform::Registry::ValueType type{};
        DWORD got = 0;
        // With no buffer given, the query answers the type and the size alone: 8 bytes for the
        // double, 4 for the BOOL.
        ASSERT_EQ(key.queryValue(QString::fromLatin1(name), &type, nullptr, &got), ERROR_SUCCESS) << name;
        EXPECT_EQ(type, Platform::Registry::ValueType::Binary) << name;
        EXPECT_EQ(got, size) << name;
    }
    ComPtr<CAreaMeterCtrl> other(new CAreaMeterCtrl);
    ASSERT_TRUE(other->LoadFromRegistry(key));
    EXPECT_EQ(other->GetFactor(), 2.5);
    EXPECT_EQ(other->GetZeroBaseline(), TRUE);

    ComPtr<CAreaMeterCtrl> third(new CAreaMeterCtrl);
    // An open key without the values gives FALSE and leaves the defaults in place. A Key that was
    // never opened, tried last, gives TRUE.
    EXPECT_FALSE(third->LoadFromRegistry(empty));
    EXPECT_EQ(third->GetFactor(), 1.0);
    EXPECT_EQ(third->GetZeroBaseline(), FALSE);
    EXPECT_TRUE(third->LoadFromRegistry(Key()));
}

// Compares the whole file, so separators, quotes, line ends and the column order are all fixed by
// this test.
TEST_F(AreaMeterCtrlTest, TextExportWritesTheNamedDataSetsRows)
{
    Points other = Triangle();
    ASSERT_TRUE(add("s", tri));
    // The description holds double quotes while the export is told to quote with an apostrophe;
    // they must come out unchanged.
    ASSERT_TRUE(ctrl->AddRegion("s", 1, 3, -1, -1, "peak \"a\""));
    ASSERT_TRUE(ctrl->CommitCell(2, kColumnStart, "0")); // one limit only: still written
    ASSERT_TRUE(add("other", other));                    // shown now; the export names "s"
    const QString path = QDir(env().root()).filePath("regions.txt");
    ASSERT_TRUE(ctrl->SaveAsAscii("s", path.toUtf8().constData(), "\t", "'"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The name line holds the display name in the current name format.
    const QString shownAs = TevUtil::CDatasetName("s").GetString(TevUtil::CDatasetName::Format(0));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), "'" + shownAs +
                                                     "'\r\n'开始'\t'结束'\t'除数'\t'面积'\t'结果'\t'描述'\r\n"
                                                     "1.00\t3.00\t1.00\t5.00\t5.00\t'peak \"a\"'\r\n"
                                                     "0.00\t****\t****\t****\t****\t''\r\n");
    // The same QFile is opened again below, which fails while it is still open.
    file.close();

    // An unknown name or an unwritable place: FALSE, the file as it was.
    EXPECT_FALSE(ctrl->SaveAsAscii("nothing", path.toUtf8().constData(), ",", ""));
    const QString missingDir = QDir(env().root()).filePath("no/such/dir/x.txt");
    EXPECT_FALSE(ctrl->SaveAsAscii("s", missingDir.toUtf8().constData(), ",", ""));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file still ends with the last row of the good export, so the failed calls have not
    // emptied it.
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).endsWith("''\r\n"));
}

} // namespace AreaMeterCtrlTesting
