// CVantorControl: the object, its link and connection, the initialisation and configuration, the
// family's attachments, wavelengths and timings, advise.
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorControl.h"

#include "Common/TevUtil/MessageService.h"
#include "Platform/Com/Runtime.h"
#include "Platform/Serial/SerialPort.h"
#include "Spectro/Instruments/UVComSrc/Shared/DriverText.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/AttachmentPpg.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/CommConfigPpg.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/ConfigPps.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/InstrumentPpg.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/MaintenancePages.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/SystemInitDlg.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/XYStageConfig.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/XYStageStatusDlg.h"

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace UVCom {

using namespace VantorIds;

namespace {


// Connect repeats the open this many times at most, and only while the answer is
// INSTR_E_NO_COMMUNICATION.
constexpr int ConnectAttempts = 5;
constexpr int TypeBufferBytes = 32;
// Sampling intervals in hundredths of a nanometre: 1 is 0.01 nm and 500 is 5 nm. The sampling
// index selects an entry, so the order matters; the default index 2 gives 10, which is 0.1 nm.
constexpr unsigned SamplingTable[8] = {1, 5, 10, 20, 50, 100, 200, 500};
const QString DefaultProtocolLibrary = QStringLiteral("serialproto.dll");

// "Protocol DLL" names the default library (or nothing).
bool usesDefaultProtocol(const Platform::Registry::Key& commandKey)
{
    const QString library = commandKey.stringValue(QStringLiteral("Protocol DLL")).left(80);
    return library.isEmpty() || library.compare(DefaultProtocolLibrary, Qt::CaseInsensitive) == 0;
}

} // namespace

StageMaintenancePageFactory& stageMaintenancePageFactory()
{
    // A function-local static is built on first use, so code that runs during static
    // initialisation can already set it. The caller gets a reference and assigns through it, which
    // changes the factory for all control objects.
    static StageMaintenancePageFactory factory;
    return factory;
}

// ---- Attachments, wavelengths, timings --------------------------------------------------------

int vantorCellCount(int attachment)
{
    switch (attachment) {
    case AttachSixCell:
    case AttachLM12:
    case AttachLM14:
        return 6;
    case AttachEightMicrocell:
        return 8;
    case AttachSixteenMicrocell:
        return 16;
    case AttachTwelveCell:
        return 12;
    default:
        return 0;
    }
}

bool isVantorCellChanger(int attachment)
{
    // Derived from the cell count so that the two answers cannot disagree: a new changer needs its
    // count above and its code in vantorMultiCellCode.
    return vantorCellCount(attachment) > 0;
}

// The codes close the gap that the sipper leaves in AttachmentType: attachments 1 to 3 keep their
// number, while 5, 6 and 7 become 4, 5 and 6. These are not yet the instrument's type numbers;
// CVantorCellChanger::MultiCellTypeOf translates the range 1 to 6 once more.
int vantorMultiCellCode(int attachment)
{
    switch (attachment) {
    case AttachSixCell: return 1;
    case AttachLM12: return 2;
    case AttachLM14: return 3;
    case AttachEightMicrocell: return 4;
    case AttachSixteenMicrocell: return 5;
    case AttachTwelveCell: return 6;
    default: return 0;
    }
}

QString attachmentName(int attachment)
{
    // The entries stand in the order of the AttachmentType values 0 to 9, since the attachment is
    // the index. A new attachment needs its text at the matching place and a larger bound below.
    static const UINT ids[10] = {IDS_ATTACH_NONE, IDS_ATTACH_SIX_CELL, IDS_ATTACH_LM12, IDS_ATTACH_LM14, IDS_ATTACH_SIPPER,
                                 IDS_ATTACH_EIGHT_MICROCELL, IDS_ATTACH_SIXTEEN_MICROCELL, IDS_ATTACH_TWELVE_CELL,
                                 IDS_ATTACH_SYRINGE_SIPPER, IDS_XY_STAGE};
    return attachment >= 0 && attachment < 10 ? vantorString(ids[attachment]) : QString();
}

int hundredths(double nm)
{
    // The added half turns truncation into rounding for values from zero up. It also absorbs
    // binary error: 0.29 * 100.0 comes out just under 29, and would be cut to 28 without it.
    return int(nm * 100.0 + 0.5);
}

// Adds a travel time at a fixed rate per hundredth of a nanometre, a start-up constant, a
// surcharge for each kind of change point on the way, and the time constant. With the default
// inputs, 50000 to 40000 gives 291 + 2968 for the travel, 470 for the one filter point at 42000
// and 100 for the time constant: 3829 ms.
long EstimateMoveTime(const MoveTimeInputs& in, int a, int b)
{
    long tc = 0;
    // The range test protects the lookup table; a code outside 0 to 9 adds no time. Code 5 leads
    // to index 3, 0.5 s, and so adds 500 ms.
    if (in.timeConstantCode >= 0 && in.timeConstantCode <= 9)
        tc = long(TimeConstants[TimeConstantIndexOfCode[in.timeConstantCode]] * 1000.0f);
    const bool downward = a >= b;
    const int low = std::min(a, b), high = std::max(a, b);
    // Without a distance to travel no start-up constant may be added, so only the time constant
    // remains. This also means that a equal to b never reaches the downward branch.
    if (low == high)
        return tc;
    // Points crossed: low <= p < high.
    auto crossed = [low, high](int p) { return p > 0 && low <= p && p < high; };
    // Positions in hundredths of a nanometre, so 26000 is 260 nm. Because the interval is half
    // open, two moves that meet exactly at a point count it once between them.
    static constexpr int FilterPoints[8] = {26000, 30000, 36000, 42000, 53000, 90000, 132000, 205000};
    static constexpr int FarPoints[3] = {83000, 270000, 300000};
    const long f = std::count_if(std::begin(FilterPoints), std::end(FilterPoints), crossed);
    // One flat surcharge applies however many of the far points are crossed, unlike the filter
    // points, which are counted.
    const bool far = std::any_of(std::begin(FarPoints), std::end(FarPoints), crossed);
    const int g = in.gratingChangeWL;
    const bool grating = crossed(g);
    const bool lamp = crossed(in.lampChangeWL);
    const bool detector1 = crossed(in.detectorChangeWL[0]);
    const bool detector2 = crossed(in.detectorChangeWL[1]);
    auto up = [](double v) { return long(std::ceil(v)); };
    long t = 0;
    if (downward) {
        // The rate changes at the grating point, so a move across it is priced in two parts, each
        // rounded up separately. If it is not crossed, the whole move lies on one side and low
        // decides which rate holds.
        if (grating)
            t = up((g - low) * 0.02905) + up((high - g) * 0.0087) + 2993;
        else if (low >= g)
            t = up((high - low) * 0.0087) + 2893;
        else
            t = up((high - low) * 0.02905) + 2968;
        // The filter term has a constant part that applies once per move, so it must vanish when f
        // is 0: one point costs 470 ms, three cost 1464 ms. The upward branch has the same
        // structure with its own figures.
        t += (f > 0 ? 497 * f - 27 : 0) + (grating ? 8628 : 0) + (detector1 ? 75 : 0) + (detector2 ? 967 : 0) +
             (lamp ? 973 : 0) + (far ? 548 : 0);
    } else {
        if (grating)
            t = up((g - low) * 0.03202) + up((high - g) * 0.01143) + 3857;
        else if (low >= g)
            t = up((high - low) * 0.01143) + 3757;
        else
            t = up((high - low) * 0.03202) + 3614;
        t += (f > 0 ? 557 * f + 203 : 0) + (grating ? 10975 : 0) + (detector1 ? 208 : 0) + (detector2 ? 772 : 0) +
             (lamp ? 587 : 0) + (far ? 1360 : 0);
    }
    return t + tc;
}

double WavelengthMoveTime(const MoveTimeInputs& in, double fromNm, double toNm)
{
    // Truncates instead of rounding as hundredths() does. For 500 nm to 400 nm with the default
    // inputs the two directions give 3829 and 4795 ms, so the answer is 4312 ms.
    const int a = int(fromNm * 100.0), b = int(toNm * 100.0);
    return (double(EstimateMoveTime(in, a, b)) + double(EstimateMoveTime(in, b, a))) / 2.0;
}

HRESULT CellMoveTime(int attachment, const SixCellTiming& sixCell, long* ms)
{
    // The fallback is stored even when the attachment has no timing, so a caller that ignores the
    // error still gets a usable figure. The twelve-cell changer takes that path too, although it
    // has a cell count.
    long value = 3500;
    HRESULT hr = S_OK;
    switch (attachment) {
    case AttachSixCell: value = sixCell.moveMs; break;
    case AttachLM12:
    case AttachLM14: value = 1200; break;
    case AttachEightMicrocell: value = 3500; break;
    case AttachSixteenMicrocell: value = 2650; break;
    default: hr = INSTR_E_NO_ACCESSORY; break;
    }
    if (ms)
        *ms = value;
    return hr;
}

HRESULT CellTravelTime(int attachment, const SixCellTiming& sixCell, long cells, long* ms)
{
    // The time is linear in the number of cells, with most as the holder's upper limit. Three
    // cells on an LM-12 take 808 * 3 + 92 = 2516 ms.
    long perCell = 0, base = 0, most = 0;
    switch (attachment) {
    case AttachSixCell: perCell = sixCell.perCellMs, base = sixCell.baseMs, most = 6; break;
    case AttachLM12:
    case AttachLM14: perCell = 808, base = 92, most = 6; break;
    case AttachEightMicrocell: perCell = 1456, base = 1644, most = 8; break;
    case AttachSixteenMicrocell: perCell = 725, base = 2425, most = 16; break;
    default:
        if (ms)
            *ms = 5000;
        return INSTR_E_NO_ACCESSORY;
    }
    if (ms)
        *ms = cells >= 2 && cells <= most ? perCell * cells + base : 1000;
    return S_OK;
}

// ---- Object -----------------------------------------------------------------------------------

CVantorControl::CVantorControl(const CLSID& clsid, const char* expectedType)
    : m_clsid(clsid), m_expectedType(expectedType)
{
    // Counts this object against the module for as long as it lives; the destructor gives the
    // count back, so the two calls must stay paired.
    Platform::Com::thisModule().lock();
    // Both families: the slit list and its defaults (index 4, 2.0 nm).
    m_slitWidths = {0.1f, 0.2f, 0.5f, 1.0f, 2.0f, 3.0f, 5.0f, 8.0f, -12.0f, -20.0f, -32.0f};
    m_device.settings().slitWidth = 4;
    m_device.settings().defaultSlit = 4;
    // The stage waits show their status window over the main window (the stage panel puts its own).
    m_device.setStageStatusWindow(std::make_shared<CXYStageStatusWindow>());
}

CVantorControl::~CVantorControl()
{
    // The page pointers are plain pointers obtained from the page objects, so each is cleared
    // before its owner is destroyed and never dangles.
    m_attachmentPage = nullptr;
    m_attachmentPpg.reset();
    m_instrumentPage = nullptr;
    m_instrumentPpg.reset();
    m_history.reset();
    Platform::Com::thisModule().unlock();
}

QString CVantorControl::detectorUnitName(int unit) const
{
    const bool external = HasExternalDetectorUnits();
    switch (unit) {
    case 0: return vantorString(external ? IDS_DIRECT : IDS_DIRECT_ETC);
    case 1: return vantorString(external ? IDS_EXTERNAL_THREE_DETECTORS : IDS_INTEGRAL_SPHERE);
    case 2: return QStringLiteral("External(2Detectors)");
    default: return {};
    }
}

QString detectorTypeName(int type)
{
    switch (type) {
    case DetectorAuto: return vantorString(IDS_AUTO);
    case DetectorPM: return vantorString(IDS_PM);
    case DetectorInGaAs: return vantorString(IDS_INGAAS);
    case DetectorPbS: return vantorString(IDS_PBS);
    default: return {};
    }
}

void CVantorControl::setBeam(bool singleBeam, bool srInverse)
{
    // Takes only the gate's lock, without the checks a slot makes, so the driver's own pages can
    // call it while their window has the slots answering busy.
    const DriverGate::Hold hold(m_gate);
    m_singleBeam = singleBeam;
    m_srInverse = srInverse;
    markChanged();
}

void CVantorControl::setAttachmentType(int attachment, int usedCells)
{
    const DriverGate::Hold hold(m_gate);
    m_attachment = attachment;
    m_usedCells = usedCells;
    markChanged();
}

void CVantorControl::takeAttachmentSettings(int attachment, int usedCells, const SipperParameters& sipper,
                                           const SyringeParameters& syringe, const QByteArray& sequenceFile)
{
    // One hold covers the whole record, so nobody who takes the lock can see the new attachment
    // with the old sipper parameters.
    const DriverGate::Hold hold(m_gate);
    m_attachment = attachment;
    m_usedCells = usedCells;
    m_sipperCycle.setParameters(sipper, syringe);
    m_sequenceFileName = sequenceFile.left(511);
    // Restarted after the new parameters are in, so the next cycle starts from its beginning with
    // them and not halfway through the previous one.
    m_sipperCycle.restart();
    markChanged();
}

MoveTimeInputs CVantorControl::moveTimeInputs() const
{
    const DriverGate::Hold hold(m_gate);
    const CVantorDevice::Settings& s = m_device.settings();
    MoveTimeInputs in;
    in.timeConstantCode = s.timeConstant;
    in.gratingChangeWL = s.gratingChangeWL;
    in.lampChangeWL = s.lampChangeWL;
    // The unit indexes an array with three rows; clamping keeps an out-of-range setting inside it,
    // so -1 reads row 0 and 7 reads row 2.
    const int unit = std::clamp(s.sampleDetectorUnit, 0, 2);
    in.detectorChangeWL[0] = s.detectorChangeWL[unit][0];
    in.detectorChangeWL[1] = s.detectorChangeWL[unit][1];
    return in;
}

// ---- ISpectroInstrument -----------------------------------------------------------------------

HRESULT CVantorControl::ShowConfigDialog(QWidget* parent)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    // Asked once, before the sheet opens; the answer decides which pages exist, and pages are not
    // added or removed later if the link changes.
    const bool communicates = m_device.CheckCommunication().ok();
    CConfigPps sheet(parent, m_instrumentKey, communicates);
    Platform::Registry::Key command;
    // A missing settings key counts as the default protocol, so the port page is left out only
    // when the key names another library.
    const bool serial = Platform::Registry::Key::localMachine().open(m_instrumentKey + QStringLiteral("\\CommandDLLSettings"), command) != ERROR_SUCCESS
                        || usesDefaultProtocol(command);
    std::unique_ptr<CCommConfigPpg> port;
    if (serial) {
        port = std::make_unique<CCommConfigPpg>();
        sheet.AddPage(port.get());
    }
    CInitializePpg initialize(*this, m_quickInit);
    sheet.AddPage(&initialize);
    std::unique_ptr<CMaintenancePpg> maintenance;
    std::unique_ptr<CLampUsedTimePpg> lampTime;
    std::unique_ptr<CCSHelpPPG> stage;
    if (communicates) {
        maintenance = std::make_unique<CMaintenancePpg>(*this, m_device.settings().filterNormal);
        sheet.AddPage(maintenance.get());
        lampTime = std::make_unique<CLampUsedTimePpg>(*this);
        sheet.AddPage(lampTime.get());
        // The factory may also return nothing, in which case the sheet simply has no stage page;
        // hence the test before AddPage.
        if (m_attachment == AttachXYStage)
            stage = stageMaintenancePageFactory() ? stageMaintenancePageFactory()(*this)
                                                  : std::make_unique<CXYStageConfig>(this);
        if (stage)
            sheet.AddPage(stage.get());
    }
    // The pages read and write through the object's own helpers; the rest waits for the sheet.
    const int result = m_gate.runWindow(guard, [&] {
        // The comma expression lets the runner drive the sheet in place of DoModal and then takes
        // the sheet's own result, so both ways end in the same IDOK test.
        return configSheetRunner ? (configSheetRunner(sheet), sheet.result()) : sheet.DoModal();
    });
    // The choices are copied back only on OK, and after runWindow has returned. The maintenance
    // page exists only if the link answered beforehand. Cancelling is no error: the slot answers
    // S_OK either way.
    if (result == IDOK) {
        m_quickInit = initialize.quick();
        if (maintenance)
            m_device.settings().filterNormal = maintenance->filterNormal();
    }
    return S_OK;
}

