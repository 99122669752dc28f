#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridStrings.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"

#include "Platform/Resources/Resources.h"

namespace UnknownGrid {

namespace {

const OrvexaStringEntry kStrings[] = {
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridStrings.table.inc"
};

} // namespace

QString unkString(UINT id)
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("UnknownGrid"), kStrings);
    QString text;
    builtIn.findString(id, text);
    return text;
}

QString unkMessageText(UINT id)
{
    const QString own = unkString(id);
    return own.isEmpty() ? PhotoTbl::tableString(id) : own;
}

} // namespace UnknownGrid
