/*
 * Pins down the byte formats of the protocol without a link or a port: the check character, the
 * framing of blocks, photometric values as hex digits, and the single characters that stand for
 * states, cells and changer types. Most encoders are paired with their decoders, while literal
 * strings fix the exact bytes, so a matching mistake in both directions would still show.
 */
#include "Spectro/Instruments/CmdLink32/Protocol.h"

#include <gtest/gtest.h>

namespace P = CmdLink32::Protocol;

TEST(CmdLink32Protocol, CheckCharacterIsTheMaskedSumInTheUpperHalf)
{
    EXPECT_EQ(P::checkCharacter("X"), 0x58);
    EXPECT_EQ(P::checkCharacter(""), 0x40);
    // "J4": 0x4A + 0x34 = 0x7E -> 0x3E | 0x40
    EXPECT_EQ(P::checkCharacter("J4"), 0x7E);
    // The sum wraps at 8 bits: 0xFF + 0x02 = 0x01 -> 0x41
    EXPECT_EQ(P::checkCharacter(std::string("\xFF\x02", 2)), 0x41);
    // The low six bits of the sum with 0x40 set stay within 0x40 to 0x7F, so a check character
    // can't be mistaken for the NUL that ends a block.
    for (int b = 0; b < 256; ++b) {
        const char c = P::checkCharacter(std::string(1, char(b)));
        EXPECT_GE(std::uint8_t(c), 0x40);
        EXPECT_LE(std::uint8_t(c), 0x7F);
    }
}

TEST(CmdLink32Protocol, BlocksCarryTheirCheckCharacterAndNul)
{
    // The explicit length keeps the closing NUL in the expected string.
    EXPECT_EQ(P::frameBlock("X"), std::string("XX\0", 3));
    EXPECT_EQ(P::frameBlock("T2FB"), std::string("T2FB") + P::checkCharacter("T2FB") + '\0');
    EXPECT_EQ(P::replyBlock("010000"), P::frameBlock("R010000"));

    const std::string block = P::frameBlock("R0A1B");
    // blockCheckOk takes the block without its NUL.
    const std::string received = block.substr(0, block.size() - 1);
    EXPECT_TRUE(P::blockCheckOk(received));
    for (size_t i = 0; i < received.size(); ++i) {
        // Only bits 0 to 5 are flipped: the sum is masked to six bits, so a change of bit 6 or 7
        // in a data byte leaves the check character as it was.
        for (int bit = 0; bit < 6; ++bit) {
            std::string bad = received;
            bad[i] = char(bad[i] ^ (1 << bit));
            EXPECT_FALSE(P::blockCheckOk(bad)) << "byte " << i << " bit " << bit;
        }
    }
    EXPECT_FALSE(P::blockCheckOk(""));
}

TEST(CmdLink32Protocol, PhotometricValuesAreSignedTwentyFourBitSixteenths)
{
    // Six hex digits hold a two's complement number of 1/65536 steps: 010000 is 65536 steps, or
    // 1.0, and 800000 is the lowest value, -128.
    struct Case {
        const char* hex;
        double value;
    };
    const Case cases[] = {
        {"FFFFFF", -1.0 / 65536}, {"010000", 1.0}, {"000000", 0.0},  {"7FFFFF", 8388607.0 / 65536},
        {"800000", -128.0},       {"008000", 0.5}, {"ff0000", -1.0}, {"", 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(P::decodePhotometric(c.hex), c.value) << c.hex;

    EXPECT_EQ(P::encodePhotometric(1.0), "010000");
    EXPECT_EQ(P::encodePhotometric(-1.0 / 65536), "FFFFFF");
    // 1000.0 would be 0x3E80000; cut to 24 bits it would read back as -24.
    EXPECT_EQ(P::encodePhotometric(1000.0), "7FFFFF"); // clamped
    EXPECT_EQ(P::encodePhotometric(-1000.0), "800000");
    // Values off the 1/65536 grid come back as quantizePhotometric gives them, not as they went
    // in.
    for (double v : {0.123456, -2.5, 3.99999, 1e-6})
        EXPECT_DOUBLE_EQ(P::decodePhotometric(P::encodePhotometric(v)), P::quantizePhotometric(v));
}

TEST(CmdLink32Protocol, StateCellAndChangerCharactersRoundTrip)
{
    for (int level = 0; level <= 2; ++level) {
        for (bool init : {false, true}) {
            const char c = P::initStateCharacter(init, level);
            EXPECT_EQ(P::initStateInitialized(c), init);
            EXPECT_EQ(P::initStateLevel(c), level);
        }
    }
    for (int cell = 0; cell <= 16; ++cell)
        EXPECT_EQ(P::cellFromCharacter(P::cellCharacter(cell)), cell);
    EXPECT_EQ(P::cellFromCharacter('H'), -1);
    for (int type = 0; type <= 5; ++type)
        EXPECT_EQ(P::multiCellFromCharacter(P::multiCellCharacter(type)), type);
    // The letters don't simply count up from 'A': type 2 is 'C', yet 'A' is no type.
    EXPECT_EQ(P::multiCellCharacter(2), 'C');
    EXPECT_EQ(P::multiCellFromCharacter('A'), -1);
    // Unlike a framed block, the report has no check character before its NUL; the flag true is
    // sent as '0'.
    EXPECT_EQ(P::initReport('@', true, "Ver"), std::string("S@0Ver\0", 7));
}
