/*
 * Runs a dockable photometer readout: it polls the current instrument, derives a user value from
 * each reading, and turns buttons and typed wavelengths into instrument commands. StartUpdate
 * wraps the current driver and starts a worker; ReadInstrument collects one poll there, SendPoll
 * hands it to the user-interface thread, and ApplyPoll updates the display and calls the sink. The
 * methods share m_display, part of which is saved to and restored from the registry. m_pInstrument
 * is set while updating runs and cleared by StopUpdate, which a timeout can trigger in the middle
 * of a command or poll.
 */
#include "Spectro/Instruments/PhotometerBar/PhotometerBar.h"

#include "Common/TevUI/ControlNotify.h"
#include "Common/TevUtil/IntlNumber.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/WaitCursor.h"
#include "Container/Glue/GlueServices.h"
#include "Platform/Com/Activation.h"
#include "Platform/Com/Automation.h"
#include "Spectro/Instruments/PhotometerBar/PhotoStatusSheet.h"
#include "Spectro/Instruments/PhotometerBar/PhotometerBarShared.h"
#include "Spectro/Instruments/PhotometerBar/PhotometerBarWindow.h"

#include <QApplication>
#include <QMainWindow>
#include <QThread>

#include <cmath>
#include <cstring>
#include <limits>

namespace PhotometerBar {

namespace {

// An absolute cut-off, not scaled to the operand: a divisor of 1e-16 counts as zero, one of 1e-15
// does not.
constexpr double kEpsilon = 2.220446049250313e-16;
const QString kOff = QStringLiteral("OFF");
const QString kTimedOut = QStringLiteral("Instrument timed out.");
const QString kModeListError = QStringLiteral("Error retrieving the measurement mode list from the instrument.");
const QString kViewItem = QStringLiteral("&Photometer Status");

} // namespace

// Returns false and leaves *out untouched when type is outside 1 to 8 or the operation is
// undefined for the operands, so the result must be tested before *out is used. Types 2 to 5
// combine r with value, type 8 with factor, and the others use r alone.
bool ComputeUserValue(int type, double r, double value, double factor, double* out)
{
    double v = 0;
    switch (type) {
    case 1:
        if (r <= 0)
            return false;
        v = std::log10(r);
        break;
    case 2: v = r - value; break;
    case 3: v = r + value; break;
    case 4: v = r * value; break;
    case 5:
        if (std::fabs(value) <= kEpsilon)
            return false;
        v = r / value;
        break;
    case 6:
        if (std::fabs(r) <= kEpsilon)
            return false;
        v = 1.0 / r;
        break;
    case 7:
        // The second test rejects negative r, for which the logarithm does not exist. A reading of
        // 0.01 gives 1 / r = 100 and a result of 2.
        if (std::fabs(r) <= kEpsilon || 1.0 / r <= 0)
            return false;
        v = std::log10(1.0 / r);
        break;
    case 8: v = r * factor; break;
    default: return false;
    }
    *out = v;
    return true;
}

double RoundToTenth(double value)
{
    const double a = 10.0;
    double whole = 0;
    const double fraction = std::modf(std::fabs(value) * a, &whole);
    const double r = fraction + 1.175494e-38 >= 0.5 ? (whole + 1) / a : whole / a;
    return value < 0 ? -r : r;
}

// Accepts just a one-dimensional array of BSTR passed by value. An empty array succeeds with an
// empty list; on failure the list is empty too, so callers must look at the result to tell the two
// apart.
bool SafeArrayToStringArray(const VARIANT* v, QStringList& out)
{
    out.clear();
    if (!v || v->vt != (VT_ARRAY | VT_BSTR) || !v->parray || SafeArrayGetDim(v->parray) != 1)
        return false;
    LONG low = 0, high = -1;
    if (FAILED(SafeArrayGetLBound(v->parray, 1, &low)) || FAILED(SafeArrayGetUBound(v->parray, 1, &high)))
        return false;
    for (LONG i = low; i <= high; ++i) {
        BSTR text = nullptr;
        if (FAILED(SafeArrayGetElement(v->parray, &i, &text))) {
            out.clear();
            return false;
        }
        out << QStringFromBSTR(text);
        // SafeArrayGetElement returns a copy of the string that belongs to the caller; without
        // this each element would leak.
        SysFreeString(text);
    }
    return true;
}

// ---- Life -----------------------------------------------------------------------------------------

CPhotometerBar::CPhotometerBar() : m_thread(std::make_unique<CPhotoStatThreadInfo>())
{
    m_display.m_strText = kOff;
    // Paired with the unlock that ends the destructor.
    Platform::Com::thisModule().lock();
    LoadAcquisitionModeUnitsString();
}

CPhotometerBar::~CPhotometerBar()
{
    m_thread.reset(); // ends the worker before anything it may use goes
    DropHistoryInstrument();
    // Reached with an instrument only if updating was not stopped first, since StopUpdate clears
    // the pointer without disconnecting.
    if (m_pInstrument && m_pInstrument->CheckCommunication())
        m_pInstrument->Disconnect();
    m_pInstrument.reset();
    m_pSink.reset();
    delete m_window.data();
    Platform::Com::thisModule().unlock();
}

QDockWidget* CPhotometerBar::dock() const
{
    return m_window.data();
}

// Compares with the thread this QObject lives in, which is where its queued calls are delivered.
bool CPhotometerBar::onOwnThread() const
{
    return QThread::currentThread() == thread();
}

void CPhotometerBar::Repaint()
{
    // update() only schedules a paint, so several changes in a row can share one; ApplyData and
    // ApplyText use repaint() to draw at once.
    if (m_window)
        m_window->display()->update();
    emit displayChanged();
}

// The callback just sets fields: font, controls, extents and painting are brought into line after
// it returns. It runs directly on the calling thread.
void CPhotometerBar::changeDisplay(const std::function<void(PhotometerDisplay&)>& change)
{
    change(m_display);
    if (m_window) {
        m_window->ApplyFont();
        m_window->UpdateControls();
    }
    CalcExtents();
    Repaint();
}

void CPhotometerBar::CalcExtents()
{
    if (m_window)
        m_window->CalcExtents();
}

// Mode 0 gives nm, and mode 1 gives the time unit, so time unit 1 yields "min.". Any other
// combination returns false and leaves the former text in place.
bool CPhotometerBar::LoadAcquisitionModeUnitsString()
{
    if (m_display.m_nAcquisitionMode == 0) {
        m_display.m_strUnits = QStringLiteral("nm");
        return true;
    }
    if (m_display.m_nAcquisitionMode == 1 && m_display.m_nTimeUnits >= 0 && m_display.m_nTimeUnits <= 2) {
        static const char* const units[] = {"sec.", "min.", "hr."};
        m_display.m_strUnits = QString::fromLatin1(units[m_display.m_nTimeUnits]);
        return true;
    }
    return false;
}

// ---- ITEVExtension --------------------------------------------------------------------------------

HRESULT CPhotometerBar::Initialize(const Platform::Registry::Key& key, LONG)
{
    // Create reads the stored settings from this key and Destroy writes them back, so it has to be
    // set before Create.
    m_hKey = key;
    return S_OK;
}

HRESULT CPhotometerBar::Create(QWidget* mainFrame, UINT)
{
    auto* frame = qobject_cast<QMainWindow*>(mainFrame);
    // Refuses a second call while the window exists, as well as a parent that is not a
    // QMainWindow.
    if (!frame || m_window)
        return E_UNEXPECTED;
    m_frame = frame;
    m_window = new CPhotometerBarWindow(frame, this);
    frame->addDockWidget(Qt::BottomDockWidgetArea, m_window);
    m_window->hide();
    if (ComPtr<ITEVInstrumentBar> bar = Glue::instrumentBar()) {
        // A failure here does not fail Create. The flag records whether there is a registration
        // for Destroy to withdraw.
        if (SUCCEEDED(bar->Advise(static_cast<ITEVInstrumentBarSink*>(this), &m_dwBarCookie)))
            m_bAdvised = true;
    }
    // Done after the window exists so that restored control states reach it. The result is
    // ignored: a missing value ends the restore before its own refresh, which is why font, extents
    // and controls are applied again below.
    if (m_hKey.isOpen())
        RestoreConfiguration(m_hKey);
    m_window->ApplyFont();
    CalcExtents();
    m_window->UpdateControls();
    // Picks up the instrument that is already current; later changes come in through
    // OnInstrumentChanged.
    HandleCurrentInstrumentChanged();
    return S_OK;
}

HRESULT CPhotometerBar::Destroy(LONG)
{
    // Comes first so that the worker is told to stop before the window goes.
    StopUpdate();
    if (m_bAdvised) {
        if (ComPtr<ITEVInstrumentBar> bar = Glue::instrumentBar())
            bar->Unadvise(m_dwBarCookie);
        m_bAdvised = false;
    }
    DropHistoryInstrument();
    if (m_window) {
        // StopUpdate has already switched the controls off, so EnableControls is stored as 0 here;
        // StartUpdate switches them on again.
        if (m_hKey.isOpen())
            SaveConfiguration(m_hKey);
        delete m_window.data();
    }
    return S_OK;
}

// ---- ITEVViewMenu ---------------------------------------------------------------------------------

HRESULT CPhotometerBar::GetItemCount(int* count)
{
    if (!count)
        return E_INVALIDARG;
    *count = 1;
    return S_OK;
}

HRESULT CPhotometerBar::GetItemText(QString* text)
{
    if (!text)
        return E_INVALIDARG;
    *text = kViewItem;
    return S_OK;
}

HRESULT CPhotometerBar::IsVisible(BOOL* visible)
{
    if (!visible)
        return E_INVALIDARG;
    *visible = m_window && m_window->isVisible() ? TRUE : FALSE;
    return S_OK;
}

HRESULT CPhotometerBar::Show(BOOL show)
{
    return Show(show, FALSE);
}

// ---- ITEVInstrumentBarSink ------------------------------------------------------------------------

HRESULT CPhotometerBar::CanChangeInstrument()
{
    // Lets go of the outgoing instrument before the change; OnInstrumentChanged attaches to its
    // successor. The answer is S_OK in every case.
    DropHistoryInstrument();
    return S_OK;
}

HRESULT CPhotometerBar::OnInstrumentChanged()
{
    HandleCurrentInstrumentChanged();
    return S_OK;
}

void CPhotometerBar::DropHistoryInstrument()
{
    if (!m_pHistoryInstrument)
        return;
    // The sink is withdrawn while the wrapper still exists; after the reset there would be nothing
    // to withdraw it through.
    m_pHistoryInstrument->UnadviseHistory();
    m_pHistoryInstrument.reset();
}

// Uses a wrapper of its own, separate from m_pInstrument, so history entries arrive whether or not
// updating runs. With no current instrument it just stays detached, and still returns true.
bool CPhotometerBar::HandleCurrentInstrumentChanged()
{
    DropHistoryInstrument();
    ComPtr<IUnknown> driver;
    QString name;
    if (SUCCEEDED(TEVGetCurrentInstrumentWithLock(TEV_MASTER_COOKIE, driver, name)) && driver)
        m_pHistoryInstrument = std::make_unique<Spectrum::CInstrument>(driver.get(), nullptr);
    if (m_pHistoryInstrument)
        m_pHistoryInstrument->AdviseHistory(static_cast<IHistoryAdviseSink*>(this));
    return true;
}

// ---- IHistoryAdviseSink ---------------------------------------------------------------------------

HRESULT CPhotometerBar::AddHistory(VARIANT* text)
{
    if (!text)
        return E_FAIL;
    // A by-reference string is followed one level; a null reference is treated like a null BSTR.
    if (text->vt == VT_BSTR || text->vt == (VT_BSTR | VT_BYREF)) {
        const BSTR b = text->vt == VT_BSTR ? text->bstrVal : (text->pbstrVal ? *text->pbstrVal : nullptr);
        return AddInstrumentHistoryEntry(QStringFromBSTR(b).toUtf8().constData()) ? S_OK : S_FALSE;
    }
    // Once the array has been converted the answer is S_OK, whatever became of the single entries.
    if (text->vt == (VT_ARRAY | VT_BSTR)) {
        QStringList lines;
        if (!SafeArrayToStringArray(text, lines))
            return S_FALSE;
        for (const QString& line : lines)
            AddInstrumentHistoryEntry(line.toUtf8().constData());
        return S_OK;
    }
    return E_FAIL;
}

// ---- IPhotometerStatus: display -------------------------------------------------------------------

template <class F>
void CPhotometerBar::onUiThread(F&& f)
{
    // Runs at once only if nothing is queued, which keeps updates in order: when the worker has
    // queued a SetData and this thread then calls SetText, the text goes behind the data instead
    // of being overwritten by it.
    if (onOwnThread() && m_pendingDisplay.load() == 0) {
        f();
        return;
    }
    // Raised before posting, so a call made on the object's own thread from now on queues up
    // behind this one.
    ++m_pendingDisplay;
    QMetaObject::invokeMethod(
        this,
        [this, f = std::forward<F>(f)]() mutable {
            // Lowered before f runs, so a nested SetData or SetText from within f can run directly
            // if nothing else waits.
            --m_pendingDisplay;
            f();
        },
        Qt::QueuedConnection);
}

HRESULT CPhotometerBar::SetData(double x, double y)
{
    // The values are captured by copy because the caller may have returned before they are
    // applied; S_OK therefore means accepted, not yet displayed.
    onUiThread([this, x, y] { ApplyData(x, y); });
    return S_OK;
}

HRESULT CPhotometerBar::SetText(const QString& text)
{
    onUiThread([this, text] { ApplyText(text); });
    return S_OK;
}

void CPhotometerBar::ApplyData(double x, double y)
{
    m_display.m_nDisplayMode = 0;
    m_display.m_dX = x;
    m_display.m_dY = y;
    m_display.m_bYValid = true;
    // On failure m_dUserValue keeps its old number, and the flag alone marks it as not valid.
    m_display.m_bUserValueValid = ComputeUserValue(m_display.m_nValueType, y, m_display.m_dValue, m_display.m_dFactor, &m_display.m_dUserValue);
    if (m_window)
        m_window->display()->repaint();
    emit displayChanged();
}

// The last reading stays in m_dX and m_dY behind the text, so the display can go back to it.
void CPhotometerBar::ApplyText(const QString& text)
{
    m_display.m_nDisplayMode = 1;
    m_display.m_strText = text;
    if (m_window)
        m_window->display()->repaint();
    emit displayChanged();
}

HRESULT CPhotometerBar::Properties()
{
    // The polls go on while the sheet is open and may end the polling: the sheet's wrapper stays
    // alive until it closes.
    const std::shared_ptr<Spectrum::CInstrument> instrument = m_pInstrument;
    CPhotoStatusPropertySheet sheet;
    sheet.SetInstrument(instrument.get());
    sheet.SetFont(m_display.m_strFontName, m_display.m_nPointSize, m_display.m_nWeight, m_display.m_bItalic);
    sheet.SetColors(m_display.m_crText, m_display.m_crBackground);
    sheet.SetValueSettings(m_display.m_dValue, m_display.m_dFactor, m_display.m_strValueLabel, m_display.m_nValueType);
    sheet.SetDecimals(m_display.m_nWLDecimals, m_display.m_nMeasurementDecimals, m_display.m_nUserDecimals, m_display.m_nTimeDecimals);
    // Modes count from 1 and the list from 0, so mode 2 takes entry 1. A mode outside the list,
    // such as -1, falls back to "Abs.".
    const bool haveMode = m_display.m_nMode >= 1 && m_display.m_nMode <= m_display.m_arrModeUnits.size();
    sheet.SetReading(m_display.m_dX, m_display.m_bYValid ? m_display.m_dY : 0.0, haveMode ? m_display.m_arrModeUnits[m_display.m_nMode - 1] : QStringLiteral("Abs."));
    // m_runSheet, when set, takes the place of the modal loop. Any answer but IDOK leaves
    // m_display as it was and still returns S_OK.
    if ((m_runSheet ? m_runSheet(sheet) : sheet.DoModal()) != IDOK)
        return S_OK;
    sheet.GetFont(&m_display.m_strFontName, &m_display.m_nPointSize, &m_display.m_nWeight, &m_display.m_bItalic);
    sheet.GetColors(&m_display.m_crText, &m_display.m_crBackground);
    sheet.GetValueSettings(&m_display.m_dValue, &m_display.m_dFactor, &m_display.m_strValueLabel, &m_display.m_nValueType);
    sheet.GetDecimals(&m_display.m_nWLDecimals, &m_display.m_nMeasurementDecimals, &m_display.m_nUserDecimals, &m_display.m_nTimeDecimals);
    if (m_window) {
        m_window->ApplyFont();
    }
    CalcExtents();
    Repaint();
    return S_OK;
}

// Saves after a cancelled sheet as well, since Properties reports both outcomes as S_OK; the
// current settings are then simply written again.
void CPhotometerBar::OnProperties()
{
    Properties();
    if (m_hKey.isOpen())
        SaveConfiguration(m_hKey);
}

// The return value tells the resulting state, not success: hiding the controls answers E_FAIL,
// which callers must not take for an error.
HRESULT CPhotometerBar::ShowControls(BOOL show)
{
    if ((show != FALSE) != m_display.m_bShowControls) {
        m_display.m_bShowControls = show != FALSE;
        if (m_window)
            m_window->UpdateControls();
    }
    return m_display.m_bShowControls ? S_OK : E_FAIL;
}

// Answers like ShowControls, so the EnableControls(FALSE) in StopUpdate normally yields E_FAIL.
// IsControlEnabled adds further conditions to this flag.
HRESULT CPhotometerBar::EnableControls(BOOL enable)
{
    if ((enable != FALSE) != m_display.m_bEnableControls) {
        m_display.m_bEnableControls = enable != FALSE;
        if (m_window)
            m_window->UpdateControls();
    }
    return m_display.m_bEnableControls ? S_OK : E_FAIL;
}

// Either pointer may be null if the caller wants just one of the states.
HRESULT CPhotometerBar::RefreshControls(int* shown, int* enabled)
{
    if (shown)
        *shown = m_display.m_bShowControls;
    if (enabled)
        *enabled = m_display.m_bEnableControls;
    return S_OK;
}

HRESULT CPhotometerBar::SetWavelengthNotification(void (*notify)(double))
{
    m_pfnWavelengthNotify = notify;
    return S_OK;
}

HRESULT CPhotometerBar::SetMeasuringModeNotification(void (*notify)(int))
{
    m_pfnModeNotify = notify;
    return S_OK;
}

// Changes what is displayed and sends nothing to the instrument; SelectMode is the way to switch
// the instrument itself.
HRESULT CPhotometerBar::SetCurrentMeasuringMode(int mode)
{
    if (mode != m_display.m_nMode) {
        m_display.m_nMode = mode;
        CalcExtents();
        Repaint();
    }
    return S_OK;
}

HRESULT CPhotometerBar::SetDisplayMode(int mode)
{
    if (mode != m_display.m_nDisplayMode) {
        m_display.m_nDisplayMode = mode;
        CalcExtents();
        Repaint();
    }
    return S_OK;
}

HRESULT CPhotometerBar::GetDisplayMode(int* mode)
{
    if (!mode)
        return E_POINTER;
    *mode = m_display.m_nDisplayMode;
    return S_OK;
}

// Both limits are inclusive for the checks made before a wavelength command is sent. StartUpdate
// replaces them with the instrument's own range.
HRESULT CPhotometerBar::SetWLRange(double low, double high)
{
    m_display.m_dWLMin = low;
    m_display.m_dWLMax = high;
    return S_OK;
}

HRESULT CPhotometerBar::Show(BOOL show, BOOL delay)
{
    if (!m_window || !qobject_cast<QMainWindow*>(m_frame.data()))
        return E_FAIL;
    if (delay) // with the frame's next layout, after the caller's own work
        QMetaObject::invokeMethod(
            m_window, [window = m_window, show] { window->setVisible(show != FALSE); }, Qt::QueuedConnection);
    else
        m_window->setVisible(show != FALSE);
    return S_OK;
}

HRESULT CPhotometerBar::IsVisible()
{
    // Both answers are success codes, so SUCCEEDED cannot tell visible from hidden; compare with
    // S_OK.
    return m_window && m_window->isVisible() ? S_OK : S_FALSE;
}

HRESULT CPhotometerBar::Advise(ISpectroInstrumentAdviseSink* sink)
{
    // Holds one sink at a time: a later call replaces the earlier one.
    m_pSink = ComPtr<ISpectroInstrumentAdviseSink>(sink);
    return S_OK;
}

HRESULT CPhotometerBar::SetTimeUnits(int units)
{
    if (units != m_display.m_nTimeUnits) {
        m_display.m_nTimeUnits = units;
        LoadAcquisitionModeUnitsString();
        CalcExtents();
        Repaint();
    }
    return S_OK;
}

HRESULT CPhotometerBar::GetTimeUnits(int* units)
{
    if (!units)
        return E_POINTER;
    *units = m_display.m_nTimeUnits;
    return S_OK;
}

HRESULT CPhotometerBar::SetAcquisitionMode(int mode)
{
    if (mode != m_display.m_nAcquisitionMode) {
        m_display.m_nAcquisitionMode = mode;
        LoadAcquisitionModeUnitsString();
        CalcExtents();
        Repaint();
    }
    return S_OK;
}

HRESULT CPhotometerBar::GetAcquisitionMode(int* mode)
{
    if (!mode)
        return E_POINTER;
    *mode = m_display.m_nAcquisitionMode;
    return S_OK;
}

// ---- Configuration --------------------------------------------------------------------------------

namespace {

struct ConfigItem {
    const char* name;
    enum Kind { Double, Int, Text } kind;
};

// The position of an entry matters: SaveConfiguration pairs it with fields[] and
// RestoreConfiguration with its switch by index. Adding or moving an entry means changing all
// three together.
const ConfigItem kConfig[] = {
    {"Value", ConfigItem::Double},
    {"Factor", ConfigItem::Double},
    {"Value Type", ConfigItem::Int},
    {"ValueLabel", ConfigItem::Text},
    {"WL Decimal Points", ConfigItem::Int},
    {"Measurement Decimal Points", ConfigItem::Int},
    {"User Value Decimal Points", ConfigItem::Int},
    {"Time Decimal Points", ConfigItem::Int},
    {"EnableControls", ConfigItem::Int},
    {"ShowControls", ConfigItem::Int},
    {"FontName", ConfigItem::Text},
    {"PointSize", ConfigItem::Int},
    {"Weight", ConfigItem::Int},
    {"Italic", ConfigItem::Int},
    {"TextColor", ConfigItem::Int},
    {"BackgroundColor", ConfigItem::Int},
};

} // namespace

HRESULT CPhotometerBar::SaveConfiguration(const Platform::Registry::Key& key)
{
    using Platform::Registry::ValueType;
    // Int entries are written as 4 raw bytes, so the bools are widened into real ints first;
    // pointing at a bool would read past its end.
    int enable = m_display.m_bEnableControls, show = m_display.m_bShowControls, italic = m_display.m_bItalic;
    int32_t text = int32_t(m_display.m_crText), background = int32_t(m_display.m_crBackground);
    // Same order as kConfig. Each pointer has to match its entry's kind: 8 bytes for Double, 4 for
    // Int, a QString for Text.
    void* fields[] = {&m_display.m_dValue, &m_display.m_dFactor, &m_display.m_nValueType, &m_display.m_strValueLabel, &m_display.m_nWLDecimals,
                      &m_display.m_nMeasurementDecimals, &m_display.m_nUserDecimals, &m_display.m_nTimeDecimals, &enable, &show,
                      &m_display.m_strFontName, &m_display.m_nPointSize, &m_display.m_nWeight, &italic, &text, &background};
    for (size_t i = 0; i < std::size(kConfig); ++i) {
        const QString name = QString::fromLatin1(kConfig[i].name);
        LONG rc;
        switch (kConfig[i].kind) {
        case ConfigItem::Double: rc = key.setValue(name, ValueType::Binary, fields[i], 8); break;
        case ConfigItem::Int: rc = key.setValue(name, ValueType::Binary, fields[i], 4); break;
        default: {
            const QByteArray bytes = static_cast<QString*>(fields[i])->toUtf8();
            // The extra byte stores the terminating zero, so a label of two ASCII letters is
            // written as 3 bytes.
            rc = key.setValue(name, ValueType::String, bytes.constData(), DWORD(bytes.size() + 1));
        }
        }
        // The first failed write ends the save; the entries before it are already stored.
        if (rc != ERROR_SUCCESS)
            return E_FAIL;
    }
    return S_OK;
}

// Reads in table order and stops with E_FAIL at the first missing or wrongly sized value. Fields
// before that point keep what was restored, later ones keep their former values, and the refresh
// at the end is skipped.
HRESULT CPhotometerBar::RestoreConfiguration(const Platform::Registry::Key& key)
{
    using Platform::Registry::ValueType;
    for (size_t i = 0; i < std::size(kConfig); ++i) {
        const QString name = QString::fromLatin1(kConfig[i].name);
        char buffer[256] = {};
        DWORD size = sizeof buffer;
        ValueType type = ValueType::None;
        if (key.queryValue(name, &type, buffer, &size) != ERROR_SUCCESS)
            return E_FAIL;
        const DWORD want = kConfig[i].kind == ConfigItem::Double ? 8 : 4;
        // A number has to have exactly its kind's width; text may be of any length that the buffer
        // takes.
        if (kConfig[i].kind != ConfigItem::Text && size != want)
            return E_FAIL;
        int32_t n = 0;
        double d = 0;
        if (kConfig[i].kind == ConfigItem::Int)
            std::memcpy(&n, buffer, 4);
        if (kConfig[i].kind == ConfigItem::Double)
            std::memcpy(&d, buffer, 8);
        // The length is bounded by the buffer, so a stored text without a terminating zero does
        // not make the scan run past it.
        const QString s = QString::fromUtf8(buffer, int(qstrnlen(buffer, sizeof buffer)));
        switch (i) {
        case 0: m_display.m_dValue = d; break;
        case 1: m_display.m_dFactor = d; break;
        case 2: m_display.m_nValueType = n; break;
        case 3: m_display.m_strValueLabel = s; break;
        case 4: m_display.m_nWLDecimals = n; break;
        case 5: m_display.m_nMeasurementDecimals = n; break;
        case 6: m_display.m_nUserDecimals = n; break;
        case 7: m_display.m_nTimeDecimals = n; break;
        // Goes through the setter rather than the field so that an existing window follows the
        // change.
        case 8: EnableControls(n ? TRUE : FALSE); break;
        case 9:
            // Only a stored 0 has an effect; any other value leaves the current state alone.
            if (n == 0)
                ShowControls(FALSE);
            break;
        case 10: m_display.m_strFontName = s; break;
        case 11: m_display.m_nPointSize = n; break;
        case 12: m_display.m_nWeight = n; break;
        case 13: m_display.m_bItalic = n != 0; break;
        case 14: m_display.m_crText = DWORD(n); break;
        default: m_display.m_crBackground = DWORD(n); break;
        }
    }
    if (m_window)
        m_window->ApplyFont();
    CalcExtents();
    Repaint();
    return S_OK;
}

// ---- Live reading ---------------------------------------------------------------------------------

HRESULT CPhotometerBar::SetUpdating()
{
    // Restarts only updating that is already running, which makes StartUpdate fetch the current
    // instrument and its mode list again.
    if (!IsUpdating())
        return S_OK;
    StopUpdate();
    return SUCCEEDED(StartUpdate()) ? S_OK : E_UNEXPECTED;
}

HRESULT CPhotometerBar::StartUpdate()
{
    // These resets come before the IsUpdating test, so a call during running updates still returns
    // the display to readings in nm.
    m_display.m_nDisplayMode = 0;
    // -1 is different from a pressed key's 1, so a key that already reads 1 in the first poll is
    // reported to the sink.
    m_nLastStartKey = -1;
    SetAcquisitionMode(0);
    if (IsUpdating())
        return S_OK;
    m_display.m_arrModeUnits.clear();
    ComPtr<IUnknown> driver;
    QString name;
    if (FAILED(TEVGetCurrentInstrumentWithLock(TEV_MASTER_COOKIE, driver, name)) || !driver) {
        // StopUpdate goes first because it switches to text mode but leaves the old text there;
        // ApplyText then sets the message.
        StopUpdate();
        ApplyText(kNoInstrument);
        return E_FAIL;
    }
    // Shared with the worker's callback below, so the wrapper survives a StopUpdate that clears
    // m_pInstrument while the worker is still using it.
    auto instrument = std::make_shared<Spectrum::CInstrument>(driver.get(), nullptr);
    double low = 0, high = 0;
    if (FAILED(instrument->GetWavelengthRange(&low, &high)))
        return E_FAIL; // the display keeps what it showed
    // Set only once the range has been read, so commands that find an instrument also find limits
    // that belong to it.
    m_pInstrument = instrument;
    SetWLRange(low, high);
    Platform::Com::Variant names, units;
    // A failed query passes silently; a list that cannot be converted brings a message. In both
    // cases updating goes on with an empty list, and the unit buttons then do nothing.
    if (SUCCEEDED(m_pInstrument->GetPhotometricModeList(&names, &units)) &&
        !SafeArrayToStringArray(&units, m_display.m_arrModeUnits))
        TevUtil::AfxMessageBox(kModeListError, MB_OK);
    CalcExtents();
    EnableControls(TRUE);
    // EnableControls updates the window just when its flag changes, but the controls also depend
    // on m_pInstrument, which has just been set.
    if (m_window)
        m_window->UpdateControls();
    if (m_sendOverride)
        m_thread->Start(m_sendOverride);
    else
        m_thread->Start([this, instrument](int timeoutMs) { return SendPoll(*instrument, timeoutMs); });
    return S_OK;
}

HRESULT CPhotometerBar::StopUpdate()
{
    // Stopped before the instrument is released. A poll still queued for this thread is dropped by
    // ApplyPoll as long as m_pInstrument is null.
    m_thread->Stop();
    m_display.m_nDisplayMode = 1;
    m_pInstrument.reset(); // never disconnected by the polling
    // Cleared so that the next start does not begin with controls blocked by the previous
    // instrument.
    m_bBusy = false;
    EnableControls(FALSE);
    if (m_window)
        m_window->UpdateControls();
    Repaint();
    return S_OK;
}

// Returns true when the user-interface thread took the poll, and false when timeoutMs passed first
// and the poll was withdrawn.
bool CPhotometerBar::SendPoll(Spectrum::CInstrument& instrument, int timeoutMs)
{
    // On the worker: the driver calls, then the hand-over to the user-interface thread.
    const PollResult poll = ReadInstrument(instrument);
    struct HandOver {
        Platform::Sync::Event taken{Platform::Sync::Event::Reset::Manual, false};
        // Only one side can move this away from 0, so a poll is either applied or given up, and
        // not both.
        std::atomic<int> state{0}; // 0 waiting, 1 taken, 2 given up
    };
    // Held by the queued call as well, because that call may run after this function has timed out
    // and returned.
    auto handOver = std::make_shared<HandOver>();
    QMetaObject::invokeMethod(
        this,
        [this, poll, handOver] {
            int waiting = 0;
            if (!handOver->state.compare_exchange_strong(waiting, 1))
                return; // the worker gave up on it: a newer reading follows
            // Signalled before the poll is applied: ApplyPoll can open a message box, and the
            // worker should not time out waiting for the user.
            handOver->taken.set();
            ApplyPoll(poll);
        },
        Qt::QueuedConnection);
    if (handOver->taken.wait(DWORD(timeoutMs)) == WAIT_OBJECT_0)
        return true;
    int waiting = 0;
    // The exchange fails if the other thread took the poll between the timeout and this line; that
    // still counts as delivered.
    return !handOver->state.compare_exchange_strong(waiting, 2); // taken at the last moment
}

// Makes the calls in the order ApplyPoll evaluates them, with the Read flags telling how far it
// got. A timeout or E_HANDLE ends the series, so an instrument that stops answering costs one
// timeout instead of up to five. Other failures of the key or cell query do not stop it.
PollResult CPhotometerBar::ReadInstrument(Spectrum::CInstrument& instrument)
{
    auto ends = [](HRESULT hr) { return hr == INSTR_E_TIMEOUT || hr == E_HANDLE; };
    PollResult r;
    r.hrKey = instrument.GetStartKeyStatus(&r.key);
    if (ends(r.hrKey))
        return r;
    r.cellRead = true;
    r.hrCell = instrument.GetCellPosition(&r.cell);
    if (ends(r.hrCell))
        return r;
    r.modeRead = true;
    r.hrMode = instrument.GetPhotometricMode(&r.mode);
    // Any failure ends the poll here, not just a timeout, because ApplyPoll shows no reading
    // without a mode.
    if (FAILED(r.hrMode))
        return r;
    r.dataRead = true;
    r.hrData = instrument.GetCurrentData(&r.x, &r.y);
    if (ends(r.hrData))
        return r;
    r.hrBusy = instrument.IsBusy(&r.busy);
    return r;
}

BOOL CPhotometerBar::DoRead()
{
    // Tested before the instrument is touched: a read requested from within ApplyPoll returns TRUE
    // without doing anything.
    if (m_bInRead)
        return TRUE;
    if (!m_pInstrument)
        return FALSE;
    // The local copy keeps the wrapper alive if applying the poll stops the updating and clears
    // m_pInstrument.
    std::shared_ptr<Spectrum::CInstrument> instrument = m_pInstrument;
    return ApplyPoll(ReadInstrument(*instrument));
}

// True means carry on, and that includes failures other than the two tested here, so callers check
// FAILED themselves where it matters. False means updating has been stopped and m_pInstrument is
// null. E_HANDLE does this without a message.
bool CPhotometerBar::CheckForTimeout(HRESULT hr)
{
    if (hr != INSTR_E_TIMEOUT && hr != E_HANDLE)
        return true;
    if (hr == INSTR_E_TIMEOUT)
        TevUtil::AfxMessageBox(kTimedOut, MB_OK);
    // StopUpdate leaves the former text in place, so OFF is set after it.
    StopUpdate();
    ApplyText(kOff);
    return false;
}

BOOL CPhotometerBar::ApplyPoll(const PollResult& poll)
{
    // A message box or a sink can run an event loop that delivers the next queued poll while this
    // one is still being applied; that newer poll is dropped.
    if (m_bInRead)
        return TRUE;
    if (!m_pInstrument)
        return FALSE;
    m_bInRead = true;
    // Clears the flag on every way out, including the many early returns; a flag left set would
    // block all later polls.
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{m_bInRead};

    if (!CheckForTimeout(poll.hrKey))
        return FALSE;
    int key = SUCCEEDED(poll.hrKey) ? int(poll.key) : 0;
    if (key == 1 && m_nLastStartKey != 1 && m_pSink) {
        m_pSink->OnStartKey();
        key = -1;
    }
    m_nLastStartKey = key;

    // The sink may have stopped the updating in OnStartKey, and the rest of the poll then no
    // longer applies. The same test follows the cell notification.
    if (!m_pInstrument || !poll.cellRead)
        return FALSE;
    if (!CheckForTimeout(poll.hrCell))
        return FALSE;
    // Reported on change only. The position is recorded even without a sink, so one added later
    // hears of the next move, not of the present position.
    if (SUCCEEDED(poll.hrCell) && poll.cell != m_nLastCell) {
        if (m_pSink)
            m_pSink->OnCellPositionChanged(poll.cell);
        m_nLastCell = int(poll.cell);
    }

    if (!m_pInstrument || !poll.modeRead)
        return FALSE;
    if (!CheckForTimeout(poll.hrMode) || FAILED(poll.hrMode) || !poll.dataRead)
        return FALSE;
    // A failure other than a timeout or E_HANDLE leaves the last reading on the display and waits
    // for the next poll.
    if (!CheckForTimeout(poll.hrData) || FAILED(poll.hrData))
        return FALSE;
    // The mode is set before ApplyData, which repaints at once, so a reading is not drawn under
    // the previous mode.
    if (poll.mode != m_display.m_nMode) {
        m_display.m_nMode = poll.mode;
        CalcExtents();
    }
    ApplyData(poll.x, poll.y);
    // A failed busy query counts as not busy. The controls are refreshed on a change only, not
    // with each poll.
    if (const bool busy = SUCCEEDED(poll.hrBusy) && poll.busy; busy != m_bBusy) {
        m_bBusy = busy;
        if (m_window)
            m_window->UpdateControls();
    }
    return TRUE;
}

// ---- Buttons --------------------------------------------------------------------------------------

bool CPhotometerBar::IsControlEnabled() const
{
    // The enable flag counts only while an instrument is attached and not busy.
    if (!m_pInstrument || m_bBusy)
        return false;
    return m_display.m_bEnableControls;
}

// Both limits are allowed targets; anything beyond them gives a beep and sends nothing. The
// display is not changed here and follows with a later poll.
void CPhotometerBar::MoveTo(double target)
{
    if (!m_pInstrument)
        return;
    if (target < m_display.m_dWLMin || target > m_display.m_dWLMax) {
        TevUI::MessageBeep(MB_ICONEXCLAMATION_);
        return;
    }
    HRESULT hr;
    {
        // The inner block ends the wait cursor before CheckForTimeout can open its message box.
        TevUtil::CWaitCursor wait;
        hr = m_pInstrument->GoToWavelength(target);
    }
    CheckForTimeout(hr);
}

// Steps from the last reading, not from the last target: two clicks before a new poll arrives both
// ask for the same wavelength.
void CPhotometerBar::OnCourseDecrease()
{
    if (m_pInstrument)
        MoveTo(m_display.m_dX - 1.0);
}

void CPhotometerBar::OnCourseIncrease()
{
    if (m_pInstrument)
        MoveTo(m_display.m_dX + 1.0);
}

void CPhotometerBar::OnFineDecrease()
{
    if (!m_pInstrument)
        return;
    auto round = [](double v) { return std::trunc(v + 0.5); };
    // Works in whole hundredths so that floating-point residue cannot upset the limit test: 500.04
    // becomes 50004, less 10 is 49994, sent as 499.94. With a lower limit of 190, a start at
    // 190.05 gives 18995, below 19000, and is refused.
    const double target = round(m_display.m_dX * 100) - 10;
    if (target < round(m_display.m_dWLMin * 100) || target > round(m_display.m_dWLMax * 100)) {
        TevUI::MessageBeep(MB_ICONEXCLAMATION_);
        return;
    }
    HRESULT hr;
    {
        TevUtil::CWaitCursor wait;
        hr = m_pInstrument->GoToWavelength(target * 0.01);
    }
    CheckForTimeout(hr);
}

// Does not test m_pInstrument, so callers must have done so. mode counts from 1, and the displayed
// mode changes when a poll reports it.
void CPhotometerBar::SelectMode(int mode)
{
    HRESULT hr;
    {
        TevUtil::CWaitCursor wait;
        hr = m_pInstrument->SetPhotometricMode(mode);
    }
    CheckForTimeout(hr);
}

void CPhotometerBar::OnUnitsDown()
{
    const int n = int(m_display.m_arrModeUnits.size());
    if (!m_pInstrument || n == 0)
        return;
    // Mode 1 and anything below wrap to the last mode. m can still exceed n if the instrument
    // reports a mode beyond the list, hence the range test before indexing.
    int m = m_display.m_nMode >= 2 ? m_display.m_nMode - 1 : n;
    // Passes over an entry named "E", wrapping again if needed: with Abs, %T, E and mode 1 the
    // wrap gives 3, which is E, so mode 2 is chosen.
    if (m >= 1 && m <= n && m_display.m_arrModeUnits[m - 1].compare(QStringLiteral("E"), Qt::CaseInsensitive) == 0)
        m = m >= 2 ? m - 1 : n;
    SelectMode(m);
}

void CPhotometerBar::OnUnitsUp()
{
    const int n = int(m_display.m_arrModeUnits.size());
    if (!m_pInstrument || n == 0)
        return;
    int m = m_display.m_nMode == -1 || m_display.m_nMode + 1 > n ? 1 : m_display.m_nMode + 1;
    // Passes over "E" in the upward direction: with Abs, %T, E and mode 2 the next is 3, which is
    // E, and 4 exceeds the list, so mode 1 is chosen.
    if (m_display.m_arrModeUnits[m - 1].compare(QStringLiteral("E"), Qt::CaseInsensitive) == 0)
        m = m + 1 > n ? 1 : m + 1;
    SelectMode(m);
}

// Returns 0 without an instrument, for text that is no number, or after a timeout. It returns 1
// once a number was understood, even one refused as out of range.
int CPhotometerBar::OnTextHasChanged(const QString& text)
{
    if (!m_pInstrument)
        return 0;
    TevUtil::CIntlNumber n;
    if (!n.Parse(text)) {
        TevUI::MessageBeep(MB_ICONEXCLAMATION_);
        // Brings the last reading back onto the display after unusable input.
        ApplyData(m_display.m_dX, m_display.m_dY);
        return 0;
    }
    // Rounded before the range test, so with an upper limit of 1100 an entry of 1100.04 becomes
    // 1100.0 and is accepted.
    const double target = RoundToTenth(n.GetNumber());
    if (target < m_display.m_dWLMin || target > m_display.m_dWLMax) {
        TevUI::MessageBeep(MB_ICONEXCLAMATION_);
        return 1;
    }
    HRESULT hr;
    {
        TevUtil::CWaitCursor wait;
        hr = m_pInstrument->GoToWavelength(target);
    }
    return CheckForTimeout(hr) ? 1 : 0;
}

} // namespace PhotometerBar
