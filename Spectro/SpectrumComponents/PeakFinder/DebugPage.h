// The peak finder's debug page (registered, not among the pages the control offers) and its two
// dialogs: it adds earlier-package spectrum files as data sets, removes one or all, writes a data
// set's table as text, selects the table, and edits the X heading and the decimal places.
#pragma once

#include "Common/TevOcx/TevOlePpg.h"
#include "Common/TevUI/Dialog.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderIds.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace PeakFinder {

class CPeakFinderCtrl;

// "Remove Data - DEBUG": OK removes the chosen data set.
class ORVEXA_EXPORT CRemovDlg : public CDialog {
    Q_OBJECT
public:
    CRemovDlg(CPeakFinderCtrl& control, QWidget* parent = nullptr);
    QComboBox* nameList() const { return m_names; }
    QString chosen() const { return m_name; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CPeakFinderCtrl& m_control;
    QComboBox* m_names;
    QString m_name;
};

// "Save As ASCII - DEBUG": OK writes the chosen data set's table (an empty delimiter is ",").
class ORVEXA_EXPORT CASCIIDlg : public CDialog {
    Q_OBJECT
public:
    CASCIIDlg(CPeakFinderCtrl& control, QWidget* parent = nullptr);
    QLineEdit* pathEdit() const { return m_path; }
    QComboBox* nameList() const { return m_names; }
    QLineEdit* delimiterEdit() const { return m_delimiter; }
    QLineEdit* qualifierEdit() const { return m_qualifier; }
    QPushButton* browseButton() const { return m_browse; }
    // The save-file dialog (replaced by tests); an empty path when cancelled.
    std::function<QString(QWidget*, const QString& filter)> chooseFile;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CPeakFinderCtrl& m_control;
    QLineEdit* m_path;
    QPushButton* m_browse;
    QComboBox* m_names;
    QLineEdit* m_delimiter;
    QLineEdit* m_qualifier;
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
