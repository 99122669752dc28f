// The drawing objects of report pages (text, line, rectangle, round rectangle, circle) and the
// default link pane: class ids, dispatch and event ids, and texts.
#pragma once

#include "Platform/Com/Automation.h"

#include <QString>

namespace DrawObjects {

inline constexpr CLSID CLSID_TextObject = makeGuid("{56346EA3-6A02-11D0-975B-00A024AAB300}");
inline constexpr CLSID CLSID_LineObject = makeGuid("{2BA1CE83-D906-11D0-B253-080009EC4DC9}");
inline constexpr CLSID CLSID_RectObject = makeGuid("{1B60D4E3-2DAC-11D0-BE5E-0800096BBA6E}");
inline constexpr CLSID CLSID_RoundRectObject = makeGuid("{9D992B73-88BA-11D0-9619-444553540000}");
inline constexpr CLSID CLSID_CircleObject = makeGuid("{9D992B6B-88BA-11D0-9619-444553540000}");
inline constexpr CLSID CLSID_DefaultLinkPane = makeGuid("{A9D45263-5D77-11D0-BE5E-0800096BBA6E}");

inline constexpr CLSID CLSID_TextPage = makeGuid("{9124AE6F-149F-471A-B3EA-9C9198CD1707}");
inline constexpr CLSID CLSID_LineFillPage = makeGuid("{3C11A618-CA71-4430-807B-2F0C398A6CCF}");
inline constexpr CLSID CLSID_PositionPage = makeGuid("{040EA1E5-6C4F-404F-962B-F1EC3D1DCB5B}");
inline constexpr GUID LIBID_DrawObjects = makeGuid("{4346FBC0-10C0-444A-8805-687F6C01A4FB}");

// Activate when visible, set client site first, inside out, can't link inside, recompose on
// resize; the link pane is also invisible at run time.
inline constexpr DWORD kDrawObjectMiscStatus = 0x20191;
inline constexpr DWORD kLinkPaneMiscStatus = 0x20591;

// The text object's members (stock Font, ForeColor and BackColor besides).
enum : DISPID {
    DISPID_TEXT = 1,
    DISPID_ALIGNMENT = 2,
    DISPID_WORDWRAP = 3,
    DISPID_TRANSPARENT = 4,
    DISPID_PASTETEXT = 5,
    DISPID_LOADFILE = 6,
};

enum TextAlignment : SHORT { AlignLeft = 0, AlignCentre = 1, AlignRight = 2 };

// The line, rectangle, round rectangle and circle's members.
enum : DISPID {
    DISPID_LINEWIDTH = 1,
    DISPID_LINECOLOR = 2,
    DISPID_LINESTYLE = 3,
    DISPID_FILLCOLOR = 4,
    DISPID_FILLED = 5,
    DISPID_DIRECTION = 6,    // the line's only
    DISPID_CORNERRADIUS = 7, // the round rectangle's only
};

enum LineStyle : SHORT { PenSolid = 0, PenDash = 1, PenDot = 2 };
enum LineDirection : SHORT {
    TopLeftToBottomRight = 0,
    BottomLeftToTopRight = 1,
    Horizontal = 2,
    Vertical = 3
};

// The link pane's members: the page reads and writes them.
enum : DISPID {
    DISPID_PRINTEVERY = 1,
    DISPID_LEFT = 2,
    DISPID_TOP = 3,
    DISPID_WIDTH = 4,
    DISPID_HEIGHT = 5,
    DISPID_UNITS = 6,           // read only: 0 inches, 1 millimetres
    DISPID_SIZEMOVEENABLED = 7, // read only
    DISPID_PAGEWIDTH = 8,       // read only
    DISPID_PAGEHEIGHT = 9,      // read only
};

// The link pane's events, numbered as hosts number those of every link pane.
enum : DISPID {
    EVENTID_PRINTEVERYCHANGED = 1,
    EVENTID_SIZECHANGED = 2,
    EVENTID_DATAFILELINK = 3,
    EVENTID_FONTCHANGED = 4,
    EVENTID_RESOLVELINKS = 5,
    EVENTID_PRINTLINKSELECTEDCHANGED = 6,
};

enum : UINT {
    IDS_TEXT_OBJECT = 1,
    IDS_LINE_OBJECT = 2,
    IDS_RECT_OBJECT = 3,
    IDS_ROUNDRECT_OBJECT = 4,
    IDS_CIRCLE_OBJECT = 5,
    IDS_LINK_PANE = 6,
    IDS_TEXT_PAGE = 101,
    IDS_LINE_FILL_PAGE = 102,
    IDS_POSITION_PAGE = 103,
    IDS_NOT_A_NUMBER = 120, // a position value that is not a number
    IDS_NEGATIVE_POSITION = 121,
    IDS_NOT_POSITIVE = 122,
    IDS_OUTSIDE_PAGE = 123,
};

// The built-in English text of an id.
QString drawObjectsString(UINT id);

} // namespace DrawObjects
