/*
 * Adapts the spectrum control to time courses and to the data set manager's graph interface.
 * InitGraph has to run first, since AddGraphData refuses data until then; after that a course's
 * arrays go to the control, with a marker over its activity region if that is to be shown. The
 * current time unit picks both the axis label and the time array. A title the user gives is read
 * back from the control into m_strUserTitle, from which SetTitle writes it again after a reset.
 */
#include "Spectro/Kinetics/Files/Graphs/TmcCustomGraph.h"

#include "Spectro/Kinetics/Files/Data/KineticsStrings.h"
#include "Spectro/Kinetics/Files/Data/TmcElementData.h"

#include <QDialog>

namespace Kinetics {

IMPLEMENT_DYNCREATE(CSingleCellGraphData, CObject)

namespace {

constexpr short kTimeCourseGraph = 2;
constexpr long kTimeCourseStyle = 8;
constexpr char kDefaultTitle[] = "Time Course Graph";

// The result is a temporary at the call sites here: its constData() is valid only until the end of
// the full call expression, so the pointer must not be kept.
QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

} // namespace

bool RegionMarkerIndexes(const CTmcElementData& dataSet, double& first, double& last)
{
    const qint32 from = dataSet.TimeToIndex(TimeUnitSeconds, dataSet.m_dActivityStart);
    const qint32 to = dataSet.TimeToIndex(TimeUnitSeconds, dataSet.m_dActivityEnd);
    // An index of -1 means the time has no reading. On false, first and last are left untouched.
    if (from == -1 || to == -1 || from >= to)
        return false;
    first = from;
    last = to;
    return true;
}

CTmcCustomGraph::CTmcCustomGraph(QWidget* parent) : CCustomGraph(parent)
{
    setObjectName(QStringLiteral("CTmcCustomGraph"));
}

CTmcCustomGraph::~CTmcCustomGraph() = default;

BOOL CTmcCustomGraph::InitGraph(BOOL reset, int timeUnit)
{
    // Stored before the labels are set, because SetXLabel reads it.
    m_nTimeUnit = timeUnit;
    // The control lets go of the arrays before the entries that may own them go.
    CSpectrum::RemoveAllData();
    RemoveAllGraphData();
    if (SpectrumGraph::ISpectrumGraph* g = graph(); g && reset) {
        g->SetGraphType(kTimeCourseGraph);
        g->ResetGraph();
        g->SetTimeCourseReset(TRUE);
    }
    // Set after ResetGraph, so that the title and label hold whatever the reset put there.
    SetTitle();
    SetXLabel();
    SetYLabel();
    if (graph())
        graph()->SetStyleValue(kTimeCourseStyle);
    m_bInitialized = TRUE;
    return TRUE;
}

// A course already plotted keeps the time array chosen when it was added; for its times to follow
// the new unit it has to be added again.
void CTmcCustomGraph::SetTimeUnit(int timeUnit)
{
    m_nTimeUnit = timeUnit;
    SetTitle();
    SetXLabel();
    SetYLabel();
}

void CTmcCustomGraph::SetTitle()
{
    if (graph())
        graph()->SetTitle(m_strUserTitle.isEmpty() ? kDefaultTitle : utf8(m_strUserTitle).constData());
}

// The default title counts as no user title and is stored as empty. The signal goes out only on a
// real change, so repeated calls do no harm.
void CTmcCustomGraph::adoptTitle()
{
    QString title;
    if (!graph() || !graph()->GetTitle(&title))
        return;
    const QString user = title == QLatin1String(kDefaultTitle) ? QString() : title;
    if (user == m_strUserTitle)
        return;
    m_strUserTitle = user;
    emit userTitleChanged();
}

BOOL CTmcCustomGraph::LoadSettings(const Platform::Registry::Key& key)
{
    if (!CSpectrum::LoadSettings(key))
        return FALSE;
    adoptTitle();
    return TRUE;
}

void CTmcCustomGraph::SetXLabel()
{
    static constexpr UINT kUnitNames[] = {IDS_UNIT_SECOND, IDS_UNIT_MINUTE, IDS_UNIT_HOUR};
    // The unit indexes kUnitNames, so an unknown one must stop here; the label then stays as it
    // was.
    if (!IsTimeUnit(m_nTimeUnit) || !graph())
        return;
    const QString label = QStringLiteral("Time ( %1 )").arg(KineticsText(kUnitNames[m_nTimeUnit]));
    graph()->SetXLabel(utf8(label).constData());
}

BOOL CTmcCustomGraph::AddGraphData(const QString& name, const CRuntimeClass*, int colourMode, DWORD colour,
                                   CKineDataBase* dataSet)
{
    auto* course = dynamic_cast<CTmcElementData*>(dataSet);
    if (!m_bInitialized || !course)
        return FALSE;
    // The data set's own arrays: they stay with it until the graph lets go of them.
    if (!CSpectrum::AddData(name, const_cast<double*>(course->GetTimeArray(m_nTimeUnit)),
                            const_cast<double*>(course->GetDataArray()), course->m_nPoints,
                            course->m_nMeasuringMode, colourMode == 1 ? 0 : long(colour), 0, 0))
        return FALSE;
    // The marker is set in sample indexes, not times, so it does not depend on the unit. Its
    // result is not passed on: the course counts as added even without a marker.
    double first = 0, last = 0;
    if (course->GetShowHideFlag() && course->m_nRegionShown && RegionMarkerIndexes(*course, first, last))
        SetRangeMarker(name, first, last);
    return TRUE;
}

BOOL CTmcCustomGraph::GetDataSetAttributes(const QString& name, long* a1, long* a2, long* a3, long* a4,
                                           long* a5, long* a6)
{
    long v[6] = {};
    if (!CSpectrum::GetDataAttributes(name, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]))
        return FALSE;
    // The sixth value handed out is the data set's main colour, in place of the second colour the
    // control reports. Callers may pass null for values they do not want.
    v[5] = v[1];
    long* outs[6] = {a1, a2, a3, a4, a5, a6};
    for (int i = 0; i < 6; ++i)
        if (outs[i])
            *outs[i] = v[i];
    return TRUE;
}

