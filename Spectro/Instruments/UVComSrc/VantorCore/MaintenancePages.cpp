/*
 * Shows lamp hours on one property page and upkeep actions on another, both working through the
 * driver's device object. OnInitDialog reads the instrument when a page opens and disables the
 * controls if it gets no usable answer. Lamp, lock, zero order and mirror clicks go to the
 * instrument at once, while the filter lock waits for OK. On the maintenance page m_live gates
 * closing: a good OnInitDialog sets it, locking the system clears it, and without it OnOK and
 * OnCancel send nothing. Lamp index 1 is WI and 0 is D2 throughout.
 */
#include "Spectro/Instruments/UVComSrc/VantorCore/MaintenancePages.h"

#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/WaitCursor.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorControl.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace UVCom {

using namespace VantorIds;

namespace {

enum : int {
    // The three names after IDC_WI_HOURS count on from it, so they are 5271 to 5273.
    // IDC_LAMP_LABEL is 5271 as well, which works because the two ids sit on controls of different
    // pages.
    IDC_WI_HOURS = 5270, IDC_D2_HOURS, IDC_RESET_WI, IDC_RESET_D2,
    IDC_LAMP_LABEL = 5271, IDC_LAMP_WI = 5262, IDC_LAMP_D2 = 5263, IDC_LOCK = 5264, IDC_ZERO_ORDER = 5265,
    IDC_PERFORM = 5266, IDC_FILTER_LOCK = 5280, IDC_MIRROR = 5281, IDC_RESET_CONTROL = 5282, IDC_CONDITION = 5283,
    IDC_FIRMWARE = 5294
};

// Shows a driver string as a message box and returns the button pressed, so callers compare the
// result with IDOK. The style also picks the default button.
int ask(UINT id, UINT style, QWidget* parent)
{
    TevUtil::Message message;
    message.text = vantorString(id);
    message.style = style;
    message.parent = parent;
    message.caption = vantorString(1);
    return TevUtil::messageService().show(message);
}

// Reports failures only; success codes pass silently, so a call's result can be handed over
// unchecked. It returns void, which lets void handlers leave with "return fail(...)".
void fail(HRESULT hr, QWidget* owner)
{
    if (FAILED(hr))
        ShowErrorMessage(hr, owner);
}

// The minor number is padded to two digits: 2 and 5 give "2.05", 2 and 12 give "2.12".
QString versionText(WORD major, WORD minor)
{
    return QString::asprintf("%d.%02d", int(major), int(minor));
}

} // namespace

BOOL CVantorNumberEdit::SetFloat(const double& value)
{
    // The text is built with the edit's own count of significant digits and goes in through
    // OnSetText.
    OnSetText(SignificantPlainFormat(value, int(GetNumSigDigits())));
    return TRUE;
}

// ---- Lamp lighting time -----------------------------------------------------------------------

