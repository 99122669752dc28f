/*
 * Keeps calibration points in five parallel vectors, so one position means the same point in x, y,
 * sd, wf and index. Anything that inserts, removes or reorders must therefore touch all five.
 * Incoming safe arrays are checked as a whole by doubleVector and optionalVector before the list
 * changes, and outgoing ones are built fresh by putVector and putIndexVector. Nothing here sorts
 * on insertion: callers run Sort or SetSortByY when order matters. Methods that take a position do
 * not check its range.
 */
#include "Spectro/PhotometricsComponents/CurveView/Model/DataList.h"

#include "Common/TevUtil/VariantArchive.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>

namespace CurveView {

namespace {

constexpr VARTYPE kDoubleArray = VT_ARRAY | VT_R8;

// An optional array argument: absent when the VARIANT holds no array, else a double vector of at
// least n elements.
bool optionalVector(const VARIANT& value, int n, const double*& data)
{
    // Success with a null pointer means the array is absent; callers test the pointer to choose a
    // default. An array that is present but of the wrong type or too short is a failure, not an
    // absence.
    data = nullptr;
    if (!(value.vt & VT_ARRAY))
        return true;
    int count = 0;
    return doubleVector(value, data, count) && count >= n;
}

void putVector(VARIANT* out, const double* values, int count)
{
    if (out)
        TevUtil::CVariant::CreateSafeArrayVariant(*out, values, count);
}

void putIndexVector(VARIANT* out, const int32_t* values, int count)
{
    if (!out)
        return;
    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, ULONG(count));
    if (array && count > 0)
        std::copy(values, values + count, static_cast<int32_t*>(array->pvData));
    // If the array could not be created the result is VT_EMPTY, so the type never announces an
    // array that is not there.
    out->vt = array ? VARTYPE(VT_ARRAY | VT_I4) : VARTYPE(VT_EMPTY);
    out->parray = array;
}

} // namespace

bool doubleVector(const VARIANT& value, const double*& data, int& count)
{
    // The element type is checked in both the VARIANT and the array itself, since the data is then
    // read as raw doubles.
    if (value.vt != kDoubleArray || !value.parray || value.parray->vt != VT_R8 ||
        SafeArrayGetDim(value.parray) != 1)
        return false;
    const ULONG elements = value.parray->rgsabound[0].cElements;
    if (elements > ULONG(INT32_MAX))
        return false;
    count = int(elements);
    data = static_cast<const double*>(value.parray->pvData);
    // An array without elements may have no data pointer, so null is accepted when the count is 0.
    return count == 0 || data;
}

HRESULT CDataList::AddFromVariants(const VARIANT& x, const VARIANT& y, const VARIANT& wf, const VARIANT& sd)
{
    const double *xs = nullptr, *ys = nullptr, *wfs = nullptr, *sds = nullptr;
    int n = 0, ny = 0;
    if (!doubleVector(x, xs, n) || !doubleVector(y, ys, ny) || ny < n || !optionalVector(wf, n, wfs) ||
        !optionalVector(sd, n, sds))
        return E_INVALIDARG;
    // This pass finishes before the first Add, so a bad value at the end cannot leave half the
    // points appended. It also keeps NaN out of the keys that Sort compares.
    for (int i = 0; i < n; ++i) {
        if (!usable(xs[i]) || !usable(ys[i]))
            return E_INVALIDARG;
    }
    for (int i = 0; i < n; ++i)
        Add(xs[i], ys[i], wfs ? wfs[i] : 1.0, sds ? sds[i] : 0.0, -1);
    return S_OK;
}

int CDataList::Add(const CData& point)
{
    return Add(point.x, point.y, point.wf, point.sd, point.index);
}

int CDataList::Add(double x, double y, double wf, double sd, int32_t index)
{
    m_x.push_back(x);
    m_y.push_back(y);
    m_wf.push_back(wf);
    m_sd.push_back(sd);
    m_index.push_back(index);
    return GetCount() - 1;
}

void CDataList::Copy(const CDataList& other)
{
    // The early return keeps the old points when other is empty; operator= therefore clears first,
    // so that assigning an empty list does empty this one.
    if (other.GetCount() == 0 || &other == this)
        return;
    m_x = other.m_x;
    m_y = other.m_y;
    m_sd = other.m_sd;
    m_wf = other.m_wf;
    m_index = other.m_index;
    m_sortByY = other.m_sortByY;
}

CDataList& CDataList::operator=(const CDataList& other)
{
    if (&other != this) {
        RemoveAll();
        Copy(other);
    }
    return *this;
}

int32_t CDataList::RemoveAt(int position)
{
    // Read before the erasures, which shift the later points down by one. Their stored index
    // values are not renumbered here.
    const int32_t removed = m_index[size_t(position)];
    m_x.erase(m_x.begin() + position);
    m_y.erase(m_y.begin() + position);
    m_sd.erase(m_sd.begin() + position);
    m_wf.erase(m_wf.begin() + position);
    m_index.erase(m_index.begin() + position);
    return removed;
}

int32_t CDataList::RemoveMatching(double x, double y)
{
    for (int i = 0; i < GetCount(); ++i) {
        // The tolerance is absolute. From 1.0 upwards neighbouring doubles lie at least that far
        // apart, so there only equal values match.
        if (std::fabs(m_x[size_t(i)] - x) < kMatchEpsilon && std::fabs(m_y[size_t(i)] - y) < kMatchEpsilon)
            return RemoveAt(i);
    }
    return -1;
}

