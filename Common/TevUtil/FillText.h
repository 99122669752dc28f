// A string-table text with one value: its first "%s" takes the value, as the platform's
// one-argument formatting does; a text without "%s" stays as it is.
#pragma once

#include <QString>

namespace TevUtil {

inline QString FillFirst(QString text, const QString& value)
{
    if (const qsizetype at = text.indexOf(QLatin1String("%s")); at >= 0)
        text.replace(at, 2, value);
    return text;
}

} // namespace TevUtil
