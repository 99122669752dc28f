/*
 * Tests text lookup, language libraries and component versions, using real libraries from the
 * build directory. The chain and the current handle outlive a single test, so the fixture clears
 * the chain before each test and both of them afterwards. registerLanguage writes the registry
 * value that findLanguageLibrary reads, so a test calls it before the lookup. Language libraries
 * stay loaded from one test to the next.
 */
#include "Platform/Registry/Registry.h"
#include "Platform/Resources/Resources.h"
#include "Testing/TestEnvironment.h"

using namespace Platform::Resources;
using Platform::Registry::Key;

namespace ResourcesTesting {

// The German test library has no text for 102; the tests use that id to reach the built-in table.
const OrvexaStringEntry kBuiltIn[] = {
    {100, "Spectrum"},
    {101, "Wavelength"},
    {102, "Absorbance"},
};
const char* kClsid = "{0E3B7F10-5A2C-4D8E-9B61-7C4A2F0D3E11}";

class ResourcesTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        resetResourceChain();
    }
    void TearDown() override
    {
        // The chain points to modules that are locals of the test body and are gone by now, so it
        // must be emptied before anything searches it again.
        resetResourceChain();
        setCurrentResourceHandle(nullptr);
        TempEnvTest::TearDown();
    }
    QString germanLibrary() const { return Testing::buildLibDir() + QStringLiteral("/libOrvexaTestLanguageDE.so"); }
    void registerLanguage(const QString& valueName, const QString& path)
    {
        Key k;
        // A failing ASSERT in a helper leaves only the helper: the failure is recorded, but the
        // calling test runs on.
        ASSERT_EQ(Key::classesRoot().create(QStringLiteral("CLSID\\%1\\Languages").arg(QString::fromLatin1(kClsid)), k,
                                            QStringLiteral("TEST")),
                  ERROR_SUCCESS);
        ASSERT_EQ(k.setString(valueName, path), ERROR_SUCCESS);
    }
};

TEST_F(ResourcesTest, LanguageLibraryReplacesBuiltInStringsInsideItsScopeOnly)
{
    const ResourceModule builtIn(QStringLiteral("test"), kBuiltIn);
    // The entry has no language library, so German text in this test can come only from the scope
    // below.
    addToResourceChain({&builtIn, nullptr});
    registerLanguage(QStringLiteral("7"), germanLibrary());

    // German (0x0407) and Swiss German (0x0807) share the primary language 7.
    ResourceHandle german = findLanguageLibrary(QString::fromLatin1(kClsid), 0x0407);
    ASSERT_NE(german, nullptr);
    // Both language ids lead to the same registry value, and the library is kept by path, so even
    // the pointers are equal.
    EXPECT_EQ(findLanguageLibrary(QString::fromLatin1(kClsid), 0x0807), german);
    // 0x0409 & 0x3FF is 9, and no value "9" is registered.
    EXPECT_EQ(findLanguageLibrary(QString::fromLatin1(kClsid), 0x0409), nullptr);

    EXPECT_EQ(loadString(100), QStringLiteral("Spectrum"));
    {
        ResourceScope scope(german);
        EXPECT_EQ(currentResourceHandle(), german);
        EXPECT_EQ(loadString(100), QStringLiteral("Spektrum"));
        EXPECT_EQ(loadString(101), QStringLiteral("Wellenl\u00e4nge"));
        EXPECT_EQ(loadString(102), QStringLiteral("Absorbance")); // missing there: the chain answers
    }
    // The end of the scope brought back the handle from before it, here null.
    EXPECT_EQ(currentResourceHandle(), nullptr);
    EXPECT_EQ(loadString(100), QStringLiteral("Spectrum"));
    QString none;
    EXPECT_FALSE(loadString(999, none));
}

TEST_F(ResourcesTest, ChainServesTheLanguageLibraryOfAnInitialisedComponent)
{
    const ResourceModule builtIn(QStringLiteral("test"), kBuiltIn);
    registerLanguage(QStringLiteral("7"), germanLibrary());
    // Here the library joins the chain and no handle is made current, so the German text below is
    // found through the chain alone.
    addToResourceChain({&builtIn, findLanguageLibrary(QString::fromLatin1(kClsid), 0x0407)});
    EXPECT_EQ(resourceChainLength(), 1);
    EXPECT_EQ(loadString(100), QStringLiteral("Spektrum"));
    // The German library lacks 102, so the built-in table of the same entry answers.
    EXPECT_EQ(loadString(102), QStringLiteral("Absorbance"));
}

