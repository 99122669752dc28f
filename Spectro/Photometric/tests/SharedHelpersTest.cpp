// The helpers both halves of the photometric module share: column and file names, the data
// folder and older files' sample names.
#include "Spectro/Photometric/Files/FileNames.h"
#include "Spectro/Photometric/Files/OlderSampleNames.h"
#include "Spectro/Photometric/Method/ColumnName.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

#include "Common/TevUI/ControlNotify.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Platform/Registry/Registry.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/TestEnvironment.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Photometric::CLSID_PhotometricModule;

// A container that holds the module's key.
class SharedHelpersTest : public Testing::TempEnvTest {
protected:
    // The order matters: the registry key must exist before the container is given it, and the
    // module must be in the container before the container's services are put in place for the
    // code under test.
    void SetUp() override
    {
        TempEnvTest::SetUp();
        Platform::Registry::Key key;
        ASSERT_EQ(
            Platform::Registry::Key::currentUser().create(QStringLiteral("Software\\Test\\Photometric"), key),
            ERROR_SUCCESS);
        container->addModule(CLSID_PhotometricModule, nullptr, key);
        services = std::make_unique<Testing::ScopedContainerServices>(container);
    }
    void TearDown() override
    {
        // The services go first, while the environment they were set up in still exists.
        services.reset();
        Testing::TempEnvTest::TearDown();
    }

    ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    std::unique_ptr<Testing::ScopedContainerServices> services;
};

