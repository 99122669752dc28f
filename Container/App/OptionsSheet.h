// The container's Options sheet: the operating mode (GLP, security, normal) and the auto-save
// interval, kept in the registry section "AmbientProps".
#pragma once

#include "Common/TevUI/CSHelp.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace Container {

// Control ids of the "General" page.
enum : int {
    IDC_AUTOSAVE_INTERVAL = 1004,
    IDC_AUTOSAVE_SPIN = 1012,
    IDC_AUTOSAVE_LABEL = 1028,
    IDC_AUTOSAVE_MINUTES = 1029,
    IDC_MODE_GLP = 1033,
    IDC_MODE_SECURITY = 1034,
    IDC_MODE_NORMAL = 1035,
};
constexpr UINT IDD_AMBIENT_GENERAL = 30056;

class ORVEXA_EXPORT CAmbientPropSheet : public CCSHelpPSheet {
    Q_OBJECT
public:
    using CCSHelpPSheet::CCSHelpPSheet;
};

class ORVEXA_EXPORT CAmbientProp : public CCSHelpPPG {
    Q_OBJECT
public:
    enum Mode { GlpMode = 0, SecurityMode = 1, NormalMode = 2 };
    static constexpr int MaxInterval = 600;

    explicit CAmbientProp(int interval = 10, BOOL security = TRUE, BOOL glp = TRUE);

    int interval() const { return m_nInterval; }
    BOOL security() const { return m_bSecurity; }
    BOOL glp() const { return m_bGLP; }
    int mode() const { return m_nMode; }

    void OnOK() override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

private:
    void step(int delta);

    QToolButton* m_spinUp = nullptr;
    QToolButton* m_spinDown = nullptr;
    int m_nInterval;
    BOOL m_bSecurity;
    int m_nMode = GlpMode;
    BOOL m_bGLP;
    QRadioButton* m_modes[3] = {};
    QLabel* m_modeNote = nullptr; // why modes are greyed
    QLineEdit* m_interval = nullptr;
};

} // namespace Container
