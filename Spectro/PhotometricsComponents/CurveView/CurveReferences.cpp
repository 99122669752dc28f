// The reference data sets of the control: named point sets drawn beside the standards and fitted
// with the standards' settings. None of these members fires Update.
#include "Spectro/PhotometricsComponents/CurveView/CalCrvBaseCtrl.h"

#include "Common/TevOcx/PropExchange.h"

namespace CurveView {

namespace {

// A reference set's lines: data points shown, curve hidden.
constexpr DWORD kReferenceFlags = CGraphData::kShowData;

// Packs red into the lowest byte, as COLORREF wants it: red 255, green 128, blue 0 gives 0x0080FF.
// TranslateColor first turns the OLE colour into a plain one.
COLORREF colourRef(LONG oleColour)
{
    const QColor c = TevOcx::TranslateColor(TevOcx::OLE_COLOR(oleColour));
    return COLORREF(c.red()) | (COLORREF(c.green()) << 8) | (COLORREF(c.blue()) << 16);
}

} // namespace

// Builds a set that is fitted as from is: the five fit settings are copied once, so a later change
// to the standard has to be passed on separately. The calibration type is set to 0, the only type
// for which CGraphData computes a curve.
std::unique_ptr<CReference> CCalibrationStore::NewReference(const CStandard& from, const QString& name,
                                                            COLORREF colour, LONG lineType, LONG annotation,
                                                            CGraph* graph, BOOL standards)
{
    auto set = std::make_unique<CReference>();
    set->Create(name, kReferenceFlags, colour, lineType, annotation, graph, standards);
    set->SetCalibrationType(0);
    short equation = 0, order = 0, xTransform = 0, yTransform = 0;
    long throughZero = 0;
    from.GetEquation(&equation);
    from.GetOrder(&order);
    from.GetThroughZero(&throughZero);
    from.GetXAxisTransform(&xTransform);
    from.GetYAxisTransform(&yTransform);
    set->SetEquation(equation);
    set->SetOrder(order);
    set->SetThroughZero(throughZero);
    set->SetXAxisTransform(xTransform);
    set->SetYAxisTransform(yTransform);
    return set;
}

LONG CCalCrvBaseCtrl::CreateReferenceDataSet(const QString& name, LONG, LONG colour, SHORT lineType,
                                             SHORT annotation)
{
    // Using a known name starts that set afresh: the old points are deleted and put then stores a
    // new, empty set under the name. The unnamed LONG argument is ignored.
    if (CReference* old = m_references.find(name))
        old->DeleteAllStandards();
    m_references.put(name, CCalibrationStore::NewReference(*m_standard, name, colourRef(colour), lineType,
                                                           annotation, m_graph.get(), FALSE));
    SetModified();
    return kCurveOk;
}

LONG CCalCrvBaseCtrl::AddReferenceData(const QString& name, const VARIANT& x, const VARIANT& y,
                                       const VARIANT& wf, const VARIANT& sd)
{
    CReference* set = m_references.find(name);
    if (!set)
        return kCurveNoSuchSet;
    // The points' own result code is returned, but the control is marked modified and repainted
    // whatever it says.
    const LONG rc = set->AddStandards(x, y, wf, sd);
    SetModified();
    Repaint();
    return rc;
}

LONG CCalCrvBaseCtrl::DeleteReferenceData(const QString& name, const VARIANT& x, const VARIANT& y,
                                          const VARIANT& wf)
{
    CReference* set = m_references.find(name);
    if (!set)
        return kCurveNoSuchSet;
    // kCurveOk only says that the set exists; whether any point matched is not reported.
    set->DeleteStandards(x, y, wf);
    SetModified();
    return kCurveOk;
}

LONG CCalCrvBaseCtrl::DeleteReferenceDataSet(const QString& name)
{
    CReference* set = m_references.find(name);
    if (!set)
        return kCurveNoSuchSet;
    // The points are deleted while the set is still in the collection; after remove the pointer
    // must not be used.
    set->DeleteAllStandards();
    m_references.remove(name);
    SetModified();
    return kCurveOk;
}

LONG CCalCrvBaseCtrl::DeleteAllReferenceData()
{
    for (const auto& entry : m_references)
        entry.set->DeleteAllStandards();
    m_references.clear();
    SetModified();
    return kCurveOk;
}

LONG CCalCrvBaseCtrl::GetNumReferences(const QString& name, LONG* count)
{
    CReference* set = m_references.find(name);
    // A null count gives the same code as an unknown name, so callers cannot tell the two apart.
    if (!set || !count)
        return kCurveNoSuchSet;
    long n = 0;
    set->GetNumStandards(&n);
    *count = LONG(n);
    return kCurveOk;
}

LONG CCalCrvBaseCtrl::GetReferenceData(const QString& name, VARIANT* x, VARIANT* y, VARIANT* wf, VARIANT* sd)
{
    CReference* set = m_references.find(name);
    return set ? set->GetStandards(x, y, wf, sd) : kCurveNoSuchSet;
}

LONG CCalCrvBaseCtrl::GetReferenceLineNames(VARIANT* names)
{
    if (!names)
        return kCurveNoSuchSet;
    // Releases what the caller's VARIANT held before, so it must be initialised when passed in.
    // Without any sets the list is empty and an empty vector is asked for.
    VariantClear(names);
    QStringList list;
    for (const auto& entry : m_references)
        list << entry.name;
    return SUCCEEDED(Platform::Com::PutBstrVector(names, list)) ? kCurveOk : kCurveNoSuchSet;
}

} // namespace CurveView
