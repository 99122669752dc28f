/*
 * Checks the Automation types of the Com layer: strings with a length prefix, variants, dates and
 * arrays. Conversions are table driven: typed() or Variant::fromString builds a source,
 * VariantChangeType converts it, and describe() turns the result into text that is compared with
 * the expected text. The same table runs once under the current numeric locale and once under a
 * German one. Array and string tests follow ownership as well as values, so a raw BSTR or
 * SAFEARRAY is either freed by the test or handed to a Variant.
 */
#include "Platform/Com/Automation.h"
#include "Platform/Base/CNumeric.h"

#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>

using Platform::Com::Variant;

namespace {

// "TYPE:value" of a variant, for comparing conversion results in a table.
QString describe(const VARIANT& v)
{
    // The type tag is part of the text, so a right number in the wrong member type still fails the
    // comparison: I2:3 and I4:3 differ.
    switch (v.vt) {
    case VT_EMPTY:
        return QStringLiteral("EMPTY");
    case VT_I1:
        // Through int the value prints as a number; a plain char would be inserted as a character.
        return QStringLiteral("I1:%1").arg(int(v.cVal));
    case VT_UI1:
        return QStringLiteral("UI1:%1").arg(v.bVal);
    case VT_I2:
        return QStringLiteral("I2:%1").arg(v.iVal);
    case VT_UI2:
        return QStringLiteral("UI2:%1").arg(v.uiVal);
    case VT_I4:
        return QStringLiteral("I4:%1").arg(v.lVal);
    case VT_UI4:
        return QStringLiteral("UI4:%1").arg(v.ulVal);
    case VT_I8:
        return QStringLiteral("I8:%1").arg(v.llVal);
    case VT_R4:
        // Seven significant digits are what a float can carry; more would show the noise of its
        // binary form. The VT_R8 case uses 15 for the same reason, so 1.2345 prints as 1.2345.
        return QStringLiteral("R4:%1").arg(double(v.fltVal), 0, 'g', 7);
    case VT_R8:
        return QStringLiteral("R8:%1").arg(v.dblVal, 0, 'g', 15);
    case VT_CY:
        // The raw integer is printed, in ten-thousandths of a unit: an amount of 1.5 shows as
        // CY:15000.
        return QStringLiteral("CY:%1").arg(v.cyVal.int64);
    case VT_DATE:
        return QStringLiteral("DATE:%1").arg(v.date, 0, 'g', 15);
    case VT_BOOL:
        // The stored number is shown and not a word, so the table can tell VARIANT_TRUE, which is
        // -1, from a plain 1.
        return QStringLiteral("BOOL:%1").arg(v.boolVal);
    case VT_BSTR:
        return QStringLiteral("BSTR:") + QStringFromBSTR(v.bstrVal);
    default:
        return QStringLiteral("VT%1").arg(v.vt);
    }
}

// Builds a source variant from one double, which lets a table row give type and value side by
// side. The number goes into the member as it is stored, without scaling: for VT_CY, 25000 means
// 2.5. The casts to integer types cut off a fraction, so rows for those types need whole numbers
// that fit the member.
Variant typed(VARTYPE vt, double value)
{
    Variant v;
    v.vt = vt;
    switch (vt) {
    case VT_I2:
        v.iVal = SHORT(value);
        break;
    case VT_I4:
        v.lVal = LONG(value);
        break;
    case VT_R8:
        v.dblVal = value;
        break;
    case VT_CY:
        v.cyVal.int64 = LONGLONG(value);
        break;
    case VT_DATE:
        v.date = value;
        break;
    case VT_BOOL:
        v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case VT_NULL:
    case VT_EMPTY:
        break;
    default:
        // Records a failure without stopping, so the variant still goes back with its type set but
        // no value stored. A new source type in the table needs a case here first.
        ADD_FAILURE() << "unsupported source type in test table";
    }
    return v;
}

} // namespace

