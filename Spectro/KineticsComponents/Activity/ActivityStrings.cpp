/*
 * Pairs the activity table's string ids with English texts and looks them up. The pairs are
 * wrapped once in a resource module, which serves as the built-in source for lookups without a
 * language library. A lookup with a language tries that library first and falls back to the
 * module, so a partial translation still gives a text for the ids it lacks.
 */
#include "Spectro/KineticsComponents/Activity/ActivityStrings.h"

namespace Activity {

namespace {

// Both column strings name the same five columns by the bits 0x1 to 0x10, so a bit changed in one
// must change in the other.
const OrvexaStringEntry kStrings[] = {
    {IDS_ACT_CONTROL_NAME, "Tessarin Activity Table Control"},
    {IDS_ACT_GENERAL_PAGE_NAME, "Tessarin Activity Table Property Page"},
    {IDS_ACT_PROPERTIES_CAPTION, "Activity Table Properties"},
    {IDS_ACT_COLUMN_LIST, "|,Time,0x1|,Abs,0x2|,Abs-Abs(start),0x4|,dAbs,0x8|,Activity,0x10"},
    {IDS_ACT_DEFAULT_COLUMNS,
     "|,0x1,60,,Time|,0x2,75,,Abs|,0x4,90,,Abs-Abs(start)|,0x8,75,,dAbs|,0x10,75,,Activity"},
    {IDS_ACT_CAPTION, "Activity Table"},
    {IDS_ACT_COLUMNS_PAGE_NAME, "Tessarin Activity Table Column Properties"},
    {IDS_ACT_COLUMNS_PAGE, "Columns"},
    {IDS_ACT_GENERAL_PAGE, "General"},
    {IDS_ACT_BAD_PITCH, "Display Pitch must be > 0.0"},
    {IDS_ACT_BAD_FACTOR, "Factor must be > 0.0"},
    {IDS_ACT_BAD_START, "Start Time must be >= 0 and <= End Time"},
    {IDS_ACT_BAD_END, "End Time must be >= Start Time"},
    {IDS_ACT_TOO_MANY_ROWS,
     "Too many rows! Please adjust start, end, and/or pitch to reduce the number of rows."},
    {IDS_ACT_BAD_PARAMETERS, "Invalid Parameters Specified."},
    {IDS_ACT_MENU_COPY, "&Copy"},
    {IDS_ACT_MENU_SELECT_ALL, "Select &All"},
    {IDS_ACT_MENU_PROPERTIES, "&Properties..."},
    {IDS_ACT_TOKEN_CLIPBOARD, "Clipboard Operations"},
    {IDS_ACT_GROUP_PARAMETERS, "Table parameters"},
    {IDS_ACT_LABEL_START, "&Start Time :"},
    {IDS_ACT_LABEL_END, "&End Time :"},
    {IDS_ACT_LABEL_PITCH, "&Pitch :"},
    {IDS_ACT_BUTTON_APPLY, "&Apply"},
    {IDS_ACT_LABEL_FACTOR, "&Factor :"},
    {IDS_ACT_LABEL_COLUMNS, "&Columns shown:"},
    {IDS_ACT_STATUS_SAVE_AS, "Save table to ASCII file\nSave As"},
    {IDS_ACT_STATUS_COPY, "Copy table to clipboard\nCopy"},
    {IDS_ACT_STATUS_PROPERTIES, "Display property sheet\nProperties"},
    {IDS_ACT_STATUS_SELECT_ALL, "Select entire table.\nSelect All"},
};

} // namespace

Platform::Resources::ResourceHandle activityBuiltInResources()
{
    // Built on the first call and kept until the program ends, so the returned handle stays valid
    // for callers that hold on to it.
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("Activity"), kStrings);
    return &builtIn;
}

QString activityString(unsigned id)
{
    QString text;
    Platform::Resources::loadComponentString(activityBuiltInResources(), id, text);
    return text;
}

QString activityText(Platform::Resources::ResourceHandle language, unsigned id)
{
    QString out;
    // A null language skips the library lookup and goes straight to the built-in text.
    if (language && Platform::Resources::loadString(language, id, out))
        return out;
    return activityString(id);
}

} // namespace Activity
