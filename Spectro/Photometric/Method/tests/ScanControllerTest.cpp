// The photometric module's automatic scan and baseline controller over the fake driver: starts
// that are refused leave the graph and the instrument untouched, a refused start ends the data
// set it began, and a baseline asks its range in the module's dialog (answered by keys), keeps it
// under the module's key, writes its instrument history line and gives the status bar back on
// every path that starts nothing.
#include "Spectro/Photometric/Method/ScanController.h"

#include "Common/TevUI/IntlEdit.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/Photometric/Method/ModuleDialogs.h"
#include "Spectro/Photometric/Method/tests/ScanTestSupport.h"
#include "Spectro/Photometric/PhotometricStrings.h"
#include "Testing/ContainerFakes/RecordingPhotometerStatus.h"
#include "Testing/TestEnvironment.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using namespace PhotometricScanTesting;
using Photometric::CBaselineParamsDialog;
using Photometric::CScanController;
using Spectrum::CInstrument;
using Testing::FakeDriver;

// The graph's live data: what it was told, in order.
class LiveLog : public Platform::Com::ComObject<SpectrumGraph::IScanGraphData> {
public:
    // Writes one line for a data set's start, with the five values in the order of the parameters,
    // such as "Begin Data 401 2 255 2". The mutex is the one that log() takes, so a reader on
    // another thread gets whole lines.
    HRESULT BeginLiveData(const char* name, LONG points, LONG mode, LONG colour, SHORT style) override
    {
        std::lock_guard lock(m_mutex);
        m_log << QStringLiteral("Begin %1 %2 %3 %4 %5")
                     .arg(QString::fromUtf8(name))
                     .arg(points)
                     .arg(mode)
                     .arg(colour)
                     .arg(style);
        return S_OK;
    }
    // Adds the closing line. Its name must match the one from the start, which is how a test sees
    // that the right data set was ended.
    HRESULT EndLiveData(const char* name) override
    {
        std::lock_guard lock(m_mutex);
        m_log << QStringLiteral("End %1").arg(QString::fromUtf8(name));
        return S_OK;
    }
    // Points are accepted but not logged, which keeps the log down to starts and ends that can be
    // compared as a whole.
    HRESULT AddPoint(const char*, double, double) override { return S_OK; }
    // Hands out a copy made under the lock, so that the caller can compare it while further calls
    // are logged.
    QStringList log()
    {
        std::lock_guard lock(m_mutex);
        return m_log;
    }

private:
    std::mutex m_mutex;
    QStringList m_log;
};

// Answers the baseline dialog that the next call opens: what it showed, then keys. A dialog
// that a case does not expect is cancelled and counted.
class BaselineDialogAnswer {
public:
    struct Shown {
        QString title, start, end;
    };
    // typed: (start, end) over the offered range; nullopt keeps it. ok: Return, else Escape.
    explicit BaselineDialogAnswer(std::optional<std::pair<QString, QString>> typed, bool ok = true)
    {
        // A modal dialog blocks the caller until it is closed, so the answer must be arranged
        // beforehand. The timer fires once, from within the dialog's own event loop.
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this, typed, ok] {
            // If no dialog is open, or it is of another type, the cast gives null and shown stays
            // empty. Tests use that to see that no baseline dialog came.
            auto* dialog = qobject_cast<CBaselineParamsDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Taken before the first key, so it holds the range that was offered and not the one
            // typed below.
            shown = Shown{dialog->windowTitle(), dialog->startEdit()->text(), dialog->endEdit()->text()};
            if (typed) {
                dialog->startEdit()->setFocus();
                // With the whole text selected, the first key replaces the offered value;
                // otherwise the digits would be added to it.
                dialog->startEdit()->selectAll();
                QTest::keyClicks(dialog->startEdit(), typed->first);
                // Tab leaves the start field as a user would, so whatever the field does on losing
                // the focus happens before the end is typed.
                QTest::keyClick(dialog->startEdit(), Qt::Key_Tab);
                dialog->endEdit()->selectAll();
                QTest::keyClicks(dialog->endEdit(), typed->second);
            }
            // The key goes to the widget with the focus, as a real key press would, and to the
            // dialog itself if nothing has the focus.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog,
                            ok ? Qt::Key_Return : Qt::Key_Escape);
        });
        // Nothing happens until an event loop runs. The object must therefore be made just before
        // the call that opens the dialog and must live until that call returns.
        m_timer.start(0);
    }
    std::optional<Shown> shown;

