/*
 * Looks a text up by id, first through photometricString and, when that answer is empty, in the
 * table compiled in here. windowBuiltInString skips the first step, so its answer does not follow
 * the language library.
 */
#include "Spectro/Photometric/Window/WindowStrings.h"

#include "Platform/Resources/Resources.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

namespace Photometric {

namespace {

const OrvexaStringEntry kWindowStrings[] = {
#include "Spectro/Photometric/Window/WindowStrings.table.inc"
};

} // namespace

namespace {

const Platform::Resources::ResourceModule& builtInModule()
{
    // Built at the first lookup and shared by later ones.
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("PhotometricWindow"),
                                                             kWindowStrings);
    return builtIn;
}

} // namespace

QString windowString(UINT id)
{
    QString text = photometricString(id);
    if (text.isEmpty())
        builtInModule().findString(id, text);
    return text;
}

QString windowBuiltInString(UINT id)
{
    QString text;
    builtInModule().findString(id, text);
    return text;
}

} // namespace Photometric
