// The older photometric files, written here byte for byte from their layouts: detection, each
// kind's record, and the damaged files that are refused without reading outside the bytes.
#include "Spectro/Photometric/Document/OlderFiles.h"

#include "Container/Interfaces/ITEVProgressMeter.h"
#include "Spectro/Photometric/OlderSampleNames.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace Photometric;

// A file's bytes: a zeroed header whose fields are set at their offsets, then appended blocks.
struct Bytes {
    QByteArray data;
    explicit Bytes(int headerSize, int kind) : data(headerSize, '\0')
    {
        if (headerSize > 1)
            data[1] = char(kind);
    }
    Bytes& u16(int offset, int value)
    {
        qToLittleEndian(quint16(value), data.data() + offset);
        return *this;
    }
    Bytes& real(int offset, float value)
    {
        quint32 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        qToLittleEndian(bits, data.data() + offset);
        return *this;
    }
    Bytes& text(int offset, const QByteArray& value)
    {
        std::memcpy(data.data() + offset, value.constData(), std::size_t(value.size()));
        return *this;
    }
    Bytes& append(const QByteArray& field, int size)
    {
        data.append(field.left(size).leftJustified(size, '\0'));
        return *this;
    }
    Bytes& appendU16(int value)
    {
        data.append(2, '\0');
        return u16(int(data.size()) - 2, value);
    }
    Bytes& appendReal(float value)
    {
        data.append(4, '\0');
        return real(int(data.size()) - 4, value);
    }
    Bytes& appendInt(qint32 value)
    {
        data.append(4, '\0');
        qToLittleEndian(value, data.data() + data.size() - 4);
        return *this;
    }
};

// Kind 1: 67 bytes of header; title, time, date, N, readings, concentrations.
Bytes kind1(int mode, int code, const std::vector<float>& readings, const std::vector<float>& concentrations,
            bool realConcentrations)
{
    Bytes file(67, 1);
    file.u16(2, mode).u16(4, 2).real(6, 546.5f).u16(18, 2).text(20, "mg/l").u16(31, code);
    file.real(33, 0.5f).real(37, 2.0f).real(41, 0).real(45, 0).u16(49, 2).u16(51, 1);
    if (mode == 3)
        file.data.append(8, '\x7f');
    file.append("Iron batch", 61).append("12:30:05", 9).append("03/14/99", 9).appendU16(int(readings.size()));
    for (float reading : readings)
        file.appendReal(reading);
    for (float concentration : concentrations)
        realConcentrations ? file.appendReal(concentration) : file.appendInt(qint32(concentration));
    return file;
}

// Kinds 3 and 4: 99 bytes of header; readings[w][i] is sample i at wavelength w.
Bytes kind34(int kind, int formulaCode, const std::vector<std::vector<float>>& readings,
             int wavelengthCount = -1)
{
    const int count = readings.empty() ? 0 : int(readings.front().size());
    Bytes file(99, kind);
    file.u16(2, 1).u16(6, 30).u16(8, wavelengthCount < 0 ? int(readings.size()) : wavelengthCount);
    for (int w = 0; w < 6; ++w)
        file.real(10 + 4 * w, 400.0f + 10 * w);
    file.u16(34, formulaCode).u16(38, 3).u16(40, 0).real(42, 0.25f).text(84, "ppm");
    file.append("Nitrate", 61).append("08:00:00", 9).append("01/02/98", 9).appendU16(count);
    for (const auto& wavelength : readings)
        for (float reading : wavelength)
            file.appendReal(reading);
    for (int i = 0; i < count; ++i)
        kind == 3 ? file.appendU16(1) : file.appendInt(100 + i);
    if (kind == 3 || formulaCode >= 4) {
        if (kind == 4)
            for (int i = 0; i < count; ++i)
                file.appendU16(1);
        for (int i = 0; i < count; ++i)
            file.appendReal(kind == 3 ? 1.5f * float(i + 1) : 1.0f);
    }
    return file;
}

struct Kind12 {
    int dataType = 1;
    int wavelengthCount = 1;
    int calibrationWord = 0;
    float kFactorK1 = 1.234567f, kFactorK0 = 0.5f, divisor = 2.5f;
    std::vector<std::pair<int, int>> pairs = {{23, 1}, {23, 99}, {23, 0}};
    std::vector<std::pair<float, float>> standards; // reading, concentration
    QByteArray unit = "\x0eg/l";
    int countField = -1, standardCountField = -1;

