// Locales: LCID mapping, the GetLocaleInfo items against the system's locale data, the user's
// locale from the environment and the registry, the thread locale.
#include "Platform/Locale/Locale.h"
#include "Platform/Registry/Registry.h"
#include "Testing/TestEnvironment.h"

#include <QDate>

#include <clocale>
#include <cstdio>
#include <optional>
#include <thread>

using namespace Platform::Locale;

namespace {

// Sets (or unsets) an environment variable for the lifetime of the guard.
class ScopedEnv {
public:
    // A null value unsets the variable.
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // An unset variable and an empty one are kept apart: only a set one fills m_old, so an
        // empty value comes back as empty and an unset one is removed again.
        if (qEnvironmentVariableIsSet(name))
            m_old = qgetenv(name);
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    // Guards for the same variable may be nested, since scopes end in reverse order: the inner
    // guard puts back the value the outer one had set.
    ~ScopedEnv()
    {
        if (m_old)
            qputenv(m_name, *m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept and the destructor still reads it, so the name must outlive the
    // guard; the tests pass string literals.
    const char* m_name;
    std::optional<QByteArray> m_old;
};

// Fixture that starts each test in a known environment: LC_ALL unset and LANG en_US. The guards
// are members, so they are in place before SetUp() runs and are undone only when the fixture is
// destroyed.
class LocaleTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        // Drops what an earlier test in the same process may have left cached, so the first query
        // reads this test's environment and registry.
        refreshUserLocale();
    }
    // Writes one value under the user's International key. A failing ASSERT_EQ leaves only this
    // helper, so the calling test goes on after the failure is recorded.
    void setInternational(const QString& name, const QString& value)
    {
        Platform::Registry::Key key;
        ASSERT_EQ(Platform::Registry::Key::currentUser().create(
                      QStringLiteral("Control Panel\\International"), key),
                  ERROR_SUCCESS);
        ASSERT_EQ(key.setString(name, value), ERROR_SUCCESS);
        refreshUserLocale(); // the settings-change notification
    }
    // LC_ALL goes before LANG, so a value inherited from the caller's shell would hide each LANG
    // the tests set.
    ScopedEnv lcAll{"LC_ALL", nullptr};
    ScopedEnv lang{"LANG", "en_US.UTF-8"};
};

QString info(LCID lcid, LCTYPE type)
{
    return localeInfo(lcid, type);
}

} // namespace

// Round trip between LCID and QLocale for listed locales, then the fallbacks. 0x040A is not among
// the cases because it shares es-ES with 0x0C0A and could not come back as itself.
TEST_F(LocaleTest, LcidsMapToTheirLocalesAndBack)
{
    struct Case {
        LCID lcid;
        const char* name;
        QLocale::Language language;
        QLocale::Territory territory;
    };
    const Case cases[] = {
        {0x0409, "en-US", QLocale::English, QLocale::UnitedStates},
        {0x0809, "en-GB", QLocale::English, QLocale::UnitedKingdom},
        {0x0407, "de-DE", QLocale::German, QLocale::Germany},
        {0x040C, "fr-FR", QLocale::French, QLocale::France},
        {0x0410, "it-IT", QLocale::Italian, QLocale::Italy},
        {0x0C0A, "es-ES", QLocale::Spanish, QLocale::Spain},
        {0x0411, "ja-JP", QLocale::Japanese, QLocale::Japan},
        {0x0804, "zh-CN", QLocale::Chinese, QLocale::China},
        {0x0404, "zh-TW", QLocale::Chinese, QLocale::Taiwan},
        {0x0412, "ko-KR", QLocale::Korean, QLocale::SouthKorea},
    };
    for (const Case& c : cases) {
        bool known = false;
        const QLocale l = toQLocale(c.lcid, &known);
        EXPECT_TRUE(known) << c.name;
        EXPECT_EQ(l.language(), c.language) << c.name;
        EXPECT_EQ(l.territory(), c.territory) << c.name;
        EXPECT_EQ(toLcid(l), c.lcid) << c.name;
        EXPECT_EQ(localeName(c.lcid), QString::fromLatin1(c.name));
        EXPECT_EQ(info(c.lcid, LOCALE_SNAME), QString::fromLatin1(c.name));
    }
    // The two Chinese entries share a language and differ in script, which decides the characters
    // of day and month names, so the script is checked separately.
    EXPECT_EQ(toQLocale(0x0404).script(), QLocale::TraditionalChineseScript);
    EXPECT_EQ(toQLocale(0x0804).script(), QLocale::SimplifiedChineseScript);
    EXPECT_EQ(toQLocale(0x040A).language(), QLocale::Spanish); // traditional sort, same data

    // Unlisted variants fall back on their language; unknown languages are refused.
    EXPECT_EQ(toQLocale(0x1407).language(), QLocale::German);
    // German in Luxembourg has no entry, so the result is the LCID of the main German locale.
    // Swahili has no entry at all and gives the custom value.
    EXPECT_EQ(toLcid(QLocale(QLocale::German, QLocale::Luxembourg)), 0x0407u);
    EXPECT_EQ(toLcid(QLocale(QLocale::Swahili, QLocale::Kenya)), LOCALE_CUSTOM_UNSPECIFIED);
    EXPECT_EQ(toLcid(QLocale::c()), LOCALE_INVARIANT);
    // Starts as true so that the check below proves the call writes false, and does not merely
    // leave the variable alone.
    bool known = true;
    toQLocale(0x0036, &known);
    EXPECT_FALSE(known);
    EXPECT_FALSE(isValidLocale(0x0036));
    EXPECT_TRUE(info(0x0036, LOCALE_SDECIMAL).isEmpty());
}

