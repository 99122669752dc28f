// The reading worker over the fake driver: blank correction, the result codes of a pass, a stop
// while the monochromator moves, scan-range entries handed over by a document that this test
// plays, and a worker that goes away in the middle of a scan.
#include "Spectro/Photometric/Measurement/UpdateThreadInfo.h"

#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/Photometric/Measurement/MeasurementRun.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/ContainerFakes/RecordingPhotometerStatus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <future>

namespace {

using namespace Photometric;
using Platform::Sync::Event;
using Testing::FakeDriver;

IUnknown* unknownOf(const ComPtr<FakeDriver>& driver)
{
    return static_cast<ISpectroInstrument*>(driver.get());
}

// The document's side as the test plays it: the worker's requests queue up here and the test
// answers them on its own thread, as the user-interface thread would.
struct PlayedDocument {
    enum Kind { Done, StartScan, TakeData };
    struct Request {
        Kind kind;
        int result = -1;
        CUpdateThreadInfo::ScanRequest scan;
    };
    std::mutex lock;
    std::deque<Request> requests;
    Event arrived{Event::Reset::Automatic, false};
    std::atomic<int> scanStops{0};

    CUpdateThreadInfo::Host host()
    {
        CUpdateThreadInfo::Host h;
        h.done = [this](int result) { push({Done, result, {}}); };
        h.startScan = [this](const CUpdateThreadInfo::ScanRequest& r) { push({StartScan, -1, r}); };
        h.takeScanData = [this] { push({TakeData, -1, {}}); };
        h.stopScan = [this] { ++scanStops; };
        return h;
    }
    void push(Request r)
    {
        {
            std::lock_guard guard(lock);
            requests.push_back(r);
        }
        arrived.set();
    }
    Request next()
    {
        for (;;) {
            {
                std::lock_guard guard(lock);
                if (!requests.empty()) {
                    Request r = requests.front();
                    requests.pop_front();
                    return r;
                }
            }
            arrived.wait();
        }
    }
    // The pass's result (every request on the way answered by the handler).
    int waitDone(const std::function<void(const Request&)>& answer = {})
    {
        for (;;) {
            const Request r = next();
            if (r.kind == Done)
                return r.result;
            if (answer)
                answer(r);
        }
    }
};

class UpdateThreadInfoTest : public testing::Test {
protected:
    void SetUp() override
    {
        driver->InitFromRegistry(Platform::Registry::Key::localMachine(), "Instrument");
        ASSERT_EQ(instrument.Connect(), S_OK);
    }
    ComPtr<FakeDriver> driver = FakeDriver::create();
    Spectrum::CInstrument instrument{unknownOf(driver), nullptr};
    ComPtr<Testing::RecordingPhotometerStatus> status{new Testing::RecordingPhotometerStatus};
    CMeasurementRun run;
    PlayedDocument document;
};

TEST_F(UpdateThreadInfoTest, AReadingIsCorrectedByTheBlankOfItsCellAndWavelength)
{
    struct Case {
        const char* name;
        int mode;
        double reading;
        int blankCell, blankWavelength; // where the blank is stored
        double blank;                   // as stored (percent blanks as fractions)
        double expected;
    } const cases[] = {
        {"Abs subtracts", CBlankCellArray::ModeAbsorbance, 0.523, 2, 0, 0.045, 0.478},
        {"energy subtracts", CBlankCellArray::ModeEnergy, 10.0, 2, 0, 2.5, 7.5},
        {"T% divides", CBlankCellArray::ModeTransmittance, 45.0, 2, 0, 0.9, 50.0},
        {"R% divides", CBlankCellArray::ModeReflectance, 30.0, 2, 0, 0.6, 50.0},
        {"another cell's blank", CBlankCellArray::ModeAbsorbance, 0.523, 1, 0, 0.045, 0.523},
        {"another wavelength's blank", CBlankCellArray::ModeAbsorbance, 0.523, 2, 1, 0.045, 0.523},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver->cellChangerAttached = true;
        driver->cellPosition = 2;
        driver->reading = c.reading;
        run.ResetForRun();
        run.AddFixedEntry(520.0);
        run.AddFixedEntry(640.0);
        CBlankCellArray blanks;
        ASSERT_TRUE(blanks.Init(c.mode, 6, 2, 0));
        blanks.SetCellChangerUse(TRUE);
        ASSERT_TRUE(blanks.SetBlank(c.blankCell, c.blankWavelength, c.blank));
        run.SetCellBlanks(blanks);
        CUpdateThreadInfo worker(run);
        ASSERT_TRUE(worker.Start(CUpdateThreadInfo::ModeRead, document.host(), status.get(), &instrument));
        EXPECT_EQ(document.waitDone(), CUpdateThreadInfo::ResultOk);
        double value = 0.0;
        ASSERT_TRUE(run.GetFixedResult(0, &value));
        EXPECT_NEAR(value, c.expected, 1e-12);
        EXPECT_EQ(status->dataSoFar().at(status->dataSoFar().size() - 2), (Testing::DataPoint{520.0, value}));
        // The monochromator waits at the first wavelength; the job is counted out.
        EXPECT_DOUBLE_EQ(driver->wavelength, 520.0);
        EXPECT_EQ(instrument.GetBusyCount(), 0);
    }
    // Without any cell blank the value passes unchanged.
    run.ResetForRun();
    run.ClearCellBlanks();
    run.AddFixedEntry(520.0);
    driver->reading = 0.7;
    CUpdateThreadInfo worker(run);
    ASSERT_TRUE(worker.Start(CUpdateThreadInfo::ModeRead, document.host(), status.get(), &instrument));
    EXPECT_EQ(document.waitDone(), CUpdateThreadInfo::ResultOk);
    double value = 0.0;
    ASSERT_TRUE(run.GetFixedResult(0, &value));
    EXPECT_EQ(value, 0.7);
}

TEST_F(UpdateThreadInfoTest, AFailedCallEndsThePassWithItsCodeAndKeepsEarlierValues)
{
    struct Case {
        const char* call;
        HRESULT hr;
        int expected;
        int kept; // values read before the failure
    } const cases[] = {
        {"GetCurrentData", INSTR_E_TIMEOUT, CUpdateThreadInfo::ResultTimeout, 0},
        {"GetCurrentData", E_FAIL, CUpdateThreadInfo::ResultError, 0},
        {"GoToWavelength", INSTR_E_TIMEOUT, CUpdateThreadInfo::ResultTimeout, 0},
        // A warning is no failure.
        {"GetCurrentData", S_FALSE, CUpdateThreadInfo::ResultOk, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.call << " " << std::hex << c.hr);
        ASSERT_EQ(instrument.Connect(), S_OK);
        run.ResetForRun();
        run.AddFixedEntry(500.0);
        run.AddFixedEntry(600.0);
        driver->scriptResult(QString::fromLatin1(c.call), c.hr);
        CUpdateThreadInfo worker(run);
        ASSERT_TRUE(worker.Start(CUpdateThreadInfo::ModeRead, document.host(), status.get(), &instrument));
        EXPECT_EQ(document.waitDone(), c.expected);
        EXPECT_EQ(run.GetResultCount(), c.kept);
        EXPECT_EQ(instrument.GetBusyCount(), 0);
    }
    EXPECT_EQ(CUpdateThreadInfo::ResultCode(S_OK), 0);
}

// Before its first entry the pass asks whether the instrument answers and is free and sends a new
// run's settings: a silent, failing or busy instrument ends it with its code before anything is
// read; a driver without settings of its own reads all the same.
TEST_F(UpdateThreadInfoTest, ThePassAsksTheInstrumentFirstAndSendsANewRunsSettings)
{
    struct Case {
        const char* call;
        HRESULT hr;
        int expected;
    } const cases[] = {
        {"CheckCommunication", INSTR_E_TIMEOUT, CUpdateThreadInfo::ResultTimeout},
        {"CheckCommunication", E_FAIL, CUpdateThreadInfo::ResultError},
        {"IsBusy", E_FAIL, CUpdateThreadInfo::ResultError},
        {"ApplySettings", INSTR_E_TIMEOUT, CUpdateThreadInfo::ResultTimeout},
        {"ApplySettings", E_NOTIMPL, CUpdateThreadInfo::ResultOk},
    };
    CUpdateThreadInfo::Host host = document.host();
    host.applySettings = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.call << " " << std::hex << c.hr);
        ASSERT_EQ(instrument.Connect(), S_OK);
        run.ResetForRun();
        run.AddFixedEntry(500.0);
        driver->clearCalls();
        driver->scriptResult(QString::fromLatin1(c.call), c.hr);
        CUpdateThreadInfo worker(run);
        ASSERT_TRUE(worker.Start(CUpdateThreadInfo::ModeRead, host, status.get(), &instrument));
        EXPECT_EQ(document.waitDone(), c.expected);
        EXPECT_EQ(run.GetResultCount(), c.expected == CUpdateThreadInfo::ResultOk ? 1 : 0);
        EXPECT_EQ(driver->calls().contains(QStringLiteral("GoToWavelength")),
                  c.expected == CUpdateThreadInfo::ResultOk);
        EXPECT_EQ(instrument.GetBusyCount(), 0);
    }

    // The order: asked, then the settings, then the reading; a pass of a run under way sends none.
    for (const bool settings : {true, false}) {
        SCOPED_TRACE(settings);
        run.ResetForRun();
        run.AddFixedEntry(500.0);
        driver->clearCalls();
        host.applySettings = settings;
        CUpdateThreadInfo worker(run);
        ASSERT_TRUE(worker.Start(CUpdateThreadInfo::ModeRead, host, status.get(), &instrument));
        EXPECT_EQ(document.waitDone(), CUpdateThreadInfo::ResultOk);
        const QStringList calls = driver->calls();
        const qsizetype asked = calls.indexOf(QStringLiteral("CheckCommunication")),
                        free = calls.indexOf(QStringLiteral("IsBusy")),
                        applied = calls.indexOf(QStringLiteral("ApplySettings")),
                        moved = calls.indexOf(QStringLiteral("GoToWavelength"));
        EXPECT_TRUE(asked >= 0 && asked < free && free < moved) << calls.join(u' ').toStdString();
        if (settings)
            EXPECT_TRUE(free < applied && applied < moved) << calls.join(u' ').toStdString();
        else
            EXPECT_EQ(applied, -1) << calls.join(u' ').toStdString();
    }

    // An instrument busy with work of its own: nothing is read.
    driver->running = true;
    run.ResetForRun();
    run.AddFixedEntry(500.0);
    CUpdateThreadInfo worker(run);
    ASSERT_TRUE(worker.Start(CUpdateThreadInfo::ModeRead, host, status.get(), &instrument));
    EXPECT_EQ(document.waitDone(), CUpdateThreadInfo::ResultBusy);
    EXPECT_EQ(run.GetResultCount(), 0);
    driver->running = false;
}

