/*
 * Looks up the system's message for an errno value and can fill its numbered placeholders. Each
 * public function goes through one shared lookup, which gives an empty string when there is no
 * text. The forms that write to a caller's string then leave it alone.
 */
#include "Common/TevUtil/ErrorMsg.h"

#include <QRegularExpression>

#include <cstring>

namespace TevUtil {

namespace {

QString systemText(long code)
{
    // strerror_r takes an int, so a larger long would be cut down to some other code.
    if (code <= 0 || code > 0x7fffffff)
        return {};
    char buffer[256] = {};
    // The GNU form returns a pointer to the text, "Unknown error N" when there is none.
    const char* text = ::strerror_r(int(code), buffer, sizeof buffer);
    if (!text || std::strncmp(text, "Unknown error", 13) == 0)
        return {};
    return QString::fromLocal8Bit(text);
}

QString fillInserts(QString text, const QStringList& inserts)
{
    static const QRegularExpression insert(QStringLiteral("%([1-9][0-9]?)"));
    // One pass over the original text: a %1 inside an inserted value is not filled in turn, and %3
    // with two inserts stays as written.
    QString result;
    qsizetype last = 0;
    for (auto it = insert.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const int n = m.captured(1).toInt();
        result += QStringView(text).mid(last, m.capturedStart() - last);
        result += n <= inserts.size() ? inserts.at(n - 1) : m.captured(0);
        last = m.capturedEnd();
    }
    result += QStringView(text).mid(last);
    return result;
}

} // namespace

QString GetErrorMsg(long code)
{
    return systemText(code);
}

void GetErrorMsg(QString& text, long code)
{
    const QString found = systemText(code);
    if (!found.isEmpty())
        text = found;
}

QString GetErrorMsgEx(long code, const QStringList& inserts)
{
    return fillInserts(systemText(code), inserts);
}

void GetErrorMsgEx(QString& text, long code, const QStringList& inserts)
{
    const QString found = systemText(code);
    if (!found.isEmpty())
        text = fillInserts(found, inserts);
}

} // namespace TevUtil
