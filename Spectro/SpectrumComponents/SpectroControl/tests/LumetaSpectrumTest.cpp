// Test loading of earlier spectrum files: hand-made files of both versions, and the damaged ones
// that are refused, with or without a message.
#include "Spectro/SpectrumComponents/SpectroControl/LumetaSpectrum.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/SpectrumComponents/SpectroControl/tests/LumetaSpectrumFiles.h"
#include "Testing/TestEnvironment.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <bit>
#include <functional>

using namespace SpectroControl;
using namespace LumetaTesting;

namespace {

// Runs the loader on byte arrays built in memory, writes them to a scratch file and compares the
// points that come back with values worked out by hand. Each LoadCase pairs such an array with the
// expected outcome, and the expected numbers count only where loads is true. The fixture's write()
// reuses one path, so a file has to be loaded before the next one is written. A recorder of
// messages tells a silent refusal from a reported one.
struct LoadCase {
    const char* name;
    QByteArray bytes;
    bool loads;
    LONG count = 0;
    LONG mode = 0;
    double firstX = 0, secondX = 0, lastX = 0;
};

class LumetaSpectrumTest : public Testing::TempEnvTest {
protected:
    QString write(const QByteArray& bytes)
    {
        const QString path = env().root() + QStringLiteral("/test.spc");
        QFile file(path);
        // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot stand in a
        // function that returns a QString.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The bytes may still be buffered here; the QFile's destructor closes the file on return,
        // before the caller loads it.
        file.write(bytes);
        return path;
    }
};

TEST_F(LumetaSpectrumTest, HandMadeFilesLoadOrAreRefusedSilently)
{
    // In version 0 the step follows from both ends: (200 - 800) / 600 is -1, so the second X is
    // 799. In version 2 it is stored, and the first X is the index times the step: 400 * 0.5 is
    // 200, and four steps on is 202. The unknown mode 7 loads as -1. NoCount keeps only the first
    // of the two bytes of the count.
    const LoadCase cases[] = {
        {"VersionZero800To200", versionZero(2, 800.0f, 200.0f, 601), true, 601, 2, 800.0, 799.0, 200.0},
        {"VersionZeroEnergyBlock", versionZero(3, 400.0f, 500.0f, 11), true, 11, 3, 400.0, 410.0, 500.0},
        {"VersionZeroNoValues", versionZero(1, 800.0f, 200.0f, 0), true, 0, 1},
        {"VersionZeroOneValue", versionZero(4, 546.0f, 546.0f, 1), true, 1, 4, 546.0, 546.0, 546.0},
        {"VersionZeroModeSeven", versionZero(7, 300.0f, 310.0f, 11), true, 11, -1, 300.0, 301.0, 310.0},
        {"VersionTwo", versionTwo(1, 0.5f, 5, 400, 5), true, 5, 1, 200.0, 200.5, 202.0},
        {"VersionTwoCountAboveValues", versionTwo(1, 0.5f, 6, 400, 5), false},
        {"VersionTwoCountBelowValues", versionTwo(1, 0.5f, 4, 400, 5), false},
        {"VersionTwoNegativeCount", versionTwo(1, 0.5f, -3, 400, 5), false},
        {"VersionOne",
         [] {
             QByteArray b = versionZero(2, 800.0f, 200.0f, 3);
             // The second byte carries the version, and the rest stays a valid version 0 file, so
             // the version alone causes the refusal.
             b[1] = '\1';
             return b;
         }(),
         false},
        {"ShortHeader", versionZero(2, 800.0f, 200.0f, 3, 20), false},
        {"ShortValues", versionZero(2, 800.0f, 200.0f, 10, 37, 9), false},
        {"NoCount", versionZero(2, 800.0f, 200.0f, 0).left(2 + 37 + 79 + 1), false},
    };
    for (const LoadCase& c : cases) {
        // Made anew for each case, so a message is charged to the file that caused it.
        TevUtil::ScopedRecordingMessages messages;
        LumetaSpectrum spectrum;
        ASSERT_EQ(LoadLumetaSpectrum(write(c.bytes), spectrum), c.loads) << c.name;
        EXPECT_TRUE(messages.messages().isEmpty()) << c.name;
        if (!c.loads) {
            EXPECT_FALSE(spectrum.x) << c.name;
            continue;
        }
        ASSERT_EQ(spectrum.count, c.count) << c.name;
        EXPECT_EQ(spectrum.mode, c.mode) << c.name;
        // With no values there is no x[0] to look at.
        if (c.count == 0)
            continue;
        EXPECT_DOUBLE_EQ(spectrum.x[0], c.firstX) << c.name;
        // A single value has no second X, so index 0 is read again and the case repeats 546 for
        // it.
        EXPECT_DOUBLE_EQ(spectrum.x[c.count > 1 ? 1 : 0], c.secondX) << c.name;
        EXPECT_NEAR(spectrum.x[c.count - 1], c.lastX, 1e-9) << c.name;
        // The values are multiples of 0.25, exact as float and as double, so they can be compared
        // without a tolerance.
        for (LONG k = 0; k < c.count; ++k)
            ASSERT_EQ(spectrum.y[k], double(yValue(int(k)))) << c.name << " " << k;
    }
}

TEST_F(LumetaSpectrumTest, TheStepInSinglePrecision)
{
    // A third is not exact in either precision, so the two readings differ in the last digits.
    const struct {
        const char* name;
        QByteArray bytes;
        double doubleSecond, singleSecond;
    } cases[] = {
        {"VersionZero", versionZero(2, 1.0f, 0.0f, 4), 1.0 - 1.0 / 3.0, 1.0 - double(1.0f / 3.0f)},
        {"VersionTwo", versionTwo(2, 1.0f / 3.0f, 3, 7, 3), 8.0 * double(1.0f / 3.0f),
         double(7.0f * (1.0f / 3.0f)) + double(1.0f / 3.0f)},
    };
    for (const auto& c : cases) {
        const QString path = write(c.bytes);
        LumetaSpectrum wide, narrow;
        ASSERT_TRUE(LoadLumetaSpectrum(path, wide)) << c.name;
        ASSERT_TRUE(LoadLumetaSpectrum(path, narrow, StepPrecision::Single)) << c.name;
        EXPECT_EQ(wide.x[1], c.doubleSecond) << c.name;
        EXPECT_EQ(narrow.x[1], c.singleSecond) << c.name;
        EXPECT_NE(wide.x[1], narrow.x[1]) << c.name;
    }
    // Whole steps come out the same: 800 to 200 in 601 values.
    const QString path = write(versionZero(2, 800.0f, 200.0f, 601));
    LumetaSpectrum narrow;
    ASSERT_TRUE(LoadLumetaSpectrum(path, narrow, StepPrecision::Single));
    for (LONG k = 0; k < narrow.count; ++k)
        ASSERT_EQ(narrow.x[k], 800.0 - k) << k;
}

TEST_F(LumetaSpectrumTest, AFileThatDoesNotOpenOrEndsAtOnceIsReported)
{
    struct {
        const char* name;
        std::function<QString()> path;
        const char* message;
    } const cases[] = {
        {"Missing", [&] { return env().root() + QStringLiteral("/missing.spc"); }, kErrorOpeningFile},
        {"OneByte", [&] { return write(QByteArray(1, '\1')); }, kReadError},
    };
    for (const auto& c : cases) {
        TevUtil::ScopedRecordingMessages messages;
        LumetaSpectrum spectrum;
        EXPECT_FALSE(LoadLumetaSpectrum(c.path(), spectrum)) << c.name;
        ASSERT_EQ(messages.messages().size(), 1) << c.name;
        EXPECT_EQ(messages.messages().front().text, QString::fromLatin1(c.message)) << c.name;
    }
}

} // namespace
