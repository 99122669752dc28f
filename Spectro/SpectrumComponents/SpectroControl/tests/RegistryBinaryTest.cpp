// Binary registry values of an exact size.
#include "Spectro/SpectrumComponents/SpectroControl/RegistryBinary.h"

#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace SpectroControl;
using Platform::Registry::Key;

namespace {

struct Settings {
    double threshold;
    qint32 points;
    qint32 flags;
};

class RegistryBinaryTest : public Testing::TempEnvTest {};

TEST_F(RegistryBinaryTest, AValueReadsBackOnlyAtItsOwnSize)
{
    Key key;
    ASSERT_EQ(Key::currentUser().create(QStringLiteral("Software\\Test"), key), ERROR_SUCCESS);
    const Settings written{0.25, 7, 3};
    ASSERT_TRUE(RegWriteBinaryValue(key, nullptr, "Settings", &written, sizeof written));

    Settings read{};
    ASSERT_TRUE(RegReadBinaryValue(key, "Settings", &read, sizeof read));
    EXPECT_EQ(read.threshold, 0.25);
    EXPECT_EQ(read.points, 7);

    struct Larger {
        Settings s;
        qint32 more;
    } larger{{9, 9, 9}, 9};
    EXPECT_FALSE(RegReadBinaryValue(key, "Settings", &larger, sizeof larger));
    EXPECT_EQ(larger.more, 9); // untouched
    qint32 smaller = 5;
    EXPECT_FALSE(RegReadBinaryValue(key, "Settings", &smaller, sizeof smaller));
    EXPECT_FALSE(RegReadBinaryValue(key, "Missing", &read, sizeof read));
    ASSERT_EQ(key.setDWord(QStringLiteral("Word"), 1), ERROR_SUCCESS);
    qint32 word = 0;
    EXPECT_FALSE(RegReadBinaryValue(key, "Word", &word, sizeof word)); // a DWORD is not binary
}

TEST_F(RegistryBinaryTest, ASubkeyIsCreatedAndAReadOnlyKeyIsOpenedAgainForWriting)
{
    Key writable;
    ASSERT_EQ(Key::currentUser().create(QStringLiteral("Software\\Test"), writable), ERROR_SUCCESS);
    Key readOnly;
    ASSERT_EQ(Key::currentUser().open(QStringLiteral("Software\\Test"), readOnly), ERROR_SUCCESS);
    const qint32 value = 42;
    ASSERT_TRUE(RegWriteBinaryValue(readOnly, "Peaks\\Columns", "Widths", &value, sizeof value));
    Key sub;
    ASSERT_EQ(writable.open(QStringLiteral("Peaks\\Columns"), sub), ERROR_SUCCESS);
    qint32 read = 0;
    ASSERT_TRUE(RegReadBinaryValue(sub, "Widths", &read, sizeof read));
    EXPECT_EQ(read, 42);
    EXPECT_FALSE(RegWriteBinaryValue(Key(), nullptr, "X", &value, sizeof value)); // a closed key
}

} // namespace
