// The data set's stream: its bytes against a hand-built file, round trips through both count
// forms, and damaged streams refused with the data set left as it was.
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderStream.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <bit>

namespace PeakFinderStreamTesting {

using namespace PeakFinder;

// Little-endian fields, written independently of the archive.
struct Bytes {
    // Each writer appends here and returns the object, so that a whole layout can be written as
    // one chain in file order.
    QByteArray b;
    Bytes& i32(qint32 v)
    {
        char raw[4];
        qToLittleEndian(v, raw);
        b.append(raw, 4);
        return *this;
    }
    Bytes& i16(qint16 v)
    {
        char raw[2];
        qToLittleEndian(v, raw);
        b.append(raw, 2);
        return *this;
    }
    Bytes& f64(double v)
    {
        char raw[8];
        // The double is turned into its 64-bit pattern first, so the byte order is applied to the
        // bits and the value is not converted.
        qToLittleEndian(std::bit_cast<quint64>(v), raw);
        b.append(raw, 8);
        return *this;
    }
    // The cast keeps the bit pattern, so 0xFFFF is written as the bytes FF FF.
    Bytes& count16(quint16 v) { return i16(qint16(v)); }
    Bytes& text(const QByteArray& t)
    {
        // The length counts UTF-8 bytes, not characters: "峰 a" has 3 + 1 + 1 = 5.
        b.append(char(t.size())); // below 255 bytes: one length byte
        b.append(t);
        return *this;
    }
};

// Descriptions run over the peaks first and then the valleys, so two peaks and one valley need
// three of them. The empty one in the middle checks that a blank text keeps its place.
StoredDataSet sample()
{
    StoredDataSet d;
    d.marks = {9, 0, 9, 8};
    d.settings = {0.01, 4, true, 0.5, false};
    d.columnWidths = {-1, 80, -1, -1, 120};
    d.listPeaks = true;
    d.listValleys = false;
    d.peakX = {500.0, 612.5};
    d.peakY = {1.25, 0.5};
    d.valleyX = {550.0};
    d.valleyY = {0.125};
    d.descriptions = {"峰 a", "", "valley"};
    return d;
}

// Each result group is a list flag, a 32-bit count, then the x and y arrays, each with a count of
// its own. The number of results is thus stored three times per group, and the damaged cases below
// make these counts disagree.
QByteArray sampleBytes()
{
    Bytes f;
    f.i32(9).i32(0).i16(9).i16(8).f64(0.01).i32(1).f64(0.5).i32(0).i16(4); // settings, 38 bytes
    f.i32(-1).i32(80).i32(-1).i32(-1).i32(120);
    f.i32(1).i32(2).count16(2).f64(500.0).f64(612.5).count16(2).f64(1.25).f64(0.5);
    f.i32(0).i32(1).count16(1).f64(550.0).count16(1).f64(0.125);
    f.count16(3).text("峰 a").text("").text("valley");
    return f.b;
}

ComPtr<IStream> streamOf(const QByteArray& bytes)
{
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateStreamOnHGlobal(&bytes, TRUE, stream.put()), S_OK);
    return stream;
}

// Returns the full content of a stream that began empty, so comparing the result also catches
// extra bytes at the end.
QByteArray written(const StoredDataSet& data)
{
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()), S_OK);
    EXPECT_EQ(WriteStoredDataSet(stream.get(), data), S_OK);
    QByteArray bytes;
    EXPECT_EQ(GetHGlobalFromStream(stream.get(), &bytes), S_OK);
    return bytes;
}

TEST(PeakFinderStream, WritesTheHandBuiltBytes)
{
    const QByteArray bytes = written(sample());
    // Compared on its own first, so that a fault in the settings block can be told from one
    // further on; EXPECT lets the full comparison run as well.
    EXPECT_EQ(bytes.left(kSettingsBlockBytes), sampleBytes().left(kSettingsBlockBytes));
    EXPECT_EQ(bytes, sampleBytes());
}

