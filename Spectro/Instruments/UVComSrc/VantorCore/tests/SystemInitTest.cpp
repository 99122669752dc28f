// The system initialisation dialog and the "Initialize" page against the simulated instrument, whose
// status records the test writes; the result colours are read from the dialog's pixels.
#include "Spectro/Instruments/UVComSrc/VantorCore/tests/DriverFixture.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/ConfigPps.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/SystemInitDlg.h"
#include "Spectro/Instruments/UVComSrc/Shared/DriverText.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QPushButton>

#include <mutex>

using namespace VantorTest;

namespace SystemInitTesting {

// One entry of a status record. Only the first two characters of the code and the low 16 bits of
// the result go into the record, so a code needs at least two characters.
struct Item {
    const char* code;
    unsigned result;
};

// Packs the items as the status reply carries them: byte 0 is the count, then four bytes for each
// item, two for the code and two for the result, high byte first. With {"G4", 0xFFE0} as the
// second item (k = 1), bytes 5 to 8 become 'G', '4', 0xFF, 0xE0.
std::string statusRecord(std::initializer_list<Item> items)
{
    // The length is fixed whatever the number of items. ItemNamesAndResultTexts copies the whole
    // string into an InitStatusBuffer, so it must not grow beyond that buffer.
    std::string r(2048, '\0');
    r[0] = char(items.size());
    int k = 0;
    for (const Item& i : items) {
        r[size_t(1 + 4 * k)] = i.code[0];
        r[size_t(2 + 4 * k)] = i.code[1];
        r[size_t(3 + 4 * k)] = char(i.result >> 8);
        r[size_t(4 + 4 * k)] = char(i.result & 0xFF);
        ++k;
    }
    return r;
}

// The instrument with the initialisation status records that the test sets.
class StatusRecords : public Testing::InstrumentSim::RecordModel {
public:
    // Takes over the model that would otherwise answer and stays in front of it.
    explicit StatusRecords(std::shared_ptr<NewerInstrumentModel> inner) : m_inner(std::move(inner)) {}
    // Replaces only the answer to a status read. Starting and cancelling the initialisation use
    // the same group with other operations and go on to the inner model, as does a request that
    // cannot be parsed, so the run itself is still simulated.
    std::string answer(const std::string& request) override
    {
        P::Request r;
        if (P::parseRequest(request, r) && r.group == G::Initialization && r.operation == P::OpGet) {
            // Keeps the reply from being built while set() is halfway through replacing the
            // string. The inner model is called without this lock.
            std::lock_guard lock(m_mutex);
            return P::replyRecord(0, m_status);
        }
        return m_inner->answer(request);
    }
    // The new record shows up at the dialog's next status read, so a test sets it before
    // InitDialog() or onTimer().
    void set(std::string status)
    {
        std::lock_guard lock(m_mutex);
        m_status = std::move(status);
    }

private:
    std::shared_ptr<NewerInstrumentModel> m_inner;
    std::mutex m_mutex;
    // Until a test calls set(), the record has a count of zero and so lists no items.
    std::string m_status = std::string(2048, '\0');
};

class VantorSystemInit : public VantorDriver {
protected:
    // Only puts the wrapper in place; each test connects for itself, after setting what it needs.
    // A wrapper set after the connection would come too late to stand in front of the model.
    void SetUp() override
    {
        VantorDriver::SetUp();
        wrapModel = [this](std::shared_ptr<NewerInstrumentModel> inner) {
            // Each call makes a new StatusRecords with an empty status, so a test that connects
            // again has to set its record again.
            records = std::make_shared<StatusRecords>(std::move(inner));
            return records;
        };
    }
    // The dialog opened and polled by hand (the timer's period is far away).
    std::unique_ptr<CSystemInitDlg> open(bool quick = false)
    {
        // The dialog is only constructed here. The caller starts the run with InitDialog(), after
        // the record it should show first has been set.
        auto dialog = std::make_unique<CSystemInitDlg>(*driver, quick);
        // One hour in milliseconds, set before InitDialog(). A tick of the real timer between the
        // test's own onTimer() calls would change the number of checks made and upset the expected
        // states.
        dialog->setPollInterval(3600000);
        return dialog;
    }
    // Texts of one column from top to bottom, so that one comparison covers the number of rows,
    // their order and their content.
    static QStringList column(const CInitResultList* list, int c)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(c);
        return out;
    }
    // Ticks until the run is over (the simulator ends it after a few checks).
    static void runToEnd(CSystemInitDlg& dialog)
    {
        // The limit of 20 ticks keeps a run that never ends from hanging the test. Reaching it is
        // not reported here, so a test that depends on the end checks running() afterwards.
        for (int i = 0; i < 20 && dialog.running(); ++i)
            dialog.onTimer();
    }
    // How many pixels of a result cell's text are drawn in that colour (antialiased edges count
    // when their hue is plainly that colour's).
    static int pixelsOf(const QImage& image, const CInitResultList* list, int row, QColor color)
    {
        auto like = [color](QColor c) {
            // Grey has no channel at 255, so it gets its own rule: channels nearly equal and of
            // middle brightness. That leaves out black text and a white background, both of which
            // also have equal channels.
            if (color == QColor(128, 128, 128))
                return std::abs(c.red() - c.green()) < 12 && std::abs(c.green() - c.blue()) < 12 && c.red() > 80 &&
                       c.red() < 180;
            const int want[3] = {color.red(), color.green(), color.blue()};
            const int got[3] = {c.red(), c.green(), c.blue()};
            // A channel wanted at 255 must reach 200 and the others may not exceed 120. For blue
            // (0, 0, 255), an edge pixel of (90, 90, 255) counts, while (150, 150, 255) and white
            // do not.
            for (int i = 0; i < 3; ++i)
                if (want[i] == 255 ? got[i] < 200 : got[i] > 120)
                    return false;
            return true;
        };
        // The item's rectangle is relative to the list's viewport, but the image is a grab of the
        // whole dialog, hence the shift by the viewport's origin in the window.
        const QRect cell = list->visualItemRect(list->topLevelItem(row));
        const QPoint origin = list->viewport()->mapTo(list->window(), QPoint(0, 0));
        int n = 0;
        // Starts where column 0 ends, so the item's name cannot add pixels to the count for its
        // result.
        for (int x = list->columnWidth(0); x < list->columnWidth(0) + list->columnWidth(1); ++x)
            for (int y = cell.top(); y <= cell.bottom(); ++y) {
                const QPoint p = origin + QPoint(x, y);
                // A row may lie partly outside the grabbed image, where there is no pixel to read.
                if (image.rect().contains(p) && like(image.pixelColor(p)))
                    ++n;
            }
        return n;
    }

