// A language library for the photometric module's tests: one of the module's texts.
#include "Platform/Resources/Resources.h"

namespace {
const OrvexaStringEntry kStrings[] = {
    {22708, "Fotometrie"},
};
} // namespace

ORVEXA_LANGUAGE_LIBRARY(kStrings)
