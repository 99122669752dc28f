// The table's dispatch members: one row per dispatch id, in id order. The argument types follow
// from each member's parameters (Common/TevOcx/DispatchTable.h). The calibration record travels
// typed only: 0x10028 answers 1 without reading its argument, 0x10029 answers VT_EMPTY.
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"

namespace PhotoTbl {

// Connects automation clients to the table's automation part. A client first turns a name into an
// id and then invokes that id; both steps consult the same table, so a name and its handler cannot
// drift apart. For example, "AddData" resolves to DISPID_ADDDATA, and invoking that id calls
// AddData on the automation object the control holds. Ids the table does not contain go on to the
// base control. The table itself holds member pointers and no object, so one instance serves every
// control.
const CPhotoTblCtrl::DispatchTable& CPhotoTblCtrl::dispatchTable()
{
    using C = CTableAutomation;
    using T = DispatchTable;
    // Built on the first call and kept for the life of the program; the language makes that first
    // initialization thread-safe. A property row pairs a getter with a setter under one id, and
    // the invoke flags tell which is meant. The quoted name is what clients look up, and it need
    // not match the C++ name: "AddCalcCurveParams" runs AddCalcCurveParamsById. SetDigitFormat and
    // DontSerializeFont need their casts because a bare address of an overloaded member does not
    // say which overload is meant. Changing a bound member's parameters also changes the argument
    // types clients must pass.
    static const T table{
        T::property<&C::GetMaint1Method, &C::SetMaint1Method>(DISPID_MAINT1METHOD, "Maint1Method"),
        T::property<&C::GetAutoFillSelected, &C::SetAutoFillSelected>(DISPID_AUTOFILLSELECTED,
                                                                      "AutoFillSelected"),
        T::property<&C::GetStepValue, &C::SetStepValue>(DISPID_STEPVALUE, "StepValue"),
        T::property<&C::GetUpdateList, &C::SetUpdateList>(DISPID_UPDATELIST, "UpdateList"),
        T::method<&C::AddData>(DISPID_ADDDATA, "AddData"),
        T::method<&C::AddFactorColumn>(DISPID_ADDFACTORCOLUMN, "AddFactorColumn"),
        T::method<&C::AddFactorData>(DISPID_ADDFACTORDATA, "AddFactorData"),
        T::method<&C::AddMenuItem>(DISPID_ADDMENUITEM, "AddMenuItem"),
        T::method<&C::AddWavelengthColumn>(DISPID_ADDWAVELENGTHCOLUMN, "AddWavelengthColumn"),
        T::method<&C::ChangeCommentsColName>(DISPID_CHANGECOMMENTSCOLNAME, "ChangeCommentsColName"),
        T::method<&C::ChangeConcColName>(DISPID_CHANGECONCCOLNAME, "ChangeConcColName"),
        T::method<&C::ChangeSampleIDColName>(DISPID_CHANGESAMPLEIDCOLNAME, "ChangeSampleIDColName"),
        T::method<&C::ClearAllData>(DISPID_CLEARALLDATA, "ClearAllData"),
        T::method<&C::DeleteColumn>(DISPID_DELETECOLUMN, "DeleteColumn"),
        T::method<&C::DeleteRow>(DISPID_DELETEROW, "DeleteRow"),
        T::method<static_cast<LONG (CTableAutomation::*)(SHORT)>(&C::SetDigitFormat)>(DISPID_SETDIGITFORMAT,
                                                                                      "SetDigitFormat"),
        T::method<&C::ShowAllRows>(DISPID_SHOWALLROWS, "ShowAllRows"),
        T::method<&C::ShowColumn>(DISPID_SHOWCOLUMN, "ShowColumn"),
        T::method<&C::GetExcludeColName>(DISPID_GETEXCLUDECOLNAME, "GetExcludeColName"),
        T::method<&C::GetTypeColName>(DISPID_GETTYPECOLNAME, "GetTypeColName"),
        T::method<&C::GetTimeColName>(DISPID_GETTIMECOLNAME, "GetTimeColName"),
        T::method<&C::GetDateColName>(DISPID_GETDATECOLNAME, "GetDateColName"),
        T::method<&C::GetSampleIDColName>(DISPID_GETSAMPLEIDCOLNAME, "GetSampleIDColName"),
        T::method<&C::GetConcColName>(DISPID_GETCONCCOLNAME, "GetConcColName"),
        T::method<&C::GetCommentsColName>(DISPID_GETCOMMENTSCOLNAME, "GetCommentsColName"),
        T::method<&C::GetAllColNames>(DISPID_GETALLCOLNAMES, "GetAllColNames"),
        T::method<&C::GetWLColNames>(DISPID_GETWLCOLNAMES, "GetWLColNames"),
        T::method<&C::GetFactorColNames>(DISPID_GETFACTORCOLNAMES, "GetFactorColNames"),
        T::method<&C::AddInstrumentData>(DISPID_ADDINSTRUMENTDATA, "AddInstrumentData"),
        T::method<&C::AddRow>(DISPID_ADDROW, "AddRow"),
        T::method<&C::GetColumnData>(DISPID_GETCOLUMNDATA, "GetColumnData"),
        T::method<&C::GetColDataType>(DISPID_GETCOLDATATYPE, "GetColDataType"),
        T::method<&C::GetData>(DISPID_GETDATA, "GetData"),
        T::method<&C::AddEquationColumn>(DISPID_ADDEQUATIONCOLUMN, "AddEquationColumn"),
        T::method<&C::AddWavelengthColParams>(DISPID_ADDWAVELENGTHCOLPARAMS, "AddWavelengthColParams"),
        T::method<&C::GetWavelengthColParams>(DISPID_GETWAVELENGTHCOLPARAMS, "GetWavelengthColParams"),
        T::method<&C::GetNextSampleIDToRead>(DISPID_GETNEXTSAMPLEIDTOREAD, "GetNextSampleIDToRead"),
        T::method<&C::AddEquationsColParams>(DISPID_ADDEQUATIONSCOLPARAMS, "AddEquationsColParams"),
        T::method<&C::AddCurveColumn>(DISPID_ADDCURVECOLUMN, "AddCurveColumn"),
        T::method<&C::AddCalcCurveParamsById>(DISPID_ADDCALCCURVEPARAMS, "AddCalcCurveParams"),
        T::method<&C::GetCalcCurveParamsById>(DISPID_GETCALCCURVEPARAMS, "GetCalcCurveParams"),
        T::method<&C::GetEquationColNames>(DISPID_GETEQUATIONCOLNAMES, "GetEquationColNames"),
        T::method<&C::IsTableEmpty>(DISPID_ISTABLEEMPTY, "IsTableEmpty"),
        T::method<&C::GetDigitFormatValue>(DISPID_GETDIGITFORMATVALUE, "GetDigitFormatValue"),
        T::method<&C::SetGLPMode>(DISPID_SETGLPMODE, "SetGLPMode"),
        T::method<&C::SetSecurityMode>(DISPID_SETSECURITYMODE, "SetSecurityMode"),
        T::method<&C::GetSecurityStatus>(DISPID_GETSECURITYSTATUS, "GetSecurityStatus"),
        T::method<&C::GetGLPStatus>(DISPID_GETGLPSTATUS, "GetGLPStatus"),
        T::method<&C::SetDataAcquireMode>(DISPID_SETDATAACQUIREMODE, "SetDataAcquireMode"),
        T::method<&C::SetSampleRepetitionsCnt>(DISPID_SETSAMPLEREPETITIONSCNT, "SetSampleRepetitionsCnt"),
        T::method<&C::SaveAsTemplate>(DISPID_SAVEASTEMPLATE, "SaveAsTemplate"),
        T::method<&C::FreezeView>(DISPID_FREEZEVIEW, "FreezeView"),
        T::method<&C::GetSamplesReadCount>(DISPID_GETSAMPLESREADCOUNT, "GetSamplesReadCount"),
        T::method<&C::GetCurrentSampleRepeatName>(DISPID_GETCURRENTSAMPLEREPEATNAME,
                                                  "GetCurrentSampleRepeatName"),
        T::method<&C::GetCurrentSampleRepeatPos>(DISPID_GETCURRENTSAMPLEREPEATPOS,
                                                 "GetCurrentSampleRepeatPos"),
        T::method<&C::GetSampleIDByRowPos>(DISPID_GETSAMPLEIDBYROWPOS, "GetSampleIDByRowPos"),
        T::method<&C::GetSampleIDTblPos>(DISPID_GETSAMPLEIDTBLPOS, "GetSampleIDTblPos"),
        T::method<&C::IsSampleSelected>(DISPID_ISSAMPLESELECTED, "IsSampleSelected"),
        T::method<&C::IsTableWithRowData>(DISPID_ISTABLEWITHROWDATA, "IsTableWithRowData"),
        T::method<&C::ValidateColumnName>(DISPID_VALIDATECOLUMNNAME, "ValidateColumnName"),
        T::method<&C::ValidateEquationById>(DISPID_VALIDATEEQUATION, "ValidateEquation"),
        T::method<&C::GetBlankList>(DISPID_GETBLANKLIST, "GetBlankList"),
        T::method<&C::DoBlanks>(DISPID_DOBLANKS, "DoBlanks"),
        T::method<&C::IsDoingBlanks>(DISPID_ISDOINGBLANKS, "IsDoingBlanks"),
        T::method<&C::GetSampleSequencePos>(DISPID_GETSAMPLESEQUENCEPOS, "GetSampleSequencePos"),
        T::method<&C::GetSampleType>(DISPID_GETSAMPLETYPE, "GetSampleType"),
        T::method<&C::HaveMeasuredData>(DISPID_HAVEMEASUREDDATA, "HaveMeasuredData"),
        T::method<&C::CheckForCompletedSamples>(DISPID_CHECKFORCOMPLETEDSAMPLES, "CheckForCompletedSamples"),
        T::method<&C::GetSampleIdsById>(DISPID_GETSAMPLEIDS, "GetSampleIds"),
        T::method<static_cast<void (C::*)(BOOL)>(&C::DontSerializeFont)>(DISPID_DONTSERIALIZEFONT,
                                                                         "DontSerializeFont"),
    };
    // Returning a reference is sound because the static object outlives its callers; making it a
    // local without static would leave them with a dangling reference.
    return table;
}

// Two results must be kept apart here. By Automation convention the HRESULT says whether the call
// itself went through, while a member's own answer travels in result. AddData for an unknown
// sample therefore reports its 1 through result, not as a failed HRESULT.
HRESULT CPhotoTblCtrl::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    // The table is asked first, so an id listed here takes precedence over the same id in the
    // base. The target is the installed automation part, which must exist before a call arrives.
    // Through a member pointer, a virtual member runs the override of that installed object,
    // whereas a non-virtual one runs the CTableAutomation version.
    if (dispatchTable().contains(member))
        return dispatchTable().Invoke(*m_parts.automation, member, flags, params, result);
    // Flags, arguments and result are passed on unchanged, so members the base control handles
    // itself stay reachable through this one entry point.
    return CTevOleControl::Invoke(member, flags, params, result);
}

// Names are resolved from this table alone; the base is not asked. An id that only the base
// handles can thus still be invoked by number, but its name is not looked up there. A new member
// needs its row in the table before clients can find it by name.
HRESULT CPhotoTblCtrl::GetIDsOfNames(const OLECHAR* const* names, UINT count, DISPID* ids)
{
    return dispatchTable().GetIDsOfNames(names, count, ids);
}

} // namespace PhotoTbl
