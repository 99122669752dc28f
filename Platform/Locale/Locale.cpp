/*
 * Answers Windows-style locale queries (LCID and LCTYPE) with Qt's locale data. The user's locale
 * comes from the registry, or else from the environment, and is cached in g_user under a mutex;
 * callers get a copy. localeInfo is the centre: it checks the item, settles which locale is meant,
 * prefers a registry override for the user's own locale and otherwise lets rawItem derive the
 * text. windowsPicture turns Qt's date and time formats into Windows pictures for those items, and
 * getLocaleInfo wraps the result in the buffer convention of a C call.
 */
#include "Platform/Locale/Locale.h"
#include "Platform/Locale/LocaleTable.h"
#include "Platform/Registry/Registry.h"

#include <QHash>
#include <QRegularExpression>

#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

namespace Platform::Locale {

namespace {

const QString kInternationalKey = QStringLiteral("Control Panel\\International");
constexpr LCID kEnglishUS = 0x0409;

// Registry value names of the user's item overrides, as Windows names them.
struct OverrideName {
    LCTYPE type;
    const char* name;
};
const OverrideName kOverrideNames[] = {
    {LOCALE_SDECIMAL, "sDecimal"},
    {LOCALE_STHOUSAND, "sThousand"},
    {LOCALE_SNEGATIVESIGN, "sNegativeSign"},
    {LOCALE_SPOSITIVESIGN, "sPositiveSign"},
    {LOCALE_IDIGITS, "iDigits"},
    {LOCALE_ILZERO, "iLZero"},
    {LOCALE_SGROUPING, "sGrouping"},
    {LOCALE_INEGNUMBER, "iNegNumber"},
    {LOCALE_SDATE, "sDate"},
    {LOCALE_STIME, "sTime"},
    {LOCALE_SSHORTDATE, "sShortDate"},
    {LOCALE_SLONGDATE, "sLongDate"},
    {LOCALE_STIMEFORMAT, "sTimeFormat"},
    {LOCALE_IDATE, "iDate"},
    {LOCALE_ICENTURY, "iCentury"},
    {LOCALE_ITIME, "iTime"},
    {LOCALE_ITLZERO, "iTLZero"},
    {LOCALE_S1159, "s1159"},
    {LOCALE_S2359, "s2359"},
    {LOCALE_SLIST, "sList"},
    {LOCALE_IMEASURE, "iMeasure"},
    {LOCALE_SCURRENCY, "sCurrency"},
    {LOCALE_IFIRSTDAYOFWEEK, "iFirstDayOfWeek"},
};

QLocale qlocaleOf(const LcidEntry& e)
{
    return QLocale(QString::fromLatin1(e.name));
}

// The environment's locale: LC_ALL, then LANG; "C", "POSIX", unset or unknown give English (US).
QLocale environmentLocale()
{
    for (const char* var : {"LC_ALL", "LANG"}) {
        QString v = qEnvironmentVariable(var);
        // "de_DE.UTF-8" and "de_DE@euro" both become "de_DE", the part that names the locale.
        const qsizetype cut = v.indexOf(QRegularExpression(QStringLiteral("[.@]")));
        if (cut >= 0)
            v.truncate(cut);
        if (v.isEmpty())
            continue;
        // break, not continue: LC_ALL=C settles the matter even when LANG names another locale.
        if (v == QLatin1String("C") || v == QLatin1String("POSIX"))
            break;
        QLocale l(v);
        if (l.language() != QLocale::C)
            return l;
        break;
    }
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

struct UserState {
    // What the state was read from; a change of any of these reads it again.
    QString registryDir, lcAll, lang;
    // g_generation starts at 0, so -1 differs from it and makes the first call read the settings.
    int generation = -1;

    LCID lcid = kEnglishUS;
    QLocale locale{QLocale::English, QLocale::UnitedStates};
    QHash<LCTYPE, QString> overrides;
};

// Guards g_user. It is not recursive, so readUserState, which runs under it, must not call
// userLocale, toQLocale with a user default id or anything else that ends in currentUserState.
std::mutex g_userMutex;
UserState g_user;
std::atomic<int> g_generation{0};

// Fills s in order of preference: LocaleName, then the hexadecimal Locale value, then the
// environment. A name Qt does not know falls through to the next source. The caller holds
// g_userMutex when s is g_user.
void readUserState(UserState& s)
{
    s.locale = environmentLocale();
    // s is reused from the previous read; without this, an override deleted from the registry
    // would live on.
    s.overrides.clear();
    Registry::Key key;
    if (Registry::Key::currentUser().open(kInternationalKey, key) == ERROR_SUCCESS) {
        const QString name = key.stringValue(QStringLiteral("LocaleName")).trimmed();
        const QString hex = key.stringValue(QStringLiteral("Locale")).trimmed();
        bool ok = false;
        // "00000409" gives 0x0409. Empty or malformed text leaves ok false, and the table is then
        // not asked.
        const LCID fromHex = LCID(hex.toUInt(&ok, 16));
        if (!name.isEmpty() && QLocale(name).language() != QLocale::C)
            s.locale = QLocale(name);
        else if (const LcidEntry* e = ok ? findLcid(fromHex) : nullptr)
            s.locale = qlocaleOf(*e);
        for (const auto& o : kOverrideNames) {
            QString v;
            if (key.queryString(QString::fromLatin1(o.name), v) == ERROR_SUCCESS)
                s.overrides.insert(o.type, v);
        }
    }
    // Taken from the locale chosen above, not from the Locale value, so the id follows LocaleName
    // when the two registry values disagree.
    s.lcid = toLcid(s.locale);
}

UserState currentUserState()
{
    std::lock_guard lock(g_userMutex);
    const QString dir = Registry::registryDirectory();
    const QString lcAll = qEnvironmentVariable("LC_ALL"), lang = qEnvironmentVariable("LANG");
    // Loaded before the read: a refresh that arrives meanwhile raises the counter past the stored
    // value, and the next call reads again.
    const int generation = g_generation.load();
    if (g_user.generation != generation || g_user.registryDir != dir || g_user.lcAll != lcAll ||
        g_user.lang != lang) {
        g_user.registryDir = dir;
        g_user.lcAll = lcAll;
        g_user.lang = lang;
        g_user.generation = generation;
        readUserState(g_user);
    }
    return g_user;
}

// Empty until setThreadLocale succeeds on the thread; until then the thread follows the user's
// default.
thread_local std::optional<LCID> t_threadLocale;

// ---- items derived from formats -------------------------------------------------------------

bool isFieldLetter(QChar c)
{
    return c.isLetter() && c.unicode() < 128;
}

// The first run of separator characters after the first field of a format ("M/d/yy" -> "/").
QString firstSeparator(const QString& format, const QString& fieldLetters)
{
    // "HH:mm" with letters "hHm": the first loop stops at 0, the second at 2, and the separator is
    // ":". In "H'h'mm" the quote ends the search at once and the result is empty.
    qsizetype i = 0;
    while (i < format.size() && !fieldLetters.contains(format[i]))
        ++i;
    while (i < format.size() && fieldLetters.contains(format[i]))
        ++i;
    QString sep;
    while (i < format.size() && !isFieldLetter(format[i]) && format[i] != QLatin1Char('\'')) {
        sep += format[i];
        ++i;
    }
    return sep;
}

bool knownItem(LCTYPE type)
{
    // Spans the four runs of day and month names that rawItem tests one by one, and so relies on
    // their values following one another.
    if (type >= LOCALE_SDAYNAME1 && type <= LOCALE_SABBREVMONTHNAME1 + 11)
        return true;
    // Keep in step with the switch in rawItem: an item missing here never reaches it, and one
    // listed only here gives an empty text unless the user has an override.
    switch (type) {
    case LOCALE_ILANGUAGE:
    case LOCALE_SLANGUAGE:
    case LOCALE_SENGLANGUAGE:
    case LOCALE_SNATIVELANGNAME:
    case LOCALE_SENGCOUNTRY:
    case LOCALE_SNATIVECTRYNAME:
    case LOCALE_SISO639LANGNAME:
    case LOCALE_SISO3166CTRYNAME:
    case LOCALE_SNAME:
    case LOCALE_IDEFAULTANSICODEPAGE:
    case LOCALE_SLIST:
    case LOCALE_IMEASURE:
    case LOCALE_SDECIMAL:
    case LOCALE_STHOUSAND:
    case LOCALE_SGROUPING:
    case LOCALE_IDIGITS:
    case LOCALE_ILZERO:
    case LOCALE_INEGNUMBER:
    case LOCALE_SNATIVEDIGITS:
    case LOCALE_SCURRENCY:
    case LOCALE_SINTLSYMBOL:
    case LOCALE_SPOSITIVESIGN:
    case LOCALE_SNEGATIVESIGN:
    case LOCALE_SDATE:
    case LOCALE_STIME:
    case LOCALE_SSHORTDATE:
    case LOCALE_SLONGDATE:
    case LOCALE_STIMEFORMAT:
    case LOCALE_IDATE:
    case LOCALE_ILDATE:
    case LOCALE_ICENTURY:
    case LOCALE_ITIME:
    case LOCALE_ITIMEMARKPOSN:
    case LOCALE_ITLZERO:
    case LOCALE_IDAYLZERO:
    case LOCALE_IMONLZERO:
    case LOCALE_S1159:
    case LOCALE_S2359:
    case LOCALE_IFIRSTDAYOFWEEK:
        return true;
    default:
        return false;
    }
}

// 0 month-day-year, 1 day-month-year, 2 year-month-day (by the first field of each kind).
int dateOrder(const QString& picture)
{
    // A missing field has index -1. "yyyy-MM-dd" gives y 0, m 5, d 8 and so 2; "dd.MM.yyyy" gives
    // d 0, m 3 and so 1.
    const qsizetype d = picture.indexOf(QLatin1Char('d')), m = picture.indexOf(QLatin1Char('M')),
                    y = picture.indexOf(QLatin1Char('y'));
    if (y >= 0 && (m < 0 || y < m) && (d < 0 || y < d))
        return 2;
    if (d >= 0 && m >= 0 && d < m)
        return 1;
    return 0;
}

bool hasAmPm(const QString& qtFormat)
{
    // Letters in quoted text are literal, so the "a" in "H 'a' mm" is no AM/PM mark. A doubled
    // quote flips the flag twice and changes nothing.
    bool quoted = false;
    for (QChar c : qtFormat) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('A') || c == QLatin1Char('a')))
            return true;
    }
    return false;
}

