// CDataSetPersist: the IPersistStorage of one point finder data set ("PointFinderColWidths": the
// control's four column widths; "PointFinderData": the point list). The control owns the data
// set; a host that asks for it gets a counted reference to this object, which the data set
// detaches when it goes: its methods then answer E_UNEXPECTED.
#pragma once

#include "Platform/Storage/Storage.h"

#include <array>

namespace PointFinder {

class CDataSet;
class PointList;

using ColumnWidths = std::array<LONG, 4>; // No., X, Y, Description; -1 not set

// What a data set's storage needs of the control that holds it.
class DataSetHost {
public:
    virtual ~DataSetHost() = default;
    virtual ColumnWidths GetColumnWidths() const = 0;
    virtual void SetColumnWidths(const ColumnWidths& widths) = 0;
    // Puts loaded points in place of the data set's own (marks withdrawn and sent again).
    virtual void ReplacePoints(CDataSet& set, PointList&& points) = 0;
};

class ORVEXA_EXPORT CDataSetPersist final : public Platform::Com::ComObject<IPersistStorage> {
public:
    CDataSetPersist(CDataSet& set, DataSetHost& host) : m_set(&set), m_host(&host) {}
    void Detach()
    {
        m_set = nullptr;
        m_host = nullptr;
    }

    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT IsDirty() override;
    HRESULT InitNew(IStorage* storage) override;
    // Reads both streams whole before anything changes: a failure leaves the data set as it was.
    HRESULT Load(IStorage* storage) override;
    HRESULT Save(IStorage* storage, BOOL sameAsLoad) override;
    HRESULT SaveCompleted(IStorage* storage) override;
    HRESULT HandsOffStorage() override;

private:
    enum class State { Uninitialised, Normal, NoScribble, HandsOff };
    CDataSet* m_set;
    DataSetHost* m_host;
    State m_state = State::Uninitialised;
    ComPtr<IStorage> m_storage;
    ComPtr<IStream> m_stream;
};

} // namespace PointFinder
