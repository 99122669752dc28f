// The newer-generation link object against the simulator's newer-generation instrument.
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorDevice.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/tests/VantorFixture.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace VantorTest;

// Tests the link from its fault codes to whole measurements. A scan, baseline or initialisation is
// started by a call that returns at once; the job then runs on, the state names it, and waitJob()
// waits until the link is idle again. Points received by a scan are read by index, also while it
// runs, whereas commands needing the link are refused with Busy. Settings live in the link and
// travel only with ApplySettings and ReadSettings, so several tests compare them with raw Uv3
// reads. The first tests need no instrument.
TEST(VantorDeviceErrors, MapsEveryCommandLibraryCode)
{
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
    // The last three rows of the table, 10, 102 and -1, are codes without a meaning of their own;
    // they must all end as E_UNEXPECTED.
    for (const auto& [code, hr] : table)
        EXPECT_EQ(UVCom::toHResult(uv3Fault(code)), hr) << "code " << code;
    // Code 100 is a refusal that still counts as success. Its result 0x00040039 has the top bit
    // clear, unlike 0x80040039 for code 3, so SUCCEEDED() accepts it.
    EXPECT_EQ(uv3Fault(100), LinkFault::Refused);
    EXPECT_TRUE(succeeded(uv3Fault(100)));
    EXPECT_TRUE(SUCCEEDED(UVCom::toHResult(LinkFault::Refused)));
}

// Operations that need an exchange answer NoLink. The two that only look at recorded points answer
// NotAvailable, because there has been no acquisition to take points from.
TEST(VantorDeviceErrors, WithoutLinkEveryOperationAnswersHandleError)
{
    CVantorDevice device;
    BOOL busy = FALSE;
    float value = 0;
    int wavelength = 0;
    char text[16] = {};
    EXPECT_EQ(device.state(), CVantorDevice::NoLink);
    EXPECT_EQ(device.Close().fault(), LinkFault::NoLink);
    EXPECT_EQ(into(device.PollBusy(), &busy), LinkFault::NoLink);
    EXPECT_EQ(device.StartAcquisition(0).fault(), LinkFault::NoLink);
    EXPECT_EQ(device.Stop().fault(), LinkFault::NoLink);
    EXPECT_EQ(into(device.GetCurrentData(), &value), LinkFault::NoLink);
    EXPECT_EQ(into(device.GetCurrentWavelength(), &wavelength), LinkFault::NoLink);
    EXPECT_EQ(into(device.GetInstrumentType(), text, sizeof text), LinkFault::NoLink);
    int count = 0;
    double x = 0, y = 0;
    EXPECT_EQ(into(device.GetReceivedCount(), &count), LinkFault::NotAvailable);
    EXPECT_EQ(into(device.GetDataPoint(0), &x, &y), LinkFault::NotAvailable);
}

// Pins the settings a new link starts with, on which the scan tests below rely for their point
// counts.
TEST(VantorDeviceSettings, ConstructionDefaults)
{
    const CVantorDevice device;
    const auto& s = device.settings();
    EXPECT_EQ(s.photometricMode, 1);
    EXPECT_EQ(s.accumulation, 1);
    EXPECT_EQ(s.samplingInterval, 100);
    // Wavelengths are in hundredths of a nanometre, so the default scan runs from 700 nm to 400
    // nm, and the sampling interval of 100 is 1 nm.
    EXPECT_EQ(s.scanStart, 70000);
    EXPECT_EQ(s.scanEnd, 40000);
    EXPECT_EQ(s.timeInterval, 1);
    EXPECT_EQ(s.measurementTime, 100);
    EXPECT_EQ(s.timeConstant, 3);
    // The value -1 marks a detector that is not there, while 0 is a valid gain index.
    EXPECT_EQ(s.gains[2][1], -1);
    EXPECT_EQ(s.gains[0][0], 0);
    EXPECT_EQ(s.detectorModes[1], -1);
    EXPECT_EQ(s.detectorChangeWL[0][0], 83000);
    EXPECT_EQ(s.detectorChangeWL[1][0], 87000);
    EXPECT_EQ(s.detectorChangeWL[2][1], -1);
    EXPECT_EQ(s.gratingChangeWL, 72000);
    EXPECT_EQ(s.lampChangeWL, 31000);
}

