// The user names that both user tables (the security store's and the authentication database's)
// can hold whole and show as they are: a name either passes or is refused, never cut or changed.
#pragma once

#include <QString>

namespace Security {

// The store's "User Name" field: bytes of UTF-8.
inline constexpr int kUserNameBytes = 100;

enum class UserNameFault {
    None,
    Empty,
    TooLong,           // more than kUserNameBytes bytes of UTF-8
    OuterSpace,        // white space at the start or the end
    ControlCharacter,  // a control character (the tab separates names in lists)
    DirectionOverride, // U+202A..U+202E, U+2066..U+2069: the name would show other than it is
};

UserNameFault checkUserName(const QString& name);
// An English sentence saying what is wrong, naming the name with control characters escaped.
QString userNameFaultText(UserNameFault fault, const QString& name);
// The text with control and direction characters shown as \t, \n, \r or \u+XXXX (other text as it is), so
// that a log line or a list entry shows what is stored without being broken up or turned around by it.
QString escapeControlCharacters(const QString& text);

} // namespace Security
