// The change record's user and time, and older files' dates.
#include "Spectro/Photometric/Method/tests/MethodTestSupport.h"

#include "Platform/Locale/Locale.h"
#include "Platform/Registry/Registry.h"

#include <optional>

namespace MethodTests {
namespace {

// Three things are checked: whose name a change record takes, how its fixed time text is read
// back, and how date and time texts from older files are parsed. Security, login and locale are
// set by each test itself, and the German locale shows that neither form of date depends on the
// user's settings.
class HistoryData : public MethodTest {};

TEST_F(HistoryData, TheUserIsTheStoresFullNameOnlyWhileSecurityIsOn)
{
    struct Case {
        LONG security;
        // Two kinds of "no name" are kept apart: an empty text means somebody is logged in without
        // a full name, nullopt means nobody is.
        std::optional<QString> fullName;
        QString user;
    } const cases[] = {
        {1, QStringLiteral("Ada Analyst"), QStringLiteral("Ada Analyst")},
        {1, QString(), QStringLiteral("analyst")}, // no full name: the login name
        {0, QStringLiteral("Ada Analyst"), QString()},
        {1, std::nullopt, QString()}, // nobody logged in
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user.toStdString());
        container->securityEnable = c.security;
        store->fullName = c.fullName;
        // The constructor of a change record and GetCurrentUserAndCompany must agree on the user.
        // The company is given in each case, even with security off or nobody logged in.
        EXPECT_EQ(CHistoryData().GetUser(), c.user);
        QString user, company;
        GetCurrentUserAndCompany(user, company);
        EXPECT_EQ(user, c.user);
        EXPECT_EQ(company, QStringLiteral("Tessarin Labs"));
    }
}

TEST_F(HistoryData, HistoryTimesReadTheirFixedFormOrAreInvalid)
{
    // Two-digit years turn at 80: 79 is read as 2079 and 80 as 1980. Text behind the first 18
    // characters is ignored, while a shorter text is invalid.
    struct Case {
        const char* text;
        bool valid;
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    } const cases[] = {
        {"12/31/79  23:59:58", true, 2079, 12, 31, 23, 59, 58},
        {"01/02/80  00:00:01", true, 1980, 1, 2, 0, 0, 1},
        {"06/15/99  12:30:00 and more", true, 1999, 6, 15, 12, 30, 0},
        {"12/31/79  23:59", false}, // short
        {"", false},
        {"1x/31/79  23:59:58", false}, // garbled
        {"12-31-79  23:59:58", false},
        {"13/01/99  10:00:00", false}, // no month 13
        {"02/30/99  10:00:00", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CHistoryData entry(QString(), QString(), QString::fromLatin1(c.text));
        const TevUtil::CIntlDateTime time = entry.GetTime();
        ASSERT_EQ(time.GetStatus() == TevUtil::CIntlDateTime::valid, c.valid);
        if (!c.valid)
            continue;
        EXPECT_EQ(time.GetYear(), c.year);
        EXPECT_EQ(time.GetMonth(), c.month);
        EXPECT_EQ(time.GetDay(), c.day);
        EXPECT_EQ(time.GetHour(), c.hour);
        EXPECT_EQ(time.GetMinute(), c.minute);
        EXPECT_EQ(time.GetSecond(), c.second);
    }

    // Now, written and read back, under a locale whose dates read otherwise.
    UseGermanLocale();
    // German dates are normally written with the day first and dots, so a text made by locale
    // would not read back.
    CHistoryData now;
    now.SetDateTimeNow();
    // 8 characters of date, 2 blanks and 8 of time.
    EXPECT_EQ(now.GetDateTime().size(), 18) << now.GetDateTime().toStdString();
    const TevUtil::CIntlDateTime back = now.GetTime();
    EXPECT_EQ(back.GetStatus(), TevUtil::CIntlDateTime::valid);
    // Dates count in days, so 1/24 allows an hour between the two readings.
    EXPECT_LT(std::abs(double(back) - double(TevUtil::CIntlDateTime::GetCurrentTime())), 1.0 / 24);
}

TEST_F(HistoryData, OlderDatesReadAsUsDatesWhateverTheUsersLocale)
{
    UseGermanLocale();
    // A result of 0 means success and 1 failure. "1/2/2003" has to become 2 January, not 1
    // February, and shows that single digits and four-digit years are accepted. An empty date or
    // time fails the whole, as does hour 25.
    struct Case {
        const char* date;
        const char* time;
        int result;
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    } const cases[] = {
        {"12/31/99", "10:20:30", 0, 1999, 12, 31, 10, 20, 30},
        {"1/2/2003", "08:05:00", 0, 2003, 1, 2, 8, 5, 0},
        {"13/40/99", "10:20:30", 1},
        {"12/31/99", "", 1},
        {"", "10:20:30", 1},
        {"12/31/99", "25:00:00", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.date << " " << c.time);
        TevUtil::CIntlDateTime result;
        ASSERT_EQ(ParseDateAndTime(QString::fromLatin1(c.date), QString::fromLatin1(c.time), result),
                  c.result);
        if (c.result) {
            // After a failure the output must not look like a usable date, even to a caller that
            // ignores the result code.
            EXPECT_NE(result.GetStatus(), TevUtil::CIntlDateTime::valid);
            continue;
        }
        EXPECT_EQ(result.GetYear(), c.year);
        EXPECT_EQ(result.GetMonth(), c.month);
        EXPECT_EQ(result.GetDay(), c.day);
        EXPECT_EQ(result.GetHour(), c.hour);
        EXPECT_EQ(result.GetMinute(), c.minute);
        EXPECT_EQ(result.GetSecond(), c.second);
    }
}

} // namespace
} // namespace MethodTests
