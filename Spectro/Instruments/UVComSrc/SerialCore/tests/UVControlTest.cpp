// The serial-generation driver against the simulated instrument through the COMn mapping.
#include "Spectro/Instruments/UVComSrc/RX23X/RX23XControl.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Platform/Com/Activation.h"
#include "Platform/Profile/Profile.h"
#include "Spectro/Instruments/CmdLink32/Protocol.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/tests/SimulatedInstrument.h"
#include "Testing/InstrumentSim/SerialInstrument.h"
#include "Testing/TestEnvironment.h"
#include "Testing/Wait.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <dlfcn.h>
#include <future>
#include <memory>

using namespace UVCom;
using Testing::InstrumentSim::Fault;
using Testing::InstrumentSim::SerialInstrument;
using Testing::InstrumentSim::SimOptions;
namespace P = CmdLink32::Protocol;

namespace UVControlTesting {

using UVComTesting::InstrumentKey;
using UVComTesting::Port;

// Turns a string array in a VARIANT into a list to compare with. A variant of another type, such
// as the empty one a refused list call leaves after VariantInit, gives an empty list. The variant
// stays the caller's to clear.
QStringList texts(const VARIANT& v)
{
    QStringList out;
    if (v.vt != (VT_ARRAY | VT_BSTR))
        return out;
    // Both bounds are inclusive. Starting from 0 and -1 makes the loop run zero times if the
    // bounds cannot be read.
    LONG low = 0, high = -1;
    SafeArrayGetLBound(v.parray, 1, &low);
    SafeArrayGetUBound(v.parray, 1, &high);
    for (LONG i = low; i <= high; ++i) {
        BSTR s = nullptr;
        // SafeArrayGetElement hands out a copy of the string, so each one is freed here once it is
        // converted.
        SafeArrayGetElement(v.parray, &i, &s);
        out << QStringFromBSTR(s);
        SysFreeString(s);
    }
    return out;
}

// Gives each test its own simulated instrument, port setting and driver. The driver starts
// unconnected: a test either calls connect() or uses the calls that work without a connection.
class RX23XDriver : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        // In milliseconds. Tests that wait for a time-out to run out shorten this, and the one
        // that must not meet it sets it far higher.
        UVComTesting::setLinkTimeout(1000);
        UVComTesting::startSimulator(sim);
        UVComTesting::writePortSetting();
        driver = CRX23XControl::create();
    }
    void TearDown() override
    {
        // The driver goes before the simulator, so a connection still open is given up while the
        // other end exists.
        driver.reset();
        sim.reset();
        TempEnvTest::TearDown();
    }
    // The registry settings must be read before Connect, which otherwise answers
    // INSTR_E_NOT_AVAILABLE. The ASSERT macros need a void function, and a failure returns from
    // this helper only.
    void connect()
    {
        ASSERT_EQ(driver->InitFromRegistry(Platform::Registry::Key::localMachine(), InstrumentKey), S_OK);
        ASSERT_EQ(driver->Connect(), S_OK);
    }
    // Polls IsBusy until it reports idle or fails. A failing call, such as E_HANDLE after a
    // disconnect, ends the wait at once and gives false, as does running out of time with busy
    // still TRUE. A run that ended with an error still counts as idle; GetDataPoint reports that
    // error.
    bool waitIdle(int timeoutMs = 20000)
    {
        HRESULT hr = S_OK;
        BOOL busy = TRUE;
        Testing::waitFor(
            [&] {
                hr = driver->IsBusy(&busy);
                return FAILED(hr) || !busy;
            },
            std::chrono::milliseconds(timeoutMs));
        return SUCCEEDED(hr) && !busy;
    }
    // The value the driver should report: the model's absorbance, rounded with the protocol's own
    // quantizing so that results can be compared exactly. It takes the model lock itself, so the
    // tests call it outside their locked blocks.
    double absorbance(double nm)
    {
        std::lock_guard lock(sim->modelLock());
        return P::quantizePhotometric(sim->model().absorbance(nm));
    }

    std::unique_ptr<SerialInstrument> sim;
    ComPtr<CRX23XControl> driver;
};

// One driver goes through the whole cycle here: Connect too early, Connect to an instrument of the
// wrong type, then a good one, without reading the registry again in between.
TEST_F(RX23XDriver, ConnectChecksTheFamilyAndNeedsTheRegistryFirst)
{
    EXPECT_EQ(driver->Connect(), INSTR_E_NOT_AVAILABLE);
    EXPECT_TRUE(sim->received().empty()); // nothing opened
    ASSERT_EQ(driver->InitFromRegistry(Platform::Registry::Key::localMachine(), InstrumentKey), S_OK);
    EXPECT_EQ(driver->port(), Port);
    {
        // The model is replaced under its lock because the simulator works on it while the test
        // runs. System type 6 is refused, while the default model reports 9 and is accepted.
        std::lock_guard lock(sim->modelLock());
        Testing::InstrumentSim::ModelOptions options;
        options.systemType = 6;
        sim->model() = Testing::InstrumentSim::InstrumentModel(options);
    }
    EXPECT_EQ(driver->Connect(), INSTR_E_TYPE);
    // A refused type must leave no half-open connection: IsBusy answers E_HANDLE, and the Connect
    // further down has to succeed on the same driver.
    EXPECT_EQ(driver->state(), NotConnected);
    BOOL busy = FALSE;
    EXPECT_EQ(driver->IsBusy(&busy), E_HANDLE);
    {
        std::lock_guard lock(sim->modelLock());
        sim->model() = Testing::InstrumentSim::InstrumentModel();
    }
    ASSERT_EQ(driver->Connect(), S_OK);
    EXPECT_EQ(driver->systemType(), 9);
    EXPECT_EQ(driver->CheckCommunication(), S_OK);
    BOOL initialized = FALSE;
    EXPECT_EQ(driver->GetInitStatus(&initialized), S_OK);
    EXPECT_TRUE(initialized);
    EXPECT_EQ(driver->Disconnect(), S_OK);
    // The second call has nothing to close and says so, rather than answering S_OK again.
    EXPECT_EQ(driver->Disconnect(), E_HANDLE);
}

// Five faults are queued, one for each attempt. The exchange count shows that the driver neither
// gives up earlier nor tries a sixth time, when no fault would be left to silence the instrument.
TEST_F(RX23XDriver, ASilentInstrumentIsGivenFiveAttempts)
{
    // Each attempt waits out the link's time-out, so 200 ms keeps five of them to about one second
    // instead of five.
    UVComTesting::setLinkTimeout(200);
    for (int i = 0; i < 5; ++i) {
        Fault f;
        f.ignoreEnq = true;
        sim->queueFault(f);
    }
    ASSERT_EQ(driver->InitFromRegistry(Platform::Registry::Key::localMachine(), InstrumentKey), S_OK);
    EXPECT_EQ(driver->Connect(), INSTR_E_NO_COMMUNICATION);
    EXPECT_EQ(sim->exchanges(), 5);
    EXPECT_EQ(driver->state(), NotConnected);
}