TEST_F(UpdateThreadInfoTest, AStopWhileTheMonochromatorMovesReadsNothingThere)
{
    run.AddFixedEntry(500.0);
    run.AddFixedEntry(600.0);
    Event inside, release;
    driver->whileInside = [&](const QString& call) {
        if (call == QLatin1String("GoToWavelength")) {
            inside.set();
            release.wait();
        }
    };
    CUpdateThreadInfo worker(run);
    ASSERT_TRUE(worker.Start(CUpdateThreadInfo::ModeRead, document.host(), status.get(), &instrument));
    inside.wait();
    EXPECT_EQ(instrument.GetBusyCount(), 1);
    EXPECT_FALSE(worker.Start(CUpdateThreadInfo::ModeRead, document.host(), status.get(), &instrument));
    driver->clearCalls();
    worker.Stop();
    release.set();
    EXPECT_EQ(document.waitDone(), CUpdateThreadInfo::ResultStopped);
    driver->whileInside = {};
    EXPECT_EQ(run.GetResultCount(), 0);
    const QStringList calls = driver->calls();
    EXPECT_FALSE(calls.contains(QStringLiteral("SetMeasurementMode"))) << calls.join(u' ').toStdString();
    EXPECT_FALSE(calls.contains(QStringLiteral("GetCurrentData")));
    EXPECT_EQ(instrument.GetBusyCount(), 0);
    EXPECT_TRUE(worker.IsIdle());
}

