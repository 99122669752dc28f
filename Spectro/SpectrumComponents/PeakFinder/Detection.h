// The peak finder's detection chain for one data set, and the rules that redo it when a setting
// of the control changes. Plain numerics: no Qt; the control supplies the graph, table and history
// side through DetectionHost.
//
// The chain: choose the source points, optionally resample them onto a uniform grid (natural
// cubic spline), optionally smooth Y with a 9-point triangular average, search peaks and valleys,
// then carry the user's descriptions over from the previous results.
#pragma once

#include "Common/SpectrumMath/PeakValleyFinder.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace PeakFinder {

// The detection settings, per data set and mirrored by the control's properties.
struct DetectionSettings {
    double threshold = 0.001; // least height of an extremum above (below) the chord of its flanks
    short pointsPerPeak = 4;  // least number of monotone steps on each flank
    bool interpolate = false; // resample onto a uniform grid before the search
    double interval = 0.01;   // step of that grid, in X units
    bool average = false;     // smooth Y before the search

    bool operator==(const DetectionSettings&) const = default;
};

// Why the results of the active data set were redone; the control turns a code into its history text.
enum class HistoryCode {
    Threshold = 0,
    Interpolated = 1,
    Averaged = 2,
    PointsPerPeak = 3,
    PeakDescription = 4,
    ValleyDescription = 5,
    InterpolationOff = 6,
    AveragingOff = 7,
};

// 9-point triangular running average: out[c] = (1 y[c-4] + 2 y[c-3] + ... + 5 y[c] + ... + 1 y[c+4]) / 25
// for 4 <= c < n-4; the first and last four values stay as they are. False when no memory.
bool SmoothNinePoint(const double* y, size_t n, std::vector<double>& out);

// The key by which a description follows a result to its new place: trunc(X * 100 + 0.5).
long long DescriptionKey(double x);

// One data set: its raw points (borrowed), its settings, working arrays, results and descriptions.
class DataSetDetection {
public:
    DataSetDetection() = default;
    DataSetDetection(const double* x, const double* y, int count) { SetPoints(x, y, count); }

    void SetPoints(const double* x, const double* y, int count);
    const double* rawX() const { return m_x; }
    const double* rawY() const { return m_y; }
    int rawCount() const { return m_count; }

    DetectionSettings settings;

    // Resamples the raw points with settings.interval (the old grid is dropped first); false, with
    // no grid, when the points cannot be resampled (too few, a step too small for the span).
    bool Resample();
    // Smooths the resampled Y when fromResampled, else the raw Y; false, with no smoothed array,
    // when there is nothing to smooth or no memory.
    bool Smooth(bool fromResampled);

    // The search input as the settings choose it. Averaging without a smoothed array gives no Y.
    struct Source {
        const double* x = nullptr;
        const double* y = nullptr;
        int count = 0;
    };
    Source source() const;

    // Searches the chosen source; the descriptions are left to CarryOver or ResetDescriptions.
    void Search();
    // One empty description per result.
    void ResetDescriptions();
    // Descriptions of new results from the previous results: a new peak or valley takes the
    // description of the first previous result (peaks, then valleys) with the same key; saved,
    // when given (undo and redo), is taken as it stands.
    struct Snapshot {
        std::vector<double> x; // peaks then valleys
        std::vector<std::string> descriptions;
    };
    Snapshot snapshot() const;
    void CarryOver(const Snapshot& previous, const std::vector<std::string>* saved = nullptr);

    const SpectrumMath::CPeakValleyFinder& detector() const { return m_detector; }
    SpectrumMath::CPeakValleyFinder& detector() { return m_detector; }
    std::vector<std::string> descriptions; // peaks first, then valleys

    const std::vector<double>& resampledX() const { return m_interpX; }
    const std::vector<double>& resampledY() const { return m_interpY; }
    const std::vector<double>& smoothedY() const { return m_averageY; }
    bool hasResampled() const { return !m_interpX.empty(); }
    bool hasSmoothed() const { return !m_averageY.empty(); }

private:
    const double* m_x = nullptr;
    const double* m_y = nullptr;
    int m_count = 0;
    std::vector<double> m_interpX, m_interpY, m_averageY;
    SpectrumMath::CPeakValleyFinder m_detector;
};

// What the recomputation rules need from the control: the graph marks, the table, the history,
// the wait cursor and the modified flag.
class DetectionHost {
public:
    virtual ~DetectionHost() = default;
    virtual void UnmarkResults(DataSetDetection& set) = 0;
    virtual void MarkResults(DataSetDetection& set) = 0;
    virtual void RefillTable() = 0;
    virtual void History(HistoryCode code) = 0;
    virtual void SetModified() = 0;
    virtual void BeginWait() {}
    virtual void EndWait() {}
};

// The control's detection settings and the rules that apply their changes to the active data set.
class DetectionRules {
public:
    explicit DetectionRules(DetectionHost& host) : m_host(host) {}

    // The control's properties; change one, then call its handler.
    DetectionSettings properties;

    // The data set the handlers act on; null when none is active.
    void SetActive(DataSetDetection* set) { m_active = set; }
    DataSetDetection* active() const { return m_active; }

    void OnThresholdChanged();
    void OnInterpolationChanged(); // the switch and the interval
    void OnAveragingChanged();
    void OnPointsPerPeakChanged();

    // Several settings at once (a property page): the search runs once, when the batch closes.
    void BeginBatch();
    void EndBatch();
    bool batchOpen() const { return m_defer; }

    // A new data set takes the properties, is resampled and smoothed as they say, and searched;
    // its descriptions start empty.
    void Prepare(DataSetDetection& set) const;
    // Redoes the active data set with its own settings (undo and redo of a setting bring their
    // saved descriptions).
    void Recompute(const std::vector<std::string>* savedDescriptions = nullptr);
    // The properties as they stand into the active data set (resampled and smoothed as they say)
    // and a new search, with savedDescriptions taken as they stand (undo and redo of a setting);
    // only noted while a batch is open.
    void Reapply(const std::vector<std::string>* savedDescriptions);

    // The defaults, when the last data set has gone.
    void ResetProperties() { properties = DetectionSettings{}; }

private:
    void tail();
    void searchAndShow(const std::vector<std::string>* saved);

    DetectionHost& m_host;
    DataSetDetection* m_active = nullptr;
    bool m_defer = false;
    bool m_pending = false;
};

} // namespace PeakFinder
