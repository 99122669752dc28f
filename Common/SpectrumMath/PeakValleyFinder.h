// Peaks and valleys of a sampled curve: a rise of at least a minimum run of points, then a fall
// of at least as many (or the reverse for a valley), whose extremum stands further than a
// threshold from the chord between the run's ends. Plain numerics: no Qt.
#pragma once

#include <cstddef>
#include <vector>

namespace SpectrumMath {

class CPeakValleyFinder {
public:
    // Runs FindAll at once when x, y and count are all given. The arrays are borrowed.
    CPeakValleyFinder(const double* x, const double* y, size_t count, double threshold, int minRun);

    void FindAll();
    // 1 with the extremum (the last of equal ones), or 0 with both 0 when there is none.
    int GetHighestPeak(double& x, double& y) const;
    int GetLowestValley(double& x, double& y) const;

    const std::vector<double>& PeakX() const { return m_peakX; }
    const std::vector<double>& PeakY() const { return m_peakY; }
    const std::vector<double>& ValleyX() const { return m_valleyX; }
    const std::vector<double>& ValleyY() const { return m_valleyY; }

private:
    enum class Dir { rising, falling };
    // The turning index of a monotone run from start, or -1 when the run is too short.
    long findRun(Dir dir, size_t start) const;
    void findExtrema(Dir first, std::vector<double>& xs, std::vector<double>& ys) const;
    int slopeClass(size_t i) const;

    const double* m_x;
    const double* m_y;
    size_t m_count;
    double m_threshold;
    int m_minRun;
    std::vector<double> m_peakX, m_peakY, m_valleyX, m_valleyY;
    long m_highestPeak = -1;
    long m_lowestValley = -1;
};

} // namespace SpectrumMath
