/*
 * Holds the control's built-in English texts, used for strings the language library does not
 * supply.
 */
#include "Report/History/IHistory.h"

namespace History {

namespace {

const OrvexaStringEntry kStrings[] = {
    {IDS_HISTORY, "Tessarin History Control"},
    {IDS_HISTORY_PPG, "Tessarin History Property Page"},
    {IDS_DESCRIPTION, "Description"},
    {IDS_DATETIME, "Date/Time"},
    {IDS_USER, "User"},
    {IDS_CAPTION, "History"},
};

} // namespace

Platform::Resources::ResourceHandle historyBuiltInResources()
{
    // Made on the first call and kept, so the returned address stays valid afterwards.
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("History"), kStrings);
    return &builtIn;
}

} // namespace History
