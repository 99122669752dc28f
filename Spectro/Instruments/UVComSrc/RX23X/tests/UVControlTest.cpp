// The serial-generation driver against the simulated instrument through the COMn mapping.
#include "Spectro/Instruments/UVComSrc/RX23X/UVControl.h"

#include "Platform/Profile/Profile.h"
#include "Spectro/Instruments/CmdLink32/Protocol.h"
#include "Testing/InstrumentSim/SerialInstrument.h"
#include "Platform/Com/Activation.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <dlfcn.h>
#include <memory>

using namespace UVCom;
using Testing::InstrumentSim::Fault;
using Testing::InstrumentSim::SerialInstrument;
using Testing::InstrumentSim::SimOptions;
namespace P = CmdLink32::Protocol;

namespace {

// The same number goes to the simulator's port mapping and to the "Port" value in the registry;
// the two must agree or the driver opens a port the simulator does not serve.
constexpr int Port = 3;
const char* const InstrumentKey = "Software\\Tessarin\\Instruments\\UV-1";

// Any variant that is not a BSTR array gives an empty list, so a wrong type shows up as a list
// mismatch in the caller's comparison.
QStringList texts(const VARIANT& v)
{
    QStringList out;
    if (v.vt != (VT_ARRAY | VT_BSTR))
        return out;
    // These starting bounds describe an empty array, so the loop runs zero times if the bounds
    // cannot be read.
    LONG low = 0, high = -1;
    SafeArrayGetLBound(v.parray, 1, &low);
    SafeArrayGetUBound(v.parray, 1, &high);
    for (LONG i = low; i <= high; ++i) {
        BSTR s = nullptr;
        // The call hands out a copy of the element, which has to be freed here.
        SafeArrayGetElement(v.parray, &i, &s);
        out << QStringFromBSTR(s);
        SysFreeString(s);
    }
    return out;
}

// Each test gets its own simulator and an unconnected driver. The registry already names the port,
// but the driver learns it only when the test calls InitFromRegistry.
class RX23XDriver : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        ASSERT_TRUE(Platform::Profile::writeString(QStringLiteral("Parameters"), QStringLiteral("Timeout"),
                                                   QStringLiteral("1000"), QStringLiteral("cmdlink32.ini")));
        SimOptions options;
        // No simulated delays by default, so runs finish quickly. Tests that need a run still in
        // progress raise the scale themselves.
        options.delayScale = 0;
        sim = std::make_unique<SerialInstrument>(options);
        ASSERT_TRUE(sim->start());
        ASSERT_TRUE(sim->mapComPort(Port));
        Platform::Registry::Key key;
        ASSERT_EQ(Platform::Registry::Key::localMachine().create(
                      QString::fromLatin1(InstrumentKey) + QStringLiteral("\\Serial Port Settings"), key),
                  ERROR_SUCCESS);
        ASSERT_EQ(key.setDWord(QStringLiteral("Port"), Port), ERROR_SUCCESS);
        driver = CRX23XControl::create();
    }
    void TearDown() override
    {
        // The driver goes first, while the simulator at the other end of its port still exists.
        driver.reset();
        sim.reset();
        TempEnvTest::TearDown();
    }
    // Must stay void: the ASSERT macros return from the enclosing function without a value.
    void connect()
    {
        ASSERT_EQ(driver->InitFromRegistry(Platform::Registry::Key::localMachine(), InstrumentKey), S_OK);
        ASSERT_EQ(driver->Connect(), S_OK);
    }
    // Polls every 5 ms. False means either that IsBusy failed, as it does without a connection, or
    // that the time ran out.
    bool waitIdle(int timeoutMs = 20000)
    {
        QElapsedTimer t;
        t.start();
        BOOL busy = TRUE;
        while (t.elapsed() < timeoutMs) {
            if (FAILED(driver->IsBusy(&busy)))
                return false;
            if (!busy)
                return true;
            QThread::msleep(5);
        }
        return false;
    }
    // The value the driver should report: the model's absorbance passed through the protocol's own
    // quantization, so tests can compare without a loose tolerance. The lock is needed because the
    // simulator uses the same model.
    double absorbance(double nm)
    {
        std::lock_guard lock(sim->modelLock());
        return P::quantizePhotometric(sim->model().absorbance(nm));
    }

    // Declared before the driver so that it is destroyed after it, the same order TearDown uses.
    std::unique_ptr<SerialInstrument> sim;
    ComPtr<CRX23XControl> driver;
};

} // namespace

