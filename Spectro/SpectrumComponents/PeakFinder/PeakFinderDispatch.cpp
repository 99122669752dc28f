// The peak finder's dispatch members: one table of ids, names and members (ids in IPeakFinder.h).
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderCtrl.h"

namespace PeakFinder {

// The table is built on the first call and then shared by all controls, since it holds members and
// no object; Invoke supplies the control to work on.
const CPeakFinderCtrl::DispatchTable& CPeakFinderCtrl::dispatchTable()
{
    using C = CPeakFinderCtrl;
    using T = DispatchTable;
    // Each row ties an id and a name to members given as template arguments, so a member that does
    // not exist fails to compile. The ids of the detection and marking settings are the same ones
    // the undo code uses, so a replayed setting is announced under the id a client reads it by.
    // Some methods go through a Disp member, which stands in for the C++ one under the public
    // name.
    static const T table{
        T::property<&C::GetNumDataSets, &C::SetNumDataSets>(DISPID_NNUMDATASETS, "nNumDataSets"),
        T::property<&C::GetXColumnText, &C::SetXColumnText>(DISPID_XCOLUMNTEXT, "XColumnText"),
        T::property<&C::GetInterpolate, &C::SetInterpolate>(DISPID_BINTERPOLATE, "bInterpolate"),
        T::property<&C::GetAverage, &C::SetAverage>(DISPID_BAVERAGE, "bAverage"),
        T::property<&C::GetPointsPerPeak, &C::SetPointsPerPeak>(DISPID_NPOINTSPERPEAK, "nPointsPerPeak"),
        T::property<&C::GetPkMarkStyle, &C::SetPkMarkStyle>(DISPID_NPKMARKSTYLE, "nPkMarkStyle"),
        T::property<&C::GetVlyMarkStyle, &C::SetVlyMarkStyle>(DISPID_NVLYMARKSTYLE, "nVlyMarkStyle"),
        T::property<&C::GetInterval, &C::SetInterval>(DISPID_INTERVAL, "Interval"),
        T::property<&C::GetPeakThreshold, &C::SetPeakThreshold>(DISPID_PEAKTHRESHOLD, "PeakThreshold"),
        T::property<&C::GetEnableHistory, &C::SetEnableHistory>(DISPID_ENABLEHISTORY, "EnableHistory"),
        T::property<&C::GetPkLabelType, &C::SetPkLabelType>(DISPID_LPKLABELTYPE, "lPkLabelType"),
        T::property<&C::GetVlyLabelType, &C::SetVlyLabelType>(DISPID_LVLYLABELTYPE, "lVlyLabelType"),
        T::property<&C::GetXDecimalPoints, &C::PutXDecimalPoints>(DISPID_XDECIMALPOINTS, "XDecimalPoints"),
        T::property<&C::GetYDecimalPoints, &C::PutYDecimalPoints>(DISPID_YDECIMALPOINTS, "YDecimalPoints"),
        T::method<&C::CopyToClipboard>(DISPID_COPYTOCLIPBOARD, "CopyToClipboard"),
        T::method<&C::DispRemoveAllData>(DISPID_REMOVEALLDATA, "RemoveAllData"),
        T::method<&C::RemoveData>(DISPID_REMOVEDATA, "RemoveData"),
        T::method<&C::SelectAll>(DISPID_SELECTALL, "SelectAll"),
        T::method<&C::DispGetDataSetIUnk>(DISPID_GETDATASETIUNK, "GetDataSetIUnk"),
        T::method<&C::AddData>(DISPID_ADDDATA, "AddData"),
        T::method<&C::SaveAsAscii>(DISPID_SAVEASASCII, "SaveAsAscii"),
        T::method<&C::FreeDataMemory>(DISPID_FREEDATAMEMORY, "FreeDataMemory"),
        T::method<&C::DispLoadFromRegistry>(DISPID_LOADFROMREGISTRY, "LoadFromRegistry"),
        T::method<&C::DispSaveToRegistry>(DISPID_SAVETOREGISTRY, "SaveToRegistry"),
        T::method<&C::SetDataSetNameFormat>(DISPID_SETDATASETNAMEFORMAT, "SetDataSetNameFormat"),
        T::method<&C::AboutBox>(DISPID_ABOUTBOX, "AboutBox"),
    };
    // The reference stays valid until the program ends, because the table is a static local.
    return table;
}

// Looks in the control's own table first, so an id known to both is answered here and not by the
// base class.
HRESULT CPeakFinderCtrl::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    // A failure from the control's own member is returned as it is; only an id missing from the
    // table reaches the base class.
    if (dispatchTable().contains(member))
        return dispatchTable().Invoke(*this, member, flags, params, result);
    return CSpectroControl::Invoke(member, flags, params, result);
}

} // namespace PeakFinder
