/*
 * Checks the baseline scan and its range dialog against a scripted driver, with no instrument
 * needed. Each test sets what the driver reports, starts a scan or calls one of its steps, and
 * compares the end message, the history lines, the status bar texts and the driver's counters. The
 * range question is replaced by a function that answers at once, except in the last test, which
 * types into the real dialog. The driver, frame and recorders are shared within a test, so runs
 * that follow one another must reset what the previous one left behind.
 */
#include "Spectro/Kinetics/Measurement/BaselineScan.h"
#include "Spectro/Kinetics/Measurement/tests/MeasureTestSupport.h"

#include "Common/TevUI/IntlEdit.h"
#include "Container/Interfaces/IInstrumentHistory.h"
#include "Spectro/Kinetics/Document/KineticsDocStrings.h"
#include "Spectro/ModuleFramework/InstrumentHistory.h"
#include "Testing/ContainerFakes/RecordingInstrumentHistory.h"
#include "Testing/ContainerFakes/RecordingPhotometerStatus.h"

#include <QApplication>
#include <QTimer>

#include <memory>
#include <mutex>

namespace KineMeasureTests {
namespace {

using HistoryLines = Testing::RecordingInstrumentHistory;

// Adds a recording history and a status bar to the common fixture, and sets a single wavelength of
// 340 nm, from which the presets of 350 and 330 in the tests follow.
class BaselineTest : public MeasureTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first: the container and the settings used below belong to it.
        MeasureTest::SetUp();
        container->addExtension(Spectrum::CLSID_InstrumentHistoryExtension, ComPtr<IUnknown>(history.get()));
        measure().m_settings.timing.wavelengthType = 0;
        measure().m_settings.wavelength1 = 340.0;
    }
    // A scan whose range question records the presets and answers with answer.
    std::unique_ptr<CBaseLineScan> scan(bool answer, IPhotometerStatus* bar = nullptr)
    {
        // The answer leaves start and end as they came, so an accepted scan runs over its presets.
        // The function keeps a pointer to the fixture, so the scan must not outlive the test.
        return std::make_unique<CBaseLineScan>(&frame, instrument.get(), bar, sheet.get(),
                                               [this, answer](double, double, double& start, double& end) {
                                                   presets = {start, end};
                                                   return answer;
                                               });
    }
    // The instrument stays busy for polls looks once its baseline runs.
    void busyFor(int polls)
    {
        // Only a baseline begun after this call arms the hook, so earlier runs do not count. A
        // test that calls busyFor again must first set armed back to false, or the new length is
        // never applied.
        const int started = driver->baselines;
        driver->whileInside = [this, polls, started](const QString& call) {
            if (call == QLatin1String("IsBusy") && driver->baselines > started && !armed) {
                // Set once for each run; otherwise every look at IsBusy would start the length
                // afresh. With -1 the tests get a run that does not finish by itself.
                armed = true;
                driver->running = true;
                driver->runLength = polls;
            }
        };
    }
    std::pair<quintptr, qintptr> endOf()
    {
        // EXPECT and not ASSERT, as this function returns a value; after a timeout the caller gets
        // a pair of zeros. Clear frame.messages before another run, or the previous end is taken
        // for the new one.
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame.done().has_value(); }));
        return frame.done().value_or(std::make_pair(quintptr(0), qintptr(0)));
    }

    ComPtr<HistoryLines> history{new HistoryLines};
    ComPtr<Testing::RecordingPhotometerStatus> bar{new Testing::RecordingPhotometerStatus};
    // No range question gives -1, so a question that was never asked shows up in the comparison.
    std::pair<double, double> presets{-1, -1};
    bool armed = false;
};

