// The names the table gives its host, its property frame and its secure store, and its about box.
#include "StandardGridTestSupport.h"

using namespace StandardGrid;

namespace StandardGridNamesTesting {

TEST(StandardGridNames, TypeNameAndAboutBox)
{
    TevUtil::ScopedRecordingMessages messages;
    StandardGridTest::Table t;
    EXPECT_EQ(t->Words().GetControlName(), QStringLiteral("Tessarin Standard Table Control"));
    EXPECT_EQ(t->Words().GetPropertiesObjectName(), QStringLiteral("Tessarin Standard Table Control"));
    QString secure = QStringLiteral("before");
    t->GetSecureObjectName(secure);
    EXPECT_EQ(secure, QStringLiteral("Tessarin Standard Table Control"));
    t->TitledAutomation().AboutBox();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().at(0).caption, QStringLiteral("Standard Table"));
    EXPECT_EQ(messages.messages().at(0).text, QStringLiteral("Tessarin Standard Table Control\nVersion 1.0"));
}

} // namespace StandardGridNamesTesting
