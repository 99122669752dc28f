/*
 * Carries a time course from the method's values to points in the overlay graph. Initialize copies
 * the method, picks the usable blanks, makes the method text and names the series; Prepare then
 * sets up the graph and the status bar, sends the settings and opens the live series; Run, on the
 * worker, corrects the points by the blank and passes them on. The names built in Initialize are
 * the key under which points are added and later removed. The destructor ends the worker before
 * anything else, because that still uses the cells and the live interface.
 */
#include "Spectro/Kinetics/Measurement/TimeCrsScan.h"

#include "Common/TevUI/DocView.h"
#include "Spectro/Kinetics/Document/KineticsDocStrings.h"
#include "Spectro/Kinetics/Files/Data/TimeUnit.h"
#include "Spectro/Kinetics/Files/Graphs/CustomGraph.h"
#include "Spectro/Kinetics/Measurement/KineWorkerEvent.h"
#include "Spectro/Kinetics/Measurement/MeasureStrings.h"
#include "Spectro/Kinetics/Method/MethodPropSheet.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/SpectrumGraph/ISpectrumGraph.h"

#include <QCoreApplication>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <span>
#include <thread>

namespace Kinetics {

namespace {

// The driver's measurement mode of a time course, and its point states.
constexpr int kTimeCourseMode = 1;
// Doubles as the state each poll starts from, so a point counts as there only when the driver has
// set another state.
constexpr long kNoSuchPoint = 2;
// Between two looks at a driver whose next point is not there yet.
constexpr auto kPointPause = std::chrono::milliseconds(10);

// Blanks measured in other conditions belong to another run: "equal" is exact equality, give or
// take the smallest normal float.
bool sameWavelength(double a, double b)
{
    return std::fabs(a - b) < FLT_MIN;
}

} // namespace

BOOL CCellInfo::GetName(int index, QString& out) const
{
    const CSingleCellGraphData* data = GetData(index);
    if (!data)
        return FALSE;
    out = data->m_strName;
    return TRUE;
}

// The record stays owned by the cell. Adding names later does not move it, since the vector holds
// pointers, so the result is good as long as this CCellInfo lives.
const CSingleCellGraphData* CCellInfo::GetData(int index) const
{
    return index >= 0 && index < GetCount() ? m_names[size_t(index)].get() : nullptr;
}

CBaseTimeCrsScan::CBaseTimeCrsScan(QObject* notify, Spectrum::CInstrument* instrument,
                                   IPhotometerStatus* statusBar, CMethodPropSheet* method, WORD kind)
    : CBaseMeasurement(notify, instrument, statusBar, method, kind)
{
}

CBaseTimeCrsScan::~CBaseTimeCrsScan()
{
    // The worker reads the cells and the live interface: it ends before they go.
    EndWorker();
    // In a destructor this call runs the base version, even where a derived class overrides it.
    RestoreStatusBar();
    // The control is made as a child of the main window, which may have deleted it first; the
    // QPointer is then null and the delete does nothing.
    delete m_pMethodControl.data();
    if (m_bSeriesRegistered)
        RemoveSeries();
    // Once the live series have ended, whatever the graph still holds under their names goes too.
    // GetDataArrays is asked first, so that RemoveData is called just for names the graph knows.
    if (Spectrum::CSpectrum* graph = m_pGraph.data()) {
        for (int cell = 0; cell < m_nCellCount; ++cell) {
            const CCellInfo* info = GetCellInfo(cell);
            for (int i = 0; info && i < info->GetCount(); ++i) {
                std::vector<double> x, y;
                long count = 0;
                const QString name = GetSeriesName(cell, i);
                if (graph->GetDataArrays(name, &x, &y, &count))
                    graph->RemoveData(name);
            }
        }
    }
    // Released last, because RemoveSeries above still calls through it.
    if (m_pLive)
        m_pLive->Release();
}

BOOL CBaseTimeCrsScan::Initialize(Spectrum::CSpectrum* graph, const CBlankCellArray* blanks, BOOL useSipper)
{
    m_pGraph = graph;
    QStringList shown;
    // Counted before this run adds its own series, so that their colours begin after the curves
    // already shown.
    m_firstColour = graph && graph->GetDataNames(&shown) ? int(shown.size()) : 0;
    if (graph && graph->GetControlUnknown()) {
        void* live = nullptr;
        if (FAILED(graph->GetControlUnknown()->QueryInterface(SpectrumGraph::IScanGraphData::iid, &live)) ||
            !live)
            return FALSE;
        // QueryInterface has just added a reference, so one held from an earlier Initialize must
        // be given back before the pointer is replaced.
        if (m_pLive)
            m_pLive->Release();
        m_pLive = static_cast<SpectrumGraph::IScanGraphData*>(live);
    }
    m_bUseSipper = useSipper;
    CMethodPropSheet* method = m_pMethod;
    if (!method)
        return FALSE;
    method->GetTotalTime(m_dTotalTime);
    method->GetCycleTime(m_dCycleTime);
    method->GetReadingCount(m_nReadings);
    m_nTimeUnit = method->GetTimeUnit();
    method->GetActivityRegion(m_dActivityStart, m_dActivityEnd);
    m_bRecordEvents = method->IsRecordEvents();
    m_bEnableDelay = method->IsDelayEnabled();
    m_dGraphUpper = method->GetYAxisUpper();
    m_dGraphLower = method->GetYAxisLower();
    m_dFactor = method->GetFactor();
    m_dCorrectionFactor = method->GetCorrectionFactor();
    m_nWavelengthMode = method->GetWavelengthType();
    m_dWavelength1 = method->GetWavelength1();
    m_dWavelength2 = method->GetWavelength2();
    m_bAutoIncrement = method->IsAutoIncrement();
    m_bSameFile = method->IsSameFileForCells();
    method->GetFileNameBase(m_strFileNameBase);
    method->GetAnalyst(m_strAnalyst);
    method->GetComments(m_strComments);
    int mode = 0;
    if (m_pInstrument && SUCCEEDED(m_pInstrument->GetPhotometricMode(&mode)))
        m_nPhotometricMode = mode;
    // A count of 0 means a run without the changer, which still needs one cell entry: 0 gives one
    // cell and m_bMultiCell FALSE, 1 gives one cell and TRUE, 6 gives six cells and TRUE.
    m_nCellsInUse = std::max(0, method->GetUsedCellCount());
    m_bMultiCell = m_nCellsInUse > 0 ? TRUE : FALSE;
    m_nCellCount = m_nCellsInUse > 0 ? m_nCellsInUse : 1;

    // The old table goes first, so that blanks from other conditions leave it empty and Run falls
    // back on its neutral blank. The second wavelength is compared just when the mode is not 0, as
    // a single-wavelength run does not depend on it.
    m_blankCells.RemoveAll();
    if (blanks && blanks->HasValues() && blanks->m_nWavelengthMode == m_nWavelengthMode &&
        blanks->m_nPhotometricMode == m_nPhotometricMode &&
        sameWavelength(blanks->m_dWavelength1, m_dWavelength1) &&
        (m_nWavelengthMode == 0 || sameWavelength(blanks->m_dWavelength2, m_dWavelength2)))
        m_blankCells.Assign(*blanks);

    // The run's method text, made once while the method is at hand.
    QWidget* main = TevUI::AfxGetApp() ? TevUI::AfxGetApp()->mainWindow() : nullptr;
    auto* control = new Spectrum::CMethod;
    BOOL made =
        control->Create(QString(), Spectrum::WS_CHILD | Spectrum::WS_CLIPSIBLINGS | Spectrum::WS_CLIPCHILDREN,
                        QRect(), main, kMethodControlId);
    BOOL result = FALSE;
    if (!made) {
        delete control;
    } else {
        control->hide();
        m_pMethodControl = control;
        // Attached for this one call and detached again: the sheet must not keep a pointer to a
        // control that this object deletes.
        method->AttachMethodControl(control);
        result = control->UpdateText();
        method->AttachMethodControl(nullptr);
    }

    m_cells.clear();
    static const char* const kSingle[] = {"RawData"};
    static const char* const kTwo[] = {"RawDataWl1", "RawDataWl2", "Manipulated"};
    const bool two = m_nWavelengthMode != 0;
    // A series' index is its place in these tables: with two wavelengths, cell index 1 has
    // Cell2::RawDataWl1 as 0, Cell2::RawDataWl2 as 1 and Cell2::Manipulated as 2.
    // CTimeCourseRun::SeriesNames spells the same names in the same order, so a change here must
    // be made there too.
    for (int n = 1; n <= m_nCellCount; ++n) {
        auto info = std::make_unique<CCellInfo>();
        const QString prefix = QStringLiteral("Cell%1::").arg(n);
        for (const char* series :
             two ? std::span<const char* const>(kTwo) : std::span<const char* const>(kSingle))
            info->AddName(prefix + QLatin1String(series));
        m_cells.push_back(std::move(info));
    }
    return result;
}

// Adds up the series of the cells before this one. With 2 data sets shown at the start and two
// wavelengths, series 2 of cell 1 gets palette index 2 + 2 + 3 = 7. A graph that is gone or is no
// CCustomGraph gives 0.
long CBaseTimeCrsScan::GetSeriesColour(int cell, int series) const
{
    int index = m_firstColour + series;
    for (int c = 0; c < cell; ++c)
        if (const CCellInfo* info = GetCellInfo(c))
            index += info->GetCount();
    const auto* custom = qobject_cast<const CCustomGraph*>(m_pGraph.data());
    return custom ? long(custom->GetColor(index)) : 0;
}

const CCellInfo* CBaseTimeCrsScan::GetCellInfo(int cell) const
{
    return cell >= 0 && cell < int(m_cells.size()) ? m_cells[size_t(cell)].get() : nullptr;
}

QString CBaseTimeCrsScan::GetSeriesName(int cell, int series) const
{
    QString name;
    if (const CCellInfo* info = GetCellInfo(cell))
        info->GetName(series, name);
    return name;
}

double CBaseTimeCrsScan::ToMethodUnit(double seconds) const
{
    return ConvertTimeUnit(seconds, 0, m_nTimeUnit);
}

double CBaseTimeCrsScan::ToSeconds(double methodTime) const
{
    return ConvertTimeUnit(methodTime, m_nTimeUnit, 0);
}

// The series are opened only after the instrument has taken the settings, so a refusal there
// leaves no empty curves in the graph.
BOOL CBaseTimeCrsScan::Prepare()
{
    if (Spectrum::CSpectrum* graph = m_pGraph.data()) {
        graph->SetXRange(0.0, m_dTotalTime);
        graph->SetYRange(m_dGraphLower, m_dGraphUpper);
    }
    // Posted rather than sent: the frame switches graphs when its own event loop comes round to
    // it, not during this call.
    if (QObject* target = m_pNotify.data())
        QCoreApplication::postEvent(target,
                                    new CKineWorkerEvent(CKineWorkerEvent::Command, kShowOverlayCommand, 0));
    SaveStatusBar();
    BOOL ready = SendSettings();
    if (ready)
        ready = RegisterSeries();
    if (!m_bMultiCell)
        return TRUE;
    Post(CKineWorkerEvent::ShowText, IDS_MOVING_CELLS);
    long position = 0;
    // The move home is tried only when the changer can tell its position; a failure of either call
    // ends in the same message.
    if (SUCCEEDED(m_pInstrument->GetCellPosition(&position)) && SUCCEEDED(MoveHome(m_pInstrument))) {
        Post(CKineWorkerEvent::CellMoved, 0);
    } else {
        // The worker starts and ends at once as failed with this message.
        m_nMessageId = IDS_CELL_MOVE_ERROR;
        m_bFailed = TRUE;
    }
    return ready;
}

BOOL CBaseTimeCrsScan::RegisterSeries()
{
    if (!m_pLive)
        return FALSE;
    for (int cell = 0; cell < m_nCellCount; ++cell) {
        const CCellInfo* info = GetCellInfo(cell);
        for (int i = 0; info && i < info->GetCount(); ++i) {
            const QByteArray name = GetSeriesName(cell, i).toUtf8();
            // Solid, in the series' own colour: the curves differ while they grow.
            if (FAILED(m_pLive->BeginLiveData(name.constData(), LONG(m_nReadings), LONG(m_nPhotometricMode),
                                              LONG(GetSeriesColour(cell, i)), SHORT(0)))) {
                // Ends every series, including those not begun yet, and leaves the flag FALSE so
                // that the destructor does not do it again.
                RemoveSeries();
                return FALSE;
            }
        }
    }
    m_bSeriesRegistered = TRUE;
    return TRUE;
}

void CBaseTimeCrsScan::RemoveSeries()
{
    if (!m_pLive)
        return;
    for (int cell = 0; cell < m_nCellCount; ++cell) {
        const CCellInfo* info = GetCellInfo(cell);
        for (int i = 0; info && i < info->GetCount(); ++i)
            m_pLive->EndLiveData(GetSeriesName(cell, i).toUtf8().constData());
    }
    m_bSeriesRegistered = FALSE;
}

BOOL CBaseTimeCrsScan::SaveStatusBar()
{
    IPhotometerStatus* status = StatusBar();
    if (!status)
        return FALSE;
    // Read before the run's own mode and unit are written below. A second call would take the
    // run's values for the ones to restore.
    int mode = 0, units = 0;
    status->GetAcquisitionMode(&mode);
    status->GetTimeUnits(&units);
    m_nSavedAcquisitionMode = mode;
    m_nSavedTimeUnits = units;
    status->SetAcquisitionMode(1);
    status->SetTimeUnits(m_nTimeUnit);
    m_bStatusBarSaved = TRUE;
    return TRUE;
}

BOOL CBaseTimeCrsScan::RestoreStatusBar()
{
    IPhotometerStatus* status = StatusBar();
    if (!status || !m_bStatusBarSaved)
        return FALSE;
    status->SetAcquisitionMode(m_nSavedAcquisitionMode);
    status->SetTimeUnits(m_nSavedTimeUnits);
    return TRUE;
}

// A bar that arrives later gets the run's mode and time unit at once; null only goes to the base
// class.
void CBaseTimeCrsScan::SetStatusBar(IPhotometerStatus* statusBar)
{
    CBaseMeasurement::SetStatusBar(statusBar);
    if (!statusBar)
        return;
    statusBar->SetAcquisitionMode(1);
    statusBar->SetTimeUnits(m_nTimeUnit);
    m_bStatusBarSaved = TRUE;
}

// Each step runs only if the one before it succeeded, so ApplySettings never puts a partly refused
// set into effect, and the first error is the one reported. The method's times go out in seconds:
// a cycle of 0.5 minutes is sent as 30. The instrument must not be null here.
BOOL CBaseTimeCrsScan::SendSettings()
{
    if (IPhotometerStatus* status = StatusBar())
        status->SetText(KineticsDocText(IDS_SLEWING));
    HRESULT hr = m_pInstrument->GoToWavelength(m_dWavelength1);
    if (SUCCEEDED(hr))
        hr = m_pInstrument->SetMeasurementMode(kTimeCourseMode);
    if (SUCCEEDED(hr))
        hr = m_pInstrument->SetMeasurementTime(ToSeconds(m_dTotalTime));
    if (SUCCEEDED(hr))
        hr = m_pInstrument->SetTimeInterval(ToSeconds(m_dCycleTime));
    if (SUCCEEDED(hr))
        hr = m_pInstrument->ApplySettings();
    if (FAILED(hr)) {
        m_pInstrument->ReportError(hr);
        return FALSE;
    }
    return TRUE;
}

// The outcome is ignored: the sipper is purged after a stopped or failed run as well.
BOOL CBaseTimeCrsScan::AfterRun(BOOL)
{
    if (!m_bUseSipper || !m_pInstrument)
        return TRUE;
    if (IPhotometerStatus* status = StatusBar()) {
        VARIANT speeds;
        VariantInit(&speeds);
        // The list itself is not read; the call's success decides whether the purging text is
        // shown. VariantClear then frees whatever the call put in.
        if (SUCCEEDED(m_pInstrument->GetPumpSpeedList(&speeds)))
            status->SetText(KineticsDocText(IDS_PURGING));
        VariantClear(&speeds);
    }
    long state = 0;
    return m_pInstrument->AdvanceSipperSequence(&state, 1) < 0 ? FALSE : TRUE;
}

// Run ignores the result, so a point the graph refuses does not end the measurement.
bool CBaseTimeCrsScan::AddLivePoint(int cell, int series, double time, double value)
{
    if (!m_pLive)
        return false;
    return SUCCEEDED(m_pLive->AddPoint(GetSeriesName(cell, series).toUtf8().constData(), time, value));
}

void CBaseTimeCrsScan::ShowPoint(double time, double value)
{
    if (IPhotometerStatus* status = StatusBar())
        status->SetData(time, value);
}

// ---- The single-cell run -----------------------------------------------------------------------

CTimeCrsScan::CTimeCrsScan(QObject* notify, Spectrum::CInstrument* instrument, IPhotometerStatus* statusBar,
                           CMethodPropSheet* method)
    : CBaseTimeCrsScan(notify, instrument, statusBar, method, KindTimeCourse)
{
}

// Run is this class's own override, so the worker must have left it before the base destructor
// takes over.
CTimeCrsScan::~CTimeCrsScan()
{
    EndWorker();
}

// Compared with S_OK rather than tested with SUCCEEDED: another success code, such as S_FALSE,
// counts as not started.
BOOL CTimeCrsScan::StartInstrument()
{
    return m_pInstrument->StartMeasurement() == S_OK;
}

void CTimeCrsScan::Run()
{
    // The starting value leaves readings unchanged when there is no blank: y / 1.0 or y - 0.0.
    const bool dividing = IsDividingMode(m_nPhotometricMode);
    double blank = dividing ? 1.0 : 0.0;
    // With a changer Prepare has moved it home, so the blank is the first cell's in both cases.
    double value = 0.0;
    if (m_blankCells.GetSize() > 0 && m_blankCells[0].GetValue1(value))
        blank = value;
    // The wait has no time limit, so a stop is noticed only after the event has been set.
    m_runEvent.wait(INFINITE);
    long index = 0;
    bool more = true;
    while (!m_bStopped && !m_bFailed && more) {
        bool taken = false;
        while (!taken && !m_bStopped && !m_bFailed && more) {
            if (TestStop())
                break;
            BOOL busy = TRUE;
            // Busy is asked before the point, and the order matters: a last point arriving between
            // the two calls is still fetched. Asked the other way round, the run could look
            // finished with that point unread.
            HRESULT hr = m_pInstrument->IsBusy(&busy);
            if (FAILED(hr)) {
                Fail(hr);
                break;
            }
            double x = 0.0, y = 0.0;
            long state = kNoSuchPoint;
            hr = m_pInstrument->GetDataPoint(&x, &y, index, &state);
            if (FAILED(hr)) {
                Fail(hr);
                break;
            }
            if (state == kNoSuchPoint) {
                if (!busy)
                    more = false;
                else
                    std::this_thread::sleep_for(kPointPause);
                continue;
            }
            // In mode 1 a reading of 0.45 with a blank of 0.9 gives 0.5; in mode 2 a reading of
            // 0.45 with a blank of 0.05 gives 0.40.
            y = dividing ? y / blank : y - blank;
            // The driver counts time in tenths of a second: x = 600 is 60 s, or 1.0 with the
            // method in minutes.
            const double time = ToMethodUnit(x * 0.1);
            AddLivePoint(0, 0, time, y);
            ShowPoint(time, y);
            taken = true;
        }
        // Ten points and the pass that finds the end leave 11, which is enough; nine points leave
        // 10, and the run fails as incomplete.
        ++index;
    }
    // The passes of the outer loop: one per point, and the one that found the end.
    if (!m_bFailed && index < kMinimumPoints + 1) {
        m_nMessageId = IDS_DATA_SET_INCOMPLETE;
        m_bFailed = TRUE;
    }
}

} // namespace Kinetics
