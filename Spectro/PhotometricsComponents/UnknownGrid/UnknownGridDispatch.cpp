// The unknown-sample table's own dispatch members: one row per dispatch id, in id order. Ids the
// table does not hold go to the framework's members and the stock properties.
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"

namespace UnknownGrid {

const CUnknownGridCtrl::OwnDispatchTable& CUnknownGridCtrl::ownDispatchTable()
{
    using C = CUnknownGridCtrl;
    using T = OwnDispatchTable;
    static const T table{
        T::property<&C::GetStepValue, &C::SetStepValue>(DISPID_UNK_STEPVALUE, "StepValue"),
        T::property<&C::GetAutoFillSelected, &C::SetAutoFillSelected>(DISPID_UNK_AUTOFILLSELECTED,
                                                                      "AutoFillSelected"),
        T::property<&C::GetDefaultSampleIDName, &C::SetDefaultSampleIDName>(DISPID_UNK_DEFAULTSAMPLEIDNAME,
                                                                            "DefaultSampleIDName"),
        T::property<&C::GetDataAcquiredSetting, &C::SetDataAcquiredSetting>(DISPID_UNK_DATAACQUIREDSETTING,
                                                                            "DataAcquiredSetting"),
        T::property<&C::GetInitialFactorValue, &C::SetInitialFactorValue>(DISPID_UNK_INITIALFACTORVALUE,
                                                                          "InitialFactorValue"),
        T::property<&C::GetRepeatCount, &C::SetRepeatCount>(DISPID_UNK_REPEATCOUNT, "RepeatCount"),
        T::property<&C::GetShowRepeatsMember, &C::SetShowRepeatsMember>(DISPID_UNK_SHOWREPEATS,
                                                                        "ShowRepeats"),
        T::property<&C::GetStandardDistribution, &C::SetStandardDistribution>(DISPID_UNK_STANDARDDISTRIBUTION,
                                                                              "StandardDistribution"),
        T::property<&C::GetUpdateUnkPage, &C::SetUpdateUnkPage>(DISPID_UNK_UPDATEUNKPAGE, "UpdateUnkPage"),
        T::method<&C::SetTableActive>(DISPID_UNK_SETTABLEACTIVE, "SetTableActive"),
        T::method<&C::GetTableActive>(DISPID_UNK_GETTABLEACTIVE, "GetTableActive"),
        T::method<&C::AddPassFailColumn>(DISPID_UNK_ADDPASSFAILCOLUMN, "AddPassFailColumn"),
        T::method<&C::AddPassFailColParams>(DISPID_UNK_ADDPASSFAILCOLPARAMS, "AddPassFailColParams"),
        T::method<&C::HaveCalibrationData>(DISPID_UNK_HAVECALIBRATIONDATA, "HaveCalibrationData"),
        T::method<&C::SetMeasureMode>(DISPID_UNK_SETMEASUREMODE, "SetMeasureMode"),
        T::method<&C::AddArithmeticColumn>(DISPID_UNK_ADDARITHMETICCOLUMN, "AddArithmeticColumn"),
        T::method<&C::AddArithmeticColParams>(DISPID_UNK_ADDARITHMETICCOLPARAMS, "AddArithmeticColParams"),
        T::method<&C::AddTransformsColumn>(DISPID_UNK_ADDTRANSFORMSCOLUMN, "AddTransformsColumn"),
        T::method<&C::AddTransformsColParams>(DISPID_UNK_ADDTRANSFORMSCOLPARAMS, "AddTransformsColParams"),
        T::method<&C::AddDataCalcColumn>(DISPID_UNK_ADDDATACALCCOLUMN, "AddDataCalcColumn"),
        T::method<&C::AddDataCalcColParams>(DISPID_UNK_ADDDATACALCCOLPARAMS, "AddDataCalcColParams"),
        T::method<&C::AddStatisticsColumn>(DISPID_UNK_ADDSTATISTICSCOLUMN, "AddStatisticsColumn"),
        T::method<&C::AddStatisticsColParams>(DISPID_UNK_ADDSTATISTICSCOLPARAMS, "AddStatisticsColParams"),
        T::method<&C::AddBlankColumn>(DISPID_UNK_ADDBLANKCOLUMN, "AddBlankColumn"),
        T::method<&C::AddBlankColParams>(DISPID_UNK_ADDBLANKCOLPARAMS, "AddBlankColParams"),
        T::method<&C::GetTransformsColNames>(DISPID_UNK_GETTRANSFORMSCOLNAMES, "GetTransformsColNames"),
        T::method<&C::GetBlankColNames>(DISPID_UNK_GETBLANKCOLNAMES, "GetBlankColNames"),
        T::method<&C::GetDataSetCalcColNames>(DISPID_UNK_GETDATASETCALCCOLNAMES, "GetDataSetCalcColNames"),
        T::method<&C::GetStatisticsColNames>(DISPID_UNK_GETSTATISTICSCOLNAMES, "GetStatisticsColNames"),
        T::scodeMethod<&C::GetTransformsColParams>(DISPID_UNK_GETTRANSFORMSCOLPARAMS,
                                                   "GetTransformsColParams"),
        T::scodeMethod<&C::GetArithmeticColParams>(DISPID_UNK_GETARITHMETICCOLPARAMS,
                                                   "GetArithmeticColParams"),
        T::scodeMethod<&C::GetDataCalcColParams>(DISPID_UNK_GETDATACALCCOLPARAMS, "GetDataCalcColParams"),
        T::scodeMethod<&C::GetStatisticsColParams>(DISPID_UNK_GETSTATISTICSCOLPARAMS,
                                                   "GetStatisticsColParams"),
        T::method<&C::TableCoupled>(DISPID_UNK_TABLECOUPLED, "TableCoupled"),
        T::method<&C::ClearTable>(DISPID_UNK_CLEARTABLE, "ClearTable"),
        T::method<&C::SetInstrumentReadingMember>(DISPID_UNK_SETINSTRUMENTREADING, "SetInstrumentReading"),
        T::scodeMethod<&C::AddBlankRow>(DISPID_UNK_ADDBLANKROW, "AddBlankRow"),
        T::method<&C::AutoSaving>(DISPID_UNK_AUTOSAVING, "AutoSaving"),
        T::method<&C::ChangeWLColumnName>(DISPID_UNK_CHANGEWLCOLUMNNAME, "ChangeWLColumnName"),
        T::method<&C::SetMeasuringMode>(DISPID_UNK_SETMEASURINGMODE, "SetMeasuringMode"),
        T::method<&C::GetMeasuringMode>(DISPID_UNK_GETMEASURINGMODE, "GetMeasuringMode"),
        T::method<&C::GetDataInAscii>(DISPID_UNK_GETDATAINASCII, "GetDataInAscii"),
        T::property<&C::GetCaption, &C::SetCaption>(DISPID_UNK_CAPTION, "Caption"),
        T::method<&C::AboutBox>(DISPID_UNK_ABOUTBOX, "AboutBox"),
    };
    return table;
}

} // namespace UnknownGrid
