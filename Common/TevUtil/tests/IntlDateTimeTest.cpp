/*
 * Checks CIntlDateTime: the texts it makes and parses, its conversions to and from other time
 * types, and the bytes it writes to an archive. The fixture fixes the time zone and lets a test
 * write International settings to the registry and refresh the locale, after which formatting must
 * follow the new settings. Results are often compared as a DATE, a double whose whole part counts
 * days from 1899-12-30 and whose fraction is the time of day. Beside that number an object carries
 * a status: valid, invalid or null.
 */
#include "Common/TevUtil/IntlDateTime.h"
#include "Platform/Archive/Archive.h"
#include "Platform/Locale/Locale.h"
#include "Platform/Registry/Registry.h"
#include "Testing/Printers.h"
#include "Testing/TestEnvironment.h"

#include <time.h>

using namespace TevUtil;
using Platform::Registry::Key;

namespace IntlDateTimeTesting {

constexpr DWORD kUser = LOCALE_USER_DEFAULT;
constexpr DATE kChristmas2002 = 37615.0; // 2002-12-25 00:00

// The conversion tests run with TZ=CST-8 (UTC+8, no daylight saving).
constexpr std::time_t kNoonLocalAsTimeT = 1040788800; // 2002-12-25 04:00 UTC
// The same instant as kNoonLocalAsTimeT in 100-nanosecond ticks since 1601: (1040788800 +
// 11644473600) * 10^7 = 126852624000000000, split into the low and high 32 bits. The two constants
// must change together.
const FILETIME kNoonLocalAsFileTime{408461312u, 29535178u};

class IntlDateTimeTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        // qgetenv gives an empty array for an unset variable as well as for an empty one, so
        // whether TZ existed is kept apart from its value.
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        m_oldTz = qgetenv("TZ");
        // POSIX counts TZ offsets westwards, so CST-8 is eight hours ahead of UTC and 04:00 UTC
        // becomes 12:00 local. The C library need not notice the change until tzset runs.
        qputenv("TZ", "CST-8");
        tzset();
    }
    void TearDown() override
    {
        if (m_hadTz)
            qputenv("TZ", m_oldTz);
        else
            qunsetenv("TZ");
        tzset();
        TempEnvTest::TearDown();
    }

    // Replaces items of the user's locale as the International settings do.
    void setUserItems(std::initializer_list<std::pair<const char*, QString>> items)
    {
        Key intl;
        ASSERT_EQ(Key::currentUser().create(QStringLiteral("Control Panel\\International"), intl),
                  ERROR_SUCCESS);
        // Nothing is deleted here, so items that a call does not name keep what an earlier call in
        // the same test wrote.
        intl.setString(QStringLiteral("LocaleName"), QStringLiteral("en-US"));
        for (const auto& [name, value] : items)
            ASSERT_EQ(intl.setString(QString::fromLatin1(name), value), ERROR_SUCCESS);
        Platform::Locale::refreshUserLocale();
    }

private:
    bool m_hadTz = false;
    QByteArray m_oldTz;
};

TEST_F(IntlDateTimeTest, DateTextFollowsOrderSeparatorAndCentury)
{
    struct Case {
        const char* order;
        const char* separator;
        const char* century;
        const char* text;
    };
    // iDate 0 is month-day-year, 1 day-month-year and 2 year-month-day; 3 names no order and gives
    // an empty text. iCentury 1 shows four digits of the year, 0 shows two. An empty separator is
    // used as it is, which gives 20021225.
    const Case cases[] = {
        {"0", "/", "1", "12/25/2002"}, {"0", "/", "0", "12/25/02"},   {"1", ".", "1", "25.12.2002"},
        {"1", ".", "0", "25.12.02"},   {"2", "-", "1", "2002-12-25"}, {"2", "-", "0", "02-12-25"},
        {"2", "", "1", "20021225"},    {"3", "/", "1", ""},
    };
    // Built once, before the settings change, so the loop shows that they are read when the text
    // is made and not when the object is constructed.
    const CIntlDateTime when(2002, 12, 25, 7, 5, 9);
    ASSERT_EQ(when.GetStatus(), CIntlDateTime::valid);
    for (const Case& c : cases) {
        setUserItems({{"iDate", QString::fromLatin1(c.order)},
                      {"sDate", QString::fromLatin1(c.separator)},
                      {"iCentury", QString::fromLatin1(c.century)}});
        EXPECT_EQ(when.DateFormat(kUser), QString::fromLatin1(c.text)) << c.order << c.separator << c.century;
        EXPECT_EQ(when.Format(2, kUser), QString::fromLatin1(c.text));
    }
    // A year before 1000 keeps four digits with the century.
    setUserItems(
        {{"iDate", QStringLiteral("2")}, {"sDate", QStringLiteral("/")}, {"iCentury", QStringLiteral("1")}});
    EXPECT_EQ(CIntlDateTime(987, 3, 4, 0, 0, 0).DateFormat(kUser), QStringLiteral("0987/03/04"));
}

