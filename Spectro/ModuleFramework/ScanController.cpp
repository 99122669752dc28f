/*
 * Takes the stored settings of a scan or baseline to the instrument and leaves the collecting to
 * the worker. Setup only stores values; StartScan and DoBaseline check that the instrument is
 * free, prepare the graph or ask for the range, start the instrument and hand the run to the
 * worker last. StopScan ends a run through the same worker. Setup must come before a start, since
 * without an instrument both starts return FALSE.
 */
#include "Spectro/ModuleFramework/ScanController.h"

#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/TextFormat.h"
#include "Platform/Com/Automation.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/ModuleFramework/InstrumentHistory.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace Spectrum {

namespace {

// The entry at the instrument's current index of one of its text lists; empty when either call
// fails or the index is outside the list.
template <class GetList, class GetIndex> QString currentListText(GetList getList, GetIndex getIndex)
{
    Platform::Com::Variant list;
    int index = -1;
    if (FAILED(getList(&list)) || FAILED(getIndex(&index)))
        return QString();
    const QStringList texts = Platform::Com::ReadBstrVector(&list);
    return index >= 0 && index < texts.size() ? texts[index] : QString();
}

} // namespace

CScanController::CScanController(CScanDataThreadInfo::Pause pause)
    : m_history([](const QString& line) { AddInstrumentHistoryEntry(line.toUtf8().constData()); }),
      m_pThreadInfo(std::make_unique<CScanDataThreadInfo>(std::move(pause)))
{
}

// m_pThreadInfo is the last member declared, so it is destroyed first, and its thread has ended
// before the other members go.
CScanController::~CScanController() = default;

// Sends nothing to the instrument. The instrument and status pointers are kept as they are and
// must stay valid while a run uses them. The interval comes twice, as a length for the point count
// and as an index for the instrument, and the two must agree.
void CScanController::Setup(CInstrument* instrument, IPhotometerStatus* status, const QString& name,
                            CScanDataThreadInfo::Notify notify, double start, double end,
                            SpectrumGraph::IScanGraphData* graph, DWORD tag, int scanSpeed, double interval,
                            int intervalIndex, int param, WORD param2)
{
    m_pInstrument = instrument;
    m_pStatus = status;
    m_strName = name;
    m_notify = std::move(notify);
    m_dStart = start;
    m_dEnd = end;
    m_pGraph = graph;
    m_wTag = tag;
    m_nScanSpeed = scanSpeed;
    m_dInterval = interval;
    m_nInterval = intervalIndex;
    m_nParam = param;
    m_wParam2 = param2;
    m_nMode = 0;
}

// Changes the status bar of a run in progress too, as the worker loads its pointer anew for each
// update; null turns the updates off.
void CScanController::SetClient(IPhotometerStatus* status)
{
    m_pStatus = status;
    m_pThreadInfo->SetStatus(status);
}

BOOL CScanController::ApplyScanSettings()
{
    // Each setting the instrument refuses keeps its own value; the start reports what matters.
    m_pInstrument->SetMeasurementMode(0);
    m_pInstrument->SetScanRange(m_dStart, m_dEnd);
    m_pInstrument->SetSamplingInterval(m_nInterval);
    m_pInstrument->SetScanSpeed(m_nScanSpeed);
    m_pInstrument->ApplySettings();
    return TRUE;
}

// 700 to 300 nm every 0.5 nm is 400 / 0.5 = 800 steps and so 801 points; equal ends give 1, and
// the direction does not matter.
long CScanController::PointCount(double start, double end, double interval)
{
    // The negated test also turns away a NaN interval, for which > is false.
    if (!(interval > 0.0) || !std::isfinite(start) || !std::isfinite(end))
        return 0;
    const double steps = std::trunc(std::fabs(start - end) / interval);
    // Tested as a double before the cast, since a tiny interval can give more steps than a long
    // holds: 700 to 300 nm every 0.0001 nm is 4,000,000 steps and returns 0.
    if (!(steps + 1.0 <= double(MaxPoints)))
        return 0;
    return long(steps) + 1;
}

