/*
 * Runs a baseline correction on the instrument and follows it from a worker thread. The base
 * class's Start calls Prepare, which settles the range and slit text, then StartInstrument, which
 * uses them, and only then creates the worker. Run polls until the instrument is idle, a stop
 * arrives or a query fails, and leaves the result in the base class's flags. AfterRun turns the
 * outcome into a history line.
 */
#include "Spectro/Kinetics/Measurement/BaselineScan.h"

#include "Common/TevUtil/MessageService.h"
#include "Platform/Locale/Locale.h"
#include "Spectro/Kinetics/Document/KineticsDocStrings.h"
#include "Spectro/Kinetics/Method/MethodPropSheet.h"
#include "Spectro/ModuleFramework/InstrumentHistory.h"
#include "Spectro/ModuleFramework/ScanController.h"

namespace Kinetics {

namespace {

// Between two looks at a busy instrument.
constexpr DWORD kPollMs = 100;

Spectrum::BaselineDialogTemplate baselineTemplate()
{
    return {IDD_KINE_BASELINE, IDS_WAVELENGTHS_MUST_DIFFER, &KineticsDocText, &KineticsDocStrings};
}

QString wavelengthText(double nm)
{
    // One decimal with the user's decimal sign: 405 gives 405.0 or 405,0.
    return Platform::Locale::userLocale().toString(nm, 'f', 1);
}

void addHistory(const QString& line)
{
    // The UTF-8 buffer is a temporary that lives only until this statement ends.
    Spectrum::AddInstrumentHistoryEntry(line.toUtf8().constData());
}

} // namespace

CBaselineParamsDialog::CBaselineParamsDialog(double minimum, double maximum, QWidget* parent)
    : CModuleBaselineDialog(baselineTemplate(), minimum, maximum, parent)
{
}

CBaseLineScan::CBaseLineScan(QObject* notify, Spectrum::CInstrument* instrument, IPhotometerStatus* statusBar,
                             CMethodPropSheet* method, AskRange askRange)
    : CBaseMeasurement(notify, instrument, statusBar, method, KindBaseline), m_askRange(std::move(askRange))
{
    // Filling in the dialog here lets Prepare call m_askRange without testing for an empty
    // function.
    if (!m_askRange)
        m_askRange = [](double minimum, double maximum, double& start, double& end) {
            return CBaselineParamsDialog::AskRange(nullptr, minimum, maximum, start, end);
        };
}

CBaseLineScan::~CBaseLineScan()
{
    // The worker runs this class's Run and uses its members, so it has to end before they are
    // destroyed; the base destructor's EndWorker comes after that.
    EndWorker();
}

BOOL CBaseLineScan::Prepare()
{
    if (!m_pInstrument || !m_pMethod)
        return FALSE;
    HRESULT hr = m_pInstrument->GetSlitWidthText(m_strSlitWidth);
    if (FAILED(hr)) {
        m_pInstrument->ReportError(hr);
        return FALSE;
    }
    double minimum = 0.0, maximum = 0.0;
    hr = m_pInstrument->GetWavelengthRange(&minimum, &maximum);
    if (FAILED(hr)) {
        m_pInstrument->ReportError(hr);
        return FALSE;
    }
    double low = 0.0, high = 0.0;
    m_pMethod->GetWavelengthSpan(low, high);
    // The preset runs from the high wavelength down to the low one. With a span of 405 to 1095 and
    // an instrument range of 190 to 1100, the end is 395 and the start is 1100, because 1105 lies
    // outside.
    m_dEnd = low - kMargin <= minimum ? minimum : low - kMargin;
    m_dStart = high + kMargin >= maximum ? maximum : high + kMargin;
    // The question works on copies, so a cancelled one leaves the presets in the members.
    double start = m_dStart, end = m_dEnd;
    if (!m_askRange(minimum, maximum, start, end)) {
        // Cancelled: the user knows why nothing starts.
        m_bMessageShown = TRUE;
        return FALSE;
    }
    m_dStart = start;
    m_dEnd = end;
    return TRUE;
}

BOOL CBaseLineScan::StartInstrument()
{
    if (IPhotometerStatus* status = StatusBar()) {
        status->SetText(KineticsDocText(IDS_SLEWING));
        Spectrum::CScanController::Texts texts;
        texts.baselineHistory = KineticsDocText(IDS_BASELINE_HISTORY);
        texts.baselineHistoryWithSpeed = KineticsDocText(IDS_BASELINE_HISTORY_WITH_SPEED);
        texts.unknownSlit = QStringLiteral("unknown");
        addHistory(Spectrum::CScanController::BaselineHistoryLine(
            m_pInstrument, texts, Spectrum::CScanController::SpeedFormRule::ModelName,
            wavelengthText(m_dStart), wavelengthText(m_dEnd), m_strSlitWidth));
    }
    // Only S_OK lets the base class go on to create the worker; S_FALSE counts as a refusal too.
    return m_pInstrument->StartBaselineCorrection(m_dStart, m_dEnd) == S_OK;
}

void CBaseLineScan::Run()
{
    // Seven texts of equal width, one per poll, so a cycle takes about 0.7 s or longer. The
    // modulus below has to match their number.
    static const char* const kMarkers[] = {"---   ", " ---  ", "  --- ", "   ---",
                                           "    --", "     -", "      "};
    // Start sets this event after the thread is created. RequestEnd sets it as well, so a worker
    // that is ended early doesn't wait here for good.
    m_runEvent.wait(INFINITE);
    int counter = 0;
    bool done = false;
    while (!m_bStopped && !m_bFailed && !done) {
        if (TestStop())
            break;
        BOOL busy = TRUE;
        HRESULT hr = m_pInstrument->IsBusy(&busy);
        if (FAILED(hr)) {
            Fail(hr);
            break;
        }
        double wavelength = 0.0, value = 0.0;
        if (!busy) {
            // A stop that came while the driver was asked ends the run as stopped: the stop
            // itself ends the driver's baseline.
            if (TestStop())
                break;
            // A driver also ends its baseline when the instrument fell silent: done only when the
            // instrument still answers.
            hr = m_pInstrument->GetCurrentData(&wavelength, &value);
            // Any result but S_OK fails the run, and GetOutcome tests the failed flag before the
            // stopped one.
            if (hr != S_OK)
                Fail(hr);
            done = true;
            break;
        }
        hr = m_pInstrument->GetCurrentData(&wavelength, &value);
        if (hr != S_OK) {
            Fail(hr);
            break;
        }
        if (IPhotometerStatus* status = StatusBar())
            status->SetText(wavelengthText(wavelength) + QLatin1Char(' ') +
                            QLatin1String(kMarkers[counter % 7]));
        ++counter;
        // A stop ends the pause at once.
        if (m_stopEvent.wait(kPollMs) == WAIT_OBJECT_0)
            m_bStopped = TRUE;
    }
}

BOOL CBaseLineScan::AfterRun(BOOL outcome)
{
    QString text = KineticsDocText(outcome == Stopped ? IDS_BASELINE_STOPPED : IDS_BASELINE_COMPLETED);
    long status = 0;
    // When the status can't be read, the energy test and ApplySettings are skipped, but the
    // history line is still written.
    if (m_pInstrument && m_pInstrument->GetInstrumentStatus(&status) >= 0) {
        if (status & kEnergyOver) {
            const QString over = KineticsDocText(IDS_BASELINE_ENERGY_OVER);
            TevUtil::Message message;
            message.text = over;
            message.id = IDS_BASELINE_ENERGY_OVER;
            message.style = MB_OK | MB_ICONEXCLAMATION;
            TevUtil::messageService().show(message);
            text += QStringLiteral(" - ") + over;
        }
        m_pInstrument->ApplySettings();
    }
    if (!text.isEmpty())
        addHistory(text);
    return FALSE;
}

} // namespace Kinetics
