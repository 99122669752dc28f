// The photometric automatic scan with the rx23x driver on the simulated instrument and the real
// graph control: the scan's points reach the graph in order, and every run ends with one end
// message, whether it completes, is stopped, loses the instrument or loses its controller.
#include "Spectro/Photometric/Method/ScanController.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Platform/Com/Activation.h"
#include "Platform/Com/Automation.h"
#include "Platform/Profile/Profile.h"
#include "Platform/Sync/Event.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/Photometric/Method/tests/ScanTestSupport.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Testing/ContainerFakes/RecordingPhotometerStatus.h"
#include "Testing/InstrumentSim/SerialInstrument.h"
#include "Testing/InstrumentSim/SimulatedRx23x.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace PhotometricScanTesting;
using Photometric::CScanController;
using Spectrum::CInstrument;
using Spectrum::ScanEndParam;
using Testing::InstrumentSim::InstrumentModel;

// Runs whole scans through CScanController, from the CInstrument wrapper over the driver down to a
// simulated serial instrument. Points travel up to the graph and to the recording status, while
// the end of a run arrives as an event at the window, on the window's own thread. A test calls
// start() first, since setupScan() needs the connected wrapper and the live graph interface, and
// StartScan() comes last. The delay scale passed to start() decides whether a scan finishes at
// once or lasts long enough to be interrupted. TearDown() takes the chain apart from the
// controller downwards.
class PhotometricScanOnSimulator : public Testing::TempEnvTest {
protected:
    static constexpr int Port = 4;
    static constexpr int DriverTimeoutMs = 1000;
    static constexpr int RunId = 5;
    static constexpr const char* InstrumentKey = "Software\\Tessarin\\Instruments\\RX-230";

    // The simulated instrument, its delays multiplied by delayScale, silent after goneAfterPoints
    // points of a scan (0: never); the driver connected through the wrapper.
    void start(double delayScale, long goneAfterPoints = 0)
    {
        modules = std::make_unique<ModuleContainer>();
        // Written before the driver is made and connected. The test of the silenced instrument
        // derives its waiting limit from the same constant, so the two change together.
        ASSERT_TRUE(Platform::Profile::writeString(QStringLiteral("Parameters"), QStringLiteral("Timeout"),
                                                   QString::number(DriverTimeoutMs),
                                                   QStringLiteral("cmdlink32.ini")));
        Testing::InstrumentSim::SimOptions options;
        options.delayScale = delayScale;
        options.goneAfterPoints = goneAfterPoints;
        options.gone = [this] { gone.set(); };
        sim = std::make_unique<Testing::InstrumentSim::SerialInstrument>(options);
        ASSERT_TRUE(sim->start());
        ASSERT_TRUE(sim->mapComPort(Port));
        // A fatal assertion inside the helper returns only from the helper; this wrapper makes
        // start() return as well, before a missing driver is used.
        ASSERT_NO_FATAL_FAILURE(Testing::InstrumentSim::makeRx23xDriver(driver, Port, InstrumentKey));
        instrument = std::make_unique<CInstrument>(driver.get(), nullptr);
        ASSERT_EQ(instrument->Connect(), S_OK);
        // A second interface of the same graph object: what the controller draws through live, the
        // tests read back through graph.
        ASSERT_EQ(graph->QueryInterface(SpectrumGraph::IScanGraphData::iid, live.putVoid()), S_OK);
        controller = std::make_unique<CScanController>();
    }
    void TearDown() override
    {
        // First, because destroying the controller joins its worker, so no scan is still using the
        // instrument when it is stopped and disconnected below. A test that has already reset the
        // controller makes this a no-op.
        controller.reset();
        // Null when an assertion in start() returned before the wrapper was made.
        if (instrument) {
            instrument->StopMeasurement();
            instrument->Disconnect();
        }
        instrument.reset();
        driver.reset();
        sim.reset();
        modules.reset();
        TempEnvTest::TearDown();
    }

