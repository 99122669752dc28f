// The area meter's undo tasks: each change records one task; its undo and redo restore the state
// before and after without recording again.
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterCtrl.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterIds.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/TestEnvironment.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace AreaMeterUndoTesting {

using namespace AreaMeter;

// The regions with limits and the row count; the new-region row takes a fresh AreaID and colour
// whenever it is made again, so it is left out.
struct State {
    // Copies, not pointers, so a state taken before a change keeps its values while the control's
    // own regions move on.
    std::vector<CAcRegionObj> regions;
    int rows;
    double factor;
    BOOL zero;
    bool operator==(const State&) const = default;
};

// The control gets a fake undo manager that keeps what is added to it. A test takes a state, makes
// a change, and compares the states after undo and redo.
class AreaMeterUndoTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ctrl = ComPtr<CAreaMeterCtrl>(new CAreaMeterCtrl);
        undo = Testing::FakeUndoManager::create();
        // Connected before the data is added, so setting up may already have recorded tasks. The
        // tests therefore count from the size they find.
        ctrl->InitUndoRedo(undo.get(), 7);
        ASSERT_TRUE(ctrl->AddData("s", x.data(), y.data(), 5, 2));
        ASSERT_TRUE(ctrl->AddRegion("s", 0, 2, -1, -1, "first"));
        ASSERT_TRUE(ctrl->AddRegion("s", 2, 4, -1, -1, ""));
        // Connected after the regions are in, so only updates from the test itself are counted.
        QObject::connect(ctrl.get(), &CAreaMeterCtrl::UpdateArea, [this] { ++updates; });
    }
    void TearDown() override
    {
        // The control goes first, while the manager it was given still exists.
        ctrl = nullptr;
        undo = nullptr;
        QLocale::setDefault(QLocale::c());
        TempEnvTest::TearDown();
    }
    State state() const
    {
        const RegionList& list = ctrl->dataSet("s")->regions;
        State s{{}, list.RowCount(), ctrl->GetFactor(), ctrl->GetZeroBaseline()};
        for (const CAcRegionObj* r : list.InRowOrder())
            if (r->HasLimits() || !r->description.isEmpty())
                s.regions.push_back(*r);
        return s;
    }

    std::vector<double> x{0, 1, 2, 3, 4}, y{1, 2, 3, 2, 1};
    ComPtr<CAreaMeterCtrl> ctrl;
    ComPtr<Testing::FakeUndoManager> undo;
    TevUtil::ScopedRecordingMessages messages;
    int updates = 0;
};

TEST_F(AreaMeterUndoTest, EveryKindRestoresTheStateAndRecordsNothingWhenReplayed)
{
    struct Case {
        const char* what;
        const char* description;
        std::function<void(CAreaMeterCtrl&)> change;
    };
    // The cases share one control and each ends with its change redone, so each starts from what
    // the one before left. Rows 1 and 2 mean what they do only in this order: "remove" moves the
    // later rows up.
    const Case cases[] = {
        {"add", "加入区域", [](CAreaMeterCtrl& c) { c.AddRegion("s", 1, 3, 0xFF00, 1, "new"); }},
        {"remove", "除去区域", [](CAreaMeterCtrl& c) { c.RemoveRegion("s", 0, 2); }},
        {"range", "改变区域",
         [](CAreaMeterCtrl& c) {
             // SetRange works on the current row, so the row has to be made current first.
             c.SetCurrentCell(1);
             c.SetRange(1, 4);
         }},
        {"colour", "改变颜色",
         [](CAreaMeterCtrl& c) {
             // Recording and changing are separate calls for colours: this one stores the old and
             // new values, the next applies the new ones and records nothing. Together they count
             // as one task.
             c.RecordColorTask(2, 0x0000FF, 5, 0x00FF00, 2);
             c.SetRegionColor(2, 0x00FF00, 2);
         }},
        {"description", "改变描述",
         [](CAreaMeterCtrl& c) { c.CommitCell(1, kColumnDescription, "changed"); }},
        {"divisor", "改变除数", [](CAreaMeterCtrl& c) { c.CommitCell(2, kColumnDivisor, "4"); }},
        {"zero baseline", "零基线", [](CAreaMeterCtrl& c) { c.SetZeroBaseline(!c.GetZeroBaseline()); }},
        {"factor", "因子", [](CAreaMeterCtrl& c) { c.SetFactor(3.0); }},
    };
    for (const Case& c : cases) {
        // The colour case's recorded old values are the row's own.
        if (std::string(c.what) == "colour") {
            LONG colour = 0, hatch = 0;
            ASSERT_TRUE(ctrl->GetRegionColor(2, colour, hatch));
            // Comes before the state is taken, so undoing to the recorded 0x0000FF and 5 gives
            // back exactly that state.
            ctrl->SetRegionColor(2, 0x0000FF, 5);
        }
        const State before = state();
        const size_t tasks = undo->added.size();
        c.change(*ctrl);
        const State after = state();
        ASSERT_EQ(undo->added.size(), tasks + 1) << c.what;
        // A change without effect would make the comparisons after undo and redo pass without
        // proving anything.
        ASSERT_NE(before, after) << c.what;
        QString text;
        undo->undoList().front().task->GetDescription(&text);
        EXPECT_EQ(text, QString::fromUtf8(c.description)) << c.what;

        undo->manager().undoTo(undo->undoList().front().task.get(), 0);
        EXPECT_EQ(state(), before) << c.what;
        // The task is fetched from the redo list, because undoing has moved it there.
        undo->manager().redoTo(undo->redoList().front().task.get(), 0);
        EXPECT_EQ(state(), after) << c.what;
        EXPECT_EQ(undo->added.size(), tasks + 1) << c.what << ": a replay recorded a task";
    }
}

TEST_F(AreaMeterUndoTest, UndoingAColourOnARegionWithoutLimitsFiresNothing)
{
    // Rows count from 1 and the new-region row is the last, so the count is its number: 3 after
    // two regions.
    const int newRow = ctrl->dataSet("s")->regions.RowCount();
    ctrl->RecordColorTask(newRow, 0x0000FF, 5, 0x00FF00, 2);
    ctrl->SetRegionColor(newRow, 0x00FF00, 2);
    // Set to zero after the colour change, so that only the undo can raise it.
    updates = 0;
    undo->manager().undoTo(undo->undoList().front().task.get(), 0);
    LONG colour = 0, hatch = 0;
    ASSERT_TRUE(ctrl->GetRegionColor(newRow, colour, hatch));
    EXPECT_EQ(colour, 0x0000FF);
    EXPECT_EQ(hatch, 5);
    EXPECT_EQ(updates, 0);
    // With limits the undo announces the region again.
    ctrl->RecordColorTask(1, 0x0000FF, 5, 0x00FF00, 2);
    ctrl->SetRegionColor(1, 0x00FF00, 2);
    undo->manager().undoTo(undo->undoList().front().task.get(), 0);
    // The counter was not reset before the second colour change, so 1 also shows that
    // SetRegionColor announces nothing itself.
    EXPECT_EQ(updates, 1);
}

} // namespace AreaMeterUndoTesting
