/*
 * Checks that a name keeps its event type, that different names get different types, and that the
 * types come from Qt's own registry. Registered numbers last for the process, so each test uses
 * names of its own.
 */
#include "Platform/Events/EventTypes.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using Platform::Events::registeredEventType;

TEST(EventTypes, OneNameGivesOneTypeAndNamesDiffer)
{
    const QEvent::Type first = registeredEventType("Test:First");
    EXPECT_GE(int(first), int(QEvent::User));
    EXPECT_LE(int(first), int(QEvent::MaxUser));
    EXPECT_EQ(first, registeredEventType("Test:First"));

    // insert().second is false for a number already seen, so a repeat fails.
    std::set<int> seen{int(first)};
    for (const char* name : {"Test:Second", "Test:Third", "Test:Fourth"})
        EXPECT_TRUE(seen.insert(int(registeredEventType(name))).second) << name;
}

TEST(EventTypes, DoesNotTakeANumberQtHandedOutElsewhere)
{
    const int direct = QEvent::registerEventType();
    EXPECT_NE(direct, int(registeredEventType("Test:AfterDirect")));
}

} // namespace