TEST_F(BaselineTest, TheRangeReachesTenNanometresBeyondTheMethodInsideTheInstrument)
{
    struct Case {
        int type;
        double wl1, wl2;
        double start, end;
    };
    // The start is the longest wavelength plus 10 and the end the shortest minus 10, both held
    // within 190 to 1100: 195 gives 205 and 185, held at 190; 1095 with 400 gives 1105, held at
    // 1100, and 390.
    const Case cases[] = {
        {0, 340.0, 0.0, 350.0, 330.0},
        {0, 195.0, 0.0, 205.0, 190.0},     // the end held at the instrument's minimum
        {1, 1095.0, 400.0, 1100.0, 390.0}, // both wavelengths; the start at its maximum
    };
    for (const Case& c : cases) {
        measure().m_settings.timing.wavelengthType = c.type;
        measure().m_settings.wavelength1 = c.wl1;
        measure().m_settings.wavelength2 = c.wl2;
        auto cancelled = scan(false, bar.get());
        // Cancel starts nothing and shows nothing.
        EXPECT_FALSE(cancelled->Start()) << c.wl1;
        EXPECT_EQ(presets, std::make_pair(c.start, c.end)) << c.wl1;
        // A cancel counts as already told to the user, although no message box appeared.
        EXPECT_TRUE(cancelled->IsMessageShown()) << c.wl1;
        EXPECT_FALSE(cancelled->HasWorker()) << c.wl1;
    }
    EXPECT_EQ(driver->baselines, 0);
    EXPECT_TRUE(history->lines().isEmpty());
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_TRUE(bar->textsSoFar().empty());
}

TEST_F(BaselineTest, TheStartLineNamesRangeSlitAndTheModelsSettings)
{
    struct Case {
        const char* model;
        int slit;
        bool withBar;
        const char* line; // null: none
    };
    // Slit codes are turned into widths by model, and a code without a width reads "unknown"
    // instead of failing the run. The scan speed appears for two of the models only, and a scan
    // without a status bar writes no line.
    const Case cases[] = {
        {"RX-230", 1, true,
         "Baseline start - range: 350.0 nm - 330.0 nm; slit width: 2.0; sampling interval: 1.6"},
        {"RX-230", 7, true,
         "Baseline start - range: 350.0 nm - 330.0 nm; slit width: unknown; sampling interval: 1.6"},
        {"RX-630", 0, true,
         "Baseline start - range: 350.0 nm - 330.0 nm; slit width: 1.0; scan speed: Fast; sampling interval: "
         "0.1"},
        {"RX-620", 9, true,
         "Baseline start - range: 350.0 nm - 330.0 nm; slit width: unknown; scan speed: Fast; sampling "
         "interval: "
         "0.1"},
        {"RX-230", 1, false, nullptr},
    };
    for (const Case& c : cases) {
        frame.messages.clear();
        driver->name = QString::fromLatin1(c.model);
        driver->slitWidth = c.slit;
        // The history grows over the cases, so only the lines added after this count belong to the
        // current one.
        const int before = int(history->lines().size());
        auto measurement = scan(true, c.withBar ? bar.get() : nullptr);
        ASSERT_TRUE(measurement->Start()) << c.model;
        EXPECT_EQ(endOf(), std::make_pair(quintptr(CBaseMeasurement::KindBaseline),
                                          qintptr(CBaseMeasurement::Complete)))
            << c.model;
        const QStringList lines = history->lines().mid(before);
        EXPECT_EQ(lines, c.line ? QStringList{QString::fromLatin1(c.line)} : QStringList()) << c.model;
    }
    // All five ran, so the missing line in the last case is not due to a missing baseline.
    EXPECT_EQ(driver->baselines, 5);
    EXPECT_EQ(bar->textsSoFar().front(), QStringLiteral("Slewing ..."));
}

