// IOcxRegistrySettings: a control keeps its user settings under a registry key that its host has
// opened (the host chooses where; the control chooses the value names).
#pragma once

#include "Platform/Com/Unknown.h"
#include "Platform/Registry/Registry.h"

struct IOcxRegistrySettings : IUnknown {
    static constexpr IID iid = makeGuid("{3C8E5A41-7D2B-4F6E-9A13-5B0C2E7D4F18}");
    // S_OK when every value was read (written); E_FAIL otherwise, the control keeping what it read.
    virtual HRESULT LoadFromRegistry(const Platform::Registry::Key& key) = 0;
    virtual HRESULT SaveToRegistry(const Platform::Registry::Key& key) = 0;
};
