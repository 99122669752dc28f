#include "Spectro/Photometric/Method/MethodStrings.h"

#include "Platform/Resources/Resources.h"

namespace Photometric {

namespace {

const OrvexaStringEntry kStrings[] = {
    {IDS_DEFAULT_UNIT, "mg/l"},
    {IDS_COLUMN_NAME_USED, "The supplied column name has already been used. Please enter a new one."},
    {IDS_RAW_DATA, "Raw Data"},
    {IDS_ENTRY_CREATED, "created"},
    {IDS_ENTRY_DELETED, "deleted"},
    {IDS_COLUMN_NAME_INVALID, "The supplied column name is invalid."},
    {IDS_COLUMN_NAME_RESERVED, "The supplied name is invalid. It is a reserved column name."},
    {IDS_COLUMN_NAME_KEYWORD, "The supplied name is invalid. It is a keyword."},
    {IDS_METHOD_READ_FAILED, "The method of \"%1\" cannot be read (%2): %3"},
    {IDS_METHOD_WRITE_FAILED, "The method cannot be saved into \"%1\" (%2): %3"},
};

} // namespace

QString methodString(UINT id)
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("PhotometricMethod"), kStrings);
    QString text;
    Platform::Resources::loadComponentString(&builtIn, id, text);
    return text;
}

} // namespace Photometric
