/*
 * Tests the Registry wrapper, which keeps the result code of its latest operation for lastResult,
 * and the functions that read a module's version text. The basic operations come first: opening,
 * creating, enumerating and setting values. The CopyTree tests then import a source tree as
 * REGEDIT4 text under HKEY_USERS, copy it to HKEY_LOCAL_MACHINE and examine the target, after
 * success as well as after a failure halfway.
 */
#include "Container/Settings/RegistryKey.h"
#include "Platform/Resources/Resources.h"
#include "Testing/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

using Container::Registry;
using Platform::Registry::Access;
using Platform::Registry::Key;
using Platform::Registry::Value;
using Testing::TempEnvTest;

namespace {

class RegistryKeyTest : public TempEnvTest {
protected:
    // A failed ASSERT leaves only this helper, not the calling test, which goes on with whatever
    // was imported.
    static void import(const QByteArray& text)
    {
        ASSERT_EQ(Platform::Registry::importText(text), ERROR_SUCCESS);
    }

    // The tree below a key as REGEDIT4 text with the key's own name cut off, to compare trees.
    static QByteArray treeText(const Key& key)
    {
        QByteArray text;
        // ASSERT_EQ cannot be used here, because it returns without a value and this function
        // returns the text.
        EXPECT_EQ(key.exportText(text), ERROR_SUCCESS);
        // Builds the full name as it stands in the export, such as
        // HKEY_LOCAL_MACHINE\Software\Tessarin\Orvexa. With that replaced, subkeys of both trees
        // read alike, for example ROOT\AmbientProps, although they lie under different hives.
        QByteArray full = Platform::Registry::hiveName(key.hive()).toUtf8() + '\\' + key.path().toUtf8();
        return text.replace(full, "ROOT");
    }
};

TEST_F(RegistryKeyTest, OpeningAndCreatingKeepTheResult)
{
    Registry missing(Key::localMachine(), QStringLiteral("Software\\Nothing"), Access::Read, FALSE);
    EXPECT_FALSE(missing.isOpen());
    EXPECT_EQ(missing.lastResult(), ERROR_FILE_NOT_FOUND);

    Registry created(Key::localMachine(), QStringLiteral("Software\\Tessarin\\Orvexa"), Access::ReadWrite,
                     TRUE);
    ASSERT_TRUE(created.isOpen());
    EXPECT_EQ(created.lastResult(), ERROR_SUCCESS);
    Registry sub;
    EXPECT_TRUE(created.CreateSubKey(sub, QStringLiteral("Settings")));
    // Type 4 is REG_DWORD, and its data is the number 2 with the low byte first. The size 4 leaves
    // out the null that ends the literal.
    EXPECT_TRUE(
        sub.SetValue(QStringLiteral("PreviewPages"), 4, reinterpret_cast<const BYTE*>("\x02\0\0\0"), 4));
    Registry reopened;
    // The key was created as "Settings"; finding it as "settings" shows that case does not count
    // in key names.
    EXPECT_TRUE(created.OpenSubKey(reopened, QStringLiteral("settings"), Access::Read));
    EXPECT_EQ(reopened.key().dwordValue(QStringLiteral("PreviewPages")), 2u);
    // reopened still holds the key from the successful call, so this also checks that a failure
    // replaces the earlier result.
    EXPECT_FALSE(created.OpenSubKey(reopened, QStringLiteral("Nothing"), Access::Read));
    EXPECT_EQ(reopened.lastResult(), ERROR_FILE_NOT_FOUND);
    // Writing through a key opened for reading is refused.
    Registry readOnly(Key::localMachine(), QStringLiteral("Software\\Tessarin\\Orvexa"), Access::Read, FALSE);
    // Type 1 is REG_SZ, and the size 2 counts the letter and its terminating null. The arguments
    // are valid, so the refusal comes from the access mode alone.
    EXPECT_FALSE(readOnly.SetValue(QStringLiteral("x"), 1, reinterpret_cast<const BYTE*>("a"), 2));
    EXPECT_EQ(readOnly.lastResult(), ERROR_ACCESS_DENIED);

    QString name;
    EXPECT_TRUE(created.EnumKey(0, name));
    EXPECT_EQ(name, QStringLiteral("Settings"));
    // Settings is the only subkey, so index 1 is the first one past the end. Loops over EnumKey
    // can tell this normal end from a real error by ERROR_NO_MORE_ITEMS.
    EXPECT_FALSE(created.EnumKey(1, name));
    EXPECT_EQ(created.lastResult(), ERROR_NO_MORE_ITEMS);
    Value v;
    EXPECT_TRUE(sub.EnumValue(0, name, v));
    EXPECT_EQ(name, QStringLiteral("PreviewPages"));
    EXPECT_EQ(v, Value::fromDWord(2));
    // v still contains the DWORD 2 from the call before, so the failing call has to clear it.
    EXPECT_FALSE(sub.EnumValue(1, name, v));
    EXPECT_EQ(v, Value()); // no data handed out on failure
}

TEST_F(RegistryKeyTest, CopyTreeCopiesEveryKeyAndValueWithItsType)
{
    import("REGEDIT4\n\n"
           "[HKEY_USERS\\.DEFAULT\\Software\\Tessarin\\Orvexa]\n"
           "@=\"default text\"\n"
           "\"Top\"=\"level\"\n\n"
           "[HKEY_USERS\\.DEFAULT\\Software\\Tessarin\\Orvexa\\AmbientProps]\n"
           "\"AutoSave\"=dword:006ddd00\n"
           "\"DataControlSystem\"=\"lims\"\n\n"
           "[HKEY_USERS\\.DEFAULT\\Software\\Tessarin\\Orvexa\\Empty]\n\n"
           "[HKEY_USERS\\.DEFAULT\\Software\\Tessarin\\Orvexa\\Modules\\Spectrum\\Settings]\n"
           "\"Bytes\"=hex:00,01,fe,ff\n"
           "\"List\"=hex(7):61,00,62,00,00\n");
    Registry source(Key::users(), QStringLiteral(".DEFAULT\\Software\\Tessarin\\Orvexa"), Access::Read,
                    FALSE);
    Registry target(Key::localMachine(), QStringLiteral("Software\\Tessarin\\Orvexa"), Access::ReadWrite,
                    TRUE);
    ASSERT_TRUE(source.isOpen());
    ASSERT_TRUE(target.isOpen());

    ASSERT_TRUE(target.CopyTree(source));
    EXPECT_EQ(target.lastResult(), ERROR_SUCCESS);
    // The exported text includes types as well as data, so a value copied with the wrong type
    // would make the two trees differ.
    EXPECT_EQ(treeText(target.key()), treeText(source.key()));
    Key empty;
    // A key without values or subkeys is easily lost in a copy driven by values, so it is checked
    // by name.
    EXPECT_EQ(target.key().open(QStringLiteral("Empty"), empty), ERROR_SUCCESS);
    Key ambient;
    ASSERT_EQ(target.key().open(QStringLiteral("AmbientProps"), ambient), ERROR_SUCCESS);
    // The imported dword:006ddd00 is hexadecimal for 7200000.
    EXPECT_EQ(ambient.dwordValue(QStringLiteral("AutoSave")), 7200000u);
}

TEST_F(RegistryKeyTest, CopyTreeStopsAtTheFirstFailureAndKeepsWhatWasCopied)
{
    // A source key whose name is too long for a key that may be created: the copy fails there.
    const QByteArray longName(300, 'B');
    import("REGEDIT4\n\n"
           "[HKEY_USERS\\Src]\n\"TopValue\"=\"t\"\n\n"
           "[HKEY_USERS\\Src\\A]\n\"a\"=\"1\"\n\n"
           "[HKEY_USERS\\Src\\A\\Inner]\n\"i\"=dword:00000001\n\n"
           "[HKEY_USERS\\Src\\" +
           longName +
           "]\n\"b\"=\"2\"\n\n"
           "[HKEY_USERS\\Src\\C]\n\"c\"=\"3\"\n");
    Registry source(Key::users(), QStringLiteral("Src"), Access::Read, FALSE);
    // The target starts empty, so whatever is found in it later came from the copy.
    Registry target(Key::localMachine(), QStringLiteral("Dst"), Access::ReadWrite, TRUE);

    EXPECT_FALSE(target.CopyTree(source));
    // The import accepts the 300-character name, but creating the same key in the target does not,
    // so the failure arises in the middle of the copy. The code from that inner step reaches the
    // outermost lastResult.
    EXPECT_EQ(target.lastResult(), ERROR_INVALID_PARAMETER);
    // Depth first: A and everything below it came across before the failing key.
    EXPECT_EQ(target.key().subKeyNames(), QStringList{QStringLiteral("A")});
    Key inner;
    ASSERT_EQ(target.key().open(QStringLiteral("A\\Inner"), inner), ERROR_SUCCESS);
    EXPECT_EQ(inner.dwordValue(QStringLiteral("i")), 1u);
    // Nothing after it: no C, and the source key's own values (copied after its subkeys) neither.
    EXPECT_TRUE(target.key().valueNames().isEmpty());
}

TEST_F(RegistryKeyTest, CopyTreeFromAKeyThatIsNotOpenFails)
{
    Registry source(Key::users(), QStringLiteral("Missing"), Access::Read, FALSE);
    Registry target(Key::localMachine(), QStringLiteral("Dst"), Access::ReadWrite, TRUE);
    EXPECT_FALSE(target.CopyTree(source));
    // CopyTree reports the unusable source with its own code, not the ERROR_FILE_NOT_FOUND that
    // opening a missing key gives.
    EXPECT_EQ(target.lastResult(), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryKeyTest, VersionTextIsTheCompiledInVersion)
{
    QString text = QStringLiteral("unchanged");
    // The address of a function inside the module identifies the library or program whose version
    // is wanted.
    ASSERT_TRUE(
        Container::GetModuleVersionText(reinterpret_cast<const void*>(&Container::GetVersionText), text));
    EXPECT_EQ(text, QStringLiteral("v") + Platform::Resources::platformVersion());
    // Without this, an empty platform version would let the comparison above pass on a bare "v".
    EXPECT_FALSE(Platform::Resources::platformVersion().isEmpty());

    // A file that is no library of the suite carries no version.
    const QString notALibrary = env().homeDir() + QStringLiteral("/notes.txt");
    QFile f(notALibrary);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file contains words that look like version information, so a plain search for such text
    // would be fooled.
    f.write("ProductVersion 9.9\n");
    f.close();
    // The successful call overwrote the marker, so it is set again to show that the two failing
    // calls below leave the caller's text alone.
    text = QStringLiteral("unchanged");
    EXPECT_FALSE(Container::GetVersionText(notALibrary, text));
    EXPECT_FALSE(Container::GetVersionText(env().homeDir() + QStringLiteral("/missing.so"), text));
    EXPECT_EQ(text, QStringLiteral("unchanged"));
}

} // namespace
