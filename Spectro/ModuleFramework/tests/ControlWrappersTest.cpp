// The control wrappers and helpers: dispatch calls by id, registry settings through the typed key,
// attaching to an existing control, the clipboard commands, copying a control's state, the drag's
// start and data.
#include "Spectro/ModuleFramework/ControlHelpers.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/ModuleFramework/Spectrum.h"

#include "Common/TevOcx/TevOcxInterfaces.h"
#include "Common/TevOcx/TevOleControl.h"
#include "Platform/Com/Activation.h"
#include "Platform/Registry/Registry.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Testing/AnalysisPaneFakes/FakePaneControl.h"
#include "Testing/PresentationFakes/FakePresentationControls.h"
#include "Testing/TestControl/TestControl.h"
#include "Testing/TestEnvironment.h"

#include <QMimeData>

#include <gtest/gtest.h>

using namespace Spectrum;
using Testing::FakePaneControl;

namespace {

// Most tests here create or attach a wrapper, call its typed members and then read a shared log in
// which fake controls note each call's class, id, flags and arguments. The fixture registers the
// fake pane classes before a wrapper is created and removes them before the environment is taken
// down. Its window is the parent of the created wrappers, which are locals of the tests and so are
// destroyed before it. The graph, clipboard, copy and drag tests use working controls instead,
// because there the control's own state or answer matters.
class ControlWrappersTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        fakes = std::make_unique<Testing::FakePaneRegistration>(Testing::processingPaneClasses());
        window.resize(300, 200);
    }
    void TearDown() override
    {
        fakes.reset();
        TempEnvTest::TearDown();
    }
    std::unique_ptr<Testing::FakePaneRegistration> fakes;
    QWidget window;
};

TEST_F(ControlWrappersTest, MembersReachTheControlByTheirDispatchIds)
{
    CAreameter areas;
    // The visible style shows the control at once; the point finder below is created with style 0
    // and stays hidden.
    ASSERT_TRUE(areas.Create(QStringLiteral("areas"), kStyleVisible, QRect(0, 0, 100, 80), &window, 21000));
    EXPECT_EQ(areas.parentWidget(), &window);
    areas.SetRangeDecPts(2);
    areas.SaveAsAscii(QStringLiteral("f?s|d"), QStringLiteral("/tmp/x.txt"), QStringLiteral(","),
                      QStringLiteral("\""));
    areas.SetHatchBkColor(0x00FF00);
    CPointFinder points;
    ASSERT_TRUE(points.Create(QString(), 0, QRect(), &window, 21003));
    EXPECT_FALSE(points.isVisible());
    points.AddPoint(QStringLiteral("f?s|d"), 512.5);
    CSplicer splicer;
    ASSERT_TRUE(splicer.Create(QString(), 0, QRect(), &window, 21004));
    splicer.SetRange(QStringLiteral("f?s|d"), 300, 400);

    struct Expected {
        CLSID clsid;
        DISPID id;
        WORD flags;
        QStringList args;
    };
    // The calls are expected in the order made, across all three controls, with their arguments as
    // text: the colour 0x00FF00 arrives as 65280. Setting the decimal places is a property put,
    // the others are method calls.
    const Expected expected[] = {
        {Testing::CLSID_PeakAreaPane, 5, DISPATCH_PROPERTYPUT, {"2"}},
        {Testing::CLSID_PeakAreaPane, 18, DISPATCH_METHOD, {"f?s|d", "/tmp/x.txt", ",", "\""}},
        {Testing::CLSID_PeakAreaPane, 23, DISPATCH_METHOD, {"65280"}},
        {Testing::CLSID_PointFinderPane, 10, DISPATCH_METHOD, {"f?s|d", "512.5"}},
        {Testing::CLSID_SplicerPane, 17, DISPATCH_METHOD, {"f?s|d", "300", "400"}},
    };
    // Checked first, since the loop indexes the log by position. The exact count also shows that
    // creating the controls adds no entries.
    ASSERT_EQ(fakes->log->calls.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const auto& call = fakes->log->calls[i];
        EXPECT_EQ(call.clsid, expected[i].clsid);
        EXPECT_EQ(call.id, expected[i].id);
        EXPECT_EQ(call.flags, expected[i].flags);
        EXPECT_EQ(call.args, expected[i].args);
    }
}

