// A language library for the resource tests: German texts for two of the test component's ids.
#include "Platform/Resources/Resources.h"

namespace {
const OrvexaStringEntry kStrings[] = {
    {100, "Spektrum"},
    {101, "Wellenl\xc3\xa4nge"},
};
} // namespace

ORVEXA_LANGUAGE_LIBRARY(kStrings)
