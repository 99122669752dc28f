/*
 * Lets the user operate the instrument directly, each tick or click acting at once through the
 * driver without waiting for OK. Opening the page reads the lamp states, enables the controls that
 * suit the connected system type and notes the current wavelength. That wavelength is what the
 * page goes back to when zero-order light ends, whether by unticking the box or by closing with OK
 * or Cancel. The check boxes act on their toggled signal, which also fires when code changes them,
 * so code that sets a box blocks its signals first.
 */
#include "Spectro/Instruments/UVComSrc/SerialCore/MaintenancePage.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/MessageService.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/InitializationDlg.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/LampNumbers.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/UVControl.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace UVCom {

namespace {

// An OK/Cancel question of the driver's table; true for OK.
bool confirm(int id, UINT style, QWidget* parent)
{
    return showDriverMessage(id, MB_OKCANCEL | style, parent) == IDOK;
}

} // namespace

CMaintenancePpg::CMaintenancePpg(CUVControl* driver) : CCSHelpPPG(IDD), m_driver(driver)
{
    setWindowTitle(QStringLiteral("Maintenance"));
    auto* grid = new QGridLayout(this);
    // Gives a widget its control id and hands it back, so it can be numbered in the same
    // expression that lays it out. OnInitDialog finds the controls by these ids.
    const auto add = [this](QWidget* w, int id) {
        TevUtil::SetControlId(w, id);
        return w;
    };
    auto* lampLabel = new QLabel(QStringLiteral("L&amp Status:"), this);
    m_lamps[WI] = new QCheckBox(QStringLiteral("WI"), this);
    m_lamps[D2] = new QCheckBox(QStringLiteral("D2"), this);
    lampLabel->setBuddy(m_lamps[WI]);
    auto* lamps = new QHBoxLayout;
    lamps->addWidget(add(m_lamps[WI], IDC_WI));
    lamps->addWidget(add(m_lamps[D2], IDC_D2));
    lamps->addStretch(1);
    grid->addWidget(add(lampLabel, IDC_LAMP_LABEL), 0, 0);
    grid->addLayout(lamps, 0, 1);
    auto* lockLabel = new QLabel(QStringLiteral("&System Lock:"), this);
    m_lock = new QCheckBox(this);
    lockLabel->setBuddy(m_lock);
    grid->addWidget(add(lockLabel, IDC_LOCK_LABEL), 1, 0);
    grid->addWidget(add(m_lock, IDC_LOCK), 1, 1);
    auto* zeroLabel = new QLabel(QStringLiteral("Set &Zero Order Light:"), this);
    m_zero = new QCheckBox(this);
    zeroLabel->setBuddy(m_zero);
    grid->addWidget(add(zeroLabel, IDC_ZERO_LABEL), 2, 0);
    grid->addWidget(add(m_zero, IDC_ZERO_ORDER), 2, 1);
    auto* fineLabel = new QLabel(QStringLiteral("Fine Baseline:"), this);
    auto* perform = new QPushButton(QStringLiteral("&Perform"), this);
    grid->addWidget(add(fineLabel, IDC_FINE_LABEL), 3, 0);
    grid->addWidget(add(perform, IDC_FINE_BASELINE), 3, 1, Qt::AlignLeft);
    auto* rom = new QLabel(QStringLiteral("Rom Version:"), this);
    rom->setEnabled(false);
    grid->addWidget(add(rom, IDC_ROM), 4, 0);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(1, 1);
    for (int lamp : {D2, WI})
        connect(m_lamps[lamp], &QCheckBox::toggled, this, [this, lamp](bool on) { switchLamp(lamp, on); });
    connect(m_zero, &QCheckBox::toggled, this, [this](bool on) { zeroOrderToggled(on); });
    connect(m_lock, &QCheckBox::toggled, this, [this](bool on) { lockToggled(on); });
    connect(perform, &QPushButton::clicked, this, [this] { fineBaseline(); });
}

BOOL CMaintenancePpg::OnInitDialog()
{
    CCSHelpPPG::OnInitDialog();
    readLamps();
    const int t = m_driver->systemType();
    // Types 2, 6 and 9 get the fine baseline, and the rest get zero-order light instead. The lock
    // is also withheld from types 3 and 4: type 3, for example, has zero-order light but neither
    // the lock nor the fine baseline.
    const bool fixedSlit = t == 2 || t == 6 || t == 9;
    for (int id : {int(IDC_FINE_BASELINE), int(IDC_FINE_LABEL)})
        TevUtil::FindControl(this, id)->setEnabled(fixedSlit);
    for (int id : {int(IDC_ZERO_ORDER), int(IDC_ZERO_LABEL)})
        TevUtil::FindControl(this, id)->setEnabled(!fixedSlit);
    for (int id : {int(IDC_LOCK), int(IDC_LOCK_LABEL)})
        TevUtil::FindControl(this, id)->setEnabled(!fixedSlit && t != 3 && t != 4);
    int wavelength = 0;
    // If the read fails, the default of 7000 (700.0 nm) stays as the wavelength to return to.
    if (SUCCEEDED(m_driver->GetScanWavelength(&wavelength)))
        m_returnWavelength = wavelength;
    const std::pair<UINT, std::initializer_list<int>> help[] = {
        {17001, {IDC_LAMP_LABEL, IDC_WI, IDC_D2}}, {17002, {IDC_LOCK_LABEL, IDC_LOCK}},
        {17003, {IDC_ZERO_LABEL, IDC_ZERO_ORDER}}, {17004, {IDC_FINE_LABEL, IDC_FINE_BASELINE}}, {17005, {IDC_ROM}}};
    for (const auto& [helpId, ids] : help)
        for (int id : ids)
            SetDlgItemHelpID(this, UINT(id), helpId);
    return TRUE;
}

