// Keys passed as numbers: a registered key is found by its number while the registration lives;
// 0, made-up and released numbers name no key.
#include "Platform/Registry/KeyHandles.h"
#include "Testing/TestEnvironment.h"

#include <optional>

using namespace Platform::Registry;

namespace KeyHandlesTesting {

class KeyHandlesTest : public Testing::TempEnvTest {};

TEST_F(KeyHandlesTest, ANumberNamesItsKeyOnlyWhileRegistered)
{
    Key graphs, other;
    ASSERT_EQ(Key::currentUser().create(QStringLiteral("Software\\Tessarin\\Graphs"), graphs), ERROR_SUCCESS);
    ASSERT_EQ(Key::currentUser().create(QStringLiteral("Software\\Tessarin\\Other"), other), ERROR_SUCCESS);
    std::optional<ScopedKeyHandle> first(std::in_place, graphs);
    LONG released = 0;
    {
        const ScopedKeyHandle second(other);
        EXPECT_NE(second.handle(), first->handle());
        released = second.handle();
        Key found;
        ASSERT_TRUE(keyOfHandle(second.handle(), found));
        ASSERT_EQ(found.setDWord(QStringLiteral("Written"), 7), ERROR_SUCCESS);
        EXPECT_EQ(other.dwordValue(QStringLiteral("Written")), 7u); // the same key, writable
    }
    Key found;
    ASSERT_TRUE(keyOfHandle(first->handle(), found));
    EXPECT_EQ(found.path(), graphs.path());
    const LONG kept = first->handle();
    first.reset();
    for (LONG number : {LONG(0), LONG(1), LONG(42), released, kept, LONG(-1)}) {
        Key none;
        EXPECT_FALSE(keyOfHandle(number, none)) << number;
        EXPECT_FALSE(none.isOpen()) << number;
    }
    const ScopedKeyHandle later(graphs);
    EXPECT_NE(later.handle(), kept); // a released number is not given out again
    EXPECT_NE(later.handle(), released);
}

} // namespace KeyHandlesTesting
