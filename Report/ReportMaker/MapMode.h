// CMapMode: the report generator keeps every length in twips (1/1440 inch); this converts them to
// and from a device's pixels, and (stateless) to and from inches, millimetres, thousandths of an
// inch and hundredths of a millimetre, as the layout, printing and page setup need them.
//
// To round is to add 0.5 and truncate towards zero (-1440 twips at 96 pixels per inch give -95).
// Products are taken in 64 bits, so large values do not overflow; results outside the 32-bit range
// are clamped to it.
#pragma once

#include "Platform/Base/Export.h"

#include <QPoint>
#include <QRect>

class QPaintDevice;

namespace ReportMaker {

// Axis codes: the horizontal density; any other code selects the vertical one.
inline constexpr int kLogPixelsX = 88;
inline constexpr int kLogPixelsY = 90;
inline constexpr int kTwipsPerInch = 1440;

// Rectangles are left, top, right, bottom as QRect's coordinates (QRect::setCoords, left() ...
// bottom()), not as position and size.
class ORVEXA_EXPORT CMapMode {
public:
    CMapMode() = default;
    CMapMode(int horizontalDensity, int verticalDensity)
        : m_nLogPixX(horizontalDensity), m_nLogPixY(verticalDensity)
    {
    }
    // The densities of a drawing device (its logical dots per inch).
    explicit CMapMode(const QPaintDevice& device);
    void Init(const QPaintDevice& device);

    int HorizontalDensity() const { return m_nLogPixX; }
    int VerticalDensity() const { return m_nLogPixY; }
    int Density(int axis) const { return axis == kLogPixelsX ? m_nLogPixX : m_nLogPixY; }

    // Twips to pixels: rounded; as double with 0.5 added (not truncated); exact.
    int TwipsToPixels(int twips, int axis) const;
    double TwipsToPixels(double twips, int axis) const;
    double TwipsToPixelsExact(double twips, int axis) const;
    void TwipsToPixels(QRect& rect) const;
    void TwipsToPixels(QPoint& point) const;
    // Pixels to twips: rounded; as double with 0.5 added. A density of 0 gives 0.
    int PixelsToTwips(int pixels, int axis) const;
    double PixelsToTwips(double pixels, int axis) const;
    void PixelsToTwips(QRect& rect) const;
    void PixelsToTwips(QPoint& point) const;

    // Thousandths of an inch, truncated both ways.
    static double TwipsToThou(double twips);
    static void TwipsToThou(QRect& rect);
    static void TwipsToThou(QPoint& point);
    static void ThouToTwips(QRect& rect);
    static void ThouToTwips(QPoint& point);
    static int TwipsToThou(int twips);
    static int ThouToTwips(int thou);
    // Millimetres with one decimal; millimetres to whole twips (as double).
    static double TwipsToMM(double twips);
    static double MMToTwips(double millimetres);
    static double TwipsToInch(double twips);
    // Adds 0.5; the caller truncates.
    static double InchToTwips(double inches);
    static double InchToMM(double inches);
    static double MMToInch(double millimetres);
    // Hundredths of a millimetre: 0.05 is added before truncating, 0.5 on the way back.
    static int TwipsToHiMetric(int twips);
    static int HiMetricToTwips(int hiMetric);
    static void TwipsToHiMetric(QRect& rect);
    static void TwipsToHiMetric(QPoint& point);
    static void HiMetricToTwips(QRect& rect);
    static void HiMetricToTwips(QPoint& point);
    // Device units of a drawing device: value x dots per inch / 1440, rounded half away from zero.
    static int TwipsToDevice(const QPaintDevice& device, int twips, int axis);
    static void TwipsToDevice(const QPaintDevice& device, QRect& rect);

private:
    int m_nLogPixX = 1;
    int m_nLogPixY = 1;
};

} // namespace ReportMaker
