/*
 * Looks up the standards table's own texts by ID, from a list that is included into kStrings when
 * this source is compiled.
 */
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridStrings.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/TableTexts.h"

namespace StandardGrid {

namespace {

const OrvexaStringEntry kStrings[] = {
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridStrings.table.inc"
};
const PhotoTbl::TableTexts kTexts{"StandardGrid", kStrings};

} // namespace

QString stdString(UINT id)
{
    return PhotoTbl::builtInTableText<kTexts>(id);
}

} // namespace StandardGrid
