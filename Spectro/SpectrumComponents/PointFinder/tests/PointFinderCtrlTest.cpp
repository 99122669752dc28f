// The point finder control: picking through AddPoint on rising and falling data, labels and the
// mark switch, tabs and serials, range removal with its question, undo and redo of every task
// (with the data set named by each task), and the dispatch table.
#include "Spectro/SpectrumComponents/PointFinder/PointFinderCtrl.h"

#include "Common/Index/IndexCtrl.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/SpectrumComponents/PointFinder/PointTasks.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/TestEnvironment.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <vector>

namespace PointFinderCtrlTesting {

using namespace PointFinder;
using Platform::Com::Variant;

// 200, 201, ..., 800 nm; falling stores the same pairs from 800 down. Y = X / 1000.
struct Spectrum {
    // The index follows from X: in rising data X sits at X - 200, in falling data at 800 - X. Both
    // directions hold 601 pairs, so a test can expect the same points from either.
    std::vector<double> x, y;
    explicit Spectrum(bool falling = false)
    {
        for (int i = 0; i <= 600; ++i) {
            const double v = falling ? 800 - i : 200 + i;
            x.push_back(v);
            y.push_back(v / 1000);
        }
    }
};

// The control's signals in order: M mark, U unmark, L highlight, N unhighlight, P selection
// position, H history, S selected.
struct Recorder {
    explicit Recorder(CPointFinderCtrl& c)
    {
        using C = CPointFinderCtrl;
        // Only MarkPoint contributes labels and ids. The highlight signals leave just their
        // letter, so the lists count marks and not highlights.
        QObject::connect(
            &c, &C::MarkPoint,
            [this](const QString&, const QString& id, double, double, const QString& label, SHORT) {
                order += 'M';
                labels << label;
                ids << id;
            });
        QObject::connect(&c, &C::UnMarkPoint,
                         [this](const QString&, const QString&, double, double) { order += 'U'; });
        QObject::connect(
            &c, &C::HighlightPoint,
            [this](const QString&, const QString&, double, double, const QString&, SHORT) { order += 'L'; });
        QObject::connect(&c, &C::UnHighlightPoint,
                         [this](const QString&, const QString&, double, double) { order += 'N'; });
        QObject::connect(&c, &C::SetSelectionPos, [this](double x) {
            order += 'P';
            positions.push_back(x);
        });
        QObject::connect(&c, &C::HistoryChange,
                         [this](const QString& name, const QString& text, LONG category) {
                             order += 'H';
                             history << name + QLatin1Char('|') + text;
                             // Checked on every history line, so each test that causes one also
                             // verifies the category.
                             EXPECT_EQ(category, 3);
                         });
        QObject::connect(&c, &C::DataSetSelected, [this](const QString& n) {
            order += 'S';
            selected << n;
        });
    }
    void clear()
    {
        order.clear();
        labels.clear();
        ids.clear();
        history.clear();
        selected.clear();
        positions.clear();
    }
    QString order;
    QStringList labels, ids, history, selected;
    std::vector<double> positions;
};

// Gives each test a fresh control that is connected to a fake undo manager, with its signals
// written down by a Recorder and its messages caught instead of shown. Data sets get serials from
// 1 on in each test, which the expected ids rely on.
class PointFinderCtrlTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        // The default locale is shared by the whole process, so TearDown sets it back to C for the
        // tests that follow.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ctrl = ComPtr<CPointFinderCtrl>(new CPointFinderCtrl);
        manager = Testing::FakeUndoManager::create();
        ASSERT_EQ(ctrl->InitUndoRedo(manager.get(), 7), S_OK);
        // Created after InitUndoRedo, so the recorder holds only what a test itself causes.
        rec = std::make_unique<Recorder>(*ctrl);
    }
    void TearDown() override
    {
        rec.reset();
        ctrl = nullptr;
        QLocale::setDefault(QLocale::c());
        TempEnvTest::TearDown();
    }
    // Mode 2 is the one whose Y heading is "Absorbance".
    BOOL add(const char* name, Spectrum& s, LONG mode = 2)
    {
        return ctrl->AddData(name, s.x.data(), s.y.data(), LONG(s.x.size()), mode);
    }
    // The X values in row order: element 0 is row 1. The data set must exist, as the result of
    // FindDataSet is used unchecked.
    std::vector<double> xs(const char* name) const
    {
        std::vector<double> out;
        for (const CDataPoint& p : ctrl->FindDataSet(QString::fromUtf8(name))->points.points())
            out.push_back(p.x);
        return out;
    }
    // The undo list runs from newest at the front to oldest at the back. Both helpers need a list
    // that is not empty.
    ITEVUndoRedo* newestTask() { return manager->undoList().front().task.get(); }
    ITEVUndoRedo* oldestTask() { return manager->undoList().back().task.get(); }

    ComPtr<CPointFinderCtrl> ctrl;
    ComPtr<Testing::FakeUndoManager> manager;
    std::unique_ptr<Recorder> rec;
    TevUtil::ScopedRecordingMessages messages;
    Spectrum rising, falling{true};
};

