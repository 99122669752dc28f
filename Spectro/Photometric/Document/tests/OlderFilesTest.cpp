// The older photometric files, written here byte for byte from their layouts: detection, each
// kind's record, and the damaged files that are refused without reading outside the bytes.
#include "Spectro/Photometric/Document/OlderFiles.h"

#include "Container/Interfaces/ITEVProgressMeter.h"
#include "Spectro/Photometric/Document/tests/OlderFileBytes.h"
#include "Spectro/Photometric/Files/OlderSampleNames.h"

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

using namespace OlderFileBytes;

// Feeds built bytes to the reader under a path that need not exist, since the reader gets the
// contents separately and the path serves to tell standards from samples by its extension. The
// tests build a file with the byte builders, in places patch a header field, parse it into a fresh
// record and compare that with the values the builder wrote. Expected numbers therefore depend on
// the constants in the builders and have to change with them. The default name makes a kind 1 file
// a samples file; tests that need standards pass a .std name.
bool parse(const Bytes& file, OldFileData& data, OldStandardsList& list,
           const QString& path = QStringLiteral("x.qnt"))
{
    return ParseOlderPhotometricFile(file.data, path, data, list);
}

TEST(OlderFilesTest, KindIsByteOneForTheFourKindsAndNothingElse)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A file too short to have a byte one gives 0, while an unknown kind or a file that can't be
    // opened gives -1. The explicit lengths are needed because the bytes start with a NUL, at
    // which a plain C string would end.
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
        // The cases share one path, so the earlier contents must go: the three-byte case is
        // followed by a two-byte one.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        // Closing flushes the buffered bytes before the reader opens the file by its path.
        file.close();
        EXPECT_EQ(GetOlderPhotometricFileKind(path), c.kind) << c.bytes.toHex().constData();
        EXPECT_EQ(IsOlderPhotometricFile(path), c.kind > 0) << c.bytes.toHex().constData();
    }
    EXPECT_EQ(GetOlderPhotometricFileKind(dir.filePath(QStringLiteral("missing.std"))), -1);
}

TEST(OlderFilesTest, KindOneRecordWithTheEnergyBlockAndTheStandardsDecision)
{
    // A standards file needs both the .std extension, in either case, and code 4 or 7. The bare
    // name "std" has no extension, and "a.std" with code 1 or 2 still holds samples. Codes 4 and 7
    // give calibration type 0, code 3 gives 1, code 2 gives 2 and code 1 gives 3, which is no
    // calibration.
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
        // Concentrations are written in the form the expected decision implies. A wrong decision
        // shows up in the values: the bits of 5.0f read as an integer are 1084227584.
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
        // The stored float is widened, and double(0.2f) differs from the double 0.2.
        EXPECT_DOUBLE_EQ(data.samples[1].readings.value(0), double(0.2f));
        EXPECT_EQ(data.samples[0].concentration, 5.0); // an integer in a samples file, a real in standards
        EXPECT_EQ(data.samples[1].concentration, 10.0);
    }
}

TEST(OlderFilesTest, KindThreeAndFourReadingsGoWavelengthAfterWavelength)
{
    const std::vector<std::vector<float>> readings = {{1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}};
    // Formula codes 4, 5 and 6 become 5, 1 and 2. Code 3 means no calibration, and its kind 4 file
    // also lacks the closing blocks, so the reader must not expect them.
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
        // The third sample takes the third value of each wavelength's row, 3 from the first and 6
        // from the second.
        EXPECT_EQ(data.samples[2].readings, (QList<double>{3.0, 6.0}));
        // Kind 3 stores no sample numbers, so the position counts, here 3. Kind 4 stores 100 + i,
        // which is 102 for the third sample.
        EXPECT_EQ(data.samples[2].number, c.kind == 3 ? 3 : 102);
        // Kind 3 gives 1.5 * 3 = 4.5. The closing reals of kind 4 are 1.0 and must not turn up as
        // concentrations.
        EXPECT_EQ(data.samples[2].concentration, c.kind == 3 ? 4.5 : 0.0);
    }
}