HRESULT CVantorControl::Connect()
{
    ENTER_SLOT(m_gate, NeedInitialised);
    HRESULT hr = INSTR_E_NO_COMMUNICATION;
    // Cleared first so that a port failure reported below belongs to this connection and not to an
    // earlier one.
    Platform::Serial::SerialPort::clearLastOpenFailure();
    // hr starts as INSTR_E_NO_COMMUNICATION so that the first attempt runs. Success or any other
    // failure ends the loop at once.
    for (int attempt = 0; attempt < ConnectAttempts && hr == INSTR_E_NO_COMMUNICATION; ++attempt)
        hr = UVCom::toHResult(m_device.Open(m_instrumentKeyBytes.constData()));
    if (FAILED(hr)) {
        // The port, its device and the reason, for the caller's message.
        if (const QString port = Platform::Serial::SerialPort::lastOpenFailure(); !port.isEmpty())
            SetErrorInfo(hr, port);
        return hr;
    }
    const auto type = m_device.GetInstrumentType(TypeBufferBytes);
    if (hr = UVCom::toHResult(type); FAILED(hr))
        return hr;
    // A prefix comparison, so an instrument that appends further characters to the expected type
    // is still accepted.
    if (!std::string_view(type.value()).starts_with(m_expectedType)) {
        // The link must not stay open to the wrong kind of instrument. The result of closing is
        // dropped, because the type mismatch is what the caller has to learn.
        toHResult(m_device.Close());
        return INSTR_E_TYPE;
    }
    return S_OK;
}

