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
    {IDS_EXTENSION_PHO, "pho"},
    {IDS_EXTENSION_STD, "std"},
    {IDS_EXTENSION_UNK, "unk"},
    {IDS_EXTENSION_PMD, "pmd"},
    {IDS_FILE_CREATED, "File created '%s'"},
    {IDS_FILE_SAVED_AS, "File save as '%s'"},
    {IDS_PMD_EXPORTED, "PMD file exported as '%s'"},
    {IDS_STD_EXPORTED, "STD file exported as '%s'"},
    {IDS_SOFTWARE_NAME, "Orvexa"},
    {IDS_SOFTWARE_VERSION_OLDER, "1.1X or before"},
    {IDS_OLDER_SOFTWARE, "Lumeta"},
    {IDS_OLDER_PHOTOMETRIC, "Lumeta Photometric"},
    {IDS_OLDER_SERIES, "RX-230 Series"},
    {IDS_INSTRUMENT_NAME_UV, "UV"},
    {IDS_INSTRUMENT_TYPE_UV, "UV"},
    {IDS_MODE_GLP, "GLP Mode"},
    {IDS_MODE_SECURITY, "Security Mode"},
    {IDS_MODE_NORMAL, "Normal Mode"},
    {IDS_SELECT_GRAPH_TITLE, "Select Graph To Load"},
    {IDS_SELECT_GRAPH_CURVE, "Standard &Curve"},
    {IDS_SELECT_GRAPH_SAMPLES, "Sample &Graph"},
    {IDS_SELECT_SAMPLES_TITLE, "Select Samples"},
    {IDS_TAB_COMMENTS, "Comments"},
    {IDS_TAB_SAMPLE_PREPARATION, "Sample Preparation"},
    {IDS_TAB_HISTORY, "History"},
    {IDS_COLUMN_DESCRIPTION, "Description"},
    {IDS_COLUMN_DATE_TIME, "Date/Time"},
    {IDS_COLUMN_USER, "User"},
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
