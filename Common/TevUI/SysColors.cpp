/*
 * Answers Win32 colour indices from a Qt palette. sysColorRole looks the index up in kTable and
 * gives a palette group and role, and GetSysColor reads that colour from the palette passed in, or
 * from the application's palette when none is passed.
 */
#include "Common/TevUI/SysColors.h"

#include <QGuiApplication>

namespace TevUI {

namespace {

struct Entry {
    int index;
    SysColorRole role;
};

// The group matters as much as the role: COLOR_GRAYTEXT and COLOR_WINDOWTEXT both use Text, and
// only Disabled against Active tells them apart.
constexpr auto A = QPalette::Active;
constexpr auto I = QPalette::Inactive;
constexpr auto D = QPalette::Disabled;

// Captions and borders are drawn by the window manager here; their nearest palette entries are
// the highlight (active) and the inactive button colours.
constexpr Entry kTable[] = {
    {COLOR_SCROLLBAR, {A, QPalette::Button}},
    {COLOR_BACKGROUND, {A, QPalette::Window}},
    {COLOR_ACTIVECAPTION, {A, QPalette::Highlight}},
    {COLOR_INACTIVECAPTION, {I, QPalette::Button}},
    {COLOR_MENU, {A, QPalette::Window}},
    {COLOR_WINDOW, {A, QPalette::Base}},
    {COLOR_WINDOWFRAME, {A, QPalette::Shadow}},
    {COLOR_MENUTEXT, {A, QPalette::WindowText}},
    {COLOR_WINDOWTEXT, {A, QPalette::Text}},
    {COLOR_CAPTIONTEXT, {A, QPalette::HighlightedText}},
    {COLOR_ACTIVEBORDER, {A, QPalette::Button}},
    {COLOR_INACTIVEBORDER, {I, QPalette::Button}},
    {COLOR_APPWORKSPACE, {A, QPalette::Mid}},
    {COLOR_HIGHLIGHT, {A, QPalette::Highlight}},
    {COLOR_HIGHLIGHTTEXT, {A, QPalette::HighlightedText}},
    {COLOR_BTNFACE, {A, QPalette::Button}},
    {COLOR_BTNSHADOW, {A, QPalette::Dark}},
    {COLOR_GRAYTEXT, {D, QPalette::Text}},
    {COLOR_BTNTEXT, {A, QPalette::ButtonText}},
    {COLOR_INACTIVECAPTIONTEXT, {I, QPalette::WindowText}},
    {COLOR_BTNHIGHLIGHT, {A, QPalette::Light}},
    {COLOR_3DDKSHADOW, {A, QPalette::Shadow}},
    {COLOR_3DLIGHT, {A, QPalette::Midlight}},
    {COLOR_INFOTEXT, {A, QPalette::ToolTipText}},
    {COLOR_INFOBK, {A, QPalette::ToolTipBase}},
    {COLOR_HOTLIGHT, {A, QPalette::Link}},
    {COLOR_GRADIENTACTIVECAPTION, {A, QPalette::Highlight}},
    {COLOR_GRADIENTINACTIVECAPTION, {I, QPalette::Button}},
    {COLOR_MENUHILIGHT, {A, QPalette::Highlight}},
    {COLOR_MENUBAR, {A, QPalette::Window}},
};

} // namespace

// On false, role is left untouched, so a caller must check the result before using it.
bool sysColorRole(int index, SysColorRole& role)
{
    for (const Entry& e : kTable)
        if (e.index == index) {
            role = e.role;
            return true;
        }
    return false;
}

} // namespace TevUI

QColor GetSysColor(int index, const QPalette& palette)
{
    TevUI::SysColorRole role;
    // An index without a table row gives black, which a caller cannot tell from a palette colour
    // that is black.
    if (!TevUI::sysColorRole(index, role))
        return Qt::black;
    return palette.color(role.group, role.role);
}

QColor GetSysColor(int index)
{
    // The palette is read at each call, so a caller that stores the colour must ask again after
    // the palette changes.
    return GetSysColor(index, QGuiApplication::palette());
}
