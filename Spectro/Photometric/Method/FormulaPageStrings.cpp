/*
 * Looks a text up in the module's strings first, then in the built-in table and last in
 * manipString; an empty result counts as not found and passes the id on.
 */
#include "Spectro/Photometric/Method/FormulaPageStrings.h"

#include "Platform/Resources/Resources.h"
#include "Spectro/Photometric/Method/ManipSheetStrings.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

namespace Photometric {

namespace {

const OrvexaStringEntry kFormulaStrings[] = {
#include "Spectro/Photometric/Method/FormulaPageStrings.table.inc"
};

} // namespace

QString formulaString(UINT id)
{
    // Built on the first call and then shared by later ones.
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("PhotometricFormulaPages"),
                                                             kFormulaStrings);
    QString text = photometricString(id);
    if (text.isEmpty())
        builtIn.findString(id, text);
    if (text.isEmpty())
        text = manipString(id);
    return text;
}

} // namespace Photometric
