/*
 * Checks CIntlNumber, which turns a double into text with a locale's separators and reads typed
 * text back into a double. Zero and sizes between 1e-6 and 1e6 are expected as plain decimals,
 * other sizes in an exponent form. Tests of the user's own settings write them to the registry and
 * refresh the locale before making a number. Decimals, locale and format given to one call stay in
 * the object for the next, so the order of calls on one object matters. A refused text leaves
 * number and text as they were and clears IsValid.
 */
#include "Common/TevUtil/IntlNumber.h"
#include "Platform/Locale/Locale.h"
#include "Platform/Registry/Registry.h"
#include "Testing/Printers.h"
#include "Testing/TestEnvironment.h"

#include <algorithm>
#include <cmath>

using namespace TevUtil;

namespace IntlNumberTesting {

constexpr DWORD kDot = 0x0409;   // English (United States): '.' decimal, ',' thousands
constexpr DWORD kComma = 0x0407; // German (Germany): ',' decimal, '.' thousands

struct FormatCase {
    DWORD locale;
    double value;
    int digits;
    const char* text;
};

class IntlNumberTest : public Testing::TempEnvTest {};

TEST_F(IntlNumberTest, FormatsFixedAndExponentFormsWithTheLocaleSeparatorsAndNoGrouping)
{
    // The limits themselves belong to the exponent form: 1e6 and 1e-6 use it, 999999.5 and 1.5e-6
    // do not, so 1.5e-6 with three decimals shows as 0.000. An exponent has a sign and at least
    // three digits. The decimals asked for also round the exponent form: -1234567 with three gives
    // -1.235e+006.
    const FormatCase cases[] = {
        {kDot, 0.0, 2, "0.00"},
        {kDot, 999999.5, 1, "999999.5"},
        {kDot, 1000000.0, 2, "1.00e+006"},
        {kDot, 1e-6, 2, "1.00e-006"},
        {kDot, 1.5e-6, 3, "0.000"}, // just inside the fixed range
        {kDot, 123456.789, 2, "123456.79"},
        {kDot, -1234567.0, 3, "-1.235e+006"},
        {kDot, 1e100, 1, "1.0e+100"},
        {kDot, 42.0, 0, "42"},
        {kDot, 2e6, 0, "2.e+006"}, // the exponent form keeps its point
        {kDot, 12.25, 1, "12.2"},  // an exact tie rounds to even, as the C library does
        {kComma, 123456.789, 2, "123456,79"},
        {kComma, -2.5, 2, "-2,50"},
        {kComma, -0.000001, 3, "-1,000e-006"},
        {kComma, 2.5e7, 1, "2,5e+007"},
        {kComma, -2e6, 0, "-2,e+006"},
    };
    for (const FormatCase& c : cases) {
        CIntlNumber n(c.locale, c.value, c.digits);
        EXPECT_EQ(n.Text(), QString::fromLatin1(c.text)) << c.value << " locale " << std::hex << c.locale;
        EXPECT_TRUE(n.IsValid());
        EXPECT_EQ(QString(n), n.Text());
        EXPECT_EQ(n.GetLength(), int(qstrlen(c.text)));
    }
}

TEST_F(IntlNumberTest, NegativeSignAndDecimalSeparatorOfTheUserLocaleApplyToBothForms)
{
    Platform::Registry::Key intl;
    ASSERT_EQ(
        Platform::Registry::Key::currentUser().create(QStringLiteral("Control Panel\\International"), intl),
        ERROR_SUCCESS);
    intl.setString(QStringLiteral("LocaleName"), QStringLiteral("en-US"));
    intl.setString(QStringLiteral("sDecimal"), QStringLiteral(","));
    intl.setString(QStringLiteral("sThousand"), QStringLiteral("'"));
    // U+2212 is not the ASCII hyphen, so a sign fixed in the code instead of taken from the
    // setting would fail the checks below.
    intl.setString(QStringLiteral("sNegativeSign"), QString(QChar(0x2212)));
    Platform::Locale::refreshUserLocale();

    const QString minus(QChar(0x2212));
    // Without a locale argument the number follows the user's settings.
    CIntlNumber n(-2.5, 1);
    EXPECT_EQ(n.Text(), minus + QStringLiteral("2,5"));
    // The sign setting is used twice, before the number and inside the exponent.
    EXPECT_EQ(n.Format(-2.5e-9, 2), minus + QStringLiteral("2,50e") + minus + QStringLiteral("009"));

    // What is shown reads back as the same number.
    CIntlNumber typed(0.0, 2);
    EXPECT_TRUE(typed.Parse(minus + QStringLiteral("1'234,5")));
    EXPECT_DOUBLE_EQ(typed.GetNumber(), -1234.5);
    EXPECT_TRUE(typed.Parse(minus + QStringLiteral("2,50e") + minus + QStringLiteral("009")));
    EXPECT_DOUBLE_EQ(typed.GetNumber(), -2.5e-9);
    EXPECT_FALSE(typed.Parse(QStringLiteral("-1"))); // not this locale's sign
    EXPECT_FALSE(typed.Parse(QStringLiteral("1") + minus + QStringLiteral("2")));
    // The two refused texts have left the number of the last good parse in place.
    EXPECT_DOUBLE_EQ(typed.GetNumber(), -2.5e-9);
}

TEST_F(IntlNumberTest, ParsesTypedTextAndKeepsValueAndTextOnEveryFailure)
{
    struct Case {
        DWORD locale;
        const char* typed;
        bool ok;
        double value; // when ok
    };
    // 1e999 is well formed but too large for a double, so it is refused and not read as infinity.
    // A plus sign is accepted in the exponent but not before the number.
    const Case cases[] = {
        {kDot, "1,234.5", true, 1234.5}, {kDot, "  12 ", true, 12.0},    {kDot, "-12.5", true, -12.5},
        {kDot, "0.001", true, 0.001},    {kDot, "1.00e+006", true, 1e6}, {kDot, "1.5e-003", true, 0.0015},
        {kDot, "2E5", true, 2e5},        {kDot, "1.2,3", false, 0}, // thousands separator after the decimal
                                                                    // separator
        {kDot, "1.2.3", false, 0},                                  // a second decimal separator
        {kDot, "1-2", false, 0},                                    // a negative sign inside the number
        {kDot, "12-", false, 0},         {kDot, "--1", false, 0},        {kDot, "12a", false, 0},
        {kDot, "   ", false, 0},         {kDot, "", false, 0},           {kDot, "-", false, 0},
        {kDot, ".", false, 0},           {kDot, ",", false, 0},          {kDot, "+5", false, 0},
        {kDot, "e5", false, 0},          {kDot, "1e", false, 0},         {kDot, "1e+-5", false, 0},
        {kDot, "1e5.0", false, 0},       {kDot, "1e999", false, 0},      {kComma, "1.234,5", true, 1234.5},
        {kComma, "-0,5", true, -0.5},    {kComma, "1,2.3", false, 0},    {kComma, "1,2,3", false, 0},
    };
    for (const Case& c : cases) {
        // No case types 7.25, so a failed parse that changed the number or its text would show.
        // The value is exact in binary, which allows the plain EXPECT_EQ below.
        CIntlNumber n(c.locale, 7.25, 2);
        const QString before = n.Text();
        const BOOL ok = n.Parse(QString::fromLatin1(c.typed));
        EXPECT_EQ(bool(ok), c.ok) << c.typed;
        EXPECT_EQ(bool(n.IsValid()), c.ok) << c.typed;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(n.GetNumber(), c.value) << c.typed;
            // After a good parse the text is made anew from the value with two decimals: 0.001 is
            // kept in full as the number but shows as 0.00.
            EXPECT_EQ(n.Text(), CIntlNumber(c.locale, c.value, 2).Text()) << c.typed;
        } else {
            EXPECT_EQ(n.GetNumber(), 7.25) << c.typed;
            EXPECT_EQ(n.Text(), before) << c.typed;
        }
    }
}

