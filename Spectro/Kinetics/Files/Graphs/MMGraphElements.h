// What an enzyme graph draws of one enzyme data set, worked out without a graph: the curve
// elements (points, fitted curve or line, the Vmax, Km and Ki marks), the axis ranges that suit
// the set, and the graph's title and axis labels.
#pragma once

#include "Spectro/KineticsComponents/EnzymeData/Activity.h"

#include <QRect>
#include <QString>

#include <vector>

class CMMBaseDataSet;

namespace Kinetics {

// How an enzyme graph plots: the kind of data set (0 Michaelis-Menten, 1 inhibitor, 2 Hill), the
// axes (0 original, 1 converted), the transformation (0 Lineweaver-Burk, 1 Hanes, 2 Woolf,
// 3 Eadie-Hofstee) and whether the fit is drawn with its marks on original axes.
struct EnzymePlot {
    int type = 0;
    int axisType = 0;
    int transform = 0;
    bool showInfo = false;
};

struct AxisRanges {
    double xMin = 0.0, xMax = 1.0, yMin = 0.0, yMax = 1.0;
};

struct EnzymeElement {
    QString name;
    CGraphAttribute attribute; // kind, colour, style, width, second colour, marker
    std::vector<double> x, y;
};

// The names of an entry's elements after its own (the points).
inline const QString kCurveSuffix = QStringLiteral("_L");
inline const QString kVmaxSuffix = QStringLiteral("VMax");
inline const QString kKmSuffix = QStringLiteral("Km");
inline const QString kKiSuffix = QStringLiteral("KI");

// The elements of a data set named name drawn in colour (a colour reference); false, nothing
// built, when the set is not of the plot type's class. A curve point whose Y cannot be computed is
// left out of the curve.
bool BuildEnzymeElements(const CMMBaseDataSet* set, const QString& name, long colour, const EnzymePlot& plot,
                         const AxisRanges& ranges, std::vector<EnzymeElement>& elements);
// The ranges that show the set with a margin; false when an extent it needs is missing (ranges
// then as far as they were worked out).
bool EnzymeAxisRanges(const CMMBaseDataSet& set, const EnzymePlot& plot, AxisRanges& ranges);

// The grid of the custom-graph tab for count plots: orientation 0 stacks them, 1 puts them side
// by side, 2 tiles them (2: 1 x 2, 3 or 4: 2 x 2, 5 or 6: 2 x 3, else 1 x 1).
void CustomGraphGrid(int orientation, int count, int& columns, int& rows);
// Plot index's cell of that grid in area (equal cells, integer division).
QRect CustomGraphCell(const QRect& area, int columns, int rows, int index);

QString EnzymeGraphTitle(const EnzymePlot& plot);
QString EnzymeXLabel(const EnzymePlot& plot);
QString EnzymeYLabel(const EnzymePlot& plot);

} // namespace Kinetics
