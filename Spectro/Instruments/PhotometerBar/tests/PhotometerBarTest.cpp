// The photometer status bar against the fake container, the fake instrument bar and the fake
// driver: configuration, interface answers, history forwarding, polls, buttons and display.
#include "Spectro/Instruments/PhotometerBar/PhotometerBar.h"
#include "Spectro/Instruments/PhotometerBar/PhotoStatusSheet.h"

#include "Common/TevUI/ControlNotify.h"
#include "Common/TevUI/Help.h"
#include "Common/TevUI/IntlEdit.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Container/Interfaces/IInstrumentHistory.h"
#include "Platform/Com/Activation.h"
#include "Platform/Com/Automation.h"
#include "Platform/Profile/Profile.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/ContainerFakes/RecordingInstrumentHistory.h"
#include "Testing/InstrumentSim/SerialInstrument.h"
#include "Testing/TestEnvironment.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <QFile>

#include <dlfcn.h>

using namespace PhotometerBar;
using Platform::Registry::Key;
using Platform::Registry::ValueType;
using Testing::FakeDriver;

namespace {

using RecordingHistory = Testing::RecordingInstrumentHistory;

// A module document that records the bar's notifications.
class RecordingDocument : public Platform::Com::ComObject<ISpectroInstrumentAdviseSink> {
public:
    // Both notifications go into one list in order of arrival, so a test can check their order
    // relative to each other as well as their number.
    QStringList events;
    HRESULT OnStartKey() override
    {
        events << QStringLiteral("StartKey");
        return S_OK;
    }
    HRESULT OnCellPositionChanged(long cell) override
    {
        events << QStringLiteral("Cell %1").arg(cell);
        return S_OK;
    }
};

// Gives each test its own fake container with an instrument bar, a connected fake driver and a
// main window to dock into. The driver is not in the instrument bar yet: a test calls addDriver()
// for that, which leaves room for the cases without an instrument. The bar under test is also made
// by the test, through makeBar() or startPollingByHand().
class PhotometerBarTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        container = Testing::FakeContainer::create();
        instrumentBar = Testing::FakeInstrumentBar::create();
        container->instrumentBar = instrumentBar;
        // The container can be reached by the code under test only while this object lives;
        // resetting it is how a test gets the "no container" case.
        services = std::make_unique<Testing::ScopedContainerServices>(ComPtr<ITEVContainer>(container));
        driver = FakeDriver::create();
        driver->connected = true;
        frame = std::make_unique<QMainWindow>();
        frame->resize(700, 300);
        frame->setCentralWidget(new QWidget);
    }
    void TearDown() override
    {
        // Polling stops before the bar is destroyed, and the bar is released before the frame that
        // holds its window. A test that has destroyed its bar itself resets the pointer, so that
        // this block is skipped.
        if (bar) {
            bar->StopUpdate();
            bar->Destroy(0);
        }
        bar.reset();
        frame.reset();
        services.reset();
        TempEnvTest::TearDown();
    }

    // Without a second argument the fixture's own driver is added. The cast to ISpectroInstrument
    // decides which interface's IUnknown the instrument bar receives.
    void addDriver(const QString& name = QStringLiteral("UV-1"), ComPtr<FakeDriver> d = {})
    {
        instrumentBar->addInstrument(name, ComPtr<IUnknown>(static_cast<ISpectroInstrument*>((d ? d : driver).get())));
    }
    // Uses EXPECT and not ASSERT because a fatal assertion cannot leave a function that returns a
    // value. A failed step is therefore reported and the bar is still returned.
    ComPtr<CPhotometerBar> makeBar(const Key& key = {})
    {
        ComPtr<CPhotometerBar> b(new CPhotometerBar);
        EXPECT_EQ(b->Initialize(key, 0), S_OK);
        EXPECT_EQ(b->Create(frame.get(), 30500), S_OK);
        return b;
    }
    // A bar that polls by the test's hand: the worker runs but reads nothing.
    void startPollingByHand()
    {
        bar = makeBar();
        // Set before StartUpdate(), because the worker starts there and could otherwise hand over
        // a real poll first.
        bar->m_sendOverride = [](int) { return true; };
        ASSERT_EQ(bar->StartUpdate(), S_OK);
    }
    static QString shot(QWidget* w, const QString& name)
    {
        const QString path = QStringLiteral("/tmp/photometerbar-%1.png").arg(name);
        w->grab().save(path);
        return path;
    }

    ComPtr<Testing::FakeContainer> container;
    ComPtr<Testing::FakeInstrumentBar> instrumentBar;
    std::unique_ptr<Testing::ScopedContainerServices> services;
    ComPtr<FakeDriver> driver;
    std::unique_ptr<QMainWindow> frame;
    ComPtr<CPhotometerBar> bar;
    // Collects message boxes for the whole test; tests that loop over cases clear it at the start
    // of each case so that the counts are per case.
    TevUtil::ScopedRecordingMessages messages;
};

// ---- Configuration ----------------------------------------------------------------------------

