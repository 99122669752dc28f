// The splicer control with its two panels in a host window, by keyboard: the host graph's events,
// host calls, operations, the data-set boxes, calculations and their history texts.
#include "SplicerFixture.h"

#include "Common/TevUI/Help.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

// Exercises the splicer by keys and host calls and compares three records: the event strings, the
// calculations and the messages. A user's choice or a left edit raises events, while the same
// change made by a host call stays silent, so tests clear or check the records between steps.
// Expected y values follow from Spectrum, which spaces x evenly and sets y to half of x plus 1.
// PrintTo sits in QString's own namespace, where gtest's lookup by argument finds it and prints
// readable text on a failed comparison.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

using namespace SplicerTesting;

namespace {
// Choosing a data set first ends the old range selection, then names the new one, enables
// selection on it and gives its range. For a, spanning 200 to 400, the default range lies a tenth
// of the span in from each end: 200 + 20 = 220 and 400 - 20 = 380.
const QStringList kAnnounceA = {"enable 0", "select a", "enable 1 a", "range a 220 380"};
} // namespace

TEST_F(SplicerTest, ChoosingADataSetAnnouncesItInOrder)
{
    Spectrum a(200, 1, 201), b(100, 2, 101);
    add("b", b);
    add("a", a);
    EXPECT_TRUE(events.isEmpty()) << events.join(", ").toStdString();
    // b is chosen first so that the choice of a is a real change; b's own four events are skipped
    // by mid(4) below.
    chooseName(trim()->box(), "b");
    chooseName(trim()->box(), "a");
    EXPECT_EQ(events.mid(4), kAnnounceA) << events.join(", ").toStdString();
    EXPECT_EQ(trim()->startEdit()->text(), "220");
    EXPECT_EQ(trim()->endEdit()->text(), "380");
}

TEST_F(SplicerTest, HostCallsRaiseNothing)
{
    Spectrum a(200, 1, 201), b(100, 2, 101);
    add("a", a);
    add("b", b);
    EXPECT_TRUE(ctrl->SelectData("a"));
    EXPECT_EQ(trim()->box()->SelectedName(), "a");
    // Names match without regard to case, so "A" reaches a. Within the data each value goes to the
    // nearest point, 250.4 to 250 and 300.6 to 301.
    EXPECT_TRUE(ctrl->SetRange("A", 250.4, 300.6));
    EXPECT_EQ(trim()->startEdit()->text(), "250");
    EXPECT_EQ(trim()->endEdit()->text(), "301");
    // Beyond the data the values stand as given.
    EXPECT_TRUE(ctrl->SetRange("a", 150.5, 300.6));
    EXPECT_EQ(trim()->startEdit()->text(), "150.5");
    EXPECT_TRUE(ctrl->RemoveData("b"));
    ctrl->RemoveAllData();
    EXPECT_TRUE(events.isEmpty()) << events.join(", ").toStdString();
    EXPECT_EQ(ctrl->GetNumDataSets(), 0);
}

TEST_F(SplicerTest, LeavingARangeEditSnapsAndRaisesTheRange)
{
    Spectrum a(200, 1, 201);
    add("a", a);
    type(trim()->startEdit(), "250.4");
    QTest::keyClick(trim()->startEdit(), Qt::Key_Tab);
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events.last(), "range a 250 380");
    EXPECT_EQ(trim()->startEdit()->text(), "250");

    // Even while the host is inside one of its calls (the host moves the focus while it removes
    // another data set).
    Spectrum b(0, 1, 50);
    add("b", b);
    // Selecting a again resets its range to the default, which is why the event below starts at
    // 220 and not at the 250 typed earlier.
    ASSERT_TRUE(ctrl->SelectData("a"));
    type(trim()->endEdit(), "300.7");
    events.clear();
    // The slot runs inside RemoveData and moves the focus out of the end edit. Leaving the edit
    // counts as the user's change, so its event must get through even though the host call itself
    // raises nothing.
    QObject::connect(ctrl.get(), &TevOcx::CTevOleControl::BoundPropertyChanged, host.get(),
                     [this](DISPID) { after->setFocus(Qt::OtherFocusReason); });
    EXPECT_TRUE(ctrl->RemoveData("b"));
    ASSERT_EQ(events.size(), 1) << events.join(", ").toStdString();
    EXPECT_EQ(events.last(), "range a 220 301");
}

