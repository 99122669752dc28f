/*
 * Checks two things that belong together: listing a component as a secure object in the registry,
 * and passing its rights around as a token map. The registry tests run in a temporary environment
 * and look at the keys below kRoot, directly or inside a named group. The token tests fill a
 * CTevTokenMap, write it into fixed-size SECURITY_TOKEN records with UnmapTokens and read it back
 * with MapTokens. The caller owns the record block and must give it room for the count it passes.
 */
#include "Common/TevUtil/SecureObject.h"
#include "Platform/Com/Activation.h"
#include "Platform/Registry/Registry.h"
#include "Platform/Resources/Resources.h"
#include "Testing/TestEnvironment.h"

#include <cstring>
#include <memory>

using namespace TevUtil;
using Platform::Registry::Key;

namespace {

constexpr CLSID kObject = makeGuid("{24EC9629-1CFE-11D0-BFE1-080009A418EF}");
const QString kRoot = QStringLiteral("Software\\Tessarin\\Security\\Secure Objects");

// Token blocks go back through CoTaskMemFree. The default deleter of a unique_ptr to an array
// would call delete[] on them.
struct TaskFree {
    void operator()(SECURITY_TOKEN* p) const { CoTaskMemFree(p); }
};
using Tokens = std::unique_ptr<SECURITY_TOKEN[], TaskFree>;

// An absent key gives the single entry "<missing>", which keeps it apart from a key that exists
// without subkeys.
QStringList subKeys(const QString& path)
{
    Key key;
    if (Key::localMachine().open(path, key) != ERROR_SUCCESS)
        return {QStringLiteral("<missing>")};
    return key.subKeyNames();
}

} // namespace

// Ties kObject to DllRegisterSecureObject, which the tests below call with nothing but a parent
// name.
TEV_SECURE_OBJECT_EXPORT(kObject)

using SecureObjectTest = Testing::TempEnvTest;

TEST_F(SecureObjectTest, RegisteringTwiceLeavesOneKeyAndUnregisteringRemovesIt)
{
    const QString name = QStringLiteral("{24EC9629-1CFE-11D0-BFE1-080009A418EF}");
    QString text;
    ASSERT_TRUE(CStringFromCLSID(kObject, text));
    EXPECT_EQ(text, name);

    // A null parent puts the object directly below the root. The cast gives both list elements the
    // type const char*, without which the braced list has no common type.
    for (const char* parent : {static_cast<const char*>(nullptr), "Modules"}) {
        SCOPED_TRACE(parent ? parent : "root");
        const QString group = parent ? kRoot + QStringLiteral("\\Modules") : kRoot;
        EXPECT_FALSE(UnregisterAsSecureObject(parent, kObject)); // nothing there yet
        EXPECT_TRUE(RegisterAsSecureObject(parent, kObject));
        EXPECT_TRUE(RegisterAsSecureObject(parent, kObject));
        // The second registration also succeeds but finds the key in place, so the count stays at
        // one.
        EXPECT_EQ(subKeys(group).filter(name).size(), 1);
        Key object;
        ASSERT_EQ(Key::localMachine().open(group + u'\\' + name, object), ERROR_SUCCESS);
        // The key's name alone is the registration, and no values are stored in it.
        EXPECT_TRUE(object.valueNames().isEmpty());
        EXPECT_TRUE(UnregisterAsSecureObject(parent, kObject));
        EXPECT_FALSE(subKeys(group).contains(name));
        EXPECT_FALSE(UnregisterAsSecureObject(parent, kObject));
    }
    EXPECT_FALSE(UnregisterAsSecureObject("No such group", kObject));
}

TEST_F(SecureObjectTest, AParentNameWithABackslashIsRefusedAndWritesNothing)
{
    // The backslash is tried in the middle, at the start and at the end, as each would make the
    // name a path of its own.
    for (const char* parent : {"Modules\\Spectrum", "\\Modules", "Modules\\"}) {
        SCOPED_TRACE(parent);
        EXPECT_FALSE(RegisterAsSecureObject(parent, kObject));
        EXPECT_EQ(DllRegisterSecureObject(parent), ERROR_CANTWRITE);
        // Even the root key is absent, so the name is refused before any key is created.
        EXPECT_EQ(subKeys(kRoot), QStringList{QStringLiteral("<missing>")});
    }
    // An object registered in a plain group cannot be removed through a deeper path either.
    ASSERT_TRUE(RegisterAsSecureObject("Modules", kObject));
    EXPECT_FALSE(UnregisterAsSecureObject("Modules\\..", kObject));
    // The object is still listed, so the name was refused and not resolved as a path.
    EXPECT_EQ(subKeys(kRoot + QStringLiteral("\\Modules")).size(), 1);
}

