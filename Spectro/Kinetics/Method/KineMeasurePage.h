// CKineMeasurePPG "Measurement": the acquisition of a time course: Auto or Manual timing (total
// time, cycle time, number of readings, time unit), the wavelength mode and wavelengths, the
// graph's Y range, delay time and event recording, the activity region and the two factors. The
// timing is fitted to what the instrument can keep (KineTiming). Kept in "AcquisitionStream".
#pragma once

#include "Spectro/Kinetics/Method/KineTiming.h"
#include "Spectro/ModuleFramework/ModuleBasePropPage.h"

class CIntlEdit;
class QCheckBox;
class QComboBox;
class QRadioButton;

namespace Kinetics {

struct KineMeasureSettings {
    KineTiming timing;
    double activityStart = 10.0;
    double activityEnd = 90.0;
    double yUpper = 4.0;
    double yLower = 0.0;
    double wavelength1 = 500.0;
    double wavelength2 = 600.0;
    double factor = 1.0;
    double correctionFactor = 1.0;
};

class CKineMeasurePPG : public Spectrum::CModuleBasePropPage {
    Q_OBJECT
public:
    enum : int {
        IDC_AUTO = 1075,
        IDC_MANUAL = 1076,
        IDC_TOTAL_TIME = 1077,
        IDC_TIME_UNIT = 1078,
        IDC_CYCLE_TIME = 1079,
        IDC_READINGS = 1081,
        IDC_ENABLE_DELAY = 1082,
        IDC_ACTIVITY_START = 1083,
        IDC_ACTIVITY_END = 1084,
        IDC_RECORD_EVENTS = 1085,
        IDC_FACTOR = 1090,
        IDC_CORRECTION = 1091,
        IDC_WL1 = 1095,
        IDC_WL2 = 1096,
        IDC_Y_UPPER = 1123,
        IDC_Y_LOWER = 1124,
        IDC_WL_TYPE = 1129,
    };
    CKineMeasurePPG();
    ~CKineMeasurePPG() override;

    KineMeasureSettings m_settings;
    // TRUE while time-course files are loaded: a changed time unit must be confirmed.
    BOOL m_bTimeUnitWarning = FALSE;

    // What the instrument answers now (nothing without one).
    KineInstrumentAnswers AskInstrument() const;
    void RecalculateAuto(int unit);
    void RecalculateManual(int unit);
    // Recalculates in the current mode and unit.
    void Recalculate();
    void RefreshInstrumentTiming();
    // Timing recalculated behind the page (the instrument's cells changed after OK): the
    // controls show it, and Cancel goes back to it.
    void ShowRecalculatedTiming();
    // Swaps a reversed activity region or Y range; the control to focus after a message, or 0.
    int ValidateTiming();
    void EnableTimingControls(BOOL manual);
    const KineMeasureSettings& snapshot() const { return m_saved; }

    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

protected:
    void GetTextTable(QStringList& labels, QStringList& values) override;
    HRESULT InitNewSettings() override;
    void SaveRestoreSettings(BOOL save) override;
    void Serialize(CArchive& ar) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    // Read the controls, act, show the values.
    template <class Action> void readActShow(Action action);
    void onAuto();
    void onWavelengthType();
    void setUnit(int unit);
    void focusControl(int id);

    CIntlEdit* edit(int id) const;
    QRadioButton* m_radioAuto;
    QRadioButton* m_radioManual;
    bool m_bExchanging = false;
    QComboBox* m_cbUnit;
    QComboBox* m_cbType;
    QCheckBox* m_btnDelay;
    QCheckBox* m_btnEvents;
    KineMeasureSettings m_saved;
};

} // namespace Kinetics
