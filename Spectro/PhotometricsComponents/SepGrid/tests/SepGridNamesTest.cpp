// The names the table gives its host, its property frame and its secure store, and its about box.
#include "SepGridTestSupport.h"

using namespace SepGrid;

namespace SepGridNamesTesting {

TEST(SepGridNames, TypeNameAndAboutBox)
{
    TevUtil::ScopedRecordingMessages messages;
    SepGridTest::Table t;
    EXPECT_EQ(t->Words().GetControlName(), QStringLiteral("Tessarin SEP 表控件"));
    EXPECT_EQ(t->Words().GetPropertiesObjectName(), QStringLiteral("Tessarin SEP 表控件"));
    QString secure = QStringLiteral("before");
    t->GetSecureObjectName(secure);
    EXPECT_EQ(secure, QStringLiteral("Tessarin SEP 表控件"));
    t->TitledAutomation().AboutBox();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().at(0).caption, QStringLiteral("About SepGrid Control"));
    EXPECT_EQ(messages.messages().at(0).text, QStringLiteral("SepGrid Control, Version 1.0"));
}

} // namespace SepGridNamesTesting
