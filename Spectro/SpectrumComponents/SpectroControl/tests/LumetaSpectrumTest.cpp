// Test loading of earlier spectrum files: hand-made files of both versions, and the damaged ones
// that are refused, with or without a message.
#include "Spectro/SpectrumComponents/SpectroControl/LumetaSpectrum.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Testing/TestEnvironment.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <bit>
#include <functional>

using namespace SpectroControl;

namespace {

// A file built field by field.
struct FileBytes {
    QByteArray bytes;
    FileBytes& i16(int v)
    {
        char raw[2];
        qToLittleEndian<qint16>(qint16(v), raw);
        bytes.append(raw, 2);
        return *this;
    }
    FileBytes& u16(int v)
    {
        char raw[2];
        qToLittleEndian<quint16>(quint16(v), raw);
        bytes.append(raw, 2);
        return *this;
    }
    FileBytes& f32(float v)
    {
        char raw[4];
        qToLittleEndian<quint32>(std::bit_cast<quint32>(v), raw);
        bytes.append(raw, 4);
        return *this;
    }
    FileBytes& zeros(int n)
    {
        bytes.append(QByteArray(n, '\0'));
        return *this;
    }
};

float yValue(int k)
{
    return 0.25f * float(k % 17) - 1.0f;
}

// Version 0: the 37-byte header with the mode, the first and the last X.
QByteArray versionZero(int mode, float first, float last, int n, int headerBytes = 37, int valuesGiven = -1)
{
    FileBytes f;
    f.bytes.append('\1').append('\0');
    FileBytes header;
    header.i16(mode)
        .i16(1)
        .i16(2)
        .i16(0)
        .f32(first)
        .f32(last)
        .f32(100.0f)
        .zeros(4)
        .i16(0)
        .i16(1)
        .zeros(7)
        .i16(0);
    f.bytes.append(header.bytes.left(headerBytes));
    if (headerBytes < 37)
        return f.bytes;
    if (mode == 3)
        f.zeros(8);
    f.zeros(61 + 9 + 9).u16(n);
    for (int k = 0; k < (valuesGiven < 0 ? n : valuesGiven); ++k)
        f.f32(yValue(k));
    return f.bytes;
}

// Version 2: the 32-byte header with the mode, the X step, the count and the first X index.
QByteArray versionTwo(int mode, float step, int headerCount, int index, int n)
{
    FileBytes f;
    f.bytes.append('\0').append('\2');
    FileBytes header;
    header.i16(mode).zeros(20).f32(step).i16(headerCount).zeros(2).i16(index);
    EXPECT_EQ(header.bytes.size(), 32);
    f.bytes.append(header.bytes);
    if (mode == 3)
        f.zeros(8);
    f.zeros(79).u16(n);
    for (int k = 0; k < n; ++k)
        f.f32(yValue(k));
    return f.bytes;
}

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
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
};

TEST_F(LumetaSpectrumTest, HandMadeFilesLoadOrAreRefusedSilently)
{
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
             b[1] = '\1';
             return b;
         }(),
         false},
        {"ShortHeader", versionZero(2, 800.0f, 200.0f, 3, 20), false},
        {"ShortValues", versionZero(2, 800.0f, 200.0f, 10, 37, 9), false},
        {"NoCount", versionZero(2, 800.0f, 200.0f, 0).left(2 + 37 + 79 + 1), false},
    };
    for (const LoadCase& c : cases) {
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
        if (c.count == 0)
            continue;
        EXPECT_DOUBLE_EQ(spectrum.x[0], c.firstX) << c.name;
        EXPECT_DOUBLE_EQ(spectrum.x[c.count > 1 ? 1 : 0], c.secondX) << c.name;
        EXPECT_NEAR(spectrum.x[c.count - 1], c.lastX, 1e-9) << c.name;
        for (LONG k = 0; k < c.count; ++k)
            ASSERT_EQ(spectrum.y[k], double(yValue(int(k)))) << c.name << " " << k;
    }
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
