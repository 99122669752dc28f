// What the tables' own property pages share: their members' values read from variants, the
// number an ID text starts with, tab stops, and a page text from the language library first.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Automation.h"
#include "Platform/Resources/Resources.h"

#include <QString>

class QWidget;

namespace PhotoTbl {

// The variant as a number (0 when it is none) or as a text (empty when it is none).
ORVEXA_EXPORT double VariantNumber(const Platform::Com::Variant& v);
ORVEXA_EXPORT QString VariantText(const Platform::Com::Variant& v);
// The number a text starts with (0 when it starts with none), as the sample-ID suffix rule reads
// it; at most nine digits.
ORVEXA_EXPORT long LeadingNumber(const QString& text);
// Whether Tab stops at the control.
ORVEXA_EXPORT void SetTabStop(QWidget* w, bool on);
// The text from the language library when it has one, else from the table's built-in texts.
ORVEXA_EXPORT QString PageString(Platform::Resources::ResourceHandle language,
                                 Platform::Resources::ResourceHandle builtIn, UINT id);

} // namespace PhotoTbl
