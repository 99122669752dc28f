// The texts and command ids of the spectrum module's window: the module object, its frame, tool
// bars, menus and views. The texts live in the module's string table (SpectrumStrings.cpp), which
// a language library replaces as a whole.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/Spectrum/Document/DocumentStrings.h"

#include <QString>

#include "Spectro/Spectrum/Window/WindowStrings.ids.h"

namespace Spectrum {

// The string id of an item's text in a popup of the module's menu (popup kMenuBar: the popups'
// own names). Each popup has its own group of ids, so a language library keeps its mnemonics apart
// like those of a dialog.
inline constexpr int kMenuBar = 7;
constexpr UINT menuTextId(int popup, int item)
{
    return 0x80000000u | ((0x40000u + UINT(IDR_SPECTRUM_TYPE) * 8u + UINT(popup & 7)) << 12) |
           UINT(item & 0xFFF);
}

QString windowString(UINT id);
// A text with its first "%s" filled in.
QString windowString(UINT id, const QString& fill);

} // namespace Spectrum
