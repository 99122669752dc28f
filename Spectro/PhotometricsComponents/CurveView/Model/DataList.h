// The points of one calibration data set: one point (CData) and lists of points kept as parallel
// arrays (CDataList), with the exchange through one-dimensional safe arrays of the automation
// interface. The lists copy what they read from a VARIANT and never free or change the caller's.
#pragma once

#include "Platform/Com/Automation.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

namespace CurveView {

class CData {
public:
    CData(double x = 0.0, double y = 0.0, double weightFactor = 1.0, double standardDeviation = 0.0)
        : x(x), y(y), sd(standardDeviation), wf(weightFactor)
    {
    }

    double x;
    double y;
    double sd;
    double wf;
    int32_t index = -1; // position among the regression template's standards; -1 while not in it
};

// Two values closer than this are the same key or the same point.
inline constexpr double kMatchEpsilon = 2.220446049250313e-16;

// The tables mark an invalid number with DBL_MAX: no point may carry it.
inline bool usable(double v)
{
    return std::isfinite(v) && std::fabs(v) < DBL_MAX;
}

// Reads a VARIANT that holds a one-dimensional safe array of doubles. False for anything else.
bool doubleVector(const VARIANT& value, const double*& data, int& count);

class CDataList {
public:
    // Appends the points of x and y (at least as many as x), with the weight factors and standard
    // deviations of wf and sd when they hold arrays (1.0 and 0.0 otherwise), index -1. E_INVALIDARG,
    // with the list unchanged, unless x and y are one-dimensional arrays of doubles, wf and sd either
    // not arrays or such arrays at least as long as x, and every x and y finite and below DBL_MAX.
    HRESULT AddFromVariants(const VARIANT& x, const VARIANT& y, const VARIANT& wf, const VARIANT& sd);
    int Add(const CData& point);
    int Add(double x, double y, double wf, double sd, int32_t index);
    // Takes the points and the sort flag of other when it has points; an empty list changes nothing.
    void Copy(const CDataList& other);
    // Empties this list, then copies.
    CDataList& operator=(const CDataList& other);
    CDataList() = default;
    CDataList(const CDataList& other) { Copy(other); }

    // The removed point's index value.
    int32_t RemoveAt(int position);
    // Removes the first point equal to (x, y) (and w) within kMatchEpsilon; its index value, or -1.
    int32_t RemoveMatching(double x, double y);
    int32_t RemoveMatching(double x, double y, double w);
    // One RemoveMatching per element of x (with the weight of wf when it holds an array); removed
    // receives a new array of 32-bit integers, the index value of each removed point or -1.
    // E_INVALIDARG, with nothing removed, for arrays AddFromVariants would refuse.
    HRESULT DeleteFromVariants(const VARIANT& x, const VARIANT& y, const VARIANT& wf, VARIANT* removed);

    // The internal arrays (contiguous, count elements each); the count.
    int GetArrays(const double** x, const double** y, const double** wf, const double** sd,
                  const int32_t** index) const;
    int GetXY(const double** x, const double** y) const;
    BOOL GetPoint(int position, double* x, double* y, double* wf = nullptr, double* sd = nullptr) const;
    BOOL GetAt(int position, CData& point) const;
    int SetAt(int position, const CData& point);
    // New one-dimensional arrays with lower bound 0: doubles, and 32-bit integers for the indices
    // (any out pointer may be null); the count.
    int ToVariants(VARIANT* x, VARIANT* y, VARIANT* wf, VARIANT* sd, VARIANT* index) const;

    int GetCount() const { return int(m_x.size()); }
    BOOL IsSortedByY() const { return m_sortByY; }
    void RemoveAll();
    void SetSortByY(BOOL byY);
    // Ascending and stable by x (by y when the sort flag is set).
    void Sort();
    void Swap(int a, int b);

private:
    std::vector<double> m_x, m_y, m_sd, m_wf;
    std::vector<int32_t> m_index;
    BOOL m_sortByY = FALSE;
};

} // namespace CurveView
