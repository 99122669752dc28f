/*
 * Loads a series with float copies of its values and keeps its labels and highlighted points up to
 * date. Labels and highlights are stored as parallel lists: a key's position in the key list is
 * its index in all the others, so an add or remove must touch every list of its group. Replacing
 * the values also marks the reduced pixels as stale, while label and highlight changes leave them
 * valid.
 */
#include "Spectro/PhotometricsComponents/GraphWin/PlotData.h"

#include <cfloat>
#include <new>

namespace {

// Values beyond the float range keep their sign and a large magnitude that the axes still scale.
float toFloat(double v, float large)
{
    // The comparison is made in double because converting a value outside the float range is
    // undefined. An x of 1e300 thus becomes kSeriesLargeX, while NaN fails both tests and falls
    // through.
    if (v >= double(FLT_MAX))
        return large;
    if (v <= -double(FLT_MAX))
        return -large;
    return float(v); // NaN stays NaN
}

constexpr float kLargeX = GraphWin::kSeriesLargeX;
constexpr float kLargeY = GraphWin::kSeriesLargeY;

} // namespace

int CPlotData::SetDoubleData(const double* x, const double* y, long count)
{
    try {
        // Both copies are built aside and swapped in only when complete, so running out of memory
        // leaves the old series untouched. A negative count gives an empty series.
        std::vector<float> xs(size_t(std::max(0L, count))), ys(xs.size());
        for (size_t i = 0; i < xs.size(); ++i) {
            xs[i] = toFloat(x[i], kLargeX);
            ys[i] = toFloat(y[i], kLargeY);
        }
        m_xData.swap(xs);
        m_yData.swap(ys);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    m_nNumPoints = int(m_xData.size());
    m_nStartIndex = 0;
    m_bPixelsValid = false;
    return 1;
}

int CPlotData::SetFloatData(const float* x, const float* y, long count)
{
    try {
        const size_t n = size_t(std::max(0L, count));
        std::vector<float> xs(x, x + n), ys(y, y + n);
        m_xData.swap(xs);
        m_yData.swap(ys);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    m_nNumPoints = int(m_xData.size());
    m_nStartIndex = 0;
    m_bPixelsValid = false;
    return 1;
}

int CPlotData::AddLabel(const QString& key, double x, double y, int flags, const QString& text)
{
    const qsizetype i = m_strLabelKeys.indexOf(key);
    // A known key is overwritten in place and keeps its position in the lists.
    if (i >= 0) {
        m_dLabelX[size_t(i)] = x;
        m_dLabelY[size_t(i)] = y;
        m_nLabelFlags[size_t(i)] = flags;
        m_strLabelTexts[i] = text;
    } else {
        m_strLabelKeys.append(key);
        m_strLabelTexts.append(text);
        m_dLabelX.push_back(x);
        m_dLabelY.push_back(y);
        m_nLabelFlags.push_back(flags);
    }
    // Each call, even an update, sets the colour of all labels back to the series colour, so
    // SetLabelColor has to come afterwards.
    m_crLabelColor = m_crColor;
    return 1;
}

int CPlotData::RemoveLabel(const QString& key)
{
    const qsizetype i = m_strLabelKeys.indexOf(key);
    if (i < 0)
        return 0;
    m_strLabelKeys.removeAt(i);
    m_strLabelTexts.removeAt(i);
    m_dLabelX.erase(m_dLabelX.begin() + i);
    m_dLabelY.erase(m_dLabelY.begin() + i);
    m_nLabelFlags.erase(m_nLabelFlags.begin() + i);
    return 1;
}

void CPlotData::RemoveAllLabels()
{
    // The label colour is kept.
    m_strLabelKeys.clear();
    m_strLabelTexts.clear();
    m_dLabelX.clear();
    m_dLabelY.clear();
    m_nLabelFlags.clear();
}

int CPlotData::AddHighlight(const QString& key, double x, double y, int flags)
{
    const qsizetype i = m_strHighlightKeys.indexOf(key);
    if (i >= 0) {
        m_dHighlightX[size_t(i)] = x;
        m_dHighlightY[size_t(i)] = y;
        m_nHighlightFlags[size_t(i)] = flags;
    } else {
        m_strHighlightKeys.append(key);
        m_dHighlightX.push_back(x);
        m_dHighlightY.push_back(y);
        m_nHighlightFlags.push_back(flags);
    }
    return 1;
}

int CPlotData::RemoveHighlight(const QString& key)
{
    const qsizetype i = m_strHighlightKeys.indexOf(key);
    if (i < 0)
        return 0;
    // The same index goes from all four lists, or later keys would pair with the wrong points.
    m_strHighlightKeys.removeAt(i);
    m_dHighlightX.erase(m_dHighlightX.begin() + i);
    m_dHighlightY.erase(m_dHighlightY.begin() + i);
    m_nHighlightFlags.erase(m_nHighlightFlags.begin() + i);
    return 1;
}

void CPlotData::RemoveAllHighlights()
{
    m_strHighlightKeys.clear();
    m_dHighlightX.clear();
    m_dHighlightY.clear();
    m_nHighlightFlags.clear();
}
