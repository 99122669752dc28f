// The graph library's texts, by their string ids (a language library's when one serves them).
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Resources/Resources.h"

#include <QString>

namespace GraphWin {

enum : UINT {
    IDS_GRAPH_LOCK = 14500,      // "锁定(&K)"
    IDS_GRAPH_UNLOCK = 14501,    // "解锁(&K)"
    IDS_GRAPH_LINE_NAME = 14502, // "线 %d" (Line %d)
    IDS_GRAPH_DEFAULT_BUTTON = 14506,
    IDS_GRAPH_DATA_LABEL = 14507,
    IDS_GRAPH_DATA_BUTTON = 14508,
    IDS_GRAPH_DEFAULT_LABEL = 14509,
    IDS_GRAPH_OTHER_COLOR = 14510,
    IDS_GRAPH_MAJOR_MINOR = 14511,
    IDS_GRAPH_CROSSHAIR_MENU = 14512,
    IDS_GRAPH_LABEL_TEXT = 14513, // "文本" (Text)
    IDS_GRAPH_LABEL_FACE = 14514, // "宋体": face name of the label font
    IDS_GRAPH_PROPERTIES = 14515,
    IDS_GRAPH_LEGEND_PROPERTIES = 14516,
    IDS_GRAPH_LEGEND_PROPERTIES_ITEM = 14517, // the legend menu's item 14712
    IDS_GRAPH_LEGEND_TOP = 14518,             // the legend menu's sides (items 14708..14711)
    IDS_GRAPH_LEGEND_BOTTOM = 14519,
    IDS_GRAPH_LEGEND_LEFT = 14520,
    IDS_GRAPH_LEGEND_RIGHT = 14521,
};

// The string id of an item's text in one of the library's menus (14604 the graph's, 14605 the
// floating label editor's). Each menu has its own group of ids, apart from the dialogs', so that a
// language library keeps its mnemonics apart like a dialog's.
constexpr UINT menuTextId(UINT menu, UINT item)
{
    return 0x80000000u | ((0x40000u + menu) << 12) | (item & 0xFFFu);
}

// The library's own resources (the texts built into it).
ORVEXA_EXPORT Platform::Resources::ResourceHandle graphBuiltInResources();
// The text for an id: the library's language resources when they were found, else built in.
ORVEXA_EXPORT QString graphString(UINT id);
// The resources that graphString reads (set by the library's initialisation).
ORVEXA_EXPORT void setGraphResources(Platform::Resources::ResourceHandle handle);
ORVEXA_EXPORT Platform::Resources::ResourceHandle graphResources();

} // namespace GraphWin
