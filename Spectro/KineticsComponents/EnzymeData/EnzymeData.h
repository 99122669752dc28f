// enzymedata: the enzyme kinetics data sets (Michaelis-Menten, Hill, inhibitor), their analyses
// over four linearising plots and their storage in compound files.
#pragma once

#include "Spectro/KineticsComponents/EnzymeData/DataSets.h"
#include "Spectro/KineticsComponents/EnzymeData/KineVersionCB.h"

// Joins the library's texts to the caller's resource chain and starts regresslib; every module
// that uses the library calls it once.
ORVEXA_EXPORT void InitEnzymeData();