    // Null until the wrapper has been called, so records->set() has to come after connect().
    std::shared_ptr<StatusRecords> records;
};

TEST(VantorInitStatus, ItemNamesAndResultTexts)
{
    InitStatusBuffer buffer{};
    // Two entries are unknown on purpose: the code "ZZ" is shown as it stands, and the result 7
    // gives an empty text.
    const std::string record = statusRecord({{"FG", 0}, {"G4", 0xFFE0}, {"ZZ", 0xFFE1}, {"SC", 0xFFEC}, {"D2", 7}});
    std::copy(record.begin(), record.end(), buffer.begin());
    const auto items = parseInitStatus(buffer);
    ASSERT_EQ(items.size(), 5u);
    QStringList texts, results;
    for (const auto& i : items)
        texts << i.text, results << initResultText(i.result);
    EXPECT_EQ(texts, (QStringList{"FPGA Check", "Wavelength Origin Search G4", "ZZ", "Sector Motor Initialization",
                                  "Detector Motor #2 Initialization"}));
    EXPECT_EQ(results, (QStringList{"Passed", "Failed", "Initializing...", "Not Initialized", ""}));
    EXPECT_EQ(CInitResultList::resultColor(0, Qt::black), QColor(0, 0, 255));
    EXPECT_EQ(CInitResultList::resultColor(0xFFE0, Qt::black), QColor(255, 0, 0));
    EXPECT_EQ(CInitResultList::resultColor(0xFFE1, Qt::black), QColor(128, 128, 128));
    // "Not Initialized" has no colour of its own: the function hands back the fallback colour
    // passed as its second argument.
    EXPECT_EQ(CInitResultList::resultColor(0xFFEC, Qt::black), QColor(Qt::black));
}