// Grouping as Windows writes it: "3;0" (threes throughout), "3;2;0" (three, then twos).
QString grouping(const QLocale& l)
{
    const QString sep = l.groupSeparator();
    if (sep.isEmpty())
        return QStringLiteral("0");
    // Sixteen digits show enough groups: "1,234,567,890,123,456" gives 3, 3 and so on from the
    // right, hence "3;0"; "1,23,45,67,89,01,23,456" gives 3, 2, hence "3;2;0".
    QString text = l.toString(1234567890123456LL);
    const QStringList parts = text.split(sep);
    if (parts.size() < 2)
        return QStringLiteral("0");
    QList<qsizetype> sizes; // from the right, without the leftmost (partial) group
    for (qsizetype i = parts.size() - 1; i >= 1; --i)
        sizes.append(parts[i].size());
    if (sizes.size() >= 2 && sizes[1] != sizes[0])
        return QStringLiteral("%1;%2;0").arg(sizes[0]).arg(sizes[1]);
    return QStringLiteral("%1;0").arg(sizes[0]);
}

int negativeOrder(const QLocale& l)
{
    const QString neg = l.negativeSign();
    // The locale's own output decides: "(1.1)" is 0, "-1.1" 1, "- 1.1" 2, "1.1-" 3 and "1.1 -" 4.
    // The forms with a space are tested before those without, because "- 1.1" also starts with the
    // bare sign.
    const QString positive = l.toString(1.1, 'f', 1), negative = l.toString(-1.1, 'f', 1);
    if (negative == QLatin1Char('(') + positive + QLatin1Char(')'))
        return 0;
    if (negative.startsWith(neg + QLatin1Char(' ')))
        return 2;
    if (negative.startsWith(neg))
        return 1;
    if (negative.endsWith(QLatin1Char(' ') + neg))
        return 4;
    if (negative.endsWith(neg))
        return 3;
    return 1;
}

