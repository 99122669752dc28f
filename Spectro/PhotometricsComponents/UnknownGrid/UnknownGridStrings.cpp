/*
 * Looks up texts by id in one constant entry table, which message lookups try before they turn to
 * the framework's.
 */
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridStrings.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/TableTexts.h"

namespace UnknownGrid {

namespace {

const OrvexaStringEntry kStrings[] = {
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridStrings.table.inc"
};
const PhotoTbl::TableTexts kTexts{"UnknownGrid", kStrings};

} // namespace

QString unkString(UINT id)
{
    return PhotoTbl::builtInTableText<kTexts>(id);
}

QString unkMessageText(UINT id)
{
    // An empty result decides the fallback, so an own text left blank would also give way.
    const QString own = unkString(id);
    return own.isEmpty() ? PhotoTbl::tableString(id) : own;
}

} // namespace UnknownGrid