TEST_F(UpdateThreadInfoTest, AStopRightAfterTheStartIsNeverLost)
{
    // The fake instrument reads at once: the pass waits at the monochromator until the stop is in,
    // so that a worker scheduled before the test cannot end its pass first. Whether it woke before
    // or after the stop is left to the scheduler, as in use.
    Event stopped{Event::Reset::Manual, false};
    driver->whileInside = [&](const QString& call) {
        if (call == QLatin1String("GoToWavelength"))
            stopped.wait();
    };
    for (int round = 0; round < 50; ++round) {
        run.ResetForRun();
        run.AddFixedEntry(500.0);
        stopped.reset();
        CUpdateThreadInfo worker(run);
        ASSERT_TRUE(worker.Start(CUpdateThreadInfo::ModeRead, document.host(), status.get(), &instrument));
        worker.Stop();
        stopped.set();
        ASSERT_EQ(document.waitDone(), CUpdateThreadInfo::ResultStopped) << round;
        EXPECT_EQ(run.GetResultCount(), 0);
    }
    driver->whileInside = {};
    // Idle, a stop does nothing; the next start reads.
    CUpdateThreadInfo worker(run);
    worker.Stop();
    ASSERT_TRUE(worker.Start(CUpdateThreadInfo::ModeRead, document.host(), status.get(), &instrument));
    EXPECT_EQ(document.waitDone(), CUpdateThreadInfo::ResultOk);
    EXPECT_EQ(run.GetResultCount(), 1);
}