TEST(PeakFinderStream, ReadsTheHandBuiltBytes)
{
    StoredDataSet read;
    ASSERT_EQ(ReadStoredDataSet(streamOf(sampleBytes()).get(), read), S_OK);
    EXPECT_EQ(read, sample());
}

TEST(PeakFinderStream, LongArraysAndTextsRoundTripInTheirWideForms)
{
    StoredDataSet d = sample();
    // 70000 is above 65535, so a 16-bit count cannot hold it and the wide form is needed. The
    // texts below do the same for lengths: 300 no longer fits the one-byte form, and 70000 does
    // not fit 16 bits either.
    d.peakX.assign(70000, 0.0);
    d.peakY.assign(70000, 0.0);
    for (size_t i = 0; i < d.peakX.size(); ++i) {
        d.peakX[i] = 190.0 + 0.01 * double(i);
        d.peakY[i] = -double(i);
    }
    d.descriptions = {std::string(300, 'x'), std::string(70000, 'y')};
    const QByteArray bytes = written(d);
    StoredDataSet read;
    ASSERT_EQ(ReadStoredDataSet(streamOf(bytes).get(), read), S_OK);
    EXPECT_EQ(read, d);
    // Writing the loaded data again must give the same bytes, which shows that the choice of count
    // form depends on the data alone.
    EXPECT_EQ(written(read), bytes);
}

struct DamagedCase {
    const char* name;
    QByteArray bytes;
};

// Works on a copy, so the good bytes can be reused for each case. It overwrites as many bytes as
// it is given, which leaves later fields at their offsets.
QByteArray replacedAt(QByteArray bytes, int offset, const QByteArray& with)
{
    bytes.replace(offset, with.size(), with);
    return bytes;
}

TEST(PeakFinderStream, DamagedStreamsAreReadFaultsAndChangeNothing)
{
    const QByteArray good = sampleBytes();
    // The peak count follows the settings block, five 4-byte column widths and the 4-byte list
    // flag: 38 + 20 + 4 = 62.
    constexpr int peakCountAt = kSettingsBlockBytes + 5 * 4 + 4;
    // Offsets follow the hand-built layout. ValuesCutShort ends 12 bytes into the x array, after
    // one and a half doubles. HugeDescriptionCount removes the last 16 bytes, which are the whole
    // description block (2 + 6 + 1 + 7), and puts a wide count with nothing behind it in their
    // place.
    const DamagedCase cases[] = {
        {"Empty", QByteArray()},
        {"ShortSettings", good.left(20)},
        {"SettingsOnly", good.left(kSettingsBlockBytes)},
        {"PeakCountAboveArchiveCount", replacedAt(good, peakCountAt, Bytes().i32(3).b)},
        {"PeakCountBelowArchiveCount", replacedAt(good, peakCountAt, Bytes().i32(1).b)},
        {"NegativePeakCount", replacedAt(good, peakCountAt, Bytes().i32(-2).b)},
        {"ArchiveCountBeyondTheStream",
         replacedAt(good, peakCountAt, Bytes().i32(0x10000).count16(0xFFFF).i32(0x10000).b)},
        {"ValuesCutShort", good.left(peakCountAt + 4 + 2 + 12)},
        {"DescriptionsCutShort", good.left(good.size() - 3)},
        {"HugeDescriptionCount", good.left(good.size() - 16) + Bytes().count16(0xFFFF).i32(0x7FFFFFFF).b},
    };
    for (const DamagedCase& c : cases) {
        StoredDataSet held = sample();
        // This text occurs in none of the streams, so descriptions taken over from a failed read
        // would show up in the comparison.
        held.descriptions = {"kept"};
        const StoredDataSet before = held;
        EXPECT_EQ(ReadStoredDataSet(streamOf(c.bytes).get(), held), STG_E_READFAULT) << c.name;
        EXPECT_EQ(held, before) << c.name;
    }
}

} // namespace PeakFinderStreamTesting
