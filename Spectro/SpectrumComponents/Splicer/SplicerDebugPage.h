// The splicer's debug page (registered, not among the control's pages): loads spectra from earlier
// spectrum files into the control and drives its remove and range operations through two small
// dialogs, always through the control's own operations.
#pragma once

#include "Common/TevOcx/TevOlePpg.h"
#include "Common/TevUI/Dialog.h"
#include "Spectro/SpectrumComponents/Splicer/SplicerIds.h"

#include <functional>

class QComboBox;
class QPushButton;

namespace Splicer {

class CSplicerCtrl;

// "Remove Data - DEBUG": the control's names, sorted; OK removes the chosen one.
class ORVEXA_EXPORT CRemoveDataDlg : public CDialog {
    Q_OBJECT
public:
    enum : int { IDC_NAMES = 224 };
    CRemoveDataDlg(CSplicerCtrl& control, QWidget* parent = nullptr);
    QComboBox* nameList() const { return m_names; }
    QString chosen() const { return m_name; }

protected:
    void OnOK() override;

private:
    CSplicerCtrl& m_control;
    QComboBox* m_names;
    QString m_name;
};

// "Set Range - DEBUG": the control's names in its order, the range of the chosen one; OK hands
// the range to the control's SetRange.
class ORVEXA_EXPORT CSetRangeDlg : public CDialog {
    Q_OBJECT
public:
    enum : int { IDC_NAMES = 224, IDC_START = 216, IDC_END = 217 };
    CSetRangeDlg(CSplicerCtrl& control, QWidget* parent = nullptr);
    QComboBox* nameList() const { return m_names; }
    double start() const { return m_start; }
    double end() const { return m_end; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;
    void OnOK() override;

private:
    void loadRange();

    CSplicerCtrl& m_control;
    QComboBox* m_names;
    double m_start = 0.0, m_end = 0.0;
};

class ORVEXA_EXPORT CDebugPPG : public TevOcx::CTevOlePpg {
    Q_OBJECT
public:
    enum : int { IDC_ADD = 218, IDC_REMOVE_ALL = 219, IDC_REMOVE = 220, IDC_SET_RANGE = 221 };

    CDebugPPG();
    CLSID GetPageClassID() const override { return CLSID_SplicerDebugPage; }

    QPushButton* button(int id) const;
    // The open-file dialog and the way a dialog runs (replaced by tests).
    std::function<QString(QWidget*, const QString& filter)> chooseFile;
    std::function<int(CDialog&)> runDialog;

    // The data-set name of a file: "path?title|title".
    static QString DataSetName(const QString& path);

protected:
    void OnSetPageSite() override;

private:
    CSplicerCtrl* control() const;
    void addData();
};

} // namespace Splicer