TEST_F(VantorSystemInit, RunsToTheEndReportsAndParksAt550)
{
    connect();
    ComPtr<HistorySink> sink(new HistorySink);
    ASSERT_EQ(driver->Advise(sink.get()), S_OK);
    // Set before InitDialog(), which already fills the list from the first status read.
    records->set(statusRecord({{"FG", 0xFFE1}, {"SC", 0xFFE1}, {"ZZ", 0xFFE1}}));
    auto dialog = open(true);
    ASSERT_TRUE(dialog->InitDialog());
    EXPECT_TRUE(dialog->running());
    EXPECT_EQ(dialog->button()->text(), "Cancel");
    const CInitResultList* list = dialog->list();
    EXPECT_EQ(list->headerItem()->text(0), "Item");
    EXPECT_EQ(list->headerItem()->text(1), "Result");
    EXPECT_EQ(list->columnWidth(0), 300);
    EXPECT_EQ(column(list, 0), (QStringList{"FPGA Check", "Sector Motor Initialization", "ZZ"}));
    EXPECT_EQ(sent(G::Initialization, P::OpExecute).at(0).at(0), 2); // quick, as the wire has it
    dialog->show();
    const QImage running = dialog->grab().toImage();
    running.save(QStringLiteral("/tmp/vantor-init-running.png"));
    EXPECT_GT(pixelsOf(running, list, 0, QColor(128, 128, 128)), 10);

    // Equal records: the list is not rebuilt.
    dialog->onTimer();
    // The one rebuild is the first filling in InitDialog(); the tick that read the same record
    // added none.
    EXPECT_EQ(dialog->rebuilds(), 1);
    // The codes stay the same and only the results change, which must be enough to rebuild the
    // list.
    records->set(statusRecord({{"FG", 0}, {"SC", 0xFFE0}, {"ZZ", 0xFFEC}}));
    dialog->onTimer();
    EXPECT_EQ(dialog->rebuilds(), 2);
    EXPECT_EQ(column(list, 1), (QStringList{"Passed", "Failed", "Not Initialized"}));
    const QImage results = dialog->grab().toImage();
    results.save(QStringLiteral("/tmp/vantor-init-results.png"));
    EXPECT_GT(pixelsOf(results, list, 0, QColor(0, 0, 255)), 10);
    EXPECT_GT(pixelsOf(results, list, 1, QColor(255, 0, 0)), 10);
    // The counter-check to the blue count above: a passed item has no red in its cell, so the two
    // colours are really told apart.
    EXPECT_EQ(pixelsOf(results, list, 0, QColor(255, 0, 0)), 0);

    // Forgets the requests sent so far, so that the slit width found below must have been sent at
    // the end of the run.
    sim->clearRecord();
    runToEnd(*dialog);
    EXPECT_FALSE(dialog->running());
    // Failed items do not make the run itself a failure: it ends with S_OK although "SC" reports
    // 0xFFE0.
    EXPECT_EQ(dialog->lastResult(), S_OK);
    EXPECT_EQ(dialog->button()->text(), "OK");
    EXPECT_TRUE(dialog->button()->isEnabled());
    dialog->grab().save(QStringLiteral("/tmp/vantor-init-done.png"));
    ASSERT_EQ(sink->arrays.size(), 2u);
    // The history is coarser than the list: "ZZ" with 0xFFEC reads "Not Initialized" in the dialog
    // but "Failed" here.
    EXPECT_EQ(sink->arrays[0], (QStringList{"Instrument Initialized", "FPGA Check - Passed",
                                            "Sector Motor Initialization - Failed", "ZZ - Failed"}));
    ASSERT_EQ(sink->arrays[1].size(), 2);
    EXPECT_TRUE(sink->arrays[1][0].startsWith("Lighting time of WI Lamp - "));
    EXPECT_TRUE(sink->arrays[1][1].startsWith("Lighting time of D2 Lamp - "));
    EXPECT_FALSE(sent(G::SlitWidth, P::OpExecute).empty()); // the settings went to the instrument
    // The model counts in hundredths of a nanometre, so 55000 is 550 nm.
    EXPECT_EQ(model->wavelength(), 55000);
    dialog->button()->click();
    EXPECT_EQ(dialog->result(), IDOK);
    EXPECT_EQ(driver->device().state(), CVantorDevice::Idle); // all went well: the link stays
}

