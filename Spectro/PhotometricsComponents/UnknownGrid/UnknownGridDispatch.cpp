// The unknown-sample table's own dispatch members: one row per dispatch id, in id order. Ids the
// table does not hold go to the framework's members and the stock properties. The table's own
// members are its automation part's and its result columns'; the members every titled table
// answers alike are its titled-table part's.
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"

namespace UnknownGrid {

// Maps the table's dispatch ids to C++ members without wrapper functions on the control. A row's
// template arguments name two steps: the accessor that yields a part from the control, then the
// member called on that part. A call with DISPID_UNK_ADDPASSFAILCOLUMN therefore runs
// Results().AddPassFailColumn on the control that received it. The accessor is asked at the time
// of the call, so the part has to stand by then: UnknownAutomation() dereferences a pointer that
// is null until the automation part is installed. W, A and R stand for the three part classes, and
// each goes with its own accessor in the rows.
const CUnknownGridCtrl::OwnDispatchTable& CUnknownGridCtrl::ownDispatchTable()
{
    using C = CUnknownGridCtrl;
    using T = OwnDispatchTable;
    using W = PhotoTbl::CTitledTableAutomation;
    using A = CUnknownGridAutomation;
    using R = CResultColumns;
    // Built on the first call and shared by all controls of this class. Accessors and members are
    // template arguments, so a renamed member or a wrong part class stops the build. The id and
    // the name string are ordinary arguments that nothing here checks against the member, so
    // compare them by eye when adding or moving a row. The strings differ from the C++ names in
    // places: "ShowRepeats" is served by GetShowRepeatsMember and SetShowRepeatsMember,
    // "SetInstrumentReading" by SetInstrumentReadingMember. SetMeasureMode and SetMeasuringMode
    // are separate members of different parts, the first of UnknownAutomation(), the second of
    // TitledAutomation().
    static const T table{
        T::partProperty<&C::TitledAutomation, &W::GetStepValue, &W::SetStepValue>(DISPID_UNK_STEPVALUE,
                                                                                  "StepValue"),
        T::partProperty<&C::TitledAutomation, &W::GetAutoFillSelected, &W::SetAutoFillSelected>(
            DISPID_UNK_AUTOFILLSELECTED, "AutoFillSelected"),
        T::partProperty<&C::UnknownAutomation, &A::GetDefaultSampleIDName, &A::SetDefaultSampleIDName>(
            DISPID_UNK_DEFAULTSAMPLEIDNAME, "DefaultSampleIDName"),
        T::partProperty<&C::UnknownAutomation, &A::GetDataAcquiredSetting, &A::SetDataAcquiredSetting>(
            DISPID_UNK_DATAACQUIREDSETTING, "DataAcquiredSetting"),
        T::partProperty<&C::UnknownAutomation, &A::GetInitialFactorValue, &A::SetInitialFactorValue>(
            DISPID_UNK_INITIALFACTORVALUE, "InitialFactorValue"),
        T::partProperty<&C::UnknownAutomation, &A::GetRepeatCount, &A::SetRepeatCount>(DISPID_UNK_REPEATCOUNT,
                                                                                       "RepeatCount"),
        T::partProperty<&C::TitledAutomation, &W::GetShowRepeatsMember, &W::SetShowRepeatsMember>(
            DISPID_UNK_SHOWREPEATS, "ShowRepeats"),
        T::partProperty<&C::TitledAutomation, &W::GetStandardDistribution, &W::SetStandardDistribution>(
            DISPID_UNK_STANDARDDISTRIBUTION, "StandardDistribution"),
        T::partProperty<&C::UnknownAutomation, &A::GetUpdateUnkPage, &A::SetUpdateUnkPage>(
            DISPID_UNK_UPDATEUNKPAGE, "UpdateUnkPage"),
        T::partMethod<&C::TitledAutomation, &W::SetTableActive>(DISPID_UNK_SETTABLEACTIVE, "SetTableActive"),
        T::partMethod<&C::TitledAutomation, &W::GetTableActive>(DISPID_UNK_GETTABLEACTIVE, "GetTableActive"),
        T::partMethod<&C::Results, &R::AddPassFailColumn>(DISPID_UNK_ADDPASSFAILCOLUMN, "AddPassFailColumn"),
        T::partMethod<&C::Results, &R::AddPassFailColParams>(DISPID_UNK_ADDPASSFAILCOLPARAMS,
                                                             "AddPassFailColParams"),
        T::partMethod<&C::UnknownAutomation, &A::HaveCalibrationData>(DISPID_UNK_HAVECALIBRATIONDATA,
                                                                      "HaveCalibrationData"),
        T::partMethod<&C::UnknownAutomation, &A::SetMeasureMode>(DISPID_UNK_SETMEASUREMODE, "SetMeasureMode"),
        T::partMethod<&C::Results, &R::AddArithmeticColumn>(DISPID_UNK_ADDARITHMETICCOLUMN,
                                                            "AddArithmeticColumn"),
        T::partMethod<&C::Results, &R::AddArithmeticColParams>(DISPID_UNK_ADDARITHMETICCOLPARAMS,
                                                               "AddArithmeticColParams"),
        T::partMethod<&C::Results, &R::AddTransformsColumn>(DISPID_UNK_ADDTRANSFORMSCOLUMN,
                                                            "AddTransformsColumn"),
        T::partMethod<&C::Results, &R::AddTransformsColParams>(DISPID_UNK_ADDTRANSFORMSCOLPARAMS,
                                                               "AddTransformsColParams"),
        T::partMethod<&C::Results, &R::AddDataCalcColumn>(DISPID_UNK_ADDDATACALCCOLUMN, "AddDataCalcColumn"),
        T::partMethod<&C::Results, &R::AddDataCalcColParams>(DISPID_UNK_ADDDATACALCCOLPARAMS,
                                                             "AddDataCalcColParams"),
        T::partMethod<&C::Results, &R::AddStatisticsColumn>(DISPID_UNK_ADDSTATISTICSCOLUMN,
                                                            "AddStatisticsColumn"),
        T::partMethod<&C::Results, &R::AddStatisticsColParams>(DISPID_UNK_ADDSTATISTICSCOLPARAMS,
                                                               "AddStatisticsColParams"),
        T::partMethod<&C::UnknownAutomation, &A::AddBlankColumn>(DISPID_UNK_ADDBLANKCOLUMN, "AddBlankColumn"),
        T::partMethod<&C::UnknownAutomation, &A::AddBlankColParams>(DISPID_UNK_ADDBLANKCOLPARAMS,
                                                                    "AddBlankColParams"),
        T::partMethod<&C::Results, &R::GetTransformsColNames>(DISPID_UNK_GETTRANSFORMSCOLNAMES,
                                                              "GetTransformsColNames"),
        T::partMethod<&C::Results, &R::GetBlankColNames>(DISPID_UNK_GETBLANKCOLNAMES, "GetBlankColNames"),
        T::partMethod<&C::Results, &R::GetDataSetCalcColNames>(DISPID_UNK_GETDATASETCALCCOLNAMES,
                                                               "GetDataSetCalcColNames"),
        T::partMethod<&C::Results, &R::GetStatisticsColNames>(DISPID_UNK_GETSTATISTICSCOLNAMES,
                                                              "GetStatisticsColNames"),
        T::partScodeMethod<&C::Results, &R::GetTransformsColParams>(DISPID_UNK_GETTRANSFORMSCOLPARAMS,
                                                                    "GetTransformsColParams"),
        T::partScodeMethod<&C::Results, &R::GetArithmeticColParams>(DISPID_UNK_GETARITHMETICCOLPARAMS,
                                                                    "GetArithmeticColParams"),
        T::partScodeMethod<&C::Results, &R::GetDataCalcColParams>(DISPID_UNK_GETDATACALCCOLPARAMS,
                                                                  "GetDataCalcColParams"),
        T::partScodeMethod<&C::Results, &R::GetStatisticsColParams>(DISPID_UNK_GETSTATISTICSCOLPARAMS,
                                                                    "GetStatisticsColParams"),
        T::partMethod<&C::UnknownAutomation, &A::TableCoupled>(DISPID_UNK_TABLECOUPLED, "TableCoupled"),
        T::partMethod<&C::TitledAutomation, &W::ClearTable>(DISPID_UNK_CLEARTABLE, "ClearTable"),
        T::partMethod<&C::UnknownAutomation, &A::SetInstrumentReadingMember>(DISPID_UNK_SETINSTRUMENTREADING,
                                                                             "SetInstrumentReading"),
        T::partScodeMethod<&C::UnknownAutomation, &A::AddBlankRow>(DISPID_UNK_ADDBLANKROW, "AddBlankRow"),
        T::partMethod<&C::TitledAutomation, &W::AutoSaving>(DISPID_UNK_AUTOSAVING, "AutoSaving"),
        T::partMethod<&C::UnknownAutomation, &A::ChangeWLColumnName>(DISPID_UNK_CHANGEWLCOLUMNNAME,
                                                                     "ChangeWLColumnName"),
        T::partMethod<&C::TitledAutomation, &W::SetMeasuringMode>(DISPID_UNK_SETMEASURINGMODE,
                                                                  "SetMeasuringMode"),
        T::partMethod<&C::TitledAutomation, &W::GetMeasuringMode>(DISPID_UNK_GETMEASURINGMODE,
                                                                  "GetMeasuringMode"),
        T::partMethod<&C::UnknownAutomation, &A::GetDataInAscii>(DISPID_UNK_GETDATAINASCII, "GetDataInAscii"),
        T::partProperty<&C::TitledAutomation, &W::GetCaption, &W::SetCaption>(DISPID_UNK_CAPTION, "Caption"),
        T::partMethod<&C::TitledAutomation, &W::AboutBox>(DISPID_UNK_ABOUTBOX, "AboutBox"),
    };
    // Hands out the same object on every call. The reference stays valid until static objects are
    // destroyed at program exit, so a caller may keep it. The table is const and holds nothing of
    // a single control; whatever differs from one control to the next belongs in the parts the
    // rows lead to. A row left out still compiles: its id is then treated like the others the
    // table does not hold and goes on to the framework.
    return table;
}

} // namespace UnknownGrid
