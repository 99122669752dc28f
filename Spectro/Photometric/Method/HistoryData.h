// One change record of a photometric method (what changed, by whom, when), the security rule for
// its user, and the reading of a date and a time kept as texts.
#pragma once

#include "Common/TevUtil/IntlDateTime.h"

#include <QString>

namespace Photometric {

// The user text that change records carry: while the container's security option is on, the
// second text (the full name) of the security store's current user; otherwise, or when nobody is
// logged in, empty.
QString SecurityUserText();

class CHistoryData {
public:
    // The user is filled by the security rule; the date-time stays empty until stamped.
    CHistoryData();
    CHistoryData(QString description, QString user, QString dateTime);

    // "%s  %s" (two blanks) of the date as MM/DD/YY and the time as HH:MM:SS.
    void SetDateTimeNow();
    static QString FormatDateTime(const QDateTime& when);

    const QString& GetDescription() const { return m_description; }
    const QString& GetUser() const { return m_user; }
    const QString& GetDateTime() const { return m_dateTime; }
    void SetDescription(const QString& text) { m_description = text; }
    void SetUser(const QString& text) { m_user = text; }
    void SetDateTime(const QString& text) { m_dateTime = text; }

    friend bool operator==(const CHistoryData&, const CHistoryData&) = default;

private:
    QString m_description;
    QString m_user;
    QString m_dateTime;
};

// The date text read as a date only in US English, the time text as a time only in the user's
// locale, joined into one value; an unreadable part leaves the result invalid.
void ParseDateAndTime(const QString& dateText, const QString& timeText, TevUtil::CIntlDateTime& out);

} // namespace Photometric
