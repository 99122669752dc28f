// The calibration-curve control's dispatch members: one row per dispatch id, in id order.
#include "Spectro/PhotometricsComponents/CurveView/CalCrvBaseCtrl.h"

namespace CurveView {

namespace {

// True for the six ids whose rows in dispatchTable() pair a getter with SetReadOnly. The two lists
// are kept by hand: a new result property needs both the SetReadOnly row and a case here. With the
// row alone, a write would go on to the table and reach SetReadOnly instead of being answered by
// Invoke itself; with the case alone, a working setter could no longer be reached from outside.
bool readOnly(DISPID id)
{
    // The choice is made by id and not by the name string of the row, so renaming a row has no
    // effect here, while giving a property another id constant means changing this switch too.
    switch (id) {
    // These cases share one return: each is a figure worked out from the calibration, which a
    // client can read but not assign.
    case DISPID_BASICSTANDARDDEVIATION:
    case DISPID_CHISQUARE:
    case DISPID_CORRELATIONCOEFFICIENT:
    case DISPID_ESTSTDDEVOFERROR:
    case DISPID_MVCORRELATION:
    case DISPID_SUMOFSQUARESOFERRORS:
        return true;
    // Writable properties and methods end here, and so does an id that the table does not hold.
    // False therefore says nothing about whether an id is known, which is why Invoke asks the
    // table first.
    default:
        return false;
    }
}

} // namespace

// Takes three decisions in a fixed order: is the id in the table, is it a write to a read-only
// property, and, for ids outside the table, what does the base control say. For example, a
// DISPATCH_PROPERTYPUT on DISPID_CHISQUARE ends with CTL_E_SETNOTSUPPORTED before the table is
// called, a DISPATCH_PROPERTYGET on the same id runs GetChiSquare through its row, and an id
// without a row goes to CTevOleControl.
HRESULT CCalCrvBaseCtrl::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    // An id with a row belongs to this class for good: the base control is not asked afterwards,
    // not even when the table's call fails. A row whose id the base control also handles therefore
    // hides the base member.
    if (dispatchTable().contains(member)) {
        // The test is for a missing read flag, not for a write flag, so a put, a put by reference
        // and a bare method call are all refused. Clients that cannot tell a method from a
        // property read send both flags: DISPATCH_METHOD | DISPATCH_PROPERTYGET is 1 | 2 = 3, and
        // 3 & 2 is not zero, so the read goes through. A plain put is 4, and 4 & 2 is 0, so it is
        // refused.
        if (readOnly(member) && !(flags & DISPATCH_PROPERTYGET))
            return CTL_E_SETNOTSUPPORTED;
        // The table is shared by the controls of this class and holds no object, so the control
        // that the call is meant for has to be handed over each time. Checking and converting the
        // arguments is left to the table; its HRESULT goes back unchanged.
        return dispatchTable().Invoke(*this, member, flags, params, result);
    }
    // Ids without a row reach the base control with the arguments untouched, so what the base
    // offers by id works without being repeated in the table.
    return CTevOleControl::Invoke(member, flags, params, result);
}

// Turns the names a client asks for into ids by means of the strings in the rows. Those strings,
// not the C++ names, are what clients see: "SaveToRegistry" belongs to the row of
// SaveToRegistryMember, and "AboutBox" to that of AboutBoxMember. A C++ member can be renamed
// freely, but changing a string breaks clients that bind by name.
HRESULT CCalCrvBaseCtrl::GetIDsOfNames(const OLECHAR* const* names, UINT count, DISPID* ids)
{
    // The ids handed out here are the ones that Invoke later looks up with contains(), because
    // both go to the same table; a name and its id cannot drift apart between the two calls.
    return dispatchTable().GetIDsOfNames(names, count, ids);
}

