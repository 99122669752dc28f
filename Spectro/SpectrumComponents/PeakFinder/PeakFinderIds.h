// Identities and string ids of peakfinder, the library of the peak finder control.
#pragma once

#include "Platform/Com/Guid.h"

namespace PeakFinder {

inline constexpr CLSID LIBID_PeakFinder = makeGuid("{D069DE00-FFBB-11CF-A7AD-0800096A3C5E}");
inline constexpr CLSID CLSID_PeakFinderCtrl = makeGuid("{D069DE03-FFBB-11CF-A7AD-0800096A3C5E}");
inline constexpr CLSID CLSID_PeakFinderPropPage = makeGuid("{D069DE04-FFBB-11CF-A7AD-0800096A3C5E}");
inline constexpr CLSID CLSID_PeaksPage = makeGuid("{9C883181-E8AA-11D0-954C-0800096B7523}");
inline constexpr CLSID CLSID_ValleysPage = makeGuid("{9C883187-E8AA-11D0-954C-0800096B7523}");
inline constexpr CLSID CLSID_DebugPage = makeGuid("{0BD66D01-07C8-11D0-A7AD-0800096A3C5E}");
inline constexpr CLSID CLSID_DataSetObj = makeGuid("{55F0A2F5-1784-11D0-954C-0800096B7523}");

inline constexpr unsigned IDS_TYPE_NAME = 1;
inline constexpr unsigned IDS_CAPTION = 128;
inline constexpr unsigned IDS_DEBUG_PAGE = 110;
inline constexpr unsigned IDS_DEBUG_PAGE_NAME = 111;

// The Y headings of the table by photometric mode.
inline constexpr unsigned IDS_HEADING_ABS = 105;
inline constexpr unsigned IDS_HEADING_T = 106;
inline constexpr unsigned IDS_HEADING_R = 107;
inline constexpr unsigned IDS_HEADING_ENERGY = 108;
inline constexpr unsigned IDS_HEADING_INTENSITY = 109;
inline constexpr unsigned IDS_HEADING_NONE = 114;

} // namespace PeakFinder
