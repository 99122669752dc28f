// The pictures of the report window's buttons and menu items (16 x 15, image files among the
// component's resources), kept as tool-bar strips: the style bar's, the tool box's and the menus'.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QIcon>

namespace ReportMaker {

enum : UINT {
    IDR_STYLE_BAR = 30732,
    IDR_TOOL_BOX = 30730,
    IDR_MENU_IMAGES = 30901,
};

// Once per process.
void RegisterReportStrips();
// The picture of a command in one of the strips.
QIcon StripIcon(UINT stripId, UINT commandId);
// The style bar's picture of a command (from its strip).
QIcon StyleBarIcon(UINT commandId);

} // namespace ReportMaker