    Bytes bytes() const
    {
        const int count = int(pairs.size());
        Bytes file(128, 12);
        file.u16(2, 2).u16(4, 3).u16(6, 9).u16(8, dataType).u16(12, 0).u16(14, wavelengthCount);
        for (int w = 0; w < 8; ++w)
            file.u16(16 + 2 * w, 10000 + 200 * w); // 500 nm, 510 nm, ...
        file.text(32, unit).u16(40, 2003).text(42, "\x05\x1f\x09\x08\x07");
        file.u16(74, calibrationWord).real(76, kFactorK1).real(80, kFactorK0).real(84, 0.125f).real(88, 3.0f);
        file.u16(104, 2).u16(106, 1).real(108, divisor);
        file.u16(114, countField < 0 ? count : countField)
            .u16(116, standardCountField < 0 ? int(standards.size()) : standardCountField);
        for (const auto& [number, code] : pairs)
            file.appendU16(number).appendU16(code);
        const int readingsPerSample = dataType == 1 || dataType == 2 ? wavelengthCount : 1;
        for (int w = 0; w < readingsPerSample; ++w)
            for (int i = 0; i < count; ++i)
                file.appendReal(float(w) + 0.1f * float(i));
        if (!standards.empty() || calibrationWord != 0) {
            for (int i = 0; i < count; ++i)
                file.appendReal(-1);
            for (const auto& standard : standards)
                file.appendReal(standard.first);
            for (const auto& standard : standards)
                file.appendReal(standard.second);
        }
        return file;
    }
};

bool parse(const Bytes& file, OldFileData& data, OldStandardsList& list,
           const QString& path = QStringLiteral("x.qnt"))
{
    return ParseOlderPhotometricFile(file.data, path, data, list);
}

TEST(OlderFilesTest, KindIsByteOneForTheFourKindsAndNothingElse)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        QByteArray bytes;
        int kind;
    } cases[] = {
        {QByteArray("\0\x01", 2), 1},      {QByteArray("\0\x03", 2), 3},  {QByteArray("\0\x04", 2), 4},
        {QByteArray("\0\x0c\x01", 3), 12}, {QByteArray("\0\x02", 2), -1}, {QByteArray("\0\x05", 2), -1},
        {QByteArray("\0\x0d", 2), -1},     {QByteArray("\x01", 1), 0},    {QByteArray(), 0}};
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("file.qnt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        EXPECT_EQ(GetOlderPhotometricFileKind(path), c.kind) << c.bytes.toHex().constData();
        EXPECT_EQ(IsOlderPhotometricFile(path), c.kind > 0) << c.bytes.toHex().constData();
    }
    EXPECT_EQ(GetOlderPhotometricFileKind(dir.filePath(QStringLiteral("missing.std"))), -1);
}

TEST(OlderFilesTest, KindOneRecordWithTheEnergyBlockAndTheStandardsDecision)
{
    struct Case {
        int mode, code;
        const char* path;
        bool standards;
        long calibrationType;
    } cases[] = {{2, 4, "a.std", true, 0},  {3, 4, "a.STD", true, 0},  {2, 4, "a.qnt", false, 0},
                 {1, 3, "std", false, 1},   {2, 1, "a.std", false, 3}, {4, 2, "a.std", false, 2},
                 {3, 2, "a.qnt", false, 2}, {2, 7, "a.b.std", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " code " + std::to_string(c.code) + " mode " +
                     std::to_string(c.mode));
        const Bytes file = kind1(c.mode, c.code, {0.1f, 0.2f}, {5, 10}, c.standards);
        OldFileData data;
        OldStandardsList list;
        ASSERT_TRUE(ParseOlderPhotometricFile(file.data, QString::fromLatin1(c.path), data, list));
        EXPECT_EQ(data.kind, 1);
        EXPECT_EQ(data.standards, c.standards);
        EXPECT_EQ(data.title, QStringLiteral("Iron batch")); // after the Energy block when mode 3
        EXPECT_EQ(data.timeText, QStringLiteral("12:30:05"));
        EXPECT_EQ(data.dateText, QStringLiteral("03/14/99"));
        EXPECT_EQ(data.photometricMode, c.mode);
        EXPECT_EQ(data.calibrationType, c.calibrationType);
        EXPECT_EQ(data.noCalibration, c.code == 1);
        EXPECT_EQ(data.wavelengths, QList<double>{546.5});
        EXPECT_EQ(data.unit, QStringLiteral("mg/l"));
        EXPECT_EQ(data.repeatsMinusOne, 2);
        EXPECT_EQ(data.orderIndex, 1);
        EXPECT_TRUE(data.zeroInterception);
        EXPECT_EQ(data.coefficients, (QList<double>{0.5, 2.0, 0, 0}));
        ASSERT_EQ(data.samples.size(), 2);
        EXPECT_EQ(data.samples[1].number, 2);
        EXPECT_DOUBLE_EQ(data.samples[1].readings.value(0), double(0.2f));
        EXPECT_EQ(data.samples[0].concentration, 5.0); // an integer in a samples file, a real in standards
        EXPECT_EQ(data.samples[1].concentration, 10.0);
    }
}