CLampUsedTimePpg::CLampUsedTimePpg(CVantorControl& driver) : CCSHelpPPG(5236), m_driver(driver)
{
    setWindowTitle(QStringLiteral("Lighting Time of Lamp"));
    auto* layout = new QVBoxLayout(this);
    // These arrays are indexed by lamp number, so the D2 entry has to stay first.
    const char* names[2] = {"D2 Lamp", "WI Lamp"};
    const char* buttons[2] = {"Reset &D2 Time", "Reset &WI Time"};
    const QString rated[2] = {
        QStringLiteral("Rated life: 2000 hours (RX-620, RX-638), 300 hours (RX-639). Replacement part: UV-D2-6200"),
        QStringLiteral("Rated life: 2000 hours. Replacement part: UV-WI-6100")};
    // Running from 1 to 0 puts the WI group above the D2 group while the arrays keep the lamp's
    // own index.
    for (int lamp : {1, 0}) {
        m_group[lamp] = new QGroupBox(QString::fromLatin1(names[lamp]), this);
        auto* grid = new QGridLayout(m_group[lamp]);
        m_hours[lamp] = new QLabel(m_group[lamp]);
        m_hours[lamp]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_hours[lamp]->setMinimumWidth(60);
        m_hours[lamp]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_hoursLabel[lamp] = new QLabel(QStringLiteral("hours"), m_group[lamp]);
        m_reset[lamp] = new QPushButton(QString::fromLatin1(buttons[lamp]), m_group[lamp]);
        m_rated[lamp] = new QLabel(rated[lamp], m_group[lamp]);
        m_rated[lamp]->setWordWrap(true);
        grid->addWidget(m_hours[lamp], 0, 0);
        grid->addWidget(m_hoursLabel[lamp], 0, 1);
        grid->addWidget(m_reset[lamp], 0, 2);
        grid->addWidget(m_rated[lamp], 1, 0, 1, 3);
        layout->addWidget(m_group[lamp]);
        TevUtil::SetControlId(m_hours[lamp], lamp ? IDC_WI_HOURS : IDC_D2_HOURS);
        TevUtil::SetControlId(m_reset[lamp], lamp ? IDC_RESET_WI : IDC_RESET_D2);
        SetDlgItemHelpID(this, lamp ? IDC_WI_HOURS : IDC_D2_HOURS, 17060);
        SetDlgItemHelpID(this, lamp ? IDC_RESET_WI : IDC_RESET_D2, 17061);
        // The lamp number is captured by value, since the loop variable is gone by the time the
        // button is clicked.
        connect(m_reset[lamp], &QPushButton::clicked, this, [this, lamp] { OnReset(lamp); });
    }
    m_message = new QLabel(this);
    layout->addWidget(m_message);
    layout->addStretch();
}

QString CLampUsedTimePpg::wiHours() const { return m_hours[1]->text(); }
QString CLampUsedTimePpg::d2Hours() const { return m_hours[0]->text(); }
QString CLampUsedTimePpg::messageLine() const { return m_message->text(); }

BOOL CLampUsedTimePpg::OnInitDialog()
{
    CCSHelpPPG::OnInitDialog();
    m_message->setText(vantorString(IDS_BLANK));
    // Keeps the first failure only, so two failed reads give one message. The loop still goes on
    // to the other lamp, whose hours are shown if they can be read.
    HRESULT failure = S_OK;
    for (int lamp : {1, 0}) {
        int hours = 0;
        const HRESULT hr = toHResult(m_driver.device().GetLampUsedTime(lamp), &hours);
        if (FAILED(hr)) {
            if (failure == S_OK)
                failure = hr;
            continue;
        }
        m_hours[lamp]->setText(QString::asprintf("%4d", hours));
    }
    // One failed read disables both groups, the reset buttons included. A function the instrument
    // does not have is told on the page's message line; other errors get a message box.
    if (failure != S_OK) {
        for (int lamp : {0, 1}) {
            m_reset[lamp]->setEnabled(false);
            m_group[lamp]->setEnabled(false);
            m_hoursLabel[lamp]->setEnabled(false);
        }
        if (failure == INSTR_E_NOT_AVAILABLE)
            m_message->setText(vantorString(IDS_FIRMWARE_LACKS_FUNCTION));
        else
            ShowErrorMessage(failure, this);
    }
    return TRUE;
}

// Reads one lamp's count again after a reset. If the read fails, the label keeps what it had,
// which is blank when called from OnReset.
void CLampUsedTimePpg::showHours(int lamp)
{
    int hours = 0;
    const HRESULT hr = toHResult(m_driver.device().GetLampUsedTime(lamp), &hours);
    if (FAILED(hr))
        return fail(hr, this);
    m_hours[lamp]->setText(QString::asprintf("%4d", hours));
}