TEST(BstrTest, LengthPrefixAndNulls)
{
    BSTR s = SysAllocQString(QStringLiteral("Spectrum"));
    // SysStringLen counts 16-bit units and SysStringByteLen counts bytes, so eight letters give 8
    // and 16. Neither counts the terminating zero, which the next check finds at index 8.
    EXPECT_EQ(SysStringLen(s), 8u);
    EXPECT_EQ(SysStringByteLen(s), 16u);
    EXPECT_EQ(s[8], u'\0');
    EXPECT_EQ(QStringFromBSTR(s), QStringLiteral("Spectrum"));
    // Embedded zeros are part of the text.
    const OLECHAR withZero[] = {u'a', u'\0', u'b'};
    // The length is passed explicitly, since a search for the terminator would stop after the
    // first letter.
    BSTR z = SysAllocStringLen(withZero, 3);
    EXPECT_EQ(SysStringLen(z), 3u);
    EXPECT_EQ(QStringFromBSTR(z).size(), 3);
    // The call replaces the string through the pointer, so the old value of z must not be used or
    // freed afterwards; only the new one is freed below.
    ASSERT_TRUE(SysReAllocString(&z, u"xy"));
    EXPECT_EQ(QStringFromBSTR(z), QStringLiteral("xy"));
    // Three bytes are not a whole number of 16-bit units. The prefix holds bytes, so the odd
    // length must survive.
    BSTR bytes = SysAllocStringByteLen("abc", 3);
    EXPECT_EQ(SysStringByteLen(bytes), 3u);
    // A null BSTR counts as an empty string for reading, and freeing one at the end does nothing.
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(QStringFromBSTR(nullptr), QString());
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    SysFreeString(s);
    SysFreeString(z);
    SysFreeString(bytes);
    SysFreeString(nullptr);
}

