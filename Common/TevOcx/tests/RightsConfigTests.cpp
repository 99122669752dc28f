// Rights tokens through ISecurity and the configuration object's items.
#include "TevOcxTestSupport.h"

#include "Common/TevUtil/SecureObject.h"
#include "Common/TevUtil/TevConfig.h"
#include "Platform/Com/Activation.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstring>

namespace TevOcxTests {
namespace {

using Platform::Com::Variant;
using Testing::FakeConfig;
using Testing::ScopedConfigObject;
using namespace TevUtil;

class RightsTest : public ControlTest {
protected:
    // Calls GetRights and copies its array into a vector, so that a test can look at the tokens
    // after the array itself has been freed. The call's own return value goes to answer when the
    // caller passes one.
    static std::vector<SECURITY_TOKEN> rights(TestControl* c, LONG* answer = nullptr)
    {
        // The call has to write the pointer even when it refuses. If it left this junk value
        // alone, the null check below would pass and the copy would start at address 1.
        SECURITY_TOKEN* tokens = reinterpret_cast<SECURITY_TOKEN*>(1);
        LONG count = -1;
        const LONG r = as<ISecurity>(c)->GetRights(&tokens, &count);
        if (answer)
            *answer = r;
        std::vector<SECURITY_TOKEN> out;
        if (tokens)
            out.assign(tokens, tokens + count);
        // The array belongs to the caller once GetRights returns. CoTaskMemFree accepts null, so a
        // refused call needs no branch of its own.
        CoTaskMemFree(tokens);
        return out;
    }
};

TEST_F(RightsTest, WithoutConfigurationTheControlTakesNoPartInRights)
{
    auto c = makeControl();
    LONG answer = -1;
    EXPECT_TRUE(rights(c.get(), &answer).empty());
    EXPECT_EQ(answer, FALSE);
    // With no checks in force, even an id that belongs to no right counts as enabled. The count of
    // 0 below shows that the control was not even asked for its list of rights.
    EXPECT_EQ(as<ISecurity>(c.get())->IsTokenEnabled(0x7777), TRUE);
    EXPECT_EQ(c->initRightsCalls, 0);
}

TEST_F(RightsTest, TokensCrossISecurityOnceSecurityIsOn)
{
    // The setting is in place before the control is made here; the opposite order has its own test
    // below.
    ScopedConfigObject config(FakeConfig::create());
    config->setBool(TEVCFG_SECURITY, true);
    auto c = makeControl();
    auto security = as<ISecurity>(c.get());

    LONG answer = 0;
    auto tokens = rights(c.get(), &answer);
    ASSERT_EQ(answer, TRUE);
    // This has to stop the test on failure, because the lines below index both entries: the
    // clipboard right first, then the right the test control adds.
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_STREQ(tokens[0].szName, "Clipboard Operations");
    EXPECT_EQ(tokens[0].dwRightID, TevOcx::kClipboardRight);
    EXPECT_EQ(tokens[1].dwRightID, UINT(TestControl::RIGHT_CHANGE_VALUE));

    // The store hands the user's settings back.
    tokens[1].bEnabled = FALSE;
    // Only the second token was changed, so after this one call the clipboard right must still be
    // on while the right to change the value is off.
    EXPECT_EQ(security->SetRights(tokens.data(), LONG(tokens.size())), TRUE);
    EXPECT_EQ(security->IsTokenEnabled(TevOcx::kClipboardRight), TRUE);
    EXPECT_EQ(security->IsTokenEnabled(TestControl::RIGHT_CHANGE_VALUE), FALSE);
    EXPECT_EQ(security->IsTokenEnabled(0x7777), FALSE); // unknown while rights are checked
    // Each of these two calls has one usable argument and one empty one, so a null array and a
    // zero count are refused independently of each other.
    EXPECT_EQ(security->SetRights(nullptr, 2), FALSE);
    EXPECT_EQ(security->SetRights(tokens.data(), 0), FALSE);

    CLSID clsid{};
    EXPECT_EQ(security->GetClassID(&clsid), TRUE);
    EXPECT_EQ(clsid, Testing::CLSID_TestControl);
    EXPECT_EQ(security->Reserved(0, 0), E_NOTIMPL);
}

TEST_F(RightsTest, GetNameCopiesTheSecureObjectName)
{
    auto c = makeControl();
    auto security = as<ISecurity>(c.get());
    OLECHAR buffer[32];
    std::fill(std::begin(buffer), std::end(buffer), OLECHAR('#'));
    EXPECT_EQ(security->GetName(buffer, 32), TRUE);
    EXPECT_EQ(QString::fromUtf16(buffer), QStringLiteral("Test Control"));
    // Five places hold the four letters of "Test" and the terminator. The buffer still contains
    // the whole name from the first call, so without a terminator at index 4 the text would read
    // on past "Test".
    EXPECT_EQ(security->GetName(buffer, 5), TRUE); // cut, still terminated
    EXPECT_EQ(QString::fromUtf16(buffer), QStringLiteral("Test"));

    // An empty name is answered with FALSE and nothing is written: the first place keeps its #
    // instead of becoming an empty string.
    c->secureName.clear();
    std::fill(std::begin(buffer), std::end(buffer), OLECHAR('#'));
    EXPECT_EQ(security->GetName(buffer, 32), FALSE);
    EXPECT_EQ(buffer[0], OLECHAR('#'));
}

// A control made before the configuration object exists follows its security setting as soon as
// the object is registered, and every later change of it.
TEST_F(RightsTest, ConfigurationRegisteredLaterSwitchesRightsOn)
{
    auto c = makeControl();
    // Copying is among the control's operations, so the refusal further down can only come from
    // the missing right.
    c->setClipOps(TevOcx::OcxCopy);
    auto clip = as<IOcxClipboard>(c.get());
    // The unknown id 0x7777 serves as a probe: it is enabled as long as rights are not checked and
    // disabled once they are.
    EXPECT_EQ(as<ISecurity>(c.get())->IsTokenEnabled(0x7777), TRUE);
    EXPECT_FALSE(c->isConfigAdvised());

    auto fake = FakeConfig::create();
    fake->setBool(TEVCFG_SECURITY, true);
    ScopedConfigObject config(fake);

    EXPECT_EQ(as<ISecurity>(c.get())->IsTokenEnabled(0x7777), FALSE);
    EXPECT_TRUE(c->isConfigAdvised());
    // Exactly one sink means that the control advised itself once, although several calls had a
    // reason to look for the configuration.
    EXPECT_EQ(fake->sinkCount(), 1u);
    EXPECT_TRUE(c->hasSecurityFlag());

    // The user lacks the clipboard right: copying is refused.
    SECURITY_TOKEN off{};
    std::strcpy(off.szName, "Clipboard Operations");
    off.dwRightID = TevOcx::kClipboardRight;
    off.bEnabled = FALSE;
    EXPECT_EQ(as<ISecurity>(c.get())->SetRights(&off, 1), TRUE);
    // Starting from an empty clipboard keeps an object left by an earlier copy from being taken
    // for the result of this one.
    QGuiApplication::clipboard()->clear();
    EXPECT_EQ(clip->CanCopy(), FALSE);
    EXPECT_EQ(clip->Copy(), FALSE);
    const QMimeData* onClipboard = QGuiApplication::clipboard()->mimeData();
    EXPECT_TRUE(!onClipboard || !onClipboard->hasFormat(TevOcx::EmbeddedObjectMimeType()));
    EXPECT_EQ(clip->CanSelectAll(), FALSE); // not implemented

    // Switching security on again keeps the tokens; switching it off stops the checks.
    const int calls = c->initRightsCalls;
    fake->setBool(TEVCFG_SECURITY, true);
    // Another call would mean that the list of rights was built anew, in place of the one holding
    // the user's settings.
    EXPECT_EQ(c->initRightsCalls, calls);
    fake->setBool(TEVCFG_SECURITY, false);
    EXPECT_FALSE(c->hasSecurityFlag());
    EXPECT_EQ(clip->CanCopy(), TRUE);

    // The interface pointer holds a reference of its own, so both pointers must go before the
    // control is destroyed and its sink withdrawn.
    clip.reset();
    c.reset();
    EXPECT_EQ(fake->sinkCount(), 0u); // a destroyed control leaves no sink behind
}

TEST_F(RightsTest, ConfigurationRegisteredLaterLeavesALoadedFontAlone)
{
    auto c = makeControl();
    QFont font(QStringLiteral("Courier New"));
    font.setPointSize(13);
    c->SetControlFont(font);
    auto fake = FakeConfig::create();
    fake->setBool(TEVCFG_SECURITY, true);
    fake->setString(TEVCFG_DEFAULTFONT, QStringLiteral(",Times New Roman,9"));
    ScopedConfigObject config(fake);
    // The probe shows that the control did take up the configuration, so the unchanged font below
    // is not just the effect of a configuration that was never read.
    EXPECT_EQ(as<ISecurity>(c.get())->IsTokenEnabled(0x7777), FALSE);
    EXPECT_EQ(c->GetControlFont().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(c->GetControlFont().pointSize(), 13);
}

TEST_F(RightsTest, SecurityItemOfAnotherTypeChangesNothing)
{
    auto fake = FakeConfig::create();
    // The item is a number, not a boolean, and is not converted: a long of 1 leaves security off,
    // as if the item were absent.
    fake->set(TEVCFG_SECURITY, Variant::fromLong(1));
    ScopedConfigObject config(fake);
    auto c = makeControl();
    EXPECT_EQ(as<ISecurity>(c.get())->IsTokenEnabled(0x7777), TRUE);
    EXPECT_FALSE(c->hasSecurityFlag());
}

TEST_F(RightsTest, DefaultFontComesFromTheConfiguration)
{
    struct Case {
        const char* name;
        Variant item;
        QString face;
        int points;
    };
    // The texts start with a comma, so their first field is empty; the face is the second field
    // and the size the third. A missing size or a size of 0 becomes 8 points, and an item that is
    // no text gives Arial 8.
    const Case cases[] = {
        {"face and size", Variant::fromString(",Courier New,10"), "Courier New", 10},
        {"face alone", Variant::fromString(",Courier New"), "Courier New", 8},
        {"size 0", Variant::fromString(",Courier New,0"), "Courier New", 8},
        {"not a text", Variant::fromLong(12), "Arial", 8},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto fake = FakeConfig::create();
        fake->set(TEVCFG_DEFAULTFONT, k.item);
        ScopedConfigObject config(fake);
        TestControl::CFontInfo info;
        EXPECT_EQ(info.faceName, k.face);
        EXPECT_EQ(int(info.points), k.points);
        EXPECT_EQ(info.weight, 400);

        // The same face and size must also reach a control that is initialised as new, not only a
        // bare font description.
        auto c = makeControl();
        ASSERT_EQ(as<IPersistStorage>(c.get())->InitNew(memoryStorage().get()), S_OK);
        EXPECT_EQ(c->GetControlFont().family(), k.face);
        EXPECT_EQ(c->GetControlFont().pointSize(), k.points);
    }
}

TEST_F(RightsTest, ConfigurationChangesReachAdvisedControls)
{
    auto fake = FakeConfig::create();
    ScopedConfigObject config(fake);
    auto c = makeControl();
    ASSERT_EQ(as<IPersistStorage>(c.get())->InitNew(memoryStorage().get()), S_OK);
    ASSERT_TRUE(c->isConfigAdvised());

    fake->setString(TEVCFG_DEFAULTFONT, ",Courier New,12");
    EXPECT_EQ(c->GetControlFont().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(c->GetControlFont().pointSize(), 12);
    // A new default font comes from the environment and not from an edit of the document, so it
    // must not mark the control as modified.
    EXPECT_FALSE(c->IsModified());

    // From here on the control no longer follows the default and keeps the Courier New it received
    // before.
    c->setUseDefaultFont(false);
    fake->setString(TEVCFG_DEFAULTFONT, ",Times New Roman,14");
    EXPECT_EQ(c->GetControlFont().family(), QStringLiteral("Courier New"));

    fake->setString(TEVCFG_HELPFILE, QStringLiteral("/usr/share/orvexa/help/index.html"));
    // The help file is kept in the static module object and not in the control.
    EXPECT_EQ(TestControl::s_module.helpFile, QStringLiteral("/usr/share/orvexa/help/index.html"));
}

} // namespace
} // namespace TevOcxTests
