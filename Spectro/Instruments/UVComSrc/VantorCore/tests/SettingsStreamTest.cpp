// The newer-generation drivers' settings stream: a fixture written field by field, loaded and
// saved again; records of other versions, families and lengths; the stage-sequence cleanup.
#include "Spectro/Instruments/UVComSrc/RX62X/RX62XControl.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/SettingsRecord.h"
#include "Spectro/Instruments/UVComSrc/RX63X/RX63XControl.h"

#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace UVCom;

namespace SettingsStreamTesting {

const char* const Key = "Software\\Tessarin\\Instruments\\RX63X";
constexpr int ReservedOffset = 16 + 168;

// The record of a method saved by an RX63X driver, written field by field.
QByteArray fixtureRecord(std::int32_t length = 744, const char* name = "C:\\Data\\plate.xys")
{
    const std::int32_t fields[] = {
        1, 3, 5, 1, 1,                       // measurement mode, speed, sampling, S/R inverse, single beam
        2, 7, 65000, 41000, 15, 600, 6, 3,   // photometric mode, slit, start, end, times, time constant, light
        2, 1,                                // sample and reference unit
        7, 5, 4, 6, 4, 3, 2, -1, 3,          // gains
        -1, 1, 2, 1, 0, 1,                   // detector modes, fixed-detector flags
        83000, 165000, 87000, 170000, 86000, -1, // detector change wavelengths
        72500, 32000, 2, 1, 1,               // grating, lamp change, beam mode, S/R data, slit program off
        0x5A5A5A5A,                          // reserved
        1, 9, 0,                             // stair correction, attachment, used cells
        2, 10, 20, 30, 3, 1,                 // sipper
        4, 500, 600, 40, 2, 0,               // syringe sipper
    };
    QByteArray r(744, '\0');
    auto put = [&r](int offset, std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            r[offset + i] = char((std::uint32_t(v) >> (8 * i)) & 0xFF);
    };
    put(0, length);
    for (size_t i = 0; i < std::size(fields); ++i)
        put(4 + int(i) * 4, fields[i]);
    std::strncpy(r.data() + 232, name, 512);
    return r;
}

QByteArray withClassId(const CLSID& clsid, const QByteArray& record)
{
    QByteArray bytes(reinterpret_cast<const char*>(&clsid), 16);
    return bytes + record;
}

ComPtr<IStream> streamOf(const QByteArray& bytes)
{
    ComPtr<IStream> s;
    EXPECT_EQ(CreateStreamOnHGlobal(&bytes, TRUE, s.put()), S_OK);
    return s;
}

QByteArray saved(CVantorControl& driver, BOOL clearDirty = TRUE)
{
    ComPtr<IStream> s;
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, s.put()), S_OK);
    EXPECT_EQ(driver.Save(s.get(), clearDirty), S_OK);
    QByteArray bytes;
    GetHGlobalFromStream(s.get(), &bytes);
    return bytes;
}

class VantorSettingsStream : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        driver = CRX63XControl::create();
        ASSERT_EQ(driver->InitFromRegistry(Platform::Registry::Key::localMachine(), Key), S_OK);
    }
    static void registerSequence(const QString& name)
    {
        Platform::Registry::Key key;
        ASSERT_EQ(Platform::Registry::Key::localMachine().create(QString::fromLatin1(Key) + "\\XY Stage", key),
                  ERROR_SUCCESS);
        ASSERT_EQ(key.setString(QStringLiteral("Sequence File Name"), name), ERROR_SUCCESS);
    }
    HRESULT load(const QByteArray& bytes) { return driver->Load(streamOf(bytes).get()); }

    ComPtr<CRX63XControl> driver;
};

