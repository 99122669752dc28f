// Names the control's own sources share (kept here once, as the sources are compiled in batches);
// not part of the control's interface.
#pragma once

#include "Spectro/SpectrumComponents/DataList/DataListStrings.h"

namespace DataList {

inline constexpr auto text = &DataListText;

} // namespace DataList