TEST_F(IntlNumberTest, GroupSeparatorsCountOnlyBetweenGroupsOfThree)
{
    constexpr DWORD kFrench = 0x040C;   // ',' decimal, a no-break space groups
    constexpr DWORD kJapanese = 0x0411; // '.' decimal, ',' groups
    // French groups may be typed with the narrow no-break space, the usual no-break space or an
    // ordinary space.
    const QString nnbsp(QChar(0x202F)), nbsp(QChar(0x00A0));
    struct Case {
        DWORD locale;
        // A QString because U+202F has no Latin-1 code, so a plain char table could not hold it.
        QString typed;
        bool ok;
        double value; // when ok
    };
    // The first group has one to three digits and each later group exactly three. 12,345,678 fits;
    // 1234,567 starts with four digits and 1,23 ends with two. If separators were simply dropped,
    // 0,75 typed in the wrong locale would silently become 75. In 1,234e2 the grouping ends at the
    // exponent: 1234 * 100 = 123400.
    const Case cases[] = {
        {kDot, "1,234.5", true, 1234.5},
        {kDot, "12,345,678", true, 12345678},
        {kDot, "-1,234", true, -1234},
        {kDot, "1,234e2", true, 123400},
        {kDot, "0,75", false, 0}, // the other convention's decimal comma is no group separator
        {kDot, "1,23", false, 0},
        {kDot, "1234,567", false, 0},
        {kDot, "1,2345", false, 0},
        {kDot, ",5", false, 0},
        {kDot, "1,,234", false, 0},
        {kDot, "1,234,", false, 0},
        {kComma, "0.75", false, 0}, // would be 75
        {kComma, "1.5", false, 0},
        {kComma, "1.234,5", true, 1234.5},
        {kComma, "1.234.567", true, 1234567},
        {kComma, "0,75", true, 0.75},
        {kComma, "12.34,5", false, 0},
        {kFrench, "1" + nnbsp + "234,5", true, 1234.5},
        {kFrench, "1" + nbsp + "234", true, 1234},
        {kFrench, "1 234 567", true, 1234567}, // typed with the ordinary space
        {kFrench, "1 23", false, 0},
        {kFrench, "1,5 3", false, 0},
        {kFrench, "0.75", false, 0},
        {kJapanese, "1,234.5", true, 1234.5},
        {kJapanese, "0,75", false, 0},
        {kJapanese, "0.75", true, 0.75},
    };
    for (const Case& c : cases) {
        CIntlNumber n(c.locale, 7.25, 2);
        const QString before = n.Text();
        EXPECT_EQ(bool(n.Parse(c.typed)), c.ok) << c.typed.toStdString() << " locale " << std::hex << c.locale;
        EXPECT_DOUBLE_EQ(n.GetNumber(), c.ok ? c.value : 7.25) << c.typed.toStdString();
        if (!c.ok) {
            EXPECT_EQ(n.Text(), before) << c.typed.toStdString();
        }
    }
}

