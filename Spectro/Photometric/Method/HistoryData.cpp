#include "Spectro/Photometric/Method/HistoryData.h"

#include "Container/Glue/TEVContainerUtl.h"
#include "Platform/Locale/Locale.h"

namespace Photometric {

namespace {
// The ambient properties are asked in the group of the container's options.
constexpr LONG kAmbientGroup = 11;
} // namespace

QString SecurityUserText()
{
    const auto container = ComPtr<ITEVContainer>::attach(TEVGetContainer());
    if (!container)
        return {};
    LONG enabled = 0;
    if (FAILED(container->GetAmbientProperty(TEV_AMBIENT_SECURITY_ENABLE, kAmbientGroup, &enabled)) ||
        !enabled)
        return {};
    const auto store = ComPtr<ITEVSecurityStore>::attach(TEVGetSecurityStore());
    QString user, fullName, group;
    if (!store || !store->GetCurrentUser(&user, &fullName, &group))
        return {};
    return fullName;
}

CHistoryData::CHistoryData() : m_user(SecurityUserText()) {}

CHistoryData::CHistoryData(QString description, QString user, QString dateTime)
    : m_description(std::move(description)), m_user(std::move(user)), m_dateTime(std::move(dateTime))
{
}

QString CHistoryData::FormatDateTime(const QDateTime& when)
{
    return when.toString(QStringLiteral("MM/dd/yy")) + QStringLiteral("  ") +
           when.toString(QStringLiteral("HH:mm:ss"));
}

void CHistoryData::SetDateTimeNow()
{
    m_dateTime = FormatDateTime(QDateTime::currentDateTime());
}

void ParseDateAndTime(const QString& dateText, const QString& timeText, TevUtil::CIntlDateTime& out)
{
    constexpr DWORD kUsEnglish = 0x0409;
    TevUtil::CIntlDateTime date, time;
    if (!date.ParseDateTime(dateText, 0, kUsEnglish) ||
        !time.ParseDateTime(timeText, 0, LOCALE_USER_DEFAULT)) {
        out.SetStatus(TevUtil::CIntlDateTime::invalid);
        return;
    }
    // SetDateTime marks the value invalid itself when the fields make no date.
    out.SetDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), time.GetHour(), time.GetMinute(),
                    time.GetSecond());
}

} // namespace Photometric