// The driver is never connected here: the lists, ranges and stored settings must work from the
// registry and the driver's own tables alone.
TEST_F(RX23XDriver, TablesListsAndStoredSettings)
{
    struct Map {
        int code;
        HRESULT hr;
    };
    // Several link codes share one result: 8, 13 and 50 all mean no communication, 3 and 14 a
    // hardware error, 10 and 15 an unexpected one.
    for (const Map& m :
         {Map{0, S_OK}, Map{1, INSTR_E_TIMEOUT}, Map{2, INSTR_E_RETRY}, Map{3, INSTR_E_HARDWARE},
          Map{4, INSTR_E_BUSY}, Map{5, INSTR_E_NOT_AVAILABLE}, Map{6, E_INVALIDARG}, Map{7, E_HANDLE},
          Map{8, INSTR_E_NO_COMMUNICATION}, Map{9, E_OUTOFMEMORY}, Map{10, E_UNEXPECTED},
          Map{11, INSTR_E_PORT_OPEN}, Map{12, INSTR_E_PORT_SETUP}, Map{13, INSTR_E_NO_COMMUNICATION},
          Map{14, INSTR_E_HARDWARE}, Map{15, E_UNEXPECTED}, Map{50, INSTR_E_NO_COMMUNICATION},
          Map{100, INSTR_E_TYPE}, Map{101, INSTR_E_TIMER}})
        EXPECT_EQ(translateLinkError(m.code), m.hr) << m.code;

    double d = 0;
    EXPECT_EQ(driver->GetTimeInterval(&d), INSTR_E_NOT_AVAILABLE); // before InitFromRegistry
    ASSERT_EQ(driver->InitFromRegistry(Platform::Registry::Key::localMachine(), InstrumentKey), S_OK);
    // Read a second time on purpose: if this appended to the lists instead of filling them once,
    // the sampling intervals below would come out doubled.
    ASSERT_EQ(driver->InitFromRegistry(Platform::Registry::Key::localMachine(), InstrumentKey), S_OK);
    // The value given is not always the one stored: 0.25 is accepted and comes back as 0.2.
    EXPECT_EQ(driver->SetTimeInterval(0.25), S_OK);
    EXPECT_EQ(driver->GetTimeInterval(&d), S_OK);
    EXPECT_DOUBLE_EQ(d, 0.2);
    EXPECT_EQ(driver->GetMinTimeInterval(&d), S_OK);
    // The minimum is held as a float. Widened to double it is not equal to 0.1, so the exact
    // comparison has to start from 0.1f.
    EXPECT_EQ(d, double(0.1f));
    // A negative index is not refused but stored as 0, the first interval. There are six
    // intervals, so 5 is the last valid index and 6 is an error.
    EXPECT_EQ(driver->SetSamplingInterval(-1), S_OK);
    int index = -1;
    EXPECT_EQ(driver->GetSamplingInterval(&index), S_OK);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(driver->SetSamplingInterval(6), E_INVALIDARG);
    EXPECT_EQ(driver->SetScanSpeed(4), E_INVALIDARG);
    EXPECT_EQ(driver->SetPhotometricMode(4), E_INVALIDARG);
    EXPECT_EQ(driver->SetMeasurementMode(2), E_INVALIDARG);
    EXPECT_EQ(driver->SetScanRange(150, 400), E_INVALIDARG);
    // The limits may come in either order. They are stored high to low, the direction of the scan,
    // so 400 to 700 reads back as 700 to 400.
    EXPECT_EQ(driver->SetScanRange(400, 700), S_OK);
    double start = 0, end = 0;
    EXPECT_EQ(driver->GetScanRange(&start, &end), S_OK);
    EXPECT_DOUBLE_EQ(start, 700.0);
    EXPECT_DOUBLE_EQ(end, 400.0);
    // Without a connection the answer is E_HANDLE. A connected driver with no run to stop answers
    // INSTR_E_NOT_AVAILABLE instead.
    EXPECT_EQ(driver->StopMeasurement(), E_HANDLE);

    VARIANT v;
    // Each list call hands the caller an array to free, so v is cleared before it is used for the
    // next list.
    ASSERT_EQ(driver->GetSamplingIntervalList(&v), S_OK);
    EXPECT_EQ(texts(v), (QStringList{"0.05", "0.1", "0.2", "0.5", "1.0", "2.0"})); // filled once
    VariantClear(&v);
    ASSERT_EQ(driver->GetSlitWidthList(&v), S_OK);
    EXPECT_EQ(texts(v), QStringList{"1.0"});
    VariantClear(&v);
    VARIANT units;
    ASSERT_EQ(driver->GetPhotometricModeList(&v, &units), S_OK);
    EXPECT_EQ(texts(v), (QStringList{"Transmittance", "Absorbance", "Energy", "Reflectance"}));
    EXPECT_EQ(texts(units), (QStringList{"T%", "Abs.", "E", "R%"}));
    VariantClear(&v);
    VariantClear(&units);
    ASSERT_EQ(driver->GetScanSpeedList(&v), S_OK);
    EXPECT_EQ(texts(v), (QStringList{"Fast", "Medium", "Slow", "Very Slow"}));
    VariantClear(&v);

    // Eight bytes hold seven characters and the terminator, so the name "RX-230 Series" ends after
    // its space.
    char name[8];
    EXPECT_EQ(driver->GetName(name, sizeof name), S_OK);
    EXPECT_STREQ(name, "RX-230 "); // cut to the buffer

    struct Move {
        double from, to, ms;
    };
    // A move costs 26.4 ms per nm, plus 3000 ms if it crosses the lamp change at 340.8 nm. From
    // 300 to 400 that is 100 x 26.4 + 3000 = 5640, in both directions; from 341 it is 59 x 26.4 =
    // 1557.6. The change point belongs to the lower side: moving up to 340.8 costs nothing extra,
    // leaving it upwards does.
    for (const Move& m : {Move{300, 400, 5640}, Move{400, 300, 5640}, Move{341, 400, 1557.6},
                          Move{300, 340.8, 40.8 * 26.4}, Move{340.8, 400, 59.2 * 26.4 + 3000}}) {
        double ms = 0;
        EXPECT_EQ(driver->GetWavelengthMoveTime(m.from, m.to, &ms), S_OK);
        EXPECT_NEAR(ms, m.ms, 1e-9) << m.from << " -> " << m.to;
    }

    EXPECT_EQ(driver->Advise(nullptr), E_POINTER);
}

