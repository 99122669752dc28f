/*
 * Looks up the user's code page number in the settings key and decodes 8-bit text with Qt's
 * decoder for such a number.
 */
#include "Platform/Registry/CodePage.h"
#include "Platform/Registry/Registry.h"

#include <QStringDecoder>

namespace Platform::Registry {

int legacyCodePage()
{
    Key key;
    if (Key::currentUser().open(QStringLiteral("Software\\Tessarin\\Orvexa\\Settings"), key) == ERROR_SUCCESS) {
        Value v;
        if (key.queryValue(QStringLiteral("ArchiveCodePage"), v) == ERROR_SUCCESS) {
            bool ok = false;
            // A DWORD is taken as it is, any other type through its text, so the string "932"
            // counts as 932; text that is no number leaves ok false and the default applies.
            const DWORD cp = v.type == ValueType::DWord ? v.toDWord(&ok) : v.toString().toUInt(&ok);
            if (ok && cp > 0)
                return int(cp);
        }
    }
    return kDefaultLegacyCodePage;
}

QString decodeCodePage(const QByteArray& bytes, int codePage)
{
    const char* name = codePage == 932     ? "Shift_JIS"
                       : codePage == 936   ? "GBK"
                       : codePage == 949   ? "windows-949"
                       : codePage == 950   ? "Big5"
                       : codePage == 65001 ? "UTF-8"
                                           : nullptr;
    // Numbers without a name above are tried in two spellings: 1251 as "windows-1251", then as
    // "cp1251".
    const QByteArray generic = QByteArray("windows-") + QByteArray::number(codePage);
    QStringDecoder decoder(name ? name : generic.constData());
    if (!decoder.isValid())
        decoder = QStringDecoder(QByteArray("cp" + QByteArray::number(codePage)).constData());
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

} // namespace Platform::Registry
