// The upkeep pages of the configuration sheet: the lamps' lighting times (with their reset) and the
// maintenance page (lamps, system lock, zero-order light, filter lock, 0 % correction, firmware
// versions, mirror protect and the PbS temperature control). Both work on the driver's link; a
// failing command shows the driver's error box and the page stays open.
#pragma once

#include "Common/TevUI/CSHelp.h"
#include "Common/TevUI/IntlEdit.h"

#include <QPointer>
#include <QProgressDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace UVCom {

class CVantorControl;

// The driver build of the numeric box: the box's digits are significant digits and the text never
// takes the exponent form.
class CVantorNumberEdit : public CIntlEdit {
    Q_OBJECT
public:
    using CIntlEdit::CIntlEdit;
    BOOL SetFloat(const double& value);
};

class CLampUsedTimePpg : public CCSHelpPPG {
    Q_OBJECT
public:
    explicit CLampUsedTimePpg(CVantorControl& driver);

    QString wiHours() const;
    QString d2Hours() const;
    QString messageLine() const;
    QPushButton* resetButton(int lamp) const { return m_reset[lamp]; } // 1 WI, 0 D2
    QLabel* ratedLine(int lamp) const { return m_rated[lamp]; }
    // Asks, resets the lamp's time, records it in the history and shows the hours again.
    void OnReset(int lamp);

protected:
    BOOL OnInitDialog() override;

private:
    void showHours(int lamp);

    CVantorControl& m_driver;
    QLabel* m_hours[2];
    QLabel* m_hoursLabel[2];
    QGroupBox* m_group[2];
    QPushButton* m_reset[2];
    QLabel* m_rated[2];
    QLabel* m_message;
};

class CMaintenancePpg : public CCSHelpPPG {
    Q_OBJECT
public:
    CMaintenancePpg(CVantorControl& driver, int filterNormal);

    int filterNormal() const { return m_filterNormal; }
    int returnWavelength() const { return m_returnWavelength; }
    QCheckBox* lampBox(int lamp) const { return m_lamp[lamp]; } // 1 WI, 0 D2
    QCheckBox* systemLockBox() const { return m_lock; }
    QCheckBox* zeroOrderBox() const { return m_zeroOrder; }
    QCheckBox* filterLockBox() const { return m_filterLock; }
    QCheckBox* mirrorProtectBox() const { return m_mirror; }
    QPushButton* performButton() const { return m_perform; }
    QPushButton* resetControlButton() const { return m_resetControl; }
    QGroupBox* firmwareGroup() const { return m_firmware; }
    QString firmwareLine(int i) const; // 0 CPU, 1 FPGA, 2 DSP
    QString conditionLine() const;
    QString pbsStateLine() const;
    bool pbsLineShown() const;
    // The busy window of a running PbS wait (null otherwise); its Cancel ends the wait.
    QProgressDialog* pbsBusyWindow() const { return m_busy; }
    // Pace of the PbS reads, ms.
    void setPbsPollMs(int ms) { m_pbsPollMs = ms; }
    void setPbsSettleMs(int ms) { m_pbsSettleMs = ms; }

    void OnLamp(int lamp);
    void OnSystemLock();
    void OnZeroOrder();
    void OnMirrorProtect();
    void OnPerform();
    void OnResetControl();

    void OnOK() override;
    void OnCancel() override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    void setAllEnabled(bool enabled);
    void showPbsState(int state);
    bool detectorsBothExternal() const;
    // Back to the wavelength of the opening (when zero-order light is on) and the optics restored.
    void returnAndRestore();

    CVantorControl& m_driver;
    int m_filterNormal;
    int m_returnWavelength = 70000;
    int m_pbsPollMs = 100;
    int m_pbsSettleMs = 2000;
    bool m_mirrorRowShown = false;
    bool m_live = false; // opened with a working link and not locked since
    QString m_firmwareCaption;
    QCheckBox* m_lamp[2];
    QCheckBox* m_lock;
    QCheckBox* m_zeroOrder;
    QCheckBox* m_filterLock;
    QCheckBox* m_mirror;
    QLabel* m_mirrorLabel;
    QPushButton* m_perform;
    QPushButton* m_resetControl;
    QLabel* m_pbsLabel;
    QLabel* m_pbsState;
    QLabel* m_condition;
    QGroupBox* m_firmware;
    QLabel* m_versions[3];
    QPointer<QProgressDialog> m_busy;
};

} // namespace UVCom
