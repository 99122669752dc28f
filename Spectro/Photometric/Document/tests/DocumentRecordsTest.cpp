// The document records in their archive forms, byte for byte, and what a damaged record does.
#include "Spectro/Photometric/Document/DocumentRecords.h"

#include "Testing/AllocationWatch/AllocationWatch.h"

#include <gtest/gtest.h>

namespace {

using namespace Photometric;

// The archive lives in an inner block so that it is destroyed before the bytes are returned; what
// callers compare is the output of a finished archive. Returning from inside the block would hand
// out the array while the archive still refers to it.
template <class F> QByteArray stored(F write)
{
    QByteArray bytes;
    {
        CArchive ar(&bytes, CArchive::store);
        write(ar);
    }
    return bytes;
}

// Takes the bytes by value because the archive needs a modifiable array to point at, while the
// callers pass const ones. An exception thrown by the read passes through to the caller, which the
// damaged-record test relies on.
template <class F> void load(QByteArray bytes, F read)
{
    CArchive ar(&bytes, CArchive::load, QStringLiteral("test.pho"));
    read(ar);
}

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

TEST(DocumentRecordsTest, BlankArraysByteForByte)
{
    // In the expected bytes a blank is one byte, two little-endian 32-bit numbers, one byte, and
    // the name behind its length byte. The row reads 01, 01000000 for its kind, 03000000, 00, then
    // 02 and "B1"; the cell has kind 02000000 and ends in 00 for the empty name.
    const Blank row{1, Blank::KindRow, 3, 0, QStringLiteral("B1")};
    const Blank cell{1, Blank::KindCell, 6, 1, QString()};
    struct Case {
        const char* what;
        CBlankArray blanks;
        QByteArray bytes;
    } const cases[] = {
        {"empty", {}, hex("0000")},
        {"a row and a cell",
         {row, cell},
         hex("0200"
             "01"
             "01000000"
             "03000000"
             "00"
             "02"
             "4231"
             "01"
             "02000000"
             "06000000"
             "01"
             "00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(stored([&](CArchive& ar) { WriteBlankArray(ar, c.blanks); }).toHex(), c.bytes.toHex());
        // Starts with one blank in the array, so the empty case passes only if the read replaces
        // the old content and does not append to it.
        CBlankArray back{Blank{}};
        load(c.bytes, [&](CArchive& ar) { ReadBlankArray(ar, back); });
        EXPECT_EQ(back, c.blanks);
    }
}

TEST(DocumentRecordsTest, LargeCountsAndLongNamesTakeTheirEscapedForms)
{
    // 65535 is 0xFFFF, the value that marks a longer count in the 16-bit field. The count
    // therefore takes six bytes, ffff and then the 32-bit ffff0000. Each default blank adds 11
    // bytes: 1 + 4 + 4 + 1 and one zero length byte for its name.
    const CBlankArray many(65535);
    const QByteArray bytes = stored([&](CArchive& ar) { WriteBlankArray(ar, many); });
    EXPECT_EQ(bytes.left(6).toHex(), hex("ffffffff0000").toHex());
    EXPECT_EQ(bytes.size(), 6 + 65535 * 11);
    CBlankArray back;
    load(bytes, [&](CArchive& ar) { ReadBlankArray(ar, back); });
    EXPECT_EQ(back, many);

    // A length of 300 does not fit the single length byte, so ff comes first and then 300 as the
    // 16-bit 2c01 (0x012C). The 20 bytes after the 300 characters are the five 32-bit numbers of
    // the line.
    const CurveViewLineAttributes line(QString(300, u'x'));
    const QByteArray lineBytes = stored([&](CArchive& ar) { WriteLineAttributes(ar, line); });
    EXPECT_EQ(lineBytes.left(3).toHex(), hex("ff2c01").toHex());
    EXPECT_EQ(lineBytes.size(), 3 + 300 + 20);
    CurveViewLineAttributes lineBack;
    load(lineBytes, [&](CArchive& ar) { ReadLineAttributes(ar, lineBack); });
    EXPECT_EQ(lineBack, line);
}

TEST(DocumentRecordsTest, LineMapsRoundTripAndALaterDuplicateKeyWins)
{
    CurveViewLineAttributes red(QStringLiteral("Std 1"));
    red.colour = 0x0000FF;
    red.lineType = 2;
    red.lineWidth = 3;
    red.annotationType = 4;
    red.annotationColour = 0x00FF00;
    // One pair: the 16-bit count, the key "Std1" behind its length 4, then the attributes, which
    // begin with their own name "Std 1" of length 5. The key and the name are stored separately
    // and may differ. Colours are little-endian, so 0x0000FF becomes ff000000.
    const QByteArray one = hex("0100"
                               "0453746431"
                               "055374642031"
                               "ff000000"
                               "02000000"
                               "03000000"
                               "04000000"
                               "00ff0000");
    EXPECT_EQ(stored([&](CArchive& ar) {
                  WriteLineAttributeMap(ar, {{QStringLiteral("Std1"), red}});
              }).toHex(),
              one.toHex());
    CLineAttributeMap back;
    load(one, [&](CArchive& ar) { ReadLineAttributeMap(ar, back); });
    EXPECT_EQ(back, (CLineAttributeMap{{QStringLiteral("Std1"), red}}));

    // Two pairs under one key: one entry, the values of the later pair; the map read adds.
    CurveViewLineAttributes later = red;
    later.lineWidth = 9;
    const QByteArray twice = stored([&](CArchive& ar) {
        ar.WriteCount(2);
        ar << QStringLiteral("Std1");
        WriteLineAttributes(ar, red);
        ar << QStringLiteral("Std1");
        WriteLineAttributes(ar, later);
    });
    // The entry already there has to survive. Two stored pairs under one key plus "Kept" make a
    // size of 2, unlike the blank array, whose read drops what it held.
    CLineAttributeMap map{{QStringLiteral("Kept"), CurveViewLineAttributes(QStringLiteral("Kept"))}};
    load(twice, [&](CArchive& ar) { ReadLineAttributeMap(ar, map); });
    ASSERT_EQ(map.size(), 2);
    EXPECT_EQ(map.value(QStringLiteral("Std1")).lineWidth, 9);
    EXPECT_TRUE(map.contains(QStringLiteral("Kept")));
}

TEST(DocumentRecordsTest, ACountBeyondTheBytesLeftFailsBeforeAnythingIsMade)
{
    // The counts claim more than the bytes can hold: three blanks need at least 33 bytes and 22
    // follow; 0xfffe pairs need at least 22 bytes each and 60 follow. The other two cases have a
    // believable count but break off inside a record, one with a name of length 5 and only two
    // characters, one right after the key.
    struct Case {
        const char* what;
        QByteArray bytes;
        bool blanks; // else a line map
    } const cases[] = {
        {"blank count 0x7fffffff", hex("ffffffffff7f") + QByteArray(40, '\0'), true},
        {"blank count 3, two there", hex("0300") + QByteArray(22, '\0'), true},
        {"blank cut in its name",
         hex("0100"
             "01"
             "01000000"
             "03000000"
             "00"
             "05"
             "4142"),
         true},
        {"pair count 0xfffe", hex("feff") + QByteArray(60, '\0'), false},
        {"pair without attributes",
         hex("0100"
             "0141"),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CBlankArray before{Blank{1, Blank::KindCell, 2, 1, QString()}};
        CBlankArray blanks = before;
        CLineAttributeMap map{{QStringLiteral("A"), CurveViewLineAttributes(QStringLiteral("A"))}};
        const CLineAttributeMap mapBefore = map;
        // The watch starts after the fixtures are built, so that their own memory is not counted,
        // and is stopped below after the exception has been caught.
        Testing::startAllocationWatch();
        EXPECT_THROW(load(c.bytes,
                          [&](CArchive& ar) {
                              if (c.blanks)
                                  ReadBlankArray(ar, blanks);
                              else
                                  ReadLineAttributeMap(ar, map);
                          }),
                     CArchiveException);
        // The limit fails a read that reserves room by the claimed count before comparing it with
        // the bytes left; 0x7fffffff blanks would go far beyond it.
        EXPECT_LT(Testing::stopAllocationWatch(), std::size_t(4096));
        // A failed read must leave the target as it was, with no half-read records in it. The
        // damaged pair uses the key "A", which the map already holds, so an entry overwritten too
        // early would show as well.
        EXPECT_EQ(blanks, before);
        EXPECT_EQ(map, mapBefore);
    }
}

} // namespace
