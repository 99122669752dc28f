// English texts of areameter (its built-in texts are Chinese).
#include "Platform/Resources/Resources.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterIds.h"

namespace {

using namespace AreaMeter;

const OrvexaStringEntry kStrings[] = {
    {IDS_TYPE_NAME, "Tessarin Peak Area Control"},
    {IDS_DEBUG_PAGE_NAME, "Debug Property Page"},
    {IDS_DEBUG_PAGE, "Debug"},
};

} // namespace

ORVEXA_LANGUAGE_LIBRARY(kStrings)