// Opening reads the stage version before it enables the emergency stop, and closing puts the
// instrument back with a fixed series of commands.
TEST_F(VantorDeviceTest, OpenReadsStageVersionAndCloseLeavesInstrumentNeutral)
{
    start();
    // The open read the stage's version and then enabled its emergency stop.
    EXPECT_TRUE(contains(groups(), {G::XYStageVersion, G::XYStageEmergencyStop}));
    char text[16] = {};
    EXPECT_EQ(into(device->GetInstrumentType(), text, sizeof text), LinkFault::None);
    EXPECT_STRNE(text, "");

    sim->clearRecord();
    EXPECT_EQ(device->Close().fault(), LinkFault::None);
    EXPECT_EQ(device->state(), CVantorDevice::NoLink);
    // The whole list is compared, so a missing, additional or reordered command on closing fails.
    // The protocol change comes last, after the commands that still need the link.
    EXPECT_EQ(groups(), (std::vector<int>{G::XYStageSequence, G::MirrorProtect, G::XYStageEmergencyStop,
                                          G::StartSwitchLED, G::ProtocolChange}));
    BOOL busy = FALSE;
    EXPECT_EQ(into(device->PollBusy(), &busy), LinkFault::NoLink);
}

// When the exchange itself breaks down, the link closes on its own and later calls answer NoLink.
// This differs from a command the instrument refuses, after which the link stays open.
TEST_F(VantorDeviceTest, ExchangeFailureClosesTheLink)
{
    start();
    sim->stop();
    char text[16] = {};
    // Only failure is required here, as the exact fault is not fixed by this test.
    EXPECT_FALSE(succeeded(into(device->GetInstrumentType(), text, sizeof text)));
    EXPECT_EQ(device->state(), CVantorDevice::NoLink);
    BOOL busy = FALSE;
    EXPECT_EQ(into(device->PollBusy(), &busy), LinkFault::NoLink);
}

// The default scan gives (70000 - 40000) / 100 + 1 = 301 points, both ends included. Each one is
// compared with what the instrument sent, and the first and last also with their wavelengths.
TEST_F(VantorDeviceTest, WavelengthScanWithDefaultsReadsEveryPoint)
{
    start();
    ASSERT_EQ(device->StartAcquisition(0).fault(), LinkFault::None);
    EXPECT_EQ(device->state(), CVantorDevice::WavelengthScan);
    EXPECT_EQ(waitJob(), LinkFault::None);
    EXPECT_EQ(device->state(), CVantorDevice::Idle);

    int count = 0;
    ASSERT_EQ(into(device->GetReceivedCount(), &count), LinkFault::None);
    ASSERT_EQ(count, 301);
    const std::vector<float> expected = model->acquisitionPoints();
    // Both sizes are asserted before the loop, which indexes the expected values without a check
    // of its own.
    ASSERT_EQ(expected.size(), 301u);
    for (int i = 0; i < count; ++i) {
        double x = 0, y = 0;
        ASSERT_EQ(into(device->GetDataPoint(i), &x, &y), LinkFault::None);
        EXPECT_DOUBLE_EQ(y, double(expected[i])) << i;
        if (i == 0) {
            EXPECT_NEAR(x, 700.0, 1e-9);
        }
        if (i == 300) {
            EXPECT_NEAR(x, 400.0, 1e-9);
        }
    }
    double x = 0, y = 0;
    // Index 301 is one past the last point. Negative indices are refused in the same way and not
    // as invalid arguments.
    for (int index : {301, -1, -1000})
        EXPECT_EQ(into(device->GetDataPoint(index), &x, &y), LinkFault::NotAvailable) << index;
    // Later changes of the settings do not move the recorded points.
    device->settings().scanStart = 60000;
    ASSERT_EQ(into(device->GetDataPoint(0), &x, &y), LinkFault::None);
    // The wavelength of a point is worked out from the parameters the scan was started with, so it
    // stays at 700 and does not become 600.
    EXPECT_NEAR(x, 700.0, 1e-9);
}

