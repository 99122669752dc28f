// The resource scope of module entry points, the document template's resources, and the small
// shared helpers.
#include "Spectro/ModuleFramework/ManageState.h"

#include "Common/TevOcx/TevOcxInterfaces.h"
#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Platform/Locale/Locale.h"
#include "Spectro/ModuleFramework/FrameworkStrings.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/ContainerFakes/RecordingPhotometerStatus.h"
#include "Testing/TestEnvironment.h"

#include <QDialog>
#include <QLineEdit>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Spectrum;

namespace ManageStateTesting {

// Checks how module code switches to its own resources and back, and how the framework's small
// helpers treat present and missing objects. The fixture registers a language library under the
// module's class id, sets the thread's locale to English and collects messages for the tests to
// read. A test asks for the module's resource handle, uses it through a scope or a document
// template, and compares the resulting texts. The locale takes part in choosing the library and
// belongs to the thread, so it must be set before the handle is requested and put back afterwards.
constexpr CLSID kModule = makeGuid("{24EC9629-1CFE-11D0-BFE1-080009A418EF}");
constexpr LCID kEnglish = 0x0409;

// The built-in texts are Chinese, so an English text in a test cannot have come from this table.
const OrvexaStringEntry kBuiltIn[] = {{30500, "光谱\n光谱"}, {30501, "扫描(&S)"}};

class ManageStateTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        Platform::Registry::Key languages;
        ASSERT_EQ(Platform::Registry::Key::classesRoot().create(
                      QStringLiteral("CLSID\\{24EC9629-1CFE-11D0-BFE1-080009A418EF}\\Languages"), languages),
                  ERROR_SUCCESS);
        // The value name 9 is the primary language of 0x0409 (its low ten bits). The locale 0x0407
        // used later gives 7, for which no value is written.
        languages.setString(QStringLiteral("9"), QString::fromUtf8(ORVEXA_TEST_LANGUAGE_LIBRARY));
        previousLocale = Platform::Locale::threadLocale();
        Platform::Locale::setThreadLocale(kEnglish);
    }
    void TearDown() override
    {
        Platform::Locale::setThreadLocale(previousLocale);
        TempEnvTest::TearDown();
    }
    LCID previousLocale = 0;
    Platform::Resources::ResourceModule builtIn{QStringLiteral("TestModule"), kBuiltIn};
    TevUtil::ScopedRecordingMessages messages;
};

TEST_F(ManageStateTest, BoxesInsideTheScopeSpeakTheModulesLanguageAndTheOldResourcesComeBack)
{
    const Platform::Resources::ResourceHandle module = GetModuleResourceHandle(kModule, &builtIn);
    // A handle other than the built-in table means the language library was found; without it the
    // English texts below could not be expected.
    ASSERT_NE(module, &builtIn);
    const Platform::Resources::ResourceHandle before = Platform::Resources::currentResourceHandle();
    {
        CTEVManageState state(module);
        frameworkMessage(IDS_SAVE_CONFIG_FAILED, MB_OK);
    }
    EXPECT_EQ(Platform::Resources::currentResourceHandle(), before);
    try {
        // The throw leaves the block without reaching its end, so it is the destructor of state,
        // run while the stack unwinds, that has to bring the old handle back.
        CTEVManageState state(module);
        frameworkMessage(IDS_LOAD_CONFIG_FAILED, MB_OK);
        throw std::runtime_error("left by an exception");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Platform::Resources::currentResourceHandle(), before);
    frameworkMessage(IDS_SAVE_CONFIG_FAILED, MB_OK);
    // One message from each scope and one raised after both. The count is asserted because the
    // entries are indexed below.
    ASSERT_EQ(messages.messages().size(), 3);
    EXPECT_EQ(messages.messages()[0].text,
              QStringLiteral("The method configuration file could not be saved."));
    EXPECT_EQ(messages.messages()[1].text,
              QStringLiteral("The method configuration file could not be loaded."));
    // Outside the scope too the framework's texts come from the spectrum module's library, which
    // ships them; for a language without a library they are the built-in ones.
    EXPECT_EQ(messages.messages()[2].text, messages.messages()[0].text);
    Platform::Locale::setThreadLocale(0x0407);
    frameworkMessage(IDS_SAVE_CONFIG_FAILED, MB_OK);
    EXPECT_EQ(messages.messages().back().text, QStringLiteral("保存方法配置文件失败!"));

    // Without a language library the module uses its own table.
    EXPECT_EQ(GetModuleResourceHandle(kModule, &builtIn), &builtIn);
}