TEST_F(SecureObjectTest, RegistrationEntryPointListsTheComponentBelowItsParent)
{
    EXPECT_EQ(DllRegisterSecureObject("Extensions"), 0);
    EXPECT_TRUE(subKeys(kRoot + QStringLiteral("\\Extensions"))
                    .contains(QStringLiteral("{24EC9629-1CFE-11D0-BFE1-080009A418EF}")));
}

TEST(SecurityToken, RecordLayoutIsTheExchangeFormat)
{
    // The 140 bytes are 132 for the name, 4 for the right's id and 4 for the flag.
    EXPECT_EQ(sizeof(SECURITY_TOKEN), 140u);
    Tokens block(CTevTokenMap::AllocateTokens(3));
    ASSERT_NE(block, nullptr);
    // Records follow each other without padding, so a block of n records takes n times 140 bytes.
    EXPECT_EQ(reinterpret_cast<char*>(&block[1]) - reinterpret_cast<char*>(&block[0]), 140);
    EXPECT_EQ(CTevTokenMap::AllocateTokens(0), nullptr);
}

TEST(TokenMap, AddingAnExistingIdReplacesNameAndFlag)
{
    CTevTokenMap map;
    EXPECT_TRUE(map.AddToken("Edit cells", 5, TRUE));
    EXPECT_TRUE(map.AddToken("Edit grid cells", 5, FALSE));
    // A null name is accepted and stored as an empty one.
    EXPECT_TRUE(map.AddToken(static_cast<const char*>(nullptr), 6, TRUE));
    ASSERT_EQ(map.size(), 2);
    ASSERT_NE(map.Find(5), nullptr);
    EXPECT_EQ(map.Find(5)->m_strName, QStringLiteral("Edit grid cells"));
    EXPECT_FALSE(map.Find(5)->m_bEnabled);
    EXPECT_TRUE(map.Find(6)->m_strName.isEmpty());
    EXPECT_EQ(map.Find(7), nullptr);

    CTevTokenMap copy(map);
    // Find returns a pointer into the map, so the entry can be edited in place. The original keeps
    // its name because a copied map has entries of its own.
    copy.Find(5)->m_strName = QStringLiteral("changed");
    EXPECT_EQ(map.Find(5)->m_strName, QStringLiteral("Edit grid cells"));

    EXPECT_TRUE(map.RemoveToken(6));
    EXPECT_FALSE(map.RemoveToken(6));
    EXPECT_EQ(map.size(), 1);
    map.reset();
    EXPECT_EQ(map.size(), 0);
}

TEST(TokenMap, NameFromStringResource)
{
    const OrvexaStringEntry strings[] = {{4100, "Copy to clipboard"}};
    const Platform::Resources::ResourceModule module(QStringLiteral("test"), strings);
    // The scope makes the test's string table the one that is searched, for as long as this
    // variable lives.
    Platform::Resources::ResourceScope scope(&module);
    CTevTokenMap map;
    EXPECT_TRUE(map.AddToken(UINT(4100), 0x1008, TRUE));
    EXPECT_EQ(map.Find(0x1008)->m_strName, QStringLiteral("Copy to clipboard"));
    // Id 4101 is not in the table, so the call fails and must not leave an entry without a name.
    EXPECT_FALSE(map.AddToken(UINT(4101), 0x1009, TRUE));
    EXPECT_EQ(map.Find(0x1009), nullptr);
}

