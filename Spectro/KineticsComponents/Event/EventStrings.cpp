/*
 * Holds the event table's texts in one table keyed by id and looks them up through a resource
 * module built on first use.
 */
#include "Spectro/KineticsComponents/Event/EventStrings.h"

namespace Event {

namespace {

// The codes in both column strings must agree with EventField. Date and Time, for example, is 0x2
// in the spec, where the code comes before the caption, and 0x2 in the check list, where it comes
// after.
const OrvexaStringEntry kStrings[] = {
    {IDS_EVENT_CONTROL_NAME, "Tessarin Event Control"},
    {IDS_EVENT_PROPERTIES, "Event Table Properties"},
    {IDS_EVENT_COLUMNS, "|,0x1,60,,No.|,0x2,128,,Date and Time|,0x4,64,,Length|,0x8,240,,Description"},
    {IDS_EVENT_COLUMN_LIST, "|,No.,0x1|,Date and Time,0x2|,Length,0x4|,Description,0x8"},
    {IDS_EVENT_PAGE_NAME, "Tessarin Event Control Properties"},
    {IDS_EVENT_PAGE_CAPTION, "General"},
    {IDS_EVENT_LENGTH_FORMAT, "%H:%M:%S"},
    {IDS_EVENT_CAPTION, "Event List"},
    {IDS_EVENT_TOKEN_MODIFY, "Modify"},
    {IDS_EVENT_PAGE_LABEL, "&Columns"},
    {IDS_EVENT_MENU_COPY, "&Copy"},
    {IDS_EVENT_MENU_PRINT, "&Print"},
    {IDS_EVENT_MENU_PROPERTIES, "P&roperties..."},
    {IDS_EVENT_PROMPT_COPY, "Copy current table to clipboard\nCopy"},
    {IDS_EVENT_PROMPT_SAVEAS, "Save current table to an ASCII File\nSave As"},
    {IDS_EVENT_PROMPT_PRINT, "Do a quick print of current table\nPrint"},
    {IDS_EVENT_PROMPT_PROPERTIES, "Display property sheet\nProperties"},
};

} // namespace

Platform::Resources::ResourceHandle eventBuiltInResources()
{
    // Static because callers receive its address, which must stay valid after the return.
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("Event"), kStrings);
    return &builtIn;
}

QString eventString(unsigned id)
{
    // Starts empty, so an id for which nothing is loaded gives an empty text.
    QString text;
    Platform::Resources::loadComponentString(eventBuiltInResources(), id, text);
    return text;
}

} // namespace Event
