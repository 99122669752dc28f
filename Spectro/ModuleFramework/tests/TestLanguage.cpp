// A language library for the resource scope tests: English texts for two framework ids and a
// document template's strings.
#include "Platform/Resources/Resources.h"

namespace {
const OrvexaStringEntry kStrings[] = {
    {21440, "The method configuration file could not be saved."},
    {21441, "The method configuration file could not be loaded."},
    {30500, "Spectrum\nSpectrum\nSpectrum\nSpectrum files (*.spc)\n.spc\nOrvexa.Spectrum\nSpectrum file"},
    {30501, "&Scan"},
};
} // namespace

ORVEXA_LANGUAGE_LIBRARY(kStrings)
