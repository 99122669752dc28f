// English texts of the method text control (its built-in texts are Simplified Chinese).
#include "Platform/Resources/Resources.h"
#include "Report/MethodView/IMethodView.h"

namespace {

using namespace MethodView;

// Maps the method control's text ids to English captions, column headings and menu items, and
// hands the table to the macro below. All entries are plain texts without placeholders.
const OrvexaStringEntry kStrings[] = {
    {IDS_METHODVIEW, "Tessarin Method Control"},
    {IDS_METHODVIEW_PAGE, "Tessarin Method Property Page"},
    {IDS_PAGE_GENERAL, "General"},
    {IDS_PROPERTIES_CAPTION, "Tessarin Method"},
    {IDS_SHOWN, "Shown"},
    {IDS_HIDDEN, "Hidden"},
    {IDS_COLUMN_ORDER, "Order"},
    {IDS_COLUMN_TITLE, "Description"},
    {IDS_COLUMN_SHOW, "Show"},
    {IDS_CAPTION, "Method"},
    {IDS_EMPTY_TEXT, "Method Parameters"},
    {IDS_MENU_COPY, "&Copy"},
    {IDS_MENU_PRINT, "&Print"},
    {IDS_MENU_SELECT_ALL, "&Select All"},
    {IDS_MENU_PROPERTIES, "P&roperties"},
};

} // namespace

// Properties uses R as its menu letter because Print already has P.
ORVEXA_LANGUAGE_LIBRARY(kStrings)
