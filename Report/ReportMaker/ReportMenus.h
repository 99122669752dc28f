// The report window's menus: its shared menu bar (the container appends Tools, Window and Help)
// and the view's two pop-ups. Every item carries its command id in the property "commandId".
#pragma once

#include "Container/Interfaces/TEVCommandIds.h"
#include "Platform/Base/WinTypes.h"

class QMenu;
class QMenuBar;
class QWidget;

namespace ReportMaker {

// Command ids of the menus that other parts do not name.
enum : UINT {
    ID_FILE_PROPERTIES = 30785,
    ID_EDIT_OPTIONS = 30761,
    ID_EDIT_SECURITY = 30792,
    ID_OBJECT_PROPERTIES = 30762,
    ID_DELETE_OBJECT = 30650,
    ID_VIEW_STYLE_BAR = 30787,
    ID_VIEW_OBJECT_BAR = 30790,
    ID_VIEW_OUTPUT = 30793,
    ID_ZOOM_IN = 30923,
    ID_ZOOM_OUT = 30924,
    ID_SETTINGS = 30786,
    ID_INSERT_PAGE_NUMBER = 30911,
    ID_INSERT_DATE = 30912,
    ID_INSERT_FIELD = 30913,
    ID_INSERT_HEADER = 30914,
    ID_INSERT_TIME = 30915,
    ID_INSERT_FOOTER = 30916,
    ID_INSERT_MODULE_MENU = 30918,
    ID_BRING_TO_FRONT = 30753,
    ID_SEND_TO_BACK = 30754,
    ID_BRING_FORWARD = 30755,
    ID_SEND_BACKWARD = 30756,
};
// The standard ones are the container's, the same in every module.
using enum TEVCommand::Id;

inline constexpr char kCommandIdProperty[] = "commandId";

QMenuBar* CreateReportMenu();
// The "OCX" pop-up: what may be done with the selected object.
QMenu* CreateObjectPopup(QWidget* parent);
// The "View Popup": the page's commands.
QMenu* CreateViewPopup(QWidget* parent);

} // namespace ReportMaker
