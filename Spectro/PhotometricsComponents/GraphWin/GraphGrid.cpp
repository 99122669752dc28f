// The grid across the plot at the X and left Y ticks, and the reference lines.
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"

#include "Spectro/PhotometricsComponents/GraphWin/ColorRef.h"

#include <QPainter>

#include <new>

using namespace GraphWin;

namespace {

Qt::PenStyle gridPenStyle(int lineType)
{
    static const Qt::PenStyle styles[] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                          Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen};
    return lineType >= 0 && lineType < 6 ? styles[lineType] : Qt::SolidLine;
}

} // namespace

bool CGraphPrv::GridImpossible() const
{
    // Grid lines cannot follow two different tick tables.
    return m_s.ticks[AXIS_LEFT].style == 1 && m_s.rightAxisDisplayed;
}

int CGraphPrv::ShowGrid(DWORD style)
{
    if (GridImpossible()) {
        m_s.gridStyle = 1;
        return GRAPH_NOT_IN_STYLE;
    }
    m_s.gridStyle = style;
    return GRAPH_OK;
}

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

void CGraphPrv::PlotGrid(QPainter& painter, const PlotDevice& device)
{
    const DWORD style = m_s.gridStyle;
    const AxisTicks& x = m_s.ticks[AXIS_X];
    const AxisTicks& y = m_s.ticks[AXIS_LEFT];
    const bool minor = (style & 4) && x.style != 0 && m_s.minorTicks != 0;
    const int step = ((style & 2) && x.style == 0) ? 2 : 1;
    const Rect& p = m_s.plotRect;
    QPen pen(device.color ? ToQColor(m_s.gridColor) : QColor(Qt::black));
    pen.setStyle(gridPenStyle(m_s.gridLineType));
    pen.setWidth(m_s.lineWidth <= 1 ? 0 : m_s.lineWidth);
    painter.save();
    painter.setPen(pen);
    painter.setBackground(device.color ? ToQColor(m_s.backgroundColor) : QColor(Qt::white));
    painter.setBackgroundMode(Qt::OpaqueMode);
    const auto vertical = [&](int px) { painter.drawLine(px, p.top + 1, px, p.bottom); };
    const auto horizontal = [&](int py) { painter.drawLine(p.left + 1, py, p.right, py); };
    // The ticks at both ends lie on the frame and get no line.
    if ((style & 8) && x.count >= 2) {
        if (minor)
            for (int j = 0; j < x.minorCount; ++j)
                if (const int px = x.pixels[1] - x.majorSpacing + x.minorOffsets[j]; px > p.left)
                    vertical(px);
        for (int i = step; i <= x.count - 1; i += step) {
            vertical(x.pixels[i]);
            if (minor)
                for (int j = 0; j < x.minorCount; ++j)
                    if (const int px = x.pixels[i] + x.minorOffsets[j]; px < p.right)
                        vertical(px);
        }
    }
    if ((style & 16) && y.count >= 2) {
        if (minor)
            for (int j = 0; j < y.minorCount; ++j)
                if (const int py = y.pixels[1] + y.majorSpacing - y.minorOffsets[j]; py < p.bottom)
                    horizontal(py);
        for (int i = step; i <= y.count - 1; i += step) {
            horizontal(y.pixels[i]);
            if (minor)
                for (int j = 0; j < y.minorCount; ++j)
                    if (const int py = y.pixels[i] - y.minorOffsets[j]; py > p.top)
                        horizontal(py);
        }
    }
    painter.restore();
}

int CReferenceLines::AddReferenceLine(const QString& name, DWORD style, double value)
{
    if (name.isEmpty())
        return GRAPH_INVALID_ARG;
    try {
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
        return low < high ? (low < v && v < high) : (high < v && v < low);
    };
    for (const auto& [name, line] : m_refLines) {
        const double v = line.value;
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
