/*
 * Converts between LogFont and Qt fonts and measures a font for the graph's layout. A face name
 * travels as UTF-8 in a fixed byte array, so reading it is bounded and writing it may shorten it.
 * MeasureText takes sizes and resolution from the same device, so that both agree when the graph
 * is printed.
 */
#include "Spectro/PhotometricsComponents/GraphWin/TextMetrics.h"

#include "Platform/Base/CNumeric.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QScreen>

#include <algorithm>
#include <cstring>

namespace GraphWin {

QString FaceNameOf(const LogFont& lf)
{
    // strnlen stops at the end of the array, so a name that fills it without a terminator is still
    // read within bounds.
    return QString::fromUtf8(lf.lfFaceName, qsizetype(strnlen(lf.lfFaceName, sizeof lf.lfFaceName)));
}

void SetFaceName(LogFont& lf, const QString& face)
{
    std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    QByteArray utf8 = face.toUtf8();
    // Cut on a character boundary so that the 32 bytes keep a terminator.
    while (utf8.size() > int(sizeof lf.lfFaceName) - 1) {
        utf8.chop(1);
        // Bytes 0x80 to 0xBF continue a character and 0xC0 upwards start one. For 30 ASCII bytes
        // and a two-byte letter, one byte is chopped, then the stranded lead byte, leaving 30.
        while (!utf8.isEmpty() && (uchar(utf8.back()) & 0xC0) == 0x80)
            utf8.chop(1);
        if (!utf8.isEmpty() && uchar(utf8.back()) >= 0xC0)
            utf8.chop(1);
    }
    std::memcpy(lf.lfFaceName, utf8.constData(), size_t(utf8.size()));
}

QFont FontFromLogFont(const LogFont& lf, int pointSize)
{
    QFont font(FaceNameOf(lf));
    // Tenths of a point: 95 gives 9.5. The floor of 1 keeps the size positive, as Qt requires.
    font.setPointSizeF(std::max(1, pointSize) / 10.0);
    font.setWeight(QFont::Weight(std::clamp(lf.lfWeight > 0 ? int(lf.lfWeight) : 400, 1, 1000)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    return font;
}

TextMetrics MeasureText(const QFont& font, const QPaintDevice* device, const QString& fallbackFormat)
{
    // A QFontMetrics on a device scales the font to that device's resolution.
    const QFontMetrics fm = device ? QFontMetrics(font, device) : QFontMetrics(font);
    TextMetrics m;
    m.tmHeight = fm.height();
    m.tmExternalLeading = std::max(0, fm.leading());
    m.tmAveCharWidth = fm.averageCharWidth();
    m.tmMaxCharWidth = fm.maxWidth();
    m.numericCharWidth = fm.horizontalAdvance(QStringLiteral("0123456789")) / 10 - 2;
    // The fallback format is the graph's own "%.3E" (or a checked caller's format).
    const QByteArray widest = Platform::cFormat(fallbackFormat.toUtf8().constData(), -10000.0);
    m.widestLabel = fm.horizontalAdvance(QString::fromUtf8(widest));
    if (device) {
        m.dpiX = device->logicalDpiX();
        m.dpiY = device->logicalDpiY();
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        m.dpiX = int(screen->logicalDotsPerInchX());
        m.dpiY = int(screen->logicalDotsPerInchY());
    }
    return m;
}

} // namespace GraphWin