TEST_F(IntlDateTimeTest, TimeTextIn24And12HourClocks)
{
    struct Case {
        int hour, minute, second;
        const char* clock24;
        const char* text;
    };
    // iTime 1 is the 24-hour clock, 0 the 12-hour one. There only hours above 12 lose 12 (13
    // becomes 01, 23 becomes 11); midnight stays 00, noon stays 12, and the marker turns to pm at
    // 12:00:00.
    const Case cases[] = {
        {0, 5, 9, "1", "00:05:09"},       {13, 30, 0, "1", "13:30:00"},   {0, 5, 9, "0", "00:05:09 am"},
        {11, 59, 59, "0", "11:59:59 am"}, {12, 0, 0, "0", "12:00:00 pm"}, {13, 30, 0, "0", "01:30:00 pm"},
        {23, 0, 1, "0", "11:00:01 pm"},
    };
    for (const Case& c : cases) {
        setUserItems({{"iTime", QString::fromLatin1(c.clock24)},
                      {"sTime", QStringLiteral(":")},
                      {"s1159", QStringLiteral("am")},
                      {"s2359", QStringLiteral("pm")}});
        const CIntlDateTime when(2002, 12, 25, c.hour, c.minute, c.second);
        EXPECT_EQ(when.TimeFormat(kUser), QString::fromLatin1(c.text)) << c.hour << ":" << c.minute;
    }
    setUserItems({{"iTime", QStringLiteral("1")}, {"sTime", QStringLiteral(".")}});
    // Form 1 is the time alone. The am and pm items from the loop are still set, but the 24-hour
    // clock shows no marker.
    EXPECT_EQ(CIntlDateTime(2002, 12, 25, 13, 30, 0).Format(1, kUser), QStringLiteral("13.30.00"));
}

TEST_F(IntlDateTimeTest, StandardFormPatternFormAndParsing)
{
    setUserItems({{"sShortDate", QStringLiteral("dd/MM/yyyy")},
                  {"sLongDate", QStringLiteral("dddd, d MMMM yyyy")},
                  {"sTimeFormat", QStringLiteral("HH:mm:ss")}});
    const CIntlDateTime noon(2002, 12, 25, 12, 0, 0);
    // Form 0 leaves out a part that is zero: noon shows both parts, the whole number 37615.0 only
    // the date, and 0.75, on day zero, only the time.
    EXPECT_EQ(noon.Format(0, kUser), QStringLiteral("25/12/2002 12:00:00"));
    EXPECT_EQ(CIntlDateTime(kChristmas2002).Format(0, kUser), QStringLiteral("25/12/2002"));
    EXPECT_EQ(CIntlDateTime(0.75).Format(0, kUser), QStringLiteral("18:00:00"));
    EXPECT_EQ(noon.Format(QStringLiteral("%Y-%m-%d %H:%M:%S")), QStringLiteral("2002-12-25 12:00:00"));

    // One object takes all the texts in turn, so a successful parse must replace both the date and
    // the time of the one before.
    CIntlDateTime parsed;
    ASSERT_TRUE(parsed.ParseDateTime(QStringLiteral("25/12/2002 13:30:00")));
    EXPECT_EQ(parsed.GetStatus(), CIntlDateTime::valid);
    // 13:30 is 13.5 hours, a fraction of 13.5 / 24 = 0.5625.
    EXPECT_DOUBLE_EQ(DATE(parsed), kChristmas2002 + 13.5 / 24);
    ASSERT_TRUE(parsed.ParseDateTime(QStringLiteral("25/12/2002")));
    EXPECT_DOUBLE_EQ(DATE(parsed), kChristmas2002);
    // A time without a date falls on day zero: 6 / 24 = 0.25.
    ASSERT_TRUE(parsed.ParseDateTime(QStringLiteral("06:00:00")));
    EXPECT_DOUBLE_EQ(DATE(parsed), 0.25);
    ASSERT_TRUE(parsed.ParseDateTime(QStringLiteral("Wednesday, 25 December 2002")));
    EXPECT_DOUBLE_EQ(DATE(parsed), kChristmas2002);
    // Matches the short date pattern but names no real day, so the parse fails and the status left
    // valid by the previous text turns to invalid.
    EXPECT_FALSE(parsed.ParseDateTime(QStringLiteral("31/02/2002")));
    EXPECT_EQ(parsed.GetStatus(), CIntlDateTime::invalid);
    EXPECT_FALSE(parsed.ParseDateTime(QStringLiteral("soon")));
}

