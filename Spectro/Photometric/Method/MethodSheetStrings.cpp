#include "Spectro/Photometric/Method/MethodSheetStrings.h"

#include "Platform/Resources/Resources.h"
#include "Spectro/Photometric/Method/AcquisitionStrings.h"
#include "Spectro/Photometric/Method/CalibrationStrings.h"
#include "Spectro/Photometric/Method/MethodStrings.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

namespace Photometric {

namespace {

const OrvexaStringEntry kSheetStrings[] = {
#include "Spectro/Photometric/Method/MethodSheetStrings.table.inc"
};

} // namespace

QString sheetString(UINT id)
{
    // A language library serves every text of the module; the module's own table has only the
    // texts its other parts use, so the sheet's and the model's own tables follow.
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("PhotometricMethodSheet"),
                                                             kSheetStrings);
    QString text = photometricString(id);
    if (text.isEmpty())
        builtIn.findString(id, text);
    if (text.isEmpty())
        text = calibrationString(id);
    if (text.isEmpty())
        text = acquisitionString(id);
    if (text.isEmpty())
        text = methodString(id);
    return text;
}

} // namespace Photometric