// A measurement time of 100 with an interval of 1 gives 100 / 1 + 1 = 101 points. Point 5 lies at
// 5.0, that is half a second.
TEST_F(VantorDeviceTest, TimeScanPointsAreInTenthsOfASecond)
{
    start();
    ASSERT_EQ(device->StartAcquisition(1).fault(), LinkFault::None);
    EXPECT_EQ(device->state(), CVantorDevice::TimeScan);
    EXPECT_EQ(waitJob(), LinkFault::None);
    int count = 0;
    ASSERT_EQ(into(device->GetReceivedCount(), &count), LinkFault::None);
    EXPECT_EQ(count, 101);
    double x = 0, y = 0;
    ASSERT_EQ(into(device->GetDataPoint(5), &x, &y), LinkFault::None);
    EXPECT_DOUBLE_EQ(x, 5.0);
    EXPECT_DOUBLE_EQ(y, double(model->acquisitionPoints().at(5)));
}

// Acquisition kinds other than 0 and 1, and an interval of zero, are refused by the link itself.
// The empty record and the idle state show that a refused start leaves nothing behind.
TEST_F(VantorDeviceTest, ArgumentsAndStateAreCheckedBeforeAnythingIsSent)
{
    start();
    sim->clearRecord();
    EXPECT_EQ(device->StartAcquisition(2).fault(), LinkFault::InvalidArgument);
    EXPECT_EQ(device->StartAcquisition(-1).fault(), LinkFault::InvalidArgument);
    device->settings().samplingInterval = 0;
    EXPECT_EQ(device->StartAcquisition(0).fault(), LinkFault::InvalidArgument);
    // Put back to a valid value, so that the next refusal can only come from the time interval.
    device->settings().samplingInterval = 100;
    device->settings().timeInterval = 0;
    EXPECT_EQ(device->StartAcquisition(1).fault(), LinkFault::InvalidArgument);
    // Stop without a running job is not an argument error; it answers NotAvailable.
    EXPECT_EQ(device->Stop().fault(), LinkFault::NotAvailable);
    EXPECT_TRUE(sim->requests().empty());
    EXPECT_EQ(device->state(), CVantorDevice::Idle);
}

// Splits the calls made during a scan into those that would need the link, which get Busy, and
// those answered from the points received so far. The slow instrument delivers one point per
// check, so the scan is still running while these are tried.
TEST_F(VantorDeviceTest, DuringAScanCommandsAreRefusedAndCurrentDataIsTheNewestPoint)
{
    NewerModelOptions slow;
    slow.pointsPerCheck = 1;
    start(slow);
    ASSERT_EQ(device->StartAcquisition(0).fault(), LinkFault::None);
    int count = 0;
    Testing::waitFor(
        [&] { return into(device->GetReceivedCount(), &count) == LinkFault::None && count >= 3; },
        std::chrono::seconds(5));
    ASSERT_GE(count, 3);
    char text[16] = {};
    EXPECT_EQ(into(device->GetInstrumentType(), text, sizeof text), LinkFault::Busy);
    EXPECT_EQ(device->StartAcquisition(0).fault(), LinkFault::Busy);
    float value = -1;
    ASSERT_EQ(into(device->GetCurrentData(), &value), LinkFault::None);
    // The count is taken after the value. Points keep arriving, and this order makes sure that the
    // point the value came from lies within the range searched below.
    int after = 0;
    into(device->GetReceivedCount(), &after);
    // The value is one of the points received by then, never an unwritten slot.
    bool found = false;
    for (int i = 0; i < after && !found; ++i) {
        double x = 0, y = 0;
        ASSERT_EQ(into(device->GetDataPoint(i), &x, &y), LinkFault::None);
        // Points are returned as double but the current value is a float, so the point is narrowed
        // before the exact comparison.
        found = float(y) == value;
    }
    EXPECT_TRUE(found) << value;
    int wavelength = 0;
    ASSERT_EQ(into(device->GetCurrentWavelength(), &wavelength), LinkFault::None);
    // The wavelength follows from the newest point and so lies on the scan's own grid. The third
    // point, for instance, is at 70000 - 2 * 100 = 69800, a multiple of 100.
    EXPECT_LE(wavelength, 70000);
    EXPECT_GE(wavelength, 40000);
    EXPECT_EQ(wavelength % 100, 0);

    ASSERT_EQ(device->Stop().fault(), LinkFault::None);
    EXPECT_EQ(device->state(), CVantorDevice::Idle);
    int stopped = 0;
    ASSERT_EQ(into(device->GetReceivedCount(), &stopped), LinkFault::None);
    // More points may have come in between the two counts, hence at least as many as before. Fewer
    // than 301 shows that the scan was really cut short.
    EXPECT_GE(stopped, after);
    EXPECT_LT(stopped, 301);
    double x = 0, y = 0;
    EXPECT_EQ(into(device->GetDataPoint(stopped - 1), &x, &y), LinkFault::None);
    // The count is also the first index without a point, so the last valid one is the count minus
    // 1.
    EXPECT_EQ(into(device->GetDataPoint(stopped), &x, &y), LinkFault::NotAvailable);
    // The link is idle again and takes commands.
    EXPECT_EQ(into(device->GetInstrumentType(), text, sizeof text), LinkFault::None);
}

