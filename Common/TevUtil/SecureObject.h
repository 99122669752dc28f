// Secure objects: the registry list of the components that the security store protects, the
// record in which a rights token crosses component boundaries, and the token table that a
// component keeps.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Com/Unknown.h"

#include <QString>

#include <cstddef>
#include <map>

// One rights token as it crosses component boundaries. Arrays of it come from the COM task
// allocator and are freed by the receiver.
struct SECURITY_TOKEN {
    char szName[132]; // zero-terminated UTF-8
    DWORD dwRightID;
    BOOL bEnabled;
};
static_assert(sizeof(SECURITY_TOKEN) == 140);
static_assert(offsetof(SECURITY_TOKEN, dwRightID) == 132);
static_assert(offsetof(SECURITY_TOKEN, bEnabled) == 136);

// A secure object (module, extension or control) as the security store reaches it. The results
// are BOOLs (nonzero: success), not HRESULTs.
struct ISecurity : IUnknown {
    static constexpr IID iid = makeGuid("{89BC30A0-BAC1-11CF-BECE-0800096BCA1F}");
    virtual LONG Reserved(LONG, LONG) = 0;
    // The object's token table from the task allocator (the caller frees it) and its count.
    virtual LONG GetRights(SECURITY_TOKEN** tokens, LONG* count) = 0;
    // The table back with the enabled flags to apply.
    virtual LONG SetRights(SECURITY_TOKEN* tokens, LONG count) = 0;
    virtual LONG GetDefaultRights(SECURITY_TOKEN** tokens, LONG* count) = 0;
    // The class id under which the object's rights are stored.
    virtual LONG GetClassID(CLSID* clsid) = 0;
    // The display name as terminated wide text, at most size characters.
    virtual LONG GetName(OLECHAR* buffer, UINT size) = 0;
    virtual LONG IsTokenEnabled(UINT rightId) = 0;
};

namespace TevUtil {

// HKEY_LOCAL_MACHINE key under which secure objects are listed.
inline constexpr char kSecureObjectsKey[] = "Software\\Tessarin\\Security\\Secure Objects";

// Lists clsid below the parent group (or directly below the root when parent is null); TRUE when
// the key exists afterwards. A parent name holding a backslash is refused (FALSE, nothing
// written): a group is one key below the root.
ORVEXA_EXPORT BOOL RegisterAsSecureObject(const char* parent, GUID clsid);
// Deletes the object's key below the parent group (or the root); FALSE when the group does not
// open, its name holds a backslash, or the key is not deleted.
ORVEXA_EXPORT BOOL UnregisterAsSecureObject(const char* parent, GUID clsid);
// The registry form of clsid.
ORVEXA_EXPORT BOOL CStringFromCLSID(const GUID& clsid, QString& text);

class ORVEXA_EXPORT CTevSecurityToken {
public:
    CTevSecurityToken() = default;
    CTevSecurityToken(const CTevSecurityToken&) = default;
    CTevSecurityToken& operator=(const CTevSecurityToken&) = default;
    ~CTevSecurityToken() = default;

    QString m_strName;
    BOOL m_bEnabled = FALSE;
};

// A component's rights tokens, ordered by ascending right id, one entry per id.
class ORVEXA_EXPORT CTevTokenMap {
public:
    CTevTokenMap() = default;
    CTevTokenMap(const CTevTokenMap&) = default;
    CTevTokenMap& operator=(const CTevTokenMap&) = default;
    virtual ~CTevTokenMap();

    // Inserts or replaces the entry of id (a null name is the empty name); FALSE when memory runs out.
    BOOL AddToken(const char* name, UINT id, BOOL enabled);
    BOOL AddToken(const QString& name, UINT id, BOOL enabled);
    // The name is string resource nameId; FALSE when it does not load.
    BOOL AddToken(UINT nameId, UINT id, BOOL enabled);
    BOOL AddToken(const SECURITY_TOKEN* token);
    void MapTokens(const SECURITY_TOKEN* tokens, int count);
    // Writes the entries in ascending id order into at most count records. Names longer than 127
    // bytes are cut on a UTF-8 character boundary; every name is terminated.
    void UnmapTokens(SECURITY_TOKEN* tokens, int count) const;
    // count records from the COM task allocator (uninitialised); null when allocation fails.
    static SECURITY_TOKEN* AllocateTokens(int count);

    BOOL RemoveToken(UINT id);
    CTevSecurityToken* Find(UINT id);
    const CTevSecurityToken* Find(UINT id) const;
    int size() const { return int(m_map.size()); }
    void reset() { m_map.clear(); }

    const std::map<UINT, CTevSecurityToken>& tokens() const { return m_map; }

private:
    std::map<UINT, CTevSecurityToken> m_map;
};

} // namespace TevUtil

// The registration entry point of a protected component, which the installer calls: lists clsid
// as a secure object below parent. 0 on success, ERROR_CANTWRITE (1013) on failure.
#define TEV_SECURE_OBJECT_EXPORT(clsid)                                                                      \
    extern "C" ORVEXA_EXPORT LONG DllRegisterSecureObject(const char* parent)                                \
    {                                                                                                        \
        return TevUtil::RegisterAsSecureObject(parent, clsid) ? 0 : ERROR_CANTWRITE;                         \
    }

// Both secure-object entry points: DllRegisterSecureObject as above and DllUnregisterSecureObject,
// which removes the entry again (0, or ERROR_CANTWRITE).
#define TEV_SECURE_OBJECT_EXPORTS(clsid)                                                                     \
    TEV_SECURE_OBJECT_EXPORT(clsid)                                                                          \
    extern "C" ORVEXA_EXPORT LONG DllUnregisterSecureObject(const char* parent)                              \
    {                                                                                                        \
        return TevUtil::UnregisterAsSecureObject(parent, clsid) ? 0 : ERROR_CANTWRITE;                       \
    }
