// What the module objects (spectrum, photometric, kinetics, the report generator) have in common:
// the container's questions about a module's icons and name, the security store's questions about
// its rights table and secure-object name, and the documents and frames that announce themselves
// to it, held weakly. Each module describes itself with a CModuleObjectInfo (its resources, class
// id, texts, icon and its own table of rights names) and adds its own interfaces.
#pragma once

#include "Common/TevUtil/SecureObject.h"
#include "Container/Interfaces/ITEVModule.h"
#include "Platform/Com/Unknown.h"
#include "Platform/Resources/Resources.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <type_traits>
#include <vector>

class QIcon;

namespace Spectrum {

// One module's description: the base answers from it.
struct CModuleObjectInfo {
    Platform::Resources::ResourceHandle (*resources)(); // made current while the module's texts load
    CLSID clsid;                                        // the class id its rights are stored under
    QString (*text)(UINT id);                           // the module's own text lookup
    UINT nameId;                                        // the module's name for the container
    UINT secureNameId;                                  // its name in the security store
    QIcon (*icon)(int size);                            // asked at 16 and 32 pixels
    QStringList (*rightNames)();                        // the rights names, by right id
};

// A module's rights tokens: one a name, the right id its position, all enabled at first. A name
// longer than 127 bytes is cut on a character boundary; every name ends within its field.
class ORVEXA_EXPORT CModuleRights {
public:
    explicit CModuleRights(const QStringList& names);
    // A copy from the task allocator (the caller frees it) and its count; 0 without an array to
    // fill or without memory.
    LONG Get(SECURITY_TOKEN** tokens, LONG* count) const;
    // Exactly as many records as the table has, else 0 and the table stays. Every name is
    // terminated within its field.
    LONG Set(const SECURITY_TOKEN* tokens, LONG count);
    // The enabled flag of the token of that right; 0 for a right the table does not have.
    LONG IsEnabled(UINT rightId) const;
    const SECURITY_TOKEN* tokens() const { return m_tokens.data(); }
    LONG count() const { return LONG(m_tokens.size()); }

private:
    std::vector<SECURITY_TOKEN> m_tokens;
};

// At most size - 1 characters of name into buffer, always terminated, never half a character;
// nothing for a null buffer or size 0. 1 in every case.
ORVEXA_EXPORT LONG CopySecureObjectName(const QString& name, OLECHAR* buffer, UINT size);

// The objects of one kind (documents, frames) that announced themselves to a module, held weakly:
// the latest one announced that is still there and not closed serves, and when it goes the one
// announced before takes its place. Objects that are not QObjects name the QObject that lives as
// long as they do (SiteObject()).
template <class T> class CModuleLinks {
public:
    // Announced again, it becomes the latest; the gone ones are let go of on the way. Null
    // forgets them all.
    void Announce(T* object)
    {
        if (!object) {
            m_links.clear();
            return;
        }
        std::erase_if(m_links, [object](const Link& l) { return !l.guard || l.object == object; });
        if (QObject* guard = guardOf(object))
            m_links.push_back({object, guard});
    }
    // The latest one still there and open; null when there is none.
    T* Latest() const
    {
        for (auto it = m_links.rbegin(); it != m_links.rend(); ++it)
            if (it->guard && isOpen(*it->object))
                return it->object;
        return nullptr;
    }

private:
    struct Link {
        T* object;
        QPointer<QObject> guard;
    };
    static QObject* guardOf(T* object)
    {
        if constexpr (std::is_base_of_v<QObject, T>)
            return object;
        else
            return object->SiteObject();
    }
    static bool isOpen(const T& object)
    {
        if constexpr (requires { object.IsClosed(); })
            return !object.IsClosed();
        else
            return true;
    }

    std::vector<Link> m_links; // in the order they announced themselves
};

// The module's icons from its icon drawing; the name from its texts, under its resources.
ORVEXA_EXPORT HRESULT GetModuleIcons(const CModuleObjectInfo& info,
                                     Platform::Resources::ResourceHandle* resources, QIcon* small,
                                     QIcon* large);
ORVEXA_EXPORT HRESULT GetModuleName(const CModuleObjectInfo& info, QString* name);
// The secure-object name as CopySecureObjectName puts it.
ORVEXA_EXPORT LONG GetModuleSecureName(const CModuleObjectInfo& info, OLECHAR* buffer, UINT size);
// The rights names, under the module's resources.
ORVEXA_EXPORT QStringList ModuleRightNames(const CModuleObjectInfo& info);

// A module object: Interfaces must include ITEVModule and ISecurity. The module answers
// Initialize, Activate and its own interfaces; GetMessageString has no prompts unless it says so.
template <class... Interfaces> class CTEVModuleObject : public Platform::Com::ComObject<Interfaces...> {
public:
    // ITEVModule
    HRESULT GetIcons(Platform::Resources::ResourceHandle* resources, QIcon* small, QIcon* large) override
    {
        return GetModuleIcons(m_info, resources, small, large);
    }
    HRESULT GetMessageString(UINT, QString*) override { return E_NOTIMPL; }
    HRESULT GetName(QString* name) override { return GetModuleName(m_info, name); }

    // ISecurity
    LONG Reserved(LONG, LONG) override { return 0; }
    LONG GetRights(SECURITY_TOKEN** tokens, LONG* count) override { return m_rights.Get(tokens, count); }
    LONG SetRights(SECURITY_TOKEN* tokens, LONG count) override { return m_rights.Set(tokens, count); }
    // The current table (there is no other).
    LONG GetDefaultRights(SECURITY_TOKEN** tokens, LONG* count) override { return GetRights(tokens, count); }
    LONG GetClassID(CLSID* clsid) override
    {
        if (!clsid)
            return 0;
        *clsid = m_info.clsid;
        return 1;
    }
    LONG GetName(OLECHAR* buffer, UINT size) override { return GetModuleSecureName(m_info, buffer, size); }
    LONG IsTokenEnabled(UINT rightId) override { return m_rights.IsEnabled(rightId); }

    const SECURITY_TOKEN* tokens() const { return m_rights.tokens(); }

protected:
    explicit CTEVModuleObject(const CModuleObjectInfo& info) : m_info(info), m_rights(ModuleRightNames(info))
    {
    }

    const CModuleObjectInfo m_info;
    CModuleRights m_rights;
};

} // namespace Spectrum
