// CYDataObj: one data set of the data list: its points (the host's, or owned), X extent and
// spacing, its peak and valley detector, the point and symbol of every listed X position, and its
// "DataList" stream through IPersistStorage. The control owns the objects; a host that asks for
// one gets a counted reference, and an object whose data set the control gave up is detached: its
// storage methods then answer E_UNEXPECTED.
#pragma once

#include "Common/SpectrumMath/PeakValleyFinder.h"
#include "Spectro/SpectrumComponents/DataList/DataListStream.h"
#include "Spectro/SpectrumComponents/DataList/ListRows.h"
#include "Spectro/SpectrumComponents/DataList/OrderItem.h"
#include "Spectro/SpectrumComponents/SpectroControl/PointArrays.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace DataList {

class CYDataObj;

// What a data set needs of the control that holds it.
class DataSetHost {
public:
    virtual ~DataSetHost() = default;
    // The control's values that the stream carries (the data set's own fields left default).
    virtual StoredSettings CurrentSettings() const = 0;
    // Stored values for the control; only the first fields complete ones are meant.
    virtual void TakeStoredSettings(const StoredSettings& settings, int fields) = 0;
    // The stored column (0: none) was read: the control places the data set and recomputes it.
    virtual void DataSetLoaded(CYDataObj& set, LONG storedColumn) = 0;
};

class ORVEXA_EXPORT CYDataObj final : public Platform::Com::ComObject<IPersistStorage>,
                                      public CPropOrderItem {
public:
    explicit CYDataObj(DataSetHost& host) : m_host(&host) {}

    void Detach() { m_host = nullptr; }
    bool detached() const { return m_host == nullptr; }

    // The raw points, borrowed from the host (owned after SetOwnsData(true)); extent recomputed.
    void SetPoints(double* x, double* y, LONG count);
    void AdoptPoints(SpectroControl::PointArrays points);
    void SetOwnsData(bool owns) { m_points.SetOwned(owns); }
    const SpectroControl::PointArrays& points() const { return m_points; }
    const Extent& extent() const { return m_extent; }

    // Peak and valley detection with threshold and 4 points per peak.
    void DetectPeaks(double threshold);
    const SpectrumMath::CPeakValleyFinder& detector() const { return m_detector; }

    // The point index and symbol of every listed position of plan (one pass each).
    void IndexRows(const RowPlan& plan, bool markPeaks, bool markValleys);
    // Point index listed at plan index j (-1 none) and its symbol.
    std::int32_t pointAt(int j) const
    {
        return j >= 0 && size_t(j) < m_rowPoint.size() ? m_rowPoint[size_t(j)] : -1;
    }
    std::uint8_t symbolAt(int j) const
    {
        return j >= 0 && size_t(j) < m_rowSymbol.size() ? m_rowSymbol[size_t(j)] : std::uint8_t(kNoSymbol);
    }

    QString name; // canonical, the control's key
    LONG photometricMode = -1;
    int column = 0; // grid column, 0: none yet
    int width = 75;
    bool shown = true;

    // IPersistStorage (IPersist itself is not answered).
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT IsDirty() override;
    HRESULT InitNew(IStorage* storage) override;
    HRESULT Load(IStorage* storage) override;
    HRESULT Save(IStorage* storage, BOOL sameAsLoad) override;
    HRESULT SaveCompleted(IStorage* storage) override;
    HRESULT HandsOffStorage() override;
    void SetDirty(bool dirty) { m_dirty = dirty; }
    // The "DataList" stream's bytes: the complete fields go to the control and this object, then
    // the data set is placed and recomputed. STG_E_READFAULT when the stream is short.
    HRESULT LoadSettings(const QByteArray& bytes);

private:
    DataSetHost* m_host;
    SpectroControl::PointArrays m_points;
    Extent m_extent;
    SpectrumMath::CPeakValleyFinder m_detector;
    std::vector<std::int32_t> m_rowPoint;
    std::vector<std::uint8_t> m_rowSymbol;
    ComPtr<IStorage> m_storage;
    bool m_dirty = false;
};

} // namespace DataList