// Runs the same picks on both directions of the data, because falling data is indexed from its
// other end and must still give the same X values.
TEST_F(PointFinderCtrlTest, AddPointSnapsOnRisingAndFallingDataAndRefusesOutsideSilently)
{
    struct Case {
        double x;
        BOOL added;
        double stored;
    };
    // 399.5 lies halfway between two values: 199.5 steps from 200 plus 0.5 gives index 200, which
    // is X 400. The step is 1, so the range runs from 199.5 to 800.5 with both limits included,
    // while 199.49 and 800.51 fall just outside.
    const Case cases[] = {
        {399.5, TRUE, 400}, {199.5, TRUE, 200}, {800.5, TRUE, 800}, {199.49, FALSE, 0}, {800.51, FALSE, 0}};
    ASSERT_TRUE(add("up", rising));
    ASSERT_TRUE(add("down", falling));
    for (const char* name : {"up", "down"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << name << " " << c.x);
            const size_t before = xs(name).size();
            // Each pick goes to the entry row: a point in the current row would be changed instead.
            ctrl->FindDataSet(QString::fromUtf8(name))->currentRow = 0;
            EXPECT_EQ(ctrl->AddPoint(name, c.x), c.added);
            ASSERT_EQ(xs(name).size(), before + (c.added ? 1 : 0));
            if (c.added) {
                // A pick in the entry row is appended, so the new point is the last one.
                EXPECT_EQ(xs(name).back(), c.stored);
            }
        }
    }
    // Two refused picks on each of the two data sets have gone by without a message.
    EXPECT_TRUE(messages.messages().isEmpty());
    // 400.2 snaps onto the existing 400: one message 202, nothing added.
    ctrl->FindDataSet("up")->currentRow = 0;
    EXPECT_FALSE(ctrl->AddPoint("up", 400.2));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text, "Invalid value. The specified point has already been selected.");
    // Still the three accepted picks from above: 400, 200 and 800.
    EXPECT_EQ(xs("up").size(), 3u);
    EXPECT_FALSE(ctrl->AddPoint("nobody", 400));
}