TEST(TokenMap, UnmapWritesAscendingIdsAndMapReadsThemBack)
{
    CTevTokenMap map;
    map.AddToken("seven", 7, TRUE);
    map.AddToken("two", 2, FALSE);
    map.AddToken("five", 5, TRUE);
    Tokens block(CTevTokenMap::AllocateTokens(map.size()));
    ASSERT_NE(block, nullptr);
    // The fill makes any field that UnmapTokens fails to write stand out, where zeroed memory
    // could pass for a valid value.
    std::memset(block.get(), 0xCC, sizeof(SECURITY_TOKEN) * 3);
    // The tokens were added as 7, 2, 5 and come out as 2, 5, 7, so the order of adding does not
    // matter.
    map.UnmapTokens(block.get(), map.size());
    EXPECT_EQ(block[0].dwRightID, 2u);
    EXPECT_EQ(block[1].dwRightID, 5u);
    EXPECT_EQ(block[2].dwRightID, 7u);
    EXPECT_STREQ(block[0].szName, "two");
    EXPECT_EQ(block[0].bEnabled, FALSE);
    EXPECT_EQ(block[2].bEnabled, TRUE);

    CTevTokenMap back;
    back.MapTokens(block.get(), 3);
    ASSERT_EQ(back.size(), 3);
    EXPECT_EQ(back.Find(5)->m_strName, QStringLiteral("five"));
    EXPECT_TRUE(back.Find(7)->m_bEnabled);
}

TEST(TokenMap, UnmapWritesNoMoreRecordsThanItIsGiven)
{
    CTevTokenMap map;
    for (UINT id : {1u, 2u, 3u})
        map.AddToken("t", id, TRUE);
    SECURITY_TOKEN records[3];
    std::memset(records, 0xCC, sizeof records);
    map.UnmapTokens(records, 2);
    EXPECT_EQ(records[1].dwRightID, 2u);
    // The third record still holds the fill pattern, so the count limits the writing even though
    // the map has three tokens.
    EXPECT_EQ(records[2].dwRightID, 0xCCCCCCCCu);
}

TEST(TokenMap, LongNamesAreCutOnACharacterBoundaryAndTerminated)
{
    struct Case {
        const char* what;
        QString name;
        QString expected;
    };
    const QString ascii200(200, u'a');
    const QString accented = QString(126, u'b') + QStringLiteral("\u00e9"); // 128 bytes, the last character 2
    const QString cjk = QString(125, u'c') + QStringLiteral("\u5149");      // 128 bytes, the last character 3
    // At most 127 bytes of a name are written, and never part of a character. With 126 letters and
    // a two-byte character the cut would fall inside the character, so it is dropped and 126 bytes
    // remain; with 125 and a three-byte one, 125 remain.
    const std::vector<Case> cases = {
        {"127 bytes stay", QString(127, u'x'), QString(127, u'x')},
        {"128 bytes lose one", QString(128, u'x'), QString(127, u'x')},
        {"200 bytes", ascii200, QString(127, u'a')},
        {"a two-byte character across the cut", accented, QString(126, u'b')},
        {"a three-byte character across the cut", cjk, QString(125, u'c')},
        {"short multi-byte text", QStringLiteral("\u5149\u8c31"), QStringLiteral("\u5149\u8c31")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTevTokenMap map;
        map.AddToken(c.name, 1, TRUE);
        SECURITY_TOKEN record;
        std::memset(&record, 0xCC, sizeof record);
        map.UnmapTokens(&record, 1);
        // The search is bounded by the field because a missing terminator is one of the things
        // being tested. The fill holds no zero byte, so a zero found here was written by
        // UnmapTokens.
        const size_t length = strnlen(record.szName, sizeof record.szName);
        ASSERT_LT(length, 128u);
        EXPECT_EQ(QString::fromUtf8(record.szName, qsizetype(length)), c.expected);
    }
}

TEST(TokenMap, RecordWithoutTerminatorIsReadWithinItsNameField)
{
    SECURITY_TOKEN record;
    // All 132 bytes are filled with no terminator, so reading has to stop at the end of the field.
    // A reader therefore accepts longer names than the 127 bytes that UnmapTokens writes.
    std::memset(record.szName, 'n', sizeof record.szName);
    record.dwRightID = 9;
    record.bEnabled = TRUE;
    CTevTokenMap map;
    EXPECT_TRUE(map.AddToken(&record));
    EXPECT_EQ(map.Find(9)->m_strName, QString(132, u'n'));
    // The cast selects the overload that takes a record, which refuses null.
    EXPECT_FALSE(map.AddToken(static_cast<const SECURITY_TOKEN*>(nullptr)));
}
