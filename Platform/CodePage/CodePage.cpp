#include "Platform/CodePage/CodePage.h"

#include <QStringDecoder>

#include <atomic>

namespace Platform {

namespace {
std::atomic<int> g_legacyCodePage{kWindowsLatin1CodePage};
} // namespace

void setLegacyCodePage(int codePage)
{
    g_legacyCodePage = codePage > 0 ? codePage : kWindowsLatin1CodePage;
}

int legacyCodePage()
{
    return g_legacyCodePage;
}

QString decodeCodePage(const QByteArray& bytes, int codePage)
{
    const char* name = codePage == 932     ? "Shift_JIS"
                       : codePage == 936   ? "GBK"
                       : codePage == 949   ? "windows-949"
                       : codePage == 950   ? "Big5"
                       : codePage == 65001 ? "UTF-8"
                                           : nullptr;
    const QByteArray generic = QByteArray("windows-") + QByteArray::number(codePage);
    QStringDecoder decoder(name ? name : generic.constData());
    if (!decoder.isValid())
        decoder = QStringDecoder(QByteArray("cp" + QByteArray::number(codePage)).constData());
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

} // namespace Platform
