// The built-in texts of datalist.
#pragma once

#include "Platform/Resources/Resources.h"
#include "Spectro/SpectrumComponents/DataList/DataListIds.h"

#include <cstddef>
#include <iterator>

namespace DataList {

extern const OrvexaStringEntry kDataListStrings[];
extern const size_t kDataListStringCount;
// The same texts as a resource module (for the language tests).
Platform::Resources::ResourceHandle dataListBuiltInResources();
// A text of the library: its language library when it has one, else the built-in one.
QString DataListText(UINT id);

} // namespace DataList
