// The peak finder's undo tasks: every setting change hands the container one task with its text;
// undo and redo put the value back through the control without recording again, a detection
// setting's undo brings back the descriptions typed before it, a label type's undo re-marks with
// the old labels; the control drops its tasks when a user selects another data set or all data go.
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderUndo.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderIds.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakTable.h"
#include "Spectro/SpectrumComponents/PeakFinder/tests/PeakFinderFixture.h"
#include "Testing/ContainerFakes/ContainerFakes.h"

#include "Common/Index/IndexCtrl.h"

#include <QCoreApplication>
#include <QSignalSpy>

namespace PeakFinderUndoTesting {

using namespace PeakFinderTesting;
using Platform::Com::Variant;

// Changes settings and descriptions with a fake undo manager attached, then follows the tasks
// through undo and redo. SetUp hands the manager to the control once the base fixture has run. The
// manager's added list grows with every task handed over, while undoList and redoList hold what
// can be undone or redone now; an added list that grows during an undo would mean that the undo
// recorded itself. The effects are read from the properties, the stored descriptions, the cells
// and the recorder.
class PeakFinderUndoTest : public PeakFinderFixture {
protected:
    void SetUp() override
    {
        PeakFinderFixture::SetUp();
        undo = Testing::FakeUndoManager::create();
        ctrl->InitUndoRedo(undo.get(), 7);
    }
    // Counts what can be undone at this moment, so it falls after an undo, unlike undo->added.
    size_t tasks() { return undo->undoList().size(); }
    // The newest task is at the front of the list. With no tasks the text stays empty.
    QString newestText()
    {
        QString text;
        if (!undo->undoList().empty())
            undo->undoList().front().task->GetDescription(&text);
        return text;
    }
    // Needs at least one task in the list, as front() of an empty one is undefined. Naming the
    // newest task as the target undoes just that one.
    void undoNewest() { undo->manager().undoTo(undo->undoList().front().task.get(), 0); }
    void redoNewest() { undo->manager().redoTo(undo->redoList().front().task.get(), 0); }
    // Reads the data set object and not the grid, which shows one row even when there are no
    // descriptions. attach takes over the reference, so it is released on return.
    std::vector<std::string> descriptions()
    {
        IUnknown* object = nullptr;
        EXPECT_TRUE(ctrl->GetDataSetIUnk("s1", &object));
        const ComPtr<IUnknown> held = ComPtr<IUnknown>::attach(object);
        return static_cast<CDataSetObj*>(static_cast<IPersistStorage*>(object))->detection().descriptions;
    }
    // A property's value as a number.
    double get(DISPID id)
    {
        // Properties come as short, long, double or flag variants; turning each into a double lets
        // one comparison serve them all.
        Variant v, d;
        EXPECT_EQ(ctrl->GetProperty(id, &v), S_OK);
        EXPECT_EQ(VariantChangeType(&d, &v, 0, VT_R8), S_OK);
        return d.dblVal;
    }

