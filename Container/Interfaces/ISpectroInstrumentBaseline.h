// Optional driver interface: how the instrument runs its baseline correction. A driver without it
// (the serial generation) runs the baseline at its fixed sampling interval of 1.6 nm, whatever the
// scan settings are; the newer generation answers it.
#pragma once

#include "Platform/Com/Unknown.h"

struct ISpectroInstrumentBaseline : IUnknown {
    static constexpr IID iid = makeGuid("{6A1E2C44-3F0B-4D8E-9B27-51C8D0E4A713}");
    // TRUE when the baseline runs at the scan speed and sampling interval set for scans.
    virtual HRESULT GetBaselineUsesScanSettings(BOOL* uses) = 0;
};