private:
    // As a member it is destroyed with the object, so a timer that has not fired yet can't run the
    // handler with a dangling this.
    QTimer m_timer;
};

class PhotometricScanControllerTest : public Testing::TempEnvTest {
protected:
    // The order matters: the driver is initialised and connected before the CInstrument is built
    // on its interface. The controller gets its instrument later, through Setup in the single
    // tests.
    void SetUp() override
    {
        TempEnvTest::SetUp();
        modules = std::make_unique<ModuleContainer>();
        driver->InitFromRegistry(Platform::Registry::Key::localMachine(), "Instrument");
        driver->Connect();
        instrument = std::make_unique<CInstrument>(static_cast<ISpectroInstrument*>(driver.get()), nullptr);
        controller = std::make_unique<CScanController>();
    }
    void TearDown() override
    {
        // A test that ended early through an ASSERT may leave a run going, and it is stopped
        // before anything it uses goes away. The controller is tested for null because SetUp may
        // have failed before making it.
        if (controller && !controller->worker().IsIdle())
            controller->StopScan();
        // Released in the reverse order of their making: the controller works on the instrument,
        // so it has to go first.
        controller.reset();
        instrument.reset();
        modules.reset();
        TempEnvTest::TearDown();
    }

    // Fills in the arguments that the scan tests do not vary. The name and the colour 0x0000FF
    // come back in the live log as "Data" and 255.
    void setupScan(CInstrument* with, double start, double end, double interval)
    {
        controller->Setup(with, status.get(), QStringLiteral("Data"), &window, start, end, live.get(), 4, 1,
                          interval, 3, 0x0000FF, 2);
    }
    // Without arguments both ends are NoRange, which makes the controller take the range from the
    // registry or its defaults. A baseline gets no graph data, hence the null pointer.
    void setupBaseline(double start = CScanController::NoRange, double end = CScanController::NoRange)
    {
        controller->Setup(instrument.get(), status.get(), QString(), &window, start, end, nullptr, 0, 0,
                          CScanController::NoRange, 0, 0, 1);
    }
    // The fake runs a started baseline for `polls` busy polls.
    void runBaselineFor(int polls)
    {
        driver->scriptResult(QStringLiteral("StartBaselineCorrection"), S_OK);
        // The fake becomes busy from inside the start call. Were it set busy beforehand, the
        // controller would find a busy instrument and might refuse the baseline.
        driver->whileInside = [this, polls](const QString& call) {
            if (call == QLatin1String("StartBaselineCorrection")) {
                driver->running = true;
                driver->runLength = polls;
            }
        };
    }
    // Reads a value through the module's key. A value that can't be read gives DWORD(-1), which no
    // range in tenths reaches, so it can't be mistaken for a stored 0.
    DWORD remembered(const char* name)
    {
        DWORD v = 0;
        return modules->moduleKey.queryDWord(QString::fromLatin1(name), v) == ERROR_SUCCESS ? v : DWORD(-1);
    }

    std::unique_ptr<ModuleContainer> modules;
    ComPtr<FakeDriver> driver = FakeDriver::create();
    std::unique_ptr<CInstrument> instrument;
    ComPtr<LiveLog> live{new LiveLog};
    ComPtr<Testing::RecordingPhotometerStatus> status{new Testing::RecordingPhotometerStatus};
    TevUtil::ScopedRecordingMessages messages;
    EndWindow window;
    // Declared last and so destroyed first, before the window, the status bar and the live log
    // that Setup passes to it.
    std::unique_ptr<CScanController> controller;
};

