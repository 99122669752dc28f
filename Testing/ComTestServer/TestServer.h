// The interface and class ids of the small in-process server that the COM tests load.
#pragma once

#include "Platform/Com/Unknown.h"

struct ITestCalc : IUnknown {
    static constexpr IID iid = makeGuid("6A0C1E52-3B7D-4C1A-9E0B-5D2F8A7C1101");
    virtual HRESULT Add(LONG a, LONG b, LONG* sum) = 0;
    virtual HRESULT LiveObjects(LONG* count) = 0;
};

inline constexpr CLSID CLSID_TestCalc = makeGuid("6A0C1E52-3B7D-4C1A-9E0B-5D2F8A7C1100");
inline constexpr const char* kTestCalcProgId = "Orvexa.TestCalc.1";
inline constexpr const char* kTestCalcVersionIndependentProgId = "Orvexa.TestCalc";
