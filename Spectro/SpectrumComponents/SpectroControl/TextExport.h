// The text files the analysis controls export their tables to: fields between text qualifiers,
// CR LF lines, UTF-8, written beside the target and renamed over it.
#pragma once

#include "Platform/Base/Export.h"

#include <QString>

namespace SpectroControl {

// text between qualifiers, a qualifier inside it doubled; text itself for an empty qualifier.
ORVEXA_EXPORT QString QualifiedText(const QString& text, const QString& qualifier);
// A cell's text as a field: as it stands, unless it holds the delimiter, the qualifier or a line
// break; then qualified (with a double quote when the qualifier is empty), so the line still
// splits into its fields.
ORVEXA_EXPORT QString FieldText(const QString& text, const QString& delimiter, const QString& qualifier);
// Writes text (UTF-8) into a new file beside path that then replaces it: false, with path as it
// was, when that fails.
ORVEXA_EXPORT bool WriteTextBeside(const QString& path, const QString& text);

} // namespace SpectroControl
