// The legend wrapper against the legend stand-in: every member reaches the control by its
// dispatch id with its arguments, answers come back, and the control's events come out as the
// wrapper's signals. The attachable form holds one existing legend object without a window.
#include "Spectro/ModuleFramework/Legend.h"

#include "Platform/Com/Activation.h"
#include "Testing/PresentationFakes/FakeLegend.h"
#include "Testing/TestEnvironment.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Spectrum;

namespace {

// Drives two legend wrappers against a fake control that logs every dispatch call it receives. The
// fixture registers the fake, so creating a legend, or activating its class id, yields a fake
// reachable through the registration's log. The tests call the wrapper, then compare its answers
// with the fake's own items and with the order of the logged ids. The log's last pointer moves on
// with each new object, so a test that needs several must take each pointer before it makes the
// next.
class LegendTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        registration = std::make_unique<Testing::FakeLegendRegistration>();
    }
    void TearDown() override
    {
        // The registration goes before the base environment, the reverse of SetUp, so that it
        // never outlives the environment it was made in.
        registration.reset();
        TempEnvTest::TearDown();
    }
    // Held by pointer so that a test can end the registration early; the reset in TearDown then
    // finds it empty and does nothing.
    std::unique_ptr<Testing::FakeLegendRegistration> registration;
};

TEST_F(LegendTest, MembersReachTheControlByTheirDispatchIds)
{
    CTEVLegend legend;
    ASSERT_TRUE(legend.Create(QStringLiteral("Legend"), 0x50000000, QRect(0, 0, 200, 100), nullptr, 21010));
    Testing::FakeLegend* control = registration->log->last;
    ASSERT_NE(control, nullptr);

    // Setting and reading the property go out under the same id, which is why the expected log
    // begins with 1, 1.
    legend.SetnDataSetNameFormat(6);
    EXPECT_EQ(legend.GetnDataSetNameFormat(), 6);
    EXPECT_TRUE(legend.AddItem(QStringLiteral("a.spc?S|D1"), 1, 2, 3, 4, 5, 6));
    EXPECT_TRUE(legend.UpdateItem(QStringLiteral("a.spc?S|D1"), 10, 20, 30, 40, 50));
    long v[6] = {};
    EXPECT_TRUE(legend.GetItem(QStringLiteral("a.spc?S|D1"), &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]));
    // UpdateItem passes five numbers where AddItem passed six, so the sixth keeps its first value:
    // 1, 2, 3, 4, 5, 6 becomes 10, 20, 30, 40, 50, 6.
    EXPECT_EQ(std::vector<long>(v, v + 6), (std::vector<long>{10, 20, 30, 40, 50, 6}));
    EXPECT_TRUE(legend.CheckItem(QStringLiteral("a.spc?S|D1"), 1));
    EXPECT_TRUE(legend.SelectItem(QStringLiteral("a.spc?S|D1")));
    EXPECT_TRUE(legend.RenameItem(QStringLiteral("a.spc?S|D1"), QStringLiteral("a.spc?S|D2")));
    // The old name is gone after the rename. The refusal comes from the control itself, since this
    // call is logged too, as the second 7.
    EXPECT_FALSE(legend.SelectItem(QStringLiteral("a.spc?S|D1")));
    legend.SetContextMenuSource(TRUE);
    EXPECT_TRUE(control->contextMenuSource);
    EXPECT_TRUE(legend.RemoveItem(QStringLiteral("a.spc?S|D2")));
    EXPECT_FALSE(legend.RemoveItem(QStringLiteral("a.spc?S|D2")));

    std::vector<DISPID> ids;
    for (const Testing::FakeLegendCall& call : registration->log->calls)
        ids.push_back(call.id);
    // The list follows the calls above in order, failed ones included: the second SelectItem and
    // the second RemoveItem each leave their id.
    EXPECT_EQ(ids, (std::vector<DISPID>{1, 1, 11, 4, 13, 5, 7, 3, 7, 10, 2, 2}));
    // Entry 2 is AddItem, after the two property calls. Its arguments must arrive in the order
    // they were passed, name first.
    EXPECT_EQ(registration->log->calls[2].args,
              QStringList({QStringLiteral("a.spc?S|D1"), "1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(registration->log->calls[7].args,
              QStringList({QStringLiteral("a.spc?S|D1"), QStringLiteral("a.spc?S|D2")}));
}

TEST_F(LegendTest, EventsComeOutAsSignalsAndNoControlMeansFalse)
{
    CTEVLegend legend;
    ASSERT_TRUE(legend.Create(QStringLiteral("Legend"), 0, QRect(), nullptr, 21010));
    // The spies have to be connected before the events are fired, because a signal emitted earlier
    // would not be counted.
    QSignalSpy doubleClicks(&legend, &CTEVLegend::ItemDblClick);
    QSignalSpy checks(&legend, &CTEVLegend::ItemChecked);
    registration->log->last->fireItemDblClick(QStringLiteral("x"));
    registration->log->last->fireItemChecked(QStringLiteral("y"), 1);
    // The count is asserted, not merely expected, because the next line indexes the first emission
    // and would run out of range on an empty spy.
    ASSERT_EQ(doubleClicks.count(), 1);
    EXPECT_EQ(doubleClicks.at(0).at(0).toString(), QStringLiteral("x"));
    ASSERT_EQ(checks.count(), 1);
    EXPECT_EQ(checks.at(0).at(1).value<long>(), 1);

    // With the registration dropped there is no control to create, so Create fails and later calls
    // on that wrapper must answer FALSE instead of using a missing object.
    registration.reset();
    CTEVLegend none;
    EXPECT_FALSE(none.Create(QStringLiteral("Legend"), 0, QRect(), nullptr, 21010));
    EXPECT_FALSE(none.AddItem(QStringLiteral("a"), 0, 0, 0, 0, 0, 0));
    // The 7 is a marker: a GetItem that fails must leave the caller's variable as it was.
    long value = 7;
    EXPECT_FALSE(none.GetItem(QStringLiteral("a"), &value, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(value, 7);
}

// Activates the legend class directly, without a wrapper. A gtest ASSERT cannot be used in a
// function that returns a value, so a failure is only recorded here and the caller has to check
// the pointer before using it.
ComPtr<IDispatch> makeLegendObject()
{
    ComPtr<IDispatch> object;
    EXPECT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_LegendControl, object)));
    return object;
}

