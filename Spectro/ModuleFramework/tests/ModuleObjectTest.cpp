// The module objects' shared parts: the rights table, the secure-object name in a caller's buffer,
// and the documents and frames announced to a module.
#include "Spectro/ModuleFramework/ModuleObject.h"
#include "Platform/Com/Activation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace Spectrum;

namespace {

TEST(ModuleRights, NamesAreCutOnACharacterBoundaryWithinTheirField)
{
    const struct {
        QString name;
        std::string expected;
    } cases[] = {
        {QStringLiteral("Save File"), "Save File"},
        {QString(), ""},
        {QString(127, QLatin1Char('x')), std::string(127, 'x')},
        {QString(200, QLatin1Char('x')), std::string(127, 'x')},
        // Two-byte characters: the 64th would end past byte 127, so 63 stay.
        {QString(100, QChar(0x00E9)), QString(63, QChar(0x00E9)).toStdString()},
    };
    QStringList names;
    for (const auto& c : cases)
        names << c.name;
    const CModuleRights rights(names);
    ASSERT_EQ(rights.count(), LONG(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const SECURITY_TOKEN& t = rights.tokens()[i];
        EXPECT_EQ(std::string(t.szName), cases[i].expected);
        EXPECT_EQ(t.dwRightID, DWORD(i));
        EXPECT_TRUE(t.bEnabled);
    }
}

TEST(ModuleRights, TheStoreReadsAndWritesTheWholeTableOnly)
{
    CModuleRights rights({QStringLiteral("Print"), QStringLiteral("Save"), QStringLiteral("Modify")});
    EXPECT_EQ(rights.Get(nullptr, nullptr), 0);

    SECURITY_TOKEN* tokens = nullptr;
    LONG count = 0;
    ASSERT_EQ(rights.Get(&tokens, &count), 1);
    ASSERT_EQ(count, 3);
    EXPECT_STREQ(tokens[2].szName, "Modify");
    tokens[1].bEnabled = FALSE;
    std::memset(tokens[2].szName, 'a', sizeof tokens[2].szName); // no terminator

    // A wrong count or no array leaves the table as it is.
    EXPECT_EQ(rights.Set(tokens, 2), 0);
    EXPECT_EQ(rights.Set(tokens, 4), 0);
    EXPECT_EQ(rights.Set(nullptr, 3), 0);
    EXPECT_EQ(rights.IsEnabled(1), TRUE);
    EXPECT_STREQ(rights.tokens()[2].szName, "Modify");

    EXPECT_EQ(rights.Set(tokens, 3), 1);
    CoTaskMemFree(tokens);
    EXPECT_EQ(rights.IsEnabled(0), TRUE);
    EXPECT_EQ(rights.IsEnabled(1), FALSE);
    EXPECT_EQ(rights.IsEnabled(3), 0); // no such right
    EXPECT_EQ(std::string(rights.tokens()[2].szName), std::string(sizeof tokens[2].szName - 1, 'a'));

    // The copy is the caller's: changing it leaves the table alone.
    ASSERT_EQ(rights.Get(&tokens, nullptr), 1);
    tokens[0].bEnabled = FALSE;
    EXPECT_EQ(rights.IsEnabled(0), TRUE);
    CoTaskMemFree(tokens);
}

TEST(ModuleRights, TheSecureObjectNameFitsTheBufferAndEndsOnAWholeCharacter)
{
    // "ab", a character outside the basic plane (two UTF-16 units), "c".
    const QString name = QStringLiteral("ab") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("c");
    const struct {
        UINT size;
        QString expected;
    } cases[] = {
        {64, name},        {6, name},      {5, name.left(4)}, {4, name.left(2)}, // not half of the pair
        {3, name.left(2)}, {1, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        std::vector<OLECHAR> buffer(c.size + 2, OLECHAR('#'));
        EXPECT_EQ(CopySecureObjectName(name, buffer.data(), c.size), 1);
        EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer.data())), c.expected);
        EXPECT_EQ(buffer[c.size], OLECHAR('#')); // nothing written past the buffer
    }
    OLECHAR untouched = OLECHAR('#');
    EXPECT_EQ(CopySecureObjectName(name, &untouched, 0), 1);
    EXPECT_EQ(untouched, OLECHAR('#'));
    EXPECT_EQ(CopySecureObjectName(name, nullptr, 8), 1);
}

// A document that can be closed before it is destroyed.
class ClosableDocument : public QObject {
public:
    bool IsClosed() const { return closed; }
    bool closed = false;
};

// Not a QObject itself: it names the one that lives as long as it does.
class Site {
public:
    QObject* SiteObject() { return &object; }
    QObject object;
};

TEST(ModuleLinks, TheLatestOneStillThereServesAndTheOneBeforeTakesItsPlace)
{
    CModuleLinks<ClosableDocument> documents;
    EXPECT_EQ(documents.Latest(), nullptr);
    auto first = std::make_unique<ClosableDocument>();
    auto second = std::make_unique<ClosableDocument>();
    documents.Announce(first.get());
    documents.Announce(second.get());
    EXPECT_EQ(documents.Latest(), second.get());
    documents.Announce(first.get()); // announced again: the latest
    EXPECT_EQ(documents.Latest(), first.get());

    first->closed = true; // closed but still there
    EXPECT_EQ(documents.Latest(), second.get());
    first->closed = false;
    first.reset();
    EXPECT_EQ(documents.Latest(), second.get());
    second.reset();
    EXPECT_EQ(documents.Latest(), nullptr);

    // Null forgets every one announced.
    auto third = std::make_unique<ClosableDocument>();
    documents.Announce(third.get());
    documents.Announce(nullptr);
    EXPECT_EQ(documents.Latest(), nullptr);

    CModuleLinks<Site> sites;
    auto a = std::make_unique<Site>();
    auto b = std::make_unique<Site>();
    sites.Announce(a.get());
    sites.Announce(b.get());
    EXPECT_EQ(sites.Latest(), b.get());
    b.reset();
    EXPECT_EQ(sites.Latest(), a.get());
}

} // namespace