HRESULT CVantorControl::Disconnect()
{
    ENTER_SLOT(m_gate, NeedInitialised);
    // Cleared before the close and whatever its result, so the flag does not survive into the next
    // connection.
    m_startSwitchLampLit = false;
    return UVCom::toHResult(m_device.Close());
}

HRESULT CVantorControl::Reserved(void*)
{
    const SlotGuard guard(m_gate, NeedInitialised);
    return guard ? E_NOTIMPL : guard.result();
}

HRESULT CVantorControl::InitFromRegistry(const Platform::Registry::Key& root, const char* instrumentKey)
{
    ENTER_SLOT(m_gate, NeedNothing);
    // A repeated call keeps the first root and key and reports success; its arguments are not even
    // examined.
    if (m_initialised)
        return S_OK;
    if (!root.isOpen() || !instrumentKey)
        return E_INVALIDARG;
    m_root = root;
    m_instrumentKey = QString::fromLocal8Bit(instrumentKey);
    m_instrumentKeyBytes = QByteArray(instrumentKey);

    Platform::Registry::Key command;
    if (root.create(m_instrumentKey + QStringLiteral("\\CommandDLLSettings"), command) == ERROR_SUCCESS &&
        usesDefaultProtocol(command)) {
        // The port settings exist with their defaults afterwards.
        Platform::Registry::Key rs;
        if (command.create(QStringLiteral("RSSettings"), rs) == ERROR_SUCCESS) {
            // Each value is read with a default and written back, so existing settings stay as
            // they are and missing ones become port 1 and 19200 baud. A failure here does not stop
            // the initialisation.
            const DWORD port = rs.dwordValue(QStringLiteral("Port"), 1);
            const DWORD baud = rs.dwordValue(QStringLiteral("Baud Rate"), 19200);
            rs.setDWord(QStringLiteral("Port"), port);
            rs.setDWord(QStringLiteral("Baud Rate"), baud);
        }
    }
    Platform::Registry::Key key;
    if (root.open(m_instrumentKey, key) == ERROR_SUCCESS)
        m_quickInit = key.dwordValue(QStringLiteral("Quick Initialization"), 0) != 0;

    m_samplingIntervals.assign(std::begin(SamplingTable), std::end(SamplingTable));
    // The settings block holds the interval itself and not its index, so it is filled in as soon
    // as the table exists; an index outside the table leaves the block unchanged.
    if (m_samplingIndex >= 0 && m_samplingIndex < int(m_samplingIntervals.size()))
        m_device.settings().samplingInterval = int(m_samplingIntervals[size_t(m_samplingIndex)]);
    // The pages are windows: made only where a widget application runs.
    if (!m_attachmentPpg && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        m_attachmentPpg = std::make_unique<CAttachmentPpg>(this);
        m_attachmentPage = m_attachmentPpg->unknown();
        m_instrumentPpg = std::make_unique<CInstrumentPpg>(this);
        m_instrumentPage = m_instrumentPpg->unknown();
    }
    // Set last, since the slots that need an initialised object are refused until this flag is up.
    m_initialised = true;
    return S_OK;
}

