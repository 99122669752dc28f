// The texts of the document's measuring road, by their string ids (in the module's string table).
#pragma once

#include "Platform/Base/WinTypes.h"

#include "Spectro/Spectrum/Document/ScanStrings.ids.h"