// Kept as a plain function so that two tests can run the same rows under different locales. Its
// checks are EXPECT ones, so a failing row does not hide the rows after it.
static void checkChangeTypeTable()
{
    // The expected text is read only when the result is S_OK; rows that fail leave it empty.
    struct Case {
        Variant source;
        VARTYPE target;
        USHORT flags;
        HRESULT result;
        const char* expected;
    };
    // Halves go to the even neighbour whatever the source: CY 25000 is 2.5 and gives 2, CY 35000
    // is 3.5 and gives 4, and the text "1.5" gives 2. VARIANT_TRUE is -1, which becomes 255 in an
    // unsigned byte, although the integer -1 overflows VT_UI4. An empty variant converts to zero
    // or to no text, while VT_NULL is a type mismatch. A date without a time prints the day only,
    // and one on day zero prints the time only.
    const Case cases[] = {
        {typed(VT_I4, 123), VT_BSTR, 0, S_OK, "BSTR:123"},
        {typed(VT_R8, 2.5), VT_I4, 0, S_OK, "I4:2"}, // half to even
        {typed(VT_R8, 3.5), VT_I4, 0, S_OK, "I4:4"},
        {typed(VT_R8, -2.5), VT_I4, 0, S_OK, "I4:-2"},
        {typed(VT_R8, 2.6), VT_I2, 0, S_OK, "I2:3"},
        {typed(VT_R8, 1e10), VT_I4, 0, DISP_E_OVERFLOW, ""},
        {typed(VT_R8, NAN), VT_I4, 0, DISP_E_OVERFLOW, ""},
        {typed(VT_I4, 300), VT_UI1, 0, DISP_E_OVERFLOW, ""},
        {typed(VT_I4, -1), VT_UI4, 0, DISP_E_OVERFLOW, ""},
        {typed(VT_I4, 40000), VT_I2, 0, DISP_E_OVERFLOW, ""},
        {typed(VT_I4, -128), VT_I1, 0, S_OK, "I1:-128"},
        {typed(VT_BOOL, 1), VT_I4, 0, S_OK, "I4:-1"},
        {typed(VT_BOOL, 1), VT_UI1, 0, S_OK, "UI1:255"},
        {typed(VT_BOOL, 1), VT_BSTR, 0, S_OK, "BSTR:-1"},
        {typed(VT_BOOL, 1), VT_BSTR, VARIANT_ALPHABOOL, S_OK, "BSTR:True"},
        {typed(VT_BOOL, 0), VT_BSTR, VARIANT_ALPHABOOL, S_OK, "BSTR:False"},
        {Variant::fromString(" 42 "), VT_I4, 0, S_OK, "I4:42"},
        {Variant::fromString("1.5"), VT_I4, 0, S_OK, "I4:2"},
        {Variant::fromString("abc"), VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
        {Variant::fromString(""), VT_R8, 0, DISP_E_TYPEMISMATCH, ""},
        {Variant::fromString("3.25"), VT_R8, 0, S_OK, "R8:3.25"},
        {Variant::fromString("-1e3"), VT_R4, 0, S_OK, "R4:-1000"},
        {Variant::fromString("1e300"), VT_R4, 0, DISP_E_OVERFLOW, ""},
        {Variant::fromString("true"), VT_BOOL, 0, S_OK, "BOOL:-1"},
        {Variant::fromString("False"), VT_BOOL, 0, S_OK, "BOOL:0"},
        {Variant::fromString("0"), VT_BOOL, 0, S_OK, "BOOL:0"},
        {Variant::fromString("maybe"), VT_BOOL, 0, DISP_E_TYPEMISMATCH, ""},
        {typed(VT_R8, 0.1), VT_BOOL, 0, S_OK, "BOOL:-1"},
        {typed(VT_I4, 0), VT_BOOL, 0, S_OK, "BOOL:0"},
        {typed(VT_R8, 0.1), VT_BSTR, 0, S_OK, "BSTR:0.1"},
        {typed(VT_R8, 1e20), VT_BSTR, 0, S_OK, "BSTR:1E+20"},
        {typed(VT_R8, -0.000125), VT_BSTR, 0, S_OK, "BSTR:-0.000125"},
        {typed(VT_EMPTY, 0), VT_I4, 0, S_OK, "I4:0"},
        {typed(VT_EMPTY, 0), VT_BSTR, 0, S_OK, "BSTR:"},
        {typed(VT_NULL, 0), VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
        {typed(VT_I4, 5), VT_EMPTY, 0, S_OK, "EMPTY"},
        {typed(VT_R8, 1.5), VT_CY, 0, S_OK, "CY:15000"},
        {typed(VT_R8, 0.00005), VT_CY, 0, S_OK, "CY:0"}, // half to even at the fourth decimal
        {typed(VT_CY, 25000), VT_I4, 0, S_OK, "I4:2"},
        {typed(VT_CY, 35000), VT_I4, 0, S_OK, "I4:4"},
        {typed(VT_CY, -15000), VT_I4, 0, S_OK, "I4:-2"},
        {typed(VT_CY, 12345), VT_R8, 0, S_OK, "R8:1.2345"},
        {typed(VT_I2, -5), VT_R4, 0, S_OK, "R4:-5"},
        {typed(VT_DATE, 36526.5), VT_BSTR, 0, S_OK, "BSTR:2000-01-01 12:00:00"},
        {typed(VT_DATE, 36526), VT_BSTR, 0, S_OK, "BSTR:2000-01-01"},
        {typed(VT_DATE, 0.75), VT_BSTR, 0, S_OK, "BSTR:18:00:00"},
        {Variant::fromString("2000-01-01"), VT_DATE, 0, S_OK, "DATE:36526"},
        {Variant::fromString("1899-12-29 06:00:00"), VT_DATE, 0, S_OK, "DATE:-1.25"},
        {typed(VT_R8, 1e9), VT_DATE, 0, DISP_E_OVERFLOW, ""},
        {typed(VT_I4, 1), VT_DECIMAL, 0, DISP_E_BADVARTYPE, ""},
    };
    for (const Case& c : cases) {
        // A new destination for each row: the check for VT_EMPTY after a failure would mean
        // nothing if the result of an earlier row were still in it.
        Variant out;
        // The flags come before the target type. Both are unsigned 16-bit numbers, so swapping
        // them would still compile.
        const HRESULT hr = VariantChangeType(&out, &c.source, c.flags, c.target);
        EXPECT_EQ(hr, c.result) << qPrintable(describe(c.source)) << " -> VT " << c.target;
        if (hr == S_OK)
            EXPECT_EQ(describe(out), QString::fromLatin1(c.expected)) << qPrintable(describe(c.source));
        else
            EXPECT_EQ(out.vt, VT_EMPTY) << "a failed conversion leaves the destination alone";
    }
}

TEST(VariantTest, ChangeTypeTable)
{
    checkChangeTypeTable();
}

TEST(VariantTest, ChangeTypeGivesTheSameTextsUnderAGermanNumericLocale)
{
    // A host or a library may switch LC_NUMERIC; numbers stay in the C conventions.
    const Testing::ScopedGermanNumericLocale german;
    // Without the locale the rows below would pass and prove nothing, so the test stops here.
    ASSERT_TRUE(german.active()) << "the German test locale could not be loaded";
    // German writes the decimal point as a comma. Rows such as "3.25" to VT_R8 or 0.1 to VT_BSTR
    // would change if a conversion followed LC_NUMERIC.
    checkChangeTypeTable();
    EXPECT_EQ(Platform::cFormat("%.3f", 2.5), "2.500");
    EXPECT_EQ(Platform::cStrtod("0.25"), 0.25);
}

TEST(VariantTest, InPlaceConversionCopyAndByReference)
{
    Variant v = Variant::fromString(QStringLiteral("17"));
    // Source and destination are the same variant, so the text has to be read before the
    // destination is cleared or its value overwritten.
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I4), S_OK);
    EXPECT_EQ(describe(v), QStringLiteral("I4:17"));

    Variant s = Variant::fromString(QStringLiteral("text"));
    Variant copy(s);
    // Two variants sharing one string would both free it, so the copy needs a string of its own.
    EXPECT_NE(copy.bstrVal, s.bstrVal); // deep copy
    EXPECT_EQ(QStringFromBSTR(copy.bstrVal), QStringLiteral("text"));

    double d = 2.5;
    VARIANT ref;
    // The variant holds the address of d and not a value, so d has to outlive each use of ref.
    ref.vt = VT_R8 | VT_BYREF;
    ref.pdblVal = &d;
    Variant out;
    ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_BSTR), S_OK);
    EXPECT_EQ(describe(out), QStringLiteral("BSTR:2.5"));
    // The copy follows the pointer and drops VT_BYREF: out becomes a plain VT_R8 in place of the
    // string it held.
    ASSERT_EQ(VariantCopyInd(&out, &ref), S_OK);
    EXPECT_EQ(describe(out), QStringLiteral("R8:2.5"));
    EXPECT_EQ(VariantClear(&ref), S_OK); // by reference: nothing is freed
    EXPECT_EQ(d, 2.5);
}