HRESULT CVantorControl::InitializeInstrument(QWidget* parent)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    if (!m_device.CheckCommunication())
        return INSTR_E_NOT_AVAILABLE;
    // Copied while the lock is held, because the window below runs with the lock free.
    const bool quick = m_quickInit;
    const HRESULT result = m_gate.runWindow(guard, [&] { return runInitialization(parent, quick); });
    // Done after the dialog whatever its result, and only if a stage reports its version. The
    // device's flag changes only once the instrument has accepted the command, so the two stay in
    // step.
    if (m_device.GetXYStageVersion().ok() && m_device.SetEmergencyStopDisable(false).ok())
        m_device.setEmergencyStopDisabled(false);
    return result;
}

HRESULT CVantorControl::runInitialization(QWidget* parent, bool quick)
{
    // Runs as one of the driver's windows (InitializeInstrument, the configuration sheet): the lock
    // is free and the slots answer busy; the dialog drives the link itself.
    Q_ASSERT(m_gate.windowOpen());
    CSystemInitDlg dialog(*this, quick, parent);
    if (initializationRunner)
        initializationRunner(dialog);
    else
        dialog.DoModal();
    return dialog.lastResult();
}

void CVantorControl::addHistory(const QStringList& lines)
{
    sendHistory(m_history.get(), lines);
}

