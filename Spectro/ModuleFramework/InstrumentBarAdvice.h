// A document's advice to the instrument bar, which asks the measuring modules whether the current
// instrument may change: given when the document is made, taken back once when it goes.
#pragma once

#include "Container/Interfaces/ITEVInstrumentBar.h"
#include "Platform/Base/WinTypes.h"

namespace Spectrum {

// The instrument bar's sink of a measuring document: the document answers only whether the current
// instrument may change; the bar's other notices are not for it.
struct CDocInstrumentBarSink : ITEVInstrumentBarSink {
    HRESULT OnInstrumentChanged() override { return E_NOTIMPL; }
    HRESULT OnInstrumentAdded(const char*) override { return E_NOTIMPL; }
    HRESULT OnInstrumentRemoved(const char*) override { return E_NOTIMPL; }
    HRESULT OnInstrumentUpdated() override { return E_NOTIMPL; }
};

// Advises sink; cookie is set only when the bar is there and took the advice.
ORVEXA_EXPORT void AdviseInstrumentBar(ITEVInstrumentBarSink* sink, DWORD& cookie);
// Takes back the advice that cookie names (DWORD(-1): none) and clears cookie.
ORVEXA_EXPORT void UnadviseInstrumentBar(DWORD& cookie);

} // namespace Spectrum