TEST_F(PhotometricScanControllerTest, RefusedStartsLeaveTheGraphAndTheInstrumentUntouched)
{
    struct Case {
        const char* what;
        bool withInstrument;
        // Brings the fake into the state that causes the refusal; null where the arguments
        // themselves do.
        std::function<void(FakeDriver&)> prepare;
        double start, end, interval;
        bool pointsMessage; // the photometric text naming the range
    };
    // The rows fail for two kinds of reason: an instrument that is absent, offline, busy or can't
    // answer, and a range that gives no usable number of points. In the last row 910 nm at 0.0001
    // make about 9,100,000 points.
    const Case cases[] = {
        {"no instrument", false, nullptr, 700.0, 300.0, 1.0, false},
        {"offline", true, [](FakeDriver& d) { d.Disconnect(); }, 700.0, 300.0, 1.0, false},
        {"busy", true, [](FakeDriver& d) { d.running = true; }, 700.0, 300.0, 1.0, false},
        {"busy query fails", true, [](FakeDriver& d) { d.scriptResult(QStringLiteral("IsBusy"), E_FAIL); },
         700.0, 300.0, 1.0, false},
        {"interval 0", true, nullptr, 700.0, 300.0, 0.0, true},
        {"negative interval", true, nullptr, 700.0, 300.0, -1.0, true},
        {"over 1,000,000 points", true, nullptr, 1100.0, 190.0, 1e-4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts back what the row before may have changed, as the fake serves the whole table.
        // Clearing the calls matters too, since the checks below search the complete call list.
        driver->Connect();
        driver->running = false;
        driver->clearCalls();
        messages.clear();
        if (c.prepare)
            c.prepare(*driver);
        setupScan(c.withInstrument ? instrument.get() : nullptr, c.start, c.end, c.interval);
        EXPECT_FALSE(controller->StartScan(2));
        EXPECT_TRUE(live->log().isEmpty());
        EXPECT_TRUE(status->textsSoFar().empty());
        // These calls would change the instrument. Queries such as IsBusy are allowed, because the
        // controller needs them to decide.
        for (const char* call : {"SetMeasurementMode", "SetScanRange", "SetSamplingInterval", "SetScanSpeed",
                                 "ApplySettings", "StartMeasurement"})
            EXPECT_FALSE(driver->calls().contains(QString::fromLatin1(call))) << call;
        // Just the range errors bring a message from the controller; the other refusals show
        // nothing and are told by the return value.
        if (c.pointsMessage) {
            ASSERT_EQ(messages.messages().size(), 1);
            EXPECT_TRUE(messages.messages()[0].text.startsWith(QStringLiteral("A scan from ")))
                << messages.messages()[0].text.toStdString();
        } else {
            EXPECT_TRUE(messages.messages().isEmpty());
        }
        EXPECT_TRUE(controller->worker().IsIdle());
    }
    // Checked after the whole table: a start that was refused must not send the window an end
    // either.
    EXPECT_TRUE(window.ends.empty());
}

TEST_F(PhotometricScanControllerTest, ARefusedScanStartEndsTheDataSetItBegan)
{
    driver->scriptResult(QStringLiteral("StartMeasurement"), E_FAIL);
    // From 700 down to 300 in steps of 1.0 there are 400 steps and so 401 points, the number in
    // the expected log line.
    setupScan(instrument.get(), 700.0, 300.0, 1.0);
    EXPECT_FALSE(controller->StartScan(2));
    // The instrument's mode (0-based 1 in the fake) goes to the graph 1-based.
    EXPECT_EQ(live->log(),
              (QStringList{QStringLiteral("Begin Data 401 2 255 2"), QStringLiteral("End Data")}));
    EXPECT_EQ(status->textsSoFar(), std::vector<QString>{QStringLiteral("Photometer Setup")});
    EXPECT_TRUE(controller->worker().IsIdle());
    // The caller learns of the failure from the return value alone; no end of scan reaches the
    // window.
    EXPECT_TRUE(window.ends.empty());
}

TEST_F(PhotometricScanControllerTest, TheBaselineRangeComesFromTheDialogAndIsRememberedInTenths)
{
    struct Case {
        const char* what;
        double methodStart, methodEnd; // NoRange twice: none given
        int storedStart, storedEnd;    // under the key before (-1: nothing)
        const char *shownStart, *shownEnd;
        const char *typedStart, *typedEnd;
        DWORD rememberedStart, rememberedEnd; // afterwards (-1: nothing)
    };
    const double none = CScanController::NoRange;
    // Stored values are tenths: 5004 is shown as 500.4, and a typed 650.5 is kept as 6505. In the
    // last row the method gives 600 to 400, so the stored 5004 and 2001 are neither offered nor
    // replaced by the typed 550 and 450.
    const Case cases[] = {
        {"empty registry", none, none, -1, -1, "700", "300", "800", "200", 8000, 2000},
        {"remembered range", none, none, 5004, 2001, "500.4", "200.1", "650.5", "250", 6505, 2500},
        // The dialog keeps one decimal: 650.06 is 650.1 before it is remembered.
        {"typed hundredths", none, none, -1, -1, "700", "300", "650.06", "300", 6501, 3000},
        {"a given range reads and writes nothing", 600.0, 400.0, 5004, 2001, "600", "400", "550", "450", 5004,
         2001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The row before has left its range in the key, so both values are removed first. A row
        // with -1 then starts from an empty key.
        modules->moduleKey.deleteValue(QStringLiteral("Baseline Start WL"));
        modules->moduleKey.deleteValue(QStringLiteral("Baseline End WL"));
        if (c.storedStart >= 0) {
            modules->moduleKey.setDWord(QStringLiteral("Baseline Start WL"), DWORD(c.storedStart));
            modules->moduleKey.setDWord(QStringLiteral("Baseline End WL"), DWORD(c.storedEnd));
        }
        window.ends.clear();
        runBaselineFor(1);
        setupBaseline(c.methodStart, c.methodEnd);
        BaselineDialogAnswer answer(
            std::make_pair(QString::fromLatin1(c.typedStart), QString::fromLatin1(c.typedEnd)));
        // Returns once the baseline has been started; its end comes later through the window. The
        // dialog is opened and answered within this call.
        ASSERT_TRUE(controller->DoBaseline(Photometric::CLSID_PhotometricModule, 1));
        // Has to be an ASSERT, since the lines below read the optional's content.
        ASSERT_TRUE(answer.shown);
        EXPECT_EQ(answer.shown->title, QStringLiteral("Baseline Parameters"));
        EXPECT_EQ(answer.shown->start, QString::fromLatin1(c.shownStart));
        EXPECT_EQ(answer.shown->end, QString::fromLatin1(c.shownEnd));
        EXPECT_EQ(remembered("Baseline Start WL"), c.rememberedStart);
        EXPECT_EQ(remembered("Baseline End WL"), c.rememberedEnd);
        // The baseline's end reaches the window: wParam 2, completed.
        ASSERT_TRUE(window.waitForEnds(1));
        EXPECT_EQ(window.ends[0], (std::pair<quintptr, qintptr>(2, 0)));
        EXPECT_TRUE(window.onOwnThread);
        // The end message can arrive before the worker has finished. Waiting for it, up to 20
        // seconds, keeps the next row's Setup from meeting a run still in progress.
        EXPECT_EQ(controller->worker().WaitIdle(20000), WAIT_OBJECT_0);
    }
    EXPECT_TRUE(messages.messages().isEmpty());
}

// Whatever range is taken, the module key keeps its whole tenths (the rest cut off).
TEST_F(PhotometricScanControllerTest, ATakenRangeIsRememberedInWholeTenths)
{
    runBaselineFor(1);
    setupBaseline();
    const CTEVModuleRegKey moduleKey(Photometric::CLSID_PhotometricModule);
    // Calls the base class's method by its full name, which passes by the module's dialog. The
    // range then comes from the lambda with its hundredths intact, where the dialog would have
    // rounded them to tenths.
    ASSERT_TRUE(controller->Spectrum::CScanController::DoBaseline(
        moduleKey.key(),
        [](double, double, double& start, double& end) {
            start = 650.06;
            end = 299.99;
            // True means that the range was taken; the two references carry it back.
            return true;
        },
        1));
    // 650.06 is 6500.6 tenths and becomes 6500, and 299.99 becomes 2999. Typed into the dialog,
    // the same 650.06 gives 6501, because the rounding there comes first.
    EXPECT_EQ(remembered("Baseline Start WL"), 6500u);
    EXPECT_EQ(remembered("Baseline End WL"), 2999u);
    ASSERT_TRUE(window.waitForEnds(1));
    EXPECT_EQ(controller->worker().WaitIdle(20000), WAIT_OBJECT_0);
}

TEST_F(PhotometricScanControllerTest, ABaselineThatStartsNothingGivesTheStatusBarBackAndWritesNoHistory)
{
    struct Case {
        const char* what;
        const char* failingCall; // null: the user cancels
        bool dialog;
        int messages; // the instrument's error
    };
    // The three rows stop at different places: at the dialog, before it because the range can't be
    // read, and after it when the instrument refuses. The instrument's failures give one message,
    // the user's own cancel gives none.
    const Case cases[] = {
        {"cancelled", nullptr, true, 0},
        {"no wavelength range", "GetWavelengthRange", false, 1},
        {"baseline refused", "StartBaselineCorrection", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        // Set to 0 for each row, since the checks below expect exactly one stop and one start per
        // attempt.
        status->starts = status->stops = 0;
        if (c.failingCall)
            driver->scriptResult(QString::fromLatin1(c.failingCall), E_FAIL);
        setupBaseline();
        // The offered range is kept. Return is pressed where a failing call is named and Escape in
        // the cancelled row; in the row without a dialog the answer is not used.
        BaselineDialogAnswer answer(std::nullopt, c.failingCall != nullptr);
        EXPECT_FALSE(controller->DoBaseline(Photometric::CLSID_PhotometricModule, 1));
        EXPECT_EQ(answer.shown.has_value(), c.dialog);
        EXPECT_EQ(messages.messages().size(), c.messages);
        // The status bar is stopped once for the attempt and started once again, whichever step
        // the attempt failed at.
        EXPECT_EQ(status->stops, 1);
        EXPECT_EQ(status->starts, 1);
        EXPECT_TRUE(controller->worker().IsIdle());
    }
    // Checked after the three rows: the history must have no line for a baseline that did not run,
    // not even for the one refused by the instrument after the user had accepted the range.
    EXPECT_TRUE(modules->history->lines().isEmpty());
    EXPECT_EQ(driver->baselines, 0);
    EXPECT_TRUE(window.ends.empty());
}

// The line names the scan speed and sampling interval for a model whose name holds "-63" or
// "-62", else the baseline's own interval 1.6; a slit the instrument cannot name is "unknown".
TEST_F(PhotometricScanControllerTest, TheBaselineHistoryLineFollowsTheModelName)
{
    struct Case {
        const char* model;
        bool slitNamed;
        const char* line;
    };
    // RX-630 and RX-620 contain "-63" and "-62" and get the longer line. RX-230 contains neither,
    // so its line leaves out the scan speed and has 1.6 in place of the set interval.
    const Case cases[] = {
        {"RX-230", true,
         "Baseline start - range: 700.0 nm - 300.0 nm; slit width: 2.0; sampling interval: 1.6"},
        {"RX-630", true,
         "Baseline start - range: 700.0 nm - 300.0 nm; slit width: 2.0; scan speed: Slow; sampling interval: "
         "1.0"},
        {"RX-620", false,
         "Baseline start - range: 700.0 nm - 300.0 nm; slit width: unknown; scan speed: Slow; sampling "
         "interval: "
         "1.0"},
        {"RX-230", false,
         "Baseline start - range: 700.0 nm - 300.0 nm; slit width: unknown; sampling interval: 1.6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + (c.slitNamed ? "" : " without slit"));
        driver->name = QString::fromLatin1(c.model);
        // These are the instrument's setting numbers, not measures: slit 1 is written as 2.0,
        // speed 2 as Slow and interval 3 as 1.0.
        driver->slitWidth = 1;
        driver->scanSpeed = 2;
        driver->samplingInterval = 3;
        // Without the list the slit's number can't be turned into a text. That must not hold up
        // the baseline: it still starts, and the line says "unknown".
        if (!c.slitNamed)
            driver->scriptResult(QStringLiteral("GetSlitWidthList"), E_FAIL);
        window.ends.clear();
        runBaselineFor(1);
        setupBaseline();
        // The history grows over the rows. Taking the lines from the old size onwards leaves what
        // this baseline added, which must be exactly one line.
        const QStringList before = modules->history->lines();
        // Accepts the offered range. The first row is offered 700 to 300 and remembers it, so the
        // later rows are offered the same and their lines agree.
        BaselineDialogAnswer answer(std::nullopt);
        ASSERT_TRUE(controller->DoBaseline(Photometric::CLSID_PhotometricModule, 1));
        EXPECT_EQ(modules->history->lines().mid(before.size()), QStringList{QString::fromLatin1(c.line)});
        ASSERT_TRUE(window.waitForEnds(1));
        EXPECT_EQ(controller->worker().WaitIdle(20000), WAIT_OBJECT_0);
    }
    EXPECT_EQ(status->textsSoFar().front(), QStringLiteral("Slewing ..."));
    // A slit that can't be named is not reported to the user, so the two rows without a slit list
    // bring no message either.
    EXPECT_TRUE(messages.messages().isEmpty());
}

} // namespace
