// One change record of a photometric method (what changed, by whom, when), the one place of the
// current-user rule, and the reading of a date and a time kept as texts.
#pragma once

#include "Common/TevUtil/IntlDateTime.h"

#include <QString>

namespace Photometric {

// Empties both, then: the company is the registered user's company (the installation's); the user
// is, while the container's security option is on, the security store's current user by full
// name, or by user name when the full name is empty; otherwise, or when nobody is logged in, empty.
void GetCurrentUserAndCompany(QString& user, QString& company);
// The user half of the rule alone.
QString GetCurrentUserName();

class CHistoryData {
public:
    // An empty description and time; the user is the current user (GetCurrentUserName).
    CHistoryData();
    CHistoryData(QString description, QString user, QString dateTime);

    const QString& GetDescription() const { return m_description; }
    const QString& GetUser() const { return m_user; }
    const QString& GetDateTime() const { return m_dateTime; }
    void SetDescription(const QString& text) { m_description = text; }
    void SetUser(const QString& text) { m_user = text; }
    void SetDateTime(const QString& text) { m_dateTime = text; }
    // The current local date and time as "MM/DD/YY  HH:MM:SS" (two blanks).
    void SetDateTimeNow();
    // The time text as a date and time: two-digit years below 80 are 20xx, the others 19xx. A text
    // that is not of the form above (it comes from files) gives an invalid value.
    TevUtil::CIntlDateTime GetTime() const;

    friend bool operator==(const CHistoryData&, const CHistoryData&) = default;

private:
    QString m_description;
    QString m_user;
    QString m_dateTime;
};

// The date and time text of the records for a value.
QString FormatHistoryDateTime(const TevUtil::CIntlDateTime& time);

// The date text read as a date only with US English rules (month/day/year) whatever the user's
// locale, the time text in the user's locale; the result combines both. 0 when set, 1 when a part
// is missing or out of range (the result is then invalid).
int ParseDateAndTime(const QString& dateText, const QString& timeText, TevUtil::CIntlDateTime& result);

} // namespace Photometric
