// CUVControl: its life, the link and its connection, the initialisation, advise and the family's
// constants.
#include "Spectro/Instruments/UVComSrc/SerialCore/UVControl.h"
#include "Common/TevUtil/TextFormat.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/UVControlSlots.h"

#include "Common/TevUtil/MessageService.h"
#include "Platform/Timer/TickClock.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/FamilyModel.h"
#include "Spectro/Instruments/UVComSrc/Shared/DriverText.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/InitializationDlg.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/AttachmentPPage.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/ConfigSheet.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/LampTimePage.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/MaintenancePage.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/InstrumentPPage.h"
#include "Platform/Locale/Locale.h"
#include "Platform/Profile/Profile.h"
#include "Platform/Resources/Resources.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <new>
#include <thread>

namespace UVCom {

using namespace SerialSlots;

namespace {

// The driver's icons: the instrument's case with its sample lid and a spectrum across its front.
// Icon 106 is the compact case of the RX-2xx instruments; icon 129 the larger two-compartment case
// of the PC-controlled ones, with its sample and reference lids.
QPixmap instrumentPixmap(int size, int resource)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double u = size / 16.0;
    const bool pcSeries = resource == 129;
    p.setPen(QPen(QColor(40, 56, 80), std::max(1.0, u * 0.75)));
    p.setBrush(pcSeries ? QColor(188, 200, 186) : QColor(214, 222, 232));
    p.drawRoundedRect(QRectF(0.5 * u, (pcSeries ? 3.5 : 4.5) * u, 15 * u, (pcSeries ? 11 : 10) * u), 1.5 * u, 1.5 * u);
    p.setBrush(pcSeries ? QColor(70, 110, 90) : QColor(120, 140, 170));
    if (pcSeries) {
        p.drawRect(QRectF(2 * u, 1.5 * u, 5 * u, 2 * u)); // sample lid
        p.drawRect(QRectF(9 * u, 1.5 * u, 5 * u, 2 * u)); // reference lid
    } else {
        p.drawRect(QRectF(2.5 * u, 2 * u, 6 * u, 2.5 * u)); // the sample compartment's lid
    }
    QLinearGradient spectrum(2 * u, 0, 14 * u, 0);
    spectrum.setColorAt(0.0, QColor(110, 0, 200));
    spectrum.setColorAt(0.3, QColor(0, 90, 255));
    spectrum.setColorAt(0.5, QColor(0, 200, 60));
    spectrum.setColorAt(0.7, QColor(250, 220, 0));
    spectrum.setColorAt(1.0, QColor(230, 20, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(spectrum);
    p.drawRect(QRectF(2 * u, 8 * u, 12 * u, 3.5 * u));
    return pixmap;
}

} // namespace

CUVControl::CUVControl(const FamilyModel& model, const CLSID& classId)
    : m_model(&model), m_familyCode(model.systemType), m_classId(classId)
{
    if (model.lampChangeWavelength > 0)
        m_lampChangeWavelength = model.lampChangeWavelength;
    m_link.setCloseHandlers([this] { m_runs.requestStop(); }, [this] { m_runs.release(); });
}

CUVControl::~CUVControl()
{
    {
        const DriverGate::Hold hold(m_gate);
        m_link.close();
    }
    m_attachmentPage.reset();
    m_instrumentPage.reset();
}

// ---- Connection -------------------------------------------------------------------------------

HRESULT CUVControl::ShowConfigDialog(QWidget* parent)
{
    CConfigPps sheet(parent);
    // A failed check disconnects the driver and leaves the port page alone.
    const bool connected = SUCCEEDED(CheckCommunication());
    CCommConfigPpg portPage;
    int stored = 1;
    {
        const DriverGate::Hold hold(m_gate);
        stored = m_port;
    }
    portPage.m_nPort = stored > 30 ? 1 : stored;
    portPage.m_bConnected = connected;
    portPage.m_captionId = m_model->nameId;
    sheet.AddPage(&portPage);
    std::unique_ptr<CMaintenancePpg> maintenancePage;
    if (connected) {
        maintenancePage = std::make_unique<CMaintenancePpg>(this);
        sheet.AddPage(maintenancePage.get());
    }
    std::unique_ptr<CLampUsedTimePpg> lampPage;
    // Type 0 (RX-610PC) and type 2 (RX-210) keep no lamp times.
    if (connected && m_link.systemType() != 0 && m_link.systemType() != 2) {
        lampPage = std::make_unique<CLampUsedTimePpg>(this);
        sheet.AddPage(lampPage.get());
    }
    const int result = sheet.DoModal();
    if (lampPage)
        sheet.RemovePage(lampPage.get());
    if (maintenancePage)
        sheet.RemovePage(maintenancePage.get());
    sheet.RemovePage(&portPage);
    if (result == IDOK && portPage.m_nPort != stored) {
        const DriverGate::Hold hold(m_gate);
        m_port = portPage.m_nPort;
        // The new port serves from the next Connect; a registry failure leaves it in the object.
        if (m_initialised) {
            Platform::Registry::Key key;
            if (m_registryRoot.create(m_portSettingsKey, key) == ERROR_SUCCESS)
                key.setDWord(QStringLiteral("Port"), DWORD(m_port));
        }
    }
    return S_OK;
}

HRESULT CUVControl::InitFromRegistry(const Platform::Registry::Key& root, const char* instrumentKey)
{
    ENTER_SLOT(m_gate, NeedNothing);
    if (m_samplingIntervals.empty()) {
        m_samplingIntervals = m_model->samplingIntervals;
        m_slitWidths = m_model->slitWidths;
        m_slitIndex = m_model->slitIndexAfterInit;
    }
    // The page is a window: made only where a widget application runs.
    if (!m_instrumentPage && qobject_cast<QApplication*>(QCoreApplication::instance()))
        m_instrumentPage = std::make_unique<CInstrumentPPage>(this, m_model->page);
    if (m_initialised)
        return S_OK;
    m_registryRoot = root;
    m_portSettingsKey = QString::fromLocal8Bit(instrumentKey ? instrumentKey : "") + QStringLiteral("\\Serial Port Settings");
    m_port = 1;
    Platform::Registry::Key key;
    if (root.open(m_portSettingsKey, key) == ERROR_SUCCESS) {
        DWORD port = 0;
        if (key.queryDWord(QStringLiteral("Port"), port) == ERROR_SUCCESS)
            m_port = int(port);
    }
    // The accessory page is a window: made only where a widget application runs.
    if (!m_attachmentPage && qobject_cast<QApplication*>(QCoreApplication::instance()))
        m_attachmentPage = std::make_unique<CAttachmentPPage>(this);
    m_initialised = true;
    return S_OK;
}

HRESULT CUVControl::Connect()
{
    ENTER_SLOT(m_gate, NeedInitialised);
    return m_link.connect(m_port, m_familyCode);
}

HRESULT CUVControl::Disconnect()
{
    ENTER_SLOT(m_gate, NeedInitialised | NeedLink);
    if (m_link.state() >= SpectrumRun)
        m_runs.stop();
    m_link.close();
    return S_OK;
}

HRESULT CUVControl::InitializeInstrument(QWidget* parent)
{
    ENTER_SLOT(m_gate, NeedInstrument);
    // The dialog drives the link itself; calls that its event loop delivers meanwhile answer busy.
    CInitializationDlg dialog(m_link.systemType(), m_link.handle(), parent);
    m_gate.runWindow(guard, [&] { return dialog.exec(); });
    const InitializationRun& run = dialog.run();
    const int result = run.driverResult();
    HRESULT hr = S_OK;
    if (result < 0) {
        m_link.close();
        hr = INSTR_E_HARDWARE;
    } else if (!CheckUVCommunication(m_link.handle())) {
        hr = m_link.fail();
    } else {
        m_link.setState(Idle);
        hr = applyLocked();
        if (SUCCEEDED(hr))
            hr = goToWavelengthLocked(m_scanStart / 10.0);
        if (SUCCEEDED(hr) && result > 0)
            hr = INSTR_S_INIT_STEP_FAILED;
    }
    if (m_history) {
        QStringList lines{text(IDS_HISTORY_INITIALIZED)};
        const auto& steps = run.steps();
        for (size_t i = 0; i + 1 < steps.size(); ++i)
            if (steps[i].name)
                lines << QString::fromUtf8(steps[i].name) + " - " +
                             text(run.statuses()[i] == InitializationRun::Passed ? IDS_HISTORY_PASSED : IDS_HISTORY_FAILED);
        addHistory(lines);
        double wi = 0, d2 = 0;
        // The WI lamp first: firmware without the command gives no lamp lines and stays connected.
        if (SUCCEEDED(m_link.needIdle()) && SUCCEEDED(lampUsedTimeLocked(1, &wi))) {
            if (FAILED(lampUsedTimeLocked(0, &d2)))
                m_link.close();
            else
                addHistory(
                    {TevUtil::FormatTextOf(text(IDS_HISTORY_WI_LAMP_TIME), int(std::ceil(wi / 60.0))),
                     TevUtil::FormatTextOf(text(IDS_HISTORY_D2_LAMP_TIME), int(std::ceil(d2 / 60.0)))});
        }
    }
    if (FAILED(hr))
        return hr;
    int init = 0, level = 0;
    if (m_link.handle() && IsUVSystemInitialized(m_link.handle(), &init, &level) &&
        resetUnsupportedAccessory(level, m_accessory))
        showUnsupportedAccessory(guard);
    return hr;
}

HRESULT CUVControl::GetLampUsedTime(int lamp, double* minutes)
{
    ENTER_SLOT(m_gate, NeedInstrument, (lamp == 0 || lamp == 1) && minutes);
    return lampUsedTimeLocked(lamp, minutes);
}

HRESULT CUVControl::lampUsedTimeLocked(int lamp, double* minutes)
{
    // The driver's lamp 0 is the D2 lamp, cmdlink32's lamp 1.
    if (GetUVLampUsedTime(m_link.handle(), BYTE(1 - lamp), minutes))
        return S_OK;
    int init = 0, level = 0;
    if (IsUVSystemInitialized(m_link.handle(), &init, &level))
        return E_UNEXPECTED; // the firmware lacks the command
    return m_link.fail();
}

HRESULT CUVControl::ResetLampUsedTime(int lamp)
{
    ENTER_SLOT(m_gate, NeedInstrument, lamp == 0 || lamp == 1);
    return ResetUVLampUsedTime(m_link.handle(), BYTE(1 - lamp)) ? S_OK : m_link.fail();
}

void CUVControl::addHistoryLines(const QStringList& lines)
{
    const DriverGate::Hold hold(m_gate);
    if (m_history)
        addHistory(lines);
}

void CUVControl::addHistory(const QStringList& lines)
{
    sendHistory(m_history.get(), lines);
}

HRESULT CUVControl::CheckCommunication()
{
    ENTER_SLOT(m_gate, NeedInstrument);
    return CheckUVCommunication(m_link.handle()) ? S_OK : m_link.fail();
}

HRESULT CUVControl::IsBusy(BOOL* busy)
{
    const SlotGuard guard(m_gate, NeedInitialised);
    if (m_gate.windowOpen() || guard.cameBackIn())
        return DriverGate::busyDuringWindow(busy);
    if (!guard)
        return guard.result();
    return m_runs.poll(busy);
}

HRESULT CUVControl::GetInitStatus(BOOL* initialized)
{
    return readInitStatus(initialized, nullptr);
}

HRESULT CUVControl::readInitStatus(BOOL* initialized, int* commandLevel)
{
    ENTER_SLOT(m_gate, NeedInitialised | NeedLink);
    BOOL busy = FALSE;
    m_runs.poll(&busy);
    if (busy)
        return INSTR_E_BUSY; // a run owns the port
    int init = 0, level = 0;
    if (!IsUVSystemInitialized(m_link.handle(), &init, &level))
        return m_link.fail();
    if (initialized)
        *initialized = init ? TRUE : FALSE;
    if (commandLevel)
        *commandLevel = level;
    if (resetUnsupportedAccessory(level, m_accessory))
        showUnsupportedAccessory(guard);
    return S_OK;
}

bool CUVControl::resetUnsupportedAccessory(int level, int& accessory) const
{
    // Accessories above 3 need the level-2 command set.
    if (level >= CommandLevelAllAccessories || accessory <= Sipper)
        return false;
    accessory = NoAccessory;
    return true;
}

void CUVControl::showUnsupportedAccessory(SlotGuard& guard)
{
    m_gate.runWindow(guard, [this] {
        showDriverMessage(IDS_UNSUPPORTED_ATTACHMENT, MB_OK | MB_ICONEXCLAMATION, nullptr, m_model->nameId);
    });
}

// ---- Advise -----------------------------------------------------------------------------------

HRESULT CUVControl::Advise(IUnknown* sink)
{
    ENTER_SLOT(m_gate, NeedNothing);
    return adviseHistory(m_history, sink);
}

HRESULT CUVControl::Unadvise()
{
    ENTER_SLOT(m_gate, NeedNothing);
    m_history.reset();
    return S_OK;
}

// ---- The family's constants --------------------------------------------------------------------

HRESULT CUVControl::GetIcons(QIcon* small, QIcon* large)
{
    // Pictures need the GUI application; without one there is nothing to load them into.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return E_HANDLE;
    if (small)
        *small = QIcon(instrumentPixmap(16, m_model->iconResource));
    if (large)
        *large = QIcon(instrumentPixmap(32, m_model->iconResource));
    return S_OK;
}

HRESULT CUVControl::GetName(char* buffer, int size)
{
    return copyToBuffer(text(m_model->nameId).toLocal8Bit(), buffer, size);
}

HRESULT CUVControl::GetWavelengthRange(double* minimum, double* maximum)
{
    if (minimum)
        *minimum = m_model->minWavelength;
    if (maximum)
        *maximum = m_model->maxWavelength;
    return S_OK;
}

HRESULT CUVControl::GetWavelengthMoveTime(double from, double to, double* ms)
{
    ENTER_SLOT(m_gate, NeedNothing);
    if (ms)
        *ms = wavelengthMoveTime(*m_model, from, to, m_lampChangeWavelength, m_detectorChangeWavelength);
    return S_OK;
}

} // namespace UVCom