TEST_F(BaselineTest, TheWorkerWatchesTheInstrumentUntilItIsIdleStoppedOrFailing)
{
    // Done: the wavelength reached, with the moving marker, until the instrument is idle.
    busyFor(3);
    auto measurement = scan(true, bar.get());
    ASSERT_TRUE(measurement->Start());
    EXPECT_EQ(endOf().second, CBaseMeasurement::Complete);
    const std::vector<QString> texts = bar->textsSoFar();
    ASSERT_GE(texts.size(), 3u);
    // The marker moves one place between two looks, which shows that the text is written anew
    // while the instrument is busy.
    EXPECT_EQ(texts[1], QStringLiteral("500.0 ---   "));
    EXPECT_EQ(texts[2], QStringLiteral("500.0  ---  "));
    // Destroyed before the next scan is made: a plain assignment would build the new one while the
    // old one still exists.
    measurement.reset();

    // Stopped by the user: the instrument is stopped too.
    frame.messages.clear();
    armed = false;
    busyFor(-1);
    measurement = scan(true);
    ASSERT_TRUE(measurement->Start());
    // Waits for the baseline to be under way, so that Stop meets a running instrument and not one
    // still being set up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver->running; }));
    EXPECT_TRUE(measurement->Stop());
    EXPECT_EQ(endOf().second, CBaseMeasurement::Stopped);
    EXPECT_EQ(driver->stops, 1);
    measurement.reset();

    // A stop that comes while the driver is asked whether it is busy: the stop leaves the
    // instrument idle, and the run still ends as stopped, not as done.
    frame.messages.clear();
    armed = false;
    busyFor(-1);
    measurement = scan(true);
    bool stopSent = false;
    // The hook from busyFor is kept and called first, so armed is already set when the stop is
    // sent. stopSent limits it to one stop, since IsBusy may be asked again.
    auto keepBusy = driver->whileInside;
    driver->whileInside = [&](const QString& call) {
        keepBusy(call);
        if (call == QLatin1String("IsBusy") && armed && !stopSent) {
            stopSent = true;
            measurement->Stop();
        }
    };
    ASSERT_TRUE(measurement->Start());
    EXPECT_EQ(endOf().second, CBaseMeasurement::Stopped);
    EXPECT_TRUE(stopSent);
    measurement.reset();

    // A failing reading ends it with the driver's result.
    frame.messages.clear();
    armed = false;
    busyFor(-1);
    // Only the reading fails while the instrument stays busy, so the end must come from the error
    // and not from an idle instrument.
    driver->scriptResult(QStringLiteral("GetCurrentData"), E_FAIL);
    measurement = scan(true);
    ASSERT_TRUE(measurement->Start());
    EXPECT_EQ(endOf().second, CBaseMeasurement::Failed);
    EXPECT_EQ(measurement->GetLastResult(), E_FAIL);
    // The run set up with -1 would otherwise still count as running when the next scan starts.
    driver->running = false;
    measurement.reset();

    // An instrument that fell silent: the driver ends its run, and the look at where it stands
    // fails.
    frame.messages.clear();
    driver->whileInside = [this](const QString& call) {
        if (call == QLatin1String("IsBusy") && driver->baselines > 0)
            driver->scriptResult(QStringLiteral("GetCurrentData"), INSTR_E_TIMEOUT);
    };
    measurement = scan(true);
    ASSERT_TRUE(measurement->Start());
    // An idle instrument alone is not enough for Complete: the reading must succeed as well.
    EXPECT_EQ(endOf().second, CBaseMeasurement::Failed);
    EXPECT_EQ(measurement->GetLastResult(), INSTR_E_TIMEOUT);
}