// The time format with seconds: the long time of Windows is the short one plus seconds.
QString timePictureWithSeconds(const QLocale& l)
{
    QString picture = windowsPicture(l.timeFormat(QLocale::ShortFormat));
    if (picture.contains(QLatin1Char('s')))
        return picture;
    const QString sep = firstSeparator(picture, QStringLiteral("hHm"));
    const qsizetype m = picture.indexOf(QLatin1Char('m'));
    if (m < 0)
        return windowsPicture(l.timeFormat(QLocale::LongFormat));
    // In "h:mm tt" the minutes start at 2 and end at 4, so ":ss" goes in there and gives "h:mm:ss
    // tt".
    qsizetype end = m;
    while (end < picture.size() && picture[end] == QLatin1Char('m'))
        ++end;
    picture.insert(end, sep + QStringLiteral("ss"));
    return picture;
}

// Derives one item from the locale alone; overrides are the caller's business. lcid must be a
// concrete id by now, not one of the default ids, since LOCALE_ILANGUAGE prints it as it stands.
QString rawItem(const QLocale& l, LCID lcid, LCTYPE type)
{
    const auto num = [](qlonglong v) { return QString::number(v); };
    if (type >= LOCALE_SDAYNAME1 && type <= LOCALE_SDAYNAME1 + 6)
        return l.dayName(int(type - LOCALE_SDAYNAME1) + 1, QLocale::LongFormat);
    if (type >= LOCALE_SABBREVDAYNAME1 && type <= LOCALE_SABBREVDAYNAME1 + 6)
        return l.dayName(int(type - LOCALE_SABBREVDAYNAME1) + 1, QLocale::ShortFormat);
    if (type >= LOCALE_SMONTHNAME1 && type <= LOCALE_SMONTHNAME1 + 11)
        return l.standaloneMonthName(int(type - LOCALE_SMONTHNAME1) + 1, QLocale::LongFormat);
    if (type >= LOCALE_SABBREVMONTHNAME1 && type <= LOCALE_SABBREVMONTHNAME1 + 11)
        return l.standaloneMonthName(int(type - LOCALE_SABBREVMONTHNAME1) + 1, QLocale::ShortFormat);

    const QString shortDate = windowsPicture(l.dateFormat(QLocale::ShortFormat));
    const QString qtShortTime = l.timeFormat(QLocale::ShortFormat);
    switch (type) {
    case LOCALE_ILANGUAGE:
        // The low 16 bits hold the language without the sort order: 0x00010407 gives "0407".
        return QStringLiteral("%1").arg(lcid & 0xFFFF, 4, 16, QLatin1Char('0'));
    case LOCALE_SLANGUAGE:
        return QStringLiteral("%1 (%2)").arg(QLocale::languageToString(l.language()),
                                             QLocale::territoryToString(l.territory()));
    case LOCALE_SENGLANGUAGE:
        return QLocale::languageToString(l.language());
    case LOCALE_SNATIVELANGNAME:
        return l.nativeLanguageName();
    case LOCALE_SENGCOUNTRY:
        return QLocale::territoryToString(l.territory());
    case LOCALE_SNATIVECTRYNAME:
        return l.nativeTerritoryName();
    case LOCALE_SISO639LANGNAME:
        return QLocale::languageToCode(l.language());
    case LOCALE_SISO3166CTRYNAME:
        return QLocale::territoryToCode(l.territory());
    case LOCALE_SNAME:
        return localeName(lcid);
    case LOCALE_IDEFAULTANSICODEPAGE: {
        const LcidEntry* e = findLcid(lcid);
        return num(e ? e->ansiCodePage : 1252);
    }
    case LOCALE_SLIST:
        // With a decimal comma the list needs another mark: "1,5;2,5" can be split, "1,5,2,5"
        // cannot.
        return l.decimalPoint() == QLatin1String(",") ? QStringLiteral(";") : QStringLiteral(",");
    case LOCALE_IMEASURE:
        return num(l.measurementSystem() == QLocale::ImperialUSSystem ? 1 : 0);
    case LOCALE_SDECIMAL:
        return l.decimalPoint();
    case LOCALE_STHOUSAND:
        return l.groupSeparator();
    case LOCALE_SGROUPING:
        return grouping(l);
    case LOCALE_IDIGITS:
        return QStringLiteral("2");
    case LOCALE_ILZERO:
        return num(l.toString(0.5, 'f', 1).startsWith(l.zeroDigit()) ? 1 : 0);
    case LOCALE_INEGNUMBER:
        return num(negativeOrder(l));
    case LOCALE_SNATIVEDIGITS:
        return l.toString(1234567890LL).remove(l.groupSeparator()).right(9).prepend(l.zeroDigit());
    case LOCALE_SCURRENCY:
        return l.currencySymbol(QLocale::CurrencySymbol);
    case LOCALE_SINTLSYMBOL:
        return l.currencySymbol(QLocale::CurrencyIsoCode);
    case LOCALE_SPOSITIVESIGN:
        return l.positiveSign();
    case LOCALE_SNEGATIVESIGN:
        return l.negativeSign();
    case LOCALE_SDATE:
        return firstSeparator(shortDate, QStringLiteral("dMy"));
    case LOCALE_STIME:
        return firstSeparator(qtShortTime, QStringLiteral("hHm"));
    case LOCALE_SSHORTDATE:
        return shortDate;
    case LOCALE_SLONGDATE:
        return windowsPicture(l.dateFormat(QLocale::LongFormat));
    case LOCALE_STIMEFORMAT:
        return timePictureWithSeconds(l);
    case LOCALE_IDATE:
        return num(dateOrder(shortDate));
    case LOCALE_ILDATE:
        return num(dateOrder(windowsPicture(l.dateFormat(QLocale::LongFormat))));
    case LOCALE_ICENTURY:
        return num(shortDate.contains(QLatin1String("yyyy")) ? 1 : 0);
    case LOCALE_ITIME:
        return num(hasAmPm(qtShortTime) ? 0 : 1);
    case LOCALE_ITIMEMARKPOSN: {
        // Searched in the converted picture, where "t" means AM/PM; in a Qt format it is the time
        // zone. "tt h:mm" gives t 0 and h 3, so 1.
        const QString p = windowsPicture(qtShortTime);
        const qsizetype t = p.indexOf(QLatin1Char('t')),
                        h = p.indexOf(QRegularExpression(QStringLiteral("[hH]")));
        return num(t >= 0 && h >= 0 && t < h ? 1 : 0);
    }
    case LOCALE_ITLZERO:
        return num(windowsPicture(qtShortTime).contains(QRegularExpression(QStringLiteral("hh|HH"))) ? 1 : 0);
    case LOCALE_IDAYLZERO:
        return num(shortDate.contains(QLatin1String("dd")) ? 1 : 0);
    case LOCALE_IMONLZERO:
        return num(shortDate.contains(QLatin1String("MM")) ? 1 : 0);
    case LOCALE_S1159:
        return l.amText();
    case LOCALE_S2359:
        return l.pmText();
    case LOCALE_IFIRSTDAYOFWEEK:
        // Qt counts Monday as 1 to Sunday as 7, Windows from 0 to 6, so Sunday becomes 6.
        return num(int(l.firstDayOfWeek()) - 1);
    default:
        return {};
    }
}

} // namespace

