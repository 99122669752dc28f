/*
 * Checks that EncodeSpectrumRecord and DecodeSpectrumRecord undo each other, and that the decoder
 * refuses damaged bytes. One sample record feeds both tests; the second spoils its encoding by
 * cutting it, lengthening it or overwriting a field, at offsets that follow from the layout listed
 * in the first.
 */
#include "Spectro/SpectrumGraph/SpectrumRecord.h"

#include <QtEndian>

#include <gtest/gtest.h>

using namespace SpectrumGraph;

namespace {

SpectrumRecord sample()
{
    SpectrumRecord r;
    // The ä takes two bytes in UTF-8, so these 24 characters encode to 25 bytes and a length
    // counted in characters would show.
    r.name = QStringLiteral("run.spc?Storage1|Probe ä");
    r.mode = 3;
    r.x = {200, 201.5, 203};
    r.y = {0.1, -0.25, 1e-9};
    r.attributes = {2, 0x0000FF, 1, 2, 1, 0x00FF00};
    r.shown = false;
    r.hasYRange = true;
    r.yMin = -1;
    r.yMax = 2;
    return r;
}

} // namespace

TEST(SpectrumRecord, RoundTripsEveryField)
{
    const SpectrumRecord r = sample();
    const QByteArray bytes = EncodeSpectrumRecord(r);
    // class id, version, name, mode, count, points, attributes, flags and ranges
    EXPECT_EQ(bytes.size(), 16 + 4 + 4 + r.name.toUtf8().size() + 4 + 4 + 3 * 16 + 24 + 1 + 17 + 17);
    SpectrumRecord back;
    ASSERT_TRUE(DecodeSpectrumRecord(bytes, back));
    EXPECT_EQ(back, r);
}

TEST(SpectrumRecord, RefusesEveryCutAndInflatedCounts)
{
    const QByteArray bytes = EncodeSpectrumRecord(sample());
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        SpectrumRecord out;
        EXPECT_FALSE(DecodeSpectrumRecord(bytes.left(n), out)) << "cut at " << n;
    }
    SpectrumRecord out;
    EXPECT_FALSE(DecodeSpectrumRecord(bytes + '\0', out));

    const qsizetype nameLengthAt = 20;
    const qsizetype countAt = 24 + sample().name.toUtf8().size() + 4;
    // A count of 4 is one more than the sample holds and would need 16 bytes that are not there;
    // 0x7FFFFFFF points of 16 bytes do not fit a 32-bit size.
    struct Case {
        qsizetype at;
        quint32 value;
    } cases[] = {{nameLengthAt, 0xFFFFFFFFu}, {countAt, 0x7FFFFFFFu}, {countAt, 0xFFFFFFFFu}, {countAt, 4}, {16, 2}};
    for (const Case& c : cases) {
        QByteArray bad = bytes;
        const quint32 le = qToLittleEndian(c.value);
        bad.replace(c.at, 4, reinterpret_cast<const char*>(&le), 4);
        QString error;
        EXPECT_FALSE(DecodeSpectrumRecord(bad, out, &error)) << c.at << " " << c.value;
        EXPECT_FALSE(error.isEmpty());
    }
    QByteArray badFlag = bytes;
    badFlag[bytes.size() - 1 - 16 - 17 - 1] = 7; // the shown flag
    EXPECT_FALSE(DecodeSpectrumRecord(badFlag, out));
}
