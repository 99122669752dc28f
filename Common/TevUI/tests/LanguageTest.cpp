/*
 * Checks which text a resource id gives once a language library is registered and loaded. A test
 * sets the thread's locale, registers the library for primary language 9, clears the resource
 * chain and then calls InitTevUI, which picks the library by the thread's language. Texts the
 * library lacks fall back to the built-in ones.
 */
#include "Common/TevUI/DontAskAgainDlg.h"
#include "Common/TevUI/TevUI.h"
#include "Common/TevUtil/TevUtil.h"
#include "Platform/Locale/Locale.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

class TevUILanguageTest : public Testing::TempEnvTest {
protected:
    // The resource chain, the loaded language and the thread's locale outlive a test, so each is
    // put back here for the next one.
    void TearDown() override
    {
        Platform::Resources::resetResourceChain();
        TevUI::ResetTevUILanguage();
        Platform::Locale::setThreadLocale(Platform::Locale::userDefaultLcid());
        TempEnvTest::TearDown();
    }
};

TEST_F(TevUILanguageTest, ALanguageLibraryForTheThreadsLanguageReplacesTheTextsItHas)
{
    ASSERT_TRUE(Platform::Locale::setThreadLocale(0x0809)); // English (United Kingdom): primary language 9
    ASSERT_TRUE(TevUtil::AddLanguageDLL(
        TevUI::CLSID_TevUI, 9, Testing::buildLibDir() + QStringLiteral("/libTevUITestLanguageEN.so")));
    Platform::Resources::resetResourceChain();
    InitTevUI();
    EXPECT_EQ(Platform::Resources::resourceChainLength(), 1);
    EXPECT_EQ(TevUI::TevUIString(TevUI::IDS_TEVUI_YES), QStringLiteral("&Yes"));
    // The test library has no text for this id, so the built-in Chinese one shows through, as it
    // does for the third button below.
    EXPECT_EQ(TevUI::TevUIString(TevUI::IDS_TEVUI_DONT_ASK_AGAIN), QStringLiteral("以后不再显示该提示"));

    const auto buttons = CDontAskAgainDlg::GetButtonType(MB_YESNOCANCEL);
    EXPECT_EQ(buttons.texts[0], QStringLiteral("&Yes"));
    EXPECT_EQ(buttons.texts[1], QStringLiteral("&No"));
    EXPECT_EQ(buttons.texts[2], QStringLiteral("取消"));
}

// Both tables sit in one resource chain: an id of one must not hide the other's text.
TEST_F(TevUILanguageTest, TheDataExchangeMessagesOfBothLibrariesKeepTheirTexts)
{
    Platform::Resources::resetResourceChain();
    InitTevUI();
    EXPECT_EQ(TevUI::TevUIString(TevUI::IDS_TEVUI_MAX_CHARS),
              QStringLiteral("Please enter no more than %1 characters."));
    EXPECT_EQ(TevUtil::TevUtilString(TevUtil::IDS_TEV_PARSE_REAL_RANGE),
              QStringLiteral("Please enter a number between %1 and %2."));
}

TEST_F(TevUILanguageTest, AnotherLanguageKeepsTheBuiltInTexts)
{
    // Primary language 7 does not match the 9 registered next, so InitTevUI loads nothing for it.
    ASSERT_TRUE(Platform::Locale::setThreadLocale(0x0407)); // German: nothing registered
    ASSERT_TRUE(TevUtil::AddLanguageDLL(
        TevUI::CLSID_TevUI, 9, Testing::buildLibDir() + QStringLiteral("/libTevUITestLanguageEN.so")));
    Platform::Resources::resetResourceChain();
    InitTevUI();
    EXPECT_EQ(TevUI::TevUIString(TevUI::IDS_TEVUI_YES), QStringLiteral("是(&Y)"));
}

} // namespace
