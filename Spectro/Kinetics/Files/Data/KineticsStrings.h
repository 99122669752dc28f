// The data layer's texts by their string ids, kept in the code and served through the resource
// chain (a language library registered for the kinetics module replaces them).
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Resources/Resources.h"

#include <QString>

#include "Spectro/Kinetics/Files/Data/KineticsStrings.ids.h"

namespace Kinetics {

// The layer's own table; the kinetics module adds it to its resource chain.
Platform::Resources::ResourceHandle KineticsDataStrings();
// The text of id: the kinetics language library's when one joined the chain, else the own table's.
QString KineticsText(UINT id);

} // namespace Kinetics