// Walks the format by runs of one repeated character: "h:mm AP" becomes "h:mm tt", and "HH:mm:ss
// t" loses its zone and the space before it, giving "HH:mm:ss".
QString windowsPicture(const QString& qtFormat)
{
    // Needed up front, because Qt's "h" is a 24-hour field when the format has no AM/PM mark:
    // "h:mm" becomes "H:mm", whereas "h:mm AP" keeps its "h".
    const bool twelveHour = hasAmPm(qtFormat);
    QString out;
    for (qsizetype i = 0; i < qtFormat.size();) {
        const QChar c = qtFormat[i];
        if (c == QLatin1Char('\'')) { // quoted text is the same in both pictures
            qsizetype j = i + 1;
            while (j < qtFormat.size() && qtFormat[j] != QLatin1Char('\''))
                ++j;
            out += qtFormat.mid(i, j + 1 - i);
            i = j + 1;
            continue;
        }
        qsizetype run = 1;
        while (i + run < qtFormat.size() && qtFormat[i + run] == c)
            ++run;
        if (c == QLatin1Char('h')) {
            out += QString(run, twelveHour ? QLatin1Char('h') : QLatin1Char('H'));
        } else if (c == QLatin1Char('A') || c == QLatin1Char('a')) {
            out += QStringLiteral("tt");
            if (i + run < qtFormat.size() &&
                (qtFormat[i + run] == QLatin1Char('P') || qtFormat[i + run] == QLatin1Char('p')))
                ++run;
        } else if (c == QLatin1Char('t') || c == QLatin1Char('z')) {
            // time zone and milliseconds have no place in a Windows picture
        } else {
            out += qtFormat.mid(i, run);
        }
        i += run;
    }
    // Brackets left empty by a dropped time zone, and the spaces around it.
    out.remove(QStringLiteral("()")).remove(QStringLiteral("[]"));
    // Only the plain spaces a dropped field leaves; no-break spaces of the locale stay.
    while (out.contains(QLatin1String("  ")))
        out.replace(QLatin1String("  "), QLatin1String(" "));
    while (out.startsWith(QLatin1Char(' ')))
        out.remove(0, 1);
    while (out.endsWith(QLatin1Char(' ')))
        out.chop(1);
    return out;
}