TEST_F(VantorSettingsStream, FixtureRoundTripsButForTheReservedField)
{
    const QByteArray fixture = withClassId(CRX63XControl::clsid, fixtureRecord());
    ASSERT_EQ(fixture.size(), 760);
    ASSERT_EQ(driver->SetScanSpeed(0), S_OK);
    EXPECT_EQ(driver->IsDirty(), S_OK);
    ASSERT_EQ(load(fixture), S_OK);
    EXPECT_EQ(driver->IsDirty(), S_FALSE);

    // The fields reached their places.
    int i = -1;
    double a = 0, b = 0;
    EXPECT_EQ(driver->GetMeasurementMode(&i), S_OK);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(driver->GetScanSpeed(&i), S_OK);
    EXPECT_EQ(i, 3);
    EXPECT_EQ(driver->GetSamplingInterval(&i), S_OK);
    EXPECT_EQ(i, 5);
    EXPECT_TRUE(driver->srInverse());
    EXPECT_TRUE(driver->singleBeam());
    EXPECT_EQ(driver->GetScanRange(&a, &b), S_OK);
    EXPECT_DOUBLE_EQ(a, 650.0);
    EXPECT_DOUBLE_EQ(b, 410.0);
    EXPECT_EQ(driver->GetTimeInterval(&a), S_OK);
    EXPECT_DOUBLE_EQ(a, 1.5);
    const CVantorDevice::Settings& s = driver->device().settings();
    EXPECT_EQ(s.samplingInterval, 100); // the table's entry for index 5
    EXPECT_EQ(s.slitWidth, 7);
    EXPECT_EQ(s.timeConstant, 6);
    EXPECT_EQ(s.lightSource, 3);
    EXPECT_EQ(s.sampleDetectorUnit, 2);
    EXPECT_EQ(s.gains[1][2], 3);
    EXPECT_EQ(s.gains[2][1], -1);
    EXPECT_EQ(s.detectorModes[2], 2);
    EXPECT_EQ(s.detectorChangeWL[1][1], 170000);
    EXPECT_EQ(s.lampChangeWL, 32000);
    EXPECT_EQ(s.stairCorrection, 1);
    EXPECT_EQ(driver->attachmentType(), AttachXYStage);
    EXPECT_EQ(driver->sipperCycle().sipper().dwellTime, 30);
    EXPECT_EQ(driver->sipperCycle().syringe().purgeVolume, 600);
    EXPECT_EQ(driver->m_sequenceFileName, "C:\\Data\\plate.xys");

    QByteArray expected = fixture;
    expected.replace(ReservedOffset, 4, QByteArray(4, '\0'));
    EXPECT_EQ(saved(*driver), expected);
    ULARGE_INTEGER size;
    EXPECT_EQ(driver->GetSizeMax(&size), S_OK);
    EXPECT_EQ(size.QuadPart, 760u);
    CLSID clsid{};
    EXPECT_EQ(driver->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, CRX63XControl::clsid);

    ASSERT_EQ(driver->SetPhotometricMode(1), S_OK);
    EXPECT_EQ(driver->IsDirty(), S_OK);
    saved(*driver, FALSE);
    EXPECT_EQ(driver->IsDirty(), S_OK);
    saved(*driver, TRUE);
    EXPECT_EQ(driver->IsDirty(), S_FALSE);
}

TEST_F(VantorSettingsStream, RecordsOfOtherLengths)
{
    // A later, longer one: this version's fields, and the stream stands behind the whole record.
    const QByteArray longer = fixtureRecord(900) + QByteArray(156, '\x7F') + QByteArray("NEXT");
    ComPtr<IStream> stream = streamOf(withClassId(CRX63XControl::clsid, longer));
    ASSERT_EQ(driver->Load(stream.get()), S_OK);
    EXPECT_EQ(driver->sipperCycle().syringe().sipVolume, 500);
    char next[4] = {};
    ULONG read = 0;
    ASSERT_EQ(stream->Read(next, 4, &read), S_OK);
    EXPECT_EQ(QByteArray(next, 4), "NEXT");

    // Shorter records would load zeros the instrument cannot take (a scan from 0 nm, a time scan
    // without a step): refused, whether the stream holds the whole layout behind them or not; so
    // is a stream one byte short of the record, and a length below its own field.
    const QByteArray before = saved(*driver);
    const QByteArray whole = withClassId(CRX63XControl::clsid, fixtureRecord());
    struct Case {
        const char* what;
        QByteArray bytes;
        HRESULT hr;
    } cases[] = {
        {"length 4, nothing behind", withClassId(CRX63XControl::clsid, fixtureRecord(4).left(4)), E_INVALIDARG},
        {"length 4, the layout behind", withClassId(CRX63XControl::clsid, fixtureRecord(4)), E_INVALIDARG},
        {"length 176, an older size", withClassId(CRX63XControl::clsid, fixtureRecord(176).left(176)), E_INVALIDARG},
        {"length 743", withClassId(CRX63XControl::clsid, fixtureRecord(743).left(743)), E_INVALIDARG},
        {"length 743, the layout behind", withClassId(CRX63XControl::clsid, fixtureRecord(743)), E_INVALIDARG},
        {"759 bytes, one short", whole.left(759), STG_E_READFAULT},
        {"length 0", withClassId(CRX63XControl::clsid, fixtureRecord(0)), E_INVALIDARG},
        {"length 3", withClassId(CRX63XControl::clsid, fixtureRecord(3)), E_INVALIDARG},
        {"length 0xFFFFFFFF", withClassId(CRX63XControl::clsid, fixtureRecord(-1)), STG_E_READFAULT},
        {"length 900, stream ends at 744", withClassId(CRX63XControl::clsid, fixtureRecord(900)), STG_E_READFAULT},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(load(c.bytes), c.hr) << c.what;
        EXPECT_EQ(saved(*driver), before) << c.what;
    }
}