HRESULT CVantorControl::switchStartSwitchLampOff()
{
    const DriverGate::Hold hold(m_gate);
    // Recorded as unlit before the command goes out, so the flag is down even if the instrument
    // refuses it.
    m_startSwitchLampLit = false;
    return UVCom::toHResult(m_device.SetStartSwitchLED(false));
}

HRESULT CVantorControl::CheckCommunication()
{
    ENTER_SLOT(m_gate, NeedInitialised);
    return UVCom::toHResult(m_device.CheckCommunication());
}

HRESULT CVantorControl::IsBusy(BOOL* busy)
{
    // Uses the guard directly, not ENTER_SLOT, because this slot must give a real busy answer
    // while a window is open or when the call re-enters. That test therefore has to come before
    // the guard's own refusal.
    const SlotGuard guard(m_gate, NeedInitialised);
    if (m_gate.windowOpen() || guard.cameBackIn())
        return DriverGate::busyDuringWindow(busy);
    if (!guard)
        return guard.result();
    // A null pointer is reported as an argument error only on an open link; without a link,
    // E_HANDLE takes precedence.
    if (!busy)
        return m_device.handle() ? E_INVALIDARG : E_HANDLE;
    return UVCom::toHResult(m_device.PollBusy(), busy);
}

HRESULT CVantorControl::GetInitStatus(BOOL* initialized)
{
    ENTER_SLOT(m_gate, NeedInitialised);
    if (!initialized)
        return E_INVALIDARG;
    return UVCom::toHResult(m_device.IsInitialized(), initialized);
}

HRESULT CVantorControl::StartMeasurement()
{
    ENTER_SLOT(m_gate, NeedInitialised);
    const HRESULT hr = UVCom::toHResult(m_device.StartAcquisition(m_measurementMode));
    // Keeps the mode this run was started with, so a later change of m_measurementMode does not
    // alter it. A failed start leaves the previous value.
    if (SUCCEEDED(hr))
        m_runKind = m_measurementMode;
    return hr;
}

HRESULT CVantorControl::StopMeasurement()
{
    ENTER_SLOT(m_gate, NeedInitialised);
    return UVCom::toHResult(m_device.Stop());
}

// ---- ISpectroInstrumentAdvise -----------------------------------------------------------------

HRESULT CVantorControl::Advise(IUnknown* sink)
{
    // Needs no initialisation, so a sink can be registered before InitFromRegistry and already
    // receive the first history lines.
    ENTER_SLOT(m_gate, NeedNothing);
    return adviseHistory(m_history, sink);
}

HRESULT CVantorControl::Unadvise()
{
    ENTER_SLOT(m_gate, NeedNothing);
    m_history.reset();
    return S_OK;
}

} // namespace UVCom
