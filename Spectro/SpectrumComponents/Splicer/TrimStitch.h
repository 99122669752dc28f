// The splicer's data-set record and its two computations: trimming a data set to a range of X and
// stitching a range of a second data set onto a range of a first. Both address points by index on
// the data set's regular grid (X evenly spaced, rising or falling) and answer new X/Y arrays or the
// message of their refusal. No Qt.
#pragma once

#include <string>
#include <vector>

namespace Splicer {

// The message ids of the refusals (the control's string table has the texts).
enum Message : int {
    kNoMessage = 0,
    kNotEnoughPoints = 109,
    kIntervalTooSmall = 125,
};

// Every result needs more points than this.
inline constexpr int kFewestPoints = 10;
// A stitch larger than this fails like a failed allocation.
inline constexpr long long kMostStitchedPoints = 10000000;
// The smallest normal float: the tolerance the grid rules add.
inline constexpr double kGridEpsilon = 1.1754944e-38;

// x moved inward by 0.49 of the d-th decimal (up when up) and written with d decimals, C
// conventions whatever the locale.
double RoundInward(bool up, int decimals, double x);

// The nearest grid index of x on the grid x0, x0 +/- step, ...: (t + step/2) / step truncated
// toward zero, t = x - x0 rising, x0 - x falling. A double so that the caller checks it.
double PointIndex(double x, double x0, double step, bool ascending);

// q = span / target; the first of r, 2r, 5r, 10r (r = 10^trunc(log10 q - 1)) not below q.
// NaN when the target is below 1 or the span is not finite.
double NiceInterval(double span, int target);

// One data set handed to the splicer: its arrays (borrowed unless handed over) and the grid
// figures computed from them.
class CDataSetObj {
public:
    CDataSetObj(std::string name, const double* x, const double* y, int count, int type);
    ~CDataSetObj();
    CDataSetObj(const CDataSetObj&) = delete;
    CDataSetObj& operator=(const CDataSetObj&) = delete;

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const double* x() const { return m_x; }
    const double* y() const { return m_y; }
    int count() const { return m_count; }
    int type() const { return m_type; }
    bool ascending() const { return m_ascending; }
    // X[0] and X[n-1] rounded inward at 5 decimals.
    double firstX() const { return m_firstX; }
    double lastX() const { return m_lastX; }
    // |X[n-1] - X[0]| / (n - 1); 0 for fewer than two points.
    double interval() const { return m_interval; }
    double rangeMin() const;
    double rangeMax() const;
    // The record frees its arrays when it goes.
    void setOwnsArrays(bool owns) { m_ownsArrays = owns; }
    bool ownsArrays() const { return m_ownsArrays; }

    // False, x unchanged, when x lies beyond the raw end values; else x becomes its nearest point.
    bool SnapToPoint(double& x) const;
    // X[n/10] .. X[9n/10] (the whole range below 4 points), low end first.
    void DefaultRange(double& lo, double& hi) const;

private:
    std::string m_name;
    const double* m_x;
    const double* m_y;
    int m_count;
    int m_type;
    bool m_ownsArrays = false;
    bool m_ascending = true;
    double m_firstX = 0.0;
    double m_lastX = 0.0;
    double m_interval = 0.0;
};

// A computed curve or why there is none: message 0 with empty arrays is a failure without a
// message (memory, a step that is no number).
struct SpliceResult {
    std::vector<double> x;
    std::vector<double> y;
    // Signed after interpolation (negative for a falling result).
    double interval = 1.0;
    int message = kNoMessage;
    // The text put into the message (125: the limit).
    std::string argument;

    bool ok() const { return message == kNoMessage && !x.empty(); }
};

struct TrimRequest {
    double lo = 0.0;
    double hi = 0.0;
    // 0 keeps lo..hi; any other value cuts out the points strictly between.
    int region = 0;
    bool moveToZero = false;
    bool interpolate = false;
    int optimizer = 1800;
    double intervalLimit = 0.0;
};

struct StitchRequest {
    double lo1 = 0.0;
    double hi1 = 0.0;
    double lo2 = 0.0;
    double hi2 = 0.0;
    bool moveToZero = false;
    int optimizer = 1800;
};

class CTrimCalculator {
public:
    static SpliceResult Trim(const CDataSetObj& source, const TrimRequest& request);
};

class CStitchCalculator {
public:
    static SpliceResult Stitch(const CDataSetObj& first, const CDataSetObj& second,
                               const StitchRequest& request);
};

// The value at x of a regular grid by the segment starting at x's nearest grid point; false when
// x lies beyond the grid's end values.
bool SampleSecond(const double* gx, const double* gy, int count, double step, bool ascending, double x,
                  double& y);

} // namespace Splicer
