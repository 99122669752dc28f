// containerobjects: the container's own secure object, whose rights tokens gate Options (0),
// customising the Tools menu (1) and the report generator's window (2), and the configuration
// object that the controls of the container's process find in the running object table.
#include "Common/TevUtil/SecureObject.h"
#include "Common/TevUtil/TevConfig.h"
#include "Container/Interfaces/ITEVExtension.h"
#include "Platform/Com/Automation.h"
#include "Platform/Com/ComServer.h"
#include "Platform/Registry/Registry.h"

#include <cstring>
#include <map>
#include <vector>

namespace {

using Platform::Com::ComObject;
using Platform::Com::Variant;

constexpr CLSID CLSID_ContainerSecureObject = makeGuid("{062EFDC5-E30C-11D0-BFE1-080009A418EF}");
constexpr CLSID CLSID_ContainerConfig = makeGuid("{7A3E5C10-2B6D-4F81-9C4E-5D2A1B0C9E01}");

constexpr int kTokens = 3;
const char* const kTokenNames[kTokens] = {"Options", "Customize Tools Menu", "Report Generator"};

class SecureObject final : public ComObject<ISecurity> {
public:
    LONG Reserved(LONG, LONG) override { return 0; }
    LONG GetRights(SECURITY_TOKEN** tokens, LONG* count) override { return table(tokens, count, false); }
    LONG GetDefaultRights(SECURITY_TOKEN** tokens, LONG* count) override { return table(tokens, count, true); }
    LONG SetRights(SECURITY_TOKEN* tokens, LONG count) override
    {
        if (!tokens && count > 0)
            return FALSE;
        for (LONG i = 0; i < count; ++i)
            if (tokens[i].dwRightID < DWORD(kTokens))
                m_enabled[tokens[i].dwRightID] = tokens[i].bEnabled != FALSE;
        return TRUE;
    }
    LONG GetClassID(CLSID* clsid) override
    {
        if (!clsid)
            return FALSE;
        *clsid = CLSID_ContainerSecureObject;
        return TRUE;
    }
    LONG GetName(OLECHAR* buffer, UINT size) override
    {
        if (!buffer || size == 0)
            return FALSE;
        const QString n = QStringLiteral("Application shell").left(int(size) - 1);
        std::copy(n.utf16(), n.utf16() + n.size(), reinterpret_cast<char16_t*>(buffer));
        buffer[n.size()] = 0;
        return TRUE;
    }
    // Nothing is granted until the security store has applied the user's rights.
    LONG IsTokenEnabled(UINT id) override { return id < UINT(kTokens) && m_enabled[id] ? TRUE : FALSE; }

private:
    LONG table(SECURITY_TOKEN** tokens, LONG* count, bool defaults) const
    {
        if (!tokens || !count)
            return FALSE;
        auto* t = static_cast<SECURITY_TOKEN*>(CoTaskMemAlloc(sizeof(SECURITY_TOKEN) * kTokens));
        if (!t)
            return FALSE;
        for (int i = 0; i < kTokens; ++i) {
            std::memset(&t[i], 0, sizeof t[i]);
            std::strncpy(t[i].szName, kTokenNames[i], sizeof t[i].szName - 1);
            t[i].dwRightID = DWORD(i);
            t[i].bEnabled = defaults ? TRUE : (m_enabled[i] ? TRUE : FALSE);
        }
        *tokens = t;
        *count = kTokens;
        return TRUE;
    }
    bool m_enabled[kTokens] = {false, false, false};
};

// Keeps the items that the container sets and tells its sinks of every change; it is found by the
// controls of this process under the process's configuration object name while it is initialised.
class ConfigObject final : public ComObject<ITevConfig, ITEVExtension> {
public:
    HRESULT Advise(ITevConfigSink* sink) override
    {
        if (!sink)
            return E_POINTER;
        m_sinks.emplace_back(sink);
        return S_OK;
    }
    HRESULT Unadvise(ITevConfigSink* sink) override
    {
        for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it)
            if (it->get() == sink) {
                m_sinks.erase(it);
                return S_OK;
            }
        return CONNECT_E_NOCONNECTION;
    }
    HRESULT SetItem(UINT id, VARIANT* value) override
    {
        if (!value)
            return E_POINTER;
        m_items[id] = Variant(*value);
        tell(id);
        return S_OK;
    }
    HRESULT GetItem(UINT id, VARIANT* value) override
    {
        if (!value)
            return E_POINTER;
        const auto it = m_items.find(id);
        if (it == m_items.end())
            return DISP_E_MEMBERNOTFOUND;
        return VariantCopy(value, &it->second);
    }
    HRESULT SystemChanged(long code) override
    {
        tell(UINT(code));
        return S_OK;
    }

    // ITEVExtension
    HRESULT Initialize(const Platform::Registry::Key&, LONG) override
    {
        if (m_registered)
            return S_OK;
        const HRESULT hr = TevUtil::TevRegisterConfigObject(static_cast<ITevConfig*>(this), m_cookie);
        m_registered = SUCCEEDED(hr);
        return hr;
    }
    HRESULT Create(QWidget*, UINT) override { return S_OK; }
    // The table holds a reference: leaving it lets the object go.
    HRESULT Destroy(LONG) override
    {
        if (m_registered)
            TevUtil::TevRevokeConfigObject(m_cookie);
        m_registered = false;
        m_sinks.clear();
        return S_OK;
    }

private:
    void tell(UINT id)
    {
        const auto sinks = m_sinks; // a sink may unadvise while it is told
        for (const auto& s : sinks)
            s->ConfigItemChanged(id);
    }
    std::map<UINT, Variant> m_items;
    std::vector<ComPtr<ITevConfigSink>> m_sinks;
    DWORD m_cookie = 0;
    bool m_registered = false;
};

const Platform::Com::ServerClass kClasses[] = {
    {CLSID_ContainerSecureObject, "Orvexa Application Shell Security", "TESSARIN.ContainerSecurity.1",
     "TESSARIN.ContainerSecurity", "1.0", &Platform::Com::createFactoryFor<SecureObject>},
    {CLSID_ContainerConfig, "Orvexa Configuration", "TESSARIN.Configuration.1", "TESSARIN.Configuration", "1.0",
     &Platform::Com::createFactoryFor<ConfigObject>},
};

} // namespace

ORVEXA_COM_SERVER_EXPORTS(kClasses)

// Lists the secure object below the product's group and names the configuration object in the
// product's key when it names none yet; 0 on success.
extern "C" ORVEXA_EXPORT DWORD DllRegisterSecureObject(const char* parent)
{
    if (!TevUtil::RegisterAsSecureObject(parent, CLSID_ContainerSecureObject))
        return 1;
    if (parent && *parent) {
        using Platform::Registry::Key;
        Key config;
        const QString path = QStringLiteral("Software\\Tessarin\\%1\\Configuration").arg(QString::fromUtf8(parent));
        if (Key::localMachine().create(path, config) != ERROR_SUCCESS)
            return 1;
        if (config.stringValue(QString()).isEmpty())
            config.setString(QString(), StringFromCLSID(CLSID_ContainerConfig));
    }
    return 0;
}

extern "C" ORVEXA_EXPORT DWORD DllUnregisterSecureObject(const char* parent)
{
    return TevUtil::UnregisterAsSecureObject(parent, CLSID_ContainerSecureObject) ? 0 : 1;
}
