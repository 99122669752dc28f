/*
 * Shows the stage's version and lets the user switch its urgency stop off or on. The page reads
 * the stop from the stage, asks for a choice through askSafety, reads the stop again, writes a
 * differing choice and then reads back what the stage really holds. The device object keeps its
 * own copy of the setting, which feeds the displayed text and the dialog's starting state. A
 * successful write sets m_changed, and OnCancel uses that to send back the setting found when the
 * page opened.
 */
#include "Spectro/Instruments/UVComSrc/VantorCore/XYStageConfig.h"

#include "Common/TevUtil/MessageService.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorControl.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/XYStageStrings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace UVCom {

// The check box is set before its signal is connected, so opening with the stop already disabled
// shows no warning. OK starts disabled in either case: the box has to be toggled before the dialog
// can be accepted.
CXYSafetyDlg::CXYSafetyDlg(bool disabled, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("XYSafety5233"));
    setWindowTitle(QStringLiteral("X-Y Stage Safety Function setup"));
    m_disable = new QCheckBox(QStringLiteral("&Disable Urgency Stop Function"), this);
    m_prompt = new QLabel(QStringLiteral("Please input 'OK' into the following EditBox for your intention check."), this);
    m_prompt->setWordWrap(true);
    m_confirm = new QLineEdit(this);
    m_confirm->setObjectName(QStringLiteral("confirm"));
    m_confirm->setMaxLength(8);
    m_prompt->setBuddy(m_confirm);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_ok->setDefault(true);
    m_disable->setChecked(disabled);
    m_prompt->setEnabled(false);
    m_confirm->setEnabled(false);
    m_ok->setEnabled(false);
    connect(m_disable, &QCheckBox::toggled, this, &CXYSafetyDlg::onToggled);
    // The comparison is exact, so "ok" or "OK " leaves the button disabled.
    connect(m_confirm, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_ok->setEnabled(text == QLatin1String("OK")); });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_disable);
    layout->addWidget(m_prompt);
    layout->addWidget(m_confirm);
    layout->addLayout(buttons);
    setMinimumWidth(380);
}

void CXYSafetyDlg::onToggled(bool checked)
{
    if (checked) {
        xyStageMessage(5281, MB_OK | MB_ICONWARNING, this);
        m_prompt->setEnabled(true);
        m_confirm->setEnabled(true);
        m_ok->setEnabled(m_confirm->text() == QLatin1String("OK"));
        m_confirm->setFocus();
    } else {
        // Clearing a filled box fires textChanged, which disables OK. Enabling OK therefore has to
        // come last. Switching the stop back on needs no typed confirmation.
        m_confirm->clear();
        m_prompt->setEnabled(false);
        m_confirm->setEnabled(false);
        m_ok->setEnabled(true);
    }
}

bool CXYSafetyDlg::disableChosen() const
{
    return m_disable->isChecked();
}

CXYStageConfig::CXYStageConfig(CVantorControl* driver) : CCSHelpPPG(5226), m_driver(driver)
{
    setObjectName(QStringLiteral("XYStageConfig5226"));
    setWindowTitle(QStringLiteral("X-Y Stage Maintenance"));
    m_versionGroup = new QGroupBox(QStringLiteral("Version"), this);
    m_version = new QLabel(QStringLiteral("-"), m_versionGroup);
    m_version->setObjectName(QStringLiteral("version"));
    auto* v = new QHBoxLayout(m_versionGroup);
    v->addWidget(new QLabel(QStringLiteral("X-Y Stage :"), m_versionGroup));
    v->addWidget(m_version, 1);

    m_safetyGroup = new QGroupBox(QStringLiteral("Safety"), this);
    m_safetyIcon = new QLabel(m_safetyGroup);
    m_safety = new QLabel(m_safetyGroup);
    m_safety->setObjectName(QStringLiteral("safety"));
    m_setup = new QPushButton(QStringLiteral("Set up &Safety Function..."), m_safetyGroup);
    m_setup->setObjectName(QStringLiteral("setupSafety"));
    auto* s = new QGridLayout(m_safetyGroup);
    s->addWidget(m_safetyIcon, 0, 0, Qt::AlignTop);
    s->addWidget(m_safety, 0, 1);
    s->addWidget(m_setup, 1, 1, Qt::AlignLeft);
    s->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_versionGroup);
    layout->addWidget(m_safetyGroup);
    layout->addStretch(1);
    connect(m_setup, &QPushButton::clicked, this, &CXYStageConfig::setUpSafety);

    // The answer has three values: 1 disables the stop, 0 enables it and -1 means cancelled.
    // Callers have to test for a negative value before using it as a boolean.
    askSafety = [](bool disabledNow, QWidget* owner) {
        CXYSafetyDlg dialog(disabledNow, owner);
        return dialog.exec() == QDialog::Accepted ? int(dialog.disableChosen()) : -1;
    };
}

