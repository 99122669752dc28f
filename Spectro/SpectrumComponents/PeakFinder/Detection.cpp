/*
 * Finds peaks and valleys in one data set and keeps their descriptions attached when the results
 * change. Data runs from the raw points through an optional spline grid and optional smoothing to
 * the detector; source() picks the arrays that match the settings. DetectionRules copies changed
 * properties into the active data set, rebuilds the derived arrays and then searches, or only
 * notes that a search is due while a batch is open. Order matters: resampling comes before
 * smoothing, and both before the search.
 */
#include "Spectro/SpectrumComponents/PeakFinder/Detection.h"

#include "Common/SpectrumMath/Resample.h"

#include <cmath>
#include <new>
#include <unordered_map>

namespace PeakFinder {

// The output starts as a copy, so the first and last four values, which lack a full window, stay
// raw; with n = 10 only indexes 4 and 5 are smoothed. The input must not point into out, which is
// cleared first.
bool SmoothNinePoint(const double* y, size_t n, std::vector<double>& out)
{
    out.clear();
    if (!y || n == 0)
        return false;
    try {
        out.assign(y, y + n);
    } catch (const std::bad_alloc&) {
        out.clear();
        return false;
    }
    static constexpr double kWeights[9] = {1, 2, 3, 4, 5, 4, 3, 2, 1};
    // Written as c + 4 < n because n - 4 would wrap round for fewer than four points.
    for (size_t c = 4; c + 4 < n; ++c) {
        double sum = 0;
        for (size_t k = 0; k < 9; ++k)
            sum += kWeights[k] * y[c - 4 + k];
        // A single value of 25 among zeros becomes 0.04 * 5 * 25 = 5 at its own place.
        out[c] = 0.04 * sum; // the weights add up to 25
    }
    return true;
}

// Gives x in hundredths, rounded for positive values: 1234.567 becomes 123456.7, plus 0.5 is
// 123457.2, so the key is 123457. Positions that differ less than this can share a key.
long long DescriptionKey(double x)
{
    return static_cast<long long>(std::trunc(x * 100.0 + 0.5));
}

// Only the pointers are kept, so the arrays must outlive their use here. A null array or a count
// below 1 gives a count of 0.
void DataSetDetection::SetPoints(const double* x, const double* y, int count)
{
    m_x = x;
    m_y = y;
    m_count = x && y && count > 0 ? count : 0;
}

// The old grid is cleared first, so after a failure source() finds no grid rather than one made
// with other settings.
bool DataSetDetection::Resample()
{
    m_interpX.clear();
    m_interpY.clear();
    std::unique_ptr<double[]> gridX, gridY;
    int total = 0;
    if (!SpectrumMath::ResampleByCubicSpline(m_x, m_y, m_count, settings.interval, gridX, gridY, total))
        return false;
    try {
        m_interpX.assign(gridX.get(), gridX.get() + total);
        m_interpY.assign(gridY.get(), gridY.get() + total);
    } catch (const std::bad_alloc&) {
        m_interpX.clear();
        m_interpY.clear();
        return false;
    }
    return true;
}

bool DataSetDetection::Smooth(bool fromResampled)
{
    if (fromResampled)
        return SmoothNinePoint(m_interpY.data(), m_interpY.size(), m_averageY);
    return SmoothNinePoint(m_y, size_t(m_count), m_averageY);
}

// The pointers refer to this object's vectors or the raw points and hold only until those change.
// Without a fitting smoothed array y is null, even though x and count are set.
DataSetDetection::Source DataSetDetection::source() const
{
    Source s;
    if (settings.interpolate) {
        s.x = m_interpX.empty() ? nullptr : m_interpX.data();
        s.count = int(m_interpX.size());
        s.y = m_interpY.empty() ? nullptr : m_interpY.data();
    } else {
        s.x = m_x;
        s.y = m_y;
        s.count = m_count;
    }
    if (settings.average)
        // A smoothed array of another source's length is not read.
        s.y = m_averageY.size() == size_t(s.count) && s.count > 0 ? m_averageY.data() : nullptr;
    return s;
}

void DataSetDetection::Search()
{
    const Source s = source();
    m_detector.SetData(s.x, s.y, size_t(s.count), settings.threshold, settings.pointsPerPeak);
}

void DataSetDetection::ResetDescriptions()
{
    descriptions.assign(m_detector.GetPeakCount() + m_detector.GetValleyCount(), std::string());
}

// Peaks first, then valleys: the same order as the descriptions, so one index serves both.
DataSetDetection::Snapshot DataSetDetection::snapshot() const
{
    Snapshot shot;
    shot.x = m_detector.PeakX();
    shot.x.insert(shot.x.end(), m_detector.ValleyX().begin(), m_detector.ValleyX().end());
    shot.descriptions = descriptions;
    return shot;
}

// Must run after Search, with a snapshot taken before it. Saved descriptions win over matching by
// position.
void DataSetDetection::CarryOver(const Snapshot& previous, const std::vector<std::string>* saved)
{
    if (saved) {
        // One per result, whatever was saved: the table and the marks index them by result.
        descriptions = *saved;
        descriptions.resize(m_detector.PeakX().size() + m_detector.ValleyX().size());
        return;
    }
    // emplace keeps the first entry of a key: 500.001 and 500.004 both give 50000, so a new result
    // there takes the description of the earlier one.
    std::unordered_map<long long, size_t> firstWithKey;
    for (size_t i = 0; i < previous.x.size(); ++i)
        firstWithKey.emplace(DescriptionKey(previous.x[i]), i);
    ResetDescriptions();
    size_t slot = 0;
    for (const std::vector<double>* xs : {&m_detector.PeakX(), &m_detector.ValleyX()})
        for (double x : *xs) {
            const auto hit = firstWithKey.find(DescriptionKey(x));
            // The old list may be shorter than the old results; such a result keeps its empty
            // description.
            if (hit != firstWithKey.end() && hit->second < previous.descriptions.size())
                descriptions[slot] = previous.descriptions[hit->second];
            ++slot;
        }
}

// Does the whole chain for a data set without telling the host, so marks and table are left to the
// caller.
void DetectionRules::Prepare(DataSetDetection& set) const
{
    set.settings = properties;
    if (set.settings.interpolate)
        set.Resample();
    if (set.settings.average)
        set.Smooth(set.settings.interpolate);
    set.Search();
    set.ResetDescriptions();
}

void DetectionRules::OnThresholdChanged()
{
    if (!m_active) {
        m_host.SetModified();
        return;
    }
    // In a batch the data set keeps its old threshold until EndBatch copies the properties.
    if (!m_defer)
        m_active->settings.threshold = properties.threshold;
    m_host.History(HistoryCode::Threshold);
    tail();
}

void DetectionRules::OnInterpolationChanged()
{
    if (!m_active) {
        m_host.SetModified();
        return;
    }
    // Set even in a batch, because Resample reads the interval from the data set's own settings.
    m_active->settings.interpolate = properties.interpolate;
    m_active->settings.interval = properties.interval;
    if (properties.interpolate) {
        if (m_active->Resample())
            m_host.History(HistoryCode::Interpolated);
    } else {
        m_host.History(HistoryCode::InterpolationOff);
    }
    // The smoothed values belong to the old source: smooth the new one first.
    if (properties.average)
        OnAveragingChanged();
    tail();
}

void DetectionRules::OnAveragingChanged()
{
    if (!m_active) {
        m_host.SetModified();
        return;
    }
    m_active->settings.average = properties.average;
    if (properties.average) {
        m_host.History(HistoryCode::Averaged);
        // Smoothed before tail(), whose search reads this array.
        m_active->Smooth(properties.interpolate);
    } else {
        m_host.History(HistoryCode::AveragingOff);
    }
    tail();
}

void DetectionRules::OnPointsPerPeakChanged()
{
    if (!m_active) {
        m_host.SetModified();
        return;
    }
    m_host.History(HistoryCode::PointsPerPeak);
    if (!m_defer)
        m_active->settings = properties;
    tail();
}

// Common end of the change handlers: searches now, or leaves one search for EndBatch, and reports
// the modification either way.
void DetectionRules::tail()
{
    if (m_defer)
        m_pending = true;
    else
        searchAndShow(nullptr);
    m_host.SetModified();
}

// Needs an active data set. Marks are removed while the old results still exist, and the snapshot
// is taken before Search replaces them.
void DetectionRules::searchAndShow(const std::vector<std::string>* saved)
{
    m_host.UnmarkResults(*m_active);
    m_host.BeginWait();
    const DataSetDetection::Snapshot previous = m_active->snapshot();
    m_active->Search();
    m_active->CarryOver(previous, saved);
    m_host.MarkResults(*m_active);
    m_host.RefillTable();
    m_host.EndWait();
}

void DetectionRules::BeginBatch()
{
    m_defer = true;
    m_pending = false;
}

// However many changes the batch held, there is at most one search, and none if nothing was
// pending. The flag is cleared first so that later changes act at once.
void DetectionRules::EndBatch()
{
    m_defer = false;
    if (m_pending && m_active) {
        m_active->settings = properties;
        searchAndShow(nullptr);
    }
    m_pending = false;
    m_host.SetModified();
}

// Rebuilds everything from the current properties. Saved descriptions are used only outside a
// batch, since the pending flag does not carry them.
void DetectionRules::Reapply(const std::vector<std::string>* savedDescriptions)
{
    if (!m_active)
        return;
    if (m_defer) {
        m_pending = true;
        return;
    }
    m_active->settings = properties;
    if (properties.interpolate)
        m_active->Resample();
    if (properties.average)
        m_active->Smooth(properties.interpolate);
    searchAndShow(savedDescriptions);
    m_host.SetModified();
}

// Searches again with the data set's present settings and arrays: it neither copies the properties
// nor waits for an open batch.
void DetectionRules::Recompute(const std::vector<std::string>* savedDescriptions)
{
    if (!m_active)
        return;
    searchAndShow(savedDescriptions);
    m_host.SetModified();
}

} // namespace PeakFinder
