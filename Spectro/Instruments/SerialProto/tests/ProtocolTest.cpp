#include "Spectro/Instruments/SerialProto/Protocol.h"

#include <gtest/gtest.h>

#include <string>

namespace P = SerialProto::Protocol;

namespace {

std::string bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list)
        s += char(b);
    return s;
}

std::string pattern(size_t n, int seed = 0)
{
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += char((i * 37 + size_t(seed)) & 0xFF);
    return s;
}

struct Fed {
    std::string answers;
    bool ended = false;
};

Fed feedAll(P::BlockReceiver& r, const std::string& wire)
{
    Fed f;
    for (char c : wire) {
        const auto step = r.feed(c);
        if (step.answer)
            f.answers += step.answer;
        if (step.ended) {
            f.ended = true;
            break;
        }
    }
    return f;
}

std::string joined(const std::vector<std::string>& blocks)
{
    std::string s;
    for (const auto& b : blocks)
        s += b;
    return s;
}

} // namespace

TEST(SerialProtoBlocks, LongMessageIsSplitIntoBlocksOfHalfTheMaximumInBinaryMode)
{
    const std::string data(150, 'x');
    const auto blocks = P::encodeMessage(data, 128, true);
    ASSERT_EQ(blocks.size(), 3u);
    const size_t sizes[] = {64, 64, 22};
    const char ends[] = {P::ETB, P::ETB, P::ETX};
    for (size_t i = 0; i < 3; ++i) {
        const std::string& b = blocks[i];
        ASSERT_EQ(b.size(), sizes[i] + 4) << i; // STX, data, DLE, ETB/ETX, BCC
        EXPECT_EQ(b.front(), P::STX);
        EXPECT_EQ(b.substr(1, sizes[i]), std::string(sizes[i], 'x'));
        EXPECT_EQ(b[sizes[i] + 1], P::DLE);
        EXPECT_EQ(b[sizes[i] + 2], ends[i]);
        EXPECT_EQ(b.back(), P::xorOf(b.substr(1, b.size() - 2)));
    }
    // Text mode uses the whole maximum.
    const auto text = P::encodeMessage(data, 128, false);
    ASSERT_EQ(text.size(), 2u);
    EXPECT_EQ(text[0].size(), 128u + 3);
    EXPECT_EQ(text[1].size(), 22u + 3);
}

