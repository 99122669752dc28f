// The file properties dialog's texts, by their string ids.
#pragma once

#include "Spectro/Spectrum/SpectrumStrings.h"

#include "Spectro/Spectrum/Document/FilePropStrings.ids.h"
