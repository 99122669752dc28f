/*
 * Holds the lines a data set draws on the graph and computes the fitted curve and its error bands
 * from the owning calibration curve. Each line keeps its own points and attributes, and the graph
 * knows it by name, so a line can be taken off one graph and plotted on another without new data.
 * Data points come in through SetDataLine; Update then samples the curve and the bands over the
 * graph's present axis range, so it has to run again when the axes or the fit change. The same
 * lines are also written to and read from the registry and archives.
 */
#include "Spectro/PhotometricsComponents/CurveView/GraphLines.h"

#include "Spectro/PhotometricsComponents/CurveView/CurveViewStrings.h"
#include "Spectro/PhotometricsComponents/CurveView/Model/CalCurve.h"
#include "Spectro/PhotometricsComponents/GraphWin/Graph.h"

#include "Platform/Registry/Registry.h"

#include <cmath>
#include <limits>

namespace CurveView {

namespace {

constexpr COLORREF kSepColour = 0x008000;
constexpr COLORREF kConfidenceColour = 0x0000FF;

// Keeps infinities out of the graph by replacing them with a large value of the same sign. NaN
// fails the comparison and becomes the negative one, so callers that want a gap must test for it
// first, as ComputeCurve does.
float lineOrdinate(double y)
{
    if (std::isfinite(y))
        return float(y);
    return y > 0 ? kLineLargeY : -kLineLargeY;
}

// NaN marks a point to be left out, so the line breaks there.
constexpr float kGap = std::numeric_limits<float>::quiet_NaN();

} // namespace

CLineData::~CLineData() = default;

void CLineData::SetData(const double* x, const double* y, long count, BOOL plot)
{
    std::vector<float> xs, ys;
    // Null arrays or a count of zero or less leave the line empty.
    if (x && y && count > 0) {
        xs.reserve(size_t(count));
        ys.reserve(size_t(count));
        for (long i = 0; i < count; ++i) {
            xs.push_back(float(x[i]));
            ys.push_back(lineOrdinate(y[i]));
        }
    }
    SetComputed(std::move(xs), std::move(ys), plot);
}

void CLineData::SetComputed(std::vector<float> x, std::vector<float> y, BOOL plot)
{
    m_x = std::move(x);
    m_y = std::move(y);
    // Plot passes one count for both arrays, so they must be equally long. A short y is filled
    // with gaps: 5 x and 3 y values give two gaps at the end. A long y is cut.
    if (m_y.size() != m_x.size())
        m_y.resize(m_x.size(), kGap);
    if (plot)
        Plot();
}

void CLineData::Plot()
{
    if (!m_graph || m_x.empty())
        return;
    const long count = Count();
    // The graph may have dropped the series meanwhile (cleared by its client): add it again.
    if (!m_plotted ||
        m_graph->UpdatePlotData(name, m_x.data(), m_y.data(), 0, count) == GraphWin::GRAPH_NO_SERIES) {
        // Removing first prevents two series of the same name; after that the series is added and
        // gets its width, which AddPlotData does not take.
        m_graph->RemovePlotData(name);
        m_graph->AddPlotData(name, DWORD(style), m_x.data(), m_y.data(), count, colour, int(penStyle),
                             int(annotation));
        m_graph->SetPlotDataAttributes(name, colour, int(penStyle), int(width), int(annotation), colour);
    }
    m_plotted = true;
}

void CLineData::Hide()
{
    // Takes the series off the graph but keeps the points, so Plot can show it again. Clear drops
    // the points as well.
    if (m_plotted && m_graph)
        m_graph->RemovePlotData(name);
    m_plotted = false;
}

void CLineData::Clear()
{
    Hide();
    m_x.clear();
    m_y.clear();
}

BOOL CLineData::SetGraph(CGraph* graph, BOOL plot)
{
    // Does not remove the line from an earlier graph; Detach has to be called for that first. A
    // stale m_plotted does no harm, since Plot adds the series when the new graph does not know
    // it.
    m_graph = graph;
    if (plot)
        Plot();
    ApplyAttributes();
    return TRUE;
}

CGraph* CLineData::Detach()
{
    // Hide needs the graph pointer, so it comes before the pointer is cleared. The result is the
    // former graph, or null if there was none.
    Hide();
    return std::exchange(m_graph, nullptr);
}

void CLineData::ApplyAttributes()
{
    if (!name.isEmpty() && m_graph)
        m_graph->SetPlotDataAttributes(name, colour, int(penStyle), int(width), int(annotation), colour);
}

void CLineData::ReadAttributes()
{
    if (name.isEmpty() || !m_graph)
        return;
    // The locals start with the present values and are taken over only if the graph knows the
    // series. The label colour is fetched because the call requires it and is then dropped.
    DWORD c = colour, label = colour;
    int pen = int(penStyle), w = int(width), marker = int(annotation);
    if (m_graph->GetPlotDataAttributes(name, c, pen, w, marker, label) == GraphWin::GRAPH_OK) {
        colour = c;
        penStyle = pen;
        width = w;
        annotation = marker;
    }
}

BOOL CLineData::SaveToRegistry(const Platform::Registry::Key& key) const
{
    // Pen style and annotation are written from their saved copies, not from the values now in
    // use, which ReadAttributes may have changed from the graph. Loading sets both to the stored
    // value.
    const std::pair<const char*, DWORD> values[] = {{"Style", DWORD(style)},
                                                    {"Color", colour},
                                                    {"PenStyle", DWORD(savedPenStyle)},
                                                    {"Width", DWORD(width)},
                                                    {"Annotation", DWORD(savedAnnotation)}};
    for (const auto& [name, value] : values)
        if (key.setDWord(QLatin1String(name), value) != ERROR_SUCCESS)
            return FALSE;
    return TRUE;
}

BOOL CLineData::LoadFromRegistry(const Platform::Registry::Key& key)
{
    // All five values are read into locals first, so one missing value leaves the line entirely
    // unchanged.
    DWORD s = 0, c = 0, pen = 0, w = 0, marker = 0;
    if (key.queryDWord(QStringLiteral("Style"), s) != ERROR_SUCCESS ||
        key.queryDWord(QStringLiteral("Color"), c) != ERROR_SUCCESS ||
        key.queryDWord(QStringLiteral("PenStyle"), pen) != ERROR_SUCCESS ||
        key.queryDWord(QStringLiteral("Width"), w) != ERROR_SUCCESS ||
        key.queryDWord(QStringLiteral("Annotation"), marker) != ERROR_SUCCESS)
        return FALSE;
    style = LONG(s);
    colour = c;
    penStyle = savedPenStyle = LONG(pen);
    width = LONG(w);
    annotation = savedAnnotation = LONG(marker);
    return TRUE;
}

void CLineData::Serialize(CArchive& ar)
{
    // This order is the archive format, and one table serves both directions so that they cannot
    // drift apart. Every field is a 32-bit value; moving, adding or removing one makes existing
    // archives unreadable.
    LONG* const fields[] = {reinterpret_cast<LONG*>(&colour),
                            &annotation,
                            &penStyle,
                            &width,
                            &style,
                            &savedAnnotation,
                            &savedPenStyle,
                            &flagA,
                            &flagB};
    for (LONG* field : fields) {
        if (ar.IsStoring())
            ar << qint32(*field);
        else {
            qint32 v = 0;
            ar >> v;
            *field = v;
        }
    }
}

const char* CGraphData::KeyWord(Line line)
{
    // Indexed by Line, so the order must follow that enumeration. The words are also the registry
    // subkeys, so changing one loses the settings stored under it.
    static const char* const kWords[LineCount] = {"Data",          "Curve",         "Upper SEP", "Lower SEP",
                                                  "Upper 95 Conf", "Lower 95 Conf", "SD Reps"};
    return kWords[line];
}

void CGraphData::Init(const QString& dataSetName, DWORD flags, COLORREF colour, LONG lineType,
                      LONG annotationType, CGraph* graph, CCalCurve* owner, BOOL standards)
{
    m_flags = flags;
    m_graph = graph;
    m_owner = owner;
    m_name = dataSetName;
    CLineData& data = m_lines[Data];
    data.colour = colour;
    // Standards show loose points and a curve drawn with lineType. For other sets it is the
    // reverse: lineType joins the points and the curve has no line.
    data.penStyle = standards ? kNoLine : lineType;
    data.annotation = annotationType;
    data.savedPenStyle = data.penStyle;
    data.savedAnnotation = data.annotation;
    CLineData& curve = m_lines[Curve];
    curve.colour = colour;
    curve.penStyle = standards ? lineType : kNoLine;
    curve.savedPenStyle = curve.penStyle;
    m_lines[UpperSep].colour = m_lines[LowerSep].colour = kSepColour;
    m_lines[Upper95].colour = m_lines[Lower95].colour = kConfidenceColour;
    // Only stores the graph pointer: nothing is plotted, and the lines have no names yet for
    // attributes to be applied to. The loop ends before SdReps, which gets its graph in
    // AttachGraph.
    for (int i = 0; i < SdReps; ++i)
        m_lines[size_t(i)].SetGraph(graph, FALSE);
}

void CGraphData::SetDataLine(const double* x, const double* y, long count)
{
    CLineData& data = m_lines[Data];
    // The name is made once and then kept, because the graph finds the series by it.
    if (data.name.isEmpty())
        data.name = formatCurveString(IDS_DATA_LINE, m_name);
    data.SetData(x, y, count, (m_flags & kShowData) != 0);
}

void CGraphData::Update()
{
    // Without a graph there is no axis range to sample, without an owner no fit, and a hidden
    // curve also keeps its bands from being computed.
    if (!m_graph || !m_owner || !(m_flags & kShowCurve))
        return;
    ComputeCurve();
    short type = 0;
    m_owner->GetCalibrationType(&type);
    if (type != 0)
        return;
    long stats = 0;
    m_owner->GetStats(&stats);
    // A band whose switch is off is still passed on, so that ComputeBand can clear a band drawn
    // earlier.
    ComputeBand(Band::Sep, (stats & 0x4) != 0);
    ComputeBand(Band::Confidence, (stats & 0x1) != 0);
}

bool CGraphData::Range(double& min, double& max, bool widenToZero) const
{
    short equation = 0;
    m_owner->GetEquation(&equation);
    // Equation 0 gives y from x, so the curve is sampled along the x axis; otherwise x is computed
    // from y and sampling runs along the y axis.
    const int got =
        equation == 0 ? m_graph->GetXAxisLimits(&min, &max) : m_graph->GetYAxisLimits(&min, &max, 0);
    if (got != GraphWin::GRAPH_OK || !std::isfinite(min) || !std::isfinite(max))
        return false;
    long zero = 0;
    m_owner->GetThroughZero(&zero);
    // A curve forced through zero is drawn as far as the origin: 2 to 10 becomes 0 to 10, and -8
    // to -3 becomes -8 to 0. A range that already contains zero stays as it is. The bands do not
    // ask for this.
    if (widenToZero && zero) {
        if (max < 0)
            max = 0;
        else if (min > 0)
            min = 0;
    }
    return true;
}

void CGraphData::ComputeCurve()
{
    short type = 0;
    m_owner->GetCalibrationType(&type);
    if (type != 0 || !m_lines[Data].HasData())
        return;
    CLineData& curve = m_lines[Curve];
    if (curve.name.isEmpty())
        curve.name = formatCurveString(IDS_CURVE_LINE, m_name);
    double min = 0, max = 0;
    // Without a valid fit or a usable axis range the method leaves the previously computed curve
    // as it is.
    if (!m_owner->IsWorkingCurveValid() || !Range(min, max, true))
        return;
    short equation = 0;
    m_owner->GetEquation(&equation);
    // A thousandth of the range per point: for 0 to 10 the step is 0.01, and point 500 lies at 5.
    // Multiplying by i instead of adding up steps avoids accumulated rounding error.
    const double step = (max - min) * 0.001;
    std::vector<float> along(kCurvePoints), across(kCurvePoints);
    for (int i = 0; i < kCurvePoints; ++i) {
        const double v = min + i * step;
        double converted = 0;
        const long rc = equation == 0 ? m_owner->XtoY(v, &converted) : m_owner->YtoX(v, &converted);
        along[size_t(i)] = float(v);
        // A value the curve cannot convert leaves a gap rather than a false point at 0.
        across[size_t(i)] = rc == kCurveOk && std::isfinite(converted) ? lineOrdinate(converted) : kGap;
    }
    // SetComputed expects x first. When x was computed from y, the sampled values are the y
    // values, so the arrays change places.
    if (equation == 0)
        curve.SetComputed(std::move(along), std::move(across), TRUE);
    else
        curve.SetComputed(std::move(across), std::move(along), TRUE);
}

void CGraphData::ComputeBand(Band band, bool shown)
{
    CLineData& upper = m_lines[band == Band::Sep ? UpperSep : Upper95];
    CLineData& lower = m_lines[band == Band::Sep ? LowerSep : Lower95];
    if (!m_lines[Data].HasData())
        return;
    if (!shown) {
        upper.Clear();
        lower.Clear();
        return;
    }
    short order = 0, equation = 0;
    long zero = 0;
    m_owner->GetOrder(&order);
    m_owner->GetEquation(&equation);
    m_owner->GetThroughZero(&zero);
    // A fit through zero counts the origin as one more point. The test below asks for order + 3
    // points: a first-order fit, order 0, needs three, or two measured points and the origin.
    const long points = m_lines[Data].Count() + (zero ? 1 : 0);
    double min = 0, max = 0;
    if (!m_owner->IsWorkingCurveValid() || points < order + 3 || !Range(min, max, false))
        return;
    // Both names are set together, so testing the upper one is enough.
    if (upper.name.isEmpty()) {
        upper.name = curveString(band == Band::Sep ? IDS_UPPER_SEP : IDS_UPPER_95);
        lower.name = curveString(band == Band::Sep ? IDS_LOWER_SEP : IDS_LOWER_95);
    }
    const double step = (max - min) * 0.001;
    std::vector<float> along(kCurvePoints), high(kCurvePoints), low(kCurvePoints);
    for (int i = 0; i < kCurvePoints; ++i) {
        const double v = min + i * step;
        double u = 0, l = 0;
        const long rc =
            band == Band::Sep ? m_owner->GetErrorPrediction(v, &u, &l) : m_owner->Get95Confidence(v, &u, &l);
        along[size_t(i)] = float(v);
        // If either limit fails, both get a gap, so upper and lower limit always break at the same
        // place.
        const bool ok = rc == kCurveOk && std::isfinite(u) && std::isfinite(l);
        high[size_t(i)] = ok ? lineOrdinate(u) : kGap;
        low[size_t(i)] = ok ? lineOrdinate(l) : kGap;
    }
    if (equation == 0) {
        // The upper line gets a copy of along and the lower one takes the array itself, so the
        // upper line must come first.
        upper.SetComputed(along, std::move(high), TRUE);
        lower.SetComputed(std::move(along), std::move(low), TRUE);
    } else {
        upper.SetComputed(std::move(high), along, TRUE);
        lower.SetComputed(std::move(low), std::move(along), TRUE);
    }
}

void CGraphData::AttachGraph(CGraph* graph)
{
    m_graph = graph;
    m_lines[Curve].SetGraph(graph, (m_flags & kShowCurve) != 0);
    m_lines[Data].SetGraph(graph, (m_flags & kShowData) != 0);
    // These lines follow no flag here; Plot ignores the empty ones, so only those with points
    // appear.
    for (Line l : {UpperSep, LowerSep, Upper95, Lower95, SdReps})
        m_lines[l].SetGraph(graph, TRUE);
    // The new graph may have other axis limits, so curve and bands are computed again for it.
    Update();
}

CGraph* CGraphData::DetachGraph()
{
    // The points stay in the lines, so a later AttachGraph can draw them again.
    for (CLineData& l : m_lines)
        l.Detach();
    return std::exchange(m_graph, nullptr);
}

void CGraphData::ShowDataPoints(BOOL show)
{
    // The flag is kept along with the line's state because SetDataLine and AttachGraph consult it
    // when they next plot the points.
    m_flags = show ? (m_flags | kShowData) : (m_flags & ~kShowData);
    m_lines[Data].Show(show);
}

void CGraphData::ShowCurve(BOOL show)
{
    m_flags = show ? (m_flags | kShowCurve) : (m_flags & ~kShowCurve);
    m_lines[Curve].Show(show);
}

void CGraphData::ClearAll()
{
    // Names and attributes survive, so new data reappears under the same name and in the same
    // colours. SdReps is left alone.
    for (Line l : {Data, Curve, Lower95, LowerSep, Upper95, UpperSep})
        m_lines[l].Clear();
}

void CGraphData::RemoveDerived()
{
    if (!m_graph)
        return;
    // Starts after Data, so the measured points stay and whatever is computed from them goes.
    for (int i = Curve; i < LineCount; ++i) {
        CLineData& l = m_lines[size_t(i)];
        if (!l.name.isEmpty() && l.HasData())
            l.Clear();
    }
}

void CGraphData::ReadAttributes()
{
    for (CLineData& l : m_lines)
        l.ReadAttributes();
}

void CGraphData::ApplyAttributes()
{
    for (CLineData& l : m_lines)
        l.ApplyAttributes();
}

BOOL CGraphData::SaveToRegistry(const Platform::Registry::Key& key) const
{
    // Each line has a subkey of its own, named by KeyWord. The first failure ends the loop, and
    // the lines before it are already written.
    for (int i = 0; i < LineCount; ++i) {
        Platform::Registry::Key sub;
        if (key.create(QLatin1String(KeyWord(Line(i))), sub) != ERROR_SUCCESS ||
            !m_lines[size_t(i)].SaveToRegistry(sub))
            return FALSE;
    }
    return TRUE;
}

BOOL CGraphData::LoadFromRegistry(const Platform::Registry::Key& key)
{
    // Lines read before a failure keep their loaded values; the failing line and those after it
    // keep their old ones.
    for (int i = 0; i < LineCount; ++i) {
        Platform::Registry::Key sub;
        if (key.open(QLatin1String(KeyWord(Line(i))), sub, Platform::Registry::Access::ReadWrite) !=
                ERROR_SUCCESS ||
            !m_lines[size_t(i)].LoadFromRegistry(sub))
            return FALSE;
    }
    return TRUE;
}

void CGraphData::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_name << quint32(m_flags);
    else {
        quint32 flags = 0;
        ar >> m_name >> flags;
        m_flags = flags;
    }
    // The archive's order differs from that of the enumeration. Storing and loading share this
    // list, and changing it would give the lines of existing archives each other's settings.
    for (Line l : {Curve, Data, Lower95, LowerSep, SdReps, Upper95, UpperSep})
        m_lines[l].Serialize(ar);
}

} // namespace CurveView
