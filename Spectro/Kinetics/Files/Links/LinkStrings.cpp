#include "Spectro/Kinetics/Files/Links/LinkStrings.h"

namespace Kinetics {

namespace {

const OrvexaStringEntry kLinkStrings[] = {
    {23462, "Active Time Course File"},
    {23463, "Active Michaelis Menten File"},
    {23464, "Active Inhibitor File"},
    {23465, "Active Hill File"},
    {23466, "Overlay Time Course Files"},
    {23467, "Overlay Michaelis Menten Files"},
    {23468, "Overlay Inhibitor Files"},
    {23469, "Overlay Hill Files"},
    {23470, "Stacked Time Course Files"},
    {23471, "Stacked Michaelis Menten Files"},
    {23472, "Stacked Inhibitor Files"},
    {23473, "Stacked Hill Files"},
    {23474, "Most Recent Time Course File"},
    {23475, "Most Recent Michaelis Menten File"},
    {23476, "Most Recent Inhibitor File"},
    {23477, "Most Recent Hill File"},
    {23356, "Time ( %1 )"},
    {23788, "Now processing, please wait..."},
    {23316, "Data is"},
    {23317, "Original"},
    {23318, "Modified"},
    {23320, "Analyst"},
    {23321, "Date/Time"},
    {23322, "Comments"},
    {23771, "Software Information"},
    {23772, "Software Name"},
    {23773, "Version"},
    {23774, "Mode"},
    {23775, "Data Information"},
    {23776, "Instrument Information"},
    {23777, "Instrument Name"},
    {23778, "Instrument Type"},
    {23779, "Model (S/N)"},
    {23781, "GLP Mode"},
    {23782, "Security Mode"},
    {23783, "Normal Mode"},
};

} // namespace

Platform::Resources::ResourceHandle KineticsLinkStrings()
{
    static const Platform::Resources::ResourceModule module(QStringLiteral("kineticslinks"), kLinkStrings);
    return &module;
}

QString KineticsLinkText(UINT id)
{
    QString out;
    Platform::Resources::loadComponentString(KineticsLinkStrings(), id, out);
    return out;
}

} // namespace Kinetics