// The items the number, date and time classes read, for the four reference locales. Separators,
// signs, day periods and names are compared with QLocale itself; the items derived from its
// formats with what those formats say.
TEST_F(LocaleTest, ItemTablesMatchTheSystemLocaleData)
{
    struct Case {
        LCID lcid;
        const char* sdate;
        const char* stime;
        const char* shortDate;
        const char* longDate;
        const char* timeFormat;
        int idate, icentury, itime, itlzero;
        const char* slist;
    };
    // The numbers follow from the pictures beside them. idate is the field order: 0 month first, 1
    // day first, 2 year first. icentury is 1 for a four-digit year, itime 1 for a 24-hour clock,
    // itlzero 1 for a two-digit hour. "dd.MM.yy" with "HH:mm:ss" thus gives 1, 0, 1, 1. The
    // pictures depend on the locale data of the Qt in use.
    const Case cases[] = {
        {0x0409, "/", ":", "M/d/yy", "dddd, MMMM d, yyyy", "h:mm:ss tt", 0, 0, 0, 0, ","},
        {0x0407, ".", ":", "dd.MM.yy", "dddd, d. MMMM yyyy", "HH:mm:ss", 1, 0, 1, 1, ";"},
        {0x0411, "/", ":", "yyyy/MM/dd", "yyyy年M月d日dddd", "H:mm:ss", 2, 1, 1, 0, ","},
        {0x0804, "/", ":", "yyyy/M/d", "yyyy年M月d日dddd", "HH:mm:ss", 2, 1, 1, 1, ","},
    };
    // Day 25 cannot be taken for a month, so exchanged day and month fields would show in the
    // formatted text.
    const QDate sample(2002, 12, 25);
    for (const Case& c : cases) {
        const QLocale l = toQLocale(c.lcid);
        SCOPED_TRACE(l.name().toStdString());
        EXPECT_EQ(info(c.lcid, LOCALE_SDECIMAL), l.decimalPoint());
        EXPECT_EQ(info(c.lcid, LOCALE_STHOUSAND), l.groupSeparator());
        EXPECT_EQ(info(c.lcid, LOCALE_SNEGATIVESIGN), l.negativeSign());
        EXPECT_EQ(info(c.lcid, LOCALE_S1159), l.amText());
        EXPECT_EQ(info(c.lcid, LOCALE_S2359), l.pmText());
        EXPECT_EQ(info(c.lcid, LOCALE_SDAYNAME1), l.dayName(1));
        // The items are consecutive: 0x002A + 6 is 0x0030, Sunday, which QLocale numbers 7. In the
        // same way 0x0038 + 11 is 0x0043, December.
        EXPECT_EQ(info(c.lcid, LOCALE_SDAYNAME1 + 6), l.dayName(7));
        EXPECT_EQ(info(c.lcid, LOCALE_SMONTHNAME1 + 11), l.standaloneMonthName(12));
        EXPECT_EQ(info(c.lcid, LOCALE_IDIGITS), QStringLiteral("2"));
        EXPECT_EQ(info(c.lcid, LOCALE_ILZERO), QStringLiteral("1"));
        EXPECT_EQ(info(c.lcid, LOCALE_SGROUPING), QStringLiteral("3;0"));
        EXPECT_EQ(info(c.lcid, LOCALE_INEGNUMBER), QStringLiteral("1"));
        EXPECT_EQ(info(c.lcid, LOCALE_SDATE), QString::fromUtf8(c.sdate));
        EXPECT_EQ(info(c.lcid, LOCALE_STIME), QString::fromUtf8(c.stime));
        EXPECT_EQ(info(c.lcid, LOCALE_SSHORTDATE), QString::fromUtf8(c.shortDate));
        EXPECT_EQ(info(c.lcid, LOCALE_SLONGDATE), QString::fromUtf8(c.longDate));
        EXPECT_EQ(info(c.lcid, LOCALE_STIMEFORMAT), QString::fromUtf8(c.timeFormat));
        EXPECT_EQ(info(c.lcid, LOCALE_IDATE).toInt(), c.idate);
        EXPECT_EQ(info(c.lcid, LOCALE_ICENTURY).toInt(), c.icentury);
        EXPECT_EQ(info(c.lcid, LOCALE_ITIME).toInt(), c.itime);
        EXPECT_EQ(info(c.lcid, LOCALE_ITLZERO).toInt(), c.itlzero);
        // Only the German row has "," as its decimal separator, hence the only ";" in the list
        // column.
        EXPECT_EQ(info(c.lcid, LOCALE_SLIST), QString::fromUtf8(c.slist));
        // The date pictures format a date exactly as the locale's own formats do.
        EXPECT_EQ(l.toString(sample, info(c.lcid, LOCALE_SSHORTDATE)),
                  l.toString(sample, QLocale::ShortFormat));
        EXPECT_EQ(l.toString(sample, info(c.lcid, LOCALE_SLONGDATE)),
                  l.toString(sample, QLocale::LongFormat));
    }
}