// Covers an instrument that finishes earlier than the link expects. The job still ends without a
// fault and keeps its points, and the user is told by a message.
TEST_F(VantorDeviceTest, InstrumentThatStopsDeliveringEndsAfterTenEmptyReads)
{
    TevUtil::ScopedRecordingMessages messages;
    start();
    // The instrument's own time scan is shorter than the one the link expects.
    int error = -1;
    // The raw call changes the instrument behind the link's back. Its scan now gives 50 / 1 + 1 =
    // 51 points while the link still waits for 101, and starting the acquisition does not send the
    // settings again.
    ASSERT_TRUE(Uv3SetTimeScanParam(device->handle(), &error, 0, 50, 1));
    ASSERT_EQ(error, 0);
    ASSERT_EQ(device->StartAcquisition(1).fault(), LinkFault::None);
    EXPECT_EQ(waitJob(), LinkFault::None);
    EXPECT_EQ(device->state(), CVantorDevice::Idle);
    int count = 0;
    ASSERT_EQ(into(device->GetReceivedCount(), &count), LinkFault::None);
    EXPECT_EQ(count, 51);
    // The worker posted its message to this thread rather than showing it.
    EXPECT_TRUE(messages.messages().isEmpty());
    // The posted message is handled only when this thread processes its events, so the recorder
    // stays empty until this call.
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_NO_SCAN_DATA});
}

// Closing and destroying the link must both work while a job is running. The same object is opened
// again in between, which shows that a close during a scan leaves it reusable.
TEST_F(VantorDeviceTest, CloseAndDestructionDuringAScanEndTheWorkerFirst)
{
    NewerModelOptions slow;
    slow.pointsPerCheck = 1;
    start(slow);
    ASSERT_EQ(device->StartAcquisition(0).fault(), LinkFault::None);
    // Close while the worker is reading points.
    ASSERT_TRUE(Testing::waitFor([&] { return device->GetReceivedCount().valueOr(0) >= 1; }));
    EXPECT_EQ(device->Close().fault(), LinkFault::None);
    EXPECT_EQ(device->state(), CVantorDevice::NoLink);

    ASSERT_EQ(device->Open(InstrumentKeyBytes.constData()).fault(), LinkFault::None);
    ASSERT_EQ(device->StartAcquisition(1).fault(), LinkFault::None);
    // During a time scan the wavelength comes from the start of the scan, not from the link.
    int wavelength = 0;
    ASSERT_EQ(into(device->GetCurrentWavelength(), &wavelength), LinkFault::None);
    EXPECT_EQ(wavelength, model->wavelength());
    // The time scan may still be running here, and the device has to end its worker before its
    // members go away.
    device.reset();
}

