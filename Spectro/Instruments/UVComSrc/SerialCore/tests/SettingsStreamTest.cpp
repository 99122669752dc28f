// The driver's settings stream: layout, refusals, the dirty flag, and the accessory check of a
// load against the simulated instrument.
#include "Spectro/Instruments/UVComSrc/RX23X/RX23XControl.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/Instruments/CmdLink32/Protocol.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/tests/SimulatedInstrument.h"
#include "Testing/TestEnvironment.h"
#include "Testing/Wait.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>
#include <QtEndian>

#include <memory>

using namespace UVCom;
using namespace UVComTesting;
using Testing::InstrumentSim::SerialInstrument;
namespace P = CmdLink32::Protocol;

namespace SettingsStreamTesting {

// The 32 fields of a record, in stream order, all different from the defaults.
const std::array<qint32, 32> Sample = {3, 0, 2,  5,   7, 600, 1,   6,   2,   1, 8000, 3000, 8500, 3300, 1, 2,
                                       1, 1, 6, 12, 2, 64,  9, 99, 4, 1,   4,    29,   999,  17,   3, 1};

// Builds a stream by hand, independently of the driver's own Save: 16 bytes of class id, then 32
// little-endian integers of 4 bytes, 144 in all. Field i starts at 16 + 4 * i, so field 18 is at
// byte 88 and field 31 ends the stream.
QByteArray streamBytes(const CLSID& clsid, const std::array<qint32, 32>& fields)
{
    QByteArray bytes(144, 0);
    auto* p = reinterpret_cast<uchar*>(bytes.data());
    qToLittleEndian<quint32>(clsid.Data1, p);
    qToLittleEndian<quint16>(clsid.Data2, p + 4);
    qToLittleEndian<quint16>(clsid.Data3, p + 6);
    // The last eight bytes of a class id are single bytes and have no byte order to convert.
    std::memcpy(p + 8, clsid.Data4, 8);
    for (int i = 0; i < 32; ++i)
        qToLittleEndian<qint32>(fields[size_t(i)], p + 16 + 4 * i);
    return bytes;
}

// EXPECT is used because the ASSERT macros cannot stand in a function that returns a value. A
// failure is therefore reported but the function still returns.
ComPtr<IStream> memoryStream(const QByteArray& bytes)
{
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateStreamOnHGlobal(&bytes, TRUE, stream.put()), S_OK);
    return stream;
}

// What the driver saves now.
QByteArray saved(CUVControl& driver)
{
    // Saved without clearing the dirty flag, so taking a snapshot does not disturb what a test is
    // observing.
    ComPtr<IStream> stream = memoryStream({});
    EXPECT_EQ(driver.Save(stream.get(), FALSE), S_OK);
    QByteArray bytes;
    GetHGlobalFromStream(stream.get(), &bytes);
    return bytes;
}

// SetUp calls prepare() between the base set-up and the creation of the driver. A derived fixture
// uses it to have its settings in the registry before InitFromRegistry reads them.
class SettingsStream : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        prepare();
        driver = CRX23XControl::create();
        ASSERT_EQ(driver->InitFromRegistry(Platform::Registry::Key::localMachine(), InstrumentKey), S_OK);
    }
    virtual void prepare() {}
    // The temporary stream lives until the end of the full expression, which covers the whole Load
    // call.
    HRESULT load(CUVControl& target, const QByteArray& bytes) { return target.Load(memoryStream(bytes).get()); }

    ComPtr<CRX23XControl> driver;
};

// Against the simulator on the mapped port.
class SettingsStreamOnInstrument : public SettingsStream {
protected:
    void prepare() override
    {
        setLinkTimeout(1000);
        startSimulator(sim);
        // Has to be written before SetUp goes on to initialise the driver from the same key.
        writePortSetting();
    }
    void TearDown() override
    {
        // The driver goes first, so the simulator is still there to answer while it is being
        // released.
        driver.reset();
        sim.reset();
        SettingsStream::TearDown();
    }
    // Replaces the whole model, so the other options return to their defaults. The lock keeps the
    // simulator from using the model during the exchange.
    void setCommandLevel(int level)
    {
        std::lock_guard lock(sim->modelLock());
        sim->model() = Testing::InstrumentSim::InstrumentModel(
            [level] {
            Testing::InstrumentSim::ModelOptions options;
            options.commandLevel = level;
            return options;
        }());
    }

