// The graph library's dialogs and property pages: template and control ids, context help ids and
// the texts of the controls (a language library may replace any of them by its dialog text id).
#pragma once

#include "Spectro/PhotometricsComponents/GraphWin/GraphStrings.h"

namespace GraphWin {

// The string id of a dialog control's text (control 0: the caption; list items from 0xFA0).
constexpr UINT dialogTextId(UINT templateId, int controlId)
{
    return 0x80000000u | (templateId << 12) | UINT(controlId & 0xFFF);
}
constexpr int kListItemBase = 0xFA0;

inline QString dialogText(UINT templateId, int controlId)
{
    return graphString(dialogTextId(templateId, controlId));
}

// Templates.
enum : UINT {
    IDD_LIMITS_PAGE = 14800,
    IDD_SETTINGS_PAGE = 14801,
    IDD_LEGEND_OPTIONS = 14802,
    IDD_LINE_COLORS_PAGE = 14803,
    IDD_COLOR_DIALOG = 14804,
    IDD_APPEARANCE_PAGE = 14805,
};

// Page configuration bits.
enum PageConfig : int { PC_APPEARANCE = 1, PC_LINE_COLORS = 2, PC_LIMITS = 4, PC_SETTINGS = 8 };

// What the pickers, palettes and the colour dialog tell their page (the message numbers).
enum PickerMessage : UINT {
    WM_APP_COLOR = 0x8000 + 1000,
    WM_APP_LINE_TYPE = 0x8000 + 1001,
    WM_APP_MARKER = 0x8000 + 1002,
    WM_APP_COLOR_ADDED = 0x8000 + 1003,
};

} // namespace GraphWin