TEST_F(RX23XDriver, AReadingAtAWavelength)
{
    connect();
    // The instrument reads in the scan mode the photometric mode sets; all but absorbance in %.
    struct Mode {
        int photometric;
        double expected;
    };
    double transmitted = 0;
    {
        std::lock_guard lock(sim->modelLock());
        // The transmitted fraction is 10 to the power of minus the absorbance. It is kept
        // unrounded here, since rounding comes before the conversion to percent.
        transmitted = std::pow(10.0, -sim->model().absorbance(500.0));
    }
    // Modes 0 and 3 expect the same percentage. The fraction is quantized first and then
    // multiplied by 100, in the order instrument and driver do it; rounding the percentage instead
    // would give other digits.
    for (const Mode& m : {Mode{1, absorbance(500.0)}, Mode{0, 100 * P::quantizePhotometric(transmitted)},
                          Mode{3, 100 * P::quantizePhotometric(transmitted)}}) {
        ASSERT_EQ(driver->SetPhotometricMode(m.photometric), S_OK);
        // SetPhotometricMode only stores the choice. ApplySettings sends it, so it has to come
        // before the reading.
        ASSERT_EQ(driver->ApplySettings(), S_OK);
        ASSERT_EQ(driver->GoToWavelength(500), S_OK);
        double wl = 0, value = 0;
        ASSERT_EQ(driver->GetCurrentData(&wl, &value), S_OK);
        EXPECT_DOUBLE_EQ(wl, 500.0);
        EXPECT_DOUBLE_EQ(value, m.expected) << m.photometric;
    }
    // Energy: the transmitted fraction of the lamps' energy, in %.
    ASSERT_EQ(driver->SetPhotometricMode(2), S_OK);
    ASSERT_EQ(driver->ApplySettings(), S_OK);
    double wl = 0, energy = 0, expected = 0;
    // No move is needed: the instrument still stands at 500 nm from the loop above.
    ASSERT_EQ(driver->GetCurrentData(&wl, &energy), S_OK);
    {
        std::lock_guard lock(sim->modelLock());
        // Makes sure the model is in the scan mode for energy before its reading is taken as the
        // expected value; in another mode reading() would describe another quantity.
        ASSERT_EQ(sim->model().value('V'), 3);
        expected = 100 * P::quantizePhotometric(sim->model().reading(500.0));
    }
    EXPECT_DOUBLE_EQ(energy, expected);
    EXPECT_LT(energy, 100 * transmitted);
    // Back to absorbance, so that the commands recorded below start with the scan mode of mode 1,
    // V2.
    ASSERT_EQ(driver->SetPhotometricMode(1), S_OK);
    ASSERT_EQ(driver->ApplySettings(), S_OK);
    EXPECT_EQ(driver->GoToWavelength(1200), E_INVALIDARG);

    // The settings reach the instrument: scan mode, speed, counter direction, lamp change.
    sim->clearRecord();
    ASSERT_EQ(driver->SetScanSpeed(2), S_OK);
    ASSERT_EQ(driver->ApplySettings(), S_OK);
    // Speed index 2 goes out as J3. The lamp change is sent in tenths of a nm as hex: 0d50 is
    // 3408, that is 340.8 nm, the same point the move times use.
    EXPECT_EQ(sim->commands(), (std::vector<std::string>{"V2", "J3", "(0", "H0d50"}));
    // Reads the settings back from the instrument, so the J3 sent above has to be turned into
    // index 2 again.
    ASSERT_EQ(driver->ReadSettings(), S_OK);
    int speed = -1;
    EXPECT_EQ(driver->GetScanSpeed(&speed), S_OK);
    EXPECT_EQ(speed, 2);

    // Lamp hours: the driver's lamp 1 is the WI lamp (0x10 units of 7.5 minutes), reset to zero.
    double minutes = -1;
    ASSERT_EQ(driver->GetLampUsedTime(1, &minutes), S_OK);
    // 0x10 is 16 units, and 16 x 7.5 = 120 minutes.
    EXPECT_DOUBLE_EQ(minutes, 120.0);
    ASSERT_EQ(driver->ResetLampUsedTime(1), S_OK);
    ASSERT_EQ(driver->GetLampUsedTime(1, &minutes), S_OK);
    EXPECT_DOUBLE_EQ(minutes, 0.0);
    ASSERT_EQ(driver->GetLampUsedTime(0, &minutes), S_OK);
    // Resetting lamp 1 must leave lamp 0 alone: 0x2A0 is 672 units, 5040 minutes.
    EXPECT_DOUBLE_EQ(minutes, 0x2A0 * 7.5);
    EXPECT_EQ(driver->GetLampUsedTime(2, &minutes), E_INVALIDARG);
}

