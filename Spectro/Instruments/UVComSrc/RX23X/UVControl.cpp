#include "Spectro/Instruments/UVComSrc/RX23X/UVControl.h"

#include "Common/TevUtil/MessageService.h"
#include "Platform/Timer/TickClock.h"
#include "Spectro/Instruments/UVComSrc/RX23X/FamilyModel.h"
#include "Spectro/Instruments/UVComSrc/Shared/DriverText.h"
#include "Spectro/Instruments/UVComSrc/RX23X/InitializationDlg.h"
#include "Spectro/Instruments/UVComSrc/RX23X/AttachmentPPage.h"
#include "Spectro/Instruments/UVComSrc/RX23X/ConfigSheet.h"
#include "Spectro/Instruments/UVComSrc/RX23X/LampTimePage.h"
#include "Spectro/Instruments/UVComSrc/RX23X/MaintenancePage.h"
#include "Spectro/Instruments/UVComSrc/RX23X/InstrumentPPage.h"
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

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

constexpr int ConnectAttempts = 5;
// Extra values a run buffer holds beyond those the run is expected to deliver, and the bytes
// beyond the values: the header and the first value.
constexpr size_t RunBufferSlack = 260;
constexpr size_t BaselineBufferBytes = 256;
// Stopping a run: how long to wait for it, how often to look, and what counts as a clock jump.
constexpr DWORD StopWaitMs = 60000;
constexpr DWORD StopClockJumpMs = 1000;
constexpr auto StopPollInterval = std::chrono::milliseconds(5);
// Millisecond waits: the longest sleep between two looks at the clock, and the gap between two
// looks that counts as a suspended machine.
constexpr DWORD WaitSliceMs = 10;
constexpr DWORD WaitClockJumpMs = 5000;
// The start key is read this often while a sip or rinse waits for its release; the wait ends after
// the link's time-out ("Timeout" of cmdlink32.ini, 60 s when missing).
constexpr DWORD KeyPollMs = 50;
constexpr int DefaultLinkTimeoutMs = 60000;

constexpr double MinTimeInterval = double(0.1f); // the single-precision 0.1, widened

// Strings of the driver's table that the list slots return.
const std::map<int, const char*>& stringTable()
{
    static const std::map<int, const char*> table = {
        {5132, "Spectrum Scan"}, {5133, "Time Scan"},  {5134, "Absorbance"},
        {5135, "Transmittance"}, {5136, "Energy"},     {5137, "Reflectance"},
        {5138, "WI"},            {5139, "D2"},         {5151, "Fast"},
        {5152, "Medium"},        {5153, "Slow"},       {5154, "Very Slow"},
        {5163, "Instrument Properties"},               {5164, "Attachment Properties"},
        {5192, "Abs."},          {5193, "T%"},         {5194, "E"},
        {5195, "R%"},            {5254, "RX-230 Series"},
        {5111, "RX-210 Series"}, {5242, "RX-220 Series"},
        {5112, "RX-410PC Series"},                     {5113, "RX-420PC Series"},
        {5114, "RX-430PC Series"},                     {5115, "RX-610PC Series"},
        {5166, "Fast"},          {5167, "Medium"},     {5168, "Slow"},
        {5171, "Initialize"},    {5172, "Sip"},        {5173, "Purge"},
        {5174, "Recover"},       {5175, "Reset"},
        {5176, "1.2"},           {5177, "0.6"},        {5178, "0.3"},
        {5179, "0.2"},           {5180, "0.1"},
        {5119, "Not Enough Memory!"},                  {5120, "Could not find instrument!"},
        {5121, "Unknown Communication Error!"},        {5122, "Communication Hardware Error!"},
        {5116, "Communication Time Out!"},             {5117, "Failed to create the timer!"},
        {5118, "Communication Error!"},                {5225, "Instrument Initialized"},
        {5226, "Passed"},        {5227, "Failed"},
        {5248, "Lighting time of WI Lamp - %i hour(s)"},
        {5249, "Lighting time of D2 Lamp - %i hour(s)"},
        {5165, "The current instrument firmware does not support the selected attachment. "
               "The attachment selection has been reset to None. "},
        // The instrument page's method text.
        {5140, "OFF"},           {5181, "Measuring Mode"}, {5182, "Slit Width"},
        {5183, "Source Lamp"},   {5184, "PM Gain"},        {5185, "Pbs Gain"},
        {5186, "SiPD Gain"},     {5187, "Detector"},       {5188, "S/R Exchange"},
        {5189, "Light Source Change Wavelength"},          {5190, "Detector Change Wavelength"},
        {5211, "Normal"},        {5212, "Inverse"},        {5231, "Detector Lock"},
        {5232, "Slit Program"},  {5233, "Fixed"},          {5234, "Auto"},
        {5235, "PM"},            {5236, "PbS"},            {5241, "Instrument Type"},
        // The accessory page.
        {5155, "None"},          {5156, "6-Cell"},         {5157, "LM"},
        {5158, "8-Microcell"},   {5159, "16-Microcell"},   {5160, "Syringe Sipper"},
        {5161, "Sipper / HVU"},  {5162, "12-Cell"},        {5213, "Number of cells"},
        {5214, "Attachment"},    {5215, "Sip Speed"},      {5216, "Sip Time"},
        {5217, "Purge Time"},    {5218, "Dwell Time"},     {5219, "Rinses"},
        {5220, "Sip Volume"},    {5221, "Purge Volume"},   {5222, "Sample Recovery"},
        {5223, "Yes"},           {5224, "No"},
        // The configuration sheet.
        {5147, "Communications Port(COM%i)"},          {5149, "Configure"},
        {5240, "Please disconnect and connect to make new port setting active."},
        {5246, "Reset the lighting time of WI Lamp. If you reset the time, it never returns to the "
               "previous value.\nAre you sure?"},
        {5247, "Reset the lighting time of D2 Lamp. If you reset the time, it never returns to the "
               "previous value.\nAre you sure?"},
        {5228, "You are about to Set Zero Order Light!\nPlease Protect the Detectors!"},
        {5229, "You are about to Lock Down the Optical Bench!\n        Are You Sure?"},
        {5230, "Photometer Locked\nPlease Turn Photometer Off!"},
        {5237, "Fine Baseline - range: 1100nm - 190nm; slit width: 2.0nm"},
        {5243, "Fine Baseline - range: 1100nm - 190nm; slit width: 1.0nm"},
        {5250, "WI Lamp time - Reset"},                {5251, "D2 Lamp time - Reset"},
        {5252, " "},             {5253, "The current instrument firmware does not support:"},
    };
    return table;
}

HRESULT stringArray(VARIANT* out, std::initializer_list<int> ids, const CLSID& family)
{
    QStringList texts;
    for (int id : ids)
        texts << driverString(id, family);
    return textArray(out, texts);
}

// Tenths of a nanometre or of a second from a double, truncated toward zero.
int tenths(double value)
{
    return int(std::trunc(value * 10.0));
}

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

bool typeKnown(int type)
{
    return type >= 0 && type <= 9 && type != 5 && type != 7 && type != 8;
}

} // namespace

HRESULT translateLinkError(int code)
{
    // Codes the driver maps although cmdlink32 never leaves them.
    constexpr int LinkBusy = 4;
    constexpr int LinkWrongType = 100;
    struct Row {
        int code;
        HRESULT hr;
    };
    static constexpr Row map[] = {
        {UVERR_NONE, S_OK},
        {UVERR_TIMEOUT, INSTR_E_TIMEOUT},
        {UVERR_RETRY, INSTR_E_RETRY},
        {UVERR_COMMUNICATION_CHECK, INSTR_E_HARDWARE},
        {LinkBusy, INSTR_E_BUSY},
        {UVERR_REFUSED, INSTR_E_NOT_AVAILABLE},
        {UVERR_INVALID_PARAMETER, E_INVALIDARG},
        {UVERR_INVALID_HANDLE, E_HANDLE},
        {UVERR_CANNOT_COMMUNICATE, INSTR_E_NO_COMMUNICATION},
        {UVERR_OUT_OF_MEMORY, E_OUTOFMEMORY},
        {UVERR_PORT_OPEN, INSTR_E_PORT_OPEN},
        {UVERR_PORT_SETUP, INSTR_E_PORT_SETUP},
        {LinkWrongType, INSTR_E_TYPE},
        {UVERR_TIMER, INSTR_E_TIMER},
    };
    for (const Row& row : map)
        if (row.code == code)
            return row.hr;
    return E_UNEXPECTED;
}