// Every locale's date pictures, used as formats, give what the locale's own formats give.
TEST_F(LocaleTest, DatePicturesReproduceTheLocaleFormatsEverywhere)
{
    const LCID lcids[] = {0x0409, 0x0809, 0x0407, 0x040C, 0x0410, 0x0C0A, 0x0411, 0x0804, 0x0404,
                          0x0412, 0x0C0C, 0x0419, 0x0415, 0x040D, 0x0401, 0x041E, 0x0439, 0x042A};
    // A one-digit day tells "d" from "dd": 5 against 05.
    const QDate sample(2002, 12, 5);
    for (LCID lcid : lcids) {
        const QLocale l = toQLocale(lcid);
        EXPECT_EQ(l.toString(sample, info(lcid, LOCALE_SSHORTDATE)), l.toString(sample, QLocale::ShortFormat))
            << l.name().toStdString();
        EXPECT_EQ(l.toString(sample, info(lcid, LOCALE_SLONGDATE)), l.toString(sample, QLocale::LongFormat))
            << l.name().toStdString();
        // The order must be one of the three values, also for locales whose formats hold literal
        // words or right-to-left text.
        const int order = info(lcid, LOCALE_IDATE).toInt();
        EXPECT_TRUE(order >= 0 && order <= 2) << l.name().toStdString();
        // Fails only when both hold: a "t" in the time picture and an ITIME of 1. A 12-hour locale
        // may have the field.
        EXPECT_FALSE(info(lcid, LOCALE_STIMEFORMAT).contains(QLatin1Char('t')) &&
                     info(lcid, LOCALE_ITIME) == QStringLiteral("1"))
            << "a 24-hour locale has no AM/PM field: " << l.name().toStdString();
    }
}

// Checks grouping, list separator and decimal point where a locale departs from the plain "3;0"
// and "," or has no territory.
TEST_F(LocaleTest, GroupingAndNegativeOrderFollowTheLocaleFormatting)
{
    // Indian English groups 3 then 2; that shows in "3;2;0".
    EXPECT_EQ(info(0x4009, LOCALE_SGROUPING), QStringLiteral("3;2;0"));
    // The expected separator is read from QLocale, not written out, so the check follows the
    // installed locale data.
    EXPECT_EQ(info(0x040C, LOCALE_STHOUSAND), QLocale(QStringLiteral("fr_FR")).groupSeparator());
    // French has a decimal comma, so "," cannot also separate list items.
    EXPECT_EQ(info(0x040C, LOCALE_SLIST), QStringLiteral(";"));
    EXPECT_EQ(info(LOCALE_INVARIANT, LOCALE_SDECIMAL), QStringLiteral("."));
}