namespace {
// Turns the filled part of a change table into pairs that can be compared with a literal list.
// Slots beyond the count are left out, since the call did not fill them.
std::vector<std::pair<int, int>> entries(const WavelengthEntry* table, int count)
{
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < count; ++i)
        out.emplace_back(table[i].wavelength, table[i].code);
    return out;
}
using Entries = std::vector<std::pair<int, int>>;
} // namespace

// Applies untouched settings and reads everything back with raw calls. The lamps are checked as
// off beforehand, so that finding both on is the work of ApplySettings.
TEST_F(VantorDeviceTest, ApplySettingsWithTheDefaults)
{
    start();
    ASSERT_FALSE(model->lampOn(1));
    ASSERT_FALSE(model->lampOn(2));
    ASSERT_EQ(device->ApplySettings().fault(), LinkFault::None);
    Uv3SystemHandle h = device->handle();
    int e = 0, value = 0;
    EXPECT_TRUE(model->lampOn(1));
    EXPECT_TRUE(model->lampOn(2));
    ASSERT_TRUE(Uv3GetLampMirrorPosMode(h, &e, &value));
    EXPECT_EQ(value, -1);
    WavelengthEntry table[3] = {};
    // The count goes in as the room in the table and comes out as the number of entries used, so
    // it is set to 3 again before each read.
    int count = 3;
    ASSERT_TRUE(Uv3GetLampChangeWL(h, &e, table, &count));
    EXPECT_EQ(entries(table, count), (Entries{{31000, 1}, {10000, 0}}));
    count = 3;
    ASSERT_TRUE(Uv3GetDetectorChangeWL(h, &e, 0, table, &count));
    // The change points are sent from the highest wavelength down and closed by an entry at 10000
    // with code 0. The 83000 is the default first change point of unit 0.
    EXPECT_EQ(entries(table, count), (Entries{{165000, 2}, {83000, 1}, {10000, 0}}));
    ASSERT_TRUE(Uv3GetDetectorMode(h, &e, 0, &value));
    EXPECT_EQ(value, -1);
    // There is one grating change wavelength in the settings, and it must reach both gratings.
    for (int grating : {0, 1}) {
        count = 3;
        ASSERT_TRUE(Uv3GetGratingChangeWL(h, &e, grating, table, &count));
        EXPECT_EQ(entries(table, count), (Entries{{72000, 1}, {10000, 0}})) << grating;
    }
}

// Each light source decides the mirror mode and which lamps burn. All cases run on the same link,
// so lamps must be switched off as well as on: source 3 lights WI alone, source 2 then D2 alone,
// source 5 neither, source 0 both, and source 1 neither again.
TEST_F(VantorDeviceTest, ApplySettingsLightSources)
{
    start();
    struct Case {
        int source, mirror;
        bool d2, wi;
    };
    for (const Case& k : {Case{3, 1, false, true}, Case{2, 0, true, false}, Case{5, 2, false, false},
                          Case{0, -1, true, true}, Case{1, 2, false, false}}) {
        device->settings().lightSource = k.source;
        ASSERT_EQ(device->ApplySettings().fault(), LinkFault::None) << k.source;
        int e = 0, mirror = 0;
        ASSERT_TRUE(Uv3GetLampMirrorPosMode(device->handle(), &e, &mirror));
        EXPECT_EQ(mirror, k.mirror) << k.source;
        EXPECT_EQ(model->lampOn(2), k.d2) << k.source;
        EXPECT_EQ(model->lampOn(1), k.wi) << k.source;
    }
}

