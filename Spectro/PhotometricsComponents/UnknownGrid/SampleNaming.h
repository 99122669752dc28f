// Naming rules of the unknown-sample table that need no table: blank-row names, typed and
// automatic sample IDs, and renaming a column inside formulas. Names compare as the table's
// look-ups do (ignoring case).
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdRules.h"

#include <QString>

#include <functional>
#include <optional>

namespace UnknownGrid {

// Whether a name is taken (by a row or a sample of the table).
using NameInUse = std::function<bool(const QString&)>;

// The automatic-ID step the table accepts.
using PhotoTbl::kMaxStepValue;
using PhotoTbl::kMinStepValue;
// Candidates tried before an automatic ID gives up.
inline constexpr int kMaxAutoIdTries = 32766;

// An average row's name ("B-Avg") as a blank's name ("BAvg"); other names unchanged.
QString BlankNameFromAverage(const QString& name);
// A blank row's name that no sample uses: the name, else "name(B)", "name(B2)", "name(B3)", ...
QString UniqueBlankRowName(const QString& name, const NameInUse& inUse);

// A typed ID with automatic IDs on: "abc" becomes "abc_1", "abc_007" becomes "abc_7"; numbers
// and texts whose part after "_" is no number stay as typed.
QString NormaliseTypedSampleId(const QString& text);

// The next automatic ID after stem with the step: a number counts on (1 to 32767, wrapping to
// the step), a text "name_n" counts its n on, a text without "_" starts at "name_1"; IDs in use
// are skipped. Nothing after kMaxAutoIdTries candidates, or for a step outside 1 to 100.
std::optional<QString> NextAutomaticSampleId(const QString& stem, int step, const NameInUse& inUse);

// The text with every whole operand equal to oldName (ignoring case) replaced by newName. An
// operand ends at a blank, an operator or a parenthesis, so "(AB/A)" renaming A gives "(AB/X)".
QString RenameOperand(const QString& text, const QString& oldName, const QString& newName);

} // namespace UnknownGrid