// Needs no fixture, as the function is given nothing but the format text.
TEST(LocalePictureTest, QtFormatsBecomeWindowsPictures)
{
    // The pairs cover both spellings of AM/PM, its place before or after the time, and a zone
    // field that goes together with its parentheses and the neighbouring space: "H:mm:ss (t)"
    // becomes "H:mm:ss". An "h" turns into "H" only where no AM/PM field is present. Quoted words
    // and no-break spaces pass through unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"h:mm AP", "h:mm tt"},     {"h:mm:ss ap", "h:mm:ss tt"},
        {"HH:mm:ss t", "HH:mm:ss"}, {"H:mm:ss (t)", "H:mm:ss"},
        {"AP h:mm", "tt h:mm"},     {"h:mm", "H:mm"},
        {"hh:mm", "HH:mm"},         {"dddd, d 'de' MMMM 'de' yyyy", "dddd, d 'de' MMMM 'de' yyyy"},
        {"t HH:mm:ss", "HH:mm:ss"}, {"d\u00a0MMMM yyyy", "d\u00a0MMMM yyyy"},
        {"M/d/yy", "M/d/yy"},
    };
    for (const auto& [qt, win] : cases)
        EXPECT_EQ(windowsPicture(QString::fromUtf8(qt)), QString::fromUtf8(win)) << qt;
}

// Walks up the order of precedence: LANG, LC_ALL, then the registry's "Locale" and "LocaleName".
TEST_F(LocaleTest, TheUserLocaleComesFromTheEnvironmentUnlessTheRegistryNamesOne)
{
    {
        // No refresh is called in these blocks: a changed environment has to be noticed by the
        // next query itself.
        ScopedEnv l("LANG", "de_DE.UTF-8");
        EXPECT_EQ(userDefaultLcid(), 0x0407u);
        EXPECT_EQ(info(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL), QStringLiteral(","));
        EXPECT_EQ(info(0, LOCALE_SDECIMAL), QStringLiteral(",")); // locale 0 is the user's
        EXPECT_EQ(systemDefaultLcid(), 0x0407u);
        // LANG is still de_DE here, so the Japanese result shows that LC_ALL wins.
        ScopedEnv a("LC_ALL", "ja_JP.UTF-8");
        EXPECT_EQ(userDefaultLcid(), 0x0411u);
    }
    {
        // "C" names no user language, so the user gets English (United States) and not the
        // invariant locale. The unknown "xx_YY" below ends the same way.
        ScopedEnv l("LANG", "C");
        EXPECT_EQ(userDefaultLcid(), 0x0409u);
    }
    {
        ScopedEnv l("LANG", "xx_YY");
        EXPECT_EQ(userDefaultLcid(), 0x0409u);
    }
    // The text is read as hexadecimal: "00000410" is 0x0410, Italian.
    setInternational(QStringLiteral("Locale"), QStringLiteral("00000410"));
    EXPECT_EQ(userDefaultLcid(), 0x0410u);
    // "Locale" still holds the Italian LCID, so the French result shows that the name goes first.
    setInternational(QStringLiteral("LocaleName"), QStringLiteral("fr-FR"));
    EXPECT_EQ(userDefaultLcid(), 0x040Cu);
    EXPECT_EQ(userLocale().language(), QLocale::French);
    // The registry now says French, yet the system default stays with the fixture's en_US.
    EXPECT_EQ(systemDefaultLcid(), 0x0409u); // the environment's
}

