// A language library for tevcalc's tests; tevcalc has no texts, so one placeholder entry.
#include "Platform/Resources/Resources.h"

namespace {
const OrvexaStringEntry kStrings[] = {
    {1, "tevcalc test language"},
};
} // namespace

ORVEXA_LANGUAGE_LIBRARY(kStrings)
