// Filling a printf-style text from a string table or a language library with values, safely: the
// text is never handed to printf as its format. Each conversion takes the next value only when its
// kind matches the value (f, e, g for a number; d, i, u, x for an integer; s for a text); a
// conversion that does not match, one past the last value, and "%n" stay in the result as they
// are written, so that a translated text with a stray or wrong conversion still reads sensibly.
// A '*' width or precision takes an integer value (0 .. the limits) before the conversion's own.
#pragma once

#include "Platform/Base/Export.h"

#include <QByteArray>
#include <QString>

#include <type_traits>
#include <variant>
#include <vector>

namespace TevUtil {

using TextArg = std::variant<double, long long, QString>;

ORVEXA_EXPORT QString FormatText(const QString& format, const std::vector<TextArg>& args);

// A value as FormatText takes it: floating point as a number, integers as integers, texts (UTF-8
// for char strings and byte arrays) as texts.
template <class T> TextArg ToTextArg(const T& value)
{
    if constexpr (std::is_floating_point_v<T>)
        return double(value);
    else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
        return static_cast<long long>(value);
    else if constexpr (std::is_same_v<T, QByteArray>)
        return QString::fromUtf8(value);
    else if constexpr (std::is_convertible_v<T, const char*>)
        return QString::fromUtf8(static_cast<const char*>(value));
    else
        return QString(value);
}

// FormatText with the values given one by one, in printf's order.
template <class... A> QString FormatTextOf(const QString& format, const A&... values)
{
    return FormatText(format, {ToTextArg(values)...});
}

} // namespace TevUtil