TEST(DateTest, ConversionsBothWays)
{
    // A DATE counts days from 1899-12-30, with the time of day as the fraction. The sign belongs
    // to the day alone: -1.25 is day -1, 1899-12-29, plus a quarter of a day, 06:00, and -1.75 is
    // 18:00 on that same day.
    struct Case {
        QDateTime when;
        DATE value;
    };
    const Case cases[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
        {QDateTime(QDate(1899, 12, 31), QTime(0, 0)), 1.0},
        {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), 2.0},
        {QDateTime(QDate(1899, 12, 30), QTime(6, 0)), 0.25},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25}, // before the base the fraction counts forward
        {QDateTime(QDate(1899, 12, 29), QTime(18, 0)), -1.75},
        {QDateTime(QDate(1800, 1, 1), QTime(12, 0)), -36522.5},
        {QDateTime(QDate(2000, 1, 1), QTime(12, 0)), 36526.5},
        {QDateTime(QDate(2026, 12, 13), QTime(7, 20, 0)), 46369.0 + (7 * 60 + 20) / 1440.0},
        {QDateTime(QDate(100, 1, 1), QTime(0, 0)), -657434.0},
        {QDateTime(QDate(9999, 12, 31), QTime(0, 0)), 2958465.0},
    };
    for (const Case& c : cases) {
        DATE d = 0;
        ASSERT_TRUE(DateFromQDateTime(c.when, d)) << qPrintable(c.when.toString());
        // The tolerance of 1e-9 days is a little under 0.1 milliseconds.
        EXPECT_NEAR(d, c.value, 1e-9) << qPrintable(c.when.toString());
        QDateTime back;
        // The way back starts from the value in the table and not from d, so an error in one
        // direction cannot cancel one in the other. The time must match exactly, even for 07:20,
        // whose 440/1440 of a day has no exact binary form.
        ASSERT_TRUE(QDateTimeFromDate(c.value, back));
        EXPECT_EQ(back.date(), c.when.date()) << c.value;
        EXPECT_EQ(back.time(), c.when.time()) << c.value;
    }
    // Between -1 and 0 the day is the base day.
    QDateTime dt;
    // The day part of -0.25 is zero and its fraction counts forward, so it names the same moment
    // as 0.25.
    ASSERT_TRUE(QDateTimeFromDate(-0.25, dt));
    EXPECT_EQ(dt.date(), QDate(1899, 12, 30));
    EXPECT_EQ(dt.time(), QTime(6, 0));
    DATE d = 0;
    // Neither a NaN nor a day past 2958465, which is 9999-12-31, has a date.
    EXPECT_FALSE(QDateTimeFromDate(NAN, dt));
    EXPECT_FALSE(QDateTimeFromDate(3e6, dt));
    // The last day of year 99 lies one day before the lowest value, -657434. The invalid QDateTime
    // after it is refused too.
    EXPECT_FALSE(DateFromQDateTime(QDateTime(QDate(99, 12, 31), QTime(0, 0)), d));
    EXPECT_FALSE(DateFromQDateTime(QDateTime(), d));
}