// Follows one driver through a full run, a run stopped part way and a run that fails, and looks at
// what GetDataPoint answers during and after each.
TEST_F(RX23XDriver, ASpectrumIsReadPointByPointWhileTheInstrumentIsBusy)
{
    connect();
    ASSERT_EQ(driver->SetScanRange(700, 400), S_OK);
    ASSERT_EQ(driver->SetSamplingInterval(3), S_OK); // 0.5 nm
    sim->setDelayScale(0.2);                          // 4 ms a point
    ASSERT_EQ(driver->StartMeasurement(), S_OK);
    // 300 nm in steps of 0.5 nm are 600 intervals. The size counts 4 bytes for each interval and
    // 260 more, 2660 in all, although 601 points arrive.
    EXPECT_EQ(driver->scanBufferBytes(), 4u * 600 + 260);
    BOOL busy = FALSE;
    EXPECT_EQ(driver->IsBusy(&busy), S_OK);
    EXPECT_TRUE(busy);
    EXPECT_EQ(driver->ApplySettings(), INSTR_E_BUSY);
    BOOL initialized = FALSE;
    EXPECT_EQ(driver->GetInitStatus(&initialized), INSTR_E_BUSY); // the run owns the port
    double x = 0, y = 0;
    long state = -1;
    // A bad index is refused, but the state is still written: 2 means there is no such point yet.
    EXPECT_EQ(driver->GetDataPoint(&x, &y, -1, &state), E_INVALIDARG);
    EXPECT_EQ(state, 2);
    ASSERT_TRUE(waitIdle());
    std::vector<double> expected;
    {
        std::lock_guard lock(sim->modelLock());
        // The model takes wavelengths in tenths of a nm, so 7000 to 4000 is the 700 to 400 nm
        // range set above.
        expected = sim->model().spectrum(7000, 4000, 4);
    }
    ASSERT_EQ(expected.size(), 601u);
    for (long i = 0; i < 601; ++i) {
        ASSERT_EQ(driver->GetDataPoint(&x, &y, i, &state), S_OK) << i;
        // The driver keeps its points as floats. The expected value goes through float as well, or
        // the exact comparison would fail on the lost digits.
        EXPECT_EQ(y, double(float(P::quantizePhotometric(expected[size_t(i)])))) << i;
        // State 0 marks a point with more to follow and 1 the last point of the run.
        EXPECT_EQ(state, i == 600 ? 1 : 0);
    }
    ASSERT_EQ(driver->GetDataPoint(&x, &y, 10, &state), S_OK);
    // The wavelength falls from the start of the range: 700 - 10 x 0.5 = 695.
    EXPECT_DOUBLE_EQ(x, 695.0);
    // A marker value: asking beyond the last point succeeds with state 2 and must leave x
    // untouched.
    x = -7;
    EXPECT_EQ(driver->GetDataPoint(&x, &y, 601, &state), S_OK);
    EXPECT_EQ(state, 2);
    EXPECT_EQ(x, -7);

    // Stopped in the middle: S_OK, the points so far kept.
    sim->setDelayScale(1.0);
    ASSERT_EQ(driver->StartMeasurement(), S_OK);
    // Stopped once the first points are in.
    ASSERT_TRUE(Testing::waitFor([&] {
        // Set to 2 again on each poll, so only an answer from this call can end the wait.
        long arrived = 2;
        return driver->GetDataPoint(&x, &y, 1, &arrived) == S_OK && arrived != 2;
    }));
    ASSERT_EQ(driver->StopMeasurement(), S_OK);
    EXPECT_EQ(driver->state(), Idle);
    ASSERT_EQ(driver->GetDataPoint(&x, &y, 1, &state), S_OK);
    EXPECT_EQ(y, double(float(P::quantizePhotometric(expected[1]))));
    // The run is already over, so there is nothing left to stop.
    EXPECT_EQ(driver->StopMeasurement(), INSTR_E_NOT_AVAILABLE);
    sim->setDelayScale(0);

    // A fifth bad block ends the run, and GetDataPoint says so.
    Fault f;
    // The same block arrives damaged five times, which uses up the retries.
    f.blockIndex = 5;
    f.badCheck = 5;
    sim->queueFault(f);
    ASSERT_EQ(driver->StartMeasurement(), S_OK);
    // A failed run also ends as idle, so this wait succeeds; the failure shows only in the next
    // call.
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(driver->GetDataPoint(&x, &y, 1, &state), INSTR_E_RETRY);
    EXPECT_EQ(driver->state(), Idle); // only a time-out disconnects
}

TEST_F(RX23XDriver, ATimeCourseAndABaseline)
{
    connect();
    ASSERT_EQ(driver->SetMeasurementMode(1), S_OK);
    ASSERT_EQ(driver->SetMeasurementTime(10.0), S_OK);
    ASSERT_EQ(driver->SetTimeInterval(0.5), S_OK);
    ASSERT_EQ(driver->StartMeasurement(), S_OK);
    // 10.0 at intervals of 0.5 makes 20 intervals: 4 x 20 + 260 = 340 bytes.
    EXPECT_EQ(driver->scanBufferBytes(), 4u * 20 + 260);
    ASSERT_TRUE(waitIdle());
    double x = 0, y = 0;
    long state = -1;
    ASSERT_EQ(driver->GetDataPoint(&x, &y, 20, &state), S_OK);
    EXPECT_EQ(state, 1); // 21 points: the first and 20 more
    // Point 20 lies at 20 x 0.5 = 10.0 on the scale of SetMeasurementTime, and GetDataPoint gives
    // it as ten times that.
    EXPECT_DOUBLE_EQ(x, 100.0);
    EXPECT_EQ(sim->commands().back(), "*");

    // A coarse baseline runs over the given range and keeps the stored scan range.
    ASSERT_EQ(driver->StartBaselineCorrection(450, 500), S_OK);
    // The range goes out high end first, in tenths of a nm as hex: 1388 is 5000 and 1194 is 4500,
    // so 500 down to 450 nm, although the call named 450 first.
    EXPECT_EQ(sim->commands().back(), "M13881194");
    ASSERT_TRUE(waitIdle());
    double start = 0, end = 0;
    driver->GetScanRange(&start, &end);
    // No scan range was set in this test, so these are the values the driver started with; the
    // baseline's 450 to 500 must not replace them.
    EXPECT_DOUBLE_EQ(start, 700.0);
    EXPECT_DOUBLE_EQ(end, 400.0);
    EXPECT_EQ(driver->StartBaselineCorrection(100, 500), E_INVALIDARG);
}

TEST_F(RX23XDriver, ADisconnectInTheMiddleOfARunStopsItBeforeThePortGoes)
{
    connect();
    // At about 20 ms a point a factor of 1000 means some 20 seconds between points, so the run is
    // certainly still waiting when Disconnect is called.
    sim->setDelayScale(1000.0); // the instrument falls silent after the first point
    ASSERT_EQ(driver->StartMeasurement(), S_OK);
    // Disconnected while the run waits for the second point.
    ASSERT_TRUE(Testing::waitFor([&] {
        double x = 0, y = 0;
        long arrived = 2;
        // State 0 or 1 for point 0 shows that the first point is in and the run has gone on to
        // wait for the next.
        return driver->GetDataPoint(&x, &y, 0, &arrived) == S_OK && arrived != 2;
    }));
    EXPECT_EQ(driver->Disconnect(), S_OK);
    // The run ended before the port closed: a stop whose wait ran out closes the port under the run.
    EXPECT_EQ(driver->runStops().runEnded, 1);
    EXPECT_EQ(driver->runStops().waitRanOut, 0);
    EXPECT_EQ(driver->state(), NotConnected);
    // Lets the simulator finish the point it is holding back. It must be idle before Connect, or
    // the rest of the old run could mix with the new exchange.
    sim->setDelayScale(0);
    ASSERT_TRUE(sim->waitIdle(3000));
    ASSERT_EQ(driver->Connect(), S_OK); // the port is free again
}

