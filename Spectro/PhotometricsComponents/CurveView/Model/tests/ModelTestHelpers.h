// Safe arrays for the model's tests.
#pragma once

#include "Common/TevUtil/VariantArchive.h"
#include "Platform/Com/Automation.h"

#include <vector>

namespace CurveViewTest {

inline Platform::Com::Variant doubles(const std::vector<double>& values)
{
    Platform::Com::Variant v;
    TevUtil::CVariant::CreateSafeArrayVariant(v, values.data(), int(values.size()));
    return v;
}

// Answers an empty vector for anything but an array of doubles, null included. The length comes
// from the first bound, so the array is expected to have one dimension.
inline std::vector<double> values(const VARIANT& v)
{
    if (v.vt != (VT_ARRAY | VT_R8) || !v.parray)
        return {};
    const auto* data = static_cast<const double*>(v.parray->pvData);
    return std::vector<double>(data, data + v.parray->rgsabound[0].cElements);
}

// One shared variant for an argument that is not given; const, so no test can fill it for the
// others.
inline const Platform::Com::Variant& none()
{
    static const Platform::Com::Variant empty;
    return empty;
}

} // namespace CurveViewTest