int slitCountOf(int systemType)
{
    if (const FamilyModel* model = findFamilyModel(systemType))
        return int(model->slitWidths.size());
    return systemType == 1 ? 10 : 6; // the RX-410PC instrument, which no build serves
}

int samplingCountOf(int systemType)
{
    if (const FamilyModel* model = findFamilyModel(systemType))
        return int(model->samplingIntervals.size());
    return 6;
}

QString driverString(int id)
{
    const auto& table = stringTable();
    const auto it = table.find(id);
    return it == table.end() ? QString() : QString::fromUtf8(it->second);
}

QString driverString(int id, const CLSID& family)
{
    QString text;
    if (const auto language = Platform::Resources::findLanguageLibrary(StringFromCLSID(family),
                                                                         Platform::Locale::threadLocale());
        language && Platform::Resources::loadString(language, UINT(id), text))
        return text;
    return driverString(id);
}

int showDriverMessage(int id, UINT style, QWidget* parent, int captionId)
{
    TevUtil::Message message;
    message.text = driverString(id);
    message.caption = driverString(captionId); // the driver's application name
    message.style = style;
    message.id = UINT(id);
    message.parent = parent;
    return TevUtil::messageService().show(message);
}

ScopedWaitCursor::ScopedWaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

ScopedWaitCursor::~ScopedWaitCursor()
{
    QApplication::restoreOverrideCursor();
}

void ReportInstrumentError(HRESULT hr, QWidget* owner, int captionId)
{
    int id = 5121; // unknown: a type mismatch and a timer failure among them
    switch (hr) {
    case INSTR_E_NOT_AVAILABLE:
    case INSTR_E_PORT_SETUP:
    case INSTR_E_PORT_OPEN:
    case INSTR_E_BUSY:
    case INSTR_E_RETRY:
    case E_HANDLE:
    case E_INVALIDARG:
        id = 5118;
        break;
    case INSTR_E_HARDWARE:
        id = 5122;
        break;
    case INSTR_E_NO_COMMUNICATION:
        id = 5120;
        break;
    case INSTR_E_TIMEOUT:
        id = 5116;
        break;
    case E_OUTOFMEMORY:
        id = 5119;
        break;
    default:
        break;
    }
    showDriverMessage(id, MB_OK | MB_ICONERROR, owner, captionId);
}

void WaitMilliseconds(DWORD ms)
{
    DWORD start = Platform::Timer::GetTickCount();
    DWORD last = start;
    for (;;) {
        const DWORD now = Platform::Timer::GetTickCount();
        if (DWORD(now - last) > WaitClockJumpMs)
            start = now;
        last = now;
        const DWORD passed = DWORD(now - start);
        if (passed > ms)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp<DWORD>(ms - passed, 1, WaitSliceMs)));
    }
}

CUVControl::CUVControl(const FamilyModel& model, const CLSID& classId)
    : m_model(&model), m_familyCode(model.systemType), m_classId(classId)
{
    if (model.lampChangeWavelength > 0)
        m_lampChangeWavelength = model.lampChangeWavelength;
}

CUVControl::~CUVControl()
{
    {
        Lock lock(m_gate.mutex());
        disconnectLocked();
    }
    m_attachmentPage.reset();
    m_instrumentPage.reset();
}

// ---- Connection -------------------------------------------------------------------------------

HRESULT CUVControl::needLinkIdle() const
{
    if (!m_link)
        return E_HANDLE;
    if (m_state != Idle)
        return INSTR_E_BUSY;
    return S_OK;
}

HRESULT CUVControl::failAndDisconnect()
{
    const HRESULT hr = translateLinkError(m_link ? GetLastUVSystemError(m_link) : UVERR_INVALID_HANDLE);
    disconnectLocked();
    return hr;
}

void CUVControl::disconnectLocked()
{
    if (!m_link)
        return;
    // cmdlink32 stops a run that still reads the port before it frees the port.
    if (m_state >= SpectrumRun) {
        if (BkgMeasurementHeader* h = scanHeader(); h && (m_state == SpectrumRun || m_state == TimeCourseRun))
            h->stopRequest.store(1);
        if (m_state == BaselineRun && !m_baselineBuffer.empty())
            reinterpret_cast<BkgBaselineHeader*>(m_baselineBuffer.data())->stopRequest.store(1);
    }
    DisconnectUVSystem(m_link);
    m_link = nullptr;
    m_state = NotConnected;
    m_systemType = -1;
    m_scanBuffer.clear();
    m_scanBytes = 0;
    m_baselineBuffer.clear();
}

