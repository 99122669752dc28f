/*
 * Fills printf-style templates with typed values without letting the template decide how an
 * argument is read. FormatText copies plain characters and hands each '%' to readConversion, which
 * only parses; FormatText then compares the conversion's kind with the kind of the value at hand,
 * and convert rebuilds a small specification from the parsed parts for asprintf. When a check
 * fails, only the '%' is copied and scanning goes on behind it; no value is used up, so later
 * conversions still get theirs.
 */
#include "Common/TevUtil/TextFormat.h"

#include <QByteArray>

#include <algorithm>

namespace TevUtil {

namespace {

// Widths and precisions beyond these make no sense in a message and could make a huge text.
constexpr int MaxWidth = 64;
constexpr int MaxPrecision = 17;

enum class Kind { None, Number, Integer, Text };

Kind kindOf(QChar conversion)
{
    switch (conversion.unicode()) {
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
        return Kind::Number;
    case 'd':
    case 'i':
    case 'u':
    case 'x':
    case 'X':
        return Kind::Integer;
    case 's':
        return Kind::Text;
    default:
        return Kind::None;
    }
}

Kind kindOf(const TextArg& arg)
{
    if (std::holds_alternative<double>(arg))
        return Kind::Number;
    return std::holds_alternative<long long>(arg) ? Kind::Integer : Kind::Text;
}

// One conversion "%[flags][width][.precision][length]conversion" read from format at i (the '%').
struct Conversion {
    qsizetype end = 0; // past the conversion character; 0: not a conversion
    QByteArray flags;
    int width = -1, precision = -1;
    QChar conversion;
};

// A '*' width or precision takes the next value when it is an integer; `used` counts the values
// taken so.
Conversion readConversion(const QString& format, qsizetype i, const std::vector<TextArg>& values,
                          std::size_t next, std::size_t& used)
{
    // The early returns leave end at 0, which is how the caller learns that nothing usable was
    // read.
    Conversion c;
    used = 0;
    qsizetype p = i + 1;
    const auto at = [&](qsizetype k) { return k < format.size() ? format[k] : QChar(); };
    while (QStringLiteral("-+ #0").contains(at(p)) && !at(p).isNull())
        c.flags.append(char(at(p++).unicode()));
    // Leaves out untouched when neither '*' nor a digit follows, so -1 keeps meaning "no width",
    // while a bare '.' keeps the precision 0 set before the call, as in printf. The result is
    // false only for a '*' that finds no integer from 0 to 1000.
    const auto number = [&](int& out) {
        if (at(p) == QLatin1Char('*')) {
            ++p;
            const std::size_t k = next + used;
            if (k >= values.size() || !std::holds_alternative<long long>(values[k]))
                return false;
            const long long v = std::get<long long>(values[k]);
            if (v < 0 || v > 1000)
                return false;
            out = int(v);
            ++used;
            return true;
        }
        if (!at(p).isDigit() || at(p).unicode() > '9')
            return true;
        out = 0;
        while (at(p).isDigit() && at(p).unicode() <= '9') {
            // Capping at 1000 with each digit keeps a long run of digits from overflowing int; the
            // capped value still exceeds MaxWidth and MaxPrecision and is refused below.
            out = std::min(out * 10 + (at(p).unicode() - '0'), 1000);
            ++p;
        }
        return true;
    };
    if (!number(c.width))
        return c;
    if (at(p) == QLatin1Char('.')) {
        ++p;
        c.precision = 0;
        if (!number(c.precision))
            return c;
    }
    // Length modifiers are read and dropped, because convert adds the one that fits the stored
    // value: "%ld" and "%hd" both end up as "%lld".
    while (QStringLiteral("hlLqjzt").contains(at(p)) && !at(p).isNull())
        ++p;
    if (at(p).isNull() || c.width > MaxWidth || c.precision > MaxPrecision)
        return c;
    c.conversion = at(p);
    c.end = p + 1;
    return c;
}

QString pad(QString text, const Conversion& c)
{
    if (c.width > text.size())
        text = c.flags.contains('-') ? text.leftJustified(c.width) : text.rightJustified(c.width);
    return text;
}

QString convert(const Conversion& c, const TextArg& arg)
{
    QByteArray spec = "%" + c.flags;
    if (c.width >= 0)
        spec += QByteArray::number(c.width);
    if (c.precision >= 0)
        spec += "." + QByteArray::number(c.precision);
    switch (kindOf(arg)) {
    case Kind::Number:
        return QString::asprintf((spec + char(c.conversion.unicode())).constData(), std::get<double>(arg));
    case Kind::Integer:
        return QString::asprintf((spec + "ll" + char(c.conversion.unicode())).constData(),
                                 std::get<long long>(arg));
    default: {
        QString text = std::get<QString>(arg);
        // The cut comes before the padding, as in printf: "%-6.3s" turns "abcdef" into "abc"
        // followed by three spaces.
        if (c.precision >= 0)
            text.truncate(c.precision);
        return pad(text, c);
    }
    }
}

} // namespace

QString FormatText(const QString& format, const std::vector<TextArg>& values)
{
    std::size_t next = 0;
    QString out;
    out.reserve(format.size());
    for (qsizetype i = 0; i < format.size();) {
        if (format[i] != QLatin1Char('%')) {
            out += format[i++];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            i += 2;
            continue;
        }
        std::size_t used = 0;
        const Conversion c = readConversion(format, i, values, next, used);
        // Values taken by '*' come before the conversion's own: with next at 0, "%*.*f" has used 2
        // and formats values[2], after which next becomes 3.
        const std::size_t value = next + used;
        if (c.end == 0 || value >= values.size() || kindOf(c.conversion) == Kind::None ||
            kindOf(c.conversion) != kindOf(values[value])) {
            out += format[i++]; // kept as written
            continue;
        }
        out += convert(c, values[value]);
        next = value + 1;
        i = c.end;
    }
    return out;
}

} // namespace TevUtil