// known tells an unknown id apart from LOCALE_INVARIANT, since both return the C locale. A default
// id takes the user's or the environment's locale and counts as known.
QLocale toQLocale(LCID lcid, bool* known)
{
    if (known)
        *known = true;
    if (lcid == LOCALE_USER_DEFAULT || lcid == LOCALE_NEUTRAL)
        return userLocale();
    if (lcid == LOCALE_SYSTEM_DEFAULT)
        return environmentLocale();
    if (lcid == LOCALE_INVARIANT)
        return QLocale::c();
    if (const LcidEntry* e = findLcid(lcid))
        return qlocaleOf(*e);
    if (known)
        *known = false;
    return QLocale::c();
}

// Makes two passes over the table: language and territory first, then language alone, where the
// first row in table order wins. So an id is found for a territory the table lacks, as long as it
// has the language.
LCID toLcid(const QLocale& locale)
{
    if (locale.language() == QLocale::C)
        return LOCALE_INVARIANT;
    static const std::vector<std::pair<LCID, QLocale>> locales = [] {
        std::vector<std::pair<LCID, QLocale>> v;
        for (const auto& e : lcidTable())
            v.emplace_back(e.lcid, qlocaleOf(e));
        return v;
    }();
    for (const auto& [lcid, l] : locales)
        if (l.language() == locale.language() && l.territory() == locale.territory())
            return lcid;
    for (const auto& [lcid, l] : locales)
        if (l.language() == locale.language())
            return lcid;
    return LOCALE_CUSTOM_UNSPECIFIED;
}

