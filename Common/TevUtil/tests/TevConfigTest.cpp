/*
 * Checks how a process publishes one configuration object under a name made from its process id,
 * and how controls find it, subscribe to its changes and read their settings. The fakes stand on
 * the host's side: FakeConfig keeps items and sinks, RecordingSink notes the ids it is told of,
 * and Stranger offers none of the wanted interfaces. Registration yields a cookie that must be
 * revoked, or the object would stay visible to later tests in the process. The last part attaches
 * a context-menu provider to a control's site and counts its references.
 */
#include "Common/TevUtil/TevConfig.h"
#include "Common/TevUtil/ContextMenu.h"
#include "Platform/Storage/Storage.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include <unistd.h>

using namespace TevUtil;
using Platform::Com::ComObject;
using Platform::Com::Variant;

namespace TevConfigTesting {

// A configuration object as a host would provide it: items in a map, sinks told of changes.
class FakeConfig final : public ComObject<ITevConfig> {
public:
    HRESULT Advise(ITevConfigSink* sink) override
    {
        // The ComPtr holds a reference, so a sink stays alive until it is unsubscribed. There is
        // no check for duplicates, so a sink advised twice is told twice.
        sinks.push_back(ComPtr<ITevConfigSink>(sink));
        return S_OK;
    }
    HRESULT Unadvise(ITevConfigSink* sink) override
    {
        for (auto it = sinks.begin(); it != sinks.end(); ++it)
            if (it->get() == sink) {
                // Erasing invalidates the iterator, so the method returns at once. Only the first
                // matching entry is removed.
                sinks.erase(it);
                return S_OK;
            }
        return CONNECT_E_NOCONNECTION;
    }
    HRESULT SetItem(UINT id, VARIANT* value) override
    {
        // The value is stored before the sinks are told, so a sink that reads the item back during
        // the call gets the new value.
        items[id] = Variant(*value);
        for (auto& s : sinks)
            s->ConfigItemChanged(id);
        return S_OK;
    }
    HRESULT GetItem(UINT id, VARIANT* value) override
    {
        auto it = items.find(id);
        if (it == items.end())
            return E_INVALIDARG;
        // VariantCopy clears the destination before it copies, so the caller must pass an
        // initialised VARIANT.
        return VariantCopy(value, &it->second);
    }
    HRESULT SystemChanged(long) override { return S_OK; }

    // Tests also fill this map directly, which tells no sink; only SetItem does.
    std::map<UINT, Variant> items;
    std::vector<ComPtr<ITevConfigSink>> sinks;
};

class RecordingSink final : public ComObject<ITevConfigSink> {
public:
    HRESULT ConfigItemChanged(UINT id) override
    {
        changed.push_back(id);
        return S_OK;
    }
    std::vector<UINT> changed;
};

// Something that is neither a configuration object nor a sink.
class Stranger final : public ComObject<IPersist> {
public:
    HRESULT GetClassID(CLSID* clsid) override
    {
        *clsid = GUID_NULL;
        return S_OK;
    }
};

// Registers a configuration object for the test's lifetime.
class TevConfigTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Zero means that nothing is registered. A test that revokes the object itself sets the
        // cookie to 0, so it is not revoked a second time here.
        if (m_cookie)
            TevRevokeConfigObject(m_cookie);
    }
    ComPtr<FakeConfig> registerConfig()
    {
        ComPtr<FakeConfig> config(new FakeConfig);
        // EXPECT is used because ASSERT needs a function returning void. The cookie is stored in
        // the fixture so that TearDown can revoke it.
        EXPECT_EQ(TevRegisterConfigObject(config->unknown(), m_cookie), S_OK);
        return config;
    }
    DWORD m_cookie = 0;
};

TEST(TevConfigName, IsMadeFromTheProcessId)
{
    // The id is written as eight lower-case hex digits padded with zeros: 1234 is 0x4d2 and
    // becomes 000004d2.
    EXPECT_EQ(TevGetConfigObjectName(1234u), QStringLiteral("$$$tev_config:000004d2$$$"));
    EXPECT_EQ(TevGetConfigObjectName(0xABCDEF12u), QStringLiteral("$$$tev_config:abcdef12$$$"));
    QString name;
    TevGetConfigObjectName(name);
    EXPECT_EQ(name, TevGetConfigObjectName(quint32(::getpid())));
    EXPECT_EQ(TevGetConfigObjectName(), name);
}

