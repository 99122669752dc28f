// CScanController: the settings of a document's next scan or baseline, sent to the instrument,
// and the worker that collects the run. The document fills it from its method, takes the
// instrument lock, starts the run, and gets the end through the notifier it handed to Setup.
// All operations run on the user-interface thread.
#pragma once

#include "Common/TevUtil/TextFormat.h"
#include "Platform/Registry/Registry.h"
#include "Spectro/ModuleFramework/ScanDataThreadInfo.h"

#include <QString>

#include <memory>

namespace Spectrum {

class ORVEXA_EXPORT CScanController {
public:
    // A range that is not given (both ends).
    static constexpr double NoRange = -999.9;
    // The most points a scan may take.
    static constexpr long MaxPoints = 1000000;

    // The texts the controller shows; each module gives its own.
    struct Texts {
        QString scanStart = QStringLiteral("Photometer Setup"); // on the status bar as a scan starts
        QString baselineStart = QStringLiteral("Slewing ...");  // ... and as a baseline starts
        // A range and interval that give no usable scan; %1 start, %2 end, %3 interval.
        QString badPointCount = QStringLiteral(
            "A scan from %1 nm to %2 nm every %3 nm is not possible: it must take 1 to 1,000,000 points.");
        // The instrument history's line as a baseline starts (printf forms, filled safely: a
        // conversion that does not fit its value stays as written): start, end, slit and the
        // sampling interval 1.6; for a driver whose baseline runs at the scan settings, start,
        // end, slit, speed and interval as texts.
        QString baselineHistory = QStringLiteral(
            "Baseline start - range: %.1f nm - %.1f nm; slit width: %s; sampling interval: %.1f");
        QString baselineHistoryWithSpeed = QStringLiteral("Baseline start - range: %.1f nm - %.1f nm; slit "
                                                          "width: %s; scan speed: %s; sampling interval: %s");
        QString unknownSlit = QStringLiteral("Unknown"); // the slit when the instrument names none
    };
    // Where the baseline's history line goes (the instrument history unless a caller says else).
    using History = std::function<void(const QString& line)>;
    // Which baselines the history names with the scan speed and sampling interval (else with the
    // baseline's own interval 1.6): those of a driver that says its baseline runs at the scan
    // settings, or those of a model whose name holds "-63" or "-62".
    enum class SpeedFormRule { DriverSays, ModelName };
    // The module key's remembered baseline range, in tenths of a nm.
    static constexpr const char* BaselineStartValue = "Baseline Start WL";
    static constexpr const char* BaselineEndValue = "Baseline End WL";

    // Asks for a baseline's range inside the instrument's (minimum, maximum), starting from start
    // and end; false: cancelled.
    using AskBaselineRange = std::function<bool(double minimum, double maximum, double& start, double& end)>;

    explicit CScanController(CScanDataThreadInfo::Pause pause = {});
    ~CScanController();
    CScanController(const CScanController&) = delete;
    CScanController& operator=(const CScanController&) = delete;

    // For a baseline the document passes no graph, tag 0, interval NoRange and its method's range
    // (NoRange twice when it has none).
    void Setup(CInstrument* instrument, IPhotometerStatus* status, const QString& name,
               CScanDataThreadInfo::Notify notify, double start, double end,
               SpectrumGraph::IScanGraphData* graph, DWORD tag, int scanSpeed, double interval,
               int intervalIndex, int param, WORD param2);
    void SetClient(IPhotometerStatus* status);
    void SetTexts(const Texts& texts) { m_texts = texts; }
    void SetHistory(History history) { m_history = std::move(history); }
    void SetSpeedFormRule(SpeedFormRule rule) { m_speedFormRule = rule; }
    BOOL ApplyScanSettings();
    // FALSE when the instrument cannot start or the range gives no usable scan (with a message).
    BOOL StartScan(int mode);
    // FALSE when the instrument cannot start, the user cancels or the driver refuses the baseline
    // (with its message); the status bar polls again in every case that starts nothing. Without a
    // range from the method the user starts from the range remembered under the module key (700
    // to 300 nm when there is none), and an accepted range is remembered there in tenths of a nm
    // (RememberedTenths).
    BOOL DoBaseline(const Platform::Registry::Key& moduleKey, const AskBaselineRange& ask, int mode);
    void StopScan();

    // The points of a scan from start to end every interval nm (both ends counted); 0 when the
    // interval is not positive or the count is outside 1 to MaxPoints.
    static long PointCount(double start, double end, double interval);
    // A wavelength as the module key remembers it: tenths of a nm, the rest cut off (650.06 nm
    // gives 6500), a tenth held a hair below itself (650.1 * 10 = 6500.99...) still counted.
    static DWORD RememberedTenths(double wavelength);

    CScanDataThreadInfo& worker() { return *m_pThreadInfo; }
    int mode() const { return m_nMode; }

    // The history line of a baseline from start to end (numbers, or texts a module formatted for
    // its form) with the slit's text (the texts' unknown slit when empty), in the form the rule
    // gives for the instrument.
    static QString BaselineHistoryLine(CInstrument* instrument, const Texts& texts, SpeedFormRule rule,
                                       const TevUtil::TextArg& start, const TevUtil::TextArg& end,
                                       const QString& slit);

private:
    QString baselineHistoryLine(double start, double end, const QString& slit);
    static bool usesScanSettingsForBaseline(CInstrument* instrument, SpeedFormRule rule);

    DWORD m_wTag = 0;
    CInstrument* m_pInstrument = nullptr;
    IPhotometerStatus* m_pStatus = nullptr;
    SpectrumGraph::IScanGraphData* m_pGraph = nullptr;
    int m_nScanSpeed = 0;
    double m_dInterval = 0.0;
    int m_nInterval = 0;
    double m_dStart = 0.0, m_dEnd = 0.0;
    QString m_strName;
    int m_nMode = 0;
    CScanDataThreadInfo::Notify m_notify;
    int m_nParam = 0;
    WORD m_wParam2 = 0;
    Texts m_texts;
    History m_history;
    SpeedFormRule m_speedFormRule = SpeedFormRule::DriverSays;
    std::unique_ptr<CScanDataThreadInfo> m_pThreadInfo;
};

} // namespace Spectrum
