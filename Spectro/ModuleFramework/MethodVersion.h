// Method file versions ("1.0", "1.1", ...) compare as decimal numbers, so that every comparison of
// a file's version with the module's gives the same answer.
#pragma once

#include <QString>

namespace Spectrum {

// The version as a number; 0 for a text that is not one.
inline double MethodVersionNumber(const QString& version)
{
    bool ok = false;
    const double number = version.trimmed().toDouble(&ok);
    return ok ? number : 0.0;
}

// Negative, zero or positive as a is older than, the same as or newer than b.
inline int CompareMethodVersions(const QString& a, const QString& b)
{
    const double x = MethodVersionNumber(a), y = MethodVersionNumber(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

} // namespace Spectrum
