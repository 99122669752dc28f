// The arithmetic of the data list's table: how many X positions a range holds, which of them are
// listed (sort order, row limit, at most kMaxPositions), which point of a data set sits at a
// position, and which positions carry a peak or valley symbol. Qt-free; the control and its grid
// ask it for every cell instead of keeping texts.
#pragma once

#include <cstdint>
#include <vector>

namespace DataList {

// The most positions ever built: a longer range lists as under this row limit.
inline constexpr int kMaxPositions = 32000;

// Whether a value may become an end of the range, or the interval.
bool IsValidBound(double value);
bool IsValidInterval(double value);

// Positions in the range: trunc(span / interval) + 1, one more when the span misses a further
// step only by rounding (0.0001 x interval); 0 for an interval that is not a positive number.
std::int64_t CountRows(double start, double end, double interval);

// The positions a fill lists: ascending X of positions first .. first + listed - 1, shown from the
// highest down when descending.
struct RowPlan {
    std::int64_t count = 0; // CountRows
    std::int64_t first = 0; // position number of positions[0]
    double lower = 0.0;
    double interval = 1.0;
    bool descending = false;
    std::vector<double> positions;

    int listed() const { return int(positions.size()); }
    // The index into positions shown in grid row (1-based); -1 outside.
    int indexOfRow(std::int64_t row) const;
    // The grid row (1-based) of positions[index].
    int rowOfIndex(int index) const { return descending ? listed() - index : index + 1; }
};

// The plan for a range; rowLimit 0 lists all (never more than kMaxPositions). FALSE, leaving plan
// alone, when the range has no positions.
bool BuildRowPlan(double start, double end, double interval, long rowLimit, bool descending, RowPlan& plan);

// A data set's X geometry: spacing from its ends (no spacing below two points or for equal ends).
struct Extent {
    double lowest = 0.0, highest = 1.0, spacing = 1.0;
    bool ascending = false;
    bool hasSpacing = false;
    bool hasPoints = false;
};
Extent ComputeExtent(const double* x, long count);

// x - tol < value < x + tol with tol = 0.001 x interval.
bool MatchesX(double value, double x, double interval);

// The point listed at position x (no interpolation): the index from the first spacing, if it lies
// inside the data and its X matches x; -1 otherwise.
long PointIndexAt(const double* x, long count, double at, double interval);

// Every listed position's point index (or -1), in one pass.
void IndexRows(const double* x, long count, const RowPlan& plan, std::vector<std::int32_t>& out);

// The listed position that x matches (nearest, within the tolerance); -1 for none.
int NearestPosition(const RowPlan& plan, double x);

// Symbols of the listed positions: 0 none, 1 peak, 2 valley (a valley wins over a peak).
enum : std::uint8_t { kNoSymbol = 0, kPeakSymbol = 1, kValleySymbol = 2 };
void MarkRows(const std::vector<double>& peaks, const std::vector<double>& valleys, const RowPlan& plan,
              std::vector<std::uint8_t>& out);

} // namespace DataList