TEST_F(UpdateThreadInfoTest, AScanRangeEntryGivesTheRunItsTwoArrays)
{
    run.AddScanEntry(700.0, 400.0);
    run.AddFixedEntry(500.0);
    driver->scanSpeed = 2;
    CUpdateThreadInfo worker(run);
    ASSERT_TRUE(worker.Start(CUpdateThreadInfo::ModeRead, document.host(), status.get(), &instrument));
    CUpdateThreadInfo::ScanRequest asked;
    const int result = document.waitDone([&](const PlayedDocument::Request& r) {
        if (r.kind == PlayedDocument::StartScan) {
            asked = r.scan;
            worker.AnswerScanStart(true);
            worker.OnScanFinished(0);
        } else {
            worker.AnswerScanData(CUpdateThreadInfo::ScanData{{700.0, 550.0, 400.0}, {0.1, 0.2, 0.3}});
        }
    });
    EXPECT_EQ(result, CUpdateThreadInfo::ResultOk);
    EXPECT_EQ(asked.start, 700.0);
    EXPECT_EQ(asked.end, 400.0);
    EXPECT_EQ(asked.speed, 2);
    EXPECT_EQ(asked.interval, 0.2); // the smallest listed interval not below 301 / 1800
    ASSERT_EQ(run.GetResultCount(), 2);
    const auto scan = run.GetScanResult(0);
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->x, (std::vector<double>{700.0, 550.0, 400.0}));
    EXPECT_EQ(scan->y, (std::vector<double>{0.1, 0.2, 0.3}));
    double value = 0.0;
    EXPECT_TRUE(run.GetFixedResult(1, &value));
    // Back at the scan's first wavelength for the next sample.
    EXPECT_DOUBLE_EQ(driver->wavelength, 700.0);
}

