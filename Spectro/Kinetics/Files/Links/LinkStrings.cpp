#include "Spectro/Kinetics/Files/Links/LinkStrings.h"

namespace Kinetics {

namespace {

const OrvexaStringEntry kLinkStrings[] = {
    {23462, "Active Time Course File"},      {23463, "Active Michaelis Menten File"},
    {23464, "Active Inhibitor File"},        {23465, "Active Hill File"},
    {23466, "Overlay Time Course Files"},    {23467, "Overlay Michaelis Menten Files"},
    {23468, "Overlay Inhibitor Files"},      {23469, "Overlay Hill Files"},
    {23470, "Stacked Time Course Files"},    {23471, "Stacked Michaelis Menten Files"},
    {23472, "Stacked Inhibitor Files"},      {23473, "Stacked Hill Files"},
    {23474, "Most Recent Time Course File"}, {23475, "Most Recent Michaelis Menten File"},
    {23476, "Most Recent Inhibitor File"},   {23477, "Most Recent Hill File"},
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
