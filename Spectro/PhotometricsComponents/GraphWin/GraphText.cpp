// Titles, number formats and the label font of a graph.
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"

#include "Spectro/PhotometricsComponents/GraphWin/NumberFormat.h"

using namespace GraphWin;

int CGraphPrv::SetGraphTitle(const QString& text)
{
    // Only stored: nothing is laid out or drawn here. A window shows the new title once its image
    // is rebuilt, as Replot does.
    m_s.title = text;
    return GRAPH_OK;
}

int CGraphPrv::GetGraphTitle(QString& text) const
{
    text = m_s.title;
    return GRAPH_OK;
}

int CGraphPrv::SetXAxisLabel(const QString& text)
{
    m_s.xTitle = text;
    return GRAPH_OK;
}

int CGraphPrv::GetXAxisLabel(QString& text) const
{
    text = m_s.xTitle;
    return GRAPH_OK;
}

// Axis 1 is the right one; any other number means the left. The right title is also the switch for
// its axis: a text shows the axis and an empty one hides it. Changing one non-empty title to
// another leaves the ticks alone.
int CGraphPrv::SetYAxisLabel(int axis, const QString& text)
{
    if (axis != 1) {
        m_s.yTitle = text;
        return GRAPH_OK;
    }
    m_s.y2Title = text;
    const int displayed = text.isEmpty() ? 0 : 1;
    if (displayed != m_s.rightAxisDisplayed) {
        m_s.rightAxisDisplayed = displayed;
        // CalcYTicValues refreshes the pixels only for a tick style other than 0, so the call
        // after it is needed for style 0.
        CalcYTicValues(1);
        CalcTicMarkPixels();
    }
    return GRAPH_OK;
}

int CGraphPrv::GetYAxisLabel(int axis, QString& text) const
{
    text = axis == 1 ? m_s.y2Title : m_s.yTitle;
    return GRAPH_OK;
}

int CGraphPrv::SetXAxisNumFmt(const QString& format)
{
    // Checked before anything is stored, so a refused format leaves the old one and its minimum
    // span in force.
    if (!CheckNumberFormat(format))
        return GRAPH_INVALID_ARG;
    m_s.xFormat = format;
    m_s.minimumSpan[AXIS_X] = MinimumSpanOfFormat(format);
    return GRAPH_OK;
}

int CGraphPrv::SetYAxisNumFmt(int axis, const QString& format)
{
    if (!CheckNumberFormat(format))
        return GRAPH_INVALID_ARG;
    const int a = axis == 1 ? AXIS_RIGHT : AXIS_LEFT;
    (a == AXIS_RIGHT ? m_s.y2Format : m_s.yFormat) = format;
    m_s.minimumSpan[a] = MinimumSpanOfFormat(format);
    return GRAPH_OK;
}

int CGraphPrv::SetLogFont(const LogFont* logFont, int pointSize, DWORD color)
{
    if (!logFont)
        return GRAPH_INVALID_ARG;
    LogFont lf = *logFont;
    // The height in the caller's record is ignored: the field carries the size in tenths of a
    // point, so 80 means 8 points.
    lf.lfHeight = pointSize;
    SetLabelFont(lf, pointSize, color);
    if (HasWindow()) {
        // The right edge is left plus width because QRect::right() is one less: left 10 and width
        // 200 must give 210 for Rect::width() to answer 200.
        const QRect g = geometry();
        ReSizeGraph(Rect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
    } else {
        const Rect& g = m_s.graphRect;
        SizeGraph(nullptr, g.left, g.top, g.width(), g.height(), HaveRightAxis());
    }
    return GRAPH_OK;
}

int CGraphPrv::GetLogFont(LogFont* logFont, int* pointSize, DWORD* color) const
{
    // Each output may be null and is then skipped.
    if (logFont) {
        *logFont = m_s.labelLogFont;
        logFont->lfHeight = m_s.labelPointSize;
    }
    if (pointSize)
        *pointSize = m_s.labelPointSize;
    if (color)
        *color = m_s.labelColor;
    return GRAPH_OK;
}
