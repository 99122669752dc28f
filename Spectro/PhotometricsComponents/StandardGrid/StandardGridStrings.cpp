#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridStrings.h"

#include "Platform/Resources/Resources.h"

namespace StandardGrid {

namespace {

const OrvexaStringEntry kStrings[] = {
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridStrings.table.inc"
};

} // namespace

QString stdString(UINT id)
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("StandardGrid"), kStrings);
    QString text;
    builtIn.findString(id, text);
    return text;
}

} // namespace StandardGrid
