/*
 * Checks what InitTevCalc finds and adds to the resource chain, first with no language library
 * registered, then with one registered under another class id and finally under its own. The chain
 * and the library's record outlive a single test, so the fixture resets both before and after each
 * one.
 */
#include "Common/TevCalc/TevCalc.h"
#include "Common/TevUtil/TevUtil.h"
#include "Platform/Locale/Locale.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace TevCalc;

namespace InitTesting {

class InitTevCalcTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        Platform::Resources::resetResourceChain();
        ResetTevCalcLanguage();
    }
    void TearDown() override
    {
        Platform::Resources::resetResourceChain();
        ResetTevCalcLanguage();
        Platform::Locale::setThreadLocale(Platform::Locale::userDefaultLcid());
        TempEnvTest::TearDown();
    }
    static QString testLanguage()
    {
        return Testing::buildLibDir() + QStringLiteral("/libTevCalcTestLanguage.so");
    }
};

TEST_F(InitTevCalcTest, WithoutALanguageLibraryTheBuiltInResourcesJoinTheChain)
{
    const Platform::Resources::ExtensionModule* module = InitTevCalc();
    ASSERT_NE(module, nullptr);
    EXPECT_NE(module->builtIn, nullptr);
    EXPECT_EQ(module->resources, nullptr);
    EXPECT_EQ(Platform::Resources::resourceChainLength(), 1);
}

TEST_F(InitTevCalcTest, FindsTheLanguageLibraryOfItsOwnClsidForTheThreadLocale)
{
    ASSERT_TRUE(Platform::Locale::setThreadLocale(0x0407)); // German (Germany)
    // Another component's registration is not tevcalc's.
    ASSERT_TRUE(TevUtil::AddLanguageDLL(TevUtil::CLSID_TevUtil, 7, testLanguage()));
    // This call already adds a chain entry, although it finds no library.
    EXPECT_EQ(InitTevCalc()->resources, nullptr);

    // The primary language is the low ten bits of a locale id, so 0x0407 and 0x0807 both give 7.
    ASSERT_TRUE(TevUtil::AddLanguageDLL(CLSID_TevCalc, 7, testLanguage()));
    const Platform::Resources::ExtensionModule* module = InitTevCalc();
    ASSERT_NE(module->resources, nullptr);
    EXPECT_EQ(module->resources, TevUtil::GetResourceHandle(CLSID_TevCalc, 0x0807)); // same primary language
    // One entry for each of the two InitTevCalc calls in this test.
    EXPECT_EQ(Platform::Resources::resourceChainLength(), 2);
    // The language library now serves lookups along the chain.
    EXPECT_EQ(Platform::Resources::loadString(1), QStringLiteral("tevcalc test language"));
}

} // namespace InitTesting