TEST_F(SplicerTest, TrimByKeyboardAndItsRefusals)
{
    Spectrum a(400, 1, 301);
    add("raw|scan|a", a, 2);
    // The limits are typed in reverse order. The calculation sorts them to 450 and 500, and with
    // points 1 apart that keeps 500 - 450 + 1 = 51 of them.
    type(trim()->startEdit(), "500");
    type(trim()->endEdit(), "450");
    tabTo(trim()->insideButton());
    calculate();
    ASSERT_EQ(calculations.size(), 1u);
    const Calculation& c = calculations[0];
    EXPECT_EQ(c.name, "raw|scan|a");
    EXPECT_EQ(c.type, 2);
    ASSERT_EQ(c.x.size(), 51u);
    EXPECT_EQ(c.x.front(), 450);
    EXPECT_EQ(c.y.back(), 0.5 * 500 + 1);
    EXPECT_EQ(c.history.toStdString().find("Splicer - Trim "), 0u);
    EXPECT_NE(c.history.indexOf("Range 450.000 ~ 500.000, Region - Inside, Interpolate - Off."), -1)
        << c.history.toStdString();
    EXPECT_EQ(ctrl->GetStartingValue1(), 450);
    EXPECT_EQ(ctrl->GetEndingValue1(), 500);

    // Outside by the arrow key, with interpolation and a limit above the step.
    tabTo(trim()->insideButton());
    QTest::keyClick(trim()->insideButton(), Qt::Key_Right);
    EXPECT_TRUE(trim()->outsideButton()->isChecked());
    EXPECT_EQ(ctrl->GetRegionType(), 1);
    tabTo(trim()->interpolateBox());
    QTest::keyClick(trim()->interpolateBox(), Qt::Key_Space);
    EXPECT_EQ(ctrl->GetInterpolateExtrapolate(), TRUE);
    // The data's step is 1, so a limit of 10 makes the interpolating calculation refuse; the
    // message quotes the limit with three decimals.
    ctrl->SetIntervalLimit(10);
    calculate();
    EXPECT_EQ(calculations.size(), 1u);
    ASSERT_EQ(messages.ids(), QList<UINT>{IDS_INTERVAL_TOO_SMALL});
    EXPECT_NE(messages.messages().last().text.indexOf("10.000"), -1);

    messages.clear();
    type(trim()->startEdit(), "455");
    type(trim()->endEdit(), "455");
    calculate();
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_MORE_THAN_ONE_POINT});
    messages.clear();
    type(trim()->endEdit(), "460");
    // Tab reaches the checked button of the group only.
    tabTo(trim()->outsideButton());
    QTest::keyClick(trim()->outsideButton(), Qt::Key_Left);
    ASSERT_TRUE(trim()->insideButton()->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), trim()->insideButton());
    EXPECT_EQ(ctrl->GetRegionType(), 0);
    // Lowered below the step of 1 so that the interval limit can't be the cause of the next
    // refusal. What is left is the count: 455 to 460 holds 6 points.
    ctrl->SetIntervalLimit(0.01);
    calculate();
    // Six points kept: too few.
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_NOT_ENOUGH_POINTS});
    messages.clear();
    type(trim()->endEdit(), "800");
    calculate();
    // 800 lies beyond the last point at 700; the edit goes back to the accepted 460.
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_RANGE_MESSAGE});
    EXPECT_EQ(trim()->endEdit()->text(), "460");
    EXPECT_EQ(calculations.size(), 1u);
}

// Repeats the equal-limits refusal on a fresh control, with the default region and no
// interpolation, so no setting from an earlier step can account for it.
TEST_F(SplicerTest, StartEqualToEndIsRefused)
{
    Spectrum a(200, 1, 201);
    add("a", a);
    type(trim()->startEdit(), "300");
    type(trim()->endEdit(), "300");
    calculate();
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_MORE_THAN_ONE_POINT});
    EXPECT_TRUE(calculations.empty());
}

TEST_F(SplicerTest, OperationsFollowTheDataSetsHeld)
{
    Spectrum a(200, 1, 201), b(100, 2, 101), c(0, 1, 50);
    add("a", a);
    chooseOperation(1);
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_STITCH_NEEDS_TWO});
    EXPECT_EQ(ctrl->operationBox()->currentIndex(), 0);
    EXPECT_NE(trim(), nullptr);
    messages.clear();

    add("b", b);
    // Names that differ only in case count as one, so B is a duplicate of b and the count stays 2.
    EXPECT_FALSE(ctrl->AddData("B", b.x.data(), b.y.data(), LONG(b.x.size()), 2));
    EXPECT_EQ(ctrl->GetNumDataSets(), 2);
    chooseOperation(1);
    ASSERT_NE(stitch(), nullptr);
    EXPECT_EQ(ctrl->GetOperationType(), kStitch);
    // Emptying the control keeps Stitch, but removing single data sets falls back to Trim once one
    // is left. Below, three are held, so dropping a leaves two and Stitch stays, and dropping c
    // leaves one.
    ctrl->RemoveAllData();
    EXPECT_EQ(ctrl->GetOperationType(), kStitch);
    add("a", a);
    add("b", b);
    add("c", c);
    EXPECT_TRUE(ctrl->RemoveData("a"));
    EXPECT_NE(stitch(), nullptr);
    EXPECT_TRUE(ctrl->RemoveData("c"));
    EXPECT_EQ(ctrl->GetOperationType(), kTrim);
    EXPECT_NE(trim(), nullptr);
    EXPECT_TRUE(messages.ids().isEmpty());
}

