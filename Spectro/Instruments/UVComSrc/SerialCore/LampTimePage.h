// CLampUsedTimePpg: the configuration sheet's "Lighting Time of Lamp" page: the hours the WI and
// D2 lamps have been lit, and their reset after a lamp is replaced (recorded in the instrument's
// history when a history sink is registered).
#pragma once

#include "Common/TevUI/CSHelp.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace UVCom {

class CUVControl;

class CLampUsedTimePpg : public CCSHelpPPG {
    Q_OBJECT
public:
    enum : UINT { IDD = 5213 };
    enum : int {
        IDC_RESET_WI = 5298, IDC_RESET_D2 = 5299, IDC_WI_HOURS = 5300, IDC_D2_HOURS = 5301, IDC_STATUS = 5302,
        IDC_WI_GROUP = 5303, IDC_D2_GROUP = 5304, IDC_WI_UNIT = 5305, IDC_D2_UNIT = 5306,
    };
    explicit CLampUsedTimePpg(CUVControl* driver);

protected:
    BOOL OnInitDialog() override;

private:
    bool showHours(int lamp); // false when the read failed (its box shown)
    void reset(int lamp);
    QLabel* hoursText(int lamp) const;

    CUVControl* m_driver;
    QLabel* m_hours[2] = {}; // by the driver's lamp number: 0 D2, 1 WI
    QLabel* m_status = nullptr;
};

} // namespace UVCom
