/*
 * Ties a calibration model to its lines on a graph: a change goes to the model or its lists first,
 * and the graph data follows. While ShowsCurve() is false, points bypass the model's own calls and
 * go to the raw and working lists. Changes to points send the data line again or clear the graph
 * data; changes to settings end in Updated(), which passes the model's code through.
 */
#include "Spectro/PhotometricsComponents/CurveView/Standard.h"

namespace CurveView {

// The flags are held here as well as handed to the graph data, so ShowDataPoints and ShowCurve
// have to change both.
long CStandard::Create(const QString& name, DWORD flags, COLORREF colour, LONG lineType, LONG annotationType,
                       CGraph* graph, BOOL standards)
{
    m_flags = flags;
    m_graphData.Init(name, flags, colour, lineType, annotationType, graph, this, standards);
    return 0;
}

// Draws the working list, not the raw list that GetNumStandards counts.
void CStandard::SendDataLine()
{
    const double *x = nullptr, *y = nullptr;
    const int n = WorkingList().GetXY(&x, &y);
    m_graphData.SetDataLine(x, y, n);
}

// The argument is the result of the model's call, so the model has already changed when Update()
// runs. The update does not depend on the code, because a setter can store its value and still
// answer that there are too few standards.
long CStandard::Updated(long rc)
{
    m_graphData.Update();
    return rc;
}

long CStandard::AddStandards(const VARIANT& x, const VARIANT& y, const VARIANT& wf, const VARIANT& sd)
{
    const long rc = ShowsCurve() ? CCalCurve::AddStandards(x, y, wf, sd) : AppendPoints(x, y, wf, sd, false);
    // Sent whatever the code, as the line is read from the list and not from the arguments.
    SendDataLine();
    return rc;
}

long CStandard::DeleteStandards(const VARIANT& x, const VARIANT& y, const VARIANT& wf)
{
    long rc = kCurveOk;
    if (ShowsCurve())
        rc = CCalCurve::DeleteStandards(x, y, wf);
    else {
        // A point that is not found is no error: it is marked -1 in this array, which is dropped,
        // and the call still answers S_OK.
        Platform::Com::Variant removed;
        if (FAILED(WorkingPoints().DeleteFromVariants(x, y, wf, &removed)))
            rc = kCurveInvalidArgument;
    }
    // An empty list clears all the graph data, not the data line alone, as DeleteAllStandards
    // does.
    if (WorkingList().GetCount() > 0)
        SendDataLine();
    else
        m_graphData.ClearAll();
    return rc;
}

long CStandard::DeleteAllStandards()
{
    long rc = kCurveOk;
    if (ShowsCurve())
        rc = CCalCurve::DeleteAllStandards();
    else {
        // Both lists have to go: the count is taken from the raw one and the data line from the
        // working one, and they would disagree if one were kept.
        RawPoints().RemoveAll();
        WorkingPoints().RemoveAll();
    }
    m_graphData.ClearAll();
    return rc;
}

long CStandard::GetNumStandards(long* count)
{
    if (!count)
        return 1;
    *count = RawList().GetCount();
    return kCurveOk;
}

long CStandard::GetStandards(VARIANT* x, VARIANT* y, VARIANT* wf, VARIANT* sd)
{
    if (ShowsCurve())
        return CCalCurve::GetStandards(x, y, wf, sd);
    // ToVariants answers the number of points, so an empty list gives 1 instead of kCurveOk.
    return RawList().ToVariants(x, y, wf, sd, nullptr) > 0 ? kCurveOk : 1;
}

long CStandard::SetCalibrationType(short type)
{
    short held = 0;
    GetCalibrationType(&held);
    if (type == held)
        return kCurveOk;
    // Cleared before the type changes, so nothing drawn for the old type is left if the new one
    // has no data for a line.
    for (auto line : {CGraphData::Data, CGraphData::Curve, CGraphData::UpperSep, CGraphData::LowerSep,
                      CGraphData::Upper95, CGraphData::Lower95})
        m_graphData.line(line).Clear();
    return Updated(CCalCurve::SetCalibrationType(type));
}

// A value already held returns before the model is called, which spares a refit and an update of
// the graph. The setters from here to SetStats share this pattern.
long CStandard::SetDistribution(short value)
{
    short held = 0;
    GetDistribution(&held);
    return value == held ? kCurveOk : Updated(CCalCurve::SetDistribution(value));
}

long CStandard::SetEquation(short value)
{
    short held = 0;
    GetEquation(&held);
    return value == held ? kCurveOk : Updated(CCalCurve::SetEquation(value));
}

long CStandard::SetOrder(short value)
{
    short held = 0;
    GetOrder(&held);
    return value == held ? kCurveOk : Updated(CCalCurve::SetOrder(value));
}

long CStandard::SetThroughZero(long flag)
{
    long held = 0;
    GetThroughZero(&held);
    return flag == held ? kCurveOk : Updated(CCalCurve::SetThroughZero(flag));
}

long CStandard::SetXAxisTransform(short code)
{
    short held = 0;
    GetXAxisTransform(&held);
    return code == held ? kCurveOk : Updated(CCalCurve::SetXAxisTransform(code));
}

long CStandard::SetYAxisTransform(short code)
{
    short held = 0;
    GetYAxisTransform(&held);
    return code == held ? kCurveOk : Updated(CCalCurve::SetYAxisTransform(code));
}

long CStandard::SetStats(long flags)
{
    long held = 0;
    GetStats(&held);
    return flags == held ? kCurveOk : Updated(CCalCurve::SetStats(flags));
}

// From here to SetK3 there is no comparison with the held value: the model is called and the graph
// updated each time.
long CStandard::SetCoefficients(const VARIANT* coefficients)
{
    return Updated(CCalCurve::SetCoefficients(coefficients));
}

long CStandard::SetEstimatedSolution(double value)
{
    return Updated(CCalCurve::SetEstimatedSolution(value));
}

long CStandard::SetK0(const double* value)
{
    return Updated(CCalCurve::SetK0(value));
}

long CStandard::SetK1(const double* value)
{
    return Updated(CCalCurve::SetK1(value));
}

long CStandard::SetK2(const double* value)
{
    return Updated(CCalCurve::SetK2(value));
}

long CStandard::SetK3(const double* value)
{
    return Updated(CCalCurve::SetK3(value));
}

void CStandard::AttachGraph(CGraph* graph)
{
    m_graphData.AttachGraph(graph);
}

CGraph* CStandard::DetachGraph()
{
    return m_graphData.DetachGraph();
}

void CStandard::ShowDataPoints(BOOL show)
{
    // Sets or clears one bit and keeps the others. The model is not called, so hiding the points
    // does not take them out of the fit.
    m_flags = show ? (m_flags | CGraphData::kShowData) : (m_flags & ~CGraphData::kShowData);
    m_graphData.ShowDataPoints(show);
}

void CStandard::ShowCurve(BOOL show)
{
    m_flags = show ? (m_flags | CGraphData::kShowCurve) : (m_flags & ~CGraphData::kShowCurve);
    m_graphData.ShowCurve(show);
}

} // namespace CurveView