TEST_F(SplicerTest, StitchBoxesTakeTheLastTwoAndSwap)
{
    Spectrum a(400, 1, 101), b(550, 1, 151), c(0, 1, 50);
    add("a", a);
    add("b", b);
    chooseOperation(1);
    ASSERT_NE(stitch(), nullptr);
    add("c", c);
    // A newly added data set takes box 1 and pushes the one that was there into box 2, so b moves
    // over and a is shown in neither.
    EXPECT_EQ(stitch()->name(0), "c");
    EXPECT_EQ(stitch()->name(1), "b");
    // With three, picking data set 2 in box 1 is refused.
    chooseName(stitch()->box(0), "b");
    EXPECT_EQ(stitch()->box(0)->SelectedName(), "c");
    EXPECT_TRUE(ctrl->RemoveData("c"));
    ASSERT_NE(stitch(), nullptr);
    const QString first = stitch()->name(0), second = stitch()->name(1);
    ASSERT_NE(first, second);
    // With two, it swaps them.
    chooseName(stitch()->box(0), second);
    EXPECT_EQ(stitch()->name(0), second);
    EXPECT_EQ(stitch()->name(1), first);
}

TEST_F(SplicerTest, StitchByKeyboardAndTheHistoryForms)
{
    // The new panel receives the data sets in the table's (name) order: the last, "b", becomes
    // data set 1 and "a" data set 2.
    Spectrum first(400, 1, 101), second(550, 1, 151);
    add("run.spc?scan|a", second);
    add("run.spc?scan|b", first);
    chooseOperation(1);
    ASSERT_NE(stitch(), nullptr);
    ASSERT_EQ(stitch()->name(0), "run.spc?scan|b");
    ASSERT_EQ(stitch()->name(1), "run.spc?scan|a");
    type(stitch()->startEdit(0), "400");
    type(stitch()->endEdit(0), "500");
    type(stitch()->startEdit(1), "600");
    type(stitch()->endEdit(1), "650");
    calculate();
    ASSERT_EQ(calculations.size(), 1u);
    // The two ranges are laid end to end: 100 + 50 = 150 long, which at interval 1 gives 151
    // points. Point 100 is the join at 500, so point 101 lies at 501 and carries the second
    // spectrum's value from 600, 0.5 * 600 + 1 = 301.
    EXPECT_EQ(calculations[0].x.size(), 151u);
    EXPECT_EQ(calculations[0].x[101], 501);
    EXPECT_NEAR(calculations[0].y[101], 0.5 * 600 + 1, 1e-9);
    EXPECT_EQ(calculations[0].history,
              "Splicer - Stitch scan - b - run.spc, Range 400.000 ~ 500.000, ~ scan - a - run.spc, Range "
              "600.000 ~ 650.000. Interval 1.000.");
    EXPECT_EQ(ctrl->GetStartingValue2(), 600);
    EXPECT_EQ(ctrl->GetEndingValue2(), 650);

    // The shift box can be reached by Tab only once the option is enabled. With it checked, the
    // start of 400 is subtracted, so x runs from 0 to 150.
    ctrl->SetEnableShiftData(TRUE);
    ASSERT_TRUE(stitch()->shiftOptionShown());
    tabTo(stitch()->shiftBox());
    QTest::keyClick(stitch()->shiftBox(), Qt::Key_Space);
    ctrl->PutXDecimalPoints(5);
    calculate();
    ASSERT_EQ(calculations.size(), 2u);
    EXPECT_EQ(calculations[1].x.front(), 0);
    EXPECT_EQ(calculations[1].x.back(), 150);
    EXPECT_EQ(calculations[1].history,
              "Splicer - Stitch scan - b - run.spc, Range 400.00000 ~ 500.00000, ~ scan - a - run.spc, "
              "Range 600.00000 ~ 650.00000. Shift - On, Interval 1.00000.");

    // The new panel writes 3 decimals again; the shift item follows the box being offered.
    chooseOperation(0);
    ASSERT_NE(trim(), nullptr);
    type(trim()->startEdit(), "400");
    type(trim()->endEdit(), "450");
    calculate();
    ASSERT_EQ(calculations.size(), 3u);
    EXPECT_NE(calculations[2].history.indexOf("Range 400.000 ~ 450.000"), -1);
    EXPECT_NE(calculations[2].history.indexOf(", Shift - On."), -1) << calculations[2].history.toStdString();
    ctrl->SetEnableShiftData(FALSE);
    calculate();
    ASSERT_EQ(calculations.size(), 4u);
    EXPECT_EQ(calculations[3].history.indexOf("Shift"), -1);
    // Withdrawing the option takes the item out of the history only: the setting itself still
    // applies, and x starts at 0.
    EXPECT_EQ(calculations[3].x.front(), 0);
}

