#include "Security/SqlCipher/UserName.h"

#include <QList>

namespace Security {

namespace {

bool isDirectionOverride(char32_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool isControl(char32_t c)
{
    return QChar::category(c) == QChar::Other_Control;
}

} // namespace

UserNameFault checkUserName(const QString& name)
{
    if (name.isEmpty())
        return UserNameFault::Empty;
    if (name.toUtf8().size() > kUserNameBytes)
        return UserNameFault::TooLong;
    if (name.front().isSpace() || name.back().isSpace())
        return UserNameFault::OuterSpace;
    for (const char32_t c : name.toUcs4()) {
        if (isControl(c))
            return UserNameFault::ControlCharacter;
        if (isDirectionOverride(c))
            return UserNameFault::DirectionOverride;
    }
    return UserNameFault::None;
}

QString escapeControlCharacters(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (c == '\t')
            out += QLatin1String("\\t");
        else if (c == '\n')
            out += QLatin1String("\\n");
        else if (c == '\r')
            out += QLatin1String("\\r");
        else if (isControl(c) || isDirectionOverride(c))
            out += QLatin1String("\\u+") +
                   QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0'));
        else
            out += QString::fromUcs4(&c, 1);
    }
    return out;
}

QString userNameFaultText(UserNameFault fault, const QString& name)
{
    const QString shown = escapeControlCharacters(name.left(120));
    switch (fault) {
    case UserNameFault::None:
        return {};
    case UserNameFault::Empty:
        return QStringLiteral("The user name is empty.");
    case UserNameFault::TooLong:
        return QStringLiteral("The user name \"%1...\" is longer than %2 bytes: it cannot be stored whole.")
            .arg(shown.left(40))
            .arg(kUserNameBytes);
    case UserNameFault::OuterSpace:
        return QStringLiteral("The user name \"%1\" begins or ends with a space.").arg(shown);
    case UserNameFault::ControlCharacter:
        return QStringLiteral("The user name \"%1\" holds a control character.").arg(shown);
    case UserNameFault::DirectionOverride:
        return QStringLiteral("The user name \"%1\" holds a character that changes the writing direction.")
            .arg(shown);
    }
    return {};
}

} // namespace Security