// The driver as the instrument bar meets it: the rx23x library registered, the class created by its
// ProgID, initialised from the instrument key, connected through the COM3 mapping.
TEST_F(RX23XDriver, TheLibraryServesTheFamilyByProgId)
{
    const QString library = Testing::buildLibDir() + QStringLiteral("/librx23x.so");
    // RTLD_NOW resolves all symbols at the load, so a missing one fails here, where dlerror can
    // name it, and not in a later call.
    void* handle = ::dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << ::dlerror();
    auto reg = reinterpret_cast<HRESULT (*)()>(::dlsym(handle, "DllRegisterServer"));
    ASSERT_TRUE(reg);
    // Registration has to come first: the ProgID below can be found only after it.
    ASSERT_EQ(reg(), S_OK);

    ComPtr<ISpectroInstrument> instrument;
    ASSERT_EQ(CoCreateInstanceByProgID(QStringLiteral("UVControl.RX23X.1"), ISpectroInstrument::iid,
                                       instrument.putVoid()),
              S_OK);
    // The fixture's own driver exists but is never connected in this test, so the port is free for
    // this second one.
    ASSERT_EQ(instrument->InitFromRegistry(Platform::Registry::Key::localMachine(), InstrumentKey), S_OK);
    ASSERT_EQ(instrument->Connect(), S_OK);
    char name[32];
    EXPECT_EQ(instrument->GetName(name, sizeof name), S_OK);
    EXPECT_STREQ(name, "RX-230 Series");
    ComPtr<ISpectroInstrumentScan> scan;
    // The moves and readings belong to a separate interface, which the same object has to supply.
    ASSERT_EQ(instrument->QueryInterface(ISpectroInstrumentScan::iid, scan.putVoid()), S_OK);
    ASSERT_EQ(scan->GoToWavelength(450), S_OK);
    double wl = 0, value = 0;
    ASSERT_EQ(scan->GetCurrentData(&wl, &value), S_OK);
    EXPECT_DOUBLE_EQ(wl, 450.0);
    // No photometric mode was set, so a freshly connected driver has to read absorbance.
    EXPECT_DOUBLE_EQ(value, absorbance(450.0));
    EXPECT_EQ(instrument->Disconnect(), S_OK);
}

TEST_F(RX23XDriver, CellChangersCountMoveAndTime)
{
    connect();
    struct Unit {
        int accessory;
        long cells;
        HRESULT countResult;
        long moveMs;
        BOOL attached;
    };
    // Accessories 0, 3 and 7 have no cell changer: the count is 0 with E_NOTIMPL, yet a move time
    // of 3000 ms is still given and the question whether one is attached still succeeds.
    for (const Unit& u : {Unit{0, 0, E_NOTIMPL, 3000, FALSE}, Unit{1, 6, S_OK, 2450, TRUE},
                          Unit{2, 6, S_OK, 2500, TRUE}, Unit{3, 0, E_NOTIMPL, 3000, FALSE},
                          Unit{4, 8, S_OK, 3000, TRUE}, Unit{5, 16, S_OK, 2000, TRUE}, Unit{6, 12, S_OK, 3000, TRUE},
                          Unit{7, 0, E_NOTIMPL, 3000, FALSE}}) {
        // Set directly in the driver, with no word to the instrument. Tests that really move cells
        // must also give the model the matching unit.
        driver->m_accessory = u.accessory;
        long count = -1, ms = -1;
        // Neither TRUE nor FALSE, so a call that forgot to write the result would be noticed.
        BOOL attached = -1;
        EXPECT_EQ(driver->GetCellCount(&count), u.countResult) << u.accessory;
        EXPECT_EQ(count, u.cells) << u.accessory;
        driver->GetCellMoveTime(&ms);
        EXPECT_EQ(ms, u.moveMs) << u.accessory;
        EXPECT_EQ(driver->IsCellChangerAttached(&attached), S_OK);
        EXPECT_EQ(attached, u.attached) << u.accessory;
    }
    driver->m_accessory = 3; // a sipper: nothing to initialise, no command sent
    sim->clearRecord();
    EXPECT_EQ(driver->InitializeCellChanger(), S_OK);
    EXPECT_EQ(driver->MoveToCell(0), E_NOTIMPL);
    EXPECT_TRUE(sim->commands().empty());

    struct Travel {
        int accessory;
        long cells, ms;
    };
    // Travel time does not grow in proportion to the cells: accessory 1 needs 4000 ms for 3 cells
    // and 5000 for 12. Accessory 0, with no changer, still gets a time.
    for (const Travel& t : {Travel{1, 12, 5000}, Travel{1, 3, 4000}, Travel{2, 7, 1000}, Travel{5, 14, 9000},
                            Travel{6, 12, 6500}, Travel{4, 8, 9500}, Travel{0, 2, 5000}}) {
        driver->m_accessory = t.accessory;
        long ms = 0;
        driver->GetCellTravelTime(t.cells, &ms);
        EXPECT_EQ(ms, t.ms) << t.accessory << " over " << t.cells;
    }

    // A 6-Cell at its first cell: -2 goes round to the last cell.
    driver->m_accessory = 1;
    ASSERT_EQ(driver->InitializeCellChanger(), S_OK);
    EXPECT_EQ(sim->commands().back(), "Q");
    long cell = -9;
    ASSERT_EQ(driver->GetCellPosition(&cell), S_OK);
    EXPECT_EQ(cell, 0);
    ASSERT_EQ(driver->MoveToCell(-2), S_OK);
    ASSERT_EQ(driver->GetCellPosition(&cell), S_OK);
    EXPECT_EQ(cell, 5);
    // Cells count from 0, so a unit of six ends at 5.
    EXPECT_EQ(driver->MoveToCell(6), E_INVALIDARG);
    ASSERT_EQ(driver->MoveToCell(2), S_OK);
    ASSERT_EQ(driver->GetCellPosition(&cell), S_OK);
    EXPECT_EQ(cell, 2);

    // The LM positioner at position 6 reaches cell 0 with one step forward.
    driver->m_accessory = 2;
    {
        std::lock_guard lock(sim->modelLock());
        // The model's unit has to match the driver's accessory, or the position read back would
        // belong to another changer.
        sim->model().setMultiCellType(2);
        // The model counts cells from 1, so 6 is the last of six. Cell 0 is one step forward from
        // there, but five steps back.
        sim->model().setCellPosition(6);
    }
    sim->clearRecord();
    ASSERT_EQ(driver->MoveToCell(0), S_OK);
    // Reads the record anew on each call, so it counts the steps since the last clearRecord.
    auto stepsOf = [&](const char* command) {
        int n = 0;
        for (const std::string& c : sim->commands())
            n += c == command;
        return n;
    };
    EXPECT_EQ(stepsOf("Q1"), 1); // forward
    EXPECT_EQ(stepsOf("Q2"), 0);

    // A changer that never arrives is given up after a full turn and one step more.
    {
        std::lock_guard lock(sim->modelLock());
        Testing::InstrumentSim::ModelOptions options;
        options.cellChangerStuck = true;
        sim->model() = Testing::InstrumentSim::InstrumentModel(options);
        // The new model has forgotten the unit set earlier, so it is set again after the exchange.
        sim->model().setMultiCellType(1);
    }
    driver->m_accessory = 1;
    sim->clearRecord();
    EXPECT_EQ(driver->MoveToCell(3), INSTR_E_HARDWARE);
    // Six steps for the full turn and one more make seven.
    EXPECT_EQ(stepsOf("Q1"), 7);
}

