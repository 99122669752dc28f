/*
 * Draws enzyme data sets by keeping an entry for each set, whose elements own the x and y arrays
 * that the control draws from. InitGraph fixes the plot, AddGraphData only records entries, and
 * PlotAll or ReplotDataSet then compute the elements and hand them to the control. A replot keeps
 * one order: the control lets go of an entry's elements, BuildElements destroys and recomputes
 * them, and addElements passes the new arrays on. Looks changed in the control travel back through
 * UpdateElementAttributes to the elements, and from there StoreElementAttributes copies them into
 * the data set.
 */
#include "Spectro/Kinetics/Files/Graphs/MMCustomGraph.h"

#include "Spectro/KineticsComponents/EnzymeData/DataSets.h"

#include <algorithm>

namespace Kinetics {

IMPLEMENT_DYNCREATE(CMMGraphDataInfo, CGraphDataInfo)

namespace {

// A pointer taken from the returned temporary lives only to the end of the calling statement, so
// callers use constData() directly inside the call and never keep it.
QByteArray nameBytes(const QString& text)
{
    return text.toUtf8();
}

// The element's look from its attribute: kind, colour, style, width, marker, second colour.
struct Look {
    long kind, colour, style, width, marker, colour2;
};
Look lookOf(const CGraphAttribute& a)
{
    // The marker sits in m_lValue6, after the second colour in SetGraphAttribute's argument order,
    // while the control's attribute calls take the marker before the second colour.
    return {long(a.m_uStyle), a.m_lColour1, a.m_lValue3, a.m_lValue4, a.m_lValue6, long(a.m_ulColour2)};
}

} // namespace

// ---- CMMGraphDataInfo -----------------------------------------------------------------------------

BOOL CMMGraphDataInfo::BuildElements(const EnzymePlot& plot, const AxisRanges& ranges)
{
    // The old arrays go here, so the control must have released this entry's elements before the
    // call. The ranges and the information flag are stored even when there is no usable set, in
    // which case the entry stays empty and the result is FALSE.
    RemoveAllElements();
    m_ranges = ranges;
    m_bShowInfo = plot.showInfo;
    auto* set = dynamic_cast<CMMBaseDataSet*>(m_pDataSet);
    if (!set)
        return FALSE;
    std::vector<EnzymeElement> built;
    // The points, curve and marks are computed into plain vectors first; the loop below then moves
    // them into arrays the entry owns and the control can point to.
    BuildEnzymeElements(set, m_strName, m_colour, plot, ranges, built);
    for (const EnzymeElement& e : built) {
        auto element = std::make_unique<CMMGDElement>();
        element->m_strName = e.name;
        element->SetAttribute(e.attribute);
        element->m_nPoints = long(e.x.size());
        // One more than needed, so an empty element still has arrays to hand over.
        element->m_pX = new double[e.x.size() + 1];
        element->m_pY = new double[e.y.size() + 1];
        std::copy(e.x.begin(), e.x.end(), element->m_pX);
        std::copy(e.y.begin(), e.y.end(), element->m_pY);
        m_elements.push_back(std::move(element));
    }
    return TRUE;
}

BOOL CMMGraphDataInfo::GetAxisRanges(int axisType, int transform, AxisRanges& ranges) const
{
    const auto* set = dynamic_cast<const CMMBaseDataSet*>(m_pDataSet);
    if (!set)
        return FALSE;
    EnzymePlot plot;
    plot.axisType = axisType;
    plot.transform = transform;
    plot.showInfo = m_bShowInfo;
    return EnzymeAxisRanges(*set, plot, ranges) ? TRUE : FALSE;
}

// Names are compared without regard to case, and the count includes the element that bears the
// entry's own name. An entry "S" with elements "S" and one curve puts one name in others and
// returns 2.
int CMMGraphDataInfo::GetElementNames(QString& name, QStringList& others) const
{
    name = m_strName;
    others.clear();
    for (const auto& e : m_elements)
        if (e->m_strName.compare(m_strName, Qt::CaseInsensitive) != 0)
            others << e->m_strName;
    return int(m_elements.size());
}

// ---- CMMCustomGraph ----------------------------------------------------------------------------

CMMCustomGraph::CMMCustomGraph(QWidget* parent) : CCustomGraph(parent)
{
    setObjectName(QStringLiteral("CMMCustomGraph"));
}

CMMCustomGraph::~CMMCustomGraph() = default;

BOOL CMMCustomGraph::InitGraph(BOOL reset, int type, int axisType, int transform, BOOL showInfo,
                               long styleValue)
{
    // Stored first because SetTitle, SetXLabel and SetYLabel below read m_plot. The values must
    // follow the member order of EnzymePlot.
    m_plot = {type, axisType, transform, showInfo != FALSE};
    // The control lets go of the arrays before the entries that own them go.
    CSpectrum::RemoveAllData();
    RemoveAllGraphData();
    if (SpectrumGraph::ISpectrumGraph* g = graph()) {
        if (reset) {
            g->SetGraphType(SpectrumGraph::EnzymeGraph);
            g->ResetGraph();
        }
        g->SetShowInformation(FALSE);
    }
    // Title and labels come after the reset, so they stand whatever defaults ResetGraph restores.
    SetTitle();
    SetXLabel();
    SetYLabel();
    if (SpectrumGraph::ISpectrumGraph* g = graph()) {
        g->SetStyleValue(styleValue);
        g->SetShowLegendBox(FALSE);
        g->SetShowGrid(FALSE);
    }
    // PlotAll refuses to work until this is set. It is set even without a control, where the calls
    // on the graph are simply skipped.
    m_bInitialized = TRUE;
    return TRUE;
}

void CMMCustomGraph::SetTitle()
{
    if (graph())
        graph()->SetTitle(nameBytes(EnzymeGraphTitle(m_plot)).constData());
}

void CMMCustomGraph::SetXLabel()
{
    if (graph())
        graph()->SetXLabel(nameBytes(EnzymeXLabel(m_plot)).constData());
}

void CMMCustomGraph::SetYLabel()
{
    if (graph())
        graph()->SetYLabel(0, nameBytes(EnzymeYLabel(m_plot)).constData());
}

BOOL CMMCustomGraph::AddGraphData(const QString& name, const CRuntimeClass* infoClass, int colourMode,
                                  DWORD colour, CKineDataBase* dataSet)
{
    // The class is checked before anything is created, so a wrong one leaves the graph unchanged.
    if (!infoClass || !infoClass->IsDerivedFrom(RUNTIME_CLASS(CMMGraphDataInfo)))
        return FALSE;
    std::unique_ptr<CObject> made(infoClass->CreateObject());
    auto* entry = dynamic_cast<CMMGraphDataInfo*>(made.get());
    if (!entry)
        return FALSE;
    // Ownership passes from the CObject pointer to the typed one; without the release both would
    // delete the same object.
    made.release();
    std::unique_ptr<CGraphDataInfo> owned(entry);
    entry->m_strName = name;
    // Mode 1 picks the colour by the count before this entry is appended, so the third entry gets
    // GetColor(2). Other modes take the caller's colour.
    entry->m_colour = long(colourMode == 1 ? GetColor(GetGraphDataCount()) : colour);
    entry->m_pDataSet = dataSet;
    AppendGraphData(std::move(owned));
    return TRUE;
}

// Null means either that no entry has the name or that the entry is of another class.
CMMGraphDataInfo* CMMCustomGraph::FindEntry(const QString& name)
{
    CGraphDataInfo* found = nullptr;
    return FindGraphData(name, &found) ? dynamic_cast<CMMGraphDataInfo*>(found) : nullptr;
}

BOOL CMMCustomGraph::addElements(CMMGraphDataInfo& entry, bool attributes, bool hideWhenHidden)
{
    // An entry without a data set counts as shown.
    const bool hidden = entry.m_pDataSet && entry.m_pDataSet->GetShowHideFlag() == 0;
    for (const auto& e : entry.m_elements) {
        const Look look = lookOf(e->m_attribute);
        if (!CSpectrum::AddData(e->m_strName, e->m_pX, e->m_pY, e->m_nPoints, 0, look.colour, look.style,
                                look.marker))
            return FALSE;
        // Line width and second colour reach the control only here, as AddData has no place for
        // them.
        if (attributes)
            CSpectrum::SetDataAttributes(e->m_strName, look.colour, look.style, look.width, look.marker,
                                         look.colour2);
        // A hidden set is still added, so the control holds its elements and can give their
        // attributes.
        if (hideWhenHidden && hidden)
            CSpectrum::ShowDataSet(e->m_strName, FALSE);
    }
    return TRUE;
}

// Ends only the control's hold; the elements and their arrays stay with the entry until
// BuildElements replaces them.
void CMMCustomGraph::releaseElements(const CGraphDataInfo& entry)
{
    for (const auto& e : entry.m_elements)
        CSpectrum::RemoveData(e->m_strName);
}

void CMMCustomGraph::group(CGraphDataInfo& entry)
{
    auto* info = dynamic_cast<CMMGraphDataInfo*>(&entry);
    QString name;
    QStringList others;
    // A single element has nothing to be grouped with, hence more than one is required.
    if (info && info->GetElementNames(name, others) > 1 && graph())
        graph()->SetDataGroup(nameBytes(name).constData(), others);
}

BOOL CMMCustomGraph::PlotAll(BOOL withGroups)
{
    if (!m_bInitialized)
        return FALSE;
    for (int i = 0; i < GetGraphDataCount(); ++i) {
        auto* entry = dynamic_cast<CMMGraphDataInfo*>(GetGraphData(i));
        if (!entry)
            continue;
        // Elements are computed for the axes the control has now, so the axis ranges must be set
        // before PlotAll.
        AxisRanges r;
        if (SpectrumGraph::ISpectrumGraph* g = graph()) {
            g->GetXRange(&r.xMin, &r.xMax);
            g->GetYRange(&r.yMin, &r.yMax);
        }
        // The graph refuses a name it holds, and must not keep the old arrays.
        releaseElements(*entry);
        entry->BuildElements(m_plot, r);
        if (!addElements(*entry, true, m_bHonourHide != FALSE))
            return FALSE;
        if (withGroups)
            group(*entry);
    }
    return TRUE;
}

BOOL CMMCustomGraph::CopyDataSet(const QString& name, CCustomGraph* source)
{
    auto* from = source ? dynamic_cast<CMMCustomGraph*>(source) : nullptr;
    CMMGraphDataInfo* entry = from ? from->FindEntry(name) : nullptr;
    // An unknown name or a source of another class is no failure: nothing is copied and the result
    // is TRUE.
    if (!entry)
        return TRUE;
    auto copy = std::make_unique<CMMGraphDataInfo>();
    copy->m_strName = entry->m_strName;
    copy->m_colour = entry->m_colour;
    copy->m_pDataSet = entry->m_pDataSet;
    copy->m_ranges = entry->m_ranges;
    copy->m_bShowInfo = entry->m_bShowInfo;
    for (const auto& e : entry->m_elements) {
        long a[6] = {};
        std::vector<double> x, y;
        long count = 0;
        // Attributes and arrays are read from the source's control, so a look changed there is
        // carried over. The count is checked against both vectors because copy_n would otherwise
        // read past their ends.
        if (!source->GetDataAttributes(e->m_strName, &a[0], &a[1], &a[2], &a[3], &a[4], &a[5]) ||
            !source->GetDataArrays(e->m_strName, &x, &y, &count) || count < 0 || size_t(count) > x.size() ||
            size_t(count) > y.size())
            return FALSE;
        // The copies live in this graph's entry, which the control holds them from.
        auto element = std::make_unique<CMMGDElement>();
        element->m_strName = e->m_strName;
        element->m_attribute = e->m_attribute;
        element->m_nPoints = count;
        element->m_pX = new double[size_t(count) + 1];
        element->m_pY = new double[size_t(count) + 1];
        std::copy_n(x.begin(), count, element->m_pX);
        std::copy_n(y.begin(), count, element->m_pY);
        // The move empties the unique_ptr, but the element itself does not move, so this pointer
        // stays valid while the vector grows.
        CMMGDElement* held = element.get();
        copy->m_elements.push_back(std::move(element));
        if (!CSpectrum::AddData(held->m_strName, held->m_pX, held->m_pY, count, a[0], a[1], a[2], a[4]) ||
            !CSpectrum::SetDataAttributes(held->m_strName, a[1], a[2], a[3], a[4], a[5])) {
            // The control may already hold arrays of this entry, so the entry is kept even though
            // the copy failed.
            AppendGraphData(std::move(copy));
            return FALSE;
        }
    }
    // The reference is taken before the move leaves copy null; grouping waits until the control
    // has the elements.
    CGraphDataInfo& added = *copy;
    AppendGraphData(std::move(copy));
    group(added);
    return TRUE;
}

BOOL CMMCustomGraph::GetDataSetAttributes(const QString& name, long* a1, long* a2, long* a3, long* a4,
                                          long* a5, long* a6)
{
    CMMGraphDataInfo* entry = FindEntry(name);
    if (!entry)
        return FALSE;
    long p[6] = {}, c[6] = {};
    if (!CSpectrum::GetDataAttributes(entry->m_strName, &p[0], &p[1], &p[2], &p[3], &p[4], &p[5]))
        return FALSE;
    // Reported when the curve is not looked up or not found: colour 0, style 5, width 1. With
    // original axes and no information shown, it is not looked up.
    long curve[3] = {0, 5, 1};
    if ((m_plot.axisType == 1 || m_plot.showInfo) &&
        CSpectrum::GetDataAttributes(entry->CurveName(), &c[0], &c[1], &c[2], &c[3], &c[4], &c[5])) {
        curve[0] = c[1];
        curve[1] = c[2];
        curve[2] = c[3];
    }
    // The first and fifth values are the points' kind and marker and the last is their colour; the
    // curve fills the middle. Points of kind 0, colour 255 and marker 3 without a curve give 0, 0,
    // 5, 1, 3, 255.
    const long values[6] = {p[0], curve[0], curve[1], curve[2], p[4], p[1]};
    long* outs[6] = {a1, a2, a3, a4, a5, a6};
    for (int i = 0; i < 6; ++i)
        if (outs[i])
            *outs[i] = values[i];
    return TRUE;
}

BOOL CMMCustomGraph::UpdateElementAttributes()
{
    for (int i = 0; i < GetGraphDataCount(); ++i)
        for (const auto& e : GetGraphData(i)->m_elements) {
            long a[6] = {};
            // An element the control does not hold keeps the attributes it had.
            if (!CSpectrum::GetDataAttributes(e->m_strName, &a[0], &a[1], &a[2], &a[3], &a[4], &a[5]))
                continue;
            // The kind stays the element's own.
            e->m_attribute.SetGraphAttribute(e->m_attribute.m_uStyle, a[1], a[2], a[3],
                                             static_cast<unsigned long>(a[5]), a[4]);
        }
    return GetGraphDataCount() > 0 ? TRUE : FALSE;
}

BOOL CMMCustomGraph::AddAndPlotDataSet(const QString& name, CMMBaseDataSet* dataSet,
                                       std::unique_ptr<CMMGraphDataInfo>& entry)
{
    auto made = std::make_unique<CMMGraphDataInfo>();
    made->m_strName = name;
    made->m_colour = long(GetColor(0));
    made->m_pDataSet = dataSet;
    // GetAxisRanges reads this flag, so it must be set before the ranges are asked for, although
    // BuildElements sets it again.
    made->m_bShowInfo = m_plot.showInfo;
    AxisRanges r;
    if (made->GetAxisRanges(m_plot.axisType, m_plot.transform, r)) {
        CSpectrum::SetXRange(r.xMin, r.xMax);
        CSpectrum::SetYRange(r.yMin, r.yMax);
    }
    made->BuildElements(m_plot, r);
    if (!addElements(*made, false, false))
        return FALSE;
    // The entry is not appended to the graph, so FindEntry does not see it. The caller must keep
    // it alive as long as the control holds its arrays.
    entry = std::move(made);
    return TRUE;
}

BOOL CMMCustomGraph::GetUnionRanges(AxisRanges& ranges) const
{
    bool any = false;
    for (int i = 0; i < GetGraphDataCount(); ++i) {
        const auto* entry = dynamic_cast<const CMMGraphDataInfo*>(GetGraphData(i));
        AxisRanges r;
        if (!entry || !entry->GetAxisRanges(m_plot.axisType, m_plot.transform, r))
            continue;
        // The first ranges found replace the caller's values instead of being merged with them.
        // Otherwise a lone set spanning 2 to 5 would be widened to 0 to 5 by a starting range of 0
        // to 1.
        if (!any) {
            ranges = r;
            any = true;
            continue;
        }
        // Sets spanning 0 to 10 and -2 to 8 on the x axis give -2 to 10.
        ranges.xMin = std::min(ranges.xMin, r.xMin);
        ranges.xMax = std::max(ranges.xMax, r.xMax);
        ranges.yMin = std::min(ranges.yMin, r.yMin);
        ranges.yMax = std::max(ranges.yMax, r.yMax);
    }
    if (!any)
        ranges = {};
    return TRUE;
}

BOOL CMMCustomGraph::FitDataSet(const QString& name)
{
    CMMGraphDataInfo* entry = FindEntry(name);
    AxisRanges r;
    if (!entry || !entry->GetAxisRanges(m_plot.axisType, m_plot.transform, r))
        return FALSE;
    if (SpectrumGraph::ISpectrumGraph* g = graph()) {
        // These are the set's own ranges; the graph's common axes are left alone.
        g->SetDataXRange(nameBytes(name).constData(), r.xMin, r.xMax);
        g->SetDataYRange(nameBytes(name).constData(), r.yMin, r.yMax);
    }
    return ReplotDataSet(name, r);
}

BOOL CMMCustomGraph::ReplotDataSet(const QString& name, const AxisRanges& ranges)
{
    CMMGraphDataInfo* entry = FindEntry(name);
    if (!entry)
        return FALSE;
    releaseElements(*entry);
    entry->BuildElements(m_plot, ranges);
    // A set whose show flag is 0 is hidden here whatever SetHonourHide says, unlike in PlotAll.
    if (!addElements(*entry, true, true))
        return FALSE;
    // The control forgets a set's own ranges when its data are added anew; the stacked display
    // draws the set in them.
    if (SpectrumGraph::ISpectrumGraph* g = graph()) {
        g->SetDataXRange(nameBytes(name).constData(), ranges.xMin, ranges.xMax);
        g->SetDataYRange(nameBytes(name).constData(), ranges.yMin, ranges.yMax);
    }
    // An entry without a usable data set builds no elements, and adding none succeeds, so this
    // test is what reports it.
    return entry->m_elements.empty() ? FALSE : TRUE;
}

void CMMCustomGraph::ReplotAtDataRanges()
{
    for (int i = 0; i < GetGraphDataCount(); ++i) {
        CGraphDataInfo* entry = GetGraphData(i);
        AxisRanges r;
        if (SpectrumGraph::ISpectrumGraph* g = graph()) {
            // The ranges are read before ReplotDataSet, because adding the data anew makes the
            // control forget them.
            g->GetDataXRange(nameBytes(entry->m_strName).constData(), &r.xMin, &r.xMax);
            g->GetDataYRange(nameBytes(entry->m_strName).constData(), &r.yMin, &r.yMax);
        }
        ReplotDataSet(entry->m_strName, r);
    }
}

// ---- The managers' view ---------------------------------------------------------------------------

void CMMCustomGraph::RemoveAllData()
{
    // The control lets go of the arrays before the entries that own them go.
    CSpectrum::RemoveAllData();
    RemoveAllGraphData();
}

// The mode is AddGraphData's colour mode. This method hides the control's AddData, which is why
// the plotting code above calls it as CSpectrum::AddData.
BOOL CMMCustomGraph::AddData(const QString& packedName, int mode, DWORD color, CKineDataBase* dataSet)
{
    return AddGraphData(packedName, RUNTIME_CLASS(CMMGraphDataInfo), mode, color, dataSet);
}

BOOL CMMCustomGraph::GetDataAttributes(const QString& packedName, GraphDataAttributes& attributes)
{
    long v[6] = {};
    if (!GetDataSetAttributes(packedName, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]))
        return FALSE;
    // The colour is that of the points, v[5], while line style and width are the curve's; the
    // curve's own colour, v[1], is not passed on.
    attributes.mode = qint32(v[0]);
    attributes.color = DWORD(v[5]);
    attributes.lineStyle = qint32(v[2]);
    attributes.lineWidth = qint32(v[3]);
    attributes.marker = qint32(v[4]);
    return TRUE;
}

