// The background runs of the serial driver object: a spectrum or a time course into the scan
// buffer, a baseline into its own. cmdlink32's worker fills a buffer; this reads its running flag,
// count and values, asks it to stop, and lets the buffers go when the link closes. Used under the
// driver object's lock, over its link.
#pragma once

#include "Spectro/Instruments/UVComSrc/SerialCore/SerialLink.h"

#include <cstdint>
#include <vector>

namespace UVCom {

class CSerialRuns {
public:
    // A spectrum (start and end in tenths of a nanometre, the sampling code and index) or a time
    // course (values, interval in tenths of a second), with the photometric mode its values are in.
    struct Plan {
        bool timeCourse = false;
        long values = 0;
        int start = 0, end = 0, samplingCode = 0, samplingIndex = 0;
        int timeInterval = 1;
        int photometricMode = 1;
    };

    explicit CSerialRuns(CSerialLink& link) : m_link(link) {}
    CSerialRuns(const CSerialRuns&) = delete;
    CSerialRuns& operator=(const CSerialRuns&) = delete;

    // With the link idle (the caller checked it and the settings); a refused start closes the link.
    HRESULT startScan(const Plan& plan);
    HRESULT startBaseline(bool fine, int start, int end);
    // Whether a run still runs; a finished one leaves the object idle (a scan's buffer stays for its
    // points). E_HANDLE without a link.
    HRESULT poll(BOOL* busy);
    // Asks the running run to stop and waits for it (closing the link after a minute without an
    // end); INSTR_E_NOT_AVAILABLE when none runs.
    HRESULT stop();
    // How the stops so far ended: the run ended (before or while stop waited), or the wait ran out
    // and the link was closed under the run.
    struct StopCounts {
        int runEnded = 0;
        int waitRanOut = 0;
    };
    const StopCounts& stopCounts() const { return m_stopCounts; }
    // A point of the last scan: x in nanometres (a spectrum; intervals are the family's sampling
    // intervals, hundredths of a nanometre) or tenths of a second (a time course, at
    // timeInterval); state 1 for the newest point, 0 for an older one, 2 when there is none.
    HRESULT dataPoint(double* x, double* y, long index, long* state, const std::vector<unsigned>& intervals,
                      int timeInterval);
    // The wavelength a running baseline stands at, tenths of a nanometre.
    int baselineWavelength() const;
    // The count of the running scan's values.
    long scanCount() const;
    size_t scanBufferBytes() const { return m_scanBytes; }

    // For the link's closing: cmdlink32 ends a run that still reads the port before it frees the
    // port (requestStop), then the buffers go (release).
    void requestStop();
    void release();

private:
    BkgMeasurementHeader* scanHeader();
    const BkgMeasurementHeader* scanHeader() const;
    BkgBaselineHeader* baselineHeader();
    const BkgBaselineHeader* baselineHeader() const;

    CSerialLink& m_link;
    std::vector<std::uint64_t> m_scanBuffer; // a BkgMeasurementHeader and its values
    size_t m_scanBytes = 0;
    std::vector<std::uint64_t> m_baselineBuffer;
    int m_runStart = 0, m_runSampling = 0, m_runKind = 0, m_runPhotometricMode = 0;
    StopCounts m_stopCounts;
};

} // namespace UVCom