TEST_F(VantorSystemInit, HistoryOnlyWithASinkAndLampLinesOnlyWithBothTimes)
{
    // The expected number of arrays follows from the two flags: one for the item results if there
    // is a sink, and a second for the lamps if their times are known as well.
    struct Case {
        bool sink, lampTimes;
        size_t arrays;
    } cases[] = {{true, true, 2}, {true, false, 1}, {false, true, 0}};
    for (const Case& c : cases) {
        NewerModelOptions options;
        options.lampTimeKnown = c.lampTimes;
        // The driver goes first, while the simulator at the other end of its link still exists.
        // Both are then made anew with this row's options.
        driver.reset();
        sim.reset();
        connect(options);
        ComPtr<HistorySink> sink(new HistorySink);
        // The sink object exists in every row, so its arrays can be counted even when the driver
        // was never told of it.
        if (c.sink) {
            ASSERT_EQ(driver->Advise(sink.get()), S_OK);
        }
        records->set(statusRecord({{"FG", 0}}));
        auto dialog = open();
        ASSERT_TRUE(dialog->InitDialog());
        runToEnd(*dialog);
        EXPECT_EQ(sink->arrays.size(), c.arrays) << c.sink << c.lampTimes;
        // Parking the wavelength does not depend on the history: it happens in all three rows.
        EXPECT_EQ(model->wavelength(), 55000);
    }
}

TEST_F(VantorSystemInit, CancelAsksThenClosesTheLinkAndLeavesPerformEnabled)
{
    connect();
    records->set(statusRecord({{"FG", 0xFFE1}}));
    CConfigPps sheet(nullptr, InstrumentKey, true);
    CInitializePpg page(*driver, false);
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.InitDialog());
    ASSERT_TRUE(page.InitPage());
    EXPECT_TRUE(page.performButton()->isEnabled());
    TevUtil::ScopedRecordingMessages messages;
    // The answers are used up in order, one for each question: the first click on Cancel gets No,
    // the second Yes.
    messages.queueAnswer(IDNO);
    messages.queueAnswer(IDYES);
    bool stillRunningAfterNo = false;
    // Stands in for the modal run: the driver hands over its dialog and the test clicks in it
    // directly, with no event loop to wait in.
    driver->initializationRunner = [&](CSystemInitDlg& dialog) {
        ASSERT_TRUE(dialog.InitDialog());
        dialog.button()->click(); // No
        // Noted between the two clicks, since after the second one the dialog no longer shows how
        // it took the No.
        stillRunningAfterNo = dialog.running() && !dialog.hasEnded();
        dialog.button()->click(); // Yes
    };
    sim->clearRecord();
    page.performButton()->click();
    EXPECT_TRUE(stillRunningAfterNo);
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(messages.messages()[0].text, "Abort system initialization.\nAre you sure?");
    EXPECT_EQ(messages.messages()[0].style, MB_ICONWARNING | MB_YESNO);
    // Two clicks but one cancel request: the click answered with No sent nothing.
    EXPECT_EQ(sent(G::Initialization, P::OpCancel).size(), 1u);
    // The start switch's lamp went off before the initialisation started.
    std::vector<std::uint16_t> order;
    // sent() looks at one group at a time and cannot show which of two groups came first, so the
    // order is taken from the full list of requests.
    for (const std::string& r : sim->requests()) {
        P::Request q;
        if (P::parseRequest(r, q) && q.operation == P::OpExecute &&
            (q.group == G::StartSwitchLED || q.group == G::Initialization))
            order.push_back(q.group);
    }
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], G::StartSwitchLED);
    EXPECT_EQ(order[1], G::Initialization);
    EXPECT_EQ(sent(G::StartSwitchLED, P::OpExecute).at(0), std::vector<std::int32_t>{0});
    EXPECT_EQ(driver->device().state(), CVantorDevice::NoLink);
    // A cancelled run leaves "&Perform" usable although the link is closed; a run that fails to
    // start disables it, as AStartFailureEndsWithMinusOneAndDisablesPerform shows.
    EXPECT_TRUE(page.performButton()->isEnabled());
}

