/*
 * Looks up the calibration page's texts by id in a string table compiled into the module.
 */
#include "Spectro/Photometric/Method/CalibrationStrings.h"

#include "Platform/Resources/Resources.h"

namespace Photometric {

namespace {

const OrvexaStringEntry kCalibrationStrings[] = {
#include "Spectro/Photometric/Method/CalibrationStrings.table.inc"
};

} // namespace

QString calibrationString(UINT id)
{
    // A function-local static, so the resource module is built once, on the first lookup.
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("PhotometricCalibrationPage"),
                                                             kCalibrationStrings);
    QString text;
    builtIn.findString(id, text);
    return text;
}

} // namespace Photometric
