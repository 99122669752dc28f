// An English language library for the graph library's tests.
#include "Platform/Resources/Resources.h"

namespace {
const OrvexaStringEntry kStrings[] = {
    {14500, "Loc&k"}, {14501, "Unloc&k"}, {14502, "Line %d"}, {14513, "Text"}, {14514, "DejaVu Sans"},
};
} // namespace

ORVEXA_LANGUAGE_LIBRARY(kStrings)