TEST(ColumnNameTest, OperatorsAndStreamBreakersAreRefusedAnywhere)
{
    // Only the characters decide: a leading digit, an inner space, an underscore and even an empty
    // name pass, while one operator, bracket, backslash, colon or exclamation mark anywhere
    // refuses the name.
    struct Case {
        const char* name;
        bool valid;
    } const cases[] = {
        {"12A", true},   {"Conc_1 b", true}, {"", true},     {"a+b", false}, {"x>=y", false},
        {"a!b", false},  {"a!=b", false},    {"~x", false},  {"x^2", false}, {"a&b", false},
        {"a|b", false},  {"a-b", false},     {"a*b", false}, {"a/b", false}, {"f(x)", false},
        {"a\\b", false}, {"a:b", false},     {"a<b", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Photometric::IsValidColumnName(QString::fromLatin1(c.name)), c.valid) << c.name;
}

TEST(ColumnNameTest, TheEditKeepsRefusedCharactersOutWithOneBeepEach)
{
    int beeps = 0;
    // The handler stands in for the real beep as long as it lives. It counts through a reference,
    // so the counter is declared first and outlives it.
    const TevUI::ScopedBeepHandler beeper([&beeps](UINT) { ++beeps; });
    Photometric::CColumnNameEdit edit;
    // Three keystrokes arrive one by one: a and b are taken, the plus sign is dropped with a beep,
    // which leaves "ab" and a count of 1.
    QTest::keyClicks(&edit, QStringLiteral("a+b"));
    EXPECT_EQ(edit.text(), QStringLiteral("ab"));
    EXPECT_EQ(beeps, 1);
    QTest::keyClick(&edit, Qt::Key_Backspace); // other keys pass
    EXPECT_EQ(edit.text(), QStringLiteral("a"));
    EXPECT_EQ(beeps, 1);
}

TEST(FileFilterTest, OneEntryPerBitInOrderThenABar)
{
    const QString all = QStringLiteral(
        "Photometric Files (*.pho)|*.pho|Standard Files (*.std)|*.std|Sample Files (*.unk)|*.unk|"
        "Methods (*.pmd)|*.pmd|Previous Files (*.std;*.mwq;*.qnt;*.pho)|*.std;*.mwq;*.qnt;*.pho|"
        "All Files (*.*)|*.*||");
    // Bits 0 to 3 give the first four entries, bit 5 the previous files and bit 6 all files. Bit 4
    // has no entry, so 0x10 yields just the closing bar and 127 yields six entries, not seven. For
    // example, 0x44 is bits 2 and 6: sample files, then all files.
    struct Case {
        unsigned bits;
        QString filter;
    } const cases[] = {
        {127, all},
        {0x10, QStringLiteral("|")},
        {0x0F, QStringLiteral("Photometric Files (*.pho)|*.pho|Standard Files (*.std)|*.std|"
                              "Sample Files (*.unk)|*.unk|Methods (*.pmd)|*.pmd||")},
        {0x44, QStringLiteral("Sample Files (*.unk)|*.unk|All Files (*.*)|*.*||")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Photometric::GetFileFilter(c.bits), c.filter) << c.bits;
}

TEST_F(SharedHelpersTest, TheDataFolderDefaultsToTheContainersDataFolderAndFollowsTheLastFile)
{
    // Nothing has been stored yet, so this reads the default. It has to come before the call that
    // stores a folder.
    EXPECT_EQ(Photometric::GetDataFolder(CLSID_PhotometricModule),
              TEVGetContainerPath() + QStringLiteral("Data/"));
    // The argument is a file's path, of which the part up to and including the last slash is kept:
    // "/data/run 1/x.pho" becomes "/data/run 1/".
    Photometric::SetDataFolder(CLSID_PhotometricModule, QStringLiteral("/data/run 1/x.pho"));
    EXPECT_EQ(Photometric::GetDataFolder(CLSID_PhotometricModule), QStringLiteral("/data/run 1/"));
    QString stored;
    CTEVModuleRegKey(CLSID_PhotometricModule)
        .GetRegistryString(QStringLiteral("Settings"), QStringLiteral("Data Directory"), stored, QString());
    EXPECT_EQ(stored, QStringLiteral("/data/run 1/"));
}

TEST_F(SharedHelpersTest, FileNamesAreCheckedInTheirNamePartAndCompletedToAFullPath)
{
    const QString existing = env().root() + QStringLiteral("/d");
    ASSERT_TRUE(QDir().mkpath(existing));
    // Two levels are missing, so accepting the offer has to create a whole chain of folders, not
    // just the last one.
    const QString missing = env().root() + QStringLiteral("/new/deeper");
    // The text ends in a slash, so the whole of it is the folder. The bare name "report" is
    // completed with it below.
    Photometric::SetDataFolder(CLSID_PhotometricModule, env().root() + QStringLiteral("/data/"));
    // The rows run in order and share the disk. The refused creation of the missing folder must
    // come before the accepted one, because once the folder exists 24066 is no longer raised. In
    // the last row the user agrees, but no folder can be made under /proc, so 24067 follows.
    struct Case {
        QString text;
        bool ok;
        QList<UINT> messages;
        QString result; // the box afterwards
        int answer = IDYES;
    } const cases[] = {
        {existing + QStringLiteral("/x.pho"), true, {}, existing + QStringLiteral("/x.pho")},
        {existing + QStringLiteral("/x?.pho"), false, {24069}, existing + QStringLiteral("/x?.pho")},
        {existing + QStringLiteral("/a\\b.pho"), false, {24069}, existing + QStringLiteral("/a\\b.pho")},
        {existing + QStringLiteral("/"), false, {24065}, existing + QStringLiteral("/")},
        {QString(), false, {24065}, QString()},
        {QStringLiteral("report"), true, {}, env().root() + QStringLiteral("/data/report")},
        {missing + QStringLiteral("/y.pho"), false, {24066}, missing + QStringLiteral("/y.pho"), IDNO},
        {missing + QStringLiteral("/y.pho"), true, {24066}, missing + QStringLiteral("/y.pho"), IDYES},
        {QStringLiteral("/proc/no-such/y.pho"), false, {24066, 24067}, QStringLiteral("/proc/no-such/y.pho")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        TevUtil::ScopedRecordingMessages messages;
        // The answer is queued before the check runs, since the check asks its question and goes
        // on with the reply within the one call.
        messages.queueAnswer(c.answer);
        QLineEdit edit(c.text);
        EXPECT_EQ(Photometric::ValidateFileNameEdit(&edit), c.ok);
        EXPECT_EQ(messages.ids(), c.messages);
        EXPECT_EQ(edit.text(), c.result);
    }
    // Shows that the row answered with IDYES really made the folder, which the texts and message
    // numbers alone would not prove.
    EXPECT_TRUE(QDir(missing).exists());
}

TEST(OlderSampleNamesTest, IdentifiersAndTheirNames)
{
    // An identifier is code * 10000 + number: 12 and 9999 give 129999. The name is position,
    // number and code, padded to three, four and two digits. Code 0 drops the last part and code
    // 99 is written as "m".
    struct Case {
        long number, code, id;
        int position;
        const char* name;
    } const cases[] = {
        {23, 1, 10023, 1, "001_0023_01"},
        {23, 99, 990023, 1, "001_0023_m"},
        {23, 0, 23, 1, "001_0023"},
        {9999, 12, 129999, 120, "120_9999_12"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Photometric::ComposeOlderSampleId(c.number, c.code), c.id);
        // The name is made from the identifier alone, so number and code have to be split out
        // again: 990023 gives code 99 and number 23.
        EXPECT_EQ(Photometric::FormatOlderSampleName(c.id, c.position), QString::fromLatin1(c.name));
    }
}

} // namespace
