/*
 * This adapts the shared Spectrum::CScanController to the photometric module: the constructor
 * supplies the module's texts and speed rule, Setup routes the scan's notices to a window through
 * m_poster, and DoBaseline adds the module's registry key and a range dialog. The scanning itself
 * stays in the base class.
 */
#include "Spectro/Photometric/Method/ScanController.h"

#include "Container/Glue/TEVContainerUtl.h"
#include "Spectro/Photometric/Method/ModuleDialogs.h"
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Spectro/Photometric/PhotometricStrings.h"

#include <QApplication>

namespace Photometric {

CScanController::CScanController()
{
    // The texts are looked up once, at construction, and not again for each scan.
    Texts texts;
    texts.scanStart = photometricString(IDS_PHOTOMETER_SETUP);
    texts.baselineStart = photometricString(IDS_SLEWING);
    texts.badPointCount = photometricString(IDS_SCAN_POINTS_IMPOSSIBLE);
    texts.baselineHistory = photometricString(IDS_BASELINE_HISTORY);
    texts.baselineHistoryWithSpeed = photometricString(IDS_BASELINE_HISTORY_SPEED);
    texts.unknownSlit = photometricString(IDS_SLIT_UNKNOWN);
    SetTexts(texts);
    SetSpeedFormRule(SpeedFormRule::ModelName);
}

void CScanController::Setup(Spectrum::CInstrument* instrument, IPhotometerStatus* status, const QString& name,
                            QObject* window, double start, double end, SpectrumGraph::IScanGraphData* graph,
                            int runId, int scanSpeed, double interval, int intervalIndex, LONG lineColour,
                            SHORT lineStyle)
{
    // The window is set before the base class receives the notifier, so the poster already has its
    // target when Setup starts.
    m_poster.SetWindow(window);
    Spectrum::CScanController::Setup(instrument, status, name, m_poster.Notifier(), start, end, graph,
                                     DWORD(runId), scanSpeed, interval, intervalIndex, int(lineColour),
                                     WORD(lineStyle));
}

BOOL CScanController::DoBaseline(REFCLSID module, int mode)
{
    // A named local, so the key object outlives the base call that uses its key.
    const CTEVModuleRegKey moduleKey(module);
    // The dialog's parent is the window active when the range is asked for, not when DoBaseline
    // began. Start and end are references, so the user's choice reaches the base class through
    // them.
    const AskBaselineRange ask = [](double minimum, double maximum, double& start, double& end) {
        return CBaselineParamsDialog::AskRange(QApplication::activeWindow(), minimum, maximum, start, end);
    };
    return Spectrum::CScanController::DoBaseline(moduleKey.key(), ask, mode);
}

} // namespace Photometric