TEST_F(RX23XDriver, ConnectChecksTheFamilyAndNeedsTheRegistryFirst)
{
    EXPECT_EQ(driver->Connect(), INSTR_E_NOT_AVAILABLE);
    EXPECT_TRUE(sim->received().empty()); // nothing opened
    ASSERT_EQ(driver->InitFromRegistry(Platform::Registry::Key::localMachine(), InstrumentKey), S_OK);
    EXPECT_EQ(driver->port(), Port);
    {
        std::lock_guard lock(sim->modelLock());
        // System type 6 is not this family's type, 9, so Connect must refuse the instrument
        // although it answers. The lock is released before Connect, which needs the simulator to
        // reply.
        sim->model() = Testing::InstrumentSim::InstrumentModel(
            Testing::InstrumentSim::ModelOptions{.systemType = 6});
    }
    EXPECT_EQ(driver->Connect(), INSTR_E_TYPE);
    EXPECT_EQ(driver->state(), NotConnected);
    BOOL busy = FALSE;
    // A refused Connect leaves the driver without a port, so calls fail just as they do before any
    // connection.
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
    EXPECT_EQ(driver->Disconnect(), E_HANDLE);
}

// One fault is queued for each attempt, and each makes the simulator ignore one ENQ. An exchange
// count of exactly 5 shows that the driver neither gives up early nor tries a sixth time.
TEST_F(RX23XDriver, ASilentInstrumentIsGivenFiveAttempts)
{
    // Replaces the fixture's 1000 before connecting, so that five unanswered attempts take less
    // time.
    ASSERT_EQ(Platform::Profile::writeString(QStringLiteral("Parameters"), QStringLiteral("Timeout"),
                                             QStringLiteral("200"), QStringLiteral("cmdlink32.ini")),
              true);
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

TEST_F(RX23XDriver, TablesListsAndStoredSettings)
{
    struct Map {
        int code;
        HRESULT hr;
    };
    // Codes 13 and 50 lie outside the two runs of known codes, 0 to 12 and 100 to 101, and fall
    // back to E_UNEXPECTED, which code 10 also gives.
    for (const Map& m : {Map{0, S_OK}, Map{1, INSTR_E_TIMEOUT}, Map{2, INSTR_E_RETRY}, Map{3, INSTR_E_HARDWARE},
                         Map{4, INSTR_E_BUSY}, Map{5, INSTR_E_NOT_AVAILABLE}, Map{6, E_INVALIDARG}, Map{7, E_HANDLE},
                         Map{8, INSTR_E_NO_COMMUNICATION}, Map{9, E_OUTOFMEMORY}, Map{10, E_UNEXPECTED},
                         Map{11, INSTR_E_PORT_OPEN}, Map{12, INSTR_E_PORT_SETUP}, Map{13, E_UNEXPECTED},
                         Map{50, E_UNEXPECTED}, Map{100, INSTR_E_TYPE}, Map{101, INSTR_E_TIMER}})
        EXPECT_EQ(translateLinkError(m.code), m.hr) << m.code;

    double d = 0;
    EXPECT_EQ(driver->GetTimeInterval(&d), INSTR_E_NOT_AVAILABLE); // before InitFromRegistry
    ASSERT_EQ(driver->InitFromRegistry(Platform::Registry::Key::localMachine(), InstrumentKey), S_OK);
    // The second call is deliberate: if the tables were appended to again, the six sampling
    // intervals checked below would come back as twelve.
    ASSERT_EQ(driver->InitFromRegistry(Platform::Registry::Key::localMachine(), InstrumentKey), S_OK);
    // The interval is kept in tenths, so 0.25 reads back as 0.2.
    EXPECT_EQ(driver->SetTimeInterval(0.25), S_OK);
    EXPECT_EQ(driver->GetTimeInterval(&d), S_OK);
    EXPECT_DOUBLE_EQ(d, 0.2);
    EXPECT_EQ(driver->GetMinTimeInterval(&d), S_OK);
    // The minimum is a float widened to double. An exact comparison with the double 0.1 would
    // fail.
    EXPECT_EQ(d, double(0.1f));
    // A negative index is accepted and stored as 0, while 6, the first index past the six entries
    // 0 to 5, is refused.
    EXPECT_EQ(driver->SetSamplingInterval(-1), S_OK);
    int index = -1;
    EXPECT_EQ(driver->GetSamplingInterval(&index), S_OK);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(driver->SetSamplingInterval(6), E_INVALIDARG);
    EXPECT_EQ(driver->SetScanSpeed(4), E_INVALIDARG);
    EXPECT_EQ(driver->SetPhotometricMode(4), E_INVALIDARG);
    EXPECT_EQ(driver->SetMeasurementMode(2), E_INVALIDARG);
    EXPECT_EQ(driver->SetScanRange(150, 400), E_INVALIDARG);
    // The range is stored from the high to the low wavelength whatever the order given, so 400,
    // 700 reads back as 700, 400.
    EXPECT_EQ(driver->SetScanRange(400, 700), S_OK);
    double start = 0, end = 0;
    EXPECT_EQ(driver->GetScanRange(&start, &end), S_OK);
    EXPECT_DOUBLE_EQ(start, 700.0);
    EXPECT_DOUBLE_EQ(end, 400.0);
    EXPECT_EQ(driver->StopMeasurement(), E_HANDLE);

    VARIANT v;
    ASSERT_EQ(driver->GetSamplingIntervalList(&v), S_OK);
    EXPECT_EQ(texts(v), (QStringList{"0.05", "0.1", "0.2", "0.5", "1.0", "2.0"})); // filled once
    // The variant owns its array, so it is cleared before the next list call writes over it.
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

    // Eight bytes hold seven characters and the terminator, so "RX-230 Series" is cut just after
    // the space.
    char name[8];
    EXPECT_EQ(driver->GetName(name, sizeof name), S_OK);
    EXPECT_STREQ(name, "RX-230 "); // cut to the buffer

    struct Move {
        double from, to, ms;
    };
    // The move costs 26.4 ms per nm, plus 3000 ms when it crosses the lamp change at 340.8 nm.
    // From 300 to 400 that is 100 × 26.4 + 3000 = 5640, the same in both directions. From 341 to
    // 400 nothing is crossed: 59 × 26.4 = 1557.6. The last two rows fix the boundary: ending at
    // 340.8 from below adds nothing, while starting there and going up pays the 3000.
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
    ASSERT_EQ(driver->ApplySettings(), S_OK);
    ASSERT_EQ(driver->GoToWavelength(500), S_OK);
    double wl = 0, value = 0;
    ASSERT_EQ(driver->GetCurrentData(&wl, &value), S_OK);
    EXPECT_DOUBLE_EQ(wl, 500.0);
    EXPECT_DOUBLE_EQ(value, absorbance(500.0));
    EXPECT_EQ(driver->GoToWavelength(1200), E_INVALIDARG);

    // The settings reach the instrument: scan mode, speed, counter direction, lamp change.
    sim->clearRecord();
    ASSERT_EQ(driver->SetScanSpeed(2), S_OK);
    ASSERT_EQ(driver->ApplySettings(), S_OK);
    // The digits after H are hexadecimal tenths of a nanometre: 0d50 is 3408, or 340.8 nm, the
    // same lamp change wavelength that the move times use.
    EXPECT_EQ(sim->commands(), (std::vector<std::string>{"V2", "J3", "(0", "H0d50"}));
    ASSERT_EQ(driver->ReadSettings(), S_OK);
    int speed = -1;
    EXPECT_EQ(driver->GetScanSpeed(&speed), S_OK);
    EXPECT_EQ(speed, 2);
}

TEST_F(RX23XDriver, ASpectrumIsReadPointByPointWhileTheInstrumentIsBusy)
{
    connect();
    ASSERT_EQ(driver->SetScanRange(700, 400), S_OK);
    ASSERT_EQ(driver->SetSamplingInterval(3), S_OK); // 0.5 nm
    // The 601 points then take about 2.4 s, long enough for the busy checks below to run while the
    // scan is still going.
    sim->setDelayScale(0.2);                          // 4 ms a point
    ASSERT_EQ(driver->StartMeasurement(), S_OK);
    // 300 nm in steps of 0.5 nm is 600 intervals at 4 bytes each, plus a fixed 260. The run itself
    // delivers 601 points, one more than the intervals.
    EXPECT_EQ(driver->scanBufferBytes(), 4u * 600 + 260);
    BOOL busy = FALSE;
    EXPECT_EQ(driver->IsBusy(&busy), S_OK);
    EXPECT_TRUE(busy);
    EXPECT_EQ(driver->ApplySettings(), INSTR_E_BUSY);
    BOOL initialized = FALSE;
    EXPECT_EQ(driver->GetInitStatus(&initialized), INSTR_E_BUSY); // the run owns the port
    double x = 0, y = 0;
    long state = -1;
    // The state output is written even when the index is refused: 2 means no point, 1 the last
    // point and 0 that more follow.
    EXPECT_EQ(driver->GetDataPoint(&x, &y, -1, &state), E_INVALIDARG);
    EXPECT_EQ(state, 2);
    ASSERT_TRUE(waitIdle());
    std::vector<double> expected;
    {
        std::lock_guard lock(sim->modelLock());
        // The model takes wavelengths in tenths of a nanometre, so this is 700 down to 400 nm.
        expected = sim->model().spectrum(7000, 4000, 4);
    }
    ASSERT_EQ(expected.size(), 601u);
    for (long i = 0; i < 601; ++i) {
        ASSERT_EQ(driver->GetDataPoint(&x, &y, i, &state), S_OK) << i;
        // The expected value is narrowed to float and widened again because the driver's points
        // have only float precision; without that the exact comparison would fail.
        EXPECT_EQ(y, double(float(P::quantizePhotometric(expected[size_t(i)])))) << i;
        EXPECT_EQ(state, i == 600 ? 1 : 0);
    }
    // Points run downwards from the start: 700 - 10 × 0.5 = 695.
    ASSERT_EQ(driver->GetDataPoint(&x, &y, 10, &state), S_OK);
    EXPECT_DOUBLE_EQ(x, 695.0);
    // A marker value. Asking past the last point succeeds with state 2 and must leave x untouched.
    x = -7;
    EXPECT_EQ(driver->GetDataPoint(&x, &y, 601, &state), S_OK);
    EXPECT_EQ(state, 2);
    EXPECT_EQ(x, -7);

    // Stopped in the middle: S_OK, the points so far kept.
    sim->setDelayScale(1.0);
    ASSERT_EQ(driver->StartMeasurement(), S_OK);
    // At full scale a point takes about 20 ms, so the stop comes after a few points of a run that
    // would last some 12 s.
    QThread::msleep(100);
    ASSERT_EQ(driver->StopMeasurement(), S_OK);
    EXPECT_EQ(driver->state(), Idle);
    ASSERT_EQ(driver->GetDataPoint(&x, &y, 1, &state), S_OK);
    EXPECT_EQ(y, double(float(P::quantizePhotometric(expected[1]))));
    // Stopping while connected but idle gives a different error from stopping without a
    // connection, which is E_HANDLE.
    EXPECT_EQ(driver->StopMeasurement(), INSTR_E_NOT_AVAILABLE);
    sim->setDelayScale(0);

    // A fifth bad block ends the run, and GetDataPoint says so.
    Fault f;
    f.blockIndex = 5;
    f.badCheck = 5;
    sim->queueFault(f);
    ASSERT_EQ(driver->StartMeasurement(), S_OK);
    ASSERT_TRUE(waitIdle());
    // The failure of the run is returned even for a low index such as 1, so a caller learns of it
    // whichever point it asks for.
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
    // A time of 10.0 at intervals of 0.5 makes 20 intervals, so 4 × 20 + 260 bytes.
    EXPECT_EQ(driver->scanBufferBytes(), 4u * 20 + 260);
    ASSERT_TRUE(waitIdle());
    double x = 0, y = 0;
    long state = -1;
    ASSERT_EQ(driver->GetDataPoint(&x, &y, 20, &state), S_OK);
    EXPECT_EQ(state, 1); // 21 points: the first and 20 more
    EXPECT_DOUBLE_EQ(x, 100.0);
    EXPECT_EQ(sim->commands().back(), "*");

    // A coarse baseline runs over the given range and keeps the stored scan range.
    ASSERT_EQ(driver->StartBaselineCorrection(450, 500), S_OK);
    // Both limits are hexadecimal tenths of a nanometre, the higher first: 1388 is 5000 and 1194
    // is 4500, so 500 down to 450 nm although 450 was passed first.
    EXPECT_EQ(sim->commands().back(), "M13881194");
    ASSERT_TRUE(waitIdle());
    double start = 0, end = 0;
    // This test sets no scan range, so 700 to 400 is the range the driver starts with.
    driver->GetScanRange(&start, &end);
    EXPECT_DOUBLE_EQ(start, 700.0);
    EXPECT_DOUBLE_EQ(end, 400.0);
    EXPECT_EQ(driver->StartBaselineCorrection(100, 500), E_INVALIDARG);
}

TEST_F(RX23XDriver, ADisconnectInTheMiddleOfARunStopsItBeforeThePortGoes)
{
    connect();
    // A point now takes about 20 s, so Disconnect arrives while the run is waiting for data.
    sim->setDelayScale(1000.0); // the instrument falls silent after the first point
    ASSERT_EQ(driver->StartMeasurement(), S_OK);
    QThread::msleep(50);
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(driver->Disconnect(), S_OK);
    // Far less than the wait for the next point, which shows that Disconnect breaks off the run
    // instead of sitting it out.
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_EQ(driver->state(), NotConnected);
    sim->setDelayScale(0);
    // The simulator must finish with the abandoned run before it can answer a new Connect.
    ASSERT_TRUE(sim->waitIdle(3000));
    ASSERT_EQ(driver->Connect(), S_OK); // the port is free again
}

// The driver as the instrument bar meets it: the rx23x library registered, the class created by its
// ProgID, initialised from the instrument key, connected through the COM3 mapping.
TEST_F(RX23XDriver, TheLibraryServesTheFamilyByProgId)
{
    const QString library = Testing::buildLibDir() + QStringLiteral("/librx23x.so");
    // The handle stays open to the end of the test, because the interface pointers below call into
    // the library when they are released.
    void* handle = ::dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << ::dlerror();
    auto reg = reinterpret_cast<HRESULT (*)()>(::dlsym(handle, "DllRegisterServer"));
    ASSERT_TRUE(reg);
    // Registration has to come before creation, which looks the class up by its ProgID.
    ASSERT_EQ(reg(), S_OK);

    ComPtr<ISpectroInstrument> instrument;
    ASSERT_EQ(CoCreateInstanceByProgID(QStringLiteral("UVControl.RX23X.1"), ISpectroInstrument::iid,
                                       instrument.putVoid()),
              S_OK);
    // The fixture's own driver was never connected in this test, so the port is free for this
    // instance.
    ASSERT_EQ(instrument->InitFromRegistry(Platform::Registry::Key::localMachine(), InstrumentKey), S_OK);
    ASSERT_EQ(instrument->Connect(), S_OK);
    char name[32];
    EXPECT_EQ(instrument->GetName(name, sizeof name), S_OK);
    EXPECT_STREQ(name, "RX-230 Series");
    ComPtr<ISpectroInstrumentScan> scan;
    ASSERT_EQ(instrument->QueryInterface(ISpectroInstrumentScan::iid, scan.putVoid()), S_OK);
    ASSERT_EQ(scan->GoToWavelength(450), S_OK);
    double wl = 0, value = 0;
    ASSERT_EQ(scan->GetCurrentData(&wl, &value), S_OK);
    EXPECT_DOUBLE_EQ(wl, 450.0);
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
    for (const Unit& u : {Unit{0, 0, E_NOTIMPL, 3000, FALSE}, Unit{1, 6, S_OK, 2450, TRUE},
                          Unit{2, 6, S_OK, 2500, TRUE}, Unit{3, 0, E_NOTIMPL, 3000, FALSE},
                          Unit{4, 8, S_OK, 3000, TRUE}, Unit{5, 16, S_OK, 2000, TRUE}, Unit{6, 12, S_OK, 3000, TRUE},
                          Unit{7, 0, E_NOTIMPL, 3000, FALSE}}) {
        // Set directly, so that each accessory's figures can be checked without changing the
        // simulated instrument.
        driver->m_accessory = u.accessory;
        long count = -1, ms = -1;
        // Neither TRUE nor FALSE, so an output that is never written fails the comparison.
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
    // Travel time is not the single move time multiplied by the cells: accessory 1 takes 4000 ms
    // over 3 cells, not 3 × 2450.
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
    // Six cells are numbered 0 to 5, so 6 is the first one refused.
    EXPECT_EQ(driver->MoveToCell(6), E_INVALIDARG);
    ASSERT_EQ(driver->MoveToCell(2), S_OK);
    ASSERT_EQ(driver->GetCellPosition(&cell), S_OK);
    EXPECT_EQ(cell, 2);

    // The LM positioner at position 6 reaches cell 0 with one step forward.
    driver->m_accessory = 2;
    {
        std::lock_guard lock(sim->modelLock());
        // The driver's accessory and the simulator's changer type are set separately and have to
        // match.
        sim->model().setMultiCellType(2);
        sim->model().setCellPosition(6);
    }
    sim->clearRecord();
    ASSERT_EQ(driver->MoveToCell(0), S_OK);
    // Counts exact matches in the commands recorded since the last clearRecord, so "Q" alone is
    // not counted as "Q1".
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
        sim->model() = Testing::InstrumentSim::InstrumentModel(
            Testing::InstrumentSim::ModelOptions{.cellChangerStuck = true});
        // Replacing the model discards the changer type set earlier, so it is set again here.
        sim->model().setMultiCellType(1);
    }
    driver->m_accessory = 1;
    sim->clearRecord();
    EXPECT_EQ(driver->MoveToCell(3), INSTR_E_HARDWARE);
    // Six steps for the full turn of a 6-cell changer and one more.
    EXPECT_EQ(stepsOf("Q1"), 7);
}