DWORD CScanController::RememberedTenths(double wavelength)
{
    // The tolerance is far below a hundredth of a tenth and far above a double's error here.
    const double tenths = std::trunc(wavelength * 10.0 + 1e-6);
    if (!(tenths > 0.0))
        return 0;
    // Capped, because casting a double beyond the range of a DWORD is undefined.
    return tenths >= 4294967295.0 ? DWORD(4294967295u) : DWORD(tenths);
}

// The order matters: the data set is opened before the measurement starts, so that it can take the
// first point, and the worker comes last, because it reads an idle instrument without a point as
// the end of the scan.
BOOL CScanController::StartScan(int mode)
{
    m_nMode = mode;
    BOOL busy = TRUE;
    if (!m_pInstrument || !m_pInstrument->CheckCommunication() || FAILED(m_pInstrument->IsBusy(&busy)) ||
        busy)
        return FALSE;
    const long points = PointCount(m_dStart, m_dEnd, m_dInterval);
    if (points == 0) {
        TevUtil::Message message;
        const QLocale locale;
        message.text = m_texts.badPointCount.arg(locale.toString(m_dStart), locale.toString(m_dEnd),
                                                 locale.toString(m_dInterval));
        message.style = MB_OK | MB_ICONEXCLAMATION;
        TevUtil::messageService().show(message);
        return FALSE;
    }
    int photometricMode = 0;
    m_pInstrument->GetPhotometricMode(&photometricMode);
    if (!m_pGraph)
        return FALSE;
    const QByteArray name = m_strName.toUtf8();
    // The axis shows the whole range from the start, whichever way the scan runs.
    SpectrumGraph::ISpectrumGraph* graph = nullptr;
    if (SUCCEEDED(
            m_pGraph->QueryInterface(SpectrumGraph::ISpectrumGraph::iid, reinterpret_cast<void**>(&graph))) &&
        graph) {
        graph->SetXRange(std::min(m_dStart, m_dEnd), std::max(m_dStart, m_dEnd));
        graph->Release();
    }
    m_pGraph->BeginLiveData(name.constData(), LONG(points), LONG(SHORT(photometricMode)), m_nParam,
                            SHORT(m_wParam2));
    if (m_pStatus)
        m_pStatus->SetText(m_texts.scanStart);
    ApplyScanSettings();
    if (FAILED(m_pInstrument->StartMeasurement())) {
        // The worker never gets this run, so the data set opened above must be closed here.
        m_pGraph->EndLiveData(name.constData());
        return FALSE;
    }
    m_pThreadInfo->Start(mode, WORD(m_wTag & 0xFFFF), int(points), m_notify, m_pStatus, m_pInstrument,
                         m_pGraph, m_strName);
    return TRUE;
}

