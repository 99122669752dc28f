// What the tables' own property pages share: their members' values read from variants, the
// number an ID text starts with, tab stops, a page text from the language library first, and the
// rules of the sample-ID stem and the step value.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Automation.h"
#include "Platform/Resources/Resources.h"

#include <QString>

class QLineEdit;
class QWidget;

namespace PhotoTbl {

class CPhotoTblCtrl;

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

// Whether a typed stem may stand as the table's sample-ID stem: its own stem does; another one
// when the first automatic ID made of it ("_1" appended under repeats) is valid and in no row.
ORVEXA_EXPORT bool StemIsFree(CPhotoTblCtrl& table, const QString& text);
// The stem and the step are typed only under Auto Fill and while the instrument reads nothing; a
// step left empty then becomes 1.
ORVEXA_EXPORT void ApplyAutoFillEditRules(const CPhotoTblCtrl& table, bool autoFill, QLineEdit* step,
                                          QLineEdit* sampleId);

} // namespace PhotoTbl
