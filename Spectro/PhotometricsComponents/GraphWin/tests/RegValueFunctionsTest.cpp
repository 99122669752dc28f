/*
 * Checks reading and writing registry values through the RegRead and RegWrite functions, with an
 * optional sub key below an open key. The fixture creates Software\Test under the current user
 * before each test and hands it over as key. A read returns 1 even when it had to fall back to the
 * default, and 0 when the key itself is not open, so the tests look at both the result and the
 * output buffer.
 */
#include "Spectro/PhotometricsComponents/GraphWin/RegValueFunctions.h"

#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace GraphWin;
using Platform::Registry::Key;

namespace RegValueFunctionsTesting {

class RegValueFunctions : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        ASSERT_EQ(Key::currentUser().create(QStringLiteral("Software\\Test"), key), ERROR_SUCCESS);
    }
    Key key;
};

TEST_F(RegValueFunctions, MissingValuesAndSubKeysGiveTheDefault)
{
    DWORD out = 0;
    EXPECT_EQ(RegReadDwordValue(key, nullptr, "Missing", &out, 42), 1);
    EXPECT_EQ(out, 42u);
    // Cleared again so that 43 can only come from the second read.
    out = 0;
    EXPECT_EQ(RegReadDwordValue(key, "No Such Key", "Missing", &out, 43), 1);
    EXPECT_EQ(out, 43u);
    const BYTE fallback[3] = {1, 2, 3};
    BYTE bytes[3] = {};
    EXPECT_EQ(RegReadBinaryValue(key, "No Such Key", "x", bytes, fallback, 3), 1);
    EXPECT_EQ(std::vector<BYTE>(bytes, bytes + 3), std::vector<BYTE>(fallback, fallback + 3));
}

// The stored value has four bytes and the read asks for two. The result is the whole fallback, not
// the first two bytes of the value, and the stored value can still be read as a DWORD afterwards.
TEST_F(RegValueFunctions, ADwordReadAsTwoBinaryBytesGivesTheDefault)
{
    ASSERT_TRUE(RegWriteDwordValue(key, nullptr, "Value", 0x12345678));
    const BYTE fallback[2] = {0xAA, 0xBB};
    BYTE bytes[2] = {};
    EXPECT_EQ(RegReadBinaryValue(key, nullptr, "Value", bytes, fallback, 2), 1);
    EXPECT_EQ(bytes[0], 0xAA);
    EXPECT_EQ(bytes[1], 0xBB);
    DWORD out = 0;
    EXPECT_EQ(RegReadDwordValue(key, nullptr, "Value", &out, 0), 1);
    EXPECT_EQ(out, 0x12345678u);
}

TEST_F(RegValueFunctions, WritingUnderAMissingSubKeyCreatesIt)
{
    const BYTE data[5] = {5, 4, 3, 2, 1};
    ASSERT_TRUE(RegWriteBinaryValue(key, "New\\Deeper", "Blob", data, 5));
    Key created;
    ASSERT_EQ(key.open(QStringLiteral("New\\Deeper"), created), ERROR_SUCCESS);
    BYTE back[5] = {};
    // The default differs from the data, so a match proves that the bytes came from the registry.
    const BYTE zero[5] = {};
    EXPECT_EQ(RegReadBinaryValue(key, "New\\Deeper", "Blob", back, zero, 5), 1);
    EXPECT_EQ(std::vector<BYTE>(back, back + 5), std::vector<BYTE>(data, data + 5));
    ASSERT_TRUE(RegWriteDwordValue(key, "Other", "D", 7));
    EXPECT_EQ(Key::currentUser().open(QStringLiteral("Software\\Test\\Other"), created), ERROR_SUCCESS);
    EXPECT_EQ(created.dwordValue(QStringLiteral("D")), 7u);
}

TEST_F(RegValueFunctions, AKeyThatIsNotOpenAnswersZero)
{
    // Starts at 9, which differs from the default of 1, to show that a failed read leaves the
    // output untouched.
    DWORD out = 9;
    EXPECT_EQ(RegReadDwordValue(Key(), nullptr, "x", &out, 1), 0);
    EXPECT_EQ(out, 9u);
    EXPECT_FALSE(RegWriteDwordValue(Key(), nullptr, "x", 1));
    const BYTE b[1] = {0};
    EXPECT_FALSE(RegWriteBinaryValue(Key(), "sub", "x", b, 1));
}

} // namespace RegValueFunctionsTesting
