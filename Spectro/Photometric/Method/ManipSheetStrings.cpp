/*
 * Finds a text by its id in three sources in turn, taking the first that is not empty.
 */
#include "Spectro/Photometric/Method/ManipSheetStrings.h"

#include "Platform/Resources/Resources.h"
#include "Spectro/Photometric/Method/MethodSheetStrings.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

namespace Photometric {

namespace {

const OrvexaStringEntry kManipStrings[] = {
#include "Spectro/Photometric/Method/ManipSheetStrings.table.inc"
};

} // namespace

QString manipString(UINT id)
{
    // Static, so the table is wrapped once, on the first call.
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("PhotometricManipulation"),
                                                             kManipStrings);
    QString text = photometricString(id);
    if (text.isEmpty())
        builtIn.findString(id, text);
    // Last resort, whose answer is returned even when empty.
    if (text.isEmpty())
        text = sheetString(id);
    return text;
}

} // namespace Photometric
