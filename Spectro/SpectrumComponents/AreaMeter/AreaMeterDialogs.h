// The area meter's test dialogs, opened from its debug page: data sets made or removed, regions
// added or removed, text export, templates and a range. They work through the control's
// ordinary operations only.
#pragma once

#include "Common/TevUI/Dialog.h"

#include <cstdint>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace AreaMeter {

class CAreaMeterCtrl;

// A synthetic data set from start to end in steps of interval, X falling, Y a sine that restarts
// every 18 points; or a data set (or all) removed.
struct SyntheticData {
    std::vector<double> x, y;
};
// Empty when the interval is not positive or the count would be beyond kMaxSyntheticPoints.
ORVEXA_EXPORT SyntheticData MakeSyntheticData(double start, double end, double interval);
inline constexpr double kMaxSyntheticPoints = 1000000;

class ORVEXA_EXPORT CAddDataDlg : public CDialog {
    Q_OBJECT
public:
    enum : int {
        IDC_START = 211,
        IDC_END = 212,
        IDC_INTERVAL = 213,
        IDC_NAME = 214,
        IDC_REMOVE_NAME = 215,
        IDC_REMOVE_ALL = 217,
        IDC_ADD_MODE = 218,
        IDC_REMOVE_MODE = 219,
        IDC_MODE_FIRST = 245, // 245-250: photometric modes -1..4
    };
    CAddDataDlg(CAreaMeterCtrl& control, QWidget* parent = nullptr);

protected:
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    void OnOK() override;

private:
    void enableMode();
    CAreaMeterCtrl& m_control;
    QRadioButton* m_add;
    QRadioButton* m_remove;
    double m_start = 800, m_end = 200, m_interval = 1.0;
    int m_mode = 0;
};

class ORVEXA_EXPORT CAddRegionDlg : public CDialog {
    Q_OBJECT
public:
    enum : int {
        IDC_NAME = 220,
        IDC_START = 221,
        IDC_END = 222,
        IDC_REMOVE_ALL = 225,
        IDC_ADD_MODE = 227,
        IDC_REMOVE_MODE = 228,
        IDC_COLOUR = 230,
        IDC_DESCRIPTION = 257,
    };
    CAddRegionDlg(CAreaMeterCtrl& control, QWidget* parent = nullptr);
    std::uint32_t colour() const { return m_colour; }
    int hatch() const { return m_hatch; }

protected:
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    void OnOK() override;

private:
    void enableMode();
    CAreaMeterCtrl& m_control;
    QRadioButton* m_add;
    QRadioButton* m_remove;
    double m_start = 0, m_end = 0;
    std::uint32_t m_colour = 255;
    int m_hatch = 5;
};

class ORVEXA_EXPORT CAsciiSaveDlg : public CDialog {
    Q_OBJECT
public:
    enum : int { IDC_FILE = 236, IDC_SAVE = 238, IDC_DELIMITER = 239, IDC_QUALIFIER = 258 };
    CAsciiSaveDlg(CAreaMeterCtrl& control, QWidget* parent = nullptr);

private:
    CAreaMeterCtrl& m_control;
};

class ORVEXA_EXPORT CSaveTemplateDlg : public CDialog {
    Q_OBJECT
public:
    enum : int { IDC_FILE = 232, IDC_SAVE = 233, IDC_LOAD = 234 };
    CSaveTemplateDlg(CAreaMeterCtrl& control, QWidget* parent = nullptr);

private:
    CAreaMeterCtrl& m_control;
};

class ORVEXA_EXPORT CSetRangeDlg : public CDialog {
    Q_OBJECT
public:
    enum : int { IDC_START = 254, IDC_END = 255 };
    CSetRangeDlg(CAreaMeterCtrl& control, QWidget* parent = nullptr);

protected:
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    void OnOK() override;

private:
    CAreaMeterCtrl& m_control;
    double m_start = 0, m_end = 0;
};

} // namespace AreaMeter
