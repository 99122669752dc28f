// CScanController: the photometric module's automatic scan and baseline correction on the module
// framework's controller and scan worker, with the module's texts ("Photometer Setup",
// "Slewing ...", the slit "unknown", the baseline history lines), its baseline dialog, the
// remembered baseline range under its registry key, and the history line's form chosen by the
// instrument's model name. The end of each run reaches the window that the document names as
// CInstrumentNotifyEvent (WM_USER + 100; wParam 1 after a scan with lParam = run id * 65536 +
// result, 2 after a baseline), posted from the worker thread. Runs on the user-interface thread.
#pragma once

#include "Spectro/ModuleFramework/ScanController.h"
#include "Spectro/ModuleFramework/ScanEndEvent.h"

class QObject;

namespace Photometric {

class CScanController : public Spectrum::CScanController {
public:
    CScanController();

    // graph: the auto-scan graph control's live data (null for a baseline); window: receives the
    // end of each run (null: nobody); start and end both NoRange: a baseline asks from the range
    // remembered under the module key; runId: the high word of a scan's end; lineColour and
    // lineStyle: the scanned data set's line.
    void Setup(Spectrum::CInstrument* instrument, IPhotometerStatus* status, const QString& name,
               QObject* window, double start, double end, SpectrumGraph::IScanGraphData* graph, int runId,
               int scanSpeed, double interval, int intervalIndex, LONG lineColour, SHORT lineStyle);
    // A baseline correction over a range the user confirms in the module's baseline dialog; the
    // module's class id opens its registry key. FALSE when nothing started (the status bar then
    // polls again).
    BOOL DoBaseline(REFCLSID module, int mode);

private:
    Spectrum::CScanEndPoster m_poster;
};

} // namespace Photometric