TEST_F(ResourcesTest, AComponentsOwnTextComesFirstWhateverJoinedTheChainBeforeIt)
{
    // Uses id 100 as well, so the order of the chain decides which text a plain lookup finds.
    const OrvexaStringEntry kOther[] = {{100, "Another component's text"}};
    const ResourceModule other(QStringLiteral("other"), kOther);
    const ResourceModule joined(QStringLiteral("test"), kBuiltIn);
    registerLanguage(QStringLiteral("7"), germanLibrary());
    addToResourceChain({&other, nullptr});
    addToResourceChain({&joined, findLanguageLibrary(QString::fromLatin1(kClsid), 0x0407)});
    ASSERT_EQ(loadString(100), QStringLiteral("Another component's text"));

    // The component's own table (another object of the same name) finds the language library it
    // joined with, whatever handle is current; an id that library lacks comes from the table.
    const ResourceModule own(QStringLiteral("test"), kBuiltIn);
    // The other component is made current on purpose: a lookup that respected the current handle
    // would return its text for 100.
    const ResourceScope scope(&other);
    QString text;
    ASSERT_TRUE(loadComponentString(&own, 100, text));
    EXPECT_EQ(text, QStringLiteral("Spektrum"));
    ASSERT_TRUE(loadComponentString(&own, 102, text));
    EXPECT_EQ(text, QStringLiteral("Absorbance"));
    // Neither the language library nor the table has 999, and the other component is not asked.
    EXPECT_FALSE(loadComponentString(&own, 999, text));
    // A component that never joined the chain has its built-in texts.
    const OrvexaStringEntry kAlone[] = {{100, "Alone"}};
    const ResourceModule alone(QStringLiteral("alone"), kAlone);
    ASSERT_TRUE(loadComponentString(&alone, 100, text));
    EXPECT_EQ(text, QStringLiteral("Alone"));
    // Without a built-in table there is no name to match, so the call fails before it searches the
    // chain.
    EXPECT_FALSE(loadComponentString(nullptr, 100, text));
}

TEST_F(ResourcesTest, MissingOrBrokenLanguageLibrariesGiveNull)
{
    // 0x040C gives the value name "C". The value exists but names no file, so the lookup gets past
    // the registry and fails at the file check.
    registerLanguage(QStringLiteral("C"), env().root() + QStringLiteral("/missing.so"));
    EXPECT_EQ(findLanguageLibrary(QString::fromLatin1(kClsid), 0x040C), nullptr);
    // A library that exports no string table.
    registerLanguage(QStringLiteral("11"), Testing::buildLibDir() + QStringLiteral("/libPlatformRegistry.so"));
    EXPECT_EQ(findLanguageLibrary(QString::fromLatin1(kClsid), 0x0411), nullptr);
    EXPECT_EQ(findLanguageLibrary(QStringLiteral("{00000000-0000-0000-0000-000000000000}"), 0x0411), nullptr);
    // The same file is loaded once.
    EXPECT_EQ(loadLanguageLibrary(germanLibrary()), loadLanguageLibrary(germanLibrary()));
}

TEST_F(ResourcesTest, ComponentVersionsAreCompiledIn)
{
    const QString v = platformVersion();
    EXPECT_FALSE(v.isEmpty());
    // Holds only when the library and the platform layer were built with the same version, so an
    // outdated library in the build directory fails here.
    EXPECT_EQ(componentVersion(Testing::buildLibDir() + QStringLiteral("/libPlatformCom.so")), v);
    // A missing file has no canonical path, so nothing is opened and the text is empty.
    EXPECT_EQ(componentVersion(env().root() + QStringLiteral("/none.so")), QString());
    // A library without a version of its own does not report one of its dependencies.
    EXPECT_EQ(componentVersion(Testing::buildLibDir() + QStringLiteral("/libOrvexaTestLanguageDE.so")), QString());
}

} // namespace ResourcesTesting
