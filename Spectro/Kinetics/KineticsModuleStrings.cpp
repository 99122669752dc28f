/*
 * Supplies the module's built-in texts from an included table, the print item keys, and string
 * lookup by id. The lookup goes through the module library, not straight to the table.
 */
#include "Spectro/Kinetics/Window/KineWindowStrings.h"

#include "Spectro/Kinetics/KineticsLibrary.h"
#include "Spectro/ModuleFramework/ModuleLibrary.h"

namespace Kinetics {

namespace {

const OrvexaStringEntry kWindowStrings[] = {
#include "Spectro/Kinetics/Window/KineWindowStrings.table.inc"
};

} // namespace

// An entry beyond kPrintItemCount fails to compile, but a missing one leaves a null pointer at the
// end.
const char* const kPrintItemKeys[kPrintItemCount] = {
    "Peak Finder",
    "Peak Area",
    "Point Finder",
    "Data List",
    "Active Time Course Graph",
    "Overlay Time Course Graph",
    "Stacked Time Course Graph",
    "Method",
    "Main Table",
    "Activity Table",
    "Event Table",
    "Michaelis Menten Table",
    "Inhibitor Table",
    "Hill Table",
    "Active Michaelis Menten Enzyme Graph",
    "Overlay Michaelis Menten Enzyme Graph",
    "Stacked Michaelis Menten Enzyme Graph",
    "Active Inhibitor Enzyme Graph",
    "Overlay Inhibitor Enzyme Graph",
    "Stacked Inhibitor Enzyme Graph",
    "Active Hill Enzyme Graph",
    "Overlay Hill Enzyme Graph",
    "Stacked Hill Enzyme Graph",
};

Platform::Resources::ResourceHandle KineticsWindowStrings()
{
    // moduleLibrary() calls this while its own static is being built, so nothing here may call
    // moduleLibrary().
    static const Platform::Resources::ResourceModule module(QStringLiteral("kinetics"), kWindowStrings);
    return &module;
}

QString kineticsString(UINT id)
{
    return moduleLibrary().String(id);
}

} // namespace Kinetics
