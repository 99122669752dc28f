// A language library for tevui's tests: English texts for some of the box's buttons.
#include "Platform/Resources/Resources.h"

namespace {
const OrvexaStringEntry kStrings[] = {
    {14005, "&Yes"},
    {14006, "&No"},
    {14020, "\t,;"},
};
} // namespace

ORVEXA_LANGUAGE_LIBRARY(kStrings)
