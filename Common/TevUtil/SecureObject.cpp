/*
 * Maintains the registry list of secure objects and converts rights tokens between an ordered map
 * and flat records. Registering and unregistering build the same path from parent and class id, so
 * an entry can be removed only with the parent it was listed under. The AddToken overloads all end
 * in the QString one, which does the inserting. To hand tokens out, UnmapTokens fills records that
 * the caller supplies, for example from AllocateTokens.
 */
#include "Common/TevUtil/SecureObject.h"

#include "Platform/Com/Activation.h"
#include "Platform/Registry/Registry.h"
#include "Platform/Resources/Resources.h"

#include <cstring>
#include <new>

using Platform::Registry::Access;
using Platform::Registry::Key;

namespace TevUtil {

namespace {

QString groupPath(const char* parent)
{
    QString path = QString::fromLatin1(kSecureObjectsKey);
    if (parent)
        path += u'\\' + QString::fromUtf8(parent);
    return path;
}

// A parent group is one key below the root: a name with a backslash would make more levels,
// which the security store does not read as a group.
bool isGroupName(const char* parent)
{
    return !parent || !std::strchr(parent, '\\');
}

} // namespace

BOOL CStringFromCLSID(const GUID& clsid, QString& text)
{
    text = StringFromCLSID(clsid);
    return text.isEmpty() ? FALSE : TRUE;
}

BOOL RegisterAsSecureObject(const char* parent, GUID clsid)
{
    QString name;
    if (!isGroupName(parent) || !CStringFromCLSID(clsid, name))
        return FALSE;
    Key key;
    return Key::localMachine().create(groupPath(parent) + u'\\' + name, key) == ERROR_SUCCESS ? TRUE : FALSE;
}

BOOL UnregisterAsSecureObject(const char* parent, GUID clsid)
{
    QString name;
    if (!isGroupName(parent) || !CStringFromCLSID(clsid, name))
        return FALSE;
    Key group;
    // The group is opened, never created, so unregistering from an absent group fails without
    // leaving an empty key behind.
    if (Key::localMachine().open(groupPath(parent), group, Access::ReadWrite) != ERROR_SUCCESS)
        return FALSE;
    return group.deleteKey(name) == ERROR_SUCCESS ? TRUE : FALSE;
}

// ---- CTevTokenMap ----------------------------------------------------------------------------

CTevTokenMap::~CTevTokenMap() = default;

BOOL CTevTokenMap::AddToken(const QString& name, UINT id, BOOL enabled)
{
    try {
        // Indexing adds a blank entry for a new id and finds the existing one otherwise, so a
        // repeated id overwrites name and flag.
        CTevSecurityToken& token = m_map[id];
        token.m_strName = name;
        token.m_bEnabled = enabled;
        return TRUE;
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
}

BOOL CTevTokenMap::AddToken(const char* name, UINT id, BOOL enabled)
{
    return AddToken(name ? QString::fromUtf8(name) : QString(), id, enabled);
}

BOOL CTevTokenMap::AddToken(UINT nameId, UINT id, BOOL enabled)
{
    QString name;
    if (!Platform::Resources::loadString(nameId, name))
        return FALSE;
    return AddToken(name, id, enabled);
}

BOOL CTevTokenMap::AddToken(const SECURITY_TOKEN* token)
{
    if (!token)
        return FALSE;
    // A record from another component need not be terminated inside its name field.
    const size_t length = strnlen(token->szName, sizeof token->szName);
    return AddToken(QString::fromUtf8(token->szName, qsizetype(length)), token->dwRightID, token->bEnabled);
}

void CTevTokenMap::MapTokens(const SECURITY_TOKEN* tokens, int count)
{
    if (!tokens)
        return;
    // Single failures are ignored and the loop goes on. Of two records with the same id, the later
    // one wins.
    for (int i = 0; i < count; ++i)
        AddToken(&tokens[i]);
}

void CTevTokenMap::UnmapTokens(SECURITY_TOKEN* tokens, int count) const
{
    if (!tokens)
        return;
    int i = 0;
    // Stops at the end of the map or of the array, whichever comes first. Records beyond the last
    // entry are not written, so a caller must not read more than size() of them.
    for (auto it = m_map.begin(); it != m_map.end() && i < count; ++it, ++i) {
        SECURITY_TOKEN& out = tokens[i];
        // Zeroing the whole field supplies the terminator, as the copy below writes 127 bytes at
        // most.
        std::memset(out.szName, 0, sizeof out.szName);
        // Receivers read a terminated text: at most 127 bytes, never half a character.
        const QByteArray name = it->second.m_strName.toUtf8();
        qsizetype n = std::min<qsizetype>(name.size(), 127);
        // After a cut, name[n] is the first byte dropped. While that is a continuation byte, n
        // moves back: with a two-byte character at offsets 126 and 127, n goes from 127 to 126 and
        // the whole character is left out.
        if (n < name.size())
            while (n > 0 && (uchar(name[n]) & 0xC0) == 0x80)
                --n;
        std::memcpy(out.szName, name.constData(), size_t(n));
        out.dwRightID = it->first;
        out.bEnabled = it->second.m_bEnabled;
    }
}

SECURITY_TOKEN* CTevTokenMap::AllocateTokens(int count)
{
    if (count <= 0)
        return nullptr;
    return static_cast<SECURITY_TOKEN*>(CoTaskMemAlloc(sizeof(SECURITY_TOKEN) * size_t(count)));
}

BOOL CTevTokenMap::RemoveToken(UINT id)
{
    return m_map.erase(id) ? TRUE : FALSE;
}

// The pointer leads into the map itself. It survives the adding of other ids, but not the removal
// of its own entry or a reset.
CTevSecurityToken* CTevTokenMap::Find(UINT id)
{
    auto it = m_map.find(id);
    return it == m_map.end() ? nullptr : &it->second;
}

const CTevSecurityToken* CTevTokenMap::Find(UINT id) const
{
    auto it = m_map.find(id);
    return it == m_map.end() ? nullptr : &it->second;
}

} // namespace TevUtil
