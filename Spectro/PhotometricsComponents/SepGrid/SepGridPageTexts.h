// The texts of the SEP table's pages by their ids: captions, the General page's labels and the
// framework's view-page texts this table gives its own words. Built in they are Chinese; a
// language library registered for a page's class id replaces them.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Resources/Resources.h"

namespace SepGrid {

// A text of a control of a page's dialog.
constexpr UINT pageDialogTextId(UINT templateId, int controlId)
{
    return 0x80000000u | (templateId << 12) | UINT(controlId & 0xFFF);
}

enum : UINT {
    IDS_SEP_PAGE_GENERAL = 200, // "常规"
    IDS_SEP_PAGE_COLUMNS = 201, // "列"
    IDS_SEP_PAGE_ROWS = 202,    // "行"
    IDS_SEP_PAGE_SAMPLE_ID = pageDialogTextId(200, 201),
    IDS_SEP_PAGE_SAMPLES = pageDialogTextId(200, 208),
    IDS_SEP_PAGE_REPEATS = pageDialogTextId(200, 206),
    IDS_SEP_PAGE_SHOW_REPEATS = pageDialogTextId(200, 205),
    IDS_SEP_PAGE_AUTO_FILL = pageDialogTextId(200, 227),
    IDS_SEP_PAGE_STEP = pageDialogTextId(200, 230),
};

// The built-in (Chinese) page texts.
Platform::Resources::ResourceHandle sepPagesBuiltInResources();

} // namespace SepGrid