TEST_F(BaselineTest, TheEndGoesToTheHistoryWithAnEnergyOverRange)
{
    struct Case {
        int outcome;
        long status;
        bool statusFails;
        const char* line;
        bool box;
    };
    // Bit 0x8000 adds the energy text and the box: 0x8001 has it beside another bit and still
    // does, 0x0100 lacks it and does not. When the status cannot be read, the plain line is
    // written and no box appears.
    const Case cases[] = {
        {CBaseMeasurement::Complete, 0, false, "Baseline completed.", false},
        {CBaseMeasurement::Stopped, 0x0100, false, "Baseline stopped.", false},
        {CBaseMeasurement::Complete, 0x8000, false, "Baseline completed. - Baseline Energy OVER!", true},
        {CBaseMeasurement::Stopped, 0x8001, false, "Baseline stopped. - Baseline Energy OVER!", true},
        {CBaseMeasurement::Complete, 0x8000, true, "Baseline completed.", false},
    };
    for (const Case& c : cases) {
        messages.clear();
        driver->status = c.status;
        // Used by the last case only, so the scripted failure cannot reach another one.
        if (c.statusFails)
            driver->scriptResult(QStringLiteral("GetInstrumentStatus"), E_FAIL);
        const int applied = driver->applied;
        const int before = int(history->lines().size());
        auto measurement = scan(true);
        // AfterRun is called without a start, so the line depends only on the outcome passed in
        // and the status read. It returns FALSE in each of these cases, with or without the box.
        EXPECT_FALSE(measurement->AfterRun(c.outcome)) << c.line;
        EXPECT_EQ(history->lines().mid(before), QStringList{QString::fromLatin1(c.line)}) << c.line;
        const QList<UINT> ids = messages.ids();
        EXPECT_EQ(ids.contains(IDS_BASELINE_ENERGY_OVER), c.box) << c.line;
        EXPECT_EQ(driver->applied, applied + (c.statusFails ? 0 : 1)) << c.line;
    }
}

TEST_F(BaselineTest, TheDialogRefusesEqualEndsAndTakesTheRangeByKeys)
{
    struct Seen {
        QString title, start, end;
        bool openAfterEqual = false;
    } seen;
    // Queued before AskRange, which blocks until the dialog closes; the function then runs inside
    // the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CBaselineParamsDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen.title = dialog->windowTitle();
        seen.start = dialog->startEdit()->text();
        seen.end = dialog->endEdit()->text();
        KineMethodTests::saveShot(dialog, "baseline-parameters");
        // Selecting all makes the typed text replace the old value; Tab leaves the start field,
        // and Return in the end field confirms the dialog.
        const auto type = [&](const QString& start, const QString& end) {
            dialog->startEdit()->setFocus();
            dialog->startEdit()->selectAll();
            QTest::keyClicks(dialog->startEdit(), start);
            QTest::keyClick(dialog->startEdit(), Qt::Key_Tab);
            dialog->endEdit()->selectAll();
            QTest::keyClicks(dialog->endEdit(), end);
            QTest::keyClick(dialog->endEdit(), Qt::Key_Return);
        };
        // The two texts differ but the numbers are equal, so the dialog must compare values; it
        // stays open for another try.
        type(QStringLiteral("500"), QStringLiteral("500.0"));
        seen.openAfterEqual = dialog->isVisible();
        type(QStringLiteral("500.04"), QStringLiteral("400"));
    });
    double start = 350.0, end = 330.0;
    ASSERT_TRUE(CBaselineParamsDialog::AskRange(nullptr, 190.0, 1100.0, start, end));
    EXPECT_EQ(seen.title, QStringLiteral("Baseline Parameters"));
    // Compared as numbers, so the count of decimals shown does not matter.
    EXPECT_EQ(seen.start.toDouble(), 350.0) << seen.start.toStdString();
    EXPECT_EQ(seen.end.toDouble(), 330.0) << seen.end.toStdString();
    EXPECT_TRUE(seen.openAfterEqual);
    // Exactly one message: the second pair was accepted without any.
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_WAVELENGTHS_MUST_DIFFER});
    EXPECT_EQ(messages.messages().value(0).text, QStringLiteral("The wavelengths must be different."));
    // The typed 500.04 comes back as 500.0, so the range is taken to one decimal place.
    EXPECT_DOUBLE_EQ(start, 500.0);
    EXPECT_DOUBLE_EQ(end, 400.0);
}

} // namespace
} // namespace KineMeasureTests
