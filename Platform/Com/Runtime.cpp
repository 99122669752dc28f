/*
 * Implements the process-wide running object table, the connection points and the per-thread error
 * record. The table and each connection point guard their lists with their own mutex and hand out
 * cookies counted up from 1. Both hold counted references, and when an entry is removed they let
 * the reference go only after unlocking. Error information needs no lock, since each thread has
 * its own.
 */
#include "Platform/Com/Runtime.h"
#include "Platform/Com/Enumerator.h"

#include <optional>

using namespace Platform::Com;

// ---- IEnumUnknown ----------------------------------------------------------------------------

namespace Platform::Com {
ComPtr<IEnumUnknown> makeEnumUnknown(std::vector<ComPtr<IUnknown>> items)
{
    return makeEnumerator<IEnumUnknown>(std::move(items));
}
} // namespace Platform::Com

// ---- Running object table ---------------------------------------------------------------------

namespace {

// One mutex covers the entries and the cookie counter. It is not recursive, so no registered
// object may be released while it is held.
class RunningObjectTable final : public ComObject<IRunningObjectTable> {
public:
    HRESULT Register(DWORD, IUnknown* object, const QString& name, DWORD* cookie) override
    {
        if (!object || !cookie || name.isEmpty())
            return E_INVALIDARG;
        std::lock_guard lock(m_mutex);
        // Looked up before the new entry is added, which would otherwise find itself. A duplicate
        // name is still stored under its own cookie, and becomes the one found once the earlier
        // entry is revoked.
        const bool taken = find(name) != nullptr;
        *cookie = m_next++;
        m_entries.push_back({*cookie, name, ComPtr<IUnknown>(object)});
        return taken ? MK_S_MONIKERALREADYREGISTERED : S_OK;
    }
    HRESULT Revoke(DWORD cookie) override
    {
        ComPtr<IUnknown> released; // let go outside the lock: the object may call back
        std::lock_guard lock(m_mutex);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->cookie == cookie) {
                released = it->object;
                m_entries.erase(it);
                return S_OK;
            }
        return E_INVALIDARG;
    }
    HRESULT IsRunning(const QString& name) override
    {
        std::lock_guard lock(m_mutex);
        return find(name) ? S_OK : S_FALSE;
    }
    HRESULT GetObject(const QString& name, IUnknown** object) override
    {
        if (!object)
            return E_POINTER;
        // Held until after AddRef: the entry pointer is valid only while the list cannot change,
        // and a concurrent Revoke could otherwise drop the last reference first.
        std::lock_guard lock(m_mutex);
        const Entry* e = find(name);
        *object = e ? e->object.get() : nullptr;
        if (!e)
            return MK_E_UNAVAILABLE;
        (*object)->AddRef();
        return S_OK;
    }
    HRESULT EnumRunning(IEnumUnknown** out) override
    {
        if (!out)
            return E_POINTER;
        // The enumerator gets a snapshot with its own references, so later registrations and
        // revocations do not affect it.
        std::vector<ComPtr<IUnknown>> items;
        {
            std::lock_guard lock(m_mutex);
            for (const auto& e : m_entries)
                items.push_back(e.object);
        }
        *out = makeEnumUnknown(std::move(items)).detach();
        return S_OK;
    }

private:
    struct Entry {
        DWORD cookie;
        QString name;
        ComPtr<IUnknown> object;
    };
    // The caller must hold m_mutex, and use the result only while holding it. Names match
    // regardless of case, so "Report.doc" finds "REPORT.DOC"; among duplicates the earliest
    // registered wins.
    const Entry* find(const QString& name) const
    {
        for (const auto& e : m_entries)
            if (e.name.compare(name, Qt::CaseInsensitive) == 0)
                return &e;
        return nullptr;
    }
    std::mutex m_mutex;
    std::vector<Entry> m_entries;
    DWORD m_next = 1;
};

} // namespace

HRESULT GetRunningObjectTable(DWORD, IRunningObjectTable** rot)
{
    if (!rot)
        return E_POINTER;
    // Lives as long as the process.
    static RunningObjectTable* table = [] {
        auto* t = new RunningObjectTable;
        // This reference is never released, so callers releasing theirs cannot destroy the table.
        t->AddRef();
        return t;
    }();
    table->AddRef();
    *rot = table;
    return S_OK;
}

// ---- Connection points -------------------------------------------------------------------------

namespace Platform::Com {

// The container is kept as a plain pointer without AddRef, so it must call detach() before it goes
// away.
ConnectionPoint::ConnectionPoint(IConnectionPointContainer* container, REFIID sinkIid)
    : m_container(container), m_iid(sinkIid)
{
}

HRESULT ConnectionPoint::GetConnectionInterface(IID* iid)
{
    if (!iid)
        return E_POINTER;
    *iid = m_iid;
    return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** out)
{
    if (!out)
        return E_POINTER;
    std::lock_guard lock(m_mutex);
    *out = m_container;
    if (!m_container)
        return E_UNEXPECTED;
    m_container->AddRef();
    return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie)
{
    if (!sink || !cookie)
        return E_POINTER;
    *cookie = 0;
    void* p = nullptr;
    // The sink is asked for the connection interface, and that very pointer is stored; sinks()
    // relies on this when it casts back to the sink type. The query runs before locking, as it
    // calls into foreign code.
    if (FAILED(sink->QueryInterface(m_iid, &p)) || !p)
        return CONNECT_E_CANNOTCONNECT;
    // Takes over the reference that QueryInterface returned, without adding another.
    auto held = ComPtr<IUnknown>::attach(static_cast<IUnknown*>(p));
    std::lock_guard lock(m_mutex);
    *cookie = m_nextCookie++;
    m_sinks.emplace(*cookie, std::move(held));
    return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD cookie)
{
    // Declared before the lock and so destroyed after it: the sink's last release may call back
    // into this connection point, which would deadlock on the held mutex.
    ComPtr<IUnknown> released;
    std::lock_guard lock(m_mutex);
    auto it = m_sinks.find(cookie);
    if (it == m_sinks.end())
        return CONNECT_E_NOCONNECTION;
    released = std::move(it->second);
    m_sinks.erase(it);
    return S_OK;
}

size_t ConnectionPoint::sinkCount() const
{
    std::lock_guard lock(m_mutex);
    return m_sinks.size();
}

void ConnectionPoint::detach()
{
    // Only the way back to the container is cut; advised sinks stay until they are unadvised or
    // the point is destroyed.
    std::lock_guard lock(m_mutex);
    m_container = nullptr;
}

} // namespace Platform::Com

// ---- Error information ---------------------------------------------------------------------------

namespace {
// Empty means no error was left, which differs from a record whose hr is S_OK.
thread_local std::optional<ErrorInfo> t_errorInfo;
}

void SetErrorInfo(HRESULT hr, const QString& description, const QString& source)
{
    // Replaces an earlier record. The struct has source before description, the reverse of the
    // parameters.
    t_errorInfo = ErrorInfo{hr, source, description};
}

bool GetErrorInfo(ErrorInfo& out)
{
    if (!t_errorInfo)
        return false;
    // Reading clears the record, so a second call returns false and leaves its out untouched.
    out = *t_errorInfo;
    t_errorInfo.reset();
    return true;
}

void ClearErrorInfo()
{
    t_errorInfo.reset();
}

HRESULT ReportError(HRESULT hr, const QString& description, const QString& source)
{
    SetErrorInfo(hr, description, source);
    return hr;
}