TEST(OlderFilesTest, KindThreeAndFourReadingsGoWavelengthAfterWavelength)
{
    const std::vector<std::vector<float>> readings = {{1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}};
    struct Case {
        int kind, formulaCode;
        long formula;
        bool noCalibration;
    } cases[] = {{3, 4, 5, false}, {3, 5, 1, false}, {4, 6, 2, false}, {4, 3, 0, true}, {4, 4, 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " formula code " + std::to_string(c.formulaCode));
        OldFileData data;
        OldStandardsList list;
        ASSERT_TRUE(parse(kind34(c.kind, c.formulaCode, readings), data, list));
        EXPECT_EQ(data.kind, c.kind);
        EXPECT_EQ(data.standards, c.kind == 3);
        EXPECT_EQ(data.photometricMode, 0); // these files carry no mode
        EXPECT_EQ(data.formula, c.formula);
        EXPECT_EQ(data.calibrationType, 0);
        EXPECT_EQ(data.noCalibration, c.noCalibration);
        EXPECT_EQ(data.wavelengths, (QList<double>{400.0, 410.0}));
        EXPECT_EQ(data.repeatInterval, 30);
        EXPECT_EQ(data.orderIndex, 2);
        EXPECT_EQ(data.unit, QStringLiteral("ppm"));
        EXPECT_EQ(data.title, QStringLiteral("Nitrate"));
        ASSERT_EQ(data.samples.size(), 3);
        EXPECT_EQ(data.samples[2].readings, (QList<double>{3.0, 6.0}));
        EXPECT_EQ(data.samples[2].number, c.kind == 3 ? 3 : 102);
        EXPECT_EQ(data.samples[2].concentration, c.kind == 3 ? 4.5 : 0.0);
    }
}

TEST(OlderFilesTest, KindTwelveIdentifiersCoefficientsAndUnit)
{
    OldFileData data;
    OldStandardsList list;
    Kind12 file;
    ASSERT_TRUE(parse(file.bytes(), data, list));
    EXPECT_EQ(data.kind, 12 + 9 * 256);
    EXPECT_EQ(data.instrumentCode(), 9);
    EXPECT_FALSE(data.standards);
    EXPECT_EQ(data.dateText, QStringLiteral("05/31/2003"));
    EXPECT_EQ(data.timeText, QStringLiteral("09:08:07"));
    EXPECT_EQ(data.slitIndex, 3);
    EXPECT_EQ(data.calibrationType, 2);
    EXPECT_EQ(data.coefficients, (QList<double>{0.5, 1.2346, 0, 0}));
    EXPECT_EQ(data.unit, QStringLiteral("\x0eg/l")); // data type 1 keeps the byte as stored
    EXPECT_EQ(data.wavelengths, QList<double>{500.0});
    const char* names[] = {"001_0023_01", "002_0023_m", "003_0023"};
    ASSERT_EQ(data.samples.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(FormatOlderSampleName(data.samples[i].number, i + 1), QLatin1String(names[i]));

    // Data type 14: K1 is one over the divisor, K0 0; byte 14 of the unit reads "u".
    file.dataType = 14;
    OldFileData divided;
    ASSERT_TRUE(parse(file.bytes(), divided, list));
    EXPECT_EQ(divided.coefficients, (QList<double>{0.0, 0.4, 0, 0}));
    EXPECT_EQ(divided.unit, QStringLiteral("ug/l"));
    EXPECT_FALSE(list.hasStandards);
}

TEST(OlderFilesTest, KindTwelveCoefficientsRoundInCConventionsUnderAnyLocale)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    OldFileData data;
    OldStandardsList list;
    const bool read = parse(Kind12{}.bytes(), data, list);
    QLocale::setDefault(previous);
    ASSERT_TRUE(read);
    EXPECT_EQ(data.coefficients.value(1), 1.2346);
}

