// English texts of the enzyme analysis control's tables (its built-in texts are partly Chinese).
#include "Platform/Resources/Resources.h"
#include "Spectro/KineticsComponents/EnzymeFit/EnzymeFitStrings.h"

namespace {

using namespace EnzymeFit;

// Gives the Michaelis-Menten, Hill and inhibitor tables their English captions, column lists,
// messages and result lines, then passes them on through ORVEXA_LANGUAGE_LIBRARY. Many entries are
// packed lists that open with their own separator, and some of them depend on each other by
// position or by column code. An item added, dropped or moved in one list therefore has to be
// matched in its partners.
const OrvexaStringEntry kStrings[] = {
    {IDS_MM_LOAD_ROW, "Load"},
    {IDS_MM_X_CAPTIONS, "|1/[S]|[S]|v/[S]|v|[S]"},
    {IDS_MM_Y_CAPTIONS, "|1/v|[S]/v|v|v/[S]|v"},
    {IDS_MM_PLOT_NAMES, "|Lineweaver-Burk|Hanes|Woolf|Eadie-Hofstee|Michaelis-Menten"},
    {IDS_INH_SUBSTRATE_NOT_POSITIVE, "[S] must be greater than 0.0"},
    {IDS_MM_DELETE_ROWS, "Delete the selected rows?"},
    {IDS_MM_COLUMNS_PROPERTY, "MMColumns"},
    {IDS_HILL_COLUMNS_PROPERTY, "HillColumns"},
    {IDS_INH_COLUMNS_PROPERTY, "InhibitorColumns"},
    {IDS_MM_COLUMN_LIST, "|,File name,0x1|,[S],0x2|,Weight,0x8|,v,0x10|,X column,0x1000|,Y column,0x2000"},
    {IDS_INH_COLUMN_LIST, "|,File name,0x1|,[I],0x4|,Weight,0x8|,v,0x10|,1/v,0x40"},
    {IDS_HILL_COLUMN_LIST,
     "|,File name,0x1|,[S],0x2|,Weight,0x8|,v,0x10|,log[S],0x200|,log(v/(Vmax-v)),0x400"},
    {IDS_MM_DEFAULT_COLUMNS,
     "|,0x0,60,,|,0x1,60,,File|,0x2,75,,[S]|,0x8,90,,Weight|,0x10,75,,v|,0x1000,75,,[S]|,0x2000,75,,v"},
    {IDS_INH_DEFAULT_COLUMNS,
     "|,0x0,60,,|,0x1,60,,File|,0x4,120,,[I]|,0x8,90,,Weight|,0x10,90,,v|,0x40,80,,1/v"},
    {IDS_HILL_DEFAULT_COLUMNS,
     "|,0x0,60,,|,0x1,60,,File|,0x2,90,,[S]|,0x8,90,,Weight|,0x10,90,,v|,0x200,90,,log[S]"
     "|,0x400,90,,log(v/(Vmax-v))"},
    {IDS_KM_VMAX_LINE, "Km = %s, Vmax = %s"},
    {IDS_VMAX_LINE, "Vmax = %s"},
    {IDS_INVALID, "***Invalid***"},
    {IDS_MM_COLUMN_NAMES, "||Filename|[S]|[I]|Weight|v|1/[S]|1/v|[S]/v|v/[S]|log[S]|log(v/(Vmax-v))\n"},
    {IDS_MM_NO_VALUE, "***"},
    {IDS_MM_RESULT_LINE, "Km=%s, Vmax=%s, Slope=%s, r2=%s"},
    {IDS_INH_RESULT_LINE, "KI=%s, Slope=%s, r2=%s"},
    {IDS_HILL_RESULT_LINE, "n = %s, K = %s, r2 = %s"},
    {IDS_INH_CAPTION, "%s, [S]=%s, %s"},
    {IDS_HILL_CAPTION, "%s, %s"},
    {IDS_MM_PAGE_CAPTION, "Michaelis-Menten"},
    {IDS_HILL_PAGE_CAPTION, "Hill"},
    {IDS_INH_PAGE_CAPTION, "Inhibitor"},
    {IDS_MM_METHOD_LABEL, "Method:"},
    {IDS_MM_COLUMNS_LABEL, "&Columns:"},
    {IDS_INH_SUBSTRATE_LABEL, "[S]:"},
    {IDS_INH_APPLY, "Apply"},
};

} // namespace

// Result lines take ready-made text through %s in a fixed order, so Km must stay before Vmax,
// slope and r2.
ORVEXA_LANGUAGE_LIBRARY(kStrings)