int32_t CDataList::RemoveMatching(double x, double y, double w)
{
    for (int i = 0; i < GetCount(); ++i) {
        if (std::fabs(m_x[size_t(i)] - x) < kMatchEpsilon && std::fabs(m_y[size_t(i)] - y) < kMatchEpsilon &&
            std::fabs(m_wf[size_t(i)] - w) < kMatchEpsilon)
            return RemoveAt(i);
    }
    return -1;
}

HRESULT CDataList::DeleteFromVariants(const VARIANT& x, const VARIANT& y, const VARIANT& wf, VARIANT* removed)
{
    const double *xs = nullptr, *ys = nullptr, *wfs = nullptr;
    int n = 0, ny = 0;
    if (!removed || !doubleVector(x, xs, n) || !doubleVector(y, ys, ny) || ny < n ||
        !optionalVector(wf, n, wfs))
        return E_INVALIDARG;
    std::vector<int32_t> indices(size_t(n), -1);
    // Requests are served in order on the shrinking list, so a pair given twice removes two
    // duplicates if they exist, and otherwise yields -1 the second time. A removed point that was
    // not in the template also reports -1.
    for (int i = 0; i < n; ++i)
        indices[size_t(i)] = wfs ? RemoveMatching(xs[i], ys[i], wfs[i]) : RemoveMatching(xs[i], ys[i]);
    putIndexVector(removed, indices.data(), n);
    return S_OK;
}

int CDataList::GetArrays(const double** x, const double** y, const double** wf, const double** sd,
                         const int32_t** index) const
{
    // The pointers lead straight into the vectors: adding, removing or sorting points can make
    // them stale, and the caller must not free them.
    if (x)
        *x = m_x.data();
    if (y)
        *y = m_y.data();
    if (wf)
        *wf = m_wf.data();
    if (sd)
        *sd = m_sd.data();
    if (index)
        *index = m_index.data();
    return GetCount();
}

int CDataList::GetXY(const double** x, const double** y) const
{
    return GetArrays(x, y, nullptr, nullptr, nullptr);
}

BOOL CDataList::GetPoint(int position, double* x, double* y, double* wf, double* sd) const
{
    const size_t i = size_t(position);
    if (x)
        *x = m_x[i];
    if (y)
        *y = m_y[i];
    if (wf)
        *wf = m_wf[i];
    if (sd)
        *sd = m_sd[i];
    return TRUE;
}

BOOL CDataList::GetAt(int position, CData& point) const
{
    const size_t i = size_t(position);
    point = CData(m_x[i], m_y[i], m_wf[i], m_sd[i]);
    point.index = m_index[i];
    return TRUE;
}

int CDataList::SetAt(int position, const CData& point)
{
    const size_t i = size_t(position);
    m_x[i] = point.x;
    m_y[i] = point.y;
    m_wf[i] = point.wf;
    m_sd[i] = point.sd;
    m_index[i] = point.index;
    return position;
}

int CDataList::ToVariants(VARIANT* x, VARIANT* y, VARIANT* wf, VARIANT* sd, VARIANT* index) const
{
    const int n = GetCount();
    putVector(x, m_x.data(), n);
    putVector(y, m_y.data(), n);
    putVector(wf, m_wf.data(), n);
    putVector(sd, m_sd.data(), n);
    putIndexVector(index, m_index.data(), n);
    return n;
}

void CDataList::RemoveAll()
{
    m_x.clear();
    m_y.clear();
    m_sd.clear();
    m_wf.clear();
    m_index.clear();
}

void CDataList::SetSortByY(BOOL byY)
{
    m_sortByY = byY;
    Sort();
}

void CDataList::Sort()
{
    const int n = GetCount();
    if (n < 2)
        return;
    // The key refers to the live vector, so the order must be complete before permute starts to
    // rearrange it.
    const std::vector<double>& key = m_sortByY ? m_y : m_x;
    std::vector<size_t> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), size_t(0));
    // For keys {3, 1, 2} the order becomes {1, 2, 0}: each entry tells which old position moves
    // there. Stability keeps replicates in the order they were added.
    std::stable_sort(order.begin(), order.end(), [&key](size_t a, size_t b) { return key[a] < key[b]; });
    const auto permute = [&order](auto& values) {
        // The parameter is deduced as a reference; stripping that gives a separate vector of the
        // right element type, for the doubles as well as the indices.
        std::remove_reference_t<decltype(values)> sorted;
        sorted.reserve(values.size());
        for (size_t i : order)
            sorted.push_back(values[i]);
        values.swap(sorted);
    };
    permute(m_x);
    permute(m_y);
    permute(m_sd);
    permute(m_wf);
    permute(m_index);
}

void CDataList::Swap(int a, int b)
{
    std::swap(m_x[size_t(a)], m_x[size_t(b)]);
    std::swap(m_y[size_t(a)], m_y[size_t(b)]);
    std::swap(m_sd[size_t(a)], m_sd[size_t(b)]);
    std::swap(m_wf[size_t(a)], m_wf[size_t(b)]);
    std::swap(m_index[size_t(a)], m_index[size_t(b)]);
}

} // namespace CurveView
