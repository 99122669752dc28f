// The texts of opening and importing files, by their string ids (in the module's string table),
// and the texts the earlier-package reader looks up in its caller's table.
#pragma once

#include "Platform/Base/WinTypes.h"

#include "Spectro/Spectrum/Document/OpenStrings.ids.h"