TEST_F(TevConfigTest, WithoutConfigurationObjectLookupsFailAndControlsKeepTheirDefaults)
{
    long hr = S_OK;
    EXPECT_EQ(TevGetConfigObject(&hr), nullptr);
    EXPECT_EQ(hr, MK_E_UNAVAILABLE);
    // The result pointer is optional, and a caller that only wants the object may pass null.
    EXPECT_EQ(TevGetConfigObject(nullptr), nullptr);

    ComPtr<RecordingSink> sink(new RecordingSink);
    // With no configuration object there is nowhere to subscribe, so a valid sink gets the
    // lookup's own error.
    EXPECT_EQ(TevRegisterConfigSink(sink->unknown()), MK_E_UNAVAILABLE);
    EXPECT_EQ(TevRevokeConfigSink(sink->unknown()), MK_E_UNAVAILABLE);

    TevConfigSettings settings;
    EXPECT_FALSE(settings.read());
    EXPECT_TRUE(settings.helpFile.isEmpty());
    EXPECT_FALSE(settings.security);
    // The values below are the defaults from construction, which a failed read must leave in
    // place.
    EXPECT_EQ(settings.font.family(), QStringLiteral("Arial"));
    EXPECT_EQ(settings.font.pointSize(), 8);
    EXPECT_EQ(settings.font.weight(), QFont::Normal);
}

TEST_F(TevConfigTest, OnlyObjectsOfferingTheInterfaceAreRegistered)
{
    DWORD cookie = 0;
    EXPECT_EQ(TevRegisterConfigObject(nullptr, cookie), E_FAIL);
    ComPtr<Stranger> stranger(new Stranger);
    EXPECT_EQ(TevRegisterConfigObject(stranger->unknown(), cookie), E_NOINTERFACE);
    ComPtr<IRunningObjectTable> rot = ComPtr<IRunningObjectTable>::attach(TevGetRunningObjectTable(nullptr));
    ASSERT_TRUE(rot);
    // The refused registrations must not occupy the name, or a proper object could be hidden
    // behind it.
    EXPECT_EQ(rot->IsRunning(TevGetConfigObjectName()), S_FALSE);
}

TEST_F(TevConfigTest, RegisteredObjectIsFoundUnderTheProcessNameAndRevoked)
{
    ComPtr<FakeConfig> config = registerConfig();
    long hr = E_FAIL;
    // The lookup returns a counted reference, and attach takes it over without adding another.
    ComPtr<ITevConfig> found = ComPtr<ITevConfig>::attach(TevGetConfigObject(&hr));
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(found.get(), static_cast<ITevConfig*>(config.get()));

    ComPtr<IRunningObjectTable> rot = ComPtr<IRunningObjectTable>::attach(TevGetRunningObjectTable(&hr));
    EXPECT_EQ(rot->IsRunning(TevGetConfigObjectName()), S_OK);

    EXPECT_EQ(TevRevokeConfigObject(m_cookie), S_OK);
    // Cleared because the object is already revoked, which TearDown could not know otherwise.
    m_cookie = 0;
    EXPECT_EQ(TevGetConfigObject(&hr), nullptr);
}

TEST_F(TevConfigTest, SinksSubscribeThroughTheOwner)
{
    ComPtr<FakeConfig> config = registerConfig();
    ComPtr<RecordingSink> sink(new RecordingSink);
    EXPECT_EQ(TevRegisterConfigSink(nullptr), E_FAIL);
    ComPtr<Stranger> stranger(new Stranger);
    EXPECT_EQ(TevRegisterConfigSink(stranger->unknown()), E_NOINTERFACE);

    ASSERT_EQ(TevRegisterConfigSink(sink->unknown()), S_OK);
    Variant on = Variant::fromBool(true);
    config->SetItem(TEVCFG_SECURITY, &on);
    // The notification is a direct call from SetItem, so the id is recorded by the time it
    // returns.
    EXPECT_EQ(sink->changed, std::vector<UINT>({TEVCFG_SECURITY}));

    EXPECT_EQ(TevRevokeConfigSink(sink->unknown()), S_OK);
    config->SetItem(TEVCFG_SECURITY, &on);
    EXPECT_EQ(sink->changed.size(), 1u);
    // The owner is still registered but no longer knows the sink, so the answer is the one from
    // FakeConfig::Unadvise and not the lookup error.
    EXPECT_EQ(TevRevokeConfigSink(sink->unknown()), CONNECT_E_NOCONNECTION);
}

