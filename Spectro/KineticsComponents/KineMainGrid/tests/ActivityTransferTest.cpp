/*
 * Checks the byte layout of the activity block and how its reader treats unusual or broken input.
 * Blocks are put together by hand with appendInt32 and appendDouble, then compared with what
 * WriteActivityTransfer gives or handed to ReadActivityTransfer. A block is a record count, the
 * records, and a last byte that is 1 when rows were left out. A record holds its size, the
 * activity and a zero-padded UTF-16 name field, and the size counts its own four bytes.
 */
#include "Spectro/KineticsComponents/KineMainGrid/ActivityTransfer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace ActivityTransferTesting {

using namespace KineMainGrid;
using Bytes = std::vector<std::uint8_t>;

// Goes through uint32 so that a negative value shifts cleanly, and puts the low byte first on any
// host: 18 becomes 12 00 00 00 in hex.
void appendInt32(Bytes& b, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
}

// The bits are copied, not converted, so the comparison with the written block is exact to the
// last bit.
void appendDouble(Bytes& b, double v)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i)
        b.push_back(std::uint8_t(bits >> (8 * i)));
}

TEST(ActivityTransfer, BlockOfTwoRowsWithOneLeftOut)
{
    ActivityTransfer transfer;
    transfer.entries = {{u"A1", 0.6}, {u"\u91761", 1.25}};
    transfer.skipped = true;
    const auto block = WriteActivityTransfer(transfer);
    ASSERT_TRUE(block);

    Bytes expected;
    appendInt32(expected, 2);
    // 4 bytes of size, 8 of activity and a name field of twice the UTF-8 length plus 2: for "A1"
    // that is 4 + 8 + 6 = 18.
    appendInt32(expected, 2 * 2 + 14);
    appendDouble(expected, 0.6);
    expected.insert(expected.end(), {'A', 0, '1', 0, 0, 0});
    // "酶1" is 4 bytes in UTF-8: a field of 10 bytes for 2 characters and the terminator, the
    // last 4 bytes zero.
    appendInt32(expected, 2 * 4 + 14);
    appendDouble(expected, 1.25);
    expected.insert(expected.end(), {0x76, 0x91, '1', 0, 0, 0, 0, 0, 0, 0});
    expected.push_back(1);
    EXPECT_EQ(*block, expected);

    const auto back = ReadActivityTransfer(*block);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->entries.size(), 2u);
    EXPECT_EQ(back->entries[0].name, u"A1");
    EXPECT_EQ(back->entries[0].activity, 0.6);
    EXPECT_EQ(back->entries[1].name, u"\u91761");
    EXPECT_EQ(back->entries[1].activity, 1.25);
    EXPECT_TRUE(back->skipped);
}

TEST(ActivityTransfer, NamesRoundTrip)
{
    ActivityTransfer transfer;
    // The surrogate pair is the case where the lengths differ most: 4 UTF-16 units but 6 UTF-8
    // bytes, so the field has 14 bytes, of which 10 hold the text and its terminator.
    transfer.entries = {{u"", -3.5},                         // empty
                        {u"caf\u00e9", 1},                   // two-byte character
                        {u"\U0001F600 x", 2},                // a pair of surrogates: 4 bytes
                        {std::u16string(300, u'n'), 1e300}}; // a name longer than 255
    const auto block = WriteActivityTransfer(transfer);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->back(), 0) << "nothing left out";
    const auto back = ReadActivityTransfer(*block);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->entries.size(), transfer.entries.size());
    for (size_t i = 0; i < transfer.entries.size(); ++i) {
        EXPECT_EQ(back->entries[i].name, transfer.entries[i].name) << i;
        EXPECT_EQ(back->entries[i].activity, transfer.entries[i].activity) << i;
    }
    EXPECT_FALSE(back->skipped);
    EXPECT_EQ(Utf8Length(u"\U0001F600 x"), 6u);
    EXPECT_EQ(Utf8Length(std::u16string(1, char16_t(0xD800))), 3u) << "a lone surrogate";
}

// The first four bytes, the count and the sizes are untrusted input for the reader; a bad one
// gives an empty result instead of a partial list.
TEST(ActivityTransfer, DamagedBlocksAreRefused)
{
    // One record "A" (size 16) and the last byte, then each damage made to it.
    auto record = [](std::int32_t count, std::int32_t size, size_t nameBytes) {
        Bytes b;
        appendInt32(b, count);
        appendInt32(b, size);
        appendDouble(b, 1.0);
        b.insert(b.end(), nameBytes, 0);
        b.push_back(0);
        return b;
    };
    struct Case {
        const char* what;
        Bytes block;
    } cases[] = {
        {"shorter than the count", {1, 0}},
        {"negative count", record(-1, 16, 4)},
        {"more records than the block can hold", record(3, 16, 4)},
        {"a record size below 12", record(1, 8, 4)},
        {"an odd name field", record(1, 15, 3)},
        {"a record past the end", record(1, 40, 4)},
        {"a huge count", record(0x7FFFFFFF, 16, 4)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(ReadActivityTransfer(c.block)) << c.what;

    // The undamaged form must be accepted, or the refusals above would prove nothing: 16 = 4 + 8 +
    // a field of 4 bytes.
    const Bytes sound = record(1, 16, 4);
    ASSERT_TRUE(ReadActivityTransfer(sound));
    Bytes withoutLastByte(sound.begin(), sound.end() - 1);
    const auto read = ReadActivityTransfer(withoutLastByte);
    ASSERT_TRUE(read) << "the last byte is optional";
    EXPECT_FALSE(read->skipped);
    // A name field without a terminator ends at the field's end; 12 is an empty field.
    Bytes unterminated;
    // This block also ends right after its second record, without the last byte.
    appendInt32(unterminated, 2);
    appendInt32(unterminated, 16);
    appendDouble(unterminated, 1.0);
    unterminated.insert(unterminated.end(), {'a', 0, 'b', 0});
    appendInt32(unterminated, 12);
    appendDouble(unterminated, 2.0);
    const auto names = ReadActivityTransfer(unterminated);
    ASSERT_TRUE(names);
    ASSERT_EQ(names->entries.size(), 2u);
    EXPECT_EQ(names->entries[0].name, u"ab");
    EXPECT_EQ(names->entries[1].name, u"");
}

} // namespace ActivityTransferTesting
