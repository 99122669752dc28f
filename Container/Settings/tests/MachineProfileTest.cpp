/*
 * Exercises MachineProfile against both of its stores: keys and values under HKEY_LOCAL_MACHINE,
 * and a profile file when no registry key name is given. Tests act through a profile object and
 * then look at the store directly with Key or Platform::Profile, so that a matching error in
 * reading and writing cannot hide itself. Failing storage comes from a hive file with unreadable
 * text and from the ReadOnlyMachineHive guard, whose tests run once for each ReadOnlyWay. Whatever
 * a test needs stored has to be written before the guard is created, because writes are refused
 * while it lives.
 */
#include "Container/Settings/MachineProfile.h"
#include "Platform/Profile/Profile.h"
#include "ReadOnlyHive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using Container::MachineProfile;
using Platform::Registry::Key;
using Testing::TempEnvTest;

namespace {

// Has to match the two names given to profile below. If they drift apart, the checks that a key is
// absent would still pass, because they would look in the wrong place.
const QString kApp = QStringLiteral("Software\\Tessarin\\Orvexa");

// GoogleTest builds a new fixture object for each test, so each one starts with its own profile.
class MachineProfileTest : public TempEnvTest {
protected:
    MachineProfile profile{QStringLiteral("Tessarin"), QStringLiteral("Orvexa")};

