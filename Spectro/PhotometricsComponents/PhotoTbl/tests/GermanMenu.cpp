// A language library for the table tests: German text for one item of the table's menu.
#include "Platform/Resources/Resources.h"

namespace {
const OrvexaStringEntry kStrings[] = {
    {20301, "&Kopieren"},
};
} // namespace

ORVEXA_LANGUAGE_LIBRARY(kStrings)