TEST_F(ControlWrappersTest, TheDataSetObjectComesBackWithItsDirtyState)
{
    CPeakFinder peaks;
    ASSERT_TRUE(peaks.Create(QString(), 0, QRect(), &window, 21001));
    FakePaneControl* fake = FakePaneControl::fromUnknown(peaks.GetControlUnknown());
    ASSERT_NE(fake, nullptr);
    ComPtr<IOcxData> data;
    peaks.GetControlUnknown()->QueryInterface(IOcxData::iid, data.putVoid());
    double x[2] = {1, 2}, y[2] = {3, 4};
    ASSERT_EQ(data->AddData("f?s|d", x, y, 2, 2), S_OK);

    IUnknown* object = nullptr;
    // An unknown data set answers FALSE and leaves the pointer null.
    EXPECT_FALSE(peaks.GetDataSetIUnk(QStringLiteral("f?s|other"), &object));
    EXPECT_EQ(object, nullptr);
    ASSERT_TRUE(peaks.GetDataSetIUnk(QStringLiteral("f?s|d"), &object));
    ComPtr<IPersistStorage> persist;
    ASSERT_EQ(object->QueryInterface(IPersistStorage::iid, persist.putVoid()), S_OK);
    // The reference from GetDataSetIUnk belongs to the caller. It can be given back here because
    // persist already holds one of its own.
    object->Release();
    // IsDirty answers S_FALSE for unchanged and S_OK for changed, and both count as success, so
    // the codes are compared exactly.
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    // The mark is set on the control after the object was fetched, and the object still shows it,
    // so it follows the data set's present state and is no snapshot.
    fake->MarkDirty(QStringLiteral("f?s|d"));
    EXPECT_EQ(persist->IsDirty(), S_OK);
}

TEST_F(ControlWrappersTest, RegistrySettingsTravelWithTheTypedKey)
{
    Platform::Registry::Key key;
    ASSERT_EQ(Platform::Registry::Key::currentUser().create(QStringLiteral("Software\\Test\\Data List"), key),
              ERROR_SUCCESS);
    CDataList list;
    EXPECT_FALSE(list.LoadFromRegistry(key)); // no control yet
    ASSERT_TRUE(list.Create(QString(), 0, QRect(), &window, 21002));
    EXPECT_TRUE(list.LoadFromRegistry(key));
    EXPECT_TRUE(list.SaveToRegistry(key));
    // Just one load and one save are logged: the attempt before the control was created never
    // reached a control. The key arrives with its path below the current user's root.
    EXPECT_EQ(fakes->log->registry,
              (QStringList{"load Software\\Test\\Data List", "save Software\\Test\\Data List"}));
    // From here on the fake refuses to load, and the wrapper has to pass that failure on.
    fakes->log->failRegistryLoad.push_back(Testing::CLSID_DataListPane);
    EXPECT_FALSE(list.LoadFromRegistry(key));
}

TEST_F(ControlWrappersTest, ASecondAttachIsRefusedAndKeepsTheFirstControl)
{
    ComPtr<IDispatch> first(new FakePaneControl(Testing::CLSID_DataListPane, fakes->log));
    ComPtr<IDispatch> second(new FakePaneControl(Testing::CLSID_DataListPane, fakes->log));
    CDataListWrapper wrapper;
    // A refused null leaves the wrapper free, as the next attach succeeds.
    EXPECT_FALSE(wrapper.AttachControl(nullptr));
    ASSERT_TRUE(wrapper.AttachControl(first.get()));
    EXPECT_FALSE(wrapper.AttachControl(second.get()));
    // The wrapper gives an IUnknown and the test holds an IDispatch, so both are traced back to
    // the fake object before they are compared.
    EXPECT_EQ(FakePaneControl::fromUnknown(wrapper.GetControlUnknown()),
              FakePaneControl::fromUnknown(first.get()));
    EXPECT_EQ(wrapper.GetControlWindow(), nullptr); // no window of the wrapper's own
    wrapper.SetLimitDisplay(50);
    EXPECT_EQ(fakes->log->calls.back().id, CDataList::DISPID_LIMITDISPLAY);
    wrapper.DetachControl();
    EXPECT_EQ(wrapper.GetControlUnknown(), nullptr);
    // The second control, refused above, is accepted once the first has been detached.
    EXPECT_TRUE(wrapper.AttachControl(second.get()));
    wrapper.DetachControl();
}

