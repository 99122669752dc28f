// The standards table's own dispatch members: one row per dispatch id, in id order. Ids the table
// does not hold go to the framework's members and the stock properties.
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"

namespace StandardGrid {

const CStandardGridCtrl::OwnDispatchTable& CStandardGridCtrl::ownDispatchTable()
{
    using C = CStandardGridCtrl;
    using T = OwnDispatchTable;
    static const T table{
        T::property<&C::GetStepValue, &C::SetStepValue>(DISPID_STD_STEPVALUE, "StepValue"),
        T::property<&C::GetAutoFillSelected, &C::SetAutoFillSelected>(DISPID_STD_AUTOFILLSELECTED,
                                                                      "AutoFillSelected"),
        T::property<&C::GetDefaultSampleIDName, &C::SetDefaultSampleIDName>(DISPID_STD_DEFAULTSAMPLEIDNAME,
                                                                            "DefaultSampleIDName"),
        T::property<&C::GetDataAcquiredSetting, &C::SetDataAcquiredSetting>(DISPID_STD_DATAACQUIREDSETTING,
                                                                            "DataAcquiredSetting"),
        T::property<&C::GetInitialFactorValue, &C::SetInitialFactorValue>(DISPID_STD_INITIALFACTORVALUE,
                                                                          "InitialFactorValue"),
        T::property<&C::GetRepeatCount, &C::SetRepeatCount>(DISPID_STD_REPEATCOUNT, "RepeatCount"),
        T::property<&C::GetShowRepeatsMember, &C::SetShowRepeatsMember>(DISPID_STD_SHOWREPEATS,
                                                                        "ShowRepeats"),
        T::property<&C::GetStandardDistribution, &C::SetStandardDistribution>(DISPID_STD_STANDARDDISTRIBUTION,
                                                                              "StandardDistribution"),
        T::property<&C::GetUpdateStdPage, &C::SetUpdateStdPage>(DISPID_STD_UPDATESTDPAGE, "UpdateStdPage"),
        T::property<&C::GetUpdateFactorPpg, &C::SetUpdateFactorPpg>(DISPID_STD_UPDATEFACTORPPG,
                                                                    "UpdateFactorPpg"),
        T::method<&C::SetTableActive>(DISPID_STD_SETTABLEACTIVE, "SetTableActive"),
        T::method<&C::GetTableActive>(DISPID_STD_GETTABLEACTIVE, "GetTableActive"),
        T::method<&C::HaveCalibrationData>(DISPID_STD_HAVECALIBRATIONDATA, "HaveCalibrationData"),
        T::method<&C::ClearTable>(DISPID_STD_CLEARTABLE, "ClearTable"),
        T::method<&C::SetInstrumentReadingMember>(DISPID_STD_SETINSTRUMENTREADING, "SetInstrumentReading"),
        T::method<&C::AutoSaving>(DISPID_STD_AUTOSAVING, "AutoSaving"),
        T::method<&C::SetMeasuringMode>(DISPID_STD_SETMEASURINGMODE, "SetMeasuringMode"),
        T::method<&C::GetMeasuringMode>(DISPID_STD_GETMEASURINGMODE, "GetMeasuringMode"),
        T::method<&C::GetDataInAscii>(DISPID_STD_GETDATAINASCII, "GetDataInAscii"),
        T::property<&C::GetCaption, &C::SetCaption>(DISPID_STD_CAPTION, "Caption"),
        T::method<&C::AboutBox>(DISPID_STD_ABOUTBOX, "AboutBox"),
    };
    return table;
}

} // namespace StandardGrid