TEST(SerialProtoBlocks, KnownBlocks)
{
    struct Case {
        const char* name;
        std::string data;
        bool last, binary;
        std::string wire;
    } cases[] = {
        {"text AB", "AB", true, false, bytes({0x02, 0x41, 0x42, 0x03, 0x00})},
        {"binary AB", "AB", true, true, bytes({0x02, 0x41, 0x42, 0x10, 0x03, 0x10})},
        {"binary AB, more to come", "AB", false, true, bytes({0x02, 0x41, 0x42, 0x10, 0x17, 0x04})},
        // The doubled DLE leaves the BCC as it would be without it.
        {"binary DLE", bytes({0x41, 0x10, 0x42}), true, true,
         bytes({0x02, 0x41, 0x10, 0x10, 0x42, 0x10, 0x03, 0x10})},
        {"text DLE", bytes({0x10}), true, false, bytes({0x02, 0x10, 0x10, 0x03, 0x03})},
        {"empty", "", true, true, bytes({0x02, 0x10, 0x03, 0x13})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(P::encodeBlock(c.data, c.last, c.binary), c.wire) << c.name;
    EXPECT_EQ(P::encodeMessage("", 128, true), std::vector<std::string>{bytes({0x02, 0x10, 0x03, 0x13})});
}

TEST(SerialProtoBlocks, BlockLimit)
{
    EXPECT_EQ(P::blockLimit(128, true), 64);
    EXPECT_EQ(P::blockLimit(128, false), 128);
    EXPECT_EQ(P::blockLimit(1, true), 1);
    EXPECT_EQ(P::blockLimit(0, false), 1);
}

TEST(SerialProtoReceiver, EveryMessageEncodedIsReceivedAsSent)
{
    struct Case {
        size_t size;
        std::uint32_t maxLength;
        bool binary;
    } cases[] = {{0, 128, true}, {1, 128, true}, {63, 128, true}, {64, 128, true}, {65, 128, true},
                 {150, 128, true}, {4096, 128, true}, {300, 2, true}, {200, 64, false}, {128, 128, false}};
    for (const auto& c : cases) {
        // In binary mode every byte value may be data, control characters included.
        std::string data = c.binary ? pattern(c.size) : std::string(c.size, 'q');
        if (c.binary && c.size > 3)
            data.replace(0, 4, bytes({P::DLE, P::ETX, P::ETB, P::STX}));
        const auto blocks = P::encodeMessage(data, c.maxLength, c.binary);
        P::BlockReceiver r(c.maxLength, 5, c.binary, 1 << 20);
        const Fed f = feedAll(r, joined(blocks) + P::EOT);
        EXPECT_TRUE(f.ended) << c.size;
        EXPECT_TRUE(r.succeeded()) << c.size;
        EXPECT_EQ(r.message(), data) << c.size;
        EXPECT_EQ(f.answers, std::string(blocks.size(), P::ACK)) << c.size;
    }
}

TEST(SerialProtoReceiver, BareEtxInsideBinaryDataIsData)
{
    P::BlockReceiver r(128, 5, true, 64);
    const Fed f = feedAll(r, bytes({0x02, 0x41, 0x03, 0x42, 0x10, 0x03, 0x41 ^ 0x03 ^ 0x42 ^ 0x10 ^ 0x03, 0x04}));
    EXPECT_TRUE(r.succeeded());
    EXPECT_EQ(r.message(), bytes({0x41, 0x03, 0x42}));
    EXPECT_EQ(f.answers, std::string(1, P::ACK));
}

TEST(SerialProtoReceiver, BadBlocksAreRefusedUntilTheAttemptsRunOut)
{
    std::string bad = P::encodeBlock("data", true, true);
    bad.back() ^= 0x01;
    const std::string good = P::encodeBlock("data", true, true);

    // Four bad blocks are NAKed, then a good one is taken.
    P::BlockReceiver recovers(128, 5, true, 64);
    Fed f = feedAll(recovers, bad + bad + bad + bad + good + P::EOT);
    EXPECT_TRUE(recovers.succeeded());
    EXPECT_EQ(recovers.message(), "data");
    EXPECT_EQ(f.answers, std::string(4, P::NAK) + P::ACK);

    // The fifth bad block of the message ends it with error 2.
    P::BlockReceiver fails(128, 5, true, 64);
    f = feedAll(fails, bad + bad + bad + bad + bad + good);
    EXPECT_TRUE(f.ended);
    EXPECT_FALSE(fails.succeeded());
    EXPECT_EQ(fails.error(), P::BlockReceiver::RetriesExhausted);
    EXPECT_EQ(f.answers, std::string(4, P::NAK));

    // The attempts count over the whole message, not per block.
    const auto two = P::encodeMessage(std::string(10, 'z'), 10, true);
    std::string badFirst = two[0];
    badFirst[2] ^= 0x40;
    std::string badSecond = two[1];
    badSecond[1] ^= 0x04;
    P::BlockReceiver counts(10, 3, true, 64);
    f = feedAll(counts, badFirst + two[0] + badSecond + badSecond);
    EXPECT_TRUE(f.ended);
    EXPECT_EQ(counts.error(), 2);
    EXPECT_EQ(f.answers, (std::string{P::NAK, P::ACK, P::NAK}));
}

TEST(SerialProtoReceiver, OverlongBlockIsRefusedAtOnce)
{
    // "Max Length" 4 bytes; a sender that puts 6 in one block is answered NAK at the fifth byte.
    P::BlockReceiver r(4, 5, true, 64);
    const std::string overlong = P::encodeBlock("abcdef", true, true);
    Fed f = feedAll(r, overlong);
    EXPECT_EQ(f.answers, std::string(1, P::NAK));
    EXPECT_FALSE(f.ended);
    // The rest of that block is ignored; an ENQ is answered with the NAK again.
    f = feedAll(r, std::string(1, P::ENQ));
    EXPECT_EQ(f.answers, std::string(1, P::NAK));
    f = feedAll(r, P::encodeBlock("abcd", true, true) + P::EOT);
    EXPECT_TRUE(r.succeeded());
    EXPECT_EQ(r.message(), "abcd");
}

TEST(SerialProtoReceiver, LongerThanCapacityIsAcknowledgedAndCut)
{
    const std::string data = pattern(300, 5);
    const auto blocks = P::encodeMessage(data, 128, true);
    P::BlockReceiver r(128, 5, true, 100);
    const Fed f = feedAll(r, joined(blocks) + P::EOT);
    EXPECT_TRUE(r.succeeded());
    EXPECT_EQ(r.message(), data.substr(0, 100));
    EXPECT_EQ(f.answers, std::string(blocks.size(), P::ACK));
}

TEST(SerialProtoReceiver, EnqRepeatsTheLastAnswerAndTheEndMustFollowTheLastBlock)
{
    const auto blocks = P::encodeMessage(pattern(100), 128, true);
    ASSERT_EQ(blocks.size(), 2u);
    P::BlockReceiver r(128, 5, true, 1000);
    Fed f = feedAll(r, std::string(1, P::ENQ) + blocks[0] + P::ENQ);
    EXPECT_EQ(f.answers, (std::string{P::ACK, P::ACK, P::ACK}));
    // EOT before the last block: the transfer failed.
    f = feedAll(r, std::string(1, P::EOT));
    EXPECT_TRUE(f.ended);
    EXPECT_FALSE(r.succeeded());
    EXPECT_EQ(r.error(), 0);

    // A time-out after the last block was acknowledged still completes it.
    P::BlockReceiver late(128, 5, true, 1000);
    feedAll(late, blocks[0] + blocks[1]);
    EXPECT_TRUE(late.timedOut().ended);
    EXPECT_TRUE(late.succeeded());
    // One in the middle does not.
    P::BlockReceiver early(128, 5, true, 1000);
    feedAll(early, blocks[0]);
    early.timedOut();
    EXPECT_FALSE(early.succeeded());
}

TEST(SerialProtoReceiver, StrayTerminatorInIdleMakesTheNextEnqANak)
{
    P::BlockReceiver r(128, 5, true, 64);
    const Fed f = feedAll(r, bytes({0x03, 0x05}));
    EXPECT_EQ(f.answers, std::string(1, P::NAK));
}
