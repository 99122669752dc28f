// The mouse messages, key flags, menu commands and event codes a graph reports to its client.
#pragma once

#include "Platform/Base/WinTypes.h"

namespace GraphWin {

enum MouseMessage : UINT {
    GM_MOUSEMOVE = 0x0200,
    GM_LBUTTONDOWN = 0x0201,
    GM_LBUTTONUP = 0x0202,
    GM_LBUTTONDBLCLK = 0x0203,
    GM_RBUTTONDOWN = 0x0204,
    GM_RBUTTONUP = 0x0205,
};

enum KeyFlag : UINT { GMK_LBUTTON = 1, GMK_RBUTTON = 2, GMK_SHIFT = 4, GMK_CONTROL = 8, GMK_MBUTTON = 0x10 };

// Bits of the notification mask.
enum NotifyMask : long {
    NM_MOVES = 4,
    NM_LEFT_BUTTON = 8,
    NM_RIGHT_BUTTON = 0x10,
    NM_CONTEXT_MENU = 0x20,
    NM_DOUBLE_CLICK = 0x1000,
    NM_EVENTS = 0xFC3, // any of these delivers every event code
};

// Event codes.
enum GraphEvent : UINT {
    GE_LIMITS_TYPED = 1,
    GE_AUTO_SCALED = 64,
    GE_ZOOMED = 128,
    GE_LINE_COLORS_PAGE = 256,
    GE_APPEARANCE_PAGE = 512,
    GE_SETTINGS_PAGE = 1024,
    GE_COPIED = 2048,
};

// The context menu and its commands.
enum MenuCommand : int {
    IDR_GRAPH_MENU = 14604,
    ID_GRAPH_PROPERTIES = 14700,
    ID_GRAPH_CROSSHAIR_SHOW = 14702,
    ID_GRAPH_CROSSHAIR_LOCK = 14703,
    ID_GRAPH_COPY = 14704,
    ID_GRAPH_AUTO_SCALE = 14705,
    ID_GRAPH_ADD_LABEL = 14706,
    ID_GRAPH_LEGEND = 14707,
};

// Context menu of the label editor and its items.
enum : int {
    IDR_LABEL_EDIT_MENU = 14605,
    ID_LABEL_COPY = 14704,
    ID_LABEL_PASTE = 14713,
    ID_LABEL_DELETE = 14714,
    ID_LABEL_SELECT_ALL = 14715,
    ID_LABEL_CUT = 14716,
    ID_LABEL_COLOR = 14717,
    ID_LABEL_FONT = 14718,
};

// Bits of the menu configuration: an item is present only with its bit.
enum MenuConfig : long {
    MC_COPY = 1,
    MC_CROSSHAIR = 2,
    MC_LABEL = 4,
    MC_LEGEND = 8,
    MC_AUTO_SCALE = 16,
};

} // namespace GraphWin

#include <QEvent>

namespace GraphWin {

// A chosen custom menu item, sent on to the item's target object with the command's values.
class GraphCommandEvent : public QEvent {
public:
    static QEvent::Type type()
    {
        static const auto t = QEvent::Type(QEvent::registerEventType());
        return t;
    }
    GraphCommandEvent(quintptr wParam, qintptr lParam) : QEvent(type()), wParam(wParam), lParam(lParam) {}
    const quintptr wParam;
    const qintptr lParam;
};

} // namespace GraphWin
