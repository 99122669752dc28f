// A module library's language start-up and the lookup of its texts, and how a module library
// stays loaded.
#include "Spectro/ModuleFramework/ModuleLibrary.h"

#include "Platform/Locale/Locale.h"
#include "Platform/Registry/Registry.h"
#include "Testing/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <list>

namespace {

using Platform::Resources::ResourceHandle;
using Spectrum::CModuleLibrary;

// The value itself does not matter. It only has to be the same in the registry key and in the
// library object, as that is how the languages are found.
constexpr CLSID kLibraryClassId = makeGuid("{6F1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D}");
constexpr UINT kLibraryTranslated = 21440; // in the test language library
// Present in the built-in table but not in the language library, so it shows the fallback for a
// single text.
constexpr UINT kLibraryUntranslated = 21442;

const OrvexaStringEntry kLibraryBuiltIn[] = {
    {kLibraryTranslated, "built-in 21440"},
    {kLibraryUntranslated, "built-in 21442"},
};

class ModuleLibraryStartTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        Platform::Registry::Key languages;
        ASSERT_EQ(Platform::Registry::Key::classesRoot().create(QStringLiteral("CLSID\\") +
                                                                    StringFromGUID(kLibraryClassId) +
                                                                    QStringLiteral("\\Languages"),
                                                                languages),
                  ERROR_SUCCESS);
        // The value's name is the primary language, the low ten bits of the locale id: 0x0409
        // gives 9. 0x0407 gives 7, which has no value here, so that case stays with the built-in
        // texts.
        languages.setString(QStringLiteral("9"), QString::fromUtf8(ORVEXA_TEST_LANGUAGE_LIBRARY));
        // The test changes the thread's locale, which would otherwise leak into later tests on the
        // same thread.
        m_previousLocale = Platform::Locale::threadLocale();
    }
    void TearDown() override
    {
        Platform::Locale::setThreadLocale(m_previousLocale);
        TempEnvTest::TearDown();
    }
    LCID m_previousLocale = 0;
};

TEST_F(ModuleLibraryStartTest,
       StartUpTakesTheLanguageLibraryOfTheThreadLanguageOnceAndTextsFallBackToTheBuiltIn)
{
    struct Case {
        LCID language;
        bool translated; // a language library is registered for it
    };
    for (const Case& c : {Case{0x0409, true}, Case{0x0407, false}}) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(Platform::Locale::setThreadLocale(c.language));
        // The resource chain keeps the library's record: it lives to the end of the run.
        static const Platform::Resources::ResourceModule builtIn(QStringLiteral("TestModule"),
                                                                 kLibraryBuiltIn);
        // A list never moves its elements, so the pointer to the first library stays good when the
        // second is added.
        static std::list<CModuleLibrary> libraries;
        CModuleLibrary* library = &libraries.emplace_back(kLibraryClassId, &builtIn);
        EXPECT_EQ(library->Resources(), &builtIn);
        // Before Start the built-in texts serve, even when a language library is registered.
        EXPECT_EQ(library->String(kLibraryTranslated), QStringLiteral("built-in 21440"));

        library->Start();
        // Measured after the first Start, so that the second one can be shown to add nothing.
        const int chain = Platform::Resources::resourceChainLength();
        const ResourceHandle resources = library->Resources();
        if (c.translated) {
            ASSERT_NE(resources, &builtIn);
            EXPECT_EQ(resources->path(), QString::fromUtf8(ORVEXA_TEST_LANGUAGE_LIBRARY));
        } else {
            EXPECT_EQ(resources, &builtIn);
        }
        // Start may change what Resources returns but not this, which leaves the built-in table
        // within reach for the fallback.
        EXPECT_EQ(library->BuiltInResources(), &builtIn);
        EXPECT_EQ(library->String(kLibraryTranslated),
                  c.translated ? QStringLiteral("The method configuration file could not be saved.")
                               : QStringLiteral("built-in 21440"));
        EXPECT_EQ(library->String(kLibraryUntranslated), QStringLiteral("built-in 21442"));

        library->Start(); // once per process: the chain does not grow, the resources stay
        EXPECT_EQ(Platform::Resources::resourceChainLength(), chain);
        EXPECT_EQ(library->Resources(), resources);
    }
}

TEST_F(ModuleLibraryStartTest, ALibraryThatAsksToStayLoadedOutlivesItsLastClose)
{
    // The pass without the request is the control: it shows that the last close really unloads the
    // copy, so the other pass proves something.
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        // A copy of its own, so that nothing else in this run holds the library.
        const QString copy = env().root() + QStringLiteral("/language-%1.so").arg(int(keep));
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(ORVEXA_TEST_LANGUAGE_LIBRARY), copy));
        const QByteArray path = QFile::encodeName(copy);
        void* handle = ::dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_TRUE(handle) << ::dlerror();
        // Any address inside the library will do to name it, so no handle is needed for the
        // request.
        const void* address = ::dlsym(handle, "OrvexaStringTable");
        ASSERT_TRUE(address);
        if (keep)
            Spectrum::KeepLibraryLoaded(address);
        ::dlclose(handle);
        // RTLD_NOLOAD loads nothing and gives a handle only if the library is still in the
        // process. Such a handle counts as one more open, hence the close below.
        void* still = ::dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD);
        EXPECT_EQ(still != nullptr, keep);
        if (still)
            ::dlclose(still);
    }
}

} // namespace
