#include "Spectro/PhotometricsComponents/GraphWin/TextMetrics.h"

#include "Platform/Base/CNumeric.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QScreen>

namespace GraphWin {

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
