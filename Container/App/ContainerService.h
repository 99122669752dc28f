// The container's own COM object: the service that modules, extensions, controls and the report
// generator use (ITEVContainer), the instrument bar's sink, and the enumerator it hands out.
#pragma once

#include "Container/Interfaces/ITEVContainer.h"
#include "Platform/Base/Export.h"
#include "Platform/Com/Runtime.h"

#include <vector>

namespace Container {

class CContainerApp;

// An enumerator over interface pointers, each holding one reference. Skip past the end stays on
// the last element (S_FALSE); on an empty enumerator it stays at 0 (S_FALSE).
class ORVEXA_EXPORT CEnumUnknowns final : public IEnumUnknown {
public:
    explicit CEnumUnknowns(std::vector<ComPtr<IUnknown>> items = {});

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Next(ULONG count, IUnknown** out, ULONG* fetched) override;
    HRESULT Skip(ULONG count) override;
    HRESULT Reset() override;
    HRESULT Clone(IEnumUnknown** out) override;

    // Hands the new enumerator out as IEnumUnknown, or deletes it when that fails.
    static HRESULT Create(std::vector<ComPtr<IUnknown>> items, IEnumUnknown** out);

private:
    ~CEnumUnknowns() = default;
    ULONG m_refs = 0;
    size_t m_pos = 0;
    std::vector<ComPtr<IUnknown>> m_items;
};

// The container object of the application (ITEVContainer and ITEVInstrumentBarSink, one identity).
ORVEXA_EXPORT ComPtr<IUnknown> makeContainerObject(CContainerApp* app);
// Cuts the object off from the application (callers keeping a reference get E_UNEXPECTED).
ORVEXA_EXPORT void detachContainerObject(IUnknown* object);

} // namespace Container
