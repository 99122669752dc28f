// The texts of the module's report-generator client (summary paragraphs, warnings), by string id.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

#include "Spectro/Spectrum/Window/ReportClientStrings.ids.h"