TEST_F(ManageStateTest, ATemplateTakesStringsAndMenuFromTheModule)
{
    const Platform::Resources::ResourceHandle module = GetModuleResourceHandle(kModule, &builtIn);
    QString menuText;
    // The callback writes to menuText by reference, so that string is declared before the template
    // and outlives it.
    CTEVMultiDocTemplate templ(module, 30500, {}, {}, {}, [&menuText] {
        auto* bar = new QMenuBar;
        menuText = Platform::Resources::loadString(30501);
        bar->addMenu(menuText);
        return bar;
    });
    EXPECT_EQ(templ.docString(TevUI::CDocTemplate::filterName), QStringLiteral("Spectrum files (*.spc)"));
    // Entry 30501 is Chinese in the built-in table, so "&Scan" shows that the callback loaded its
    // string from the module's language library.
    EXPECT_EQ(menuText, QStringLiteral("&Scan"));
    ASSERT_NE(templ.sharedMenu(), nullptr);
    EXPECT_EQ(templ.sharedMenu()->actions().value(0)->text(), QStringLiteral("&Scan"));
    // The menu bar was made without a parent, so the test deletes it, after the last use of its
    // actions.
    delete templ.sharedMenu();
}

TEST_F(ManageStateTest, SmallHelpers)
{
    QDialog dialog;
    auto* edit = new QLineEdit(&dialog);
    TevUtil::SetControlId(edit, 1017);
    EXPECT_TRUE(SetItemContextHelpId(&dialog, 1017, 12072));
    EXPECT_EQ(TevUI::GetWindowContextHelpId(edit), 12072u);
    // No control in the dialog carries the id 1018, so there is nothing to set and the answer is
    // FALSE.
    EXPECT_FALSE(SetItemContextHelpId(&dialog, 1018, 12072));

    // No container: no status bar. Objects without the interfaces give null and FALSE.
    EXPECT_FALSE(GetPhotometerStatus());
    EXPECT_FALSE(QueryUndoManager(nullptr));
    EXPECT_FALSE(QueryTevOleControl(nullptr));
    EXPECT_FALSE(SetControlHelpFile(nullptr));
    EXPECT_FALSE(ShowControlFontPage(nullptr, TRUE));

    Platform::Com::Variant texts;
    ASSERT_EQ(Platform::Com::PutBstrVector(&texts, {QStringLiteral("a"), QString(), QStringLiteral("c")}),
              S_OK);
    // Index 1 is the middle of the three elements, the one that was filled from an empty string.
    LONG index = 1;
    SafeArrayPutElement(texts.parray, &index, nullptr); // a null element
    QStringList out{QStringLiteral("kept")};
    EXPECT_TRUE(SafeArrayToStringArray(texts, out));
    // The strings are appended to what the list already held, and the null element is skipped: 1 +
    // 3 - 1 = 3 entries.
    EXPECT_EQ(out, QStringList({QStringLiteral("kept"), QStringLiteral("a"), QStringLiteral("c")}));
    // A variant holding a plain string is not an array and is refused.
    EXPECT_FALSE(SafeArrayToStringArray(Platform::Com::Variant::fromString(QStringLiteral("x")), out));
}

TEST_F(ManageStateTest, ThePhotometerStatusIsFoundWithoutKeepingTheContainer)
{
    auto container = Testing::FakeContainer::create();
    Testing::ScopedContainerServices services(container);
    // Taken after the services have been set up, so that references they hold are part of the
    // baseline.
    const auto before = container->refCount();

    EXPECT_FALSE(GetPhotometerStatus()); // no status bar among the extensions
    // The lookup has to give back its references to the container even when it finds no status
    // bar.
    EXPECT_EQ(container->refCount(), before);

    auto status = ComPtr<Testing::RecordingPhotometerStatus>(new Testing::RecordingPhotometerStatus);
    container->addExtension(CLSID_PhotometerStatusExtension, status.as<IUnknown>());
    // Repeated so that a reference leaked by each call would add up, to three above the baseline.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(GetPhotometerStatus().get(), static_cast<IPhotometerStatus*>(status.get()));
    EXPECT_EQ(container->refCount(), before);
}

} // namespace ManageStateTesting
