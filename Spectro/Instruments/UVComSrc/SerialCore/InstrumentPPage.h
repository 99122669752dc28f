// CInstrumentPPage: the driver's instrument-parameter page ("Instrument Parameters"), which a
// measurement module embeds in its method sheet as the driver's page 0. It edits the driver
// object's photometric settings (measuring mode, slit, the energy mode's lamp and gains, the lamp
// and detector change wavelengths, the sample/reference exchange) and never talks to the
// instrument; OK writes them into the driver and marks its settings changed, Cancel writes
// nothing. It describes the driver's settings as method text and can be locked by its host.
//
// One page class serves every family in one of three variants, chosen by the family's data: a
// fixed slit, a selectable slit, or the detector variant with its detector settings.
#pragma once

#include "Spectro/Instruments/UVComSrc/SerialCore/DriverPage.h"

#include <QList>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace UVCom {

class CNumComboBox;

enum class InstrumentPageVariant { FixedSlit, SelectableSlit, Detector };

// What a family puts into its instrument page.
struct InstrumentPageData {
    InstrumentPageVariant variant = InstrumentPageVariant::FixedSlit;
    UINT helpBase = 17600;  // help ids from here (the detector variant uses 12 of them)
    double fixedSlit = 1.0; // nm, the fixed-slit variant's width
    QList<double> slits;    // nm, the slit list of the other variants
    int bracketedFrom = -1; // the detector variant: entries from here on are "(12)", "(20)", ...
};

// The page data of the RX23X family, and of one family of each other variant (rows of the model table).
InstrumentPageData rx23xPageData();
InstrumentPageData selectableSlitPageData(); // the RX42X family's
InstrumentPageData detectorPageData();       // the RX61X family's

class CInstrumentPPage : public CDriverPage {
    Q_OBJECT
public:
    enum : UINT { IDD = 130 };
    // Control ids of the page (labels and controls; the detector variant numbers its own).
    enum : int {
        IDC_MODE = 1000, IDC_GAIN = 1001, IDC_SR = 1002, IDC_LAMP_WAVELENGTH = 1003, IDC_SLIT_LIST = 1004,
        IDC_LAMP = 1005, IDC_PBS_GAIN = 1006, IDC_ENERGY = 1007, IDC_DETECTOR = 1012,
        IDC_DETECTOR_WAVELENGTH = 1013, IDC_DETECTOR_LOCK = 1014, IDC_SLIT_PROGRAM = 1015, IDC_FIXED_SLIT = 1014,
    };

    CInstrumentPPage(CUVControl* driver, const InstrumentPageData& data);

    InstrumentPageVariant variant() const { return m_data.variant; }
    QString title() const override;
    MethodText::Rows textRows() const override;

protected:
    void OpenPage() override;
    void OnOK() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    void build();
    void updateEnergyGroup();
    QList<int> energyControls() const;
    QList<int> lockedControls() const;
    void attachHelpIds();
    void enable(const QList<int>& ids, bool on);
    QString slitText(int index) const;

    InstrumentPageData m_data;

    // The page's copies of the driver's members.
    int m_photometricMode = 0, m_slitIndex = 0, m_counterDirection = 0, m_pmtGain = 0, m_pbsGain = 0;
    int m_lightSourceMode = 0, m_detector = 0, m_detectorMode = 0, m_slitProgram = 0;
    double m_lampWavelength = 0, m_detectorWavelength = 0; // nm

    QComboBox* m_mode = nullptr;
    CNumComboBox* m_slitList = nullptr;
    QLabel* m_fixedSlit = nullptr;
    QGroupBox* m_energy = nullptr;
};

} // namespace UVCom