TEST_F(PhotometerBarTest, ConfigurationWritesSixteenTypedValuesAndReadsThemBack)
{
    bar = makeBar();
    EXPECT_EQ(bar->IsVisible(), S_FALSE); // hidden after Create
    bar->changeDisplay([&](PhotometerDisplay& d) {
        d.m_dValue = 1.5;
        d.m_dFactor = -2.25;
        d.m_nValueType = 8;
        d.m_strValueLabel = QStringLiteral("mg/l");
        d.m_nWLDecimals = 1;
        d.m_nMeasurementDecimals = 4;
        d.m_nUserDecimals = 2;
        d.m_nTimeDecimals = 5;
        d.m_strFontName = QStringLiteral("DejaVu Sans");
        d.m_nPointSize = 14;
        d.m_nWeight = 400;
        d.m_bItalic = true;
        // The top byte is set, so this is system colour 8; the background below has a top byte of
        // 0 and is the plain RGB grey 192, 192, 192. Both forms have to survive the round trip
        // unchanged.
        d.m_crText = 0xFF000008;
        d.m_crBackground = 0x00C0C0C0;
    });
    Key key;
    ASSERT_EQ(Key::currentUser().create(QStringLiteral("Software\\Test\\PhotometerBar"), key), ERROR_SUCCESS);
    ASSERT_EQ(bar->SaveConfiguration(key), S_OK);

    // The sizes are in bytes: 8 for a double, 4 for an integer, flag or colour, and for text the
    // characters plus the closing null, so "mg/l" takes 5 and "DejaVu Sans" takes 12.
    const struct {
        const char* name;
        ValueType type;
        DWORD size;
    } expected[] = {{"Value", ValueType::Binary, 8},
                    {"Factor", ValueType::Binary, 8},
                    {"Value Type", ValueType::Binary, 4},
                    {"ValueLabel", ValueType::String, 5},
                    {"WL Decimal Points", ValueType::Binary, 4},
                    {"Measurement Decimal Points", ValueType::Binary, 4},
                    {"User Value Decimal Points", ValueType::Binary, 4},
                    {"Time Decimal Points", ValueType::Binary, 4},
                    {"EnableControls", ValueType::Binary, 4},
                    {"ShowControls", ValueType::Binary, 4},
                    {"FontName", ValueType::String, 12},
                    {"PointSize", ValueType::Binary, 4},
                    {"Weight", ValueType::Binary, 4},
                    {"Italic", ValueType::Binary, 4},
                    {"TextColor", ValueType::Binary, 4},
                    {"BackgroundColor", ValueType::Binary, 4}};
    for (const auto& e : expected) {
        Platform::Registry::Value v;
        ASSERT_EQ(key.queryValue(QString::fromLatin1(e.name), v), ERROR_SUCCESS) << e.name;
        EXPECT_EQ(v.type, e.type) << e.name;
        EXPECT_EQ(DWORD(v.data.size()), e.size) << e.name;
    }

    // A fresh bar that was neither initialized nor created, so the values checked below can come
    // only from the key, and restoring has to work without a window.
    ComPtr<CPhotometerBar> other(new CPhotometerBar);
    ASSERT_EQ(other->RestoreConfiguration(key), S_OK);
    EXPECT_EQ(other->display().m_dValue, 1.5);
    EXPECT_EQ(other->display().m_dFactor, -2.25);
    EXPECT_EQ(other->display().m_nValueType, 8);
    EXPECT_EQ(other->display().m_strValueLabel, QStringLiteral("mg/l"));
    EXPECT_EQ(std::tuple(other->display().m_nWLDecimals, other->display().m_nMeasurementDecimals, other->display().m_nUserDecimals,
                         other->display().m_nTimeDecimals),
              std::tuple(1, 4, 2, 5));
    EXPECT_EQ(other->display().m_strFontName, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(std::tuple(other->display().m_nPointSize, other->display().m_nWeight, other->display().m_bItalic), std::tuple(14, 400, TRUE));
    EXPECT_EQ(other->display().m_crText, 0xFF000008u);
    EXPECT_EQ(other->display().m_crBackground, 0x00C0C0C0u);
}

TEST_F(PhotometerBarTest, PartialKeyRestoresWhatItHoldsAndFails)
{
    bar = makeBar();
    Key key;
    ASSERT_EQ(Key::currentUser().create(QStringLiteral("Software\\Test\\Partial"), key), ERROR_SUCCESS);
    const double value = 3.5, factor = 7.0;
    const int32_t type = 2;
    key.setValue(QStringLiteral("Value"), ValueType::Binary, &value, 8);
    key.setValue(QStringLiteral("Factor"), ValueType::Binary, &factor, 8);
    key.setValue(QStringLiteral("Value Type"), ValueType::Binary, &type, 4);
    // The length of 5 counts the closing null, as in the keys that SaveConfiguration() writes.
    key.setValue(QStringLiteral("ValueLabel"), ValueType::String, "Diff", 5);
    // The key ends after four of the sixteen values. The result is a failure, yet the four values
    // are taken over and the decimals, which the key lacks, stay at 3.
    EXPECT_EQ(bar->RestoreConfiguration(key), E_FAIL);
    EXPECT_EQ(std::tuple(bar->display().m_dValue, bar->display().m_dFactor, bar->display().m_nValueType, bar->display().m_strValueLabel),
              std::tuple(3.5, 7.0, 2, QStringLiteral("Diff")));
    EXPECT_EQ(std::tuple(bar->display().m_nWLDecimals, bar->display().m_nMeasurementDecimals, bar->display().m_nUserDecimals, bar->display().m_nTimeDecimals),
              std::tuple(3, 3, 3, 3));

    // A saved "ShowControls" of 1 does not show buttons hidden meanwhile.
    ComPtr<CPhotometerBar> shown(new CPhotometerBar);
    Key full;
    Key::currentUser().create(QStringLiteral("Software\\Test\\Full"), full);
    ASSERT_EQ(shown->SaveConfiguration(full), S_OK);
    // The answer tells the new state and not success: hiding gives E_FAIL, showing gives S_OK, and
    // the buttons are hidden all the same.
    EXPECT_EQ(bar->ShowControls(FALSE), E_FAIL);
    EXPECT_EQ(bar->RestoreConfiguration(full), S_OK);
    EXPECT_FALSE(bar->display().m_bShowControls);
    // isVisibleTo() asks whether the button would show if the bar did. The bar itself is hidden
    // after Create, so isVisible() would be false whatever the restore did.
    EXPECT_FALSE(bar->window()->button(IDC_COURSE_DECREASE)->isVisibleTo(bar->window()));
}

// ---- Interface --------------------------------------------------------------------------------

TEST_F(PhotometerBarTest, InterfaceAnswers)
{
    bar = makeBar();
    IPhotometerStatus* status = bar.get();
    EXPECT_EQ(status->SetUpdating(), S_OK);
    int mode = -1;
    status->GetDisplayMode(&mode);
    // Mode 1 is the text display and 0 the data display. Starting from -1 shows that the call
    // really wrote the value.
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(bar->display().m_strText, QStringLiteral("OFF"));
    EXPECT_EQ(status->ShowControls(FALSE), E_FAIL);
    EXPECT_EQ(status->ShowControls(TRUE), S_OK);
    EXPECT_EQ(status->EnableControls(FALSE), E_FAIL);
    EXPECT_EQ(status->EnableControls(TRUE), S_OK);
    int shown = -1, enabled = -1;
    // Either output may be left out: the null pointer is accepted, and "enabled", which is not
    // passed, still holds -1 further down.
    EXPECT_EQ(status->RefreshControls(&shown, nullptr), S_OK);
    EXPECT_EQ(shown, 1);
    QString names[2] = {QStringLiteral("a"), QStringLiteral("b")};
    EXPECT_EQ(status->SetMeasuringModeSelections(names, 2), E_FAIL);
    EXPECT_EQ(status->SetDataFormat(QStringLiteral("%f")), E_FAIL);
    EXPECT_EQ(enabled, -1);
    // Time units appear only in acquisition mode 1. Back in mode 0 the units are "nm" again
    // although the time units were not reset.
    status->SetAcquisitionMode(1);
    status->SetTimeUnits(1);
    EXPECT_EQ(bar->display().m_strUnits, QStringLiteral("min."));
    status->SetAcquisitionMode(0);
    EXPECT_EQ(bar->display().m_strUnits, QStringLiteral("nm"));

    ITEVViewMenu* view = bar.get();
    QString text;
    view->GetItemText(&text);
    EXPECT_EQ(text, QStringLiteral("&Photometer Status"));
    EXPECT_EQ(view->GetItemCount(nullptr), E_INVALIDARG);
    // Qt reports a child widget as visible only when its ancestors are shown, so the frame has to
    // be up before Show() can have a visible effect.
    frame->show();
    EXPECT_EQ(view->Show(TRUE), S_OK);
    BOOL visible = FALSE;
    view->IsVisible(&visible);
    EXPECT_TRUE(visible);
    // This interface answers through the result code, S_OK for visible and S_FALSE for hidden,
    // where the view menu interface fills a BOOL.
    EXPECT_EQ(status->IsVisible(), S_OK);

    // A module's document registers and unregisters.
    ComPtr<RecordingDocument> doc(new RecordingDocument);
    EXPECT_EQ(status->Advise(doc.get()), S_OK);
    EXPECT_EQ(bar->adviseSink(), doc.get());
    // A null sink takes the registration back; there is no separate call for it here.
    EXPECT_EQ(status->Advise(nullptr), S_OK);
    EXPECT_FALSE(bar->adviseSink());

    ComPtr<CPhotometerBar> loose(new CPhotometerBar);
    // A plain widget has no dock areas, so Create() refuses a parent that is not a main window.
    QWidget notAFrame;
    EXPECT_EQ(loose->Create(&notAFrame, 1), E_UNEXPECTED);
}

// SetData from another thread reaches the display in call order, on the user-interface thread.
TEST_F(PhotometerBarTest, DisplayChangesFromWorkersAreQueuedInOrder)
{
    bar = makeBar();
    // The three changes go from data to text and back to data, so applying them out of order or
    // dropping the last one would leave different values behind.
    std::thread t([&] {
        bar->SetData(400.0, 0.5);
        bar->SetText(QStringLiteral("Busy"));
        bar->SetData(401.0, 0.6);
    });
    // The thread has ended before the first check, so all three changes are queued by then, and no
    // event has been processed that could have applied them.
    t.join();
    EXPECT_EQ(bar->display().m_nDisplayMode, 1); // nothing applied off the user-interface thread
    // Called on the user-interface thread but with older changes still waiting. Applied at once,
    // "Later" would be overwritten when the queue runs, and the last SetData would leave data mode
    // on.
    bar->SetText(QStringLiteral("Later")); // queued behind the worker's changes
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->display().m_strText, QStringLiteral("Later"));
    EXPECT_EQ(bar->display().m_nDisplayMode, 1);
    // Text mode keeps the last reading: the 401.0 of the worker's final SetData is still there
    // behind the text.
    EXPECT_EQ(bar->display().m_dX, 401.0);
}

