// The manipulation control's debug page (registered, not among the control's pages): removes all
// data sets, or one chosen in its dialog, and renames one, always through the control's own
// operations. The buttons for adding data and importing files have no action.
#pragma once

#include "Common/TevOcx/TevOlePpg.h"
#include "Common/TevUI/Dialog.h"
#include "Spectro/SpectrumComponents/Manipulator/ManipulatorIds.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace Manipulator {

class CManipulatorCtrl;

// "Remove Data Set - DEBUG": the chosen name.
class ORVEXA_EXPORT CRemoveDataDlg : public CDialog {
    Q_OBJECT
public:
    CRemoveDataDlg(const QStringList& names, QWidget* parent = nullptr);
    QComboBox* nameList() const { return m_names; }
    QString chosen() const { return m_name; }

protected:
    void OnOK() override;

private:
    QComboBox* m_names;
    QString m_name;
};

// "Rename Data - DEBUG": choosing a data set copies its name into the new-name edit.
class ORVEXA_EXPORT CRenameDataDlg : public CDialog {
    Q_OBJECT
public:
    CRenameDataDlg(const QStringList& names, QWidget* parent = nullptr);
    QComboBox* nameList() const { return m_names; }
    QLineEdit* newNameEdit() const { return m_newName; }
    QString chosen() const { return m_name; }
    QString newName() const { return m_new; }

protected:
    void OnOK() override;

private:
    QComboBox* m_names;
    QLineEdit* m_newName;
    QString m_name, m_new;
};

class ORVEXA_EXPORT CDebugPropertyPage : public TevOcx::CTevOlePpg {
    Q_OBJECT
public:
    enum : int {
        IDC_ADD = 281,
        IDC_REMOVE = 282,
        IDC_REMOVE_ALL = 285,
        IDC_IMPORT_ASCII = 289,
        IDC_IMPORT_SPC = 290,
        IDC_RENAME = 291,
        IDC_SECURITY = 296,
    };

    CDebugPropertyPage();
    CLSID GetPageClassID() const override { return CLSID_ManipulatorDebugPage; }

    QPushButton* button(int id) const;
    // The way a dialog runs (replaced by tests).
    std::function<int(CDialog&)> runDialog;

protected:
    void OnSetPageSite() override;

private:
    CManipulatorCtrl* control() const;
    QStringList names() const;
    void removeData();
    void renameData();

    QCheckBox* m_security = nullptr;
};

} // namespace Manipulator
