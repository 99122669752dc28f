// CInstrumentPpg: the newer drivers' instrument page ("Instrument Parameters"), property page 0 in
// the modules' method sheets: measuring mode, slit, detector unit (with its lock and gains shown),
// source lamp and time constant, and "De&tail..." for the detail sheet. It keeps copies of the
// driver's settings while it is open and writes them back on OK; it never talks to the instrument.
// Its method text describes the driver's stored settings.
#pragma once

#include "Spectro/Instruments/UVComSrc/VantorCore/DetailSettingsPps.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorControl.h"
#include "Spectro/Instruments/UVComSrc/Shared/MethodPage.h"

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

namespace UVCom {

class CNumComboBox;

class CInstrumentPpg : public CMethodPage {
    Q_OBJECT
public:
    enum : UINT { IDD = 5215 };
    enum : int {
        IDC_MODE_LABEL = 5305,
        IDC_MODE = 5306,
        IDC_SLIT_LABEL = 5307,
        IDC_SLIT = 5308,
        IDC_UNIT_LABEL = 5309,
        IDC_UNIT = 5310,
        IDC_LAMP_LABEL = 5312,
        IDC_LAMP = 5313,
        IDC_DETECTOR_LABEL = 5314,
        IDC_DETECTOR = 5315,
        IDC_PM_LABEL = 5316,
        IDC_INGAAS_LABEL = 5318,
        IDC_PBS_LABEL = 5319,
        IDC_PM_GAIN = 5320,
        IDC_INGAAS_GAIN = 5321,
        IDC_PBS_GAIN = 5322,
        IDC_DETAIL = 5323,
        IDC_ENERGY = 5324,
        IDC_TC_LABEL = 5377,
        IDC_TC = 5379,
        IDC_KINETICS = 5380,
    };

    explicit CInstrumentPpg(CVantorControl* driver);

    QString title() const override;
    MethodText::Rows textRows() const override;

    // "De&tail...": checks the page, runs the detail sheet and takes its values after OK.
    void OnDetail();
    // Runs the detail sheet in place of its modal loop (its result counts as the sheet's).
    std::function<void(CDetailSettingsPps&)> detailSheetRunner;

    // The page's copies (for tests).
    const DetectorUnitTable& units() const { return m_units; }
    const MeasurementOptions& options() const { return m_options; }
    bool differentReference() const { return m_differentReference; }

protected:
    void OpenPage() override;
    void OnOK() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    void build();
    // Shows the chosen unit's lock and gains.
    void showUnit();
    void unitChanged();
    // The sample unit's code chosen in the combo (-1: none).
    int chosenUnit() const;

    CVantorControl* m_driver;

    int m_mode = 0, m_slit = 0, m_lamp = 0, m_timeConstant = 0, m_unitIndex = -1;
    DetectorUnitTable m_units;
    MeasurementOptions m_options;
    bool m_differentReference = false;

    QComboBox* m_modeBox = nullptr;
    CNumComboBox* m_slitBox = nullptr;
    QComboBox* m_unitBox = nullptr;
    QComboBox* m_lampBox = nullptr;
    CNumComboBox* m_tcBox = nullptr;
    QLabel* m_detector = nullptr;
    QLabel* m_gains[3] = {};
    QPushButton* m_detail = nullptr;
};

} // namespace UVCom
