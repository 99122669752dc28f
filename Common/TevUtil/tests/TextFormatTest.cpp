// Filling printf-style texts safely: conversions take values of their own kind, in order; anything
// else is written as it stands.
#include "Common/TevUtil/TextFormat.h"

#include <gtest/gtest.h>

using TevUtil::FormatText;
using TevUtil::TextArg;

namespace {

TEST(TextFormat, ConversionsTakeValuesOfTheirKindAndKeepTheRestAsWritten)
{
    struct Case {
        const char* format;
        std::vector<TextArg> args;
        const char* expected;
    };
    const Case cases[] = {
        {"range: %.1f nm - %.1f nm; slit: %s",
         {700.0, 300.26, QStringLiteral("2.0")},
         "range: 700.0 nm - 300.3 nm; slit: 2.0"},
        {"%d of %i, %5.2f%%, [%-4s] [%4s] %x",
         {3LL, 7LL, 1.5, QStringLiteral("ab"), QStringLiteral("cd"), 255LL},
         "3 of 7,  1.50%, [ab  ] [  cd] ff"},
        {"%s %d %n", {700.0, 300.0, QStringLiteral("1.0"), 1.6}, "%s %d %n"}, // nothing fits
        {"%n%s", {QStringLiteral("x")}, "%nx"},                               // %n never writes
        {"%s %s %s", {QStringLiteral("one")}, "one %s %s"},                   // past the last value
        {"%.3s|%ls", {QStringLiteral("abcdef"), QStringLiteral("wide")}, "abc|wide"},
        {"%999999f %.99f", {1.0, 2.0}, "%999999f %.99f"}, // absurd widths are not filled
        {"%*d %", {5LL}, "%*d %"},                        // a width from the values, a lone '%'
        {"%s", {QStringLiteral("%d %s")}, "%d %s"},       // a value's own '%' stays a value
        {"from %.*f to %.*f.", {3LL, -1e6, 3LL, 1e6}, "from -1000000.000 to 1000000.000."},
        {"[%*s] [%-*d]", {4LL, QStringLiteral("ab"), 3LL, 7LL}, "[  ab] [7  ]"},
        {"%.*f %*d", {99LL, 1.0, -5LL, 2LL}, "%.*f %*d"}, // absurd or negative '*' values
        {"%.*f %*s", {2.0, 1.0, QStringLiteral("x"), QStringLiteral("y")}, "%.*f %*s"}, // no integer
        {"%s%s%n%s%d%*.*f%hhn%99999999999d", {}, "%s%s%n%s%d%*.*f%hhn%99999999999d"},
        {"中文 %.1f 度", {20.0}, "中文 20.0 度"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatText(QString::fromUtf8(c.format), c.args).toStdString(), std::string(c.expected));
    }
}

// A value of any C++ type lands as the kind printf would have read it as.
TEST(TextFormat, ValuesGivenOneByOneKeepTheirKind)
{
    const QByteArray bytes("bytes");
    EXPECT_EQ(TevUtil::FormatTextOf(QStringLiteral("%d %u %.2f %s %s %s"), short(-3), 7u, 1.5f,
                                    "utf-8 \xc2\xb5", bytes, QStringLiteral("text"))
                  .toStdString(),
              "-3 7 1.50 utf-8 \xc2\xb5 bytes text");
    EXPECT_EQ(TevUtil::FormatTextOf(QStringLiteral("%s %d"), 5, "x").toStdString(), "%s 5");
}

} // namespace
