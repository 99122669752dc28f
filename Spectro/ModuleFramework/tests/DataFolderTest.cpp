// The default data folder in the module's registry key, and full data-set names.
#include "Spectro/ModuleFramework/DataFolder.h"

#include "Container/Glue/TEVContainerUtl.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Spectrum;

namespace {

// Tests where a module's default data folder comes from and how a full data-set name is joined and
// split. The fixture registers one module with its registry key in a fake container, and the
// scoped services let the free functions find that container, so they must be alive during each
// call. The name tests handle plain strings and need no fixture.
constexpr CLSID kModule = makeGuid("{24EC9629-1CFE-11D0-BFE1-080009A418EF}");
constexpr CLSID kOtherModule = makeGuid("{0B5C3F6E-1D2A-4F3B-9C4D-5E6F708192A3}");

// The module's key, as the container hands it out.
class DataFolderTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        Platform::Registry::Key key;
        ASSERT_EQ(
            Platform::Registry::Key::currentUser().create(QStringLiteral("Software\\Test\\Spectrum"), key),
            ERROR_SUCCESS);
        container->addModule(kModule, nullptr, key);
        services = std::make_unique<Testing::ScopedContainerServices>(container);
    }
    void TearDown() override
    {
        // The services go first, because they were made after the base class had set up the
        // environment.
        services.reset();
        TempEnvTest::TearDown();
    }
    ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    std::unique_ptr<Testing::ScopedContainerServices> services;
};

TEST_F(DataFolderTest, TheFolderDefaultsToTheContainerFolderAndFollowsTheLastFile)
{
    EXPECT_EQ(GetDefaultDataDir(kModule), TEVGetContainerPath());
    // Only the part up to the last slash is kept, with the slash itself.
    SetDefaultDataDir(kModule, QStringLiteral("/data/new.spc"));
    EXPECT_EQ(GetDefaultDataDir(kModule), QStringLiteral("/data/"));
    QString stored;
    // Reading the key directly shows that the folder is stored in the registry and not merely
    // remembered in the process.
    CTEVModuleRegKey(kModule).GetRegistryString(QStringLiteral("Settings"), QStringLiteral("DefaultDataDir"),
                                                stored, QString());
    EXPECT_EQ(stored, QStringLiteral("/data/"));
    // Each module keeps its own.
    EXPECT_EQ(GetDefaultDataDir(kOtherModule), TEVGetContainerPath());
    // A path that ends in a slash is already a folder, so nothing is cut from it.
    SetDefaultDataDir(kModule, QStringLiteral("/data/sub/"));
    EXPECT_EQ(GetDefaultDataDir(kModule), QStringLiteral("/data/sub/"));
}

TEST(FullDataSetNameTest, MadeAndSplit)
{
    QString full;
    MakeFullDataSetName(full, QStringLiteral("/d/a.spc"), QStringLiteral("Storage 1"),
                        QStringLiteral("Dataset 2"));
    EXPECT_EQ(full, QStringLiteral("/d/a.spc?Storage 1|Dataset 2"));

    struct Case {
        const char* full;
        BOOL result;
        const char* file;
        const char* storage;
        const char* dataSet;
    };
    // The last '?' ends the file, so "x?y?b|c" gives "x?y", and a leading '|' is skipped.
    const Case cases[] = {
        {"a?b|c", TRUE, "a", "b", "c"},  {"b|c", TRUE, "", "b", "c"},        {"a?b", FALSE, "a", "b", ""},
        {"|a?b|c", TRUE, "a", "b", "c"}, {"x?y?b|c", TRUE, "x?y", "b", "c"}, {"a?b|c|d", TRUE, "a", "b", "c"},
        {"", FALSE, "-", "-", "-"},      {"||", FALSE, "-", "-", "-"},
    };
    for (const Case& c : cases) {
        // The dashes reveal outputs left untouched: "||" changes none, while "a?b" fails but still
        // fills file and storage.
        QString file = QStringLiteral("-"), storage = QStringLiteral("-"), dataSet = QStringLiteral("-");
        EXPECT_EQ(SplitFullDataSetName(QString::fromUtf8(c.full), file, storage, dataSet), c.result)
            << c.full;
        EXPECT_EQ(file, QString::fromUtf8(c.file)) << c.full;
        EXPECT_EQ(storage, QString::fromUtf8(c.storage)) << c.full;
        if (c.result) {
            EXPECT_EQ(dataSet, QString::fromUtf8(c.dataSet)) << c.full;
        }
    }
}

} // namespace
