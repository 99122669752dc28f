// Peaks and valleys of a sampled curve: a rise of at least a minimum run of points, then a fall
// of at least as many (or the reverse for a valley), whose extremum stands further than a
// threshold from the chord between the run's ends. Plain numerics: no Qt.
//
// The search is linear in the number of points: the end of every monotone run, the next
// qualifying run and the next turn are tabled in one pass for both searches, and the extremum of
// each stretch comes from a sliding window (the stretches' starts and ends never move backwards).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace SpectrumMath {

class CPeakValleyFinder {
public:
    static constexpr double kDefaultThreshold = 0.001;
    static constexpr int kDefaultMinRun = 4;

    CPeakValleyFinder();
    // Runs FindAll at once when x, y and count are all given. The arrays are borrowed.
    CPeakValleyFinder(const double* x, const double* y, size_t count, double threshold, int minRun);

    // Stores the input and searches when x, y and count are all given; otherwise empties the
    // results and forgets the input.
    void SetData(const double* x, const double* y, size_t count, double threshold, int minRun);
    // Replaces the results (results loaded from storage).
    void SetPeaks(std::vector<double> x, std::vector<double> y);
    void SetValleys(std::vector<double> x, std::vector<double> y);

    void FindAll();
    // 1 with the extremum (the last of equal ones), or 0 with both 0 when there is none.
    int GetHighestPeak(double& x, double& y) const;
    int GetLowestValley(double& x, double& y) const;

    size_t GetPeakCount() const { return m_peakX.size(); }
    size_t GetValleyCount() const { return m_valleyX.size(); }
    const std::vector<double>& PeakX() const { return m_peakX; }
    const std::vector<double>& PeakY() const { return m_peakY; }
    const std::vector<double>& ValleyX() const { return m_valleyX; }
    const std::vector<double>& ValleyY() const { return m_valleyY; }

    double threshold() const { return m_threshold; }
    int minRun() const { return m_minRun; }

    CPeakValleyFinder(const CPeakValleyFinder& other);
    CPeakValleyFinder& operator=(const CPeakValleyFinder& other);
    CPeakValleyFinder(CPeakValleyFinder&&) noexcept;
    CPeakValleyFinder& operator=(CPeakValleyFinder&&) noexcept;
    ~CPeakValleyFinder();

private:
    enum class Dir { rising, falling };
    template <class Index> struct Tables;
    template <class Index> void search(Tables<Index>& tables);
    template <class Index>
    void findExtrema(Tables<Index>& tables, Dir first, std::vector<double>& xs, std::vector<double>& ys);
    static long lastExtremum(const std::vector<double>& values, bool largest);

    const double* m_x = nullptr;
    const double* m_y = nullptr;
    size_t m_count = 0;
    double m_threshold = kDefaultThreshold;
    int m_minRun = kDefaultMinRun;
    std::vector<double> m_peakX, m_peakY, m_valleyX, m_valleyY;
    // The search's tables, kept between searches so that a repeated search reuses their memory
    // (never copied: a copy searches with tables of its own).
    std::unique_ptr<Tables<std::uint32_t>> m_tables;
    long m_highestPeak = -1;
    long m_lowestValley = -1;
};

} // namespace SpectrumMath
