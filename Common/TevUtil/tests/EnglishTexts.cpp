// A language library for tevutil's tests: English texts for a validation message and a display form.
#include "Platform/Resources/Resources.h"

namespace {
const OrvexaStringEntry kStrings[] = {
    {15500, "The value must not be empty."},
    {15606, "|[%d]"},
};
} // namespace

ORVEXA_LANGUAGE_LIBRARY(kStrings)