// The relative moves: -1 one cell forward, -2 one back, -3 to the first. The positioner steps
// both ways; the other units reach a cell going round forward, and -3 takes them one step back.
TEST_F(RX23XDriver, RelativeCellMovesStepTheWayTheUnitGoes)
{
    connect();
    // The unit's own count starts at 1 and the driver's at 0. Going one back from 3 on the 6-cell
    // unit passes 4, 5, 6 and 1 to reach 2: five steps forward, read back as cell 1.
    struct Case {
        const char* what;
        int accessory, from; // from: the unit's cell, 1-based
        long move, to;       // to: the cell read afterwards, 0-based
        int forward, back;   // steps sent
    };
    // The positioner takes the shorter way to the first cell: from 3 two steps back, from 5 two
    // steps forward by way of 6.
    const Case cases[] = {
        {"6-cell, one forward", 1, 3, -1, 3, 1, 0},
        {"6-cell, one back goes round forward", 1, 3, -2, 1, 5, 0},
        {"6-cell, back from the first to the last", 1, 1, -2, 5, 5, 0},
        {"6-cell, -3 one step back", 1, 3, -3, 1, 0, 1},
        {"positioner, one forward", 2, 3, -1, 3, 1, 0},
        {"positioner, one back", 2, 3, -2, 1, 0, 1},
        {"positioner, to the first going back", 2, 3, -3, 0, 0, 2},
        {"positioner, to the first round from 5", 2, 5, -3, 0, 2, 0},
    };
    const auto sent = [&](const std::string& command) {
        // Copied once, so that begin and end belong to the same list.
        const std::vector<std::string> commands = sim->commands();
        return int(std::count(commands.begin(), commands.end(), command));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        driver->m_accessory = c.accessory;
        {
            std::lock_guard lock(sim->modelLock());
            sim->model().setMultiCellType(c.accessory);
            // Each case starts from its own position, independent of where the case before it
            // ended.
            sim->model().setCellPosition(c.from);
        }
        sim->clearRecord();
        ASSERT_EQ(driver->MoveToCell(c.move), S_OK);
        EXPECT_EQ(sent("Q1"), c.forward);
        EXPECT_EQ(sent("Q2"), c.back);
        long cell = -9;
        ASSERT_EQ(driver->GetCellPosition(&cell), S_OK);
        EXPECT_EQ(cell, c.to);
    }
    sim->clearRecord();
    EXPECT_EQ(driver->MoveToCell(-4), E_INVALIDARG);
    // The move is refused before any step is sent.
    EXPECT_EQ(sent("Q1") + sent("Q2"), 0);
}

// The commands of the given kinds (command characters) the instrument received, in order.
std::vector<std::string> commandsOf(SerialInstrument& sim, const std::string& kinds)
{
    // Only the first character is compared, so "T+?" picks three kinds of command and status
    // traffic in between does not disturb the expected lists.
    std::vector<std::string> out;
    for (const std::string& c : sim.commands())
        if (!c.empty() && kinds.find(c[0]) != std::string::npos)
            out.push_back(c);
    return out;
}

TEST_F(RX23XDriver, SipperListsTypesAndRanges)
{
    connect();
    struct Case {
        int accessory;
        long type;
        HRESULT typeResult;
        QStringList operations, speeds;
    };
    // The expected type also tells whether there is a sipper at all: -1 goes with E_FAIL, and only
    // a positive type makes the calls below succeed.
    for (const Case& c : {Case{0, -1, E_FAIL, {}, {}}, Case{1, -1, E_FAIL, {}, {}},
                          Case{3, 2, S_OK, {"Sip", "Recover"}, {"Fast", "Medium", "Slow"}},
                          Case{7, 1, S_OK, {"Initialize", "Sip", "Purge", "Recover", "Reset"},
                               {"1.2", "0.6", "0.3", "0.2", "0.1"}}}) {
        SCOPED_TRACE(c.accessory);
        driver->m_accessory = c.accessory;
        long type = 0;
        EXPECT_EQ(driver->GetSipperType(&type), c.typeResult);
        EXPECT_EQ(type, c.type);
        BOOL attached = -1;
        EXPECT_EQ(driver->IsSipperAttached(&attached), S_OK);
        EXPECT_EQ(attached, c.type > 0);
        VARIANT v;
        // Needed because a refused call may leave v unwritten, and both texts and VariantClear
        // read its type.
        VariantInit(&v);
        EXPECT_EQ(driver->GetSipperOperationList(&v), c.type > 0 ? S_OK : E_NOTIMPL);
        EXPECT_EQ(texts(v), c.operations);
        VariantClear(&v);
        EXPECT_EQ(driver->GetPumpSpeedList(&v), c.type > 0 ? S_OK : E_NOTIMPL);
        EXPECT_EQ(texts(v), c.speeds);
        VariantClear(&v);
        BOOL pressed = 7;
        EXPECT_EQ(driver->GetStartKeyStatus(&pressed), c.type > 0 ? S_OK : E_NOTIMPL);
        // Without a sipper the call fails but still writes -1, so the 7 set before must be gone in
        // either case.
        EXPECT_EQ(pressed, c.type > 0 ? FALSE : -1);
        EXPECT_EQ(driver->GetStartKeyStatus(nullptr), E_INVALIDARG);
        long state = 0, remaining = 0;
        EXPECT_EQ(driver->GetSipperSequenceStatus(&state, nullptr), E_INVALIDARG);
        EXPECT_EQ(driver->GetSipperSequenceStatus(&state, &remaining), c.type > 0 ? S_OK : E_NOTIMPL);
    }
    driver->m_accessory = 0;
    EXPECT_EQ(driver->DrivePump(0, 0, 1), E_NOTIMPL);
    EXPECT_EQ(driver->ExecuteSipperOperation(1, FALSE), E_NOTIMPL);
    // With no sipper there is nothing to stop, and that counts as success, unlike driving the
    // pump.
    EXPECT_EQ(driver->StopPump(), S_OK);
    EXPECT_EQ(driver->ControlAutoSampleChanger(3), E_INVALIDARG);
    // The argument is checked before the accessory: operation 5 is invalid even here, while
    // operation 1 above gets E_NOTIMPL.
    EXPECT_EQ(driver->ExecuteSipperOperation(5, FALSE), E_INVALIDARG);

    // The pump of the sipper: speed 0..2, direction 0..1 (back: the amount negated), 0..64 s.
    driver->m_accessory = 3;
    sim->clearRecord();
    // Speed 1 becomes T2. The amount is cut to 5 and, for direction 1, sent as a negative byte:
    // 256 - 5 = 251, which is FB.
    EXPECT_EQ(driver->DrivePump(1, 1, 5.7), S_OK);
    // The limit applies to the amount as given: 64.9 passes and is cut to 64, hex 40, while 65.0
    // below is refused.
    EXPECT_EQ(driver->DrivePump(0, 0, 64.9), S_OK);
    struct Pump {
        long speed, direction;
        double amount;
    };
    for (const Pump& p : {Pump{3, 0, 1.0}, Pump{0, 2, 1.0}, Pump{0, 0, 65.0}, Pump{0, 0, -1.0}})
        EXPECT_EQ(driver->DrivePump(p.speed, p.direction, p.amount), E_INVALIDARG) << p.speed << p.direction << p.amount;
    // Two commands for six calls: the four refused ones sent no stroke.
    EXPECT_EQ(commandsOf(*sim, "T"), (std::vector<std::string>{"T2FB", "T140"}));
}