TEST(OlderFilesTest, KindTwelveStandardsFollowTheSamplesOfAQuantitation)
{
    Kind12 file;
    file.dataType = 4;
    file.calibrationWord = 1; // single point: K0 becomes the first standard's concentration
    file.standards = {{0.2f, 1.5f}, {0.4f, 3.0f}, {0.6f, 4.5f}};
    OldFileData data;
    OldStandardsList list;
    ASSERT_TRUE(parse(file.bytes(), data, list));
    EXPECT_TRUE(list.hasStandards);
    ASSERT_EQ(list.count, 3);
    ASSERT_EQ(list.entries.size(), 3);
    EXPECT_EQ(list.entries[2].index, 3);
    EXPECT_DOUBLE_EQ(list.entries[2].reading, double(0.6f));
    EXPECT_DOUBLE_EQ(list.entries[2].concentration, 4.5);
    EXPECT_EQ(data.calibrationType, 1);
    EXPECT_EQ(data.orderIndex, 1);
    EXPECT_EQ(data.coefficients, (QList<double>{1.5, 3.0, 0, 0}));
    EXPECT_EQ(data.unit, QStringLiteral("ug/l"));
    ASSERT_EQ(data.samples.size(), 3);
    EXPECT_DOUBLE_EQ(data.samples[2].readings.value(0), double(0.2f));
}

