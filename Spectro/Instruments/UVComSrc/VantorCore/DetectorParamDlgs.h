// The two panels that the detail sheet's detector page places beside its tree: the unit panel
// (detector lock, apply-to-all, the change wavelengths) and the detector panel (its gain). A panel
// holds its values in its fields and checks them on the way back with the standard range message;
// Enter and Esc are left to the sheet.
#pragma once

#include "Common/TevUtil/DataExchange.h"
#include "Platform/Base/WinTypes.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;

namespace UVCom {

class CVantorNumberEdit;

// Inclusive ranges of the wavelength boxes of the detail sheet, nm.
inline constexpr double GratingChangeLow = 700, GratingChangeHigh = 1000;
inline constexpr double LampChangeLow = 282, LampChangeHigh = 393;
inline constexpr double FirstDetectorChangeLow = 700, FirstDetectorChangeHigh = 1000;
inline constexpr double SecondDetectorChangeLow = 1600, SecondDetectorChangeHigh = 1800;
// What a wavelength box of the detail sheet takes.
inline constexpr int WavelengthChars = 7;

// The class library's number exchange for the driver's numeric box: the value written with the
// box's significant digits, read back in the user's separators; an unreadable text shows the
// standard message and fails the exchange.
void DDX_Number(TevUtil::CDataExchange* pDX, int nIDC, double& value);
// A numeric box for wavelengths (at most WavelengthChars characters).
CVantorNumberEdit* makeWavelengthEdit(QWidget* parent, int controlId);

class CDetectorPanel : public QWidget {
    Q_OBJECT
public:
    explicit CDetectorPanel(QWidget* parent) : QWidget(parent) {}
    // Moves the values between the controls and the fields; false (message shown, control
    // focused) when a value is refused.
    bool UpdateData(bool save);

protected:
    virtual void DoDataExchange(TevUtil::CDataExchange* pDX) = 0;
};

class CDetectorUnitParamDlg : public CDetectorPanel {
    Q_OBJECT
public:
    enum : UINT { IDD = 5220 };
    enum : int {
        IDC_LOCK_LABEL = 5392,
        IDC_LOCK = 5337,
        IDC_APPLY_ALL = 5344,
        IDC_GROUP = 5338,
        IDC_WL1_LABEL = 5339,
        IDC_WL1 = 5340,
        IDC_WL2_LABEL = 5341,
        IDC_WL2 = 5342,
    };

    CDetectorUnitParamDlg(int unit, int lock, int applyToAll, double wavelength1, double wavelength2,
                          bool editable, QWidget* parent);

    int m_lock;       // DetectorType, -1 Auto
    int m_applyToAll; // the lock holds for every measurement mode
    double m_wavelength[2];

protected:
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    void enableWavelengths();

    int m_unit;
    bool m_editable;
    QComboBox* m_lockBox;
};

class CDetectorParamDlg : public CDetectorPanel {
    Q_OBJECT
public:
    enum : UINT { IDD = 5221 };
    enum : int { IDC_GAIN_LABEL = 5393, IDC_GAIN = 5343 };

    CDetectorParamDlg(int unit, int detector, int gain, bool editable, QWidget* parent);
    // How many gain steps the detector has: PM 8, InGaAs 6, PbS 5, the PbS of unit 2 only 4.
    static int gainSteps(int unit, int detector);

    int m_gain;

protected:
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
};

} // namespace UVCom
