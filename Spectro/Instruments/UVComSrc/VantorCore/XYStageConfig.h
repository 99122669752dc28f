// CXYStageConfig: the configuration sheet's "X-Y Stage Maintenance" page: the stage's firmware
// version and the safety setup of its urgency stop (the stop that halts the stage when the hatch
// is opened). Cancelling the sheet after the page changed the setting sends the old one back.
#pragma once

#include "Common/TevUI/CSHelp.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace UVCom {

class CVantorControl;

// "X-Y Stage Safety Function setup": disabling the urgency stop needs "OK" typed into the box.
class CXYSafetyDlg : public QDialog {
    Q_OBJECT
public:
    CXYSafetyDlg(bool disabled, QWidget* parent = nullptr);
    bool disableChosen() const;
    QCheckBox* disableBox() const { return m_disable; }
    QLineEdit* confirmBox() const { return m_confirm; }
    QPushButton* okButton() const { return m_ok; }

private:
    void onToggled(bool checked);
    QCheckBox* m_disable;
    QLabel* m_prompt;
    QLineEdit* m_confirm;
    QPushButton* m_ok;
};

class CXYStageConfig : public CCSHelpPPG {
    Q_OBJECT
public:
    explicit CXYStageConfig(CVantorControl* driver);

    void OnCancel() override;

    // "Set up &Safety Function...".
    void setUpSafety();
    // The safety dialog: the choice (TRUE disable) or -1 when cancelled; replaceable for tests.
    std::function<int(bool disabledNow, QWidget* owner)> askSafety;

    QString versionText() const;
    QString safetyText() const;
    QPushButton* safetyButton() const { return m_setup; }
    QGroupBox* versionGroup() const { return m_versionGroup; }

protected:
    BOOL OnInitDialog() override;

private:
    void showSafety();
    // The stage's urgency stop words; false after showing the failure.
    bool readStop(BOOL* stoppedNow, BOOL* disabled);

    CVantorControl* m_driver;
    bool m_disabledAtOpen = false;
    bool m_changed = false;
    QGroupBox* m_versionGroup;
    QLabel* m_version;
    QGroupBox* m_safetyGroup;
    QLabel* m_safetyIcon;
    QLabel* m_safety;
    QPushButton* m_setup;
};

} // namespace UVCom