HRESULT CUVControl::ShowConfigDialog(QWidget* parent)
{
    CConfigPps sheet(parent);
    // A failed check disconnects the driver and leaves the port page alone.
    const bool connected = SUCCEEDED(CheckCommunication());
    CCommConfigPpg portPage;
    int stored = 1;
    {
        Lock lock(m_gate.mutex());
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
    if (connected && m_systemType != 0 && m_systemType != 2) {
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
        Lock lock(m_gate.mutex());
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
    const SlotGuard guard(m_gate, NeedNothing);
    if (!guard)
        return guard.result();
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
    const SlotGuard guard(m_gate, NeedInitialised);
    if (!guard)
        return guard.result();
    HRESULT hr = E_FAIL;
    for (int attempt = 0; attempt < ConnectAttempts; ++attempt) {
        disconnectLocked();
        int error = 0;
        m_link = ConnectUVSystem(m_port, &error);
        if (!m_link) {
            hr = translateLinkError(error);
            continue;
        }
        int type = -1;
        if (!GetUVSystemType(m_link, &type)) {
            hr = failAndDisconnect();
            continue;
        }
        if (type != m_familyCode) {
            disconnectLocked();
            return INSTR_E_TYPE;
        }
        m_systemType = type;
        m_state = Idle;
        return S_OK;
    }
    return hr;
}

HRESULT CUVControl::Disconnect()
{
    const SlotGuard guard(m_gate, NeedInitialised | NeedLink);
    if (!guard)
        return guard.result();
    if (m_state >= SpectrumRun)
        stopLocked();
    disconnectLocked();
    return S_OK;
}

HRESULT CUVControl::InitializeInstrument(QWidget* parent)
{
    SlotGuard guard(m_gate, NeedInstrument);
    if (!guard)
        return guard.result();
    // The dialog drives the link itself; calls that its event loop delivers meanwhile answer busy.
    CInitializationDlg dialog(m_systemType, m_link, parent);
    m_gate.runWindow(guard, [&] { return dialog.exec(); });
    const InitializationRun& run = dialog.run();
    const int result = run.driverResult();
    HRESULT hr = S_OK;
    if (result < 0) {
        disconnectLocked();
        hr = INSTR_E_HARDWARE;
    } else if (!CheckUVCommunication(m_link)) {
        hr = failAndDisconnect();
    } else {
        m_state = Idle;
        hr = applyLocked();
        if (SUCCEEDED(hr))
            hr = GoToWavelength(m_scanStart / 10.0);
        if (SUCCEEDED(hr) && result > 0)
            hr = INSTR_S_INIT_STEP_FAILED;
    }
    if (m_history) {
        QStringList lines{text(5225)};
        const auto& steps = run.steps();
        for (size_t i = 0; i + 1 < steps.size(); ++i)
            if (steps[i].name)
                lines << QString::fromUtf8(steps[i].name) + " - " +
                             text(run.statuses()[i] == InitializationRun::Passed ? 5226 : 5227);
        addHistory(lines);
        double wi = 0, d2 = 0;
        // The WI lamp first: firmware without the command gives no lamp lines and stays connected.
        if (m_state == Idle && SUCCEEDED(GetLampUsedTime(1, &wi))) {
            if (FAILED(GetLampUsedTime(0, &d2)))
                disconnectLocked();
            else
                addHistory({QString::asprintf(text(5248).toUtf8().constData(), int(std::ceil(wi / 60.0))),
                            QString::asprintf(text(5249).toUtf8().constData(), int(std::ceil(d2 / 60.0)))});
        }
    }
    if (FAILED(hr))
        return hr;
    int init = 0, level = 0;
    if (m_link && IsUVSystemInitialized(m_link, &init, &level) && resetUnsupportedAccessory(level, m_accessory))
        showUnsupportedAccessory(guard);
    return hr;
}

HRESULT CUVControl::GetLampUsedTime(int lamp, double* minutes)
{
    const SlotGuard guard(m_gate, NeedInstrument, (lamp == 0 || lamp == 1) && minutes);
    if (!guard)
        return guard.result();
    // The driver's lamp 0 is the D2 lamp, cmdlink32's lamp 1.
    if (GetUVLampUsedTime(m_link, BYTE(1 - lamp), minutes))
        return S_OK;
    int init = 0, level = 0;
    if (IsUVSystemInitialized(m_link, &init, &level))
        return E_UNEXPECTED; // the firmware lacks the command
    return failAndDisconnect();
}

HRESULT CUVControl::ResetLampUsedTime(int lamp)
{
    const SlotGuard guard(m_gate, NeedInstrument, lamp == 0 || lamp == 1);
    if (!guard)
        return guard.result();
    return ResetUVLampUsedTime(m_link, BYTE(1 - lamp)) ? S_OK : failAndDisconnect();
}

void CUVControl::addHistoryLines(const QStringList& lines)
{
    Lock lock(m_gate.mutex());
    if (m_history)
        addHistory(lines);
}

void CUVControl::addHistory(const QStringList& lines)
{
    sendHistory(m_history.get(), lines);
}

HRESULT CUVControl::CheckCommunication()
{
    const SlotGuard guard(m_gate, NeedInstrument);
    if (!guard)
        return guard.result();
    return CheckUVCommunication(m_link) ? S_OK : failAndDisconnect();
}

HRESULT CUVControl::isBusyLocked(BOOL* busy)
{
    if (!m_link)
        return E_HANDLE;
    bool running = false;
    switch (m_state) {
    case Idle:
        break;
    case SpectrumRun:
    case TimeCourseRun:
        running = scanHeader() && scanHeader()->running.load() != 0;
        if (!running)
            m_state = Idle; // the buffer stays for GetDataPoint
        break;
    case BaselineRun:
        running = !m_baselineBuffer.empty() &&
                  reinterpret_cast<BkgBaselineHeader*>(m_baselineBuffer.data())->running.load() != 0;
        if (!running) {
            m_baselineBuffer.clear();
            m_state = Idle;
        }
        break;
    default:
        running = true;
    }
    if (busy)
        *busy = running ? TRUE : FALSE;
    return S_OK;
}

HRESULT CUVControl::IsBusy(BOOL* busy)
{
    const SlotGuard guard(m_gate, NeedInitialised);
    if (m_gate.windowOpen())
        return DriverGate::busyDuringWindow(busy);
    if (!guard)
        return guard.result();
    return isBusyLocked(busy);
}

HRESULT CUVControl::GetInitStatus(BOOL* initialized)
{
    return readInitStatus(initialized, nullptr);
}

HRESULT CUVControl::readInitStatus(BOOL* initialized, int* commandLevel)
{
    SlotGuard guard(m_gate, NeedInitialised | NeedLink);
    if (!guard)
        return guard.result();
    BOOL busy = FALSE;
    isBusyLocked(&busy);
    if (busy)
        return INSTR_E_BUSY; // a run owns the port
    int init = 0, level = 0;
    if (!IsUVSystemInitialized(m_link, &init, &level))
        return failAndDisconnect();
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

// ---- Settings ---------------------------------------------------------------------------------

template <typename T, typename V> HRESULT CUVControl::readStored(T* out, V value) const
{
    const SlotGuard guard(m_gate, NeedInitialised);
    if (!guard)
        return guard.result();
    if (!out)
        return E_POINTER;
    *out = T(value);
    return S_OK;
}

HRESULT CUVControl::storeSetting(int& field, int value, bool valid)
{
    const SlotGuard guard(m_gate, NeedInitialised, valid);
    if (!guard)
        return guard.result();
    field = value;
    m_settingsChanged = true;
    return S_OK;
}

HRESULT CUVControl::validate()
{
    if (!m_link)
        return E_HANDLE;
    if (m_photometricMode < 0 || m_photometricMode > 3 || m_scanSpeed < 0 || m_scanSpeed > 3 || m_timeInterval <= 0 ||
        m_pmtGain < 0 || m_pmtGain > 7 || m_pbsGain < 0 || m_pbsGain > 3 || m_detectorChangeWavelength < 7500 ||
        m_detectorChangeWavelength > 8950 || m_detectorMode < 0 || m_detectorMode > 2 || m_slitProgram < 0 ||
        m_slitProgram > 1 || m_counterDirection < 0 || m_counterDirection > 1)
        return E_INVALIDARG;
    const int t = m_systemType;
    if (!typeKnown(t))
        return INSTR_E_TYPE;
    const bool fixedSlit = t == 2 || t == 6 || t == 9;
    if (m_slitIndex < 0 || m_slitIndex >= slitCountOf(t))
        return E_INVALIDARG;
    if (m_samplingIndex < 0 || m_samplingIndex >= samplingCountOf(t))
        return E_INVALIDARG;
    if (m_scanStart < m_scanEnd)
        std::swap(m_scanStart, m_scanEnd);
    if (!wavelengthInRange(m_scanStart) || !wavelengthInRange(m_scanEnd))
        return E_INVALIDARG;
    const bool lampOk = fixedSlit ? (m_lampChangeWavelength >= 2950 && m_lampChangeWavelength <= 3640)
                                  : (m_lampChangeWavelength >= 2820 && m_lampChangeWavelength <= 3930);
    return lampOk ? S_OK : E_INVALIDARG;
}

bool CUVControl::wavelengthInRange(int tenths) const
{
    const int high = m_systemType == 0 ? 32000 : m_systemType == 1 ? 9000 : 11000;
    return tenths >= 1900 && tenths <= high;
}

int CUVControl::samplingCode() const
{
    return m_samplingIndex + ((m_systemType == 2 || m_systemType == 6) ? 2 : 1);
}

HRESULT CUVControl::applyLocked()
{
    if (HRESULT hr = validate(); FAILED(hr))
        return hr;
    const int t = m_systemType;
    static const BYTE scanModes[4] = {0, 1, 2, 0};
    if (!SetUVScanMode(m_link, scanModes[m_photometricMode]))
        return failAndDisconnect();
    m_appliedPhotometricMode = m_photometricMode;
    const bool fixedSlit = t == 2 || t == 6 || t == 9;
    if (m_photometricMode == 2) { // energy
        if (t == 0 && (!SetUVDetectorChangeWavelength(m_link, WORD(m_detectorChangeWavelength)) ||
                       !SetUVDetector(m_link, BYTE(m_detector))))
            return failAndDisconnect();
        const bool pbs = fixedSlit || (t == 0 && m_detector == 1);
        if (!(pbs ? SetUVPbsGain(m_link, BYTE(m_pbsGain)) : SetUVPMTGain(m_link, BYTE(m_pmtGain))))
            return failAndDisconnect();
        int on = 0;
        switch (m_lightSourceMode) {
        case 0:
            if (!SetUVD2LampStatus(m_link, 0) || !SetUVWILampStatus(m_link, 0))
                return failAndDisconnect();
            if ((t == 2 || t == 3 || t == 4 || t == 6 || t == 9) && !SetUVLightSource(m_link, 2))
                return failAndDisconnect();
            break;
        case 1:
            if (SetUVWILampStatus(m_link, 0)) {
                if (!GetUVD2LampStatus(m_link, &on) || (!on && !SetUVD2LampStatus(m_link, 1)) ||
                    !SetUVLightSource(m_link, 1))
                    return failAndDisconnect();
            }
            break;
        default:
            if (!SetUVD2LampStatus(m_link, 0) || !GetUVWILampStatus(m_link, &on) ||
                (!on && !SetUVWILampStatus(m_link, 1)) || !SetUVLightSource(m_link, 0))
                return failAndDisconnect();
        }
    } else if (t == 0) {
        if (!SetUVDetectorChangeWavelength(m_link, WORD(m_detectorChangeWavelength)))
            return failAndDisconnect();
        if (m_detectorMode == 0 ? !SetUVSystemLock(m_link, 0)
                                : (!SetUVSystemLock(m_link, 1) || !SetUVDetector(m_link, BYTE(m_detectorMode - 1))))
            return failAndDisconnect();
    }
    if (!fixedSlit) {
        static const BYTE slitCodes34[6] = {0, 1, 3, 5, 6, 7};
        const BYTE code = (t == 3 || t == 4) ? slitCodes34[m_slitIndex] : BYTE(m_slitIndex);
        if (!SetUVSlitWidth(m_link, code))
            return failAndDisconnect();
    }
    if (!SetUVScanSpeed(m_link, BYTE(m_scanSpeed)) || !SetUVCounterDirection(m_link, BYTE(m_counterDirection)) ||
        !SetUVLightChangeWavelength(m_link, WORD(m_lampChangeWavelength)))
        return failAndDisconnect();
    if (t == 0 && !SetUVSlitProgram(m_link, BYTE(1 - m_slitProgram)))
        return failAndDisconnect();
    return S_OK;
}

HRESULT CUVControl::ApplySettings()
{
    const SlotGuard guard(m_gate, NeedInstrument);
    if (!guard)
        return guard.result();
    return applyLocked();
}

HRESULT CUVControl::ReadSettings()
{
    const SlotGuard guard(m_gate, NeedInstrument);
    if (!guard)
        return guard.result();
    BYTE mode = 0;
    if (!GetUVScanMode(m_link, &mode))
        return failAndDisconnect();
    if (mode > 2) {
        disconnectLocked();
        return E_UNEXPECTED;
    }
    if (!(mode == 0 && m_photometricMode == 3))
        m_photometricMode = mode == 0 ? 0 : mode;
    m_appliedPhotometricMode = m_photometricMode;
    const int t = m_systemType;
    if (t == 2 || t == 6 || t == 9) {
        m_slitIndex = 0;
    } else {
        BYTE code = 0;
        if (!GetUVSlitWidth(m_link, &code))
            return failAndDisconnect();
        static const BYTE slitCodes34[6] = {0, 1, 3, 5, 6, 7};
        int index = -1;
        if (t == 3 || t == 4) {
            for (int i = 0; i < 6; ++i)
                if (slitCodes34[i] == code)
                    index = i;
        } else if (code < (t == 0 ? 12 : 10)) {
            index = code;
        }
        if (index < 0) {
            disconnectLocked();
            return E_UNEXPECTED;
        }
        m_slitIndex = index;
    }
    BYTE speed = 0, direction = 0;
    short lamp = 0;
    if (!GetUVScanSpeed(m_link, &speed) || !GetUVCounterDirection(m_link, &direction) ||
        !GetUVLightChangeWavelength(m_link, &lamp))
        return failAndDisconnect();
    m_scanSpeed = speed;
    m_counterDirection = direction;
    const bool fixedSlit = t == 2 || t == 6 || t == 9;
    if (fixedSlit ? (lamp < 2950 || lamp > 3640) : (lamp < 2820 || lamp > 3930)) {
        disconnectLocked();
        return E_UNEXPECTED;
    }
    m_lampChangeWavelength = lamp;
    if (t == 0) {
        short wl = 0;
        if (GetUVDetectorChangeWavelength(m_link, &wl)) {
            if (wl < 7500 || wl > 8950) {
                disconnectLocked();
                return E_UNEXPECTED;
            }
            m_detectorChangeWavelength = wl;
        }
    }
    return S_OK;
}

HRESULT CUVControl::AutoZero()
{
    const SlotGuard guard(m_gate, NeedInstrument);
    if (!guard)
        return guard.result();
    return ExecuteUVAutoZero(m_link) ? S_OK : failAndDisconnect();
}

HRESULT CUVControl::GetMeasurementMode(int* mode)
{
    return readStored(mode, m_measurementMode);
}

HRESULT CUVControl::GetMeasurementModeList(VARIANT* names)
{
    return m_initialised ? stringArray(names, {5132, 5133}, m_classId) : INSTR_E_NOT_AVAILABLE;
}

HRESULT CUVControl::GetLightSourceList(VARIANT* names)
{
    return m_initialised ? stringArray(names, {5139, 5138}, m_classId) : INSTR_E_NOT_AVAILABLE;
}

HRESULT CUVControl::GetLampStatus(long lamp, BOOL* on)
{
    const SlotGuard guard(m_gate, NeedInstrument, (lamp == 0 || lamp == 1) && on);
    if (!guard)
        return guard.result();
    int value = 0;
    if (!(lamp == 0 ? GetUVD2LampStatus(m_link, &value) : GetUVWILampStatus(m_link, &value)))
        return failAndDisconnect();
    *on = value ? TRUE : FALSE;
    return S_OK;
}

HRESULT CUVControl::SetLampStatus(long lamp, BOOL on)
{
    const SlotGuard guard(m_gate, NeedInstrument, lamp == 0 || lamp == 1);
    if (!guard)
        return guard.result();
    return (lamp == 0 ? SetUVD2LampStatus(m_link, on) : SetUVWILampStatus(m_link, on)) ? S_OK : failAndDisconnect();
}

HRESULT CUVControl::GetPhotometricMode(int* mode)
{
    return readStored(mode, m_photometricMode);
}

HRESULT CUVControl::GetPhotometricModeList(VARIANT* names, VARIANT* units)
{
    if (!m_initialised)
        return INSTR_E_NOT_AVAILABLE;
    if (HRESULT hr = stringArray(names, {5135, 5134, 5136, 5137}, m_classId); FAILED(hr))
        return hr;
    return stringArray(units, {5193, 5192, 5194, 5195}, m_classId);
}

HRESULT CUVControl::HasPropertyPage(long page, BOOL* has)
{
    if (!m_initialised)
        return INSTR_E_NOT_AVAILABLE;
    const bool exists = (page == 0 && m_instrumentPage) || (page == 1 && m_attachmentPage);
    if (has)
        *has = exists ? TRUE : FALSE;
    return exists ? S_OK : E_NOTIMPL;
}

HRESULT CUVControl::GetPropertyPageNames(VARIANT* names)
{
    return m_initialised ? stringArray(names, {5163, 5164}, m_classId) : INSTR_E_NOT_AVAILABLE;
}

HRESULT CUVControl::GetPropertyPage(long page, IUnknown** out)
{
    if (out)
        *out = nullptr;
    if (!m_initialised)
        return INSTR_E_NOT_AVAILABLE;
    CMethodPage* shown = page == 0 ? static_cast<CMethodPage*>(m_instrumentPage.get())
                         : page == 1 ? static_cast<CMethodPage*>(m_attachmentPage.get())
                                     : nullptr;
    if (!shown)
        return E_NOTIMPL;
    if (!out)
        return E_POINTER;
    *out = shown->unknown();
    (*out)->AddRef();
    return S_OK;
}

HRESULT CUVControl::GetSamplingInterval(int* index)
{
    return readStored(index, m_samplingIndex);
}

HRESULT CUVControl::GetSamplingIntervalList(VARIANT* texts)
{
    const SlotGuard guard(m_gate, NeedNothing);
    if (!guard)
        return guard.result();
    if (!m_initialised || m_samplingIntervals.empty())
        return INSTR_E_NOT_AVAILABLE;
    QStringList list;
    for (unsigned hundredths : m_samplingIntervals) {
        const double nm = hundredths / 100.0;
        list << QString::asprintf(nm >= 0.1 ? "%.1f" : "%.2f", nm);
    }
    return textArray(texts, list);
}

HRESULT CUVControl::GetScanSpeed(int* index)
{
    return readStored(index, m_scanSpeed);
}

HRESULT CUVControl::GetScanSpeedList(VARIANT* names)
{
    return m_initialised ? stringArray(names, {5151, 5152, 5153, 5154}, m_classId) : INSTR_E_NOT_AVAILABLE;
}

HRESULT CUVControl::GetTimeInterval(double* seconds)
{
    return readStored(seconds, m_timeInterval * 0.1);
}

HRESULT CUVControl::GetMinTimeInterval(double* seconds)
{
    if (!m_initialised)
        return INSTR_E_NOT_AVAILABLE;
    if (!seconds)
        return E_POINTER;
    *seconds = MinTimeInterval;
    return S_OK;
}

HRESULT CUVControl::GetMeasurementTime(double* seconds)
{
    return readStored(seconds, m_measurementTime * 0.1);
}

HRESULT CUVControl::SetMeasurementMode(int mode)
{
    return storeSetting(m_measurementMode, mode, mode >= 0 && mode <= 1);
}

HRESULT CUVControl::SetPhotometricMode(int mode)
{
    return storeSetting(m_photometricMode, mode, mode >= 0 && mode <= 3);
}

HRESULT CUVControl::SetSamplingInterval(int index)
{
    if (index == -1)
        index = 0;
    return storeSetting(m_samplingIndex, index, index >= 0 && index < int(m_samplingIntervals.size()));
}

HRESULT CUVControl::SetScanSpeed(int index)
{
    if (index == -1)
        index = 0;
    return storeSetting(m_scanSpeed, index, index >= 0 && index <= 3);
}

HRESULT CUVControl::SetTimeInterval(double seconds)
{
    return storeSetting(m_timeInterval, tenths(seconds), true);
}

HRESULT CUVControl::SetMeasurementTime(double seconds)
{
    return storeSetting(m_measurementTime, tenths(seconds), true);
}

// ---- Runs -------------------------------------------------------------------------------------

BkgMeasurementHeader* CUVControl::scanHeader()
{
    return m_scanBuffer.empty() ? nullptr : reinterpret_cast<BkgMeasurementHeader*>(m_scanBuffer.data());
}

HRESULT CUVControl::StartMeasurement()
{
    const SlotGuard guard(m_gate, NeedInitialised);
    if (!guard)
        return guard.result();
    if (m_measurementMode != 0 && m_measurementMode != 1)
        return E_INVALIDARG;
    if (HRESULT hr = needLinkIdle(); FAILED(hr))
        return hr;
    if (HRESULT hr = validate(); FAILED(hr))
        return hr;
    const bool timeCourse = m_measurementMode == 1;
    long n = 0;
    if (timeCourse) {
        n = m_measurementTime / m_timeInterval;
    } else {
        n = m_scanStart - m_scanEnd;
        switch (samplingCode()) {
        case 1:
            n *= 2;
            break;
        case 3:
            n /= 2;
            break;
        case 4:
            n /= 5;
            break;
        case 5:
            n /= 10;
            break;
        case 6:
            n /= 20;
            break;
        default:
            break;
        }
    }
    const size_t bytes = 4 * size_t(std::max<long>(n, 0)) + RunBufferSlack;
    try {
        m_scanBuffer.assign(bytes / sizeof(std::uint64_t) + 1, 0);
    } catch (const std::bad_alloc&) {
        m_scanBuffer.clear();
        return E_OUTOFMEMORY;
    }
    m_scanBytes = bytes;
    BkgMeasurementHeader* job = scanHeader();
    const BOOL started = timeCourse ? ExecuteUVBkgTMCMeasurement(m_link, job, DWORD(bytes), int(n) + 1, m_timeInterval,
                                                                 0, nullptr, 0)
                                    : ExecuteUVBkgSPCMeasurement(m_link, job, DWORD(bytes), WORD(m_scanStart),
                                                                 WORD(m_scanEnd), BYTE(samplingCode()), 0, nullptr, 0);
    if (!started) {
        const HRESULT hr = translateLinkError(GetLastUVSystemError(m_link));
        m_scanBuffer.clear();
        m_scanBytes = 0;
        disconnectLocked();
        return hr;
    }
    m_runPhotometricMode = m_appliedPhotometricMode;
    m_runKind = timeCourse ? TimeCourseRun : SpectrumRun;
    m_state = m_runKind;
    m_runStart = m_scanStart;
    m_runEnd = m_scanEnd;
    m_runSampling = m_samplingIndex;
    return S_OK;
}

HRESULT CUVControl::stopLocked()
{
    if (m_state < SpectrumRun)
        return INSTR_E_NOT_AVAILABLE;
    BOOL busy = FALSE;
    if (HRESULT hr = isBusyLocked(&busy); FAILED(hr))
        return hr;
    if (!busy) {
        m_state = Idle;
        return S_OK;
    }
    if (m_state == BaselineRun)
        reinterpret_cast<BkgBaselineHeader*>(m_baselineBuffer.data())->stopRequest.store(1);
    else
        scanHeader()->stopRequest.store(1);
    DWORD start = Platform::Timer::GetTickCount();
    DWORD last = start;
    for (;;) {
        if (HRESULT hr = isBusyLocked(&busy); FAILED(hr))
            return hr;
        if (!busy)
            return S_OK;
        const DWORD now = Platform::Timer::GetTickCount();
        if (DWORD(now - last) > StopClockJumpMs)
            start = now;
        last = now;
        if (DWORD(now - start) > StopWaitMs) {
            disconnectLocked(); // cmdlink32 ends the run before it frees the port
            return INSTR_E_TIMEOUT;
        }
        std::this_thread::sleep_for(StopPollInterval);
    }
}

HRESULT CUVControl::StopMeasurement()
{
    const SlotGuard guard(m_gate, NeedInitialised | NeedLink);
    if (!guard)
        return guard.result();
    return stopLocked();
}

HRESULT CUVControl::GetDataPoint(double* x, double* y, long index, long* state)
{
    const SlotGuard guard(m_gate, NeedInitialised | NeedLink);
    if (!guard)
        return guard.result();
    if (state)
        *state = 2;
    if (!scanHeader())
        return INSTR_E_NOT_AVAILABLE;
    BOOL busy = FALSE;
    if (FAILED(isBusyLocked(&busy))) {
        disconnectLocked();
        return INSTR_E_TIMEOUT;
    }
    if (m_runKind != SpectrumRun && m_runKind != TimeCourseRun)
        return INSTR_E_NOT_AVAILABLE;
    BkgMeasurementHeader* job = scanHeader();
    if (const LONG error = job->error.load(); error != 0) {
        const HRESULT hr = translateLinkError(error);
        if (error == UVERR_TIMEOUT)
            disconnectLocked();
        return hr;
    }
    if (index < 0)
        return E_INVALIDARG; // never before the buffer
    const LONG count = job->count.load();
    if (index > count)
        return S_OK; // not measured yet
    const double value = BkgMeasurementValues(job)[index];
    if (y)
        *y = m_runPhotometricMode == 1 ? value : value * 100.0;
    if (state)
        *state = index == count ? 1 : 0;
    if (x) {
        if (m_runKind == SpectrumRun)
            *x = m_runStart * 0.1 - double(index) * m_samplingIntervals[size_t(m_runSampling)] * 0.01;
        else
            *x = double(index) * m_timeInterval; // tenths of a second
    }
    return S_OK;
}

// ---- Scan -------------------------------------------------------------------------------------

HRESULT CUVControl::StartBaselineCorrection(double wl1, double wl2)
{
    const SlotGuard guard(m_gate, NeedInitialised);
    if (!guard)
        return guard.result();
    double low = 0, high = 0;
    GetWavelengthRange(&low, &high);
    const int a = tenths(wl1), b = tenths(wl2);
    if (a < tenths(low) || a > tenths(high) || b < tenths(low) || b > tenths(high))
        return E_INVALIDARG;
    const int savedStart = m_scanStart, savedEnd = m_scanEnd;
    m_scanStart = std::max(a, b);
    m_scanEnd = std::min(a, b);
    const HRESULT hr = startBaseline(false);
    m_scanStart = savedStart;
    m_scanEnd = savedEnd;
    return hr;
}

HRESULT CUVControl::StartFineBaseline()
{
    const SlotGuard guard(m_gate, NeedInitialised);
    if (!guard)
        return guard.result();
    if (!m_model->fineBaseline)
        return INSTR_E_NOT_AVAILABLE;
    return startBaseline(true);
}

HRESULT CUVControl::startBaseline(bool fine)
{
    if (HRESULT hr = needLinkIdle(); FAILED(hr))
        return hr;
    if (HRESULT hr = validate(); FAILED(hr))
        return hr;
    try {
        m_baselineBuffer.assign(BaselineBufferBytes / sizeof(std::uint64_t) + sizeof(BkgBaselineHeader) / 8 + 1, 0);
    } catch (const std::bad_alloc&) {
        m_baselineBuffer.clear();
        return E_OUTOFMEMORY;
    }
    auto* job = reinterpret_cast<BkgBaselineHeader*>(m_baselineBuffer.data());
    const BOOL started = fine ? ExecuteUVBkgBLCorrectionFine(m_link, job, 0, nullptr, 0)
                              : ExecuteUVBkgBLCorrectionCoarse(m_link, job, WORD(m_scanStart), WORD(m_scanEnd), 0,
                                                               nullptr, 0);
    if (!started) {
        const HRESULT hr = translateLinkError(GetLastUVSystemError(m_link));
        m_baselineBuffer.clear();
        disconnectLocked();
        return hr;
    }
    m_state = BaselineRun;
    return S_OK;
}

HRESULT CUVControl::GetCurrentData(double* wavelength, double* value)
{
    const SlotGuard guard(m_gate, NeedInitialised | NeedLink);
    if (!guard)
        return guard.result();
    BOOL busy = FALSE;
    if (HRESULT hr = isBusyLocked(&busy); FAILED(hr))
        return hr;
    if (busy) {
        if (m_state == BaselineRun) {
            if (wavelength)
                *wavelength = reinterpret_cast<BkgBaselineHeader*>(m_baselineBuffer.data())->currentWavelength.load() * 0.1;
            if (value)
                *value = 0;
            return S_OK;
        }
        long state = 0;
        return GetDataPoint(wavelength, value, scanHeader()->count.load(), &state);
    }
    short wl = 0;
    double reading = 0;
    if (!GetUVScanWavelength(m_link, &wl) || !GetUVOneData(m_link, &reading))
        return failAndDisconnect();
    if (wavelength)
        *wavelength = wl * 0.1;
    if (value)
        *value = m_appliedPhotometricMode == 1 ? reading : reading * 100.0;
    return S_OK;
}

HRESULT CUVControl::GetScanRange(double* start, double* end)
{
    const SlotGuard guard(m_gate, NeedInitialised);
    if (!guard)
        return guard.result();
    if (start)
        *start = m_scanStart * 0.1;
    if (end)
        *end = m_scanEnd * 0.1;
    return S_OK;
}

HRESULT CUVControl::GetSlitWidth(int* index)
{
    return readStored(index, m_slitIndex);
}

HRESULT CUVControl::GetSlitWidthList(VARIANT* texts)
{
    const SlotGuard guard(m_gate, NeedNothing);
    if (!guard)
        return guard.result();
    if (!m_initialised || m_slitWidths.empty())
        return INSTR_E_NOT_AVAILABLE;
    return textArray(texts, m_slitWidths);
}

HRESULT CUVControl::SetScanRange(double wl1, double wl2)
{
    const SlotGuard guard(m_gate, NeedInitialised);
    if (!guard)
        return guard.result();
    double low = 0, high = 0;
    GetWavelengthRange(&low, &high);
    const int a = tenths(wl1), b = tenths(wl2);
    if (a < tenths(low) || a > tenths(high) || b < tenths(low) || b > tenths(high))
        return E_INVALIDARG;
    m_scanStart = std::max(a, b);
    m_scanEnd = std::min(a, b);
    m_settingsChanged = true;
    return S_OK;
}

HRESULT CUVControl::SetSlitWidth(int index)
{
    return storeSetting(m_slitIndex, index, index >= 0 && index < int(m_slitWidths.size()));
}

HRESULT CUVControl::GoToWavelength(double nm)
{
    const SlotGuard guard(m_gate, NeedInitialised);
    if (!guard)
        return guard.result();
    const int target = tenths(nm);
    const int t = m_systemType;
    if (t >= 0 && !typeKnown(t))
        return INSTR_E_TYPE;
    if (!wavelengthInRange(target))
        return E_INVALIDARG;
    if (HRESULT hr = needLinkIdle(); FAILED(hr))
        return hr;
    return SetUVScanWavelength(m_link, WORD(target)) ? S_OK : failAndDisconnect();
}

HRESULT CUVControl::GetInstrumentStatus(long* status)
{
    const SlotGuard guard(m_gate, NeedInstrument);
    if (!guard)
        return guard.result();
    short word = 0;
    if (!GetUVSystemStatus(m_link, &word))
        return failAndDisconnect();
    if (status)
        *status = (*status & ~0xFFFFL) | (long(word) & 0xFFFF); // the high half is not written
    return S_OK;
}

HRESULT CUVControl::GetLampChangeWavelength(double* nm)
{
    return readStored(nm, m_lampChangeWavelength * 0.1);
}

// ---- Cell changer -----------------------------------------------------------------------------

bool isCellChanger(int accessory)
{
    return findCellChanger(accessory) != nullptr;
}

int cellCountOf(int accessory)
{
    const CellChangerModel* changer = findCellChanger(accessory);
    return changer ? changer->cells : 0;
}

int cellMoveTimeOf(int accessory)
{
    const CellChangerModel* changer = findCellChanger(accessory);
    return changer ? changer->moveMs : NoChangerMoveMs;
}

int cellTravelTimeOf(int accessory, long cells)
{
    const CellChangerModel* changer = findCellChanger(accessory);
    if (!changer)
        return NoChangerTravelMs;
    const int value = cells >= 1 && cells <= MaxCells ? changer->travelMs[cells - 1] : 0;
    return value != 0 ? value : changer->otherTravelMs;
}

HRESULT CUVControl::commandLevel(int* level)
{
    int init = 0;
    if (!IsUVSystemInitialized(m_link, &init, level))
        return failAndDisconnect();
    return S_OK;
}

HRESULT CUVControl::changerType(int* type)
{
    if (HRESULT hr = needLinkIdle(); FAILED(hr))
        return hr;
    int level = 0;
    if (HRESULT hr = commandLevel(&level); FAILED(hr))
        return hr;
    BYTE value = 0;
    if (level < 2) {
        // The basic command set only tells whether a unit answers: a cell positioner.
        if (!GetUVCellPosition(m_link, &value))
            return failAndDisconnect();
        *type = value != 0 ? 2 : 0;
        return S_OK;
    }
    if (!GetUVMultiCellType(m_link, &value))
        return failAndDisconnect();
    *type = value;
    return S_OK;
}

HRESULT CUVControl::cellPosition(int* position)
{
    int type = 0;
    if (HRESULT hr = changerType(&type); FAILED(hr))
        return hr;
    if (type < 1)
        return INSTR_E_HARDWARE;
    BYTE value = 0;
    if (!GetUVCellPosition(m_link, &value))
        return failAndDisconnect();
    *position = value;
    return S_OK;
}

HRESULT CUVControl::stepCell(int direction)
{
    int type = 0;
    if (HRESULT hr = changerType(&type); FAILED(hr))
        return hr;
    if (type < 1)
        return INSTR_E_HARDWARE;
    return ControlUVMultiCell(m_link, BYTE(direction)) ? S_OK : failAndDisconnect();
}

HRESULT CUVControl::moveToCell(int cell)
{
    int type = 0;
    if (HRESULT hr = changerType(&type); FAILED(hr))
        return hr;
    if (type < 1)
        return INSTR_E_HARDWARE;
    const CellChangerModel* changer = findCellChangerType(type);
    if (!changer || cell < 0 || cell >= changer->cells)
        return E_INVALIDARG;
    // A unit that never reports the cell is given up after a full turn and one step more.
    for (int steps = 0;; ++steps) {
        int p = 0;
        if (HRESULT hr = cellPosition(&p); FAILED(hr))
            return hr;
        if (p == cell + 1)
            return S_OK;
        if (steps > changer->cells)
            return INSTR_E_HARDWARE;
        int direction = 0;
        if (type == 2) {
            // The positioner steps both ways; to the first cell from 5 or 6 it goes round forward.
            if (p > cell + 1 && !(cell == 0 && (p == 5 || p == 6)))
                direction = 1;
        } else if (p < 1) {
            return INSTR_E_HARDWARE;
        }
        if (HRESULT hr = stepCell(direction); FAILED(hr))
            return hr;
    }
}

HRESULT CUVControl::GetCellPosition(long* cell)
{
    const SlotGuard guard(m_gate, NeedInitialised);
    if (!guard)
        return guard.result();
    if (!isCellChanger(m_accessory))
        return INSTR_E_NO_ACCESSORY;
    int p = 0;
    const HRESULT hr = cellPosition(&p);
    if (cell)
        *cell = SUCCEEDED(hr) ? p - 1 : -1;
    return hr;
}

HRESULT CUVControl::GetCellCount(long* count)
{
    const SlotGuard guard(m_gate, NeedInitialised);
    if (!guard)
        return guard.result();
    const int n = cellCountOf(m_accessory);
    if (count)
        *count = n;
    return n > 0 ? S_OK : INSTR_E_NO_ACCESSORY;
}

HRESULT CUVControl::GetUsedCellCount(long* count)
{
    const SlotGuard guard(m_gate, NeedInitialised);
    if (!guard)
        return guard.result();
    if (!isCellChanger(m_accessory))
        return INSTR_E_NO_ACCESSORY;
    if (count)
        *count = m_cellsUsed;
    return S_OK;
}

HRESULT CUVControl::MoveToCell(long cell)
{
    const SlotGuard guard(m_gate, NeedNothing);
    if (!guard)
        return guard.result();
    if (!isCellChanger(m_accessory))
        return INSTR_E_NO_ACCESSORY;
    if (cell >= 0)
        return moveToCell(int(cell));
    if (cell == -1)
        return stepCell(0);
    if (cell != -2 && cell != -3)
        return E_INVALIDARG;
    int type = 0;
    if (HRESULT hr = changerType(&type); FAILED(hr))
        return hr;
    if (type < 1)
        return INSTR_E_HARDWARE;
    if (cell == -3)
        return type == 2 ? moveToCell(0) : stepCell(1);
    if (type == 2)
        return stepCell(1);
    int p = 0;
    if (HRESULT hr = cellPosition(&p); FAILED(hr))
        return hr;
    if (p <= 0)
        return INSTR_E_HARDWARE;
    const CellChangerModel* changer = findCellChangerType(type);
    if (!changer)
        return INSTR_E_HARDWARE;
    return moveToCell(p - 2 >= 0 ? p - 2 : changer->cells - 1); // back from the first: the last
}

HRESULT CUVControl::GetCellMoveTime(long* ms)
{
    if (ms)
        *ms = cellMoveTimeOf(m_accessory);
    return isCellChanger(m_accessory) ? S_OK : INSTR_E_NO_ACCESSORY;
}

HRESULT CUVControl::GetCellTravelTime(long cells, long* ms)
{
    if (ms)
        *ms = cellTravelTimeOf(m_accessory, cells);
    return isCellChanger(m_accessory) ? S_OK : INSTR_E_NO_ACCESSORY;
}

HRESULT CUVControl::IsCellChangerAttached(BOOL* attached)
{
    if (attached)
        *attached = isCellChanger(m_accessory) ? TRUE : FALSE;
    return S_OK;
}

HRESULT CUVControl::InitializeCellChanger()
{
    const SlotGuard guard(m_gate, NeedNothing);
    if (!guard)
        return guard.result();
    const CellChangerModel* changer = findCellChanger(m_accessory);
    if (!changer)
        return S_OK;
    return InitializeChanger(changer->changerType);
}

HRESULT CUVControl::InitializeChanger(int changerType)
{
    const SlotGuard guard(m_gate, NeedLink | NeedIdle, changerType >= 1 && changerType <= CellChangerTypes);
    if (!guard)
        return guard.result();
    int level = 0;
    if (HRESULT hr = commandLevel(&level); FAILED(hr))
        return hr;
    if (level < 2)
        return S_OK; // the basic command set has no initialisation
    if (!InitializeUVMultiCell(m_link, BYTE(changerType)))
        return failAndDisconnect();
    BYTE position = 0;
    return GetUVCellPosition(m_link, &position) ? S_OK : INSTR_E_HARDWARE;
}

// ---- Sipper ---------------------------------------------------------------------------------

bool isSipper(int accessory)
{
    return accessory == Sipper || accessory == SyringeSipper;
}

int CUVControl::rinseCount() const
{
    return m_accessory == SyringeSipper ? m_syringeRinseCount : m_sipperRinseCount;
}

HRESULT CUVControl::sipperLed(bool on)
{
    if (HRESULT hr = needLinkIdle(); FAILED(hr))
        return hr;
    return ControlUVSipper2LED(m_link, on ? TRUE : FALSE) ? S_OK : failAndDisconnect();
}

HRESULT CUVControl::autoSampleSignal(int signal)
{
    if (HRESULT hr = needLinkIdle(); FAILED(hr))
        return hr;
    return ControlUVAutoSampleChanger(m_link, BYTE(signal)) ? S_OK : failAndDisconnect();
}

// One stroke of the syringe pump (mode 0 initialise, 1 sip, 2 purge, 3 return, 4 reset), checked
// against the syringe's initialised state before and after.
HRESULT CUVControl::syringeCommand(int speed, int mode, int amount)
{
    if (speed < 0 || speed > 4 || mode < 0 || mode > 4 || amount < 0 || amount > 1000)
        return E_INVALIDARG;
    if (HRESULT hr = needLinkIdle(); FAILED(hr))
        return hr;
    int level = 0;
    if (HRESULT hr = commandLevel(&level); FAILED(hr))
        return hr;
    if (level < 2)
        return INSTR_E_TYPE; // the basic command set has no syringe sipper
    int initialized = 0;
    if (!IsUVSipper2Initialized(m_link, &initialized))
        return failAndDisconnect();
    if (!initialized && mode != 0 && mode != 4)
        return E_INVALIDARG;
    if (!ControlUVSipper2(m_link, BYTE(speed), BYTE(mode), WORD(amount)) || !IsUVSipper2Initialized(m_link, &initialized))
        return failAndDisconnect();
    if (mode == 4)
        return initialized ? INSTR_E_HARDWARE : S_OK;
    return initialized ? S_OK : E_INVALIDARG;
}

HRESULT CUVControl::dwell(DWORD ms)
{
    // WaitMilliseconds in slices, so that StopPump ends it.
    const DWORD start = Platform::Timer::GetTickCount();
    for (;;) {
        if (m_pumpStop.load())
            return E_ABORT;
        const DWORD passed = DWORD(Platform::Timer::GetTickCount() - start);
        if (passed >= ms)
            return S_OK;
        WaitMilliseconds(std::min<DWORD>(KeyPollMs, ms - passed));
    }
}

HRESULT CUVControl::waitKeyRelease()
{
    const int configured = Platform::Profile::getInt(QStringLiteral("Parameters"), QStringLiteral("Timeout"),
                                                     DefaultLinkTimeoutMs, QStringLiteral("cmdlink32.ini"));
    const DWORD limit = DWORD(std::max(configured, 0));
    const DWORD start = Platform::Timer::GetTickCount();
    for (;;) {
        BYTE key = 0;
        if (!GetUVSipperKeyStatus(m_link, &key))
            return failAndDisconnect();
        if (key == 0)
            return S_OK;
        if (m_pumpStop.load())
            return E_ABORT;
        if (DWORD(Platform::Timer::GetTickCount() - start) >= limit)
            return INSTR_E_TIMEOUT; // the key was never released; the link itself is fine
        WaitMilliseconds(KeyPollMs);
    }
}

HRESULT CUVControl::sip(bool autoSampler)
{
    if (autoSampler)
        if (HRESULT hr = autoSampleSignal(1); FAILED(hr))
            return hr;
    if (m_accessory == SyringeSipper) {
        if (HRESULT hr = syringeCommand(m_syringeSpeed, 1, m_syringeSipVolume); FAILED(hr))
            return hr;
        return dwell(DWORD(std::max(m_syringeDwell, 0)) * 1000);
    }
    if (!ControlUVSipper(m_link, BYTE(m_sipperSpeed), m_sipTime))
        return failAndDisconnect();
    const DWORD pumped = Platform::Timer::GetTickCount();
    const DWORD dwellMs = DWORD(std::max(m_sipperDwell, 0)) * 1000;
    if (m_sipperSampleReturn)
        return dwell(dwellMs);
    if (autoSampler) {
        if (HRESULT hr = autoSampleSignal(0); FAILED(hr))
            return hr;
        if (HRESULT hr = waitKeyRelease(); FAILED(hr))
            return hr;
    }
    const DWORD passed = DWORD(Platform::Timer::GetTickCount() - pumped);
    return passed < dwellMs ? dwell(dwellMs - passed) : S_OK;
}

HRESULT CUVControl::rinse(bool autoSampler)
{
    HRESULT hr = S_OK;
    if (m_accessory == SyringeSipper) {
        hr = syringeCommand(m_syringeSpeed, m_syringeSampleReturn ? 3 : 2, m_syringeSipVolume);
        if (SUCCEEDED(hr) && autoSampler) {
            hr = autoSampleSignal(0);
            if (SUCCEEDED(hr))
                hr = waitKeyRelease();
        }
        if (SUCCEEDED(hr) && !m_syringeSampleReturn) {
            hr = syringeCommand(m_syringeSpeed, 1, m_syringeRinseVolume);
            if (SUCCEEDED(hr))
                hr = syringeCommand(m_syringeSpeed, 2, m_syringeRinseVolume);
        }
    } else if (m_sipperSampleReturn) {
        if (!ControlUVSipper(m_link, BYTE(m_sipperSpeed), -m_rinseTime))
            return failAndDisconnect();
        if (autoSampler) {
            hr = autoSampleSignal(0);
            if (SUCCEEDED(hr))
                hr = waitKeyRelease();
        }
    } else if (!ControlUVSipper(m_link, BYTE(m_sipperSpeed), m_rinseTime)) {
        return failAndDisconnect();
    }
    if (SUCCEEDED(hr) && autoSampler)
        hr = autoSampleSignal(2);
    return hr;
}

HRESULT CUVControl::sipperOperation(long operation, bool flag)
{
    const bool syringe = m_accessory == SyringeSipper;
    if (operation == 4) {
        m_rinseCounter = 0;
        m_sequenceState = 0;
        return syringe ? sipperLed(true) : S_OK;
    }
    if (HRESULT hr = needLinkIdle(); FAILED(hr))
        return hr;
    m_pumpStop = false;
    if (syringe)
        if (HRESULT hr = sipperLed(false); FAILED(hr))
            return hr;
    HRESULT hr = S_OK;
    if (operation != 3)
        hr = sip(flag);
    if (SUCCEEDED(hr) && operation != 1)
        hr = rinse(flag);
    // The syringe's LED is lit again after the operation (a single sip for an auto sampler leaves
    // it dark), also after a failure that left the link up.
    if (syringe && m_state == Idle && !(operation == 1 && flag)) {
        const HRESULT led = sipperLed(true);
        if (SUCCEEDED(hr))
            hr = led;
    }
    return hr;
}

HRESULT CUVControl::ControlAutoSampleChanger(long signal)
{
    const SlotGuard guard(m_gate, NeedNothing);
    if (!guard)
        return guard.result();
    if (signal < 0 || signal > 2)
        return E_INVALIDARG;
    return autoSampleSignal(int(signal));
}

HRESULT CUVControl::DrivePump(long speed, long direction, double amount)
{
    const SlotGuard guard(m_gate, NeedNothing);
    if (!guard)
        return guard.result();
    if (m_accessory == SyringeSipper) {
        const double volume = std::trunc(amount * 100.0); // hundredths of a millilitre
        if (speed < 0 || speed > 4 || direction < 0 || direction > 4 || !(volume >= 0 && volume <= 1000))
            return E_INVALIDARG;
        HRESULT hr = sipperLed(false);
        if (SUCCEEDED(hr))
            hr = syringeCommand(int(speed), int(direction), int(volume));
        if (SUCCEEDED(hr))
            hr = sipperLed(true);
        return hr;
    }
    if (m_accessory == Sipper) {
        const double seconds = std::trunc(amount);
        if (speed < 0 || speed > 2 || direction < 0 || direction > 1 || !(seconds >= 0 && seconds <= 64))
            return E_INVALIDARG;
        if (HRESULT hr = needLinkIdle(); FAILED(hr))
            return hr;
        return ControlUVSipper(m_link, BYTE(speed), direction == 1 ? -int(seconds) : int(seconds))
                   ? S_OK
                   : failAndDisconnect();
    }
    return INSTR_E_NO_ACCESSORY;
}

HRESULT CUVControl::ExecuteSipperOperation(long operation, BOOL flag)
{
    const SlotGuard guard(m_gate, NeedNothing);
    if (!guard)
        return guard.result();
    if (operation < 1 || operation > 4)
        return E_INVALIDARG;
    if (!isSipper(m_accessory))
        return INSTR_E_NO_ACCESSORY;
    return sipperOperation(operation, flag != FALSE);
}

HRESULT CUVControl::AdvanceSipperSequence(long* state, long parameter)
{
    const SlotGuard guard(m_gate, NeedNothing);
    if (!guard)
        return guard.result();
    if (!state)
        return E_INVALIDARG;
    if (!isSipper(m_accessory))
        return INSTR_E_NO_ACCESSORY;
    const bool flag = parameter != 0;
    const int rinses = rinseCount();
    if (m_sequenceState == 0 && m_rinseCounter < rinses) {
        if (HRESULT hr = sipperOperation(2, flag); FAILED(hr))
            return hr;
        if (++m_rinseCounter < rinses) {
            *state = 2;
        } else {
            *state = 10;
            m_sequenceState = 1;
        }
        return S_OK;
    }
    if (m_sequenceState == 2) {
        if (HRESULT hr = sipperOperation(3, flag); FAILED(hr))
            return hr;
        *state = 4;
        return sipperOperation(4, flag);
    }
    if (HRESULT hr = sipperOperation(1, flag); FAILED(hr))
        return hr;
    m_sequenceState = 2;
    *state = 1;
    return S_OK;
}

HRESULT CUVControl::GetSipperSequenceStatus(long* state, long* remaining)
{
    const SlotGuard guard(m_gate, NeedNothing);
    if (!guard)
        return guard.result();
    if (!state || !remaining)
        return E_INVALIDARG;
    if (!isSipper(m_accessory))
        return INSTR_E_NO_ACCESSORY;
    *remaining = 0;
    const int rinses = rinseCount();
    switch (m_sequenceState) {
    case 0:
        if (m_rinseCounter < rinses) {
            *remaining = rinses - m_rinseCounter;
            *state = 2;
        } else {
            *state = 1;
        }
        break;
    case 1:
        *state = 1;
        break;
    default:
        *state = 4;
    }
    return S_OK;
}

HRESULT CUVControl::GetSipperOperationList(VARIANT* names)
{
    if (m_accessory == SyringeSipper)
        return stringArray(names, {5171, 5172, 5173, 5174, 5175}, m_classId);
    if (m_accessory == Sipper)
        return stringArray(names, {5172, 5174}, m_classId);
    return INSTR_E_NO_ACCESSORY;
}

HRESULT CUVControl::GetPumpSpeedList(VARIANT* texts)
{
    if (m_accessory == SyringeSipper)
        return stringArray(texts, {5176, 5177, 5178, 5179, 5180}, m_classId);
    if (m_accessory == Sipper)
        return stringArray(texts, {5166, 5167, 5168}, m_classId);
    return INSTR_E_NO_ACCESSORY;
}

HRESULT CUVControl::GetStartKeyStatus(BOOL* pressed)
{
    const SlotGuard guard(m_gate, NeedNothing);
    if (!guard)
        return guard.result();
    if (!pressed)
        return E_INVALIDARG;
    if (!isSipper(m_accessory)) {
        *pressed = -1;
        return INSTR_E_NO_ACCESSORY;
    }
    if (HRESULT hr = needLinkIdle(); FAILED(hr))
        return hr;
    BYTE key = 0;
    if (!GetUVSipperKeyStatus(m_link, &key))
        return failAndDisconnect();
    *pressed = key ? TRUE : FALSE;
    return S_OK;
}

HRESULT CUVControl::IsSipperAttached(BOOL* attached)
{
    if (attached)
        *attached = isSipper(m_accessory) ? TRUE : FALSE;
    return S_OK;
}

HRESULT CUVControl::StopPump()
{
    m_pumpStop = true; // a sip or rinse that holds the object ends its wait now
    const SlotGuard guard(m_gate, NeedNothing);
    if (!guard)
        return guard.result();
    if (m_accessory != SyringeSipper)
        return S_OK;
    HRESULT hr = sipperLed(false);
    if (SUCCEEDED(hr))
        hr = syringeCommand(0, 0, 0);
    if (SUCCEEDED(hr))
        hr = sipperLed(true);
    return hr;
}

HRESULT CUVControl::GetSipperType(long* type)
{
    const long value = m_accessory == Sipper ? 2 : m_accessory == SyringeSipper ? 1 : -1;
    if (type)
        *type = value;
    return value > 0 ? S_OK : E_FAIL;
}

// ---- Advise -----------------------------------------------------------------------------------

HRESULT CUVControl::Advise(IUnknown* sink)
{
    const SlotGuard guard(m_gate, NeedNothing);
    if (!guard)
        return guard.result();
    return adviseHistory(m_history, sink);
}

HRESULT CUVControl::Unadvise()
{
    const SlotGuard guard(m_gate, NeedNothing);
    if (!guard)
        return guard.result();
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
    const SlotGuard guard(m_gate, NeedNothing);
    if (!guard)
        return guard.result();
    if (ms)
        *ms = wavelengthMoveTime(*m_model, from, to, m_lampChangeWavelength, m_detectorChangeWavelength);
    return S_OK;
}

CRX23XControl::CRX23XControl() : CUVControl(*findFamilyModel(9), clsid) {}

} // namespace UVCom