    std::unique_ptr<SerialInstrument> sim;
};

TEST_F(SettingsStream, ARecordLoadsIntoTheFieldsAndSavesBackByteForByte)
{
    // Sample differs from the defaults, so a field that the load left out would show up in the
    // byte comparison below.
    const QByteArray fixture = streamBytes(CRX23XControl::clsid, Sample);
    ASSERT_EQ(load(*driver, fixture), S_OK);
    EXPECT_EQ(driver->m_photometricMode, 3);
    EXPECT_EQ(driver->m_samplingIndex, 5);
    EXPECT_EQ(driver->m_measurementTime, 600);
    // Field 13 of the record, in tenths: 3300 is 330.0 nm.
    EXPECT_EQ(driver->lampChangeWavelength(), 3300);
    EXPECT_EQ(driver->m_accessory, 6); // not connected: taken as stored
    EXPECT_EQ(driver->cellChanger().usedCells(), 12);
    EXPECT_EQ(driver->sipperUnit().sipper().sipTime, 64);
    EXPECT_EQ(driver->sipperUnit().syringe().sipVolume, 29);
    EXPECT_EQ(driver->sipperUnit().syringe().sampleReturn, 1);
    EXPECT_EQ(saved(*driver), fixture);

    // A fresh object of the family takes all 32 fields over from a save.
    ComPtr<CRX23XControl> fresh = CRX23XControl::create();
    ASSERT_EQ(fresh->InitFromRegistry(Platform::Registry::Key::localMachine(), InstrumentKey), S_OK);
    // Makes sure the new driver does not already hold the sample, so that the match after the load
    // is the work of the load.
    ASSERT_NE(saved(*fresh), fixture);
    ASSERT_EQ(load(*fresh, saved(*driver)), S_OK);
    EXPECT_EQ(saved(*fresh), fixture);

    CLSID clsid;
    EXPECT_EQ(driver->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, CRX23XControl::clsid);
    ULARGE_INTEGER size;
    EXPECT_EQ(driver->GetSizeMax(&size), S_OK);
    // The size is that of the record alone, 32 fields of 4 bytes, without the 16 bytes of the
    // class id.
    EXPECT_EQ(size.QuadPart, 128u);
    EXPECT_EQ(driver->Load(nullptr), E_POINTER);
    EXPECT_EQ(driver->Save(nullptr, TRUE), E_POINTER);
}

// Fields 20..31 of the record are the sipper's and the syringe sipper's parameters, which the
// sipper unit owns: a load fills them in order, and a change made through the unit is what a save
// writes at that field.
TEST_F(SettingsStream, TheSipperFieldsAreTheSipperUnitsParameters)
{
    using Place = int& (*)(CSerialSipper&);
    // The order is what counts: entry i must name the parameter of field 20 + i. Lambdas without
    // captures convert to the plain function pointers that the array holds.
    const std::array<Place, 12> places = {
        [](CSerialSipper& s) -> int& { return s.sipper().speed; },
        [](CSerialSipper& s) -> int& { return s.sipper().sipTime; },
        [](CSerialSipper& s) -> int& { return s.sipper().rinseTime; },
        [](CSerialSipper& s) -> int& { return s.sipper().dwell; },
        [](CSerialSipper& s) -> int& { return s.sipper().rinseCount; },
        [](CSerialSipper& s) -> int& { return s.sipper().sampleReturn; },
        [](CSerialSipper& s) -> int& { return s.syringe().speed; },
        [](CSerialSipper& s) -> int& { return s.syringe().sipVolume; },
        [](CSerialSipper& s) -> int& { return s.syringe().rinseVolume; },
        [](CSerialSipper& s) -> int& { return s.syringe().dwell; },
        [](CSerialSipper& s) -> int& { return s.syringe().rinseCount; },
        [](CSerialSipper& s) -> int& { return s.syringe().sampleReturn; },
    };
    ASSERT_EQ(load(*driver, streamBytes(CRX23XControl::clsid, Sample)), S_OK);
    for (size_t i = 0; i < places.size(); ++i) {
        const size_t field = 20 + i;
        SCOPED_TRACE(field);
        // A reference into the sipper unit, so assigning to it changes the driver with no setter
        // in between.
        int& place = places[i](driver->sipperUnit());
        EXPECT_EQ(place, Sample[field]);
        std::array<qint32, 32> expected = Sample;
        // The new value must differ from the sample. All twelve sample values here are nonzero, so
        // each becomes 0, in the unit and in the expected record alike.
        expected[field] = place = Sample[field] == 0 ? 1 : 0; // in bounds for every field
        // Comparing the whole stream also shows that no neighbouring field has moved.
        EXPECT_EQ(saved(*driver), streamBytes(CRX23XControl::clsid, expected));
        // Put back, so the next pass again differs from Sample in one field only.
        place = Sample[field];
    }
}

