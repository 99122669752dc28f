// The SEP table's dispatch members: one row per dispatch id, in id order. Its map stands on the
// control base's alone: a framework member is reached only through a row below that names it.
#include "Spectro/PhotometricsComponents/SepGrid/SepGridCtrl.h"

namespace SepGrid {

using PhotoTbl::CPhotoTblCtrl;

const CSepGridCtrl::OwnDispatchTable& CSepGridCtrl::ownDispatchTable()
{
    using C = CSepGridCtrl;
    using T = OwnDispatchTable;
    static const T table{
        T::property<&C::GetAutoFillSelected, &C::SetAutoFillSelected>(DISPID_SEP_AUTOFILLSELECTED,
                                                                      "AutoFillSelected"),
        T::property<&C::GetStepValue, &C::SetStepValue>(DISPID_SEP_STEPVALUE, "StepValue"),
        T::property<&C::GetDefaultSampleIDName, &C::SetDefaultSampleIDName>(DISPID_SEP_DEFAULTSAMPLEIDNAME,
                                                                            "DefaultSampleIDName"),
        T::property<&C::GetShowRepeatsMember, &C::SetShowRepeatsMember>(DISPID_SEP_SHOWREPEATS,
                                                                        "ShowRepeats"),
        T::property<&C::GetRepeatCount, &C::SetRepeatCount>(DISPID_SEP_REPEATCOUNT, "RepeatCount"),
        T::property<&C::GetSepSamplesCnt, &C::SetSepSamplesCnt>(DISPID_SEP_SEPSAMPLESCNT, "SepSamplesCnt"),
        T::property<&C::GetUpDatePage, &C::SetUpDatePage>(DISPID_SEP_UPDATEPAGE, "UpDatePage"),
        T::method<&C::SetTableActive>(DISPID_SEP_SETTABLEACTIVE, "SetTableActive"),
        T::method<&C::GetLabConcColName>(DISPID_SEP_GETLABCONCCOLNAME, "GetLabConcColName"),
        T::method<&C::GetPredictedConcColName>(DISPID_SEP_GETPREDICTEDCONCCOLNAME, "GetPredictedConcColName"),
        T::method<&C::GetDiffColName>(DISPID_SEP_GETDIFFCOLNAME, "GetDiffColName"),
        T::method<&C::GetTableActive>(DISPID_SEP_GETTABLEACTIVE, "GetTableActive"),
        T::method<&C::ClearAllSamples>(DISPID_SEP_CLEARALLDATA, "ClearAllData"),
        T::method<&C::HaveCalibrationData>(DISPID_SEP_HAVECALIBRATIONDATA, "HaveCalibrationData"),
        T::method<&C::AddCalibrationColumn>(DISPID_SEP_ADDCALIBRATIONCOLUMN, "AddCalibrationColumn"),
        T::method<&C::AddCalibrationColParams>(DISPID_SEP_ADDCALIBRATIONCOLPARAMS, "AddCalibrationColParams"),
        T::method<&C::AddData>(DISPID_SEP_ADDDATA, "AddData"),
        T::method<&C::AddMenuItem>(DISPID_SEP_ADDMENUITEM, "AddMenuItem"),
        T::method<&C::AddWavelengthColumn>(DISPID_SEP_ADDWAVELENGTHCOLUMN, "AddWavelengthColumn"),
        T::method<&C::ChangeCommentsColName>(DISPID_SEP_CHANGECOMMENTSCOLNAME, "ChangeCommentsColName"),
        T::method<&C::ChangeSampleIDColName>(DISPID_SEP_CHANGESAMPLEIDCOLNAME, "ChangeSampleIDColName"),
        T::method<&C::SetDigitFormat>(DISPID_SEP_SETDIGITFORMAT, "SetDigitFormat"),
        T::method<&C::ShowAllRows>(DISPID_SEP_SHOWALLROWS, "ShowAllRows"),
        T::method<&C::ShowColumn>(DISPID_SEP_SHOWCOLUMN, "ShowColumn"),
        T::method<&C::GetExcludeColName>(DISPID_SEP_GETEXCLUDECOLNAME, "GetExcludeColName"),
        T::method<&C::GetTypeColName>(DISPID_SEP_GETTYPECOLNAME, "GetTypeColName"),
        T::method<&C::GetTimeColName>(DISPID_SEP_GETTIMECOLNAME, "GetTimeColName"),
        T::method<&C::GetDateColName>(DISPID_SEP_GETDATECOLNAME, "GetDateColName"),
        T::method<&C::GetSampleIDColName>(DISPID_SEP_GETSAMPLEIDCOLNAME, "GetSampleIDColName"),
        T::method<&C::GetCommentsColName>(DISPID_SEP_GETCOMMENTSCOLNAME, "GetCommentsColName"),
        T::method<&C::GetAllColNames>(DISPID_SEP_GETALLCOLNAMES, "GetAllColNames"),
        T::method<&C::GetWLColNames>(DISPID_SEP_GETWLCOLNAMES, "GetWLColNames"),
        T::method<&C::AddInstrumentData>(DISPID_SEP_ADDINSTRUMENTDATA, "AddInstrumentData"),
        T::method<&C::AddRow>(DISPID_SEP_ADDROW, "AddRow"),
        T::method<&C::GetColumnData>(DISPID_SEP_GETCOLUMNDATA, "GetColumnData"),
        T::method<&C::GetColDataType>(DISPID_SEP_GETCOLDATATYPE, "GetColDataType"),
        T::method<&C::GetData>(DISPID_SEP_GETDATA, "GetData"),
        T::method<&C::AddWavelengthColParams>(DISPID_SEP_ADDWAVELENGTHCOLPARAMS, "AddWavelengthColParams"),
        T::method<&C::GetWavelengthColParams>(DISPID_SEP_GETWAVELENGTHCOLPARAMS, "GetWavelengthColParams"),
        T::method<&C::GetNextSampleIDToRead>(DISPID_SEP_GETNEXTSAMPLEIDTOREAD, "GetNextSampleIDToRead"),
        T::method<&C::IsTableEmpty>(DISPID_SEP_ISTABLEEMPTY, "IsTableEmpty"),
        T::method<&C::GetDigitFormatValue>(DISPID_SEP_GETDIGITFORMATVALUE, "GetDigitFormatValue"),
        T::method<&C::SetGLPMode>(DISPID_SEP_SETGLPMODE, "SetGLPMode"),
        T::method<&C::SetSecurityMode>(DISPID_SEP_SETSECURITYMODE, "SetSecurityMode"),
        T::method<&C::GetSecurityStatus>(DISPID_SEP_GETSECURITYSTATUS, "GetSecurityStatus"),
        T::method<&C::GetGLPStatus>(DISPID_SEP_GETGLPSTATUS, "GetGLPStatus"),
        T::method<&C::SaveAsTemplate>(DISPID_SEP_SAVEASTEMPLATE, "SaveAsTemplate"),
        T::method<&C::FreezeView>(DISPID_SEP_FREEZEVIEW, "FreezeView"),
        T::method<&C::GetSampleIDByRowPos>(DISPID_SEP_GETSAMPLEIDBYROWPOS, "GetSampleIDByRowPos"),
        T::method<&C::GetSampleIDTblPos>(DISPID_SEP_GETSAMPLEIDTBLPOS, "GetSampleIDTblPos"),
        T::method<&C::GetCurrentSampleRepeatName>(DISPID_SEP_GETCURRENTSAMPLEREPEATNAME,
                                                  "GetCurrentSampleRepeatName"),
        T::method<&C::GetCurrentSampleRepeatPos>(DISPID_SEP_GETCURRENTSAMPLEREPEATPOS,
                                                 "GetCurrentSampleRepeatPos"),
        T::method<&C::IsTableWithRowData>(DISPID_SEP_ISTABLEWITHROWDATA, "IsTableWithRowData"),
        T::method<&C::GetSampleSequencePos>(DISPID_SEP_GETSAMPLESEQUENCEPOS, "GetSampleSequencePos"),
        T::method<&C::GetSampleType>(DISPID_SEP_GETSAMPLETYPE, "GetSampleType"),
        T::method<&C::HaveMeasuredData>(DISPID_SEP_HAVEMEASUREDDATA, "HaveMeasuredData"),
        T::method<&C::ClearTable>(DISPID_SEP_CLEARTABLE, "ClearTable"),
        T::method<&C::CheckForCompletedSamples>(DISPID_SEP_CHECKFORCOMPLETEDSAMPLES,
                                                "CheckForCompletedSamples"),
        T::method<&C::RecalculateSep>(DISPID_SEP_RECALCULATESEP, "RecalculateSep"),
        T::method<&C::DeleteColumn>(DISPID_SEP_DELETECOLUMN, "DeleteColumn"),
        T::method<&C::AutoSaving>(DISPID_SEP_AUTOSAVING, "AutoSaving"),
        T::method<static_cast<LONG (PhotoTbl::CTableAutomation::*)(const QString&)>(
            &CPhotoTblCtrl::DeleteRow)>(DISPID_SEP_DELETEROW, "DeleteRow"),
        T::method<&C::GetSampleIdsById>(DISPID_SEP_GETSAMPLEIDS, "GetSampleIds"),
        T::method<&C::SetMeasuringMode>(DISPID_SEP_SETMEASURINGMODE, "SetMeasuringMode"),
        T::method<&C::GetMeasuringMode>(DISPID_SEP_GETMEASURINGMODE, "GetMeasuringMode"),
        T::method<&C::IsSepCalcComplete>(DISPID_SEP_ISSEPCALCCOMPLETE, "IsSepCalcComplete"),
        T::method<&C::GetDataInAscii>(DISPID_SEP_GETDATAINASCII, "GetDataInAscii"),
        T::method<&C::SetInstrumentReadingMember>(DISPID_SEP_SETINSTRUMENTREADING, "SetInstrumentReading"),
        T::method<static_cast<void (CPhotoTblCtrl::*)(BOOL)>(&CPhotoTblCtrl::DontSerializeFont)>(
            DISPID_SEP_DONTSERIALIZEFONT, "DontSerializeFont"),
        T::property<&C::GetCaption, &C::SetCaption>(DISPID_SEP_CAPTION, "Caption"),
        T::method<&C::AboutBox>(DISPID_SEP_ABOUTBOX, "AboutBox"),
    };
    return table;
}

} // namespace SepGrid
