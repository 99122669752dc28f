// The largest extent a control takes: a proposed extent beyond it is taken at the bound and a stored
// one beyond it is ignored, so that no file or host can size a control, and what it draws into,
// beyond any screen or page.
#pragma once

#include <QSize>

#include <algorithm>

namespace TevOcx {

// In HIMETRIC: 8192 pixels at 96 pixels per inch (2.17 m), wider than any screen at its logical
// resolution and longer than an A0 page.
inline constexpr int kLargestExtent = 8192 * 2540 / 96;

// The extent with each side at most kLargestExtent; sides of 0 or less stay as they are (those
// extents are ignored where they are read).
inline QSize BoundedExtent(const QSize& himetric)
{
    return {std::min(himetric.width(), kLargestExtent), std::min(himetric.height(), kLargestExtent)};
}

// Whether a stored extent is one a control could have had: each side above 0 and within the
// bound. Anything else is damage, and the control keeps the extent its host gave it.
inline bool PlausibleExtent(const QSize& himetric)
{
    return himetric.width() > 0 && himetric.height() > 0 && himetric.width() <= kLargestExtent &&
           himetric.height() <= kLargestExtent;
}

} // namespace TevOcx