TEST_F(ControlWrappersTest, PresentationWrappersAttachAndTheDataTreeIsCalledById)
{
    // The fixture registers only the pane classes, so the history, summary and data tree fakes
    // need this registration before they can be created.
    Testing::FakePresentationRegistration presentation;
    ComPtr<IDispatch> history, summary;
    ASSERT_EQ(CoCreateInstance(Testing::CLSID_HistoryFake, history), S_OK);
    ASSERT_EQ(CoCreateInstance(Testing::CLSID_SummaryFake, summary), S_OK);
    CHistoryWrapper historyWrapper;
    CSummaryWrapper summaryWrapper;
    EXPECT_TRUE(historyWrapper.AttachControl(history.get()));
    EXPECT_TRUE(summaryWrapper.AttachControl(summary.get()));
    // Refused because the wrapper already holds the summary control, which the check below finds
    // still in place.
    EXPECT_FALSE(summaryWrapper.AttachControl(history.get()));
    EXPECT_EQ(FakePaneControl::fromUnknown(summaryWrapper.GetControlUnknown())->clsid(),
              Testing::CLSID_SummaryFake);
    historyWrapper.DetachControl();
    summaryWrapper.DetachControl();

    CDataNav tree;
    ASSERT_TRUE(tree.Create(QString(), 0, QRect(), &window, 1));
    tree.SetNotifyUsingCanonicalName(TRUE);
    tree.SetShowSelAlways(FALSE);
    // Starts with some text, so that an empty result shows the call really wrote to it.
    QString selection = QStringLiteral("x");
    tree.GetSelectionEx(&selection);
    EXPECT_TRUE(selection.isEmpty());
    const auto calls = presentation.log->callsOf(Testing::CLSID_DataTreeFake);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].id, CDataNav::DISPID_NOTIFYUSINGCANONICALNAME);
    EXPECT_EQ(calls[0].flags, DISPATCH_PROPERTYPUT);
    EXPECT_EQ(calls[1].id, CDataNav::DISPID_SHOWSELALWAYS);
    EXPECT_EQ(calls[2].id, CDataNav::DISPID_GETSELECTIONEX);
    // The log writes an argument passed by reference as "&".
    EXPECT_EQ(calls[2].args, QStringList{"&"});
}

