/*
 * Reads and writes settings by section and entry. Each read or write first picks its store from
 * usesRegistry(), so the same call works on the registry or on a profile file. The registry branch
 * goes through the application key to the section key below it anew each time; no key is kept in
 * the object, and a changed registry key or profile name counts from the next call.
 */
#include "Container/Settings/MachineProfile.h"

#include "Platform/Profile/Profile.h"

using Platform::Registry::Access;
using Platform::Registry::Key;

namespace Container {

namespace {
// Profile files are read through a buffer of this many characters, the terminator included.
constexpr int ProfileBufferSize = 4096;
} // namespace

QString MachineProfile::appKeyPath() const
{
    return QStringLiteral("Software\\") + m_registryKey + QLatin1Char('\\') + m_profileName;
}

Key MachineProfile::GetMachineAppKey() const
{
    Key app;
    if (Key::localMachine().create(appKeyPath(), app, {}, Access::ReadWrite) != ERROR_SUCCESS)
        return {};
    return app;
}

Key MachineProfile::GetMachineSectionKey(const QString& section) const
{
    const Key app = GetMachineAppKey();
    Key sectionKey;
    if (!app.isOpen() || app.create(section, sectionKey, {}, Access::ReadWrite) != ERROR_SUCCESS)
        return {};
    return sectionKey;
}

int MachineProfile::GetMachineProfileInt(const QString& section, const QString& entry, int defaultValue) const
{
    if (!usesRegistry())
        return Platform::Profile::getInt(section, entry, defaultValue, m_profileName);
    // This creates a missing section even though the call just reads, so asking for a value can
    // leave a new, empty key behind.
    const Key key = GetMachineSectionKey(section);
    DWORD value = 0;
    if (!key.isOpen() || key.queryDWord(entry, value) != ERROR_SUCCESS)
        return defaultValue;
    // Negative numbers survive the trip through DWORD: -1 is stored as 4294967295 and comes back
    // as -1.
    return int(value);
}

QString MachineProfile::GetMachineProfileString(const QString& section, const QString& entry,
                                                const QString& defaultValue) const
{
    if (!usesRegistry()) {
        // The size counts the terminator, so at most 4095 characters of a text come back. The
        // registry branch has no such cut.
        return Platform::Profile::getString(section, entry, defaultValue, m_profileName)
            .left(ProfileBufferSize - 1);
    }
    const Key key = GetMachineSectionKey(section);
    QString text;
    if (!key.isOpen() || key.queryString(entry, text) != ERROR_SUCCESS)
        return defaultValue;
    return text;
}

BOOL MachineProfile::WriteMachineProfileInt(const QString& section, const QString& entry, int value) const
{
    if (!usesRegistry())
        return Platform::Profile::writeString(section, entry, QString::number(value), m_profileName);
    const Key key = GetMachineSectionKey(section);
    return key.isOpen() && key.setDWord(entry, DWORD(value)) == ERROR_SUCCESS;
}

BOOL MachineProfile::WriteMachineProfileString(const QString& section, const QString& entry,
                                               const QString& text) const
{
    if (!usesRegistry())
        return Platform::Profile::writeString(section, entry, text, m_profileName);
    if (entry.isNull()) {
        // An empty section name would name the application key itself.
        if (section.isEmpty())
            return FALSE;
        // Works from the application key, because GetMachineSectionKey would first create the very
        // section that is to be deleted.
        const Key app = GetMachineAppKey();
        return app.isOpen() && app.deleteTree(section) == ERROR_SUCCESS;
    }
    const Key key = GetMachineSectionKey(section);
    if (!key.isOpen())
        return FALSE;
    // An empty text that is not null passes this test and is stored as an empty value.
    if (text.isNull())
        return key.deleteValue(entry) == ERROR_SUCCESS;
    return key.setString(entry, text) == ERROR_SUCCESS;
}

} // namespace Container