TEST_F(SettingsStream, ARefusedStreamChangesNothing)
{
    // Taken from the untouched driver and compared after every refused load.
    const QByteArray before = saved(*driver);
    const QByteArray good = streamBytes(CRX23XControl::clsid, Sample);
    struct Case {
        const char* what;
        QByteArray bytes;
        HRESULT expected;
    };
    // A foreign class id is refused with its own code although the record behind it is valid. The
    // first cut leaves 143 of the 144 bytes, so a single missing byte is enough for a read fault.
    std::vector<Case> cases = {
        {"another family's class id", streamBytes(makeGuid("{8D2E3F60-0000-4000-8000-000000000001}"), Sample),
         INSTR_E_TYPE},
        {"cut inside the record", good.left(16 + 127), STG_E_READFAULT},
        {"cut inside the class id", good.left(10), STG_E_READFAULT},
        {"empty", QByteArray(), STG_E_READFAULT},
    };
    // One field out of its range at a time (field index, value).
    const std::pair<int, qint32> badFields[] = {
        {0, 4},   {0, -1},  {1, 1},   {2, 4},  {3, 6},   {6, 2},  {7, 8},  {8, 4},  {9, 3},  {14, 2}, {15, 3},
        {16, 2},  {17, 2},  {18, 8},  {18, -1}, {19, 17}, {20, 3}, {21, 65}, {22, -1}, {23, 100}, {24, 5},
        {25, 2},  {26, 5},  {27, 1000}, {28, -5}, {29, 100}, {30, 5}, {31, 2},
    };
    for (const auto& [field, value] : badFields) {
        // A new copy each time, so the changed field is the only reason for the refusal. Several
        // values lie just past a limit: Sample holds 64 in field 21 and loads, while 65 is
        // refused.
        auto fields = Sample;
        fields[size_t(field)] = value;
        cases.push_back({"a field out of range", streamBytes(CRX23XControl::clsid, fields), E_INVALIDARG});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(load(*driver, c.bytes), c.expected);
        // A load that stored fields while still checking would show here. With field 31 out of
        // range, the 31 fields before it are all valid and still none may be taken over.
        EXPECT_EQ(saved(*driver), before);
    }
}

// The flag is set by the setters, and cleared by a save that asks for it or by a successful load.
TEST_F(SettingsStream, TheDirtyFlagFollowsSettersSavesAndLoads)
{
    EXPECT_EQ(driver->IsDirty(), S_FALSE);
    ASSERT_EQ(driver->SetPhotometricMode(0), S_OK);
    EXPECT_EQ(driver->IsDirty(), S_OK);
    ComPtr<IStream> stream = memoryStream({});
    ASSERT_EQ(driver->Save(stream.get(), FALSE), S_OK);
    EXPECT_EQ(driver->IsDirty(), S_OK); // kept without clear-dirty
    ASSERT_EQ(driver->Save(stream.get(), TRUE), S_OK);
    EXPECT_EQ(driver->IsDirty(), S_FALSE);
    // Sets the flag again, so that the load below has something to clear.
    ASSERT_EQ(driver->SetScanSpeed(2), S_OK);
    EXPECT_EQ(driver->IsDirty(), S_OK);
    ASSERT_EQ(load(*driver, streamBytes(CRX23XControl::clsid, Sample)), S_OK);
    EXPECT_EQ(driver->IsDirty(), S_FALSE);
}