TEST_F(SplicerTest, RenameByCaseRekeysAndOptimizerBelowOneIsRefused)
{
    Spectrum a(200, 1, 201);
    add("a", a);
    ASSERT_TRUE(ctrl->SelectData("a"));
    // The new name equals the old one apart from case, yet this isn't refused as a duplicate, and
    // the selection and the later removal go by the new spelling.
    EXPECT_TRUE(ctrl->RenameData("a", "A"));
    EXPECT_EQ(trim()->box()->SelectedName(), "A");
    QString selected;
    ctrl->GetSelectedData(&selected);
    EXPECT_EQ(selected, "A");
    EXPECT_TRUE(ctrl->RemoveData("A"));
    EXPECT_EQ(ctrl->GetNumDataSets(), 0);
    EXPECT_EQ(trim()->box()->count(), 0);

    for (SHORT bad : {SHORT(0), SHORT(-5)}) {
        ctrl->SetOptimizer(bad);
        EXPECT_EQ(ctrl->GetOptimizer(), 1800);
    }
    ctrl->SetOptimizer(1);
    EXPECT_EQ(ctrl->GetOptimizer(), 1);
}

TEST_F(SplicerTest, F1GivesEachFieldsHelp)
{
    TevUI::RecordingHelpHandler help;
    Spectrum a(400, 1, 101), b(550, 1, 151);
    add("a", a);
    add("b", b);
    ctrl->SetEnableShiftData(TRUE);
    // The widgets are looked up through functions because choosing an operation replaces the
    // panel. stitch() is still null while both tables are built, so a plain pointer would have to
    // come from a panel that doesn't exist yet.
    struct Field {
        std::function<QWidget*()> widget;
        DWORD id;
    };
    const Field trimFields[] = {
        {[&] { return ctrl->operationBox(); }, 21614},
        {[&] { return ctrl->calculateButton(); }, 21615},
        {[&] { return trim()->box(); }, 21601},
        {[&] { return trim()->startEdit(); }, 21602},
        {[&] { return trim()->endEdit(); }, 21603},
        {[&] { return trim()->insideButton(); }, 21604},
        {[&] { return trim()->interpolateBox(); }, 21605},
        {[&] { return trim()->shiftBox(); }, 21606},
    };
    const Field stitchFields[] = {
        {[&] { return stitch()->box(0); }, 21607},       {[&] { return stitch()->startEdit(0); }, 21608},
        {[&] { return stitch()->endEdit(0); }, 21609},   {[&] { return stitch()->box(1); }, 21610},
        {[&] { return stitch()->startEdit(1); }, 21611}, {[&] { return stitch()->endEdit(1); }, 21612},
        {[&] { return stitch()->shiftBox(); }, 21613},
    };
    QList<DWORD> expected;
    for (const Field& f : trimFields) {
        tabTo(f.widget());
        QTest::keyClick(f.widget(), Qt::Key_F1);
        expected << f.id;
    }
    chooseOperation(1);
    ASSERT_NE(stitch(), nullptr);
    for (const Field& f : stitchFields) {
        tabTo(f.widget());
        QTest::keyClick(f.widget(), Qt::Key_F1);
        expected << f.id;
    }
    QList<DWORD> ids;
    for (const TevUI::HelpCall& call : help.calls()) {
        EXPECT_EQ(call.command, HELP_CONTEXT);
        ids << call.helpId;
    }
    EXPECT_EQ(ids, expected);
}

TEST_F(SplicerTest, TabAndShiftTabCrossTheFormAndThePanel)
{
    Spectrum a(200, 1, 201);
    add("a", a);
    // Only the checked button of the region group takes part in Tab, so the outside button is not
    // in the list; the shift box is left out because its option isn't enabled.
    const QList<QWidget*> forward = {ctrl->operationBox(),
                                     ctrl->calculateButton(),
                                     trim()->box(),
                                     trim()->startEdit(),
                                     trim()->endEdit(),
                                     trim()->insideButton(),
                                     trim()->interpolateBox(),
                                     after};
    before->setFocus(Qt::OtherFocusReason);
    QList<QWidget*> seen;
    for (int i = 0; i < forward.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << QApplication::focusWidget();
    }
    EXPECT_EQ(seen, forward);
    seen.clear();
    for (int i = 0; i < forward.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        seen << QApplication::focusWidget();
    }
    // The focus already rests on after, so the way back starts one widget earlier and ends on
    // before: eight keys in both directions.
    QList<QWidget*> backward(forward.rbegin() + 1, forward.rend());
    backward << before;
    EXPECT_EQ(seen, backward);
}
