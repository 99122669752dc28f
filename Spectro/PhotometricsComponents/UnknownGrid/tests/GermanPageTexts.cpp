// A language library for the page tests: German captions and list texts of the table's pages.
#include "Platform/Resources/Resources.h"

namespace {
const OrvexaStringEntry kStrings[] = {
    {100, "Allgemein"}, {101, "Spalten"}, {102, "Zeilen"}, {1001, "Zustand"}, {1002, "Anzeigen"},
};
} // namespace

ORVEXA_LANGUAGE_LIBRARY(kStrings)