TEST(OlderFilesTest, KindTwelveIdentifiersCoefficientsAndUnit)
{
    OldFileData data;
    OldStandardsList list;
    Kind12 file;
    ASSERT_TRUE(parse(file.bytes(), data, list));
    // The instrument code goes into the high byte above the kind: 12 + 9 * 256 = 2316.
    EXPECT_EQ(data.kind, 12 + 9 * 256);
    EXPECT_EQ(data.instrumentCode(), 9);
    EXPECT_FALSE(data.standards);
    // The year is a 16-bit word; month, day and the time are single bytes, so 5, 31 and 2003
    // become this text.
    EXPECT_EQ(data.dateText, QStringLiteral("05/31/2003"));
    EXPECT_EQ(data.timeText, QStringLiteral("09:08:07"));
    EXPECT_EQ(data.slitIndex, 3);
    EXPECT_EQ(data.calibrationType, 2);
    // K0 comes before K1, and 1.234567 is rounded to four decimals.
    EXPECT_EQ(data.coefficients, (QList<double>{0.5, 1.2346, 0, 0}));
    EXPECT_EQ(data.unit, QStringLiteral("\x0eg/l")); // data type 1 keeps the byte as stored
    EXPECT_EQ(data.wavelengths, QList<double>{500.0});
    // The three samples share number 23 and differ in their code: 1 becomes the suffix 01, 99
    // becomes m, and 0 leaves the suffix out. The leading part is the sample's position, passed in
    // by the loop.
    const char* names[] = {"001_0023_01", "002_0023_m", "003_0023"};
    ASSERT_EQ(data.samples.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(FormatOlderSampleName(data.samples[i].number, i + 1), QLatin1String(names[i]));

    // Data type 14: K1 is one over the divisor, K0 0; byte 14 of the unit reads "u".
    file.dataType = 14;
    // A fresh record, so that nothing left from the first parse can satisfy the checks. With the
    // divisor 2.5, K1 is 1 / 2.5 = 0.4.
    OldFileData divided;
    ASSERT_TRUE(parse(file.bytes(), divided, list));
    EXPECT_EQ(divided.coefficients, (QList<double>{0.0, 0.4, 0, 0}));
    EXPECT_EQ(divided.unit, QStringLiteral("ug/l"));
    EXPECT_FALSE(list.hasStandards);
}

TEST(OlderFilesTest, KindTwelveCoefficientsRoundInCConventionsUnderAnyLocale)
{
    const QLocale previous;
    // German writes a decimal comma, so rounding by way of text in the default locale would give
    // "1,2346" and fail to read back as 1.2346.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    OldFileData data;
    OldStandardsList list;
    const bool read = parse(Kind12{}.bytes(), data, list);
    // The default locale is restored before the assertion, because a failed ASSERT returns at once
    // and would leave German set for the tests that follow.
    QLocale::setDefault(previous);
    ASSERT_TRUE(read);
    EXPECT_EQ(data.coefficients.value(1), 1.2346);
}

TEST(OlderFilesTest, KindTwelveStandardsFollowTheSamplesOfAQuantitation)
{
    Kind12 file;
    // This type has one reading per sample, after which come three fillers of -1 and then the
    // standards. A reader that missed the fillers would report -1 as the standards' readings.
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
    // The third sample's reading is 0.1f * 2, taken from the samples' block and not from the
    // standards behind it.
    EXPECT_DOUBLE_EQ(data.samples[2].readings.value(0), double(0.2f));
}

TEST(OlderFilesTest, KindTwelveRawDataFormulaByItsWord)
{
    // Words 1, 2 and 3 select formulas 2, 1 and 5. Word 5 means no calibration, and word 9 yields
    // calibration type 0 with formula 0.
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
        // The builder leaves this word zero, so it is patched into the finished bytes.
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
        // The sum is formed in float, as the builder forms it, and then widened; adding the
        // doubles 2.0 and 0.1 would give another value.
        EXPECT_DOUBLE_EQ(data.samples[1].readings.value(2), double(2.0f + 0.1f));
    }
}

