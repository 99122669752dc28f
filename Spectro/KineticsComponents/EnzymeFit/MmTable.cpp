/*
 * Maps each of the four transforms to its header picture, any other index to 0.
 */
#include "Spectro/KineticsComponents/EnzymeFit/MmTable.h"

namespace EnzymeFit {

UINT CMmHeader::IconIdOf(int transform) const
{
    static constexpr UINT icons[] = {205, 202, 201, 208};
    return transform >= 0 && transform < EnzymeData::kTransformCount ? icons[transform] : 0;
}

} // namespace EnzymeFit
