/*
 * Exercises the registry through its public keys: naming and lookup, typed values, enumeration,
 * deletion, access rights, tree copies, text export and import, and the hive file itself. A test
 * usually builds a small tree under one of the roots, changes it through a Key and reads the
 * result back through the same key, a second one, an export or the file. Several keys may refer to
 * the same stored key at once, and a change made through one is expected to show through the
 * others. The last test replaces the hive file directly, so open keys must follow the file and not
 * just memory.
 */
#include "Platform/Registry/Registry.h"
#include "Testing/TestEnvironment.h"

#include <QFile>

using namespace Platform::Registry;

namespace RegistryTesting {

class RegistryTest : public Testing::TempEnvTest {};

// Creates the key below HKEY_CURRENT_USER, or opens it if it is there, and returns it ready for
// writing. A failure is recorded with EXPECT, since ASSERT cannot be used in a function that
// returns a value; the calling test therefore goes on.
Key makeKey(const QString& path)
{
    Key k;
    EXPECT_EQ(Key::currentUser().create(path, k), ERROR_SUCCESS);
    return k;
}

TEST_F(RegistryTest, LookupIgnoresCaseAndKeepsTheCreatedCase)
{
    makeKey(QStringLiteral("Software\\Tessarin\\Orvexa"));
    Key k;
    // The key is opened for writing because values are set through it further down.
    ASSERT_EQ(Key::currentUser().open(QStringLiteral("SOFTWARE\\tessarin\\ORVEXA"), k, Access::ReadWrite), ERROR_SUCCESS);
    Key sw;
    ASSERT_EQ(Key::currentUser().open(QStringLiteral("software"), sw), ERROR_SUCCESS);
    QString name;
    // Index 0 is the only subkey here. Its name comes back as it was created, not as the lookup
    // above spelled it.
    ASSERT_EQ(sw.enumKey(0, name), ERROR_SUCCESS);
    EXPECT_EQ(name, QStringLiteral("Tessarin"));

    ASSERT_EQ(k.setString(QStringLiteral("Value"), QStringLiteral("one")), ERROR_SUCCESS);
    EXPECT_EQ(k.stringValue(QStringLiteral("VALUE")), QStringLiteral("one"));
    // Setting under another case replaces the value and keeps its first name.
    ASSERT_EQ(k.setString(QStringLiteral("vALUE"), QStringLiteral("two")), ERROR_SUCCESS);
    EXPECT_EQ(k.valueNames(), QStringList{QStringLiteral("Value")});
    EXPECT_EQ(k.stringValue(QStringLiteral("value")), QStringLiteral("two"));

    // A failed open must not create the key it was asked for.
    EXPECT_EQ(Key::currentUser().open(QStringLiteral("Software\\Missing"), k), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, CreateReportsDispositionAndKeepsClassOfNewKeyOnly)
{
    Key k;
    Disposition d{};
    ASSERT_EQ(Key::classesRoot().create(QStringLiteral("CLSID\\{X}\\Languages"), k, QStringLiteral("TEST"),
                                        Access::ReadWrite, &d),
              ERROR_SUCCESS);
    EXPECT_EQ(d, Disposition::CreatedNewKey);
    // The second call differs in case and class only. It has to find the existing key, report that
    // through d and ignore "OTHER", since a class is set only when a key is made.
    ASSERT_EQ(Key::classesRoot().create(QStringLiteral("clsid\\{x}\\languages"), k, QStringLiteral("OTHER"),
                                        Access::ReadWrite, &d),
              ERROR_SUCCESS);
    EXPECT_EQ(d, Disposition::OpenedExistingKey);
    KeyInfo info;
    ASSERT_EQ(k.queryInfo(info), ERROR_SUCCESS);
    EXPECT_EQ(info.className, QStringLiteral("TEST"));
}

TEST_F(RegistryTest, TypedValuesAndBufferSemantics)
{
    Key k = makeKey(QStringLiteral("Software\\Values"));
    // The top bit is set, so a detour through a signed number that changed the value would show.
    ASSERT_EQ(k.setDWord(QStringLiteral("D"), 0xDEADBEEF), ERROR_SUCCESS);
    // The empty name stands for the key's default value.
    ASSERT_EQ(k.setValue(QString(), Value::fromString(QStringLiteral("default"))), ERROR_SUCCESS);
    ASSERT_EQ(k.setValue(QStringLiteral("M"), Value::fromMultiString({QStringLiteral("a"), QStringLiteral("bc")})),
              ERROR_SUCCESS);
    ASSERT_EQ(k.setValue(QStringLiteral("Q"), Value::fromQWord(0x0102030405060708ULL)), ERROR_SUCCESS);
    ASSERT_EQ(k.setValue(QStringLiteral("E"), Value::fromString(QStringLiteral("%HOME%"), ValueType::ExpandString)),
              ERROR_SUCCESS);

    EXPECT_EQ(k.dwordValue(QStringLiteral("d")), 0xDEADBEEFu);
    EXPECT_EQ(k.stringValue(QString()), QStringLiteral("default"));
    Value v;
    ASSERT_EQ(k.queryValue(QStringLiteral("M"), v), ERROR_SUCCESS);
    // Each string ends with a zero byte and the list with one more: 2 + 3 + 1 = 6 bytes. The
    // length is given explicitly because the literal contains zeros.
    EXPECT_EQ(v.data, QByteArray("a\0bc\0\0", 6));
    EXPECT_EQ(v.toStringList(), (QStringList{QStringLiteral("a"), QStringLiteral("bc")}));
    ASSERT_EQ(k.queryValue(QStringLiteral("Q"), v), ERROR_SUCCESS);
    EXPECT_EQ(v.toQWord(), 0x0102030405060708ULL);
    // The variable reference comes back as stored; reading does not expand it.
    EXPECT_EQ(k.stringValue(QStringLiteral("E")), QStringLiteral("%HOME%"));
    DWORD d = 0;
    // The type decides here: a text value is refused, not converted to a number.
    EXPECT_EQ(k.queryDWord(QStringLiteral("E"), d), ERROR_INVALID_DATA);

    // Buffer form: size query, too small a buffer, exact fit.
    ValueType type{};
    DWORD size = 0;
    // A null buffer asks only for type and size, and that counts as success.
    ASSERT_EQ(k.queryValue(QString(), &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, ValueType::String);
    EXPECT_EQ(size, 8u); // "default" and its terminator
    char small[4] = {'x', 'x', 'x', 'x'};
    // The size works both ways: it carries the capacity in and the needed size out. Here 4 goes in
    // and 8 comes back.
    size = sizeof small;
    EXPECT_EQ(k.queryValue(QString(), &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 8u);
    // A buffer that is too small is left untouched, not filled with the first part.
    EXPECT_EQ(small[0], 'x');
    char buf[8];
    size = sizeof buf;
    ASSERT_EQ(k.queryValue(QString(), &type, buf, &size), ERROR_SUCCESS);
    // Comparing as a C string relies on the terminator being among the 8 bytes copied.
    EXPECT_STREQ(buf, "default");

    EXPECT_EQ(k.queryValue(QStringLiteral("none"), v), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(k.deleteValue(QStringLiteral("none")), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(k.deleteValue(QStringLiteral("D")), ERROR_SUCCESS);
    EXPECT_EQ(k.queryValue(QStringLiteral("D"), v), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, EnumerationIsStableAndEnds)
{
    Key k = makeKey(QStringLiteral("Software\\Enum"));
    // The names are created out of order and in mixed case, so that sorted and insertion order can
    // be told apart.
    for (const char* n : {"zeta", "Alpha", "beta", "Gamma"}) {
        Key sub;
        ASSERT_EQ(k.create(QString::fromLatin1(n), sub), ERROR_SUCCESS);
        ASSERT_EQ(k.setDWord(QString::fromLatin1(n), 1), ERROR_SUCCESS);
    }
    QStringList keys, again;
    QString name;
    for (DWORD i = 0; k.enumKey(i, name) == ERROR_SUCCESS; ++i)
        keys << name;
    for (DWORD i = 0; k.enumKey(i, name) == ERROR_SUCCESS; ++i)
        again << name;
    // Subkeys are sorted without regard to case. Plain byte order would put "Gamma" before "beta",
    // because capitals come first.
    EXPECT_EQ(keys, (QStringList{"Alpha", "beta", "Gamma", "zeta"}));
    EXPECT_EQ(keys, again);
    // The loops above stop at any error; this pins down that the one after the last index, 3,
    // means the end of the list.
    EXPECT_EQ(k.enumKey(4, name), ERROR_NO_MORE_ITEMS);
    // Values enumerate in the order they were first set.
    EXPECT_EQ(k.valueNames(), (QStringList{"zeta", "Alpha", "beta", "Gamma"}));
    EXPECT_EQ(k.enumValue(4, name), ERROR_NO_MORE_ITEMS);
}

TEST_F(RegistryTest, DeletingKeys)
{
    Key k = makeKey(QStringLiteral("Software\\Del\\Child\\Grandchild"));
    Key del;
    ASSERT_EQ(Key::currentUser().open(QStringLiteral("Software\\Del"), del, Access::ReadWrite), ERROR_SUCCESS);
    // Child still has a subkey, and deleteKey removes only keys without any; deleteTree is the
    // call for the rest.
    EXPECT_EQ(del.deleteKey(QStringLiteral("Child")), ERROR_ACCESS_DENIED);
    EXPECT_EQ(del.deleteKey(QStringLiteral("Nothing")), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(del.deleteKey(QStringLiteral("Child\\Grandchild")), ERROR_SUCCESS);
    // The key k was open on Grandchild when it was deleted. Writing through it must fail and not
    // bring the key back.
    EXPECT_EQ(k.setDWord(QStringLiteral("x"), 1), ERROR_KEY_DELETED);

    // Child survived the deletion of Grandchild, so this adds two levels below it.
    makeKey(QStringLiteral("Software\\Del\\Child\\A\\B"));
    ASSERT_EQ(del.setDWord(QStringLiteral("v"), 1), ERROR_SUCCESS);
    // With a name, the named key goes together with everything below it, while the values of the
    // key it is called on stay.
    EXPECT_EQ(del.deleteTree(QStringLiteral("child")), ERROR_SUCCESS);
    EXPECT_TRUE(del.subKeyNames().isEmpty());
    EXPECT_EQ(del.valueNames(), QStringList{"v"});
    makeKey(QStringLiteral("Software\\Del\\Again"));
    EXPECT_EQ(del.deleteTree(), ERROR_SUCCESS); // empties the key, keeps it
    EXPECT_TRUE(del.subKeyNames().isEmpty());
    EXPECT_TRUE(del.valueNames().isEmpty());
    // The key itself was kept, so del remains usable, unlike k above.
    EXPECT_EQ(del.setDWord(QStringLiteral("still"), 1), ERROR_SUCCESS);
}

TEST_F(RegistryTest, ReadOnlyKeysRefuseChanges)
{
    makeKey(QStringLiteral("Software\\RO"));
    Key ro;
    ASSERT_EQ(Key::currentUser().open(QStringLiteral("Software\\RO"), ro, Access::Read), ERROR_SUCCESS);
    EXPECT_EQ(ro.setDWord(QStringLiteral("x"), 1), ERROR_ACCESS_DENIED);
    // Refused even though the key is empty: the access right is checked, not whether there is
    // anything to delete.
    EXPECT_EQ(ro.deleteTree(), ERROR_ACCESS_DENIED);
    Key sub;
    EXPECT_EQ(ro.create(QStringLiteral("New"), sub), ERROR_ACCESS_DENIED);
    // A default constructed Key refers to nothing, which is reported differently from a key that
    // lacks the right to write.
    EXPECT_EQ(Key().setDWord(QStringLiteral("x"), 1), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, CopyTreeAcrossHives)
{
    Key src = makeKey(QStringLiteral(".DEFAULT\\Software\\Tessarin"));
    src.setString(QStringLiteral("Name"), QStringLiteral("template"));
    Key sub;
    src.create(QStringLiteral("Settings"), sub);
    sub.setDWord(QStringLiteral("AutoSave"), 5);

    Key dest;
    ASSERT_EQ(Key::localMachine().create(QStringLiteral("Software\\Tessarin"), dest), ERROR_SUCCESS);
    // A value only the destination has, to show that a copy merges into the key and does not
    // replace its contents.
    dest.setString(QStringLiteral("Keep"), QStringLiteral("me"));
    ASSERT_EQ(Key::currentUser().copyTree(QStringLiteral(".DEFAULT\\Software\\Tessarin"), dest), ERROR_SUCCESS);
    EXPECT_EQ(dest.stringValue(QStringLiteral("Name")), QStringLiteral("template"));
    EXPECT_EQ(dest.stringValue(QStringLiteral("Keep")), QStringLiteral("me"));
    Key copied;
    // Settings sits directly below dest: the contents of the source are copied, without an extra
    // level for the source key itself.
    ASSERT_EQ(dest.open(QStringLiteral("Settings"), copied), ERROR_SUCCESS);
    EXPECT_EQ(copied.dwordValue(QStringLiteral("AutoSave")), 5u);
    EXPECT_EQ(Key::currentUser().copyTree(QStringLiteral("Nope"), dest), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, ExportThenImportGivesTheSameTree)
{
    Key k = makeKey(QStringLiteral("Software\\Round \"Trip\""));
    // Quotes and backslashes have a meaning in the text form and must be escaped in names and in
    // data alike.
    k.setString(QStringLiteral("quote\"and\\slash"), QStringLiteral("C:\\Path \"quoted\" \u65e5\u672c"));
    // Line breaks are allowed in data although the text form is built from lines, so they need a
    // form that survives parsing.
    k.setString(QStringLiteral("lines"), QStringLiteral("one\r\ntwo"));
    // Three bytes without a terminator. Exported as ordinary quoted text, they would come back as
    // four.
    k.setValue(QStringLiteral("noterm"), ValueType::String, "abc", 3);
    // The empty string in the middle puts two zero bytes in a row inside the list, which a reader
    // that stops at the first such pair would take for its end.
    k.setValue(QStringLiteral("multi"), Value::fromMultiString({QStringLiteral("x"), QString(), QStringLiteral("y")}));
    QByteArray big;
    // The product is cut to one byte, so the values wrap: i = 37 gives 259, stored as 3.
    for (int i = 0; i < 100; ++i)
        big += char(i * 7);
    k.setValue(QStringLiteral("bin"), Value::fromBinary(big));
    k.setValue(QStringLiteral("empty"), Value::fromBinary({}));
    k.setValue(QStringLiteral("q"), Value::fromQWord(42));
    k.setDWord(QString(), 7);
    Key withClass;
    // The brackets in the name check that a section line does not end at the first closing
    // bracket.
    Key::currentUser().create(QStringLiteral("Software\\Round \"Trip\"\\Sub[1]"), withClass, QStringLiteral("CLS"));
    makeKey(QStringLiteral("Software\\Round \"Trip\"\\Empty"));

    QByteArray first;
    Key top;
    ASSERT_EQ(Key::currentUser().open(QStringLiteral("Software"), top), ERROR_SUCCESS);
    ASSERT_EQ(top.exportText(first), ERROR_SUCCESS);
    ASSERT_TRUE(first.startsWith("REGEDIT4\r\n"));

    // The tree is removed first, so the import has to rebuild all of it and cannot lean on what is
    // already there.
    ASSERT_EQ(Key::currentUser().deleteTree(QStringLiteral("Software")), ERROR_SUCCESS);
    ASSERT_EQ(importText(first), ERROR_SUCCESS);
    QByteArray second;
    ASSERT_EQ(Key::currentUser().open(QStringLiteral("Software"), top), ERROR_SUCCESS);
    ASSERT_EQ(top.exportText(second), ERROR_SUCCESS);
    // Equal texts show that nothing changes between export and import, but not that the first
    // export was complete. The checks below therefore look at single values.
    EXPECT_EQ(first, second);

    Key back;
    ASSERT_EQ(Key::currentUser().open(QStringLiteral("Software\\Round \"Trip\""), back), ERROR_SUCCESS);
    Value v;
    ASSERT_EQ(back.queryValue(QStringLiteral("noterm"), v), ERROR_SUCCESS);
    EXPECT_EQ(v.data, QByteArray("abc"));
    ASSERT_EQ(back.queryValue(QStringLiteral("bin"), v), ERROR_SUCCESS);
    EXPECT_EQ(v.data, big);
    EXPECT_EQ(back.stringValue(QStringLiteral("lines")), QStringLiteral("one\r\ntwo"));
    ASSERT_EQ(back.open(QStringLiteral("sub[1]"), withClass), ERROR_SUCCESS);
    KeyInfo info;
    withClass.queryInfo(info);
    EXPECT_EQ(info.className, QStringLiteral("CLS"));
}

TEST_F(RegistryTest, ImportAppliesDeletionsAndRejectsBadText)
{
    // Entries take effect in the order of the text. "drop" is set to 2 and removed when section A
    // comes up again; the hex data continues on the next line after a backslash; and B\C is
    // created, then deleted.
    const QByteArray text = "REGEDIT4\r\n\r\n"
                            "[HKEY_LOCAL_MACHINE\\Software\\A]\r\n"
                            "\"keep\"=\"1\"\r\n"
                            "\"drop\"=dword:00000002\r\n"
                            "[HKEY_LOCAL_MACHINE\\Software\\B\\C]\r\n"
                            "@=hex:01,02,\\\r\n  03\r\n"
                            "[HKEY_LOCAL_MACHINE\\Software\\A]\r\n"
                            "\"drop\"=-\r\n"
                            "[-HKEY_LOCAL_MACHINE\\Software\\B\\C]\r\n";
    ASSERT_EQ(importText(text), ERROR_SUCCESS);
    Key a;
    ASSERT_EQ(Key::localMachine().open(QStringLiteral("Software\\A"), a), ERROR_SUCCESS);
    EXPECT_EQ(a.valueNames(), QStringList{"keep"});
    Key b;
    ASSERT_EQ(Key::localMachine().open(QStringLiteral("Software\\B"), b), ERROR_SUCCESS);
    // B was never named on its own. It came into being as the parent of C and stays when C is
    // deleted.
    EXPECT_TRUE(b.subKeyNames().isEmpty());

    // In order: no header, an unknown root, a value before any section, a number that is not
    // hexadecimal and a string without its closing quote.
    for (const char* bad : {"no header\r\n", "REGEDIT4\r\n[HKEY_NOWHERE\\x]\r\n",
                            "REGEDIT4\r\n\"orphan\"=\"1\"\r\n", "REGEDIT4\r\n[HKEY_USERS\\x]\r\n\"v\"=dword:xyz\r\n",
                            "REGEDIT4\r\n[HKEY_USERS\\x]\r\n\"v\"=\"open\r\n"}) {
        EXPECT_EQ(importText(bad), ERROR_INVALID_DATA) << bad;
    }
    // Nothing of a rejected text is applied.
    EXPECT_EQ(importText("REGEDIT4\r\n[HKEY_USERS\\applied]\r\n\"v\"=bogus\r\n"), ERROR_INVALID_DATA);
    Key u;
    EXPECT_EQ(Key::users().open(QStringLiteral("applied"), u), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, ChangesReachTheHiveFileAndADamagedHiveIsNotOverwritten)
{
    Key k = makeKey(QStringLiteral("Software\\File"));
    ASSERT_EQ(k.setString(QStringLiteral("v"), QStringLiteral("stored")), ERROR_SUCCESS);
    QFile f(hiveFileName(Hive::CurrentUser));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray onDisk = f.readAll();
    f.close();
    // Matching the section and its value as one run of bytes also fixes the CRLF line ends and
    // that the value follows its section directly.
    EXPECT_TRUE(onDisk.contains("[HKEY_CURRENT_USER\\Software\\File]\r\n\"v\"=\"stored\"\r\n"));

    // Another writer's change (here: the file replaced behind our back) is seen at the next access.
    QByteArray changed = onDisk;
    // Both words have six letters, so the file keeps its size and the change cannot be noticed by
    // size alone.
    changed.replace("\"stored\"", "\"edited\"");
    {
        // The inner block closes the file, and so writes out its buffer, before the rename puts it
        // in place.
        QFile w(hiveFileName(Hive::CurrentUser) + ".new");
        ASSERT_TRUE(w.open(QIODevice::WriteOnly));
        w.write(changed);
    }
    ASSERT_EQ(::rename(QFile::encodeName(hiveFileName(Hive::CurrentUser) + ".new").constData(),
                       QFile::encodeName(hiveFileName(Hive::CurrentUser)).constData()),
              0);
    // The cache is not reset here: the key that is already open has to notice the new file by
    // itself.
    EXPECT_EQ(k.stringValue(QStringLiteral("v")), QStringLiteral("edited"));

    {
        QFile w(hiveFileName(Hive::CurrentUser) + ".new");
        ASSERT_TRUE(w.open(QIODevice::WriteOnly));
        w.write("garbage that is no registry\n");
    }
    ::rename(QFile::encodeName(hiveFileName(Hive::CurrentUser) + ".new").constData(),
             QFile::encodeName(hiveFileName(Hive::CurrentUser)).constData());
    QString s;
    // The value read a moment ago must not be served from memory once the file can no longer be
    // parsed.
    EXPECT_EQ(k.queryString(QStringLiteral("v"), s), ERROR_BADDB);
    // A write has to fail as well, since saving would replace the damaged file and destroy what
    // might still be recovered from it.
    EXPECT_EQ(k.setString(QStringLiteral("v"), QStringLiteral("x")), ERROR_BADDB);
    // Opening by name again reaches the file that was renamed into place, not the one read at the
    // start.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("garbage that is no registry\n"));
}

} // namespace RegistryTesting