// ---- History ----------------------------------------------------------------------------------

TEST_F(PhotometerBarTest, AddHistoryForwardsLinesToTheHistoryExtension)
{
    ComPtr<RecordingHistory> history(new RecordingHistory);
    container->addExtension(CLSID_InstrumentHistoryExtension, ComPtr<IUnknown>(history.get()));
    bar = makeBar();
    IHistoryAdviseSink* sink = bar.get();

    Platform::Com::Variant one = Platform::Com::Variant::fromString(QStringLiteral("Lamp on"));
    EXPECT_EQ(sink->AddHistory(&one), S_OK);

    VARIANT list;
    VariantInit(&list);
    list.vt = VT_ARRAY | VT_BSTR;
    list.parray = SafeArrayCreateVector(VT_BSTR, 0, 2);
    for (LONG i = 0; i < 2; ++i) {
        // SafeArrayPutElement copies the string into the array, so the local one may be freed at
        // the end of each pass. VariantClear later frees the array with its copies.
        Platform::Com::BStr b(QStringLiteral("line %1").arg(i + 1));
        SafeArrayPutElement(list.parray, &i, b.get());
    }
    EXPECT_EQ(sink->AddHistory(&list), S_OK);
    VariantClear(&list);

    VARIANT empty;
    VariantInit(&empty);
    empty.vt = VT_ARRAY | VT_BSTR;
    // An array of no elements counts as success and adds no line, as the list of lines below
    // shows.
    empty.parray = SafeArrayCreateVector(VT_BSTR, 0, 0);
    EXPECT_EQ(sink->AddHistory(&empty), S_OK);
    VariantClear(&empty);

    // A variant that is neither a string nor an array of strings is refused and leaves no entry,
    // not even the number as text.
    Platform::Com::Variant number = Platform::Com::Variant::fromLong(4);
    EXPECT_EQ(sink->AddHistory(&number), E_FAIL);
    EXPECT_EQ(history->lines(),
              (QStringList{QStringLiteral("Lamp on"), QStringLiteral("line 1"), QStringLiteral("line 2")}));

    history->answerWith(E_UNEXPECTED); // refused (no current instrument): still handed on
    EXPECT_TRUE(AddInstrumentHistoryEntry("refused"));
}

TEST_F(PhotometerBarTest, AddInstrumentHistoryEntryNeedsContainerAndExtension)
{
    EXPECT_FALSE(AddInstrumentHistoryEntry("no extension"));
    // The function finds the container through the services and not through a bar, so it is tested
    // here without one. Both missing links give false rather than an error.
    services.reset();
    EXPECT_FALSE(AddInstrumentHistoryEntry("no container"));
}

TEST_F(PhotometerBarTest, ChangeOfInstrumentMovesTheHistoryAdvise)
{
    ComPtr<FakeDriver> second = FakeDriver::create();
    addDriver(QStringLiteral("A"));
    addDriver(QStringLiteral("B"), second);
    // The bar registers for history with the current instrument while it is created; that is the
    // first one added, so the second driver has no sink yet.
    bar = makeBar();
    EXPECT_TRUE(driver->history);
    EXPECT_FALSE(second->history);
    ASSERT_EQ(instrumentBar->SelectInstrument("B"), S_OK);
    EXPECT_FALSE(driver->history);
    EXPECT_TRUE(second->history);
    // Destroy() has to undo both registrations, the history sink at the driver and the bar's own
    // sink at the instrument bar. Either one left behind would refer to a bar that is gone.
    bar->Destroy(0);
    EXPECT_FALSE(second->history);
    EXPECT_EQ(instrumentBar->sinkCount(), 0u);
    // Released here so that TearDown() does not destroy the same bar a second time.
    bar.reset();
}