TEST_F(IntlDateTimeTest, ConvertsFileTimesCTimesAndSystemTimesAsLocalTime)
{
    const CIntlDateTime fromFile(kNoonLocalAsFileTime);
    ASSERT_EQ(fromFile.GetStatus(), CIntlDateTime::valid);
    EXPECT_DOUBLE_EQ(DATE(fromFile), kChristmas2002 + 0.5);
    FILETIME back;
    ASSERT_TRUE(fromFile.GetAsFileTime(back));
    EXPECT_EQ(back, kNoonLocalAsFileTime);

    EXPECT_DOUBLE_EQ(DATE(CIntlDateTime(kNoonLocalAsTimeT)), kChristmas2002 + 0.5);

    SYSTEMTIME st;
    ASSERT_TRUE(fromFile.GetAsSystemTime(st));
    EXPECT_EQ(st.wYear, 2002);
    EXPECT_EQ(st.wMonth, 12);
    EXPECT_EQ(st.wDay, 25);
    EXPECT_EQ(st.wDayOfWeek, 3); // a Wednesday
    EXPECT_EQ(st.wHour, 12);
    EXPECT_EQ(DATE(CIntlDateTime(st)), DATE(fromFile));
    // Counts Sunday as 1, while wDayOfWeek counts it as 0, so the same Wednesday is 4 here and 3
    // there.
    EXPECT_EQ(fromFile.GetDayOfWeek(), 4);

    // Before the DATE epoch the fraction still counts forward: -1.25 is 1899-12-29 06:00.
    const CIntlDateTime early(-1.25);
    EXPECT_EQ(early.GetYear(), 1899);
    EXPECT_EQ(early.GetDay(), 29);
    EXPECT_EQ(early.GetHour(), 6);
}

