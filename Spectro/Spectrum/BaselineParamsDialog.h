// CBaselineParamsDialog "基线参数": the wavelength range of a baseline correction, each end rounded
// to one decimal and held inside the instrument's range; the two ends must differ.
#pragma once

#include "Common/TevUI/CSHelp.h"

class CIntlEdit;

namespace Spectrum {

class CBaselineParamsDialog : public CCSHelpDialog {
    Q_OBJECT
public:
    enum : int { IDC_START = 1044, IDC_END = 1045 };
    CBaselineParamsDialog(double minimum, double maximum, QWidget* parent = nullptr);
    // Asks for a baseline's range inside (minimum, maximum) starting from start and end; false when
    // cancelled, else start and end hold the user's range.
    static bool AskRange(QWidget* parent, double minimum, double maximum, double& start, double& end);

    double m_dMin, m_dMax;
    double m_dEnd = 0.0;
    double m_dStart = 0.0;

    CIntlEdit* startEdit() const { return m_editStart; }
    CIntlEdit* endEdit() const { return m_editEnd; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    void OnOK() override;

private:
    CIntlEdit* m_editStart;
    CIntlEdit* m_editEnd;
};

} // namespace Spectrum