TEST_F(TevConfigTest, SettingsComeFromTheItemsTheObjectHas)
{
    ComPtr<FakeConfig> config = registerConfig();
    config->items[TEVCFG_HELPFILE] = Variant::fromString(QStringLiteral("/opt/orvexa/help/index.html"));
    config->items[TEVCFG_SECURITY] = Variant::fromBool(true);
    // The first character of the font string is its separator: here a bar, further down a comma.
    // Family and point size follow.
    config->items[TEVCFG_DEFAULTFONT] = Variant::fromString(QStringLiteral("|Courier New|11"));

    TevConfigSettings settings;
    ASSERT_TRUE(settings.read());
    EXPECT_EQ(settings.helpFile, QStringLiteral("/opt/orvexa/help/index.html"));
    EXPECT_TRUE(settings.security);
    EXPECT_EQ(settings.font.family(), QStringLiteral("Courier New"));
    EXPECT_EQ(settings.font.pointSize(), 11);

    // Only VARIANT_TRUE switches security on; a size of 0 keeps the default size.
    Variant one;
    one.vt = VT_BOOL;
    // VARIANT_TRUE is -1, so this 1 is non-zero and yet does not count as true. The item still
    // reads successfully and turns the earlier setting off.
    one.boolVal = 1;
    config->items[TEVCFG_SECURITY] = one;
    config->items[TEVCFG_DEFAULTFONT] = Variant::fromString(QStringLiteral(",Tahoma,0"));
    EXPECT_TRUE(settings.readItem(config.get(), TEVCFG_SECURITY));
    EXPECT_FALSE(settings.security);
    EXPECT_TRUE(settings.readItem(config.get(), TEVCFG_DEFAULTFONT));
    EXPECT_EQ(settings.font.family(), QStringLiteral("Tahoma"));
    // The size falls back to the default 8 and does not stay at the 11 read before.
    EXPECT_EQ(settings.font.pointSize(), 8);

    // A missing item or one of the wrong type changes nothing.
    config->items.erase(TEVCFG_HELPFILE);
    EXPECT_FALSE(settings.readItem(config.get(), TEVCFG_HELPFILE));
    // The item exists again but holds a number where a string is needed, so the help file read
    // earlier is kept.
    config->items[TEVCFG_HELPFILE] = Variant::fromLong(3);
    EXPECT_FALSE(settings.readItem(config.get(), TEVCFG_HELPFILE));
    EXPECT_EQ(settings.helpFile, QStringLiteral("/opt/orvexa/help/index.html"));
}

// ---- Context-menu registration ----------------------------------------------------------------

class NullProvider final : public ComObject<ITevContextMenu> {
public:
    // Handing the index back unchanged reports that no entries were added.
    HRESULT AddMenuItems(QMenu*, UINT index, IUnknown*) override { return HRESULT(index); }
    HRESULT InvokeCommand(UINT, IUnknown*) override { return S_OK; }
    HRESULT GetCommandString(UINT, char*, UINT, IUnknown*) override { return E_INVALIDARG; }
    HRESULT GetCommandState(UINT, TevContextMenuUI*, IUnknown*) override { return E_INVALIDARG; }
    HRESULT OnMenuEvent(UINT, quintptr, qintptr, IUnknown*) override { return S_OK; }
    HRESULT IsStandardCommandAllowed(UINT, IUnknown*) override { return S_FALSE; }
};

// A control's site that keeps the provider in a context-menu parent.
class Site final : public ComObject<ITevContextMenuSite> {
public:
    // The parent is given the site's own IUnknown. The ComObject base is complete before members
    // are set up, so unknown() can be called here.
    Site() : parent(unknown()) {}
    HRESULT RegisterContextMenu(ITevContextMenu* menu) override { return parent.Register(menu); }
    HRESULT RevokeContextMenu(ITevContextMenu* menu) override { return parent.Revoke(menu); }
    CContextMenuParent parent;
};

TEST(TevContextMenuRegistration, ProviderIsAttachedToTheControlsSite)
{
    ComPtr<NullProvider> provider(new NullProvider);
    ComPtr<Site> site(new Site);
    ComPtr<Stranger> stranger(new Stranger);

    EXPECT_EQ(TevRegisterContextMenu(nullptr, site->unknown()), E_FAIL);
    EXPECT_EQ(TevRegisterContextMenu(provider->unknown(), nullptr), E_FAIL);
    EXPECT_EQ(TevRegisterContextMenu(stranger->unknown(), site->unknown()), E_NOINTERFACE);
    EXPECT_EQ(TevRegisterContextMenu(provider->unknown(), stranger->unknown()), E_NOINTERFACE);
    // None of the four refused calls may leave a provider behind, including the one where only the
    // site was unsuitable.
    EXPECT_EQ(site->parent.provider(), nullptr);

    ASSERT_EQ(TevRegisterContextMenu(provider->unknown(), site->unknown()), S_OK);
    EXPECT_EQ(site->parent.provider(), static_cast<ITevContextMenu*>(provider.get()));
    // One reference belongs to the test's own ComPtr, the other to the context-menu parent.
    EXPECT_EQ(provider->refCount(), 2u);
    // The parent takes one provider at a time, and registering the same one again is refused as
    // well.
    EXPECT_EQ(TevRegisterContextMenu(provider->unknown(), site->unknown()), E_UNEXPECTED);

    EXPECT_EQ(TevRevokeContextMenu(provider->unknown(), site->unknown()), S_OK);
    EXPECT_EQ(site->parent.provider(), nullptr);
    // Back to a single reference, so neither the refused second registration nor the revoke left
    // one over.
    EXPECT_EQ(provider->refCount(), 1u);
    EXPECT_EQ(TevRevokeContextMenu(provider->unknown(), site->unknown()), E_UNEXPECTED);
}

} // namespace TevConfigTesting