void CLampUsedTimePpg::OnReset(int lamp)
{
    if (ask(lamp ? IDS_RESET_WI_LAMP_ASK : IDS_RESET_D2_LAMP_ASK, MB_OKCANCEL | MB_ICONQUESTION, this) != IDOK)
        return;
    // Blanked before the command so that the old count is not taken for the new one; it stays
    // blank if the reset fails.
    m_hours[lamp]->clear();
    HRESULT hr;
    {
        // The inner block ends the wait cursor before an error box can open.
        TevUtil::CWaitCursor wait;
        hr = toHResult(m_driver.device().ResetLampUsedTime(lamp));
    }
    if (FAILED(hr))
        return fail(hr, this);
    // Reached only after a successful reset, so the history holds no entry for a refused or failed
    // one.
    if (m_driver.hasHistorySink())
        m_driver.addHistory({vantorString(lamp ? IDS_WI_LAMP_RESET : IDS_D2_LAMP_RESET)});
    showHours(lamp);
}

// ---- Maintenance ------------------------------------------------------------------------------

CMaintenancePpg::CMaintenancePpg(CVantorControl& driver, int filterNormal)
    : CCSHelpPPG(5211), m_driver(driver), m_filterNormal(filterNormal)
{
    setWindowTitle(QStringLiteral("Maintenance"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int row = 0;
    auto* lampLabel = new QLabel(QStringLiteral("L&amp Status :"), this);
    m_lamp[1] = new QCheckBox(QStringLiteral("WI"), this);
    m_lamp[0] = new QCheckBox(QStringLiteral("D2"), this);
    lampLabel->setBuddy(m_lamp[1]);
    auto* lamps = new QHBoxLayout;
    lamps->addWidget(m_lamp[1]);
    lamps->addWidget(m_lamp[0]);
    lamps->addStretch();
    grid->addWidget(lampLabel, row, 0);
    grid->addLayout(lamps, row++, 1);
    // Places a label and its control on the next grid row and makes the control the label's buddy,
    // so that the label's shortcut key reaches it. row is captured by reference and goes up once,
    // after both are placed. The label is returned for rows that are hidden or disabled later.
    auto addRow = [&](const QString& label, QWidget* control) {
        auto* text = new QLabel(label, this);
        text->setBuddy(control);
        grid->addWidget(text, row, 0);
        grid->addWidget(control, row++, 1);
        return text;
    };
    m_lock = new QCheckBox(this);
    addRow(QStringLiteral("&System Lock :"), m_lock);
    m_zeroOrder = new QCheckBox(this);
    addRow(QStringLiteral("Set &Zero Order Light :"), m_zeroOrder);
    m_filterLock = new QCheckBox(this);
    addRow(QStringLiteral("&Filter Lock (No Filter) :"), m_filterLock);
    m_mirror = new QCheckBox(this);
    m_mirrorLabel = addRow(QStringLiteral("Disable Mirror &Protect :"), m_mirror);
    m_perform = new QPushButton(QStringLiteral("P&erform"), this);
    addRow(QStringLiteral("0 % Correction :"), m_perform);
    m_resetControl = new QPushButton(QStringLiteral("Reset &Control"), this);
    m_pbsLabel = addRow(QStringLiteral("PbS Temp. Control :"), m_resetControl);
    m_pbsState = new QLabel(this);
    grid->addWidget(m_pbsState, row++, 1);
    layout->addLayout(grid);
    m_condition = new QLabel(this);
    m_condition->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_condition);
    // The plain caption is kept apart because OnInitDialog rebuilds the group title from it with a
    // version added.
    m_firmwareCaption = QStringLiteral("Firmware Version");
    m_firmware = new QGroupBox(m_firmwareCaption, this);
    auto* versions = new QGridLayout(m_firmware);
    const char* parts[3] = {"CPU :", "FPGA :", "DSP :"};
    for (int i = 0; i < 3; ++i) {
        m_versions[i] = new QLabel(m_firmware);
        versions->addWidget(new QLabel(QString::fromLatin1(parts[i]), m_firmware), i, 0);
        versions->addWidget(m_versions[i], i, 1);
    }
    layout->addWidget(m_firmware);
    layout->addStretch();

    TevUtil::SetControlId(lampLabel, IDC_LAMP_LABEL);
    TevUtil::SetControlId(m_lamp[1], IDC_LAMP_WI);
    TevUtil::SetControlId(m_lamp[0], IDC_LAMP_D2);
    TevUtil::SetControlId(m_lock, IDC_LOCK);
    TevUtil::SetControlId(m_zeroOrder, IDC_ZERO_ORDER);
    TevUtil::SetControlId(m_perform, IDC_PERFORM);
    TevUtil::SetControlId(m_filterLock, IDC_FILTER_LOCK);
    TevUtil::SetControlId(m_mirror, IDC_MIRROR);
    TevUtil::SetControlId(m_resetControl, IDC_RESET_CONTROL);
    TevUtil::SetControlId(m_condition, IDC_CONDITION);
    TevUtil::SetControlId(m_firmware, IDC_FIRMWARE);
    SetDlgItemHelpIDs(this, IDC_LAMP_LABEL, IDC_LAMP_WI, 17001);
    SetDlgItemHelpID(this, IDC_LAMP_D2, 17001);
    SetDlgItemHelpID(this, IDC_LOCK, 17002);
    SetDlgItemHelpID(this, IDC_ZERO_ORDER, 17003);
    SetDlgItemHelpID(this, IDC_FILTER_LOCK, 17730);
    SetDlgItemHelpID(this, IDC_PERFORM, 17731);
    SetDlgItemHelpID(this, IDC_FIRMWARE, 17005);
    SetDlgItemHelpID(this, IDC_CONDITION, 17734);
    SetDlgItemHelpID(this, IDC_MIRROR, 17735);
    SetDlgItemHelpID(this, IDC_RESET_CONTROL, 17736);

    // The boxes use clicked, which setChecked does not emit. OnInitDialog can therefore show the
    // instrument's state, and a handler can take back a tick, without sending a command.
    connect(m_lamp[1], &QCheckBox::clicked, this, [this] { OnLamp(1); });
    connect(m_lamp[0], &QCheckBox::clicked, this, [this] { OnLamp(0); });
    connect(m_lock, &QCheckBox::clicked, this, &CMaintenancePpg::OnSystemLock);
    connect(m_zeroOrder, &QCheckBox::clicked, this, &CMaintenancePpg::OnZeroOrder);
    connect(m_mirror, &QCheckBox::clicked, this, &CMaintenancePpg::OnMirrorProtect);
    connect(m_perform, &QPushButton::clicked, this, &CMaintenancePpg::OnPerform);
    connect(m_resetControl, &QPushButton::clicked, this, &CMaintenancePpg::OnResetControl);
}

// i picks the row in the order CPU, FPGA, DSP and must be 0 to 2; it is not checked.
QString CMaintenancePpg::firmwareLine(int i) const { return m_versions[i]->text(); }
QString CMaintenancePpg::conditionLine() const { return m_condition->text(); }
QString CMaintenancePpg::pbsStateLine() const { return m_pbsState->text(); }
// isHidden tells whether the line itself was hidden, so the answer holds even while the page is
// not on screen.
bool CMaintenancePpg::pbsLineShown() const { return !m_pbsState->isHidden(); }

// True only when both the sample and the reference unit have code 2; with one of them at another
// code the PbS row stays in use.
bool CMaintenancePpg::detectorsBothExternal() const
{
    const auto& s = m_driver.device().settings();
    return s.sampleDetectorUnit == 2 && s.referenceDetectorUnit == 2;
}

// Reaches nested children too, labels and the firmware group's contents included. It overrides any
// single control's state, so exceptions must be set after it.
void CMaintenancePpg::setAllEnabled(bool enabled)
{
    for (QWidget* w : findChildren<QWidget*>())
        w->setEnabled(enabled);
}

BOOL CMaintenancePpg::OnInitDialog()
{
    CCSHelpPPG::OnInitDialog();
    CVantorDevice& device = m_driver.device();
    // The mirror row is left out for the RX-620. m_mirrorRowShown is remembered because OnOK and
    // OnCancel must leave the mirror setting alone when the row is hidden.
    m_mirrorRowShown = qstrcmp(m_driver.expectedInstrumentType(), "RX-620") != 0;
    m_mirror->setVisible(m_mirrorRowShown);
    m_mirrorLabel->setVisible(m_mirrorRowShown);
    // Anything but a plain S_OK counts as no link, other success codes included. The page still
    // opens, but disabled, and m_live is not set.
    if (toHResult(device.CheckCommunication()) != S_OK) {
        setAllEnabled(false);
        return TRUE;
    }
    for (int lamp : {1, 0}) {
        BOOL on = FALSE;
        if (SUCCEEDED(toHResult(device.IsLampOn(lamp), &on)))
            m_lamp[lamp]->setChecked(on);
    }
    // A lamp whose state cannot be read counts as not overheated. With hot[1] TRUE and hot[0]
    // FALSE the line below picks IDS_WI_OVERHEAT.
    BOOL hot[2] = {FALSE, FALSE};
    for (int lamp : {1, 0}) {
        if (FAILED(toHResult(device.IsLampOverheated(lamp), &hot[lamp])))
            hot[lamp] = FALSE;
    }
    m_condition->setText(vantorString(hot[1] && hot[0] ? IDS_WI_D2_OVERHEAT : hot[1] ? IDS_WI_OVERHEAT : hot[0] ? IDS_D2_OVERHEAT : IDS_LAMPS_NORMAL));
    SystemVersionRecord version{};
    if (SUCCEEDED(toHResult(device.GetSystemVersion(), &version))) {
        // The first version pair goes into the group title, for example "Firmware Version (1.05)"
        // for 1 and 5; the other three pairs fill the CPU, FPGA and DSP rows.
        m_firmware->setTitle(
            QString::asprintf("%s (%d.%02d)", m_firmwareCaption.toUtf8().constData(), int(version.v1Major), int(version.v1Minor)));
        m_versions[0]->setText(versionText(version.v2Major, version.v2Minor));
        m_versions[1]->setText(versionText(version.v3Major, version.v3Minor));
        m_versions[2]->setText(versionText(version.v4Major, version.v4Minor));
    }
    if (m_mirrorRowShown) {
        BOOL disabled = FALSE;
        if (SUCCEEDED(toHResult(device.GetMirrorProtectDisable(), &disabled)))
            m_mirror->setChecked(disabled);
    }
    // The wavelength is taken now, before the user can set zero order light, as it is where the
    // instrument is sent back afterwards. 70000 stands in when it cannot be read.
    int wavelength = 0;
    m_returnWavelength =
        SUCCEEDED(toHResult(device.GetCurrentWavelength(), &wavelength)) ? wavelength : 70000;
    const bool pbs = !detectorsBothExternal();
    m_pbsState->setVisible(pbs);
    // Must come before the two PbS calls below, since it would enable that row again when both
    // units are external.
    setAllEnabled(true);
    m_live = true;
    m_resetControl->setEnabled(pbs);
    m_pbsLabel->setEnabled(pbs);
    return TRUE;
}

void CMaintenancePpg::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    CCSHelpPPG::DoDataExchange(pDX);
    // Saving turns the box into 1 or 0; loading ticks it for any value but 0. The instrument is
    // not touched here: OnOK compares the value with the stored setting.
    if (pDX->m_bSaveAndValidate)
        m_filterNormal = m_filterLock->isChecked() ? 1 : 0;
    else
        m_filterLock->setChecked(m_filterNormal != 0);
}