BOOL CMMCustomGraph::SetDataAttributes(const QString& packedName, const GraphDataAttributes& attributes)
{
    CMMGraphDataInfo* entry = FindEntry(packedName);
    if (!entry)
        return FALSE;
    // Only the colour is taken over, and it shows once the elements are next built.
    entry->m_colour = long(attributes.color);
    return TRUE;
}

void CMMCustomGraph::Redraw(BOOL)
{
    // Asks for a repaint of what the control already holds; no element is recomputed.
    if (QWidget* window = GetControlWindow())
        window->update();
}

BOOL CMMCustomGraph::HeldDataSetNames(QStringList& names)
{
    names.clear();
    // Lists the entries in their order, whether or not they have been plotted.
    for (int i = 0; i < GetGraphDataCount(); ++i)
        names << GetGraphData(i)->m_strName;
    return TRUE;
}

int StoreElementAttributes(const CGraphDataInfo& entry, CMMBaseDataSet& set)
{
    int stored = 0;
    for (const auto& e : entry.m_elements) {
        CGraphAttribute a;
        e->GetAttribute(a);
        // Here m_uStyle is the element's kind. A break leads to the count below, while continue
        // moves on to the next element uncounted. Kinds 0, 1, 2 and 4 stored into a CMMDataSet
        // that is no CInhiDataSet give 3.
        switch (a.m_uStyle) {
        case 0:
            set.SetCurveAttribute(a);
            break;
        case 1:
            set.SetNodAttribute(a);
            break;
        case 2:
        case 3:
            if (auto* mm = dynamic_cast<CMMDataSet*>(&set)) {
                if (a.m_uStyle == 2)
                    mm->SetVmaxAttribute(a);
                else
                    mm->SetKmAttribute(a);
                break;
            }
            continue;
        case 4:
            if (auto* inhibitor = dynamic_cast<CInhiDataSet*>(&set)) {
                inhibitor->SetKIAttribute(a);
                break;
            }
            continue;
        default:
            continue;
        }
        ++stored;
    }
    return stored;
}

std::unique_ptr<IDataSetGraph> CMMGraphFactory::CreateGraph(QObject* parent, UINT controlId)
{
    return CCustomGraph::CreateHidden<CMMCustomGraph>(parent, controlId);
}

} // namespace Kinetics
