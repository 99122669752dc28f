/*
 * Computes plain coordinates, ranges and texts from an enzyme data set and an EnzymePlot. The
 * ranges are an input to the elements: EnzymeAxisRanges derives them from the data and the fit,
 * and BuildEnzymeElements uses them for the ends of the curve, of the converted line and of the
 * marks. Both take original or transformed values from the set and branch on whether its output
 * for the transformation is valid. The grid, title and label functions depend on their arguments
 * alone.
 */
#include "Spectro/Kinetics/Files/Graphs/MMGraphElements.h"

#include "Spectro/KineticsComponents/EnzymeData/DataSets.h"

#include <algorithm>
#include <limits>

namespace Kinetics {

namespace {

constexpr double kMargin = 0.2;
constexpr double kTiny = std::numeric_limits<float>::min();
// Tied to the factor 0.01 in curve(): indexes 0 to 100 make 100 steps, so the last point falls on
// the end of the range. Change both together.
constexpr int kCurvePoints = 101;
// The graph's line style that draws the markers and no line.
constexpr long kPointsOnly = 4;

// A null set or an unknown type gives false, as dynamic_cast of a null pointer is null.
bool ofType(const CMMBaseDataSet* set, int type)
{
    switch (type) {
    case 0:
        return dynamic_cast<const CMMDataSet*>(set) != nullptr;
    case 1:
        return dynamic_cast<const CInhiDataSet*>(set) != nullptr;
    case 2:
        return dynamic_cast<const CHillDataSet*>(set) != nullptr;
    default:
        return false;
    }
}

// The set's attribute when it holds one, else the default (kind, colour, style, width, second
// colour, marker) in the entry's colour.
CGraphAttribute attributeOf(const CGraphAttribute& own, unsigned kind, long colour, long style, long marker)
{
    if (own.m_nSet)
        return own;
    CGraphAttribute made;
    made.SetGraphAttribute(kind, colour, style, 1, static_cast<unsigned long>(colour), marker);
    return made;
}

// The reference points into the vector, so it holds only until the next append, which may move the
// elements. Callers finish filling one element before they append another.
EnzymeElement& append(std::vector<EnzymeElement>& elements, const QString& name,
                      const CGraphAttribute& attribute)
{
    elements.push_back({name, attribute, {}, {}});
    return elements.back();
}

void curve(const CMMBaseDataSet& set, int transform, const AxisRanges& r, EnzymeElement& out)
{
    // Negative x is cut off at 0. A range of -2 to 10 is sampled from 0 to 10 in steps of 0.1.
    const double start = std::max(r.xMin, 0.0), end = std::max(r.xMax, 0.0);
    for (int i = 0; i < kCurvePoints; ++i) {
        const double x = start + i * (end - start) * 0.01;
        double y = 0;
        if (set.OrgXtoOrgY(transform, x, &y)) {
            out.x.push_back(x);
            out.y.push_back(y);
        }
    }
}

// Gives 0 where Y cannot be computed instead of dropping the point, since a mark needs all its
// corners.
double orgY(const CMMBaseDataSet& set, int transform, double x)
{
    double y = 0;
    return set.OrgXtoOrgY(transform, x, &y) ? y : 0.0;
}

// The span is taken before either end moves, so both get the same margin: 10 to 20 becomes 8 to
// 22. A span of zero stays zero.
void widen(double& low, double& high)
{
    const double span = high - low;
    low -= kMargin * span;
    high += kMargin * span;
}

} // namespace

bool BuildEnzymeElements(const CMMBaseDataSet* set, const QString& name, long colour, const EnzymePlot& plot,
                         const AxisRanges& r, std::vector<EnzymeElement>& elements)
{
    elements.clear();
    if (!set || !ofType(set, plot.type))
        return false;
    const int t = plot.transform;
    const bool original = plot.axisType == 0, converted = plot.axisType == 1;
    CGraphAttribute own;

    set->GetNodAttribute(own);
    EnzymeElement& points = append(elements, name, attributeOf(own, 1, colour, kPointsOnly, 1));
    // With an axis type other than 0 or 1 the loop does not run and the points element stays in
    // the list, empty. A reading is taken only when both its x and y are there, which keeps the
    // two vectors equally long.
    for (int i = 0; (original || converted) && i < set->GetNoofActivityData(); ++i) {
        double x = 0, y = 0;
        const bool got = original ? set->GetXData(i, &x) && set->GetYData(i, &y)
                                  : set->GetXData(t, i, &x) && set->GetYData(t, i, &y);
        if (got) {
            points.x.push_back(x);
            points.y.push_back(y);
        }
    }

    set->GetCurveAttribute(own);
    const CGraphAttribute curveAttribute = attributeOf(own, 0, colour, 0, 0);
    // Without a valid fit the curve element is still appended, but empty, so its name and
    // attribute are in the list wherever the plot asks for a fit.
    if (!set->IsOutputValid(t)) {
        if (converted || (original && plot.showInfo))
            append(elements, name + kCurveSuffix, curveAttribute);
        return true;
    }
    if (converted) {
        EnzymeElement& line = append(elements, name + kCurveSuffix, curveAttribute);
        // On converted axes the fit is a straight line, so its two ends at the edges of the x
        // range are enough.
        for (const double x : {r.xMin, r.xMax}) {
            double y = 0;
            line.x.push_back(x);
            line.y.push_back(set->XtoY(t, x, &y) ? y : 0.0);
        }
        return true;
    }
    if (!original || !plot.showInfo)
        return true;
    // Nothing is sampled when the range has no width left after the cut at 0: -3 to -1 becomes 0
    // to 0, and no curve element is appended.
    if (std::max(r.xMax, 0.0) - std::max(r.xMin, 0.0) > kTiny)
        curve(*set, t, r, append(elements, name + kCurveSuffix, curveAttribute));
    double vmax = 0, km = 0, intercept = 0, slope = 0, r2 = 0;
    set->GetOutputValues(t, &vmax, &km, &intercept, &slope, &r2);
    if (const auto* mm = dynamic_cast<const CMMDataSet*>(set)) {
        mm->GetVmaxAttribute(own);
        EnzymeElement& mark = append(elements, name + kVmaxSuffix, attributeOf(own, 2, colour, 2, 0));
        mark.x = {r.xMin, r.xMax};
        mark.y = {vmax, vmax};
        mm->GetKmAttribute(own);
        EnzymeElement& kmMark = append(elements, name + kKmSuffix, attributeOf(own, 3, colour, 2, 0));
        const double y = orgY(*set, t, km);
        // Runs from the left edge at the curve's height to Km, then down to the bottom edge. With
        // Km 2, height 5, xMin 0 and yMin -1 the corners are (0,5), (2,5) and (2,-1).
        kmMark.x = {r.xMin, km, km};
        kmMark.y = {y, y, r.yMin};
    } else if (const auto* inhibitor = dynamic_cast<const CInhiDataSet*>(set)) {
        double s = 0, ki = 0;
        inhibitor->GetInhibitorOutputValues(t, &vmax, &km, &intercept, &slope, &r2, &s, &ki);
        inhibitor->GetKIAttribute(own);
        EnzymeElement& kiMark = append(elements, name + kKiSuffix, attributeOf(own, 4, colour, 2, 0));
        // Same shape as the Km mark, with the corner where the curve passes Ki.
        const double y = orgY(*set, t, ki);
        kiMark.x = {r.xMin, ki, ki};
        kiMark.y = {y, y, r.yMin};
    }
    return true;
}

bool EnzymeAxisRanges(const CMMBaseDataSet& set, const EnzymePlot& plot, AxisRanges& r)
{
    const int t = plot.transform;
    double xLow = 0, xHigh = 0, yLow = 0, yHigh = 0;
    if (plot.axisType == 0) {
        r = {};
        if (!set.GetMinMaxXData(&xLow, &xHigh))
            return false;
        r.xMin = 0.0;
        // The x axis starts at 0, so the margin is a fifth of the highest x rather than of the
        // span: 10 gives 12.
        r.xMax = 1.2 * xHigh;
        if (!set.GetMinMaxYData(&yLow, &yHigh))
            return false;
        // The Vmax mark is drawn under these same conditions, so its height must lie within the
        // range. Data from 1 to 4 with Vmax 5 count as 1 to 5 and are widened to 0.2 to 5.8.
        if (dynamic_cast<const CMMDataSet*>(&set) && set.IsOutputValid(t) && plot.showInfo) {
            double vmax = 0, km = 0, i = 0, s = 0, r2 = 0;
            if (set.GetOutputValues(t, &vmax, &km, &i, &s, &r2)) {
                yLow = std::min(yLow, vmax);
                yHigh = std::max(yHigh, vmax);
            }
        }
        widen(yLow, yHigh);
        r.yMin = yLow;
        r.yMax = yHigh;
        return true;
    }
    if (plot.axisType != 1)
        return false;
    if (!set.IsOutputValid(t)) {
        const auto widened = [](double& low, double& high) {
            // A share of a zero span would be zero, so equal values get a fixed half unit on each
            // side: all at 3 gives 2.5 to 3.5.
            if (high - low < kTiny) {
                low -= 0.5;
                high += 0.5;
            } else {
                widen(low, high);
            }
        };
        if (!set.GetMinMaxXData(t, &xLow, &xHigh))
            return false;
        widened(xLow, xHigh);
        r.xMin = xLow;
        r.xMax = xHigh;
        if (!set.GetMinMaxYData(t, &yLow, &yHigh))
            return false;
        widened(yLow, yHigh);
        r.yMin = yLow;
        r.yMax = yHigh;
        return true;
    }
    if (!set.GetMinMaxXData(t, &xLow, &xHigh))
        return false;
    // The x range takes in the point where the fitted line meets y = 0, or x = 0 when that cannot
    // be computed. Points from 0.1 to 0.5 with a crossing at -0.5 give -0.5 to 0.5, widened to
    // -0.7 to 0.7.
    double crossing = 0;
    if (!set.YtoX(t, 0.0, &crossing))
        crossing = 0.0;
    xLow = std::min(xLow, crossing);
    xHigh = std::max(xHigh, crossing);
    widen(xLow, xHigh);
    r.xMin = xLow;
    r.xMax = xHigh;
    // Taken at the widened x limits, because BuildEnzymeElements draws the line from edge to edge
    // and both its ends must fit in the y range.
    double left = 0, right = 0;
    if (!set.XtoY(t, xLow, &left))
        left = 0.0;
    if (!set.XtoY(t, xHigh, &right))
        right = 1.0;
    if (set.GetMinMaxYData(t, &yLow, &yHigh)) {
        widen(yLow, yHigh);
    } else {
        yLow = 0.0;
        yHigh = 1.0;
    }
    // Only the data's extent has a margin; the line's ends count as they are. Data from 1 to 3
    // widen to 0.6 to 3.4, and with line ends at -0.4 and 3 the range is -0.4 to 3.4.
    r.yMin = std::min({left, right, yLow});
    r.yMax = std::max({left, right, yHigh});
    return true;
}

void CustomGraphGrid(int orientation, int count, int& columns, int& rows)
{
    // One cell is the fallback for an unknown orientation and for tiled counts that no branch
    // below names, such as 1 or 7.
    columns = rows = 1;
    switch (orientation) {
    case 0:
        rows = std::max(count, 1);
        break;
    case 1:
        columns = std::max(count, 1);
        break;
    case 2:
        if (count == 2) {
            rows = 2;
        } else if (count == 3 || count == 4) {
            columns = rows = 2;
        } else if (count == 5 || count == 6) {
            columns = 2;
            rows = 3;
        }
        break;
    default:
        break;
    }
}

// Cells are filled row by row. The lower bound of 1 keeps the divisions and the remainder defined.
// In a 300 x 200 area at (0,0) with 2 columns and 3 rows each cell is 150 x 66, index 3 lands at
// (150,66), and the 2 pixels left over stay free at the bottom.
QRect CustomGraphCell(const QRect& area, int columns, int rows, int index)
{
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    const int width = area.width() / columns, height = area.height() / rows;
    return {area.left() + (index % columns) * width, area.top() + (index / columns) * height, width, height};
}

QString EnzymeGraphTitle(const EnzymePlot& plot)
{
    static const char* const kTransforms[] = {" (L-B)", " (Hanes)", " (Woolf)", " (E-H)"};
    QString title;
    switch (plot.type) {
    case 0:
        title = QStringLiteral("Michaelis-Menten Graph");
        break;
    case 1:
        title = plot.axisType == 1 ? QStringLiteral("Dixon Graph") : QStringLiteral("Inhibitor Graph");
        break;
    case 2:
        title = QStringLiteral("Hill Graph");
        break;
    default:
        break;
    }
    // The suffix follows the transformation whatever the type and axes; outside 0 to 3 the title
    // has none.
    if (plot.transform >= 0 && plot.transform < 4)
        title += QLatin1String(kTransforms[plot.transform]);
    return title;
}

namespace {

struct Labels {
    const char* x;
    const char* y;
};

Labels labelsOf(const EnzymePlot& plot)
{
    // Indexed by the transformation, so the order must match kTransforms in EnzymeGraphTitle.
    static const Labels kMmConverted[] = {{"1/[S]", "1/v"}, {"[S]", "[S]/v"}, {"v/[S]", "v"}, {"v", "v/[S]"}};
    const bool original = plot.axisType == 0, converted = plot.axisType == 1;
    switch (plot.type) {
    case 0:
        if (original)
            return {"[S]", "v"};
        if (converted && plot.transform >= 0 && plot.transform < 4)
            return kMmConverted[plot.transform];
        break;
    case 1:
        if (original)
            return {"[I]", "v"};
        if (converted)
            return {"[I]", "1/v"};
        break;
    case 2:
        if (original)
            return {"[S]", "v"};
        if (converted)
            return {"log[S]", "log(v/(Vmax-v))"};
        break;
    default:
        break;
    }
    return {"", ""};
}

} // namespace

QString EnzymeXLabel(const EnzymePlot& plot)
{
    return QString::fromLatin1(labelsOf(plot).x);
}

QString EnzymeYLabel(const EnzymePlot& plot)
{
    return QString::fromLatin1(labelsOf(plot).y);
}

} // namespace Kinetics
