/*
 * Checks the text forms of GUIDs and the lookup between program ids and class ids in the classes
 * hive. Parsing is tested at compile time through makeGuid and at run time through GUIDFromString,
 * which is the stricter of the two. The lookup test writes both directions into the registry
 * itself, then resolves each one.
 */
#include "Platform/Com/Guid.h"
#include "Platform/Registry/Registry.h"
#include "Testing/TestEnvironment.h"

using Platform::Registry::Key;

TEST(GuidTest, RegistryTextForms)
{
    constexpr GUID tevutil = makeGuid("{F5FB6890-FCA1-11D1-BA22-080009A418EF}");
    static_assert(tevutil.Data1 == 0xF5FB6890 && tevutil.Data2 == 0xFCA1 && tevutil.Data4[7] == 0xEF);
    // makeGuid takes the text with or without braces and in either case; GUIDFromString below
    // insists on the braces.
    static_assert(makeGuid("f5fb6890-fca1-11d1-ba22-080009a418ef") == tevutil);
    EXPECT_EQ(StringFromGUID(tevutil), QStringLiteral("{F5FB6890-FCA1-11D1-BA22-080009A418EF}"));
    EXPECT_EQ(StringFromGUID(GUID_NULL), QStringLiteral("{00000000-0000-0000-0000-000000000000}"));

    struct Case {
        const char* text;
        HRESULT result;
    };
    const Case cases[] = {
        {"{F5FB6890-FCA1-11D1-BA22-080009A418EF}", S_OK},
        {"{f5fb6890-fca1-11d1-ba22-080009a418ef}", S_OK},
        {"F5FB6890-FCA1-11D1-BA22-080009A418EF", CO_E_CLASSSTRING},   // braces required
        {"{F5FB6890-FCA1-11D1-BA22-080009A418E}", CO_E_CLASSSTRING},  // short
        {"{F5FB6890-FCA1-11D1-BA22-080009A418EF0}", CO_E_CLASSSTRING}, // long
        {"{F5FB6890-FCA1-11D1-BA22-080009A418EG}", CO_E_CLASSSTRING}, // not hexadecimal
        {"{F5FB6890+FCA1-11D1-BA22-080009A418EF}", CO_E_CLASSSTRING}, // dash missing
        {"", CO_E_CLASSSTRING},
    };
    for (const Case& c : cases) {
        GUID g;
        EXPECT_EQ(GUIDFromString(QString::fromLatin1(c.text), g), c.result) << c.text;
        // After a failure g is not looked at, so the test sets no rule for what it then holds.
        if (c.result == S_OK) {
            EXPECT_EQ(g, tevutil) << c.text;
        }
    }
    GUID a, b;
    CoCreateGuid(a);
    CoCreateGuid(b);
    EXPECT_NE(a, b);
    GUID back;
    // Writing a new id as text and reading it back must give the same id.
    ASSERT_EQ(GUIDFromString(StringFromGUID(a), back), S_OK);
    EXPECT_EQ(back, a);
}

class ProgIdTest : public Testing::TempEnvTest {};

TEST_F(ProgIdTest, ProgIdsResolveThroughTheClassesHive)
{
    constexpr CLSID spectrum = makeGuid("24EC9629-1CFE-11D0-BFE1-080009A418EF");
    Key k;
    // The two directions are separate entries: the program id's CLSID key holds the class id, and
    // the class's ProgID key holds the program id. Each is stored as the default value, hence the
    // empty name.
    ASSERT_EQ(Key::classesRoot().create(QStringLiteral("SPECTRUM.SPECTRUMMODULE.1\\CLSID"), k), ERROR_SUCCESS);
    k.setString(QString(), StringFromGUID(spectrum));
    ASSERT_EQ(Key::classesRoot().create(QStringLiteral("CLSID\\") + StringFromGUID(spectrum) + "\\ProgID", k),
              ERROR_SUCCESS);
    k.setString(QString(), QStringLiteral("SPECTRUM.SPECTRUMMODULE.1"));

    CLSID found;
    // The key was written in capitals and is looked up in small letters, so the lookup must ignore
    // case.
    ASSERT_EQ(CLSIDFromProgID(QStringLiteral("spectrum.spectrummodule.1"), found), S_OK);
    EXPECT_EQ(found, spectrum);
    QString progId;
    ASSERT_EQ(ProgIDFromCLSID(spectrum, progId), S_OK);
    EXPECT_EQ(progId, QStringLiteral("SPECTRUM.SPECTRUMMODULE.1"));
    // The two directions fail with different codes: an unknown program id gives CO_E_CLASSSTRING,
    // an unregistered class gives REGDB_E_CLASSNOTREG.
    EXPECT_EQ(CLSIDFromProgID(QStringLiteral("NO.SUCH.1"), found), CO_E_CLASSSTRING);
    EXPECT_EQ(ProgIDFromCLSID(GUID_NULL, progId), REGDB_E_CLASSNOTREG);
}