TEST_F(IntlNumberTest, ShownNumbersReadBackTheSameInBothLocales)
{
    for (DWORD locale : {kDot, kComma}) {
        for (double v : {-1234.5678, 0.000123, 2.5e7, -3e-9, 999999.0, 0.0}) {
            CIntlNumber shown(locale, v, 4);
            // Starts at 1.0 because its text, 1.0000, equals none of the shown ones; Parse does
            // nothing when it is given its current text.
            CIntlNumber typed(locale, 1.0, 4);
            ASSERT_TRUE(typed.Parse(shown.Text())) << shown.Text().toStdString();
            // Rounding costs digits once and not again: 0.000123 shows as 0.0001, and so does the
            // number read from that. The number is then off by 0.000023, inside the bound of
            // 0.00005 below.
            EXPECT_EQ(typed.Text(), shown.Text());
            // Four decimals in the fixed form, four significant decimals in the exponent form.
            EXPECT_NEAR(typed.GetNumber(), v, std::max(std::fabs(v) * 1e-3, 0.5e-4));
        }
    }
}

TEST_F(IntlNumberTest, ParsingTheCurrentTextChangesNothing)
{
    CIntlNumber n(kDot, 3.14159, 2);
    ASSERT_EQ(n.Text(), QStringLiteral("3.14"));
    // Makes a state where the flag is invalid while the text is still 3.14.
    EXPECT_FALSE(n.Parse(QStringLiteral("x")));
    ASSERT_FALSE(n.IsValid());
    // Parse first compares the typed text with its own and, if they are equal, returns true
    // without touching number or flag. Otherwise handing back the shown text would cut 3.14159 to
    // 3.14.
    EXPECT_TRUE(n.Parse(QStringLiteral("3.14")));
    EXPECT_FALSE(n.IsValid());                // not touched
    EXPECT_DOUBLE_EQ(n.GetNumber(), 3.14159); // not re-read from the rounded text
    // The comparison is with the text as typed, spaces included.
    EXPECT_TRUE(n.Parse(QStringLiteral(" 3.14")));
    // The leading space makes the texts differ, so this one is really read: the flag is set and
    // the number becomes 3.14.
    EXPECT_TRUE(n.IsValid());
    EXPECT_DOUBLE_EQ(n.GetNumber(), 3.14);
}

