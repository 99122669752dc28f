/*
 * Converts between QString and the bytes of a numbered Windows code page through Qt's converters,
 * and holds the process-wide default number. Both directions try the same list of converter names
 * and fall back to Latin-1 when none is known. The default is only stored here: the conversions
 * take their code page as an argument.
 */
#include "Platform/CodePage/CodePage.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

#include <atomic>

namespace Platform {

namespace {
// Atomic, so one thread may read the default while another sets it.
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

namespace {

// The converter names to try for a code page, best first.
QList<QByteArray> converterNames(int codePage)
{
    const char* name = codePage == 932     ? "Shift_JIS"
                       : codePage == 936   ? "GBK"
                       : codePage == 949   ? "windows-949"
                       : codePage == 950   ? "Big5"
                       : codePage == 65001 ? "UTF-8"
                                           : nullptr;
    QList<QByteArray> names;
    names.append(name ? QByteArray(name) : QByteArray("windows-") + QByteArray::number(codePage));
    // A second spelling, such as "cp1252" after "windows-1252", for converter libraries that know
    // only that one.
    names.append(QByteArray("cp") + QByteArray::number(codePage));
    return names;
}

} // namespace

QString decodeCodePage(const QByteArray& bytes, int codePage)
{
    for (const QByteArray& name : converterNames(codePage)) {
        QStringDecoder decoder(name.constData());
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    return QString::fromLatin1(bytes);
}

QByteArray encodeCodePage(const QString& text, int codePage, int maxBytes)
{
    QStringEncoder encoder;
    for (const QByteArray& name : converterNames(codePage)) {
        encoder = QStringEncoder(name.constData());
        if (encoder.isValid())
            break;
    }
    QByteArray out;
    // Character by character, so that a limit never splits a double-byte character.
    for (qsizetype i = 0; i < text.size();) {
        // Two units after a high surrogate, so that a pair reaches the encoder whole; at the very
        // end of the text it goes alone.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView character = QStringView(text).mid(i, length);
        QByteArray bytes = encoder.isValid() ? QByteArray(encoder.encode(character)) : character.toLatin1();
        // One '?' for the whole character, where Latin-1 conversion would treat the two halves of
        // a pair separately.
        if (!encoder.isValid() && character.front().unicode() > 0xFF)
            bytes = "?";
        // Stops instead of skipping, so the result is a prefix: with a limit of 3, two double-byte
        // characters give 2 bytes.
        if (maxBytes >= 0 && out.size() + bytes.size() > maxBytes)
            break;
        out += bytes;
        i += length;
    }
    return out;
}

} // namespace Platform