TEST_F(IntlDateTimeTest, ConvertsVariantsAndDosTimesAndRefusesImpossibleDates)
{
    const CIntlDateTime fromDate(Platform::Com::Variant::fromDate(kChristmas2002 + 0.5));
    EXPECT_EQ(fromDate.GetStatus(), CIntlDateTime::valid);
    EXPECT_DOUBLE_EQ(DATE(fromDate), kChristmas2002 + 0.5);
    const Platform::Com::Variant v = fromDate.GetAsVariant();
    EXPECT_EQ(v.vt, VT_DATE);
    EXPECT_DOUBLE_EQ(v.date, kChristmas2002 + 0.5);

    const CIntlDateTime fromText(Platform::Com::Variant::fromString(QStringLiteral("2002-12-25 12:00:00")));
    EXPECT_EQ(fromText.GetStatus(), CIntlDateTime::valid);
    EXPECT_DOUBLE_EQ(DATE(fromText), kChristmas2002 + 0.5);
    EXPECT_EQ(CIntlDateTime(Platform::Com::Variant::fromString(QStringLiteral("soon"))).GetStatus(),
              CIntlDateTime::invalid);
    // An absent value has its own status, null, and must not be mixed up with text or numbers that
    // make no date.
    VARIANT nullValue;
    nullValue.vt = VT_NULL;
    EXPECT_EQ(CIntlDateTime(nullValue).GetStatus(), CIntlDateTime::null);

    // DOS: 2002-12-25 13:30:08 (seconds are kept in two-second steps).
    const CIntlDateTime dos(WORD((22 << 9) | (12 << 5) | 25), WORD((13 << 11) | (30 << 5) | 4));
    // The date word holds the years since 1980 above month and day, so 22 is 2002. The time word
    // ends in half the seconds, so 4 is 8 seconds.
    EXPECT_EQ(dos.GetStatus(), CIntlDateTime::valid);
    EXPECT_EQ(DATE(dos), DATE(CIntlDateTime(2002, 12, 25, 13, 30, 8)));
    // Month 13, day 30 and hour 24 all fit their bit fields, so unpacking alone would let them
    // through; the values themselves have to be checked.
    EXPECT_EQ(CIntlDateTime(WORD((22 << 9) | (13 << 5) | 1), WORD(0)).GetStatus(), CIntlDateTime::invalid);
    EXPECT_EQ(CIntlDateTime(WORD((22 << 9) | (2 << 5) | 30), WORD(0)).GetStatus(), CIntlDateTime::invalid);
    EXPECT_EQ(CIntlDateTime(WORD((22 << 9) | (1 << 5) | 1), WORD(24 << 11)).GetStatus(),
              CIntlDateTime::invalid);

    EXPECT_EQ(CIntlDateTime(2002, 2, 29, 0, 0, 0).GetStatus(), CIntlDateTime::invalid);
    EXPECT_EQ(CIntlDateTime(2004, 2, 29, 0, 0, 0).GetStatus(), CIntlDateTime::valid);
    // A DATE begins at year 100, so 99 is refused and not taken as 1999.
    EXPECT_EQ(CIntlDateTime(99, 1, 1, 0, 0, 0).GetStatus(), CIntlDateTime::invalid);
    EXPECT_EQ(CIntlDateTime(2002, 1, 1, 0, 60, 0).GetStatus(), CIntlDateTime::invalid);
}

TEST_F(IntlDateTimeTest, ArchiveFormIsTheStatusThenTheDate)
{
    QByteArray bytes;
    {
        CArchive ar(&bytes, CArchive::store);
        CIntlDateTime invalidOne;
        // Changes the status alone; the date stays 0.0, which is why the second record ends in a
        // zero double.
        invalidOne.SetStatus(CIntlDateTime::invalid);
        ar << CIntlDateTime(kChristmas2002 + 0.5) << invalidOne;
    }
    QByteArray expected;
    // A record is 12 bytes: the status in 4, with 0 for valid and 1 for invalid, then the double
    // in 8. Another layout or numbering would make archives already written unreadable.
    const qint32 valid = 0, invalid = 1;
    const double noon = kChristmas2002 + 0.5, zero = 0.0;
    expected.append(reinterpret_cast<const char*>(&valid), 4).append(reinterpret_cast<const char*>(&noon), 8);
    expected.append(reinterpret_cast<const char*>(&invalid), 4)
        .append(reinterpret_cast<const char*>(&zero), 8);
    EXPECT_EQ(bytes, expected); // little-endian host

    // An unknown status reads as invalid.
    const qint32 strange = 7;
    bytes.append(reinterpret_cast<const char*>(&strange), 4).append(reinterpret_cast<const char*>(&noon), 8);
    CArchive in(&bytes, CArchive::load);
    CIntlDateTime a, b, c;
    in >> a >> b >> c;
    EXPECT_EQ(a.GetStatus(), CIntlDateTime::valid);
    EXPECT_DOUBLE_EQ(DATE(a), noon);
    EXPECT_EQ(b.GetStatus(), CIntlDateTime::invalid);
    EXPECT_EQ(c.GetStatus(), CIntlDateTime::invalid);
    // The date of the record with status 7 is still read as stored; only its status is replaced.
    EXPECT_DOUBLE_EQ(DATE(c), noon);
}

} // namespace IntlDateTimeTesting
