// The arithmetic of picking points on a spectrum (no Qt): the range of a data set, snapping an X
// onto its measured X values, reading Y at an X, and the text of a point's unique id.
//
// A data set's range reaches half a step beyond both ends: step = (hi - lo) / (n - 1). Data of
// fewer than two values has no step: every X is outside it; so is NaN.
#pragma once

#include <string>

namespace PointFinder {

class DataRange {
public:
    DataRange() = default;
    // Borrows the arrays; they must outlive the range.
    DataRange(const double* x, const double* y, int count);

    bool IsOutside(double x) const;
    // The measured X nearest to x (halves round up towards the high end), or false when x is
    // outside the data.
    bool SnapToData(double x, double& snapped) const;
    // The Y of the first value whose X agrees with x in its first three decimals (trunc(X x 1000)),
    // 0 when none does.
    double GetYAt(double x) const;
    // The middle of the data, where the host's marker goes when no point is current.
    double Middle() const;
    int count() const { return m_count; }

private:
    int firstIndexWithKey(double key) const;

    const double* m_x = nullptr;
    const double* m_y = nullptr;
    int m_count = 0;
    double m_lo = 0, m_hi = 0, m_step = 0;
    bool m_ascending = false;
    // Rising or falling throughout: the Y lookup searches by halves, otherwise it scans.
    bool m_rising = false, m_falling = false;
};

// The id that names a point's mark towards the host: the serial, then X with six decimals, no
// separator ("%d%f" in the C locale: serial 2 at 250 gives "2250.000000").
std::string PointUniqueId(int serial, double x);
// X fixed with the given decimals in the C locale.
std::string FixedText(double x, int decimals);

} // namespace PointFinder
