// The standards table's own dispatch members: one row per dispatch id, in id order. Ids the table
// does not hold go to the framework's members and the stock properties.
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"

namespace StandardGrid {

// Maps the control's dispatch ids to two automation parts: rows naming TitledAutomation() call
// CTitledTableAutomation members, and rows naming OwnAutomation() call those of
// CStandardGridAutomation. No control is involved when the table is built, since the function is
// static and the rows hold only ids, names and member pointers. One table therefore serves every
// instance.
const CStandardGridCtrl::OwnDispatchTable& CStandardGridCtrl::ownDispatchTable()
{
    using C = CStandardGridCtrl;
    using A = CStandardGridAutomation;
    using T = OwnDispatchTable;
    using W = PhotoTbl::CTitledTableAutomation;
    // Shorthand for the accessor of the own part. It has to be constexpr because the rows take it
    // as a template argument, which must be a constant expression. The RepeatCount row spells out
    // the same accessor, so it reaches the same part.
    constexpr auto part = &C::OwnAutomation;
    // Built on the first call and kept until the program ends. A property row pairs a getter with
    // a setter and a method row names a single member. The quoted name may differ from the C++
    // member: "ShowRepeats" is served by GetShowRepeatsMember and SetShowRepeatsMember, and
    // "SetInstrumentReading" by SetInstrumentReadingMember, so renaming a member must leave the
    // quoted name alone.
    static const T table{
        T::partProperty<&C::TitledAutomation, &W::GetStepValue, &W::SetStepValue>(DISPID_STD_STEPVALUE,
                                                                                  "StepValue"),
        T::partProperty<&C::TitledAutomation, &W::GetAutoFillSelected, &W::SetAutoFillSelected>(
            DISPID_STD_AUTOFILLSELECTED, "AutoFillSelected"),
        T::partProperty<part, &A::GetDefaultSampleIDName, &A::SetDefaultSampleIDName>(
            DISPID_STD_DEFAULTSAMPLEIDNAME, "DefaultSampleIDName"),
        T::partProperty<part, &A::GetDataAcquiredSetting, &A::SetDataAcquiredSetting>(
            DISPID_STD_DATAACQUIREDSETTING, "DataAcquiredSetting"),
        T::partProperty<part, &A::GetInitialFactorValue, &A::SetInitialFactorValue>(
            DISPID_STD_INITIALFACTORVALUE, "InitialFactorValue"),
        T::partProperty<&C::OwnAutomation, &A::GetRepeatCount, &A::SetRepeatCount>(DISPID_STD_REPEATCOUNT,
                                                                                   "RepeatCount"),
        T::partProperty<&C::TitledAutomation, &W::GetShowRepeatsMember, &W::SetShowRepeatsMember>(
            DISPID_STD_SHOWREPEATS, "ShowRepeats"),
        T::partProperty<&C::TitledAutomation, &W::GetStandardDistribution, &W::SetStandardDistribution>(
            DISPID_STD_STANDARDDISTRIBUTION, "StandardDistribution"),
        T::partProperty<part, &A::GetUpdateStdPage, &A::SetUpdateStdPage>(DISPID_STD_UPDATESTDPAGE,
                                                                          "UpdateStdPage"),
        T::partProperty<part, &A::GetUpdateFactorPpg, &A::SetUpdateFactorPpg>(DISPID_STD_UPDATEFACTORPPG,
                                                                              "UpdateFactorPpg"),
        T::partMethod<&C::TitledAutomation, &W::SetTableActive>(DISPID_STD_SETTABLEACTIVE, "SetTableActive"),
        T::partMethod<&C::TitledAutomation, &W::GetTableActive>(DISPID_STD_GETTABLEACTIVE, "GetTableActive"),
        T::partMethod<part, &A::HaveCalibrationData>(DISPID_STD_HAVECALIBRATIONDATA, "HaveCalibrationData"),
        T::partMethod<part, &A::ClearTable>(DISPID_STD_CLEARTABLE, "ClearTable"),
        T::partMethod<part, &A::SetInstrumentReadingMember>(DISPID_STD_SETINSTRUMENTREADING,
                                                            "SetInstrumentReading"),
        T::partMethod<&C::TitledAutomation, &W::AutoSaving>(DISPID_STD_AUTOSAVING, "AutoSaving"),
        T::partMethod<&C::TitledAutomation, &W::SetMeasuringMode>(DISPID_STD_SETMEASURINGMODE,
                                                                  "SetMeasuringMode"),
        T::partMethod<&C::TitledAutomation, &W::GetMeasuringMode>(DISPID_STD_GETMEASURINGMODE,
                                                                  "GetMeasuringMode"),
        T::partMethod<&C::TitledAutomation, &W::GetDataInAscii>(DISPID_STD_GETDATAINASCII, "GetDataInAscii"),
        T::partProperty<&C::TitledAutomation, &W::GetCaption, &W::SetCaption>(DISPID_STD_CAPTION, "Caption"),
        T::partMethod<&C::TitledAutomation, &W::AboutBox>(DISPID_STD_ABOUTBOX, "AboutBox"),
    };
    // The reference stays valid after the return because the table is static; callers share it and
    // cannot change it.
    return table;
}

} // namespace StandardGrid
