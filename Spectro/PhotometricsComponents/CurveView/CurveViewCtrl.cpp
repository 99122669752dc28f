/*
 * Adds a curve type, a test for a named reference set and a choice of property pages to the base
 * calibration control. Automation calls are looked up in this class's own dispatch table first and
 * passed to the base class when it does not know them. The curve type is a bit mask: 1 permits the
 * equation, 2 the other statistics. Setting it removes the statistics switches it no longer
 * permits, and with neither bit the host is offered no property pages.
 */
#include "Spectro/PhotometricsComponents/CurveView/CalCrvBaseCtrl.h"

namespace CurveView {

namespace {

// The statistics other than the graph and the equation.
constexpr LONG kStatisticsBits = 0x7B0007;

} // namespace

CCurveViewCtrl::CCurveViewCtrl(QWidget* parent) : CCalCrvBaseCtrl(parent)
{
    if (CGraph* g = graph()) {
        // Every notification but mouse moves; the control's own menu instead of the graph's.
        g->EnableNotifications(&graphMembers(), 0x1FFB);
        g->EnableMenu(FALSE);
    }
}

HRESULT CCurveViewCtrl::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    if (ownDispatchTable().contains(member))
        return ownDispatchTable().Invoke(*this, member, flags, params, result);
    return CCalCrvBaseCtrl::Invoke(member, flags, params, result);
}

HRESULT CCurveViewCtrl::GetIDsOfNames(const OLECHAR* const* names, UINT count, DISPID* ids)
{
    // The names are resolved as one group: if the own table fails, the whole list goes to the base
    // class.
    const HRESULT own = ownDispatchTable().GetIDsOfNames(names, count, ids);
    return SUCCEEDED(own) ? own : CCalCrvBaseCtrl::GetIDsOfNames(names, count, ids);
}

const CCurveViewCtrl::CDispatchTable& CCurveViewCtrl::ownDispatchTable()
{
    using C = CCurveViewCtrl;
    using T = CDispatchTable;
    static const T table{
        T::property<&C::GetCurveType, &C::SetCurveType>(DISPID_CURVETYPE, "CurveType"),
        T::method<&C::DoesReferenceDataSetExist>(DISPID_DOESREFERENCEDATASETEXIST,
                                                 "DoesReferenceDataSetExist"),
    };
    return table;
}

void CCurveViewCtrl::SetCurveType(SHORT type)
{
    m_curveType = type;
    OnCurveTypeChanged();
}

void CCurveViewCtrl::OnCurveTypeChanged()
{
    // Switches are only removed, never added. With type 1 a value of STATS_EQUATION | 0x7 is cut
    // to STATS_EQUATION, and going back to type 3 does not restore the 0x7.
    const LONG stats = GetStats();
    LONG kept = stats;
    if (!(m_curveType & 1))
        kept &= ~STATS_EQUATION;
    if (!(m_curveType & 2))
        kept &= ~kStatisticsBits;
    if (kept != stats)
        SetStats(kept);
    emit BoundPropertyChanged(DISPID_CURVETYPE);
    SetModified();
}

BOOL CCurveViewCtrl::DoesReferenceDataSetExist(const QString& name)
{
    return references().find(name) ? TRUE : FALSE;
}

const GUID* const* CCurveViewCtrl::GetRawPropPageIDs() const
{
    // The null at the end marks the end of the list, so new pages go before it.
    static const GUID* const kPages[] = {&CLSID_StatsPropPage, &CLSID_EquationPropPage, nullptr};
    return kPages;
}

HRESULT CCurveViewCtrl::GetPropPageIDs(CAUUID* pages) const
{
    if (!pages)
        return E_POINTER;
    if (!(m_curveType & 3)) {
        pages->cElems = 0;
        pages->pElems = nullptr;
        return S_OK;
    }
    return CCalCrvBaseCtrl::GetPropPageIDs(pages);
}

} // namespace CurveView
