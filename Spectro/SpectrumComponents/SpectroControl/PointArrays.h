// A data set's X and Y arrays as a control holds them: borrowed from the host (the host frees
// them), or owned (freed here with delete[]) once the host hands them over or a load made them.
// And the three streams in which the controls keep a data set's raw points in a storage.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Storage/Storage.h"

#include <memory>

namespace SpectroControl {

class ORVEXA_EXPORT PointArrays {
public:
    PointArrays() = default;
    ~PointArrays();
    PointArrays(const PointArrays&) = delete;
    PointArrays& operator=(const PointArrays&) = delete;
    PointArrays(PointArrays&& other) noexcept;
    PointArrays& operator=(PointArrays&& other) noexcept;

    // The host's arrays, kept without copying; freed by this holder only after SetOwned(true).
    void Borrow(double* x, double* y, LONG count);
    // Arrays this holder owns from now on.
    void Adopt(std::unique_ptr<double[]> x, std::unique_ptr<double[]> y, LONG count);
    // Who frees the arrays: true this holder, false the host.
    void SetOwned(bool owned) { m_owned = owned; }
    bool owned() const { return m_owned; }
    // Frees owned arrays and forgets the points.
    void Reset();

    double* x() const { return m_x; }
    double* y() const { return m_y; }
    LONG count() const { return m_count; }

private:
    double* m_x = nullptr;
    double* m_y = nullptr;
    LONG m_count = 0;
    bool m_owned = false;
};

// Stream names of a data set's raw points.
inline constexpr char kDataHeaderStream[] = "Data Header.1"; // int32 count, int32 photometric mode
inline constexpr char kXDataStream[] = "X Data.1";           // count little-endian doubles
inline constexpr char kYDataStream[] = "Y Data.1";

// Writes the three streams (replacing them). The storage's error when a stream cannot be made,
// STG_E_WRITEFAULT when one is short.
ORVEXA_EXPORT HRESULT WriteDataSetArrays(IStorage* storage, const double* x, const double* y, LONG count,
                                         LONG photometricMode);
// Reads them into owned arrays. STG_E_READFAULT for a missing or short stream, a negative count or
// a count the value streams cannot hold (checked before anything is allocated).
ORVEXA_EXPORT HRESULT ReadDataSetArrays(IStorage* storage, PointArrays& points, LONG& photometricMode);

} // namespace SpectroControl
