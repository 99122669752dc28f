/*
 * Converts twips to and from pixels, inches, thousandths of an inch and metric units. Pixel
 * conversions on an object use the two densities it holds, one for each axis, while the static
 * ones need no object. Rectangle and point overloads pass their coordinates one by one through the
 * integer conversion of the same name. The rounding differs from one conversion to the next, so
 * swapping one for another, or an int argument for a double, can change a result by a unit.
 */
#include "Report/ReportMaker/MapMode.h"

#include <QPaintDevice>

#include <cmath>
#include <cstdint>
#include <limits>

namespace ReportMaker {

namespace {

// Converting a double outside int's range is undefined in C++, so the limits are tested first: 3e9
// gives 2147483647. NaN fails both comparisons and needs its own test.
int clampedInt(double v)
{
    if (std::isnan(v))
        return 0;
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return v <= lo ? std::numeric_limits<int>::min() : v >= hi ? std::numeric_limits<int>::max() : int(v);
}

int clampedInt(std::int64_t v)
{
    return v < std::numeric_limits<int>::min()   ? std::numeric_limits<int>::min()
           : v > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                 : int(v);
}

// Adds 0.5 and truncates towards zero.
int rounded(double v)
{
    // -1.5 becomes -1, whereas mulDiv below takes it to -2.
    return clampedInt(std::trunc(v + 0.5));
}

// a x b / c rounded half away from zero; -1 for c == 0, as the platform's MulDiv.
int mulDiv(std::int64_t a, std::int64_t b, std::int64_t c)
{
    if (c == 0)
        return -1;
    // The caller passes int values, so the product stays within 64 bits.
    const std::int64_t p = a * b;
    // Half the divisor is added to the magnitude and the sign put back afterwards, which makes
    // both signs round alike: 30 x 72 / 1440 is (2160 + 720) / 1440 = 2, and -30 gives -2.
    const std::int64_t half = (c < 0 ? -c : c) / 2;
    const bool negative = (p < 0) != (c < 0);
    const std::int64_t q = ((p < 0 ? -p : p) + half) / (c < 0 ? -c : c);
    return clampedInt(negative ? -q : q);
}

// Hands f each coordinate with its axis code. The corners are converted, not the width and height,
// so a converted size follows from two separately rounded edges.
template <class F> void eachCoordinate(QRect& rect, F f)
{
    int l, t, r, b;
    rect.getCoords(&l, &t, &r, &b);
    rect.setCoords(f(l, kLogPixelsX), f(t, kLogPixelsY), f(r, kLogPixelsX), f(b, kLogPixelsY));
}

template <class F> void eachCoordinate(QPoint& point, F f)
{
    point = QPoint(f(point.x(), kLogPixelsX), f(point.y(), kLogPixelsY));
}

} // namespace

CMapMode::CMapMode(const QPaintDevice& device)
{
    Init(device);
}

// The densities are read once and kept; a later change of the device's resolution needs another
// call.
void CMapMode::Init(const QPaintDevice& device)
{
    m_nLogPixX = device.logicalDpiX();
    m_nLogPixY = device.logicalDpiY();
}

int CMapMode::TwipsToPixels(int twips, int axis) const
{
    return rounded(double(std::int64_t(Density(axis)) * twips) / kTwipsPerInch);
}

// The argument's type picks the overload: at 96 pixels per inch 720 gives 48, but 720.0 gives
// 48.5, which the caller must truncate.
double CMapMode::TwipsToPixels(double twips, int axis) const
{
    return TwipsToPixelsExact(twips, axis) + 0.5;
}

double CMapMode::TwipsToPixelsExact(double twips, int axis) const
{
    return Density(axis) * twips / kTwipsPerInch;
}

void CMapMode::TwipsToPixels(QRect& rect) const
{
    eachCoordinate(rect, [this](int v, int axis) { return TwipsToPixels(v, axis); });
}

void CMapMode::TwipsToPixels(QPoint& point) const
{
    eachCoordinate(point, [this](int v, int axis) { return TwipsToPixels(v, axis); });
}

int CMapMode::PixelsToTwips(int pixels, int axis) const
{
    // Without the test for 0 the division would give infinity, which clamps to the largest int.
    const int density = Density(axis);
    return density == 0 ? 0 : rounded(double(std::int64_t(pixels) * kTwipsPerInch) / density);
}

double CMapMode::PixelsToTwips(double pixels, int axis) const
{
    const int density = Density(axis);
    return density == 0 ? 0.0 : pixels * kTwipsPerInch / density + 0.5;
}

void CMapMode::PixelsToTwips(QRect& rect) const
{
    eachCoordinate(rect, [this](int v, int axis) { return PixelsToTwips(v, axis); });
}

void CMapMode::PixelsToTwips(QPoint& point) const
{
    eachCoordinate(point, [this](int v, int axis) { return PixelsToTwips(v, axis); });
}

double CMapMode::TwipsToThou(double twips)
{
    return std::trunc(twips * 1000 / kTwipsPerInch);
}

// Integer division drops the fraction, so a round trip can lose a twip: 100 twips give 69
// thousandths, and 69 give 99 twips.
int CMapMode::TwipsToThou(int twips)
{
    return clampedInt(std::int64_t(twips) * 1000 / kTwipsPerInch);
}

int CMapMode::ThouToTwips(int thou)
{
    return clampedInt(std::int64_t(thou) * kTwipsPerInch / 1000);
}

void CMapMode::TwipsToThou(QRect& rect)
{
    // These units are the same on both axes, so the axis code goes unused.
    eachCoordinate(rect, [](int v, int) { return TwipsToThou(v); });
}

void CMapMode::TwipsToThou(QPoint& point)
{
    eachCoordinate(point, [](int v, int) { return TwipsToThou(v); });
}

void CMapMode::ThouToTwips(QRect& rect)
{
    eachCoordinate(rect, [](int v, int) { return ThouToTwips(v); });
}

void CMapMode::ThouToTwips(QPoint& point)
{
    eachCoordinate(point, [](int v, int) { return ThouToTwips(v); });
}

// The factor is tenths of a millimetre per twip (254 / 1440). 100 twips give 17.64, with 0.5 added
// 18.14, truncated 18, hence 1.8 mm.
double CMapMode::TwipsToMM(double twips)
{
    return std::trunc(twips * 0.17638888888888887 + 0.5) * 0.1;
}

// The factor is twips per millimetre (1440 / 25.4): 10 mm give 566.93, rounded to 567.
double CMapMode::MMToTwips(double millimetres)
{
    return std::trunc(millimetres * 56.69291338582677 + 0.5);
}

double CMapMode::TwipsToInch(double twips)
{
    return twips / kTwipsPerInch;
}

double CMapMode::InchToTwips(double inches)
{
    return inches * kTwipsPerInch + 0.5;
}

double CMapMode::InchToMM(double inches)
{
    return inches * 25.4;
}

double CMapMode::MMToInch(double millimetres)
{
    return millimetres * 0.03937007874015748;
}

// With only 0.05 added, a positive fraction goes up from 0.95: 5 twips are 8.82 and give 8, 17
// twips are 29.99 and give 30.
int CMapMode::TwipsToHiMetric(int twips)
{
    return clampedInt(std::trunc(double(twips) * 25400 / 14400 + 0.05));
}

// Adding 0.5 here brings 8 (4.54 twips) back to 5.
int CMapMode::HiMetricToTwips(int hiMetric)
{
    return clampedInt(std::trunc(double(hiMetric) * 14400 / 25400 + 0.5));
}

void CMapMode::TwipsToHiMetric(QRect& rect)
{
    eachCoordinate(rect, [](int v, int) { return TwipsToHiMetric(v); });
}

void CMapMode::TwipsToHiMetric(QPoint& point)
{
    eachCoordinate(point, [](int v, int) { return TwipsToHiMetric(v); });
}

void CMapMode::HiMetricToTwips(QRect& rect)
{
    eachCoordinate(rect, [](int v, int) { return HiMetricToTwips(v); });
}

void CMapMode::HiMetricToTwips(QPoint& point)
{
    eachCoordinate(point, [](int v, int) { return HiMetricToTwips(v); });
}

// Asks the device for its density at each call and rounds with mulDiv, so negative values can
// differ from TwipsToPixels: -1440 twips at 96 dots per inch give -96 here, -95 there.
int CMapMode::TwipsToDevice(const QPaintDevice& device, int twips, int axis)
{
    return mulDiv(twips, axis == kLogPixelsX ? device.logicalDpiX() : device.logicalDpiY(), kTwipsPerInch);
}

void CMapMode::TwipsToDevice(const QPaintDevice& device, QRect& rect)
{
    eachCoordinate(rect, [&device](int v, int axis) { return TwipsToDevice(device, v, axis); });
}

} // namespace ReportMaker
