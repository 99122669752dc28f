/*
 * Checks how a component's language libraries are registered under its class key, found by
 * language and used for texts. AddLanguageDLL stores a library's path, GetResourceHandle looks it
 * up and loads it, and InitTevUtil joins the resource chain, after which TevUtilString prefers a
 * library's texts to the built-in ones. The chain, the TevUtil language and the thread's locale
 * can outlast a test, so the fixture resets them.
 */
#include "Common/TevUtil/DatasetName.h"
#include "Common/TevUtil/TevUtil.h"
#include "Platform/Locale/Locale.h"
#include "Platform/Registry/Registry.h"
#include "Testing/Printers.h"
#include "Testing/TestEnvironment.h"

using namespace TevUtil;
using Platform::Registry::Key;

namespace LanguageTesting {

constexpr CLSID kComponent = makeGuid("{6A1D2C30-8B4E-4F51-9C27-3E5D7A9B1C44}");

class LanguageTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        Platform::Resources::resetResourceChain();
    }
    void TearDown() override
    {
        Platform::Resources::resetResourceChain();
        ResetTevUtilLanguage();
        Platform::Locale::setThreadLocale(Platform::Locale::userDefaultLcid());
        TempEnvTest::TearDown();
    }
    static QString english()
    {
        return Testing::buildLibDir() + QStringLiteral("/libTevUtilTestLanguageEN.so");
    }
    static QString languagesKey(REFCLSID clsid)
    {
        return QStringLiteral("CLSID\\%1\\Languages").arg(StringFromCLSID(clsid));
    }
};

TEST_F(LanguageTest, AddLanguageDLLCreatesTheKeyAndLookupUsesThePrimaryLanguageOnly)
{
    Key none;
    // The key must be absent at first, or the test would not show that AddLanguageDLL creates it.
    ASSERT_NE(Key::classesRoot().open(languagesKey(kComponent), none), ERROR_SUCCESS);
    ASSERT_TRUE(AddLanguageDLL(kComponent, 4, english()));

    Key languages;
    ASSERT_EQ(Key::classesRoot().open(languagesKey(kComponent), languages), ERROR_SUCCESS);
    EXPECT_EQ(languages.stringValue(QStringLiteral("4")), english());

    // Chinese (PRC) 0x0804 and the bare language 0x0004 both read the value "4".
    const auto prc = GetResourceHandle(kComponent, 0x0804);
    // The low ten bits of a language id are the primary language: 0x0804 and 0x0404 both give 4,
    // while 0x0409 gives 9.
    ASSERT_NE(prc, nullptr);
    EXPECT_EQ(GetResourceHandle(kComponent, 0x0004), prc);
    EXPECT_EQ(GetResourceHandle(kComponent, 0x0404), prc);
    EXPECT_EQ(GetResourceHandle(kComponent, 0x0409), nullptr); // English is not registered

    // Value names are upper-case hexadecimal: Japanese is "11".
    ASSERT_TRUE(AddLanguageDLL(kComponent, 0x11, english()));
    EXPECT_TRUE(languages.valueNames().contains(QStringLiteral("11")));
    // Both values name the same file, so the same handle is expected.
    EXPECT_EQ(GetResourceHandle(kComponent, 0x0411), prc);
}

TEST_F(LanguageTest, UnusableRegistrationsGiveNull)
{
    EXPECT_EQ(GetResourceHandle(kComponent, 0x0407), nullptr); // no key at all
    ASSERT_TRUE(AddLanguageDLL(kComponent, 7, env().root() + QStringLiteral("/missing/lang.so")));
    // Registering a missing path succeeds; it is the lookup that fails, with null.
    EXPECT_EQ(GetResourceHandle(kComponent, 0x0407), nullptr);
    // A file that is not a language library.
    ASSERT_TRUE(AddLanguageDLL(kComponent, 9, Testing::buildBinDir() + QStringLiteral("/TevUtilTests")));
    EXPECT_EQ(GetResourceHandle(kComponent, 0x0409), nullptr);
}

TEST_F(LanguageTest, InitTevUtilJoinsTheChainWithOrWithoutALanguageLibrary)
{
    // Nothing registered: the built-in texts, and the library is still in the chain.
    InitTevUtil();
    EXPECT_EQ(Platform::Resources::resourceChainLength(), 1);
    EXPECT_EQ(TevUtilString(IDS_TEV_EMPTY_VALUE), QString::fromUtf8("值不能为空."));
    QString viaChain;
    EXPECT_TRUE(Platform::Resources::loadString(IDS_TEV_GREATER_THAN_ZERO, viaChain));

    // A language library for the thread's language replaces the texts it has.
    ASSERT_TRUE(Platform::Locale::setThreadLocale(0x0409));
    ASSERT_TRUE(AddLanguageDLL(CLSID_TevUtil, 9, english()));
    // Emptied first, so that the second InitTevUtil joins the chain afresh with the library now
    // registered.
    Platform::Resources::resetResourceChain();
    InitTevUtil();
    EXPECT_EQ(TevUtilString(IDS_TEV_EMPTY_VALUE), QStringLiteral("The value must not be empty."));
    // The fallback works text by text: the English library has no entry for this one, so the
    // built-in text is used.
    EXPECT_EQ(TevUtilString(IDS_TEV_GREATER_THAN_ZERO), QString::fromUtf8("请输入一个大于0的值"));
    const CDatasetName name(QStringLiteral("/d/a.spc"), QStringLiteral("S1"), QStringLiteral("D1"));
    // D1 takes the place of %d in the library's display form.
    EXPECT_EQ(name.GetString(CDatasetName::Dataset), QStringLiteral("[D1]"));
}

} // namespace LanguageTesting