TEST(OlderFilesTest, EmptySampleListReadsWhole)
{
    Kind12 file;
    // Must happen before bytes() is called, since the header's count is taken from the list there.
    file.pairs.clear();
    // The kind 4 file still declares two wavelengths; only their rows are empty.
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
    // Applies one change to an otherwise readable file, so a refusal can be traced to that change.
    auto kind12 = [](auto change) {
        Kind12 file;
        change(file);
        return file.bytes();
    };
    // In order: seven wavelengths for six slots, no wavelengths, nine for eight slots, and none
    // again. Then come counts of 0x8000 and 0xFFFF, negative if taken as signed 16-bit and far
    // beyond the stored blocks if not. A zero divisor has no reciprocal, data types 3 and 15 are
    // not accepted, and the last two files have no kind byte or an unknown one.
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
    // Gives a file that ends with the standards' block, so the cut by one byte falls into the last
    // concentration.
    standards.dataType = 10;
    standards.calibrationWord = 2;
    standards.standards = {{0.1f, 1}, {0.2f, 2}};
    const Bytes whole[] = {kind1(3, 4, {1, 2}, {1, 2}, true), kind34(3, 4, {{1, 2}}), kind34(4, 5, {{1, 2}}),
                           Kind12{}.bytes(), standards.bytes()};
    for (const Bytes& bytes : whole) {
        OldFileData data;
        OldStandardsList list;
        // The whole file has to parse first, otherwise a refusal of the cut one would prove
        // nothing about the cut.
        ASSERT_TRUE(parse(bytes, data, list, QStringLiteral("x.std"))) << data.kind;
        // 70 bytes end inside the 99-byte header of kinds 3 and 4 and the 128-byte header of kind
        // 12. For kind 1 they hold the 67-byte header and three of the eight bytes that mode 3
        // adds.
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
    // The field covers offsets 20 to 30 and the code starts at 31. Reading on to the next NUL
    // would add the code's byte 4 to the text.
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
    // Kept after parsing ends, so a test can check the whole sequence.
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
    // Covers both endings of kind 12, with and without standards, and the kind 4 file that stops
    // after its sample numbers, so progress has to reach the end whichever blocks are present.
    const Bytes files[] = {kind1(2, 4, {1, 2, 3, 4}, {1, 2, 3, 4}, true), kind34(3, 4, {{1, 2}, {3, 4}}),
                           kind34(4, 3, {{1, 2, 3}}), Kind12{}.bytes(), standards.bytes()};
    for (const Bytes& bytes : files) {
        // A new meter for each file, as positions from an earlier file would break the ascending
        // order.
        const ComPtr<RecordingMeter> meter(new RecordingMeter);
        OldFileData data;
        OldStandardsList list;
        ASSERT_TRUE(ParseOlderPhotometricFile(bytes.data, QStringLiteral("x.std"), data, list, meter.get()));
        // Stops here when nothing was reported, because front() and back() need at least one
        // position.
        ASSERT_FALSE(meter->positions.empty());
        EXPECT_EQ(meter->positions.front(), 1) << data.kind;
        // Equal neighbours pass, a step backwards does not; starting again at 1 for a later block
        // would fail here.
        EXPECT_TRUE(std::is_sorted(meter->positions.begin(), meter->positions.end())) << data.kind;
        // The last position may be 99 or 100, which leaves room for integer rounding in the final
        // step.
        EXPECT_GE(meter->positions.back(), 99) << data.kind;
        EXPECT_LE(meter->positions.back(), 100) << data.kind;
    }
}

} // namespace
