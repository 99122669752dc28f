/*
 * Holds configuration items by id and tells the advised sinks when one is set. The typed setters
 * wrap their value and pass it through SetItem, which stores before it notifies, so a sink that
 * reads the item back gets the new value. A scoped holder registers such an object on construction
 * and revokes it with the kept cookie.
 */
#include "Common/TevUtil/TevConfig.h"
#include "Testing/TestControl/TestControl.h"

namespace Testing {

using Platform::Com::Variant;

void FakeConfig::set(UINT id, const VARIANT& value)
{
    Variant v(value);
    SetItem(id, &v);
}

void FakeConfig::setBool(UINT id, bool on)
{
    set(id, Variant::fromBool(on));
}

void FakeConfig::setString(UINT id, const QString& text)
{
    set(id, Variant::fromString(text));
}

HRESULT FakeConfig::Advise(ITevConfigSink* sink)
{
    if (!sink)
        return E_POINTER;
    m_sinks.emplace_back(sink);
    return S_OK;
}

HRESULT FakeConfig::Unadvise(ITevConfigSink* sink)
{
    // Drops one entry per call: a sink advised twice is told twice and needs two calls.
    for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it)
        if (it->get() == sink) {
            m_sinks.erase(it);
            return S_OK;
        }
    return CONNECT_E_NOCONNECTION;
}

HRESULT FakeConfig::SetItem(UINT id, VARIANT* value)
{
    if (!value)
        return E_POINTER;
    m_items[id] = Variant(*value);
    // A copy: a sink may unadvise while it is told.
    const auto sinks = m_sinks;
    for (const auto& s : sinks)
        s->ConfigItemChanged(id);
    return S_OK;
}

HRESULT FakeConfig::GetItem(UINT id, VARIANT* value)
{
    if (!value)
        return E_POINTER;
    const auto it = m_items.find(id);
    if (it == m_items.end())
        return DISP_E_MEMBERNOTFOUND;
    // VariantCopy clears the target first, so the caller must pass an initialised VARIANT.
    return VariantCopy(value, &it->second);
}

HRESULT FakeConfig::SystemChanged(long code)
{
    // The code travels as an item id; no item is stored.
    const auto sinks = m_sinks;
    for (const auto& s : sinks)
        s->ConfigItemChanged(UINT(code));
    return S_OK;
}

ScopedConfigObject::ScopedConfigObject(ComPtr<FakeConfig> config) : m_config(std::move(config))
{
    TevUtil::TevRegisterConfigObject(m_config->unknown(), m_cookie);
}

ScopedConfigObject::~ScopedConfigObject()
{
    TevUtil::TevRevokeConfigObject(m_cookie);
}

} // namespace Testing