void CMaintenancePpg::OnLamp(int lamp)
{
    TevUtil::CWaitCursor wait;
    fail(toHResult(m_driver.device().SetLampOn(lamp, m_lamp[lamp]->isChecked())), this);
}

void CMaintenancePpg::OnSystemLock()
{
    // Only ticking the box does something; there is no unlock command behind clearing it.
    if (!m_lock->isChecked())
        return;
    // Cancel is the default button, so a stray Enter does not lock the instrument. A refusal or a
    // failed command clears the tick again.
    if (ask(IDS_LOCK_BENCH_ASK, MB_ICONWARNING | MB_OKCANCEL | MB_DEFBUTTON2, this) != IDOK) {
        m_lock->setChecked(false);
        return;
    }
    const HRESULT hr = toHResult(m_driver.device().LockSystem());
    if (FAILED(hr)) {
        m_lock->setChecked(false);
        return fail(hr, this);
    }
    // After the lock the link is closed, so the controls are disabled and m_live is cleared first.
    // OnOK and OnCancel then skip their commands to the closed device.
    setAllEnabled(false);
    m_live = false;
    m_driver.device().Close();
    ask(IDS_BENCH_LOCKED, MB_OK | MB_ICONINFORMATION, this);
}

void CMaintenancePpg::OnZeroOrder()
{
    if (m_zeroOrder->isChecked()) {
        if (ask(IDS_ZERO_ORDER_ASK, MB_ICONWARNING | MB_OKCANCEL | MB_DEFBUTTON2, this) != IDOK) {
            m_zeroOrder->setChecked(false);
            return;
        }
        TevUtil::CWaitCursor wait;
        fail(toHResult(m_driver.device().SetZeroOrderLight()), this);
        return;
    }
    // Clearing the box goes back to the wavelength read when the page opened, then restores the
    // optical settings. If the move fails, the restore is not tried.
    TevUtil::CWaitCursor wait;
    const HRESULT hr = toHResult(m_driver.device().GoToWavelength(m_returnWavelength));
    if (FAILED(hr))
        return fail(hr, this);
    fail(toHResult(m_driver.device().RestoreOpticalSettings()), this);
}

