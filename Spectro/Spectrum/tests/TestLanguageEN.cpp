// An English language library for the spectrum module's tests: one of the module's texts.
#include "Platform/Resources/Resources.h"

namespace {
const OrvexaStringEntry kStrings[] = {
    {21250, "raw"},
};
} // namespace

ORVEXA_LANGUAGE_LIBRARY(kStrings)