bool isValidLocale(LCID lcid)
{
    bool known = false;
    toQLocale(lcid, &known);
    return known;
}

QString localeName(LCID lcid)
{
    if (lcid == LOCALE_USER_DEFAULT || lcid == LOCALE_NEUTRAL)
        lcid = userDefaultLcid();
    else if (lcid == LOCALE_SYSTEM_DEFAULT)
        lcid = systemDefaultLcid();
    if (lcid == LOCALE_INVARIANT)
        return {};
    const LcidEntry* e = findLcid(lcid);
    return e ? QString::fromLatin1(e->name) : QString();
}

LCID userDefaultLcid()
{
    return currentUserState().lcid;
}

LCID systemDefaultLcid()
{
    return toLcid(environmentLocale());
}

QLocale userLocale()
{
    return currentUserState().locale;
}

void refreshUserLocale()
{
    // Reads nothing itself: the next currentUserState sees the new number. Needed after a change
    // to registry values, which the other compared inputs do not show.
    ++g_generation;
}

LCID threadLocale()
{
    return t_threadLocale ? *t_threadLocale : userDefaultLcid();
}

bool setThreadLocale(LCID lcid)
{
    // The default ids are replaced now, so a thread set to the user's default keeps that id when
    // the user's locale changes later.
    if (lcid == LOCALE_USER_DEFAULT || lcid == LOCALE_NEUTRAL)
        lcid = userDefaultLcid();
    else if (lcid == LOCALE_SYSTEM_DEFAULT)
        lcid = systemDefaultLcid();
    if (!isValidLocale(lcid))
        return false;
    t_threadLocale = lcid;
    return true;
}

