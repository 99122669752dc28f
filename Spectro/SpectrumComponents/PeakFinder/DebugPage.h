// The peak finder's debug page (registered, not among the pages the control offers) and its two
// dialogs: it adds earlier-package spectrum files as data sets, removes one or all, writes a data
// set's table as text, selects the table, and edits the X heading and the decimal places.
#pragma once

#include "Common/TevOcx/TevOlePpg.h"
#include "Common/TevUI/Dialog.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderIds.h"
#include "Spectro/SpectrumComponents/SpectroControl/DebugDialogs.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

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

class ORVEXA_EXPORT CDebugPPG : public TevOcx::CTevOlePpg {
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

    QPushButton* button(int id) const;
    QLineEdit* edit(int id) const;
    // The open-file dialog and the way a dialog runs (replaced by tests).
    std::function<QString(QWidget*, const QString& filter)> chooseFile;
    std::function<int(CDialog&)> runDialog;

protected:
    void OnSetPageSite() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    CPeakFinderCtrl* control() const;
    void addData();

    QCheckBox* m_security = nullptr;
};

} // namespace PeakFinder