TEST_F(IntlNumberTest, PadFormatDigitsLocaleAndParts)
{
    CIntlNumber n(kDot, 3.14159, 4);
    // The arguments are decimals and width. Spaces go in front, four here to bring 3.14 to 8
    // characters; a text longer than the width is not cut.
    EXPECT_EQ(n.PadFormat(2, 8), QStringLiteral("    3.14"));
    EXPECT_EQ(n.Text(), QStringLiteral("3.14")); // stored unpadded
    EXPECT_EQ(n.PadFormat(2, 3), QStringLiteral("3.14"));
    EXPECT_EQ(n.PadFormat(-12.25, 3, 9), QStringLiteral("  -12.250"));
    // The sign is kept out of the other parts: -12.25 gives -1, 12 and 0.25.
    EXPECT_EQ(n.GetSign(), -1.0);
    EXPECT_EQ(n.GetInteger(), 12.0);
    EXPECT_EQ(n.GetFraction(), 0.25);

    // Returns the former count. It is 3 because PadFormat stored its decimals in the object.
    EXPECT_EQ(n.SetDigits(1), 3);
    EXPECT_EQ(n.Text(), QStringLiteral("-12.2"));
    // A new locale brings its default count of decimals (2).
    EXPECT_EQ(n.SetLocale(kComma), kDot);
    EXPECT_EQ(n.Text(), QStringLiteral("-12,25"));
    // This locale and its five decimals stay in force, as the text after the assignment of 2e6
    // shows.
    EXPECT_EQ(n.Format(kDot, 5), QStringLiteral("-12.25000"));
    n = 2e6;
    EXPECT_EQ(n.Text(), QStringLiteral("2.00000e+006"));
    // For a number shown in the exponent form the integer part is expected to be 0, not 2000000.
    EXPECT_EQ(n.GetInteger(), 0.0);

    const CIntlNumber copy(n);
    EXPECT_EQ(copy.Text(), n.Text());
    EXPECT_EQ(copy.Locale(), kDot);

    // A copy: the edits reach the number only through SetFormat, which hands back the former
    // format.
    NUMBERFMT fmt = n.GetFormat();
    fmt.NumDigits = 1;
    fmt.DecimalSep = QStringLiteral(";");
    const NUMBERFMT old = n.SetFormat(fmt);
    EXPECT_EQ(old.DecimalSep, QStringLiteral("."));
    // -1 keeps the count of decimals already in the format, 1 here.
    EXPECT_EQ(n.Format(1.5, -1), QStringLiteral("1;5"));
}

// Inside a settings scope numbers keep the settings read first; once the last scope ends a change
// is read again.
TEST_F(IntlNumberTest, ASettingsScopeReadsTheSettingsOnceUntilItEnds)
{
    Platform::Registry::Key intl;
    ASSERT_EQ(
        Platform::Registry::Key::currentUser().create(QStringLiteral("Control Panel\\International"), intl),
        ERROR_SUCCESS);
    intl.setString(QStringLiteral("LocaleName"), QStringLiteral("en-US"));
    intl.setString(QStringLiteral("sDecimal"), QStringLiteral(","));
    intl.setString(QStringLiteral("sThousand"), QStringLiteral("'"));
    Platform::Locale::refreshUserLocale();
    {
        // Named, so that it lives to the end of the block; an unnamed temporary would end on this
        // line.
        const CIntlNumberSettingsScope outer;
        EXPECT_EQ(CIntlNumber(2.5, 1).Text(), QStringLiteral("2,5"));
        // Changed and refreshed while a scope is open, so numbers of the user's locale must go on
        // using the comma.
        intl.setString(QStringLiteral("sDecimal"), QStringLiteral("."));
        Platform::Locale::refreshUserLocale();
        {
            const CIntlNumberSettingsScope inner;
            EXPECT_EQ(CIntlNumber(2.5, 1).Text(), QStringLiteral("2,5"));
        }
        // The inner scope has ended but the outer one has not, so 1,25 must still be read with the
        // decimal comma.
        CIntlNumber typed(0.0, 2);
        EXPECT_TRUE(typed.Parse(QStringLiteral("1,25")));
        EXPECT_DOUBLE_EQ(typed.GetNumber(), 1.25);
        // Another locale is read on its own.
        EXPECT_EQ(CIntlNumber(kComma, 2.5, 1).Text(), QStringLiteral("2,5"));
        EXPECT_EQ(CIntlNumber(kDot, 2.5, 1).Text(), QStringLiteral("2.5"));
    }
    // No scope is left, so the point written to the registry above takes effect.
    EXPECT_EQ(CIntlNumber(2.5, 1).Text(), QStringLiteral("2.5"));
}

} // namespace IntlNumberTesting