    // The driver's index of the 1 nm sampling interval and the simulator's code for it.
    int oneNanometreIndex()
    {
        Platform::Com::Variant list;
        if (FAILED(instrument->GetSamplingIntervalList(&list)))
            return -1;
        // A missing "1.0" gives -1 too, the same result as a failed call, and setupScan() rejects
        // both with one check.
        return int(Platform::Com::ReadBstrVector(&list).indexOf(QStringLiteral("1.0")));
    }
    static int oneNanometreCode()
    {
        // Finds the code by its result: 700 to 300 nm in steps of 1 nm, with both ends counted, is
        // 400 + 1 = 401 points. The range is given in tenths of a nanometre. Zero means that no
        // code from 1 to 6 fits.
        for (int code = 1; code <= 6; ++code)
            if (InstrumentModel::spectrumWavelengths(7000, 3000, code).size() == 401)
                return code;
        return 0;
    }
    void setupScan()
    {
        const int index = oneNanometreIndex();
        ASSERT_GE(index, 0);
        // RunId comes back in the end message; the colour and the style 3 come back as attributes
        // of the data set "Data".
        controller->Setup(instrument.get(), status.get(), QStringLiteral("Data"), &window, 700.0, 300.0,
                          live.get(), RunId, 0, 1.0, index, 0x00FF8000, 3);
    }
    // A scan under way: its first point has come.
    void startScanAndWaitForAPoint()
    {
        setupScan();
        ASSERT_TRUE(controller->StartScan(2));
        ASSERT_TRUE(Testing::waitFor([&] { return status->dataCount() > 0; }));
        // The scan must still be running here, or the tests that interrupt it would prove nothing.
        ASSERT_TRUE(window.ends.empty());
    }

    std::unique_ptr<ModuleContainer> modules;
    // Manual reset keeps the event signalled, so a test that starts waiting after the instrument
    // fell silent still sees it.
    Platform::Sync::Event gone{Platform::Sync::Event::Reset::Manual, false};
    std::unique_ptr<Testing::InstrumentSim::SerialInstrument> sim;
    ComPtr<ISpectroInstrument> driver;
    std::unique_ptr<CInstrument> instrument;
    ComPtr<SpectrumGraph::ISpectrumGraph> graph{
        static_cast<SpectrumGraph::ISpectrumGraph*>(new SpectrumGraph::CSpectrumGraph)};
    ComPtr<SpectrumGraph::IScanGraphData> live;
    ComPtr<Testing::RecordingPhotometerStatus> status{new Testing::RecordingPhotometerStatus};
    TevUtil::ScopedRecordingMessages messages;
    EndWindow window;
    // Declared last and so destroyed first: it was handed plain pointers to the window, the status
    // and the instrument above.
    std::unique_ptr<CScanController> controller;
};

