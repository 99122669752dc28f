// The kinetics document's texts by their string ids, kept in the code and served through the
// resource chain (a language library registered for the kinetics module replaces them).
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Resources/Resources.h"

#include <QString>

#include "Spectro/Kinetics/Document/KineticsDocStrings.ids.h"

namespace Kinetics {

Platform::Resources::ResourceHandle KineticsDocStrings();
// The text of id: the kinetics language library's when one joined the chain, else the own table's.
QString KineticsDocText(UINT id);

} // namespace Kinetics