// ---- Polls ------------------------------------------------------------------------------------

TEST_F(PhotometerBarTest, StartWithoutInstrumentOrRangeStartsNoWorker)
{
    bar = makeBar();
    EXPECT_EQ(bar->StartUpdate(), E_FAIL);
    EXPECT_EQ(bar->display().m_strText, QStringLiteral("NO INSTRUMENT"));
    EXPECT_EQ(bar->display().m_nDisplayMode, 1);
    EXPECT_FALSE(bar->IsUpdating());

    addDriver();
    // The instrument is found this time but cannot tell its range. StartUpdate() must then let go
    // of it again, which the null instrument() below confirms, or a failed start would look half
    // started.
    driver->scriptResult(QStringLiteral("GetWavelengthRange"), E_FAIL);
    EXPECT_EQ(bar->StartUpdate(), E_FAIL);
    EXPECT_FALSE(bar->IsUpdating());
    EXPECT_EQ(bar->instrument(), nullptr);
}

TEST_F(PhotometerBarTest, StartKeyThreeTimesWithASinkAndFirstCellZero)
{
    addDriver();
    startPollingByHand();
    ComPtr<RecordingDocument> doc(new RecordingDocument);
    bar->Advise(doc.get());
    driver->cellChangerAttached = true;
    // Cell 0 is a real position, so it has to be reported at the first poll. An implementation
    // that took 0 as the position already known would stay silent here.
    driver->cellPosition = 0;
    for (int i = 0; i < 3; ++i) {
        driver->startKeyPressed = true;
        bar->DoRead();
    }
    // The key is reported at each of the three polls, the cell only when it changes, and within a
    // poll the key comes before the cell.
    EXPECT_EQ(doc->events, (QStringList{QStringLiteral("StartKey"), QStringLiteral("Cell 0"),
                                        QStringLiteral("StartKey"), QStringLiteral("StartKey")}));
    // Without a sink a held key is stored as pressed.
    bar->Advise(nullptr);
    driver->startKeyPressed = true;
    bar->DoRead();
    EXPECT_EQ(bar->lastStartKey(), 1);
    EXPECT_EQ(doc->events.size(), 4);
}

TEST_F(PhotometerBarTest, UnsupportedStartKeyReadsAsZeroAndThePollGoesOn)
{
    addDriver();
    startPollingByHand();
    // An instrument without a start key answers E_NOTIMPL. That must not be treated like the
    // failures that end polling, or such an instrument could not be read at all.
    driver->scriptResult(QStringLiteral("GetStartKeyStatus"), E_NOTIMPL);
    driver->reading = 0.75;
    driver->wavelength = 512.0;
    EXPECT_TRUE(bar->DoRead());
    EXPECT_EQ(bar->lastStartKey(), 0);
    // m_nMode counts from 1, unlike the driver's photometricMode, which counts from 0. The display
    // mode of 0 shows that the first good poll switched from text to data.
    EXPECT_EQ(std::tuple(bar->display().m_dX, bar->display().m_dY, bar->display().m_nMode, bar->display().m_nDisplayMode), std::tuple(512.0, 0.75, 2, 0));
}

TEST_F(PhotometerBarTest, TimeOutAndLostHandleStopThePolling)
{
    const struct {
        HRESULT hr;
        // Number of message boxes expected: a time-out is told to the user, while a lost handle
        // ends the polling silently.
        int boxes;
    } cases[] = {{INSTR_E_TIMEOUT, 1}, {E_HANDLE, 0}};
    addDriver();
    for (const auto& c : cases) {
        messages.clear();
        // The first case creates the bar and the second restarts the same one, which also proves
        // that a bar stopped by an error can be started again.
        if (!bar)
            startPollingByHand();
        else
            ASSERT_EQ(bar->StartUpdate(), S_OK);
        ASSERT_TRUE(bar->IsUpdating());
        driver->scriptResult(QStringLiteral("GetCellPosition"), c.hr);
        EXPECT_FALSE(bar->DoRead());
        EXPECT_EQ(messages.messages().size(), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(messages.messages()[0].text, QStringLiteral("Instrument timed out."));
        }
        EXPECT_EQ(bar->display().m_strText, QStringLiteral("OFF"));
        EXPECT_EQ(bar->display().m_nDisplayMode, 1);
        EXPECT_FALSE(bar->IsUpdating());
        EXPECT_FALSE(bar->window()->button(IDC_UNITS_UP)->isEnabled());
        EXPECT_FALSE(bar->DoRead()); // no second box: the polling has stopped
        EXPECT_EQ(messages.messages().size(), c.boxes);
    }
}

// The arrow buttons wait while a poll finds the instrument busy; a delayed Show takes effect
// once the caller's own work is done.
TEST_F(PhotometerBarTest, ButtonsWaitWhileBusyAndShowCanBeDelayed)
{
    addDriver();
    startPollingByHand();
    // The cases go busy, free, busy, so both changes are seen. The last one leaves the buttons
    // disabled on purpose: the restart below has something to clear.
    const struct {
        bool running, enabled;
    } cases[] = {{true, false}, {false, true}, {true, false}};
    for (const auto& c : cases) {
        driver->running = c.running;
        // A busy instrument is no error: the poll still succeeds and the polling goes on.
        EXPECT_TRUE(bar->DoRead());
        for (UINT id : {IDC_COURSE_DECREASE, IDC_FINE_DECREASE, IDC_COURSE_INCREASE, IDC_UNITS_DOWN, IDC_UNITS_UP})
            EXPECT_EQ(bar->window()->button(id)->isEnabled(), c.enabled) << c.running << " " << id;
    }
    bar->StopUpdate();
    driver->running = false;
    ASSERT_EQ(bar->StartUpdate(), S_OK); // a new run does not keep the old busy state
    EXPECT_TRUE(bar->window()->button(IDC_UNITS_UP)->isEnabled());

    frame->show();
    // The second argument asks for the delay. The bar is still hidden straight after the call and
    // appears when the event loop runs next; without the delay, as in the hiding below, the change
    // is immediate.
    EXPECT_EQ(bar->Show(TRUE, TRUE), S_OK);
    EXPECT_EQ(bar->IsVisible(), S_FALSE);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->IsVisible(), S_OK);
    EXPECT_EQ(bar->Show(FALSE, FALSE), S_OK);
    EXPECT_EQ(bar->IsVisible(), S_FALSE);
}

