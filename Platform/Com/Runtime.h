// Process-wide COM services: the running object table, connection points, unknown enumerators
// and error information.
#pragma once

#include "Platform/Com/Unknown.h"

#include <QString>

#include <map>
#include <mutex>
#include <vector>

// ---- IEnumUnknown --------------------------------------------------------------------------

struct IEnumUnknown : IUnknown {
    static constexpr IID iid = makeGuid("00000100-0000-0000-C000-000000000046");
    // Fetches up to count objects (AddRef'd for the caller); S_FALSE when fewer were left.
    virtual HRESULT Next(ULONG count, IUnknown** out, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumUnknown** out) = 0;
};

namespace Platform::Com {
// An enumerator over a fixed list of objects.
ORVEXA_EXPORT ComPtr<IEnumUnknown> makeEnumUnknown(std::vector<ComPtr<IUnknown>> items);
} // namespace Platform::Com

// ---- Running object table ------------------------------------------------------------------

constexpr DWORD ROTFLAGS_REGISTRATIONKEEPSALIVE = 0x1;

// Objects registered under a display name (the name a file moniker would carry). The table holds
// a reference to every registered object until it is revoked.
struct IRunningObjectTable : IUnknown {
    static constexpr IID iid = makeGuid("00000010-0000-0000-C000-000000000046");
    // MK_S_MONIKERALREADYREGISTERED (a success) when the name is already taken; the first stays found.
    virtual HRESULT Register(DWORD flags, IUnknown* object, const QString& name, DWORD* cookie) = 0;
    virtual HRESULT Revoke(DWORD cookie) = 0;
    virtual HRESULT IsRunning(const QString& name) = 0; // S_OK or S_FALSE
    // MK_E_UNAVAILABLE when nothing is registered under name.
    virtual HRESULT GetObject(const QString& name, IUnknown** object) = 0;
    virtual HRESULT EnumRunning(IEnumUnknown** out) = 0;
};

ORVEXA_EXPORT HRESULT GetRunningObjectTable(DWORD reserved, IRunningObjectTable** rot);

// ---- Connection points ---------------------------------------------------------------------

struct IConnectionPointContainer;

struct IConnectionPoint : IUnknown {
    static constexpr IID iid = makeGuid("B196B286-BAB4-101A-B69C-00AA00341D07");
    virtual HRESULT GetConnectionInterface(IID* iid) = 0;
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** out) = 0;
    // CONNECT_E_CANNOTCONNECT when the sink does not offer the connection interface.
    virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
    // CONNECT_E_NOCONNECTION for an unknown cookie.
    virtual HRESULT Unadvise(DWORD cookie) = 0;
};

struct IConnectionPointContainer : IUnknown {
    static constexpr IID iid = makeGuid("B196B284-BAB4-101A-B69C-00AA00341D07");
    virtual HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** out) = 0;
};

namespace Platform::Com {

// One connection point: the sinks advised for one interface, with cookies that are never reused.
class ORVEXA_EXPORT ConnectionPoint final : public ComObject<IConnectionPoint> {
public:
    ConnectionPoint(IConnectionPointContainer* container, REFIID sinkIid);

    HRESULT GetConnectionInterface(IID* iid) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** out) override;
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT Unadvise(DWORD cookie) override;

    // The sinks at the time of the call, as the connection interface; a sink may unadvise while
    // being called.
    template <class Sink>
    std::vector<ComPtr<Sink>> sinks() const
    {
        std::vector<ComPtr<Sink>> out;
        std::lock_guard lock(m_mutex);
        for (const auto& [cookie, s] : m_sinks)
            out.push_back(ComPtr<Sink>(static_cast<Sink*>(s.get())));
        return out;
    }
    size_t sinkCount() const;
    // The container is going away: it no longer answers GetConnectionPointContainer.
    void detach();

private:
    mutable std::mutex m_mutex;
    IConnectionPointContainer* m_container;
    IID m_iid;
    std::map<DWORD, ComPtr<IUnknown>> m_sinks; // each held as the connection interface
    DWORD m_nextCookie = 1;
};

} // namespace Platform::Com

// ---- Error information ---------------------------------------------------------------------

struct ErrorInfo {
    HRESULT hr = S_OK;
    QString source;
    QString description;
};

// Per thread: a failing method leaves its reason here for the caller to show.
ORVEXA_EXPORT void SetErrorInfo(HRESULT hr, const QString& description, const QString& source = {});
// Takes the thread's error information; false when there is none.
ORVEXA_EXPORT bool GetErrorInfo(ErrorInfo& out);
ORVEXA_EXPORT void ClearErrorInfo();
// Sets the thread's error information and returns hr, for `return ReportError(E_FAIL, text);`.
ORVEXA_EXPORT HRESULT ReportError(HRESULT hr, const QString& description, const QString& source = {});