TEST_F(LegendTest, AttachedLegendForwardsToTheObjectWithoutAWindow)
{
    ComPtr<IDispatch> object = makeLegendObject();
    ASSERT_TRUE(object);
    Testing::FakeLegend* control = registration->log->last;
    // Placed straight into the fake, so it adds no log entry; it stands for content the object had
    // before the wrapper came.
    control->items.insert(QStringLiteral("old"), {1, 2, 3, 4, 5, 6});

    CDTEVLegend legend;
    ASSERT_TRUE(legend.AttachControl(object.get()));
    EXPECT_TRUE(legend.IsAttached());
    EXPECT_EQ(legend.GetControlUnknown(), object.get());
    EXPECT_TRUE(legend.findChildren<QWidget*>().isEmpty());
    // The fake is itself a widget, so this shows that attaching does not move it under the
    // wrapper.
    EXPECT_NE(control->parentWidget(), &legend);

    legend.SetnDataSetNameFormat(3);
    EXPECT_EQ(control->nameFormat, 3);
    EXPECT_TRUE(legend.CheckItem(QStringLiteral("old"), 1));
    EXPECT_TRUE(legend.RenameItem(QStringLiteral("old"), QStringLiteral("new")));
    EXPECT_TRUE(legend.AddItem(QStringLiteral("a.spc?S|D1"), 7, 8, 9, 10, 11, 2));
    EXPECT_TRUE(legend.RemoveItem(QStringLiteral("new")));
    // "old" became "new" and was then removed, which leaves just the item added through the
    // wrapper.
    EXPECT_EQ(control->items.keys(), QStringList{QStringLiteral("a.spc?S|D1")});
    EXPECT_TRUE(legend.RemoveAllItems());
    EXPECT_TRUE(control->items.isEmpty());

    std::vector<DISPID> ids;
    for (const Testing::FakeLegendCall& call : registration->log->calls)
        ids.push_back(call.id);
    EXPECT_EQ(ids, (std::vector<DISPID>{1, 5, 3, 11, 2, 8}));
    EXPECT_EQ(registration->log->calls[1].args, QStringList({QStringLiteral("old"), "1"}));
    EXPECT_TRUE(registration->log->calls[5].args.isEmpty());

    // Detaching lets the object go but leaves it working for its holder.
    control->items.insert(QStringLiteral("kept"), {});
    legend.DetachControl();
    EXPECT_FALSE(legend.IsAttached());
    EXPECT_EQ(legend.GetControlUnknown(), nullptr);
    EXPECT_FALSE(legend.RemoveAllItems());
    EXPECT_EQ(control->items.keys(), QStringList{QStringLiteral("kept")});
    // Still the six calls from before the detach: the refused RemoveAllItems was stopped in the
    // wrapper and never reached the object.
    EXPECT_EQ(registration->log->calls.size(), 6u);
}

TEST_F(LegendTest, AttachRefusesWhenALegendIsHeldOrThereIsNone)
{
    ComPtr<IDispatch> first = makeLegendObject();
    Testing::FakeLegend* firstControl = registration->log->last;
    ComPtr<IDispatch> second = makeLegendObject();
    Testing::FakeLegend* secondControl = registration->log->last;
    ASSERT_TRUE(first && second);
    // Both objects hold the same key, so a call that reached the wrong one would show in its item
    // count.
    firstControl->items.insert(QStringLiteral("x"), {});
    secondControl->items.insert(QStringLiteral("x"), {});

    CDTEVLegend attached;
    EXPECT_FALSE(attached.AttachControl(nullptr));
    EXPECT_FALSE(attached.IsAttached());
    ASSERT_TRUE(attached.AttachControl(first.get()));
    // A second attach does not replace the held object; the calls that follow still go to the
    // first.
    EXPECT_FALSE(attached.AttachControl(second.get()));
    EXPECT_EQ(attached.GetControlUnknown(), first.get());
    EXPECT_TRUE(attached.RemoveAllItems());
    EXPECT_TRUE(firstControl->items.isEmpty());
    EXPECT_EQ(secondControl->items.size(), 1);

    // A created legend keeps its own control: no attach over it, and detach does not drop it.
    CDTEVLegend created;
    ASSERT_TRUE(created.Create(QStringLiteral("Legend"), 0, QRect(), nullptr, 21010));
    Testing::FakeLegend* ownControl = registration->log->last;
    IUnknown* own = created.GetControlUnknown();
    EXPECT_FALSE(created.AttachControl(second.get()));
    // IsAttached is false even though a control exists: it tells an attached object from a created
    // one, not whether calls can be forwarded.
    EXPECT_FALSE(created.IsAttached());
    created.DetachControl();
    EXPECT_EQ(created.GetControlUnknown(), own);
    // Adding an item after DetachControl proves that the wrapper's own control is still connected,
    // beyond the pointer being equal.
    EXPECT_TRUE(created.AddItem(QStringLiteral("c"), 0, 0, 0, 0, 0, 0));
    EXPECT_TRUE(ownControl->items.contains(QStringLiteral("c")));
    EXPECT_EQ(secondControl->items.size(), 1);
}

} // namespace