void CMaintenancePpg::readLamps()
{
    for (int lamp : {D2, WI}) {
        BOOL on = FALSE;
        // Without the blocker, showing a lamp's state would run switchLamp and send a command to
        // the instrument. A lamp whose state cannot be read is shown as off.
        const QSignalBlocker block(m_lamps[lamp]);
        m_lamps[lamp]->setChecked(SUCCEEDED(m_driver->GetLampStatus(lamp, &on)) && on);
    }
}

void CMaintenancePpg::switchLamp(int lamp, bool on)
{
    HRESULT hr = S_OK;
    {
        // The inner block ends the wait cursor before an error box can open; the zero-order
        // methods do the same.
        ScopedWaitCursor wait;
        hr = m_driver->SetLampStatus(lamp, on ? TRUE : FALSE);
    }
    if (FAILED(hr))
        ReportInstrumentError(hr, this);
}

void CMaintenancePpg::zeroOrderToggled(bool on)
{
    if (!on) {
        leaveZeroOrder();
        return;
    }
    // Cancel is the default button, so pressing Enter by habit does not start the mode.
    if (!confirm(IDS_CONFIG_ZERO_ORDER_ASK, MB_ICONEXCLAMATION | MB_DEFBUTTON2, this)) {
        // The box is unticked silently, so that taking back the tick does not run this handler
        // again.
        const QSignalBlocker block(m_zero);
        m_zero->setChecked(false);
        return;
    }
    HRESULT hr = S_OK;
    {
        ScopedWaitCursor wait;
        hr = m_driver->SetZeroOrderLight();
    }
    if (FAILED(hr)) {
        ReportInstrumentError(hr, this);
        const QSignalBlocker block(m_zero);
        m_zero->setChecked(false);
        return;
    }
    // Set only after the instrument accepted the mode; leaveZeroOrder relies on it to know whether
    // there is anything to end.
    m_zeroOrder = true;
}

void CMaintenancePpg::leaveZeroOrder()
{
    if (!m_zeroOrder)
        return;
    // Cleared before the command goes out, so unticking the box and closing the sheet afterwards
    // send one leave command, not two.
    m_zeroOrder = false;
    HRESULT hr = S_OK;
    {
        ScopedWaitCursor wait;
        hr = m_driver->LeaveZeroOrderLight(m_returnWavelength);
    }
    if (FAILED(hr))
        ReportInstrumentError(hr, this);
}

void CMaintenancePpg::lockToggled(bool on)
{
    // The lock works one way from here: unticking the box sends nothing.
    if (!on)
        return;
    if (!confirm(IDS_CONFIG_LOCK_BENCH_ASK, MB_ICONEXCLAMATION | MB_DEFBUTTON2, this)) {
        const QSignalBlocker block(m_lock);
        m_lock->setChecked(false);
        return;
    }
    if (const HRESULT hr = m_driver->LockPhotometer(); FAILED(hr)) {
        ReportInstrumentError(hr, this);
        return;
    }
    // findChildren goes through nested children too, so after a successful lock no control of the
    // page can send another command, the lock box included.
    for (QWidget* w : findChildren<QWidget*>())
        w->setEnabled(false);
    showDriverMessage(IDS_CONFIG_BENCH_LOCKED, MB_OK, this);
}

void CMaintenancePpg::fineBaseline()
{
    // This call only starts the run; the modal progress dialog below stays up while it goes on.
    if (const HRESULT hr = m_driver->StartFineBaseline(); FAILED(hr)) {
        ReportInstrumentError(hr, this);
        return;
    }
    CInitProgressDlg progress(m_driver, this);
    progress.exec();
    // A terminated run leaves no history line. Otherwise system type 2 is recorded with the 2NM
    // text and the other types with the 1NM text.
    if (!progress.terminated())
        m_driver->addHistoryLines({driverString(m_driver->systemType() == 2 ? IDS_CONFIG_FINE_BASELINE_2NM : IDS_CONFIG_FINE_BASELINE_1NM)});
    // Read again after finished and terminated runs alike, so the boxes show the lamps as they are
    // now.
    readLamps();
}

void CMaintenancePpg::OnOK()
{
    leaveZeroOrder(); // the instrument does not stay in zero-order light when the sheet closes
    CCSHelpPPG::OnOK();
}

void CMaintenancePpg::OnCancel()
{
    // Cancel must end zero-order light just as OK does. It takes back nothing else, since lamp
    // switches were sent when the boxes were clicked.
    leaveZeroOrder();
    CCSHelpPPG::OnCancel();
}

} // namespace UVCom
