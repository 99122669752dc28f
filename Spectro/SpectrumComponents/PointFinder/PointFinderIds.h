// Identities and string ids of pointfinder, the library of the point finder control.
#pragma once

#include "Platform/Com/Guid.h"

namespace PointFinder {

inline constexpr CLSID LIBID_PointFinder = makeGuid("{2303D600-1C5B-11D0-9649-0800096BAA1D}");
inline constexpr CLSID CLSID_PointFinderCtrl = makeGuid("{2303D603-1C5B-11D0-9649-0800096BAA1D}");
inline constexpr CLSID CLSID_PointFinderPropPage = makeGuid("{2303D604-1C5B-11D0-9649-0800096BAA1D}");

inline constexpr unsigned IDS_TYPE_NAME = 1;
inline constexpr unsigned IDS_PAGE_NAME = 2;

} // namespace PointFinder