TEST_F(RX23XDriver, SipAndRinseWithTheAutoSampler)
{
    connect();
    driver->m_accessory = 3;
    // No pause after the sip, so that the test does not wait for it.
    driver->sipperUnit().sipper().dwell = 0;
    // A key held for n reads shows as n + 1 "?" commands, since one more read has to find it
    // released. T104 is a stroke of 4 and T1FC the same stroke back: 256 - 4 is FC.
    struct Case {
        const char* what;
        long operation;
        BOOL autoSampler;
        int sampleReturn, keyReads;
        std::vector<std::string> commands;
    };
    const std::vector<Case> cases = {
        {"sip", 1, FALSE, 0, 0, {"T104"}},
        {"sip for the sampler, key held three reads", 1, TRUE, 0, 3, {"+1", "T104", "+0", "?", "?", "?", "?"}},
        {"sip and rinse", 2, TRUE, 0, 0, {"+1", "T104", "+0", "?", "T104", "+2"}},
        // With the sample returned the sip only dwells; the rinse pumps back and waits for the key.
        {"returned sample", 2, TRUE, 1, 1, {"+1", "T104", "T1FC", "+0", "?", "?", "+2"}},
        {"rinse", 3, FALSE, 0, 0, {"T104"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set for each case, or the returned sample of one would change the commands of the next.
        driver->sipperUnit().sipper().sampleReturn = c.sampleReturn;
        {
            std::lock_guard lock(sim->modelLock());
            sim->model().pressStartKey(c.keyReads);
        }
        sim->clearRecord();
        EXPECT_EQ(driver->ExecuteSipperOperation(c.operation, c.autoSampler), S_OK);
        EXPECT_EQ(commandsOf(*sim, "T+?"), c.commands);
    }

    // A key never released: the wait ends with the link's time-out (1 s here), still connected.
    // Measured on the steady clock: between its reads of the key the line is quiet.
    sim->paceTickClock(false);
    driver->sipperUnit().sipper().sampleReturn = 0;
    {
        std::lock_guard lock(sim->modelLock());
        // With -1 the key stays pressed however often it is read, so only the time-out or StopPump
        // can end the wait.
        sim->model().pressStartKey(-1);
    }
    auto keyReads = [&] { return commandsOf(*sim, "?").size(); };
    sim->clearRecord();
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(driver->ExecuteSipperOperation(1, TRUE), INSTR_E_TIMEOUT);
    EXPECT_GE(t.elapsed(), 1000);
    // The reads are at least 50 ms apart and the wait ends at its first look past the second: 21
    // reads at most, one more for a pause that ends a little early. A wait that went on would read on.
    EXPECT_GE(keyReads(), 1u);
    EXPECT_LE(keyReads(), 1000u / 50u + 2u);
    // Running out of time here is the operator's delay and not a dead link, so the connection is
    // kept, unlike a time-out during a run.
    EXPECT_EQ(driver->state(), Idle);

    // StopPump from another thread ends the wait at once.
    UVComTesting::setLinkTimeout(60000);
    sim->clearRecord();
    // Taken before the operation starts; read afterwards, it might already include the exchange
    // that the wait below looks for.
    const long exchangesBefore = sim->exchanges();
    // The key is still held from before and the link now waits 60 seconds, so an end within 5
    // seconds can only come from StopPump. The async policy forces a thread of its own; a deferred
    // call would not start until get().
    auto operation = std::async(std::launch::async, [&] { return driver->ExecuteSipperOperation(1, TRUE); });
    // StopPump once the operation talks to the instrument (it then waits for the key).
    ASSERT_TRUE(Testing::waitFor([&] { return sim->exchanges() > exchangesBefore; }));
    // Counted before the stop, so that the limit below covers every read made after it.
    const std::size_t readsBeforeStop = keyReads();
    EXPECT_EQ(driver->StopPump(), S_OK);
    ASSERT_EQ(operation.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    // A stopped wait is told apart from one that ran out, which gives INSTR_E_TIMEOUT.
    EXPECT_EQ(operation.get(), E_ABORT);
    // It ended at its next look at the key: one more read at most, besides one on its way.
    EXPECT_LE(keyReads(), readsBeforeStop + 2);
    EXPECT_EQ(driver->state(), Idle);
}

TEST_F(RX23XDriver, TheSipSequenceRinsesFirstThenSipsThenRinsesAndStartsOver)
{
    connect();
    driver->m_accessory = 3;
    driver->sipperUnit().sipper().dwell = 0;
    driver->sipperUnit().sipper().rinseCount = 2;
    // The first value is the state AdvanceSipperSequence returns for the step just done; status
    // and remaining are what GetSipperSequenceStatus says afterwards, about the step to come.
    struct Step {
        long advanced, status, remaining;
        int pumpStrokes; // "T" commands of the step
    };
    long status = 0, remaining = 0;
    ASSERT_EQ(driver->GetSipperSequenceStatus(&status, &remaining), S_OK);
    // Status 2 is a rinse before the sample, and both rinses are still to do.
    EXPECT_EQ(status, 2);
    EXPECT_EQ(remaining, 2);
    // rinse 1, rinse 2 (done), the sample's sip, its rinse and the reset.
    for (const Step& s : {Step{2, 2, 1, 2}, Step{10, 1, 0, 2}, Step{1, 4, 0, 1}, Step{4, 2, 2, 1}}) {
        sim->clearRecord();
        long state = 0;
        ASSERT_EQ(driver->AdvanceSipperSequence(&state, 0), S_OK);
        // The step normally returns the status it started from, but the last rinse returns 10
        // instead of 2. So the results run 2, 10, 1, 4, and after the 4 the status is back at 2
        // with two rinses remaining.
        EXPECT_EQ(state, s.advanced);
        ASSERT_EQ(driver->GetSipperSequenceStatus(&status, &remaining), S_OK);
        EXPECT_EQ(status, s.status) << s.advanced;
        EXPECT_EQ(remaining, s.remaining) << s.advanced;
        // The rinses before the sample and the sip make two, two and one strokes, and the closing
        // rinse one.
        EXPECT_EQ(commandsOf(*sim, "T").size(), size_t(s.pumpStrokes)) << s.advanced;
    }
    EXPECT_EQ(driver->AdvanceSipperSequence(nullptr, 0), E_INVALIDARG);
}

// Initialising has to come before every other pump call, so the order of the steps below matters.
TEST_F(RX23XDriver, TheSyringeSipperChecksItsInitialisedState)
{
    connect();
    driver->m_accessory = 7;
    driver->sipperUnit().syringe().dwell = 0;
    // Not initialised: only initialise and reset are allowed; the LED is lit again afterwards.
    sim->clearRecord();
    EXPECT_EQ(driver->ExecuteSipperOperation(1, FALSE), E_INVALIDARG);
    // The operation is refused before any syringe command, yet the pair of LED commands is still
    // sent.
    EXPECT_EQ(commandsOf(*sim, ">"), (std::vector<std::string>{">0", ">1"}));
    ASSERT_EQ(driver->DrivePump(0, 0, 0), S_OK); // initialise
    // This unit has five speeds, so 4 is the last valid index.
    EXPECT_EQ(driver->DrivePump(5, 0, 0), E_INVALIDARG);
    EXPECT_EQ(driver->DrivePump(0, 1, 10.5), E_INVALIDARG); // 1050 hundredths of a millilitre

    // Sip and rinse without the sample returned: sip, purge, then a rinse stroke in and out.
    sim->clearRecord();
    ASSERT_EQ(driver->ExecuteSipperOperation(2, FALSE), S_OK);
    // Four strokes, alternately in and out: the sip, the purge, then the rinse in and out. They
    // stand between the two LED commands, as in every operation recorded here.
    EXPECT_EQ(commandsOf(*sim, ">O"),
              (std::vector<std::string>{">0", "O", "O110C8", "O", "O", "O120C8", "O", "O", "O110C8", "O", "O",
                                        "O120C8", "O", ">1"}));

    // Reset must leave the syringe uninitialised; the stop pump initialises it again.
    ASSERT_EQ(driver->DrivePump(0, 4, 0), S_OK);
    {
        std::lock_guard lock(sim->modelLock());
        // Asked of the model and not of the driver, which might merely believe it.
        EXPECT_FALSE(sim->model().syringeInitialized());
    }
    sim->clearRecord();
    ASSERT_EQ(driver->StopPump(), S_OK);
    EXPECT_EQ(commandsOf(*sim, ">O"), (std::vector<std::string>{">0", "O", "O10000", "O", ">1"}));

    // The basic command set has no syringe sipper.
    {
        std::lock_guard lock(sim->modelLock());
        Testing::InstrumentSim::ModelOptions options;
        // Replacing the model also drops the connection-time facts the driver met, while the
        // driver itself stays connected.
        options.commandLevel = 1;
        sim->model() = Testing::InstrumentSim::InstrumentModel(options);
    }
    EXPECT_EQ(driver->DrivePump(0, 0, 0), INSTR_E_TYPE);
    // An unsupported command is no link failure, so the driver stays connected.
    EXPECT_EQ(driver->state(), Idle);
    // Asked for its state, the driver drops the accessory the instrument cannot drive, and says so.
    TevUtil::ScopedRecordingMessages messages;
    BOOL initialized = FALSE;
    // Dropping the accessory does not make the call fail; the user learns of it from the message
    // alone.
    EXPECT_EQ(driver->GetInitStatus(&initialized), S_OK);
    EXPECT_EQ(messages.ids(), QList<UINT>{5165});
    EXPECT_EQ(driver->m_accessory, NoAccessory);
}

TEST_F(RX23XDriver, InstrumentErrorsAndIcons)
{
    struct Case {
        HRESULT hr;
        UINT id;
    };
    // Catches the messages from here to the end of the test, so that they can be compared instead
    // of shown.
    TevUtil::ScopedRecordingMessages messages;
    const std::vector<Case> cases = {
        {INSTR_E_NOT_AVAILABLE, 5118}, {INSTR_E_PORT_SETUP, 5118},   {INSTR_E_PORT_OPEN, 5118},
        {INSTR_E_BUSY, 5118},          {INSTR_E_RETRY, 5118},        {E_HANDLE, 5118},
        {E_INVALIDARG, 5118},          {INSTR_E_HARDWARE, 5122},     {INSTR_E_NO_COMMUNICATION, 5120},
        {INSTR_E_TIMEOUT, 5116},       {E_OUTOFMEMORY, 5119},        {INSTR_E_TYPE, 5121},
        {INSTR_E_TIMER, 5121},         {E_UNEXPECTED, 5121},
    };
    for (const Case& c : cases)
        ReportInstrumentError(c.hr, nullptr);
    // Must hold before the loop, which takes the messages by index in the order the cases were
    // reported.
    ASSERT_EQ(messages.messages().size(), qsizetype(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        const TevUtil::Message& m = messages.messages()[qsizetype(i)];
        EXPECT_EQ(m.id, cases[i].id) << std::hex << cases[i].hr;
        EXPECT_EQ(m.text, driverString(int(cases[i].id)));
        EXPECT_EQ(m.caption, "RX-230 Series");
        // The style also carries the buttons, so the mask picks out the icon bits before
        // comparing.
        EXPECT_EQ(m.style & MB_ICONMASK, MB_ICONERROR);
    }

    QIcon small, large;
    // The icons come from the driver itself; no connection is made in this test.
    ASSERT_EQ(driver->GetIcons(&small, &large), S_OK);
    EXPECT_EQ(small.availableSizes(), QList<QSize>{QSize(16, 16)});
    EXPECT_EQ(large.availableSizes(), QList<QSize>{QSize(32, 32)});
    EXPECT_NE(small.pixmap(16).toImage().pixelColor(8, 12), QColor(Qt::transparent)); // drawn
}

} // namespace UVControlTesting