void CMaintenancePpg::OnMirrorProtect()
{
    // Takes effect at once but is not stored: OnOK puts it in the settings and OnCancel sends the
    // stored value back.
    fail(toHResult(m_driver.device().SetMirrorProtectDisable(m_mirror->isChecked())), this);
}

void CMaintenancePpg::OnPerform()
{
    TevUtil::CWaitCursor wait;
    fail(toHResult(m_driver.device().AutoZero(TRUE)), this);
}

void CMaintenancePpg::showPbsState(int state)
{
    // States 2, 3 and 4 have their own texts; any other value, 0 included, shows as invalid
    // parameters.
    const UINT id = state == 2 ? IDS_PBS_CONTROLLING : state == 3 ? IDS_PBS_CONTROL_DONE : state == 4 ? IDS_PBS_OUT_OF_CONTROL : IDS_PBS_INVALID_PARAMETERS;
    m_pbsState->setText(vantorString(id));
}

// The control settles with the state at 2. The reads are paced and pump the application's events,
// the wait ends after the link's time-out, and a busy window's Cancel ends it at once.
void CMaintenancePpg::OnResetControl()
{
    CVantorDevice& device = m_driver.device();
    HRESULT hr = toHResult(device.ResetPbSTemperatureControl());
    if (FAILED(hr))
        return fail(hr, this);
    int state = 0;
    hr = toHResult(device.GetPbSTemperatureState(), &state);
    if (FAILED(hr))
        return fail(hr, this);
    // A range of 0 to 0 gives a busy bar without a percentage. Events are pumped during the wait,
    // so the window is modal to keep clicks away from the page beneath it.
    QProgressDialog busy(vantorString(IDS_PBS_CONTROLLING), QStringLiteral("Cancel"), 0, 0, this);
    busy.setWindowModality(Qt::WindowModal);
    busy.setMinimumDuration(0);
    busy.setAutoReset(false);
    busy.setAutoClose(false);
    // busy lives on the stack, so m_busy must be null again before this method returns. Nothing
    // between here and that reset leaves the method.
    m_busy = &busy;
    // Waits for ms while the application runs; false when the wait is to end.
    auto pause = [&](int ms) {
        QElapsedTimer clock;
        clock.start();
        // Sleeps at most 10 ms at a time and works out the rest from the clock, so Cancel is
        // noticed quickly. For 25 ms the sleeps are about 10, 10 and 5, less the time spent on
        // events. For 0 ms the loop is skipped, but events are still pumped once.
        for (qint64 left = ms; left > 0; left = ms - clock.elapsed()) {
            if (!PumpPendingMessages() || busy.wasCanceled())
                return false;
            QThread::msleep(static_cast<unsigned long>(std::min<qint64>(10, left)));
        }
        return PumpPendingMessages() && !busy.wasCanceled();
    };
    QElapsedTimer waited;
    waited.start();
    // Set when the wait was cancelled or timed out, which also skips the settling read below.
    bool ended = false;
    if (state == 2)
        busy.show();
    while (state == 2) {
        showPbsState(state);
        if (!pause(m_pbsPollMs)) {
            ended = true;
            break;
        }
        // Checked after each pause and before the next read, so the time-out can be overrun by
        // about one polling interval. The busy window is hidden first so that it does not stand in
        // front of the message.
        if (waited.elapsed() >= device.waitTimeoutMs()) {
            ended = true;
            busy.hide();
            ask(IDS_PBS_NOT_SETTLED, MB_OK | MB_ICONWARNING, this);
            break;
        }
        hr = toHResult(device.GetPbSTemperatureState(), &state);
        if (FAILED(hr)) {
            busy.hide();
            fail(hr, this);
            break;
        }
    }
    // When the state has left 2, or was never 2, it is read once more after a settling pause, and
    // this later value is what the page shows. Cancelling during the pause keeps the earlier
    // state.
    if (!ended && SUCCEEDED(hr) && pause(m_pbsSettleMs)) {
        hr = toHResult(device.GetPbSTemperatureState(), &state);
        if (FAILED(hr)) {
            busy.hide();
            fail(hr, this);
        }
    }
    m_busy = nullptr;
    showPbsState(state);
}

