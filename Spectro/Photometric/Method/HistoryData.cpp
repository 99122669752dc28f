/*
 * Makes and reads the change records of a method: who the current user is, the moment written as a
 * fixed text, and that text turned back into a date and time. FormatHistoryDateTime and GetTime
 * must agree on the form, since a record keeps its time only as text. Reading problems show as an
 * invalid value, which callers have to check.
 */
#include "Spectro/Photometric/Method/HistoryData.h"

#include "Container/Glue/TEVContainerUtl.h"

namespace Photometric {

namespace {

constexpr DWORD kUsEnglish = 1033;
constexpr DWORD kUserDefault = 0x0400;

// The container's security-enabled ambient property (asked with 11 as its second value).
bool securityEnabled()
{
    // No container, or one that does not answer, counts as security off, which leaves the user
    // name empty.
    const auto container = ComPtr<ITEVContainer>::attach(TEVGetContainer());
    LONG enabled = 0;
    return container && SUCCEEDED(container->GetAmbientProperty(TEV_AMBIENT_SECURITY_ENABLE, 11, &enabled)) &&
           enabled != 0;
}

} // namespace

QString GetCurrentUserName()
{
    if (!securityEnabled())
        return {};
    const auto store = ComPtr<ITEVSecurityStore>::attach(TEVGetSecurityStore());
    QString user, fullName, group;
    if (!store || !store->GetCurrentUser(&user, &fullName, &group))
        return {};
    return fullName.isEmpty() ? user : fullName;
}

void GetCurrentUserAndCompany(QString& user, QString& company)
{
    user.clear();
    company.clear();
    // The call takes both a name and a company; only the company is kept, as the user follows the
    // security rule.
    QString registeredName;
    TEVGetRegisteredUserInfo(registeredName, company);
    user = GetCurrentUserName();
}

CHistoryData::CHistoryData() : m_user(GetCurrentUserName()) {}

CHistoryData::CHistoryData(QString description, QString user, QString dateTime)
    : m_description(std::move(description)), m_user(std::move(user)), m_dateTime(std::move(dateTime))
{
}

QString FormatHistoryDateTime(const TevUtil::CIntlDateTime& time)
{
    return QStringLiteral("%1  %2").arg(time.Format(QStringLiteral("%m/%d/%y")),
                                        time.Format(QStringLiteral("%H:%M:%S")));
}

void CHistoryData::SetDateTimeNow()
{
    m_dateTime = FormatHistoryDateTime(TevUtil::CIntlDateTime::GetCurrentTime());
}

TevUtil::CIntlDateTime CHistoryData::GetTime() const
{
    // "MM/DD/YY  HH:MM:SS": two digits at each number's place, the separators between.
    static constexpr char kForm[] = "99/99/99  99:99:99";
    constexpr int kLength = int(sizeof(kForm)) - 1;
    TevUtil::CIntlDateTime result;
    result.SetStatus(TevUtil::CIntlDateTime::invalid);
    // Keeps at() in range below; text after the 18th character is ignored.
    if (m_dateTime.size() < kLength)
        return result;
    for (int i = 0; i < kLength; ++i) {
        const QChar c = m_dateTime.at(i);
        if (kForm[i] == '9' ? !(c >= u'0' && c <= u'9') : c != QLatin1Char(kForm[i]))
            return result;
    }
    // The form check has left only ASCII digits at these places, so toInt cannot fail.
    auto number = [this](int at) { return m_dateTime.mid(at, 2).toInt(); };
    // "03/07/99  14:05:09" gives March 7, 1999, 14:05:09; a year of 79 would become 2079, and 80
    // would become 1980.
    const int year = number(6);
    result.SetDateTime(year < 80 ? 2000 + year : 1900 + year, number(0), number(3), number(10), number(13),
                       number(16));
    return result;
}

int ParseDateAndTime(const QString& dateText, const QString& timeText, TevUtil::CIntlDateTime& result)
{
    TevUtil::CIntlDateTime date, time;
    // Set first, so that the early return leaves an invalid result and not the caller's old value.
    result.SetStatus(TevUtil::CIntlDateTime::invalid);
    if (!date.ParseDateTime(dateText, 0, kUsEnglish) || !time.ParseDateTime(timeText, 0, kUserDefault))
        return 1;
    // SetDateTime marks the value invalid itself when the fields make no date.
    result.SetDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), time.GetHour(), time.GetMinute(),
                       time.GetSecond());
    return result.GetStatus() == TevUtil::CIntlDateTime::valid ? 0 : 1;
}

} // namespace Photometric