TEST_F(PhotometerBarTest, UserValueTable)
{
    // The gap between 1.0 and the next larger double. A divisor of this size already counts as
    // zero, so the value is invalid instead of becoming huge.
    const double eps = 2.220446049250313e-16;
    // By type: 1 is log10(r), 2 to 5 are r minus, plus, times and divided by the value, 6 is 1/r,
    // 7 is -log10(r) and 8 is r times the factor. So type 7 with 0.1 gives 1.0, and type 5 with
    // 3.0 and 2.0 gives 1.5. Logarithms need r above 0, type 0 has no user value, and a reading of
    // 0 is still valid for type 8.
    const struct {
        int type;
        double r, value, factor;
        bool valid;
        double expected;
    } cases[] = {
        {0, 1.0, 0, 0, false, 0},          {1, 100.0, 0, 0, true, 2.0},      {1, 0.0, 0, 0, false, 0},
        {1, -1.0, 0, 0, false, 0},         {2, 1.5, 0.5, 0, true, 1.0},      {3, 1.5, 0.5, 0, true, 2.0},
        {4, 1.5, 2.0, 0, true, 3.0},       {5, 3.0, 2.0, 0, true, 1.5},      {5, 3.0, eps, 0, false, 0},
        {6, 4.0, 0, 0, true, 0.25},        {6, eps, 0, 0, false, 0},         {7, 0.1, 0, 0, true, 1.0},
        {7, -2.0, 0, 0, false, 0},         {7, 0.0, 0, 0, false, 0},         {8, 0.5, 0, 4.0, true, 2.0},
        {8, 0.0, 0, 4.0, true, 0.0},
    };
    for (const auto& c : cases) {
        double out = -99;
        EXPECT_EQ(ComputeUserValue(c.type, c.r, c.value, c.factor, &out), c.valid) << c.type << " " << c.r;
        if (c.valid) {
            EXPECT_NEAR(out, c.expected, 1e-12) << c.type;
        }
    }
}

// ---- Buttons ----------------------------------------------------------------------------------

TEST_F(PhotometerBarTest, WavelengthButtonsAndTypedWavelength)
{
    std::vector<UINT> beeps;
    TevUI::ScopedBeepHandler beeper([&](UINT t) { beeps.push_back(t); });
    addDriver();
    startPollingByHand();
    bar->changeDisplay([&](PhotometerDisplay& d) {
        // The fine step is 0.1 and the result is not rounded: 200.05 becomes 199.95, unlike a
        // typed wavelength, which is rounded to one decimal.
        d.m_dX = 200.05;
    });
    bar->OnFineDecrease();
    EXPECT_DOUBLE_EQ(driver->wavelength, 199.95);

    bar->changeDisplay([&](PhotometerDisplay& d) {
        d.m_dX = driver->minWavelength;
    });
    driver->clearCalls();
    // At the lower limit a step down beeps and sends nothing to the instrument; the wavelength is
    // not clamped and sent again.
    bar->OnFineDecrease();
    EXPECT_EQ(beeps.size(), 1u);
    EXPECT_FALSE(driver->calls().contains(QStringLiteral("GoToWavelength")));

    bar->changeDisplay([&](PhotometerDisplay& d) {
        d.m_dX = 300.0;
    });
    bar->OnCourseIncrease();
    EXPECT_DOUBLE_EQ(driver->wavelength, 301.0);
    // Gives 299 and not 300, because the buttons step from the wavelength on display. That is
    // still 300.0, as no poll has run since the move to 301.
    bar->OnCourseDecrease();
    EXPECT_DOUBLE_EQ(driver->wavelength, 299.0);

    // Rounding is to the nearest tenth: 500.06 goes up to 500.1 and 500.04 down to 500.0.
    const struct {
        const char* typed;
        double moved;
    } typed[] = {{"500.06", 500.1}, {"500.04", 500.0}, {"1100.04", 1100.0}};
    for (const auto& t : typed) {
        EXPECT_EQ(bar->OnTextHasChanged(QString::fromLatin1(t.typed)), 1) << t.typed;
        EXPECT_DOUBLE_EQ(driver->wavelength, t.moved) << t.typed;
    }
    driver->clearCalls();
    // The result tells whether the text was a number, not whether the instrument moved: 0 for
    // "abc", but 1 for 1200. Both beep, which with the one at the lower limit makes three.
    EXPECT_EQ(bar->OnTextHasChanged(QStringLiteral("abc")), 0);
    EXPECT_EQ(bar->OnTextHasChanged(QStringLiteral("1200")), 1); // outside the range: a beep
    EXPECT_EQ(beeps.size(), 3u);
    EXPECT_FALSE(driver->calls().contains(QStringLiteral("GoToWavelength")));
}

