// Filling a printf-style text from a string table or a language library with values, safely: the
// text is never handed to printf as its format. Each conversion takes the next value only when its
// kind matches the value (f, e, g for a number; d, i, u, x for an integer; s for a text); a
// conversion that does not match, one past the last value, and "%n" stay in the result as they
// are written, so that a translated text with a stray or wrong conversion still reads sensibly.
#pragma once

#include "Platform/Base/Export.h"

#include <QString>

#include <variant>
#include <vector>

namespace TevUtil {

using TextArg = std::variant<double, long long, QString>;

ORVEXA_EXPORT QString FormatText(const QString& format, const std::vector<TextArg>& args);

} // namespace TevUtil