TEST(SafeArrayTest, BoundsElementsAndCopies)
{
    // Five elements from lower bound -2 give the indices -2 to 2, since the upper bound is -2 + 5
    // - 1.
    SAFEARRAY* psa = SafeArrayCreateVector(VT_R8, -2, 5);
    ASSERT_NE(psa, nullptr);
    LONG lo = 0, hi = 0;
    ASSERT_EQ(SafeArrayGetLBound(psa, 1, &lo), S_OK);
    ASSERT_EQ(SafeArrayGetUBound(psa, 1, &hi), S_OK);
    EXPECT_EQ(lo, -2);
    EXPECT_EQ(hi, 2);
    // Dimensions are numbered from 1 and a vector has only one, so 2 is out of range.
    EXPECT_EQ(SafeArrayGetLBound(psa, 2, &lo), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetElemsize(psa), 8u);
    for (LONG i = -2; i <= 2; ++i) {
        double v = i * 1.5;
        ASSERT_EQ(SafeArrayPutElement(psa, &i, &v), S_OK);
    }
    // One index below and one above the bounds; reading and writing must both refuse them.
    for (LONG bad : {-3, 3}) {
        double v = 0;
        EXPECT_EQ(SafeArrayPutElement(psa, &bad, &v), DISP_E_BADINDEX) << bad;
        EXPECT_EQ(SafeArrayGetElement(psa, &bad, &v), DISP_E_BADINDEX) << bad;
    }
    double* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(psa, reinterpret_cast<void**>(&data)), S_OK);
    // The raw pointer counts from zero whatever the lower bound: index 2 is at 2 - (-2) = 4 and
    // holds 2 * 1.5 = 3.0.
    EXPECT_EQ(data[4], 3.0);
    // Destroying fails while the data is accessed, and the array stays whole, so the pointer
    // remains valid until SafeArrayUnaccessData.
    EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);
    SafeArrayUnaccessData(psa);
    // A bound is the element count followed by the lower bound: two elements from -2 end at -1.
    SAFEARRAYBOUND b{2, -2};
    ASSERT_EQ(SafeArrayRedim(psa, &b), S_OK);
    ASSERT_EQ(SafeArrayGetUBound(psa, 1, &hi), S_OK);
    EXPECT_EQ(hi, -1);
    EXPECT_EQ(SafeArrayDestroy(psa), S_OK);

    SAFEARRAYBOUND many[SAFEARRAY_MAX_DIMS + 1];
    // The number of dimensions alone must cause the refusal here: zero is too few, and one more
    // than SAFEARRAY_MAX_DIMS is too many. The bounds are therefore left unset.
    EXPECT_EQ(SafeArrayCreate(VT_I4, 0, many), nullptr);
    EXPECT_EQ(SafeArrayCreate(VT_I4, SAFEARRAY_MAX_DIMS + 1, many), nullptr);
    // The size would be 2^31 * 2^31 * 8 = 2^65 bytes. In 64 bits that product wraps to zero, so an
    // unchecked multiplication would ask for a tiny block.
    const SAFEARRAYBOUND huge[2] = {{0x80000000u, 0}, {0x80000000u, 0}};
    EXPECT_EQ(SafeArrayCreate(VT_R8, 2, huge), nullptr); // more than memory holds
    EXPECT_EQ(SafeArrayCreateVector(VT_DECIMAL, 0, 1), nullptr);

    // Strings are copied in and out; a variant holding the array copies it deeply.
    SAFEARRAY* names = SafeArrayCreateVector(VT_BSTR, 0, 2);
    BSTR a = SysAllocQString(QStringLiteral("first"));
    LONG i0 = 0;
    // For strings the BSTR itself is passed, not its address as with the doubles above. The array
    // takes a copy, so a is freed right after.
    ASSERT_EQ(SafeArrayPutElement(names, &i0, a), S_OK);
    SysFreeString(a);
    Variant holder;
    holder.vt = VT_ARRAY | VT_BSTR;
    // The variant holds the array from here on, and the test no longer destroys it by hand.
    holder.parray = names;
    Variant copy(holder);
    ASSERT_NE(copy.parray, names);
    BSTR got = nullptr;
    ASSERT_EQ(SafeArrayGetElement(copy.parray, &i0, &got), S_OK);
    EXPECT_EQ(QStringFromBSTR(got), QStringLiteral("first"));
    SysFreeString(got);
    LONG i1 = 1;
    ASSERT_EQ(SafeArrayGetElement(copy.parray, &i1, &got), S_OK);
    // An element that was never set reads as a null BSTR and still counts as success. It also
    // shows that got, freed above, was overwritten.
    EXPECT_EQ(got, nullptr);
    VARTYPE vt = 0;
    SafeArrayGetVartype(copy.parray, &vt);
    EXPECT_EQ(vt, VT_BSTR);
}