// With photometric mode 2 the chosen detector and the gains are sent as well. The gain of unit 0,
// detector 0 is an index where it matches a step: 0 is sent as 10 and 3 as 73, while 9 is no index
// and goes out unchanged. Detector 1 takes its value directly, so 17 stays 17.
TEST_F(VantorDeviceTest, ApplySettingsInEnergyModeSendsTheFixedDetectorAndGains)
{
    start();
    auto& s = device->settings();
    s.photometricMode = 2;
    s.detectorModes[0] = 1;
    for (const auto& [index, sent] : {std::pair{3, 73}, std::pair{9, 9}, std::pair{0, 10}}) {
        s.gains[0][0] = index;
        s.gains[0][1] = 17;
        ASSERT_EQ(device->ApplySettings().fault(), LinkFault::None);
        int e = 0, value = 0;
        ASSERT_TRUE(Uv3GetDetectorMode(device->handle(), &e, 0, &value));
        EXPECT_EQ(value, 1);
        ASSERT_TRUE(Uv3GetDetectorGainMode(device->handle(), &e, 0, 0, &value));
        EXPECT_EQ(value, sent) << index;
        ASSERT_TRUE(Uv3GetDetectorGainMode(device->handle(), &e, 0, 1, &value));
        EXPECT_EQ(value, 17);
    }
}

// Reads instrument values into the link's settings, the reverse of applying them. They are set
// with raw calls first, so the link cannot know them from its own settings.
TEST_F(VantorDeviceTest, ReadSettingsStoresGainIndexAndShortChangeTable)
{
    start();
    Uv3SystemHandle h = device->handle();
    int e = 0;
    ASSERT_TRUE(Uv3SetDetectorGainMode(h, &e, 0, 0, 50));
    const WavelengthEntry two[2] = {{90000, 1}, {10000, 0}};
    ASSERT_TRUE(Uv3SetDetectorChangeWL(h, &e, 0, two, 2));
    ASSERT_TRUE(Uv3SetWLScanParam(h, &e, 80000, 30000, 50));
    auto& s = device->settings();
    // Preset to 5 so that the change to 0 can be seen. The instrument's gain of 50 is not one of
    // the steps and is therefore stored as index 0.
    s.gains[0][0] = 5;
    ASSERT_EQ(device->ReadSettings().fault(), LinkFault::None);
    EXPECT_EQ(s.gains[0][0], 0);
    EXPECT_EQ(s.detectorChangeWL[0][0], 90000);
    // The instrument's table has one change point fewer than the settings can hold, and the unused
    // place is filled with -1.
    EXPECT_EQ(s.detectorChangeWL[0][1], -1);
    EXPECT_EQ(s.scanStart, 80000);
    EXPECT_EQ(s.scanEnd, 30000);
    EXPECT_EQ(s.samplingInterval, 50);
    // A gain that is one of the steps comes back as its index.
    ASSERT_TRUE(Uv3SetDetectorGainMode(h, &e, 0, 0, 134));
    ASSERT_EQ(device->ReadSettings().fault(), LinkFault::None);
    EXPECT_EQ(s.gains[0][0], 5);
}

// Runs a baseline on an instrument with detector state 4 and an end word. The state produces a
// warning but does not prevent the start.
TEST_F(VantorDeviceTest, BaselineEndStatusAndHotPbSDetector)
{
    TevUtil::ScopedRecordingMessages messages;
    NewerModelOptions options;
    options.baselineEndWord = true;
    options.pbsState = 4;
    start(options);
    ASSERT_EQ(device->StartBaseline(70000, 40000, 100).fault(), LinkFault::None);
    // The warning is already there when the start returns, without any event processing, unlike
    // the message a worker posts at the end of a scan.
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_PBS_TOO_HOT});
    EXPECT_EQ(device->state(), CVantorDevice::Baseline);
    float value = -1;
    ASSERT_EQ(into(device->GetCurrentData(), &value), LinkFault::None);
    // A baseline delivers no points, and the current value reads as 0 without a fault.
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(waitJob(), LinkFault::None);
    EXPECT_EQ(device->state(), CVantorDevice::Idle);
    // The end word stays readable after the job is over, until the next baseline start sets it
    // back to 0.
    EXPECT_EQ(device->baselineEndStatus(), 0xFFE8);
    ASSERT_EQ(device->StartBaseline(70000, 40000, 100).fault(), LinkFault::None);
    EXPECT_EQ(device->baselineEndStatus(), 0);
    ASSERT_EQ(device->Stop().fault(), LinkFault::None);
    EXPECT_EQ(device->state(), CVantorDevice::Idle);
}

