/*
 * Pins the exact bytes of records and numbers on the line, without an instrument or a handle.
 * Values are encoded, compared with literal byte strings and decoded again, so both directions
 * must agree. The literals carry explicit lengths because many contain zero bytes, which would
 * otherwise cut them short.
 */
#include "Spectro/Instruments/CmdLink3/Protocol.h"

#include <gtest/gtest.h>

#include <cmath>

namespace P = CmdLink3::Protocol;
namespace G = CmdLink3::Protocol::Group;

TEST(CmdLink3Records, RequestAndReplyLayouts)
{
    // The group comes first, high byte leading, then the operation in two bytes.
    EXPECT_EQ(P::requestRecord(G::XYStagePosition, P::OpCheck), std::string("\x2D\x22\x00\x03", 4));
    std::string payload;
    P::put32(payload, 72000);
    P::put32(payload, -3);
    P::put16(payload, 0xFFF3);
    // 72000 is 0x00011940, and -3 travels as two's complement, FF FF FF FD.
    EXPECT_EQ(payload, std::string("\x00\x01\x19\x40\xFF\xFF\xFF\xFD\xFF\xF3", 10));
    EXPECT_EQ(P::requestRecord(G::LampStatus, P::OpExecute, payload).substr(0, 4),
              std::string("\x06\x00\x00\x01", 4));
    EXPECT_EQ(P::get32(payload.data()), 72000);
    EXPECT_EQ(P::get32(payload.data() + 4), -3);
    EXPECT_EQ(P::get16(payload.data() + 8), 0xFFF3);
    EXPECT_EQ(P::replyRecord(0xFFFE), std::string("\xFF\xFE", 2));

    P::Request r;
    ASSERT_TRUE(P::parseRequest(std::string("\x32\x00\x00\x01\xAB", 5), r));
    EXPECT_EQ(r.group, G::ProtocolChange);
    EXPECT_EQ(r.operation, 1);
    EXPECT_EQ(r.payload, "\xAB");
    // Three bytes cannot hold the four-byte header of group and operation.
    EXPECT_FALSE(P::parseRequest(std::string("\x32\x00\x00", 3), r));
}

TEST(CmdLink3Records, PhotometricValuesAreBigEndianSingles)
{
    struct Case {
        float value;
        const char* wire;
    } cases[] = {{1.0f, "\x3F\x80\x00\x00"}, {-2.5f, "\xC0\x20\x00\x00"}, {0.0f, "\x00\x00\x00\x00"}};
    for (const auto& c : cases) {
        std::string out;
        P::putFloat(out, c.value);
        EXPECT_EQ(out, std::string(c.wire, 4)) << c.value;
        EXPECT_EQ(P::getFloat(out.data()), c.value);
    }
    std::string nan;
    P::putFloat(nan, std::nanf(""));
    // NaN never equals itself, so the round trip needs isnan.
    EXPECT_TRUE(std::isnan(P::getFloat(nan.data())));
}

TEST(CmdLink3Records, FirmwareConstantsHaveTheirLengths)
{
    EXPECT_EQ(P::IdentityQuery.size(), 9u);
    EXPECT_EQ(P::ModelIdentity.size(), 6u);
    EXPECT_EQ(P::CheckText.size(), 8u);
    // The switch is a command of its own: not the greeting's or any control character.
    EXPECT_NE(P::SwitchCharacter, 'A');
    // 0x20 is the first ASCII code above the control characters.
    EXPECT_GE(P::SwitchCharacter, 0x20);
}
