// The names the table gives its host, its property frame and its secure store, and its about box.
#include "UnknownGridTestSupport.h"

using namespace UnknownGrid;

namespace UnknownGridNamesTesting {

TEST(UnknownGridNames, TypeNameAndAboutBox)
{
    TevUtil::ScopedRecordingMessages messages;
    UnknownGridTest::Table t;
    EXPECT_EQ(t->Words().GetControlName(), QStringLiteral("Tessarin Sample Table Control"));
    EXPECT_EQ(t->Words().GetPropertiesObjectName(), QStringLiteral("Tessarin Sample Table Control"));
    QString secure = QStringLiteral("before");
    t->GetSecureObjectName(secure);
    EXPECT_EQ(secure, QString());
    t->TitledAutomation().AboutBox();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().at(0).caption, QStringLiteral("Sample Table"));
    EXPECT_EQ(messages.messages().at(0).text, QStringLiteral("Tessarin Sample Table Control\nVersion 1.0"));
}

} // namespace UnknownGridNamesTesting