TEST(OlderFilesTest, KindTwelveRawDataFormulaByItsWord)
{
    struct Case {
        int word;
        long formula, calibrationType;
        bool hasCalibration;
    } cases[] = {{1, 2, 3, true}, {2, 1, 3, true}, {3, 5, 3, true}, {5, 0, 3, false}, {9, 0, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        Kind12 file;
        file.dataType = 2;
        file.wavelengthCount = 3;
        Bytes bytes = file.bytes();
        bytes.u16(72, c.word);
        OldFileData data;
        OldStandardsList list;
        ASSERT_TRUE(parse(bytes, data, list));
        EXPECT_EQ(data.formula, c.formula);
        EXPECT_EQ(data.calibrationType, c.calibrationType);
        EXPECT_EQ(data.hasCalibration, c.hasCalibration);
        EXPECT_EQ(data.noCalibration, !c.hasCalibration);
        EXPECT_EQ(data.wavelengths, (QList<double>{500.0, 510.0, 520.0}));
        ASSERT_EQ(data.samples.size(), 3);
        EXPECT_EQ(data.samples[1].readings.size(), 3);
        EXPECT_DOUBLE_EQ(data.samples[1].readings.value(2), double(2.0f + 0.1f));
    }
}

TEST(OlderFilesTest, EmptySampleListReadsWhole)
{
    Kind12 file;
    file.pairs.clear();
    const Bytes files[] = {kind1(2, 4, {}, {}, true), kind34(4, 4, {{}, {}}), file.bytes()};
    for (const Bytes& bytes : files) {
        OldFileData data;
        OldStandardsList list;
        EXPECT_TRUE(parse(bytes, data, list)) << data.kind;
        EXPECT_TRUE(data.samples.isEmpty());
        EXPECT_EQ(data.sampleCount, 0);
    }
}

TEST(OlderFilesTest, DamagedFilesAreRefusedWithinTheirBytes)
{
    auto kind12 = [](auto change) {
        Kind12 file;
        change(file);
        return file.bytes();
    };
    const Bytes refused[] = {
        kind34(3, 4, {{1}, {1}, {1}, {1}, {1}, {1}, {1}}),
        kind34(4, 4, {{1}}, 0),
        kind12([](Kind12& f) { f.dataType = 2, f.wavelengthCount = 9; }),
        kind12([](Kind12& f) { f.wavelengthCount = 0; }),
        kind12([](Kind12& f) { f.countField = 0x8000; }),
        kind12([](Kind12& f) { f.dataType = 4, f.calibrationWord = 2, f.standardCountField = 0xFFFF; }),
        kind12([](Kind12& f) { f.dataType = 14, f.divisor = 0; }),
        kind12([](Kind12& f) { f.dataType = 3; }),
        kind12([](Kind12& f) { f.dataType = 15; }),
        Bytes(1, 0),
        Bytes(2, 7),
    };
    for (const Bytes& bytes : refused) {
        OldFileData data;
        OldStandardsList list;
        // A copy of exactly its size: a read past the end is a fault the sanitized build reports.
        EXPECT_FALSE(ParseOlderPhotometricFile(QByteArray(bytes.data.constData(), bytes.data.size()),
                                               QStringLiteral("x.std"), data, list))
            << bytes.data.toHex().left(64).constData();
    }
    // Every whole file cut short by one byte, and its header alone, are refused.
    Kind12 standards;
    standards.dataType = 10;
    standards.calibrationWord = 2;
    standards.standards = {{0.1f, 1}, {0.2f, 2}};
    const Bytes whole[] = {kind1(3, 4, {1, 2}, {1, 2}, true), kind34(3, 4, {{1, 2}}), kind34(4, 5, {{1, 2}}),
                           Kind12{}.bytes(), standards.bytes()};
    for (const Bytes& bytes : whole) {
        OldFileData data;
        OldStandardsList list;
        ASSERT_TRUE(parse(bytes, data, list, QStringLiteral("x.std"))) << data.kind;
        for (qsizetype size : {bytes.data.size() - 1, qsizetype(70)}) {
            OldFileData cut;
            EXPECT_FALSE(ParseOlderPhotometricFile(bytes.data.left(size), QStringLiteral("x.std"), cut, list))
                << "kind " << data.kind << " cut to " << size;
        }
    }
}

TEST(OlderFilesTest, TextsEndAtTheirFieldWithoutANul)
{
    Bytes file = kind1(2, 4, {1}, {1}, true);
    file.text(20, "ABCDEFGHIJK"); // all 11 bytes of the unit, no NUL before the calibration code
    OldFileData data;
    OldStandardsList list;
    ASSERT_TRUE(parse(file, data, list));
    EXPECT_EQ(data.unit, QStringLiteral("ABCDEFGHIJK"));
    EXPECT_EQ(data.calibrationType, 0);
}

// The positions the meter is given, in order.
class RecordingMeter : public Platform::Com::ComObject<ITEVProgressMeter> {
public:
    std::vector<LONG> positions;
    HRESULT Begin(LONG, LONG, const QString&) override { return S_OK; }
    HRESULT SetPos(LONG position, LONG*) override
    {
        positions.push_back(position);
        return S_OK;
    }
    HRESULT StepIt(LONG*) override { return S_OK; }
    HRESULT SetStep(LONG, LONG*) override { return S_OK; }
    HRESULT End() override { return S_OK; }
};

TEST(OlderFilesTest, ProgressRunsFromOneToTheEndOnce)
{
    Kind12 standards;
    standards.dataType = 11;
    standards.calibrationWord = 2;
    standards.standards = {{0.1f, 1}, {0.2f, 2}};
    const Bytes files[] = {kind1(2, 4, {1, 2, 3, 4}, {1, 2, 3, 4}, true), kind34(3, 4, {{1, 2}, {3, 4}}),
                           kind34(4, 3, {{1, 2, 3}}), Kind12{}.bytes(), standards.bytes()};
    for (const Bytes& bytes : files) {
        const ComPtr<RecordingMeter> meter(new RecordingMeter);
        OldFileData data;
        OldStandardsList list;
        ASSERT_TRUE(ParseOlderPhotometricFile(bytes.data, QStringLiteral("x.std"), data, list, meter.get()));
        ASSERT_FALSE(meter->positions.empty());
        EXPECT_EQ(meter->positions.front(), 1) << data.kind;
        EXPECT_TRUE(std::is_sorted(meter->positions.begin(), meter->positions.end())) << data.kind;
        EXPECT_GE(meter->positions.back(), 99) << data.kind;
        EXPECT_LE(meter->positions.back(), 100) << data.kind;
    }
}

} // namespace
