// CKineImageList: the module's 19 x 16 images, and the legend pictures of the data-set trees: a
// data set's background, line (colour, style, width) and marker drawn into one image.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QPixmap>

namespace Kinetics {

class CKineImageList {
public:
    static constexpr int kImageWidth = 19;
    static constexpr int kImageHeight = 16;

    // Colours are 0x00BBGGRR. Line styles: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot,
    // 5 none. Markers: 1 triangle, 2 diamond, 3 square, 4 bar, 5 long bar, 6 plus, 7 cross,
    // 8 arrow down, 9 arrow up; any other kind draws none. A null picture when none can be made.
    static QPixmap MakeLegendBitmap(DWORD background, DWORD lineColor, int lineStyle, int lineWidth,
                                    int markerKind, DWORD markerColor);

    int expectedCount = 0;
};

} // namespace Kinetics