TEST_F(SettingsStreamOnInstrument, AnAccessoryBeyondTheCommandLevelIsResetOnlyWhenTheInstrumentIsAsked)
{
    auto fields = Sample;
    // Field 18 is the accessory. The syringe sipper is one that command level 1 does not offer.
    fields[18] = SyringeSipper;
    const QByteArray stream = streamBytes(CRX23XControl::clsid, fields);
    setCommandLevel(1);
    TevUtil::ScopedRecordingMessages messages;

    // Not connected: taken as stored.
    ASSERT_EQ(load(*driver, stream), S_OK);
    EXPECT_EQ(driver->m_accessory, SyringeSipper);
    EXPECT_TRUE(messages.messages().isEmpty());

    // Connected and idle at command level 1: message 5165 and no accessory.
    ASSERT_EQ(driver->Connect(), S_OK);
    ASSERT_EQ(load(*driver, stream), S_OK);
    EXPECT_EQ(driver->m_accessory, NoAccessory);
    EXPECT_EQ(messages.ids(), QList<UINT>{5165});
    EXPECT_EQ(driver->sipperUnit().syringe().sipVolume, 29); // the rest is taken over

    // At command level 2 the accessory stays.
    setCommandLevel(2);
    // There is no new Connect after the change of level, so the driver must ask the instrument
    // during the load itself.
    ASSERT_EQ(load(*driver, stream), S_OK);
    EXPECT_EQ(driver->m_accessory, SyringeSipper);
    // Still the one message from level 1; this load added none.
    EXPECT_EQ(messages.ids().size(), 1);
}

TEST_F(SettingsStreamOnInstrument, ALoadDuringARunLeavesThePortToTheRun)
{
    // At level 1 a load that did ask the instrument would reset the accessory and raise a message,
    // so the two checks after the load reveal any question sent during the run.
    setCommandLevel(1);
    TevUtil::ScopedRecordingMessages messages;
    ASSERT_EQ(driver->Connect(), S_OK);
    ASSERT_EQ(driver->SetScanRange(700, 600), S_OK);
    ASSERT_EQ(driver->SetSamplingInterval(3), S_OK); // 0.5 nm: 201 points
    // The simulator was started without delays. Some delay is needed here for the load to fall
    // inside the run.
    sim->setDelayScale(0.2);
    ASSERT_EQ(driver->StartMeasurement(), S_OK);
    // Loaded while the run receives its points.
    ASSERT_TRUE(Testing::waitFor([&] {
        // The state is preset to 2 and polling goes on while it stays 2, so the wait ends once the
        // first point has arrived.
        double x = 0, y = 0;
        long arrived = 2;
        return driver->GetDataPoint(&x, &y, 0, &arrived) == S_OK && arrived != 2;
    }));

    auto fields = Sample;
    fields[18] = SyringeSipper;
    ASSERT_EQ(load(*driver, streamBytes(CRX23XControl::clsid, fields)), S_OK);
    EXPECT_EQ(driver->m_accessory, SyringeSipper); // not asked: the run owns the port
    EXPECT_TRUE(messages.messages().isEmpty());

    BOOL busy = TRUE;
    HRESULT polled = S_OK;
    // The wait also ends on a failed poll. The two checks after it then tell a failure of IsBusy
    // from a run that is still busy after 20 seconds.
    Testing::waitFor(
        [&] {
            polled = driver->IsBusy(&busy);
            return polled != S_OK || !busy;
        },
        std::chrono::seconds(20));
    ASSERT_EQ(polled, S_OK);
    ASSERT_FALSE(busy);
    std::vector<double> expected;
    {
        // The expected curve comes from the simulator's own model, read under its lock, with the
        // range given in tenths of a nanometre.
        std::lock_guard lock(sim->modelLock());
        expected = sim->model().spectrum(7000, 6000, 4);
    }
    ASSERT_EQ(expected.size(), 201u);
    double x = 0, y = 0;
    long state = -1;
    for (long i = 0; i < 201; ++i) {
        ASSERT_EQ(driver->GetDataPoint(&x, &y, i, &state), S_OK) << i;
        // The reference value takes the same steps as a received one, quantised and then narrowed
        // to single precision, so exact equality can be asked for.
        EXPECT_EQ(y, double(float(P::quantizePhotometric(expected[size_t(i)])))) << i;
        // From 700 down in steps of 0.5, so point 200 lies at 600. The run keeps the interval it
        // was started with, although the record loaded meanwhile carries sampling index 5.
        EXPECT_DOUBLE_EQ(x, 700.0 - 0.5 * double(i));
    }
    EXPECT_EQ(driver->state(), Idle);
}

} // namespace SettingsStreamTesting