TEST_F(VantorSettingsStream, StreamsThatAreRefusedChangeNothing)
{
    const QByteArray before = saved(*driver);
    const QByteArray fixture = withClassId(CRX63XControl::clsid, fixtureRecord());
    struct Case {
        const char* what;
        QByteArray bytes;
        HRESULT hr;
    } cases[] = {
        {"the other family's", withClassId(CRX62XControl::clsid, fixtureRecord()), INSTR_E_TYPE},
        {"cut in the record", fixture.left(500), STG_E_READFAULT},
        {"cut in the length", fixture.left(18), STG_E_READFAULT},
    };
    for (const Case& c : cases) {
        const HRESULT hr = load(c.bytes);
        EXPECT_EQ(hr, c.hr) << c.what;
        EXPECT_TRUE(FAILED(hr)) << c.what;
        EXPECT_EQ(saved(*driver), before) << c.what;
    }
    EXPECT_TRUE(FAILED(load(fixture.left(10)))); // cut in the class id
    EXPECT_EQ(driver->Load(nullptr), E_POINTER);
    EXPECT_EQ(driver->Save(nullptr, TRUE), E_POINTER);

    // Values beyond their tables or the instrument's ranges: the record is refused whole.
    const std::pair<int, std::int32_t> bad[] = {
        {4, 2},     {8, 4},     {12, 8},   {24, 4},   {28, 11},  {48, 10},  {52, 6},   {56, 3},
        {60, -1},   {64, 8},    {68, 6},   {72, 5},   {96, 4},   {100, -2}, {108, 3},  {176, 10},
        {180, 17},  {184, 3},   {188, 65}, {196, 100}, {200, 5}, {204, 2},  {208, 5},  {212, 1001},
        {216, -1},  {220, 100}, {224, 5},  {228, 2},
        // Scan range outside 150..3500 nm or upside down, a time scan without a step or of
        // negative length, change wavelengths outside the range (-1 is "none" for detectors only).
        {32, 14999}, {32, 350001}, {36, 14999}, {36, 65001}, {40, 0},  {40, -5},   {44, -1},
        {124, 0},   {128, 350001}, {144, -2}, {148, -1}, {148, 0},  {152, 400000},
    };
    for (const auto& [offset, value] : bad) {
        QByteArray record = fixtureRecord();
        std::memcpy(record.data() + offset, &value, 4);
        EXPECT_EQ(load(withClassId(CRX63XControl::clsid, record)), E_INVALIDARG) << offset;
        EXPECT_EQ(saved(*driver), before) << offset;
    }
}

TEST_F(VantorSettingsStream, SequenceFileNameAndTheStageCleanup)
{
    struct Case {
        const char* registered;
        std::int32_t attachment;
        const char* loaded;
        bool cleanup;
    } cases[] = {
        {"C:\\Data\\plate.xys", 1, "", true},                     // another attachment
        {"C:\\Data\\plate.xys", 9, "c:\\data\\PLATE.XYS", false}, // the same, in other letter case
        {"C:\\Data\\plate.xys", 9, "C:\\Data\\other.xys", true},
        {"", 9, "C:\\Data\\plate.xys", true},
        {"C:\\Data\\plate.xys", 9, "", true},
        {"", 0, "", false}, // both empty
    };
    for (const Case& c : cases) {
        registerSequence(QString::fromLatin1(c.registered));
        auto fresh = CRX63XControl::create();
        ASSERT_EQ(fresh->InitFromRegistry(Platform::Registry::Key::localMachine(), Key), S_OK);
        QByteArray record = fixtureRecord(744, c.loaded);
        std::memcpy(record.data() + 176, &c.attachment, 4);
        ASSERT_EQ(fresh->Load(streamOf(withClassId(CRX63XControl::clsid, record)).get()), S_OK);
        EXPECT_EQ(fresh->device().stageSequenceCleanup(), c.cleanup) << c.registered << " " << c.loaded;
        EXPECT_EQ(fresh->m_sequenceFileName, c.loaded);
    }

    // A name of 512 bytes without a terminator keeps 511 of them.
    QByteArray record = fixtureRecord(744, "");
    std::memset(record.data() + 232, 'n', 512);
    ASSERT_EQ(load(withClassId(CRX63XControl::clsid, record)), S_OK);
    EXPECT_EQ(driver->m_sequenceFileName, QByteArray(511, 'n'));
    const QByteArray again = saved(*driver);
    EXPECT_EQ(again.mid(16 + 232, 512), QByteArray(511, 'n') + QByteArray(1, '\0'));
}

} // namespace SettingsStreamTesting
