// The limits page of the graph's property sheet: the X and both Y ranges, and the automatic
// scaling's axes and percents. The fields are locale-aware number edits (7 significant digits).
#pragma once

#include "Common/TevUI/IntlEdit.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphPropBase.h"

#include <memory>

class CGraphPrv;
class QCheckBox;
class QGroupBox;

// A limit field: the suite's numeric edit in the user's locale.
class ORVEXA_EXPORT CFloatEdit : public CIntlEdit {
    Q_OBJECT
public:
    explicit CFloatEdit(QWidget* parent = nullptr) : CIntlEdit(0, parent) { SetNumSigDigits(7); }
};

class ORVEXA_EXPORT CLimitsPage : public CBasePropPage {
    Q_OBJECT
public:
    enum : int {
        IDC_X_HIGH = 1008,
        IDC_X_LOW = 1009,
        IDC_LEFT_HIGH = 1010,
        IDC_LEFT_LOW = 1011,
        IDC_RIGHT_HIGH = 1012,
        IDC_RIGHT_LOW = 1013,
        IDC_X_AUTO = 1014,
        IDC_Y_AUTO = 1016,
        IDC_X_PERCENT = 1018,
        IDC_Y_PERCENT = 1021,
        IDC_RIGHT_LABEL = 1043,
        IDC_RIGHT_HIGH_LABEL = 1044,
        IDC_RIGHT_LOW_LABEL = 1045,
        IDC_X_LOW_LABEL = 1052,
        IDC_X_HIGH_LABEL = 1053,
        IDC_LEFT_LOW_LABEL = 1054,
        IDC_LEFT_HIGH_LABEL = 1055,
        IDC_X_PERCENT_LABEL = 1056,
        IDC_Y_PERCENT_LABEL = 1057,
        IDC_LEFT_LABEL = 1058,
        IDC_X_GROUP = 1059,
        IDC_Y_GROUP = 1060,
        IDC_AUTO_GROUP = 1061,
    };

    CLimitsPage();
    ~CLimitsPage() override;

    QString m_xFormat, m_yFormat, m_y2Format;
    std::unique_ptr<CGraphPrv> m_graph; // a copy of the edited graph
    int m_bInitialized = 0;
    int m_bShowPercent = 1;
    int m_bShowAxisChecks = 1;
    int m_bXAuto = 0;
    int m_bYAuto = 0;
    double m_xHigh = 0, m_xLow = 0, m_leftHigh = 0, m_rightHigh = 0, m_rightLow = 0, m_leftLow = 0;
    double m_xPercent = 0, m_yPercent = 0;

    CFloatEdit* edit(int id) const;
    // Whether the user changed a value (compared with what the page opened with).
    bool changed() const;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    double m_opened[10] = {};
};
