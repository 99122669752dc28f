/*
 * Holds the window library's built-in texts and publishes them as the string module named
 * kinetics. KineticsWindowStrings hands out that module, while kineticsString asks the module
 * library for a text by its id. Some texts are lists that other code splits, so their separators
 * and order matter as much as their wording.
 */
#include "Spectro/Kinetics/Document/Window/KineWindowStrings.h"

#include "Spectro/Kinetics/Document/Window/KineticsLibrary.h"
#include "Spectro/ModuleFramework/ModuleLibrary.h"

namespace Kinetics {

namespace {

// In the token names the place fixes the right id: the leading comma makes piece 0 empty, so File
// Properties is piece 1 with id 0 and Properties piece 21 with id 20.
const OrvexaStringEntry kWindowStrings[] = {
    {IDR_KINETICS_TYPE,
     "Kinetics\nKinetics\nKinetics\nKinetics (*.kin) \n.kin\nKinetics.Document\nKinetics Document"},
    {IDS_STATUS_ACTIVE_DATA_SET, "Active Data Set: %s"},
    {IDS_NONE, "None"},
    {IDS_TAB_ACTIVE, "Active"},
    {IDS_TAB_OVERLAY, "Overlay"},
    {IDS_TAB_STACKED, "Stacked"},
    {IDS_LEGEND_CAPTION, "Legend"},
    {IDS_INSTRUMENT_TOOLBAR, "Photometer Buttons"},
    {IDS_KINETICS_TOOLBAR, "Kinetics Tool Bar"},
    {IDS_PROPERTIES_CAPTION, "%s Properties"},
    {IDS_ACTIVE_TMC_GRAPH, "Active Time Course Graph"},
    {IDS_OVERLAY_TMC_GRAPH, "Overlay Time Course Graph"},
    {IDS_STACKED_TMC_GRAPH, "Stacked Time Course Graph"},
    {IDS_SECURE_OBJECT_NAME, "Tessarin Kinetics Module"},
    {IDS_NATIVE_EXTENSIONS, "|kin|enz|kpa|kpt|kmd|tmc"},
    {IDS_TOKEN_NAMES, ",File Properties,Save File,Load File,Print Report,Edit Method,Edit Settings,Data List,"
                      "Peak Finder,Point Finder,Peak Area,Manipulation,Splicer,Perform Auto Zero,Perform "
                      "Baseline,Go To Wavelength,Acquire Data,Main Table,Enzyme Table,Activity Table,Cell "
                      "Blank,Properties"},
    {IDS_MODULE_NAME, "Kinetics"},
};

} // namespace

Platform::Resources::ResourceHandle KineticsWindowStrings()
{
    static const Platform::Resources::ResourceModule module(QStringLiteral("kinetics"), kWindowStrings);
    return &module;
}

QString kineticsString(UINT id)
{
    return moduleLibrary().String(id);
}

} // namespace Kinetics