// Shared by OK and Cancel. The wavelength is moved back only while the zero order box is ticked,
// but the optical settings are restored either way. A failed move skips the restore, so at most
// one error is shown.
void CMaintenancePpg::returnAndRestore()
{
    CVantorDevice& device = m_driver.device();
    HRESULT hr = S_OK;
    if (m_zeroOrder->isChecked())
        hr = toHResult(device.GoToWavelength(m_returnWavelength));
    if (SUCCEEDED(hr))
        hr = toHResult(device.RestoreOpticalSettings());
    fail(hr, this);
}

void CMaintenancePpg::OnOK()
{
    // The base class goes first, as the comparison below needs m_filterNormal already taken from
    // the box by DoDataExchange.
    CCSHelpPPG::OnOK();
    if (!m_live)
        return; // no link (or locked): nothing to return or store
    TevUtil::CWaitCursor wait;
    returnAndRestore();
    CVantorDevice& device = m_driver.device();
    auto& settings = device.settings();
    // The filter command is sent only when the choice differs from the stored setting, so an OK
    // without a change does not touch the filter.
    if (settings.filterNormal != m_filterNormal) {
        settings.filterNormal = m_filterNormal;
        fail(toHResult(device.ReleaseFilterLock(m_filterNormal != 0)), this);
    }
    // The instrument already got this value when the box was clicked, so only the setting is
    // updated.
    if (m_mirrorRowShown)
        settings.mirrorProtectDisabled = m_mirror->isChecked() ? 1 : 0;
}

void CMaintenancePpg::OnCancel()
{
    CCSHelpPPG::OnCancel();
    if (!m_live)
        return;
    TevUtil::CWaitCursor wait;
    returnAndRestore();
    CVantorDevice& device = m_driver.device();
    // Mirror clicks were sent at once, so Cancel has to undo them. With 0 stored and the box
    // ticked, 1 differs from 0 and the 0 is sent back; if they agree, nothing is sent. The filter
    // box needs no undoing, since only OK sends it.
    const int stored = device.settings().mirrorProtectDisabled;
    if (m_mirrorRowShown && (m_mirror->isChecked() ? 1 : 0) != stored)
        fail(toHResult(device.SetMirrorProtectDisable(stored)), this);
}

} // namespace UVCom