BOOL CTmcCustomGraph::CopyDataSet(const QString& name, CCustomGraph* source)
{
    long a[6] = {};
    std::vector<double> x, y;
    long count = 0;
    // The count is checked against both vectors before anything is copied, as copy_n checks no
    // bounds.
    if (!source || !source->GetDataAttributes(name, &a[0], &a[1], &a[2], &a[3], &a[4], &a[5]) ||
        !source->GetDataArrays(name, &x, &y, &count) || count < 0 || size_t(count) > x.size() ||
        size_t(count) > y.size())
        return FALSE;
    // The copies live in an entry of this graph, which the control holds them from.
    auto element = std::make_unique<CMMGDElement>();
    element->m_strName = name;
    element->m_nPoints = count;
    // The extra element keeps the allocation from being empty when count is 0.
    element->m_pX = new double[size_t(count) + 1];
    element->m_pY = new double[size_t(count) + 1];
    std::copy_n(x.begin(), count, element->m_pX);
    std::copy_n(y.begin(), count, element->m_pY);
    // The entry joins this graph only once the control has accepted the arrays. Moving the
    // unique_ptr afterwards leaves the element and its array pointers where they are, so what the
    // control was given still matches.
    if (!CSpectrum::AddData(name, element->m_pX, element->m_pY, count, a[0], a[1], a[2], a[4]))
        return FALSE;
    auto info = std::make_unique<CGraphDataInfo>();
    info->m_strName = name;
    info->m_elements.push_back(std::move(element));
    AppendGraphData(std::move(info));
    return TRUE;
}

BOOL CTmcCustomGraph::SetDisplayMode(short mode)
{
    return graph() ? graph()->SetDisplayMode(mode) : FALSE;
}

BOOL CTmcCustomGraph::SetRangeMarker(const QString& name, double first, double last)
{
    return graph() ? graph()->SetRangeMarker(utf8(name).constData(), kRegionMarkerKind, first, last, FALSE,
                                             kRegionMarkerColour, kRegionMarkerWidth)
                   : FALSE;
}

BOOL CTmcCustomGraph::RemoveRangeMarker(const QString& name)
{
    return graph() ? graph()->RemoveRangeMarker(utf8(name).constData()) : FALSE;
}

BOOL CTmcCustomGraph::ClearHighlight()
{
    return graph() ? graph()->ClearHighlight() : FALSE;
}

void CTmcCustomGraph::Customize()
{
    if (!graph())
        return;
    graph()->Customize();
    // The sheet stays open after this returns: its title is taken once the user has closed it
    // (after the control's own handler, connected first, has applied it).
    QWidget* control = GetControlWindow();
    const QList<QDialog*> sheets = control ? control->findChildren<QDialog*>() : QList<QDialog*>();
    // Bound to this graph as context, so Qt drops the connection if the graph goes first. Calling
    // Customize again while the sheet is open adds a second connection, whose adoptTitle then
    // finds nothing changed.
    for (QDialog* sheet : sheets)
        if (sheet->isVisible())
            connect(sheet, &QDialog::finished, this, [this] { adoptTitle(); });
    // Takes a title that has already changed by the time the control's Customize returns.
    adoptTitle();
}

void CTmcCustomGraph::InvalidateGraph()
{
    // update() only queues a repaint, so several calls in a row can end in one paint. Unlike
    // Redraw, a disabled window is left alone.
    if (QWidget* window = GetControlWindow(); window && window->isEnabled())
        window->update();
}

BOOL CTmcCustomGraph::AddData(const QString& packedName, int mode, DWORD color, CKineDataBase* dataSet)
{
    return AddGraphData(packedName, nullptr, mode, color, dataSet);
}

// GraphDataAttributes gets no second colour from here, which is why SetDataAttributes has to fetch
// it itself.
BOOL CTmcCustomGraph::GetDataAttributes(const QString& packedName, GraphDataAttributes& attributes)
{
    long v[6] = {};
    if (!CSpectrum::GetDataAttributes(packedName, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]))
        return FALSE;
    attributes.mode = qint32(v[0]);
    attributes.color = DWORD(v[1]);
    attributes.lineStyle = qint32(v[2]);
    attributes.lineWidth = qint32(v[3]);
    attributes.marker = qint32(v[4]);
    return TRUE;
}

BOOL CTmcCustomGraph::SetDataAttributes(const QString& packedName, const GraphDataAttributes& attributes)
{
    // The control sets all attributes at once, so the present second colour is read first and
    // passed back; otherwise a change of line style, say, would overwrite it.
    long colour2 = 0;
    CSpectrum::GetDataAttributes(packedName, nullptr, nullptr, nullptr, nullptr, nullptr, &colour2);
    return CSpectrum::SetDataAttributes(packedName, long(attributes.color), attributes.lineStyle,
                                        attributes.lineWidth, attributes.marker, colour2);
}

void CTmcCustomGraph::Redraw(BOOL)
{
    if (QWidget* window = GetControlWindow())
        window->update();
}

std::unique_ptr<IDataSetGraph> CTmcGraphFactory::CreateGraph(QObject* parent, UINT controlId)
{
    return CCustomGraph::CreateHidden<CTmcCustomGraph>(parent, controlId);
}

} // namespace Kinetics
