// The standards table's own dispatch members: one row per dispatch id, in id order. Ids the table
// does not hold go to the framework's members and the stock properties.
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"

namespace StandardGrid {

const CStandardGridCtrl::OwnDispatchTable& CStandardGridCtrl::ownDispatchTable()
{
    using C = CStandardGridCtrl;
    using A = CStandardGridAutomation;
    using T = OwnDispatchTable;
    constexpr auto part = &C::OwnAutomation;
    static const T table{
        T::property<&C::GetStepValue, &C::SetStepValue>(DISPID_STD_STEPVALUE, "StepValue"),
        T::property<&C::GetAutoFillSelected, &C::SetAutoFillSelected>(DISPID_STD_AUTOFILLSELECTED,
                                                                      "AutoFillSelected"),
        T::partProperty<part, &A::GetDefaultSampleIDName, &A::SetDefaultSampleIDName>(DISPID_STD_DEFAULTSAMPLEIDNAME,
                                                                             "DefaultSampleIDName"),
        T::partProperty<part, &A::GetDataAcquiredSetting, &A::SetDataAcquiredSetting>(DISPID_STD_DATAACQUIREDSETTING,
                                                                             "DataAcquiredSetting"),
        T::partProperty<part, &A::GetInitialFactorValue, &A::SetInitialFactorValue>(DISPID_STD_INITIALFACTORVALUE,
                                                                           "InitialFactorValue"),
        T::property<&C::GetRepeatCount, &C::SetRepeatCount>(DISPID_STD_REPEATCOUNT, "RepeatCount"),
        T::property<&C::GetShowRepeatsMember, &C::SetShowRepeatsMember>(DISPID_STD_SHOWREPEATS,
                                                                        "ShowRepeats"),
        T::property<&C::GetStandardDistribution, &C::SetStandardDistribution>(DISPID_STD_STANDARDDISTRIBUTION,
                                                                              "StandardDistribution"),
        T::partProperty<part, &A::GetUpdateStdPage, &A::SetUpdateStdPage>(DISPID_STD_UPDATESTDPAGE, "UpdateStdPage"),
        T::partProperty<part, &A::GetUpdateFactorPpg, &A::SetUpdateFactorPpg>(DISPID_STD_UPDATEFACTORPPG,
                                                                     "UpdateFactorPpg"),
        T::method<&C::SetTableActive>(DISPID_STD_SETTABLEACTIVE, "SetTableActive"),
        T::method<&C::GetTableActive>(DISPID_STD_GETTABLEACTIVE, "GetTableActive"),
        T::partMethod<part, &A::HaveCalibrationData>(DISPID_STD_HAVECALIBRATIONDATA, "HaveCalibrationData"),
        T::partMethod<part, &A::ClearTable>(DISPID_STD_CLEARTABLE, "ClearTable"),
        T::partMethod<part, &A::SetInstrumentReadingMember>(DISPID_STD_SETINSTRUMENTREADING,
                                                            "SetInstrumentReading"),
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
