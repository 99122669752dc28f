// The members that pass graph operations through to the control's graph window: 0 when the graph
// carried the operation out, 1 otherwise (also without a graph).
#include "Spectro/PhotometricsComponents/CurveView/CalCrvBaseCtrl.h"
#include "Spectro/PhotometricsComponents/CurveView/GraphViewTask.h"

#include "Spectro/PhotometricsComponents/CurveView/CurveViewStrings.h"
#include "Spectro/PhotometricsComponents/GraphWin/LineColor.h"

#include "Common/TevOcx/PropExchange.h"
#include "Spectro/PhotometricsComponents/GraphWin/ColorRef.h"

namespace CurveView {

namespace {

// The graph's mouse message of a double click.
constexpr UINT kDoubleClick = 0x203;

// Reduces the graph's result codes to the two answers that clients get; which error it was is lost
// here.
LONG answer(int graphResult)
{
    return graphResult == GraphWin::GRAPH_OK ? 0 : 1;
}

// An OLE colour may name a system colour instead of holding red, green and blue, so it is
// translated to a real colour before the graph gets it.
DWORD rgb(LONG oleColour)
{
    return GraphWin::ToColorRef(TevOcx::TranslateColor(TevOcx::OLE_COLOR(oleColour)));
}

} // namespace

// Returns from the member that uses it, so it has to come before the first use of the graph.
// CURVE_MODIFIED starts with it, declares rc and ends in a return, so nothing written after
// CURVE_MODIFIED would run. Commas in the call are no problem, as they stand inside the call's own
// parentheses and the preprocessor sees one argument.
#define CURVE_GRAPH_OR_1                                                                                     \
    if (!m_control.graph())                                                                                  \
    return 1

// A member that marks the control modified when the graph did it.
#define CURVE_MODIFIED(call)                                                                                 \
    CURVE_GRAPH_OR_1;                                                                                        \
    const LONG rc = answer(m_control.graph()->call);                                                         \
    if (rc == 0)                                                                                             \
        m_control.SetModified();                                                                             \
    return rc

LONG CCurveGraphMembers::CopyGraph()
{
    CURVE_GRAPH_OR_1;
    return answer(m_control.graph()->CopyToClipboard());
}

// The graph writes into a local first, so the caller's value changes only on success, and a null
// pointer is allowed. The other members that hand back a single colour or type work in the same
// way.
LONG CCurveGraphMembers::GetLimitFlip(LONG* style)
{
    CURVE_GRAPH_OR_1;
    DWORD bits = 0;
    const LONG rc = answer(m_control.graph()->GetLimitFlip(&bits));
    if (rc == 0 && style)
        *style = LONG(bits);
    return rc;
}

LONG CCurveGraphMembers::GetMatchingColor(const QString& name, LONG* colour)
{
    CURVE_GRAPH_OR_1;
    CLineColor entry;
    const LONG rc = answer(m_control.graph()->GetMatchingColor(name, entry));
    if (rc == 0 && colour)
        *colour = LONG(entry.m_crColor);
    return rc;
}

LONG CCurveGraphMembers::GetNextRotating(LONG* colour)
{
    CURVE_GRAPH_OR_1;
    CLineColor entry;
    const LONG rc = answer(m_control.graph()->GetNextRotatingColor(entry));
    if (rc == 0 && colour)
        *colour = LONG(entry.m_crColor);
    return rc;
}

LONG CCurveGraphMembers::GetXAxisLimits(double* min, double* max)
{
    CURVE_GRAPH_OR_1;
    return answer(m_control.graph()->GetXAxisLimits(min, max));
}

// An empty caption, as the context menu passes it, is replaced by the standard caption with the
// current graph title in it. That is why m_graphTitle is kept here as well as in the graph.
LONG CCurveGraphMembers::GraphProperties(const QString& caption)
{
    CURVE_GRAPH_OR_1;
    return answer(m_control.graph()->Properties(
        caption.isEmpty() ? formatCurveString(IDS_CUSTOMIZE, m_graphTitle) : caption));
}

// Scales the axes to the data in two passes: bit 0 of axis means X, bit 1 means Y, so 3 means
// both. The first pass runs without the standard's derived lines, the second after all lines have
// been brought up to date for the new range. Only the second pass decides the answer. For a curve
// through zero the ranges are then stretched to take in 0.
LONG CCurveGraphMembers::RadarGraph(LONG axis)
{
    CURVE_GRAPH_OR_1;
    const bool throughZero = m_control.GetThroughZero();
    // The X range (bit 0) or the Y range (bit 1) of a curve through zero takes in 0.
    auto widen = [&](bool y) {
        double lo = 0, hi = 0;
        if (y ? m_control.graph()->GetYAxisLimits(&lo, &hi, 0) != 1
              : m_control.graph()->GetXAxisLimits(&lo, &hi) != 1)
            return;
        // Only the end nearer to zero moves: 2 to 10 becomes 0 to 10, and -10 to -2 becomes -10 to
        // 0. A range such as -1 to 5 holds 0 already, and the limits are not set again.
        if (lo > 0)
            lo = 0;
        else if (hi < 0)
            hi = 0;
        else
            return;
        y ? m_control.graph()->SetYAxisLimits(lo, hi, 0) : m_control.graph()->SetXAxisLimits(lo, hi);
    };
    // Has to come before the first Radar call, or the derived lines would have a say in the range
    // that is meant to follow from the data.
    m_control.standard().RemoveDerivedLines();
    const int first = m_control.graph()->Radar(WORD(axis));
    m_control.standard().UpdateGraph();
    // X is widened already here so that the lines refreshed next are worked out for a range with 0
    // in it. Y can wait, as the second pass scales it again.
    if (first == GraphWin::GRAPH_OK && throughZero && (axis & 1))
        widen(false);
    m_control.RefreshLines();
    const int second = m_control.graph()->Radar(WORD(axis));
    m_control.standard().UpdateGraph();
    if (second != GraphWin::GRAPH_OK)
        return 1;
    // The second pass may have set new limits, so X is widened once more, now together with Y.
    if (throughZero) {
        if (axis & 1)
            widen(false);
        if (axis & 2)
            widen(true);
    }
    m_control.SetModified();
    // Makes the new range the starting point for the next undo step. Without this,
    // RecordGraphChange would take the view from before the scaling as the old one.
    ReadGraphView();
    return 0;
}

LONG CCurveGraphMembers::RadarPlotData(const QString& name, LONG axis)
{
    CURVE_GRAPH_OR_1;
    const LONG rc = answer(m_control.graph()->RadarPlotData(name, axis));
    if (rc == 0) {
        m_control.SetModified();
        ReadGraphView();
    }
    return rc;
}

LONG CCurveGraphMembers::ReferenceLine(LONG style, double value)
{
    CURVE_GRAPH_OR_1;
    return answer(m_control.graph()->AddReferenceLine(QStringLiteral("Reference Line"), DWORD(style), value));
}

LONG CCurveGraphMembers::ReleaseCustomColors()
{
    CURVE_GRAPH_OR_1;
    return answer(m_control.graph()->ReleaseCustomColors());
}

LONG CCurveGraphMembers::RemoveMarkerLine()
{
    CURVE_MODIFIED(RemoveMarkerLine());
}

LONG CCurveGraphMembers::Replot()
{
    CURVE_MODIFIED(Replot());
}

LONG CCurveGraphMembers::ResetRotatingColors()
{
    CURVE_MODIFIED(ResetRotatingColors());
}

LONG CCurveGraphMembers::RightAxisDisplayed()
{
    CURVE_GRAPH_OR_1;
    return answer(m_control.graph()->RightAxisDisplayed());
}

LONG CCurveGraphMembers::SetAutoScaleMode(BOOL state)
{
    CURVE_MODIFIED(SetAutoScaleMode(state));
}

LONG CCurveGraphMembers::SetGraphBackgroundColor(LONG colour)
{
    CURVE_GRAPH_OR_1;
    return answer(m_control.graph()->SetBackgroundColor(rgb(colour)));
}

LONG CCurveGraphMembers::SetGraphTitle(const QString& title)
{
    // Stored before the graph is asked, so the title is remembered for the caption in
    // GraphProperties even when there is no graph or the graph refuses it.
    m_graphTitle = title;
    CURVE_MODIFIED(SetGraphTitle(title));
}

LONG CCurveGraphMembers::SetGridAttributes(LONG style, LONG colour, SHORT lineType)
{
    CURVE_GRAPH_OR_1;
    return answer(m_control.graph()->SetGridAttributes(DWORD(style), rgb(colour), lineType));
}

LONG CCurveGraphMembers::SetLimitFlip(LONG style)
{
    CURVE_MODIFIED(SetLimitFlip(DWORD(style)));
}

// The caller's name is turned into the graph's line name with IDS_DATA_LINE. GetPlotDataAttributes
// builds it in the same way, and both must keep doing so to find the same line.
LONG CCurveGraphMembers::SetPlotDataAttributes(const QString& name, LONG colour, SHORT lineType, SHORT width,
                                               SHORT annotation, LONG annotationColour)
{
    CURVE_GRAPH_OR_1;
    return answer(m_control.graph()->SetPlotDataAttributes(formatCurveString(IDS_DATA_LINE, name),
                                                           rgb(colour), lineType, width, annotation,
                                                           rgb(annotationColour)));
}

LONG CCurveGraphMembers::SetRadarType(LONG axis)
{
    CURVE_GRAPH_OR_1;
    const LONG rc = answer(m_control.graph()->SetRadarType(WORD(axis)));
    if (rc == 0) {
        m_control.SetModified();
        // Reads back only the two scaling settings; the axis limits in m_view stay as they were.
        m_control.graph()->GetRadarPercent(m_view.radarLow, m_view.radarHigh);
        m_control.graph()->GetRadarType(&m_view.radarType);
    }
    return rc;
}

LONG CCurveGraphMembers::SetTicMarkType(SHORT type, SHORT minor)
{
    CURVE_MODIFIED(SetTicMarkType(type, minor, nullptr));
}

LONG CCurveGraphMembers::SetXAxisLabel(const QString& label)
{
    CURVE_MODIFIED(SetXAxisLabel(label));
}

LONG CCurveGraphMembers::SetXAxisLimits(double min, double max)
{
    CURVE_GRAPH_OR_1;
    const LONG rc = answer(m_control.graph()->SetXAxisLimits(min, max));
    if (rc == 0) {
        m_control.SetModified();
        // Takes the limits from the graph and not from the arguments, so m_view holds what the
        // graph really uses.
        m_control.graph()->GetXAxisLimits(&m_view.xMin, &m_view.xMax);
    }
    return rc;
}

LONG CCurveGraphMembers::ShowGrid(LONG style)
{
    CURVE_MODIFIED(ShowGrid(DWORD(style)));
}

LONG CCurveGraphMembers::GetRadarType(SHORT* axis)
{
    CURVE_GRAPH_OR_1;
    WORD type = 0;
    const LONG rc = answer(m_control.graph()->GetRadarType(&type));
    if (rc == 0 && axis)
        *axis = SHORT(type);
    return rc;
}

LONG CCurveGraphMembers::SetXAxisNumFmt(const QString& format)
{
    CURVE_MODIFIED(SetXAxisNumFmt(format));
}

LONG CCurveGraphMembers::GetGraphBackgroundColor(LONG* colour)
{
    CURVE_GRAPH_OR_1;
    DWORD c = 0;
    const LONG rc = answer(m_control.graph()->GetBackgroundColor(c));
    if (rc == 0 && colour)
        *colour = LONG(c);
    return rc;
}

// Answers 0 in every case. Without a graph the caller's values stay untouched, and each of the
// three pointers may be null.
LONG CCurveGraphMembers::GetGridAttributes(LONG* style, LONG* colour, LONG* lineType)
{
    if (m_control.graph()) {
        DWORD s = 0, c = 0;
        int t = 0;
        m_control.graph()->GetGridAttributes(&s, &c, &t);
        if (style)
            *style = LONG(s);
        if (colour)
            *colour = LONG(c);
        if (lineType)
            *lineType = t;
    }
    return 0;
}

LONG CCurveGraphMembers::GetPlotDataAttributes(const QString& name, LONG* colour, LONG* lineType, LONG* width,
                                               LONG* annotation, LONG* annotationColour)
{
    CURVE_GRAPH_OR_1;
    DWORD c = 0, label = 0;
    int type = 0, w = 0, marker = 0;
    const LONG rc = answer(m_control.graph()->GetPlotDataAttributes(formatCurveString(IDS_DATA_LINE, name), c,
                                                                    type, w, marker, label));
    if (rc == 0) {
        // The first entry spells out std::pair so that the compiler can tell the type of the
        // others, which are bare braces. Each value is written only where the caller gave a
        // pointer.
        for (auto [out, v] : {std::pair{colour, LONG(c)},
                              {lineType, LONG(type)},
                              {width, LONG(w)},
                              {annotation, LONG(marker)},
                              {annotationColour, LONG(label)}})
            if (out)
                *out = v;
    }
    return rc;
}

LONG CCurveGraphMembers::AnnotateLine(const QString& name, LONG mark, LONG skip)
{
    CURVE_MODIFIED(AnnotateLine(name, mark, skip));
}

LONG CCurveGraphMembers::AnnotatePoint(double x, double y, LONG axis, LONG colour, LONG mark)
{
    CURVE_MODIFIED(AnnotatePoint(x, y, axis, rgb(colour), mark));
}

LONG CCurveGraphMembers::GetTicMarkType(LONG* type, LONG* minor)
{
    CURVE_GRAPH_OR_1;
    int t = 0, m = 0;
    const LONG rc = answer(m_control.graph()->GetTicMarkType(&t, &m));
    if (rc == 0) {
        if (type)
            *type = t;
        if (minor)
            *minor = m;
    }
    return rc;
}

LONG CCurveGraphMembers::LabelPoint(double x, double y, LONG axis, LONG colour, LONG mark,
                                    const QString& label)
{
    // Mark goes third and axis fifth here, while AnnotatePoint passes axis third and mark fifth.
    // Both are plain integers, so the compiler would not notice if they were swapped.
    CURVE_MODIFIED(LabelPoint(x, y, mark, rgb(colour), axis, label, nullptr));
}

LONG CCurveGraphMembers::SetGraphColorsMode(LONG mode)
{
    CURVE_MODIFIED(SetGraphColorsMode(mode));
}

LONG CCurveGraphMembers::HiLitePoint(double x, double y, LONG axis, LONG mark)
{
    CURVE_MODIFIED(HighlightPoint(x, y, axis, mark));
}

LONG CCurveGraphMembers::SetMarkerLinePos(LONG style, double* value)
{
    CURVE_GRAPH_OR_1;
    const LONG rc = answer(m_control.graph()->SetMarkerLinePos(style, value));
    if (rc == 0) {
        m_control.SetModified();
        m_control.Repaint();
    }
    return rc;
}

LONG CCurveGraphMembers::SetYAxisLabel(LONG axis, const QString& label)
{
    CURVE_GRAPH_OR_1;
    const LONG rc = answer(m_control.graph()->SetYAxisLabel(axis, label));
    if (rc == 0) {
        m_control.SetModified();
        m_control.Repaint();
    }
    return rc;
}

LONG CCurveGraphMembers::SetYAxisNumFmt(LONG axis, const QString& format)
{
    CURVE_GRAPH_OR_1;
    const LONG rc = answer(m_control.graph()->SetYAxisNumFmt(axis, format));
    if (rc == 0) {
        m_control.SetModified();
        m_control.Repaint();
    }
    return rc;
}

LONG CCurveGraphMembers::SetYAxisLimits(double min, double max, LONG axis)
{
    CURVE_GRAPH_OR_1;
    const LONG rc = answer(m_control.graph()->SetYAxisLimits(min, max, axis));
    if (rc == 0) {
        m_control.SetModified();
        // The view keeps limits for Y axis 0 only; a change to another Y axis marks the control
        // modified but leaves m_view alone.
        if (axis == 0)
            m_control.graph()->GetYAxisLimits(&m_view.yMin, &m_view.yMax, 0);
    }
    return rc;
}

LONG CCurveGraphMembers::GetYAxisLimits(double* min, double* max, LONG axis)
{
    if (m_control.graph())
        m_control.graph()->GetYAxisLimits(min, max, axis);
    return 0;
}

// ---- The graph's view, title and notifications ---------------------------------------------------

void CCurveGraphMembers::SetDefaultGraphTexts(const QString& xFormat, const QString& yFormat)
{
    // The title is set even without a graph; the labels, number formats and scaling settings exist
    // only in the graph, so the rest needs one.
    m_graphTitle = curveString(IDS_GRAPH_TITLE);
    if (!m_control.graph())
        return;
    m_control.graph()->SetGraphTitle(m_graphTitle);
    m_control.graph()->SetXAxisLabel(curveString(IDS_X_LABEL));
    m_control.graph()->SetYAxisLabel(0, curveString(IDS_Y_LABEL));
    m_control.graph()->SetXAxisNumFmt(xFormat);
    m_control.graph()->SetYAxisNumFmt(0, yFormat);
    m_control.graph()->SetRadarPercent(0.0, 10.0);
    m_control.graph()->EnableRadarPercentControls(FALSE);
    m_control.graph()->EnableRadarAxisControls(FALSE);
}

// A double click does the same scaling of both axes as the menu's autoscale command; other mouse
// messages are ignored.
void CCurveGraphMembers::OnGraphMouse(UINT, UINT message, UINT, int, int)
{
    if (message == kDoubleClick)
        RadarGraph(3);
}

void CCurveGraphMembers::OnGraphContextMenu(UINT, int screenX, int screenY)
{
    QPoint pt(screenX, screenY);
    m_control.DoContextMenu(pt);
}

void CCurveGraphMembers::OnGraphEvent(UINT controlId, UINT eventCode)
{
    m_control.OnGraphEvent(controlId, eventCode);
}

// Reads the state that undo works with: X limits, limits of Y axis 0, and the scaling percentages
// and type. Without a graph the result is a GraphView as constructed.
GraphView CCurveGraphMembers::CurrentGraphView() const
{
    GraphView v;
    if (!m_control.graph())
        return v;
    m_control.graph()->GetXAxisLimits(&v.xMin, &v.xMax);
    m_control.graph()->GetYAxisLimits(&v.yMin, &v.yMax, 0);
    m_control.graph()->GetRadarPercent(v.radarLow, v.radarHigh);
    m_control.graph()->GetRadarType(&v.radarType);
    return v;
}

// Moves the starting point for undo without recording a step, in contrast to RecordGraphChange.
void CCurveGraphMembers::ReadGraphView()
{
    m_view = CurrentGraphView();
}

// By now the graph has already changed, so the old state can only come from m_view. If m_view has
// X at 0 to 10 and the user zooms to 2 to 5, the task gets both ranges and m_view moves on to 2 to
// 5, where the next step begins. Each change that records no step must therefore keep m_view
// current.
void CCurveGraphMembers::RecordGraphChange(UINT descriptionId)
{
    const GraphView now = CurrentGraphView();
    auto* task = new CGraphViewTask(curveString(descriptionId), &m_control, m_view, now);
    // The manager takes the task when the container has one; otherwise it goes.
    m_control.AddUndoTask(task);
    m_view = now;
}

// Puts a stored view back through the ordinary setters, so the control is marked modified where
// they succeed. It records no undo step of its own.
BOOL CCurveGraphMembers::RestoreGraphView(const GraphView& view)
{
    SetXAxisLimits(view.xMin, view.xMax);
    SetYAxisLimits(view.yMin, view.yMax, 0);
    if (m_control.graph())
        m_control.graph()->SetRadarPercent(view.radarLow, view.radarHigh);
    // Comes after SetRadarPercent because SetRadarType reads the percentages back from the graph
    // into m_view.
    SetRadarType(LONG(view.radarType));
    m_control.RefreshLines();
    // Read last, after the lines are refreshed, so that m_view matches what the graph shows even
    // if one of the setters failed.
    m_view = CurrentGraphView();
    return TRUE;
}

} // namespace CurveView
