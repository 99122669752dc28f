// The two dialogs of an installation from disk: the folder of the disk (with the last five
// folders used) and the choice among the valid scripts found there.
#pragma once

#include "Common/TevUI/CSHelp.h"
#include "Platform/Registry/Registry.h"

#include <QStringList>

class QComboBox;
class QPushButton;

namespace InstrumentBar {

class CInstallationListBox;

enum : UINT {
    IDD_INSTALL_FROM_DISK = 1136,
    IDD_SELECT_INSTALLATION = 1137,
    IDC_BROWSE = 1000,
    IDC_INSTALL_FOLDER = 1007,
    IDC_SCRIPT_LIST = 1009,
    IDC_MODELS_LABEL = 1014,
    IDC_FOLDER_LABEL = 1016,
};

class CInstallFromDiskDlg final : public CCSHelpDialog {
    Q_OBJECT
public:
    CInstallFromDiskDlg(const Platform::Registry::Key& extensionKey, QWidget* parent = nullptr);
    QString folder() const { return m_folder; }
    QComboBox* combo() const { return m_combo; }

protected:
    void OnOK() override;

private:
    void OnBrowse();
    Platform::Registry::Key m_key;
    QComboBox* m_combo;
    QString m_folder;
};

class CSelectInstallation final : public CCSHelpDialog {
    Q_OBJECT
public:
    CSelectInstallation(const QString& folder, QWidget* parent = nullptr);
    QString chosen() const { return m_chosen; }
    const QStringList& scripts() const { return m_scripts; }
    CInstallationListBox* list() const { return m_list; }
    QPushButton* okButton() const { return m_ok; }

protected:
    void OnOK() override;

private:
    QString m_folder;
    QStringList m_scripts; // in the list's order
    CInstallationListBox* m_list;
    QPushButton* m_ok;
    QString m_chosen;
};

// Have Disk: the two dialogs and the installation; the first model registered, empty when none.
QString InstallFromDisk(const Platform::Registry::Key& extensionKey, QWidget* parent);

} // namespace InstrumentBar