BOOL CScanController::DoBaseline(const Platform::Registry::Key& moduleKey, const AskBaselineRange& ask,
                                 int mode)
{
    m_nMode = mode;
    BOOL busy = TRUE;
    if (!m_pInstrument || FAILED(m_pInstrument->IsBusy(&busy)) || busy)
        return FALSE;
    // The bar's own polling stays off while the range is asked and the baseline runs; giveUp turns
    // it on again on the paths below that start nothing.
    if (m_pStatus)
        m_pStatus->StopUpdate();
    const auto giveUp = [this] {
        if (m_pStatus)
            m_pStatus->StartUpdate();
        return FALSE;
    };
    const QString slit = currentListText([this](VARIANT* v) { return m_pInstrument->GetSlitWidthList(v); },
                                         [this](int* i) { return m_pInstrument->GetSlitWidth(i); });
    double minimum = 0.0, maximum = 0.0;
    if (const HRESULT hr = m_pInstrument->GetWavelengthRange(&minimum, &maximum); FAILED(hr)) {
        m_pInstrument->ReportError(hr);
        return giveUp();
    }
    double start = 700.0, end = 300.0;
    const bool remembered = m_dStart == NoRange && m_dEnd == NoRange;
    if (remembered) {
        if (moduleKey.isOpen()) {
            start = moduleKey.dwordValue(QString::fromLatin1(BaselineStartValue), 7000) / 10.0;
            end = moduleKey.dwordValue(QString::fromLatin1(BaselineEndValue), 3000) / 10.0;
        }
    } else {
        start = m_dStart;
        end = m_dEnd;
    }
    if (!ask || !ask(minimum, maximum, start, end))
        return giveUp();
    // A range that came from the method is not written to the key. An accepted one is kept even
    // when the driver then refuses the baseline.
    if (remembered && moduleKey.isOpen()) {
        moduleKey.setDWord(QString::fromLatin1(BaselineStartValue), RememberedTenths(start));
        moduleKey.setDWord(QString::fromLatin1(BaselineEndValue), RememberedTenths(end));
    }
    if (m_pStatus)
        m_pStatus->SetText(m_texts.baselineStart);
    if (const HRESULT hr = m_pInstrument->StartBaselineCorrection(start, end); FAILED(hr)) {
        // Nothing runs, so no end message would ever come: say why and give the bar back.
        m_pInstrument->ReportError(hr);
        return giveUp();
    }
    m_pThreadInfo->Start(mode, 0, 0, m_notify, m_pStatus, m_pInstrument, nullptr, QString());
    if (m_history)
        m_history(baselineHistoryLine(start, end, slit));
    return TRUE;
}

// A failed call gives false, so the history line falls back to the plain form with 1.6.
bool CScanController::usesScanSettingsForBaseline(CInstrument* instrument, SpeedFormRule rule)
{
    if (rule == SpeedFormRule::ModelName) {
        char name[256] = {};
        if (FAILED(instrument->GetName(name, int(sizeof name))))
            return false;
        // Ends the text even when the driver filled all 256 bytes.
        name[sizeof name - 1] = '\0';
        const QByteArray model(name);
        return model.contains("-63") || model.contains("-62");
    }
    BOOL uses = FALSE;
    return SUCCEEDED(instrument->GetBaselineUsesScanSettings(&uses)) && uses;
}

QString CScanController::baselineHistoryLine(double start, double end, const QString& slit)
{
    return BaselineHistoryLine(m_pInstrument, m_texts, m_speedFormRule, start, end, slit);
}

// With the default texts and the plain form, 700 to 300 nm and a slit text of 2 give "Baseline
// start - range: 700.0 nm - 300.0 nm; slit width: 2; sampling interval: 1.6".
QString CScanController::BaselineHistoryLine(CInstrument* instrument, const Texts& texts, SpeedFormRule rule,
                                             const TevUtil::TextArg& start, const TevUtil::TextArg& end,
                                             const QString& slit)
{
    const QString slitText = slit.isEmpty() ? texts.unknownSlit : slit;
    // A driver whose baseline runs at the scan settings gets them named (each empty when the
    // driver cannot name it); otherwise the baseline's own sampling interval, 1.6.
    if (usesScanSettingsForBaseline(instrument, rule)) {
        const QString speed =
            currentListText([instrument](VARIANT* v) { return instrument->GetScanSpeedList(v); },
                            [instrument](int* i) { return instrument->GetScanSpeed(i); });
        const QString interval =
            currentListText([instrument](VARIANT* v) { return instrument->GetSamplingIntervalList(v); },
                            [instrument](int* i) { return instrument->GetSamplingInterval(i); });
        return TevUtil::FormatText(texts.baselineHistoryWithSpeed, {start, end, slitText, speed, interval});
    }
    return TevUtil::FormatText(texts.baselineHistory, {start, end, slitText, 1.6});
}

// The user's stop is noted before the measurement is stopped: the worker may see the instrument go
// idle at once and would otherwise report a completed run. It then waits without limit for the
// stop event, which the last call sets, so that call must not be left out. Nothing here waits for
// the run to end; the notifier reports it.
void CScanController::StopScan()
{
    m_pThreadInfo->RequestUserStop();
    if (m_pInstrument)
        m_pInstrument->StopMeasurement();
    m_pThreadInfo->Stop();
}

} // namespace Spectrum