// Each override differs from the German value it replaces ("#" for ",", 0 for 1), so a result
// shows which source it came from.
TEST_F(LocaleTest, RegistryItemsOverrideTheUserLocaleOnly)
{
    ScopedEnv l("LANG", "de_DE.UTF-8");
    setInternational(QStringLiteral("sDecimal"), QStringLiteral("#"));
    setInternational(QStringLiteral("iTime"), QStringLiteral("0"));
    EXPECT_EQ(info(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL), QStringLiteral("#"));
    EXPECT_EQ(info(0x0407, LOCALE_SDECIMAL), QStringLiteral("#")); // the user's LCID named explicitly
    EXPECT_EQ(info(LOCALE_USER_DEFAULT, LOCALE_ITIME), QStringLiteral("0"));
    // The flag is combined with the item number in one argument and must be separated from it
    // before the item is looked up.
    EXPECT_EQ(info(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL | LOCALE_NOUSEROVERRIDE), QStringLiteral(","));
    EXPECT_EQ(info(0x0409, LOCALE_SDECIMAL), QStringLiteral("."));
    // An item without a registry value keeps the German one, even though others under the key are
    // replaced.
    EXPECT_EQ(info(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND), QStringLiteral("."));
}

// Sizes count the terminating zero: "," needs 2 bytes and "3;0" needs 4.
TEST_F(LocaleTest, TheBufferFormReportsSizesAndRefusesWhatItCannotAnswer)
{
    // Five bytes hold the short items with their terminator but not the long date picture, which
    // must then give 0 and no shortened text.
    char buf[5];
    EXPECT_EQ(getLocaleInfo(0x0407, LOCALE_SDECIMAL, nullptr, 0), 2);
    EXPECT_EQ(getLocaleInfo(0x0407, LOCALE_SDECIMAL, buf, sizeof buf), 2);
    EXPECT_STREQ(buf, ",");
    EXPECT_EQ(getLocaleInfo(0x0407, LOCALE_SGROUPING, buf, sizeof buf), 4);
    EXPECT_STREQ(buf, "3;0");
    EXPECT_EQ(getLocaleInfo(0x0409, LOCALE_SLONGDATE, buf, sizeof buf), 0); // too small
    EXPECT_EQ(getLocaleInfo(0x0409, 0x7777, buf, sizeof buf), 0);           // unknown item
    EXPECT_EQ(getLocaleInfo(0x0036, LOCALE_SDECIMAL, buf, sizeof buf), 0);  // unknown locale
    // Text is UTF-8: the Japanese morning designator takes more bytes than characters.
    const int n = getLocaleInfo(0x0411, LOCALE_S1159, nullptr, 0);
    // The length is taken after conversion to UTF-8, plus one for the zero. Two Japanese
    // characters of three bytes each would give 7.
    EXPECT_EQ(n, toQLocale(0x0411).amText().toUtf8().size() + 1);
}

TEST_F(LocaleTest, TheThreadLocaleStartsAsTheUsersAndBelongsToItsThread)
{
    ScopedEnv l("LANG", "de_DE.UTF-8");
    EXPECT_EQ(threadLocale(), 0x0407u);
    // The new thread begins with the user's locale and changes only its own, so the main thread
    // still reads German after the join.
    std::thread t([] {
        EXPECT_EQ(threadLocale(), 0x0407u);
        EXPECT_TRUE(setThreadLocale(0x0411));
        EXPECT_EQ(threadLocale(), 0x0411u);
        // A refused LCID leaves the earlier choice in place.
        EXPECT_FALSE(setThreadLocale(0x0036));
        EXPECT_EQ(threadLocale(), 0x0411u);
    });
    // The join comes before the next check, so the other thread's change has surely happened by
    // then.
    t.join();
    EXPECT_EQ(threadLocale(), 0x0407u);
    // The pseudo LCID reads back as the real one it stands for, 0x0407 from LANG, not as 0x0800.
    EXPECT_TRUE(setThreadLocale(LOCALE_SYSTEM_DEFAULT));
    EXPECT_EQ(threadLocale(), 0x0407u);
}

// Asks for German output first, then proves that the C library's number format was not changed by
// it.
TEST_F(LocaleTest, TheProcessKeepsTheCNumericLocale)
{
    ScopedEnv l("LANG", "de_DE.UTF-8");
    EXPECT_EQ(info(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL), QStringLiteral(","));
    EXPECT_EQ(userLocale().toString(0.5, 'f', 1), QStringLiteral("0,5"));
    // A null locale only queries the current setting.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    char text[16];
    // snprintf takes its decimal point from LC_NUMERIC; under a German setting it would write
    // "0,1", and files or protocols written this way would change.
    std::snprintf(text, sizeof text, "%.1f", 0.1);
    EXPECT_STREQ(text, "0.1");
    EXPECT_EQ(QString::number(0.1), QStringLiteral("0.1"));
}
