// The data list's debug page (registered, not among the pages the control offers): it adds
// earlier-package spectrum files as data sets, removes one or all, selects the table, writes a
// data set's column as text, and edits the X heading and the decimal places. Its remove and
// save-as-text dialogs are the analysis controls' shared ones with the data list's ids.
#pragma once

#include "Spectro/SpectrumComponents/DataList/DataListIds.h"
#include "Spectro/SpectrumComponents/SpectroControl/DebugDialogs.h"
#include "Spectro/SpectrumComponents/SpectroControl/DebugPage.h"

namespace DataList {

class CDListCtrl;

// "Remove Data - DEBUG" on a data list.
class ORVEXA_EXPORT CRemovDlg : public SpectroControl::CRemoveDataDlg {
    Q_OBJECT
public:
    explicit CRemovDlg(CDListCtrl& control, QWidget* parent = nullptr);
};

// "Save As ASCII - DEBUG" on a data list.
class ORVEXA_EXPORT CASCIIDlg : public SpectroControl::CSaveTextDlg {
    Q_OBJECT
public:
    explicit CASCIIDlg(CDListCtrl& control, QWidget* parent = nullptr);
};

class ORVEXA_EXPORT CDebugPPG : public SpectroControl::CDebugPage {
    Q_OBJECT
public:
    enum : int {
        IDC_ADD = 209,
        IDC_REMOVE_ALL = 210,
        IDC_SELECT_ALL = 211,
        IDC_REMOVE = 212,
        IDC_SAVE_ASCII = 213,
        IDC_X_DECIMALS = 214,
        IDC_MAIN_TEXT = 215,
        IDC_Y_DECIMALS = 216,
    };

    CDebugPPG();
    CLSID GetPageClassID() const override { return CLSID_DebugPage; }

protected:
    void OnSetPageSite() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    CDListCtrl* control() const;

    bool m_built = false;
};

} // namespace DataList
