// The newer-generation link object against the simulator's newer-generation instrument.
#include "Spectro/Instruments/UVComSrc/RX62X/VantorDevice.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/Instruments/CmdLink3/tests/SimFixture.h"
#include "Testing/InstrumentSim/NewerInstrument.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace CmdLink3Test;
using Testing::InstrumentSim::NewerInstrumentModel;
using Testing::InstrumentSim::NewerModelOptions;

namespace {

class VantorDeviceTest : public CmdLink3Link {
protected:
    // The device goes first, while the simulator still runs, because closing a link sends commands
    // to the instrument. The base class then takes down its own part.
    void TearDown() override
    {
        device.reset();
        CmdLink3Link::TearDown();
    }
    // Brings up the simulated RX-630 and opens the device on it, leaving the device Idle. The
    // simulator must be started and mapped to the port before Open, which already exchanges
    // commands. Options choose how the instrument behaves, but the model name is set here whatever
    // they say.
    void start(NewerModelOptions options = {})
    {
        options.model = "RX-630";
        model = std::make_shared<NewerInstrumentModel>(options);
        BinaryOptions line;
        line.waitMs = 2000;
        sim = std::make_unique<BinaryInstrument>(line, model);
        ASSERT_TRUE(sim->start());
        ASSERT_TRUE(sim->mapComPort(Port));
        device = std::make_unique<CVantorDevice>();
        ASSERT_EQ(device->Open(InstrumentKeyBytes.constData()), S_OK);
        ASSERT_EQ(device->state(), CVantorDevice::Idle);
    }
    // The command groups the instrument received, in order (a set and its read-back count once).
    std::vector<int> groups() const
    {
        // A group is the first two bytes of a request, high byte first, so 0x2D followed by 0x65
        // gives 0x2D65. The casts keep bytes above 0x7F from turning negative, and requests
        // shorter than two bytes are left out.
        std::vector<int> out;
        for (const std::string& r : sim->requests())
            if (r.size() >= 2)
                out.push_back((std::uint8_t(r[0]) << 8) | std::uint8_t(r[1]));
        // Removes only neighbouring repeats; a group that comes back later in the sequence stays
        // in the list.
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }
    // Polls until the job ends; the result of the poll that saw it end.
    HRESULT waitJob()
    {
        // 3000 polls with 10 ms pauses give the job at least 30 seconds. A failed poll ends the
        // wait too, and its code is returned, so callers can tell a broken link from a finished
        // job.
        for (int i = 0; i < 3000; ++i) {
            BOOL busy = TRUE;
            const HRESULT hr = device->PollBusy(&busy);
            if (FAILED(hr) || !busy)
                return hr;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ADD_FAILURE() << "job did not end";
        return E_FAIL;
    }
    // Shared with the simulator, so that tests can compare what the device received with the
    // points the instrument produced.
    std::shared_ptr<NewerInstrumentModel> model;
    std::unique_ptr<CVantorDevice> device;
};

// True when the values of part occur in all in the same order, with other values allowed between
// them: {1, 2, 3} contains {1, 3} but not {3, 1}.
bool contains(const std::vector<int>& all, const std::vector<int>& part)
{
    auto it = all.begin();
    for (int g : part) {
        it = std::find(it, all.end(), g);
        if (it == all.end())
            return false;
        // Steps past the match, so a value listed twice in part must also occur twice in all.
        ++it;
    }
    return true;
}

} // namespace

TEST(VantorDeviceErrors, MapsEveryCommandLibraryCode)
{
    // Pairs of library code and expected HRESULT. The last three codes have no mapping of their
    // own and fall back to E_UNEXPECTED.
    const std::pair<int, HRESULT> table[] = {
        {0, S_OK},
        {1, HRESULT(0x8004041D)},
        {2, HRESULT(0x800404D5)},
        {3, HRESULT(0x80040039)},
        {4, HRESULT(0x800400AA)},
        {5, HRESULT(0x80040001)},
        {6, E_INVALIDARG},
        {7, E_HANDLE},
        {8, HRESULT(0x80040072)},
        {9, E_OUTOFMEMORY},
        {100, HRESULT(0x00040039)},
        {105, HRESULT(0x80040042)},
        {10, E_UNEXPECTED},
        {102, E_UNEXPECTED},
        {-1, E_UNEXPECTED},
    };
    for (const auto& [code, hr] : table)
        EXPECT_EQ(MapUv3Error(code), hr) << "code " << code;
    // Code 100 is a success with information: its HRESULT has the severity bit clear, so callers
    // testing with FAILED go on.
    EXPECT_TRUE(SUCCEEDED(MapUv3Error(100)));
}

TEST(VantorDeviceErrors, WithoutLinkEveryOperationAnswersHandleError)
{
    CVantorDevice device;
    BOOL busy = FALSE;
    float value = 0;
    int wavelength = 0;
    char text[16] = {};
    EXPECT_EQ(device.state(), CVantorDevice::NoLink);
    EXPECT_EQ(device.Close(), E_HANDLE);
    EXPECT_EQ(device.PollBusy(&busy), E_HANDLE);
    EXPECT_EQ(device.StartAcquisition(0), E_HANDLE);
    EXPECT_EQ(device.Stop(), E_HANDLE);
    EXPECT_EQ(device.GetCurrentData(&value), E_HANDLE);
    EXPECT_EQ(device.GetCurrentWavelength(&wavelength), E_HANDLE);
    EXPECT_EQ(device.GetInstrumentType(text, sizeof text), E_HANDLE);
    int count = 0;
    double x = 0, y = 0;
    // The queries for received points differ from the link operations: with nothing received they
    // answer 0x80040001, the code an index out of range also gets, rather than E_HANDLE.
    EXPECT_EQ(device.GetReceivedCount(&count), HRESULT(0x80040001));
    EXPECT_EQ(device.GetDataPoint(0, &x, &y), HRESULT(0x80040001));
}

TEST(VantorDeviceSettings, ConstructionDefaults)
{
    // Wavelengths are stored in hundredths of a nanometre, so the default scan runs from 700 nm
    // down to 400 nm in steps of 1 nm. The scan tests below rely on these defaults for their point
    // counts.
    const CVantorDevice device;
    const auto& s = device.settings();
    EXPECT_EQ(s.photometricMode, 1);
    EXPECT_EQ(s.accumulation, 1);
    EXPECT_EQ(s.samplingInterval, 100);
    EXPECT_EQ(s.scanStart, 70000);
    EXPECT_EQ(s.scanEnd, 40000);
    EXPECT_EQ(s.timeInterval, 1);
    EXPECT_EQ(s.measurementTime, 100);
    EXPECT_EQ(s.timeConstant, 3);
    EXPECT_EQ(s.gains[2][1], -1);
    EXPECT_EQ(s.gains[0][0], 0);
    EXPECT_EQ(s.detectorModes[1], -1);
    EXPECT_EQ(s.detectorChangeWL[0][0], 83000);
    EXPECT_EQ(s.detectorChangeWL[1][0], 87000);
    EXPECT_EQ(s.detectorChangeWL[2][1], -1);
    EXPECT_EQ(s.gratingChangeWL, 72000);
    EXPECT_EQ(s.lampChangeWL, 31000);
}

TEST_F(VantorDeviceTest, OpenReadsStageVersionAndCloseLeavesInstrumentNeutral)
{
    start();
    // The open read the stage's version and then enabled its emergency stop.
    EXPECT_TRUE(contains(groups(), {0x2D65, 0x2D51}));
    char text[16] = {};
    EXPECT_EQ(device->GetInstrumentType(text, sizeof text), S_OK);
    EXPECT_STRNE(text, "");

    // Drops the requests made by Open, so the list checked below holds only what Close sends.
    sim->clearRecord();
    EXPECT_EQ(device->Close(), S_OK);
    EXPECT_EQ(device->state(), CVantorDevice::NoLink);
    // An exact comparison, unlike the check after Open: Close must send these groups in this order
    // and nothing else.
    EXPECT_EQ(groups(), (std::vector<int>{0x2D30, 0x1500, 0x2D51, 0x4100, 0x3200}));
    BOOL busy = FALSE;
    EXPECT_EQ(device->PollBusy(&busy), E_HANDLE);
}

TEST_F(VantorDeviceTest, ExchangeFailureClosesTheLink)
{
    start();
    // The instrument disappears without the device being told, so the next exchange has to fail.
    // The device must then drop the link by itself, leaving later calls to answer E_HANDLE.
    sim->stop();
    char text[16] = {};
    EXPECT_TRUE(FAILED(device->GetInstrumentType(text, sizeof text)));
    EXPECT_EQ(device->state(), CVantorDevice::NoLink);
    BOOL busy = FALSE;
    EXPECT_EQ(device->PollBusy(&busy), E_HANDLE);
}

TEST_F(VantorDeviceTest, WavelengthScanWithDefaultsReadsEveryPoint)
{
    start();
    ASSERT_EQ(device->StartAcquisition(0), S_OK);
    EXPECT_EQ(device->state(), CVantorDevice::WavelengthScan);
    EXPECT_EQ(waitJob(), S_OK);
    EXPECT_EQ(device->state(), CVantorDevice::Idle);

    int count = 0;
    ASSERT_EQ(device->GetReceivedCount(&count), S_OK);
    // Both ends of the scan are measured: (70000 - 40000) / 100 + 1 = 301 points.
    ASSERT_EQ(count, 301);
    const std::vector<float> expected = model->acquisitionPoints();
    ASSERT_EQ(expected.size(), 301u);
    for (int i = 0; i < count; ++i) {
        double x = 0, y = 0;
        ASSERT_EQ(device->GetDataPoint(i, &x, &y), S_OK);
        // Exact equality is right here: the points are floats, and widening a float to double
        // loses nothing.
        EXPECT_DOUBLE_EQ(y, double(expected[i])) << i;
        if (i == 0)
            EXPECT_NEAR(x, 700.0, 1e-9);
        if (i == 300)
            EXPECT_NEAR(x, 400.0, 1e-9);
    }
    double x = 0, y = 0;
    // Valid indexes run from 0 to 300, so 301 is the first one past the end; negative indexes must
    // be refused as well.
    for (int index : {301, -1, -1000})
        EXPECT_EQ(device->GetDataPoint(index, &x, &y), HRESULT(0x80040001)) << index;
    // Later changes of the settings do not move the recorded points.
    device->settings().scanStart = 60000;
    ASSERT_EQ(device->GetDataPoint(0, &x, &y), S_OK);
    EXPECT_NEAR(x, 700.0, 1e-9);
}

TEST_F(VantorDeviceTest, TimeScanPointsAreInTenthsOfASecond)
{
    start();
    ASSERT_EQ(device->StartAcquisition(1), S_OK);
    EXPECT_EQ(device->state(), CVantorDevice::TimeScan);
    EXPECT_EQ(waitJob(), S_OK);
    int count = 0;
    ASSERT_EQ(device->GetReceivedCount(&count), S_OK);
    // The default measurement time of 100 at interval 1 gives 100 / 1 + 1 = 101 points, the first
    // of them at time zero.
    EXPECT_EQ(count, 101);
    double x = 0, y = 0;
    ASSERT_EQ(device->GetDataPoint(5, &x, &y), S_OK);
    EXPECT_DOUBLE_EQ(x, 5.0);
    EXPECT_DOUBLE_EQ(y, double(model->acquisitionPoints().at(5)));
}

TEST_F(VantorDeviceTest, ArgumentsAndStateAreCheckedBeforeAnythingIsSent)
{
    start();
    sim->clearRecord();
    EXPECT_EQ(device->StartAcquisition(2), E_INVALIDARG);
    EXPECT_EQ(device->StartAcquisition(-1), E_INVALIDARG);
    // An interval of zero gives no usable number of points, so the start is refused. The value is
    // put back before the time interval is tried, so that each refusal has a single cause.
    device->settings().samplingInterval = 0;
    EXPECT_EQ(device->StartAcquisition(0), E_INVALIDARG);
    device->settings().samplingInterval = 100;
    device->settings().timeInterval = 0;
    EXPECT_EQ(device->StartAcquisition(1), E_INVALIDARG);
    EXPECT_EQ(device->Stop(), HRESULT(0x80040001));
    // None of the refused calls above may have reached the instrument, which is why the record was
    // cleared first.
    EXPECT_TRUE(sim->requests().empty());
    EXPECT_EQ(device->state(), CVantorDevice::Idle);
}

TEST_F(VantorDeviceTest, DuringAScanCommandsAreRefusedAndCurrentDataIsTheNewestPoint)
{
    NewerModelOptions slow;
    // One point per check keeps the scan slow enough to be caught while it is still running.
    slow.pointsPerCheck = 1;
    start(slow);
    ASSERT_EQ(device->StartAcquisition(0), S_OK);
    int count = 0;
    // Waits up to about five seconds for three points, polling every 10 ms; the assertion after
    // the loop catches a scan that delivers too few.
    for (int i = 0; i < 500 && count < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        device->GetReceivedCount(&count);
    }
    ASSERT_GE(count, 3);
    char text[16] = {};
    // 0x800400AA is the busy answer, the code that library error 4 maps to. The refusal must leave
    // the running scan undisturbed.
    EXPECT_EQ(device->GetInstrumentType(text, sizeof text), HRESULT(0x800400AA));
    EXPECT_EQ(device->StartAcquisition(0), HRESULT(0x800400AA));
    float value = -1;
    ASSERT_EQ(device->GetCurrentData(&value), S_OK);
    int after = 0;
    // Counted after the value was read, because the worker keeps adding points. The value may be
    // newer than the first count, but it must be among the points present now.
    device->GetReceivedCount(&after);
    // The value is one of the points received by then, never an unwritten slot.
    bool found = false;
    for (int i = 0; i < after && !found; ++i) {
        double x = 0, y = 0;
        ASSERT_EQ(device->GetDataPoint(i, &x, &y), S_OK);
        found = float(y) == value;
    }
    EXPECT_TRUE(found) << value;
    int wavelength = 0;
    ASSERT_EQ(device->GetCurrentWavelength(&wavelength), S_OK);
    EXPECT_LE(wavelength, 70000);
    EXPECT_GE(wavelength, 40000);
    // Start and interval are both multiples of 100, so each wavelength on the scan's grid is one
    // too.
    EXPECT_EQ(wavelength % 100, 0);

    // Stop ends the scan before it returns: the state is Idle at once, without any polling.
    ASSERT_EQ(device->Stop(), S_OK);
    EXPECT_EQ(device->state(), CVantorDevice::Idle);
    int stopped = 0;
    ASSERT_EQ(device->GetReceivedCount(&stopped), S_OK);
    // Points may still arrive between the last count and the stop, so the total can grow but not
    // shrink. Staying below 301 shows that the scan was really cut short.
    EXPECT_GE(stopped, after);
    EXPECT_LT(stopped, 301);
    double x = 0, y = 0;
    EXPECT_EQ(device->GetDataPoint(stopped - 1, &x, &y), S_OK);
    EXPECT_EQ(device->GetDataPoint(stopped, &x, &y), HRESULT(0x80040001));
    // The link is idle again and takes commands.
    EXPECT_EQ(device->GetInstrumentType(text, sizeof text), S_OK);
}

TEST_F(VantorDeviceTest, InstrumentThatStopsDeliveringEndsAfterTenEmptyReads)
{
    TevUtil::ScopedRecordingMessages messages;
    start();
    // The instrument's own time scan is shorter than the one the link expects.
    int error = -1;
    // Sent straight through the link's handle, so the device's own settings do not change. The
    // instrument delivers 50 / 1 + 1 = 51 points while the device waits for 101.
    ASSERT_TRUE(Uv3SetTimeScanParam(device->handle(), &error, 0, 50, 1));
    ASSERT_EQ(error, 0);
    ASSERT_EQ(device->StartAcquisition(1), S_OK);
    // Running dry is not an error of the job: it ends with S_OK and keeps the 51 points it has.
    EXPECT_EQ(waitJob(), S_OK);
    EXPECT_EQ(device->state(), CVantorDevice::Idle);
    int count = 0;
    ASSERT_EQ(device->GetReceivedCount(&count), S_OK);
    EXPECT_EQ(count, 51);
    // The worker posted its message to this thread rather than showing it.
    EXPECT_TRUE(messages.messages().isEmpty());
    // Delivers the message the worker posted. It is checked only now, and exactly one is expected.
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_NO_SCAN_DATA});
}

TEST_F(VantorDeviceTest, CloseAndDestructionDuringAScanEndTheWorkerFirst)
{
    NewerModelOptions slow;
    slow.pointsPerCheck = 1;
    start(slow);
    ASSERT_EQ(device->StartAcquisition(0), S_OK);
    // Gives the scan time to get going, so that Close meets a running worker.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(device->Close(), S_OK);
    EXPECT_EQ(device->state(), CVantorDevice::NoLink);

    // The same object can be opened again after a close in mid-scan, so the first worker must have
    // left nothing behind.
    ASSERT_EQ(device->Open(InstrumentKeyBytes.constData()), S_OK);
    ASSERT_EQ(device->StartAcquisition(1), S_OK);
    // During a time scan the wavelength comes from the start of the scan, not from the link.
    int wavelength = 0;
    ASSERT_EQ(device->GetCurrentWavelength(&wavelength), S_OK);
    EXPECT_EQ(wavelength, model->wavelength());
    // Destroys the device during a time scan, without Stop or Close. The worker uses the object,
    // so the destructor has to end it first; the test passes by returning without a crash or a
    // hang.
    device.reset();
}
