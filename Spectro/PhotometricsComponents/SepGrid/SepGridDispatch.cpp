// The SEP table's dispatch members: one row per dispatch id, in id order. Its map stands on the
// control base's alone: a framework member is reached only through a row below that names it.
#include "Spectro/PhotometricsComponents/SepGrid/SepGridCtrl.h"

namespace SepGrid {

using PhotoTbl::CPhotoTblCtrl;

// Binds the SEP control's dispatch ids and names to the C++ members that serve them. A row made
// with property or method names a member of the control itself, as for SepSamplesCnt, ClearTable
// and IsSepCalcComplete. A row made with partProperty or partMethod first names the control's
// accessor for a part and then the member of that part, so RepeatCount goes through SepAutomation
// to GetRepeatCount or SetRepeatCount. Property rows carry a getter and a setter, method rows a
// single member. The members are template arguments, so renaming or removing one breaks the build
// here, while the quoted name is plain text that the compiler does not check against the member:
// GetSampleIds is served by GetSampleIdsById.
const CSepGridCtrl::OwnDispatchTable& CSepGridCtrl::ownDispatchTable()
{
    using C = CSepGridCtrl;
    using T = OwnDispatchTable;
    using W = PhotoTbl::CTitledTableAutomation;
    using A = PhotoTbl::CTableAutomation;
    using S = CSepGridAutomation;
    // The cast states the exact signature wanted, a non-const Sep taking no arguments and
    // returning CSepCalculation&, so the compiler can pick that one from a set of overloads. It
    // has to be constexpr because the RecalculateSep row passes it as a template argument, which
    // must be known at compile time. The casts inside the table choose by signature in the same
    // way: ClearAllData without arguments, DeleteRow taking a const QString& and returning LONG,
    // and DontSerializeFont taking a BOOL. If one of those signatures changes, its cast must
    // change with it or the row no longer compiles.
    constexpr auto sep = static_cast<CSepCalculation& (C::*)()>(&C::Sep);
    static const T table{
        T::partProperty<&C::TitledAutomation, &W::GetAutoFillSelected, &W::SetAutoFillSelected>(
            DISPID_SEP_AUTOFILLSELECTED, "AutoFillSelected"),
        T::partProperty<&C::TitledAutomation, &W::GetStepValue, &W::SetStepValue>(DISPID_SEP_STEPVALUE,
                                                                                  "StepValue"),
        T::partProperty<&C::SepAutomation, &S::GetDefaultSampleIDName, &S::SetDefaultSampleIDName>(
            DISPID_SEP_DEFAULTSAMPLEIDNAME, "DefaultSampleIDName"),
        T::partProperty<&C::TitledAutomation, &W::GetShowRepeatsMember, &W::SetShowRepeatsMember>(
            DISPID_SEP_SHOWREPEATS, "ShowRepeats"),
        T::partProperty<&C::SepAutomation, &S::GetRepeatCount, &S::SetRepeatCount>(DISPID_SEP_REPEATCOUNT,
                                                                                   "RepeatCount"),
        T::property<&C::GetSepSamplesCnt, &C::SetSepSamplesCnt>(DISPID_SEP_SEPSAMPLESCNT, "SepSamplesCnt"),
        T::partProperty<&C::SepAutomation, &S::GetUpDatePage, &S::SetUpDatePage>(DISPID_SEP_UPDATEPAGE,
                                                                                 "UpDatePage"),
        T::partMethod<&C::TitledAutomation, &W::SetTableActive>(DISPID_SEP_SETTABLEACTIVE, "SetTableActive"),
        T::partMethod<&C::SepAutomation, &S::GetLabConcColName>(DISPID_SEP_GETLABCONCCOLNAME,
                                                                "GetLabConcColName"),
        T::partMethod<&C::SepAutomation, &S::GetPredictedConcColName>(DISPID_SEP_GETPREDICTEDCONCCOLNAME,
                                                                      "GetPredictedConcColName"),
        T::partMethod<&C::SepAutomation, &S::GetDiffColName>(DISPID_SEP_GETDIFFCOLNAME, "GetDiffColName"),
        T::partMethod<&C::TitledAutomation, &W::GetTableActive>(DISPID_SEP_GETTABLEACTIVE, "GetTableActive"),
        T::partMethod<&C::SepAutomation, static_cast<void (S::*)()>(&S::ClearAllData)>(
            DISPID_SEP_CLEARALLDATA, "ClearAllData"),
        T::partMethod<&C::SepAutomation, &S::HaveCalibrationData>(DISPID_SEP_HAVECALIBRATIONDATA,
                                                                  "HaveCalibrationData"),
        T::partMethod<&C::SepAutomation, &S::AddCalibrationColumn>(DISPID_SEP_ADDCALIBRATIONCOLUMN,
                                                                   "AddCalibrationColumn"),
        T::partMethod<&C::SepAutomation, &S::AddCalibrationColParams>(DISPID_SEP_ADDCALIBRATIONCOLPARAMS,
                                                                      "AddCalibrationColParams"),
        T::partMethod<&C::Automation, &A::AddData>(DISPID_SEP_ADDDATA, "AddData"),
        T::partMethod<&C::Automation, &A::AddMenuItem>(DISPID_SEP_ADDMENUITEM, "AddMenuItem"),
        T::partMethod<&C::Automation, &A::AddWavelengthColumn>(DISPID_SEP_ADDWAVELENGTHCOLUMN,
                                                               "AddWavelengthColumn"),
        T::partMethod<&C::Automation, &A::ChangeCommentsColName>(DISPID_SEP_CHANGECOMMENTSCOLNAME,
                                                                 "ChangeCommentsColName"),
        T::partMethod<&C::Automation, &A::ChangeSampleIDColName>(DISPID_SEP_CHANGESAMPLEIDCOLNAME,
                                                                 "ChangeSampleIDColName"),
        T::partMethod<&C::Automation, &A::SetDigitFormat>(DISPID_SEP_SETDIGITFORMAT, "SetDigitFormat"),
        T::partMethod<&C::Automation, &A::ShowAllRows>(DISPID_SEP_SHOWALLROWS, "ShowAllRows"),
        T::partMethod<&C::Automation, &A::ShowColumn>(DISPID_SEP_SHOWCOLUMN, "ShowColumn"),
        T::partMethod<&C::Automation, &A::GetExcludeColName>(DISPID_SEP_GETEXCLUDECOLNAME,
                                                             "GetExcludeColName"),
        T::partMethod<&C::Automation, &A::GetTypeColName>(DISPID_SEP_GETTYPECOLNAME, "GetTypeColName"),
        T::partMethod<&C::Automation, &A::GetTimeColName>(DISPID_SEP_GETTIMECOLNAME, "GetTimeColName"),
        T::partMethod<&C::Automation, &A::GetDateColName>(DISPID_SEP_GETDATECOLNAME, "GetDateColName"),
        T::partMethod<&C::Automation, &A::GetSampleIDColName>(DISPID_SEP_GETSAMPLEIDCOLNAME,
                                                              "GetSampleIDColName"),
        T::partMethod<&C::Automation, &A::GetCommentsColName>(DISPID_SEP_GETCOMMENTSCOLNAME,
                                                              "GetCommentsColName"),
        T::partMethod<&C::Automation, &A::GetAllColNames>(DISPID_SEP_GETALLCOLNAMES, "GetAllColNames"),
        T::partMethod<&C::Automation, &A::GetWLColNames>(DISPID_SEP_GETWLCOLNAMES, "GetWLColNames"),
        T::partMethod<&C::Automation, &A::AddInstrumentData>(DISPID_SEP_ADDINSTRUMENTDATA,
                                                             "AddInstrumentData"),
        T::partMethod<&C::Automation, &A::AddRow>(DISPID_SEP_ADDROW, "AddRow"),
        T::partMethod<&C::Automation, &A::GetColumnData>(DISPID_SEP_GETCOLUMNDATA, "GetColumnData"),
        T::partMethod<&C::Automation, &A::GetColDataType>(DISPID_SEP_GETCOLDATATYPE, "GetColDataType"),
        T::partMethod<&C::Automation, &A::GetData>(DISPID_SEP_GETDATA, "GetData"),
        T::partMethod<&C::Automation, &A::AddWavelengthColParams>(DISPID_SEP_ADDWAVELENGTHCOLPARAMS,
                                                                  "AddWavelengthColParams"),
        T::partMethod<&C::Automation, &A::GetWavelengthColParams>(DISPID_SEP_GETWAVELENGTHCOLPARAMS,
                                                                  "GetWavelengthColParams"),
        T::partMethod<&C::Automation, &A::GetNextSampleIDToRead>(DISPID_SEP_GETNEXTSAMPLEIDTOREAD,
                                                                 "GetNextSampleIDToRead"),
        T::partMethod<&C::Automation, &A::IsTableEmpty>(DISPID_SEP_ISTABLEEMPTY, "IsTableEmpty"),
        T::partMethod<&C::Automation, &A::GetDigitFormatValue>(DISPID_SEP_GETDIGITFORMATVALUE,
                                                               "GetDigitFormatValue"),
        T::partMethod<&C::Automation, &A::SetGLPMode>(DISPID_SEP_SETGLPMODE, "SetGLPMode"),
        T::partMethod<&C::Automation, &A::SetSecurityMode>(DISPID_SEP_SETSECURITYMODE, "SetSecurityMode"),
        T::partMethod<&C::Automation, &A::GetSecurityStatus>(DISPID_SEP_GETSECURITYSTATUS,
                                                             "GetSecurityStatus"),
        T::partMethod<&C::Automation, &A::GetGLPStatus>(DISPID_SEP_GETGLPSTATUS, "GetGLPStatus"),
        T::partMethod<&C::Automation, &A::SaveAsTemplate>(DISPID_SEP_SAVEASTEMPLATE, "SaveAsTemplate"),
        T::partMethod<&C::Automation, &A::FreezeView>(DISPID_SEP_FREEZEVIEW, "FreezeView"),
        T::partMethod<&C::Automation, &A::GetSampleIDByRowPos>(DISPID_SEP_GETSAMPLEIDBYROWPOS,
                                                               "GetSampleIDByRowPos"),
        T::partMethod<&C::Automation, &A::GetSampleIDTblPos>(DISPID_SEP_GETSAMPLEIDTBLPOS,
                                                             "GetSampleIDTblPos"),
        T::partMethod<&C::Automation, &A::GetCurrentSampleRepeatName>(DISPID_SEP_GETCURRENTSAMPLEREPEATNAME,
                                                                      "GetCurrentSampleRepeatName"),
        T::partMethod<&C::Automation, &A::GetCurrentSampleRepeatPos>(DISPID_SEP_GETCURRENTSAMPLEREPEATPOS,
                                                                     "GetCurrentSampleRepeatPos"),
        T::partMethod<&C::Automation, &A::IsTableWithRowData>(DISPID_SEP_ISTABLEWITHROWDATA,
                                                              "IsTableWithRowData"),
        T::partMethod<&C::Automation, &A::GetSampleSequencePos>(DISPID_SEP_GETSAMPLESEQUENCEPOS,
                                                                "GetSampleSequencePos"),
        T::partMethod<&C::Automation, &A::GetSampleType>(DISPID_SEP_GETSAMPLETYPE, "GetSampleType"),
        T::partMethod<&C::Automation, &A::HaveMeasuredData>(DISPID_SEP_HAVEMEASUREDDATA, "HaveMeasuredData"),
        T::method<&C::ClearTable>(DISPID_SEP_CLEARTABLE, "ClearTable"),
        T::partMethod<&C::Automation, &A::CheckForCompletedSamples>(DISPID_SEP_CHECKFORCOMPLETEDSAMPLES,
                                                                    "CheckForCompletedSamples"),
        T::partMethod<sep, &CSepCalculation::RecalculateSep>(DISPID_SEP_RECALCULATESEP, "RecalculateSep"),
        T::partMethod<&C::Automation, &A::DeleteColumn>(DISPID_SEP_DELETECOLUMN, "DeleteColumn"),
        T::partMethod<&C::TitledAutomation, &W::AutoSaving>(DISPID_SEP_AUTOSAVING, "AutoSaving"),
        T::partMethod<&C::Automation, static_cast<LONG (A::*)(const QString&)>(&A::DeleteRow)>(
            DISPID_SEP_DELETEROW, "DeleteRow"),
        T::partMethod<&C::Automation, &A::GetSampleIdsById>(DISPID_SEP_GETSAMPLEIDS, "GetSampleIds"),
        T::partMethod<&C::TitledAutomation, &W::SetMeasuringMode>(DISPID_SEP_SETMEASURINGMODE,
                                                                  "SetMeasuringMode"),
        T::partMethod<&C::TitledAutomation, &W::GetMeasuringMode>(DISPID_SEP_GETMEASURINGMODE,
                                                                  "GetMeasuringMode"),
        T::method<&C::IsSepCalcComplete>(DISPID_SEP_ISSEPCALCCOMPLETE, "IsSepCalcComplete"),
        T::partMethod<&C::TitledAutomation, &W::GetDataInAscii>(DISPID_SEP_GETDATAINASCII, "GetDataInAscii"),
        T::partMethod<&C::SepAutomation, &S::SetInstrumentReading>(DISPID_SEP_SETINSTRUMENTREADING,
                                                                   "SetInstrumentReading"),
        T::partMethod<&C::Automation, static_cast<void (A::*)(BOOL)>(&A::DontSerializeFont)>(
            DISPID_SEP_DONTSERIALIZEFONT, "DontSerializeFont"),
        T::partProperty<&C::TitledAutomation, &W::GetCaption, &W::SetCaption>(DISPID_SEP_CAPTION, "Caption"),
        T::partMethod<&C::TitledAutomation, &W::AboutBox>(DISPID_SEP_ABOUTBOX, "AboutBox"),
    };
    // The table is a function-local static, so its rows are built on the first call and later
    // calls return the same object; C++ guarantees that this initialization runs once even when
    // threads race to it. The returned reference therefore stays valid after the function ends,
    // and the caller must not try to free it. Every control of this class shares the one const
    // table, so a row can hold only what is common to them all: ids, names and member pointers,
    // with no pointer to a particular control. State that differs between controls belongs in the
    // control or its parts.
    return table;
}

} // namespace SepGrid