// Gives the one table behind both Invoke and GetIDsOfNames. The member pointers are template
// arguments of the row builders, so a row is bound to its members at compile time, and a
// misspelled or removed member shows up as a compile error and not as a failing call at run time.
// To add a member, write its row here, with its id and public name; a read-only property needs its
// case in readOnly() as well.
const CCalCrvBaseCtrl::DispatchTable& CCalCrvBaseCtrl::dispatchTable()
{
    using C = CCalCrvBaseCtrl;
    using T = DispatchTable;
    using G = CCurveGraphMembers;
    // Built once, on the first call, and C++ makes that safe when several threads come at the same
    // time. A property row names a getter and a setter, a method row one member of the control,
    // and a partMethod row first graphMembers, which leads to the CCurveGraphMembers part, and
    // then the member to call on it. In the Show rows the STATS_ bit stands in both the getter and
    // the setter, and the id both in the setter and as the row's own id. Each pair must agree, or
    // a client would read one bit and change another.
    static const T table{
        T::property<&C::GetBasicStandardDeviation, &C::SetReadOnly>(DISPID_BASICSTANDARDDEVIATION,
                                                                    "BasicStandardDeviation"),
        T::property<&C::GetCalibrationType, &C::SetCalibrationType>(DISPID_CALIBRATIONTYPE,
                                                                    "CalibrationType"),
        T::property<&C::GetChiSquare, &C::SetReadOnly>(DISPID_CHISQUARE, "ChiSquare"),
        T::property<&C::GetCorrelationCoefficient, &C::SetReadOnly>(DISPID_CORRELATIONCOEFFICIENT,
                                                                    "CorrelationCoefficient"),
        T::property<&C::GetDistribution, &C::SetDistribution>(DISPID_DISTRIBUTION, "Distribution"),
        T::property<&C::GetEquation, &C::SetEquation>(DISPID_EQUATION, "Equation"),
        T::property<&C::GetEstStdDevOfError, &C::SetReadOnly>(DISPID_ESTSTDDEVOFERROR, "EstStdDevOfError"),
        T::property<&C::GetEstimatedSolution, &C::SetEstimatedSolution>(DISPID_ESTIMATEDSOLUTION,
                                                                        "EstimatedSolution"),
        T::property<&C::GetMVCorrelation, &C::SetReadOnly>(DISPID_MVCORRELATION, "MVCorrelation"),
        T::property<&C::GetOrder, &C::SetOrder>(DISPID_ORDER, "Order"),
        T::property<&C::GetSelectSolution, &C::SetSelectSolution>(DISPID_SELECTSOLUTION, "SelectSolution"),
        T::property<&C::GetStats, &C::SetStats>(DISPID_STATS, "Stats"),
        T::property<&C::GetSumofSquaresofErrors, &C::SetReadOnly>(DISPID_SUMOFSQUARESOFERRORS,
                                                                  "SumofSquaresofErrors"),
        T::property<&C::GetThroughZero, &C::SetThroughZero>(DISPID_THROUGHZERO, "ThroughZero"),
        T::property<&C::GetXAxisTransform, &C::SetXAxisTransform>(DISPID_XAXISTRANSFORM, "XAxisTransform"),
        T::property<&C::GetYAxisTransform, &C::SetYAxisTransform>(DISPID_YAXISTRANSFORM, "YAxisTransform"),
        T::property<&C::GetK0, &C::SetK0>(DISPID_K0, "K0"),
        T::property<&C::GetK1, &C::SetK1>(DISPID_K1, "K1"),
        T::property<&C::GetK2, &C::SetK2>(DISPID_K2, "K2"),
        T::property<&C::GetK3, &C::SetK3>(DISPID_K3, "K3"),
        T::property<&C::GetShow<STATS_SDOFREPLICATES>,
                    &C::SetShow<DISPID_SHOWSDOFREPLICATES, STATS_SDOFREPLICATES>>(DISPID_SHOWSDOFREPLICATES,
                                                                                  "ShowSDofReplicates"),
        T::property<&C::GetShow<STATS_BASICSD>, &C::SetShow<DISPID_SHOWBASICSD, STATS_BASICSD>>(
            DISPID_SHOWBASICSD, "ShowBasicSD"),
        T::property<&C::GetShow<STATS_CHISQUARE>, &C::SetShow<DISPID_SHOWCHISQUARE, STATS_CHISQUARE>>(
            DISPID_SHOWCHISQUARE, "ShowChiSquare"),
        T::property<&C::GetShow<STATS_CORRCOEF>, &C::SetShow<DISPID_SHOWCORRCOEF, STATS_CORRCOEF>>(
            DISPID_SHOWCORRCOEF, "ShowCorrCoef"),
        T::property<&C::GetShow<STATS_ESTSD>, &C::SetShow<DISPID_SHOWESTSD, STATS_ESTSD>>(DISPID_SHOWESTSD,
                                                                                          "ShowEstSD"),
        T::property<&C::GetShow<STATS_MVCORR>, &C::SetShow<DISPID_SHOWMVCORR, STATS_MVCORR>>(
            DISPID_SHOWMVCORR, "ShowMVCorr"),
        T::property<&C::GetShow<STATS_SSE>, &C::SetShow<DISPID_SHOWSSE, STATS_SSE>>(DISPID_SHOWSSE,
                                                                                    "ShowSSE"),
        T::property<&C::GetShow<STATS_95LVL>, &C::SetShow<DISPID_SHOW95LVL, STATS_95LVL>>(DISPID_SHOW95LVL,
                                                                                          "Show95Lvl"),
        T::property<&C::GetShow<STATS_SEP>, &C::SetShow<DISPID_SHOWSEP, STATS_SEP>>(DISPID_SHOWSEP,
                                                                                    "ShowSEP"),
        T::property<&C::GetShow<STATS_GRAPH>, &C::SetShow<DISPID_SHOWGRAPH, STATS_GRAPH>>(DISPID_SHOWGRAPH,
                                                                                          "ShowGraph"),
        T::property<&C::GetShow<STATS_EQUATION>, &C::SetShow<DISPID_SHOWEQUATION, STATS_EQUATION>>(
            DISPID_SHOWEQUATION, "ShowEquation"),
        T::property<&C::GetbEnableSecurity, &C::SetbEnableSecurity>(DISPID_BENABLESECURITY,
                                                                    "bEnableSecurity"),
        T::property<&C::GetbTestData, &C::SetbTestData>(DISPID_BTESTDATA, "bTestData"),
        T::method<&C::Get95Confidence>(DISPID_GET95CONFIDENCE, "Get95Confidence"),
        T::method<&C::GetErrorPrediction>(DISPID_GETERRORPREDICTION, "GetErrorPrediction"),
        T::method<&C::IsIntervalValid>(DISPID_ISINTERVALVALID, "IsIntervalValid"),
        T::method<&C::IsWorkingCurveValid>(DISPID_ISWORKINGCURVEVALID, "IsWorkingCurveValid"),
        T::method<&C::DeleteAllReferenceData>(DISPID_DELETEALLREFERENCEDATA, "DeleteAllReferenceData"),
        T::method<&C::DeleteAllStandards>(DISPID_DELETEALLSTANDARDS, "DeleteAllStandards"),
        T::method<&C::DeleteReferenceDataSet>(DISPID_DELETEREFERENCEDATASET, "DeleteReferenceDataSet"),
        T::method<&C::GetNumReferences>(DISPID_GETNUMREFERENCES, "GetNumReferences"),
        T::method<&C::GetNumStandards>(DISPID_GETNUMSTANDARDS, "GetNumStandards"),
        T::method<&C::XtoY>(DISPID_XTOY, "XtoY"),
        T::method<&C::YtoX>(DISPID_YTOX, "YtoX"),
        T::partMethod<&C::graphMembers, &G::CopyGraph>(DISPID_COPYGRAPH, "CopyGraph"),
        T::partMethod<&C::graphMembers, &G::GetGraphLogFont>(DISPID_GETGRAPHLOGFONT, "GetGraphLogFont"),
        T::partMethod<&C::graphMembers, &G::GetLimitFlip>(DISPID_GETLIMITFLIP, "GetLimitFlip"),
        T::partMethod<&C::graphMembers, &G::GetMatchingColor>(DISPID_GETMATCHINGCOLOR, "GetMatchingColor"),
        T::partMethod<&C::graphMembers, &G::GetNextRotating>(DISPID_GETNEXTROTATING, "GetNextRotating"),
        T::partMethod<&C::graphMembers, &G::GetXAxisLimits>(DISPID_GETXAXISLIMITS, "GetXAxisLimits"),
        T::partMethod<&C::graphMembers, &G::GraphProperties>(DISPID_GRAPHPROPERTIES, "GraphProperties"),
        T::partMethod<&C::graphMembers, &G::RadarGraph>(DISPID_RADARGRAPH, "RadarGraph"),
        T::partMethod<&C::graphMembers, &G::RadarPlotData>(DISPID_RADARPLOTDATA, "RadarPlotData"),
        T::partMethod<&C::graphMembers, &G::ReferenceLine>(DISPID_REFERENCELINE, "ReferenceLine"),
        T::partMethod<&C::graphMembers, &G::ReleaseCustomColors>(DISPID_RELEASECUSTOMCOLORS,
                                                                 "ReleaseCustomColors"),
        T::partMethod<&C::graphMembers, &G::RemoveMarkerLine>(DISPID_REMOVEMARKERLINE, "RemoveMarkerLine"),
        T::partMethod<&C::graphMembers, &G::Replot>(DISPID_REPLOT, "Replot"),
        T::partMethod<&C::graphMembers, &G::ResetRotatingColors>(DISPID_RESETROTATINGCOLORS,
                                                                 "ResetRotatingColors"),
        T::partMethod<&C::graphMembers, &G::RightAxisDisplayed>(DISPID_RIGHTAXISDISPLAYED,
                                                                "RightAxisDisplayed"),
        T::partMethod<&C::graphMembers, &G::SetAutoScaleMode>(DISPID_SETAUTOSCALEMODE, "SetAutoScaleMode"),
        T::partMethod<&C::graphMembers, &G::SetCustomColors>(DISPID_SETCUSTOMCOLORS, "SetCustomColors"),
        T::partMethod<&C::graphMembers, &G::SetGraphBackgroundColor>(DISPID_SETGRAPHBACKGROUNDCOLOR,
                                                                     "SetGraphBackgroundColor"),
        T::partMethod<&C::graphMembers, &G::SetGraphColors>(DISPID_SETGRAPHCOLORS, "SetGraphColors"),
        T::partMethod<&C::graphMembers, &G::SetGraphLogFont>(DISPID_SETGRAPHLOGFONT, "SetGraphLogFont"),
        T::partMethod<&C::graphMembers, &G::SetGraphTitle>(DISPID_SETGRAPHTITLE, "SetGraphTitle"),
        T::partMethod<&C::graphMembers, &G::SetGridAttributes>(DISPID_SETGRIDATTRIBUTES, "SetGridAttributes"),
        T::partMethod<&C::graphMembers, &G::SetLimitFlip>(DISPID_SETLIMITFLIP, "SetLimitFlip"),
        T::partMethod<&C::graphMembers, &G::SetPlotDataAttributes>(DISPID_SETPLOTDATAATTRIBUTES,
                                                                   "SetPlotDataAttributes"),
        T::partMethod<&C::graphMembers, &G::SetRadarType>(DISPID_SETRADARTYPE, "SetRadarType"),
        T::partMethod<&C::graphMembers, &G::SetTicMarkType>(DISPID_SETTICMARKTYPE, "SetTicMarkType"),
        T::partMethod<&C::graphMembers, &G::SetXAxisLabel>(DISPID_SETXAXISLABEL, "SetXAxisLabel"),
        T::partMethod<&C::graphMembers, &G::SetXAxisLimits>(DISPID_SETXAXISLIMITS, "SetXAxisLimits"),
        T::partMethod<&C::graphMembers, &G::ShowGrid>(DISPID_SHOWGRID, "ShowGrid"),
        T::method<&C::AddStandards>(DISPID_ADDSTANDARDS, "AddStandards"),
        T::method<&C::AddReferenceData>(DISPID_ADDREFERENCEDATA, "AddReferenceData"),
        T::method<&C::GetStandards>(DISPID_GETSTANDARDS, "GetStandards"),
        T::method<&C::DeleteStandards>(DISPID_DELETESTANDARDS, "DeleteStandards"),
        T::method<&C::GetCoefficients>(DISPID_GETCOEFFICIENTS, "GetCoefficients"),
        T::method<&C::GetReplicateInfo>(DISPID_GETREPLICATEINFO, "GetReplicateInfo"),
        T::method<&C::SetCoefficients>(DISPID_SETCOEFFICIENTS, "SetCoefficients"),
        T::method<&C::GetReferenceData>(DISPID_GETREFERENCEDATA, "GetReferenceData"),
        T::partMethod<&C::graphMembers, &G::GetRadarType>(DISPID_GETRADARTYPE, "GetRadarType"),
        T::partMethod<&C::graphMembers, &G::SetXAxisNumFmt>(DISPID_SETXAXISNUMFMT, "SetXAxisNumFmt"),
        T::method<&C::GetZScores>(DISPID_GETZSCORES, "GetZScores"),
        T::partMethod<&C::graphMembers, &G::GetCustomColors>(DISPID_GETCUSTOMCOLORS, "GetCustomColors"),
        T::partMethod<&C::graphMembers, &G::GetGraphBackgroundColor>(DISPID_GETGRAPHBACKGROUNDCOLOR,
                                                                     "GetGraphBackgroundColor"),
        T::partMethod<&C::graphMembers, &G::GetGridAttributes>(DISPID_GETGRIDATTRIBUTES, "GetGridAttributes"),
        T::partMethod<&C::graphMembers, &G::GetPlotDataAttributes>(DISPID_GETPLOTDATAATTRIBUTES,
                                                                   "GetPlotDataAttributes"),
        T::partMethod<&C::graphMembers, &G::AnnotateLine>(DISPID_ANNOTATELINE, "AnnotateLine"),
        T::partMethod<&C::graphMembers, &G::AnnotatePoint>(DISPID_ANNOTATEPOINT, "AnnotatePoint"),
        T::partMethod<&C::graphMembers, &G::GetTicMarkType>(DISPID_GETTICMARKTYPE, "GetTicMarkType"),
        T::partMethod<&C::graphMembers, &G::LabelPoint>(DISPID_LABELPOINT, "LabelPoint"),
        T::partMethod<&C::graphMembers, &G::SetGraphColorsMode>(DISPID_SETGRAPHCOLORSMODE,
                                                                "SetGraphColorsMode"),
        T::partMethod<&C::graphMembers, &G::HiLitePoint>(DISPID_HILITEPOINT, "HiLitePoint"),
        T::partMethod<&C::graphMembers, &G::SetMarkerLinePos>(DISPID_SETMARKERLINEPOS, "SetMarkerLinePos"),
        T::partMethod<&C::graphMembers, &G::SetYAxisLabel>(DISPID_SETYAXISLABEL, "SetYAxisLabel"),
        T::partMethod<&C::graphMembers, &G::SetYAxisNumFmt>(DISPID_SETYAXISNUMFMT, "SetYAxisNumFmt"),
        T::partMethod<&C::graphMembers, &G::SetYAxisLimits>(DISPID_SETYAXISLIMITS, "SetYAxisLimits"),
        T::partMethod<&C::graphMembers, &G::GetYAxisLimits>(DISPID_GETYAXISLIMITS, "GetYAxisLimits"),
        T::method<&C::DeleteReferenceData>(DISPID_DELETEREFERENCEDATA, "DeleteReferenceData"),
        T::method<&C::CreateReferenceDataSet>(DISPID_CREATEREFERENCEDATASET, "CreateReferenceDataSet"),
        T::method<&C::GetDetectionLimit>(DISPID_GETDETECTIONLIMIT, "GetDetectionLimit"),
        T::method<&C::GetDetectionLimitDeviation>(DISPID_GETDETECTIONLIMITDEVIATION,
                                                  "GetDetectionLimitDeviation"),
        T::method<&C::GetQuantitationLimit>(DISPID_GETQUANTITATIONLIMIT, "GetQuantitationLimit"),
        T::method<&C::GetDataIUnk>(DISPID_GETDATAIUNK, "GetDataIUnk"),
        T::method<&C::FreezeUpdate>(DISPID_FREEZEUPDATE, "FreezeUpdate"),
        T::method<&C::ShowStandardDataPoints>(DISPID_SHOWSTANDARDDATAPOINTS, "ShowStandardDataPoints"),
        T::method<&C::ShowStandardCurve>(DISPID_SHOWSTANDARDCURVE, "ShowStandardCurve"),
        T::method<&C::SaveToRegistryMember>(DISPID_SAVETOREGISTRY, "SaveToRegistry"),
        T::method<&C::LoadFromRegistryMember>(DISPID_LOADFROMREGISTRY, "LoadFromRegistry"),
        T::method<&C::GetReferenceLineNames>(DISPID_GETREFERENCELINENAMES, "GetReferenceLineNames"),
        T::method<&C::ClearControl>(DISPID_CLEARCONTROL, "ClearControl"),
        T::property<&C::GetXDecimalPoints, &C::SetXDecimalPoints>(DISPID_XDECIMALPOINTS, "XDecimalPoints"),
        T::property<&C::GetYDecimalPoints, &C::SetYDecimalPoints>(DISPID_YDECIMALPOINTS, "YDecimalPoints"),
        T::method<&C::AboutBoxMember>(-552, "AboutBox"),
    };
    // The reference stays good until the program's statics are destroyed, so callers need not copy
    // the table. It is const: no row can be added or replaced while the program runs.
    return table;
}

} // namespace CurveView
