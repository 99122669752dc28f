// The peak finder's debug page (registered, not among the pages the control offers) and its two
// dialogs: it adds earlier-package spectrum files as data sets, removes one or all, writes a data
// set's table as text, selects the table, and edits the X heading and the decimal places.
#pragma once

#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderIds.h"
#include "Spectro/SpectrumComponents/SpectroControl/DebugDialogs.h"
#include "Spectro/SpectrumComponents/SpectroControl/DebugPage.h"

class QCheckBox;

namespace PeakFinder {

class CPeakFinderCtrl;

// "Remove Data - DEBUG" and "Save As ASCII - DEBUG" with the peak finder's ids and texts.
class ORVEXA_EXPORT CRemovDlg : public SpectroControl::CRemoveDataDlg {
    Q_OBJECT
public:
    CRemovDlg(CPeakFinderCtrl& control, QWidget* parent = nullptr);
};

class ORVEXA_EXPORT CASCIIDlg : public SpectroControl::CSaveTextDlg {
    Q_OBJECT
public:
    CASCIIDlg(CPeakFinderCtrl& control, QWidget* parent = nullptr);
};

class ORVEXA_EXPORT CDebugPPG : public SpectroControl::CDebugPage {
    Q_OBJECT
public:
    enum : int {
        IDC_ADD = 207,
        IDC_REMOVE = 208,
        IDC_REMOVE_ALL = 209,
        IDC_SAVE_ASCII = 210,
        IDC_SELECT_ALL = 211,
        IDC_X_TEXT = 212,
        IDC_X_DECIMALS = 213,
        IDC_Y_DECIMALS = 214,
        IDC_SECURITY = 239,
    };

    CDebugPPG();
    CLSID GetPageClassID() const override { return CLSID_DebugPage; }

protected:
    void OnSetPageSite() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    CPeakFinderCtrl* control() const;

    QCheckBox* m_security = nullptr;
};

} // namespace PeakFinder