TEST(SafeArrayTest, TwoDimensionsAsCallersIndexThem)
{
    // Three rows by two columns, rows counted from 1: indices go leftmost first, the leftmost
    // varies fastest in memory, and the dimension numbers count from the leftmost.
    const SAFEARRAYBOUND bounds[2] = {{3, 1}, {2, 0}};
    SAFEARRAY* psa = SafeArrayCreate(VT_BSTR, 2, bounds);
    ASSERT_NE(psa, nullptr);
    EXPECT_EQ(SafeArrayGetDim(psa), 2u);
    const struct {
        UINT dim;
        LONG low, high;
    } dims[] = {{1, 1, 3}, {2, 0, 1}};
    for (const auto& d : dims) {
        // Starting values that match none of the expected bounds show that the calls really wrote
        // their results.
        LONG lo = -9, hi = -9;
        EXPECT_EQ(SafeArrayGetLBound(psa, d.dim, &lo), S_OK);
        EXPECT_EQ(SafeArrayGetUBound(psa, d.dim, &hi), S_OK);
        EXPECT_EQ(lo, d.low) << d.dim;
        EXPECT_EQ(hi, d.high) << d.dim;
    }
    LONG lo = 0;
    EXPECT_EQ(SafeArrayGetLBound(psa, 3, &lo), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetLBound(psa, 0, &lo), DISP_E_BADINDEX);
    for (LONG row = 1; row <= 3; ++row)
        for (LONG col = 0; col <= 1; ++col) {
            const LONG at[2] = {row, col};
            // Each text names its own indices, so the memory order can be read off below. The
            // array copies it, so the temporary may go at the end of the round.
            Platform::Com::BStr text(QString::asprintf("%ld,%ld", long(row), long(col)));
            ASSERT_EQ(SafeArrayPutElement(psa, at, text.get()), S_OK);
        }
    // Each pair breaks just one index. Checking only the flat position would not do: row 4 of
    // column 0 lands at (4 - 1) + 3 * 0 = 3, which is the place of row 1, column 1.
    for (const auto& bad : {std::pair<LONG, LONG>{0, 0}, {4, 0}, {1, 2}, {1, -1}}) {
        const LONG at[2] = {bad.first, bad.second};
        BSTR s = nullptr;
        EXPECT_EQ(SafeArrayGetElement(psa, at, &s), DISP_E_BADINDEX) << bad.first << "," << bad.second;
    }
    BSTR* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(psa, reinterpret_cast<void**>(&data)), S_OK);
    QStringList order;
    // An element is at (row - 1) + 3 * col, so "2,1" is number 4. The strings still belong to the
    // array and are only read here.
    for (int i = 0; i < 6; ++i)
        order << QStringFromBSTR(data[i]);
    SafeArrayUnaccessData(psa);
    EXPECT_EQ(order, QStringList({"1,0", "2,0", "3,0", "1,1", "2,1", "3,1"}));

    // A copy keeps the shape; a new bound of the rightmost dimension keeps the first column.
    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(psa, &copy), S_OK);
    const LONG last[2] = {3, 1};
    BSTR s = nullptr;
    ASSERT_EQ(SafeArrayGetElement(copy, last, &s), S_OK);
    EXPECT_EQ(QStringFromBSTR(s), QStringLiteral("3,1"));
    SysFreeString(s);
    // SafeArrayRedim takes one bound and applies it to the rightmost dimension. One column leaves
    // the first three strings in memory, so "3,0" stays and "3,1" is gone.
    const SAFEARRAYBOUND one{1, 0};
    ASSERT_EQ(SafeArrayRedim(copy, &one), S_OK);
    EXPECT_EQ(SafeArrayGetElement(copy, last, &s), DISP_E_BADINDEX);
    const LONG first[2] = {3, 0};
    ASSERT_EQ(SafeArrayGetElement(copy, first, &s), S_OK);
    EXPECT_EQ(QStringFromBSTR(s), QStringLiteral("3,0"));
    SysFreeString(s);
    EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
    EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(SafeArrayTest, BstrVectorsBothWays)
{
    // The null string in the middle must keep its place, and the last text has letters outside
    // ASCII. QString compares null and empty as equal, so either may come back.
    const QStringList texts = {QStringLiteral("Logged in User"), QString(), QStringLiteral("Größe µm")};
    VARIANT v;
    ASSERT_EQ(Platform::Com::PutBstrVector(&v, texts), S_OK);
    ASSERT_NE(v.parray, nullptr);
    EXPECT_EQ(Platform::Com::ReadBstrVector(&v), texts);
    EXPECT_EQ(Platform::Com::ReadBstrVector(&v), texts); // reading leaves the array whole
    VariantClear(&v);
    // Anything but a BSTR array has no texts.
    Platform::Com::Variant text = Platform::Com::Variant::fromString(QStringLiteral("x"));
    // Another variant type and a null pointer both give an empty list, not an error.
    EXPECT_TRUE(Platform::Com::ReadBstrVector(&text).isEmpty());
    EXPECT_TRUE(Platform::Com::ReadBstrVector(nullptr).isEmpty());
}
