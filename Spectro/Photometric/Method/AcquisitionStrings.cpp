/*
 * Answers text ids from one built-in table, which is wrapped in a resource module on the first
 * call and reused by later calls, so callers need no setup step.
 */
#include "Spectro/Photometric/Method/AcquisitionStrings.h"

#include "Platform/Resources/Resources.h"

namespace Photometric {

namespace {

const OrvexaStringEntry kAcquisitionStrings[] = {
#include "Spectro/Photometric/Method/AcquisitionStrings.table.inc"
};

} // namespace

QString acquisitionString(UINT id)
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("PhotometricAcquisitionPages"),
                                                             kAcquisitionStrings);
    QString text;
    builtIn.findString(id, text);
    return text;
}

} // namespace Photometric
