// Identities and string ids of areameter, the library of the area meter control.
#pragma once

#include "Platform/Com/Guid.h"

namespace AreaMeter {

inline constexpr CLSID LIBID_AreaMeter = makeGuid("{60F779C8-D341-11CF-91E2-0800096BCA1F}");
inline constexpr CLSID CLSID_AreameterCtrl = makeGuid("{60F779CB-D341-11CF-91E2-0800096BCA1F}");
inline constexpr CLSID CLSID_AreameterPropPage = makeGuid("{60F779CC-D341-11CF-91E2-0800096BCA1F}");
inline constexpr CLSID CLSID_DebugPage = makeGuid("{58507903-D4E2-11CF-91E2-0800096BCA1F}");

inline constexpr unsigned IDS_TYPE_NAME = 1;
inline constexpr unsigned IDS_DEBUG_PAGE_NAME = 101;
inline constexpr unsigned IDS_DEBUG_PAGE = 102;

} // namespace AreaMeter