QString localeInfo(LCID lcid, LCTYPE type)
{
    const bool noOverride = type & LOCALE_NOUSEROVERRIDE;
    type &= ~(LOCALE_NOUSEROVERRIDE | LOCALE_RETURN_NUMBER);
    if (!knownItem(type))
        return {};
    // Resolved before the comparison below, so a system default equal to the user's id also gets
    // the overrides.
    if (lcid == LOCALE_SYSTEM_DEFAULT)
        lcid = systemDefaultLcid();
    // One snapshot, so that id, locale and overrides belong together even if another thread
    // refreshes meanwhile.
    const UserState user = currentUserState();
    QLocale l;
    bool isUser = false;
    if (lcid == LOCALE_USER_DEFAULT || lcid == LOCALE_NEUTRAL || lcid == user.lcid) {
        lcid = user.lcid;
        l = user.locale;
        isUser = true;
    } else {
        bool known = false;
        l = toQLocale(lcid, &known);
        if (!known)
            return {};
    }
    if (isUser && !noOverride) {
        // Each item is overridden by itself: a stored sShortDate does not change LOCALE_IDATE or
        // LOCALE_SDATE, which still come from the locale unless they have values of their own.
        const auto it = user.overrides.constFind(type);
        if (it != user.overrides.constEnd())
            return *it;
    }
    return rawItem(l, lcid, type);
}

// Returns the UTF-8 length in bytes including the terminator, or 0 on failure. Size 0 asks for
// that length alone: "€" takes three bytes, so the answer is 4.
int getLocaleInfo(LCID lcid, LCTYPE type, char* buffer, int size)
{
    // Checked here as well, because an empty text from localeInfo can be a valid answer: it gives
    // 1, the terminator alone, not 0.
    if (!knownItem(type & ~(LOCALE_NOUSEROVERRIDE | LOCALE_RETURN_NUMBER)) ||
        (lcid != LOCALE_INVARIANT && !isValidLocale(lcid)))
        return 0;
    const QByteArray bytes = localeInfo(lcid, type).toUtf8();
    const int needed = int(bytes.size()) + 1;
    if (size == 0)
        return needed;
    // A buffer that is too small is left untouched rather than filled in part.
    if (!buffer || size < needed)
        return 0;
    std::memcpy(buffer, bytes.constData(), size_t(bytes.size()));
    buffer[bytes.size()] = '\0';
    return needed;
}

} // namespace Platform::Locale