TEST_F(PhotometerBarTest, EditorByKeyboardEscapeMovesNothingEnterMoves)
{
    addDriver();
    startPollingByHand();
    frame->show();
    bar->Show(TRUE);
    // The editor opens only in data mode, and the bar is still in text mode until a poll succeeds.
    bar->DoRead();
    CPhotoStatusDisplay* display = bar->window()->display();
    display->setFocus();
    QTest::keyClick(display, Qt::Key_F2);
    ASSERT_TRUE(display->m_wndEdit);
    driver->clearCalls();
    QTest::keyClicks(display->m_wndEdit.data(), QStringLiteral("450"));
    QTest::keyClick(display->m_wndEdit.data(), Qt::Key_Escape);
    // Leaving the editor applies its text, and closing it takes the focus away. Running the
    // pending events before the check would bring out a move caused by a focus loss after Escape.
    QCoreApplication::processEvents();
    EXPECT_FALSE(driver->calls().contains(QStringLiteral("GoToWavelength")));

    QTest::keyClick(display, Qt::Key_Return);
    ASSERT_TRUE(display->m_wndEdit);
    // Selects what the editor already holds, so that the typed text replaces it instead of being
    // added to it.
    display->m_wndEdit->selectAll();
    QTest::keyClicks(display->m_wndEdit.data(), QStringLiteral("450.06"));
    QTest::keyClick(display->m_wndEdit.data(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(driver->wavelength, 450.1);
}

TEST_F(PhotometerBarTest, ModeButtonsSkipEnergyAndWrap)
{
    // Set before polling starts, since the list of units has to be on the display when the buttons
    // are used; the assertion below makes sure of it.
    driver->photometricUnits = {QStringLiteral("T%"), QStringLiteral("Abs."), QStringLiteral("E"), QStringLiteral("R%")};
    addDriver();
    startPollingByHand();
    ASSERT_EQ(bar->display().m_arrModeUnits.size(), 4);
    // Counted from 1, "E" is mode 3 and is passed over: up from 2 gives 4 and down from 4 gives 2.
    // Past either end the modes wrap, and from the unknown mode -1 a step up gives the first.
    const struct {
        int from;
        bool up;
        int to; // 1-based
    } cases[] = {{2, true, 4}, {4, true, 1}, {4, false, 2}, {1, false, 4}, {-1, true, 1}};
    for (const auto& c : cases) {
        bar->changeDisplay([&](PhotometerDisplay& d) {
            d.m_nMode = c.from;
        });
        c.up ? bar->OnUnitsUp() : bar->OnUnitsDown();
        EXPECT_EQ(driver->photometricMode + 1, c.to) << c.from << (c.up ? " up" : " down");
    }
}

// ---- Live reading -----------------------------------------------------------------------------

TEST_F(PhotometerBarTest, WorkerReadsTheInstrumentAndStopsPromptly)
{
    addDriver();
    bar = makeBar();
    driver->wavelength = 333.0;
    driver->reading = 1.25;
    ASSERT_EQ(bar->StartUpdate(), S_OK);
    EXPECT_TRUE(bar->IsUpdating());
    // No override is set here, so the worker polls by itself. qWaitFor() keeps the event loop
    // running meanwhile; a plain sleep would block the thread on which display changes are
    // applied.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->display().m_bYValid; }, 20000));
    EXPECT_EQ(std::tuple(bar->display().m_dX, bar->display().m_dY), std::tuple(333.0, 1.25));
    EXPECT_EQ(bar->StopUpdate(), S_OK);
    EXPECT_FALSE(bar->IsUpdating());
    EXPECT_EQ(bar->instrument(), nullptr);
    // The fake notices when two calls into it are under way at once. The driver is used by one
    // caller at a time, also while the polling is being stopped.
    EXPECT_EQ(driver->overlappingCalls(), 0);
    EXPECT_EQ(driver->disconnects, 0); // the polling never disconnects
}

// ---- Screenshots ------------------------------------------------------------------------------

TEST_F(PhotometerBarTest, ScreenshotsOfTextAndDataMode)
{
    addDriver();
    bar = makeBar();
    frame->show();
    bar->Show(TRUE);
    QCoreApplication::processEvents();
    shot(bar->window(), QStringLiteral("text"));
    bar->m_sendOverride = [](int) { return true; };
    ASSERT_EQ(bar->StartUpdate(), S_OK);
    bar->changeDisplay([&](PhotometerDisplay& d) {
        // Type 1 takes the logarithm, so the reading of 0.5 set below gives a valid user value of
        // about -0.301 and the picture contains all parts of the data display.
        d.m_nValueType = 1;
        d.m_strValueLabel = QStringLiteral("log");
    });
    driver->reading = 0.5;
    bar->DoRead();
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->display().m_nDisplayMode, 0);
    EXPECT_TRUE(bar->display().m_bUserValueValid);
    const QImage image = bar->window()->grab().toImage();
    // Only checks that something was drawn; the saved pictures are for looking at and are not
    // compared.
    EXPECT_FALSE(image.isNull());
    shot(bar->window(), QStringLiteral("data"));
    shot(frame.get(), QStringLiteral("frame"));
}

// ---- Property sheet ---------------------------------------------------------------------------

// The colour combo boxes select the last entry equal to the colour; an unknown colour selects
// nothing and survives OK.
TEST_F(PhotometerBarTest, SheetColourSelection)
{
    struct Case {
        DWORD colour;
        const char* selected; // nullptr: nothing
    } cases[] = {
        {0xFF000008, "Window Text"}, {0xFF00000F, "Button Face"}, {0xFF000014, "Button Highlight"},
        {0x0000FF, "Red"},           {0xFF000063, nullptr},        {0x123456, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        CPhotoStatusPropertySheet sheet;
        sheet.SetColors(c.colour, c.colour);
        // The pages' controls are used directly below, so the dialog is initialized and the font
        // page, number 1, made active first.
        ASSERT_TRUE(sheet.InitDialog());
        ASSERT_TRUE(sheet.SetActivePage(1));
        CColorComboBox* text = sheet.m_fontPage.m_text;
        EXPECT_EQ(text->count(), 44);
        DWORD got = 0;
        if (c.selected) {
            EXPECT_EQ(text->currentText(), QString::fromLatin1(c.selected));
            EXPECT_EQ(text->GetSelectedColor(&got), 0);
            EXPECT_EQ(got, c.colour);
        } else {
            // The answer is -1 when nothing is selected, which is how OK can tell that the colour
            // set before has to be kept.
            EXPECT_EQ(text->GetSelectedColor(&got), -1);
        }
        sheet.PressButton(PSBTN_OK);
        DWORD fore = 0, back = 0;
        sheet.GetColors(&fore, &back);
        EXPECT_EQ(fore, c.colour);
        EXPECT_EQ(back, c.colour);
    }
}

// The size box takes a whole number 8 to 28 with blanks around it; anything else keeps the
// sheet open with one message.
TEST_F(PhotometerBarTest, SheetSizeIsCheckedOnOk)
{
    struct Case {
        const char* text;
        int size; // 0: refused
    } cases[] = {{"30", 0}, {"7", 0}, {"abc", 0}, {"10 ", 10}, {"\t12\t", 12}, {"28", 28}, {"8", 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        messages.clear();
        CPhotoStatusPropertySheet sheet;
        sheet.SetFont(QStringLiteral("Arial"), 14, 400, false);
        ASSERT_TRUE(sheet.InitDialog());
        ASSERT_TRUE(sheet.SetActivePage(1));
        // Puts the text into the edit field as typing would, so values that are not in the list
        // reach the check too.
        sheet.m_fontPage.m_size->setEditText(QString::fromLatin1(c.text));
        sheet.PressButton(PSBTN_OK);
        QString face;
        int size = 0, weight = 0;
        // Starts as true so that the false expected below must have been written by GetFont().
        bool italic = true;
        sheet.GetFont(&face, &size, &weight, &italic);
        EXPECT_EQ(messages.messages().size(), c.size ? 0 : 1);
        // After a refusal the sheet still gives the 14 it was opened with; the rejected text does
        // not get through.
        EXPECT_EQ(size, c.size ? c.size : 14);
        EXPECT_EQ(weight, 400);
        EXPECT_FALSE(italic);
    }
}

// Read moves to the typed wavelength and reads; with "Standard Concentration" the factor is
// value / reading, and 0 for a reading of 0. OK hands the settings back to the bar.
TEST_F(PhotometerBarTest, SheetReadAndOkTakeTheSettings)
{
    // With the value of 5.0, a reading of 0.5 gives 5.0 / 0.5 = 10. The reading 1e-17 is not
    // exactly 0 but is treated as 0, since dividing by it would give a meaningless factor of 5e17.
    struct Case {
        double reading, factor;
    } cases[] = {{0.0, 0.0}, {0.5, 10.0}, {1e-17, 0.0}};
    addDriver();
    startPollingByHand();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        driver->reading = c.reading;
        bar->changeDisplay([&](PhotometerDisplay& d) {
            d.m_nValueType = 8;
            d.m_dValue = 5.0;
            // Put back to 3.0 for each case, so that both 0 and 10 are seen to come from Read and
            // not from the case before.
            d.m_dFactor = 3.0;
        });
        bool readEnabled = false;
        // Takes the place of the modal run: Properties() fills the sheet, this function works it
        // as a user would, and the result it returns decides whether the settings are taken over.
        bar->m_runSheet = [&](CPhotoStatusPropertySheet& sheet) {
            EXPECT_TRUE(sheet.InitDialog());
            CPhotoStatusValuePage& page = sheet.m_valuePage;
            readEnabled = page.m_read->isEnabled();
            EXPECT_TRUE(page.m_factor->isVisibleTo(&page));
            page.m_wavelength->setText(QStringLiteral("432.06"));
            page.m_read->click();
            // The field is rewritten with the rounded wavelength, so it shows where the instrument
            // really went and not what was typed.
            EXPECT_EQ(page.m_wavelength->text().toDouble(), 432.1);
            sheet.SetActivePage(2);
            sheet.m_formatPage.m_meas->setValue(2);
            sheet.PressButton(PSBTN_OK);
            return sheet.result();
        };
        ASSERT_EQ(bar->Properties(), S_OK);
        EXPECT_TRUE(readEnabled);
        EXPECT_DOUBLE_EQ(driver->wavelength, 432.1);
        // Checked on the bar and not on the page: the factor has to travel from Read through OK
        // into the display settings.
        EXPECT_DOUBLE_EQ(bar->display().m_dFactor, c.factor);
        EXPECT_EQ(bar->display().m_nMeasurementDecimals, 2);
    }
    EXPECT_TRUE(messages.messages().isEmpty());
}

// Read refuses a wavelength outside the range, a busy or silent instrument and a failed move,
// each with its one message and no new factor.
TEST_F(PhotometerBarTest, SheetReadRefusals)
{
    addDriver();
    startPollingByHand();
    const struct {
        const char* wavelength;
        bool running, connected;
        HRESULT move;
        const char* message;
    } cases[] = {
        {"9999", false, true, S_OK, "Wavelength must be in the range"},
        {"500", true, true, S_OK, "Unable to communication with the instrument."},
        {"500", false, false, S_OK, "Unable to communication with the instrument."},
        {"500", false, true, E_FAIL, "Error moving to specified wavelength."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        messages.clear();
        CPhotoStatusPropertySheet sheet;
        // The sheet is used on its own, without Properties(), but works with the instrument that
        // the polling bar holds.
        sheet.SetInstrument(bar->instrument());
        sheet.SetValueSettings(5.0, 3.0, QString(), 8);
        ASSERT_TRUE(sheet.InitDialog());
        // Changed only after the dialog is set up, so the refusal must come from a check made when
        // Read is clicked.
        driver->running = c.running;
        driver->connected = c.connected;
        if (FAILED(c.move))
            driver->scriptResult(QStringLiteral("GoToWavelength"), c.move);
        sheet.m_valuePage.m_wavelength->setText(QString::fromLatin1(c.wavelength));
        sheet.m_valuePage.m_read->click();
        ASSERT_EQ(messages.messages().size(), 1);
        // Only the start is compared, which leaves room for further text after it.
        EXPECT_TRUE(messages.messages()[0].text.startsWith(QLatin1String(c.message)));
        EXPECT_EQ(sheet.m_valuePage.m_dFactor, 3.0);
        // Puts the driver back in order so that each case fails for its own reason only.
        driver->running = false;
        driver->connected = true;
    }
}

// Without polling Read is off; Cancel leaves every setting as it was.
TEST_F(PhotometerBarTest, SheetCancelChangesNothingAndReadNeedsPolling)
{
    // No polling is started, so the bar has no instrument to give to the sheet. Read and the
    // wavelength field are then both disabled.
    bar = makeBar();
    bar->changeDisplay([&](PhotometerDisplay& d) {
        d.m_nValueType = 2;
        d.m_nPointSize = 12;
    });
    bool readEnabled = true, wavelengthEnabled = true;
    bar->m_runSheet = [&](CPhotoStatusPropertySheet& sheet) {
        EXPECT_TRUE(sheet.InitDialog());
        readEnabled = sheet.m_valuePage.m_read->isEnabled();
        wavelengthEnabled = sheet.m_valuePage.m_wavelength->isEnabled();
        // The factor belongs to type 8, the only type here that shows it; with type 2 it is
        // hidden.
        EXPECT_FALSE(sheet.m_valuePage.m_factor->isVisibleTo(&sheet.m_valuePage));
        sheet.SetActivePage(1);
        sheet.m_fontPage.m_size->setEditText(QStringLiteral("20"));
        sheet.m_fontPage.m_text->setCurrentIndex(9);
        sheet.SetActivePage(2);
        sheet.m_formatPage.m_wl->setValue(1);
        sheet.PressButton(PSBTN_CANCEL);
        return sheet.result();
    };
    // Cancel is a normal end for Properties() and also gives S_OK, so a caller cannot tell from
    // the result whether settings changed.
    ASSERT_EQ(bar->Properties(), S_OK);
    EXPECT_FALSE(readEnabled);
    EXPECT_FALSE(wavelengthEnabled);
    EXPECT_EQ(bar->display().m_nPointSize, 12);
    EXPECT_EQ(bar->display().m_crText, 0x000000u);
    EXPECT_EQ(bar->display().m_nWLDecimals, 3);
    EXPECT_EQ(bar->display().m_nValueType, 2);
}

// Screenshots of the three pages, reached by keyboard: Ctrl+Tab steps the tabs.
TEST_F(PhotometerBarTest, SheetPagesByKeyboardScreenshots)
{
    CPhotoStatusPropertySheet sheet;
    // Type 8 with a factor of 10 and the reading of 0.4321 set below gives the sample user value
    // 4.321. The third number of SetDecimals, 3, sets its decimals.
    sheet.SetValueSettings(2.0, 10.0, QStringLiteral("mg/l"), 8);
    sheet.SetReading(546.1, 0.4321, QStringLiteral("Abs."));
    sheet.SetColors(0xFF000008, 0xFFFF00);
    sheet.SetDecimals(1, 4, 3, 2);
    sheet.show();
    QCoreApplication::processEvents();
    const char* names[] = {"value", "font", "format"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sheet.GetActiveIndex(), i);
        sheet.grab().save(QStringLiteral("/tmp/photometerbar-sheet-%1.png").arg(QLatin1String(names[i])));
        QTest::keyClick(&sheet, Qt::Key_Tab, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(sheet.m_strSampleUser, QStringLiteral("4.321"));
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_EQ(sheet.result(), IDCANCEL);
}

// A right click on a label, a list or the sample asks for its page's help topic.
TEST_F(PhotometerBarTest, SheetRightClickGivesContextHelp)
{
    TevUI::RecordingHelpHandler help;
    CPhotoStatusPropertySheet sheet;
    sheet.SetValueSettings(1.0, 2.0, QString(), 8);
    sheet.show();
    QCoreApplication::processEvents();
    const struct {
        int page, control;
        DWORD helpId;
    } cases[] = {
        {0, 1030, 11009}, {0, 1008, 11008}, {0, 1029, 11010}, {0, 1041, 11011}, {0, 1010, 11014},
        {1, 1031, 11001}, {1, 1017, 11002}, {1, 1012, 11005}, {1, 1010, 11006},
        {2, 1036, 11016}, {2, 1039, 11019}, {2, 1010, 11020},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        ASSERT_TRUE(sheet.SetActivePage(c.page));
        // Looked up within the page and not in the whole sheet, because the pages share
        // identifiers: 1010 is on all three, with a different help topic on each.
        QWidget* target = TevUtil::FindControl(sheet.GetPage(c.page), c.control);
        ASSERT_NE(target, nullptr);
        // The same point in window and in screen coordinates, 3 pixels inside the control, since
        // the mouse event below carries both.
        const QPoint inWindow = target->mapTo(&sheet, QPoint(3, 3));
        const QPoint global = target->mapToGlobal(QPoint(3, 3));
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // The button state is the one after the event, so the press carries the right button
            // and the release none.
            QMouseEvent e(type, inWindow, inWindow, global, Qt::RightButton,
                          type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, {});
            // Goes to the window and not to the control, so that Qt finds the widget under the
            // point itself, as with a real click. Sending it straight to a label would skip that
            // search.
            QApplication::sendEvent(sheet.windowHandle(), &e);
        }
        // Press and release together must ask for help once; an answer to both would give two
        // calls.
        EXPECT_EQ(help.calls().size(), 1);
        if (!help.calls().isEmpty()) {
            EXPECT_EQ(help.calls().last().helpId, c.helpId);
            EXPECT_EQ(help.calls().last().control, target);
        }
        help.clear();
    }
}

// ---- The rx23x driver on the simulator -------------------------------------------------------

// Live values follow the instrument; a lost line shows "OFF" at the next poll.
TEST_F(PhotometerBarTest, LiveReadingOfTheRx23xOnTheSimulator)
{
    // Written before the driver is created and connected, so that the shorter wait is in force
    // when the line is lost at the end of the test.
    ASSERT_TRUE(Platform::Profile::writeString(QStringLiteral("Parameters"), QStringLiteral("Timeout"),
                                               QStringLiteral("1000"), QStringLiteral("cmdlink32.ini")));
    Testing::InstrumentSim::SimOptions options;
    options.delayScale = 0;
    auto sim = std::make_unique<Testing::InstrumentSim::SerialInstrument>(options);
    ASSERT_TRUE(sim->start());
    ASSERT_TRUE(sim->mapComPort(5));
    const QString instrumentKey = QStringLiteral("Software\\Tessarin\\Instruments\\UV-1");
    Key port;
    ASSERT_EQ(Key::localMachine().create(instrumentKey + QStringLiteral("\\Serial Port Settings"), port), ERROR_SUCCESS);
    // Has to match the port that the simulator was mapped to above, as the driver takes its port
    // from this key.
    port.setDWord(QStringLiteral("Port"), 5);
    void* handle = ::dlopen(RX23X_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << ::dlerror();
    auto reg = reinterpret_cast<HRESULT (*)()>(::dlsym(handle, "DllRegisterServer"));
    // Registers the driver's class, without which the creation by name below would not find it.
    ASSERT_TRUE(reg && reg() == S_OK);
    ComPtr<ISpectroInstrument> rx;
    ASSERT_EQ(CoCreateInstanceByProgID(QStringLiteral("UVControl.RX23X.1"), ISpectroInstrument::iid, rx.putVoid()), S_OK);
    ASSERT_EQ(rx->InitFromRegistry(Key::localMachine(), instrumentKey.toUtf8().constData()), S_OK);
    // The test connects and, at the very end, disconnects, because the polling does neither of the
    // two on its own.
    ASSERT_EQ(rx->Connect(), S_OK);
    instrumentBar->addInstrument(QStringLiteral("UV-1"), ComPtr<IUnknown>(rx.get()));

    bar = makeBar();
    ASSERT_EQ(bar->StartUpdate(), S_OK);
    EXPECT_GT(bar->display().m_dWLMax, bar->display().m_dWLMin);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->display().m_bYValid; }, 20000));
    // No events are processed between this change and the button call, so a poll of the running
    // worker cannot replace 449.0 before the step of 1 is added to it.
    bar->changeDisplay([&](PhotometerDisplay& d) {
        d.m_dX = 449.0;
    });
    bar->OnCourseIncrease(); // to 450 nm
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->display().m_dX == 450.0; }, 20000)) << bar->display().m_dX;

    // The next poll gets no answer and ends the polling by itself; StopUpdate() is not called
    // here.
    sim->stop(); // the line is lost
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bar->IsUpdating(); }, 20000));
    EXPECT_EQ(bar->display().m_strText, QStringLiteral("OFF"));
    EXPECT_EQ(bar->display().m_nDisplayMode, 1);
    // The bar, the fixture's instrument bar and the container's reference to it are let go first,
    // so nothing of the test still uses the driver when it is disconnected.
    bar->Destroy(0);
    bar.reset();
    instrumentBar.reset();
    container->instrumentBar.reset();
    rx->Disconnect();
}

} // namespace