// The call returns only when the move is finished, so the instrument's wavelength can be checked
// straight away without a wait in the test.
TEST_F(VantorDeviceTest, GoToWavelengthWaitsForTheMove)
{
    start();
    ASSERT_EQ(device->GoToWavelength(65600).fault(), LinkFault::None);
    EXPECT_EQ(model->wavelength(), 65600);
    int wavelength = 0;
    ASSERT_EQ(into(device->GetCurrentWavelength(), &wavelength), LinkFault::None);
    EXPECT_EQ(wavelength, 65600);
    BOOL initialized = FALSE;
    ASSERT_EQ(into(device->IsInitialized(), &initialized), LinkFault::None);
    EXPECT_TRUE(initialized);
}

// The two numberings differ, for example attachment 2 is instrument type 5. Numbers outside 1 to 6
// give 0, the type that also stands for no changer.
TEST(VantorDeviceMultiCell, AttachmentTypesTranslateToInstrumentTypes)
{
    const std::pair<int, int> table[] = {{1, 1}, {2, 5}, {3, 6}, {4, 2}, {5, 4}, {6, 3}, {0, 0}, {7, 0}};
    for (const auto& [attachment, type] : table)
        EXPECT_EQ(CVantorDevice::MultiCellTypeOf(attachment), type) << attachment;
}

// The instrument starts without a changer, type 0, and a move is then refused after reading the
// type alone. Attachment 0 translates to type 0 and so cannot be initialised; attachment 2 becomes
// type 5, after which the move to cell 3 succeeds.
TEST_F(VantorDeviceTest, MultiCellChangerInitialisesAndMovesOnlyWhenPresent)
{
    start();
    int type = -1;
    ASSERT_EQ(into(device->GetMultiCellType(), &type), LinkFault::None);
    ASSERT_EQ(type, 0);
    sim->clearRecord();
    EXPECT_EQ(device->MoveToCell(2).fault(), LinkFault::Hardware);
    // Only the type was read.
    EXPECT_EQ(sim->requests().size(), 1u);
    EXPECT_EQ(device->InitializeMultiCell(0).fault(), LinkFault::InvalidArgument);
    ASSERT_EQ(device->InitializeMultiCell(2).fault(), LinkFault::None);
    ASSERT_EQ(into(device->GetMultiCellType(), &type), LinkFault::None);
    EXPECT_EQ(type, 5);
    ASSERT_EQ(device->MoveToCell(3).fault(), LinkFault::None);
    int e = 0, cell = 0;
    ASSERT_TRUE(Uv3GetMultiCellPosition(device->handle(), &e, &cell));
    EXPECT_EQ(cell, 3);
}

// Initialisation is a job like a scan: the start returns at once and the state shows it until the
// instrument is done. Commands are refused meanwhile.
TEST_F(VantorDeviceTest, InitialisationRunsUntilTheInstrumentEndsIt)
{
    start();
    EXPECT_EQ(device->CheckCommunication().fault(), LinkFault::None);
    SystemVersionRecord version{};
    EXPECT_EQ(into(device->GetSystemVersion(), &version), LinkFault::None);
    ASSERT_EQ(device->StartInitialization(TRUE).fault(), LinkFault::None);
    EXPECT_EQ(device->state(), CVantorDevice::Initialising);
    EXPECT_EQ(device->AutoZero(FALSE).fault(), LinkFault::Busy);
    float value = 0;
    // There are no scan points to take a value from, so the current value is refused too.
    EXPECT_EQ(into(device->GetCurrentData(), &value), LinkFault::Busy);
    EXPECT_EQ(waitJob(), LinkFault::None);
    EXPECT_EQ(device->state(), CVantorDevice::Idle);
    // The same command that was refused before now succeeds, which shows that the link was
    // released at the end.
    EXPECT_EQ(device->AutoZero(FALSE).fault(), LinkFault::None);
}