TEST_F(ControlWrappersTest, AGraphWrapperAttachesToAGraphAndForwardsTypedMembers)
{
    // The ComPtr on the next line keeps the control alive; the plain pointer is used only to look
    // at the control directly, and only while that reference exists.
    auto* control = new SpectrumGraph::CSpectrumGraph;
    ComPtr<IDispatch> ref(static_cast<IDispatch*>(control));
    CSpectrumOcxWrapper graph;
    ASSERT_TRUE(graph.AttachControl(ref.get()));
    ASSERT_NE(graph.graph(), nullptr);
    double x[3] = {1, 2, 3}, y[3] = {4, 5, 6};
    // Three points of kind 2. The kind is read back below, where the attributes that are not
    // wanted are passed as null.
    EXPECT_TRUE(graph.AddData(QStringLiteral("a?b|c"), x, y, 3, 2, 0, 0, 0));
    long kind = 0;
    EXPECT_TRUE(
        graph.GetDataAttributes(QStringLiteral("a?b|c"), &kind, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(kind, 2);
    EXPECT_TRUE(graph.SetAxisTitle(0, QStringLiteral("T%")));
    // Read from the control itself, not through the wrapper, to show that the title for axis 0
    // arrived as the first y label.
    EXPECT_EQ(control->yLabel(0), QStringLiteral("T%"));
    IUnknown* object = nullptr;
    ASSERT_TRUE(graph.GetDataSetIUnk(QStringLiteral("a?b|c"), &object));
    object->Release();
    graph.RemoveAllData();
    graph.DetachControl();
    // The typed pointer is dropped together with the control, so it must be fetched again after
    // another attach.
    EXPECT_EQ(graph.graph(), nullptr);
}

TEST_F(ControlWrappersTest, ClipboardQueriesAskOnlyForTheFourCommands)
{
    Testing::TestControl::registerClass();
    struct Probe : CControlWrapper {
        Probe() : CControlWrapper(Testing::CLSID_TestControl) {}
    } probe;
    ASSERT_TRUE(probe.Create(QString(), 0, QRect(0, 0, 50, 50), &window, 1));
    ASSERT_NE(GetOcxClipboard(&probe), nullptr);
    // -1 and 4 lie just outside the four commands, and 99 far outside. Each gives 0, the same
    // answer as a missing wrapper or one without a control.
    for (int command : {-1, 4, 99})
        EXPECT_EQ(OcxClipboardQuery(&probe, command), 0) << command;
    EXPECT_EQ(OcxClipboardQuery(nullptr, OcxCopy), 0);
    CControlWrapper empty(Testing::CLSID_TestControl);
    EXPECT_EQ(OcxClipboardQuery(&empty, OcxCopy), 0);
    // Compared with the control's own answer, whatever that is, so the test does not depend on the
    // control's state.
    EXPECT_EQ(OcxClipboardQuery(&probe, OcxSelectAll),
              GetOcxClipboard(&probe)->CanSelectAll()); // the control's own answer
}

// A control object with a dispatch interface but no IPersistStorage.
class NoStorage final : public Platform::Com::ComObject<IDispatch> {};

TEST_F(ControlWrappersTest, CopyingIntoATargetWithoutStorageFailsAndLeavesItAlone)
{
    Testing::TestControl::registerClass();
    auto* source = new Testing::TestControl;
    ComPtr<IDispatch> sourceRef(static_cast<IDispatch*>(source));
    auto* target = new Testing::TestControl;
    ComPtr<IDispatch> targetRef(static_cast<IDispatch*>(target));
    // Two different values, so that a copy, or its absence, can be seen in the target.
    source->setValue(17);
    target->setValue(3);
    ComPtr<IDispatch> plain(new NoStorage);

    EXPECT_FALSE(CopyControlState(sourceRef.get(), plain.get()));
    // A null source must fail before the target is touched: it still holds 3 afterwards, and
    // becomes 17 only with the valid copy.
    EXPECT_FALSE(CopyControlState(nullptr, targetRef.get()));
    EXPECT_EQ(target->value(), 3);
    EXPECT_TRUE(CopyControlState(sourceRef.get(), targetRef.get()));
    EXPECT_EQ(target->value(), 17);
}

TEST_F(ControlWrappersTest, ADragStartsFromTheRectangleOrAnEmptyOneAtThePoint)
{
    const QPoint at(12, 34);
    const QRect given(5, 6, 70, 80);
    EXPECT_EQ(CControlDragSource::StartRect(at, &given), given);
    // The width and height have to be exactly 0. A rectangle built from the same point as both
    // corners would be 1 by 1 in Qt, and so not empty.
    const QRect start = CControlDragSource::StartRect(at, nullptr);
    EXPECT_EQ(start.topLeft(), at);
    EXPECT_TRUE(start.isEmpty());
    EXPECT_EQ(start.width(), 0);
    EXPECT_EQ(start.height(), 0);
}

TEST_F(ControlWrappersTest, TheDragCarriesTheControlAsAnEmbeddedObject)
{
    Testing::TestControl::registerClass();
    auto* control = new Testing::TestControl;
    ComPtr<IDispatch> ref(static_cast<IDispatch*>(control));
    // The caller owns the returned data, hence the unique_ptr.
    std::unique_ptr<QMimeData> data(CControlDragSource::MakeData(ref.get()));
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(TevOcx::EmbeddedObjectMimeType()));
    // A compound file begins with a header of 512 bytes, so anything larger holds more than the
    // bare header.
    EXPECT_GT(data->data(TevOcx::EmbeddedObjectMimeType()).size(), 512);
    ComPtr<IDispatch> plain(new NoStorage);
    // Without IPersistStorage the control cannot be stored as an embedded object, so there is no
    // data to drag and the result is null.
    EXPECT_EQ(CControlDragSource::MakeData(plain.get()), nullptr);
}

} // namespace
