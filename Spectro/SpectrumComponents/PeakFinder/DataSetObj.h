// CDataSetObj: one data set of the peak finder: its points (the host's, or owned), the detection
// settings used for it, its results with their mark keys and descriptions, and its stream
// ("PeakFinderPAV") through IPersistStorage. The control owns the objects; a host that asks for
// one gets a counted reference, and an object whose data set the control gave up is detached:
// its storage methods then answer E_UNEXPECTED.
#pragma once

#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderStream.h"
#include "Spectro/SpectrumComponents/SpectroControl/PointArrays.h"

#include <QString>

#include <array>
#include <vector>

namespace PeakFinder {

class CDataSetObj;

// What a data set needs of the control that holds it.
class DataSetOwner {
public:
    virtual ~DataSetOwner() = default;
    virtual MarkSettings GetMarkSettings() const = 0;
    virtual void SetMarkSettings(const MarkSettings& marks) = 0;
    virtual std::array<LONG, 5> GetColumnWidths() const = 0;
    virtual void SetColumnWidths(const std::array<LONG, 5>& widths) = 0;
    // The values that undo of a setting change starts from.
    virtual void SetUndoBaselines(const DetectionSettings& settings) = 0;
    // Takes the data set's marks off the host's graph.
    virtual void RemoveMarks(CDataSetObj& set) = 0;
    // Marks the data set and shows it in the table; FALSE when the table cannot be filled.
    virtual BOOL ShowDataSet(CDataSetObj& set) = 0;
    // The text of a mark key: "峰" or "谷" and the X with the Y decimal places in the ambient locale.
    virtual QString MarkKey(bool peak, double x) const = 0;
};

class CDataSetObj final : public Platform::Com::ComObject<IPersistStorage> {
public:
    // Takes the control's current settings.
    CDataSetObj(DataSetOwner& owner, const DetectionSettings& settings);

    // The control gave the data set up: storage calls answer E_UNEXPECTED from now on.
    void Detach() { m_owner = nullptr; }
    bool detached() const { return m_owner == nullptr; }

    // The raw points, borrowed from the host (owned after SetOwnsData(true)).
    void SetPoints(double* x, double* y, LONG count);
    void SetOwnsData(bool owns) { m_points.SetOwned(owns); }
    bool ownsData() const { return m_points.owned(); }
    const SpectroControl::PointArrays& points() const { return m_points; }
    SpectroControl::PointArrays& points() { return m_points; }

    DataSetDetection& detection() { return m_detection; }
    const DataSetDetection& detection() const { return m_detection; }

    // Searches the chosen source and rebuilds the mark keys; marks the object dirty.
    BOOL Compute();
    void RebuildKeys();
    const std::vector<QString>& peakKeys() const { return m_peakKeys; }
    const std::vector<QString>& valleyKeys() const { return m_valleyKeys; }
    void SetDirty(bool dirty) { m_dirty = dirty; }

    int order = -1;
    LONG photometricMode = -1;
    QString name;        // canonical, the control's key
    QString displayName; // in the control's name format
    bool markPeaks = true, markValleys = true, listPeaks = true, listValleys = true;

    // IPersistStorage.
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT IsDirty() override;
    HRESULT InitNew(IStorage* storage) override;
    HRESULT Load(IStorage* storage) override;
    HRESULT Save(IStorage* storage, BOOL sameAsLoad) override;
    HRESULT SaveCompleted(IStorage* storage) override;
    HRESULT HandsOffStorage() override;

    // What the stream holds of this object now.
    StoredDataSet stored() const;

private:
    DataSetOwner* m_owner;
    SpectroControl::PointArrays m_points;
    DataSetDetection m_detection;
    std::vector<QString> m_peakKeys, m_valleyKeys;
    ComPtr<IStorage> m_storage;
    ComPtr<IStream> m_stream;
    bool m_dirty = false;
};

} // namespace PeakFinder