    // Shared by the helpers above and set in SetUp before a test body runs.
    ComPtr<Testing::FakeUndoManager> undo;
};

TEST_F(PeakFinderUndoTest, EverySettingRecordsOneTaskWhoseUndoAndRedoSetItWithoutRecording)
{
    ASSERT_TRUE(add("s1", spectrum.x, spectrum.y));
    struct Case {
        DISPID id;
        Variant value;
        const char* text;
        bool notifies; // undo and redo tell the container (not for the mark styles)
    };
    // Each value must differ from the one in force, because setting the same value again records
    // nothing.
    const Case cases[] = {
        {DISPID_PEAKTHRESHOLD, Variant::fromDouble(0.02), "设置阈值", true},
        {DISPID_NPOINTSPERPEAK, Variant::fromLong(6), "设置点", true},
        {DISPID_BINTERPOLATE, Variant::fromLong(1), "设置内插值", true},
        {DISPID_INTERVAL, Variant::fromDouble(0.5), "设置间隔", true},
        {DISPID_BAVERAGE, Variant::fromLong(1), "设置平均值", true},
        {DISPID_LPKLABELTYPE, Variant::fromLong(9), "设置峰标注", true},
        {DISPID_LVLYLABELTYPE, Variant::fromLong(3), "设置谷标注", true},
        {DISPID_NPKMARKSTYLE, Variant::fromLong(3), "设置峰标记", false},
        {DISPID_NVLYMARKSTYLE, Variant::fromLong(4), "设置谷标记", false},
    };
    for (const Case& c : cases) {
        const double before = get(c.id);
        // Remembered per case, as the list keeps growing over the loop; each case may add exactly
        // one.
        const size_t added = undo->added.size();
        ASSERT_EQ(ctrl->PutProperty(c.id, c.value), S_OK) << c.text;
        ASSERT_EQ(undo->added.size(), added + 1) << c.text;
        EXPECT_EQ(newestText(), QString::fromUtf8(c.text));
        const double after = get(c.id);
        EXPECT_NE(after, before) << c.text;

        // Created after PutProperty, so it counts only the signals sent by undo and redo.
        QSignalSpy changed(ctrl.get(), &TevOcx::CTevOleControl::BoundPropertyChanged);
        undoNewest();
        EXPECT_EQ(get(c.id), before) << c.text;
        redoNewest();
        EXPECT_EQ(get(c.id), after) << c.text;
        EXPECT_EQ(undo->added.size(), added + 1) << c.text << ": undo and redo record nothing";
        // Containers hear of undo and redo.
        if (c.notifies) {
            // One signal for the undo and one for the redo, each carrying the id of the changed
            // property.
            ASSERT_EQ(changed.count(), 2) << c.text;
            EXPECT_EQ(changed.last().at(0).value<DISPID>(), c.id);
        } else {
            EXPECT_EQ(changed.count(), 0) << c.text;
        }
    }
}

// A new search drops typed descriptions, so the threshold's task has to carry them. Undo restores
// both value and texts; redo searches again and leaves them empty, and the texts must survive
// being undone more than once.
TEST_F(PeakFinderUndoTest, UndoOfAThresholdBringsBackTheTypedDescriptionsAndRedoEmptiesThem)
{
    ASSERT_TRUE(add("s1", spectrum.x, spectrum.y));
    ASSERT_TRUE(ctrl->table().EditCell(1, 5, QStringLiteral("Band A")));
    ASSERT_TRUE(ctrl->table().EditCell(3, 5, QStringLiteral("trough")));
    ASSERT_EQ(descriptions(), (std::vector<std::string>{"Band A", "", "trough"}));

    // Above every band nothing is found: the descriptions have nowhere to go.
    ctrl->SetPeakThreshold(1.0);
    // Two description edits and the threshold make three tasks.
    ASSERT_EQ(tasks(), 3u);
    EXPECT_TRUE(descriptions().empty());
    EXPECT_EQ(ctrl->table().GetRowCount(), 1u);

    rec->clear();
    undoNewest();
    // 0.001 is the threshold the control started with.
    EXPECT_DOUBLE_EQ(ctrl->GetPeakThreshold(), 0.001);
    EXPECT_EQ(descriptions(), (std::vector<std::string>{"Band A", "", "trough"}));
    EXPECT_EQ(cell(1, 5), QStringLiteral("Band A"));
    EXPECT_EQ(cell(3, 5), QStringLiteral("trough"));
    EXPECT_EQ(rec->order, QStringLiteral("MM")) << "marks again, no history line";

    redoNewest();
    EXPECT_DOUBLE_EQ(ctrl->GetPeakThreshold(), 1.0);
    undoNewest();
    // Redone with no descriptions, and undone again: the saved ones come back once more.
    EXPECT_EQ(descriptions(), (std::vector<std::string>{"Band A", "", "trough"}));
    ctrl->SetPeakThreshold(0.002);
    undoNewest();
    redoNewest();
    // 0.002 still finds all three bands, so redo gives three empty texts, whereas 1.0 found
    // nothing and gave none at all.
    EXPECT_EQ(descriptions(), (std::vector<std::string>{"", "", ""}));
    // Two edits and the thresholds 1.0 and 0.002; none of the undos and redos in between added a
    // task.
    EXPECT_EQ(undo->added.size(), 4u);
}

TEST_F(PeakFinderUndoTest, UndoOfALabelTypeMarksAgainWithTheOldLabels)
{
    ASSERT_TRUE(add("s1", spectrum.x, spectrum.y));
    // Type 9 puts the x value after the number, as in "1  450.0"; type 1, which undo returns to,
    // shows the number alone.
    ctrl->SetPkLabelType(9);
    ASSERT_EQ(rec->marks.back().labels, (QStringList{"1  450.0", "2  550.0"}));
    // The same value again changes nothing and records nothing.
    ctrl->SetPkLabelType(9);
    ASSERT_EQ(tasks(), 1u);

    rec->clear();
    undoNewest();
    EXPECT_EQ(ctrl->GetPkLabelType(), 1);
    // The old marks are taken away before the new ones are set, so labels of both kinds never
    // stand together.
    EXPECT_EQ(rec->order, QStringLiteral("UM"));
    EXPECT_EQ(rec->marks[0].labels, (QStringList{"1", "2"}));
    EXPECT_EQ(tasks(), 0u);
    // The task has left the undo list, yet only one was ever handed over: undoing did not record a
    // change of its own.
    EXPECT_EQ(undo->added.size(), 1u);
}

TEST_F(PeakFinderUndoTest, ADescriptionEditUndoesIntoItsRow)
{
    ASSERT_TRUE(add("s1", spectrum.x, spectrum.y));
    // Adds the description to the valley's label, so that the edit and its undo can be seen in the
    // marks. This records a task too, which is why two are counted at the end.
    ctrl->SetVlyLabelType(PeakFinder::LabelNumber | PeakFinder::LabelDescription);
    ASSERT_TRUE(ctrl->table().EditCell(3, 5, QStringLiteral("trough")));
    EXPECT_EQ(newestText(), QStringLiteral("改变描述"));
    rec->clear();
    undoNewest();
    EXPECT_EQ(cell(3, 5), QString());
    // The valley follows the two peaks, so row 3 is index 2.
    EXPECT_EQ(descriptions()[2], "");
    // The history line of a valley and its marks with the old text.
    EXPECT_EQ(rec->order, QStringLiteral("HM"));
    EXPECT_EQ(rec->history[0].text, QStringLiteral("峰值检测 - 改变谷的描述"));
    EXPECT_EQ(rec->marks[0].labels, QStringList{"3"});
    redoNewest();
    EXPECT_EQ(cell(3, 5), QStringLiteral("trough"));
    EXPECT_EQ(rec->marks.back().labels, QStringList{"3  trough"});
    EXPECT_EQ(undo->added.size(), 2u);
}

// A task acts only when its number type fits its kind: double for the threshold, short for the
// points. On a mismatch Undo and Redo still return 1 but change no setting and mark nothing, so a
// wrongly built task cannot write a value into another setting.
TEST_F(PeakFinderUndoTest, ANumberTaskOfAnotherKindDoesNothing)
{
    ASSERT_TRUE(add("s1", spectrum.x, spectrum.y));
    struct Case {
        const char* what;
        // Each case uses a different template type, so a function builds the task and returns it
        // through the common base.
        std::function<TevUtil::CTevUndoRedoTask*()> make;
    };
    const Case cases[] = {
        {"double as points", [&] { return new CNumberTask<double>("t", 0.5, 0.6, KindPoints, *ctrl, {}); }},
        {"short as threshold", [&] { return new CNumberTask<short>("p", 2, 3, KindThreshold, *ctrl, {}); }},
        {"int as interval", [&] { return new CNumberTask<int>("i", 0, 1, KindInterval, *ctrl, {}); }},
        {"unknown kind", [&] { return new CNumberTask<double>("t", 0.5, 0.6, 9, *ctrl, {}); }},
    };
    for (const Case& c : cases) {
        TevUtil::CTevUndoRedoTask* task = c.make();
        rec->clear();
        EXPECT_EQ(task->Undo(), 1) << c.what;
        EXPECT_EQ(task->Redo(), 1) << c.what;
        EXPECT_DOUBLE_EQ(ctrl->GetPeakThreshold(), 0.001) << c.what;
        EXPECT_EQ(ctrl->GetPointsPerPeak(), 4) << c.what;
        EXPECT_TRUE(rec->order.isEmpty()) << c.what;
        // Gives back the reference that came with new; no undo manager ever held this task.
        task->Release();
    }
}

// Between the two hook calls settings are stored and recorded but the marks are left alone.
// Closing the batch brings the data set up to date once, however many settings changed.
TEST_F(PeakFinderUndoTest, ThePageBatchRedoesTheDataSetOnce)
{
    ASSERT_TRUE(add("s1", spectrum.x, spectrum.y));
    rec->clear();
    ctrl->PropPageHook(TRUE, TRUE);
    ctrl->SetPeakThreshold(0.01);
    ctrl->SetPointsPerPeak(3);
    ctrl->SetAverage(TRUE);
    EXPECT_FALSE(rec->order.contains(QLatin1Char('M')));
    ctrl->PropPageHook(FALSE, TRUE);
    // Three history lines, one for each setting, but only one unmarking and one marking each for
    // peaks and valleys. Redoing the work per setting would repeat the U and M.
    EXPECT_EQ(rec->order, QStringLiteral("HHHUUMM"));
    // The batch joins the marking only; each setting keeps a task and can be undone by itself.
    EXPECT_EQ(tasks(), 3u);
}

TEST_F(PeakFinderUndoTest, TasksGoWhenTheUserSelectsADataSetOrAllDataGo)
{
    ASSERT_TRUE(add("s1", spectrum.x, spectrum.y));
    ASSERT_TRUE(add("s2", spectrum.x, spectrum.y));
    ctrl->SetPeakThreshold(0.01);
    ASSERT_EQ(tasks(), 1u);
    // A host's selection keeps them, the user's drops them.
    ASSERT_TRUE(ctrl->SelectData("s1"));
    EXPECT_EQ(tasks(), 1u);
    // Stands for a pick in the index strip, which is how the control tells a user's selection from
    // a host's SelectData. sendEvent delivers it before returning, so the result can be checked at
    // once.
    CIndexSelectEvent notice(kIndexStripId, 2);
    QCoreApplication::sendEvent(ctrl.get(), &notice);
    EXPECT_EQ(tasks(), 0u);

    // A new task is needed here because the selection has just emptied the list.
    ctrl->SetPeakThreshold(0.02);
    ASSERT_EQ(tasks(), 1u);
    ctrl->RemoveAllData();
    EXPECT_EQ(tasks(), 0u);
    // With no data set a change records the property only: no history, no marks.
    rec->clear();
    ctrl->SetPeakThreshold(0.03);
    EXPECT_TRUE(rec->order.isEmpty());
    // Nothing is held any more, but the call must still drop the task recorded by the last change.
    ctrl->RemoveAllData();
    EXPECT_EQ(tasks(), 0u);
}

} // namespace PeakFinderUndoTesting
