// One open registry key that can copy a whole key tree into itself, and the version texts of
// the suite's libraries.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"
#include "Platform/Registry/Registry.h"

#include <QString>

namespace Container {

// Every call keeps the registry's result as the last result (0 for success) and reports failure
// as FALSE; nothing throws.
class ORVEXA_EXPORT Registry {
public:
    Registry() = default;
    // Opens the subkey of parent, or opens or creates it when create is set.
    Registry(const Platform::Registry::Key& parent, const QString& subKey, Platform::Registry::Access access,
             BOOL create);
    virtual ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    bool isOpen() const { return m_key.isOpen(); }
    const Platform::Registry::Key& key() const { return m_key; }
    LONG lastResult() const { return m_lastResult; }

    // out becomes the subkey opened or created with full access.
    BOOL CreateSubKey(Registry& out, const QString& subKey) const;
    // out becomes the subkey opened with the access, without creating it.
    BOOL OpenSubKey(Registry& out, const QString& subKey, Platform::Registry::Access access) const;
    // TRUE when index names a subkey (a value).
    BOOL EnumKey(DWORD index, QString& name) const;
    BOOL EnumValue(DWORD index, QString& name, Platform::Registry::Value& value) const;
    BOOL SetValue(const QString& name, DWORD type, const BYTE* data, DWORD size) const;
    // Copies every subkey and value of source into this key, depth first (each key's subkeys
    // before its values), and stops at the first failure; what was copied stays.
    BOOL CopyTree(const Registry& source) const;

private:
    void assign(const Platform::Registry::Key& parent, const QString& subKey,
                Platform::Registry::Access access, BOOL create);

    Platform::Registry::Key m_key;
    BOOL m_ownsKey = TRUE;
    mutable LONG m_lastResult = ERROR_SUCCESS;
};

// The version compiled into a library file as "v<version>"; FALSE when the file carries none.
ORVEXA_EXPORT BOOL GetVersionText(const QString& path, QString& text);
// The same for the loaded library holding the given address (a function or object of it).
ORVEXA_EXPORT BOOL GetModuleVersionText(const void* addressInModule, QString& text);

} // namespace Container