// Calls that reach the driver while its initialisation dialog runs get busy answers, nothing of
// them reaches the instrument, and the initialisation ends as it would have.
TEST_F(VantorSystemInit, CallsDuringTheDialogAreAnsweredBusyAndChangeNothing)
{
    connect();
    records->set(statusRecord({{"FG", 0xFFE1}}));
    // The results start at values that the checks below reject, such as S_OK where INSTR_E_BUSY is
    // expected, so a call that was never made cannot pass. The two request counts start equal,
    // which is why fired is checked first.
    struct During {
        bool fired = false;
        HRESULT initStatus = S_OK, isBusy = E_FAIL, reading = S_OK, start = S_OK;
        BOOL busy = FALSE;
        size_t requestsBefore = 0, requestsAfter = 0;
    } during;
    // The dialog runs as the driver's window; what its event loop would deliver is called from
    // inside it (a test before this one may have asked the application to quit, which ends
    // nested event loops at once).
    driver->initializationRunner = [&](CSystemInitDlg& dialog) {
        ASSERT_TRUE(dialog.InitDialog());
        // Counted after InitDialog(), whose own requests start the run, and before runToEnd(),
        // whose checks send more. What lies between can only come from the four calls.
        during.requestsBefore = sim->requests().size();
        BOOL initialised = FALSE;
        double wavelength = 0, value = 0;
        during.initStatus = driver->GetInitStatus(&initialised);
        during.isBusy = driver->IsBusy(&during.busy);
        during.reading = driver->GetCurrentData(&wavelength, &value);
        during.start = driver->StartMeasurement();
        during.requestsAfter = sim->requests().size();
        during.fired = true;
        runToEnd(dialog);
        dialog.button()->click(); // OK
    };
    EXPECT_EQ(driver->InitializeInstrument(nullptr), S_OK);
    ASSERT_TRUE(during.fired);
    EXPECT_EQ(during.initStatus, INSTR_E_BUSY);
    // IsBusy() is the exception among the calls: it succeeds and reports the state through its
    // argument, where the others return INSTR_E_BUSY.
    EXPECT_EQ(during.isBusy, S_OK);
    EXPECT_TRUE(during.busy);
    EXPECT_EQ(during.reading, INSTR_E_BUSY);
    EXPECT_EQ(during.start, INSTR_E_BUSY);
    EXPECT_EQ(during.requestsAfter, during.requestsBefore);
    EXPECT_EQ(driver->device().state(), CVantorDevice::Idle);
    // Afterwards the driver answers again.
    BOOL busy = TRUE;
    EXPECT_EQ(driver->IsBusy(&busy), S_OK);
    EXPECT_FALSE(busy);
    BOOL initialised = FALSE;
    EXPECT_EQ(driver->GetInitStatus(&initialised), S_OK);
}

TEST_F(VantorSystemInit, AStartFailureEndsWithMinusOneAndDisablesPerform)
{
    connect();
    CConfigPps sheet(nullptr, InstrumentKey, true);
    CInitializePpg page(*driver, false);
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.InitDialog());
    ASSERT_TRUE(page.InitPage());
    int result = 0;
    // The real DoModal() can be used here: the start fails, so it returns -1 instead of waiting
    // for a click.
    driver->initializationRunner = [&](CSystemInitDlg& dialog) { result = dialog.DoModal(); };
    // Comes after the page was set up on an open link. Otherwise the button would already be
    // disabled and the click would do nothing.
    ASSERT_EQ(driver->Disconnect(), S_OK); // nothing to start on
    page.performButton()->click();
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(page.performButton()->isEnabled());

    // A sheet opened on a closed link offers no "&Perform".
    CConfigPps closed(nullptr, InstrumentKey, false);
    CInitializePpg other(*driver, false);
    closed.AddPage(&other);
    ASSERT_TRUE(closed.InitDialog());
    ASSERT_TRUE(other.InitPage());
    EXPECT_FALSE(other.performButton()->isEnabled());
}

TEST_F(VantorSystemInit, AFailingBusyCheckKeepsTheListAndOffersOK)
{
    connect();
    records->set(statusRecord({{"FG", 0}, {"DS", 0xFFE1}}));
    auto dialog = open();
    ASSERT_TRUE(dialog->InitDialog());
    // Three silent faults in a row, so that the check still gets no answer if the request is
    // repeated up to twice.
    for (int i = 0; i < 3; ++i) {
        BinaryFault silent;
        silent.silent = true;
        sim->queueFault(silent);
    }
    dialog->onTimer();
    EXPECT_FALSE(dialog->running());
    EXPECT_EQ(dialog->button()->text(), "OK");
    // These rows come from the read in InitDialog(). The failed check neither empties the list nor
    // turns the unfinished item into a failed one.
    EXPECT_EQ(column(dialog->list(), 1), (QStringList{"Passed", "Initializing..."}));
    EXPECT_NE(dialog->lastResult(), S_OK);
    dialog->button()->click();
    // The dialog closes with IDOK even after a failure; lastResult() and the closed link are what
    // tell the two endings apart.
    EXPECT_EQ(dialog->result(), IDOK);
    EXPECT_EQ(driver->device().state(), CVantorDevice::NoLink);
}

