// The settings page of the graph's property sheet: the grid type and the major and minor ticks.
// The third grid type ("major and minor tick lines") is offered only while minor ticks are on.
#pragma once

#include "Spectro/PhotometricsComponents/GraphWin/GraphPropBase.h"

class QCheckBox;
class QComboBox;

class ORVEXA_EXPORT CSettingsPage : public CBasePropPage {
    Q_OBJECT
public:
    enum : int {
        IDC_GRID_COMBO = 1000,
        IDC_MAJOR = 1001,
        IDC_MINOR = 1002,
        IDC_GRID_LABEL = 1062,
        IDC_GRID_GROUP = 1068
    };

    CSettingsPage();

    int m_bMinor = 0;
    int m_bMajor = 0;
    DWORD m_nGridStyle = 1; // 1, 2 or 4
    BOOL m_bComboDisabled = FALSE;
    BOOL m_bShown = FALSE;

    QComboBox* combo() const { return m_combo; }
    QCheckBox* majorCheck() const { return m_major; }
    QCheckBox* minorCheck() const { return m_minor; }

    void OnOK() override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    void OnMajorClicked();
    void OnMinorClicked();
    void DropThirdItem();

    QComboBox* m_combo;
    QCheckBox* m_major;
    QCheckBox* m_minor;
};
