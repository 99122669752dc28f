// The "Axis" page (23210) that an enzyme graph lends to its property sheet: original or converted
// axes, and whether the fit and its marks are drawn (only on original axes).
#pragma once

#include "Common/TevUI/CSHelp.h"

class QCheckBox;
class QComboBox;

namespace Kinetics {

class CMMGraphAxisPPG : public CCSHelpPPG {
    Q_OBJECT
public:
    enum : UINT { IDD = 23210, IDC_AXIS_TYPE = 1061, IDC_SHOW_INFO = 1230, IDC_AXIS_LABEL = 1229 };

    CMMGraphAxisPPG();
    ~CMMGraphAxisPPG() override;

    // Put by the view before the page is lent, read back afterwards.
    int m_nAxisType = -1; // 0 original, 1 converted
    BOOL m_bShowInfo = FALSE;

    BOOL OnSetActive() override;
    void OnCancel() override;

protected:
    BOOL OnInitDialog() override;

private:
    void updateShowInfo();

    int m_nSavedAxisType = -1;
    BOOL m_bSavedShowInfo = FALSE;
    QComboBox* m_cbAxisType = nullptr;
    QCheckBox* m_chkShowInfo = nullptr;
};

} // namespace Kinetics