TEST_F(UpdateThreadInfoTest, AScanThatEndsBadlyOrIsRefusedEndsThePass)
{
    struct Case {
        const char* name;
        bool started;
        int scanCode;
        int expected;
    } const cases[] = {
        {"stopped scan", true, 1, CUpdateThreadInfo::ResultStopped},
        {"timed-out scan", true, 2, CUpdateThreadInfo::ResultTimeout},
        {"failed scan", true, 3, CUpdateThreadInfo::ResultError},
        {"scan not started", false, 0, CUpdateThreadInfo::ResultError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run.ResetForRun();
        run.AddScanEntry(700.0, 400.0);
        CUpdateThreadInfo worker(run);
        ASSERT_TRUE(worker.Start(CUpdateThreadInfo::ModeRead, document.host(), status.get(), &instrument));
        int handOvers = 0;
        const int result = document.waitDone([&](const PlayedDocument::Request& r) {
            if (r.kind == PlayedDocument::StartScan) {
                worker.AnswerScanStart(c.started);
                if (c.started)
                    worker.OnScanFinished(c.scanCode);
            } else {
                ++handOvers;
                worker.AnswerScanData(CUpdateThreadInfo::ScanData{{700.0}, {0.1}});
            }
        });
        EXPECT_EQ(result, c.expected);
        // The partial data set is taken off the graph, and nothing reaches the run.
        EXPECT_EQ(handOvers, 1);
        EXPECT_EQ(run.GetResultCount(), 0);
        EXPECT_EQ(instrument.GetBusyCount(), 0);
    }
}

TEST_F(UpdateThreadInfoTest, AStopDuringTheScanStopsItAndFreesThePartialData)
{
    run.AddScanEntry(700.0, 400.0);
    CUpdateThreadInfo worker(run);
    ASSERT_TRUE(worker.Start(CUpdateThreadInfo::ModeRead, document.host(), status.get(), &instrument));
    ASSERT_EQ(document.next().kind, PlayedDocument::StartScan);
    worker.AnswerScanStart(true);
    EXPECT_TRUE(worker.IsScanRunning());
    worker.Stop(); // the scan's end never comes
    EXPECT_EQ(document.scanStops.load(), 1);
    int handOvers = 0;
    const int result = document.waitDone([&](const PlayedDocument::Request& r) {
        ASSERT_EQ(r.kind, PlayedDocument::TakeData);
        ++handOvers;
        worker.AnswerScanData(CUpdateThreadInfo::ScanData{{700.0, 699.0}, {0.1, 0.1}});
    });
    EXPECT_EQ(result, CUpdateThreadInfo::ResultStopped);
    EXPECT_EQ(handOvers, 1);
    EXPECT_EQ(run.GetResultCount(), 0);
    // A late answer of the stopped scan is dropped and does not disturb the next pass.
    worker.OnScanFinished(1);
    worker.AnswerScanStart(true);
    run.ResetForRun();
    run.AddFixedEntry(500.0);
    ASSERT_TRUE(worker.Start(CUpdateThreadInfo::ModeRead, document.host(), status.get(), &instrument));
    EXPECT_EQ(document.waitDone(), CUpdateThreadInfo::ResultOk);
    EXPECT_EQ(run.GetResultCount(), 1);
}

TEST_F(UpdateThreadInfoTest, AWorkerThatGoesAwayDuringAScanDoesNotWaitForTheDocument)
{
    struct Case {
        const char* name;
        bool answerStart; // else the request for the scan's start stays unanswered
    } const cases[] = {{"waiting for the scan's end", true}, {"waiting for the scan to start", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run.ResetForRun();
        run.AddScanEntry(700.0, 400.0);
        auto worker = std::make_unique<CUpdateThreadInfo>(run);
        ASSERT_TRUE(worker->Start(CUpdateThreadInfo::ModeRead, document.host(), status.get(), &instrument));
        ASSERT_EQ(document.next().kind, PlayedDocument::StartScan);
        if (c.answerStart)
            worker->AnswerScanStart(true);
        // Nobody answers from now on: the document is closing.
        auto gone = std::async(std::launch::async, [&] { worker.reset(); });
        ASSERT_EQ(gone.wait_for(std::chrono::seconds(2)), std::future_status::ready);
        EXPECT_EQ(instrument.GetBusyCount(), 0);
        // Quitting, the worker neither asks for the data nor reports the end.
        std::lock_guard guard(document.lock);
        EXPECT_TRUE(document.requests.empty());
    }
}

} // namespace
