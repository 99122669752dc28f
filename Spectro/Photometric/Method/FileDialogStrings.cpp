/*
 * Finds a text by its string id in three places in turn and takes the first that is not empty:
 * photometricString, the table included here, then sheetString, whose result is returned even when
 * empty.
 */
#include "Spectro/Photometric/Method/FileDialogStrings.h"

#include "Platform/Resources/Resources.h"
#include "Spectro/Photometric/Method/MethodSheetStrings.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

namespace Photometric {

namespace {

const OrvexaStringEntry kFileDialogStrings[] = {
#include "Spectro/Photometric/Method/FileDialogStrings.table.inc"
};

} // namespace

QString fileDialogString(UINT id)
{
    // Built once, on the first call, and used by later ones.
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("PhotometricFileDialogs"),
                                                             kFileDialogStrings);
    QString text = photometricString(id);
    if (text.isEmpty())
        builtIn.findString(id, text);
    if (text.isEmpty())
        text = sheetString(id);
    return text;
}

} // namespace Photometric
