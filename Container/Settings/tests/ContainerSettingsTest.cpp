/*
 * Checks ContainerSettings from the first read of Config.dat to the saving of recent files, and
 * the routing of help commands. The settings tests write Config.dat and call ReadConfigFile before
 * they use the product's key, because the product name read there decides which key that is.
 * Registry contents are imported as REGEDIT4 text, and the results are often checked by opening
 * keys directly, since the profile calls would create the keys they look for. The parameterized
 * suites keep their cases in tables, and the case names become part of the test names.
 */
#include "Container/Settings/ContainerSettings.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Platform/Archive/Archive.h"
#include "Container/Settings/RegistryNames.h"
#include "ReadOnlyHive.h"

#include <QFile>

#include <gtest/gtest.h>

using Container::ContainerSettings;
using Platform::Registry::Key;
using Testing::TempEnvTest;

namespace ContainerSettingsTesting {

// The product key that follows from the first line "Orvexa UV", which the tests using this path
// write to Config.dat.
const QString kApp = QStringLiteral("Software\\Tessarin\\Orvexa UV");

// The helpers shared by the settings tests. GoogleTest makes a new fixture object for each test,
// so recorded messages do not carry over from one test to the next.
class ContainerSettingsTest : public TempEnvTest {
protected:
    // The file object closes at the end of the function, so the content is on disk before
    // ReadConfigFile runs. A failed ASSERT leaves just this helper; the test itself goes on and
    // fails at its own checks.
    void writeConfig(const QByteArray& content)
    {
        QFile f(env().homeDir() + QStringLiteral("/Config.dat"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    static void import(const QByteArray& text)
    {
        ASSERT_EQ(Platform::Registry::importText(text), ERROR_SUCCESS);
    }
    // Opens without creating, so the check does not change what it looks at.
    static bool keyExists(const QString& path)
    {
        Key k;
        return Key::localMachine().open(path, k) == ERROR_SUCCESS;
    }
    // A missing key and a key without values both give an empty list; use keyExists to tell them
    // apart.
    static QStringList valueNames(const QString& path)
    {
        Key k;
        if (Key::localMachine().open(path, k) != ERROR_SUCCESS)
            return {};
        return k.valueNames();
    }

    // A member rather than a local of each test, so recording starts before the test body runs.
    TevUtil::ScopedRecordingMessages messages;
};

// The return value and the message are separate expectations, since a file with a name but no
// version gives FALSE without a message.
struct ConfigCase {
    const char* name;
    std::optional<QByteArray> content; // nullopt: no file
    BOOL result;
    bool message30144;
    const char* profileName;
    const char* version;
};

class ConfigFileTest : public ContainerSettingsTest, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(ConfigFileTest, ReadsProductNameAndVersion)
{
    const ConfigCase& c = GetParam();
    // The "Missing" case skips this, while "Empty" writes a file of zero bytes; both must end in
    // the same message.
    if (c.content)
        writeConfig(*c.content);
    ContainerSettings settings;
    EXPECT_EQ(settings.ReadConfigFile(), c.result);
    if (c.message30144) {
        ASSERT_EQ(messages.ids(), QList<UINT>{30144});
        // The message names the file and why it cannot be used.
        const QString text = messages.messages().front().text;
        // The blank line after the fixed text separates it from the file's path and the reason, so
        // the check covers the layout as well as the wording.
        EXPECT_TRUE(text.startsWith(QStringLiteral("Error - Config.dat file not found.\n\n")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(env().homeDir() + QStringLiteral("/Config.dat: "))) << text.toStdString();
    } else {
        EXPECT_TRUE(messages.messages().isEmpty());
    }
    EXPECT_EQ(settings.profileName(), QString::fromUtf8(c.profileName));
    EXPECT_EQ(settings.applicationName(), QString::fromUtf8(c.profileName));
    EXPECT_EQ(settings.softwareVersion(), QString::fromUtf8(c.version));
    // Tests the first character, so the cases that expect an empty name skip the checks of the
    // names built from it.
    if (*c.profileName) {
        EXPECT_EQ(settings.profile().appKeyPath(),
                  QStringLiteral("Software\\Tessarin\\") + QString::fromUtf8(c.profileName));
        EXPECT_EQ(settings.interprocessMessageName(),
                  QStringLiteral("Tessarin Interprocess Message: ") + QString::fromUtf8(c.profileName));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigFileTest,
    ::testing::Values(
        ConfigCase{"Missing", std::nullopt, FALSE, true, "", ""},
        ConfigCase{"Empty", QByteArray(), FALSE, true, "", ""},
        ConfigCase{"BlankProductName", QByteArray("\n2.1\n"), FALSE, true, "", ""},
        ConfigCase{"OnlySeparators", QByteArray("\\\\\n2.1\n"), FALSE, true, "", ""},
        ConfigCase{"SeparatorsAndBlanks", QByteArray(" \\ \t\\ \n2.1\n"), FALSE, true, "", ""},
        ConfigCase{"OneLine", QByteArray("Orvexa UV\n"), FALSE, false, "Orvexa UV", ""},
        ConfigCase{"OneLineWithoutEnd", QByteArray("Orvexa UV"), FALSE, false, "Orvexa UV", ""},
        ConfigCase{"TwoLines", QByteArray("Orvexa UV\n2.1.0\n"), TRUE, false, "Orvexa UV", "2.1.0"},
        ConfigCase{"CrLfAndMore", QByteArray("Orvexa UV\r\n2.1.0\r\nignored\r\n"), TRUE, false, "Orvexa UV",
                   "2.1.0"},
        ConfigCase{"Utf8", QByteArray("Orvexa 分光\n1.0 β\n"), TRUE, false, "Orvexa 分光", "1.0 β"}),
    [](const auto& info) { return std::string(info.param.name); });

// A help path before and after ReadConfigFile, together with the stored "WinHelp" value that
// decides whether it changes.
struct HelpPathCase {
    const char* name;
    int winHelp; // -1: not stored
    const char* before;
    const char* after;
};

class HelpPathTest : public ContainerSettingsTest, public ::testing::WithParamInterface<HelpPathCase> {};

TEST_P(HelpPathTest, HtmlHelpPathReplacesTheExtension)
{
    const HelpPathCase& c = GetParam();
    writeConfig("Orvexa UV\n2.1\n");
    // The digit completes seven zeros to the eight of a dword, so 1 becomes dword:00000001. A case
    // value must therefore have a single digit.
    if (c.winHelp >= 0)
        import("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Tessarin\\Orvexa "
               "UV\\AmbientProps]\n\"WinHelp\"=dword:0000000" +
               QByteArray::number(c.winHelp) + "\n");
    ContainerSettings settings;
    // The path has to be set before ReadConfigFile, because that call is what rewrites it.
    settings.setHelpFilePath(QString::fromUtf8(c.before));
    ASSERT_TRUE(settings.ReadConfigFile());
    EXPECT_EQ(settings.helpFilePath(), QString::fromUtf8(c.after));
}

// The extension is replaced whatever its case, and a missing "WinHelp" acts like a stored 0. The
// cut is made at the last dot of the whole path: in "/opt/orvexa.d/help/orvexa" that dot is in the
// folder name, so ".d/help/orvexa" gives way to ".chm". Without a dot, ".chm" is appended.
INSTANTIATE_TEST_SUITE_P(
    Cases, HelpPathTest,
    ::testing::Values(
        HelpPathCase{"HlpBecomesChm", -1, "/opt/orvexa/help/orvexa.hlp", "/opt/orvexa/help/orvexa.chm"},
        HelpPathCase{"StoredZero", 0, "/opt/orvexa/help/orvexa.HLP", "/opt/orvexa/help/orvexa.chm"},
        HelpPathCase{"DotOnlyInFolder", -1, "/opt/orvexa.d/help/orvexa", "/opt/orvexa.chm"},
        HelpPathCase{"NoDotAtAll", -1, "/opt/orvexa/help/orvexa", "/opt/orvexa/help/orvexa.chm"},
        HelpPathCase{"WinHelpKeepsThePath", 1, "/opt/orvexa/help/orvexa.hlp", "/opt/orvexa/help/orvexa.hlp"}),
    [](const auto& info) { return std::string(info.param.name); });

// For a ".chm" file the command decides three things: what is appended to the path, which HTML
// help command is used, and whether the target comes from the request. HELP_CONTEXT names a window
// with ">proppage", the two pop-up commands name a text file inside the help file, and command 3
// keeps the bare path.
TEST(HelpRouting, CommandsMapToHtmlHelpWithTheirTargets)
{
    using namespace Container;
    const QString chm = QStringLiteral("/opt/orvexa/orvexa.chm");
    struct Row {
        UINT command;
        QString path;
        UINT mapped;
        bool fromRequest;
    } rows[] = {
        {HELP_CONTEXT, chm + QStringLiteral(">proppage"), HH_HELP_CONTEXT, false},
        {HELP_CONTEXTMENU, chm + QStringLiteral("::/ORVEXATXT.txt"), HH_TP_HELP_CONTEXTMENU, true},
        {HELP_WM_HELP, chm + QStringLiteral("::/ORVEXATXT.txt"), HH_TP_HELP_WM_HELP, true},
        {3, chm, HH_DISPLAY_TOPIC, false},
    };
    // The command is printed with a failed check, as the loop would otherwise not show which row
    // failed.
    for (const Row& r : rows) {
        const HelpCall call = routeHelp(chm, r.command);
        EXPECT_TRUE(call.htmlHelp);
        EXPECT_EQ(call.path, r.path) << r.command;
        EXPECT_EQ(call.command, r.mapped) << r.command;
        EXPECT_EQ(call.targetFromRequest, r.fromRequest) << r.command;
    }
    // Not an HTML help file (".chm" only counts after the first character): commands pass unchanged.
    const HelpCall old = routeHelp(QStringLiteral("/opt/orvexa/orvexa.hlp"), HELP_WM_HELP);
    EXPECT_FALSE(old.htmlHelp);
    EXPECT_EQ(old.path, QStringLiteral("/opt/orvexa/orvexa.hlp"));
    EXPECT_EQ(old.command, HELP_WM_HELP);
    EXPECT_TRUE(old.targetFromRequest);
    // Here ".chm" is the entire path and starts at the first character, so the path does not count
    // as an HTML help file.
    EXPECT_FALSE(routeHelp(QStringLiteral(".chm"), HELP_CONTEXT).htmlHelp);
}

// The value in the registry is in milliseconds, while current and minutes are in minutes.
struct AutoSaveCase {
    const char* name;
    std::optional<DWORD> stored;
    int current;
    int minutes;
};

class AutoSaveTest : public ContainerSettingsTest, public ::testing::WithParamInterface<AutoSaveCase> {};

TEST_P(AutoSaveTest, MillisecondsBecomeWholeMinutes)
{
    const AutoSaveCase& c = GetParam();
    writeConfig("Orvexa UV\n2.1\n");
    ContainerSettings settings;
    ASSERT_TRUE(settings.ReadConfigFile());
    // The write goes through the profile, so it needs the product name that ReadConfigFile has
    // just set. Without a stored value nothing is written, and the entry stays missing.
    if (c.stored)
        settings.profile().WriteMachineProfileInt(Container::RegistryNames::AmbientProps,
                                                  Container::RegistryNames::AutoSave, int(*c.stored));
    // Set after ReadConfigFile and before LoadSettings, which uses the current value as the
    // default for a missing entry.
    settings.setAutoSaveMinutes(c.current);
    EXPECT_TRUE(settings.LoadSettings());
    EXPECT_EQ(settings.autoSaveMinutes(), c.minutes);
}

// One minute is 60000 ms and the remainder is dropped: 7200000 gives 120, 90000 gives 1 and 59999
// gives 0. The missing entry is tried with both 120 and 10 to show that the current value is kept,
// not a fixed default.
INSTANTIATE_TEST_SUITE_P(Cases, AutoSaveTest,
                         ::testing::Values(AutoSaveCase{"TwoHours", 7200000, 10, 120},
                                           AutoSaveCase{"NinetySeconds", 90000, 10, 1},
                                           AutoSaveCase{"JustUnderAMinute", 59999, 10, 0},
                                           AutoSaveCase{"Off", 0, 10, 0},
                                           AutoSaveCase{"MissingKeepsCurrent", std::nullopt, 120, 120},
                                           AutoSaveCase{"MissingKeepsCurrentTen", std::nullopt, 10, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContainerSettingsTest, AmbientSettingsAreReadWithTheCurrentValuesAsDefaults)
{
    writeConfig("Orvexa UV\n2.1\n");
    ContainerSettings settings;
    ASSERT_TRUE(settings.ReadConfigFile());
    // Nothing is stored yet, so the checks below see the values a new object starts with: both
    // flags on and no program.
    ASSERT_TRUE(settings.LoadSettings());
    EXPECT_TRUE(settings.securityEnabled());
    EXPECT_TRUE(settings.glpCompliant());
    EXPECT_EQ(settings.dataControlSystem(), QString());

    import("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Tessarin\\Orvexa UV\\AmbientProps]\n"
           "\"SecurityEnable\"=dword:00000000\n\"GLPCompliant\"=dword:00000000\n"
           "\"DataControlSystem\"=\"/opt/lims/bin/import\"\n");
    // The second load on the same object must replace both flags, which shows that stored zeros
    // count as values and not as missing entries.
    settings.LoadSettings();
    EXPECT_FALSE(settings.securityEnabled());
    EXPECT_FALSE(settings.glpCompliant());
    EXPECT_EQ(settings.dataControlSystem(), QStringLiteral("/opt/lims/bin/import"));
}

TEST_F(ContainerSettingsTest, TheLegacyCodePageOfArchivesIsSetFromTheSettings)
{
    writeConfig("Orvexa UV\n2.1\n");
    ContainerSettings settings;
    ASSERT_TRUE(settings.ReadConfigFile());
    import("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Tessarin\\Orvexa UV\\Settings]\n"
           "\"ArchiveCodePage\"=dword:000003a8\n");
    // The stored dword 000003a8 is hexadecimal: 3 * 256 + 10 * 16 + 8 = 936.
    settings.LoadSettings();
    EXPECT_EQ(CArchive::DefaultLegacyCodePage(), 936);
    // The first byte, 04, is the length in bytes; c4e3 and bac3 are the two characters, two bytes
    // each.
    QByteArray gbk = QByteArray::fromHex("04c4e3bac3"); // "你好" in code page 936
    CArchive ar(&gbk, CArchive::load);
    QString text;
    ar >> text;
    EXPECT_EQ(text, QStringLiteral("你好"));

    Key settingsKey;
    ASSERT_EQ(Key::localMachine().open(kApp + QStringLiteral("\\Settings"), settingsKey, Platform::Registry::Access::ReadWrite),
              ERROR_SUCCESS);
    // With the value gone, the next load has to return to 1252 and not keep the 936 set earlier.
    // The code page is a default outside the settings object, so it would otherwise last beyond
    // these settings.
    ASSERT_EQ(settingsKey.deleteValue(QStringLiteral("ArchiveCodePage")), ERROR_SUCCESS);
    settings.LoadSettings();
    EXPECT_EQ(CArchive::DefaultLegacyCodePage(), 1252);
}

// Starts from four files and a value that is no list entry, then follows the list through
// removing, adding, saving and loading again.
TEST_F(ContainerSettingsTest, RecentFilesAreWrittenWithOnlyTheEntriesThatHoldANameAndThePreviewPages)
{
    writeConfig("Orvexa UV\n2.1\n");
    import("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Tessarin\\Orvexa UV\\Recent File List]\n"
           "\"File1\"=\"/data/one.spc\"\n\"File2\"=\"/data/two.spc\"\n\"File3\"=\"/data/three.spc\"\n"
           "\"File4\"=\"/data/four.spc\"\n\"Stray\"=\"x\"\n");
    ContainerSettings settings;
    ASSERT_TRUE(settings.ReadConfigFile());
    settings.LoadRecentFiles(4);
    auto* list = settings.recentFileList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetSize(), 4);
    EXPECT_EQ((*list)[2], QStringLiteral("/data/three.spc"));
    EXPECT_EQ(settings.previewPages(), 0);

    // The higher index goes first. Removing index 2 first would move "four" into its place, and
    // index 3 would then be an empty slot. After both calls the list is [one, two, empty, empty],
    // and adding "two" makes it [two, one, empty, empty].
    list->Remove(3);
    list->Remove(2);
    list->Add(QStringLiteral("/data/two.spc")); // moves to the top
    settings.SaveRecentFiles();
    const QString section = kApp + QStringLiteral("\\Recent File List");
    // "File3", "File4" and "Stray" are gone because saving deletes the whole section before it
    // writes the two names that are left.
    EXPECT_EQ(valueNames(section), (QStringList{QStringLiteral("File1"), QStringLiteral("File2")}));
    Key k;
    ASSERT_EQ(Key::localMachine().open(section, k), ERROR_SUCCESS);
    EXPECT_EQ(k.stringValue(QStringLiteral("File1")), QStringLiteral("/data/two.spc"));
    EXPECT_EQ(k.stringValue(QStringLiteral("File2")), QStringLiteral("/data/one.spc"));
    // Preview pages are written only when there are some.
    EXPECT_FALSE(valueNames(kApp + QStringLiteral("\\Settings")).contains(QStringLiteral("PreviewPages")));

    settings.setPreviewPages(2);
    settings.SaveRecentFiles();
    // A second object has none of the first one's state, so what it returns must come from the
    // registry.
    ContainerSettings again;
    ASSERT_TRUE(again.ReadConfigFile());
    again.LoadRecentFiles(4);
    EXPECT_EQ(again.previewPages(), 2);
    EXPECT_EQ((*again.recentFileList())[0], QStringLiteral("/data/two.spc"));
    // Two names were saved for four slots, so the third reads as empty.
    EXPECT_EQ((*again.recentFileList())[2], QString());
}

TEST_F(ContainerSettingsTest, AMissingSectionIsAnEmptyListAndLongNamesAreKeptWhole)
{
    writeConfig("Orvexa UV\n2.1\n");
    ContainerSettings settings;
    ASSERT_TRUE(settings.ReadConfigFile());
    settings.LoadRecentFiles(4);
    auto* list = settings.recentFileList();
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE((*list)[i].isEmpty());

    // The path has 64 characters, well over the display limit of 30, while its file name of 15
    // fits within it.
    const QString longName =
        QStringLiteral("/home/analyst/measurements/2026/december/week-50/sample-0042.spc");
    list->Add(longName);
    EXPECT_LE(list->GetDisplayName(0).size(), 30);
    EXPECT_TRUE(list->GetDisplayName(0).endsWith(QStringLiteral("sample-0042.spc")));
    settings.SaveRecentFiles();
    Key k;
    ASSERT_EQ(Key::localMachine().open(kApp + QStringLiteral("\\Recent File List"), k), ERROR_SUCCESS);
    // The shortening is for display alone: the stored entry has to be the full path, or the file
    // could not be opened from the list again.
    EXPECT_EQ(k.stringValue(QStringLiteral("File1")), longName);
    EXPECT_EQ(k.valueNames(), QStringList{QStringLiteral("File1")});
}

// A template for the default user exists here, yet it is not copied: ReadConfigFile has already
// created the product key by the time CreateRegistryKey looks for it.
TEST_F(ContainerSettingsTest, AFirstStartCreatesTheKeyAndSkipsTheCopy)
{
    import("REGEDIT4\n\n[HKEY_USERS\\.DEFAULT\\Software\\Tessarin\\Orvexa UV\\Settings]\n"
           "\"Multiple Instances\"=dword:00000000\n");
    writeConfig("Orvexa UV\n2.1\n");
    ContainerSettings settings;
    EXPECT_TRUE(settings.IsRegistryKeyMissing());
    ASSERT_TRUE(settings.ReadConfigFile()); // reading "WinHelp" creates the product key
    EXPECT_FALSE(settings.IsRegistryKeyMissing());
    EXPECT_TRUE(settings.CreateRegistryKey());
    EXPECT_FALSE(keyExists(kApp + QStringLiteral("\\Settings")));
    // Reading "WinHelp" created this section along with the product key, whereas "Settings" exists
    // just in the template.
    EXPECT_TRUE(keyExists(kApp + QStringLiteral("\\AmbientProps")));
}

TEST_F(ContainerSettingsTest, AMissingProductKeyIsCopiedFromTheDefaultUser)
{
    import("REGEDIT4\n\n[HKEY_USERS\\.DEFAULT\\Software\\Tessarin\\Orvexa UV\\Settings]\n"
           "\"Multiple Instances\"=dword:00000000\n\n"
           "[HKEY_USERS\\.DEFAULT\\Software\\Tessarin\\Orvexa UV\\Modules\\Spectrum]\n@=\"spectrum\"\n");
    writeConfig("Orvexa UV\n2.1\n");
    ContainerSettings settings;
    ASSERT_TRUE(settings.ReadConfigFile());
    // ReadConfigFile has to run first to supply the product name, but it also creates the key.
    // Deleting the key afterwards brings back the state in which the template is copied.
    ASSERT_EQ(Key::localMachine().deleteTree(kApp), ERROR_SUCCESS);
    ASSERT_TRUE(settings.IsRegistryKeyMissing());

    EXPECT_TRUE(settings.CreateRegistryKey());
    EXPECT_FALSE(settings.IsRegistryKeyMissing());
    // The default passed is 1 and the template holds 0, so a result of 0 proves that the value was
    // copied and not merely defaulted.
    EXPECT_EQ(settings.profile().GetMachineProfileInt(QStringLiteral("Settings"),
                                                      QStringLiteral("Multiple Instances"), 1),
              0);
    Key spectrum;
    ASSERT_EQ(Key::localMachine().open(kApp + QStringLiteral("\\Modules\\Spectrum"), spectrum),
              ERROR_SUCCESS);
    // The template's "@=" line sets the key's unnamed value, which is read with a null name. It
    // lies two levels below the product key, so this also checks that the copy goes down the tree.
    EXPECT_EQ(spectrum.stringValue(QString()), QStringLiteral("spectrum"));
}

// Nothing is imported for the default user, so there is nothing to copy. CreateRegistryKey must
// still succeed and leave the product key in place.
TEST_F(ContainerSettingsTest, WithoutATemplateTheProductKeyIsStillCreated)
{
    writeConfig("Orvexa UV\n2.1\n");
    ContainerSettings settings;
    ASSERT_TRUE(settings.ReadConfigFile());
    ASSERT_EQ(Key::localMachine().deleteTree(kApp), ERROR_SUCCESS);
    EXPECT_TRUE(settings.CreateRegistryKey());
    EXPECT_TRUE(keyExists(kApp));
}

// Runs the same start-up once for each way of making the machine's registry read-only.
class ReadOnlyStartTest : public ContainerSettingsTest,
                          public ::testing::WithParamInterface<ContainerTests::ReadOnlyWay> {};

TEST_P(ReadOnlyStartTest, AReadOnlyMachineHiveGivesTheDefaultsAndReportsNothing)
{
    SKIP_IF_WAY_UNUSABLE(GetParam());
    import("REGEDIT4\n\n[HKEY_USERS\\.DEFAULT\\Software\\Tessarin\\Orvexa UV\\AmbientProps]\n"
           "\"SecurityEnable\"=dword:00000000\n");
    writeConfig("Orvexa UV\n2.1\n");
    // Made after the template and Config.dat are in place, and kept as a local so that it lasts
    // through all the checks below.
    ContainerTests::ReadOnlyMachineHive readOnly(env(), GetParam());

    ContainerSettings settings;
    settings.setHelpFilePath(QStringLiteral("/opt/orvexa/orvexa.hlp"));
    ASSERT_TRUE(settings.ReadConfigFile());
    EXPECT_EQ(settings.helpFilePath(), QStringLiteral("/opt/orvexa/orvexa.chm")); // "WinHelp" read as 0
    EXPECT_TRUE(settings.LoadSettings());
    // The template has security switched off, so TRUE shows that its value is not used in place of
    // the unreadable machine setting.
    EXPECT_TRUE(settings.securityEnabled());
    EXPECT_EQ(settings.autoSaveMinutes(), 120);
    EXPECT_TRUE(settings.glpCompliant());
    EXPECT_TRUE(settings.IsRegistryKeyMissing());
    // The result is TRUE although the key is still missing afterwards, so TRUE does not prove that
    // the key exists.
    EXPECT_TRUE(settings.CreateRegistryKey());
    EXPECT_TRUE(settings.IsRegistryKeyMissing());
    settings.LoadRecentFiles(4);
    settings.recentFileList()->Add(QStringLiteral("/data/a.spc"));
    settings.setPreviewPages(3);
    // Neither the file list nor the page count can be stored here, and the save must pass without
    // a message.
    settings.SaveRecentFiles();
    // Even the topmost key of the path is absent, so none of the calls above left a part of it
    // behind.
    EXPECT_FALSE(keyExists(QStringLiteral("Software")));
    EXPECT_TRUE(messages.messages().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Ways, ReadOnlyStartTest,
                         ::testing::Values(ContainerTests::ReadOnlyWay::FolderPermissions,
                                           ContainerTests::ReadOnlyWay::LockIsFolder),
                         [](const auto& info) { return std::string(ContainerTests::wayName(info.param)); });

} // namespace ContainerSettingsTesting
