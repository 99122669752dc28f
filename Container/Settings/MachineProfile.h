// The container's profile: settings for the whole computer rather than per user. Sections are
// keys below HKEY_LOCAL_MACHINE "Software\<registry key>\<profile name>"; each call creates the
// keys it needs with read and write access and lets them go again. Without a registry key name
// the same calls use the profile file named by the profile name instead.
//
// A key that cannot be created or read makes a read give its default and a write return FALSE;
// nothing is reported. On a machine hive that cannot be written, keys that exist are still read.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"
#include "Platform/Registry/Registry.h"

#include <QString>

namespace Container {

class ORVEXA_EXPORT MachineProfile {
public:
    MachineProfile() = default;
    MachineProfile(QString registryKey, QString profileName)
        : m_registryKey(std::move(registryKey)), m_profileName(std::move(profileName))
    {
    }

    const QString& registryKey() const { return m_registryKey; }
    void setRegistryKey(const QString& name) { m_registryKey = name; }
    const QString& profileName() const { return m_profileName; }
    void setProfileName(const QString& name) { m_profileName = name; }
    // "Software\<registry key>\<profile name>".
    QString appKeyPath() const;

    // Created or opened for reading and writing; a closed Key when that fails.
    Platform::Registry::Key GetMachineAppKey() const;
    Platform::Registry::Key GetMachineSectionKey(const QString& section) const;

    int GetMachineProfileInt(const QString& section, const QString& entry, int defaultValue) const;
    QString GetMachineProfileString(const QString& section, const QString& entry,
                                    const QString& defaultValue = QString()) const;
    BOOL WriteMachineProfileInt(const QString& section, const QString& entry, int value) const;
    // A null entry (QString()) deletes the whole section, a null text the value.
    BOOL WriteMachineProfileString(const QString& section, const QString& entry, const QString& text) const;
    // Whether the settings are in the registry (else in a profile file).
    bool usesRegistry() const { return !m_registryKey.isEmpty(); }

private:
    QString m_registryKey;
    QString m_profileName;
};

} // namespace Container