    // Reports every failure to open as absence, not only a missing key. Tests that depend on the
    // reason for a failure have to look at the result code themselves.
    static bool keyExists(const QString& path)
    {
        Key k;
        return Key::localMachine().open(path, k) == ERROR_SUCCESS;
    }
};

TEST_F(MachineProfileTest, ReadingCreatesTheApplicationAndSectionKeys)
{
    // The profile member is already constructed at this point, so this also shows that
    // construction alone creates no key.
    EXPECT_FALSE(keyExists(kApp));
    EXPECT_EQ(
        profile.GetMachineProfileInt(QStringLiteral("AmbientProps"), QStringLiteral("AutoSave"), 7200000),
        7200000);
    Key section;
    // Opening the section directly proves that the read above created it. The empty value list
    // then shows that the default was only returned and not stored: 7200000 must not turn up as an
    // AutoSave value.
    ASSERT_EQ(Key::localMachine().open(kApp + QStringLiteral("\\AmbientProps"), section), ERROR_SUCCESS);
    EXPECT_TRUE(section.valueNames().isEmpty());
    // Text reads create their section too, here a second one beside AmbientProps.
    EXPECT_EQ(profile.GetMachineProfileString(QStringLiteral("Security"), QStringLiteral("Last User"),
                                              QStringLiteral("nobody")),
              QStringLiteral("nobody"));
    EXPECT_TRUE(keyExists(kApp + QStringLiteral("\\Security")));
}

TEST_F(MachineProfileTest, ValuesRoundTripAsDwordsAndStrings)
{
    EXPECT_TRUE(
        profile.WriteMachineProfileInt(QStringLiteral("Settings"), QStringLiteral("PreviewPages"), 2));
    // A DWORD carries no sign: in 32 bits -5 is 0xFFFFFFFB, so reading has to turn it back into a
    // signed int.
    EXPECT_TRUE(profile.WriteMachineProfileInt(QStringLiteral("Settings"), QStringLiteral("Negative"), -5));
    EXPECT_TRUE(profile.WriteMachineProfileString(QStringLiteral("Security"), QStringLiteral("Last User"),
                                                  QStringLiteral("Jürgen")));
    // QString("") is empty but not null. The difference matters when writing, since a null text
    // deletes the value instead of storing an empty one.
    EXPECT_TRUE(
        profile.WriteMachineProfileString(QStringLiteral("Security"), QStringLiteral("Empty"), QString("")));
    EXPECT_EQ(profile.GetMachineProfileInt(QStringLiteral("Settings"), QStringLiteral("PreviewPages"), 0), 2);
    EXPECT_EQ(profile.GetMachineProfileInt(QStringLiteral("Settings"), QStringLiteral("Negative"), 0), -5);
    EXPECT_EQ(profile.GetMachineProfileString(QStringLiteral("Security"), QStringLiteral("Last User")),
              QStringLiteral("Jürgen"));
    // The default "d" tells a stored empty text from a missing value. QString() compares equal to
    // any empty string, so the check does not depend on whether the result is null.
    EXPECT_EQ(profile.GetMachineProfileString(QStringLiteral("Security"), QStringLiteral("Empty"),
                                              QStringLiteral("d")),
              QString());

    // Stored with the registry's types, where the rest of the container reads them.
    Key settings;
    ASSERT_EQ(Key::localMachine().open(kApp + QStringLiteral("\\Settings"), settings), ERROR_SUCCESS);
    Platform::Registry::Value v;
    ASSERT_EQ(settings.queryValue(QStringLiteral("PreviewPages"), v), ERROR_SUCCESS);
    EXPECT_EQ(v.type, Platform::Registry::ValueType::DWord);

    // A value of the other type reads as missing.
    EXPECT_EQ(profile.GetMachineProfileInt(QStringLiteral("Security"), QStringLiteral("Last User"), 9), 9);
    // Getting "d" and not "2" shows that a number is not converted to text on the way out.
    EXPECT_EQ(profile.GetMachineProfileString(QStringLiteral("Settings"), QStringLiteral("PreviewPages"),
                                              QStringLiteral("d")),
              QStringLiteral("d"));
}

// Null arguments turn a text write into a deletion: a null text removes one value, a null entry
// removes the whole section. Two entries and a second section are stored first, so that deleting
// too much would show.
TEST_F(MachineProfileTest, NoEntryDeletesTheSectionAndNoTextDeletesTheValue)
{
    profile.WriteMachineProfileString(QStringLiteral("Recent File List"), QStringLiteral("File1"),
                                      QStringLiteral("/a"));
    profile.WriteMachineProfileString(QStringLiteral("Recent File List"), QStringLiteral("File2"),
                                      QStringLiteral("/b"));
    profile.WriteMachineProfileInt(QStringLiteral("Settings"), QStringLiteral("PreviewPages"), 1);

    EXPECT_TRUE(profile.WriteMachineProfileString(QStringLiteral("Recent File List"), QStringLiteral("File1"),
                                                  QString()));
    Key recent;
    ASSERT_EQ(Key::localMachine().open(kApp + QStringLiteral("\\Recent File List"), recent), ERROR_SUCCESS);
    // Only File1 is gone; its neighbour and the section key remain.
    EXPECT_EQ(recent.valueNames(), QStringList{QStringLiteral("File2")});

    // File2 is still stored here, so a section need not be empty before it can be deleted.
    EXPECT_TRUE(profile.WriteMachineProfileString(QStringLiteral("Recent File List"), QString(), QString()));
    EXPECT_FALSE(keyExists(kApp + QStringLiteral("\\Recent File List")));
    EXPECT_TRUE(keyExists(kApp + QStringLiteral("\\Settings"))); // other sections stay
    // Nothing left to delete.
    EXPECT_FALSE(profile.WriteMachineProfileString(QStringLiteral("Recent File List"), QString(), QString()));
    // An empty section name never reaches the application key itself.
    EXPECT_FALSE(profile.WriteMachineProfileString(QString(""), QString(), QString()));
    EXPECT_TRUE(keyExists(kApp + QStringLiteral("\\Settings")));
}

TEST_F(MachineProfileTest, AHiveThatCannotBeReadGivesDefaultsAndRefusesWrites)
{
    const QString hive = Platform::Registry::hiveFileName(Platform::Registry::Hive::LocalMachine);
    // Nothing has been written to the registry in this test yet, so the folder for the hive file
    // may not exist.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(hive).absolutePath()));
    QFile f(hive);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is no registry file\n[unterminated\n");
    f.close();
    // Has to follow the close, which flushes the text to disk. The next registry access then meets
    // the broken file and not a state cached earlier.
    Platform::Registry::resetCache();

    EXPECT_EQ(profile.GetMachineProfileInt(QStringLiteral("AmbientProps"), QStringLiteral("GLPCompliant"), 1),
              1);
    EXPECT_EQ(profile.GetMachineProfileString(QStringLiteral("AmbientProps"),
                                              QStringLiteral("DataControlSystem"), QStringLiteral("none")),
              QStringLiteral("none"));
    // The failure shows up as a key that is not open, so callers have to test isOpen before they
    // use the result.
    EXPECT_FALSE(profile.GetMachineAppKey().isOpen());
    EXPECT_FALSE(
        profile.WriteMachineProfileInt(QStringLiteral("AmbientProps"), QStringLiteral("AutoSave"), 1));
    EXPECT_FALSE(profile.WriteMachineProfileString(QStringLiteral("AmbientProps"), QStringLiteral("X"),
                                                   QStringLiteral("y")));
    // Comparing the bytes makes sure a refused write did not replace the unreadable hive with a
    // new one, which would lose whatever the file held.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("this is no registry file\n[unterminated\n")); // left as it was
}

// Adds the ReadOnlyWay parameter to the fixture, so the tests below can use profile and keyExists
// together with GetParam.
class ReadOnlyMachineProfileTest : public MachineProfileTest,
                                   public ::testing::WithParamInterface<ContainerTests::ReadOnlyWay> {};

TEST_P(ReadOnlyMachineProfileTest, ReadsGiveDefaultsAndWritesFailWithoutCreatingKeys)
{
    // Has to stand in the test body itself: GTEST_SKIP returns from the function it is expanded
    // in, so inside a helper it would not end the test.
    SKIP_IF_WAY_UNUSABLE(GetParam());
    // The guard needs a name. An unnamed temporary would be destroyed at the end of this statement
    // and make the hive writable again before the checks run.
    ContainerTests::ReadOnlyMachineHive readOnly(env(), GetParam());

    EXPECT_EQ(
        profile.GetMachineProfileInt(QStringLiteral("AmbientProps"), QStringLiteral("SecurityEnable"), 1), 1);
    EXPECT_EQ(profile.GetMachineProfileString(QStringLiteral("Security"), QStringLiteral("Last User"),
                                              QStringLiteral("guest")),
              QStringLiteral("guest"));
    EXPECT_FALSE(
        profile.WriteMachineProfileInt(QStringLiteral("AmbientProps"), QStringLiteral("AutoSave"), 60000));
    EXPECT_FALSE(profile.WriteMachineProfileString(QStringLiteral("Security"), QStringLiteral("Last User"),
                                                   QStringLiteral("x")));
    // On a writable hive the reads above would have created the application key and its sections.
    // Here that creation fails quietly and the caller just gets the default.
    EXPECT_FALSE(keyExists(kApp));
}

TEST_P(ReadOnlyMachineProfileTest, SettingsAlreadyStoredAreStillRead)
{
    SKIP_IF_WAY_UNUSABLE(GetParam());
    // Stored while the hive is still writable, hence before the guard below.
    ASSERT_TRUE(
        profile.WriteMachineProfileInt(QStringLiteral("Settings"), QStringLiteral("Multiple Instances"), 0));
    ContainerTests::ReadOnlyMachineHive readOnly(env(), GetParam());
    // The stored 0 differs from the default 1, so a read that fell back to the default would be
    // noticed.
    EXPECT_EQ(
        profile.GetMachineProfileInt(QStringLiteral("Settings"), QStringLiteral("Multiple Instances"), 1), 0);
    EXPECT_FALSE(
        profile.WriteMachineProfileInt(QStringLiteral("Settings"), QStringLiteral("Multiple Instances"), 1));
    // Reads again after the refused write of 1, so that a new value kept only in memory would be
    // caught as well.
    EXPECT_EQ(
        profile.GetMachineProfileInt(QStringLiteral("Settings"), QStringLiteral("Multiple Instances"), 1), 0);
}

// Runs each TEST_P above once per listed way, so a new ReadOnlyWay has to be added here to be
// tested. The lambda puts the way's name into the test name in place of an index; GoogleTest
// requires such names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Ways, ReadOnlyMachineProfileTest,
                         ::testing::Values(ContainerTests::ReadOnlyWay::FolderPermissions,
                                           ContainerTests::ReadOnlyWay::LockIsFolder),
                         [](const auto& info) { return std::string(ContainerTests::wayName(info.param)); });

TEST_F(MachineProfileTest, WithoutARegistryKeyNameTheProfileFileIsUsed)
{
    // With a null first argument, the second one names the profile file instead of a registry key.
    MachineProfile file(QString(), QStringLiteral("orvexa.ini"));
    EXPECT_TRUE(file.WriteMachineProfileInt(QStringLiteral("Settings"), QStringLiteral("PreviewPages"), -3));
    EXPECT_TRUE(file.WriteMachineProfileString(QStringLiteral("Recent File List"), QStringLiteral("File1"),
                                               QStringLiteral("/data/a.spc")));
    EXPECT_TRUE(file.WriteMachineProfileString(QStringLiteral("Recent File List"), QStringLiteral("File2"),
                                               QStringLiteral("/data/b.spc")));
    // Read past MachineProfile to see the stored form: the file holds numbers as decimal text, so
    // -3 is kept as "-3".
    EXPECT_EQ(Platform::Profile::getString(QStringLiteral("Settings"), QStringLiteral("PreviewPages"), {},
                                           QStringLiteral("orvexa.ini")),
              QStringLiteral("-3"));
    EXPECT_EQ(file.GetMachineProfileInt(QStringLiteral("Settings"), QStringLiteral("PreviewPages"), 0), -3);
    EXPECT_EQ(file.GetMachineProfileString(QStringLiteral("Recent File List"), QStringLiteral("File2")),
              QStringLiteral("/data/b.spc"));
    EXPECT_EQ(file.GetMachineProfileString(QStringLiteral("Recent File List"), QStringLiteral("File9")),
              QString());

    EXPECT_TRUE(file.WriteMachineProfileString(QStringLiteral("Recent File List"), QStringLiteral("File1"),
                                               QString()));
    // The default "gone" comes back only if the entry was really removed; an entry left with empty
    // text would give an empty string.
    EXPECT_EQ(file.GetMachineProfileString(QStringLiteral("Recent File List"), QStringLiteral("File1"),
                                           QStringLiteral("gone")),
              QStringLiteral("gone"));
    EXPECT_TRUE(file.WriteMachineProfileString(QStringLiteral("Recent File List"), QString(), QString()));
    EXPECT_TRUE(Platform::Profile::keyNames(QStringLiteral("Recent File List"), QStringLiteral("orvexa.ini"))
                    .isEmpty());

    // Texts come through a buffer of 4096 characters.
    file.WriteMachineProfileString(QStringLiteral("S"), QStringLiteral("Long"),
                                   QString(5000, QLatin1Char('x')));
    // One of the 4096 places goes to the terminating null, so 4095 of the 5000 characters come
    // back and the last 905 are cut off without an error.
    EXPECT_EQ(file.GetMachineProfileString(QStringLiteral("S"), QStringLiteral("Long")).size(), 4095);
    // This holds only as long as the test leaves the fixture's own profile alone, since even a
    // read through that one creates keys.
    EXPECT_FALSE(keyExists(QStringLiteral("Software"))); // the registry is not touched
}

} // namespace
