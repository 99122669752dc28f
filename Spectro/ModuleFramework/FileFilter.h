// The file-type lists of the suite's file dialogs ("description|pattern|description|pattern||",
// patterns separated by ';') as Qt's file dialog takes them.
#pragma once

#include "Platform/Base/Export.h"

#include <QString>
#include <QStringList>

namespace Spectrum {

struct FileDialogFilters {
    // One name filter per entry, "description (pattern pattern)": the matching is Qt's, which reads
    // the patterns inside the last parentheses only, so they are rebuilt from the entry's patterns
    // (a description's own parenthesised list is dropped); "*.*" becomes "*" (every file, as it
    // matches on Windows).
    QStringList nameFilters;
    // Per entry, the extension of its first pattern (the text after its last point); empty when
    // that holds a wildcard or there is no point.
    QStringList extensions;
};

// The list ends at its first empty description or at the end of the text.
ORVEXA_EXPORT FileDialogFilters ParseFileDialogFilter(const QString& filter);

} // namespace Spectrum