TEST_F(PointFinderCtrlTest, IdsCarryTheSerialAndDataWithoutAStepTakesNoPoint)
{
    Spectrum a, b;
    ASSERT_TRUE(add("a", a));
    ASSERT_TRUE(add("b", b));
    ASSERT_TRUE(ctrl->AddPoint("b", 250));
    // Serial 2, as "b" was added second, followed directly by 250 with six decimals.
    EXPECT_EQ(ctrl->FindDataSet("b")->points.at(0)->uniqueId, "2250.000000");
    double one[] = {400}, y[] = {1};
    ASSERT_TRUE(ctrl->AddData("single", one, y, 1, 2));
    // One value gives no step, and DataRange counts every X as outside then, even 400, the value
    // itself. The refusal is silent like any other pick outside the data.
    EXPECT_FALSE(ctrl->AddPoint("single", 400));
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(PointFinderCtrlTest, LabelsFollowLabelTypeAndYDecimals)
{
    rising.y[204] = 0.12345; // X 404
    ASSERT_TRUE(add("s", rising));
    for (double x : {401.0, 402.0, 403.0, 404.0}) {
        // Without this the second pick would move the first point instead of adding a row.
        ctrl->FindDataSet("s")->currentRow = 0;
        ASSERT_TRUE(ctrl->AddPoint("s", x));
    }
    ASSERT_TRUE(ctrl->SetPointDescription("s", 4, "A"));
    ctrl->PutYDecimalPoints(3);
    struct Case {
        LONG type;
        const char* label;
    };
    // The type is a sum of parts: 1 is the row number, 2 the Y and 4 the description. So 3 = 1 + 2
    // gives number and Y, 7 gives all three, and 0 gives an empty label. Parts are joined by two
    // spaces, and 0.12345 shows as 0.123 with three decimals.
    const Case cases[] = {{3, "4  0.123"}, {7, "4  0.123  A"}, {1, "4"}, {4, "A"}, {0, ""}, {2, "0.123"}};
    // points.at() counts from 0 while rows count from 1, so at(3) is row 4, the number passed to
    // LabelText.
    const CDataPoint& p = *ctrl->FindDataSet("s")->points.at(3);
    for (const Case& c : cases) {
        ctrl->SetLabelType(c.type);
        EXPECT_EQ(ctrl->LabelText(4, p), c.label) << c.type;
    }
    // The labels that reach the host are these texts.
    ctrl->SetLabelType(7);
    rec->clear();
    ctrl->SetCurrentMarked(true);
    // One mark for each point, sent in row order, which puts the label of row 4 at index 3.
    ASSERT_EQ(rec->labels.size(), 4);
    EXPECT_EQ(rec->labels[3], "4  0.123  A");
}

TEST_F(PointFinderCtrlTest, WithTheMarkFlagOffOnlyPositionAndHistoryReachTheHost)
{
    ASSERT_TRUE(add("s", rising));
    rec->clear();
    ASSERT_TRUE(ctrl->AddPoint("s", 400));
    // The history line comes before the marker position, and no mark or highlight is sent.
    EXPECT_EQ(rec->order, "HP");
    EXPECT_EQ(rec->history, QStringList{"s|PointFinder - Added point at 400.00 Wavelength nm."});
    rec->clear();
    ASSERT_TRUE(ctrl->RemovePoint("s", 400));
    // Removing a point sends no position here, only the history line.
    EXPECT_EQ(rec->order, "H");
    EXPECT_EQ(rec->history, QStringList{"s|PointFinder - Removed point at 400.00 Wavelength nm."});
}

TEST_F(PointFinderCtrlTest, MarkPointsSendsAndWithdrawsEveryMarkAndTheHighlight)
{
    ASSERT_TRUE(add("s", rising));
    for (double x : {300.0, 400.0, 500.0}) {
        ctrl->FindDataSet("s")->currentRow = 0;
        ASSERT_TRUE(ctrl->AddPoint("s", x));
    }
    ctrl->SetCurrentRow(2);
    rec->clear();
    ctrl->SetCurrentMarked(true);
    // The marks go out in row order, and the highlight of the current row follows once its mark
    // exists.
    EXPECT_EQ(rec->order, "MMML");
    EXPECT_EQ(rec->ids, (QStringList{"1300.000000", "1400.000000", "1500.000000"}));
    rec->clear();
    ctrl->SetCurrentMarked(false);
    // The reverse order: the highlight is withdrawn before the marks.
    EXPECT_EQ(rec->order, "NUUU");
    // Moving the current row with marks on: the highlight follows and the marker moves.
    ctrl->SetCurrentMarked(true);
    rec->clear();
    ctrl->SetCurrentRow(3);
    // The old highlight goes first, then the marker moves, then the new row is highlighted. The
    // marks themselves are not sent again.
    EXPECT_EQ(rec->order, "NPL");
    EXPECT_EQ(rec->positions, std::vector<double>{500});
}

TEST_F(PointFinderCtrlTest, TabsSerialsNamesAndHeadings)
{
    Spectrum s1, s2, s3, s4;
    ASSERT_TRUE(add("one", s1));
    ASSERT_TRUE(add("two", s2));
    ASSERT_TRUE(add("three", s3));
    EXPECT_FALSE(add("two", s4)); // the first "two" stays
    ASSERT_TRUE(ctrl->RemoveData("two"));
    ASSERT_TRUE(add("four", s4));
    std::vector<int> serials;
    for (const char* n : {"one", "three", "four"})
        serials.push_back(ctrl->FindDataSet(n)->serial);
    // Serials are not reused: "four" gets 4 although 2 became free with the removal of "two". The
    // refused second "two" used up no serial either, or "four" would have got 5.
    EXPECT_EQ(serials, (std::vector<int>{1, 3, 4}));
    QString text, tip;
    // Tabs are addressed by serial and not by position: there are three tabs, yet the newest is
    // item 4.
    EXPECT_TRUE(ctrl->indexStrip().GetItem(4, text, tip));
    EXPECT_EQ(text, "4");
    EXPECT_EQ(ctrl->GetNumDataSets(), 3);
    // 14 is the highest format accepted; values beyond either end are refused.
    EXPECT_FALSE(ctrl->SetDataSetNameFormat(15));
    EXPECT_FALSE(ctrl->SetDataSetNameFormat(-1));
    EXPECT_TRUE(ctrl->SetDataSetNameFormat(14));
    // Mode 7 has an empty heading, while -1 gives dots.
    EXPECT_EQ(CPointFinderCtrl::ModeHeading(7), QString());
    EXPECT_EQ(CPointFinderCtrl::ModeHeading(2), "Absorbance");
    EXPECT_EQ(CPointFinderCtrl::ModeHeading(-1), "...");
    // SelectData shows without DataSetSelected; a click on a tab fires it.
    rec->clear();
    ASSERT_TRUE(ctrl->SelectData("one"));
    EXPECT_TRUE(rec->selected.isEmpty());
    EXPECT_EQ(ctrl->currentTab(), 1);
    // The 3 is the serial of "three", now the second tab in the strip. The second argument stands
    // for the click, which is what makes the signal fire.
    ctrl->ShowDataSetTab(3, true);
    EXPECT_EQ(rec->selected, QStringList{"three"});
    ctrl->RemoveAllData();
    EXPECT_EQ(ctrl->GetNumDataSets(), 0);
    QString name = "untouched";
    EXPECT_FALSE(ctrl->GetSelectedData(&name));
}

TEST_F(PointFinderCtrlTest, RemovingARangeAsksForThePointsItCovers)
{
    ASSERT_TRUE(add("s", rising));
    for (double x : {300.0, 310.0, 320.0, 330.0}) {
        ctrl->FindDataSet("s")->currentRow = 0;
        ASSERT_TRUE(ctrl->AddPoint("s", x));
    }
    // Row 5 is the entry row: rows 2 to 5 ask for 2 through 4.
    messages.queueAnswer(IDNO);
    // The answer must be queued before the call, because the question is asked and answered inside
    // RemoveRows. A No makes it return FALSE with all points kept.
    EXPECT_FALSE(ctrl->RemoveRows(2, 5));
    messages.queueAnswer(IDNO);
    EXPECT_FALSE(ctrl->RemoveRows(3, 3));
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(messages.messages()[0].text, "Are you sure you want to remove points 2 through 4?");
    // A single row is asked about in the same wording as a range.
    EXPECT_EQ(messages.messages()[1].text, "Are you sure you want to remove points 3 through 3?");
    EXPECT_EQ(xs("s").size(), 4u);
    EXPECT_FALSE(ctrl->RemoveRows(5, 5)); // the entry row alone asks nothing
    EXPECT_EQ(messages.messages().size(), 2);
    // The four picks have recorded tasks already, so only the difference counts below.
    const size_t tasks = manager->undoList().size();
    messages.queueAnswer(IDYES);
    EXPECT_TRUE(ctrl->RemoveRows(2, 5));
    // Rows 2 to 4, which are 310, 320 and 330, are gone.
    EXPECT_EQ(xs("s"), std::vector<double>{300});
    EXPECT_EQ(manager->undoList().size(), tasks + 3); // one task per point
}

TEST_F(PointFinderCtrlTest, UndoAndRedoRestoreEveryTaskWithoutRecordingNewOnes)
{
    ASSERT_TRUE(add("s", rising));
    ASSERT_TRUE(ctrl->AddPoint("s", 400)); // add (row 1, which stays current)
    ASSERT_TRUE(ctrl->AddPoint("s", 450)); // changes the point of the current row
    // With one point in the table, row 2 is the entry row, so the next pick adds instead of
    // changing row 1.
    ctrl->SetCurrentRow(2);
    ASSERT_TRUE(ctrl->AddPoint("s", 500));    // add in the entry row
    ASSERT_TRUE(ctrl->RemovePoint("s", 450)); // remove
    ctrl->SetLabelType(3);
    ctrl->SetMarkStyle(4);
    // One task each for the add, the change, the second add, the removal, the label type and the
    // mark style.
    ASSERT_EQ(manager->undoList().size(), 6u);
    // Compared again after the replays: a task recorded during undo or redo would raise this
    // count.
    const size_t recorded = manager->added.size();

    // Undoing to the oldest task replays all six backwards, which leaves no point and brings both
    // settings back to their initial 1.
    ASSERT_EQ(manager->UndoTo(oldestTask(), 0), S_OK);
    EXPECT_TRUE(xs("s").empty());
    EXPECT_EQ(ctrl->GetLabelType(), 1);
    EXPECT_EQ(ctrl->GetMarkStyle(), 1);
    // The last entry of the redo list is the one furthest ahead, so this replays all six. 400
    // becomes 450 and is removed again, which leaves only 500.
    ASSERT_EQ(manager->RedoTo(manager->redoList().back().task.get(), 0), S_OK);
    EXPECT_EQ(xs("s"), std::vector<double>{500});
    EXPECT_EQ(ctrl->GetLabelType(), 3);
    EXPECT_EQ(ctrl->GetMarkStyle(), 4);
    EXPECT_EQ(manager->added.size(), recorded);
    // The guard held during each replay has ended, so later edits are recorded again.
    EXPECT_FALSE(ctrl->IsPointUndoRunning());
}

// Removes the middle one of three points, so that a point put back at either end would show up as
// a wrong order.
TEST_F(PointFinderCtrlTest, UndoOfARemovalPutsThePointBackInItsRowWithItsDescriptionAndId)
{
    ASSERT_TRUE(add("s", rising));
    for (double x : {300.0, 310.0, 320.0}) {
        ctrl->FindDataSet("s")->currentRow = 0;
        ASSERT_TRUE(ctrl->AddPoint("s", x));
    }
    ASSERT_TRUE(ctrl->SetPointDescription("s", 2, "middle"));
    ASSERT_TRUE(ctrl->RemovePoint("s", 310));
    ASSERT_EQ(manager->UndoTo(newestTask(), 0), S_OK);
    EXPECT_EQ(xs("s"), (std::vector<double>{300, 310, 320}));
    const CDataPoint& back = *ctrl->FindDataSet("s")->points.at(1);
    EXPECT_EQ(back.description, "middle");
    EXPECT_EQ(back.uniqueId, "1310.000000");
    // The task stores no Y and InsertPoint takes none, so the value has to come from the data set
    // again: 310 / 1000.
    EXPECT_EQ(back.y, 0.31);
}

TEST_F(PointFinderCtrlTest, DescriptionTaskAndPointOperationsRefuseWhatIsNotThere)
{
    ASSERT_TRUE(add("s", rising));
    ASSERT_TRUE(ctrl->AddPoint("s", 400));
    // Built by hand and called directly, so the undo manager takes no part in this replay.
    ComPtr<CDescripTask> task(new CDescripTask(*ctrl, "s", 1, "", "new"));
    EXPECT_EQ(task->Redo(), S_OK);
    EXPECT_EQ(ctrl->FindDataSet("s")->points.at(0)->description, "new");
    EXPECT_EQ(task->Undo(), S_OK);
    EXPECT_EQ(ctrl->FindDataSet("s")->points.at(0)->description, "");
    // Nothing removed: FALSE and no task.
    const size_t tasks = manager->undoList().size();
    // Deleting compares X more strictly than DataRange::GetYAt, for which 400.0000001 and 400
    // share the key 400000.
    EXPECT_FALSE(ctrl->DeletePoint("s", 400.0000001, nullptr, nullptr, nullptr));
    EXPECT_FALSE(ctrl->RemovePoint("s", 401));
    EXPECT_EQ(manager->undoList().size(), tasks);
    // Inserting far beyond the end leaves no gap.
    EXPECT_TRUE(ctrl->InsertPoint("s", 600, "x", 9, "1600.000000"));
    EXPECT_EQ(xs("s"), (std::vector<double>{400, 600}));
    // Two points are present, so row 3 holds none and both operations answer FALSE.
    EXPECT_FALSE(ctrl->ChangePointX("s", 3, 500));
    EXPECT_FALSE(ctrl->SetPointDescription("s", 3, "none"));
}

TEST_F(PointFinderCtrlTest, TasksOfADataSetThatIsGoneRefuseAndRemoveAllDataDropsThem)
{
    Spectrum other;
    ASSERT_TRUE(add("a", rising));
    ASSERT_TRUE(add("b", other));
    ASSERT_TRUE(ctrl->AddPoint("a", 400));
    ASSERT_TRUE(ctrl->AddPoint("b", 500));
    EXPECT_EQ(manager->undoList().size(), 2u);
    // A change task on "a" replays on "a" even while "b" is shown.
    ComPtr<CChangePointTask> change(new CChangePointTask(*ctrl, "a", 1, 400, 420));
    ASSERT_EQ(change->Redo(), S_OK);
    EXPECT_EQ(xs("a"), std::vector<double>{420});
    EXPECT_EQ(xs("b"), std::vector<double>{500});
    ctrl->RemoveAllData();
    EXPECT_TRUE(manager->undoList().empty());
    // The test's own reference keeps the task alive after the manager has dropped it. Its data set
    // can no longer be found by name, so the replay fails.
    EXPECT_EQ(change->Undo(), E_FAIL);
    ComPtr<CPointTask> removal(new CPointTask(*ctrl, CPointTask::Remove, "a", 400, "", 1, "1400.000000"));
    // Undoing a removal inserts, and this needs the data set just as a removal does.
    EXPECT_EQ(removal->Undo(), E_FAIL);
}

TEST_F(PointFinderCtrlTest, DispatchTableReachesTheMembers)
{
    ASSERT_TRUE(add("s", rising));
    // Dispatch arguments are stored last to first, so X comes before the data set name.
    Variant args[2] = {Variant::fromDouble(399.5), Variant::fromString("s")};
    DISPPARAMS params{args, nullptr, 2, 0};
    Variant result;
    ASSERT_EQ(ctrl->Invoke(DISPID_ADDPOINT, DISPATCH_METHOD, &params, &result), S_OK);
    EXPECT_NE(result.lVal, 0);
    EXPECT_EQ(xs("s"), std::vector<double>{400});
    Variant count;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    ASSERT_EQ(ctrl->Invoke(DISPID_NUMDATASETS, DISPATCH_PROPERTYGET, &none, &count), S_OK);
    EXPECT_EQ(count.lVal, 1);
    Variant value[1] = {Variant::fromLong(5)};
    DISPPARAMS put{value, nullptr, 1, 0};
    // The number of data sets can only be read; the put is answered with the standard control
    // error.
    EXPECT_EQ(ctrl->Invoke(DISPID_NUMDATASETS, DISPATCH_PROPERTYPUT, &put, nullptr), CTL_E_SETNOTSUPPORTED);
    Variant style[1] = {Variant::fromLong(3)};
    // The value is passed without a named argument, and the put is accepted in this form.
    DISPPARAMS putStyle{style, nullptr, 1, 0};
    ASSERT_EQ(ctrl->Invoke(DISPID_MARKSTYLE, DISPATCH_PROPERTYPUT, &putStyle, nullptr), S_OK);
    EXPECT_EQ(ctrl->GetMarkStyle(), 3);
}

} // namespace PointFinderCtrlTesting
