#include "Spectro/Photometric/PhotometricStrings.h"

#include "Spectro/Photometric/PhotometricLibrary.h"

namespace Photometric {

namespace {

// The module's built-in texts are English; a language library registered for the module's class
// id replaces them.
const OrvexaStringEntry kStrings[] = {
#include "Spectro/Photometric/PhotometricStrings.table.inc"
};

} // namespace

Platform::Resources::ResourceHandle moduleBuiltInResources()
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("Photometric"), kStrings);
    return &builtIn;
}

} // namespace Photometric
