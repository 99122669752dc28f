// The spectrum module's texts of the instrument commands, the baseline and the scan series, by
// their string ids (the table is SpectrumStrings.cpp; a language library replaces it).
#pragma once

#include "Platform/Base/WinTypes.h"

#include "Spectro/Spectrum/Document/InstrumentStrings.ids.h"
