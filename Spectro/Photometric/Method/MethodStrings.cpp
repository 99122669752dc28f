/*
 * Serves the method model's texts: the table compiled in from the .inc list backs one resource
 * module, built on the first methodString call.
 */
#include "Spectro/Photometric/Method/MethodStrings.h"

#include "Platform/Resources/Resources.h"

namespace Photometric {

namespace {

const OrvexaStringEntry kStrings[] = {
#include "Spectro/Photometric/Method/MethodStrings.table.inc"
};

} // namespace

QString methodString(UINT id)
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("PhotometricMethod"), kStrings);
    QString text;
    Platform::Resources::loadComponentString(&builtIn, id, text);
    return text;
}

} // namespace Photometric