BOOL CXYStageConfig::OnInitDialog()
{
    CCSHelpPPG::OnInitDialog();
    CVantorDevice& device = m_driver->device();
    // This is the device object's copy of the setting, taken before any change, and the value
    // OnCancel restores.
    m_disabledAtOpen = device.emergencyStopDisabled();
    Uv3XYStageVersionInfo version{};
    if (toHResult(device.GetXYStageVersion(), &version) == S_OK) {
        // The minor number is padded to two digits: major 1 and minor 5 show as "1.05".
        m_version->setText(QString::asprintf("%d.%02d", int(version.major), int(version.minor)));
    } else {
        // A stage that does not give its version leaves "-" in place and makes both groups
        // unusable, but the page still opens.
        m_versionGroup->setEnabled(false);
        m_safetyGroup->setEnabled(false);
    }
    showSafety();
    return TRUE;
}

void CXYStageConfig::showSafety()
{
    const bool disabled = m_driver->device().emergencyStopDisabled();
    m_safety->setText(xyStageString(disabled ? 5280 : 5279));
    m_safetyIcon->setPixmap(
        style()->standardIcon(disabled ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxInformation).pixmap(32, 32));
}

// False means that the setup must not go on: either the read failed or the stage is stopped at
// this moment. Each case has already shown its own message, so the caller just returns.
bool CXYStageConfig::readStop(BOOL* stoppedNow, BOOL* disabled)
{
    const auto stop = m_driver->device().GetXYStageEmergencyStop();
    if (!stop) {
        ShowErrorMessage(toHResult(stop), this);
        return false;
    }
    *stoppedNow = stop->first ? TRUE : FALSE;
    *disabled = stop->second ? TRUE : FALSE;
    if (*stoppedNow) {
        xyStageMessage(5292, MB_OK | MB_ICONWARNING, this);
        return false;
    }
    return true;
}

void CXYStageConfig::setUpSafety()
{
    CVantorDevice& device = m_driver->device();
    BOOL stopped = FALSE, disabled = FALSE;
    if (!readStop(&stopped, &disabled))
        return;
    const int choice = askSafety ? askSafety(device.emergencyStopDisabled(), this) : -1;
    // The stop is read a second time because its state can change while the dialog is open. The
    // choice is compared with this fresh value, not with the one from before the dialog.
    if (choice < 0 || !readStop(&stopped, &disabled))
        return;
    if (bool(choice) != bool(disabled)) {
        if (const HRESULT hr = toHResult(device.SetEmergencyStopDisable(choice ? TRUE : FALSE)); hr != S_OK) {
            ShowErrorMessage(hr, this);
            return;
        }
        // Set before the read-back, so that cancelling restores the old setting even when the
        // read-back fails.
        m_changed = true;
        const auto stop = device.GetXYStageEmergencyStop();
        if (!stop) {
            ShowErrorMessage(toHResult(stop), this);
            return;
        }
        // The value read back, not the choice, goes into the device object and the display; a
        // difference between the two shows message 5293.
        disabled = stop->second ? TRUE : FALSE;
        if (bool(choice) != bool(disabled))
            xyStageMessage(5293, MB_OK | MB_ICONWARNING, this);
    }
    device.setEmergencyStopDisabled(disabled != FALSE);
    showSafety();
}

void CXYStageConfig::OnCancel()
{
    if (m_changed) {
        CVantorDevice& device = m_driver->device();
        // The device object's copy changes only when the stage accepted the old setting. A failure
        // is shown, yet the page is cancelled all the same.
        if (const HRESULT hr = toHResult(device.SetEmergencyStopDisable(m_disabledAtOpen ? TRUE : FALSE));
            hr == S_OK)
            device.setEmergencyStopDisabled(m_disabledAtOpen);
        else
            ShowErrorMessage(hr, this);
        m_changed = false;
    }
    CCSHelpPPG::OnCancel();
}

QString CXYStageConfig::versionText() const
{
    return m_version->text();
}

QString CXYStageConfig::safetyText() const
{
    return m_safety->text();
}

} // namespace UVCom