TEST_F(PhotometricScanOnSimulator, AScanOf700To300At1nmDrawsItsPointsInOrderAndEndsCompleted)
{
    start(0.0);
    const int code = oneNanometreCode();
    ASSERT_NE(code, 0);
    // Read before the scan, to be compared below with the kind of the data set drawn.
    int mode = 0;
    ASSERT_EQ(instrument->GetPhotometricMode(&mode), S_OK);
    setupScan();
    ASSERT_TRUE(controller->StartScan(2));
    // As the scan starts: the status text, and the axis over the whole range.
    EXPECT_EQ(status->textsSoFar(), std::vector<QString>{QStringLiteral("Photometer Setup")});
    double minimum = 0, maximum = 0;
    ASSERT_TRUE(graph->GetXRange(&minimum, &maximum));
    EXPECT_DOUBLE_EQ(minimum, 300.0);
    EXPECT_DOUBLE_EQ(maximum, 700.0);

    ASSERT_TRUE(window.waitForEnds(1));
    // Spelled out in numbers to pin the layout: run 5 in the high word and reason 0 in the low one
    // give 5 * 65536 + 0 = 327680. The next check ties ScanEndParam to the same value.
    EXPECT_EQ(window.ends[0], (std::pair<quintptr, qintptr>(1, qintptr(RunId) * 65536 + 0)));
    EXPECT_EQ(window.ends[0].second, qintptr(ScanEndParam(Spectrum::ScanCompleted, RunId)));
    EXPECT_TRUE(window.onOwnThread);

    std::vector<double> x, y;
    LONG count = 0;
    ASSERT_TRUE(graph->GetDataArrays("Data", &x, &y, &count));
    const std::vector<double> wavelengths = InstrumentModel::spectrumWavelengths(7000, 3000, code);
    const std::vector<double> values = sim->model().spectrum(7000, 3000, code);
    ASSERT_EQ(count, 401);
    // Comparing by index checks the order as well as the values; a swapped or missing point would
    // shift the wavelengths.
    for (LONG i = 0; i < count; ++i) {
        ASSERT_NEAR(x[size_t(i)], wavelengths[size_t(i)], 1e-6) << i;
        ASSERT_NEAR(y[size_t(i)], values[size_t(i)], 1e-3) << i;
    }
    LONG kind = 0, colour = 0, style = 0;
    ASSERT_TRUE(graph->GetDataAttributes("Data", &kind, &colour, &style, nullptr, nullptr, nullptr));
    EXPECT_EQ(kind, mode);
    EXPECT_EQ(colour, 0x00FF8000);
    EXPECT_EQ(style, 3);
    EXPECT_EQ(status->dataCount(), 401);
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(PhotometricScanOnSimulator, AStoppedScanEndsStoppedWithin500ms)
{
    // Full delays keep the scan going long enough to be stopped midway; the count below 401
    // confirms that it was cut short.
    start(1.0);
    startScanAndWaitForAPoint();
    controller->StopScan();
    ASSERT_TRUE(window.waitForEnds(1, 500));
    EXPECT_EQ(window.ends[0],
              (std::pair<quintptr, qintptr>(1, qintptr(ScanEndParam(Spectrum::ScanStopped, RunId)))));
    EXPECT_LT(status->dataCount(), 401);
}

TEST_F(PhotometricScanOnSimulator, ASilencedInstrumentEndsTheScanTimedOutWithinTheDriversTimeOut)
{
    start(0.0, 50);
    setupScan();
    ASSERT_TRUE(controller->StartScan(2));
    // Waits for the silence itself, so that the limit on the next line, 1000 + 1000 = 2000 ms,
    // runs from there and not from the start of the scan.
    ASSERT_EQ(gone.wait(20000), WAIT_OBJECT_0);
    ASSERT_TRUE(window.waitForEnds(1, DriverTimeoutMs + 1000));
    EXPECT_EQ(window.ends[0],
              (std::pair<quintptr, qintptr>(1, qintptr(ScanEndParam(Spectrum::ScanTimedOut, RunId)))));
    EXPECT_EQ(controller->worker().LastFailure(), HRESULT(0x8004041D));
}

TEST_F(PhotometricScanOnSimulator, DestroyingTheControllerDuringAScanJoinsItsWorkerWithin1s)
{
    start(1.0);
    startScanAndWaitForAPoint();
    Platform::Sync::Event destroyed{Platform::Sync::Event::Reset::Manual, false};
    // Destroyed on a second thread so that this one can time it. This thread blocks meanwhile and
    // handles no events, so the destructor has to finish without them.
    std::thread destroyer([&] {
        controller.reset(); // returns once the worker has ended
        destroyed.set();
    });
    const DWORD waited = destroyed.wait(1000);
    // Joined before the result is checked, since destroying a std::thread that is still joinable
    // ends the program.
    destroyer.join();
    EXPECT_EQ(waited, WAIT_OBJECT_0);
    // The window that the document named hears of no end after its controller went.
    QCoreApplication::sendPostedEvents(&window);
    // Posted events were delivered just above, so an end message still queued for the window would
    // show up here.
    EXPECT_TRUE(window.ends.empty());
}

} // namespace
