// The string id of a dialog control's text (control 0: the caption), which a language library
// can replace like any other string. Every module numbers its dialogs' texts this way.
#pragma once

#include "Platform/Base/WinTypes.h"

namespace Spectrum {

constexpr UINT dialogTextId(UINT templateId, int controlId)
{
    return 0x80000000u | (templateId << 12) | UINT(controlId & 0xFFF);
}

} // namespace Spectrum