TEST_F(VantorSystemInit, QuickInitializationIsWrittenOnlyWhenItChanges)
{
    start();
    // The first row shows that an unchanged box writes nothing: a written 0 would be read back as
    // 0, not -1. In the third, unticking stores 0 and does not delete the value.
    struct Case {
        int stored; // -1: no value
        bool ticked;
        int after;  // -1: still no value
    } cases[] = {{-1, false, -1}, {-1, true, 1}, {1, false, 0}, {0, true, 1}, {1, true, 1}};
    for (const Case& c : cases) {
        Key key;
        ASSERT_EQ(Key::localMachine().create(InstrumentKey, key), ERROR_SUCCESS);
        // Removes what the row before left behind; without this the rows with -1 would start from
        // an old value.
        key.deleteValue(QStringLiteral("Quick Initialization"));
        if (c.stored >= 0)
            key.setDWord(QStringLiteral("Quick Initialization"), DWORD(c.stored));
        CConfigPps sheet(nullptr, InstrumentKey, true);
        // The page is told the stored state as a flag, so a missing value and a stored 0 both
        // start as unticked.
        CInitializePpg page(*driver, c.stored == 1);
        sheet.AddPage(&page);
        ASSERT_TRUE(sheet.InitDialog());
        ASSERT_TRUE(page.InitPage());
        page.quickBox()->setChecked(c.ticked);
        // Brings the box's state into the page's data, which has to happen before OnOK() decides
        // whether to write.
        ASSERT_TRUE(page.UpdateData(TRUE));
        page.OnOK();
        DWORD value = 0;
        const bool present = key.queryDWord(QStringLiteral("Quick Initialization"), value) == ERROR_SUCCESS;
        EXPECT_EQ(present ? int(value) : -1, c.after) << c.stored << c.ticked;
    }
}

TEST_F(VantorSystemInit, ConfigureSheetRunsTheInitializationAndTakesTheQuickFlag)
{
    connect();
    records->set(statusRecord({{"FG", 0}}));
    bool ran = false;
    driver->initializationRunner = [&](CSystemInitDlg& dialog) {
        ASSERT_TRUE(dialog.InitDialog());
        runToEnd(dialog);
        dialog.button()->click();
        ran = true;
    };
    // Stands in for the modal sheet, as initializationRunner does for the dialog. Clicking
    // "&Perform" in here runs that other runner while the sheet is still open.
    driver->configSheetRunner = [&](CConfigPps& sheet) {
        ASSERT_TRUE(sheet.InitDialog());
        sheet.show();
        // With the serial library the Connection page comes first.
        ASSERT_GE(sheet.GetPageCount(), 2);
        EXPECT_EQ(sheet.GetPage(0)->windowTitle(), "Connection");
        // The cast gives null if the second page is of another type, which the next check catches
        // before the page is used.
        auto* page = qobject_cast<CInitializePpg*>(sheet.GetPage(1));
        ASSERT_TRUE(page);
        sheet.SetActivePage(page);
        EXPECT_EQ(sheet.windowTitle(), "Configure");
        EXPECT_TRUE(sheet.button(PSBTN_APPLYNOW)->isHidden());
        // Keyboard: the mnemonics reach both controls.
        EXPECT_EQ(page->performButton()->text(), "&Perform");
        EXPECT_EQ(page->quickBox()->text(), "&Quick Initialization");
        EXPECT_NE(page->performButton()->focusPolicy() & Qt::TabFocus, 0);
        sheet.grab().save(QStringLiteral("/tmp/vantor-configure.png"));
        page->performButton()->click();
        // Ticked after the run has been performed, so that run was not yet a quick one. The driver
        // takes the flag when OK is pressed.
        page->quickBox()->setChecked(true);
        sheet.PressButton(PSBTN_OK);
    };
    EXPECT_FALSE(driver->quickInitialization());
    EXPECT_EQ(driver->ShowConfigDialog(nullptr), S_OK);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(driver->quickInitialization());

    // InitializeInstrument runs the same dialog, with the driver's flag.
    sim->clearRecord();
    EXPECT_EQ(driver->InitializeInstrument(nullptr), S_OK);
    // The first word is 2 for a quick run. The record was cleared before, so this is the request
    // of the second run, started with the flag taken from the sheet.
    EXPECT_EQ(sent(G::Initialization, P::OpExecute).at(0).at(0), 2);
}

} // namespace SystemInitTesting
