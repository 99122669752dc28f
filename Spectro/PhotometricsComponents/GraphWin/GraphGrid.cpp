// The grid's settings (across the plot at the X and left Y ticks; the painter draws it), and the
// reference lines.
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"

#include "Spectro/PhotometricsComponents/GraphWin/ColorRef.h"

#include <QPainter>

#include <new>

using namespace GraphWin;

// Keeps the grid's settings in the graph's state and the reference lines in a map by name. Both
// ways of setting the grid style go through ShowGrid, which first asks whether a grid is possible
// with the axes as they are. Reference lines are stored as axis values and converted to pixels at
// each drawing, so they follow the current limits.
bool CGraphPrv::GridImpossible() const
{
    // Grid lines cannot follow two different tick tables.
    return m_s.ticks[AXIS_LEFT].style == 1 && m_s.rightAxisDisplayed;
}

// A refusal still changes the state: the style falls back to 1, whatever was asked for.
int CGraphPrv::ShowGrid(DWORD style)
{
    if (GridImpossible()) {
        m_s.gridStyle = 1;
        return GRAPH_NOT_IN_STYLE;
    }
    m_s.gridStyle = style;
    return GRAPH_OK;
}

// Colour and line type are stored even if ShowGrid refuses the style, and the result is still
// GRAPH_OK; GetGridAttributes tells which style took effect.
int CGraphPrv::SetGridAttributes(DWORD style, DWORD color, int lineType)
{
    ShowGrid(style);
    m_s.gridColor = color;
    m_s.gridLineType = lineType;
    return GRAPH_OK;
}

int CGraphPrv::GetGridAttributes(DWORD* style, DWORD* color, int* lineType) const
{
    if (style)
        *style = m_s.gridStyle;
    if (color)
        *color = m_s.gridColor;
    if (lineType)
        *lineType = m_s.gridLineType;
    return GRAPH_OK;
}

int CReferenceLines::AddReferenceLine(const QString& name, DWORD style, double value)
{
    if (name.isEmpty())
        return GRAPH_INVALID_ARG;
    try {
        // A name already present gets the new style and value. The value is held as float, so
        // 16777217 becomes 16777216.
        m_refLines[name] = CRefLineData{style, float(value)};
    } catch (const std::bad_alloc&) {
        return GRAPH_NO_MEMORY;
    }
    return GRAPH_OK;
}

int CReferenceLines::RemoveReferenceLine(const QString& name)
{
    return m_refLines.erase(name) ? GRAPH_OK : GRAPH_NO_REFERENCE_LINE;
}

int CReferenceLines::RemoveAllReferenceLines()
{
    m_refLines.clear();
    return GRAPH_OK;
}

void CReferenceLines::DrawReferenceLines(QPainter& painter)
{
    const Rect& p = m_graph.state().plotRect;
    // Strictly between the limits, whichever way the axis runs.
    const auto between = [](double v, double low, double high) {
        // On an axis from 4000 down to 400, 1000 passes by the second test while 4000 itself does
        // not. With equal limits nothing passes.
        return low < high ? (low < v && v < high) : (high < v && v < low);
    };
    for (const auto& [name, line] : m_refLines) {
        const double v = line.value;
        // The lowest style bit makes a vertical line at an X value; without it the line is
        // horizontal, at a value of the left axis.
        if (line.style & 1) {
            if (!between(v, m_graph.state().xLow, m_graph.state().xHigh))
                continue;
            const int px = m_graph.DataToPixelX(v);
            painter.drawLine(px, p.top, px, p.bottom);
        } else {
            if (!between(v, m_graph.state().yLow[0], m_graph.state().yHigh[0]))
                continue;
            const int py = m_graph.DataToPixelY(v, 0);
            painter.drawLine(p.left, py, p.right, py);
        }
    }
}
