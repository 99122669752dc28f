// CMaintenancePpg: the configuration sheet's "Maintenance" page: the lamps switched by hand, the
// photometer lock for transport, zero-order light for optical adjustment and the fine baseline.
// Every action goes through the driver object and shows a failure with its error box.
#pragma once

#include "Common/TevUI/CSHelp.h"

class QCheckBox;

namespace UVCom {

class CUVControl;

class CMaintenancePpg : public CCSHelpPPG {
    Q_OBJECT
public:
    enum : UINT { IDD = 5211 };
    enum : int {
        IDC_WI = 5262, IDC_D2 = 5263, IDC_LOCK = 5264, IDC_ZERO_ORDER = 5265, IDC_FINE_BASELINE = 5266,
        IDC_FINE_LABEL = 5267, IDC_LOCK_LABEL = 5269, IDC_ZERO_LABEL = 5270, IDC_LAMP_LABEL = 5271, IDC_ROM = 5294,
    };
    explicit CMaintenancePpg(CUVControl* driver);
    bool zeroOrderLight() const { return m_zeroOrder; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void readLamps();
    void switchLamp(int lamp, bool on);
    void zeroOrderToggled(bool on);
    void lockToggled(bool on);
    void fineBaseline();
    void leaveZeroOrder();

    CUVControl* m_driver;
    QCheckBox* m_lamps[2] = {}; // by the driver's lamp number: 0 D2, 1 WI
    QCheckBox* m_lock = nullptr;
    QCheckBox* m_zero = nullptr;
    bool m_zeroOrder = false;
    int m_returnWavelength = 7000; // tenths of a nanometre
};

} // namespace UVCom
